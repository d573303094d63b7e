/*
 * Lets the operator pick goods of the hand-off's warehouse into a basket and copies that basket
 * into a sheet. buildLists fills two goods lists from the search text, one over all classes and
 * one for the selected class, and openBasket shows what has been picked so far. The BasketPicker
 * base drives the flow and calls the overrides here for the refusal rule, the line editor and the
 * final copy.
 */
#include "gsp/bssp_add.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "gsp/bssp_sele.h"
#include "gsp/qualitypicker.h"
#include "gsp/bssprules.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = stockGoodsColumns() + QList<GridColumn>{{"g_jm", "简码", K::Hidden}};

// Same order as the select in openBasket, with the hidden id at 9 and g_sn at 10; the constructor
// hands these positions to the base.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"color_name", "批准文号", K::Text, 110}, {"ts_dj", "单价", K::Amount, 70, S::Cost}, {"ts_sl", "数量", K::Quantity, 60, true},
    {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_ph", "产品批号", K::Text, 90}, {"t_yxq", "有效期至", K::Text, 70},
    {"id", "id", K::Hidden},              {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Bssp_Add::TF_Bssp_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Bssp_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品报损审批)"));
    resize(940, 640);
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    m_goodsColumn = gridColumn(kGoodsColumns, "g_sn");
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    tkey->setMaxLength(50);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    addBasketMenu();
    layOutBasketButtons(body);
}

// Rights are applied on each activation and not in the constructor, so the cost columns follow the
// current rightCbj.
void TF_Bssp_Add::FormActivate()
{
    startPicking();
    const GridRights rights{.cost = rightCbj};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
}

// Runs both queries on every call, so the two pages agree on warehouse and search text; an empty
// class in the first one means no class limit.
void TF_Bssp_Add::buildLists()
{
    const BsspGoodsQuery all = bsspPickerGoodsQuery(handOff.ckSn, QString(), tkey->text());
    openQuery(Q_Goods, all.sql, all.params);
    applyGridColumns(gridGoods, &Q_Goods, kGoodsColumns);
    const BsspGoodsQuery byClass = bsspPickerGoodsQuery(handOff.ckSn, selectedClass(), tkey->text());
    openQuery(Q_Goods2, byClass.sql, byClass.params);
    applyGridColumns(gridGoods2, &Q_Goods2, kGoodsColumns);
}

void TF_Bssp_Add::openBasket()
{
    // basketRows() supplies the condition and basketOwner() its values, so the two must be used
    // together. Descending id puts the highest row id on top.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,b.dw_name,b.gg_name,b.color_name,a.ts_dj,a.ts_sl,a.ts_zje,a.t_ph,a.t_yxq,a.id,a.g_sn "
                             "from jxc_tempspxf2 a join jxc_goods b on a.g_sn=b.g_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Bssp_Sele* TF_Bssp_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Bssp_Add::lineEditor() { return editor(); }

// Ignores its argument and reads kc_sl from the current row, so the goods in question must still
// be current. A cell that is not a number counts as 0 stock.
QString TF_Bssp_Add::pickRefusal(const QString&) { return zeroStockRefusal(currentCell(gridColumn(kGoodsColumns, "kc_sl")).toDouble()); }

bool TF_Bssp_Add::quickAdd(const QString&) { return addCurrentGoods(); }

int TF_Bssp_Add::copyToPending(const QString& djh) { return copyBsspBasket(djh); }

QString TF_Bssp_Add::copyToEntry(const QString& shown, const QString& date, int* copied) { return copyBsspBasketToEntry(shown, date, copied); }
