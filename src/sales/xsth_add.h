#pragma once
#include "core/doc/basketpicker.h"

class TF_Xsth_Sele;

// "增加商品(销售退货)": the goods a customer brings back, picked from what was sold from the
// return's warehouse (with csXt only to that customer) into the operator's basket, each through
// the return line editor or, with csTmzdsc, by a double click at once; "确定(F5)" copies the
// basket into the return: the entry's (which may move to a free number; read back from
// `handOff.djh`) or the selected pending one's. A goods may be picked again: it may come back in
// several batches.
class TF_Xsth_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Xsth_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Xsth_Sele* m_editor = nullptr;
};
