#include "purchase/cgth_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/dcomm.h"
#include "core/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "purchase/cgth_sele.h"
#include "purchase/purchaserules.h"

namespace {

enum GoodsColumn { G_SN, G_NAME, G_DW, G_GG, G_JJ, G_KCSL, G_KC, G_SCCS, G_JM, G_SPTM, G_COLOR, G_ID };

const QList<GridColumn> kGoodsColumns = {
    {QStringLiteral("商品编号"), GridColumn::Text, 80},    {QStringLiteral("商品名称"), GridColumn::Text, 150},
    {QStringLiteral("单位"), GridColumn::Text, 45},        {QStringLiteral("产品规格"), GridColumn::Text, 90},
    {QStringLiteral("参考进价"), GridColumn::Amount, 70},  {QStringLiteral("库存数量"), GridColumn::Quantity, 70, true},
    {QStringLiteral("总库存"), GridColumn::Hidden},        {QStringLiteral("生产厂商"), GridColumn::Text, 140},
    {QStringLiteral("简码"), GridColumn::Hidden},          {QStringLiteral("条码"), GridColumn::Hidden},
    {QStringLiteral("颜色"), GridColumn::Hidden},          {QStringLiteral("id"), GridColumn::Hidden},
};

enum BasketColumn { K_NAME, K_DW, K_DJ, K_TAXDJ, K_SL, K_ZJE, K_PH, K_YXQ, K_SCRQ, K_MJPH, K_ID, K_GSN };

const QList<GridColumn> kBasketColumns = {
    {QStringLiteral("商品名称"), GridColumn::Text, 150}, {QStringLiteral("单位"), GridColumn::Text, 45},
    {QStringLiteral("进价"), GridColumn::Amount, 70},    {QStringLiteral("含税单价"), GridColumn::Amount, 70},
    {QStringLiteral("数量"), GridColumn::Quantity, 60, true}, {QStringLiteral("总金额"), GridColumn::Amount, 80, true},
    {QStringLiteral("批号"), GridColumn::Text, 90},      {QStringLiteral("有效期至"), GridColumn::Text, 70},
    {QStringLiteral("生产日期"), GridColumn::Text, 85},  {QStringLiteral("灭菌批号"), GridColumn::Text, 80},
    {QStringLiteral("id"), GridColumn::Hidden},          {QStringLiteral("g_sn"), GridColumn::Hidden},
};

}  // namespace

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Cgth_Add"));
    setWindowTitle(QStringLiteral("增加商品(采购退货)"));
    resize(900, 640);
    m_basketIdColumn = K_ID;
    m_basketGoodsColumn = K_GSN;
    m_goodsColumn = G_SN;
    m_sortFields = {QStringLiteral("g_sn"),    QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                    QStringLiteral("g_jj"),    QStringLiteral("kc_sl"),  QStringLiteral("g_kc"),    QStringLiteral("g_sccs")};

    auto* body = new QVBoxLayout;
    body->addLayout(makeSearchRow(QStringLiteral("商品查询：")));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));

    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(G_KCSL, DataGrid::SummaryKind::Sum, QStringLiteral("合计数量："));

    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
}

void TF_Cgth_Add::FormActivate()
{
    startPicking();
    for (DataGrid* g : {gridGoods, gridGoods2})
        showGridColumn(g, G_JJ, rightCbj);
    showGridColumn(gridBasket, K_DJ, rightCbj);
    showGridColumn(gridBasket, K_ZJE, rightCbj);
    showGridColumn(gridBasket, K_TAXDJ, isPriceVisible(csHs, QStringLiteral("cj")));
}

void TF_Cgth_Add::buildLists()
{
    const PickerQuery all = returnPickerGoodsQuery(handOff.ckSn, handOff.curGhsSn, QString(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods, all.sql, all.params);
    applyGridColumns(gridGoods, &Q_Goods, kGoodsColumns);
    const PickerQuery byClass =
        returnPickerGoodsQuery(handOff.ckSn, handOff.curGhsSn, selectedClass(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods2, byClass.sql, byClass.params);
    applyGridColumns(gridGoods2, &Q_Goods2, kGoodsColumns);
}

void TF_Cgth_Add::openBasket()
{
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and a.a_name=? order by a.id desc"),
              {adminName});
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Cgth_Sele* TF_Cgth_Add::editor()
{
    if (!m_editor)
        m_editor = new TF_Cgth_Sele(this);
    return m_editor;
}

int TF_Cgth_Add::runEditor(const HandOff& h)
{
    TF_Cgth_Sele* e = editor();
    e->handOff = h;
    return runModal(*e);
}

int TF_Cgth_Add::copyToPending(const QString& djh) { return copyReturnBasket(djh); }

QString TF_Cgth_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copyReturnBasketToEntry(shown, date, copied);
}

QString TF_Cgth_Add::pickRefusal(const QString& goods)
{
    return isGoodsOnReturn(goods, handOff.djh) ? pickedTwiceText() : QString();
}

bool TF_Cgth_Add::quickAdd(const QString& goods)
{
    const double total = currentCell(G_KC).toDouble();
    if (total < 1) {
        if (!isTrue(csKc)) {
            Prompt::info(QStringLiteral("库存数量小于退货数量，不能退货！"), Prompt::kSystemTitle, this);
            return false;
        }
        if (!Prompt::yesNo(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"), Prompt::kInfoTitle, this))
            return false;
    }
    quickAddReturnBasket(goods, handOff.ckSn);
    return true;
}
