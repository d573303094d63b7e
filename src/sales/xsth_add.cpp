/*
 * Fills the general basket picker with the goods and basket lists of customer returns. buildLists
 * queries the goods for the page in view, a choice goes through the line editor or quickAdd into
 * the basket, and openBasket shows the result. On confirmation the base calls copyToEntry or
 * copyToPending, which both end in transferXsthBasket with different arguments. The warehouse,
 * customer and date of the return come from handOff, which must be filled before the lists are
 * built.
 */
#include "sales/xsth_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "sales/xsth_sele.h"
#include "sales/xsthrules.h"

namespace {

using K = GridColumn::Kind;

using S = GridColumn::Shown;

// Only the heading of the model column depends on the argument. Callers that need just positions
// or rights therefore pass an empty title.
QList<GridColumn> goodsColumns(const QString& modelTitle)
{
    return {{"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 160},
            {"dw_name", "单位", K::Text, 45},       {"gg_name", modelTitle, K::Text, 100},
            {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},   {"kc_sl", "库存数", K::Quantity, 70},
            {"g_sccs", "生产厂商", K::Text, 150},   {"g_jm", "g_jm", K::Hidden},
            {"g_sptm", "g_sptm", K::Hidden},        {"color_name", "color_name", K::Hidden}};
}

// The taxed price is a sale price here: the sale price right shows it.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"ts_dj", "单价", K::Amount, 70, S::SalePrice},      {"ts_taxdj", "含税单价", K::Amount, 70, S::SalePrice},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 85},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Add"));
    setWindowTitle(QStringLiteral("增加商品(销售退货)"));
    resize(920, 660);
    // The column positions are worked out before any grid is built, and m_goodsColumn is used for
    // the summaries further down.
    const QList<GridColumn> goods = goodsColumns({});
    findColumns(goods, kBasketColumns, true);

    auto* body = new QVBoxLayout;
    auto* group = new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this);
    group->setStyleSheet(QStringLiteral("color:#0000c0;"));
    body->addWidget(group);
    body->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnAdd->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
    body->addWidget(makeGoodsPages(goodsColumns(QStringLiteral("规格型号")), goodsColumns(QStringLiteral("商品规格"))), 3);
    for (DataGrid* g : {gridGoods, gridGoods2}) {
        g->setSummary(m_goodsColumn, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    }

    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    gridBasket->setSummary(gridColumn(kBasketColumns, "g_name"), DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    layOutBasketButtons(body);
    addBasketMenu();
}

void TF_Xsth_Add::FormActivate()
{
    // Drops the sort chosen last time before startPicking, so that lists loaded from then on begin
    // in the default order.
    m_sortField.clear();
    startPicking();
    // The sale price right is the only one that the goods and basket columns refer to. It is
    // applied at each activation, since the dialog may be reused.
    const GridRights rights{.salePrice = rightSj};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, goodsColumns({}), rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
}

void TF_Xsth_Add::buildLists()
{
    // Only the page in view is queried. Each page has its own model and grid, so the other keeps
    // its rows until it is loaded itself.
    const bool byClass = pages->currentIndex() == 1;
    QVariantList params;
    const QString sql =
        xsthPickerGoodsSql(handOff.ckSn, handOff.partnerSn, shownClass(), tkey->text(), &params, m_sortField, m_sortDesc);
    QSqlQueryModel& model = byClass ? Q_Goods2 : Q_Goods;
    openQuery(model, sql, params);
    // The columns are applied after the query because the model's columns exist only then.
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &model,
                     goodsColumns(byClass ? QStringLiteral("商品规格") : QStringLiteral("规格型号")));
}

void TF_Xsth_Add::openBasket()
{
    // The select list follows the order of kBasketColumns. basketRows supplies the condition and
    // basketOwner its values, so the two must be changed together. Rows whose ts_dzl is not above
    // 0 are left out, and the latest pick stands on top.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Xsth_Sele* TF_Xsth_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Xsth_Add::lineEditor() { return editor(); }

bool TF_Xsth_Add::quickAdd(const QString& goods)
{
    // An empty text means the goods went into the basket. A refusal is told here, so the caller
    // needs only the false.
    const QString refusal = quickAddXsthBasket(goods, handOff.ckSn, handOff.partnerSn);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

int TF_Xsth_Add::copyToPending(const QString& djh)
{
    int n = 0;
    // The empty first argument and the filled third direct the basket to an existing pending
    // return. The returned number is not needed, as the target is already known; n stays 0 if
    // nothing is reported as copied.
    transferXsthBasket(QString(), handOff.date, djh, &n);
    return n;
}

QString TF_Xsth_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    // The reverse of copyToPending: the entry's number is given and the pending one is empty. The
    // number returned is the one the lines were stored under.
    return transferXsthBasket(shown, date, QString(), copied);
}
