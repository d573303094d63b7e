/*
 * Builds a window of three sales rankings, by goods, by cashier and by goods class, each on a tab
 * with a date range, a filter, a list and a chart. What the tabs have in common sits in pages[t],
 * and the same index picks the columns, title and print template. A search sets the query on the
 * tab's model, from which the list, chart, printout and export are then made. FormActivate resets
 * and searches the goods tab; the other two are reset and searched when the user switches to them.
 * m_settingUp holds back signal handlers while code changes the widgets.
 */
#include "members/posxs_ph.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/period.h"
#include "members/posreportrules.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/report.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// The three lists differ only in their code and name columns. The name field must stay second,
// because drawChart takes its labels from position 1.
QList<GridColumn> columns(const char* codeField, const char* codeTitle, const char* nameField, const char* nameTitle)
{
    return {{codeField, codeTitle, C::Text, 100},
            {nameField, nameTitle, C::Text, 180},
            {"sl", "销售数量", C::Quantity, 90, true},
            {"zje", "总销售额", C::Amount, 110, true, S::SalePrice},
            {"lr", "利润", C::Amount, 100, true, S::SalePrice},
            {"lrl", "毛利率(%)", C::Rate, 80, false, S::SalePrice}};
}

// Indexed by Tab, like kTitles, kTemplates and pages: 0 goods, 1 cashier, 2 class. A change to the
// order of the tabs has to be made in all of them.
const QList<GridColumn> kColumns[3] = {columns("g_sn", "商品编号", "gname", "商品名称"), columns("a_sn", "操作员编号", "a_name", "操作员姓名"),
                                       columns("gc_sn", "类别编号", "gcname", "类别名称")};
const char* const kTitles[3] = {"商品销售排行", "收银员销售排行", "商品类别销售排行"};
const char* const kTemplates[3] = {"possxph1", "possxph2", "possxph3"};
// Paired with kContentFields by position. The chart's content choice is an index into both, so
// choice 2, "销售利润", plots the field lr; reordering one list alone would plot a figure that does
// not match its axis title.
const QStringList kContents = {QStringLiteral("总销售额"), QStringLiteral("销售数量"), QStringLiteral("销售利润"), QStringLiteral("销售利润率")};
const QStringList kContentFields = {QStringLiteral("zje"), QStringLiteral("sl"), QStringLiteral("lr"), QStringLiteral("lrl")};

}  // namespace

// Signals are connected only after their widgets are filled, since adding the first page or the
// first combo item already changes the current index and would call the handlers half way through
// the setup.
TF_Posxs_Ph::TF_Posxs_Ph(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Ph", QStringLiteral("POS 销售排行"), 1000, 680)
{
    auto* body = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    body->addWidget(tabs, 1);
    body->addWidget(new QLabel(QStringLiteral("说明：查询显示的总金额不包括优惠金额"), this));
    StatModel* models[3] = {&Q_Posxsph1, &Q_Posxsph2, &Q_Posxsph3};
    classPanel = new ClassPanel(this);
    classPanel->hide();

    for (int t = 0; t < 3; ++t) {
        Page& p = pages[t];
        p.model = models[t];
        // Each list groups the whole period's ledger; its count and footer come with the first page.
        p.model->setCountedWithFirstPage(true);
        auto* w = new QWidget(tabs);
        auto* box = new QVBoxLayout(w);
        // The numbering runs on across the tabs: tdate1 and tdate2 for t = 0, tdate3 and tdate4
        // for t = 1, tdate5 and tdate6 for t = 2.
        const QByteArray from = "tdate" + QByteArray::number(2 * t + 1), to = "tdate" + QByteArray::number(2 * t + 2);
        // In this window the last month runs to yesterday: today's sales are still coming in.
        QHBoxLayout* bar = periodRow(
            p.range, QStringLiteral("查询日期："), QStringLiteral("至"),
            [this, t] {
                PosRange& r = pages[t].range;
                const QDate today = QDate::currentDate();
                // The callback is not told which preset was chosen, so the last month is
                // recognised by its two dates. Only the end date moves, and it has to move before
                // search(t) reads the range.
                if (qMakePair(r.date1(), r.date2()) == periodRange(Period::LastMonth, today))
                    r.to->setDate(today.addDays(-1));
                search(t);
            },
            from.constData(), to.constData(), w);
        if (t == Goods) {
            bar->addWidget(new QLabel(QStringLiteral("商品名称："), w));
            tName = makePosKeyBox(w, "tName");
            tName->setMaxLength(32);
            bar->addWidget(tName);
        } else if (t == Cashier) {
            comAdmin = addCashierPicker(bar, QStringLiteral("收银员名称："), w);
        } else {
            bar->addWidget(new QLabel(QStringLiteral("类别名称："), w));
            tClass = new QLineEdit(w);
            tClass->setObjectName(QStringLiteral("tClass"));
            tClass->setReadOnly(true);
            QAction* pick = tClass->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
            // The panel belongs to no layout, so it is placed by hand and raised above the tabs.
            connect(pick, &QAction::triggered, this, [this] {
                classPanel->setGeometry(20, 80, 320, 420);
                classPanel->show();
                classPanel->raise();
            });
            bar->addWidget(tClass);
        }
        p.btnSearch = makeButton(w, "btnSearch", QStringLiteral("查询(F2)"));
        bar->addWidget(p.btnSearch);
        bar->addStretch(1);
        box->addLayout(bar);

        p.inner = new QTabWidget(w);
        p.grid = makePosGrid(w, p.model, kColumns[t], QStringLiteral("记录数："));
        p.inner->addTab(p.grid, QStringLiteral("表格显示"));
        auto* chartPage = new QWidget(p.inner);
        auto* chartBox = new QVBoxLayout(chartPage);
        auto* chartRow = new QHBoxLayout;
        chartRow->addWidget(new QLabel(QStringLiteral("显示内容："), chartPage));
        p.content = makeCombo(chartPage, "content");
        p.content->addItems(kContents);
        chartRow->addWidget(p.content);
        p.bar = new QRadioButton(QStringLiteral("柱状显示"), chartPage);
        p.pie = new QRadioButton(QStringLiteral("饼状显示"), chartPage);
        p.bar->setChecked(true);
        chartRow->addWidget(p.bar);
        chartRow->addWidget(p.pie);
        chartRow->addStretch(1);
        chartBox->addLayout(chartRow);
        p.chart = new QChartView(new QChart, chartPage);
        chartBox->addWidget(p.chart, 1);
        p.inner->addTab(chartPage, QStringLiteral("图形显示"));
        box->addWidget(p.inner, 1);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        p.btnPrint = makeButton(w, "btnPrint", QStringLiteral("打印"));
        p.btnExport = makeButton(w, "btnExport", QStringLiteral("导出"));
        p.btnExit = makeButton(w, "btnExit", QStringLiteral("退出"));
        for (QPushButton* b : {p.btnPrint, p.btnExport, p.btnExit})
            buttons->addWidget(b);
        box->addLayout(buttons);
        tabs->addTab(w, QString::fromUtf8(kTitles[t]));

        connect(p.btnSearch, &QPushButton::clicked, this, [this, t] { search(t); });
        connect(p.btnPrint, &QPushButton::clicked, this, [this, t] { print(t); });
        connect(p.btnExport, &QPushButton::clicked, this, [this, t] { exportGrid(pages[t].grid, QString::fromUtf8(kTitles[t])); });
        connect(p.btnExit, &QPushButton::clicked, this, &QDialog::reject);
        // Page 1 is the chart because it is added second. Drawing waits until that page is opened,
        // so looking at the list alone never loads the rows a chart needs.
        connect(p.inner, &QTabWidget::currentChanged, this, [this, t](int i) {
            if (i == 1 && !m_settingUp)
                drawChart(t);
        });
        // setChecked does not emit clicked, so resetPage can tick the bar button without causing a
        // redraw, and no test of m_settingUp is needed here.
        connect(p.bar, &QRadioButton::clicked, this, [this, t] { drawChart(t); });
        connect(p.pie, &QRadioButton::clicked, this, [this, t] { drawChart(t); });
        connect(p.content, &QComboBox::currentIndexChanged, this, [this, t] {
            if (!m_settingUp)
                drawChart(t);
        });
    }
    // The box only displays the name; the query takes the class number from the panel itself.
    connect(classPanel, &ClassPanel::confirmed, this, [this](const QString& name) {
        tClass->setText(name);
        search(Class);
    });
    // Coming back to the goods tab leaves its range and list as they were, while the other two
    // start again from this month. Their cashier and class choices are not part of that reset.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int t) {
        if (m_settingUp || t == Goods)
            return;
        resetPage(t);
        search(t);
    });
    bindKey(Qt::Key_F2, [this] { search(tabs->currentIndex()); });
}

// Puts a tab back to this month, the first content, the bar chart and the list page without
// drawing. The former flag value is restored, not simply set to false, because FormActivate calls
// this with the flag already up and still has widgets to change afterwards.
void TF_Posxs_Ph::resetPage(int tab)
{
    Page& p = pages[tab];
    const bool was = m_settingUp;
    m_settingUp = true;
    p.range.setThisMonth();
    p.content->setCurrentIndex(0);
    p.bar->setChecked(true);
    p.inner->setCurrentIndex(0);
    m_settingUp = was;
}

void TF_Posxs_Ph::FormActivate()
{
    m_settingUp = true;
    resetPage(Goods);
    fillPosCashiers(comAdmin);
    tabs->setCurrentIndex(Goods);
    tName->clear();
    classPanel->hide();
    // Reloaded before its name is read, so that the box shows the class the panel holds after the
    // reload.
    classPanel->reload();
    tClass->setText(classPanel->className());
    const GridRights rights{true, rightSj, true, true, true, true};
    // The pointer difference gives the tab index: for pages[2] it is 2, which picks the class
    // columns.
    for (Page& p : pages) {
        applyGridRights(p.grid, kColumns[&p - pages], rights);
        p.btnPrint->setEnabled(rightSj);
    }
    m_settingUp = false;
    search(Goods);
}

// Sets the tab's query from its two dates and its one filter: the typed goods name, the picked
// cashier or the picked class. Widgets are read at the time of the call, so they must be up to
// date before it.
void TF_Posxs_Ph::search(int tab)
{
    Page& p = pages[tab];
    guard([&] {
        const QDate d1 = p.range.date1(), d2 = p.range.date2();
        if (tab == Goods)
            p.model->setQuery(posPhGoodsQuery(d1, d2, posSearchKey(tName->text())));
        else if (tab == Cashier)
            p.model->setQuery(posPhCashierQuery(d1, d2, posPickedSn(comAdmin)));
        else
            p.model->setQuery(posPhClassQuery(d1, d2, classPanel->classSn()));
        // The margin is registered as a ratio of lr and zje before the columns are applied,
        // because lrl is one of those columns and can also be charted.
        p.model->addRatio(QStringLiteral("lrl"), QStringLiteral("lr"), QStringLiteral("zje"));
        applyStatColumns(p.grid, p.model, kColumns[tab]);
    });
}

void TF_Posxs_Ph::drawChart(int tab)
{
    Page& p = pages[tab];
    if (p.model->totalRows() == 0)
        return;
    // The list may so far hold only its first page, and the chart has to cover the whole ranking.
    p.model->loadAll();
    ChartSetup setup;
    setup.kind = p.pie->isChecked() ? ChartSetup::Pie : ChartSetup::Bar;
    setup.legend = setup.kind == ChartSetup::Pie;
    setup.title = QString::fromUtf8(kTitles[tab]);
    setup.axisTitle = p.content->currentText();
    // Position 1 is the name column, so the points are labelled with the goods, cashier or class
    // name. The content index picks the value: 0 gives zje, 3 gives lrl.
    const int label = gridColumn(kColumns[tab], kColumns[tab].at(1).field);
    const int value = gridColumn(kColumns[tab], kContentFields.at(p.content->currentIndex()));
    buildChart(p.chart->chart(), setup, chartPoints(*p.model, label, value));
}

QChart* TF_Posxs_Ph::chartOf(int tab) const { return pages[tab].chart->chart(); }

// FormActivate already disables the button without rightSj; the test here also covers calls that
// do not come from the button.
void TF_Posxs_Ph::print(int tab)
{
    if (!rightSj)
        return;
    printTemplate(QString::fromUtf8(kTemplates[tab]), *pages[tab].model, posRangeVariables(pages[tab].range));
}
