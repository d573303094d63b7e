/*
 * Builds and runs a dialog that analyses one goods on two tabs: a table of its sales against all
 * goods and its class, and a line chart of its sold quantity by day or month. setGoods has to come
 * before the dialog is shown, because showEvent runs FormActivate, which computes and reads the
 * table for the stored code. Changing the tab or choosing a radio button sets a default period and
 * calls the matching search, which queries and redraws the one chart both views share. When the
 * dialog finishes, FormClose clears the working rows and the models. Database work goes through
 * guard.
 */
#include "statistics/spxstj_fx.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/ui/period.h"
#include "core/sysvars.h"
#include "platform/chartbuilder.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "statistics/spxstj_fxrules.h"
#include "statistics/statpattern.h"
#include "platform/dbguard.h"

TF_Spxstj_Fx::TF_Spxstj_Fx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxstj_Fx"));
    setWindowTitle(QStringLiteral("单品分析"));
    resize(820, 560);

    spmc = new QLabel(QStringLiteral("商品名称："), this);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* head = new QHBoxLayout;
    head->addWidget(spmc, 1);
    head->addWidget(btnExit);

    cxPage = new QTabWidget(this);
    grid = new DataGrid(cxPage);
    grid->setModel(&Q_Tjfx);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxPage->addTab(grid, QStringLiteral("表格显示"));

    auto* chartPage = new QWidget(cxPage);
    auto* chartBox = new QVBoxLayout(chartPage);
    auto* choice = new QHBoxLayout;
    rRfx = new QRadioButton(QStringLiteral("按日分析"), chartPage);
    rYfx = new QRadioButton(QStringLiteral("按月分析"), chartPage);
    auto* group = new QButtonGroup(this);
    group->addButton(rRfx);
    group->addButton(rYfx);
    rRfx->setChecked(true);
    choice->addWidget(rRfx);
    choice->addWidget(rYfx);

    // The day and month panels sit in the same row. Neither is hidden here; rRfxClick and
    // rYfxClick show one and hide the other, and the first change to the chart tab calls
    // rRfxClick.
    panelDay = new QWidget(chartPage);
    auto* day = new QHBoxLayout(panelDay);
    day->setContentsMargins(0, 0, 0, 0);
    tdate11 = makeDateEdit(panelDay, "tdate11");
    tdate12 = makeDateEdit(panelDay, "tdate12");
    btnSearch1 = makeButton(panelDay, "btnSearch1", QStringLiteral("查询"));
    day->addWidget(new QLabel(QStringLiteral("查询日期："), panelDay));
    day->addWidget(tdate11);
    day->addWidget(new QLabel(QStringLiteral("至"), panelDay));
    day->addWidget(tdate12);
    day->addWidget(btnSearch1);

    panelMonth = new QWidget(chartPage);
    auto* month = new QHBoxLayout(panelMonth);
    month->setContentsMargins(0, 0, 0, 0);
    // The ranges keep years at four digits and months at 1 to 12, which the text comparison of
    // months in goodsMonthlySalesSql needs.
    auto spin = [this](int lo, int hi) {
        auto* s = new QSpinBox(panelMonth);
        s->setRange(lo, hi);
        return s;
    };
    nian1 = spin(1900, 2100);
    yue1 = spin(1, 12);
    nian2 = spin(1900, 2100);
    yue2 = spin(1, 12);
    btnSearch2 = makeButton(panelMonth, "btnSearch2", QStringLiteral("查询"));
    month->addWidget(new QLabel(QStringLiteral("统计月份："), panelMonth));
    month->addWidget(nian1);
    month->addWidget(new QLabel(QStringLiteral("年"), panelMonth));
    month->addWidget(yue1);
    month->addWidget(new QLabel(QStringLiteral("月 至"), panelMonth));
    month->addWidget(nian2);
    month->addWidget(new QLabel(QStringLiteral("年"), panelMonth));
    month->addWidget(yue2);
    month->addWidget(new QLabel(QStringLiteral("月"), panelMonth));
    month->addWidget(btnSearch2);
    choice->addWidget(panelDay);
    choice->addWidget(panelMonth);
    choice->addStretch(1);
    // The view owns the chart. Both searches draw into this same chart, so the latest search
    // decides what is shown.
    DBChart_Tjh = new QChartView(new QChart, chartPage);
    DBChart_Tjh->setRenderHint(QPainter::Antialiasing);
    chartBox->addLayout(choice);
    chartBox->addWidget(DBChart_Tjh, 1);
    cxPage->addTab(chartPage, QStringLiteral("图表显示"));

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(cxPage, 1);

    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after both addTab calls, since adding the first page already emits currentChanged
    // and would start a query before a goods is set. It also fires on the way back to the table.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { rRfxClick(); });
    connect(rRfx, &QRadioButton::clicked, this, [this] { rRfxClick(); });
    connect(rYfx, &QRadioButton::clicked, this, [this] { rYfxClick(); });
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    // finished comes however the dialog is ended, by the button, Escape or the window's close box,
    // so the clearing hangs on it and not on btnExit.
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

void TF_Spxstj_Fx::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

void TF_Spxstj_Fx::setGoods(const QString& gSn, const QString& gName)
{
    // Only stores the code: the table keeps its old goods until the next FormActivate, while the
    // chart searches read m_gSn each time they run.
    m_gSn = gSn;
    spmc->setText(QStringLiteral("商品名称：") + gName);
}

void TF_Spxstj_Fx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spxstj_Fx::FormActivate()
{
    guard([this] {
        // Has to run before the select below, which only reads the rows that this call writes.
        initFxValue(m_gSn, QDate::currentDate());
        const StatSelect table = fxTableSql();
        openQuery(Q_Tjfx, table.sql, table.params);
        const QStringList captions{QStringLiteral("分析项目"), QStringLiteral("全年合计"), QStringLiteral("当月合计"),
                                   QStringLiteral("当日合计")};
        // The model refuses a caption for a column it does not have yet, so the captions follow
        // the query. They are set at each opening because clear() in FormClose drops them.
        for (int i = 0; i < captions.size(); ++i)
            Q_Tjfx.setHeaderData(i, Qt::Horizontal, captions.at(i));
        grid->view()->setColumnWidth(0, 240);
        for (int i = 1; i < 4; ++i)
            grid->view()->setColumnWidth(i, 140);
    });
    // Reopening a dialog that was left on the chart tab changes the index here. With signals on,
    // that would run rRfxClick and its chart query although the table is to be shown.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
}

void TF_Spxstj_Fx::FormClose()
{
    // The rows written by initFxValue are needed only while the dialog is open. Clearing the
    // models also lets go of their queries and records.
    guard([] { clearTempSpxf(); });
    Q_Tjfx.clear();
    Q_ChartDpfx1.clear();
    Q_ChartDpfx2.clear();
}

void TF_Spxstj_Fx::rRfxClick()
{
    panelDay->show();
    panelMonth->hide();
    // The dates go back to this month on each call, so a period typed by the user is lost after a
    // change of tab; btnSearch1 alone keeps it.
    const auto range = periodRange(Period::ThisMonth, QDate::currentDate());
    tdate11->setDate(range.first);
    tdate12->setDate(range.second);
    // setChecked does not emit clicked, so this does not call the method again. It is needed when
    // a change of tab brings us here while the month button is still checked.
    rRfx->setChecked(true);
    btnSearch1Click();
}

void TF_Spxstj_Fx::rYfxClick()
{
    panelMonth->show();
    panelDay->hide();
    // The default is the whole current year, January to December; months still to come simply have
    // no rows.
    const int year = QDate::currentDate().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    rYfx->setChecked(true);
    btnSearch2Click();
}

void TF_Spxstj_Fx::btnSearch1Click()
{
    guard([this] {
        // Takes the dates as they stand in the editors. Columns 0 and 1 given to chartPoints are
        // the day and its summed quantity, in the order goodsDailySalesSql selects them.
        const StatSelect days = goodsDailySalesSql(m_gSn, tdate11->date(), tdate12->date());
        openQuery(Q_ChartDpfx1, days.sql, days.params);
        ChartSetup s;
        s.kind = ChartSetup::Line;
        s.title = QStringLiteral("按日分析");
        buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_ChartDpfx1, 0, 1));
    });
}

void TF_Spxstj_Fx::btnSearch2Click()
{
    guard([this] {
        // The same path as the daily search with its own model; column 0 is here the month text,
        // such as 2024-05.
        const StatSelect months = goodsMonthlySalesSql(m_gSn, nian1->value(), yue1->value(), nian2->value(), yue2->value());
        openQuery(Q_ChartDpfx2, months.sql, months.params);
        ChartSetup s;
        s.kind = ChartSetup::Line;
        s.title = QStringLiteral("按月分析");
        buildChart(DBChart_Tjh->chart(), s, chartPoints(Q_ChartDpfx2, 0, 1));
    });
}
