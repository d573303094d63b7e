#pragma once
#include "core/doc/basketpicker.h"

class PartnerLookupPanel;
class QLineEdit;
class QToolButton;
class TF_Ypxhdj_Sele;

// "增加商品(商品销售)" of the destruction register: the goods an approved receipt of the chosen
// supplier brought, with a stock row in the register's warehouse; each pick keeps the supplier it
// was picked under.
class TF_Ypxhdj_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Ypxhdj_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Ypxhdj_Sele* editor();
    QString supplierSn() const;
    // The supplier whose goods are listed and whom new picks keep.
    void chooseSupplier(const QString& sn, const QString& name);
    void showSupplierLookup(const QString& text);

    QLineEdit* tghs = nullptr;
    QToolButton* btnSeleGhs = nullptr;
    PartnerLookupPanel* panelGhs = nullptr;

protected:
    LineEditor* lineEditor() override;
    void describeNewLine(HandOff& h) const override;
    QString editorRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Ypxhdj_Sele* m_editor = nullptr;
    QString m_ghsSn;
    int m_ghsSnColumn = 0;
};
