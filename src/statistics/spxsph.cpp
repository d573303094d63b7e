/*
 * Runs the sales ranking window: five tabs, each with its own filter bar, buttons and list. A
 * search reads the tab's bar into a RankingFilter, gives the matching query to the tab's model and
 * redraws the chart if that is what shows. One goods picker and one opening flag are shared by the
 * tabs: the picker writes to the tab that called it last, and the flag holds back searches while
 * controls are being set by code. Tabs after the first are reset and filled when they are turned
 * to.
 */
#include "statistics/spxsph.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// Charts, ratios and printouts look up these columns by key, so a key changed here must change in
// the query, in print() and in chartField() as well.
const QList<GridColumn> kBasicColumns = {
    {"g_sn", "商品编号", C::Text, 80},  {"g_name", "商品名称", C::Text, 150}, {"g_kc", "当前库存量", C::Quantity, 80, true},
    {"xssl", "销售数量", C::Quantity, 80, true}, {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax}, {"xsje", "总销售额", C::Amount, 90, true, S::SalePrice},
    {"xslr", "利润", C::Amount, 80, true, S::Profit}, {"lrl", "毛利率(%)", C::Rate, 70, S::Profit}};

const QList<GridColumn> kClassColumns = {
    {"g_sn", "商品编号", C::Text, 80},  {"g_name", "商品名称", C::Text, 150}, {"gc_name", "商品分类", C::Text, 90},
    {"xssl", "销售数量", C::Quantity, 80, true}, {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax}, {"xsje", "总销售额", C::Amount, 90, true, S::SalePrice},
    {"g_kc", "当前库存量", C::Quantity, 80, true}, {"xslr", "利润", C::Amount, 80, true, S::Profit},
    {"lrl", "毛利率(%)", C::Rate, 70, S::Profit}};

// Customer type and region lists differ in the heading of their first column alone, since both
// queries return the group under kt_name.
QList<GridColumn> breakdownColumns(const char* caption)
{
    return {{"kt_name", caption, C::Text, 140},
            {"xssl", "销售数量", C::Quantity, 80, true},
            {"je", "金额", C::Amount, 90, true, S::Tax},
            {"taxje", "税额", C::Amount, 80, true, S::Tax},
            {"xsje", "销售金额", C::Amount, 90, true, S::SalePrice}};
}
const QList<GridColumn> kTypeColumns = breakdownColumns("客户类型");
const QList<GridColumn> kRegionColumns = breakdownColumns("地区名称");

const QList<GridColumn> kCustomerColumns = {
    {"khname", "客户名称", C::Text, 160}, {"xssl", "销售数量", C::Quantity, 80, true}, {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax}, {"xsje", "销售金额", C::Amount, 90, true, S::SalePrice},
    {"xslr", "利润", C::Amount, 80, true, S::Profit}, {"lrl", "毛利率(%)", C::Rate, 70, S::Profit}};

// The goods fields are called gsn and gname here, not g_sn and g_name as in the rankings, so code
// that reads this list cannot share keys with the others.
const QList<GridColumn> kPairColumns = {
    {"gsn", "商品编号", C::Text, 80},    {"gname", "商品名称", C::Text, 150}, {"khname", "客户名称", C::Text, 150},
    {"xssl", "销售数量", C::Quantity, 80, true}, {"je", "金额", C::Amount, 90, true, S::Tax},
    {"taxje", "税额", C::Amount, 80, true, S::Tax}, {"xsje", "销售金额", C::Amount, 90, true, S::SalePrice},
    {"xslr", "销售利润", C::Amount, 80, true, S::Profit}, {"lrl", "毛利率(%)", C::Rate, 70, S::Profit},
    {"khsn", "khsn", C::Hidden}};

// The hidden zzjs is the base of the turnover ratio that search() registers, so it has to stay in
// the list although it is not shown.
const QList<GridColumn> kSlowColumns = {
    {"g_sn", "商品编号", C::Text, 80},  {"g_name", "商品名称", C::Text, 150}, {"cgsl", "采购数量", C::Quantity, 80, true},
    {"xssl", "销售数量", C::Quantity, 80, true}, {"g_kc", "当前库存量", C::Quantity, 80, true},
    {"zzbl", "周转比率", C::Rate, 70},   {"zzjs", "zzjs", C::Hidden},         {"zzpx", "zzpx", C::Hidden}};

// "品种合计：" and the count in the first visible columns.
DataGrid* grid(QWidget* parent, StatModel& m, const QList<GridColumn>& cols, const QString& caption, bool labelApart)
{
    // The summary either splits in two, with the caption alone in column 0 and the count in column
    // 1, or puts both into column 0. For the split, the formatter returns empty text so that no
    // number follows the caption.
    DataGrid* g = makeStatGrid(parent, &m, cols);
    if (labelApart) {
        g->setSummary(0, DataGrid::SummaryKind::Sum, caption, [](double) { return QString(); });
        m.addLabel(0);
        g->setSummary(1, DataGrid::SummaryKind::Count);
    } else {
        g->setSummary(0, DataGrid::SummaryKind::Count, caption);
    }
    return g;
}

// Turns keys into column positions for the model. For the margin lists the part is xslr and the
// base is je, the amount before the tax column, not the total xsje.
void addRatio(StatModel& m, const QList<GridColumn>& cols, const char* ratio, const char* part, const char* base)
{
    m.addRatio(gridColumn(cols, QLatin1String(ratio)), gridColumn(cols, QLatin1String(part)), gridColumn(cols, QLatin1String(base)));
}

QWidget* page(QWidget* parent, QLayout* layout)
{
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

// Maps the box's entry to a result column. Whatever is neither quantity nor profit falls to xsje,
// so an entry added to the box needs its own branch here.
QString chartField(const QComboBox* box)
{
    const QString t = box->currentText();
    return t == QStringLiteral("销售数量") ? QStringLiteral("xssl") : t == QStringLiteral("销售利润") ? QStringLiteral("xslr") : QStringLiteral("xsje");
}

}  // namespace

TF_Spxsph::TF_Spxsph(QWidget* parent) : StatWindow(parent, "TF_Spxsph", QStringLiteral("商品销售排行"), 1150, 700)
{

    pages = new QTabWidget(this);
    const char* names[] = {"商品基本排行", "商品分类排行", "商品明细排行", "商品销售客户排行", "滞销商品排行"};
    QList<QVBoxLayout*> boxes;
    // The loop index serves as the Tab value and as the index into names and tabs, so the captions
    // must stand in the order of the enum.
    for (int t = 0; t < 5; ++t) {
        TabBar& tb = tabs[size_t(t)];
        auto* box = new QVBoxLayout;
        // The one-goods and goods-by-customer tabs ask for no warehouse box, which is why later
        // code tests comCk before using it.
        const bool warehouse = t == Basic || t == ByClass || t == SlowMovers;
        tb.bar = new StatFilterBar(this, QStringLiteral("查询日期："), QStringLiteral("查询(F2)"), true, warehouse, false);
        tb.bar->setObjectName(QStringLiteral("bar%1").arg(t + 1));
        tb.btnGoodsSele = new QToolButton(tb.bar);
        tb.btnGoodsSele->setText(QStringLiteral("..."));
        // The button goes right after the goods edit. The lookup by index holds even if the bar
        // puts other controls before it.
        if (auto* row = qobject_cast<QHBoxLayout*>(tb.bar->layout()))
            row->insertWidget(row->indexOf(tb.bar->tName) + 1, tb.btnGoodsSele);
        auto* buttons = new QHBoxLayout;
        tb.btnPrin = makeButton(this, "btn_Prin", QStringLiteral("打印"));
        tb.btnExport = makeButton(this, "btn_Export", QStringLiteral("导出"));
        auto* exit = makeButton(this, "btn_Exit", QStringLiteral("退出"));
        for (QPushButton* b : {tb.btnPrin, tb.btnExport, exit})
            buttons->addWidget(b);
        buttons->addStretch(1);
        box->addWidget(tb.bar);
        box->addLayout(buttons);
        boxes << box;
        pages->addTab(page(pages, box), QString::fromUtf8(names[t]));
        // Captured by value in the handlers below, so each keeps the tab of its own pass through
        // the loop.
        const Tab tab = Tab(t);
        connect(tb.bar, &StatFilterBar::searchRequested, this, [this, tab] { search(tab); });
        // The goods edit promises Enter searches.
        connect(tb.bar->tName, &QLineEdit::returnPressed, this, [this, tab] { search(tab); });
        // textEdited is emitted for typing alone. The setText() calls in goodsPicked() and
        // prepareTab() therefore do not open the picker again.
        connect(tb.bar->tName, &QLineEdit::textEdited, this, [this, tab](const QString& text) { showPicker(tab, text); });
        connect(tb.btnGoodsSele, &QToolButton::clicked, this, [this, tab] { showPicker(tab, tabs[size_t(tab)].bar->tName->text()); });
        if (tb.bar->comCk)
            connect(tb.bar->comCk, &QComboBox::currentIndexChanged, this, [this, tab] {
                // Filling or resetting the box changes its index too. The flag keeps those changes
                // from starting a search each.
                if (!opening)
                    search(tab);
            });
        connect(tb.btnPrin, &QPushButton::clicked, this, [this, tab] { print(tab); });
        connect(tb.btnExport, &QPushButton::clicked, this, [this, tab] { exportTab(tab); });
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    tabs[OneGoods].bar->findChild<QLineEdit*>(QStringLiteral("tName"))->setPlaceholderText(QStringLiteral("商品编号名称"));

    // Tab 1: the table and the chart.
    cxPage1 = new QTabWidget(this);
    // Caption and count share the first column here, while the class ranking below uses the split
    // form.
    cxGrid1 = grid(cxPage1, Q_Xsph1, kBasicColumns, QStringLiteral("品种合计："), false);
    addRatio(Q_Xsph1, kBasicColumns, "lrl", "xslr", "je");
    auto* chartBox = new QVBoxLayout;
    auto* chartRow = new QHBoxLayout;
    comNr = makeCombo(this, "comNr");
    comNr->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售利润")});
    rZxt = new QRadioButton(QStringLiteral("柱状显示"), this);
    rBzt = new QRadioButton(QStringLiteral("饼状显示"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(rZxt);
    group->addButton(rBzt);
    rZxt->setChecked(true);
    chartRow->addWidget(new QLabel(QStringLiteral("显示内容："), this));
    chartRow->addWidget(comNr);
    chartRow->addWidget(rZxt);
    chartRow->addWidget(rBzt);
    chartRow->addStretch(1);
    DBChart_Tjh = new QChartView(new QChart, this);
    chartBox->addLayout(chartRow);
    chartBox->addWidget(DBChart_Tjh, 1);
    cxPage1->addTab(cxGrid1, QStringLiteral("表格显示"));
    cxPage1->addTab(page(cxPage1, chartBox), QStringLiteral("图表显示"));
    boxes[Basic]->addWidget(cxPage1, 1);

    // Tab 2: the class tree beside the ranking.
    DBTreeView = new ClassPanel(this);
    // A click in the tree searches at once, so the panel's own confirm and exit buttons have no
    // part on this tab.
    DBTreeView->btnOk->hide();
    DBTreeView->btnExit->hide();
    cxGrid2 = grid(this, Q_Xsph2, kClassColumns, QStringLiteral("品种合计："), true);
    addRatio(Q_Xsph2, kClassColumns, "lrl", "xslr", "je");
    auto* classRow = new QHBoxLayout;
    auto* classGroup = new QGroupBox(QStringLiteral("商品类别"), this);
    (new QVBoxLayout(classGroup))->addWidget(DBTreeView);
    DBTreeView->show();
    auto* rankGroup = new QGroupBox(QStringLiteral("商品排行"), this);
    (new QVBoxLayout(rankGroup))->addWidget(cxGrid2);
    classRow->addWidget(classGroup, 1);
    classRow->addWidget(rankGroup, 3);
    boxes[ByClass]->addLayout(classRow, 1);

    // Tab 3: the goods and its three breakdowns.
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* infoRow = new QHBoxLayout(info);
    lblGsn = new QLabel(this);
    lblGname = new QLabel(this);
    lblDw = new QLabel(this);
    lblGg = new QLabel(this);
    for (const auto& [caption, label] : {std::pair{"商品编号：", lblGsn}, {"商品名称：", lblGname}, {"单位：", lblDw}, {"规格型号：", lblGg}}) {
        infoRow->addWidget(new QLabel(QString::fromUtf8(caption), info));
        infoRow->addWidget(label, 1);
    }
    cxPage3 = new QTabWidget(this);
    // Each breakdown has its own model, so turning back to one that was read earlier does not mix
    // its columns with another's.
    cxGrid31 = grid(cxPage3, Q_Xsph3, kTypeColumns, QStringLiteral("合计："), false);
    cxGrid32 = grid(cxPage3, Q_Xsph4, kRegionColumns, QStringLiteral("合计："), false);
    cxGrid33 = grid(cxPage3, Q_Xsph5, kCustomerColumns, QStringLiteral("合计："), false);
    addRatio(Q_Xsph5, kCustomerColumns, "lrl", "xslr", "je");
    cxPage3->addTab(cxGrid31, QStringLiteral("该商品按客户类型排行"));
    cxPage3->addTab(cxGrid32, QStringLiteral("该商品按客户地区排行"));
    cxPage3->addTab(cxGrid33, QStringLiteral("该商品按客户名称排行"));
    boxes[OneGoods]->addWidget(info);
    boxes[OneGoods]->addWidget(cxPage3, 1);

    // Tab 4: pairs and their pie.
    cxPage4 = new QTabWidget(this);
    cxGrid4 = grid(cxPage4, Q_Xsph6, kPairColumns, QStringLiteral("品种合计："), true);
    addRatio(Q_Xsph6, kPairColumns, "lrl", "xslr", "je");
    auto* pieBox = new QVBoxLayout;
    auto* pieRow = new QHBoxLayout;
    comNr4 = makeCombo(this, "comNr4");
    comNr4->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售利润")});
    pieRow->addWidget(new QLabel(QStringLiteral("显示内容："), this));
    pieRow->addWidget(comNr4);
    pieRow->addStretch(1);
    DBChart4 = new QChartView(new QChart, this);
    pieBox->addLayout(pieRow);
    pieBox->addWidget(DBChart4, 1);
    cxPage4->addTab(cxGrid4, QStringLiteral("表格显示"));
    cxPage4->addTab(page(cxPage4, pieBox), QStringLiteral("图表显示"));
    boxes[GoodsCustomer]->addWidget(cxPage4, 1);

    cxGrid5 = grid(this, Q_Xsph7, kSlowColumns, QStringLiteral("品种合计："), false);
    boxes[SlowMovers]->addWidget(cxGrid5, 1);
    // A row per customer of one goods at most: read whole, summed once. A row per goods runs to
    // every goods listed: paged, the count and the sums coming with the first page.
    for (StatModel* m : {&Q_Xsph3, &Q_Xsph4, &Q_Xsph5})
        m->setReadWhole(true);
    for (StatModel* m : {&Q_Xsph1, &Q_Xsph2, &Q_Xsph6, &Q_Xsph7})
        m->setCountedWithFirstPage(true);

    // The keys carry table aliases because they go into the picker's own select. The second list
    // names the columns that typed text is matched against, among them g_jm and g_jc, which are
    // not shown.
    RzPanel_Goods = new PartnerPanel(this, PartnerPanel::Goods,
                                     {{"a.g_sn", "商品编号"}, {"a.g_name", "商品名称"}, {"c.gc_name", "商品类别"}, {"a.dw_name", "单位"},
                                      {"a.gg_name", "规格型号"}, {"a.color_name", "批准文号"}, {"a.g_bz", "备注"}},
                                     {QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"),
                                      QStringLiteral("a.gg_name"), QStringLiteral("a.g_jc")});
    RzPanel_Goods->resize(760, 320);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages);

    cxGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack and exec() blocks until it closes, so its actions are gone with
    // it. Their handlers run before exec() returns.
    connect(cxGrid1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("查看该商品的销售客户"), this, [this] { jumpToCustomers(); });
        m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] { exportTab(Basic); });
        m.exec(cxGrid1->view()->viewport()->mapToGlobal(p));
    });
    connect(pages, &QTabWidget::currentChanged, this, [this](int tab) { prepareTab(tab); });
    // Turning to the chart page starts again from bars and amounts, then draws once. setChecked()
    // and setCurrentIndex() emit neither clicked nor activated, so the handlers below do not draw
    // a second time.
    connect(cxPage1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != 1)
            return;
        rZxt->setChecked(true);
        comNr->setCurrentIndex(0);
        setTab1Chart();
    });
    connect(rZxt, &QRadioButton::clicked, this, [this] { setTab1Chart(); });
    connect(rBzt, &QRadioButton::clicked, this, [this] { setTab1Chart(); });
    connect(comNr, &QComboBox::activated, this, [this] { setTab1Chart(); });
    // The chosen content is kept when this page is shown again, unlike on the first tab's chart
    // page.
    connect(cxPage4, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            setTab4Chart();
    });
    connect(comNr4, &QComboBox::activated, this, [this] { setTab4Chart(); });
    // Only the breakdown showing is queried by a search, so turning to another one has to search
    // again.
    searchOnTabChange(cxPage3, [this] { search(OneGoods); });
    // The code is stored before the search, because filterOf() reads m_classSn and not the tree.
    connect(DBTreeView->tree, &QTreeWidget::itemClicked, this, [this] {
        m_classSn = DBTreeView->classSn();
        search(ByClass);
    });
    connect(RzPanel_Goods, &PartnerPanel::picked, this, [this] { goodsPicked(); });
    // The exit buttons end in reject(), which leads here as does any other way of finishing the
    // dialog.
    connect(this, &QDialog::finished, this, [this] {
        RzPanel_Goods->close();
        Q_Xsph1.clear();
    });
}

// While the picker is open, Escape closes just the picker. Without the early return the key would
// go on to the base window, where Escape normally ends a dialog.
void TF_Spxsph::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && RzPanel_Goods->isVisible()) {
        RzPanel_Goods->hide();
        return;
    }
    StatWindow::keyPressEvent(event);
}

// Prepares the parts shared by the tabs, then fills the first one. The flag is up throughout, so
// filling the warehouse boxes starts no search and prepareTab() does nothing when the page goes
// back to the first tab. Only the first bar is reset here; the others follow when their tabs are
// shown.
void TF_Spxsph::FormActivate()
{
    opening = true;
    tabs[Basic].bar->reset();
    guard([this] {
        // All boxes are filled now, as the resets in prepareTab() do not fill them again.
        for (const TabBar& tb : tabs)
            if (tb.bar->comCk)
                fillStatWarehouses(tb.bar->comCk);
        // The picker's rows are loaded before any tab is turned to, because prepareTab() takes the
        // first goods for the one-goods tab from them.
        RzPanel_Goods->open();
        DBTreeView->reload();
    });
    // Without this the class tab would search with the class clicked during the previous showing.
    m_classSn.clear();
    RzPanel_Goods->hide();
    pages->setCurrentIndex(Basic);
    cxPage1->setCurrentIndex(0);
    search(Basic);
    opening = false;
    applyVisibility();
}

void TF_Spxsph::applyVisibility()
{
    const GridRights rights = listRights(true);
    applyGridRights(cxGrid1, kBasicColumns, rights);
    applyGridRights(cxGrid2, kClassColumns, rights);
    applyGridRights(cxGrid31, kTypeColumns, rights);
    applyGridRights(cxGrid32, kRegionColumns, rights);
    applyGridRights(cxGrid33, kCustomerColumns, rights);
    applyGridRights(cxGrid4, kPairColumns, rights);
    // The first four tabs print amounts or profits, so both rights are needed.
    for (int t = Basic; t <= GoodsCustomer; ++t)
        tabs[size_t(t)].btnPrin->setEnabled(rightCbj && rightSj);
    // The slow-mover printout holds quantities and a ratio but no money, so it needs no right.
    tabs[SlowMovers].btnPrin->setEnabled(true);
}

void TF_Spxsph::showTab(Tab tab) { pages->setCurrentIndex(tab); }

// Each showing of tabs 2 to 5 starts from this month and an empty goods key.
void TF_Spxsph::prepareTab(int t)
{
    // The first tab keeps its dates and rows when it is turned back to. The flag test covers page
    // changes made by FormActivate().
    if (opening || t == Basic)
        return;
    // Raised so that a warehouse box changed by the reset does not search before the goods key is
    // in place; the one search below does the work.
    opening = true;
    tabs[size_t(t)].bar->reset();
    if (t == OneGoods) {
        cxPage3->setCurrentIndex(0);
        // goodsPicked() writes to the tab named here, so this must be set before the call.
        // Otherwise the goods could land in the edit of the tab where the picker was last opened.
        m_pickerTab = OneGoods;
        // The picker's current goods is taken as the starting one, and goodsPicked() runs the
        // search. With no goods in the picker the tab stays without a search.
        if (RzPanel_Goods->model.rowCount() > 0)
            goodsPicked();
    } else {
        if (t == GoodsCustomer) {
            // Set after the reset, which would empty it again. The name comes from
            // jumpToCustomers() and is empty when the tab is turned to by hand, so the list then
            // covers all goods. Clearing it makes the handover good for one showing.
            tabs[size_t(t)].bar->tName->setText(m_handedGoods);
            m_handedGoods.clear();
            cxPage4->setCurrentIndex(0);
        }
        search(Tab(t));
    }
    opening = false;
}

// Reads the tab's own bar, so dates and goods key are not carried from one tab to another. Without
// a warehouse box the filter keeps its default warehouse, and the class is set for the class tab
// alone.
RankingFilter TF_Spxsph::filterOf(Tab tab) const
{
    const TabBar& tb = tabs[size_t(tab)];
    RankingFilter f;
    f.from = tb.bar->date1();
    f.to = tb.bar->date2();
    f.goodsKey = tb.bar->tName->text();
    if (tb.bar->comCk)
        f.warehouseSn = getComboSn(tb.bar->comCk, tb.bar->comCk->currentIndex());
    if (tab == ByClass)
        f.classSn = m_classSn;
    return f;
}

// Takes the filter once, then fills the one model that belongs to the tab. The query is set before
// applyStatColumns() in each case, so the columns are applied to the new result.
void TF_Spxsph::search(Tab tab)
{
    const RankingFilter f = filterOf(tab);
    guard([&] {
        switch (tab) {
        case Basic:
            Q_Xsph1.setQuery(salesRankingQuery(f));
            applyStatColumns(cxGrid1, &Q_Xsph1, kBasicColumns);
            // The chart is redrawn only while its page shows. Otherwise turning to that page draws
            // it, which saves loading all rows of a paged list for nobody to see.
            if (cxPage1->currentIndex() == 1)
                setTab1Chart();
            break;
        case ByClass:
            Q_Xsph2.setQuery(classRankingQuery(f));
            applyStatColumns(cxGrid2, &Q_Xsph2, kClassColumns);
            break;
        case OneGoods:
            // Without a goods nothing is asked; the goods labels go.
            if (f.goodsKey.trimmed().isEmpty()) {
                for (QLabel* l : {lblGsn, lblGname, lblDw, lblGg})
                    l->clear();
                break;
            }
            // One query per search, for the inner tab showing. The profit and margin columns exist
            // in the customer-name list alone.
            switch (cxPage3->currentIndex()) {
            case 0:
                Q_Xsph3.setQuery(goodsByCustomerQuery(f, CustomerBreakdown::Type));
                applyStatColumns(cxGrid31, &Q_Xsph3, kTypeColumns);
                break;
            case 1:
                Q_Xsph4.setQuery(goodsByCustomerQuery(f, CustomerBreakdown::Region));
                applyStatColumns(cxGrid32, &Q_Xsph4, kRegionColumns);
                break;
            default:
                Q_Xsph5.setQuery(goodsByCustomerQuery(f, CustomerBreakdown::Name));
                applyStatColumns(cxGrid33, &Q_Xsph5, kCustomerColumns);
            }
            break;
        case GoodsCustomer:
            showGoodsCustomerRanking(Q_Xsph6, f);
            applyStatColumns(cxGrid4, &Q_Xsph6, kPairColumns);
            // Same rule as on the first tab: with the table showing, the pie waits for its page to
            // be opened.
            if (cxPage4->currentIndex() == 1)
                setTab4Chart();
            break;
        case SlowMovers:
            Q_Xsph7.setQuery(slowMoverQuery(f));
            // Given by field name and renewed after each setQuery(). The ratio zzbl has the sold
            // quantity as its part and the hidden zzjs as its base.
            Q_Xsph7.addRatio(QStringLiteral("zzbl"), QStringLiteral("xssl"), QStringLiteral("zzjs"));
            applyStatColumns(cxGrid5, &Q_Xsph7, kSlowColumns);
            break;
        }
    });
}

void TF_Spxsph::showPicker(Tab tab, const QString& text)
{
    // One panel serves all tabs, so the caller is remembered for goodsPicked(). The panel is then
    // moved under that tab's edit, in window coordinates.
    m_pickerTab = tab;
    QLineEdit* edit = tabs[size_t(tab)].bar->tName;
    RzPanel_Goods->move(edit->mapTo(this, QPoint(0, edit->height())));
    RzPanel_Goods->show();
    RzPanel_Goods->raise();
    // The rows are filtered by the text as it stands in the edit: typing passes the new text, and
    // the "..." button passes what is already there.
    guard([&] { RzPanel_Goods->filter(text); });
}

// Ends a pick from the panel, and is also called by prepareTab() to take over the current goods.
// The name becomes the goods key of the remembered tab, the one-goods tab also gets its four
// labels, and the search runs last so that it reads the new key.
void TF_Spxsph::goodsPicked()
{
    RzPanel_Goods->hide();
    const QString name = RzPanel_Goods->currentField(QStringLiteral("g_name"));
    tabs[size_t(m_pickerTab)].bar->tName->setText(name);
    if (m_pickerTab == OneGoods) {
        lblGsn->setText(RzPanel_Goods->currentField(QStringLiteral("g_sn")));
        lblGname->setText(name);
        lblDw->setText(RzPanel_Goods->currentField(QStringLiteral("dw_name")));
        lblGg->setText(RzPanel_Goods->currentField(QStringLiteral("gg_name")));
    }
    search(m_pickerTab);
}

void TF_Spxsph::jumpToCustomers()
{
    // An empty ranking has no current row to take a name from.
    if (Q_Xsph1.rowCount() == 0)
        return;
    // Must be stored before the page changes: currentChanged is emitted inside showTab(), and
    // prepareTab() consumes the name there.
    m_handedGoods = Q_Xsph1.text(statCurrentRow(cxGrid1), QStringLiteral("g_name"));
    showTab(GoodsCustomer);
}

void TF_Spxsph::setTab1Chart()
{
    ChartSetup s;
    s.kind = rBzt->isChecked() ? ChartSetup::Pie : ChartSetup::Bar;
    // The pie needs a legend to tell its slices apart; the bars go without one.
    s.legend = rBzt->isChecked();
    s.axisTitle = comNr->currentText();
    guard([&] {
        // The ranking is paged, so without loading the rest the chart would show just the goods
        // read so far.
        Q_Xsph1.loadAll();
        buildChart(DBChart_Tjh->chart(), s,
                   chartPoints(Q_Xsph1, gridColumn(kBasicColumns, "g_name"), gridColumn(kBasicColumns, chartField(comNr))));
    });
}

void TF_Spxsph::setTab4Chart()
{
    ChartSetup s;
    s.kind = ChartSetup::Pie;
    s.legend = true;
    guard([&] {
        // Needed for the same reason as in the first tab's chart, since the goods and customer
        // pairs are paged too.
        Q_Xsph6.loadAll();
        buildChart(DBChart4->chart(), s, chartPoints(Q_Xsph6, gridColumn(kPairColumns, "gname"), gridColumn(kPairColumns, chartField(comNr4))));
    });
}

// Chooses title, columns and model for the tab and passes them on with the period and the
// warehouse name. The tests repeat the button state because the method can be called without the
// button.
void TF_Spxsph::print(Tab tab)
{
    if (!tabs[size_t(tab)].btnPrin->isEnabled())
        return;
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    const TabBar& tb = tabs[size_t(tab)];
    // Stays empty on the tabs without a warehouse box, which also get no warehouse line in the
    // heading.
    const QString ck = tb.bar->comCk ? tb.bar->comCk->currentText().trimmed() : QString();
    ListReport setup;
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    if (tb.bar->comCk)
        setup.subtitle = QStringLiteral("统计仓库：[ckName]");
    StatModel* model = nullptr;
    switch (tab) {
    case Basic:
        setup.title = QStringLiteral("商品销售排行统计");
        setup.columns = {{"商品编号", "g_sn", 20},        {"商品名称", "g_name", 40},     {"销售数量", "xssl", 18, sl, true},
                         {"总销售金额", "xsje", 22, je, true}, {"利润", "xslr", 20, je, true}, {"总利润率(%)", "lrl", 18, 2}};
        model = &Q_Xsph1;
        break;
    case ByClass:
        setup.title = QStringLiteral("商品销售统计排行");
        setup.columns = {{"序号", "", 10},                {"商品编号", "g_sn", 20},       {"商品名称", "g_name", 40},
                         {"商品分类", "gc_name", 20},     {"销售数量", "xssl", 18, sl, true}, {"总销售金额", "xsje", 22, je, true},
                         {"利润", "xslr", 20, je, true},  {"总利润率(%)", "lrl", 18, 2}};
        model = &Q_Xsph2;
        break;
    case OneGoods: {
        // Replaces the subtitle with the goods from the labels. The four values go into one arg()
        // call, which fills all places in a single pass, so a "%1" inside a goods name is printed
        // as it is.
        setup.subtitle = QStringLiteral("商品编号：%1  商品名称：%2  单位：%3  规格型号：%4")
                             .arg(lblGsn->text(), lblGname->text(), lblDw->text(), lblGg->text());
        // The inner tab decides which breakdown is printed: 2 is the customer-name list with
        // profit and margin, while 0 and 1 share one layout and differ in title, first heading and
        // model.
        const int inner = cxPage3->currentIndex();
        if (inner == 2) {
            setup.title = QStringLiteral("按客户名称统计");
            setup.columns = {{"客户名称", "khname", 40},      {"销售数量", "xssl", 18, sl, true}, {"销售金额", "xsje", 22, je, true},
                             {"利润", "xslr", 20, je, true},  {"毛利率(%)", "lrl", 18, 2}};
            model = &Q_Xsph5;
        } else {
            setup.title = inner == 0 ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计");
            setup.columns = {{inner == 0 ? QStringLiteral("客户类型") : QStringLiteral("所属地区"), QStringLiteral("kt_name"), 40},
                             {QStringLiteral("消费数量"), QStringLiteral("xssl"), 18, sl, true},
                             {QStringLiteral("消费金额"), QStringLiteral("xsje"), 22, je, true}};
            model = inner == 0 ? &Q_Xsph3 : &Q_Xsph4;
        }
        break;
    }
    case GoodsCustomer:
        setup.title = QStringLiteral("商品销售客户排行统计");
        setup.columns = {{"商品编号", "gsn", 20},         {"商品名称", "gname", 36},       {"客户名称", "khname", 36},
                         {"销售数量", "xssl", 18, sl, true}, {"销售金额", "xsje", 22, je, true}, {"利润", "xslr", 20, je, true},
                         {"总利润率(%)", "lrl", 18, 2}};
        model = &Q_Xsph6;
        break;
    case SlowMovers:
        setup.title = QStringLiteral("商品销售排行统计");
        setup.columns = {{"商品编号", "g_sn", 20},        {"商品名称", "g_name", 40},      {"采购数量", "cgsl", 18, sl, true},
                         {"销售数量", "xssl", 18, sl, true}, {"当前库存", "g_kc", 18, sl, true}, {"周转比率(%)", "zzbl", 18, 2}};
        model = &Q_Xsph7;
        break;
    }
    // Each of the five tabs has set a model by now. A Tab value added later needs its own case, or
    // a null pointer would be dereferenced here.
    printList(setup, *model, tb.bar->date1(), tb.bar->date2(), ck);
}

void TF_Spxsph::exportTab(Tab tab)
{
    DataGrid* g = nullptr;
    switch (tab) {
    case Basic: g = cxGrid1; break;
    case ByClass: g = cxGrid2; break;
    // The breakdown showing is exported, by the same inner index that search() and print() use.
    case OneGoods: g = cxPage3->currentIndex() == 0 ? cxGrid31 : cxPage3->currentIndex() == 1 ? cxGrid32 : cxGrid33; break;
    case GoodsCustomer: g = cxGrid4; break;
    case SlowMovers: g = cxGrid5; break;
    }
    // The switch gives a grid for each of the five tabs, and the first tab's context menu comes
    // through here as well.
    exportGrid(g);
}
