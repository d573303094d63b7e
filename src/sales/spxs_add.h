#pragma once
#include "core/doc/basketpicker.h"

class QCheckBox;
class TF_Spxs_Sele;

// "增加商品(商品销售)": goods of the sale's warehouse are picked into the operator's basket
// (jxc_tempspxf2), through the line editor or with one click, and "确定(F5)" moves the basket
// into the sale: the entry's (which may move to a free number; read back from `handOff.djh`) or
// the selected pending one's.
class TF_Spxs_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(QWidget* parent = nullptr);
    // The same picker for another kind whose lines have the sale's columns (the sales order).
    TF_Spxs_Add(const DocKind& kind, QWidget* parent);

    // The prescription buyer the sale window remembers, handed to the line editor.
    QString* buyerName = nullptr;
    QString* buyerCardNo = nullptr;

    // Empties the basket and lists the goods.
    void FormActivate() override;
    // Lists the goods of the shown tab: every goods ("商品清单") or those of the class chosen in
    // the tree ("商品列表").
    void buildLists() override;
    TF_Spxs_Sele* editor();

    QCheckBox* chkKh;

protected:
    LineEditor* lineEditor() override;
    // Goods out of stock go through the editor only where negative stock is allowed (csKc).
    QString editorRefusal(const QString& goods) override;
    // One of the goods at once, asking where the sale rules ask.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    const DocKind& m_kind;
    TF_Spxs_Sele* m_editor = nullptr;
};
