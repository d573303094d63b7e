#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "core/docwindow.h"

class QComboBox;
class QDialog;
class TF_Khgl_Modi;

// What the windows of customer documents (the sale, the customer return) share on screen.

// The customer lookup under the customer box: name, contact, phone, address, type, region and
// the hidden code (column 6).
extern const QList<GridColumn> kCustomerLookupColumns;
inline constexpr int kCustomerLookupSnColumn = 6;
inline const QString kCustomerLookupSelect = QStringLiteral("kh_name,kh_lxr,kh_tele,kh_address,ktname,z_name,kh_sn");
// The customer filter of a pending tab: code, name, contact, phone, address.
extern const QList<GridColumn> kCustomerFilterColumns;
inline const QString kCustomerFilterSelect = QStringLiteral("kh_sn,kh_name,kh_lxr,kh_tele,kh_address");

// The customers a document may name (not disabled) with their type's name, searched by name,
// mnemonic, code, phone, contact or address; "添加客户(F8)" and "修改(F9)" when asked for.
PartnerLookupSpec customerLookupSpec(const QString& columns, const QList<GridColumn>& grid, const QString& searchCaption,
                                     bool canAdd, bool canModify);

// The approval dialog of a customer document: the customer before the date, the receivable and
// the amount received (shown with the sale price right), the account money goes out of.
DocCheckSetup customerCheckSetup(const DocKind& kind);

// The handler combo of a customer document: the customer's salesmen first with csXsyh "1", else
// every staff member in order, keeping the name shown.
void fillCustomerHandlerCombo(QComboBox* box);

// "修改(F9)" of a customer lookup: the customer under the cursor in TF_Khgl_Modi (made once into
// `dialog`), then the list again.
void modifyLookupCustomer(PartnerLookupPanel* panel, TF_Khgl_Modi*& dialog, QWidget* parent,
                          const std::function<int(QDialog&)>& runModal);
