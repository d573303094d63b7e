#include "gsp/ypxhdj_add.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/doc/partnerlookup.h"
#include "core/doc/partnerside.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "gsp/ypxhdj_sele.h"
#include "gsp/ypxhdjrules.h"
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
    {"ts_sl", "数量", K::Quantity, 60, true}, {"ts_zje", "总金额", K::Amount, 80, true, S::Cost}, {"ghs_name", "供货商名称", K::Text, 120},
    {"t_ph", "生产批号", K::Text, 90},     {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 70},
    {"t_mjph", "灭菌批号", K::Text, 80},   {"id", "id", K::Hidden},               {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Ypxhdj_Add::TF_Ypxhdj_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Ypxhdj_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品销售)"));
    resize(980, 640);
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    m_goodsColumn = gridColumn(kGoodsColumns, "g_sn");
    m_unsavedQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    m_basketTable = QStringLiteral("jxc_tempspxf2");

    tghs = new QLineEdit(this);
    tghs->setObjectName(QStringLiteral("tghs"));
    tghs->setMinimumWidth(220);
    tghs->setMaxLength(128);
    tghs->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    btnSeleGhs = new QToolButton(this);
    btnSeleGhs->setObjectName(QStringLiteral("btnSeleGhs"));
    btnSeleGhs->setText(QStringLiteral("..."));
    btnSeleGhs->setFocusPolicy(Qt::NoFocus);
    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), this));
    auto* ghsRow = new QHBoxLayout;
    ghsRow->addWidget(new QLabel(QStringLiteral("供货商："), this));
    ghsRow->addWidget(tghs);
    ghsRow->addWidget(btnSeleGhs);
    ghsRow->addStretch();
    body->addLayout(ghsRow);
    body->addLayout(makeSearchRow(QStringLiteral("输入商品编号或名称查询：")));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(kGoodsColumns, kGoodsColumns), 3);
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(kBasketColumns), 2);
    layOutBasketButtons(body);
    addBasketMenu();
    // The supplier is looked up as on the register's own entry tab: typing filters the panel,
    // choosing lists that supplier's goods.
    const PartnerSide side = supplierSide();
    m_ghsSnColumn = side.lookupSnColumn;
    panelGhs = new PartnerLookupPanel(side.lookup, QStringLiteral("RzPanelGhs"), this);
    panelGhs->resize(700, 280);
    panelGhs->hide();
    panelGhs->onChoose = [this] {
        const int row = panelGhs->currentRow();
        if (row >= 0)
            guarded([this, row] { chooseSupplier(panelGhs->text(row, m_ghsSnColumn), panelGhs->text(row, 0)); });
    };
    connect(tghs, &QLineEdit::textEdited, this, [this](const QString& t) { showSupplierLookup(t); });
    connect(panelGhs->search, &QLineEdit::textEdited, this, [this](const QString& t) { guarded([this, t] { panelGhs->filter(t); }); });
    connect(btnSeleGhs, &QToolButton::clicked, this, [this] { showSupplierLookup(panelGhs->search->text()); });
}

void TF_Ypxhdj_Add::showSupplierLookup(const QString& text)
{
    guarded([this, text] { panelGhs->showUnder(tghs, this, text); });
}

void TF_Ypxhdj_Add::chooseSupplier(const QString& sn, const QString& name)
{
    m_ghsSn = sn;
    tghs->setText(name);
    panelGhs->hide();
    buildLists();
}

TF_Ypxhdj_Sele* TF_Ypxhdj_Add::editor() { return keptEditor(m_editor); }

LineEditor* TF_Ypxhdj_Add::lineEditor() { return editor(); }

QString TF_Ypxhdj_Add::supplierSn() const { return m_ghsSn; }

void TF_Ypxhdj_Add::FormActivate()
{
    m_ghsSn = getDefaultGhsSn();
    tghs->setText(getDefaultGhsName());
    panelGhs->hide();
    startPicking();
}

void TF_Ypxhdj_Add::buildLists()
{
    const bool byClass = pages->currentIndex() == 1;
    QVariantList params;
    const QString sql = xhGoodsSql(supplierSn(), handOff.ckSn, byClass ? selectedClass() : QString(), &params, tkey->text());
    QSqlQueryModel& m = byClass ? Q_Goods2 : Q_Goods;
    openQuery(m, sql, params);
    applyGridColumns(byClass ? gridGoods2 : gridGoods, &m, kGoodsColumns);
}

void TF_Ypxhdj_Add::describeNewLine(HandOff& h) const { h.partnerSn = supplierSn(); }

QString TF_Ypxhdj_Add::editorRefusal(const QString& goods) { return zeroStockRefusal(getKcsl(handOff.ckSn, goods).toDouble()); }

void TF_Ypxhdj_Add::openBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, b.dw_name, a.ts_dj, a.ts_sl, a.ts_zje, coalesce(c.ghs_name,'') as ghs_name, a.t_ph, "
                                         "a.t_scrq, a.t_yxq, a.t_mjph, a.id, a.g_sn from jxc_tempspxf2 a left join jxc_goods b on b.g_sn=a.g_sn "
                                         "left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn where a.a_name=? order by a.id desc"),
              {adminName});
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

// Every destroyed line is picked per batch through the editor.
bool TF_Ypxhdj_Add::quickAdd(const QString&) { return false; }

int TF_Ypxhdj_Add::copyToPending(const QString& djh)
{
    const int n = basketCount();
    confirmXhBasket(djh, handOff.date, true);
    return n;
}

QString TF_Ypxhdj_Add::copyToEntry(const QString& shown, const QString& date, int* copied)
{
    *copied = basketCount();
    return confirmXhBasket(shown, date, false);
}
