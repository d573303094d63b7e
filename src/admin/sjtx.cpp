/*
 * Shows the day's reminders on three tabs: goods events, stock below its minimum, and goods due to
 * expire. Each tab has its own query model, filter boxes and grid, and its search function builds
 * the SQL and refills the model; export and print then work on the tab in front. Showing the
 * window runs FormActivate, which resets the filters, runs the three searches and opens a tab that
 * has rows. Meanwhile m_activating mutes the tab and warehouse signals, so that resetting them
 * sets off no further searches. Closing goes through done(), which stores the start-up choice and
 * empties the models.
 */
#include "admin/sjtx.h"

#include "admin/sjtxgl_modi.h"

#include "platform/datebox.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/sjtxrules.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"

namespace {

const QString kAllOperators = QStringLiteral("全体人员");
const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllSn = kComboAllSn;

// Quantities in the lists read "0.00" whatever the engine hands back (12, 12.5, "12.50").
class TwoDecimals : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null stays blank, so a missing quantity is not mistaken for zero, while 12.5 reads
    // "12.50". Only the shown text changes; the model keeps its raw value.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 2);
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, alignment included, so the right
        // alignment has to be set after it or it would be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Builds the pattern for a LIKE search, so the typed text may stand anywhere in the column. When
// nothing is left after trimming and filterStr, the pattern is "%%", which matches any text that
// is not null.
QString containing(const QLineEdit* box)
{
    return QLatin1Char('%') + filterStr(box->text().trimmed()) + QLatin1Char('%');
}

// The grids hold every row at once: the footers count and add them up.
void readAll(QSqlQueryModel& model, const QString& sql, const QVariantList& params, const QStringList& captions)
{
    openQuery(model, sql, params);
    // QSqlQueryModel may load a large result in batches, and rowCount() then reports only what has
    // been fetched so far. The reminder counts in FormActivate rely on the full number too.
    while (model.canFetchMore())
        model.fetchMore();
    // Captions go by position, so their order must follow the select list. Columns beyond the last
    // caption keep their field name, as t.id does in the events query.
    for (int i = 0; i < captions.size(); ++i)
        model.setHeaderData(i, Qt::Horizontal, captions.at(i));
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

DataGrid* makeGrid(QWidget* parent, QSqlQueryModel* model)
{
    auto* grid = new DataGrid(parent);
    grid->setModel(model);
    QTableView* view = grid->view();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setMinimumSectionSize(60);
    view->horizontalHeader()->setMaximumSectionSize(260);
    // With this policy Qt builds the right-click menu from the actions attached to the view, which
    // is all that addMenuItem has to do for an entry to appear.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

// Columns as wide as their texts; the goods name takes what room is left.
void fitColumns(DataGrid* grid)
{
    QTableView* view = grid->view();
    // Widths are measured from the loaded rows and the footer texts, so the searches call this
    // only after readAll.
    view->resizeColumnsToContents();
    // The footer's texts ("商品合计：12") must fit under their columns too.
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        // The extra 12 pixels are a margin. A footer text 90 wide needs 102, so a column of 80
        // grows to 102 and one of 120 is left alone.
        const int need = view->fontMetrics().horizontalAdvance(grid->footerText(c)) + 12;
        if (header->sectionSize(c) < need)
            header->resizeSection(c, need);
    }
    // Section 1 is the goods name in all three queries; a changed select order would stretch
    // another column.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
}

// The lists print as a titled table: title, the line of variables, the framed columns, and the
// footer texts under the table; page numbers at the bottom.
Report listLayout(const QString& title, const QString& subtitle, std::vector<ListReportColumn> columns,
                  const QStringList& footer, bool landscape)
{
    ListReport report;
    report.title = title;
    report.subtitle = subtitle;
    report.columns = std::move(columns);
    report.footer = footer;
    report.landscape = landscape;
    return buildListReport(report);
}

// The action is a child of the view and is deleted with it. It is returned so that the caller can
// connect its trigger.
QAction* addMenuItem(QWidget* grid, const QString& text)
{
    auto* action = new QAction(text, grid);
    grid->addAction(action);
    return action;
}

}  // namespace

TF_Sjtx::TF_Sjtx(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sjtx"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    // One binding serves the whole window: searchActivePage picks the search of the tab in front,
    // which is why the search buttons of all three pages can name the same key.
    bindKey(Qt::Key_F2, [this] { searchActivePage(); });
    // The models must exist before the pages are built, because each build function hands its
    // model to makeGrid.
    Q_Sjtx3 = new QSqlQueryModel(this);
    Q_Sjtx2 = new QSqlQueryModel(this);
    Q_Spbzq = new QSqlQueryModel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    pages = new QTabWidget(this);
    pages->addTab(buildEventsPage(), QStringLiteral("商品事件提醒"));
    pages->addTab(buildStockPage(), QStringLiteral("商品库存量报警"));
    pages->addTab(buildExpiryPage(), QStringLiteral("商品过期提醒"));
    layout->addWidget(pages, 1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(24);
    lSptx = new QLabel(this);
    lKctx = new QLabel(this);
    lGqtx = new QLabel(this);
    footer->addWidget(lSptx);
    footer->addWidget(lKctx);
    footer->addWidget(lGqtx);
    footer->addStretch();
    chkTc = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
    footer->addWidget(chkTc);
    layout->addLayout(footer);

    // Connected only after the tabs are added and the footer is built. QTabWidget makes the first
    // added tab current and emits currentChanged, which would otherwise run pageChanged and a
    // query on a half-built window.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    resize(960, 600);
    setMinimumSize(820, 480);
}

TF_Sjtx::~TF_Sjtx() = default;

QWidget* TF_Sjtx::buildEventsPage()
{
    cxTab2 = new QWidget(this);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    auto* page = new QVBoxLayout(cxTab2);

    auto* filters = new QHBoxLayout;
    tdate21 = new QDateEdit(cxTab2);
    tdate22 = new QDateEdit(cxTab2);
    for (QDateEdit* d : {tdate21, tdate22}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        keepDateWhole(d);
        // Both ends start at today, so the first search covers the current day alone.
        d->setDate(QDate::currentDate());
    }
    auto* periodButton = makePeriodButton(cxTab2, tdate21, tdate22, [this] { searchEvents(); });
    tname2 = makeEdit(cxTab2, "tname2", 0, isSwallowedKey);
    tname2->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tname2->setMinimumWidth(160);
    auto* btnSearch = makeButton(cxTab2, "btnSearch", QStringLiteral("查询(F2)"));
    filters->addWidget(tdate21);
    filters->addWidget(new QLabel(QStringLiteral("至"), cxTab2));
    filters->addWidget(tdate22);
    filters->addWidget(periodButton);
    filters->addSpacing(12);
    filters->addWidget(tname2, 1);
    filters->addWidget(btnSearch);
    page->addLayout(filters);

    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(cxTab2, "btnAdd", QStringLiteral("增加"));
    btnModify = makeButton(cxTab2, "btnModify", QStringLiteral("修改"));
    btnDelete = makeButton(cxTab2, "btnDelete", QStringLiteral("删除"));
    auto* btnExport = makeButton(cxTab2, "btnExport", QStringLiteral("导出"));
    auto* btnPrint = makeButton(cxTab2, "btnPrint", QStringLiteral("打印"));
    auto* btnExit = makeButton(cxTab2, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnAdd, btnModify, btnDelete, btnExport, btnPrint, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();
    page->addLayout(buttons);

    gridEvents = makeGrid(cxTab2, Q_Sjtx3);
    // The menu entries hang on the inner view, not on the surrounding DataGrid, because the view
    // is what carries the context menu policy. They call the same handlers as the buttons above
    // the grid.
    QTableView* view = gridEvents->view();
    connect(addMenuItem(view, QStringLiteral("增加(&W)")), &QAction::triggered, this, [this] { btnAddClick(); });
    connect(addMenuItem(view, QStringLiteral("修改(&X)")), &QAction::triggered, this, [this] { btnModifyClick(); });
    connect(addMenuItem(view, QStringLiteral("删除(&Y)")), &QAction::triggered, this, [this] { btnDeleteClick(); });
    connect(addMenuItem(view, QStringLiteral("导出到Excel(&E)")), &QAction::triggered, this, [this] { btnExportClick(); });
    connect(addMenuItem(view, QStringLiteral("打印(&Z)")), &QAction::triggered, this, [this] { btnPrintClick(); });
    page->addWidget(gridEvents, 1);

    connect(tname2, &QLineEdit::returnPressed, this, [this] { searchEvents(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchEvents(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    return cxTab2;
}

QWidget* TF_Sjtx::buildStockPage()
{
    cxTab3 = new QWidget(this);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* page = new QVBoxLayout(cxTab3);

    auto* filters = new QHBoxLayout;
    comCk = new QComboBox(cxTab3);
    comCk->setMinimumWidth(150);
    tkey = makeEdit(cxTab3, "tkey", 0, isSwallowedKey);
    tkey->setMinimumWidth(160);
    auto* btnSearch = makeButton(cxTab3, "btnSearch", QStringLiteral("查询(F2)"));
    auto* btnExport = makeButton(cxTab3, "btnExport", QStringLiteral("导出"));
    auto* btnPrint = makeButton(cxTab3, "btnPrint", QStringLiteral("打印"));
    auto* btnExit = makeButton(cxTab3, "btnExit", QStringLiteral("退出"));
    filters->addWidget(new QLabel(QStringLiteral("当前仓库："), cxTab3));
    filters->addWidget(comCk);
    filters->addSpacing(12);
    filters->addWidget(tkey, 1);
    for (QPushButton* b : {btnSearch, btnExport, btnPrint, btnExit})
        filters->addWidget(b);
    page->addLayout(filters);

    gridStock = makeGrid(cxTab3, Q_Sjtx2);
    auto* numbers = new TwoDecimals(gridStock);
    // Columns 4 and 5 are the current and the minimum stock in both of searchStock's queries.
    // Moving them in the select lists means changing these indexes and the summed column below.
    gridStock->view()->setItemDelegateForColumn(4, numbers);
    gridStock->view()->setItemDelegateForColumn(5, numbers);
    gridStock->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品合计："));
    gridStock->setSummary(4, DataGrid::SummaryKind::Sum, {}, twoDecimals);
    connect(addMenuItem(gridStock->view(), QStringLiteral("导出到Excel(&E)")), &QAction::triggered, this, [this] { btnExportClick(); });
    connect(addMenuItem(gridStock->view(), QStringLiteral("打印(&Z)")), &QAction::triggered, this, [this] { btnPrintClick(); });
    page->addWidget(gridStock, 1);

    // Refilling the box changes its index. Without the flag test, fillWarehouses would start a
    // search while the box is still being filled.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating)
            searchStock();
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchStock(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    return cxTab3;
}

QWidget* TF_Sjtx::buildExpiryPage()
{
    cxTab4 = new QWidget(this);
    cxTab4->setObjectName(QStringLiteral("cxTab4"));
    auto* page = new QVBoxLayout(cxTab4);

    auto* filters = new QHBoxLayout;
    tKey4 = makeEdit(cxTab4, "tKey4", 0, isSwallowedKey);
    tKey4->setMinimumWidth(140);
    comCk4 = new QComboBox(cxTab4);
    comCk4->setMinimumWidth(130);
    tts = new QLineEdit(cxTab4);
    // Takes zero to four digits, so the largest number that can be typed is 9999. An empty box is
    // allowed too, and searchExpiry then passes on an empty day text.
    tts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tts));
    tts->setFixedWidth(56);
    tts->setAlignment(Qt::AlignRight);
    auto* btnSearch = makeButton(cxTab4, "btnSearch", QStringLiteral("查询(F2)"));
    auto* btnExport = makeButton(cxTab4, "btnExport", QStringLiteral("导出"));
    auto* btnPrint = makeButton(cxTab4, "btnPrint", QStringLiteral("打印"));
    auto* btnExit = makeButton(cxTab4, "btnExit", QStringLiteral("退出"));
    filters->addWidget(new QLabel(QStringLiteral("商品名称/编号："), cxTab4));
    filters->addWidget(tKey4, 1);
    filters->addWidget(comCk4);
    filters->addWidget(new QLabel(QStringLiteral("查询还有"), cxTab4));
    filters->addWidget(tts);
    filters->addWidget(new QLabel(QStringLiteral("天后过期的商品"), cxTab4));
    for (QPushButton* b : {btnSearch, btnExport, btnPrint, btnExit})
        filters->addWidget(b);
    page->addLayout(filters);

    gridExpiry = makeGrid(cxTab4, Q_Spbzq);
    // Column 6 is t_sl, the stock quantity in searchExpiry's select list; the footer sum below
    // uses the same index.
    gridExpiry->view()->setItemDelegateForColumn(6, new TwoDecimals(gridExpiry));
    gridExpiry->setSummary(6, DataGrid::SummaryKind::Sum, {}, twoDecimals);
    connect(addMenuItem(gridExpiry->view(), QStringLiteral("导出到Excel(&E)")), &QAction::triggered, this, [this] { btnExportClick(); });
    connect(addMenuItem(gridExpiry->view(), QStringLiteral("打印(&Z)")), &QAction::triggered, this, [this] { btnPrintClick(); });
    page->addWidget(gridExpiry, 1);

    // A new warehouse or number of days on this page takes effect with the button or F2, whereas
    // the stock page's warehouse box searches as soon as it changes.
    connect(btnSearch, &QPushButton::clicked, this, [this] { searchExpiry(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    return cxTab4;
}

void TF_Sjtx::showEvent(QShowEvent* event)
{
    // Every show event leads to a full FormActivate, so a window that is kept and shown again
    // starts with fresh filters and fresh rows.
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Sjtx::showError(const QString& text)
{
    Prompt::error(text, Prompt::kSystemTitle, this);
}

void TF_Sjtx::fillWarehouses(QComboBox* box)
{
    // The earlier value is put back instead of plain false, because FormActivate calls this with
    // the flag already set. Clearing it here would let the later steps there fire the signals it
    // holds back.
    const bool wasActivating = m_activating;
    m_activating = true;
    fillOperatorWarehouses(box, kAllWarehouses);
    // Selects the first entry, or none when the box is empty. searchStock and searchExpiry return
    // at once for a box without entries.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_activating = wasActivating;
}

void TF_Sjtx::FormActivate()
{
    m_activating = true;
    try {
        // Ticked when a row holding "1" exists. FormClose writes the same coding back: "1" for a
        // ticked box, "0" for a cleared one.
        chkTc->setChecked(!getSqlValue(QStringLiteral("select t_sjtx from jxc_txdisp where t_sjtx = ?"), {QStringLiteral("1")}).isEmpty());
        fillWarehouses(comCk);
        fillWarehouses(comCk4);
        tname2->clear();
        tkey->clear();
        tKey4->clear();
        // The days of the newest expiry reminder not yet shown, else of the newest shown one.
        QString days = QStringLiteral("1");
        {
            // Sorting by tx_zt first puts the lower state ahead of a higher id: of (state 0, id
            // 5), (state 0, id 9) and (state 1, id 12), the row with id 9 is taken. With no
            // matching row the days stay at "1".
            QSqlQuery& q = openSelect(QStringLiteral("select tx_ts from jxc_tx where tx_flag = ? order by tx_zt, id desc LIMIT 1"),
                                      {QStringLiteral("2")});
            if (q.next())
                days = sqlText(q.value(0));
            // The query is only borrowed by reference, so its result is released before the
            // searches below run.
            q.finish();
        }
        // Must come before searchExpiry, which reads the day count from this box. In the same way
        // the warehouse boxes are filled before the searches that read them.
        tts->setText(days);
        tdate21->setDate(QDate::currentDate());
        tdate22->setDate(QDate::currentDate());

        // All three labels start at zero because the blocks below rewrite only those whose list
        // has rows.
        lSptx->setText(QStringLiteral("商品提醒：0 条"));
        lKctx->setText(QStringLiteral("库存提醒：0 条"));
        lGqtx->setText(QStringLiteral("过期提醒：0 条"));
        // Each search catches its own DbError and reports it, so one that fails does not keep the
        // others from running.
        searchEvents();
        searchStock();
        searchExpiry();
        // The last page with rows of stock, events, expiry is the one that opens.
        const auto count = [](const QSqlQueryModel* m) { return QString::number(m->rowCount()) + QStringLiteral(" 条"); };
        // Later blocks override earlier ones: with 3 stock rows, 2 events and nothing expiring,
        // the events tab opens. If all lists are empty, the current tab stays. The flag is still
        // set here, so switching tabs does not make pageChanged search again.
        if (Q_Sjtx2->rowCount() > 0) {
            lKctx->setText(QStringLiteral("库存提醒：") + count(Q_Sjtx2));
            pages->setCurrentWidget(cxTab3);
        }
        if (Q_Sjtx3->rowCount() > 0) {
            lSptx->setText(QStringLiteral("商品提醒：") + count(Q_Sjtx3));
            pages->setCurrentWidget(cxTab2);
        }
        if (Q_Spbzq->rowCount() > 0) {
            lGqtx->setText(QStringLiteral("过期提醒：") + count(Q_Spbzq));
            pages->setCurrentWidget(cxTab4);
        }
    } catch (const DbError& e) {
        showError(e.message());
    }
    // Reached after a DbError as well. If the flag stayed set, tab changes and the stock warehouse
    // box would stop searching.
    m_activating = false;
}

// Moving to the events or the stock tab resets its filters and loads it afresh. The expiry tab is
// not reset and keeps its filters and rows from its last search.
void TF_Sjtx::pageChanged(int index)
{
    if (m_activating)
        return;
    try {
        if (pages->widget(index) == cxTab2) {
            tdate21->setDate(QDate::currentDate());
            tdate22->setDate(QDate::currentDate());
            tname2->clear();
            searchEvents();
        } else if (pages->widget(index) == cxTab3) {
            // fillWarehouses mutes the box while refilling it, so the list is queried once, by the
            // searchStock call below.
            fillWarehouses(comCk);
            tkey->clear();
            searchStock();
        }
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TF_Sjtx::searchEvents()
{
    try {
        const QDate d1 = tdate21->date();
        const QDate d2 = tdate22->date();
        const QDate today = QDate::currentDate();
        const QString like = containing(tname2);
        // Only reminders that fall once carry a date; the others repeat and are listed whenever
        // their day is today or the range is long enough to hold it.
        QString sql = QStringLiteral(
            "select g.g_sn, g.g_name, g.dw_name, g.gg_name, t.tx_sj, t.tx_dx, t.tx_note, t.id "
            "from jxc_tx t join jxc_goods g on g.g_sn = t.g_sn "
            "where (t.tx_dx = ? or t.tx_dx in (select a_name from jxc_admin)) and ("
            "(t.tx_fs = 1 and t.tx_sj >= ? and t.tx_sj <= ? and (upper(g.g_sn) like upper(?) "
            "or upper(g.g_name) like upper(?) or upper(g.g_jm) like upper(?) or upper(t.tx_note) like upper(?))) "
            "or ");
        // Values are bound by position and must follow the question marks: the addressee, the
        // start and end of the period, the pattern four times, then the values of the repeating
        // condition. The time added to the end date makes the last day count in full; without it a
        // reminder at 14:30 on that day would lie after the bare date and be left out.
        QVariantList params{kAllOperators, d1.toString(QStringLiteral("yyyy-MM-dd")),
                            d2.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), like, like, like, like};
        // The prefix has to match the alias given to jxc_tx in the statement. The returned
        // condition is placed inside the open bracket, so the addressee test holds for repeating
        // reminders as well as dated ones.
        const ReminderCondition repeating = repeatingRemindersListed(d1, d2, today, QStringLiteral("t."));
        sql += repeating.sql + QStringLiteral(") order by t.tx_tjsj, t.id");
        params += repeating.params;
        readAll(*Q_Sjtx3, sql, params,
                {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                 QStringLiteral("提醒时间"), QStringLiteral("提醒对象"), QStringLiteral("提醒内容")});
        // Column 7 is the reminder's id. It stays in the model because btnDeleteClick and
        // btnModifyClick read it from there, and it can be hidden only once the query has created
        // the column.
        gridEvents->view()->setColumnHidden(7, true);
        fitColumns(gridEvents);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TF_Sjtx::searchStock()
{
    if (comCk->count() == 0)
        return;
    try {
        const QString like = containing(tkey);
        const QString ck = comCk->currentData().toString();
        const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                   QStringLiteral("规格型号"), QStringLiteral("当前库存"), QStringLiteral("最低库存")};
        // For all warehouses the stock figure on the goods record is compared; for a single one,
        // its own row in jxc_kcsp. Both queries must return the same columns in the same order,
        // dqkc included, because the delegates, the footer and printLayout are shared. The test is
        // strict: with a minimum of 10, a stock of 9 is listed and 10 is not.
        if (ck == kAllSn) {
            readAll(*Q_Sjtx2,
                    QStringLiteral("select g_sn, g_name, dw_name, gg_name, g_kc as dqkc, g_zdkc from jxc_goods "
                                   "where g_kc < g_zdkc and (upper(g_sn) like upper(?) or upper(g_name) like upper(?) "
                                   "or upper(g_jm) like upper(?)) order by g_kc, id"),
                    {like, like, like}, captions);
        } else {
            readAll(*Q_Sjtx2,
                    QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_sl as dqkc, g.g_zdkc "
                                   "from jxc_kcsp k join jxc_goods g on g.g_sn = k.g_sn "
                                   "where k.ck_sn = ? and k.kc_sl < g.g_zdkc and (upper(g.g_sn) like upper(?) "
                                   "or upper(g.g_name) like upper(?) or upper(g.g_jm) like upper(?)) order by k.kc_sl, k.id"),
                    {ck, like, like, like}, captions);
        }
        fitColumns(gridStock);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TF_Sjtx::searchExpiry()
{
    if (comCk4->count() == 0)
        return;
    try {
        // The box texts go in as typed. expirySource supplies the statement after the select list,
        // so its table aliases have to match the t, g and c used here, and it must be called
        // before params is handed to readAll.
        ExpiryFilter f;
        f.daysText = tts->text();
        f.goodsKey = tKey4->text();
        f.warehouseSn = comCk4->currentData().toString();
        QVariantList params;
        QString sql = QStringLiteral("select t.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sccs, c.ck_name, t.t_sl, t.t_jhrq, t.t_yxq, t.t_ph")
                      + expirySource(f, params);
        sql += QStringLiteral(" order by t.id");
        readAll(*Q_Spbzq, sql, params,
                {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("商品规格"),
                 QStringLiteral("生产厂商"), QStringLiteral("所在仓库"), QStringLiteral("库存数量"), QStringLiteral("进货日期"),
                 QStringLiteral("有效期至"), QStringLiteral("生产批号")});
        fitColumns(gridExpiry);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

void TF_Sjtx::setPeriod(Period period)
{
    // Only the events page has a date range, so a period is ignored while another tab is in front.
    if (pages->currentWidget() != cxTab2)
        return;
    const auto range = periodRange(period, QDate::currentDate());
    tdate21->setDate(range.first);
    tdate22->setDate(range.second);
    searchEvents();
}

void TF_Sjtx::btnDeleteClick()
{
    if (Q_Sjtx3->rowCount() == 0)
        return;
    const QModelIndex current = gridEvents->view()->currentIndex();
    // With no current row the first one is taken, as adding and modifying do too. The empty list
    // has already been turned away, so row 0 exists.
    const int row = current.isValid() ? current.row() : 0;
    const QVariant id = Q_Sjtx3->data(Q_Sjtx3->index(row, 7));
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该提醒信息吗！"), Prompt::kInfoTitle, this))
        return;
    try {
        execSql(QStringLiteral("delete from jxc_tx where id = ?"), {id});
    } catch (const DbError& e) {
        showError(e.message());
    }
    // Runs after a failed delete as well, so the list shows what the table really holds.
    searchEvents();
}

void TF_Sjtx::btnAddClick()
{
    const QModelIndex current = gridEvents->view()->currentIndex();
    // Column 0 is the goods number. The editor starts with the goods of the current row, else of
    // the first row, and with an empty string when the list is empty.
    const QString goods = Q_Sjtx3->rowCount() > 0 ? Q_Sjtx3->data(Q_Sjtx3->index(current.isValid() ? current.row() : 0, 0)).toString() : QString();
    // Made on first use and reused, with this window as its parent. The static cast is unchecked,
    // so m_add must never point to any other kind of dialog; the same goes for m_modify below.
    auto* add = static_cast<TF_Sjtxgl_Add*>(m_add ? m_add : (m_add = new TF_Sjtxgl_Add(this)));
    add->setGoods(goods);
    runModal(*add);
    // The editor's result is not looked at; the list is simply loaded again, also after a cancel.
    searchEvents();
}

void TF_Sjtx::btnModifyClick()
{
    if (Q_Sjtx3->rowCount() == 0)
        return;
    const QModelIndex current = gridEvents->view()->currentIndex();
    const qint64 id = Q_Sjtx3->data(Q_Sjtx3->index(current.isValid() ? current.row() : 0, 7)).toLongLong();
    auto* modify = static_cast<TF_Sjtxgl_Modi*>(m_modify ? m_modify : (m_modify = new TF_Sjtxgl_Modi(this)));
    // Set on every call, since the kept editor may still hold the reminder of its last use, and
    // before runModal, which returns only when the editor has closed.
    modify->setReminder(id);
    runModal(*modify);
    searchEvents();
}

// Compares page widgets and not tab indexes, so reordering the tabs does not break it. The events
// grid is the fallback.
DataGrid* TF_Sjtx::activeGrid() const
{
    if (pages->currentWidget() == cxTab3)
        return gridStock;
    if (pages->currentWidget() == cxTab4)
        return gridExpiry;
    return gridEvents;
}

void TF_Sjtx::btnExportClick()
{
    // The caption of the current tab goes along with its grid, so the stock page exports under
    // 商品库存量报警.
    activeGrid()->exportToExcel(pages->tabText(pages->currentIndex()), this);
}

// Builds the report from the tab in front and the rows already in its model, without querying
// again. The field names in the column lists must equal the column names of that tab's select, so
// a renamed field or alias has to be changed in both places.
Report TF_Sjtx::printLayout() const
{
    Report report;
    if (pages->currentWidget() == cxTab2) {
        report = listLayout(QStringLiteral("商品事件提醒记录"), QStringLiteral("提醒日期：[date1] 至 [date2]"),
                            {{"商品编号", "g_sn", 14}, {"商品名称", "g_name", 26}, {"单位", "dw_name", 7},
                             {"规格型号", "gg_name", 16}, {"提醒时间", "tx_sj", 15}, {"提醒对象", "tx_dx", 12},
                             {"提醒内容", "tx_note", 16}},
                            {QStringLiteral("记录数：[ROWS]")}, false);
        // The names set here must be the ones in square brackets in the subtitle above; the other
        // two layouts pair ckName and title in the same way.
        report.setVariable(QStringLiteral("date1"), tdate21->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.setVariable(QStringLiteral("date2"), tdate22->date().toString(QStringLiteral("yyyy-MM-dd")));
        report.data = reportData(*Q_Sjtx3);
    } else if (pages->currentWidget() == cxTab3) {
        // dqkc is the alias that both stock queries give the quantity, and the footer's sum refers
        // to it by that name as well.
        report = listLayout(QStringLiteral("库存报警商品"), QStringLiteral("当前仓库：[ckName]"),
                            {{"商品编号", "g_sn", 14}, {"商品名称", "g_name", 30}, {"单位", "dw_name", 8},
                             {"规格型号", "gg_name", 18}, {"当前库存", "dqkc", 12, 2}, {"最低库存", "g_zdkc", 12, 2}},
                            {QStringLiteral("商品合计：[ROWS]"), QStringLiteral("当前库存合计：[sum(data.dqkc)]")}, false);
        report.setVariable(QStringLiteral("ckName"), comCk->currentText());
        report.data = reportData(*Q_Sjtx2);
    } else {
        // This layout has ten columns against seven and six in the others, and it is the one
        // printed in landscape.
        report = listLayout(QStringLiteral("商品过期查询"), QStringLiteral("[title]"),
                            {{"商品编号", "g_sn", 14}, {"商品名称", "g_name", 26}, {"单位", "dw_name", 7},
                             {"商品规格", "gg_name", 16}, {"生产厂商", "g_sccs", 26}, {"所在仓库", "ck_name", 14},
                             {"库存数量", "t_sl", 11, 2}, {"进货日期", "t_jhrq", 13}, {"有效期至", "t_yxq", 11},
                             {"生产批号", "t_ph", 14}},
                            {QStringLiteral("记录数：[ROWS]"), QStringLiteral("库存数量合计：[sum(data.t_sl)]")}, true);
        report.setVariable(QStringLiteral("title"), QStringLiteral("查询还有") + tts->text() + QStringLiteral("天过期的商品"));
        report.data = reportData(*Q_Spbzq);
    }
    return report;
}

void TF_Sjtx::btnPrintClick()
{
    // An empty expiry list opens no preview, while the events and stock pages are previewed even
    // without rows.
    if (pages->currentWidget() == cxTab4 && Q_Spbzq->rowCount() == 0)
        return;
    previewReport(printLayout(), this);
}

void TF_Sjtx::searchActivePage()
{
    if (pages->currentWidget() == cxTab2)
        searchEvents();
    else if (pages->currentWidget() == cxTab3)
        searchStock();
    else
        searchExpiry();
}

void TF_Sjtx::FormClose()
{
    try {
        // There is no where clause, so the choice is written to every row of the table. A failure
        // is reported but does not stop the models from being emptied or the window from closing.
        execSql(QStringLiteral("update jxc_txdisp set t_sjtx = ?"), {chkTc->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    } catch (const DbError& e) {
        showError(e.message());
    }
    // Drops the loaded rows while the window is closed; the searches in FormActivate fill the
    // models again at the next showing.
    Q_Sjtx3->clear();
    Q_Sjtx2->clear();
    Q_Spbzq->clear();
}

// QDialog sends accept(), reject() and the title bar's close button through done(), so this one
// override catches them all. FormClose runs first, while the window is still open, so an error
// message has a visible parent.
void TF_Sjtx::done(int result)
{
    FormClose();
    KeyedDialog::done(result);
}
