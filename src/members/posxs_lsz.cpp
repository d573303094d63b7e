/*
 * Shows the till's sales as a journal in two tabs, one row per ticket and one row per goods line.
 * Each tab has its own period, filters, model and buttons, while F2, print and export act on the
 * tab in front. Opening the window searches the tickets only; the lines are asked for each time
 * their tab is opened. The right rightSj governs the prices and the printing of the line list, not
 * the ticket list.
 */
#include "members/posxs_lsz.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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

// No column here is marked S::SalePrice, which is why FormActivate applies rights to the other
// grid alone and print() lets this list through without rightSj.
const QList<GridColumn> kTicketColumns = {
    {"pos_xsrq", "销售日期", C::Text, 140},       {"gl_djh", "单据号", C::Text, 120},
    {"pos_sfje", "总金额", C::Amount, 90, true},   {"pos_xj", "现金", C::Amount, 80, true},
    {"pos_zlje", "找零", C::Amount, 70, true},     {"pos_czk", "储值卡", C::Amount, 80, true},
    {"pos_yhk", "银行卡", C::Amount, 80, true},
    {"pos_djq", "兑金券", C::Amount, 80, true},    {"pos_mlje", "抹零金额", C::Amount, 80, true},
    {"pos_yhzkje", "优惠金额", C::Amount, 80, true}, {"a_name", "收银员", C::Text, 70},
    {"u_name", "经办人", C::Text, 70}};

// Unit price, discount rate and line total are marked S::SalePrice and so depend on the rights set
// in FormActivate. color_name and id are carried along hidden.
const QList<GridColumn> kLineColumns = {
    {"pos_xsrq", "销售时间", C::Text, 140},   {"gl_djh", "单据号", C::Text, 120},   {"hy_bh", "会员编号", C::Text, 80},
    {"hy_name", "会员名称", C::Text, 80},     {"g_sn", "商品编号", C::Text, 80},    {"g_name", "商品名称", C::Text, 150},
    {"pos_dj", "单价", C::Amount, 70, false, S::SalePrice}, {"pos_dzl", "打折率", C::Rate, 60, false, S::SalePrice},
    {"pos_sl", "数量", C::Quantity, 70, true}, {"pos_zje", "总金额", C::Amount, 90, true, S::SalePrice},
    {"dw_name", "单位", C::Text, 40},         {"gg_name", "规格型号", C::Text, 90}, {"t_ph", "生产批号", C::Text, 80},
    {"t_scrq", "生产日期", C::Text, 80},      {"t_yxq", "有效期至", C::Text, 80},   {"t_mjph", "灭菌批号", C::Text, 80},
    {"color_name", "color_name", C::Hidden},  {"id", "id", C::Hidden}};

// The buttons sit inside the pages, one set per tab, so the object names end in 1 or 2 to keep,
// say, btnPrint1 and btnPrint2 apart.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text)
{
    QPushButton* b = makeButton(parent, name, text);
    row->addWidget(b);
    return b;
}

}  // namespace

TF_Posxs_Lsz::TF_Posxs_Lsz(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Lsz", QStringLiteral("POS销售流水账"), 1100, 680)
{
    auto* body = new QVBoxLayout;
    tabs = new QTabWidget(this);
    body->addWidget(tabs, 1);

    auto* page1 = new QWidget(tabs);
    page1->setObjectName(QStringLiteral("cxTab1"));
    auto* box1 = new QVBoxLayout(page1);
    QHBoxLayout* bar1 = periodRow(range1, QStringLiteral("查询时间："), QStringLiteral("至"), [this] { searchTickets(); });
    comAdmin = addCashierPicker(bar1, QStringLiteral("收银员："), page1);
    bar1->addWidget(new QLabel(QStringLiteral("经办人："), page1));
    comUser = makeCombo(page1, "comUser");
    bar1->addWidget(comUser);
    btnSearch1 = button(page1, bar1, "btnSearch1", QStringLiteral("查询(F2)"));
    bar1->addStretch(1);
    box1->addLayout(bar1);
    // A year of tickets and their lines: the first page shows before the count and footer.
    Q_Poslsz.setSummaryDeferred(true);
    Q_Poslsz2.setSummaryDeferred(true);
    grid1 = makePosGrid(page1, &Q_Poslsz, kTicketColumns, QStringLiteral("记录数："));
    box1->addWidget(grid1, 1);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("说明：优惠金额包括抹零金额及商品折扣优惠金额"), page1), 1);
    btnView = button(page1, row1, "btnView", QStringLiteral("查看单据"));
    btnPrint1 = button(page1, row1, "btnPrint1", QStringLiteral("打印"));
    btnExport1 = button(page1, row1, "btnExport1", QStringLiteral("导出"));
    btnExit1 = button(page1, row1, "btnExit1", QStringLiteral("退出"));
    box1->addLayout(row1);
    tabs->addTab(page1, QStringLiteral("单据流水表"));

    auto* page2 = new QWidget(tabs);
    page2->setObjectName(QStringLiteral("cxTab2"));
    auto* box2 = new QVBoxLayout(page2);
    // This period row is given names of its own; with the default ones the date fields of both
    // tabs would share their names and could not be told apart by them.
    QHBoxLayout* bar2 = periodRow(range2, QStringLiteral("查询时间："), QStringLiteral("至"), [this] { searchLines(); }, "tdate3", "tdate4");
    bar2->addWidget(new QLabel(QStringLiteral("请输入单据号/会员编号或姓名查询："), page2));
    tkey = makePosKeyBox(page2, "tkey");
    bar2->addWidget(tkey, 1);
    btnSearch2 = button(page2, bar2, "btnSearch2", QStringLiteral("查询(F2)"));
    box2->addLayout(bar2);
    grid2 = makePosGrid(page2, &Q_Poslsz2, kLineColumns, QStringLiteral("记录数："));
    box2->addWidget(grid2, 1);
    auto* row2 = new QHBoxLayout;
    row2->addStretch(1);
    btnPrint2 = button(page2, row2, "btnPrint2", QStringLiteral("打印"));
    btnExport2 = button(page2, row2, "btnExport2", QStringLiteral("导出"));
    btnExit2 = button(page2, row2, "btnExit2", QStringLiteral("退出"));
    box2->addLayout(row2);
    tabs->addTab(page2, QStringLiteral("商品明细表"));
    // Set here because this window has no common button row and so never hands its body to
    // addPosButtons, as the other report windows do.
    setLayout(body);

    // One key serves two search buttons, so it goes through search(), which picks the list by the
    // tab in front.
    bindKey(Qt::Key_F2, [this] { search(); });
    for (QPushButton* b : {btnExit1, btnExit2})
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch1, &QPushButton::clicked, this, [this] { searchTickets(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { searchLines(); });
    connect(btnView, &QPushButton::clicked, this, [this] { viewTicket(); });
    connect(grid1->view(), &QTableView::doubleClicked, this, [this] { viewTicket(); });
    connect(btnPrint1, &QPushButton::clicked, this, [this] { print(); });
    connect(btnPrint2, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExport1, &QPushButton::clicked, this, [this] { exportList(); });
    connect(btnExport2, &QPushButton::clicked, this, [this] { exportList(); });
    // Going back to the tickets keeps the rows they had. Only the line list needs a search on
    // arrival, because FormActivate does not load it.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            searchLines();
    });
}

void TF_Posxs_Lsz::FormActivate()
{
    range1.setThisMonth();
    range2.setThisMonth();
    tkey->clear();
    {
        // Blocks the tab widget's own signals only; the page still changes, since the tab bar
        // inside it is not blocked. The braces end the block before the pickers are filled.
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(0);
    }
    fillPosCashiers(comAdmin);
    fillPosStaff(comUser);
    GridRights rights{true, rightSj, true, true, true, true};
    applyGridRights(grid2, kLineColumns, rights);
    // btnPrint1 is left alone, since the ticket list may be printed without this right.
    btnPrint2->setEnabled(rightSj);
    searchTickets();
}

void TF_Posxs_Lsz::search()
{
    if (tabs->currentIndex() == 0)
        searchTickets();
    else
        searchLines();
}

void TF_Posxs_Lsz::searchTickets()
{
    guard([this] {
        // The cashier picker carries the name itself; the staff picker the salesperson's code.
        Q_Poslsz.setQuery(posLszTicketsQuery(range1.date1(), range1.date2(), posPickedSn(comAdmin), posPickedSn(comUser)));
        applyStatColumns(grid1, &Q_Poslsz, kTicketColumns);
    });
}

// Reads range2 and the key box of the second tab; a period changed on the first tab does not carry
// over.
void TF_Posxs_Lsz::searchLines()
{
    guard([this] {
        Q_Poslsz2.setQuery(posLszLinesQuery(range2.date1(), range2.date2(), posSearchKey(tkey->text())));
        applyStatColumns(grid2, &Q_Poslsz2, kLineColumns);
    });
}

// Takes the ticket list without asking for the tab, because the button and the double click
// leading here both belong to the first one.
void TF_Posxs_Lsz::viewTicket() { reprintCurrent(Q_Poslsz, grid1); }

// Both print buttons come here. Template, model and period are all chosen by the same flag, so the
// dates printed are those of the list printed, for example posmxb with Q_Poslsz2 and range2.
void TF_Posxs_Lsz::print()
{
    const bool first = tabs->currentIndex() == 0;
    if (!first && !rightSj)
        return;
    printTemplate(first ? QStringLiteral("poslsz") : QStringLiteral("posmxb"), first ? Q_Poslsz : Q_Poslsz2,
                  posRangeVariables(first ? range1 : range2));
}

// Shared by both export buttons; the tab in front decides the grid and the export's name together.
void TF_Posxs_Lsz::exportList()
{
    const bool first = tabs->currentIndex() == 0;
    exportGrid(first ? grid1 : grid2, first ? QStringLiteral("POS销售流水账") : QStringLiteral("POS销售商品明细表"));
}
