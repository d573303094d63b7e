/*
 * Sets up the trade query window for sales and customer returns and adds a fourth view, a daily
 * chart drawn from its own list. describe() hands the base window its columns, menus, print lists
 * and callbacks, which lead back into the handlers here. A search passes through filter() or the
 * chart's list callback to the SQL of xsdjcxrules.cpp. The goods picked in the floating chooser
 * are kept in m_chartGoods, which the chart's SQL reads, so a change of goods needs a new search
 * before drawChart() plots the loaded rows.
 */
#include "sales/xsdjcx.h"

#include "admin/kdddy.h"
#include "core/ui/windowregistry.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/doc/dockinds.h"
#include "core/doc/documentquery.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/htgl.h"
#include "core/ui/windowregistry.h"
#include "platform/chartbuilder.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "sales/htgl_chakan.h"
#include "sales/xsth.h"
#include "sales/xsth_search.h"
#include "sales/xsthrules.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// Documents: the columns of the documents of salesDocumentQuery.
const QList<GridColumn> kDocColumns = {
    {"gl_djh", "单据号", C::Text, 110},     {"rq", "开单日期", C::Text, 80},       {"kh_name", "客户名称", C::Text, 160},
    {"ck_name", "仓库名称", C::Text, 80},   {"yfje", "应收金额", C::Amount, 80, true, S::SalePrice},
    {"sfje", "实收金额", C::Amount, 80, true, S::SalePrice},  {"wfje", "欠款金额", C::Amount, 80, true, S::SalePrice},
    {"yhje", "优惠金额", C::Amount, 70, true, S::SalePrice},  {"hkje", "回款金额", C::Amount, 80, true},
    {"gtype", "单据类型", C::Text, 70},     {"ls_yf", "运费", C::Amount, 60},      {"ls_bzf", "包装费", C::Amount, 60},
    {"ls_yffs", "付费方式", C::Text, 80},   {"checker", "审核人", C::Text, 60},    {"chkrq", "审核日期", C::Text, 80},
    {"u_name", "经办人", C::Text, 60},      {"a_name", "操作员", C::Text, 60},     {"gl_djh2", "原始单号", C::Text, 90},
    {"dnote", "备注", C::Text, 150},        {"ls_th", "ls_th", C::Hidden},         {"dsort", "dsort", C::Hidden},
    {"kh_sn", "kh_sn", C::Hidden},          {"ck_sn", "ck_sn", C::Hidden},         {"u_sn", "u_sn", C::Hidden},
    {"kh_jm", "kh_jm", C::Hidden},          {"ht_sn", "合同编号", C::Text, 80}};

// Ledger rows: its ledger rows.
const QList<GridColumn> kLineColumns = {
    {"gl_kdrq", "开单日期", C::Text, 80},   {"gl_djh", "单据号", C::Text, 110},    {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 140},   {"dw_name", "单位", C::Text, 40},      {"gg_name", "规格型号", C::Text, 90},
    {"gl_cbj", "成本价", C::Amount, 70, S::Cost},        {"gl_lsj", "零售价", C::Amount, 70},
    {"gl_dj", "单价", C::Amount, 70, S::SalePrice},      {"gl_dzl", "打折率", C::Rate, 50},
    {"gl_sl", "数量", C::Quantity, 60, true},            {"gl_zcb", "总成本", C::Amount, 80, true, S::Cost},
    {"gl_je", "金额", C::Amount, 80, true, S::Tax},      {"gl_tax", "税率", C::Rate, 50, S::Tax},
    {"gl_taxdj", "含税单价", C::Amount, 70, S::Tax},     {"gl_taxje", "税额", C::Amount, 70, true, S::Tax},
    {"gl_zje", "总金额", C::Amount, 80, true, S::SalePrice},
    {"lr", "利润", C::Amount, 70, true, S::Profit},      {"lrl", "利润率", C::Rate, 60, S::Profit},
    {"ck_name", "仓库", C::Text, 80},       {"ghs_name", "客户名称", C::Text, 150}, {"t_ph", "生产批号", C::Text, 80},
    {"t_scrq", "生产日期", C::Text, 80},    {"t_yxq", "有效期至", C::Text, 60},    {"t_mjph", "灭菌批号", C::Text, 80},
    {"gl_djh2", "原始单号", C::Text, 90},   {"u_name", "经办人", C::Text, 60},     {"gl_checker", "审核人", C::Text, 60},
    {"gl_chkrq", "审核日期", C::Text, 80},  {"color_name", "批准文号", C::Text, 120}, {"gc_name", "商品类别", C::Text, 80},
    {"id", "id", C::Hidden}};

// Totals: the columns of goodsTotalsQuery.
const QList<GridColumn> kTotalColumns = {
    {"g_sn", "商品编号", C::Text, 80},      {"g_name", "商品名称", C::Text, 150},  {"dw_name", "单位", C::Text, 40},
    {"sl", "数量", C::Quantity, 70, true},  {"je", "金额", C::Amount, 80, true, S::Tax},
    {"taxje", "税额", C::Amount, 70, true, S::Tax},      {"zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"g_kc", "库存数量", C::Quantity, 70},  {"gg_name", "规格型号", C::Text, 90},  {"color_name", "批准文号", C::Text, 120},
    {"g_sccs", "生产厂商", C::Text, 150},   {"gc_name", "商品类别", C::Text, 80},  {"g_bz", "备注", C::Text, 120}};

// The daily chart's rows.
const QList<GridColumn> kChartColumns = {{"ls_xsrq", "日期", C::Text, 90},
                                         {"xssl", "销售总数量", C::Quantity, 90, true},
                                         {"xsje", "销售总金额", C::Amount, 90, true, S::SalePrice},
                                         {"xslr", "销售总利润", C::Amount, 90, true, S::Profit}};

// The order must match the select in filterGoods(): a header click hands over a column position,
// which goodsOrder() looks up in this list. Position 4, for example, is gc_name in both.
const QList<GridColumn> kGoodsColumns = {{"g_sn", "商品编号", C::Text, 80},   {"g_name", "商品名称", C::Text, 160},
                                         {"gg_name", "规格型号", C::Text, 90}, {"dw_name", "单位", C::Text, 40},
                                         {"gc_name", "商品类别", C::Text, 80}, {"g_jm", "简码", C::Text, 70}};

const QString kTitle = QStringLiteral("销售退货查询");

// The goods chooser's order: a column of the list (never typed text), the class name from the
// class table, ties in the goods' own order.
QString goodsOrder(int column, bool descending)
{
    // The range test also catches the -1 that m_goodsSort starts with; at() needs a position
    // inside the list.
    if (column < 0 || column >= kGoodsColumns.size())
        return QStringLiteral("a.id");
    const QString& field = kGoodsColumns.at(column).field;
    // Column 4 descending gives "b.gc_name desc, a.id", column 1 ascending gives "a.g_name, a.id".
    // Without the closing a.id, goods with equal values could change places from one query to the
    // next.
    return (field == QLatin1String("gc_name") ? QStringLiteral("b.") : QStringLiteral("a.")) + field
           + (descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", a.id");
}

// The filter menu's choice, kept while the program runs.
QString& keptKind()
{
    // One value for all windows of this class, which it outlives: filter() writes it,
    // FormActivate() and kindFilter() read it.
    static QString kind;
    return kind;
}

}  // namespace

// Runs as an argument of the base constructor, before the members of TF_Xsdjcx exist. It may store
// `self` in callbacks but must not read a member through it; the buttons and the chart goods are
// first used when a callback runs later.
QueryWindowSetup TF_Xsdjcx::describe(TF_Xsdjcx* self)
{
    QueryWindowSetup w;
    w.objectName = "TF_Xsdjcx";
    w.title = kTitle;
    w.kinds = {&spxsKind(), &xsthKind()};
    // The button names given here are looked up again in the constructor, so both places change
    // together. The filter values "xs" and "xt" are the keys of the two branches in
    // salesDocumentQuery().
    w.query = tradeQueryTab({.keyToolTip = QStringLiteral("客户编号、名称、简码，单据号或备注"),
                             .tradeFilter = QStringLiteral("销售单(&X)"),
                             .tradeValue = QStringLiteral("xs"),
                             .returnValue = QStringLiteral("xt"),
                             .wholeReturn = [self] { self->btn_ZdthClick(); },
                             .ownButtons = {{QueryButton::Own, "btn_Fukuan", QStringLiteral("销售收款"), [self] { self->btn_FukuanClick(); }},
                                            {QueryButton::Own, "btnKdd", QStringLiteral("打快递单"), [self] { self->btnKddClick(); }}}});
    QueryTabSetup& q = w.query;
    DocumentViewsSetup v;
    v.query = &salesDocumentQuery();
    // Goes through the window's own filter() instead of straight to tradeFilter(), so that the
    // kind in use is remembered.
    v.filter = [self](const QueryPeriod& p) { return self->filter(p); };
    v.documentColumns = kDocColumns;
    v.totalColumns = kTotalColumns;
    v.lineColumns = kLineColumns;
    // The first three entries name a button and carry no handler. The contract entry has no
    // button, so it brings its own handler and a test that is false while the current row has no
    // contract code.
    v.documentMenu = {{QStringLiteral("取消审核(&W)"), QStringLiteral("btnUnChk")},
                      {QStringLiteral("整单退货(&X)"), QStringLiteral("btn_Zdth")},
                      {QStringLiteral("单据收款(&Y)"), QStringLiteral("btn_Fukuan")},
                      {QStringLiteral("查看合同(&Z)"), {}, [self] { self->viewContract(); }, [self] { return !self->currentContract().isEmpty(); }}};
    v.documentsPrint = [] {
        // Read when the list is printed, not when the window is built. The decimals stay within 0
        // to 6: a setting of 2 stays 2, 8 becomes 6 and -1 becomes 0.
        const int je = qBound(0, jeDigits, 6);
        return queryListReport(QStringLiteral("商品销售单据表"),
                               {{"日期", "rq", 22},         {"客户名称", "kh_name", 56}, {"单据号", "gl_djh", 30},
                                {"内容摘要", "gtype", 20},  {"应收金额", "yfje", 25, je, true}, {"实收金额", "sfje", 25, je, true},
                                {"经办人", "u_name", 20},   {"操作员", "a_name", 20},   {"备注", "dnote", 59}});
    };
    v.totalsPrint = [] {
        const int je = qBound(0, jeDigits, 6);
        return queryListReport(QStringLiteral("商品销售总表"),
                               {{"商品编号", "g_sn", 22},   {"商品名称", "g_name", 55},    {"单位", "dw_name", 12},
                                {"数量", "sl", 20, 3, true}, {"总金额", "zje", 26, je, true}, {"库存数量", "g_kc", 20, 3},
                                {"规格型号", "gg_name", 35}, {"批准文号", "color_name", 45}});
    };
    v.linesTemplate = QStringLiteral("xsthmxb");
    v.exportTitle = kTitle;
    v.documentsExportChoice = QStringLiteral("单据表(&Y)");
    v.totalsExportDetailChoice = QStringLiteral("单据明细表(&Z)");
    v.totalsDetailCaption = QStringLiteral("商品：");
    q.views = documentViews(v);

    QueryViewSetup chart;
    chart.caption = QStringLiteral("日销售统计图");
    chart.keyCaption = QStringLiteral("关键字：");
    chart.columns = kChartColumns;
    // m_chartGoods is read on each run, so goods chosen since the last search take effect with the
    // next one.
    chart.list = [self](const QueryPeriod& p) {
        PagedSelect s;
        const QString sql = xsChartSql(p.from, p.to, p.key, self->m_chartGoods, &s.params);
        // Wrapped so that the day, computed inside, can be sorted by its alias ls_xsrq like a
        // plain column, whichever of its two statements xsChartSql() returned.
        s.select = QStringLiteral("select * from (") + sql + QStringLiteral(") c");
        s.orderBy = QStringLiteral("ls_xsrq");
        return s;
    };
    chart.numberColumn = -2;  // no document
    // drawChart() walks the rows the model holds; a list read page by page would leave the days of
    // the later pages out of the picture.
    chart.readWhole = true;

    // Must come behind the views of documentViews(): applyVisibility() takes documents as grid 0,
    // totals as 1, ledger rows as 2 and the chart's list as 3.
    q.views << chart;
    return w;
}

TF_Xsdjcx::TF_Xsdjcx(QWidget* parent) : TradeQueryWindow(describe(this), parent)
{
    // The base window has made these buttons from describe(). The pointers must be set before a
    // handler or applyVisibility() uses them.
    btn_UnChk = query->btnUnChk;
    btn_Zdth = query->button(QStringLiteral("btn_Zdth"));
    btn_Fukuan = query->button(QStringLiteral("btn_Fukuan"));
    btnKdd = query->button(QStringLiteral("btnKdd"));
    // This grid shows the ledger rows of one document, and the document list has its own columns
    // for date, number, warehouse and customer.
    for (const char* f : {"gl_kdrq", "gl_djh", "ck_name", "ghs_name"})
        showGridColumn(query->detailGrid(0), gridColumn(kLineColumns, f), false);
    query->unapprove = [this] { btn_UnChkClick(); };
    query->advancedQuery = [this] { return advancedQuery(); };
    buildChartPanel();
    // The chart follows its list.
    connect(query->btnSearch, &QPushButton::clicked, this, [this] {
        if (view() == XsView::Chart)
            guard([this] { drawChart(); });
    });
}

void TF_Xsdjcx::buildChartPanel()
{
    // The chart's grid already sits in a vertical layout. The bar goes in at position 0 and the
    // chart at 1, which pushes the grid to the bottom.
    DataGrid* rows = query->grid(int(XsView::Chart));
    auto* panel = rows->parentWidget();
    auto* pv = qobject_cast<QVBoxLayout*>(panel->layout());
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("显示内容："), panel));
    comContent = makeCombo(panel, "comContent");
    // The position decides what is drawn: drawChart() maps 1 to xsje, 2 to xslr and the rest to
    // xssl. Reordering these texts needs the same change there.
    comContent->addItems({QStringLiteral("销售总数量"), QStringLiteral("销售总金额"), QStringLiteral("销售总利润")});
    bar->addWidget(comContent);
    rbBar = new QRadioButton(QStringLiteral("以柱形图显示"), panel);
    rbBar->setObjectName(QStringLiteral("rbBar"));
    rbLine = new QRadioButton(QStringLiteral("以曲线图显示"), panel);
    rbLine->setObjectName(QStringLiteral("rbLine"));
    rbBar->setChecked(true);
    bar->addWidget(rbBar);
    bar->addWidget(rbLine);
    bar->addWidget(new QLabel(QStringLiteral("商品："), panel));
    tTjtKey = makeEdit(panel, "tTjtKey", 64, isSwallowedKey);
    tTjtKey->setPlaceholderText(QStringLiteral("全部商品"));
    bar->addWidget(tTjtKey, 1);
    btnGoods = makeButton(panel, "btnGoods", QStringLiteral("…"));
    btnGoods->setFixedWidth(28);
    bar->addWidget(btnGoods);
    pv->insertLayout(0, bar);
    chartView = new QChartView(new QChart, panel);
    chartView->setObjectName(QStringLiteral("DBChart"));
    chartView->setRenderHint(QPainter::Antialiasing);
    // With stretch 4 here and 1 for the grid, 500 spare pixels are shared as about 400 for the
    // chart and 100 for the rows.
    pv->insertWidget(1, chartView, 4);
    pv->setStretchFactor(rows, 1);

    // The goods chooser floats over the chart.
    panelGoods = new QFrame(panel);
    panelGoods->setObjectName(QStringLiteral("panelGoods"));
    panelGoods->setFrameShape(QFrame::Box);
    panelGoods->setAutoFillBackground(true);
    auto* gv = new QVBoxLayout(panelGoods);
    gridGoods = new DataGrid(panelGoods);
    gridGoods->setObjectName(QStringLiteral("gridGoods"));
    // Bound once: filterGoods() refills this same model object for each new text or sort order.
    gridGoods->setModel(&Q_GoodsCX);
    gridGoods->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridGoods->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A header click sorts the chooser on the database, a second click on it the other way.
    gridGoods->view()->horizontalHeader()->setSortIndicatorShown(true);
    connect(gridGoods->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Must be worked out before m_goodsSort takes the new column. Starting from -1, a click on
        // column 1 sorts ascending, a second one descending, a third ascending again, and a click
        // on column 2 starts ascending.
        m_goodsSortDesc = m_goodsSort == c && !m_goodsSortDesc;
        m_goodsSort = c;
        gridGoods->view()->horizontalHeader()->setSortIndicator(c, m_goodsSortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
        guard([this] { filterGoods(); });
    });
    setupGridColumns(gridGoods, kGoodsColumns);
    gv->addWidget(gridGoods, 1);
    auto* gb = new QHBoxLayout;
    btnGoodsOK = makeButton(panelGoods, "btnGoodsOK", QStringLiteral("确定(F5)"));
    btnGoodsExit = makeButton(panelGoods, "btnGoodsExit", QStringLiteral("退出(Esc)"));
    gb->addStretch();
    gb->addWidget(btnGoodsOK);
    gb->addWidget(btnGoodsExit);
    gv->addLayout(gb);
    panelGoods->hide();

    // Connected after the combo was filled and rbBar checked, so that building the panel does not
    // set off a drawing.
    auto redraw = [this] { guard([this] { drawChart(); }); };
    connect(comContent, &QComboBox::currentIndexChanged, this, redraw);
    // The two radio buttons exclude each other, so a switch either way toggles rbBar. Connecting
    // rbLine as well would draw twice for one click.
    connect(rbBar, &QRadioButton::toggled, this, redraw);
    connect(btnGoods, &QPushButton::clicked, this, [this] { guard([this] { showGoodsChooser(); }); });
    // textEdited comes from typing, not from setText() or clear(), so chooseGoods() and
    // FormActivate() can change the field without opening the chooser.
    connect(tTjtKey, &QLineEdit::textEdited, this, [this] {
        guard([this] {
            if (panelGoods->isHidden())
                showGoodsChooser();
            filterGoods();
        });
    });
    connect(btnGoodsOK, &QPushButton::clicked, this, [this] { guard([this] { chooseGoods(); }); });
    connect(gridGoods->view(), &QTableView::doubleClicked, this, [this] { guard([this] { chooseGoods(); }); });
    // Leaving this way does not touch m_chartGoods: the chart stays with the goods chosen before,
    // whatever was typed meanwhile.
    connect(btnGoodsExit, &QPushButton::clicked, panelGoods, &QWidget::hide);
}

// The cast relies on the XsView values being the positions of the views in the query tab;
// setView() and the grid and model lookups rely on the same.
XsView TF_Xsdjcx::view() const { return static_cast<XsView>(query->view()); }

void TF_Xsdjcx::setView(XsView v)
{
    guard([&] { query->setView(static_cast<int>(v)); });
    if (v == XsView::Chart)
        guard([this] { drawChart(); });
}

DocumentFilter TF_Xsdjcx::filter(const QueryPeriod& p) const
{
    // Possible in a const method because the value lives outside the object.
    keptKind() = p.filter;
    return tradeFilter(p);
}

QString TF_Xsdjcx::kindFilter() const { return keptKind(); }

void TF_Xsdjcx::FormActivate()
{
    // Copied by value before the reset: keptKind() returns a reference, and a query run during the
    // reset would write its own filter into it through filter(). The copy is what gets restored
    // below.
    const QString kept = keptKind();
    m_ckSn.clear();
    m_aName.clear();
    m_classSn.clear();
    // Empty means all goods, so the chart's SQL goes back to the totals that also respect the key
    // text.
    m_chartGoods.clear();
    tTjtKey->clear();
    panelGoods->hide();
    // This and the next line can already redraw the chart when they change something, from the
    // rows the list still holds.
    comContent->setCurrentIndex(0);
    rbBar->setChecked(true);
    TradeQueryWindow::FormActivate();
    if (!kept.isEmpty())
        setKindFilter(kept);
    guard([this] {
        // The whole return fills the customer return window.
        btn_Zdth->setEnabled(checkRight(QStringLiteral("xsgl"), 8) && isWindowAvailable(QStringLiteral("TF_Xsth")));
        // One button serves both kinds of document, so either right enables it. xsUnCheckRefusal()
        // tests the right of the document's own kind when it is clicked.
        btn_UnChk->setEnabled(checkRight(QStringLiteral("xsgl"), 7) || checkRight(QStringLiteral("xsgl"), 8));
    });
    applyVisibility();
}

void TF_Xsdjcx::applyVisibility()
{
    // One setting rules both the collection button and the collected amount column, so they appear
    // and disappear together.
    const bool collect = isTrue(csZerocost);
    btn_Fukuan->setVisible(collect);
    showGridColumn(query->grid(0), gridColumn(kDocColumns, "hkje"), collect);
    // Starts as false, so the tax columns get their right from a completed lookup and not by
    // default.
    bool tax = false;
    guard([&] { tax = isPriceVisible(csHs, QStringLiteral("xs")); });
    // Profit needs both rights because it gives away the missing figure: with a sale price of 10
    // and a profit of 3, the cost of 7 is known.
    const GridRights rights{.cost = rightCbj, .salePrice = rightSj, .tax = tax, .discount = true, .profit = rightCbj && rightSj};
    applyGridRights(query->grid(0), kDocColumns, rights);
    for (DataGrid* g : {query->detailGrid(0), query->detailGrid(1), query->grid(2)})
        applyGridRights(g, kLineColumns, rights);
    applyGridRights(query->grid(1), kTotalColumns, rights);
    applyGridRights(query->grid(3), kChartColumns, rights);
    // The columns of the print lists in describe() carry no Shown mark as the grid columns do, so
    // printing asks for both rights as a whole.
    query->btnPrint->setEnabled(rightCbj && rightSj);
    for (DataGrid* g : {query->detailGrid(0), query->detailGrid(1), query->grid(2)})
        showGridColumn(g, gridColumn(kLineColumns, "gl_lsj"), isTrue(csLsj));
    // The discount rate belongs to the lines of one document; the rows under the totals and the
    // ledger view hide it whatever the setting says.
    showGridColumn(query->detailGrid(0), gridColumn(kLineColumns, "gl_dzl"), isTrue(csJhzk));
    for (DataGrid* g : {query->detailGrid(1), query->grid(2)})
        showGridColumn(g, gridColumn(kLineColumns, "gl_dzl"), false);
    btnKdd->setVisible(isTrue(csKddy));
    for (const char* f : {"ls_yf", "ls_bzf", "ls_yffs"})
        showGridColumn(query->grid(0), gridColumn(kDocColumns, f), isTrue(csKddy));
    // With csYsdh on, the original number shows in the document list and the ledger view. The two
    // detail grids below leave it out in either case.
    showGridColumn(query->grid(0), gridColumn(kDocColumns, "gl_djh2"), isTrue(csYsdh));
    showGridColumn(query->grid(2), gridColumn(kLineColumns, "gl_djh2"), isTrue(csYsdh));
    for (DataGrid* g : {query->detailGrid(0), query->detailGrid(1)})
        showGridColumn(g, gridColumn(kLineColumns, "gl_djh2"), false);
}

// The chart's rows are days, so there is no number to act on; the handlers take the empty text as
// nothing to do.
QString TF_Xsdjcx::currentDjh() const { return view() == XsView::Chart ? QString() : query->currentNumber(); }

QString TF_Xsdjcx::currentContract() const
{
    const PagedQueryModel& m = query->model(int(XsView::Documents));
    if (view() != XsView::Documents || m.rowCount() == 0)
        return {};
    // Without a current cell the first row counts; the test above has made sure there is one. The
    // column is found by name, so it may move within the select.
    const QModelIndex at = query->grid(int(XsView::Documents))->view()->currentIndex();
    const QModelIndex cell = m.index(at.isValid() ? at.row() : 0, m.record().indexOf(QLatin1String("ht_sn")));
    return sqlText(m.data(cell, Qt::EditRole)).trimmed();
}

void TF_Xsdjcx::viewContract()
{
    if (view() != XsView::Documents || query->currentDocument().isEmpty())
        return;
    // The menu entry has tested this already; the message below is for a call that does not come
    // from the menu.
    const QString htSn = currentContract();
    if (htSn.isEmpty()) {
        Prompt::info(QStringLiteral("该单据没有合同！"), Prompt::kSystemTitle, this);
        return;
    }
    TF_Htgl_Chakan viewer(this);
    viewer.showContract(htSn);
    runModal(viewer);
}

void TF_Xsdjcx::btn_UnChkClick()
{
    // Read once, so that a question answered later still concerns the same document. An empty
    // number ends quietly in the document list only: from the other views the call goes on, so
    // that xsUnCheckRefusal() can tell the user where un-approval is done.
    const QString djh = query->currentDocument();
    if (view() == XsView::Documents && djh.isEmpty())
        return;
    // A Question outcome is put to the user as yes or no. unCheckXsDocument() looks for the
    // accepted texts in r.answered and goes on when it finds them.
    showUnapproval(answering([&](const ApprovalRequest& r) { return unCheckXsDocument(view(), djh, r); }, {},
                             [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); }));
}

void TF_Xsdjcx::btn_ZdthClick()
{
    // Tested here as well because the menu and the wholeReturn callback also lead to this handler,
    // not just a click on the button.
    if (!btn_Zdth->isEnabled())
        return;
    // Must come before the number is read: in the chart currentDjh() is empty, and the handler
    // would end without a word.
    if (view() == XsView::Chart) {
        Prompt::info(QStringLiteral("整单退货不能在统计图界面完成！"), Prompt::kSystemTitle, this);
        return;
    }
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    guard([&] {
        // Asked before a return window is filled or created, so a sale that cannot be returned
        // whole costs no window. An empty text means it can.
        if (const QString refusal = wholeXsthRefusal(djh); !refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        // Two ways from here: a return window that opened this one is filled and gets the screen
        // back, otherwise a new one is created. If the waiting window does not take the sale, this
        // one stays open.
        if (returnWindow) {
            // Opened by the return window: fill it and give it back the screen.
            if (returnWindow->takeWholeSale(djh))
                accept();
            return;
        }
        // The unique_ptr destroys the window at the end of this block, although it also has a
        // parent. It is shown only when it is a TF_Xsth and has taken the sale.
        std::unique_ptr<QDialog> w(createWindow(QStringLiteral("TF_Xsth"), this));
        auto* r = qobject_cast<TF_Xsth*>(w.get());
        if (r && r->takeWholeSale(djh))
            runModal(*r);
        // Runs whether or not a return was entered, so that the list shows the state after the
        // dialog.
        openKhxx();
        query->search();
    });
}

// Passes the view test and its message along, as collection is tied to a row of the document list.
void TF_Xsdjcx::btn_FukuanClick() { settleCurrent(btn_Fukuan, view() == XsView::Documents, QStringLiteral("收款只能在“单据表”进行！")); }

void TF_Xsdjcx::btnKddClick()
{
    // isHidden() tells whether the button itself was hidden, as applyVisibility() does without
    // csKddy. isVisible() would also be false while the window is not on the screen.
    if (btnKdd->isHidden() || !btnKdd->isEnabled())
        return;
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    // Created at the first use and kept for later clicks, so the hand-off below must be set anew
    // before each run.
    if (!m_waybill)
        m_waybill = createWindow(QStringLiteral("TF_Kdddy_Sele"), this);
    auto* dialog = qobject_cast<TF_Kdddy_Sele*>(m_waybill);
    if (!dialog)
        return;
    dialog->setHandOff({WaybillHandOff::Mode::Add, djh, 0});
    if (runWaybill)
        runWaybill(*dialog);
    else
        dialog->exec();
}

bool TF_Xsdjcx::advancedQuery()
{
    // The chart ignores the advanced criteria.
    if (view() == XsView::Chart)
        return false;
    TF_Xsth_Search s(this);
    return runAdvancedSearch(s);
}

void TF_Xsdjcx::drawChart()
{
    // Draws from loaded rows without a query, so changing the content or the chart type costs no
    // database access.
    ChartSetup s;
    s.kind = rbLine->isChecked() ? ChartSetup::Line : ChartSetup::Bar;
    s.axisTitle = comContent->currentText();
    s.legend = false;
    s.marks = true;
    // The chart draws the rows its list read whole, so the days are grouped once.
    const PagedQueryModel& rows = query->model(int(XsView::Chart));
    const int column = rows.record().indexOf(QLatin1String(comContent->currentIndex() == 1   ? "xsje"
                                                            : comContent->currentIndex() == 2 ? "xslr"
                                                                                              : "xssl"));
    QList<ChartPoint> points;
    // The day is taken from column 0, so the chart's statement must return it first. A null value
    // is drawn as 0, and an empty list gives a chart without points.
    for (int r = 0; r < rows.rowCount(); ++r)
        points.append({sqlText(rows.data(rows.index(r, 0), Qt::EditRole)), rows.data(rows.index(r, column), Qt::EditRole).toDouble()});
    buildChart(chartView->chart(), s, points);
}

void TF_Xsdjcx::showGoodsChooser()
{
    // Covers the right two thirds of the chart: at x 0 and a width of 900 the chooser starts at
    // 300 and is 600 wide. The coordinates fit because both widgets have the same parent. Taken at
    // each opening, as the window may have been resized.
    const QRect r = chartView->geometry();
    panelGoods->setGeometry(r.x() + r.width() / 3, r.y(), r.width() * 2 / 3, r.height());
    panelGoods->raise();
    panelGoods->show();
    filterGoods();
}

void TF_Xsdjcx::filterGoods()
{
    QVariantList params;
    // The typed text goes into params as bound values, never into the SQL itself. An empty
    // condition leaves the list unfiltered.
    const QString found = containsAnyCondition({QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"), QStringLiteral("a.g_sn")},
                                               tTjtKey->text().trimmed(), params);
    // coalesce keeps goods whose g_jy is null, and the left join keeps goods without a class.
    // chooseGoods() reads the code and the name by position, so these two must stay first.
    openQuery(Q_GoodsCX,
              QStringLiteral("select a.g_sn, a.g_name, a.gg_name, a.dw_name, b.gc_name, a.g_jm from jxc_goods a left join jxc_goodsclass b "
                             "on a.gc_sn=b.gc_sn where coalesce(a.g_jy,0)=0")
                  + (found.isEmpty() ? QString() : QStringLiteral(" and ") + found) + QStringLiteral(" order by ") + goodsOrder(m_goodsSort, m_goodsSortDesc),
              params);
    applyGridColumns(gridGoods, &Q_GoodsCX, kGoodsColumns);
}

void TF_Xsdjcx::chooseGoods()
{
    // With nothing found the chooser stays open, so that the text can be corrected.
    if (Q_GoodsCX.rowCount() == 0)
        return;
    const QModelIndex i = gridGoods->view()->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    // The chart filters by the goods code, while the field shows the name. The code must be set
    // before the search, whose SQL reads it, and the search must come before the drawing, which
    // uses its rows.
    m_chartGoods = sqlText(Q_GoodsCX.data(Q_GoodsCX.index(row, 0), Qt::EditRole));
    tTjtKey->setText(sqlText(Q_GoodsCX.data(Q_GoodsCX.index(row, 1), Qt::EditRole)));
    panelGoods->hide();
    query->search();
    drawChart();
}

void TF_Xsdjcx::keyPressEvent(QKeyEvent* event)
{
    // While the chooser is open these two keys belong to it. Passed on, they would reach the base
    // window instead of the chooser.
    if (!panelGoods->isHidden() && (event->key() == Qt::Key_F5 || event->key() == Qt::Key_Escape)) {
        if (event->key() == Qt::Key_F5)
            guard([this] { chooseGoods(); });
        else
            panelGoods->hide();
        return;
    }
    TradeQueryWindow::keyPressEvent(event);
}
