#pragma once
#include "core/doc/basketpicker.h"

class TF_Kcpd_Sele;

// "盘点商品添加": the batches in stock of the sheet's warehouse, each taken with its counted
// quantity through the count editor into the operator's basket; "确定(F5)" copies the basket into
// the sheet, leaving out goods the sheet holds already. The opener's hand-off tells the sheet
// (`tab`: the entry or a pending one) with its number, warehouse and date.
class TF_Kcpd_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Kcpd_Sele* editor();

protected:
    LineEditor* lineEditor() override;
    // A new row counts the batch of the listed row.
    void describeNewLine(HandOff& h) const override;
    // The batch is refused when the basket holds it already.
    QString pickRefusal(const QString& goods) override;
    // The batch counted as it stands.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Kcpd_Sele* m_editor = nullptr;
};
