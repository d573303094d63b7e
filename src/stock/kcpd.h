#pragma once
#include <QSqlQueryModel>

#include "core/doc/docwindow.h"
#include "stock/kcpdrules.h"

class TF_Kcpd_Add;
class TF_Kcpd_Sele;
class TF_Kcpd_Import;

// "库存盘点": the counted quantities of batches of one warehouse on one date beside their book
// quantities. The entry tab puts a sheet together (picker, count editor, Excel import) and saves
// it pending or approved at once; "待审核盘点单" lists the saved sheets that wait for approval,
// where their counts and date may still change and they are approved one by one or all together.
// Approving books counted minus book into the stock and its value as an expense or income.
//
// The window is the document window kit configured for a kind with one warehouse and no money;
// what is the stocktake's own is here, the rules behind it in kcpdrules.h, poststock.h and kcjs.h.
class TF_Kcpd : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);

    void FormActivate() override;
    void openGridViewData(const QString& djh) override;
    void barcodeEnter() override {}
    // The totals of the entry's lines under the grid.
    void updateBottomTotals();
    // "盘点数据导入".
    void btnImportClick();
    // "取消审核" of the query tab: every sheet of the 单据表 list, the refusals told together.
    void btnUnChkClick() override;
    // "取消审核(&Z)" of a query list's menu: the sheet of the current row.
    void unapproveCurrent();
    // Fills `report` for the sheet: "1" from the entry tab, "2" from the stored sheet.
    bool setPrinPara(const QString& djh, const QString& flag) override;
    StocktakeHeader header() const;

    // The totals under the entry grid.
    QLineEdit *tkcsl, *tpdsl;
    QPushButton* btnImport;

    TF_Kcpd_Import* importer();

protected:
    void entryDeleteLine(qint64 id) override;
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    ApproveAllOutcome approveAll(const QStringList& numbers) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;

private:
    TF_Kcpd_Add* m_picker = nullptr;
    TF_Kcpd_Sele* m_editor = nullptr;
    TF_Kcpd_Import* m_import = nullptr;
};
