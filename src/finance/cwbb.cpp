/*
 * Drives a dialog with four tabs: partner balances with their documents, an operating statement
 * with detail rows, a balance sheet, and charts. Partner and document lists are plain queries,
 * while the statement and the balance sheet are first written as rows of jxc_tempspxf for the
 * current basket owner and then read back into a grid. Both reports use the same rows, so building
 * one replaces the lines of the other. Showing the window resets the first tab through
 * FormActivate; switching to another tab sets its dates and builds its content. Grids find their
 * data by column position, which ties this code to the select lists in cwbbrules.cpp.
 */
#include "finance/cwbb.h"
#include "finance/cwbbchart.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/db/basketrows.h"
#include "core/comm.h"
#include "core/formats.h"
#include "core/ui/period.h"
#include "finance/cwbbrules.h"
#include "finance/fyjsrkit.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

using namespace fyjsrkit;

namespace {

// Two patterns split by a semicolon: the second is for negative amounts and puts the minus before
// the currency sign.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// setJeColumn has to come first: the display format is replaced afterwards on the delegate it
// leaves on the column, so kMoney is what stays. A column without a FormatDelegate is left as
// setJeColumn made it.
void moneyColumns(DataGrid* grid, std::initializer_list<int> columns)
{
    for (int c : columns) {
        setJeColumn(grid->view(), c);
        if (FormatDelegate* d = columnFormat(grid->view(), c))
            d->displayFormat = kMoney;
    }
}

// The size is relative to the font the label starts with, so a 9 point font gives an 11.7 point
// heading.
QLabel* heading(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

// Builds every page once and runs no query; the first data arrives with showEvent. The grids are
// bound to the member models here, before any SQL has filled them.
TF_Cwbb::TF_Cwbb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Cwbb"));
    setWindowTitle(QStringLiteral("财务报表管理"));
    resize(1000, 680);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each text serves twice, as object name and as UTF-8 caption. connect keeps its own copy of
    // the action, so this local array may end with the constructor.
    const std::pair<const char*, std::function<void()>> items[] = {
        {"导出", [this] { btnExportClick(); }}, {"打印", [this] { btnPrintClick(); }}, {"退出", [this] { close(); }}};
    for (const auto& [text, action] : items) {
        auto* b = makeButton(this, text, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Receivables and payables.
    auto* page1 = new QWidget(tabs);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(heading(page1, QStringLiteral("应收应付汇总表")));
    auto* r1 = new QHBoxLayout;
    tKey = makeEdit(page1, "tKey", 32, isSwallowedKey);
    auto* q1 = makeButton(page1, "btnQuery1", QStringLiteral("查询"));
    connect(q1, &QPushButton::clicked, this, [this] { searchPartners(); });
    r1->addWidget(new QLabel(QStringLiteral("输入单位相关信息进行查找："), page1));
    r1->addWidget(tKey);
    r1->addWidget(q1);
    r1->addStretch();
    l1->addLayout(r1);
    grid1 = makeGrid(page1, "grid1", &Q_Cwbb1);
    l1->addWidget(grid1, 1);
    auto* r2 = new QHBoxLayout;
    lPartner = new QLabel(page1);
    tdate11 = makeDateEdit(page1, "tdate11");
    tdate12 = makeDateEdit(page1, "tdate12");
    comFilter = makeCombo(page1, "comFilter");
    // The order must match the DocFilter enum, because searchDocuments casts the current index to
    // it.
    comFilter->addItems({QStringLiteral("所有单据"), QStringLiteral("仅欠款单据"), QStringLiteral("不欠款的单据")});
    auto* q2 = makeButton(page1, "btnQuery2", QStringLiteral("查询"));
    auto* p2 = makeButton(page1, "btnPrintMx", QStringLiteral("打印明细"));
    connect(q2, &QPushButton::clicked, this, [this] { searchDocuments(); });
    connect(p2, &QPushButton::clicked, this, [this] { btnPrintDocumentsClick(); });
    r2->addWidget(new QLabel(QStringLiteral("应收应付明细："), page1));
    r2->addWidget(lPartner);
    r2->addWidget(new QLabel(QStringLiteral("查询日期："), page1));
    r2->addWidget(tdate11);
    r2->addWidget(new QLabel(QStringLiteral("至"), page1));
    r2->addWidget(tdate12);
    // searchPartners ends in searchDocuments, so a newly picked period reaches the document list;
    // the partner balances themselves have no date condition.
    r2->addWidget(makePeriodButton(page1, tdate11, tdate12, [this] { searchPartners(); }));
    r2->addWidget(new QLabel(QStringLiteral("单据过滤："), page1));
    r2->addWidget(comFilter);
    r2->addWidget(q2);
    r2->addWidget(p2);
    r2->addStretch();
    l1->addLayout(r2);
    grid2 = makeGrid(page1, "grid2", &Q_Cwbb2);
    l1->addWidget(grid2, 1);
    tabs->addTab(page1, QStringLiteral("应收应付表"));
    grid1->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Columns 2 and 3 are ysje and yfje in the select list of cwbbPartnersSql. Reordering that
    // list means changing these numbers and the captions too.
    grid1->setSummary(2, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    grid1->setSummary(3, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    moneyColumns(grid1, {2, 3});
    grid2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    // Payable, paid and owed, at positions 3 to 5 of the select list in cwbbDocumentsSql.
    for (int c : {3, 4, 5})
        grid2->setSummary(c, DataGrid::SummaryKind::Sum, {}, formatJeFooter);
    moneyColumns(grid2, {3, 4, 5});
    connect(grid1->view(), &QTableView::clicked, this, [this] { searchDocuments(); });
    // Connected after the items were added: the first item put into an empty combo moves its index
    // from -1 to 0, and searchDocuments would then have used grid2 before it existed.
    connect(comFilter, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_activating)
            searchDocuments();
    });

    // Operating statement.
    auto* page2 = new QWidget(tabs);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(heading(page2, QStringLiteral("经营情况汇总表")));
    auto* r3 = new QHBoxLayout;
    tdate21 = makeDateEdit(page2, "tdate21");
    tdate22 = makeDateEdit(page2, "tdate22");
    auto* q3 = makeButton(page2, "btnQuery3", QStringLiteral("查询(F2)"));
    connect(q3, &QPushButton::clicked, this, [this] { buildStatement(); });
    r3->addWidget(new QLabel(QStringLiteral("查询日期："), page2));
    r3->addWidget(tdate21);
    r3->addWidget(new QLabel(QStringLiteral("至"), page2));
    r3->addWidget(tdate22);
    r3->addWidget(makePeriodButton(page2, tdate21, tdate22, [this] { buildStatement(); }));
    r3->addWidget(q3);
    r3->addStretch();
    l2->addLayout(r3);
    grid3 = makeGrid(page2, "grid3", &Q_Cwbb3);
    l2->addWidget(grid3, 1);
    l2->addWidget(heading(page2, QStringLiteral("经营情况明细表")));
    grid4 = makeGrid(page2, "grid4", &Q_Cwbb4);
    l2->addWidget(grid4, 1);
    tabs->addTab(page2, QStringLiteral("经营情况表"));
    // No footer sum on this grid: its rows hold subtotals as well as their parts, so a sum would
    // count amounts more than once.
    moneyColumns(grid3, {1, 2});
    grid4->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    moneyColumns(grid4, {2});
    connect(grid3->view(), &QTableView::clicked, this, [this] { showLineDetail(); });

    // Balance sheet.
    auto* page3 = new QWidget(tabs);
    auto* l3 = new QVBoxLayout(page3);
    auto* r4 = new QHBoxLayout;
    lDate = new QLabel(page3);
    tdate3 = makeDateEdit(page3, "tdate3");
    auto* q4 = makeButton(page3, "btnQuery4", QStringLiteral("查询(F2)"));
    connect(q4, &QPushButton::clicked, this, [this] { buildBalanceSheet(); });
    r4->addWidget(new QLabel(QStringLiteral("资产负债日："), page3));
    r4->addWidget(lDate);
    r4->addWidget(tdate3);
    r4->addWidget(q4);
    r4->addStretch();
    l3->addLayout(r4);
    grid5 = makeGrid(page3, "grid5", &Q_Cwbb5);
    l3->addWidget(grid5, 1);
    tabs->addTab(page3, QStringLiteral("资产负债表"));
    moneyColumns(grid5, {1});

    charts = new CwbbCharts(tabs);
    tabs->addTab(charts, QStringLiteral("财务图表"));

    // Dates are set again on each switch, so a range typed earlier on that tab does not survive
    // leaving it. On the 15th the statement covers the 1st to the 15th of the current month.
    // FormActivate sets m_activating to keep its own tab change from getting here.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_activating)
            return;
        const QDate today = QDate::currentDate();
        if (i == 1) {
            tdate21->setDate(QDate(today.year(), today.month(), 1));
            tdate22->setDate(today);
            buildStatement();
        } else if (i == 2) {
            tdate3->setDate(today);
            buildBalanceSheet();
        } else if (i == 3) {
            charts->chooseNode(CwbbCharts::IncomePie);
        }
    });
}

// Each showing starts over, so an instance that is kept and shown again opens on the first tab
// with current dates and an empty search key.
void TF_Cwbb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Removes the operator's lines from the shared work table. A database error is swallowed so that
// it cannot keep the window from closing.
void TF_Cwbb::closeEvent(QCloseEvent* event)
{
    try {
        clearStatementLines();
    } catch (const DbError&) {
        // The lines are emptied again before the next statement.
    }
    QDialog::closeEvent(event);
}

// F2 is handled here and not passed on; other keys go to QDialog, which among other things closes
// on Escape.
void TF_Cwbb::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        if (tabs->currentIndex() == 1)
            buildStatement();
        else if (tabs->currentIndex() == 2)
            buildBalanceSheet();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Cwbb::FormActivate()
{
    // Resetting the combo and the tab emits change signals. The flag makes their handlers return,
    // so the controls are all set before the single search below runs.
    m_activating = true;
    tKey->clear();
    const QDate today = QDate::currentDate();
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    comFilter->setCurrentIndex(0);
    tabs->setCurrentIndex(0);
    m_activating = false;
    searchPartners();
}

// The documents are reloaded with every partner search, since the rows in grid2 belong to a
// partner who may no longer be in the list.
void TF_Cwbb::searchPartners()
{
    run(Q_Cwbb1, cwbbPartnersSql(tKey->text()), this);
    setCaptions(Q_Cwbb1, grid1, {QStringLiteral("往来单位"), QStringLiteral("单位类型"), QStringLiteral("我方应收金额"), QStringLiteral("我方应付金额")});
    searchDocuments();
}

void TF_Cwbb::searchDocuments()
{
    // Without a partner there is no key to query by. The documents of the previous partner are
    // cleared, and the footer is refreshed by hand because no query runs to do it.
    if (Q_Cwbb1.rowCount() == 0) {
        lPartner->clear();
        Q_Cwbb2.clear();
        grid2->refreshFooter();
        return;
    }
    lPartner->setText(cellText(Q_Cwbb1, grid1, 0));
    // Compares with the literal that cwbbPartnersSql puts in dwlx; both texts must stay the same,
    // or suppliers would be looked up in the customer tables.
    const bool supplier = cellText(Q_Cwbb1, grid1, 1) == QStringLiteral("供货商");
    const DocFilter filter = static_cast<DocFilter>(comFilter->currentIndex());
    // Column 4 is dwsn, the partner's key. It has no caption but must stay in the select list.
    run(Q_Cwbb2, cwbbDocumentsSql(supplier, cellText(Q_Cwbb1, grid1, 4), day(tdate11), day(tdate12), filter), this);
    setCaptions(Q_Cwbb2, grid2,
                {QStringLiteral("日期"), QStringLiteral("单据号"), QStringLiteral("内容摘要"), QStringLiteral("应付金额"), QStringLiteral("实付金额"),
                 QStringLiteral("欠款金额"), QStringLiteral("操作员"), QStringLiteral("经办人"), QStringLiteral("备注")});
}

// Two steps: the rules write the lines to the work table, then the grid reads them. After a failed
// build the message is shown and the read still happens, so the grid shows what the table holds.
void TF_Cwbb::buildStatement()
{
    const FinanceOutcome o = buildOperatingStatement(day(tdate21), day(tdate22));
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    run(Q_Cwbb3, statementLinesSql(), this);
    setCaptions(Q_Cwbb3, grid3, {QStringLiteral("科目名称"), QStringLiteral("发生金额"), QStringLiteral("累计金额")});
}

// Hands over both the code (column 3, g_sn) and the caption (column 0), because fixed lines are
// recognised by caption and type lines by code.
void TF_Cwbb::showLineDetail()
{
    const SqlText s = cwbbLineDetailSql(cellText(Q_Cwbb3, grid3, 3), cellText(Q_Cwbb3, grid3, 0), day(tdate21), day(tdate22));
    // Lines such as [总利润] have no single source of rows, and cwbbLineDetailSql returns empty SQL
    // for them.
    if (s.sql.isEmpty())
        return;
    run(Q_Cwbb4, s, this);
    setCaptions(Q_Cwbb4, grid4,
                {QStringLiteral("日期"), QStringLiteral("说明"), QStringLiteral("金额"), QStringLiteral("单据号"), QStringLiteral("经办人"), QStringLiteral("备注")});
}

void TF_Cwbb::buildBalanceSheet()
{
    // The leading :: is needed: inside the class the plain name means this member function, which
    // takes no argument.
    const FinanceOutcome o = ::buildBalanceSheet(day(tdate3));
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    // Shows the same cut-off the rules apply, the last second of the chosen day.
    lDate->setText(day(tdate3) + QStringLiteral(" 23:59:59"));
    // basketRows() supplies the condition and basketOwner() its parameters, so the two belong
    // together. Lines were inserted in another order; g_sn puts them in report order.
    run(Q_Cwbb5, {QStringLiteral("select ts_note, ts_zje, g_sn from jxc_tempspxf where ") + basketRows() + QStringLiteral(" order by g_sn"), basketOwner()}, this);
    setCaptions(Q_Cwbb5, grid5, {QStringLiteral("科目名称"), QStringLiteral("期末金额")});
}

Report TF_Cwbb::printReport()
{
    const QString printed = QStringLiteral("打印时间：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    switch (tabs->currentIndex()) {
    case 0:
        // Fields are matched by name, and the money positions count within this printed list: ysje
        // is 1 here but column 2 in grid1, because the type is printed last.
        return listReport(QStringLiteral("应收应付汇总表"), printed, {"往来单位", "我方应收金额", "我方应付金额", "单位类型"},
                          {"dwname", "ysje", "yfje", "dwlx"}, {1, 2}, QStringLiteral("合计：[sum(data.ysje)]  [sum(data.yfje)]"), Q_Cwbb1);
    case 1:
        // ts_dj carries the period amount and ts_zje the all-time amount, as addLine stored them.
        return listReport(QStringLiteral("经营情况表"), QStringLiteral("统计日期：") + quotedDay(tdate21) + QStringLiteral(" 至 ") + quotedDay(tdate22),
                          {"科目名称", "发生金额", "累计金额"}, {"ts_note", "ts_dj", "ts_zje"}, {1, 2}, {}, Q_Cwbb3);
    case 2:
        return listReport(QStringLiteral("资产负债表"), QStringLiteral("资产负债日：") + quotedDay(tdate3), {"科目名称", "期末金额"},
                          {"ts_note", "ts_zje"}, {1}, {}, Q_Cwbb5);
    default:
        return {};
    }
}

void TF_Cwbb::btnPrintClick()
{
    // The charts tab has index 3, for which printReport returns an empty report, so no preview is
    // opened.
    if (tabs->currentIndex() <= 2)
        previewReport(printReport(), this);
}

// Prints the rows already loaded in Q_Cwbb2 without querying again. The owed amount is left out,
// and the sums in the footer cover payable and paid.
void TF_Cwbb::btnPrintDocumentsClick()
{
    previewList(this, QStringLiteral("应收应付明细表"),
                QStringLiteral("统计时间：") + quotedDay(tdate11) + QStringLiteral(" 至 ") + quotedDay(tdate12) + QStringLiteral("  往来单位：")
                    + lPartner->text(),
                {"日期", "单号", "内容摘要", "应付金额", "实付金额", "经办人", "操作员", "备注"},
                {"rq", "djh", "zflx", "yfje", "sfje", "u_name", "a_name", "dnote"}, {3, 4},
                QStringLiteral("应付合计：[sum(data.yfje)]  实付合计：[sum(data.sfje)]"), Q_Cwbb2);
}

void TF_Cwbb::btnExportClick()
{
    // Exports the main grid of the tab; the document and detail grids are not offered. The charts
    // tab gives null, which ends the method just as an empty grid does.
    DataGrid* g = tabs->currentIndex() == 0 ? grid1 : tabs->currentIndex() == 1 ? grid3 : tabs->currentIndex() == 2 ? grid5 : nullptr;
    if (!g || g->recordCount() == 0)
        return;
    g->exportToExcel(windowTitle(), this);
}
