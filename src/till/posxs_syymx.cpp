/*
 * Shows what the current cashier sold in a period, one row per article, and prints it. The date
 * and time fields become two text bounds through moment(), cashierDetailSql builds the query with
 * its parameters, and search() loads the result into Q_PosxsSyy. The grid and the report both read
 * that model, so a search has to come before fillReport(). Printing empties the model at the end.
 */
#include "till/posxs_syymx.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

namespace {

// Joins a date and a time field into one text with a 24-hour clock and padded fields, such as
// 09:05:00, so that later moments also compare as greater when taken as text.
QString moment(const QDateEdit* d, const QTimeEdit* t)
{
    return d->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t->time().toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

QString cashierDetailSql(const QString& start, const QString& end, QVariantList& params)
{
    // The order is that of the three question marks in the statement: from, to, cashier. Whatever
    // the list held before is replaced.
    params = {start, end, adminName};
    // Grouping is by article number alone, so the name goes through max(): two lines of one
    // article with quantities 2 and 3 give a single row with 5. The left join keeps articles that
    // have no goods record, with an empty name. A null note is turned into an empty text because
    // comparing null with 'gd' would drop the sale; sales noted 'gd' are left out. Both ends of
    // the period are included.
    return QStringLiteral("select a.g_sn,max(c.g_name) as gname,sum(a.pos_sl) as sl,sum(a.pos_zje) as zje "
                          "from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh left join jxc_goods c on a.g_sn=c.g_sn "
                          "where b.pos_xsrq>=? and b.pos_xsrq<=? and a.a_name=? and coalesce(b.pos_note,'')<>'gd' "
                          "group by a.g_sn order by a.g_sn desc");
}

TF_Posxs_Syymx::TF_Posxs_Syymx(QWidget* parent) : KeyedDialog(parent)
{
    resize(720, 560);
    auto* body = new QVBoxLayout;
    auto* bar = new QGridLayout;
    tdate1 = makeDateEdit(this, "tdate1");
    ttime1 = new QTimeEdit(this);
    ttime1->setObjectName(QStringLiteral("ttime1"));
    ttime1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    tdate2 = makeDateEdit(this, "tdate2");
    ttime2 = new QTimeEdit(this);
    ttime2->setObjectName(QStringLiteral("ttime2"));
    ttime2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    addField(bar, 0, 0, QStringLiteral("开始时间："), fieldRow(this, {tdate1, ttime1}));
    addField(bar, 0, 1, QStringLiteral("截止时间："), fieldRow(this, {tdate2, ttime2}));
    body->addLayout(bar);
    grid = new DataGrid(this);
    Q_PosxsSyy = new QSqlQueryModel(this);
    grid->setModel(Q_PosxsSyy);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(grid, 1);
    auto* note = new QLabel(QStringLiteral("说明：查询的商品总金额不包括抹零金额"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    body->addWidget(note);
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印(F3)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    // No button is passed, so the three can be added in their own order; btnExit is then
    // registered as the cancel button and connected by hand.
    QHBoxLayout* row = layOutOkCancel(body, nullptr, nullptr);
    row->addWidget(btnSearch);
    row->addWidget(btnPrint);
    row->addWidget(btnExit);
    setOkCancelButtons(nullptr, btnExit);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, btnSearch);
    bindKey(Qt::Key_F3, btnPrint);
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
}

void TF_Posxs_Syymx::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Posxs_Syymx::FormActivate()
{
    // Set at each opening and not in the constructor, so the title names the same adminName that
    // the query uses.
    setWindowTitle(QStringLiteral("打印当前收银员“") + adminName + QStringLiteral("”明细"));
    tdate1->setDate(QDate::currentDate());
    ttime1->setTime(QTime(0, 0, 0));
    tdate2->setDate(QDate::currentDate());
    // The period ends at the moment of opening. A sale booked later shows up once the cashier
    // moves the end time and searches again.
    ttime2->setTime(QTime::currentTime());
    search();
}

void TF_Posxs_Syymx::search()
{
    QVariantList params;
    const QString sql = cashierDetailSql(moment(tdate1, ttime1), moment(tdate2, ttime2), params);
    openQuery(*Q_PosxsSyy, sql, params);
    // Fetches the remaining batches, so that the rows handed to the report are complete and not
    // just the first part of a long list.
    while (Q_PosxsSyy->canFetchMore())
        Q_PosxsSyy->fetchMore();
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品数量"),
                               QStringLiteral("商品金额")};
    // Captions and the formats below go by column position and follow the select list: number,
    // name, quantity, amount.
    for (int c = 0; c < captions.size(); ++c)
        Q_PosxsSyy->setHeaderData(c, Qt::Horizontal, captions.at(c));
    setSlColumn(grid->view(), 2);
    setJeColumn(grid->view(), 3);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("品种："));
    grid->setSummary(2, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatSl(x); });
    grid->setSummary(3, DataGrid::SummaryKind::Sum, {}, [](double x) { return formatJeFooter(x); });
}

// Takes the rows from the model as the last search left them. After print() the model is empty, so
// another search is needed before this yields rows again.
bool TF_Posxs_Syymx::fillReport(Report& report)
{
    if (!report.load(Report::templatePath(QStringLiteral("syymx"))))
        return false;
    report.data = reportData(*Q_PosxsSyy);
    report.setVariable(QStringLiteral("title"), QStringLiteral("当前收银员“") + adminName + QStringLiteral("”明细"));
    // Goes out without quotes around it, with the time included, in the same form as the query's
    // bound.
    report.setVariable(QStringLiteral("date1"), moment(tdate1, ttime1));
    report.setVariable(QStringLiteral("date2"), moment(tdate2, ttime2));
    return true;
}

void TF_Posxs_Syymx::print()
{
    Report report;
    // Leaving here keeps the list on screen, since the model is cleared after the preview.
    if (!loadReportTemplate(report, QStringLiteral("syymx"), this))
        return;
    fillReport(report);
    previewReport(report, this);
    // The list stays empty until the next query, as after every print of this window.
    Q_PosxsSyy->clear();
}
