/*
 * Lets the operator gather goods from the source warehouse's stock in a basket and turns the
 * basket into transfer lines. Goods come from two paged lists, one by search text and one by
 * class, and the basket is read from jxc_tempspxf2. `handOff` carries the warehouse, document
 * number and date of the calling window, and the BasketPicker base drives the overrides. Both copy
 * methods end in confirmTransferBasket, whose last argument tells a pending transfer from the
 * entry.
 */
#include "stock/kcdb_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "stock/kcdb_sele.h"
#include "stock/kcdbrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"kc_cbj", "单价", K::Amount, 70, S::Cost},          {"g_sj", "售价", K::Amount, 70, S::SalePrice},
    {"kc_sl", "库存量", K::Quantity, 70},   {"g_sccs", "生产厂商", K::Text, 140},
};

// The basket keeps the sale price in ts_dzl.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90},   {"ts_sl", "数量", K::Quantity, 60, true},
    {"ts_dj", "单价", K::Amount, 70, S::Cost},           {"ts_dzl", "售价", K::Amount, 70, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// Transfers valued at the sale price (csDbdj) show it to everyone, and the cost to no one.
GridRights priceRights()
{
    // Read at each activation, so a changed csDbdj or right takes effect the next time the picker
    // opens. No column of the two tables is tagged S::Value, so that right is not set.
    const bool salePrice = csDbdj != QLatin1String("0");
    return {.cost = !salePrice && rightCbj, .salePrice = salePrice};
}

}  // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Add"));
    setWindowTitle(QStringLiteral("增加商品(库存调拨)"));
    resize(980, 640);
    findColumns(kGoodsColumns, kBasketColumns);
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    // Every goods held in the warehouse may be listed: the lists read a page at a time.
    layOutPagedLists(body, kGoodsColumns, kBasketColumns);
    btnOK->setObjectName(QStringLiteral("btnOk"));
}

TF_Kcdb_Sele* TF_Kcdb_Add::editor() { return keptEditor(m_editor); }

void TF_Kcdb_Add::FormActivate()
{
    startPicking();
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, priceRights());
    applyGridRights(gridBasket, kBasketColumns, priceRights());
}

// Fills only the list of the page in front: page 1 is the class list, any other the search list.
// Each has its own model and grid, so the other list keeps its rows.
void TF_Kcdb_Add::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    const StockListQuery q = transferGoodsQuery(handOff.ckSn, tkey->text(), selectedClass(), byClass);
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(q.select, q.where, q.orderBy, q.params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
}

// The select follows kBasketColumns field by field, with `id` and `g_sn` last. basketRows writes
// the condition that limits the rows to one basket, and basketOwner supplies the values for it, so
// the two belong together.
void TF_Kcdb_Add::openBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, a.dw_name, b.gg_name, a.ts_sl, a.ts_dj, a.ts_dzl, a.t_ph, a.t_scrq, "
                                         "a.t_yxq, a.t_mjph, a.id, a.g_sn from jxc_tempspxf2 a left join jxc_goods b "
                                         "on b.g_sn=a.g_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

// Checks the goods against the document being filled, so the answer depends on the number in
// `handOff`.
QString TF_Kcdb_Add::pickRefusal(const QString& goods) { return transferDuplicateRefusal(handOff.djh, goods); }

bool TF_Kcdb_Add::quickAdd(const QString& goods)
{
    quickAddTransfer(goods, handOff.ckSn);
    return true;
}

// The count is taken before the basket is confirmed, so it reports the basket as it stood. The
// date is the one handed over by the calling window.
int TF_Kcdb_Add::copyToPending(const QString& djh)
{
    const int n = basketCount();
    confirmTransferBasket(djh, handOff.date, true);
    return n;
}

// Returns the number confirmTransferBasket answers with, which the caller should use from then on
// instead of assuming `shown`. The date comes from the caller here, not from `handOff`.
QString TF_Kcdb_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmTransferBasket(shown, date, false);
}

LineEditor* TF_Kcdb_Add::lineEditor() { return editor(); }
