#pragma once
#include "purchase/purchasepicker.h"

class QLabel;
class TF_Cgjh_Sele;

// The goods picker of purchase receipts: goods are picked into the operator's basket
// (jxc_tempspxf2), each through the line editor, and "确定(F5)" copies the basket into the
// receipt's lines. The opener's hand-off tells the receipt (`tab`: the entry or a pending one)
// with its number, supplier, warehouse and date.
class TF_Cgjh_Add : public PurchasePicker {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);

    // Rebuilds both goods lists from the boxes, the class and the search text.
    void buildLists() override;

    QLabel* lmore;

protected:
    LineEditor* lineEditor() override;
    // Goods already in the basket or on the receipt are refused.
    QString pickRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    int copyToPending(const QString& jSn) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    TF_Cgjh_Sele* m_editor = nullptr;
};
