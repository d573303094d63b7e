#pragma once
#include "sales/salewindow.h"

class TF_ModiDateHeader;
class TF_Spdd_Add;
class TF_Spdd_Sele;

// The sales order window "销售订单": what a customer ordered out of one warehouse, entered like a
// sale (barcode, the sale's picker and line editor for the order kind) and saved pending; the tab
// "待审核销售订单" changes, re-dates and approves it, "销售订单查询" lists the approved ones with
// their lines and takes an approval back. Nothing of it moves stock or money; the sales built
// from its lines deliver them. A configuration of the sale window (salewindow.h); the rules are in
// xsddrules.h and salesrules.h.
class TF_Spdd : public SaleWindow {
    Q_OBJECT
public:
    explicit TF_Spdd(QWidget* parent = nullptr);

    bool setPrinPara(const QString& djh, const QString& flag) override;

    TF_Spdd_Add* picker();
    TF_Spdd_Sele* editor();

protected:
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    TF_ModiDateHeader* newDateDialog() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    DocOutcome unapproveOne(const QString& number) override;

    void applyVisibility() override;

private:
    TF_Spdd_Sele* m_editor = nullptr;
    TF_Spdd_Add* m_picker = nullptr;
};
