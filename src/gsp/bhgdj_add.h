#pragma once
#include "core/doc/basketpicker.h"

class TF_Bhgdj_Sele;

// "增加商品(不合格商品登记)": goods with a stock row in the source warehouse (positive stock unless
// negative stock is allowed), picked per batch through the line editor into the operator's basket
// and on "确定(F5)" copied into the register's lines.
class TF_Bhgdj_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Bhgdj_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Bhgdj_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    QString editorRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Bhgdj_Sele* m_editor = nullptr;
};
