/*
 * Lets goods be picked into the operator's basket and moves that basket into a document of the
 * kind given at construction. Activation resets filter and sorting and starts the picking;
 * buildLists then queries the goods for the shown tab, and chosen goods reach jxc_tempspxf2
 * through the line editor or through quickAdd. openBasket reads those rows back for the lower
 * grid, and the two copy methods hand the basket to transferSaleBasket. Warehouse, customer and
 * date come from handOff, which has to be filled before activation.
 */
#include "sales/spxs_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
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
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"
#include "sales/spxs_sele.h"

namespace {

using K = GridColumn::Kind;

using S = GridColumn::Shown;

// editorRefusal finds the stock cell through the entry kc_sl, so that select name has to stay in
// this list.
const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 160},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "商品规格", K::Text, 100},  {"g_jj", "参考进价", K::Amount, 70},   {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},
    {"kc_sl", "库存数", K::Quantity, 60},   {"g_sccs", "生产厂商", K::Text, 160},  {"g_xspl", "g_xspl", K::Hidden},
};
// The select in openBasket returns its columns in exactly this order; change the two together.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 160},   {"dw_name", "单位", K::Text, 40},      {"ts_dj", "单价", K::Amount, 70, S::SalePrice},
    {"ts_dzl", "打折率", K::Rate, 50, S::Discount},      {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::SalePrice},
    {"t_ph", "产品批号", K::Text, 80},      {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// What the picker's operator may see: sale prices by right, discounts and taxed prices by the parameters.
GridRights pickerRights() { return {.salePrice = rightSj, .tax = isTrue(csHs), .discount = isTrue(csJhzk)}; }

}  // namespace

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent) : TF_Spxs_Add(spxsKind(), parent) {}

// m_kind is a reference, so the DocKind passed in must outlive the dialog.
TF_Spxs_Add::TF_Spxs_Add(const DocKind& kind, QWidget* parent) : BasketPicker(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TF_") + kind.entryTag.left(1).toUpper() + kind.entryTag.mid(1) + QStringLiteral("_Add"));
    // The sales order's picker says whose lines it fills.
    setWindowTitle(QStringLiteral("增加商品(%1)").arg(kind.prefix == QLatin1String("XD") ? kind.docWord : QStringLiteral("商品销售")));
    findColumns(kGoodsColumns, kBasketColumns, true);
    m_showSortOrder = true;
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");

    auto* body = new QVBoxLayout;
    QHBoxLayout* top = makeSearchRow(QStringLiteral("输入商品编号或名称查询："));
    tkey->setMaxLength(64);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    chkKh = makeCheckBox(this, "chkKh", QStringLiteral("只显示当前客户的商品信息"));
    // makeSearchRow has to run first: the box is placed by the position of btnAdd in the row, just
    // before it.
    top->insertWidget(top->indexOf(btnAdd), chkKh);
    body->addLayout(top);
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    pages->findChild<QSplitter*>()->setSizes({180, 700});
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    markChosenClass();
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
    resize(900, 640);

    connect(chkKh, &QCheckBox::toggled, this, [this] { guarded([this] { buildLists(); }); });
}

TF_Spxs_Sele* TF_Spxs_Add::editor()
{
    // The editor is made once and kept. Its runModal is routed through the picker's own, so
    // dialogs opened from the editor run the same way as those of the picker.
    if (!m_editor) {
        m_editor = new TF_Spxs_Sele(m_kind, this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    // Handed over on each call, not just at creation, so buyer pointers set on the picker later
    // still reach the kept editor.
    m_editor->buyerName = buyerName;
    m_editor->buyerCardNo = buyerCardNo;
    return m_editor;
}

void TF_Spxs_Add::FormActivate()
{
    {
        // The toggled signal would run buildLists at once, before the sorting is reset and the
        // picking has started; the blocker holds it back for this scope.
        const QSignalBlocker c(chkKh);
        chkKh->setChecked(false);
    }
    m_sortField.clear();
    m_sortDesc = false;
    // The first class without subclasses is where the class list starts.
    startPicking();
    tkey->setFocus();
}

void TF_Spxs_Add::buildLists()
{
    QVariantList params;
    // salePickerGoodsSql also fills params with the values for its placeholders, so both must go
    // to showShownGoods from the same call.
    const QString sql =
        salePickerGoodsSql(m_kind, handOff.ckSn, handOff.partnerSn, chkKh->isChecked(), tkey->text(), &params, shownClass(), m_sortField, m_sortDesc);
    showShownGoods(sql, params, kGoodsColumns, pickerRights());
}

void TF_Spxs_Add::openBasket()
{
    // Rows with a discount rate of 0 or null stay out of the grid, because ts_dzl>0 fails for
    // them. The row condition takes its bound values from basketOwner(), and the newest row comes
    // first.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_ph,a.t_scrq,a.t_yxq,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
    applyGridRights(gridBasket, kBasketColumns, pickerRights());
}

// Tests the current grid row and ignores the goods code passed in, so the row in question must be
// the current one.
QString TF_Spxs_Add::editorRefusal(const QString&) { return zeroStockRefusal(currentCell(gridColumn(kGoodsColumns, "kc_sl")).toDouble()); }

// Returns true only when settleRule reports success. A database error is shown to the operator and
// counts as nothing added.
bool TF_Spxs_Add::quickAdd(const QString& goods)
{
    bool added = false;
    try {
        // Without buyer pointers both values go on as empty strings.
        const QString buyer = buyerName ? *buyerName : QString(), cardNo = buyerCardNo ? *buyerCardNo : QString();
        added = settleRule(
            [&](const QStringList& agreed) { return quickAddSaleBasket(goods, handOff.ckSn, handOff.partnerSn, agreed, buyer, cardNo); },
            [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); },
            [this](const QString& t) { Prompt::info(t, Prompt::kSystemTitle, this); });
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    return added;
}

int TF_Spxs_Add::copyToPending(const QString& djh)
{
    // The empty first number and the filled djh mark a transfer to a pending document. A DbError
    // is not caught here and passes to the caller.
    int n = 0;
    transferSaleBasket(m_kind, QString(), handOff.date, djh, &n);
    return n;
}

QString TF_Spxs_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    // The reverse of copyToPending: the shown entry number is filled and the pending number is
    // empty. The returned number may differ from `shown`, so the caller has to go on with the
    // result.
    return transferSaleBasket(m_kind, shown, date, QString(), copied);
}

LineEditor* TF_Spxs_Add::lineEditor() { return editor(); }
