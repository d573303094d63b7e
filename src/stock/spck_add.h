#pragma once
#include "core/doc/basketpicker.h"

class TF_Spck_Sele;

// "增加商品(商品出库)": the open lines of the approved sales of the document's warehouse and
// customer, each collected once with its quantity in the operator's basket and on "确定(F5)"
// moved into the document's lines. For an empty entry with an empty basket "整单出库" stages the
// whole open rest of the current line's sale at once.
class TF_Spck_Add : public BasketPicker {
    Q_OBJECT
public:
    explicit TF_Spck_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Spck_Sele* editor();
    // The sale line of the current row of the shown list; 0 when it is empty.
    qint64 currentSaleLine() const;
    // "整单出库": true when the sale's lines were staged and the picker closed.
    bool btnZdrkClick();
    // "整单出库" is offered for an empty entry with an empty basket only.
    void setZdrk();

    QPushButton* btnZdrk = nullptr;

protected:
    LineEditor* lineEditor() override;
    void describeNewLine(HandOff& h) const override;
    QString pickRefusal(const QString& goods) override;
    // The whole open rest, when the stock holds it.
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Spck_Sele* m_editor = nullptr;
};
