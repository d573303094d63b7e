/*
 * Lets the operator choose goods for a return notice and gathers them in a basket before they are
 * copied over. The supplier and customer sides differ only by the DocKind passed in: it sets the
 * titles, decides whether the supplier checkbox exists, and is handed on to the notice rules.
 * Activation resets the picker and its rights, buildLists fills the goods pages and openBasket the
 * chosen rows. Picking, quick adding and copying are overrides that delegate to the functions of
 * thtzdrules, using the hand-off's warehouse, partner, date and number.
 */
#include "purchase/thtzd_add.h"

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
#include "purchase/thtzd_sele.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

QList<GridColumn> goodsColumns(const char* pack)
{
    // The fields stand in the same order as the select list of noticePickerGoodsQuery, so a column
    // added here has to be added there at the same place. Only the heading of gg_name differs
    // between the two goods pages.
    return {{"g_sn", "商品编号", K::Text, 80},     {"g_name", "商品名称", K::Text, 150},  {"dw_name", "单位", K::Text, 45},
            {"gg_name", pack, K::Text, 90},        {"g_jj", "参考进价", K::Amount, 70, S::Cost}, {"kc_sl", "库存数", K::Quantity, 70, true},
            {"g_sccs", "生产厂商", K::Text, 140},  {"g_cgpl", "g_cgpl", K::Hidden},       {"g_jm", "简码", K::Hidden},
            {"g_sptm", "条码", K::Hidden},         {"color_name", "批准文号", K::Hidden}};
}

const QList<GridColumn> kGoodsColumns = goodsColumns("规格");
const QList<GridColumn> kClassColumns = goodsColumns("规格型号");

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150}, {"dw_name", "单位", K::Text, 45},        {"ts_dj", "单价", K::Amount, 70, S::Cost},
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"ts_note", "退货原因", K::Text, 150}, {"id", "id", K::Hidden},                 {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Thtzd_Add::TF_Thtzd_Add(const DocKind& kind, QWidget* parent) : BasketPicker(parent), m_kind(kind)
{
    const bool customer = noticeOfCustomer(kind);
    setObjectName(customer ? QStringLiteral("TF_Xsthtzd_Add") : QStringLiteral("TF_Cgthtzd_Add"));
    setWindowTitle(customer ? QStringLiteral("增加商品(药品退回)") : QStringLiteral("增加商品(药品退货)"));
    resize(900, 640);
    m_basketTable = QStringLiteral("jxc_tempspxf");
    findColumns(kGoodsColumns, kBasketColumns, true);

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    QHBoxLayout* search = makeSearchRow(QStringLiteral("输入商品编号或名称查询："));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    // Only the supplier side gets the checkbox. On the customer side chkGhs stays null, and
    // FormActivate and buildLists test that pointer to tell the sides apart.
    if (!customer) {
        chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
        chkGhs->setObjectName(QStringLiteral("chkGhs"));
        search->addWidget(chkGhs);
        connect(chkGhs, &QCheckBox::toggled, this, [this] { guarded([this] { buildLists(); }); });
    }
    body->addLayout(search);
    body->addWidget(makeGoodsPages(kGoodsColumns, kClassColumns), 3);
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    addBasketMenu();
    layOutBasketButtons(body);
}

void TF_Thtzd_Add::FormActivate()
{
    if (chkGhs) {
        // Unchecking would otherwise emit toggled and run buildLists before startPicking has been
        // called for this opening.
        const QSignalBlocker b(chkGhs);
        chkGhs->setChecked(false);
    }
    startPicking();
    // The rights are applied on every activation, so the cost columns follow the rightCbj in force
    // when the picker is shown.
    const GridRights rights{.cost = rightCbj};
    for (DataGrid* g : {gridGoods, gridGoods2})
        applyGridRights(g, kGoodsColumns, rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
}

void TF_Thtzd_Add::buildLists()
{
    // The purchase side's box, or the customer side's parameter, narrows to the partner's goods.
    const bool own = chkGhs ? chkGhs->isChecked() : isTrue(csXt);
    const bool byClass = pages->currentIndex() == 1;
    // Both pages share this query; the page in front decides which model and grid receive the
    // result.
    const PickerQuery q = noticePickerGoodsQuery(m_kind, own, handOff.ckSn, handOff.partnerSn, shownClass(), tkey->text(), m_sortField, m_sortDesc);
    QSqlQueryModel& model = byClass ? Q_Goods2 : Q_Goods;
    openQuery(model, q.sql, q.params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &model, byClass ? kClassColumns : kGoodsColumns);
}

void TF_Thtzd_Add::openBasket()
{
    // The placeholders come from basketRows and their values from basketOwner, so the two have to
    // be used together. The newest pick is listed first.
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,b.dw_name,a.ts_dj,a.ts_sl,a.ts_zje,a.ts_note,a.id,a.g_sn from jxc_tempspxf a,jxc_goods b "
                             "where a.g_sn=b.g_sn and ") + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc"),
              basketOwner());
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

TF_Thtzd_Sele* TF_Thtzd_Add::editor()
{
    // The editor is created on first use and then kept as a child of the picker. Its own dialogs
    // are run through the picker's runModal.
    if (!m_editor) {
        m_editor = new TF_Thtzd_Sele(m_kind, this);
        m_editor->runModal = [this](QDialog& d) { return runModal(d); };
    }
    return m_editor;
}

LineEditor* TF_Thtzd_Add::lineEditor() { return editor(); }

QString TF_Thtzd_Add::pickRefusal(const QString& goods)
{
    // An empty answer lets the pick go on.
    return isGoodsOnNotice(m_kind, goods, handOff.djh) ? pickedTwiceText() : QString();
}

bool TF_Thtzd_Add::quickAdd(const QString& goods)
{
    quickAddNoticeBasket(m_kind, goods, handOff.ckSn, handOff.partnerSn, handOff.date);
    return true;
}

int TF_Thtzd_Add::copyToPending(const QString& djh) { return copyNoticeBasket(m_kind, djh); }

QString TF_Thtzd_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    return copyNoticeBasketToEntry(m_kind, shown, date, copied);
}
