#include "gsp/bhgdj_add.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "gsp/bhgdj_sele.h"
#include "gsp/bhgdjrules.h"
#include "platform/grid.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90}, {"g_pjjj", "单价", K::Amount, 70, S::Cost}, {"kc_sl", "库存数", K::Quantity, 70},
    {"g_sccs", "生产厂商", K::Text, 140},
};

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},       {"ts_dj", "单价", K::Amount, 70, S::Cost},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}, {"t_ph", "生产批号", K::Text, 90},
    {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 70},    {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},              {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Bhgdj_Add::TF_Bhgdj_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Bhgdj_Add"));
    setWindowTitle(QStringLiteral("增加商品(不合格商品登记)"));
    resize(980, 640);
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    m_goodsColumn = gridColumn(kGoodsColumns, "g_sn");
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    m_basketTable = QStringLiteral("jxc_tempspxf2");

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    body->addLayout(makeSearchRow(QStringLiteral("输入商品编号或名称查询：")));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
    addBasketMenu();
}

TF_Bhgdj_Sele* TF_Bhgdj_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Bhgdj_Add::lineEditor() { return editor(); }

void TF_Bhgdj_Add::FormActivate() { startPicking(); }

void TF_Bhgdj_Add::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    QVariantList params;
    const QString sql = bhgGoodsSql(handOff.ckSn, byClass ? selectedClass() : QString(), tkey->text(), &params);
    QSqlQueryModel& m = byClass ? Q_Goods2 : Q_Goods;
    openQuery(m, sql, params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
}

QString TF_Bhgdj_Add::editorRefusal(const QString& goods) { return zeroStockRefusal(getKcsl(handOff.ckSn, goods).toDouble()); }

void TF_Bhgdj_Add::openBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, a.dw_name, a.ts_dj, a.ts_sl, a.ts_zje, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.id, "
                                         "a.g_sn from jxc_tempspxf2 a left join jxc_goods b on b.g_sn=a.g_sn where a.a_name=? "
                                         "order by a.id desc"),
              {adminName});
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

// Every unqualified line is picked per batch through the editor.
bool TF_Bhgdj_Add::quickAdd(const QString&) { return false; }

int TF_Bhgdj_Add::copyToPending(const QString& djh)
{
    const int n = basketCount();
    confirmBhgBasket(djh, handOff.date, true);
    return n;
}

QString TF_Bhgdj_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmBhgBasket(shown, date, false);
}
