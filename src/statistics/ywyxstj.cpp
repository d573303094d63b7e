/*
 * Drives a window with two pages: the sales lists of a period and staff member (documents, sums
 * per goods, ledger rows), and the staff performance with commission, shown as tables or a bar
 * chart. A search turns the filter bar, the staff box and, on the first page, `advanced` into a
 * query of the rules header, loads it into a model, and makes the first row current. The lower
 * panels are then filled from the current row of the grid above them, so the upper list has to be
 * loaded first. FormActivate starts the first page, while switching to the second page resets and
 * searches it. Printing and exporting work on the same models as the grids.
 */
#include "statistics/ywyxstj.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "statistics/ywytjrules.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// This caption doubles as the value for "no restriction": it is handed to the staff boxes and the
// search dialog, and staffOf turns it back into an empty name. All of them must use this constant,
// or the caption would be searched for as a staff name.
const QString kAllStaff = QStringLiteral("所有员工");

// The keys must match the column names of staffSalesDocsQuery, because rows are read by these
// names. The Shown value, where given, is what applyVisibility matches with the operator's rights.
const QList<GridColumn> kDocColumns = {
    {"djh", "单据号", C::Text, 110},       {"rq", "开单日期", C::Text, 80},        {"uname", "业务员", C::Text, 70},
    {"ckname", "仓库名称", C::Text, 80},   {"fktype", "单据说明", C::Text, 70},
    {"yfje", "应收金额", C::Amount, 90, true, S::SalePrice}, {"sfje", "实收金额", C::Amount, 90, true, S::SalePrice},
    {"lr", "利润", C::Amount, 80, true, S::Profit},           {"lrl", "毛利率(%)", C::Rate, 70, S::Profit},
    {"aname", "操作员", C::Text, 60},      {"khname", "客户名称", C::Text, 150},   {"dnote", "备注", C::Text, 120},
    {"khsn", "khsn", C::Hidden}};

const QList<GridColumn> kDocLineColumns = {
    {"g_sn", "商品编号", C::Text, 80},        {"g_name", "商品名称", C::Text, 140},   {"dw_name", "单位", C::Text, 40},
    {"cbj", "成本价", C::Amount, 70, S::Cost}, {"dj", "单价", C::Amount, 70, S::SalePrice}, {"sl", "数量", C::Quantity, 70, true},
    {"zcb", "总成本", C::Amount, 80, true, S::Cost}, {"je", "金额", C::Amount, 80, true, S::Tax},
    {"tax", "税率", C::Rate, 60, S::Tax},     {"taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax}, {"zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"gg_name", "规格型号", C::Text, 90},     {"id", "id", C::Hidden}};

// g_sn is hidden but has to stay: setGoodsLines reads it from the row to find the ledger rows of
// the goods.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "g_sn", C::Hidden},              {"g_name", "商品名称", C::Text, 150},   {"dw_name", "单位", C::Text, 40},
    {"sl", "销售数量", C::Quantity, 70, true}, {"je", "金额", C::Amount, 80, true, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax}, {"zje", "销售总金额", C::Amount, 90, true, S::SalePrice},
    {"lr", "利润", C::Amount, 80, true, S::Profit}, {"g_kc", "库存数量", C::Quantity, 70, true},
    {"gg_name", "规格型号", C::Text, 90},     {"color_name", "批准文号", C::Text, 120}, {"g_bz", "备注", C::Text, 100},
    {"g_sccs", "g_sccs", C::Hidden}};

// The ledger lines of the goods panel and of "销售商品明细".
const QList<GridColumn> kLineColumns = {
    {"gl_djh", "单据号", C::Text, 110},       {"gl_kdrq", "销售日期", C::Text, 80},   {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 140},     {"dw_name", "单位", C::Text, 40},       {"gl_cbj", "成本价", C::Amount, 70, S::Cost},
    {"gl_dj", "单价", C::Amount, 70, S::SalePrice}, {"gl_sl", "数量", C::Quantity, 70, true},
    {"gl_zcb", "总成本", C::Amount, 80, true, S::Cost}, {"gl_je", "金额", C::Amount, 80, true, S::Tax},
    {"gl_tax", "税率", C::Rate, 60, S::Tax},  {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},
    {"gl_taxje", "税额", C::Amount, 70, true, S::Tax}, {"gl_zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"gl_lr", "利润", C::Amount, 80, true, S::Profit}, {"lrl", "毛利率(%)", C::Rate, 70, S::Profit},
    {"gg_name", "规格型号", C::Text, 90},     {"color_name", "color_name", C::Hidden}, {"ghs_name", "客户名称", C::Text, 150},
    {"u_name", "u_name", C::Hidden},          {"ck_name", "ck_name", C::Hidden},      {"id", "id", C::Hidden}};

// The hidden columns are working data. u_sn selects the customers of a row in setCustomers, and
// those from xssfje on carry the terms behind tcje, so removing one as unused would break the
// lower panel or the commission.
const QList<GridColumn> kPerformanceColumns = {
    {"u_sn", "u_sn", C::Hidden},             {"u_name", "业务员名称", C::Text, 90},  {"yfje", "销售金额", C::Amount, 90, true},
    {"thje", "退货金额", C::Amount, 90, true}, {"hjje", "合计金额", C::Amount, 90, true}, {"sfje", "已回收金额", C::Amount, 90, true},
    {"wfje", "未回收金额", C::Amount, 90, true}, {"u_tc", "提成比例", C::Rate, 70},     {"tcje", "提成金额", C::Amount, 90, true},
    {"xssfje", "xssfje", C::Hidden},         {"thsfje", "thsfje", C::Hidden},        {"skje", "skje", C::Hidden},
    {"xstcjea", "xstcjea", C::Hidden},       {"xstcjeb", "xstcjeb", C::Hidden},      {"xstcjec", "xstcjec", C::Hidden},
    {"xstca", "xstca", C::Hidden},           {"xstcb", "xstcb", C::Hidden},          {"xstcc", "xstcc", C::Hidden}};

const QList<GridColumn> kCustomerColumns = {
    {"kh_name", "客户名称", C::Text, 150},    {"hjje", "销售合计金额", C::Amount, 100, true}, {"sfje", "已回收金额", C::Amount, 90, true},
    {"wfje", "未回收金额", C::Amount, 90, true}, {"yfje", "yfje", C::Hidden},         {"thje", "thje", C::Hidden},
    {"kh_sn", "kh_sn", C::Hidden}};

// Makes a grid on the model and puts the record count under its first column that isn't hidden.
// With kDocColumns that is column 0; in kGoodsColumns g_sn is hidden, so `first` stops at 1, the
// goods name. The list needs at least one visible column, otherwise `first` ends at cols.size(),
// which is no column.
DataGrid* grid(QWidget* parent, StatModel& m, const QList<GridColumn>& cols, const QString& countCaption)
{
    DataGrid* g = makeStatGrid(parent, &m, cols);
    int first = 0;
    while (first < cols.size() && cols[first].kind == C::Hidden)
        ++first;
    g->setSummary(first, DataGrid::SummaryKind::Count, countCaption);
    return g;
}

// Puts a title and a changeable caption above a grid. The caller keeps its pointers to the caption
// and the grid, but the layout makes both children of the new widget, whatever parent they were
// created with. The caption takes the spare width of the head row, the grid the spare height.
QWidget* panel(QWidget* parent, QLabel* caption, const QString& title, DataGrid* g)
{
    auto* w = new QWidget(parent);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(title, w));
    head->addWidget(caption, 1);
    box->addLayout(head);
    box->addWidget(g, 1);
    return w;
}

// Places a label and the staff box just before the search button. Both are inserted at the same
// index, so the one inserted last stands first: with the button at 4, the box goes to 4 and is
// then pushed to 5 by the label, leaving label 4, box 5, button 6.
void addStaffBox(StatFilterBar* bar, QComboBox* box)
{
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
        const int at = row->indexOf(bar->btnSearch);
        row->insertWidget(at, box);
        row->insertWidget(at, new QLabel(QStringLiteral("业务员名称："), bar));
    }
}

// Users without a name are left out, since an empty name means everybody in the filters. Each
// entry carries the name and the code u_sn: the detail page filters by the name, the performance
// page by the code.
void fillStaff(QComboBox* box)
{
    fillComboSnAll(box, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("id"),
                   QStringLiteral("where u_name<>''"), kAllStaff);
}

}  // namespace

// The three document kinds are the very words StaffSalesFilter::kind expects. btn_Search1Click
// passes the chosen text on unchanged, so a kind renamed here must be renamed in the query's
// conditions as well.
TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent)
    : StatSearchDialog(parent, {QStringLiteral("TF_Ywyxstj_Cx"),
                                QStringLiteral("查询"),
                                {QStringLiteral("销售单"), QStringLiteral("退货单"), QStringLiteral("付款单")},
                                QStringLiteral("客户名称："),
                                kAllStaff,
                                PartnerPanel::Customers,
                                {{"kh_sn", "客户编号"}, {"kh_name", "客户名称"}, {"kh_jm", "kh_jm"}},
                                {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")},
                                false,
                                2,
                                QString()})
{
}

// Builds both pages and connects them, but starts no search: the staff box of the first page is
// filled and its first list read in FormActivate. The signals are connected after the tabs have
// been added, because QTabWidget emits currentChanged when it gets its first tab.
TF_Ywyxstj::TF_Ywyxstj(QWidget* parent) : StatWindow(parent, "TF_Ywyxstj", QStringLiteral("业务员销售统计"), 1200, 720)
{
    runModal = [](QDialog& d) { return d.exec(); };

    pages = new QTabWidget(this);

    // ---- 业务员销售明细 ----
    auto* first = new QWidget(pages);
    auto* firstBox = new QVBoxLayout(first);
    bar1 = new StatFilterBar(first, QStringLiteral("查询日期："), QStringLiteral("统计(F2)"), false, false, false);
    comUser = makeCombo(bar1, "comUser");
    comUser->setMinimumWidth(120);
    addStaffBox(bar1, comUser);
    btn_ChaKan = makeButton(first, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Search1 = makeButton(first, "btn_Search1", QStringLiteral("查询"));
    btn_Prin = makeButton(first, "btn_Prin", QStringLiteral("打印"));
    btn_Export = makeButton(first, "btn_Export", QStringLiteral("导出"));
    auto* exit1 = makeButton(first, "btn_Exit", QStringLiteral("退出"));
    inner = new QTabWidget(first);
    cxGrid1 = grid(inner, Q_Xstj, kDocColumns, QStringLiteral("记录数："));
    Q_Xstj.setCountedWithFirstPage(true);
    // The select delivers lrl only as a placeholder; the model derives it from lr and yfje.
    Q_Xstj.addRatio(gridColumn(kDocColumns, "lrl"), gridColumn(kDocColumns, "lr"), gridColumn(kDocColumns, "yfje"));
    lblDocLines = new QLabel(first);
    cxGridDocLines = grid(first, Q_Xstj1, kDocLineColumns, QStringLiteral("记录数："));
    auto* docSplit = new QSplitter(Qt::Vertical, inner);
    docSplit->addWidget(cxGrid1);
    docSplit->addWidget(panel(docSplit, lblDocLines, QStringLiteral("单据的详细信息："), cxGridDocLines));
    cxGrid2 = grid(inner, Q_Xstj2, kGoodsColumns, QStringLiteral("记录数："));
    lblGoodsLines = new QLabel(first);
    cxGridGoodsLines = grid(first, Q_Xstj3, kLineColumns, QStringLiteral("记录数："));
    // Here the margin is based on gl_je, the amount, and not on gl_zje, the total amount. With a
    // profit of 20, gl_je 100 and gl_zje 113, the base is 100 and the margin 20 percent. The
    // document list uses yfje instead, so its margin can differ from that of its lines.
    Q_Xstj3.addRatio(gridColumn(kLineColumns, "lrl"), gridColumn(kLineColumns, "gl_lr"), gridColumn(kLineColumns, "gl_je"));
    auto* goodsSplit = new QSplitter(Qt::Vertical, inner);
    goodsSplit->addWidget(cxGrid2);
    goodsSplit->addWidget(panel(goodsSplit, lblGoodsLines, QStringLiteral("商品销售明细："), cxGridGoodsLines));
    cxGrid3 = grid(inner, Q_Xstj4, kLineColumns, QStringLiteral("记录数："));
    Q_Xstj4.addRatio(gridColumn(kLineColumns, "lrl"), gridColumn(kLineColumns, "gl_lr"), gridColumn(kLineColumns, "gl_je"));
    // The order of these tabs must agree with the values of Inner, since Documents and GoodsSums
    // are compared with the tab index and showInner passes them as one. Whatever is neither of the
    // two is treated as the ledger rows.
    inner->addTab(docSplit, QStringLiteral("销售单据表"));
    inner->addTab(goodsSplit, QStringLiteral("销售商品汇总"));
    inner->addTab(cxGrid3, QStringLiteral("销售商品明细"));
    firstBox->addWidget(bar1);
    firstBox->addLayout(buttonRow({btn_ChaKan, btn_Search1, btn_Prin, btn_Export, exit1}));
    firstBox->addWidget(inner, 1);

    // ---- 业务员业绩统计 ----
    auto* second = new QWidget(pages);
    auto* secondBox = new QVBoxLayout(second);
    bar2 = new StatFilterBar(second, QStringLiteral("查询日期："), QStringLiteral("统计(F2)"), false, false, false);
    comUser1 = makeCombo(bar2, "comUser1");
    comUser1->setMinimumWidth(120);
    addStaffBox(bar2, comUser1);
    rBg = new QRadioButton(QStringLiteral("表格显示"), second);
    rTb = new QRadioButton(QStringLiteral("图形显示"), second);
    auto* group = new QButtonGroup(this);
    group->addButton(rBg);
    group->addButton(rTb);
    rBg->setChecked(true);
    btn_Chakan2 = makeButton(second, "btn_Chakan2", QStringLiteral("查看单据"));
    btn_Prin2 = makeButton(second, "btn_Prin2", QStringLiteral("打印"));
    btn_Export2 = makeButton(second, "btn_Export2", QStringLiteral("导出"));
    auto* exit2 = makeButton(second, "btn_Exit2", QStringLiteral("退出"));
    cxGrid4 = grid(second, Q_Xstj5, kPerformanceColumns, QStringLiteral("业务员数量:"));
    // The performance list is set to be read whole, which is why printing and exporting it do
    // without a call of readWhole.
    Q_Xstj5.setReadWhole(true);
    lblCustomers = new QLabel(second);
    cxGrid5 = grid(second, Q_Xstj6, kCustomerColumns, QStringLiteral("客户合计："));
    Q_Xstj6.setReadWhole(true);
    auto* tableView = new QSplitter(Qt::Vertical, second);
    tableView->addWidget(cxGrid4);
    tableView->addWidget(panel(tableView, lblCustomers, QStringLiteral("各客户业务金额明细："), cxGrid5));
    chart = new QChartView(new QChart, second);
    chart->setRenderHint(QPainter::Antialiasing);
    // Page 0 is the table view and page 1 the chart. The radio buttons and the page switch use
    // these numbers directly, so the order of the two addWidget calls matters.
    performanceView = new QStackedWidget(second);
    performanceView->addWidget(tableView);
    performanceView->addWidget(chart);
    auto* list = new QTabWidget(second);
    list->addTab(performanceView, QStringLiteral("业绩列表"));
    secondBox->addWidget(bar2);
    secondBox->addLayout(buttonRow({rBg, rTb, btn_Chakan2, exit2, btn_Prin2, btn_Export2}));
    secondBox->addWidget(list, 1);

    // As with the inner tabs, the order must agree with the values of Tab, which serve as page
    // indexes.
    pages->addTab(first, QStringLiteral("业务员销售明细"));
    pages->addTab(second, QStringLiteral("业务员业绩统计"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages);

    // These are the four grids btn_ExportClick can choose from; the lower panels are not among
    // them.
    offerExport({cxGrid1, cxGrid2, cxGrid3, cxGrid4}, [this] { btn_ExportClick(); });
    connect(bar1, &StatFilterBar::searchRequested, this, [this] { btnSearch1Click(); });
    connect(bar2, &StatFilterBar::searchRequested, this, [this] { btnSearch2Click(); });
    connect(pages, &QTabWidget::currentChanged, this, [this](int tab) {
        // Only entering the performance page does something, and not while FormActivate is at
        // work. Each entry starts afresh with a reset period, a refilled staff box on its first
        // entry and the table view.
        if (tab != Performance || opening)
            return;
        bar2->reset();
        guard([this] { fillStaff(comUser1); });
        comUser1->setCurrentIndex(0);
        // Has to come before the search, because btnSearch2Click looks at the radio buttons to
        // decide between the customers and the chart.
        rBg->setChecked(true);
        performanceView->setCurrentIndex(0);
        btnSearch2Click();
    });
    searchOnTabChange(inner, [this] { btnSearch1Click(); });
    connect(cxGrid1->view(), &QTableView::clicked, this, [this] { setDocLines(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid2->view(), &QTableView::clicked, this, [this] { setGoodsLines(); });
    connect(cxGrid4->view(), &QTableView::clicked, this, [this] { setCustomers(); });
    // `clicked` comes only from the operator, not from setChecked, so resetting the buttons on a
    // page switch doesn't start an extra search. Going back to the table has to search again,
    // because in chart mode the customer panel isn't refreshed.
    connect(rBg, &QRadioButton::clicked, this, [this] {
        performanceView->setCurrentIndex(0);
        btnSearch2Click();
    });
    connect(rTb, &QRadioButton::clicked, this, [this] {
        performanceView->setCurrentIndex(1);
        btnSearch2Click();
    });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Search1, &QPushButton::clicked, this, [this] { btn_Search1Click(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    // Searches with the detail page's own period and staff box. The explicit search is needed
    // because setCurrentIndex emits nothing when the document tab is already the current one.
    connect(btn_Chakan2, &QPushButton::clicked, this, [this] {
        showTab(Detail);
        showInner(Documents);
        btnSearch1Click();
    });
    connect(btn_Prin2, &QPushButton::clicked, this, [this] { btn_Prin2Click(); });
    connect(btn_Export2, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    closeOn(exit1);
    closeOn(exit2);
    clearOnClose({&Q_Xstj, &Q_Xstj1, &Q_Xstj2, &Q_Xstj3, &Q_Xstj4, &Q_Xstj5, &Q_Xstj6});
}

// Both bars label their button with the same key, so the page in view decides which search it
// starts.
void TF_Ywyxstj::searchKey()
{
    if (pages->currentIndex() == Detail)
        btnSearch1Click();
    else
        btnSearch2Click();
}

// Only remembers the name; the next FormActivate selects it in the staff box. It must therefore be
// called before the window is activated.
void TF_Ywyxstj::showStaff(const QString& name) { m_handedStaff = name; }

QString TF_Ywyxstj::staffOf(const QComboBox* box) const
{
    return box->currentText() == kAllStaff ? QString() : box->currentText();
}

// Puts the first page into its starting state and searches. Of the advanced conditions only the
// customer is dropped; warehouse and kind keep the values of the last accepted dialog. `opening`
// stays set until the search is done, so the page switch handler does nothing meanwhile.
void TF_Ywyxstj::FormActivate()
{
    opening = true;
    advanced.khSn.clear();
    lblDocLines->clear();
    bar1->reset();
    guard([this] { fillStaff(comUser); });
    // The box must have been filled by now, or the name can't be found. Without a handed name, or
    // with one that isn't in the box, `handed` is -1 and entry 0, everybody, is chosen. The name
    // is then cleared, so it holds for one activation only.
    const int handed = m_handedStaff.isEmpty() ? -1 : comUser->findText(m_handedStaff, Qt::MatchExactly);
    comUser->setCurrentIndex(handed >= 0 ? handed : 0);
    m_handedStaff.clear();
    pages->setCurrentIndex(Detail);
    inner->setCurrentIndex(Documents);
    // Called explicitly, because the setCurrentIndex calls above trigger nothing when the window
    // already stands on these tabs.
    btnSearch1Click();
    opening = false;
    applyVisibility();
}

// Applies the operator's rights to the five grids of the first page, each with the column list it
// was built from. The column lists of the performance page name no right. Printing needs both
// rights at once: btn_PrinClick lays out fixed columns, with prices and profit among them, without
// consulting the grid's rights.
void TF_Ywyxstj::applyVisibility()
{
    const GridRights rights = listRights(true);
    applyGridRights(cxGrid1, kDocColumns, rights);
    applyGridRights(cxGridDocLines, kDocLineColumns, rights);
    applyGridRights(cxGrid2, kGoodsColumns, rights);
    applyGridRights(cxGridGoodsLines, kLineColumns, rights);
    applyGridRights(cxGrid3, kLineColumns, rights);
    btn_Prin->setEnabled(rightCbj && rightSj);
}

void TF_Ywyxstj::showTab(Tab tab) { pages->setCurrentIndex(tab); }
void TF_Ywyxstj::showInner(Inner i) { inner->setCurrentIndex(i); }

// The values are matched to the struct by position, and the last four are all strings, so a
// swapped pair would still compile and filter by the wrong field. btn_PrinClick builds the same
// list by hand and must be kept in step.
StaffSalesFilter TF_Ywyxstj::detailFilter() const
{
    return {bar1->date1(), bar1->date2(), staffOf(comUser), advanced.ckName, advanced.kind, advanced.khSn};
}

// Reads the current list again with `whole` set, for output that needs all rows and not just the
// first page. It uses the conditions as they stand now. The ledger rows are left as they are,
// since showStaffSalesLines has no such form.
void TF_Ywyxstj::readWhole()
{
    const StaffSalesFilter f = detailFilter();
    if (inner->currentIndex() == Documents)
        showStaffSalesDocs(Q_Xstj, f, true);
    else if (inner->currentIndex() == GoodsSums)
        showStaffSalesGoods(Q_Xstj2, f, true);
}

// Loads only the inner tab in view; the other two keep their old rows until a search runs while
// they are shown.
void TF_Ywyxstj::btnSearch1Click()
{
    guard([this] {
        const StaffSalesFilter f = detailFilter();
        switch (inner->currentIndex()) {
        case Documents:
            showStaffSalesDocs(Q_Xstj, f);
            applyStatColumns(cxGrid1, &Q_Xstj, kDocColumns);
            // setDocLines works from the grid's current row, so the first row is made current
            // before it is called. An empty list has no such row, and setDocLines then clears the
            // lower panel.
            if (Q_Xstj.rowCount() > 0)
                cxGrid1->view()->setCurrentIndex(Q_Xstj.index(0, 1));
            setDocLines();
            break;
        case GoodsSums:
            showStaffSalesGoods(Q_Xstj2, f);
            applyStatColumns(cxGrid2, &Q_Xstj2, kGoodsColumns);
            // Column 0 is the hidden g_sn, so the cell in column 1 is made current.
            if (Q_Xstj2.rowCount() > 0)
                cxGrid2->view()->setCurrentIndex(Q_Xstj2.index(0, 1));
            setGoodsLines();
            break;
        default:
            showStaffSalesLines(Q_Xstj4, f);
            applyStatColumns(cxGrid3, &Q_Xstj4, kLineColumns);
        }
    });
}

// Shows the lines of the current document under a caption of its number, staff member and
// customer. Runs after each document search and on a click in the list. With no documents the old
// lines are cleared, as there is no number to look up.
void TF_Ywyxstj::setDocLines()
{
    if (Q_Xstj.rowCount() == 0) {
        Q_Xstj1.clear();
        return;
    }
    const int row = statCurrentRow(cxGrid1);
    const QString djh = Q_Xstj.text(row, QStringLiteral("djh"));
    lblDocLines->setText(djh + QStringLiteral("  ") + Q_Xstj.text(row, QStringLiteral("uname")) + QStringLiteral("  ")
                         + Q_Xstj.text(row, QStringLiteral("khname")));
    guard([&] {
        Q_Xstj1.setQuery(staffSalesDocLinesQuery(djh));
        applyStatColumns(cxGridDocLines, &Q_Xstj1, kDocLineColumns);
    });
}

// Shows the ledger rows of the current goods, looked up by g_sn alone, without the period and the
// staff member. The panel can therefore add up to more than the row above it: with 5 sold in the
// period and 3 before it, the sum shows 5 and the panel 8.
void TF_Ywyxstj::setGoodsLines()
{
    if (Q_Xstj2.rowCount() == 0) {
        Q_Xstj3.clear();
        return;
    }
    const int row = statCurrentRow(cxGrid2);
    lblGoodsLines->setText(Q_Xstj2.text(row, QStringLiteral("g_name")));
    guard([&] {
        Q_Xstj3.setQuery(staffGoodsLinesQuery(Q_Xstj2.text(row, QStringLiteral("g_sn"))));
        applyStatColumns(cxGridGoodsLines, &Q_Xstj3, kLineColumns);
    });
}

void TF_Ywyxstj::btnSearch2Click()
{
    guard([this] {
        // This page filters by the staff code, not by the name. The box's code for "everybody" has
        // to become an empty string, since that is what staffPerformanceQuery takes as no
        // restriction.
        const QString uSn = getComboSn(comUser1, comUser1->currentIndex());
        Q_Xstj5.setQuery(staffPerformanceQuery(bar2->date1(), bar2->date2(), uSn == kComboAllSn ? QString() : uSn));
        // Follows each setQuery of this model, as the select delivers tcje only as a placeholder;
        // without it the grid, the printout and the export would show no commission.
        addCommission(Q_Xstj5);
        applyStatColumns(cxGrid4, &Q_Xstj5, kPerformanceColumns);
        if (Q_Xstj5.rowCount() > 0)
            cxGrid4->view()->setCurrentIndex(Q_Xstj5.index(0, 1));
    });
    // Only the view being shown is brought up to date. Both branches read Q_Xstj5, so they must
    // come after the search above.
    if (rTb->isChecked())
        setChart();
    else
        setCustomers();
}

// Lists the customers of the current staff member, found by u_sn, so that two people of the same
// name stay apart. The name serves only as the caption, and the period is read from the bar at the
// time of the call.
void TF_Ywyxstj::setCustomers()
{
    if (Q_Xstj5.rowCount() == 0) {
        Q_Xstj6.clear();
        return;
    }
    const int row = statCurrentRow(cxGrid4);
    lblCustomers->setText(Q_Xstj5.text(row, QStringLiteral("u_name")));
    guard([&] {
        Q_Xstj6.setQuery(staffCustomerQuery(bar2->date1(), bar2->date2(), Q_Xstj5.text(row, QStringLiteral("u_sn"))));
        applyStatColumns(cxGrid5, &Q_Xstj6, kCustomerColumns);
    });
}

// Draws one bar per staff member from yfje, the sales amount, and not from the total hjje, so
// returns don't shorten a bar. All rows are loaded first, so that no staff member is missing from
// the chart.
void TF_Ywyxstj::setChart()
{
    ChartSetup s;
    s.kind = ChartSetup::Bar;
    guard([&] {
        Q_Xstj5.loadAll();
        buildChart(chart->chart(), s,
                   chartPoints(Q_Xstj5, gridColumn(kPerformanceColumns, "u_name"), gridColumn(kPerformanceColumns, "yfje")));
    });
}

void TF_Ywyxstj::btn_Search1Click()
{
    // The sums per goods ignore the advanced filter, so the dialog would have no effect on this
    // tab.
    if (inner->currentIndex() == GoodsSums)
        return;
    // Created on first use and then kept, so it is the same dialog object on each later call. The
    // window owns it as its parent.
    if (!dlgCx)
        dlgCx = new TF_Ywyxstj_Cx(this);
    if (runModal(*dlgCx) != QDialog::Accepted)
        return;
    const QString ck = dlgCx->comCk->currentText();
    // The captions for "all" become empty strings, the filter's form of no restriction. They must
    // be spelled exactly as in the dialog's boxes, or the caption itself would be searched for. A
    // cancelled dialog has returned before this point and leaves the earlier conditions in force.
    advanced.ckName = ck == QStringLiteral("所有仓库") ? QString() : ck;
    const QString kind = dlgCx->comDj->currentText();
    advanced.kind = kind == QStringLiteral("所有单据") ? QString() : kind;
    advanced.khSn = dlgCx->khSn;
    btnSearch1Click();
}

void TF_Ywyxstj::btn_ChaKanClick()
{
    QString djh;
    switch (inner->currentIndex()) {
    case Documents:
        if (Q_Xstj.rowCount() > 0)
            djh = Q_Xstj.text(statCurrentRow(cxGrid1), QStringLiteral("djh"));
        break;
    // A goods sum belongs to no single document, so the number comes from the current row of the
    // ledger panel below it.
    case GoodsSums:
        if (Q_Xstj3.rowCount() > 0)
            djh = Q_Xstj3.text(statCurrentRow(cxGridGoodsLines), QStringLiteral("gl_djh"));
        break;
    default:
        if (Q_Xstj4.rowCount() > 0)
            djh = Q_Xstj4.text(statCurrentRow(cxGrid3), QStringLiteral("gl_djh"));
    }
    if (djh.isEmpty())
        return;
    // The number may belong to a sale or to a customer return, so both kinds are passed along.
    guard([&] { reprintStatDocument(djh, {&spxsKind(), &xsthKind()}, runReport); });
}

void TF_Ywyxstj::btn_PrinClick()
{
    // A disabled button emits no click, but this slot can also be called directly; the check makes
    // the rights hold for that case too.
    if (!btn_Prin->isEnabled())
        return;
    // Keeps the configured decimal places between 0 and 6 for the report: a setting of 8 prints 6
    // places, one of -1 prints none.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    const QString staff = comUser->currentText();
    guard([&] {
        ListReport setup;
        // The document list prints its sums in the footer and so goes without a total row; the
        // other two lists set the caption again.
        setup.totalCaption.clear();
        setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
        setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
        StatModel* model = nullptr;
        switch (inner->currentIndex()) {
        case Documents: {
            setup.title = staff + QStringLiteral("销售明细单据表");
            setup.columns = {{"单据号", "djh", 28},      {"开单日期", "rq", 20},        {"客户名称", "khname", 40},
                             {"单据说明", "fktype", 18}, {"应收金额", "yfje", 22, je},  {"实收金额", "sfje", 22, je},
                             {"利润", "lr", 20, je},     {"仓库名称", "ckname", 20},    {"备注", "dnote", 30}};
            setup.footer = {QStringLiteral("应收金额合计：[sum(data.yfje)]"), QStringLiteral("实收金额合计：[sum(data.sfje)]")};
            // Grouped by staff member: the list takes the printout's order.
            Q_Xstj.setQuery(
                staffSalesDocsQuery({bar1->date1(), bar1->date2(), staffOf(comUser), advanced.ckName, advanced.kind, advanced.khSn}, true));
            // The model now holds the printout's select, so the grid on screen also shows the
            // documents by staff member until the next search. This order is needed for groupBy:
            // with the rows of one person scattered, that person would get several groups.
            applyStatColumns(cxGrid1, &Q_Xstj, kDocColumns);
            setup.groupBy = QStringLiteral("uname");
            setup.groupCaption = QStringLiteral("业务员：");
            model = &Q_Xstj;
            break;
        }
        case GoodsSums:
            setup.title = staff + QStringLiteral("商品销售汇总表");
            setup.columns = {{"商品编号", "g_sn", 20},     {"商品名称", "g_name", 40}, {"单位", "dw_name", 10},
                             {"规格型号", "gg_name", 24},  {"批准文号", "color_name", 24}, {"数量", "sl", 16, sl, true},
                             {"总金额", "zje", 22, je, true}, {"库存数量", "g_kc", 18, sl}};
            setup.totalCaption = QStringLiteral("合计");
            setup.footer = {QStringLiteral("记录数：[ROWS]")};
            // The grid may hold only its first page, so the goods are read whole before printing.
            readWhole();
            model = &Q_Xstj2;
            break;
        default:
            setup.title = staff + QStringLiteral("商品销售明细表");
            setup.columns = {{"开单日期", "gl_kdrq", 20}, {"销售单号", "gl_djh", 28}, {"商品名称", "g_name", 40},
                             {"单位", "dw_name", 10},     {"规格型号", "gg_name", 24}, {"批准文号", "color_name", 24},
                             {"单价", "gl_dj", 18, je},   {"数量", "gl_sl", 16, sl, true}, {"总金额", "gl_zje", 22, je, true}};
            setup.totalCaption = QStringLiteral("合计");
            setup.footer = {QStringLiteral("记录数：[ROWS]")};
            model = &Q_Xstj4;
        }
        // Each branch of the switch has set `model`, so it isn't null here; a new branch must do
        // the same.
        printList(setup, *model, bar1->date1(), bar1->date2());
    });
}

// Prints the performance list as last loaded, without a new search, whichever view is shown. The
// commission rate has two fixed decimals and no total, as adding rates of 5 and 8 percent would
// say nothing.
void TF_Ywyxstj::btn_Prin2Click()
{
    const int je = qBound(0, jeDigits, 6);
    ListReport setup;
    setup.title = QStringLiteral("业务员业绩统计");
    setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.columns = {{"业务员名称", "u_name", 24},      {"销售金额", "yfje", 22, je, true},   {"退货金额", "thje", 22, je, true},
                     {"合计金额", "hjje", 22, je, true}, {"已收回金额", "sfje", 22, je, true}, {"未收回金额", "wfje", 22, je, true},
                     {"提成比例", "u_tc", 16, 2},       {"提成金额", "tcje", 22, je, true}};
    setup.subtitle = QStringLiteral("销售商品往来金额 / 结账金额 / 员工提成");
    printList(setup, Q_Xstj5, bar2->date1(), bar2->date2());
}

void TF_Ywyxstj::btn_ExportClick()
{
    // The performance page exports its table even while the chart is shown.
    DataGrid* g = cxGrid4;
    if (pages->currentIndex() == Detail) {
        g = inner->currentIndex() == Documents ? cxGrid1 : inner->currentIndex() == GoodsSums ? cxGrid2 : cxGrid3;
        // If reading the whole list fails, nothing is exported, so no partial list is written. For
        // the ledger rows readWhole does nothing and the grid is exported as it stands.
        if (!guard([this] { readWhole(); }))
            return;
    }
    exportGrid(g);
}
