/*
 * Runs the dialog that lists customer returns from the stock ledger and prints or exports them.
 * Showing the dialog triggers FormActivate, which resets the filters to last month and searches.
 * search fills Q_GoodsList through the LedgerRegister widget and then decides which columns may be
 * seen. Printing reads the same model, so it covers the rows of the latest search.
 */
#include "gsp/xsthjl.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ui/ledgerregister.h"
#include "core/ui/period.h"
#include "gsp/registerrules.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"

TF_XsthJl::TF_XsthJl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_XsthJl"));
    setWindowTitle(QStringLiteral("销售药品退货台账"));
    auto* body = new QVBoxLayout(this);
    // The widget works on the dialog's own model, which is why printing and exporting can read
    // Q_GoodsList directly.
    list = new LedgerRegister(this, &Q_GoodsList, returnLedgerSetup());
    body->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPrin = makeButton(this, "btnPrin", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    buttons->addWidget(btnPrin);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnExit);
    body->addLayout(buttons);
    connect(list, &LedgerRegister::searchRequested, this, [this] { search(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    QTableView* v = list->grid->view();
    for (int c : {RlDj, RlTaxdj})
        setJeColumn(v, c);
    setSlColumn(v, RlSl);
    list->grid->setSummary(RlSl, DataGrid::SummaryKind::Sum, {}, formatSl);
    resize(1200, 640);
}

// Runs on each show event, so a dialog that is hidden and shown again starts over with fresh
// filters.
void TF_XsthJl::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_XsthJl::FormActivate()
{
    const QDate today = QDate::currentDate();
    // The reset comes first; the dates set below then replace whatever period it left.
    list->reset(today);
    const auto [from, to] = periodRange(Period::LastMonth, today);
    list->dateFrom->setDate(from);
    list->dateTo->setDate(to);
    search();
}

// Column visibility is worked out again after each search, so changed rights or settings take
// effect without reopening the dialog.
void TF_XsthJl::search()
{
    list->searchTold();
    // Starts as false so that a database error while asking leaves the four tax columns hidden
    // instead of ending the search.
    bool tax = false;
    try {
        tax = isPriceVisible(csHs, QStringLiteral("xs"));
    } catch (const DbError&) {
    }
    QTableView* v = list->grid->view();
    v->setColumnHidden(RlDj, !rightCbj);
    v->setColumnHidden(RlZje, !rightCbj);
    for (int c : {RlTax, RlTaxdj, RlJe, RlTaxje})
        v->setColumnHidden(c, !tax);
    v->setColumnHidden(RlDjh2, !isTrue(csYsdh));
    btnPrin->setEnabled(rightCbj);
}

bool TF_XsthJl::btnPrinClick()
{
    // The layout prints gl_dj and gl_zje, so printing asks for rightCbj, the flag that also
    // unhides RlDj and RlZje.
    if (!rightCbj || Q_GoodsList.totalRows() == 0)
        return false;
    ListReport layout;
    layout.title = QStringLiteral("销售药品退货台账");
    layout.leftNote = QStringLiteral("查询日期：[date1] 至 [date2]");
    layout.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    layout.landscape = true;
    layout.columns = {{"开单日期", "gl_kdrq", 12},  {"单据号", "gl_djh", 16},    {"商品名称", "g_name", 20},
                      {"单价", "gl_dj", 10, 2},     {"数量", "gl_sl", 10, 2, true}, {"总金额", "gl_zje", 12, 2, true},
                      {"单位", "dw_name", 6},       {"规格型号", "gg_name", 12}, {"批准文号", "color_name", 14},
                      {"仓库", "ck_name", 10},      {"经办人", "u_name", 8},     {"客户名称", "ghs_name", 16}};
    layout.footer = {QStringLiteral("记录数：[ROWS]")};
    Report report = buildListReport(layout);
    // The model loads in pages; without this the loop up to rowCount() would print just the pages
    // fetched so far.
    Q_GoodsList.loadAll();
    ReportData data;
    // Names and values are both taken in record order, so the layout can find its fields by name.
    const QSqlRecord record = Q_GoodsList.record();
    for (int c = 0; c < record.count(); ++c)
        data.columns << record.fieldName(c);
    for (int r = 0; r < Q_GoodsList.rowCount(); ++r) {
        QVariantList row;
        // EditRole asks for the underlying value rather than display text, leaving the formatting
        // to the report.
        for (int c = 0; c < record.count(); ++c)
            row << Q_GoodsList.data(Q_GoodsList.index(r, c), Qt::EditRole);
        data.rows << row;
    }
    report.data = data;
    report.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + list->dateFrom->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
    report.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + list->dateTo->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
    // A caller that sets runReport receives the finished report in place of the preview window.
    if (runReport)
        runReport(report);
    else
        previewReport(report, this);
    return true;
}

void TF_XsthJl::btnExportClick()
{
    if (Q_GoodsList.totalRows() > 0)
        list->grid->exportToExcel(windowTitle(), this);
}
