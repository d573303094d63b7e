/*
 * Shows finance charts chosen from a tree: two pies and two monthly charts, on two pages of a
 * stack. Choosing a pie has the rules build its lines, reads them back as points and draws them.
 * Choosing a monthly node resets the month range, queries the points and keeps them in
 * monthPoints, so that redraw can change between bars and lines without the database. The selected
 * node, held in m_node, decides which query and title apply, and the monthly methods do nothing
 * while a pie is selected.
 */
#include "finance/cwbbchart.h"

#include <QChart>
#include <QDate>
#include <QPainter>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "finance/wlzwrules.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/prompt.h"

namespace {
// The order must match the Node enum: a node's value is used as index for its tree item and for
// its chart title.
const char* const kNodes[] = {"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"};

// Expects the label in column 0 and the value in column 1. The result is finished once its rows
// are copied. A DbError passes through to the callers, which both read inside a try block.
QList<ChartPoint> readPoints(const SqlText& t)
{
    QList<ChartPoint> points;
    QSqlQuery& q = openSelect(t.sql, t.params);
    while (q.next())
        points.append({q.value(0).toString(), q.value(1).toDouble()});
    q.finish();
    return points;
}
}  // namespace

CwbbCharts::CwbbCharts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CwbbCharts"));
    auto* h = new QHBoxLayout(this);
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("chartTree"));
    tree->setHeaderHidden(true);
    tree->setMaximumWidth(180);
    for (const char* n : kNodes)
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(n)}));
    h->addWidget(tree);
    stack = new QStackedWidget(this);
    // The pie must be added first: chooseNode and redraw select pages by number, 0 for the pie and
    // 1 for the monthly page. Each view takes ownership of the chart passed to it.
    pieView = new QChartView(new QChart, stack);
    pieView->setRenderHint(QPainter::Antialiasing);
    stack->addWidget(pieView);
    auto* monthly = new QWidget(stack);
    auto* mv = new QVBoxLayout(monthly);
    auto* bar = new QHBoxLayout;
    auto spin = [monthly](const char* name, int lo, int hi) {
        auto* s = new QSpinBox(monthly);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(lo, hi);
        return s;
    };
    year1 = spin("year1", 2000, 2099);
    month1 = spin("month1", 1, 12);
    year2 = spin("year2", 2000, 2099);
    month2 = spin("month2", 1, 12);
    bar->addWidget(new QLabel(QStringLiteral("统计月份："), monthly));
    bar->addWidget(year1);
    bar->addWidget(new QLabel(QStringLiteral("年"), monthly));
    bar->addWidget(month1);
    bar->addWidget(new QLabel(QStringLiteral("月"), monthly));
    bar->addWidget(new QLabel(QStringLiteral("至"), monthly));
    bar->addWidget(year2);
    bar->addWidget(new QLabel(QStringLiteral("年"), monthly));
    bar->addWidget(month2);
    bar->addWidget(new QLabel(QStringLiteral("月"), monthly));
    btnTj = makeButton(monthly, "btnTj", QStringLiteral("统计(F2)"));
    bar->addWidget(btnTj);
    rBar = new QRadioButton(QStringLiteral("柱状图形"), monthly);
    rLine = new QRadioButton(QStringLiteral("曲线图形"), monthly);
    rBar->setChecked(true);
    bar->addWidget(rBar);
    bar->addWidget(rLine);
    bar->addStretch();
    mv->addLayout(bar);
    monthView = new QChartView(new QChart, monthly);
    monthView->setRenderHint(QPainter::Antialiasing);
    mv->addWidget(monthView, 1);
    stack->addWidget(monthly);
    h->addWidget(stack, 1);
    // The position of the clicked item, 0 to 3, becomes the Node. chooseNode sets the current item
    // itself, but that does not emit itemClicked, so it does not call itself again.
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { chooseNode(Node(tree->indexOfTopLevelItem(item))); });
    connect(btnTj, &QPushButton::clicked, this, [this] { btnTjClick(); });
    // clicked comes from the user and not from setChecked, so the reset of rBar in chooseNode
    // causes no extra drawing.
    connect(rBar, &QRadioButton::clicked, this, [this] { redraw(); });
    connect(rLine, &QRadioButton::clicked, this, [this] { redraw(); });
}

QChart* CwbbCharts::pieChart() const { return pieView->chart(); }
QChart* CwbbCharts::monthChart() const { return monthView->chart(); }

void CwbbCharts::chooseNode(Node node)
{
    m_node = node;
    // None is -1 and has no tree item to select.
    if (node >= 0)
        tree->setCurrentItem(tree->topLevelItem(node));
    if (node == MonthlyProfit || node == MonthlyExpense) {
        const int year = QDate::currentDate().year();
        year1->setValue(year);
        year2->setValue(year);
        month1->setValue(1);
        month2->setValue(12);
        // Has to precede btnTjClick, whose redraw reads the button to choose between bars and
        // lines.
        rBar->setChecked(true);
        btnTjClick();
        return;
    }
    if (node != IncomePie && node != ExpensePie)
        return;
    // Building comes before reading, because pieLinesSql selects the lines this call has just
    // written. On failure the method leaves with the previous chart still in place.
    const FinanceOutcome built = node == IncomePie ? buildIncomePie() : buildExpensePie();
    if (!built.ok) {
        Prompt::error(built.message, Prompt::kSystemTitle, this);
        return;
    }
    try {
        stack->setCurrentIndex(0);
        ChartSetup setup;
        setup.kind = ChartSetup::Pie;
        setup.legend = true;
        setup.title = QString::fromUtf8(kNodes[node]);
        buildChart(pieChart(), setup, readPoints(pieLinesSql()));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void CwbbCharts::btnTjClick()
{
    if (m_node != MonthlyProfit && m_node != MonthlyExpense)
        return;
    const QString from = chartMonth(year1->value(), month1->value());
    const QString to = chartMonth(year2->value(), month2->value());
    try {
        // The points are replaced after the read has succeeded. If it throws, monthPoints keeps
        // the earlier result and nothing is redrawn.
        monthPoints = readPoints(m_node == MonthlyProfit ? monthlyProfitSql(from, to) : monthlyExpenseSql(from, to));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    redraw();
}

// Draws from monthPoints alone, so a change of style costs no query. It also brings the monthly
// page to the front, which is how that page replaces a pie.
void CwbbCharts::redraw()
{
    if (m_node != MonthlyProfit && m_node != MonthlyExpense)
        return;
    stack->setCurrentIndex(1);
    ChartSetup setup;
    setup.kind = rBar->isChecked() ? ChartSetup::Bar : ChartSetup::Line;
    setup.title = QString::fromUtf8(kNodes[m_node]);
    buildChart(monthChart(), setup, monthPoints);
}
