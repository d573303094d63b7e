#pragma once
#include "core/doc/docwindow.h"
#include "stock/bsbyrules.h"

class TF_Bsby_Add;
class TF_Bsby_Cx;
class TF_Bsby_Sele;
class SourcePicker;

// "商品报损/报溢": losses (BS) and overflows (BY) of one warehouse in one window. The entry's kind
// is chosen in its "单据类型：" combo; the pending tab lists both kinds and acts on each document
// as its number's kind; the query tab's "单据类型" menu chooses the kind its views list.
class TF_Bsby : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& djh, const QString& flag) override;
    BsbyHeader header() const;
    // "导入报损审批单": approved drug-loss sheets into the loss being typed.
    void btnImportClick();
    SourcePicker* importer() { return m_import; }

    QPushButton* btnImport = nullptr;

    enum QueryView { Documents, Lines, GoodsTotals };
    // The kind the query lists, by the filter menu: "BS" or "BY".
    const DocKind& queryKind() const;
    // The advanced search's criteria, emptied at each activation and each view chosen.
    BsbyQueryCriteria criteria;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    void kindSwitched() override;
    bool advancedQuery() override;
    void clearQueryCriteria() override { criteria = {}; }

private:
    TF_Bsby_Add* m_picker = nullptr;
    TF_Bsby_Sele* m_editor = nullptr;
    TF_Bsby_Cx* m_cx = nullptr;
    SourcePicker* m_import = nullptr;
};
