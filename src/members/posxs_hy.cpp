/*
 * Shows what members bought at the till in two tabs: their tickets, with the goods of the current
 * ticket below, and the ledger rows of those tickets. One filter of period, key, level and ticket
 * kind feeds both lists, and search() asks only for the tab in front, so changing the tab searches
 * again. FormActivate sets the pickers and the rights before the first search and holds back the
 * tab signal meanwhile. Viewing, printing and exporting follow the tab in front too.
 */
#include "members/posxs_hy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "members/posreportrules.h"
#include "platform/grid.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"

namespace {

using C = GridColumn;
using S = GridColumn::Shown;

const QList<GridColumn> kTicketColumns = {
    {"gl_djh", "单据号", C::Text, 120},          {"pos_xsrq", "单据日期", C::Text, 140},   {"dlx", "单据类型", C::Text, 80},
    {"hy_bh", "会员编号", C::Text, 80},          {"hy_name", "会员名称", C::Text, 80},     {"hl_name", "会员级别", C::Text, 80},
    {"pos_yfje", "应付金额", C::Amount, 80, true}, {"pos_sfje", "实付金额", C::Amount, 80, true}, {"pos_mlje", "抹零金额", C::Amount, 70, true},
    {"pos_xj", "现金", C::Amount, 70, true},     {"pos_czk", "储值卡", C::Amount, 70, true}, {"pos_yhk", "银行卡", C::Amount, 70, true},
    {"pos_djq", "代金券", C::Amount, 70, true},  {"pos_bcjf", "本次积分", C::Quantity, 70, true}, {"a_name", "操作员", C::Text, 70},
    {"pos_jfye", "pos_jfye", C::Hidden},         {"pos_note", "pos_note", C::Hidden},      {"hy_zhje", "hy_zhje", C::Hidden}};

// The price columns carry S::SalePrice, the mark that ties them to the rights FormActivate
// applies; the quantity and batch columns carry none and do not depend on it.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", C::Text, 80},        {"g_name", "商品名称", C::Text, 150},  {"gg_name", "规格型号", C::Text, 90},
    {"dw_name", "单位", C::Text, 40},         {"pos_dj", "单价", C::Amount, 70, false, S::SalePrice},
    {"pos_dzl", "打折率", C::Rate, 60, false, S::SalePrice}, {"pos_sl", "数量", C::Quantity, 70, true},
    {"pos_zje", "总金额", C::Amount, 90, true, S::SalePrice}, {"t_ph", "生产批号", C::Text, 80}, {"t_scrq", "生产日期", C::Text, 80},
    {"t_yxq", "有效期至", C::Text, 80},       {"color_name", "color_name", C::Hidden}, {"id", "id", C::Hidden}};

// lrl arrives from the query as 0 and is worked out in the model, see search(). Profit and margin
// carry the same mark as the prices, so they come and go with them.
const QList<GridColumn> kLedgerColumns = {
    {"gl_djh", "单据号", C::Text, 120},       {"gl_kdrq", "开单日期", C::Text, 80},   {"g_sn", "商品编号", C::Text, 80},
    {"g_name", "商品名称", C::Text, 150},     {"gg_name", "规格型号", C::Text, 90},   {"dw_name", "单位", C::Text, 40},
    {"gl_dj", "销售单价", C::Amount, 70, false, S::SalePrice}, {"gl_sl", "销售数量", C::Quantity, 70, true},
    {"gl_zje", "总金额", C::Amount, 90, true, S::SalePrice},   {"gl_lr", "利润", C::Amount, 80, true, S::SalePrice},
    {"lrl", "毛利率(%)", C::Rate, 70, false, S::SalePrice},     {"hy_bh", "会员编号", C::Text, 80},
    {"hy_name", "会员名称", C::Text, 80},     {"hl_name", "会员类别", C::Text, 80},   {"u_name", "经办人", C::Text, 70},
    {"ck_name", "仓库名称", C::Text, 80},     {"t_ph", "生产批号", C::Text, 80},      {"t_scrq", "生产日期", C::Text, 80},
    {"t_yxq", "有效期至", C::Text, 80},       {"id", "id", C::Hidden}};

}  // namespace

// Only builds and connects; no list is asked for until FormActivate.
TF_Posxs_Hy::TF_Posxs_Hy(QWidget* parent) : PosReportWindow(parent, "TF_Posxs_Hy", QStringLiteral("会员消费统计"), 1100, 700)
{
    auto* body = new QVBoxLayout;
    QHBoxLayout* bar = periodRow(range, QStringLiteral("查询日期："), QStringLiteral("至"), [this] { search(); });
    bar->addWidget(new QLabel(QStringLiteral("会员编号/名称："), this));
    tkey = makePosKeyBox(this, "tkey");
    bar->addWidget(tkey, 1);
    bar->addWidget(new QLabel(QStringLiteral("会员级别："), this));
    comLevel = makeCombo(this, "comLevel");
    bar->addWidget(comLevel);
    btnSearch = addPosSearchButton(this, bar, [this] { search(); });
    body->addLayout(bar);

    tabs = new QTabWidget(this);
    auto* page1 = new QWidget(tabs);
    auto* box1 = new QVBoxLayout(page1);
    // Members' tickets and ledger rows over a long period: the first page shows before the count.
    Q_Hyxftj.setSummaryDeferred(true);
    Q_Hyxftj2.setSummaryDeferred(true);
    grid1 = makePosGrid(page1, &Q_Hyxftj, kTicketColumns, QStringLiteral("单据数："));
    box1->addWidget(grid1, 2);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), page1));
    labTicket = new QLabel(page1);
    labTicket->setObjectName(QStringLiteral("labTicket"));
    caption->addWidget(labTicket, 1);
    box1->addLayout(caption);
    grid2 = makePosGrid(page1, &Q_Hyxftj1, kGoodsColumns, QStringLiteral("商品数："));
    box1->addWidget(grid2, 1);
    tabs->addTab(page1, QStringLiteral("销售单据表"));
    grid3 = makePosGrid(tabs, &Q_Hyxftj2, kLedgerColumns, QStringLiteral("记录数："));
    tabs->addTab(grid3, QStringLiteral("销售商品汇总"));
    body->addWidget(tabs, 1);

    btnView = makeButton(this, "btnView", QStringLiteral("查看单据"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnFilter = new QToolButton(this);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("数据过滤"));
    // The button has no action of its own: a click opens the menu at once, and each entry sets the
    // kind and searches.
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnFilter);
    menu->addAction(QStringLiteral("所有单据(&X)"), this, [this] { setKind({}); });
    menu->addAction(QStringLiteral("商品销售单(&Y)"), this, [this] { setKind(QStringLiteral("XS")); });
    menu->addAction(QStringLiteral("销售退货单(&Z)"), this, [this] { setKind(QStringLiteral("XT")); });
    btnFilter->setMenu(menu);
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    addPosButtons(this, body, {btnView, btnPrint, btnExport, btnFilter}, btnExit);
    connect(btnView, &QPushButton::clicked, this, [this] { viewTicket(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExport, &QPushButton::clicked, this, [this] {
        // The goods of a single ticket in grid2 are not exported on their own; the choice is
        // between the ticket list and the ledger list.
        const bool first = tabs->currentIndex() == 0;
        exportGrid(first ? grid1 : grid3, first ? QStringLiteral("会员消费单据") : QStringLiteral("会员消费明细"));
    });
    // A click brings the goods of the clicked ticket; after a new query search() does the same for
    // the row then current.
    connect(grid1->view(), &QTableView::clicked, this, [this] { showTicket(); });
    // Connected after the tabs are added, because the first addTab already makes a page current
    // and would start a search. m_settingUp covers the later change FormActivate makes.
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_settingUp)
            search();
    });
}

void TF_Posxs_Hy::FormActivate()
{
    // When the window is reopened on the second tab, setCurrentIndex(0) emits currentChanged.
    // Without the flag that would search with the previous key, level and period, and the search
    // at the end would follow it.
    m_settingUp = true;
    tabs->setCurrentIndex(0);
    fillComboSn(comLevel, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"),
                QStringLiteral("所有级别"));
    comLevel->setCurrentIndex(0);
    tkey->clear();
    range.setThisMonth();
    // grid1 is left out: none of its columns is marked S::SalePrice, so the ticket amounts do not
    // hang on rightSj.
    const GridRights rights{true, rightSj, true, true, true, true};
    applyGridRights(grid2, kGoodsColumns, rights);
    applyGridRights(grid3, kLedgerColumns, rights);
    btnPrint->setEnabled(rightSj);
    m_settingUp = false;
    search();
}

// The values fill PosHyFilter by position: d1, d2, key, levelSn, kind. The last three are all
// strings, so reordering the struct would swap them without a compile error.
PosHyFilter TF_Posxs_Hy::filter() const
{
    return {range.date1(), range.date2(), posSearchKey(tkey->text()), posPickedSn(comLevel), m_kind};
}

// The tab in front shows the new kind at once; the other one picks it up from m_kind when it is
// next opened, since that searches again.
void TF_Posxs_Hy::setKind(const QString& kind)
{
    m_kind = kind;
    search();
}

void TF_Posxs_Hy::search()
{
    guard([this] {
        if (tabs->currentIndex() == 0) {
            Q_Hyxftj.setQuery(posHyTicketsQuery(filter()));
            applyStatColumns(grid1, &Q_Hyxftj, kTicketColumns);
            // The goods have to follow the new ticket list, or the lower grid would keep the lines
            // of a ticket no longer shown.
            showTicket();
        } else {
            Q_Hyxftj2.setQuery(posHyLedgerQuery(filter()));
            // The margin is the profit over the total: 20 earned on 80 is 25 percent. It is
            // computed here because the query gives a plain 0 for it.
            Q_Hyxftj2.addRatio(QStringLiteral("lrl"), QStringLiteral("gl_lr"), QStringLiteral("gl_zje"));
            applyStatColumns(grid3, &Q_Hyxftj2, kLedgerColumns);
        }
    });
}

// With no ticket listed, goods and caption are both emptied, so nothing of the previous ticket
// stays and no row is read from an empty model. Otherwise the current row's number selects the
// lines.
void TF_Posxs_Hy::showTicket()
{
    if (Q_Hyxftj.rowCount() == 0) {
        Q_Hyxftj1.clear();
        labTicket->clear();
        return;
    }
    const int row = statCurrentRow(grid1);
    const QString djh = Q_Hyxftj.text(row, QStringLiteral("gl_djh"));
    labTicket->setText(djh + QStringLiteral("  ") + Q_Hyxftj.text(row, QStringLiteral("dlx")));
    Q_Hyxftj1.setQuery(posHyTicketLinesQuery(djh));
    applyStatColumns(grid2, &Q_Hyxftj1, kGoodsColumns);
}

// Works from either tab, because the ledger rows carry gl_djh just as the tickets do.
void TF_Posxs_Hy::viewTicket()
{
    const bool first = tabs->currentIndex() == 0;
    reprintCurrent(first ? Q_Hyxftj : Q_Hyxftj2, first ? grid1 : grid3);
}

// Only the layout is made here, without data. print() fills [date1], [date2] and [hlname]; [DATE],
// [TIME] and [ROWS] are left to the report itself.
Report TF_Posxs_Hy::listReport(int tab) const
{
    ListReport setup;
    setup.subtitle = QStringLiteral("查询日期：[date1] 至 [date2]　会员级别：[hlname]");
    setup.rightNote = QStringLiteral("打印日期：[DATE] [TIME]");
    setup.footer = {QStringLiteral("记录数：[ROWS]")};
    if (tab == 0) {
        setup.title = QStringLiteral("会员消费单据");
        // Chosen apart from the grid's columns: the points balance and the note, hidden on screen,
        // are printed, while the split into cash, cards and vouchers is left out.
        setup.columns = {{"单据号", "gl_djh", 26},     {"类型", "dlx", 18},          {"日期", "pos_xsrq", 32},
                         {"消费金额", "pos_yfje", 18, 2, true}, {"消费积分", "pos_bcjf", 16, 0, true},
                         {"积分余额", "pos_jfye", 16, 2, true}, {"会员编号", "hy_bh", 18}, {"会员名称", "hy_name", 18},
                         {"操作员", "a_name", 16},     {"备注", "pos_note", 24}};
    } else {
        setup.title = QStringLiteral("会员消费明细");
        setup.columns = {{"单据号", "gl_djh", 26},   {"开单日期", "gl_kdrq", 20}, {"商品编号", "g_sn", 18},
                         {"商品名称", "g_name", 32}, {"单位", "dw_name", 10},     {"单价", "gl_dj", 16, 2},
                         {"数量", "gl_sl", 14, 2, true}, {"总金额", "gl_zje", 18, 2, true}, {"利润", "gl_lr", 16, 2, true},
                         {"毛利率", "lrl", 14, 2},   {"经办人", "u_name", 14},    {"会员编号", "hy_bh", 18},
                         {"会员名称", "hy_name", 18}};
    }
    setup.landscape = true;
    return buildListReport(setup);
}

void TF_Posxs_Hy::print()
{
    const bool first = tabs->currentIndex() == 0;
    StatModel& m = first ? Q_Hyxftj : Q_Hyxftj2;
    // The button is already disabled without rightSj, but print() is public and checks for itself.
    // An empty list prints nothing.
    if (!rightSj || m.totalRows() == 0)
        return;
    // Layout and data must come from the same tab, since the columns name the fields of that tab's
    // query. The variable names below have to match the bracketed names in the subtitle.
    Report report = listReport(first ? 0 : 1);
    report.data = statReportData(m);
    report.setVariable(QStringLiteral("hlname"), comLevel->currentText());
    report.setVariable(QStringLiteral("date1"), statDate(range.date1()));
    report.setVariable(QStringLiteral("date2"), statDate(range.date2()));
    showList(report);
}
