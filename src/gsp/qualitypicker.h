#pragma once
#include <functional>

#include "core/doc/basketpicker.h"

class PartnerLookupPanel;
class QLineEdit;
class QToolButton;
struct QualityRules;

// A warehouse's goods with their stock as the pickers of goods leaving it list them (g_sn first).
const QList<GridColumn>& stockGoodsColumns();

// The goods picker of both quality registers: goods with a stock row in the register's warehouse
// (positive stock unless negative stock is allowed), each picked per batch through the register's
// line editor into the operator's basket, which "确定(F5)" copies into the register's lines. Where
// the lines keep their supplier, a supplier row above the search chooses whose received goods are
// listed, and each pick keeps that supplier.
class QualityPicker : public BasketPicker {
    Q_OBJECT
public:
    QualityPicker(const QualityRules& rules, const char* objectName, const QString& title,
                  std::function<LineEditor*(QWidget*)> makeEditor, QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    QString supplierSn() const;
    // The supplier whose goods are listed and whom new picks keep.
    void chooseSupplier(const QString& sn, const QString& name);
    void showSupplierLookup(const QString& text);

    // The supplier row; null where the lines keep no supplier.
    QLineEdit* tghs = nullptr;
    QToolButton* btnSeleGhs = nullptr;
    PartnerLookupPanel* panelGhs = nullptr;

protected:
    LineEditor* lineEditor() override;
    void describeNewLine(HandOff& h) const override;
    QString editorRefusal(const QString& goods) override;
    // Every line is picked per batch through the editor.
    bool quickAdd(const QString&) override { return false; }
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    void addSupplierRow(QBoxLayout* body);

    const QualityRules& m_rules;
    std::function<LineEditor*(QWidget*)> m_makeEditor;
    LineEditor* m_editor = nullptr;
    QList<GridColumn> m_basketColumns;
    QString m_ghsSn;
    int m_ghsSnColumn = 0;
};
