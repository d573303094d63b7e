#pragma once
#include "core/db/pagedquerymodel.h"
#include "core/doc/docwindow.h"
#include "stock/cfkbrules.h"

class QStackedWidget;
class TF_Cfkb_Add;
class TF_Cfkb_Cx;
class TF_Cfkb_Add2;
class TF_Cfkb_Sele;
class TF_Cfkb_Sele2;

// "商品拆分捆绑": splits (CF) and bundles (KB) in one window. The entry is a wizard: the first page
// holds the header goods, chosen from the goods panel, its quantity and batch, and the lines; "下一步(&N)"
// checks it and shows what each goods' stock becomes; "确定(F5)" there saves it. The entry's kind
// follows the entry tab chosen: each kind has its own entry, pending and query tab.
class TF_Cfkb : public DocWindow {
    Q_OBJECT
public:
    explicit TF_Cfkb(QWidget* parent = nullptr);

    void FormActivate() override;
    void barcodeEnter() override {}
    bool setPrinPara(const QString& djh, const QString& flag) override;
    CfkbHeader header() const;
    const DocKind& queryKind() const;
    CfkbQueryCriteria queryCriteria() const;

    // The goods panel over the first page: the header goods the kind offers, filtered as typed.
    void btnGoodsSeleClick();
    void panelFilter();
    bool choosePanelRow();
    void closePanel();
    bool panelShown() const;
    // The header quantity changed: the total, and for a split every staged line.
    void quantityChanged();
    // The bundle's production date typed: its expiry follows by the result's shelf life.
    void productionDateChanged();
    // "下一步(&N)": the checks, then the result page; "上一步(&P)" back.
    bool btnNextClick();
    void btnPriorClick();
    bool resultShown() const;

    QStackedWidget* wizard = nullptr;
    QLineEdit *tsp = nullptr, *tph = nullptr, *tyxq = nullptr, *tscrq = nullptr, *tmjph = nullptr, *tGoods = nullptr;
    CurrencyEdit* tslHead = nullptr;
    QLabel *lblName = nullptr, *lblGg = nullptr, *lblDw = nullptr, *lblKc = nullptr, *lblCbj = nullptr, *lblZje = nullptr,
           *lblSccs = nullptr, *lblNote = nullptr;
    // Captions that name the kind: "拆分数量："/"捆绑数量：", "拆分总额："/"捆绑总额：".
    QLabel *lblSlCaption = nullptr, *lblZjeCaption = nullptr;
    QToolButton* btnGoodsSele = nullptr;
    QPushButton *btnNext = nullptr, *btnPrior = nullptr, *btnExit3 = nullptr, *btnPanelOk = nullptr, *btnPanelExit = nullptr;
    DataGrid *gridPanel = nullptr, *gridResult = nullptr;
    PagedQueryModel P_Panel;
    QSqlQueryModel Q_Result;

protected:
    bool saveChecks(DocEntryHeader& h, bool& approveNow) override;
    void saveDocument(const DocEntryHeader& h, bool approveNow) override;
    QString addGoods(const HandOff& h) override;
    bool editLine(const HandOff& h) override;
    void kindSwitched() override;
    void setEntryButtons(bool hasLines) override;
    void keyPressEvent(QKeyEvent* event) override;
    // "高级查询": the warehouse and handler of the query, applied however the dialog closed.
    bool advancedQuery() override;
    void clearQueryCriteria() override { m_criteria = {}; }

private:
    // Forgets the header goods and empties its fields.
    void clearHeaderGoods();
    // The captions and notes of the entry's kind.
    void showKindTexts();
    // The header goods and quantity of the document a dialog is opened for.
    std::pair<QString, double> headerGoodsOf(const HandOff& h) const;
    void showTotal();
    TF_Cfkb_Add* m_picker = nullptr;
    TF_Cfkb_Add2* m_picker2 = nullptr;
    TF_Cfkb_Sele* m_editor = nullptr;
    TF_Cfkb_Sele2* m_editor2 = nullptr;
    TF_Cfkb_Cx* m_cx = nullptr;
    CfkbQueryCriteria m_criteria;
    QString m_goodsSn;
    double m_factor = 0;
    double m_cbj = 0;
    int m_bzq = 0;
    bool m_initialising = false;
};
