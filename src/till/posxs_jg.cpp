/*
 * Lists held sales by period and member, shows the lines of one of them, and prints, deletes or
 * recalls it. search() fills Q_PosJg for the upper grid and then calls showLines(), which fills
 * Q_PosJg2 for the lower one. Delete and recall take the document number from the current row
 * through currentDjh(). The caller sets mark before a recall and reads recalled once the window
 * was accepted; every opening empties recalled and searches today's sales.
 */
#include "till/posxs_jg.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "till/posheld.h"

namespace {

// The search box drops ! " # $ % & ' , ? @ as they are typed.
bool searchSwallows(QChar c)
{
    // Codes 33 to 39 run from ! to the single quote without a gap; the bracket at 40 and the
    // hyphen at 45 pass.
    const ushort u = c.unicode();
    return (u >= 33 && u <= 39) || u == 44 || u == 63 || u == 64;
}

// Year first with padded fields, so dates written this way also sort correctly as text. The
// queries and the report headings share it.
const QString kDay = QStringLiteral("yyyy-MM-dd");

}  // namespace

TF_Posxs_Jg::TF_Posxs_Jg(QWidget* parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("解挂"));
    resize(860, 600);
    auto* body = new QVBoxLayout;
    auto* bar = new QHBoxLayout;
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    btnPeriod = makePeriodButton(this, tdate1, tdate2, [this] { search(); });
    tkey = makeEdit(this, "tkey", 32, searchSwallows);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    bar->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    bar->addWidget(tdate1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(tdate2);
    bar->addWidget(btnPeriod);
    bar->addWidget(new QLabel(QStringLiteral("按会员编号或姓名查询："), this));
    bar->addWidget(tkey, 1);
    bar->addWidget(btnSearch);
    body->addLayout(bar);
    grid1 = new DataGrid(this);
    Q_PosJg = new QSqlQueryModel(this);
    grid1->setModel(Q_PosJg);
    grid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Label1 = new QLabel(QStringLiteral("单据的详细信息"), this);
    grid2 = new DataGrid(this);
    Q_PosJg2 = new QSqlQueryModel(this);
    grid2->setModel(Q_PosJg2);
    grid2->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(grid1, 3);
    body->addWidget(Label1);
    body->addWidget(grid2, 2);
    btnJg = makeButton(this, "btnJg", QStringLiteral("解挂F5"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    auto* menu = new QMenu(btnPrint);
    menu->addAction(QStringLiteral("汇总表(&Y)"), this, [this] { print(false); });
    menu->addAction(QStringLiteral("明细表(&Z)"), this, [this] { print(true); });
    btnPrint->setMenu(menu);
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除F3"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出Esc"));
    QHBoxLayout* row = layOutOkCancel(body, btnJg, nullptr);
    row->addWidget(btnPrint);
    row->addWidget(btnDel);
    row->addWidget(btnExit);
    // btnExit was kept out of layOutOkCancel so that it could stand last in the row, after print
    // and delete; it is therefore registered and connected by hand.
    setOkCancelButtons(btnJg, btnExit);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_F3, btnDel);
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(btnJg, &QPushButton::clicked, this, [this] { btnJgClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(grid1->view(), &QTableView::clicked, this, [this](const QModelIndex& i) { showLines(i.row()); });
}

void TF_Posxs_Jg::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Jg::FormActivate()
{
    // An empty djh tells the caller that nothing was recalled, so the result of an earlier opening
    // must not survive.
    recalled = {};
    tdate1->setDate(QDate::currentDate());
    tdate2->setDate(QDate::currentDate());
    search();
}

void TF_Posxs_Jg::search()
{
    QVariantList params;
    // heldListSql fills params along with the text; the two belong together and go to openQuery
    // unchanged.
    const QString sql = heldListSql(tdate1->date().toString(kDay), tdate2->date().toString(kDay), tkey->text(), params);
    openQuery(*Q_PosJg, sql, params);
    // The model may load a long result in batches. Without this loop rowCount() and whatever else
    // reads the model, such as the printed summary, could stop at the first batch.
    while (Q_PosJg->canFetchMore())
        Q_PosJg->fetchMore();
    const QStringList captions{QStringLiteral("单据编号"), QStringLiteral("挂单日期"), QStringLiteral("会员编号"),
                               QStringLiteral("会员姓名"), QStringLiteral("应收金额"), QStringLiteral("操作员")};
    for (int c = 0; c < captions.size(); ++c)
        Q_PosJg->setHeaderData(c, Qt::Horizontal, captions.at(c));
    // The query's seventh column has no caption above; it stays in the model but out of the
    // cashier's sight.
    grid1->view()->setColumnHidden(6, true);
    setJeColumn(grid1->view(), 4);
    grid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid1->setSummary(4, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatJeFooter(x); });
    if (Q_PosJg->rowCount() > 0)
        grid1->view()->setCurrentIndex(Q_PosJg->index(0, 0));
    // Setting the current index does not emit clicked, so the lines are loaded by hand. On an
    // empty list this call clears the lower grid instead.
    showLines(0);
}

QString TF_Posxs_Jg::currentDjh() const
{
    const QModelIndex cur = grid1->view()->currentIndex();
    // Without a current row the first one counts. On an empty list 0 > 0 is false and the number
    // comes back empty, which delete and recall take as nothing to do.
    const int row = cur.isValid() ? cur.row() : 0;
    return Q_PosJg->rowCount() > row ? Q_PosJg->data(Q_PosJg->index(row, 0)).toString() : QString();
}

void TF_Posxs_Jg::showLines(int row)
{
    // Guards the clicked row as well as the fixed 0 from search(). Lines of a sale that is no
    // longer listed would otherwise stay on screen.
    if (Q_PosJg->rowCount() == 0 || row < 0 || row >= Q_PosJg->rowCount()) {
        Q_PosJg2->clear();
        Label1->setText(QStringLiteral("单据的详细信息"));
        return;
    }
    const QString djh = Q_PosJg->data(Q_PosJg->index(row, 0)).toString();
    Label1->setText(QStringLiteral("单据 ") + djh + QStringLiteral(" 的详细信息"));
    QVariantList params;
    const QString sql = heldLinesSql(djh, params);
    openQuery(*Q_PosJg2, sql, params);
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("折扣"),
                               QStringLiteral("折后单价"), QStringLiteral("数量"), QStringLiteral("金额")};
    // Captions go by position, as do the column formats below, so a change to the column order of
    // heldLinesSql has to be repeated here.
    for (int c = 0; c < captions.size(); ++c)
        Q_PosJg2->setHeaderData(c, Qt::Horizontal, captions.at(c));
    for (int c : {2, 4, 6})
        setJeColumn(grid2->view(), c);
    setSlColumn(grid2->view(), 5);
    grid2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    grid2->setSummary(5, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatSl(x); });
    grid2->setSummary(6, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatJeFooter(x); });
}

bool TF_Posxs_Jg::btnDelClick()
{
    // The number is read before the question is asked, so the deletion applies to the sale that
    // was current when the key was pressed.
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return false;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除单据信息吗！"), Prompt::kInfoTitle, this))
        return false;
    const QString refusal = deleteHeldSale(djh);
    if (!refusal.isEmpty())
        Prompt::info(refusal, Prompt::kSystemTitle, this);
    // Reloaded after a refusal too, so the list shows what the database holds now; the return
    // value still tells the two outcomes apart.
    search();
    return refusal.isEmpty();
}

bool TF_Posxs_Jg::btnJgClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return false;
    // The recalled lines take this session's mark. A refusal leaves recalled empty and the window
    // open.
    const PosRecallResult r = recallHeldSale(djh, mark);
    if (!r.refusal.isEmpty()) {
        Prompt::info(r.refusal, Prompt::kSystemTitle, this);
        // The sale may have gone to another till since the list was read, so the list is brought
        // up to date before the cashier chooses again.
        search();
        return false;
    }
    // Filled before accept(), because the caller takes the number and the member from here once
    // the window closes.
    recalled = {djh, r.hySn};
    accept();
    return true;
}

// Loads the template itself, so it can be called without print(). The summary covers the whole
// list, the detail just the lines of the current sale.
bool TF_Posxs_Jg::fillReport(Report& report, bool detail)
{
    if (!report.load(Report::templatePath(detail ? QStringLiteral("posjgmxb") : QStringLiteral("posjghzb"))))
        return false;
    // The lower grid follows mouse clicks, while the current row can also be moved by keyboard.
    // Reloading makes the detail report belong to the current row.
    if (detail)
        showLines(grid1->view()->currentIndex().isValid() ? grid1->view()->currentIndex().row() : 0);
    report.data = reportData(detail ? *Q_PosJg2 : *Q_PosJg);
    // The quotes are part of the value handed to the template: a ten-character date arrives as
    // twelve characters.
    report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + tdate1->date().toString(kDay) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + tdate2->date().toString(kDay) + QLatin1Char('\''));
    return true;
}

void TF_Posxs_Jg::print(bool detail)
{
    Report report;
    if (!loadReportTemplate(report, detail ? QStringLiteral("posjgmxb") : QStringLiteral("posjghzb"), this))
        return;
    fillReport(report, detail);
    previewReport(report, this);
}
