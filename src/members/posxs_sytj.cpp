/*
 * Shows what each cashier took between two moments, with that cashier's tickets below. search()
 * fills the upper list from the dates, times and picked cashier, then showCashier() fills the
 * lower list for the current upper row; a click on another row repeats only the second step.
 * from() and to() supply the bounds for both queries. Viewing a ticket works on the lower list,
 * while printing and exporting take a list index.
 */
#include "members/posxs_sytj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/doc/gridcolumns.h"
#include "members/posreportrules.h"
#include "platform/grid.h"
#include "platform/report/report.h"

namespace {

using C = GridColumn;

// showCashier reads a_name from the current row, for the caption and for the ticket query.
const QList<GridColumn> kCashierColumns = {{"sn", "收银员编号", C::Text, 100}, {"a_name", "收银员名称", C::Text, 120},
                                           {"yfje", "应收金额", C::Amount, 110, true}, {"sfje", "实收金额", C::Amount, 110, true}};

const QList<GridColumn> kTicketColumns = {
    {"gl_djh", "单据号", C::Text, 120},         {"pos_xsrq", "开单日期", C::Text, 140},    {"pos_yfje", "应收金额", C::Amount, 90, true},
    {"pos_sfje", "实收金额", C::Amount, 90, true}, {"pos_mlje", "抹零金额", C::Amount, 80, true}, {"pos_xj", "现金", C::Amount, 80, true},
    {"pos_zlje", "找零", C::Amount, 70, true},   {"pos_czk", "储值卡", C::Amount, 80, true},  {"pos_yhk", "银行卡", C::Amount, 80, true},   {"pos_djq", "代金券", C::Amount, 80, true}};

// Seconds are part of the format so that they can be seen and edited; the default end time of
// 23:59:59 relies on them.
QTimeEdit* timeEdit(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

}  // namespace

TF_Posxs_Sytj::TF_Posxs_Sytj(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Sytj", QStringLiteral("收银员收银统计"), 1000, 680)
{
    auto* body = new QVBoxLayout;
    QHBoxLayout* bar = periodRow(range, QStringLiteral("查询时间："), QStringLiteral("至："), [this] { search(); });
    ttime1 = timeEdit(this, "ttime1");
    ttime2 = timeEdit(this, "ttime2");
    // Each time sits beside its date; the preset button sets the dates only.
    bar->insertWidget(bar->indexOf(range.from) + 1, ttime1);
    // Looked up after the first insertion, which has pushed the later widgets along. With the
    // dates at positions 1 and 3, ttime1 goes to 2, the end date moves to 4 and ttime2 goes to 5.
    bar->insertWidget(bar->indexOf(range.to) + 1, ttime2);
    comAdmin = addCashierPicker(bar);
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    bar->addStretch(1);
    body->addLayout(bar);
    grid1 = makePosGrid(this, &Q_Possytj, kCashierColumns, QStringLiteral("记录数："));
    body->addWidget(grid1, 1);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("收银员收银明细："), this));
    labName = new QLabel(this);
    labName->setObjectName(QStringLiteral("labName"));
    caption->addWidget(labName, 1);
    body->addLayout(caption);
    // A cashier's tickets over a long period: the first page shows before the count and footer.
    Q_Possytj1.setSummaryDeferred(true);
    grid2 = makePosGrid(this, &Q_Possytj1, kTicketColumns, QStringLiteral("记录数："));
    body->addWidget(grid2, 1);
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    const QString lists[] = {QStringLiteral("收银汇总(&Y)"), QStringLiteral("收银明细(&Z)")};
    // The menu order fixes the index handed on: 0 is the summary by cashier, 1 the tickets.
    btnPrint = makePosListMenu(this, "btnPrint", QStringLiteral("打印"), lists[0], lists[1], [this](int list) { print(list); });
    btnExport = makePosListMenu(this, "btnExport", QStringLiteral("导出"), lists[0], lists[1], [this](int list) { exportList(list); });
    addPosButtons(this, body, {btnView, btnPrint, btnExport}, btnExit);
    connect(btnView, &QPushButton::clicked, this, [this] { viewTicket(); });
    connect(grid1->view(), &QTableView::clicked, this, [this] { showCashier(); });
    connect(grid2->view(), &QTableView::doubleClicked, this, [this] { viewTicket(); });
}

// Totals and tickets both take their bounds from this pair, so the two lists are cut at moments
// built in the same way.
QString TF_Posxs_Sytj::from() const { return posMoment(range.date1(), ttime1->time()); }
QString TF_Posxs_Sytj::to() const { return posMoment(range.date2(), ttime2->time()); }

// The times make the first and last day count in full, from 00:00:00 to 23:59:59. The cashier box
// has to be filled before search() reads its choice.
void TF_Posxs_Sytj::FormActivate()
{
    range.setThisMonth();
    ttime1->setTime(QTime(0, 0, 0));
    ttime2->setTime(QTime(23, 59, 59));
    labName->clear();
    fillPosCashiers(comAdmin);
    search();
}

// The lower list is refreshed only if guard reports that the upper query went through, since
// showCashier depends on the rows it brought.
void TF_Posxs_Sytj::search()
{
    if (guard([this] {
            Q_Possytj.setQuery(posSytjQuery(from(), to(), posPickedSn(comAdmin)));
            applyStatColumns(grid1, &Q_Possytj, kCashierColumns);
        }))
        showCashier();
}

void TF_Posxs_Sytj::showCashier()
{
    // No cashier row means no tickets to show, so the lower list and the name are cleared
    // together.
    if (Q_Possytj.totalRows() == 0) {
        Q_Possytj1.clear();
        labName->clear();
        return;
    }
    const QString name = Q_Possytj.text(statCurrentRow(grid1), QStringLiteral("a_name"));
    labName->setText(name);
    // Guarded separately, because a click on the upper list comes here directly, outside the guard
    // in search().
    guard([&] {
        Q_Possytj1.setQuery(posSytjTicketsQuery(from(), to(), name));
        applyStatColumns(grid2, &Q_Possytj1, kTicketColumns);
    });
}

void TF_Posxs_Sytj::viewTicket() { reprintCurrent(Q_Possytj1, grid2); }

// Template and model are chosen by the same test, 0 for the summary and otherwise the tickets, and
// have to stay in step.
void TF_Posxs_Sytj::print(int list)
{
    printTemplate(list == 0 ? QStringLiteral("possytj1") : QStringLiteral("possytj2"), list == 0 ? Q_Possytj : Q_Possytj1, {});
}

void TF_Posxs_Sytj::exportList(int list)
{
    exportGrid(list == 0 ? grid1 : grid2, list == 0 ? QStringLiteral("收银汇总") : QStringLiteral("收银明细"));
}
