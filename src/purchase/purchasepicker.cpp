/*
 * Sets up the columns, check boxes, opening state and basket list shared by the purchase goods
 * pickers. The constructor takes the column positions and sort fields from the column lists, so
 * they follow a change in those lists. FormActivate clears both boxes, resets the list kind and
 * the sorting, starts the picking and then applies the column rights; later clicks on a box call
 * buildLists. openBasket reads the basket rows of jxc_tempspxf2 into the basket grid.
 */
#include "purchase/purchasepicker.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},   {"g_name", "商品名称", K::Text, 180}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格", K::Text, 110},   {"g_jj", "参考进价", K::Amount, 75, S::Cost},
    {"kc_sl", "库存数", K::Quantity, 70}, {"g_sccs", "生产厂商", K::Text, 170},
};

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"ts_dj", "单价", K::Amount, 70, S::Cost}, {"ts_dzl", "折扣", K::Rate, 45, S::Discount},
    {"g_sj", "折后价", K::Amount, 70, S::Discount}, {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_scrq", "生产日期", K::Text, 85}, {"t_ph", "生产批号", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65}, {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden}, {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

const QList<GridColumn>& PurchasePicker::goodsColumns() { return kGoodsColumns; }

QList<GridColumn> PurchasePicker::goods2Columns()
{
    // A copy, so that the other title does not reach kGoodsColumns, which the first goods grid
    // uses.
    QList<GridColumn> c = kGoodsColumns;
    c[gridColumn(c, "gg_name")].title = QStringLiteral("规格型号");
    return c;
}

const QList<GridColumn>& PurchasePicker::basketColumns() { return kBasketColumns; }

PurchasePicker::PurchasePicker(QWidget* parent) : BasketPicker(parent)
{
    resize(980, 660);
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    // pickerGoodsQuery knows these seven names as sort fields; a column added here but not there
    // would fall back to its default order.
    for (const GridColumn& c : kGoodsColumns)
        m_sortFields << c.field;
}

void PurchasePicker::addListBoxes(QBoxLayout* row)
{
    chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    chkCk = new QCheckBox(QStringLiteral("只显示所选仓库的商品信息"), this);
    chkCk->setObjectName(QStringLiteral("chkCk"));
    row->addWidget(chkGhs);
    row->addWidget(chkCk);
    connect(chkGhs, &QCheckBox::clicked, this, [this] { guarded([this] { buildLists(); }); });
    connect(chkCk, &QCheckBox::clicked, this, [this] { guarded([this] { buildLists(); }); });
}

void PurchasePicker::FormActivate()
{
    {
        const QSignalBlocker a(chkGhs), b(chkCk);
        chkGhs->setChecked(false);
        chkCk->setChecked(false);
    }
    m_mode = QStringLiteral("1");
    m_sortField.clear();
    startPicking();
    // Cost, tax and discount each have a switch of their own, matched to the Shown value a column
    // carries in the lists above.
    const GridRights rights{.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk)};
    applyGridRights(gridGoods, kGoodsColumns, rights);
    applyGridRights(gridGoods2, goods2Columns(), rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
    tkey->setFocus();
}

// g_sj is worked out by the query: a price of 20 at a discount of 0.9 shows 18. The newest row
// comes first, by id, and basketOwner() binds the placeholders of the basketRows condition.
void PurchasePicker::openBasket()
{
    // A row whose discount was set to 0 is not shown, but still copied.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_dj*a.ts_dzl as g_sj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_scrq,"
                             "a.t_ph,a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_tempspxf2 a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}
