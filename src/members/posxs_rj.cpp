/*
 * Two windows for day-ends: a list of those made in a date range, where a new one can also be
 * posted, and a detail window for a single one. The list window turns its dates and key into one
 * query and runs it again after a posting. showDetail hands the current row's number to the detail
 * window, which keeps it in djh. There the upper list shows the day-end's goods lines; the goods
 * number and day of the current line, together with djh, select the till lines of the lower list.
 */
#include "members/posxs_rj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/doc/gridcolumns.h"
#include "members/posreportrules.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"

namespace {

using C = GridColumn;

const QList<GridColumn> kRjdColumns = {{"gl_djh", "单据号", C::Text, 120},    {"rj_rq", "日结日期", C::Text, 90},
                                       {"rj_sl", "数量", C::Quantity, 80, true}, {"rj_je", "金额", C::Amount, 100, true},
                                       {"a_name", "操作员", C::Text, 80}};

// One day-end can cover several days, so a line is followed to its till lines by g_sn and rj_xsrq
// together, not by the goods number alone.
const QList<GridColumn> kRjspColumns = {{"gl_djh", "日结单号", C::Text, 120},  {"rj_xsrq", "日结日期", C::Text, 90},
                                        {"g_sn", "商品编号", C::Text, 80},     {"g_name", "商品名称", C::Text, 150},
                                        {"rj_sl", "数量", C::Quantity, 80, true}, {"rj_je", "金额", C::Amount, 100, true},
                                        {"a_name", "操作员", C::Text, 80}};

const QList<GridColumn> kTicketLineColumns = {
    {"gl_djh", "单据编号", C::Text, 120},     {"pos_xsrq", "开单日期", C::Text, 140}, {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 150},     {"pos_dj", "单价", C::Amount, 80},      {"pos_dzl", "打折率", C::Rate, 60},
    {"pos_sl", "数量", C::Quantity, 70, true}, {"pos_zje", "总金额", C::Amount, 90, true}, {"a_name", "操作员", C::Text, 70},
    {"u_name", "经办人", C::Text, 70},        {"id", "id", C::Hidden}};

}  // namespace

// The period row, the search button and a finished posting all lead to search(), so the list is
// filled in one place only.
TF_Posxs_Rj::TF_Posxs_Rj(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Rj", QStringLiteral("日结管理"), 900, 600)
{
    auto* body = new QVBoxLayout;
    QHBoxLayout* bar = periodRow(range, QStringLiteral("日结日期："), QStringLiteral("至："), [this] { search(); });
    bar->addWidget(new QLabel(QStringLiteral("日结单号或操作员名称："), this));
    tkey = makePosKeyBox(this, "tkey");
    bar->addWidget(tkey, 1);
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    body->addLayout(bar);
    grid = makePosGrid(this, &Q_Posrjd, kRjdColumns, QStringLiteral("单据数："));
    body->addWidget(grid, 1);
    auto* note = new QLabel(QStringLiteral("日结对前台某一日(或几日)的销售数量和销售金额进行汇总，生成日结单，\n"
                                           "不影响系统中日结明细中按日期和商品进行统计，销售某一日、某一商品的\n"
                                           "销售数量和金额。"),
                            this);
    body->addWidget(note);
    btnRj = makeButton(this, "btnRj", QStringLiteral("日结"));
    btnDetail = makeButton(this, "btnDetail", QStringLiteral("查看明细"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    addPosButtons(this, body, {btnRj, btnDetail, btnPrint, btnExport}, btnExit);
    connect(btnRj, &QPushButton::clicked, this, [this] { btnRjClick(); });
    connect(btnDetail, &QPushButton::clicked, this, [this] { showDetail(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { showDetail(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid, QStringLiteral("日结单")); });
}

// Both ends of the range are set to today and the key is emptied, so the window opens on the
// day-ends made today.
void TF_Posxs_Rj::FormActivate()
{
    range.set(QDate::currentDate(), QDate::currentDate());
    tkey->clear();
    search();
}

// Reads the dates and the key afresh at each call; after a posting the list therefore follows
// whatever range the user has set.
void TF_Posxs_Rj::search()
{
    guard([this] {
        Q_Posrjd.setQuery(posRjListQuery(range.date1(), range.date2(), posSearchKey(tkey->text())));
        applyStatColumns(grid, &Q_Posrjd, kRjdColumns);
    });
}

// Posts one day-end for the unclosed tickets once the user has agreed to the number shown. Four
// cases leave early: nothing to close, a "no" to the question, a refusal and a database error.
// Only a completed posting reaches the search at the end.
void TF_Posxs_Rj::btnRjClick()
{
    try {
        // Tested first, so that no number is fetched and no question asked when there is nothing
        // to close.
        if (!hasUnclosedTickets()) {
            Prompt::info(QStringLiteral("系统中没有新的POS销售，不能进行日结！"), Prompt::kSystemTitle, this);
            return;
        }
        // The string shown in the question is the same one passed to postPosRj, so the posting is
        // asked for under the number the user agreed to.
        const QString shown = getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"));
        if (!Prompt::yesNo(QStringLiteral("即将生成日结单：\n\n") + shown + QStringLiteral("\n\n确定日结吗？"), Prompt::kInfoTitle, this))
            return;
        const PosRjResult r = postPosRj(shown);
        // A refusal comes back as text to show, and an empty text means the posting went through.
        // Database failures take the other way, as a DbError.
        if (!r.refusal.isEmpty()) {
            Prompt::info(r.refusal, Prompt::kSystemTitle, this);
            return;
        }
    } catch (const DbError& e) {
        // The check, the numbering and the posting all sit in the try block, so a DbError from
        // each of them ends here and the list is not read again.
        Prompt::error(QStringLiteral("日结失败，未作任何修改：") + e.message(), Prompt::kSystemTitle, this);
        return;
    }
    search();
}

void TF_Posxs_Rj::showDetail()
{
    const int row = statCurrentRow(grid);
    // An empty list has no day-end to open, and the row found above is then not used.
    if (Q_Posrjd.totalRows() == 0)
        return;
    // The detail window is a local object and is destroyed when this method returns, so openDetail
    // must be finished with it by then.
    TF_Posxs_Rjmx detail(this, Q_Posrjd.text(row, QStringLiteral("gl_djh")));
    openDetail(detail, runDetail);
}

void TF_Posxs_Rj::print()
{
    printTemplate(QStringLiteral("posrjd"), Q_Posrjd, posRangeVariables(range));
}

// ---- Detail ----

TF_Posxs_Rjmx::TF_Posxs_Rjmx(QWidget* parent, const QString& number)
    : PosReportWindow(parent, "TF_Posxs_Rjmx", QStringLiteral("日结单明细信息"), 1000, 680), djh(number)
{
    auto* body = new QVBoxLayout;
    grid1 = makePosGrid(this, &Q_Posrjmx1, kRjspColumns, QStringLiteral("记录数："));
    body->addWidget(grid1, 1);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("商品明细信息："), this));
    labGoods = new QLabel(this);
    labGoods->setObjectName(QStringLiteral("labGoods"));
    caption->addWidget(labGoods, 1);
    body->addLayout(caption);
    grid2 = makePosGrid(this, &Q_Posrjmx2, kTicketLineColumns, QStringLiteral("单据数："));
    body->addWidget(grid2, 1);
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    const QString lists[] = {QStringLiteral("日结单明细表(&Y)"), QStringLiteral("商品明细表(&Z)")};
    // Each menu passes on a list index, 0 for the day-end's lines and 1 for the till lines, and
    // print and exportList choose by it.
    btnPrint = makePosListMenu(this, "btnPrint", QStringLiteral("打印"), lists[0], lists[1], [this](int list) { print(list); });
    btnExport = makePosListMenu(this, "btnExport", QStringLiteral("导出"), lists[0], lists[1], [this](int list) { exportList(list); });
    addPosButtons(this, body, {btnView, btnPrint, btnExport}, btnExit);
    connect(btnView, &QPushButton::clicked, this, [this] { viewTicket(); });
    connect(grid2->view(), &QTableView::doubleClicked, this, [this] { viewTicket(); });
    connect(grid1->view(), &QTableView::clicked, this, [this] { showLine(); });
}

// Setting the current index does not emit clicked, so showLine is called directly to fill the
// lower list for the first row. It is also called when the upper list is empty, where it clears
// the lower part.
void TF_Posxs_Rjmx::FormActivate()
{
    Q_Posrjmx1.setQuery(posRjLinesQuery(djh));
    applyStatColumns(grid1, &Q_Posrjmx1, kRjspColumns);
    if (Q_Posrjmx1.totalRows() > 0)
        grid1->view()->setCurrentIndex(Q_Posrjmx1.index(0, 0));
    showLine();
}

void TF_Posxs_Rjmx::showLine()
{
    // Without an upper line the lower list and the caption are both emptied, so nothing from an
    // earlier line stays on show.
    if (Q_Posrjmx1.totalRows() == 0) {
        Q_Posrjmx2.clear();
        labGoods->clear();
        return;
    }
    const int row = statCurrentRow(grid1);
    // The day is kept as the model's own text and used twice, in the caption and as part of the
    // key for the lower query.
    const QString day = Q_Posrjmx1.text(row, QStringLiteral("rj_xsrq"));
    // print(1) reuses this caption in its title: goods "A" on day "D" gives the caption "A D" and
    // the title 商品“A D”销售单据明细表.
    labGoods->setText(Q_Posrjmx1.text(row, QStringLiteral("g_name")) + QLatin1Char(' ') + day);
    Q_Posrjmx2.setQuery(posRjTicketLinesQuery(djh, Q_Posrjmx1.text(row, QStringLiteral("g_sn")), day));
    applyStatColumns(grid2, &Q_Posrjmx2, kTicketLineColumns);
}

void TF_Posxs_Rjmx::viewTicket() { reprintCurrent(Q_Posrjmx2, grid2); }

// 0 means the upper list and other values the lower one. Title, template and model all follow the
// same flag and must keep doing so, as each template belongs to its own list.
void TF_Posxs_Rjmx::print(int list)
{
    const bool upper = list == 0;
    const QString title = upper ? QStringLiteral("日结单“") + djh + QStringLiteral("”明细表")
                                : QStringLiteral("商品“") + labGoods->text() + QStringLiteral("”销售单据明细表");
    printTemplate(upper ? QStringLiteral("posrjmx1") : QStringLiteral("posrjmx2"), upper ? Q_Posrjmx1 : Q_Posrjmx2,
                  {{QStringLiteral("title"), title}});
}

// Numbered as in print, but the grid is passed on here, not the model.
void TF_Posxs_Rjmx::exportList(int list)
{
    exportGrid(list == 0 ? grid1 : grid2, list == 0 ? QStringLiteral("日结单明细表") : QStringLiteral("商品明细表"));
}
