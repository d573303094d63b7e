#pragma once
#include "core/doc/basketpicker.h"
#include "purchase/thtzdrules.h"

class QCheckBox;
class TF_Thtzd_Sele;

// The goods picker of return notices, one for both sides: "增加商品(药品退货)" offers the goods
// the notice's warehouse stocks, or with "只显示当前供货商的商品信息" those the supplier delivered
// into it; "增加商品(药品退回)" offers the goods sold from the warehouse (to the customer when
// csXt says so). Chosen goods gather in the operator's basket (jxc_tempspxf) through the notice's
// line editor, and "确定(F5)" copies them into the notice the hand-off names.
class TF_Thtzd_Add : public BasketPicker {
    Q_OBJECT
public:
    TF_Thtzd_Add(const DocKind& kind, QWidget* parent = nullptr);

    void FormActivate() override;
    void buildLists() override;
    TF_Thtzd_Sele* editor();

    // Only on the purchase side.
    QCheckBox* chkGhs = nullptr;

protected:
    LineEditor* lineEditor() override;
    QString pickRefusal(const QString& goods) override;
    bool quickAdd(const QString& goods) override;
    void openBasket() override;
    int copyToPending(const QString& djh) override;
    QString copyToEntry(const QString& shown, const QString& date, int* copied) override;

private:
    const DocKind& m_kind;
    TF_Thtzd_Sele* m_editor = nullptr;
};
