/*
 * Shows a shop's purchases, sales, stock, payments and profit on three tabs: a page of single
 * figures for one period and warehouse, a table or chart per day, and a table or chart per month.
 * FormActivate resets the first tab and searches it, while the other two reset their period and
 * search each time they are switched to. Each search fills one model, and the grid, chart and
 * printout of that tab all read from it, so drawing or printing runs no query of its own. The
 * section headings on the first tab also open the window behind their figures. The tables of
 * columns and sections at the top drive the grids, the labels and the overview printout alike.
 */
#include "statistics/yyfx.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/docwindow.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/period.h"
#include "core/ui/windowregistry.h"
#include "platform/chartbuilder.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// The field names are keys into the daily query and are looked up again by chartField, the ratio
// and print. Here xsje and cgje are the plain amounts shown only with tax switched on, and xszje
// and cgzje are the totals. The monthly list uses the same short names differently, so fields
// can't be copied between the two.
const QList<GridColumn> kDayColumns = {
    {"gl_kdrq", "日期", C::Text, 90},          {"cgsl", "采购数量", C::Quantity, 80, true},
    {"cgje", "采购金额", C::Amount, 90, true, S::Tax}, {"cgtaxje", "采购税额", C::Amount, 80, true, S::Tax},
    {"cgzje", "采购总金额", C::Amount, 90, true}, {"xssl", "销售数量", C::Quantity, 80, true},
    {"xsje", "销售金额", C::Amount, 90, true, S::Tax}, {"xstaxje", "销售税额", C::Amount, 80, true, S::Tax},
    {"xszje", "销售总金额", C::Amount, 90, true}, {"xscb", "销售成本", C::Amount, 90, true},
    {"xslr", "销售利润", C::Amount, 90, true},   {"lrl", "毛利率(%)", C::Rate, 70}};

// In this list xsje and cgje are the totals, and the amounts beside the tax columns end in 3
// (xsje3, cgje3). The column lrl is not taken from the query as it stands: buildMonthly registers
// the function that computes it.
const QList<GridColumn> kMonthColumns = {
    {"js_rq", "统计月份", C::Text, 80},          {"sl", "库存数量", C::Quantity, 80},
    {"zje", "库存总金额", C::Amount, 100},        {"cgsl", "采购数量", C::Quantity, 80, true},
    {"cgje3", "采购金额", C::Amount, 90, true, S::Tax}, {"cgtaxje3", "采购税额", C::Amount, 80, true, S::Tax},
    {"cgje", "采购总金额", C::Amount, 90, true},  {"xssl", "销售数量", C::Quantity, 80, true},
    {"xsje3", "销售金额", C::Amount, 90, true, S::Tax}, {"xstaxje3", "销售税额", C::Amount, 80, true, S::Tax},
    {"xsje", "销售总金额", C::Amount, 90, true},  {"xscb", "销售成本", C::Amount, 90, true},
    {"xslr", "销售利润", C::Amount, 90, true},    {"lrl", "毛利率(%)", C::Rate, 70}};

// The seven sections: each link's caption, then its labels (caption, name).
struct Section {
    const char* link;
    QList<QPair<const char*, const char*>> labels;
};
// The order matters: buildOverview pairs the section at each position with the entry at the same
// position in analysisLinks(), so moving one here without the other makes a heading open the wrong
// window. The label names must stay unique across all sections, because they share one map, and
// they must match the keys from overviewTexts for a value to reach its label.
const QList<Section> kSections = {
    {"采购情况", {{"采购单数：", "cgds"}, {"退货单数：", "cgthds"}, {"采购数量：", "cgsl"}, {"采购金额：", "cgje"}, {"退货数量：", "cgthsl"},
                  {"退货金额：", "cgthje"}, {"合计 总数量：", "cgzsl"}, {"总金额：", "cgzje"}}},
    {"销售情况", {{"销售单数：", "xsds"}, {"退货单数：", "xsthds"}, {"销售数量：", "xssl"}, {"销售金额：", "xsje"}, {"退货数量：", "xsthsl"},
                  {"退货金额：", "xsthje"}, {"合计 总数量：", "xszsl"}, {"总金额：", "xszje"}}},
    {"库存调拨情况", {{"单据总数：", "djzs"}, {"调出总量：", "dczl"}, {"调入总量：", "drzl"}}},
    {"报损报溢情况", {{"报损单数：", "bsds"}, {"报溢单数：", "byds"}, {"报损数量：", "bssl"}, {"报损金额：", "bsje"}, {"报溢数量：", "bysl"},
                      {"报溢金额：", "byje"}}},
    {"库存状况", {{"库存总量：", "kczl"}, {"库存总价：", "kczj"}}},
    {"付款收款情况", {{"向供货商付款单数：", "ghsds"}, {"向客户收款单数：", "khds"}, {"应付供货商：", "yfghs"}, {"实付供货商：", "sfghs"},
                      {"应收客户：", "yskh"}, {"实收客户：", "sskh"}}},
    {"财务分析", {{"销售成本：", "xscb"}, {"销售利润：", "xslr"}, {"销售毛利率：", "xsmll"}}},
};

// Turns the chosen caption into the field to plot. The captions are compared as text with those
// contentBox adds, so a reworded entry must be changed in both places.
QString chartField(const QComboBox* box, bool monthly)
{
    const QString t = box->currentText();
    if (t == QStringLiteral("销售数量"))
        return QStringLiteral("xssl");
    if (t == QStringLiteral("销售利润"))
        return QStringLiteral("xslr");
    // Sales amount is the fallback for whatever caption is left, and its field depends on the
    // list: both names stand for the total, xszje by day and xsje by month.
    return monthly ? QStringLiteral("xsje") : QStringLiteral("xszje");
}

QSpinBox* spin(QWidget* parent, const char* name, int from, int to)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(from, to);
    return s;
}

// Both chart pages share these choices. 销售金额 is not tested for in chartField but reached as its
// default, so a new entry needs a branch there or it would plot the sales amount.
QComboBox* contentBox(QWidget* parent, const char* name)
{
    QComboBox* box = makeCombo(parent, name);
    box->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售利润")});
    return box;
}

}  // namespace

// The tabs must be added in the order of the Tab values, since the code compares and sets tab
// indexes with Overview, Daily and Monthly directly.
TF_Yyfx::TF_Yyfx(QWidget* parent) : StatWindow(parent, "TF_Yyfx", QStringLiteral("营业分析"), 1150, 720)
{
    // openLink runs linked windows through this function, so replacing it changes how they are
    // shown without touching the checks before it.
    runModal = [](QDialog& d) { d.exec(); };

    pages = new QTabWidget(this);
    pages->addTab(buildOverview(), QStringLiteral("综合分析"));
    pages->addTab(buildDaily(), QStringLiteral("按日分析"));
    pages->addTab(buildMonthly(), QStringLiteral("按月分析"));
    (new QVBoxLayout(this))->addWidget(pages);
    // Connected only after the tabs are in place: adding the first tab to an empty QTabWidget
    // already emits currentChanged, which would start prepareTab during construction.
    connect(pages, &QTabWidget::currentChanged, this, [this](int t) { prepareTab(t); });
    clearOnClose({&Q_Yyfx1, &Q_Yyfx2});
}

// Builds the first tab from kSections, one box per section with a heading button and its value
// labels. The labels go into m_figures and the buttons into links, which is how btnSearch1Click,
// figure, print and FormActivate find them later.
QWidget* TF_Yyfx::buildOverview()
{
    auto* w = new QWidget(this);
    tdate11 = makeDateEdit(w, "tdate11");
    tdate12 = makeDateEdit(w, "tdate12");
    comCk = makeCombo(w, "comCk");
    btnSearch1 = makeButton(w, "btnSearch1", QStringLiteral("统计(F2)"));
    btnSearch11 = makeButton(w, "btnSearch11", QStringLiteral("今日统计(F3)"));
    auto* prin = makeButton(w, "btnPrin1", QStringLiteral("打印"));
    auto* exit = makeButton(w, "btnExit1", QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("统计时间："), w));
    bar->addWidget(tdate11);
    bar->addWidget(new QLabel(QStringLiteral("至"), w));
    bar->addWidget(tdate12);
    bar->addWidget(makePeriodButton(w, tdate11, tdate12, [this] { btnSearch1Click(); }));
    bar->addWidget(new QLabel(QStringLiteral("仓库："), w));
    bar->addWidget(comCk);
    for (QPushButton* b : {btnSearch1, btnSearch11, prin, exit})
        bar->addWidget(b);
    bar->addStretch(1);

    auto* heading = new QLabel(QStringLiteral("营业分析"), w);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    date1 = new QLabel(w);
    date2 = new QLabel(w);
    date3 = new QLabel(w);
    week = new QLabel(w);
    auto* when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("统计时间："), w));
    when->addWidget(date1);
    when->addWidget(new QLabel(QStringLiteral("至"), w));
    when->addWidget(date2);
    when->addStretch(1);
    when->addWidget(new QLabel(QStringLiteral("当前时间："), w));
    when->addWidget(date3);
    when->addWidget(week);

    auto* grid = new QGridLayout;
    int at = 0;
    for (const Section& s : kSections) {
        auto* box = new QGroupBox(w);
        auto* inner = new QGridLayout(box);
        // Position is the only tie between a section and its window, so analysisLinks() needs at
        // least as many entries as kSections. The class name is copied into the click handler and
        // also serves as the key in links.
        const QString windowClass = analysisLinks().at(at).windowClass;
        auto* link = new QPushButton(QString::fromUtf8(s.link), box);
        link->setObjectName(QStringLiteral("link_") + windowClass);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color: #1a55c0; text-decoration: underline; font-weight: bold;"));
        links.insert(windowClass, link);
        connect(link, &QPushButton::clicked, this, [this, windowClass] { openLink(windowClass); });
        inner->addWidget(link, 0, 0, 1, 4, Qt::AlignLeft);
        int i = 0;
        for (const auto& [caption, name] : s.labels) {
            auto* value = new QLabel(QStringLiteral("0"), box);
            value->setObjectName(QLatin1String(name));
            m_figures.insert(QLatin1String(name), value);
            // Two caption and value pairs share a row, below the heading in row 0. The fourth
            // label, i = 3, lands in row 1 + 3 / 2 = 2, with its caption in column 2 and its value
            // in column 3.
            inner->addWidget(new QLabel(QString::fromUtf8(caption), box), 1 + i / 2, (i % 2) * 2, Qt::AlignRight);
            inner->addWidget(value, 1 + i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        // Boxes fill two columns from left to right: the fourth, at = 3, goes to row 1, column 1,
        // and the seventh, at = 6, stands alone in row 3.
        grid->addWidget(box, at / 2, at % 2);
        ++at;
    }

    auto* box = new QVBoxLayout(w);
    box->addLayout(bar);
    box->addWidget(heading);
    box->addLayout(when);
    box->addLayout(grid, 1);

    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnSearch11, &QPushButton::clicked, this, [this] { btnSearch11Click(); });
    connect(prin, &QPushButton::clicked, this, [this] { print(Overview); });
    closeOn(exit);
    // A change of warehouse searches at once, except while FormActivate fills the list, which
    // would otherwise set off searches before the window is ready.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!opening)
            btnSearch1Click();
    });
    return w;
}

// Builds the daily tab as a stack with the grid on page 0 and the chart on page 1. The radio
// buttons only pick the page; both pages draw on Q_Yyfx1.
QWidget* TF_Yyfx::buildDaily()
{
    auto* w = new QWidget(this);
    tdate21 = makeDateEdit(w, "tdate21");
    tdate22 = makeDateEdit(w, "tdate22");
    btnSearch2 = makeButton(w, "btnSearch2", QStringLiteral("统计(F2)"));
    rBg2 = new QRadioButton(QStringLiteral("表格显示"), w);
    rTb2 = new QRadioButton(QStringLiteral("图表显示"), w);
    auto* group = new QButtonGroup(w);
    group->addButton(rBg2);
    group->addButton(rTb2);
    rBg2->setChecked(true);
    auto* prin = makeButton(w, "btnPrin2", QStringLiteral("打印"));
    auto* exp = makeButton(w, "btnExport2", QStringLiteral("导出"));
    auto* exit = makeButton(w, "btnExit2", QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), w));
    bar->addWidget(tdate21);
    bar->addWidget(new QLabel(QStringLiteral("至"), w));
    bar->addWidget(tdate22);
    bar->addWidget(makePeriodButton(w, tdate21, tdate22, [this] { btnSearch2Click(); }));
    for (QWidget* b : std::initializer_list<QWidget*>{btnSearch2, rBg2, rTb2, prin, exp, exit})
        bar->addWidget(b);
    bar->addStretch(1);

    cxGrid21 = makeStatGrid(w, &Q_Yyfx1, kDayColumns);
    cxGrid21->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // The chart and the printout go through this model's rows as well as the grid, so it is set to
    // read the whole result.
    Q_Yyfx1.setReadWhole(true);
    comNr = contentBox(w, "comNr");
    DBChart_Tjh = new QChartView(new QChart, w);
    DBChart_Tjh->chart()->setTitle(QStringLiteral("按日分析"));
    auto* chartPage = new QWidget(w);
    auto* chartBox = new QVBoxLayout(chartPage);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(new QLabel(QStringLiteral("显示内容："), chartPage));
    chartRow->addWidget(comNr);
    chartRow->addStretch(1);
    chartBox->addLayout(chartRow);
    chartBox->addWidget(DBChart_Tjh, 1);
    view2 = new QStackedWidget(w);
    view2->addWidget(cxGrid21);
    view2->addWidget(chartPage);

    auto* box = new QVBoxLayout(w);
    box->addLayout(bar);
    box->addWidget(view2, 1);
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    // The clicked signal comes from the user and not from setChecked, so code that checks a radio
    // button must also set the page of the stack itself, as prepareTab does.
    connect(rBg2, &QRadioButton::clicked, this, [this] { view2->setCurrentIndex(0); });
    // The chart is built on switching to it, because btnSearch2Click skips it while the grid is
    // showing.
    connect(rTb2, &QRadioButton::clicked, this, [this] {
        view2->setCurrentIndex(1);
        setTab2Chart();
    });
    connect(comNr, &QComboBox::activated, this, [this] { setTab2Chart(); });
    connect(prin, &QPushButton::clicked, this, [this] { print(Daily); });
    connect(exp, &QPushButton::clicked, this, [this] { exportTab(Daily); });
    closeOn(exit);
    offerExport({cxGrid21}, [this] { exportTab(Daily); });
    return w;
}

// Builds the monthly tab on the same plan as the daily one, with year and month boxes in place of
// dates and Q_Yyfx2 as the model behind grid, chart and printout.
QWidget* TF_Yyfx::buildMonthly()
{
    auto* w = new QWidget(this);
    nian1 = spin(w, "nian1", 1900, 2100);
    yue1 = spin(w, "yue1", 1, 12);
    nian2 = spin(w, "nian2", 1900, 2100);
    yue2 = spin(w, "yue2", 1, 12);
    btnSearch3 = makeButton(w, "btnSearch3", QStringLiteral("统计(F2)"));
    rBg3 = new QRadioButton(QStringLiteral("表格显示"), w);
    rTb3 = new QRadioButton(QStringLiteral("图表显示"), w);
    auto* group = new QButtonGroup(w);
    group->addButton(rBg3);
    group->addButton(rTb3);
    rBg3->setChecked(true);
    auto* prin = makeButton(w, "btnPrin3", QStringLiteral("打印"));
    auto* exp = makeButton(w, "btnExport3", QStringLiteral("导出"));
    auto* exit = makeButton(w, "btnExit3", QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("统计月份："), w));
    bar->addWidget(nian1);
    bar->addWidget(new QLabel(QStringLiteral("年"), w));
    bar->addWidget(yue1);
    bar->addWidget(new QLabel(QStringLiteral("月"), w));
    bar->addWidget(new QLabel(QStringLiteral("至"), w));
    bar->addWidget(nian2);
    bar->addWidget(new QLabel(QStringLiteral("年"), w));
    bar->addWidget(yue2);
    bar->addWidget(new QLabel(QStringLiteral("月"), w));
    for (QWidget* b : std::initializer_list<QWidget*>{btnSearch3, rBg3, rTb3, prin, exp, exit})
        bar->addWidget(b);
    bar->addStretch(1);

    cxGrid2 = makeStatGrid(w, &Q_Yyfx2, kMonthColumns);
    cxGrid2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    cxGrid2->setSummary(1, DataGrid::SummaryKind::Count);
    Q_Yyfx2.setReadWhole(true);
    // The margin is worked out from the profit and xsje3, the amount without the tax column, not
    // from the total xsje. It is registered once here, whereas the daily tab adds its ratio after
    // every query.
    Q_Yyfx2.addComputed(gridColumn(kMonthColumns, "lrl"), [](const StatModel& m, int row) {
        return monthlyMargin(m.number(row, QStringLiteral("xslr")), m.number(row, QStringLiteral("xsje3")));
    });
    comNr3 = contentBox(w, "comNr3");
    DBChart3 = new QChartView(new QChart, w);
    DBChart3->chart()->setTitle(QStringLiteral("按月分析"));
    auto* chartPage = new QWidget(w);
    auto* chartBox = new QVBoxLayout(chartPage);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(new QLabel(QStringLiteral("统计内容："), chartPage));
    chartRow->addWidget(comNr3);
    chartRow->addStretch(1);
    chartBox->addLayout(chartRow);
    chartBox->addWidget(DBChart3, 1);
    view3 = new QStackedWidget(w);
    view3->addWidget(cxGrid2);
    view3->addWidget(chartPage);

    auto* box = new QVBoxLayout(w);
    box->addLayout(bar);
    box->addWidget(view3, 1);
    connect(btnSearch3, &QPushButton::clicked, this, [this] { btnSearch3Click(); });
    connect(rBg3, &QRadioButton::clicked, this, [this] { view3->setCurrentIndex(0); });
    connect(rTb3, &QRadioButton::clicked, this, [this] {
        view3->setCurrentIndex(1);
        setTab3Chart();
    });
    connect(comNr3, &QComboBox::activated, this, [this] { setTab3Chart(); });
    connect(prin, &QPushButton::clicked, this, [this] { print(Monthly); });
    connect(exp, &QPushButton::clicked, this, [this] { exportTab(Monthly); });
    closeOn(exit);
    offerExport({cxGrid2}, [this] { exportTab(Monthly); });
    return w;
}

// Sends the search key to the search of the tab in front; whatever is neither Overview nor Daily
// counts as Monthly.
void TF_Yyfx::searchKey()
{
    const int tab = pages->currentIndex();
    tab == Overview ? btnSearch1Click() : tab == Daily ? btnSearch2Click() : btnSearch3Click();
}

// F3 means today's figures on the first tab only. On the other tabs it goes on to the base class
// like the rest of the keys.
void TF_Yyfx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 && pages->currentIndex() == Overview) {
        btnSearch11Click();
        return;
    }
    StatWindow::keyPressEvent(event);
}

// Puts the window back to today's overview on each activation. The warehouses are filled before
// the search because btnSearch1Click gives up its figures when the list is empty.
void TF_Yyfx::FormActivate()
{
    // While this is set, neither the warehouse list nor a tab change starts a search, so the
    // explicit call below is the one that runs.
    opening = true;
    tdate11->setDate(QDate::currentDate());
    tdate12->setDate(QDate::currentDate());
    guard([this] { fillStatWarehouses(comCk); });
    pages->setCurrentIndex(Overview);
    btnSearch1Click();
    opening = false;
    // Links to windows not part of this program wait, as the main window's buttons do.
    for (auto it = links.begin(); it != links.end(); ++it)
        it.value()->setEnabled(isWindowAvailable(it.key()));
    // The tax setting is read at each activation, so a change to it shows the next time the window
    // is activated. The fields named here must be those marked S::Tax in the two column lists.
    const bool tax = isTrue(csHs);
    for (const char* f : {"cgje", "cgtaxje", "xsje", "xstaxje"})
        showGridColumn(cxGrid21, gridColumn(kDayColumns, QLatin1String(f)), tax);
    for (const char* f : {"cgje3", "cgtaxje3", "xsje3", "xstaxje3"})
        showGridColumn(cxGrid2, gridColumn(kMonthColumns, QLatin1String(f)), tax);
}

// Changing the index emits currentChanged, so prepareTab resets and searches the new tab. Asking
// for the tab already in front emits nothing and leaves its data as it is.
void TF_Yyfx::showTab(Tab tab) { pages->setCurrentIndex(tab); }

// Gives a tab its default period and searches it each time it comes to the front, so a period
// typed earlier is replaced on return. Opened on 17 May, the daily tab covers 1 to 17 May and the
// monthly tab January to December of that year. The overview has no branch, as FormActivate sets
// it up.
void TF_Yyfx::prepareTab(int tab)
{
    if (opening)
        return;
    const QDate today = QDate::currentDate();
    if (tab == Daily) {
        tdate21->setDate(QDate(today.year(), today.month(), 1));
        tdate22->setDate(today);
        // Back to the grid before the search, so that btnSearch2Click finds the chart button off
        // and does not build a chart nobody sees.
        rBg2->setChecked(true);
        view2->setCurrentIndex(0);
        btnSearch2Click();
    } else if (tab == Monthly) {
        nian1->setValue(today.year());
        nian2->setValue(today.year());
        yue1->setValue(1);
        yue2->setValue(12);
        rBg3->setChecked(true);
        view3->setCurrentIndex(0);
        btnSearch3Click();
    }
}

// Returns the text now on the label, as used by the overview printout, or an empty string when no
// label has that name.
QString TF_Yyfx::figure(const QString& name) const
{
    const QLabel* l = m_figures.value(name);
    return l ? l->text() : QString();
}

// The period and time labels are written first and change even when there is no warehouse to
// search for. The figures are all computed before the first label is set, so a failure in the
// computation leaves the previous figures standing together.
void TF_Yyfx::btnSearch1Click()
{
    date1->setText(tdate11->date().toString(QStringLiteral("yyyy-MM-dd")));
    date2->setText(tdate12->date().toString(QStringLiteral("yyyy-MM-dd")));
    date3->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    week->setText(getWeekDay() + QLatin1Char(' '));
    // Without an entry there is no warehouse key to pass to the filter.
    if (comCk->count() == 0)
        return;
    OverviewFilter f{tdate11->date(), tdate12->date(), getComboSn(comCk, comCk->currentIndex())};
    guard([&] {
        const QMap<QString, QString> texts = overviewTexts(businessOverview(f));
        // The map from overviewTexts decides what is updated: a key with no label is skipped, and
        // a label with no key keeps its text.
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (QLabel* l = m_figures.value(it.key()))
                l->setText(it.value());
    });
}

void TF_Yyfx::btnSearch11Click()
{
    tdate11->setDate(QDate::currentDate());
    tdate12->setDate(QDate::currentDate());
    btnSearch1Click();
}

// The order inside the guard matters: the query supplies xslr and xsje, the ratio adds lrl from
// them, and only then are the columns applied to the grid, lrl among them.
void TF_Yyfx::btnSearch2Click()
{
    guard([this] {
        Q_Yyfx1.setQuery(dailyAnalysisQuery(tdate21->date(), tdate22->date()));
        Q_Yyfx1.addRatio(QStringLiteral("lrl"), QStringLiteral("xslr"), QStringLiteral("xsje"));
        applyStatColumns(cxGrid21, &Q_Yyfx1, kDayColumns);
    });
    // A visible chart does not follow the model by itself and has to be rebuilt after each search.
    if (rTb2->isChecked())
        setTab2Chart();
}

// Needs no ratio step, since the margin column was registered with the model in buildMonthly.
void TF_Yyfx::btnSearch3Click()
{
    guard([this] {
        Q_Yyfx2.setQuery(monthlyAnalysisQuery(nian1->value(), yue1->value(), nian2->value(), yue2->value()));
        applyStatColumns(cxGrid2, &Q_Yyfx2, kMonthColumns);
    });
    if (rTb3->isChecked())
        setTab3Chart();
}

// Redraws from the rows already in Q_Yyfx1, so choosing another content costs no new query. The
// date column gives the points their labels, and the chosen caption doubles as the axis title.
void TF_Yyfx::setTab2Chart()
{
    ChartSetup s;
    s.title = QStringLiteral("按日分析");
    s.axisTitle = comNr->currentText();
    guard([&] {
        buildChart(DBChart_Tjh->chart(), s,
                   chartPoints(Q_Yyfx1, gridColumn(kDayColumns, "gl_kdrq"), gridColumn(kDayColumns, chartField(comNr, false))));
    });
}

// Passes true to chartField, which matters for the sales amount alone: quantity and profit have
// the same field names in both lists.
void TF_Yyfx::setTab3Chart()
{
    ChartSetup s;
    s.title = QStringLiteral("按月分析");
    s.axisTitle = comNr3->currentText();
    guard([&] {
        buildChart(DBChart3->chart(), s,
                   chartPoints(Q_Yyfx2, gridColumn(kMonthColumns, "js_rq"), gridColumn(kMonthColumns, chartField(comNr3, true))));
    });
}

// Opens the window behind a section heading. It returns false when the class is unknown or
// unavailable, when the check fails or refuses, or when the window can't be created; true comes
// only after runModal has returned, which by default is once the window is closed.
bool TF_Yyfx::openLink(const QString& windowClass)
{
    const AnalysisLink* link = nullptr;
    for (const AnalysisLink& l : analysisLinks())
        if (l.windowClass == windowClass)
            link = &l;
    if (!link || !isWindowAvailable(windowClass))
        return false;
    QString refusal;
    bool failed = false;
    guard([&] {
        // The guard does not pass a failure on to the caller, so the flag is raised before the
        // check and lowered after it. If the check breaks off, the flag stays up and the window is
        // not opened as though no refusal had been given.
        failed = true;
        refusal = analysisLinkRefusal(*link);
        failed = false;
    });
    if (failed)
        return false;
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    // A window is created at the first click and reused afterwards, so state left in it can still
    // be there at the next opening. Whatever must hold at each opening belongs after this block,
    // like the pending tab and the title below.
    QDialog* w = m_windows.value(windowClass);
    if (!w) {
        w = createWindow(windowClass, this);
        if (!w)
            return false;
        m_windows.insert(windowClass, w);
    }
    // The transfers and the losses open on their documents awaiting approval.
    if (auto* doc = qobject_cast<DocWindow*>(w); doc && (windowClass == QLatin1String("TF_Kcdb") || windowClass == QLatin1String("TF_Bsby")))
        doc->startOnPendingTab();
    if (windowClass == QLatin1String("TF_Kccx"))
        w->setWindowTitle(QStringLiteral("库存商品变动查询"));
    runModal(*w);
    return true;
}

// Builds a list report for the given tab. The layout comes first, because buildListReport returns
// the Report that the rows and the variables for the bracketed names are then put into.
void TF_Yyfx::print(Tab tab)
{
    // Decimal places are held between 0 and 6: a setting of 8 prints 6 places, and -1 prints none.
    const int je = qBound(0, jeDigits, 6), sl = qBound(0, slDigits, 6);
    ListReport setup;
    Report r;
    guard([&] {
        if (tab == Overview) {
            setup.title = QStringLiteral("营业(综合)分析");
            setup.leftNote = QStringLiteral("统计时间：[date1] 至 [date2]");
            setup.rightNote = QStringLiteral("当前时间：[date3] [week]");
            setup.columns = {{"项目", "caption", 50}, {"数值", "value", 50}};
            setup.groupBy = QStringLiteral("section");
            setup.footer = {QStringLiteral("操作员：[aName]")};
            r = buildListReport(setup);
            // The overview has no model, so its columns and rows are put together by hand. The
            // section column exists for grouping and must match the groupBy name.
            r.data.columns = {QStringLiteral("section"), QStringLiteral("caption"), QStringLiteral("value")};
            for (const Section& s : kSections)
                for (const auto& [caption, name] : s.labels) {
                    // The printed transfer section names its documents and quantity as such.
                    QString c = QString::fromUtf8(caption);
                    if (QLatin1String(name) == QLatin1String("djzs"))
                        c = QStringLiteral("调拨单数：");
                    else if (QLatin1String(name) == QLatin1String("dczl"))
                        c = QStringLiteral("调拨数量：");
                    else if (QLatin1String(name) == QLatin1String("drzl"))
                        continue;
                    // The section caption is repeated on each row, which keeps the rows of one
                    // group next to each other in the order of kSections.
                    r.data.rows << QVariantList{QString::fromUtf8(s.link), c, figure(QLatin1String(name))};
                    r.setVariable(QLatin1String(name), figure(QLatin1String(name)));
                }
            // The dates come from the labels, not the date editors, so the heading shows the
            // period of the last search even if the editors have been changed since.
            r.setVariable(QStringLiteral("date1"), date1->text());
            r.setVariable(QStringLiteral("date2"), date2->text());
            r.setVariable(QStringLiteral("date3"), date3->text());
            r.setVariable(QStringLiteral("week"), week->text());
            r.setVariable(QStringLiteral("aName"), adminName);
        } else if (tab == Daily) {
            setup.title = QStringLiteral("营业(每日)分析");
            setup.leftNote = QStringLiteral("统计时间：[date1] 至 [date2]");
            setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
            // The amounts printed are the totals, cgzje and xszje. The tax columns are left out
            // whatever the tax setting shows on screen.
            setup.columns = {{"日期", "gl_kdrq", 16},          {"采购数量", "cgsl", 14, sl, true}, {"采购金额", "cgzje", 16, je, true},
                             {"销售数量", "xssl", 14, sl, true}, {"销售金额", "xszje", 16, je, true}, {"销售成本", "xscb", 16, je, true},
                             {"销售利润", "xslr", 16, je, true}, {"毛利率(%)", "lrl", 12, 2}};
            r = buildListReport(setup);
            r.data = statReportData(Q_Yyfx1);
            r.setVariable(QStringLiteral("date1"), statDate(tdate21->date()));
            r.setVariable(QStringLiteral("date2"), statDate(tdate22->date()));
        } else {
            setup.title = QStringLiteral("营业(每月)分析");
            setup.leftNote = QStringLiteral("统计日期：[date1] 至 [date2]");
            setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
            // The captions match the daily report, but the totals are called cgje and xsje here.
            setup.columns = {{"统计月份", "js_rq", 14},          {"库存数量", "sl", 14, sl},          {"库存总额", "zje", 16, je},
                             {"采购数量", "cgsl", 14, sl, true},  {"采购金额", "cgje", 16, je, true},  {"销售数量", "xssl", 14, sl, true},
                             {"销售金额", "xsje", 16, je, true},  {"销售成本", "xscb", 16, je, true},  {"销售利润", "xslr", 16, je, true},
                             {"毛利率(%)", "lrl", 12, 2}};
            r = buildListReport(setup);
            r.data = statReportData(Q_Yyfx2);
            // Pads the month to two digits: year 2024 and month 3 give "2024年 03月".
            auto month = [](int y, int m) { return QStringLiteral("%1年 %2月").arg(y).arg(m, 2, 10, QLatin1Char('0')); };
            r.setVariable(QStringLiteral("date1"), month(nian1->value(), yue1->value()));
            r.setVariable(QStringLiteral("date2"), month(nian2->value(), yue2->value()));
        }
        runReport(r);
    });
}

// Every tab but Monthly falls to the daily grid, so this suits only the two tabs that have one.
// The grid is exported even while the chart is in front.
void TF_Yyfx::exportTab(Tab tab)
{
    DataGrid* g = tab == Monthly ? cxGrid2 : cxGrid21;
    exportGrid(g);
}
