// The analysis tabs of the supplier and customer books.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/sysvars.h"
#include "core/ui/columnedit.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "finance/wlzw.h"
#include "platform/chartbuilder.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"

namespace {

using GC = GridColumn;

// Gives the first day of the current month, the default start of a period: on 17 May it returns 1
// May. The date is read once, so year and month come from the same day even when midnight passes
// during the call.
QDate monthStart()
{
    const QDate t = QDate::currentDate();
    return QDate(t.year(), t.month(), 1);
}

// "查询时间：" from "至" to with the period button; returns the row for more controls.
QHBoxLayout* periodRow(QWidget* tab, QDateEdit*& from, QDateEdit*& to, const char* fromName, const char* toName,
                       const std::function<void()>& rerun, bool withMonths = false)
{
    // The row is made without a parent, so the caller must add it to a layout of the tab. `from`
    // and `to` are references to the caller's pointers and are filled here; the period button is
    // handed both editors, so it has to be made after them.
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询时间："), tab));
    from = makeDateEdit(tab, fromName);
    to = makeDateEdit(tab, toName);
    bar->addWidget(from);
    bar->addWidget(new QLabel(QStringLiteral("至"), tab));
    bar->addWidget(to);
    bar->addWidget(makePeriodButton(tab, from, to, rerun, withMonths));
    return bar;
}

// Only makes and names the button; the caller places it in the row and connects it to the chooser.
QToolButton* choserButton(QWidget* tab, const char* name)
{
    auto* b = new QToolButton(tab);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    return b;
}

// The field names must match the names the supply select returns, since the grid and makeTabReport
// look values up by them. The last three entries are hidden: their fields belong to the list but
// get no visible column.
QList<GridColumn> supplyColumns()
{
    return {{"g_sn", "商品编号", GC::Text, 80},           {"g_name", "商品名称", GC::Text, 150},
            {"dw_name", "单位", GC::Text, 50},            {"sl", "数量", GC::Quantity, 70, true},
            {"je", "金额", GC::Amount, 80, true},          {"taxje", "税额", GC::Amount, 70, true},
            {"zje", "总金额", GC::Amount, 90, true},       {"g_kc", "库存数量", GC::Quantity, 70, true},
            {"gg_name", "规格型号", GC::Text, 90},         {"color_name", "批准文号", GC::Text, 110},
            {"g_bz", "备注", GC::Text, 100},               {"g_sccs", "", GC::Hidden},
            {"g_jm", "", GC::Hidden},                      {"rq", "", GC::Hidden}};
}

// One list serves the ledger of deliveries and the ledger of sales. With `sales` the date and
// partner headings change, the profit columns gl_lr and lrl are added and gl_note is left out. The
// constructor looks up lrl, gl_lr and gl_je in the sales form, so these three names have to stay.
QList<GridColumn> ledgerColumns(bool sales)
{
    QList<GridColumn> c{{"gl_djh", "单据号", GC::Text, 120},     {"gl_kdrq", sales ? "销售日期" : "开单日期", GC::Text, 90},
                        {"g_sn", "商品编号", GC::Text, 80},      {"g_name", "商品名称", GC::Text, 150},
                        {"gl_dj", "单价", GC::Amount, 70},       {"gl_sl", "数量", GC::Quantity, 70, true},
                        {"gl_je", "金额", GC::Amount, 80, true}, {"gl_tax", "税率", GC::Rate, 60},
                        {"gl_taxdj", "含税单价", GC::Amount, 70}, {"gl_taxje", "税额", GC::Amount, 70, true},
                        {"gl_zje", "总金额", GC::Amount, 90, true}};
    if (sales)
        c << GridColumn{"gl_lr", "利润", GC::Amount, 80, true} << GridColumn{"lrl", "利润率(%)", GC::Rate, 70};
    c << GridColumn{"dw_name", "单位", GC::Text, 50} << GridColumn{"gg_name", "规格型号", GC::Text, 90}
      << GridColumn{"color_name", "批准文号", GC::Text, 110} << GridColumn{"ck_name", "仓库", GC::Text, 80}
      << GridColumn{"t_ph", "生产批号", GC::Text, 80} << GridColumn{"t_scrq", "生产日期", GC::Text, 80}
      << GridColumn{"t_yxq", "有效期至", GC::Text, 70} << GridColumn{"t_mjph", "灭菌批号", GC::Text, 80}
      << GridColumn{"gl_checker", "审核人", GC::Text, 70} << GridColumn{"gl_chkrq", "审核日期", GC::Text, 90}
      << GridColumn{"u_name", "经办人", GC::Text, 70} << GridColumn{"ghs_name", sales ? "客户名称" : "供货商名称", GC::Text, 140};
    if (!sales)
        c << GridColumn{"gl_note", "备注", GC::Text, 100};
    c << GridColumn{"id", "", GC::Hidden};
    return c;
}

// Several fields here are spelled without the underscore used in the other lists (gname, dwname,
// gkc, ggname). The print columns of the sales summary use the same spelling, so a renamed field
// must change in both places and in the select.
QList<GridColumn> salesColumns()
{
    return {{"g_sn", "商品编号", GC::Text, 80},        {"gname", "商品名称", GC::Text, 150},
            {"dwname", "单位", GC::Text, 50},          {"xssl", "销售数量", GC::Quantity, 70, true},
            {"je", "金额", GC::Amount, 80, true},       {"taxje", "税额", GC::Amount, 70, true},
            {"xsje", "销售总金额", GC::Amount, 90, true}, {"xslr", "利润", GC::Amount, 80, true},
            {"lrl", "毛利率", GC::Rate, 60},            {"gkc", "库存数量", GC::Quantity, 70},
            {"ggname", "产品规格", GC::Text, 90},       {"gsccs", "生产厂商", GC::Text, 120},
            {"gbz", "备注", GC::Text, 100},             {"colorname", "", GC::Hidden},
            {"ghsname", "", GC::Hidden},                {"ghsjm", "", GC::Hidden}};
}

// consumptionDetail reads g_sn and g_name from the clicked row of this list: the first selects the
// detail rows, the second goes into the label between the two grids.
QList<GridColumn> consumptionColumns()
{
    return {{"g_sn", "商品编号", GC::Text, 80},      {"g_name", "商品名称", GC::Text, 150},
            {"dw_name", "单位", GC::Text, 50},       {"sl", "数量", GC::Quantity, 70, true},
            {"je", "金额", GC::Amount, 80, true},     {"taxje", "税额", GC::Amount, 70, true},
            {"zje", "总金额", GC::Amount, 90, true},  {"g_kc", "库存数量", GC::Quantity, 70},
            {"gg_name", "商品规格", GC::Text, 90},    {"g_sccs", "生产厂商", GC::Text, 120},
            {"g_bz", "备注", GC::Text, 100},          {"color_name", "", GC::Hidden},
            {"g_jm", "", GC::Hidden},                 {"id", "", GC::Hidden}};
}

// The goods' number and name are not repeated here, because the list shows one goods at a time and
// its name stands in the label above it.
QList<GridColumn> consumptionDetailColumns()
{
    return {{"ghs_name", "客户名称", GC::Text, 140},  {"gl_djh", "单据号", GC::Text, 120},
            {"gl_kdrq", "开单日期", GC::Text, 90},    {"gl_lsj", "零售价", GC::Amount, 70},
            {"gl_dj", "单价", GC::Amount, 70},        {"gl_sl", "数量", GC::Quantity, 70, true},
            {"gl_je", "金额", GC::Amount, 80, true},  {"gl_tax", "税率", GC::Rate, 60},
            {"gl_taxdj", "含税单价", GC::Amount, 70}, {"gl_taxje", "税额", GC::Amount, 70, true},
            {"gl_zje", "总金额", GC::Amount, 90, true}, {"dw_name", "单位", GC::Text, 50},
            {"gg_name", "商品规格", GC::Text, 90},    {"color_name", "批准文号", GC::Text, 110},
            {"t_ph", "生产批号", GC::Text, 80},       {"t_scrq", "生产日期", GC::Text, 80},
            {"t_yxq", "有效期至", GC::Text, 70},      {"t_mjph", "灭菌批号", GC::Text, 80},
            {"gl_checker", "审核人", GC::Text, 70},   {"gl_chkrq", "审核日期", GC::Text, 90},
            {"id", "", GC::Hidden}};
}

// The profit field is called lr here, not gl_lr as in the supplier's sales ledger, and the ratio
// set up in the constructor depends on that name. gl_note is hidden on screen, yet makeTabReport
// prints it as the remark column.
QList<GridColumn> consumptionLedgerColumns()
{
    return {{"gl_djh", "单据号", GC::Text, 120},      {"gl_kdrq", "销售日期", GC::Text, 90},
            {"g_sn", "商品编号", GC::Text, 80},       {"g_name", "商品名称", GC::Text, 150},
            {"gl_cbj", "成本价", GC::Amount, 70},     {"gl_lsj", "零售价", GC::Amount, 70},
            {"gl_dj", "单价", GC::Amount, 70},        {"gl_sl", "数量", GC::Quantity, 70, true},
            {"gl_zcb", "总成本", GC::Amount, 80, true}, {"gl_je", "金额", GC::Amount, 80, true},
            {"gl_tax", "税率", GC::Rate, 60},         {"gl_taxdj", "含税单价", GC::Amount, 70},
            {"gl_taxje", "税额", GC::Amount, 70, true}, {"gl_zje", "总金额", GC::Amount, 90, true},
            {"lr", "利润", GC::Amount, 80, true},     {"lrl", "利润率", GC::Rate, 60},
            {"dw_name", "单位", GC::Text, 50},        {"gg_name", "规格型号", GC::Text, 90},
            {"ck_name", "仓库", GC::Text, 80},        {"color_name", "批准文号", GC::Text, 110},
            {"t_ph", "生产批号", GC::Text, 80},       {"t_scrq", "生产日期", GC::Text, 80},
            {"t_yxq", "有效期至", GC::Text, 70},      {"t_mjph", "灭菌批号", GC::Text, 80},
            {"gl_checker", "审核人", GC::Text, 70},   {"gl_chkrq", "审核日期", GC::Text, 90},
            {"u_name", "经办人", GC::Text, 70},       {"ghs_name", "客户名称", GC::Text, 140},
            {"gl_note", "", GC::Hidden},              {"id", "", GC::Hidden}};
}

// Types and regions share the field name khtype; only its heading, `first`, differs. That lets
// groupCustomers, the chart query and the print use one field name for both groupings.
QList<GridColumn> groupColumns(const QString& first)
{
    return {{"khtype", first, GC::Text, 140},          {"xssl", "消费数量", GC::Quantity, 80, true},
            {"je", "金额", GC::Amount, 90, true},        {"taxje", "税额", GC::Amount, 80, true},
            {"xsje", "消费总金额", GC::Amount, 100, true}, {"xslr", "利润", GC::Amount, 90, true}};
}

// The same figures as in the group list, under the same field names, but one row per customer of
// the chosen group.
QList<GridColumn> groupCustomerColumns()
{
    return {{"kh_name", "客户名称", GC::Text, 160},     {"xssl", "消费数量", GC::Quantity, 80, true},
            {"je", "金额", GC::Amount, 90, true},        {"taxje", "税额", GC::Amount, 80, true},
            {"xsje", "消费总金额", GC::Amount, 100, true}, {"xslr", "利润", GC::Amount, 90, true},
            {"kh_sn", "", GC::Hidden}};
}

// kh_sn is hidden but needed: lostHistory passes it on to find the older rows of the clicked
// customer. As it is the first column, the record count of this grid is placed on column 1 instead
// of 0.
QList<GridColumn> lostColumns()
{
    return {{"kh_sn", "", GC::Hidden},                       {"kh_name", "客户名称", GC::Text, 150},
            {"kh_lxr", "联系人", GC::Text, 70},               {"kh_tele", "联系电话", GC::Text, 100},
            {"kt_name", "客户类型", GC::Text, 80},            {"z_name", "所属地区", GC::Text, 80},
            {"xssl", "历史消费总数量", GC::Quantity, 100, true}, {"xsje", "历史消费总金额", GC::Amount, 110, true},
            {"xslr", "历史销售利润总金额", GC::Amount, 120, true}};
}

// The customer is not a column here; lostHistory writes the name into the label above the list.
QList<GridColumn> lostHistoryColumns()
{
    return {{"gl_djh", "单据号", GC::Text, 120},   {"gl_kdrq", "开单日期", GC::Text, 90},
            {"g_sn", "商品编号", GC::Text, 80},    {"g_name", "商品名称", GC::Text, 150},
            {"dw_name", "单位", GC::Text, 50},     {"gg_name", "规格型号", GC::Text, 90},
            {"color_name", "批准文号", GC::Text, 110}, {"gl_dj", "单价", GC::Amount, 70},
            {"gl_sl", "数量", GC::Quantity, 70, true}, {"gl_zje", "总金额", GC::Amount, 90, true},
            {"id", "", GC::Hidden}};
}

// The stretch at the end keeps the buttons together on the left. The row has no parent, so the
// caller adds it to the tab's layout, which then places the buttons in it.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

// Label and the three figures of each row: quantity, amount, profit.
QList<WlzwFigures> readFigures(const SqlText& t)
{
    // Values are taken by position, not by name, so a select passed in must return label,
    // quantity, amount and profit in this order: kdrq, xssl, xsje, xslr for months and khtype,
    // xssl, xsje, xslr for groups. A null figure reads as 0.
    QList<WlzwFigures> rows;
    QSqlQuery& q = openSelect(t.sql, t.params);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    // openSelect hands out a reference to a query object that is not owned here; finishing it
    // releases the result set once the rows are copied.
    q.finish();
    return rows;
}

}  // namespace

// ================= supplier =================

TF_WlzwGhs::TF_WlzwGhs(QWidget* parent) : WlzwView(false, parent)
{
    setObjectName(QStringLiteral("TF_WlzwGhs"));
    // Tabs 2 and 3 alike: the period, the supplier box with its chooser, 流水表 or 汇总表 over two
    // lists, and the buttons; `tab` numbers the objects and names the tab's print.
    struct SupplierTab {
        // `tab` is the index of the page in `pages`, counted from 0: 1 for deliveries and 2 for
        // sales. The same number goes to btnGjClick and makeTabReport, which choose the dates, the
        // name box and the lists by it.
        int tab;
        const char *from, *to, *name, *chooser;
        QString title, summaryKey, ledgerKey;
        StatModel *summaryModel, *ledgerModel;
        QList<GridColumn> summaryColumns, ledgerColumns;
        // Runs the tab's query. It is shared by the period button, the query button and the switch
        // between the two lists, so all three refresh in the same way.
        std::function<void()> query;
    };
    // What addSupplierTab hands back, so that the constructor can store the pointers in the
    // members of the tab concerned. The struct owns nothing; the widgets belong to their Qt
    // parents.
    struct SupplierTabWidgets {
        QDateEdit *from, *to;
        QLineEdit* name;
        QRadioButton *ledger, *summary;
        QPushButton *advanced, *exportButton, *print;
        DataGrid *summaryGrid, *ledgerGrid;
    };
    auto addSupplierTab = [this](const SupplierTab& t) {
        SupplierTabWidgets w;
        // Object names count the tabs from 1 while `tab` counts from 0: tab 1 yields btnQuery2,
        // btnGj2, btnExport2, btnPrint2 and btnExit2.
        const QString n = QString::number(t.tab + 1);
        auto* tab = new QWidget(pages);
        auto* v = new QVBoxLayout(tab);
        QHBoxLayout* bar = periodRow(tab, w.from, w.to, t.from, t.to, t.query);
        bar->addWidget(new QLabel(QStringLiteral("供货商名称："), tab));
        w.name = columnEdit(tab, t.name, QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), true);
        bar->addWidget(w.name);
        QToolButton* sele = choserButton(tab, t.chooser);
        bar->addWidget(sele);
        QPushButton* query = makeButton(tab, qPrintable(QStringLiteral("btnQuery") + n), QStringLiteral("查询(F2)"));
        bar->addWidget(query);
        w.ledger = new QRadioButton(QStringLiteral("流水表"), tab);
        w.summary = new QRadioButton(QStringLiteral("汇总表"), tab);
        // Checked before any signal is connected, so building the tab runs no query.
        w.summary->setChecked(true);
        bar->addWidget(w.ledger);
        bar->addWidget(w.summary);
        bar->addStretch();
        v->addLayout(bar);
        w.advanced = makeButton(tab, qPrintable(QStringLiteral("btnGj") + n), QStringLiteral("高级查询"));
        w.exportButton = makeButton(tab, qPrintable(QStringLiteral("btnExport") + n), QStringLiteral("导出"));
        w.print = makeButton(tab, qPrintable(QStringLiteral("btnPrint") + n), QStringLiteral("打印"));
        QPushButton* exit = makeButton(tab, qPrintable(QStringLiteral("btnExit") + n), QStringLiteral("退出"));
        v->addLayout(buttonRow({w.advanced, w.exportButton, w.print, exit}));
        auto* stack = new QStackedWidget(tab);
        // The key given to addGrid is the grid name that wlzwColumnShown decides by, so it must be
        // one of the names listed there; otherwise the settings for cost, price and tax would not
        // find their columns.
        w.summaryGrid = addGrid(t.summaryKey, t.summaryModel, stack, t.summaryColumns).grid;
        w.ledgerGrid = addGrid(t.ledgerKey, t.ledgerModel, stack, t.ledgerColumns).grid;
        // The order of these two calls fixes the page numbers: summary 0, ledger 1. The toggle
        // handler and both enter methods set the stack by these numbers.
        stack->addWidget(w.summaryGrid);
        stack->addWidget(w.ledgerGrid);
        v->addWidget(stack, 1);
        // The page has to land on index t.tab, because the currentChanged handler and the methods
        // taking a tab number rely on 1 being deliveries and 2 being sales.
        pages->addTab(tab, t.title);
        connect(query, &QPushButton::clicked, this, t.query);
        // The summary button alone is connected. The two radio buttons exclude each other, so it
        // toggles on a switch in either direction and the query runs once per switch. `t` is
        // captured by value since the parameter is gone when the signal arrives.
        connect(w.summary, &QRadioButton::toggled, stack, [t, stack](bool on) {
            stack->setCurrentIndex(on ? 0 : 1);
            t.query();
        });
        connect(sele, &QToolButton::clicked, this, [this] { showChooser(); });
        // textEdited fires for typing but not for setText, so filling in the default supplier by
        // code does not open the chooser.
        connect(w.name, &QLineEdit::textEdited, this, [this] { showChooser(); });
        connect(w.advanced, &QPushButton::clicked, this, [this, t] { btnGjClick(t.tab); });
        // `w` is copied into the handler: it is a local variable of the lambda that builds the
        // tab, and its pointers stay valid as long as the widgets live. The grid exported is the
        // one on show, and an empty one is skipped.
        connect(w.exportButton, &QPushButton::clicked, this, [this, w] {
            DataGrid* g = w.summary->isChecked() ? w.summaryGrid : w.ledgerGrid;
            if (g->recordCount() > 0)
                g->exportToExcel(windowTitle(), this);
        });
        connect(w.print, &QPushButton::clicked, this, [this, t] {
            Report r;
            if (makeTabReport(t.tab, r))
                runReport(r);
        });
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
        return w;
    };
    // Tab 2: what the supplier delivered.
    SupplierTabWidgets w = addSupplierTab({1, "tdate11", "tdate12", "tghsname1", "sBtnGhs1", QStringLiteral("供货商供货情况"),
                                           QStringLiteral("supply"), QStringLiteral("supplyLedger"), &Q_GHsGh, &Q_GoodsList, supplyColumns(),
                                           ledgerColumns(false), [this] { supplyQuery(); }});
    // The pointers must be stored before the next call overwrites `w`. Object names and member
    // names differ on this tab: the editor named tdate11 is the member tdate21.
    tdate21 = w.from, tdate22 = w.to, tghsname1 = w.name, rLsb = w.ledger, rHzb = w.summary;
    btnGj2 = w.advanced, btnExport2 = w.exportButton, btnPrint2 = w.print, cxGrid21 = w.summaryGrid, cxGrid22 = w.ledgerGrid;
    // Tab 3: how the supplier's goods sold.
    w = addSupplierTab({2, "tdate31", "tdate32", "tGhsName3", "btnGhsSele3", QStringLiteral("供货商商品销售情况"), QStringLiteral("sales"),
                        QStringLiteral("salesLedger"), &Q_GhsXs, &Q_Glist7, salesColumns(), ledgerColumns(true), [this] { salesQuery(); }});
    tdate31 = w.from, tdate32 = w.to, tGhsName3 = w.name, rLsb3 = w.ledger, rHzb3 = w.summary;
    btnGj3 = w.advanced, btnExport3 = w.exportButton, btnPrint3 = w.print, cxGrid31 = w.summaryGrid, cxGrid32 = w.ledgerGrid;
    const QList<GridColumn> sc = salesColumns(), lc = ledgerColumns(true);
    // The ratio column lrl is worked out from the profit xslr over je, the amount column, not over
    // the total xsje. The columns are looked up by name in the same list the grid was built from.
    Q_GhsXs.addRatio(gridColumn(sc, "lrl"), gridColumn(sc, "xslr"), gridColumn(sc, "je"));
    // Its first page ends after fifty goods read off the goods index; the count and footer group
    // the whole period, so they follow once the page shows.
    Q_GhsXs.setSummaryDeferred(true);
    // The sales ledger has the same ratio under other names, gl_lr over gl_je. Without this call
    // the lrl column would have no source, as it is not a figure of the ledger itself.
    Q_Glist7.addRatio(gridColumn(lc, "lrl"), gridColumn(lc, "gl_lr"), gridColumn(lc, "gl_je"));
    for (DataGrid* g : {cxGrid21, cxGrid22, cxGrid31, cxGrid32})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Connected after both tabs are added, so adding them does not start a query. Entering a tab
    // always runs its query again; index 0 needs nothing from here.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            enterSupplyTab();
        else if (index == 2)
            enterSalesTab();
    });
}

// Tab 0 is the document list with its own box tName; an index other than 0 or 1 gives the box of
// the sales tab.
QLineEdit* TF_WlzwGhs::nameBoxOf(int tab) const
{
    return tab == 0 ? tName : tab == 1 ? tghsname1 : tGhsName3;
}

// Sets both tabs to the period from the first of the month to today and sets the print buttons by
// the operator's rights. No query runs here; that happens when a tab is entered.
void TF_WlzwGhs::activateTabs()
{
    for (QDateEdit* d : {tdate21, tdate31})
        d->setDate(monthStart());
    for (QDateEdit* d : {tdate22, tdate32})
        d->setDate(QDate::currentDate());
    guarded([this] {
        const WlzwSettings s = wlzwCurrentSettings(false);
        // wlzwPrintEnabled counts the tabs from 1, so the page with index 1 is asked for as tab 2
        // and the page with index 2 as tab 3. makeTabReport later tests the button's state instead
        // of reading the rights again.
        btnPrint2->setEnabled(wlzwPrintEnabled(false, 2, s));
        btnPrint3->setEnabled(wlzwPrintEnabled(false, 3, s));
    });
}

// Takes the page index. For the document list, index 0, there is nothing to do here.
void TF_WlzwGhs::runTabQuery(int tab)
{
    if (tab == 1)
        supplyQuery();
    else if (tab == 2)
        salesQuery();
}

// The default supplier and the summary list are set only while the box is empty. On a later visit
// the supplier, the dates and the choice of list stay as they were, and the query is simply
// repeated.
void TF_WlzwGhs::enterSupplyTab()
{
    if (tghsname1->text().trimmed().isEmpty()) {
        guarded([this] {
            m_partnerSn = getDefaultGhsSn();
            tghsname1->setText(getDefaultGhsName());
        });
        // Checking rHzb would emit toggled, whose handler runs the query. With the signal blocked
        // the query runs once, at the end of this method.
        const QSignalBlocker b(rHzb);
        rHzb->setChecked(true);
    }
    // The blocked signal would also have switched the page, so the page is set by hand to match
    // the radio button. The grid's parent is the stack because adding a widget to a QStackedWidget
    // makes the stack its parent.
    if (auto* stack = qobject_cast<QStackedWidget*>(cxGrid21->parentWidget()))
        stack->setCurrentIndex(rHzb->isChecked() ? 0 : 1);
    supplyQuery();
}

// Unlike the supply tab, this one starts afresh on each visit: no goods filter, the default
// supplier and the summary list. The dates are left alone.
void TF_WlzwGhs::enterSalesTab()
{
    // Both supplier tabs share this one filter, so goods chosen for the supply tab would otherwise
    // narrow the sales list too.
    goodsFilter.clear();
    guarded([this] {
        tGhsName3->setText(getDefaultGhsName());
        m_partnerSn = getDefaultGhsSn();
    });
    {
        // Blocked for the same reason as in enterSupplyTab: a toggle would run salesQuery here and
        // then again below. The stack is therefore set to page 0 by hand.
        const QSignalBlocker b(rHzb3);
        rHzb3->setChecked(true);
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(cxGrid31->parentWidget()))
        stack->setCurrentIndex(0);
    salesQuery();
}

// Reads the box, the dates and the goods filter at the moment of the call and refills only the
// list the radio button shows. The other list keeps its older rows until it is switched to, which
// runs this method again.
void TF_WlzwGhs::supplyQuery()
{
    chooser->hide();
    WlzwGoodsFilter f{tdate21->date(), tdate22->date(), statKey(tghsname1->text()), goodsFilter};
    guarded([&] {
        if (rHzb->isChecked())
            reopen(Q_GHsGh, wlzwSupplySelect(f));
        else
            reopen(Q_GoodsList, wlzwSupplyLedgerSelect(f));
    });
}

// False means that no supplier was given and the lists are unchanged. True means only that the
// query was started; what happens inside guarded is not reported back.
bool TF_WlzwGhs::salesQuery()
{
    chooser->hide();
    const QString key = statKey(tGhsName3->text());
    // The test is on the key, not on the text, so a text that leaves nothing after statKey is
    // refused as well. supplyQuery has no such test.
    if (key.isEmpty()) {
        Prompt::info(QStringLiteral("请选择供货商！"), Prompt::kSystemTitle, this);
        return false;
    }
    WlzwGoodsFilter f{tdate31->date(), tdate32->date(), key, goodsFilter};
    guarded([&] {
        if (rHzb3->isChecked()) {
            PagedSelect summary;
            const PagedSelect select = wlzwSalesSelect(f, &summary);
            // wlzwSalesSelect builds both selects from one filter, and the model must get the
            // summary one before it is reopened. Otherwise the count and footers would be summed
            // with the supplier or period of the query before.
            Q_GhsXs.setSummarySelect(summary.select, summary.params);
            reopen(Q_GhsXs, select);
        }
        else
            reopen(Q_Glist7, wlzwSalesLedgerSelect(f));
    });
    return true;
}

// Asks for goods to narrow the lists of one tab. The dialog shows the tab's period and supplier
// for information; the supplier must be filled in first.
void TF_WlzwGhs::btnGjClick(int tab)
{
    QLineEdit* box = tab == 1 ? tghsname1 : tGhsName3;
    if (box->text().trimmed().isEmpty()) {
        Prompt::info(QStringLiteral("请选择供货商！"), Prompt::kSystemTitle, this);
        return;
    }
    // The dialog is created at the first use and kept, with the window as its parent. It therefore
    // still holds the text typed the last time.
    if (!goodsDialog)
        goodsDialog = new WlzwGoodsDialog(false, this);
    const QDate d1 = tab == 1 ? tdate21->date() : tdate31->date(), d2 = tab == 1 ? tdate22->date() : tdate32->date();
    goodsDialog->LCxsj->setText(statDate(d1) + QStringLiteral(" 至 ") + statDate(d2));
    goodsDialog->LGhsName->setText(box->text().trimmed());
    // The dialog object is reused, so the flag has to be cleared before each run; a true left from
    // an earlier run would make a cancelled dialog count as confirmed.
    goodsDialog->confirmed = false;
    runModal(*goodsDialog);
    if (!goodsDialog->confirmed)
        return;
    // Goods names are stored sanitised: the text is matched as the stored names are.
    goodsFilter = statKey(goodsDialog->tkey->text());
    runTabQuery(tab);
}

// Fills `report` from the list on show and returns true. It returns false, leaving `report`
// untouched, when the tab's print button is disabled or the list has no rows; the caller then
// prints nothing. The dates are those now in the editors.
bool TF_WlzwGhs::makeTabReport(int tab, Report& report)
{
    ListReport s;
    s.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    if (tab == 1) {
        // The disabled button stands for the missing right, so the check also holds when this
        // method is called by another way than a click.
        if (!btnPrint2->isEnabled())
            return false;
        if (rHzb->isChecked()) {
            if (Q_GHsGh.rowCount() == 0)
                return false;
            s.title = QStringLiteral("商品采购汇总表");
            s.leftNote = QStringLiteral("查询日期：[date1] 至 [date2]");
            s.columns = {{"商品编号", "g_sn", 16}, {"商品名称", "g_name", 34}, {"单位", "dw_name", 8}, {"数量", "sl", 14, 2, true},
                         {"总金额", "zje", 16, 2, true}, {"库存数量", "g_kc", 14, 2}, {"规格型号", "gg_name", 18}, {"批准文号", "color_name", 22}};
            report = statListReport(s, Q_GHsGh, tdate21->date(), tdate22->date());
            return true;
        }
        if (Q_GoodsList.rowCount() == 0)
            return false;
        s.title = QStringLiteral("商品采购流水表");
        s.columns = {{"开单日期", "gl_kdrq", 16}, {"采购单号", "gl_djh", 20}, {"商品名称", "g_name", 30}, {"单位", "dw_name", 8},
                     {"规格型号", "gg_name", 16}, {"批准文号", "color_name", 20}, {"单价", "gl_dj", 12, 2}, {"数量", "gl_sl", 12, 2, true},
                     {"总金额", "gl_zje", 14, 2, true}, {"备注", "gl_note", 16}};
        report = statListReport(s, Q_GoodsList, tdate21->date(), tdate22->date());
        return true;
    }
    if (!btnPrint3->isEnabled())
        return false;
    // The title starts with the text in the supplier box: for 甲公司 the summary is headed 甲公司商品销售情况
    // and the ledger 甲公司商品销售流水表.
    const QString title = tGhsName3->text().trimmed();
    s.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    if (rHzb3->isChecked()) {
        if (Q_GhsXs.rowCount() == 0)
            return false;
        s.title = title + QStringLiteral("商品销售情况");
        s.columns = {{"商品编号", "g_sn", 16}, {"商品名称", "gname", 34}, {"单位", "dwname", 8}, {"销售数量", "xssl", 14, 2, true},
                     {"销售总金额", "xsje", 16, 2, true}, {"库存数量", "gkc", 14, 2}, {"商品规格", "ggname", 18}, {"生产厂商", "gsccs", 24}};
        report = statListReport(s, Q_GhsXs, tdate31->date(), tdate32->date());
    } else {
        if (Q_Glist7.rowCount() == 0)
            return false;
        s.title = title + QStringLiteral("商品销售流水表");
        s.columns = {{"开单日期", "gl_kdrq", 16}, {"销售单号", "gl_djh", 20}, {"商品名称", "g_name", 30}, {"单位", "dw_name", 8},
                     {"规格型号", "gg_name", 16}, {"批准文号", "color_name", 20}, {"单价", "gl_dj", 12, 2}, {"数量", "gl_sl", 12, 2, true},
                     {"总金额", "gl_zje", 14, 2, true}};
        report = statListReport(s, Q_Glist7, tdate31->date(), tdate32->date());
    }
    // Both kinds of sales report come through here. The title is passed as a quoted text, between
    // single quotes, since it differs from supplier to supplier.
    report.setVariable(QStringLiteral("title"), QLatin1Char('\'') + s.title + QLatin1Char('\''));
    return true;
}

// ================= customer =================

TF_WlzwKh::TF_WlzwKh(QWidget* parent) : WlzwView(true, parent)
{
    setObjectName(QStringLiteral("TF_WlzwKh"));
    // Tab 2: what one customer bought.
    {
        auto* tab = new QWidget(pages);
        auto* v = new QVBoxLayout(tab);
        QHBoxLayout* bar = periodRow(tab, tdate21, tdate22, "tdate21", "tdate22", [this] { consumptionQuery(); }, true);
        bar->addWidget(new QLabel(QStringLiteral("客户名称："), tab));
        tKhName2 = columnEdit(tab, "tKhName2", QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), true);
        bar->addWidget(tKhName2);
        QToolButton* sele = choserButton(tab, "btnKhSele2");
        bar->addWidget(sele);
        QPushButton* query = makeButton(tab, "btnQuery2", QStringLiteral("查询(F2)"));
        bar->addWidget(query);
        rLsb = new QRadioButton(QStringLiteral("流水表"), tab);
        rHzb = new QRadioButton(QStringLiteral("汇总表"), tab);
        rTjt = new QRadioButton(QStringLiteral("月消费统计图"), tab);
        rHzb->setChecked(true);
        for (QRadioButton* r : {rLsb, rHzb, rTjt})
            bar->addWidget(r);
        bar->addStretch();
        v->addLayout(bar);
        btnGj2 = makeButton(tab, "btnGj2", QStringLiteral("高级查询"));
        btnExport2 = makeButton(tab, "btnExport2", QStringLiteral("导出"));
        btnPrint2 = makeButton(tab, "btnPrint2", QStringLiteral("打印"));
        QPushButton* exit = makeButton(tab, "btnExit2", QStringLiteral("退出"));
        v->addLayout(buttonRow({btnGj2, btnExport2, btnPrint2, exit}));
        // Three pages, numbered by the order in which they are added below: 0 the summary with its
        // detail list, 1 the ledger, 2 the chart. consumptionQuery switches by these numbers.
        stack2 = new QStackedWidget(tab);
        auto* summary = new QWidget(stack2);
        auto* sv = new QVBoxLayout(summary);
        sv->setContentsMargins(0, 0, 0, 0);
        cxGrid21 = addGrid(QStringLiteral("goods"), &Q_GXsHZ3, summary, consumptionColumns()).grid;
        // The period's sums are read once, for the first page and the footers together.
        Q_GXsHZ3.setCountedWithFirstPage(true);
        sv->addWidget(cxGrid21, 3);
        auto* gname = new QLabel(summary);
        // consumptionDetail finds this label by its object name, as no member points to it, so the
        // name must be the same in both places.
        gname->setObjectName(QStringLiteral("gname"));
        sv->addWidget(gname);
        cxGrid22 = addGrid(QStringLiteral("goodsDetail"), &Q_GList3, summary, consumptionDetailColumns()).grid;
        sv->addWidget(cxGrid22, 2);
        stack2->addWidget(summary);
        cxGrid23 = addGrid(QStringLiteral("ledger"), &Q_Glist4, stack2, consumptionLedgerColumns()).grid;
        stack2->addWidget(cxGrid23);
        auto* chartPage = new QWidget(stack2);
        auto* cv = new QVBoxLayout(chartPage);
        auto* opts = new QHBoxLayout;
        opts->addWidget(new QLabel(QStringLiteral("显示内容："), chartPage));
        rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), chartPage);
        rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), chartPage);
        rZxt->setChecked(true);
        opts->addWidget(rQxt);
        opts->addWidget(rZxt);
        comNr = makeCombo(chartPage, "comNr");
        // The order of the entries has a meaning: drawMonthChart takes index 0 as amount, 1 as
        // quantity and 2 as profit. They are added before the signal is connected, so filling the
        // box draws nothing.
        comNr->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总利润")});
        opts->addWidget(comNr);
        opts->addStretch();
        cv->addLayout(opts);
        DBChart_Tjh = new QChartView(new QChart, chartPage);
        DBChart_Tjh->setObjectName(QStringLiteral("DBChart_Tjh"));
        cv->addWidget(DBChart_Tjh, 1);
        stack2->addWidget(chartPage);
        v->addWidget(stack2, 1);
        pages->addTab(tab, QStringLiteral("客户消费情况表"));
        const QList<GridColumn> lc = consumptionLedgerColumns();
        // The profit ratio of a ledger row is lr over gl_je. The summary list of this tab has no
        // profit column and so needs no ratio.
        Q_Glist4.addRatio(gridColumn(lc, "lrl"), gridColumn(lc, "lr"), gridColumn(lc, "gl_je"));
        connect(query, &QPushButton::clicked, this, [this] { consumptionQuery(); });
        // clicked, not toggled: it comes from the operator alone and not from setChecked, and one
        // choice among the three buttons gives one signal. enterConsumptionTab can therefore check
        // rHzb without blocking anything.
        for (QRadioButton* r : {rLsb, rHzb, rTjt})
            connect(r, &QRadioButton::clicked, this, [this] { consumptionQuery(); });
        // Changing the look of the chart or its figure only redraws the rows kept in monthRows;
        // the database is not asked again.
        for (QRadioButton* r : {rQxt, rZxt})
            connect(r, &QRadioButton::clicked, this, [this] { drawMonthChart(); });
        connect(comNr, &QComboBox::currentIndexChanged, this, [this] { drawMonthChart(); });
        connect(cxGrid21->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { consumptionDetail(i.row()); });
        connect(sele, &QToolButton::clicked, this, [this] {
            chkAll->setChecked(false);
            showChooser();
        });
        connect(tKhName2, &QLineEdit::textEdited, this, [this] { showChooser(); });
        connect(btnGj2, &QPushButton::clicked, this, [this] { btnGjClick(); });
        connect(btnExport2, &QPushButton::clicked, this, [this] {
            // The chart has no grid behind it, so there is nothing to export in that mode.
            if (rTjt->isChecked())
                return;
            DataGrid* g = rHzb->isChecked() ? cxGrid21 : cxGrid23;
            if (g->recordCount() > 0)
                g->exportToExcel(windowTitle(), this);
        });
        connect(btnPrint2, &QPushButton::clicked, this, [this] {
            Report r;
            if (makeTabReport(1, r))
                runReport(r);
        });
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Tab 3: by type, by region, lost customers.
    {
        auto* tab = new QWidget(pages);
        auto* v = new QVBoxLayout(tab);
        analysis = new QTabWidget(tab);
        analysis->setObjectName(QStringLiteral("analysis"));
        // Builds one of the two like pages, by type or by region. The widget parameters are
        // references to members and are filled here; the handlers keep only `this` and `by`, and
        // the methods they call pick the matching members from `by`.
        auto groupPage = [this](WlzwGroup by, QDateEdit*& d1, QDateEdit*& d2, QComboBox*& combo, QRadioButton*& table, QRadioButton*& chart,
                                QLabel*& label, QStackedWidget*& stack, StatModel& groups, StatModel& customers, DataGrid*& groupGrid,
                                DataGrid*& customerGrid, QComboBox*& nr, QChartView*& view) {
            const bool type = by == WlzwGroup::Type;
            auto* page = new QWidget(analysis);
            auto* pv = new QVBoxLayout(page);
            QHBoxLayout* bar = periodRow(page, d1, d2, type ? "tdate61" : "tdate63", type ? "tdate62" : "tdate64",
                                         [this, by] { groupQuery(by); });
            bar->addWidget(new QLabel(type ? QStringLiteral("客户类型：") : QStringLiteral("所属地区："), page));
            combo = makeCombo(page, type ? "comKhtype61" : "comZone");
            bar->addWidget(combo);
            QPushButton* run = makeButton(page, type ? "btnTj61" : "btnTj62", QStringLiteral("统计"));
            bar->addWidget(run);
            table = new QRadioButton(QStringLiteral("表格显示"), page);
            chart = new QRadioButton(QStringLiteral("图形显示"), page);
            table->setChecked(true);
            bar->addWidget(table);
            bar->addWidget(chart);
            bar->addStretch();
            pv->addLayout(bar);
            stack = new QStackedWidget(page);
            // The table page is added to the stack first and the chart page second, so they are
            // pages 0 and 1, as groupQuery expects.
            auto* tablePage = new QWidget(stack);
            auto* tv = new QVBoxLayout(tablePage);
            tv->setContentsMargins(0, 0, 0, 0);
            groupGrid = addGrid(QStringLiteral("byGroup"), &groups, tablePage, groupColumns(type ? "客户类型" : "客户所属地区")).grid;
            tv->addWidget(groupGrid, 1);
            label = new QLabel(tablePage);
            tv->addWidget(label);
            customerGrid = addGrid(QStringLiteral("groupCustomers"), &customers, tablePage, groupCustomerColumns()).grid;
            tv->addWidget(customerGrid, 1);
            stack->addWidget(tablePage);
            auto* chartPage = new QWidget(stack);
            auto* cv = new QVBoxLayout(chartPage);
            auto* opts = new QHBoxLayout;
            opts->addWidget(new QLabel(QStringLiteral("显示内容："), chartPage));
            nr = makeCombo(chartPage, type ? "comNr61" : "comNr62");
            // As in the monthly chart the index decides the figure, 0 amount, 1 quantity and 2
            // profit, so the entries must keep this order.
            nr->addItems({QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"), QStringLiteral("按销售利润显示")});
            opts->addWidget(nr);
            opts->addStretch();
            cv->addLayout(opts);
            view = new QChartView(new QChart, chartPage);
            cv->addWidget(view, 1);
            stack->addWidget(chartPage);
            pv->addWidget(stack, 1);
            analysis->addTab(page, type ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计"));
            connect(run, &QPushButton::clicked, this, [this, by] { groupQuery(by); });
            // Both radio buttons run the whole query, because table and chart are filled by
            // different reads: the table through its paged model, the chart through readFigures.
            connect(table, &QRadioButton::clicked, this, [this, by] { groupQuery(by); });
            connect(chart, &QRadioButton::clicked, this, [this, by] { groupQuery(by); });
            connect(nr, &QComboBox::currentIndexChanged, this, [this, by] { drawGroupChart(by); });
            connect(groupGrid->view(), &QTableView::clicked, this, [this, by](const QModelIndex& i) { groupCustomers(by, i.row()); });
        };
        groupPage(WlzwGroup::Type, tdate61, tdate62, comKhtype61, rBg, rTx, lkhxx, stack61, Q_Khlxtj, Q_Khlxtj2, cxGrid61, cxGrid62, comNr61,
                  DBChart61);
        groupPage(WlzwGroup::Region, tdate63, tdate64, comZone, rBg2, rTx2, lKhZone, stack62, Q_KhZone, Q_Khlxtj3, cxGrid63, cxGrid64, comNr62,
                  DBChart62);
        auto* lost = new QWidget(analysis);
        auto* lv = new QVBoxLayout(lost);
        auto* bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("查询最近："), lost));
        tlsts = makeEdit(lost, "tlsts", 4);
        tlsts->setMaximumWidth(60);
        // Admits up to four digits, the same form wlzwDays accepts, so a sign, a point or a letter
        // cannot be typed.
        tlsts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), tlsts));
        bar->addWidget(tlsts);
        bar->addWidget(new QLabel(QStringLiteral("天 没有业务往来的客户"), lost));
        QPushButton* run = makeButton(lost, "btnTj63", QStringLiteral("统计"));
        bar->addWidget(run);
        bar->addStretch();
        lv->addLayout(bar);
        cxGrid631 = addGrid(QStringLiteral("lost"), &Q_Khlsfx, lost, lostColumns()).grid;
        // Likewise the lost customers: their histories are summed once.
        Q_Khlsfx.setCountedWithFirstPage(true);
        lv->addWidget(cxGrid631, 1);
        lMsg = new QLabel(QStringLiteral("客户：历史消费清单"), lost);
        lMsg->setObjectName(QStringLiteral("lMsg"));
        lv->addWidget(lMsg);
        cxGrid632 = addGrid(QStringLiteral("lostHistory"), &Q_Khlsfx1, lost, lostHistoryColumns()).grid;
        // Read whole before it is ordered: asked for the newest rows first, PostgreSQL would walk the
        // ledger backwards by id to find the few of one long-silent customer.
        Q_Khlsfx1.setCountedWithFirstPage(true);
        lv->addWidget(cxGrid632, 1);
        analysis->addTab(lost, QStringLiteral("客户流失分析"));
        v->addWidget(analysis, 1);
        btnPrint3 = makeButton(tab, "btnPrint3", QStringLiteral("打印"));
        btnExport3 = makeButton(tab, "btnExport3", QStringLiteral("导出"));
        QPushButton* exit = makeButton(tab, "btnExit3", QStringLiteral("退出"));
        v->addLayout(buttonRow({btnPrint3, btnExport3, exit}));
        pages->addTab(tab, QStringLiteral("客户消费分析"));
        connect(run, &QPushButton::clicked, this, [this] { lostQuery(); });
        connect(cxGrid631->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { lostHistory(i.row()); });
        // Connected after the three pages are added, so building them loads nothing. From then on
        // choosing a page resets and loads it.
        connect(analysis, &QTabWidget::currentChanged, this, [this](int sub) { enterAnalysisSubTab(sub); });
        connect(btnPrint3, &QPushButton::clicked, this, [this] {
            Report r;
            if (makeTabReport(2, r))
                runReport(r);
        });
        connect(btnExport3, &QPushButton::clicked, this, [this] {
            // Exports the main list of the page on show, also in chart mode; the lists of
            // customers and of older rows below it are not exported.
            DataGrid* g = analysis->currentIndex() == 0 ? cxGrid61 : analysis->currentIndex() == 1 ? cxGrid63 : cxGrid631;
            if (g->recordCount() > 0)
                g->exportToExcel(windowTitle(), this);
        });
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    for (DataGrid* g : {cxGrid21, cxGrid23, cxGrid61, cxGrid62, cxGrid63, cxGrid64, cxGrid632})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid22->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Column 0 of this grid is the hidden kh_sn, where a count would not be seen, so it goes under
    // the customer's name.
    cxGrid631->setSummary(1, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            enterConsumptionTab();
        else if (index == 2)
            enterAnalysisTab();
    });
}

// The analysis tab has no name box, so the result is null for it; a caller has to allow for that.
QLineEdit* TF_WlzwKh::nameBoxOf(int tab) const
{
    return tab == 0 ? tName : tab == 1 ? tKhName2 : nullptr;
}

QChart* TF_WlzwKh::monthChart() const { return DBChart_Tjh->chart(); }

void TF_WlzwKh::activateTabs()
{
    // The goods filter is dropped when the window is activated. Entering the consumption tab does
    // not clear it, so a filter set there lasts until the dialog is confirmed again or the window
    // is activated anew.
    goodsFilter.clear();
    guarded([this] {
        const WlzwSettings s = wlzwCurrentSettings(true);
        for (QPushButton* b : {btnPrint, btnPrint2, btnPrint3})
            b->setEnabled(wlzwPrintEnabled(true, 0, s));
    });
}

// Only the consumption tab has a query that depends on a customer; the other indexes are ignored.
void TF_WlzwKh::runTabQuery(int tab)
{
    if (tab == 1)
        consumptionQuery();
}

// Each visit starts afresh with this month to today, the default customer and the summary list.
// The query is called at the end because setting the radio button by code does not start it.
void TF_WlzwKh::enterConsumptionTab()
{
    chkAll->setVisible(false);
    tdate21->setDate(monthStart());
    tdate22->setDate(QDate::currentDate());
    guarded([this] { tKhName2->setText(getDefaultKhName()); });
    rHzb->setChecked(true);
    consumptionQuery();
}

// Fills the page chosen by the three radio buttons from the same filter. For the summary the
// detail list follows at once; for the chart the months are read into monthRows and then drawn.
void TF_WlzwKh::consumptionQuery()
{
    chooser->hide();
    guarded([this] {
        QString customer = filterStr(tKhName2->text().trimmed());
        // This tab always shows one customer: every customer means the default one.
        if (wlzwCoversAll(true, customer)) {
            customer = getDefaultKhName();
            // Writing the name back keeps the box in step with the rows: the detail query, the
            // advanced dialog and the printed title all read the customer from the box. setText
            // does not emit textEdited, so the chooser stays closed.
            tKhName2->setText(customer);
        }
        const WlzwGoodsFilter f{tdate21->date(), tdate22->date(), statKey(customer), goodsFilter};
        if (rHzb->isChecked()) {
            stack2->setCurrentIndex(0);
            reopen(Q_GXsHZ3, wlzwConsumptionSelect(f));
            // The detail list starts with the first goods. If the summary came back empty, row 0
            // is out of range and the call clears the old detail instead.
            consumptionDetail(0);
        } else if (rLsb->isChecked()) {
            stack2->setCurrentIndex(1);
            reopen(Q_Glist4, wlzwConsumptionLedgerSelect(f));
        } else {
            stack2->setCurrentIndex(2);
            monthRows = readFigures(wlzwMonthlySql(f));
            drawMonthChart();
        }
    });
}

// Shows the ledger rows of the goods in summary row `row`. A row outside the list, such as row 0
// of an empty one, clears both the list and the label, so nothing of an earlier goods remains.
void TF_WlzwKh::consumptionDetail(int row)
{
    auto* label = findChild<QLabel*>(QStringLiteral("gname"));
    if (row < 0 || row >= Q_GXsHZ3.rowCount()) {
        Q_GList3.clear();
        label->clear();
        return;
    }
    label->setText(Q_GXsHZ3.text(row, QStringLiteral("g_name")));
    guarded([&] {
        QString customer = filterStr(tKhName2->text().trimmed());
        if (customer.isEmpty())
            customer = getDefaultKhName();
        // The period, customer and goods filter are built as in consumptionQuery, so the detail
        // rows cover the same selection as the summary line they explain.
        const WlzwGoodsFilter f{tdate21->date(), tdate22->date(), statKey(customer), goodsFilter};
        reopen(Q_GList3, wlzwConsumptionDetailSelect(f, Q_GXsHZ3.text(row, QStringLiteral("g_sn"))));
    });
}

// Draws monthRows with the chosen kind and figure and reads nothing itself. The axis carries the
// text of the chosen entry, so the label and the figures change together.
void TF_WlzwKh::drawMonthChart()
{
    ChartSetup setup;
    setup.kind = rZxt->isChecked() ? ChartSetup::Bar : ChartSetup::Line;
    setup.title = QStringLiteral("月销费统计图");
    setup.axisTitle = comNr->currentText();
    QList<ChartPoint> points;
    // For a month with quantity 5, amount 200 and profit 30, index 0 plots 200, index 1 plots 5
    // and index 2 plots 30. The points keep the order of the rows read.
    for (const WlzwFigures& r : monthRows)
        points.append({r.label, comNr->currentIndex() == 1 ? r.sl : comNr->currentIndex() == 2 ? r.lr : r.je});
    buildChart(DBChart_Tjh->chart(), setup, points);
}

// Works like the supplier's dialog but for the consumption tab alone: needs a customer, and
// changes the filter and runs the query only when the dialog was confirmed.
void TF_WlzwKh::btnGjClick()
{
    if (tKhName2->text().trimmed().isEmpty()) {
        Prompt::info(QStringLiteral("请选择客户！"), Prompt::kSystemTitle, this);
        return;
    }
    if (!goodsDialog)
        goodsDialog = new WlzwGoodsDialog(true, this);
    goodsDialog->LCxsj->setText(statDate(tdate21->date()) + QStringLiteral(" 至 ") + statDate(tdate22->date()));
    goodsDialog->LGhsName->setText(tKhName2->text().trimmed());
    goodsDialog->confirmed = false;
    runModal(*goodsDialog);
    if (!goodsDialog->confirmed)
        return;
    goodsFilter = statKey(goodsDialog->tkey->text());
    consumptionQuery();
}

void TF_WlzwKh::enterAnalysisTab()
{
    // Going back to page 0 would otherwise emit currentChanged and load the page a second time. No
    // signal would come at all if page 0 were already current, so the load is called directly in
    // both cases.
    const QSignalBlocker b(analysis);
    analysis->setCurrentIndex(0);
    enterAnalysisSubTab(0);
}

// Puts one analysis page into its starting state and loads it: the lost customers with 60 days,
// the two groupings with this month, all groups and the table view. Choices made on an earlier
// visit are not kept.
void TF_WlzwKh::enterAnalysisSubTab(int sub)
{
    if (sub == 2) {
        tlsts->setText(QStringLiteral("60"));
        lostQuery();
        return;
    }
    const WlzwGroup by = sub == 0 ? WlzwGroup::Type : WlzwGroup::Region;
    QDateEdit* d1 = sub == 0 ? tdate61 : tdate63;
    QDateEdit* d2 = sub == 0 ? tdate62 : tdate64;
    d1->setDate(monthStart());
    d2->setDate(QDate::currentDate());
    QComboBox* combo = sub == 0 ? comKhtype61 : comZone;
    guarded([&] {
        combo->clear();
        // The entry for all groups must be the first one, because groupQuery recognises it by its
        // index and not by its text.
        combo->addItem(sub == 0 ? QStringLiteral("所有类型") : QStringLiteral("所有地区"));
        QSqlQuery& q = openSelect(sub == 0 ? QStringLiteral("select kt_name from jxc_khtype order by id") : QStringLiteral("select z_name from jxc_zone order by id"));
        while (q.next())
            combo->addItem(q.value(0).toString());
        q.finish();
    });
    combo->setCurrentIndex(0);
    (sub == 0 ? rBg : rBg2)->setChecked(true);
    groupQuery(by);
}

// Loads one grouping either as a table or as a chart. In table mode the model is reopened and the
// customers of the first group follow; in chart mode the rows go to typeRows or zoneRows and the
// table models stay as they were.
void TF_WlzwKh::groupQuery(WlzwGroup by)
{
    const bool type = by == WlzwGroup::Type;
    QComboBox* combo = type ? comKhtype61 : comZone;
    // Index 0 is the entry for all groups and -1 means nothing is chosen; both give an empty text,
    // which the select takes as no restriction. Any later entry is passed as its text.
    const QString group = combo->currentIndex() <= 0 ? QString() : combo->currentText();
    const QDate d1 = (type ? tdate61 : tdate63)->date(), d2 = (type ? tdate62 : tdate64)->date();
    const bool chart = (type ? rTx : rTx2)->isChecked();
    (type ? stack61 : stack62)->setCurrentIndex(chart ? 1 : 0);
    guarded([&] {
        const PagedSelect s = wlzwGroupSelect(by, d1, d2, group);
        // The chart needs all groups at once, so the paged select is wrapped as a subquery and
        // read whole. The outer select also puts the columns into the order readFigures expects:
        // label, quantity, amount, profit.
        if (chart) {
            (type ? typeRows : zoneRows) =
                readFigures({QStringLiteral("select khtype,xssl,xsje,xslr from (") + s.select + s.where + QStringLiteral(") g order by khtype"), s.params});
            drawGroupChart(by);
            return;
        }
        reopen(type ? Q_Khlxtj : Q_KhZone, s);
        groupCustomers(by, 0);
    });
}

// Fills the lower list with the customers of the group in row `row`. An invalid row, as after an
// empty result, clears the list and its label.
void TF_WlzwKh::groupCustomers(WlzwGroup by, int row)
{
    const bool type = by == WlzwGroup::Type;
    StatModel& groups = type ? Q_Khlxtj : Q_KhZone;
    StatModel& customers = type ? Q_Khlxtj2 : Q_Khlxtj3;
    QLabel* label = type ? lkhxx : lKhZone;
    if (row < 0 || row >= groups.rowCount()) {
        customers.clear();
        label->clear();
        return;
    }
    const QString group = groups.text(row, QStringLiteral("khtype"));
    const QString none = type ? QStringLiteral("无类型") : QStringLiteral("无地区");
    // The name standing for the empty group is shown as nothing: 无类型 gives []类型客户的详细消费. The query
    // still gets the name itself, since wlzwGroupCustomersSelect turns it back into the empty
    // group.
    label->setText(QLatin1Char('[') + (group == none ? QString() : group) + (type ? QStringLiteral("]类型客户的详细消费") : QStringLiteral("]地区客户的详细消费")));
    const QDate d1 = (type ? tdate61 : tdate63)->date(), d2 = (type ? tdate62 : tdate64)->date();
    guarded([&] { reopen(customers, wlzwGroupCustomersSelect(by, d1, d2, group)); });
}

// Draws the rows kept from the last chart query of this grouping, so choosing another figure needs
// no new read. Before the first chart query these rows are empty.
void TF_WlzwKh::drawGroupChart(WlzwGroup by)
{
    const bool type = by == WlzwGroup::Type;
    QComboBox* nr = type ? comNr61 : comNr62;
    ChartSetup setup;
    setup.kind = ChartSetup::Bar;
    setup.axisTitle = nr->currentText();
    QList<ChartPoint> points;
    for (const WlzwFigures& r : type ? typeRows : zoneRows)
        points.append({r.label, nr->currentIndex() == 1 ? r.sl : nr->currentIndex() == 2 ? r.lr : r.je});
    buildChart((type ? DBChart61 : DBChart62)->chart(), setup, points);
}

// Returns false, without a message and with the lists unchanged, when the day count is not a valid
// number. True means the query was started, not that it found customers.
bool TF_WlzwKh::lostQuery()
{
    const int days = wlzwDays(tlsts->text());
    if (days < 0)
        return false;
    guarded([&] {
        reopen(Q_Khlsfx, wlzwLostSelect(days, QDate::currentDate()));
        // Shows the history of the first customer found; with no customer found, row 0 is out of
        // range and the old history is cleared.
        lostHistory(0);
    });
    return true;
}

// Uses the same day count and today's date as the list above, so the rows shown are the ones whose
// sums make up the customer's line. The customer is identified by kh_sn, while the name only goes
// into the label.
void TF_WlzwKh::lostHistory(int row)
{
    if (row < 0 || row >= Q_Khlsfx.rowCount()) {
        Q_Khlsfx1.clear();
        return;
    }
    const int days = wlzwDays(tlsts->text());
    if (days < 0)
        return;
    lMsg->setText(QStringLiteral("客户：") + Q_Khlsfx.text(row, QStringLiteral("kh_name")) + QStringLiteral(" 历史消费清单"));
    guarded([&] { reopen(Q_Khlsfx1, wlzwLostHistorySelect(days, QDate::currentDate(), Q_Khlsfx.text(row, QStringLiteral("kh_sn")))); });
}

// Here `tab` 1 is the consumption tab and anything else the analysis tab, where the page on show
// decides what is printed. False means nothing to print: button disabled, chart on show in the
// consumption tab, or no rows.
bool TF_WlzwKh::makeTabReport(int tab, Report& report)
{
    ListReport s;
    s.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    if (tab == 1) {
        if (!btnPrint2->isEnabled() || rTjt->isChecked())
            return false;
        s.leftNote = QStringLiteral("查询日期：[date1] 至 [date2]");
        if (rHzb->isChecked()) {
            if (Q_GXsHZ3.rowCount() == 0)
                return false;
            s.title = QStringLiteral("商品销售汇总表");
            s.columns = {{"商品编号", "g_sn", 16}, {"商品名称", "g_name", 34}, {"单位", "dw_name", 8}, {"数量", "sl", 14, 2, true},
                         {"总金额", "zje", 16, 2, true}, {"库存数量", "g_kc", 14, 2}, {"商品规格", "gg_name", 18}, {"生产厂商", "g_sccs", 24}};
            report = statListReport(s, Q_GXsHZ3, tdate21->date(), tdate22->date());
            return true;
        }
        if (Q_Glist4.rowCount() == 0)
            return false;
        // The ledger is headed with the customer's name, so its title is also passed as a quoted
        // variable below; the summary's title is fixed and needs no such step.
        s.title = tKhName2->text().trimmed() + QStringLiteral("商品销售流水表");
        s.columns = {{"开单日期", "gl_kdrq", 16}, {"销售单号", "gl_djh", 20}, {"商品名称", "g_name", 30}, {"单位", "dw_name", 8},
                     {"单价", "gl_dj", 12, 2}, {"数量", "gl_sl", 12, 2, true}, {"总金额", "gl_zje", 14, 2, true}, {"规格型号", "gg_name", 16},
                     {"批准文号", "color_name", 20}, {"备注", "gl_note", 16}};
        report = statListReport(s, Q_Glist4, tdate21->date(), tdate22->date());
        report.setVariable(QStringLiteral("title"), QLatin1Char('\'') + s.title + QLatin1Char('\''));
        return true;
    }
    if (!btnPrint3->isEnabled())
        return false;
    const int sub = analysis->currentIndex();
    if (sub == 2) {
        if (Q_Khlsfx.rowCount() == 0)
            return false;
        s.title = QStringLiteral("客户流失分析");
        // This report has no period; the day count in the box takes its place: with 60 typed the
        // line reads 最近60天没有发生业务往来的客户信息清单.
        s.subtitle = QStringLiteral("最近") + tlsts->text() + QStringLiteral("天没有发生业务往来的客户信息清单");
        s.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
        s.columns = {{"序号", "xh", 8}, {"客户名称", "kh_name", 30}, {"联系人", "kh_lxr", 12}, {"联系电话", "kh_tele", 16}, {"客户类型", "kt_name", 12},
                     {"所属地区", "z_name", 12}, {"历史消费总数量", "xssl", 16, 2, true}, {"历史消费总额", "xsje", 16, 2, true},
                     {"历史利润总金额", "xslr", 16, 2, true}};
        // Built without statListReport, which takes a start and an end date that this list does
        // not have. The rows are therefore attached by hand, and the line with the day count is
        // set as the variable `note`.
        report = buildListReport(s);
        report.data = pagedReportData(Q_Khlsfx, true);
        report.setVariable(QStringLiteral("note"), QLatin1Char('\'') + s.subtitle + QLatin1Char('\''));
        return true;
    }
    // In chart mode the rows of the last table query print.
    StatModel& model = sub == 0 ? Q_Khlxtj : Q_KhZone;
    if (model.rowCount() == 0)
        return false;
    s.title = QStringLiteral("按客户类型/地区统计");
    s.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    // Both groupings print with the same columns and the same title, which works because the two
    // models share the field name khtype; only the model and the dates differ.
    s.columns = {{"客户类型/地区", "khtype", 30}, {"消费数量", "xssl", 18, 2, true}, {"消费金额", "xsje", 18, 2, true}, {"消费利润", "xslr", 18, 2, true}};
    report = statListReport(s, model, (sub == 0 ? tdate61 : tdate63)->date(), (sub == 0 ? tdate62 : tdate64)->date());
    return true;
}
