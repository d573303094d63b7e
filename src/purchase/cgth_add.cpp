/*
 * Lets the clerk gather goods for a purchase return in the operator's basket and copies that
 * basket into the return. The base picker runs the search, the basket and the buttons; the
 * overrides here supply its queries, its refusals and the functions that write. Everything works
 * on the hand-off set by the opener, whose warehouse and supplier choose the goods and whose
 * number tells which goods are already taken.
 */
#include "purchase/cgth_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "purchase/cgth_sele.h"
#include "purchase/cgthrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Serves both goods pages. g_kc stays hidden but must remain in the list, as quickAdd reads the
// total stock from it; the visible kc_sl is the figure summed at the foot.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "产品规格", K::Text, 90},
    {"g_jj", "参考进价", K::Amount, 70, S::Cost},        {"kc_sl", "库存数量", K::Quantity, 70, true},
    {"g_kc", "总库存", K::Hidden},          {"g_sccs", "生产厂商", K::Text, 140},
    {"g_jm", "简码", K::Hidden},            {"g_sptm", "条码", K::Hidden},
    {"color_name", "批准文号", K::Hidden},      {"id", "id", K::Hidden},
};

// Same order as the select in openBasket; the hidden id and g_sn close both.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"ts_dj", "进价", K::Amount, 70, S::Cost},           {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_ph", "批号", K::Text, 90},          {"t_yxq", "有效期至", K::Text, 70},
    {"t_scrq", "生产日期", K::Text, 85},    {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Add"));
    setWindowTitle(QStringLiteral("增加商品(采购退货)"));
    resize(900, 640);
    findColumns(kGoodsColumns, kBasketColumns, true);

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("商品查询：")));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));

    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(gridColumn(kGoodsColumns, "kc_sl"), DataGrid::SummaryKind::Sum, QStringLiteral("合计数量："));

    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
}

void TF_Cgth_Add::FormActivate()
{
    startPicking();
    // Read at every activation, so a picker that is kept open between uses follows the rights and
    // tax setting of the moment.
    const GridRights rights{.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj"))};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
}

// Runs the same query twice with the same search text and sorting: once with a null class for the
// page of all goods, once with the class selected on the other page.
void TF_Cgth_Add::buildLists()
{
    const PickerQuery all = returnPickerGoodsQuery(handOff.ckSn, handOff.partnerSn, QString(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods, all.sql, all.params);
    applyGridColumns(gridGoods, &Q_Goods, kGoodsColumns);
    const PickerQuery byClass =
        returnPickerGoodsQuery(handOff.ckSn, handOff.partnerSn, selectedClass(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods2, byClass.sql, byClass.params);
    applyGridColumns(gridGoods2, &Q_Goods2, kGoodsColumns);
}

// Shows the operator's own rows with the newest on top. Rows whose ts_dzl is zero, negative or
// null are left out, as are rows whose goods is no longer in jxc_goods.
void TF_Cgth_Add::openBasket()
{
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Cgth_Sele* TF_Cgth_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Cgth_Add::lineEditor() { return editor(); }

int TF_Cgth_Add::copyToPending(const QString& djh) { return copyReturnBasket(djh); }

QString TF_Cgth_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copyReturnBasketToEntry(shown, date, copied);
}

// An empty result lets the goods be picked. The test looks at the return named in the hand-off.
QString TF_Cgth_Add::pickRefusal(const QString& goods)
{
    return isGoodsOnReturn(goods, handOff.djh) ? pickedTwiceText() : QString();
}

// The total is read from the current grid row, not looked up by the argument, so that row must be
// the one of `goods`. One unit is added, hence the limit of 1: a total of 0.5, or an empty cell
// read as 0, counts as short. Then csKc decides: when it is not true the goods is refused, when it
// is true the clerk is asked with No preselected.
bool TF_Cgth_Add::quickAdd(const QString& goods)
{
    const double total = currentCell(gridColumn(kGoodsColumns, "g_kc")).toDouble();
    if (total < 1) {
        if (!isTrue(csKc)) {
            Prompt::info(QStringLiteral("库存数量小于退货数量，不能退货！"), Prompt::kSystemTitle, this);
            return false;
        }
        if (!Prompt::yesNoNoFirst(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"), Prompt::kInfoTitle, this))
            return false;
    }
    quickAddReturnBasket(goods, handOff.ckSn);
    return true;
}
