#pragma once
#include "core/doc/basketpicker.h"

class TF_Bssp_Sele;

// "增加商品(商品报损审批)": the goods with a stock row in the sheet's warehouse, chosen batch by
// batch through the sheet's line editor into the operator's basket; "确定(F5)" copies the basket
// into the sheet the hand-off names (the entry, or a pending sheet).
class TF_Bssp_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Bssp_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Bssp_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    // Goods without stock only with csKc.
    QString pickRefusal(const QString& goods) override;
    // A double click always opens the line editor: a batch must be chosen.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Bssp_Sele* m_editor = nullptr;
};
