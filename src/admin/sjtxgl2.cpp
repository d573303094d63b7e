/*
 * Lists the reminders of jxc_tx that were added within a date range and contain a text, and lets
 * the user add, modify, delete or print them. Showing the window resets the filters and runs the
 * search, which fills Q_Sjtx4, the model behind the grid. Modifying, deleting and printing work
 * from that model, with the row's id in its hidden column 7. The two reminder dialogs are made at
 * first use, then kept as children of the window and shown again.
 */
#include "admin/sjtxgl2.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/sjtxgl_modi.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/period.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"

TF_Sjtxgl2::TF_Sjtxgl2(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sjtxgl2"));
    setWindowTitle(QStringLiteral("事件提醒管理"));
    resize(900, 560);

    tkey = makeEdit(this, "tkey", 0, isSwallowedKey);
    tdate1 = makeDateEdit(this, "tdate1");
    tdate2 = makeDateEdit(this, "tdate2");
    btnSearch = makeButton(this, "btnSearch", QStringLiteral("查询(F2)"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("请输入相关信息进行查询："), this));
    filters->addWidget(tkey, 1);
    filters->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(tdate2);
    // The period menu gets both date boxes and the search as its callback, so choosing a period
    // needs no press of btnSearch.
    filters->addWidget(makePeriodButton(this, tdate1, tdate2, [this] { btnSearchClick(); }));
    filters->addWidget(btnSearch);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setModel(&Q_Sjtx4);
    cxGrid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("数量："));

    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnModi, btnDelete, btnPrint, btnExit})
        buttons->addWidget(b);

    auto* box = new QVBoxLayout(this);
    box->addLayout(filters);
    box->addWidget(cxGrid1, 1);
    box->addLayout(buttons);

    setOkCancelButtons(nullptr, btnExit);
    bindKey(Qt::Key_F2, btnSearch);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Sjtxgl2::showEvent(QShowEvent* event)
{
    FormActivate();
    KeyedDialog::showEvent(event);
}

// The boxes are set before the search because btnSearchClick reads its filters from them. On 17
// May the range becomes 1 May to 17 May.
void TF_Sjtxgl2::FormActivate()
{
    tkey->clear();
    const QDate today = QDate::currentDate();
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    btnSearchClick();
}

void TF_Sjtxgl2::btnSearchClick()
{
    try {
        const QString like = likeContains(filterStr(tkey->text()));
        // The upper bound gets 23:59:59 so that the last day counts in full, for entries with a
        // time of day as well as for the bare date that addReminder stores. The four like tests
        // share one pattern, which is bound once per placeholder.
        openQuery(Q_Sjtx4,
                  QStringLiteral("select tx_sj, tx_fstxt, tx_dx, tx_ts, tx_note, case when tx_zt = '1' then '已提醒' else '未提醒' end as tx_zt, a_name, id "
                                 "from jxc_tx where tx_tjsj >= ? and tx_tjsj <= ? and (tx_sj like ? escape '\\' or tx_dx like ? escape '\\' "
                                 "or tx_fstxt like ? escape '\\' or tx_note like ? escape '\\') order by id desc"),
                  {tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
                   tdate2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), like, like, like, like});
        const char* captions[] = {"提醒时间", "提醒方式", "提醒对象", "提前天数", "提醒内容", "状态", "操作员"};
        // Captions come after the query because QSqlQueryModel refuses header data for a column it
        // does not have yet.
        for (int c = 0; c < 7; ++c)
            Q_Sjtx4.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(captions[c]));
        // Column 7 is the id: hidden from the user, but selectedId still reads it from the model.
        cxGrid1->view()->setColumnHidden(7, true);
        cxGrid1->refreshFooter();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// Zero tells the callers that there is nothing to act on. With rows but no current one the first
// row stands in, so modify and delete then apply to the top entry.
qint64 TF_Sjtxgl2::selectedId() const
{
    if (Q_Sjtx4.rowCount() == 0)
        return 0;
    const QModelIndex current = cxGrid1->view()->currentIndex();
    return Q_Sjtx4.data(Q_Sjtx4.index(current.isValid() ? current.row() : 0, 7)).toLongLong();
}

void TF_Sjtxgl2::btnAddClick()
{
    if (!m_add)
        m_add = new TF_Sjtxgl_Add(this);
    runModal(*m_add);
}

void TF_Sjtxgl2::btnModiClick()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (!m_modify)
        m_modify = new TF_Sjtxgl_Modi(this);
    // The id has to be set before the dialog is shown, because its FormActivate loads the reminder
    // during the show event. The cast holds since m_modify is assigned just above and with no
    // other type.
    static_cast<TF_Sjtxgl_Modi*>(m_modify)->setReminder(id);
    runModal(*m_modify);
}

void TF_Sjtxgl2::btnDeleteClick()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前事件提醒吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        execSql(QStringLiteral("delete from jxc_tx where id = ?"), {id});
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // The list is read again after a failed delete too, so it shows what the table really holds.
    btnSearchClick();
}

void TF_Sjtxgl2::btnPrintClick()
{
    if (Q_Sjtx4.rowCount() == 0)
        return;
    ListReport layout;
    layout.title = QStringLiteral("事件提醒表");
    layout.subtitle = QStringLiteral("查询日期：[date1] 至 [date2]");
    // The second entry of each column names a column of the select in btnSearchClick, including
    // the alias tx_zt with its readable state. Renaming one there means renaming it here.
    layout.columns = {{"提醒时间", "tx_sj", 16}, {"提醒方式", "tx_fstxt", 10}, {"提醒对象", "tx_dx", 12}, {"提前天数", "tx_ts", 8},
                      {"提醒内容", "tx_note", 14}, {"状态", "tx_zt", 8}, {"操作员", "a_name", 10}};
    layout.footer = {QStringLiteral("数量：[ROWS]")};
    Report report = buildListReport(layout);
    report.setVariable(QStringLiteral("date1"), tdate1->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.setVariable(QStringLiteral("date2"), tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
    report.data = reportData(Q_Sjtx4);
    previewReport(report, this);
}
