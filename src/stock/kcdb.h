#pragma once
#include <QSqlQueryModel>

#include "core/doc/docwindow.h"
#include "stock/kcdbrules.h"

class TF_Kcdb_Add;
class TF_Kcdb_Cx;
class TF_Kcdb_Import;
class TF_Kcdb_Sele;

// "库存调拨": a transfer of goods, batch by batch, from one warehouse (comCk) to another (comCk2).
// The entry tab puts one together and saves it pending or approved at once; the tab "待审核调拨单"
// lists the saved transfers that wait for approval, where their lines and date may still change
// and they are approved one by one or all together; "库存调拨查询" lists the approved ones as
// documents, goods totals or lines, where one is un-approved again.
//
// The window is the document window kit configured for a kind without partner and money; what is
// the transfer's own is here, the rules behind it in kcdbrules.h and poststock.h.
class TF_Kcdb : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    // Fills `report` for the transfer: "1" from the entry tab, "2" from the stored transfer.
    bool setPrinPara(const QString& djh, const QString& flag) override;
    TransferHeader header() const;

    // "导入、导出": "从Excel导入库存调拨单(&E)" opens the import on the entry (a source warehouse
    // needed), "导出库存调拨单到Excel(&X)" writes the entry's lines to a workbook.
    void btnImportClick();
    void btnExportEntryClick();
    TF_Kcdb_Import* importer();
    QPushButton* btnExcel;

    // The query tab's views, in the order of its choice.
    enum QueryView { Documents, Lines, GoodsTotals };

    // The advanced search's criteria, emptied at each activation and each view chosen.
    TransferQueryCriteria criteria;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    bool entryPrintable() override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    bool advancedQuery() override;
    void clearQueryCriteria() override { criteria = {}; }

private:
    TF_Kcdb_Add* m_picker = nullptr;
    TF_Kcdb_Sele* m_editor = nullptr;
    TF_Kcdb_Cx* m_cx = nullptr;
    TF_Kcdb_Import* m_import = nullptr;
};
