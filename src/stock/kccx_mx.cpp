/*
 * Shows the movements of one goods over a period, with its stock in a second grid below. open()
 * sets the goods code, the warehouses, the dates and the rights and then runs query(), so it must
 * come before any other call. query() loads both grids, while filterDocuments() reloads only the
 * movements, narrowed to one kind of document. A movement row leads back to its document through
 * the number in its djh column. Database work runs through guard(), which reports errors over this
 * window.
 */
#include "stock/kccx_mx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/doc/dockind.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/ledgerregister.h"
#include "core/ui/period.h"
#include "core/values.h"
#include "platform/dberror.h"
#include "platform/dialogkit.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "stock/kccxrules.h"
#include "platform/dbguard.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The keys are used in code as well as for display: "rq" carries the count, and "djh" is read to
// open a document. The columns marked S::Cost depend on the cost right that open() passes to
// applyGridRights.
const QList<GridColumn> kMoveColumns = {
    {"id", "id", K::Hidden},
    {"rq", "日期", K::Text, 80},
    {"djh", "单据号", K::Text, 110},
    {"dnote", "说明", K::Text, 160},
    {"ghskh", "供货商/客户", K::Text, 140},
    {"rksl", "入库数", K::Quantity, 70, true},
    {"cksl", "出库数", K::Quantity, 70, true},
    {"dj", "单价", K::Amount, 70, S::Cost},
    {"zje", "总金额", K::Amount, 80, S::Cost},
    {"ck_sn", "ck_sn", K::Hidden},
    {"ck_name", "仓库名称", K::Text, 90},
    {"u_name", "经办人", K::Text, 70},
    {"a_name", "操作员", K::Text, 70},
    {"g_sn", "g_sn", K::Hidden},
    {"xh", "xh", K::Hidden},
};

const QList<GridColumn> kStockColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 150},     {"ck_name", "所在仓库", K::Text, 90},
    {"kc_sl", "当前库存", K::Quantity, 70, true}, {"dw_name", "单位", K::Text, 45}, {"gg_name", "商品规格", K::Text, 90},
    {"color_name", "color_name", K::Hidden},      {"ck_sn", "ck_sn", K::Hidden},
};

}  // namespace

TF_Kccx_Mx::TF_Kccx_Mx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Mx"));
    setWindowTitle(QStringLiteral("商品库存明细表()"));
    resize(1100, 640);
    // Report output goes through this function object, so a caller can replace the preview window.
    runReport = [this](const Report& r) { previewReport(r, this); };

    btn_ChaKan = makeButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btnFilter = makeButton(this, "btnFilter", QStringLiteral("单据过滤"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    auto* menu = new QMenu(this);
    const std::pair<const char*, const char*> filters[] = {
        {"进货入库单(&Q)", "CJ"}, {"退货出库单(&R)", "CT"}, {"出货出库单(&S)", "XS"}, {"退货入库单(&T)", "XT"},
        {"库存调拨单(&U)", "DB"}, {"商品报损单(&V)", "BS"}, {"商品报溢单(&W)", "BY"}, {"商品拆分单(&X)", "CF"},
        {"商品捆绑单(&Y)", "KB"}, {"所有单据(&Z)", ""},
    };
    for (const auto& [caption, prefix] : filters) {
        // Each action runs long after the loop has ended, so the lambda keeps its own copy of the
        // prefix.
        const QString p = QString::fromLatin1(prefix);
        menu->addAction(QString::fromUtf8(caption), this, [this, p] { filterDocuments(p); });
    }
    btnFilter->setMenu(menu);

    tdate1 = makeDateEdit(this, "tdate1", QDate::currentDate());
    tdate2 = makeDateEdit(this, "tdate2", QDate::currentDate());
    comCk = makeCombo(this, "comCk");
    btnQuery = makeButton(this, "btnQuery", QStringLiteral("查询"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {btn_ChaKan, btnFilter, btnExport, btnExit})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(tdate1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(tdate2);
    bar->addWidget(makePeriodButton(this, tdate1, tdate2, [this] { query(); }));
    bar->addWidget(new QLabel(QStringLiteral("所在仓库："), this));
    bar->addWidget(comCk);
    bar->addWidget(btnQuery);
    bar->addStretch(1);

    grid1 = new DataGrid(this);
    grid1->setModel(&Q_KccxMx1);
    setupGridColumns(grid1, kMoveColumns);
    // The column is looked up by key because the first column, id, is hidden and a count placed
    // there would not be seen.
    grid1->setSummary(gridColumn(kMoveColumns, "rq"), DataGrid::SummaryKind::Count, QStringLiteral("单据合计："));
    grid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid2 = new DataGrid(this);
    grid2->setModel(&Q_KccxMx2);
    setupGridColumns(grid2, kStockColumns);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(bar);
    layout->addWidget(grid1, 3);
    layout->addWidget(grid2, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TF_Kccx_Mx::query);
    connect(btn_ChaKan, &QPushButton::clicked, this, &TF_Kccx_Mx::btnChaKanClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Kccx_Mx::exportGrid);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid1->view(), &QAbstractItemView::doubleClicked, this, [this] {
        // A double click does not pass through the button, so its enabled state is checked here;
        // otherwise the right applied in open() could be bypassed.
        if (btn_ChaKan->isEnabled())
            btnChaKanClick();
    });
    // Filling the combo also changes its index. The flag keeps those changes from starting queries
    // while open() has not yet set the dates.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp)
            query();
    });
}

void TF_Kccx_Mx::guard(const std::function<void()>& work) { tellDbErrors(this, work); }

void TF_Kccx_Mx::open(const QString& gSn, const QString& gName)
{
    m_gSn = gSn;
    setWindowTitle(QStringLiteral("商品库存明细表(") + gName + QLatin1Char(')'));
    m_settingUp = true;
    guard([this] {
        fillOperatorWarehouses(comCk, QStringLiteral("所有仓库"));
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    });
    // Lowered only after the combo has its final index. From here on a change by the user reloads
    // the lists at once.
    m_settingUp = false;
    const QDate today = QDate::currentDate();
    // The default period is the current month so far: opened on 17 May, it runs from 1 May to 17
    // May. Setting the dates starts no query, so the single query() at the end does the loading.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    btn_ChaKan->setEnabled(rightCbj);
    // Costs need both rights, while viewing documents needs only rightCbj. With rightCbj true and
    // rightSj false, the button is enabled but the cost right is false.
    const GridRights rights{.cost = rightCbj && rightSj};
    applyGridRights(grid1, kMoveColumns, rights);
    query();
}

void TF_Kccx_Mx::query()
{
    // A plain query drops the document filter: after filtering by "CJ", pressing the query button
    // or changing the warehouse lists all kinds again.
    m_filter.clear();
    guard([this] {
        const QString ck = comCk->currentIndex() < 0 ? QStringLiteral("-1") : getComboSn(comCk, comCk->currentIndex());
        Q_KccxMx1.setQuery(kccxMovementQuery(m_gSn, day(tdate1->date()), day(tdate2->date()), ck));
        // Applied after each setQuery, because the new result replaces the columns the grid was
        // showing.
        applyGridColumns(grid1, &Q_KccxMx1, kMoveColumns);
        // Takes only the goods code, so the lower grid does not change with the dates or the
        // warehouse selected above.
        Q_KccxMx2.setQuery(kccxMovementStockQuery(m_gSn));
        applyGridColumns(grid2, &Q_KccxMx2, kStockColumns);
    });
}

// Uses the dates and warehouse as they stand now, even if they were changed after the last query.
// The stock grid depends only on the goods and is left alone.
void TF_Kccx_Mx::filterDocuments(const QString& prefix)
{
    m_filter = prefix;
    guard([this] {
        const QString ck = comCk->currentIndex() < 0 ? QStringLiteral("-1") : getComboSn(comCk, comCk->currentIndex());
        Q_KccxMx1.setQuery(kccxMovementQuery(m_gSn, day(tdate1->date()), day(tdate2->date()), ck, m_filter));
        applyGridColumns(grid1, &Q_KccxMx1, kMoveColumns);
    });
}

bool TF_Kccx_Mx::btnChaKanClick()
{
    const int row = grid1->view()->currentIndex().row();
    // Finding the column by name keeps this working if the select is reordered. Before any query
    // has run the record is empty and indexOf gives -1, which is rejected below together with a
    // missing row.
    const int column = Q_KccxMx1.record().indexOf(QStringLiteral("djh"));
    if (row < 0 || column < 0)
        return false;
    const QString djh = Q_KccxMx1.data(Q_KccxMx1.index(row, column)).toString();
    bool shown = false;
    // guard() runs the lambda before it returns, so capturing the locals by reference is fine. If
    // opening throws, shown stays false and the caller learns that nothing was opened.
    guard([&] {
        shown = openDocumentByNumber(djh, [](const DocKind& k) { return kccxCardPreviews(k.prefix); }, runReport);
    });
    return shown;
}

void TF_Kccx_Mx::exportGrid()
{
    // With no movements there is nothing to export. The window title carries the goods name, so it
    // identifies the exported list.
    if (Q_KccxMx1.rowCount() > 0)
        grid1->exportToExcel(windowTitle(), this);
}
