#pragma once
#include "core/doc/basketpicker.h"

class TF_Cgth_Sele;

// "增加商品(采购退货)": the goods picker of purchase returns. It lists the goods of the return's
// warehouse that may go back to the supplier, gathers the chosen ones with their batch in the
// operator's basket through the return line editor, and "确定(F5)" copies the basket into the
// return's lines. The opener's hand-off tells the return (`tab`: the entry or a pending one)
// with its number, supplier, warehouse and date.
class TF_Cgth_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Cgth_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    // Goods already on the return are refused.
    QString pickRefusal(const QString& goods) override;
    // One of the goods, asking first when the stock is short.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Cgth_Sele* m_editor = nullptr;
};
