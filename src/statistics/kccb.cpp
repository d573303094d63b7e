/*
 * Shows stock quantity, cost, purchases, sales and profit by month for a range of months and a
 * chosen warehouse, as a grid or as a chart of cost over the months. The search turns the month
 * boxes and the warehouse into a StockCostFilter and loads the query of stockCostQuery into
 * Q_Kcjs, the one model that grid, chart and printed report all read. FormActivate has to run
 * before a search makes sense: it sets the period, fills the warehouse list and settles, by the
 * cost right and the tax parameter, which columns show and whether printing is open.
 */
#include "statistics/kccb.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/chartbuilder.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "statistics/kccbrules.h"

namespace {

using C = GridColumn;
// Code below finds columns here by field name, but the footer set up in the constructor counts on
// js_rq being column 0 and ckname column 1. The trailing true stands on purchases, sales and
// profit and not on sl and zje, the same split as in the report's columns, so a change to one
// belongs in the other.
const QList<GridColumn> kColumns = {
    {"js_rq", "结算月份", C::Text, 80},          {"ckname", "仓库名称", C::Text, 100},
    {"sl", "库存数量", C::Quantity, 80},          {"zje", "库存总成本", C::Amount, 100},
    {"cgsl", "进货数量", C::Quantity, 80, true},  {"cgje3", "进货金额", C::Amount, 90, true},
    {"cgtaxje3", "进货税额", C::Amount, 80, true}, {"cgje", "进货总金额", C::Amount, 100, true},
    {"xssl", "销售数量", C::Quantity, 80, true},  {"xsje3", "销售金额", C::Amount, 90, true},
    {"xstaxje3", "销售税额", C::Amount, 80, true}, {"xsje", "销售总金额", C::Amount, 100, true},
    {"xslr", "销售利润", C::Amount, 90, true}};

// A new box starts at the lower bound, so the period reads 1900-1 until FormActivate sets it.
QSpinBox* spin(QWidget* parent, const char* name, int from, int to)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(from, to);
    return s;
}

}  // namespace

TF_Kccb::TF_Kccb(QWidget* parent) : StatWindow(parent, "TF_Kccb", QStringLiteral("库存成本统计"), 1150, 640)
{

    nian1 = spin(this, "nian1", 1900, 2100);
    yue1 = spin(this, "yue1", 1, 12);
    nian2 = spin(this, "nian2", 1900, 2100);
    yue2 = spin(this, "yue2", 1, 12);
    comCk = makeCombo(this, "comCk");
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    btnPrin = makeButton(this, "btnPrin", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("统计月份："), this));
    for (const auto& [box, unit] : {std::pair{nian1, "年"}, {yue1, "月"}}) {
        bar->addWidget(box);
        bar->addWidget(new QLabel(QString::fromUtf8(unit), this));
    }
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    for (const auto& [box, unit] : {std::pair{nian2, "年"}, {yue2, "月"}}) {
        bar->addWidget(box);
        bar->addWidget(new QLabel(QString::fromUtf8(unit), this));
    }
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    bar->addWidget(comCk);
    bar->addWidget(btnSearch);
    bar->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPrin, btnExport, btnExit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    pages = new QTabWidget(this);
    cxGrid1 = makeStatGrid(pages, &Q_Kcjs, kColumns);
    // The formatter returns empty text, so under the months only the label shows; the count itself
    // stands beside it under column 1.
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Sum, QStringLiteral("记录数："), [](double) { return QString(); });
    Q_Kcjs.addLabel(0);
    cxGrid1->setSummary(1, DataGrid::SummaryKind::Count);
    // Chart and report take their rows from this model too, so it has to hold the full result and
    // not just a first page.
    Q_Kcjs.setReadWhole(true);
    DBChart1 = new QChartView(new QChart, pages);
    pages->addTab(cxGrid1, QStringLiteral("表格显示"));
    pages->addTab(DBChart1, QStringLiteral("图形显示"));

    auto* box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(buttons);
    box->addWidget(pages, 1);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    // The chart is built within the search, so switching tabs searches again.
    searchOnTabChange(pages, [this] { btnSearchClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    closeOn(btnExit);
}

void TF_Kccb::FormActivate()
{
    // The flag is up while the warehouse list is filled and the tab is set back to the grid, and
    // comes down just before the one explicit search.
    opening = true;
    const int year = QDate::currentDate().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    // Stays false unless checkRight is reached and grants the right, so a failure while filling
    // the warehouses leaves the cost columns hidden.
    bool cost = false;
    guard([&] {
        fillStatWarehouses(comCk);
        cost = checkRight(QStringLiteral("qtcz"), 7);
    });
    pages->setCurrentIndex(0);
    opening = false;
    btnSearchClick();
    // Costs and what gives them away need the cost right; the tax split follows the parameter too.
    const bool tax = isTrue(csHs);
    for (const char* f : {"zje", "cgsl", "cgje", "xslr"})
        showGridColumn(cxGrid1, gridColumn(kColumns, QLatin1String(f)), cost);
    // With the tax parameter on but no cost right, these two stay hidden while xsje3 and xstaxje3
    // below still show.
    for (const char* f : {"cgje3", "cgtaxje3"})
        showGridColumn(cxGrid1, gridColumn(kColumns, QLatin1String(f)), cost && tax);
    for (const char* f : {"xsje3", "xstaxje3"})
        showGridColumn(cxGrid1, gridColumn(kColumns, QLatin1String(f)), tax);
    // The report's columns are fixed and include cost and profit, so the right opens or closes
    // printing as a whole.
    btnPrin->setEnabled(cost);
}

void TF_Kccb::btnSearchClick()
{
    StockCostFilter f{nian1->value(), yue1->value(), nian2->value(), yue2->value()};
    // Without a warehouse there is no code to filter by, so the rows of an earlier search are
    // cleared.
    if (comCk->count() == 0) {
        Q_Kcjs.clear();
        return;
    }
    f.warehouseSn = getComboSn(comCk, comCk->currentIndex());
    f.warehouseName = comCk->currentText().trimmed();
    guard([&] {
        Q_Kcjs.setQuery(stockCostQuery(f));
        applyStatColumns(cxGrid1, &Q_Kcjs, kColumns);
        // Has to follow setQuery, as the points are read from the model: js_rq along the axis, zje
        // as the value.
        if (pages->currentIndex() == 1) {
            ChartSetup s;
            s.axisTitle = comCk->currentText().trimmed() + QStringLiteral("库存成本");
            buildChart(DBChart1->chart(), s, chartPoints(Q_Kcjs, gridColumn(kColumns, "js_rq"), gridColumn(kColumns, "zje")));
        }
    });
}

// Tests the button's state itself, so a call that doesn't come from the button is held to the cost
// right as well.
bool TF_Kccb::btnPrinClick()
{
    if (!btnPrin->isEnabled())
        return false;
    // Decimal places are held to 0 to 6: a setting of 8 prints 6, one of -1 prints none.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    ListReport setup;
    setup.title = QStringLiteral("库存成本统计");
    setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
    setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
    setup.columns = {{"结算月份", "js_rq", 14},          {"仓库名称", "ckname", 16},          {"库存数量", "sl", 14, sl},
                     {"库存总金额", "zje", 16, je},       {"进货数量", "cgsl", 14, sl, true},    {"进货总金额", "cgje", 16, je, true},
                     {"销售数量", "xssl", 14, sl, true},   {"销售总金额", "xsje", 16, je, true},   {"销售利润", "xslr", 16, je, true}};
    return guard([&] {
        Report r = buildListReport(setup);
        r.data = statReportData(Q_Kcjs);
        r.setVariable(QStringLiteral("date1"), stockCostMonthText(nian1->value(), yue1->value()));
        r.setVariable(QStringLiteral("date2"), stockCostMonthText(nian2->value(), yue2->value()));
        runReport(r);
    });
}

void TF_Kccb::btnExportClick()
{
    exportGrid(cxGrid1);
}
