/*
 * Builds two linked till report windows: totals per goods over a date range, and the single till
 * lines behind one total. In each window a search turns the period and the filters into a query
 * for the window's model, then applies the column list to the grid. The totals window hands the
 * goods code, the name and its range to the detail window, which opens on that range and adds a
 * cashier filter. Activation applies the column rights before the first search.
 */
#include "members/posxs_tj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "members/posreportrules.h"
#include "platform/grid.h"
#include "platform/report/report.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

// The first text of each entry is the field key; showDetail reads g_sn and gname from the model
// under the same keys.
const QList<GridColumn> kTotalColumns = {{"g_sn", "商品编号", C::Text, 100}, {"gname", "商品名称", C::Text, 200},
                                         {"sl", "数量", C::Quantity, 90, true}, {"zje", "金额", C::Amount, 110, true, S::SalePrice}};

// Price, discount rate and amount carry the SalePrice tag, quantity does not. The row id is part
// of the list but hidden.
const QList<GridColumn> kLineColumns = {
    {"pos_xsrq", "开单日期", C::Text, 140}, {"gl_djh", "单据号", C::Text, 120}, {"pos_dj", "单价", C::Amount, 70, false, S::SalePrice},
    {"dw_name", "单位", C::Text, 40},       {"pos_dzl", "打折率", C::Rate, 60, false, S::SalePrice},
    {"pos_sl", "数量", C::Quantity, 70, true}, {"pos_zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"a_name", "收银员", C::Text, 70},      {"t_ph", "生产批号", C::Text, 80},  {"t_scrq", "生产日期", C::Text, 80},
    {"t_yxq", "有效期至", C::Text, 80},     {"t_mjph", "灭菌批号", C::Text, 80}, {"id", "id", C::Hidden}};

// Only the second flag follows the operator's rightSj, the rest are fixed at true. Building the
// value on each call picks up the right as it stands at activation.
GridRights salePriceRights() { return GridRights{true, rightSj, true, true, true, true}; }

}  // namespace

TF_Posxs_Tj::TF_Posxs_Tj(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Tj", QStringLiteral("POS 商品销售统计"), 800, 600)
{
    auto* body = new QVBoxLayout;
    QHBoxLayout* bar = periodRow(range, QStringLiteral("销售日期："), QStringLiteral("至"), [this] { search(); });
    bar->addWidget(new QLabel(QStringLiteral("商品信息："), this));
    tkey = makePosKeyBox(this, "tkey");
    bar->addWidget(tkey, 1);
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    body->addLayout(bar);
    // The totals group the whole period's lines; their count and footer come with the first page.
    Q_Postj.setCountedWithFirstPage(true);
    grid = makePosGrid(this, &Q_Postj, kTotalColumns, QStringLiteral("记录数："));
    body->addWidget(grid, 1);
    btnDetail = makeButton(this, "btnDetail", QStringLiteral("查看明细"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    addPosButtons(this, body, {btnDetail, btnPrint, btnExport}, btnExit);
    connect(btnDetail, &QPushButton::clicked, this, [this] { showDetail(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { showDetail(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid, QStringLiteral("POS商品销售统计")); });
}

void TF_Posxs_Tj::FormActivate()
{
    range.setThisMonth();
    tkey->clear();
    applyGridRights(grid, kTotalColumns, salePriceRights());
    // The print template is fed from the model and not from the grid, so column rights set on the
    // grid do not cover it; the whole button depends on rightSj instead.
    btnPrint->setEnabled(rightSj);
    search();
}

void TF_Posxs_Tj::search()
{
    guard([this] {
        Q_Postj.setQuery(posTjQuery(range.date1(), range.date2(), posSearchKey(tkey->text())));
        // Applied again after each setQuery, so the columns are laid over the result just opened.
        applyStatColumns(grid, &Q_Postj, kTotalColumns);
    });
}

void TF_Posxs_Tj::showDetail()
{
    // An empty result has no current goods to open.
    if (Q_Postj.totalRows() == 0)
        return;
    const int row = statCurrentRow(grid);
    // The detail lives on the stack until openDetail returns, so runDetail must not keep the
    // reference it is given.
    TF_Posxs_Tjmx detail(this, Q_Postj.text(row, QStringLiteral("g_sn")), Q_Postj.text(row, QStringLiteral("gname")), range.date1(),
                         range.date2());
    openDetail(detail, runDetail);
}

void TF_Posxs_Tj::print()
{
    // Tested here as well as on the button, because print() is public and can be reached without a
    // click.
    if (!rightSj)
        return;
    printTemplate(QStringLiteral("postj"), Q_Postj, posRangeVariables(range));
}

// ---- Detail ----

TF_Posxs_Tjmx::TF_Posxs_Tjmx(QWidget* parent, const QString& goods, const QString& gName, const QDate& d1, const QDate& d2)
    : PosReportWindow(parent, "TF_Posxs_Tjmx", QStringLiteral("商品销售明细"), 1000, 600), gSn(goods)
{
    auto* body = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    labName = new QLabel(gName, this);
    labName->setObjectName(QStringLiteral("labName"));
    head->addWidget(labName, 1);
    body->addLayout(head);
    QHBoxLayout* bar = periodRow(range, QStringLiteral("查询时间："), QStringLiteral("至"), [this] { search(); });
    // periodRow gets the range first, then the handed dates go in. FormActivate leaves them alone,
    // unlike the totals window, which goes back to the current month.
    range.set(d1, d2);
    comAdmin = addCashierPicker(bar);
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    bar->addStretch(1);
    body->addLayout(bar);
    Q_Postjmx.setSummaryDeferred(true);
    grid = makePosGrid(this, &Q_Postjmx, kLineColumns, QStringLiteral("单据数："));
    body->addWidget(grid, 1);
    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    addPosButtons(this, body, {btnView, btnExport}, btnExit);
    connect(btnView, &QPushButton::clicked, this, [this] { viewTicket(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { viewTicket(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportGrid(grid, QStringLiteral("商品销售明细")); });
}

void TF_Posxs_Tjmx::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    // Runs the activation on the first show only; a later show keeps the picked cashier and the
    // rows.
    if (!m_activated)
        FormActivate();
}

void TF_Posxs_Tjmx::FormActivate()
{
    // Set before the other steps, so a direct call made ahead of the first show also counts and
    // the search is not run twice.
    m_activated = true;
    // The cashier list has to be filled before search() reads the picked one.
    fillPosCashiers(comAdmin);
    applyGridRights(grid, kLineColumns, salePriceRights());
    search();
}

void TF_Posxs_Tjmx::search()
{
    guard([this] {
        // The goods code is fixed by the constructor; only the range and the cashier change
        // between searches.
        Q_Postjmx.setQuery(posTjLinesQuery(gSn, range.date1(), range.date2(), posPickedSn(comAdmin)));
        applyStatColumns(grid, &Q_Postjmx, kLineColumns);
    });
}

void TF_Posxs_Tjmx::viewTicket() { reprintCurrent(Q_Postjmx, grid); }
