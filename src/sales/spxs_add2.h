#pragma once
#include "core/doc/basketpicker.h"

class TF_Spxs_Sele2;

// "增加商品(商品赠送)": gift goods of the sale's warehouse are picked into the operator's basket
// at price 0, through the gift editor or one at once, and "确定(F5)" moves them into the sale
// (the entry's, which may move to a free number, or the selected pending one's) as "(赠品)" lines.
class TF_Spxs_Add2 : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add2(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Spxs_Sele2* editor();

protected:
    LineEditor* lineEditor() override;
    QString editorRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Spxs_Sele2* m_editor = nullptr;
};
