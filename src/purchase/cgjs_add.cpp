/*
 * Runs the goods picker of drug rejection notes: two goods lists, one over the whole range and one
 * for the selected class, above the operator's basket. Both lists come from one query builder and
 * share the search text, supplier filter and sort order. pickRefusal tests a pick against the
 * basket and the note, quickAdd stores it as a row of jxc_tempspxf2, and the copy functions at the
 * end move the basket into the note. Supplier, note number and date come from the opener's
 * hand-off, which must be filled before the lists are built or goods are picked.
 */
#include "purchase/cgjs_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "purchase/cgjs_sele.h"
#include "purchase/cgjsrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

// The field names are those of cgjsPickerGoodsQuery, where kc_sl is an alias of g_kc; a renamed
// alias has to be changed in both places.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},
    {"gg_name", "规格", K::Text, 90},      {"g_jj", "参考进价", K::Amount, 70, S::Cost}, {"kc_sl", "库存数", K::Quantity, 70},
    {"g_sccs", "生产厂商", K::Text, 140},  {"g_cgpl", "g_cgpl", K::Hidden},       {"g_jm", "简码", K::Hidden},
    {"g_sptm", "条码", K::Hidden},         {"color_name", "批准文号", K::Hidden},
};

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},      {"ts_dj", "单价", K::Amount, 70, S::Cost},
    {"ts_dzl", "折扣", K::Rate, 50, S::Discount}, {"dj", "折后价", K::Amount, 70, S::Discount},
    {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax}, {"ts_sl", "数量", K::Quantity, 60, true},
    {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}, {"id", "id", K::Hidden},  {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Cgjs_Add::TF_Cgjs_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Cgjs_Add"));
    setWindowTitle(QStringLiteral("增加商品(药品拒收)"));
    resize(900, 640);
    findColumns(kGoodsColumns, kBasketColumns, true);

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    QHBoxLayout* search = makeSearchRow(QStringLiteral("输入商品编号或名称查询："));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    search->addWidget(chkGhs);
    body->addLayout(search);
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    addBasketMenu();
    layOutBasketButtons(body);
    connect(chkGhs, &QCheckBox::toggled, this, [this] { guarded([this] { buildLists(); }); });
}

void TF_Cgjs_Add::FormActivate()
{
    {
        // If the box was left ticked, unticking it would emit toggled and query both lists before
        // startPicking has run.
        const QSignalBlocker b(chkGhs);
        chkGhs->setChecked(false);
    }
    startPicking();
    // The rights are read at activation, not in the constructor, so a changed right or setting
    // takes effect the next time round.
    const GridRights rights{.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk)};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
}

void TF_Cgjs_Add::buildLists()
{
    const bool bySupplier = chkGhs->isChecked();
    // The null class means no class condition at all. An empty but non-null string would ask for
    // goods whose gc_sn is empty.
    const PickerQuery all = cgjsPickerGoodsQuery(bySupplier, handOff.partnerSn, QString(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods, all.sql, all.params);
    applyGridColumns(gridGoods, &Q_Goods, kGoodsColumns);
    const PickerQuery byClass = cgjsPickerGoodsQuery(bySupplier, handOff.partnerSn, selectedClass(), tkey->text(), m_sortField, m_sortDesc);
    openQuery(Q_Goods2, byClass.sql, byClass.params);
    applyGridColumns(gridGoods2, &Q_Goods2, kGoodsColumns);
}

void TF_Cgjs_Add::openBasket()
{
    // dj is the price after discount: 10 at a rate of 0.8 shows 8. basketRows supplies the
    // condition and basketOwner its parameters, so the two must be used together; the newest pick
    // comes first.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_dj*a.ts_dzl as dj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Cgjs_Sele* TF_Cgjs_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Cgjs_Add::lineEditor() { return editor(); }

QString TF_Cgjs_Add::pickRefusal(const QString& goods)
{
    return isGoodsOnCgjs(goods, handOff.djh) ? pickedTwiceText() : QString();
}

bool TF_Cgjs_Add::quickAdd(const QString& goods)
{
    quickAddCgjsBasket(goods, handOff.date);
    return true;
}

int TF_Cgjs_Add::copyToPending(const QString& djh) { return copyCgjsBasket(djh); }

QString TF_Cgjs_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copyCgjsBasketToEntry(shown, date, copied);
}
