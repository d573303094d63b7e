#pragma once
#include "core/doc/basketpicker.h"

class TF_Kcdb_Sele;

// "增加商品(库存调拨)": the goods held in the source warehouse, collected with quantity, price
// and batch in the operator's basket, and on "确定(F5)" copied into the transfer's lines. The
// opener's hand-off tells the transfer (`tab`: the entry or a pending one) with its number,
// source warehouse and date; the entry's lines may go to a free number, read back from
// `handOff.djh`.
class TF_Kcdb_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);

    // Empties the basket and lists the goods.
    void FormActivate() override;
    // Lists the goods of the shown tab by the search text and the chosen class.
    void buildLists() override;
    TF_Kcdb_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    // Goods already in the basket or on the transfer are refused.
    QString pickRefusal(const QString& goods) override;
    // One base unit of the batch that expires first.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Kcdb_Sele* m_editor = nullptr;
};
