/*
 * Picks gift goods into the same basket table that the ordinary sale picker uses and moves them
 * into a sale. The shared picker base drives it: activation starts the picking, buildLists queries
 * the warehouse's goods, and goods enter through the gift editor or quickAdd. openBasket shows
 * what has been gathered, and the copy methods pass it to transferSaleBasket. Unlike the ordinary
 * picker it takes no customer into its goods query and has no document kind to choose.
 */
#include "sales/spxs_add2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "sales/salelinesrules.h"
#include "sales/salesrules.h"
#include "sales/spxs_sele2.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// One list serves both goods grids, so a column added here appears on both tabs and has to be
// delivered by giftPickerGoodsSql.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 160},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "规格型号", K::Text, 100},  {"color_name", "批准文号", K::Text, 80},   {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},
    {"kc_sl", "库存数", K::Quantity, 60},
};
// Kept in the order of the select in openBasket, where zhj is a computed column and not a stored
// one.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 160},   {"dw_name", "单位", K::Text, 40},      {"ts_dj", "单价", K::Amount, 70, S::SalePrice},
    {"ts_dzl", "打折率", K::Rate, 50, S::Discount},      {"zhj", "折后价", K::Amount, 70, S::Discount},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::SalePrice},
    {"t_ph", "产品批号", K::Text, 80},      {"t_yxq", "有效期至", K::Text, 65},    {"id", "id", K::Hidden},
    {"g_sn", "g_sn", K::Hidden},
};

// No tax right is set, since neither column list here has a taxed price.
GridRights pickerRights() { return {.salePrice = rightSj, .discount = isTrue(csJhzk)}; }

}  // namespace

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Add2"));
    setWindowTitle(QStringLiteral("增加商品(商品赠送)"));
    findColumns(kGoodsColumns, kBasketColumns);
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("输入商品编号或名称查询：")));
    tkey->setMaxLength(64);
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    // The splitter is looked up inside the pages, so makeGoodsPages must have built them before
    // this line.
    pages->findChild<QSplitter*>()->setSizes({180, 700});
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    markChosenClass();
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
    resize(880, 620);
}

TF_Spxs_Sele2* TF_Spxs_Add2::editor() { return keptEditor(m_editor); }

LineEditor* TF_Spxs_Add2::lineEditor() { return editor(); }

void TF_Spxs_Add2::FormActivate()
{
    // Search text and class are read when the goods are listed; the focus moves to the search box
    // last, ready for typing.
    startPicking();
    tkey->setFocus();
}

void TF_Spxs_Add2::buildLists()
{
    QVariantList params;
    // An empty warehouse or a changed search text shows up here only on the next call, as handOff
    // and tkey are read afresh each time.
    const QString sql = giftPickerGoodsSql(handOff.ckSn, tkey->text(), &params, shownClass());
    showShownGoods(sql, params, kGoodsColumns, pickerRights());
}

void TF_Spxs_Add2::openBasket()
{
    // zhj is worked out by the database as price times rate: 20 at a rate of 0.85 gives 17, and a
    // gift at price 0 gives 0 whatever the rate. Rows whose rate is not above 0 are left out.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_dj*a.ts_dzl as zhj,a.ts_sl,a.ts_zje,a.t_ph,a.t_yxq,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
    applyGridRights(gridBasket, kBasketColumns, pickerRights());
}

QString TF_Spxs_Add2::editorRefusal(const QString&)
{
    // A stock of 0 or less refuses the goods unless csKc is on: 0 is refused, 0.5 passes. A null
    // cell converts to 0 and so counts as out of stock. The empty string returned below means no
    // objection.
    if (currentCell(gridColumn(kGoodsColumns, "kc_sl")).toDouble() <= 0 && !isTrue(csKc))
        return QStringLiteral("库存数量小于出库数量，不能出库！");
    return {};
}

bool TF_Spxs_Add2::quickAdd(const QString& goods)
{
    try {
        // The rule is passed as a function of the answers agreed so far, with one callback to ask
        // a question and one to show a message. A DbError skips the return, shows its text and
        // ends in false.
        return settleRule([&](const QStringList& agreed) { return quickAddGift(goods, handOff.ckSn, agreed); },
                          [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
                          [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    return false;
}

int TF_Spxs_Add2::copyToPending(const QString& djh)
{
    // n is handed over by address and returned as the number of copied lines; it stays 0 if the
    // transfer does not set it.
    int n = 0;
    transferSaleBasket(QString(), handOff.date, djh, &n);
    return n;
}

QString TF_Spxs_Add2::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    // The empty pending number directs the basket to the entry. The result is the number the lines
    // were stored under, which the caller must take over.
    return transferSaleBasket(shown, date, QString(), copied);
}
