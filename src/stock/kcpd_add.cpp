/*
 * Lets the operator pick batches in stock for a stocktake and collects them in a basket, which is
 * then copied into the entry or a pending sheet. The base class drives the process and calls the
 * overrides here for the lists, the duplicate test, the quick add and the copying. A choice means
 * a batch, not just a goods, so the batch number of the current row goes along with the goods
 * code. Warehouse and date come from handOff, which has to be filled before the lists are built.
 */
#include "stock/kcpd_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "stock/kcpd_sele.h"
#include "stock/kcpdrules.h"

namespace {

using K = GridColumn::Kind;

// Serves both goods grids. m_sortFields in the constructor lists the SQL fields in this same
// order, so a column added or moved here has to be changed there too.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"t_sl", "库存数量", K::Quantity, 70},  {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"g_sccs", "生产厂商", K::Text, 140},
};

// The basket keeps the stock in ts_dj and the counted quantity in ts_sl.
const QList<GridColumn> kBasketColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"ts_dj", "库存数量", K::Quantity, 70, true},
    {"ts_sl", "盘点数量", K::Quantity, 70, true},        {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},    {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},    {"id", "id", K::Hidden},
    {"g_sn", "g_sn", K::Hidden},
};

int goodsColumn(const char* field) { return gridColumn(kGoodsColumns, field); }

}  // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Add"));
    setWindowTitle(QStringLiteral("盘点商品添加"));
    resize(980, 660);
    // openBasket names this table again in its own select; the two have to stay the same.
    m_basketTable = QStringLiteral("jxc_tempspxf");
    findColumns(kGoodsColumns, kBasketColumns);
    // One SQL field per goods column, by place: the fifth, t_sl, sorts by b.t_sl. The prefixes b
    // and c are table aliases that the select of stocktakeBatchQuery has to define.
    m_sortFields = {QStringLiteral("c.g_sn"), QStringLiteral("c.g_name"), QStringLiteral("c.dw_name"), QStringLiteral("c.gg_name"),
                    QStringLiteral("b.t_sl"), QStringLiteral("b.t_ph"),   QStringLiteral("b.t_scrq"),  QStringLiteral("b.t_yxq"),
                    QStringLiteral("b.t_mjph"), QStringLiteral("c.g_sccs")};

    auto* body = new QVBoxLayout;
    auto* hint = new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this);
    hint->setStyleSheet(QStringLiteral("color:#0000c0;"));
    body->addWidget(hint);
    body->addLayout(makeSearchRow(QStringLiteral("输入商品编号或名称查询：")));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnAdd->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));

    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(m_goodsColumn, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));

    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    gridBasket->setSummary(gridColumn(kBasketColumns, "g_sn"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    layOutBasketButtons(body);
}

void TF_Kcpd_Add::FormActivate() { startPicking(); }

// Fills both goods lists from one key and class; only the byClass flag differs. A chosen sort
// column replaces the query's own order, for instance "b.t_sl desc". That field becomes part of
// the SQL text, so it may only come from m_sortFields, while the query's values are bound through
// its params.
void TF_Kcpd_Add::buildLists()
{
    const QString cls = selectedClass();
    const auto open = [&](QSqlQueryModel& model, DataGrid* grid, bool byClass) {
        const StockListQuery q = stocktakeBatchQuery(handOff.ckSn, tkey->text(), cls, byClass);
        const QString order = m_sortField.isEmpty() ? q.orderBy : m_sortField + (m_sortDesc ? QStringLiteral(" desc") : QString());
        openQuery(model, q.select + q.where + QStringLiteral(" order by ") + order, q.params);
        applyGridColumns(grid, &model, kGoodsColumns);
    };
    open(Q_Goods, gridGoods, false);
    open(Q_Goods2, gridGoods2, true);
}

// basketRows supplies the condition and basketOwner its values, so they belong together. The inner
// join leaves out a basket row whose goods record no longer exists; the newest row comes first.
void TF_Kcpd_Add::openBasket()
{
    openQuery(Q_Tempspxf,
              QStringLiteral("select a.g_sn,b.g_name,b.dw_name,a.ts_dj,a.ts_sl,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn "
                             "from jxc_tempspxf a join jxc_goods b on b.g_sn=a.g_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Kcpd_Sele* TF_Kcpd_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Kcpd_Add::lineEditor() { return editor(); }

// Hands over batch number and expiry of the current row, because the goods code alone does not
// tell which of several batches was meant.
void TF_Kcpd_Add::describeNewLine(HandOff& h) const
{
    h.ph = currentText(goodsColumn("t_ph"));
    h.yxq = currentText(goodsColumn("t_yxq"));
}

// Goods and batch number decide, not the expiry: two rows that differ only in expiry get the same
// answer.
QString TF_Kcpd_Add::pickRefusal(const QString& goods) { return stocktakeDuplicateRefusal(goods, currentText(goodsColumn("t_ph"))); }

// Reports success whenever the call returns; no other outcome is told apart here.
bool TF_Kcpd_Add::quickAdd(const QString& goods)
{
    quickTakeStocktake(goods, handOff.ckSn, currentText(goodsColumn("t_ph")), currentText(goodsColumn("t_yxq")));
    return true;
}

// Returns how many lines were added, as the difference of two counts: 5 lines before and 8 after
// give 3. The first count therefore has to be taken before the basket is copied.
int TF_Kcpd_Add::copyToPending(const QString& djh)
{
    const int before = getSqlValue(QStringLiteral("select count(*) from jxc_kcpdsp where gl_djh=?"), {djh}).toInt();
    confirmStocktakeBasket(djh, handOff.date, true);
    return getSqlValue(QStringLiteral("select count(*) from jxc_kcpdsp where gl_djh=?"), {djh}).toInt() - before;
}

// The lines may land under a number other than the shown one, so they are counted under the number
// returned and the caller has to go on with that. No count is taken beforehand, unlike
// copyToPending, and copied must not be null.
QString TF_Kcpd_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    const QString n = confirmStocktakeBasket(shown, date, false);
    *copied = docEntryLineCount(stocktakeKind(), n);
    return n;
}
