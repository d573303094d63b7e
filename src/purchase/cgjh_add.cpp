#include "purchase/cgjh_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "purchase/cgjh_sele.h"
#include "purchase/purchaserules.h"

namespace {

// The lists show the goods most often bought first; more than this many are reached by searching.
constexpr int kListLimit = 1000;

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 180},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "规格", K::Text, 110},
    {"g_jj", "参考进价", K::Amount, 75, S::Cost},        {"kc_sl", "库存数", K::Quantity, 70},
    {"g_sccs", "生产厂商", K::Text, 170},
};

QList<GridColumn> goods2Columns()
{
    QList<GridColumn> c = kGoodsColumns;
    c[gridColumn(c, "gg_name")].title = QStringLiteral("规格型号");
    return c;
}

const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"ts_dj", "单价", K::Amount, 70, S::Cost},           {"ts_dzl", "折扣", K::Rate, 45, S::Discount},
    {"g_sj", "折后价", K::Amount, 70, S::Discount},      {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::Cost},
    {"t_scrq", "生产日期", K::Text, 85},    {"t_ph", "生产批号", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 65},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : BasketPicker(parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Add"));
    setWindowTitle(QStringLiteral("增加商品(采购进货)"));
    resize(980, 660);
    m_basketIdColumn = gridColumn(kBasketColumns, "id");
    m_basketGoodsColumn = gridColumn(kBasketColumns, "g_sn");
    for (const GridColumn& c : kGoodsColumns)
        m_sortFields << c.field;

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    installKeyFilter(tkey, isSwallowedKey);
    top->addWidget(tkey, 1);
    chkGhs = new QCheckBox(QStringLiteral("只显示当前供货商的商品信息"), this);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    chkCk = new QCheckBox(QStringLiteral("只显示所选仓库的商品信息"), this);
    chkCk->setObjectName(QStringLiteral("chkCk"));
    top->addWidget(chkGhs);
    top->addWidget(chkCk);
    outer->addLayout(top);

    outer->addWidget(makeGoodsPages(kGoodsColumns, goods2Columns()), 3);
    gridGoods->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计："));
    gridGoods2->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("合计数量"));

    lmore = new QLabel(this);
    lmore->setStyleSheet(QStringLiteral("color:#c00000;"));
    outer->addWidget(lmore);

    auto* mid = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("加入所选商品"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    mid->addWidget(btnAdd);
    mid->addWidget(new QLabel(QStringLiteral("已选商品："), this));
    mid->addStretch();
    btnModi = new QPushButton(QStringLiteral("修改(F9)"), this);
    btnModi->setObjectName(QStringLiteral("btnModi"));
    btnDel = new QPushButton(QStringLiteral("删除(Del)"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    mid->addWidget(btnModi);
    mid->addWidget(btnDel);
    outer->addLayout(mid);

    outer->addWidget(makeBasketGrid(kBasketColumns), 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnExit);
    outer->addLayout(bottom);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(chkGhs, &QCheckBox::clicked, this, [this] { guarded([this] { buildLists(); }); });
    connect(chkCk, &QCheckBox::clicked, this, [this] { guarded([this] { buildLists(); }); });
    connect(btnExit, &QPushButton::clicked, this, &TF_Cgjh_Add::reject);
    setOkCancelButtons(btnOK, btnExit);
    // F8 adds, F9 edits and Del deletes a basket row, wherever the focus is; Enter presses nothing.
    connectBasketButtons();
    bindKey(Qt::Key_Return, std::function<void()>{});
    bindKey(Qt::Key_Enter, std::function<void()>{});
    addBasketMenu();
}

LineEditor* TF_Cgjh_Add::lineEditor() { return keptEditor(m_editor); }

int TF_Cgjh_Add::copyToPending(const QString& jSn) { return copyBasket(jSn, true); }

QString TF_Cgjh_Add::copyToEntry(const QString& shown, const QString& date, int* copied) { return copyBasketToEntry(shown, date, copied); }

void TF_Cgjh_Add::FormActivate()
{
    {
        const QSignalBlocker a(chkGhs), b(chkCk);
        chkGhs->setChecked(false);
        chkCk->setChecked(false);
    }
    m_mode = QStringLiteral("1");
    m_sortField.clear();
    startPicking();

    const GridRights rights{.cost = rightCbj, .tax = isPriceVisible(csHs, QStringLiteral("cj")), .discount = isTrue(csJhzk)};
    applyGridRights(gridGoods, kGoodsColumns, rights);
    applyGridRights(gridGoods2, goods2Columns(), rights);
    applyGridRights(gridBasket, kBasketColumns, rights);
    tkey->setFocus();
}

void TF_Cgjh_Add::buildLists()
{
    const bool list = pages->currentIndex() == 1;
    const QString classSn = shownClass();  // null: every class
    const PickerQuery full = pickerGoodsQuery(chkCk->isChecked(), chkGhs->isChecked(), handOff.ckSn, handOff.partnerSn, classSn,
                                              tkey->text(), m_sortField, m_sortDesc, 0);
    const PickerQuery shown = pickerGoodsQuery(chkCk->isChecked(), chkGhs->isChecked(), handOff.ckSn, handOff.partnerSn, classSn,
                                               tkey->text(), m_sortField, m_sortDesc, kListLimit);
    m_mode = shown.mode;
    QSqlQueryModel& model = list ? Q_Goods2 : Q_Goods;
    DataGrid* grid = list ? gridGoods2 : gridGoods;
    openQuery(model, shown.sql, shown.params);
    applyGridColumns(grid, &model, list ? goods2Columns() : kGoodsColumns);
    const int total = getSqlValue(QStringLiteral("select count(*) from (") + full.sql + QStringLiteral(") t"), full.params).toInt();
    lmore->setText(total > kListLimit ? QStringLiteral("共 %1 种商品，只列出最常进货的 %2 种，请输入查询条件。").arg(total).arg(kListLimit)
                                      : QString());
    lmore->setVisible(total > kListLimit);
}

void TF_Cgjh_Add::openBasket()
{
    openQuery(Q_Tempspxf,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_dj*a.ts_dzl as g_sj,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_scrq,"
                             "a.t_ph,a.t_yxq,a.t_mjph,a.id,a.g_sn from jxc_tempspxf2 a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.ts_dzl>0 and a.a_name=? order by a.id desc"),
              {adminName});
    applyGridColumns(gridBasket, &Q_Tempspxf, kBasketColumns);
}

QString TF_Cgjh_Add::pickRefusal(const QString& goods)
{
    return isGoodsPicked(goods, handOff.djh) ? pickedTwiceText() : QString();
}

bool TF_Cgjh_Add::quickAdd(const QString& goods)
{
    quickAddToBasket(goods, handOff.date);
    return true;
}
