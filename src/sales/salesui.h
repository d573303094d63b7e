#pragma once
#include <functional>

#include "core/doc/docwindow.h"

class QComboBox;
class QDialog;
class TF_Khgl_Modi;

// What the windows of customer documents (the sale, the customer return) share on screen.

// The handler combo of a customer document: the customer's salesmen first with csXsyh "1", else
// every staff member in order, keeping the name shown.
void fillCustomerHandlerCombo(QComboBox* box, const QString& customerSn);

// "修改(F9)" of a customer lookup: the customer under the cursor in TF_Khgl_Modi (made once into
// `dialog`), then the list again.
void modifyLookupCustomer(PartnerLookupPanel* panel, TF_Khgl_Modi*& dialog, QWidget* parent,
                          const std::function<int(QDialog&)>& runModal);
