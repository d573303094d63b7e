#pragma once
#include <QSqlQueryModel>

#include "sales/salewindow.h"

class TF_Khgl_Add;
class TF_Khgl_Modi;
class TF_Spxs_Add;
class TF_Spxs_Sele;
class TF_Spxs_Add2;
class TF_Spxs_Sele2;
class TF_Spxs_Import;
struct SourceTaken;

// The sale window "商品销售". The entry tab takes one new sale to a customer out of one
// warehouse: its lines are stored at once under the number shown and the operator's name, the
// header only on saving. The tab "待审核销售单" lists the saved sales that wait for approval,
// where their lines and header may still change and they are approved one by one or all together.
//
// The window is the sale window (salewindow.h) configured for sales; the rules behind each button are
// in salesrules.h.
class TF_Spxs : public SaleWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget* parent = nullptr);

    // ---- Entry tab ----
    // Fills `report` for the sale: "1" from the entry tab, "2" from the stored sale.
    bool setPrinPara(const QString& djh, const QString& flag) override;
    // The customer lookup panel: adds or modifies a customer.
    void addCustomerClick();
    void modifyCustomerClick();
    void btnExportEntryClick();
    // "添加赠品" of the entry and of the pending tab: gift goods at price 0.
    void btnGiftClick();
    void btnGiftPendingClick();
    // "导入销售订单": an approved order's open lines replace the entry's.
    void btnImportDdClick();
    void applyOrderImport(const SourceTaken& h);
    // "从Excel导入商品销售单(&E)".
    void btnExcelImportClick();
    TF_Spxs_Add2* giftPicker();
    TF_Spxs_Sele2* giftEditor();
    TF_Spxs_Import* excelImport();

    // The sale's own buttons.
    QPushButton *btnGift, *btnImportDd, *btnExcel, *btnGift2;

protected:
    void setEntryButtons(bool hasLines) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    std::unique_ptr<TF_DocCheck> newCheckDialog() override;
    TF_ModiDateHeader* newDateDialog() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

    void applyVisibility() override;

private:
    TF_Spxs_Sele* editor();
    TF_Spxs_Add* picker();

    TF_Spxs_Sele* m_editor = nullptr;
    TF_Spxs_Add2* m_giftPicker = nullptr;
    TF_Spxs_Sele2* m_giftEditor = nullptr;
    TF_Spxs_Import* m_excel = nullptr;
    TF_Spxs_Add* m_picker = nullptr;
    TF_Khgl_Add* m_khAdd = nullptr;
    TF_Khgl_Modi* m_khModi = nullptr;
};
