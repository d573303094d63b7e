/*
 * Lets the operator gather goods in a basket and copies that basket into the lines of a split or a
 * bundle. One class serves both kinds: m_split picks the goods query, the wording and whether a
 * warehouse combo exists. FormActivate takes the header goods, quantity and warehouse from the
 * opener before picking starts, because the lists, the quick add and the line editor read them
 * afterwards. Confirming goes through copyToPending or copyToEntry, which both end in
 * confirmCfkbBasket.
 */
#include "stock/cfkb_add.h"

#include <QComboBox>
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
#include "core/ui/combos.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/cfkb_sele.h"
#include "stock/cfkbrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// Follows the column order of both selects in cfkbGoodsQuery, which give kc_sl and kc_cbj the same
// names for either kind; a column moved here has to move there too.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格", K::Text, 90},       {"g_jj", "参考进价", K::Amount, 70, S::Cost}, {"kc_sl", "库存数", K::Quantity, 70},
    {"kc_cbj", "成本价", K::Amount, 70, S::Cost}, {"g_sccs", "生产厂商", K::Text, 140},
};

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},     {"ts_dj", "单价", K::Amount, 70, S::Cost},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ck_name", "仓库", K::Text, 90},
    {"t_ph", "生产批号", K::Text, 90},    {"t_scrq", "生产日期", K::Text, 80}, {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},  {"id", "id", K::Hidden},             {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

CfkbPicker::CfkbPicker(bool split, QWidget* parent) : BasketPicker(parent), m_split(split)
{
    setObjectName(split ? QStringLiteral("TF_Cfkb_Add") : QStringLiteral("TF_Cfkb_Add2"));
    setWindowTitle(split ? QStringLiteral("增加商品(拆分商品)") : QStringLiteral("增加商品(捆绑商品)"));
    resize(980, 640);
    findColumns(kGoodsColumns, kBasketColumns);
    m_basketTable = QStringLiteral("jxc_tempspxf");

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    QHBoxLayout* search = makeSearchRow(QStringLiteral("请输入商品编号或名称查询商品："));
    if (!split) {
        // A null comCk is what marks a split in the rest of the class: warehouse() then answers
        // with the hand-off's warehouse.
        comCk = makeCombo(this, "comCk");
        search->insertWidget(0, comCk);
        search->insertWidget(0, new QLabel(QStringLiteral("出库仓库："), this));
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
            // Index changes before the dialog is shown must not query, since the lists have no
            // header goods to leave out yet.
            if (isVisible())
                guarded([this] { buildLists(); });
        });
    }
    body->addLayout(search);
    layOutPagedLists(body, kGoodsColumns, kBasketColumns);
}

const DocKind& CfkbPicker::kind() const { return m_split ? cfKind() : kbKind(); }

QString CfkbPicker::warehouse() const { return comCk ? getComboSn(comCk, comCk->currentIndex()) : handOff.ckSn; }

CfkbLineEditor* CfkbPicker::editor()
{
    // Built on first use and kept, with this picker as its parent. Its modal runs are routed
    // through the picker's own runModal.
    if (!m_editor) {
        m_editor = m_split ? static_cast<CfkbLineEditor*>(new TF_Cfkb_Sele(this)) : new TF_Cfkb_Sele2(this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

LineEditor* CfkbPicker::lineEditor() { return editor(); }

void CfkbPicker::FormActivate()
{
    // The header goods stays out of the lists on every reload.
    m_leaveOut = handOff.goodsSn;
    editor()->sourceSn = m_leaveOut;
    editor()->splitQuantity = splitQuantity;
    if (comCk) {
        // Refilling the combo changes its index several times; with signals on, a visible dialog
        // would reload the lists for each change.
        const QSignalBlocker b(comCk);
        fillOperatorWarehouses(comCk);
        const int at = findComboSn(comCk, handOff.ckSn);
        // A warehouse the operator may not use is not in the combo, so the first entry stands in
        // for it.
        comCk->setCurrentIndex(at < 0 ? 0 : at);
    }
    startPicking();
}

void CfkbPicker::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    const PagedSelect q = cfkbGoodsQuery(kind(), warehouse(), m_leaveOut, tkey->text(), byClass ? selectedClass() : QString());
    // Each page has its own model and grid, so only the page in front is queried; the class filter
    // applies on the second page alone.
    PagedQueryModel& m = byClass ? P_Goods2 : P_Goods;
    m.setQuery(q.select, q.where, q.orderBy, q.params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
}

void CfkbPicker::describeNewLine(HandOff& h) const { h.ckSn = warehouse(); }

void CfkbPicker::openBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, b.dw_name, a.ts_dj, a.ts_sl, a.ts_zje, c.ck_name, a.t_ph, a.t_scrq, a.t_yxq, "
                                         "a.t_mjph, a.id, a.g_sn from jxc_tempspxf a left join jxc_goods b on b.g_sn=a.g_sn "
                                         "left join jxc_ckxx c on c.ck_sn=a.ghs_sn where ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

bool CfkbPicker::quickAdd(const QString& goods)
{
    const QString refusal = quickAddCfkb(kind(), goods, warehouse(), m_leaveOut, splitQuantity);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

int CfkbPicker::copyToPending(const QString& djh)
{
    // Counted first, because confirmCfkbBasket empties the basket once its rows are copied.
    const int n = basketCount();
    confirmCfkbBasket(kind(), djh, handOff.date, true, splitQuantity, splitFactor(m_leaveOut));
    return n;
}

QString CfkbPicker::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmCfkbBasket(kind(), shown, date, false, splitQuantity, splitFactor(m_leaveOut));
}
