/*
 * Collects goods of the hand-off's warehouse in the basket table jxc_tempspxf and moves them into
 * a loss or an overflow. The kind is not stored: the title and both copy steps read it from a
 * document number through bsbyKindOf, so one class serves both kinds. The goods lists, the basket
 * grid and the confirmation are overrides of the base picker, and the SQL for the goods list,
 * quick adding and confirming stays in the rules functions.
 */
#include "stock/bsby_add.h"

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
#include "stock/bsby_sele.h"
#include "stock/bsbyrules.h"

namespace {

using K = GridColumn::Kind;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90}, {"kc_sl", "库存", K::Quantity, 70},   {"g_sccs", "生产厂商", K::Text, 140},
    {"g_jj", "g_jj", K::Hidden},
};

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},      {"ts_sl", "数量", K::Quantity, 60, true},
    {"t_ph", "生产批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},  {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},   {"ts_note", "备注", K::Text, 120},     {"id", "id", K::Hidden},
    {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品报损)"));
    resize(980, 640);
    findColumns(kGoodsColumns, kBasketColumns);
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    m_basketTable = QStringLiteral("jxc_tempspxf");

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    body->addLayout(makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品：")));
    layOutPagedLists(body, kGoodsColumns, kBasketColumns);
}

TF_Bsby_Sele* TF_Bsby_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Bsby_Add::lineEditor() { return editor(); }

void TF_Bsby_Add::FormActivate()
{
    // The constructor's title holds only until here; the hand-off's number decides between loss
    // and overflow at each activation.
    setWindowTitle(QStringLiteral("增加商品(") + bsbyWord(bsbyKindOf(handOff.djh)) + QStringLiteral(")"));
    startPicking();
}

void TF_Bsby_Add::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    // The class narrows the list on the second tab only; the first passes an empty class, which
    // bsbyGoodsQuery takes as no condition. Each tab has its own model and grid, and just the
    // current one is queried.
    const PagedSelect q = bsbyGoodsQuery(handOff.ckSn, tkey->text(), byClass ? selectedClass() : QString());
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(q.select, q.where, q.orderBy, q.params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
}

void TF_Bsby_Add::openBasket()
{
    // The left join keeps a basket row visible when its goods record is gone. The id order is also
    // the order in which the confirmation copies the rows.
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, b.dw_name, a.ts_sl, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.ts_note, a.id, a.g_sn "
                                         "from jxc_tempspxf a left join jxc_goods b on b.g_sn=a.g_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

bool TF_Bsby_Add::quickAdd(const QString& goods)
{
    // A refused line arrives as DbError from the rules, not as a false result.
    quickAddBsby(goods, handOff.ckSn);
    return true;
}

int TF_Bsby_Add::copyToPending(const QString& djh)
{
    // Counted before the confirmation, because confirming empties the basket; copyToEntry keeps
    // the same order.
    const int n = basketCount();
    confirmBsbyBasket(bsbyKindOf(djh), djh, handOff.date, true);
    return n;
}

QString TF_Bsby_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmBsbyBasket(bsbyKindOf(shown), shown, date, false);
}
