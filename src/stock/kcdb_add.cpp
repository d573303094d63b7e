#include "stock/kcdb_add.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ui/classtree.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/doc/gridcolumns.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "stock/kcdb_sele.h"
#include "stock/kcdbrules.h"

namespace {

using K = GridColumn::Kind;
using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 80},      {"g_name", "商品名称", K::Text, 150},
    {"dw_name", "单位", K::Text, 45},       {"gg_name", "商品规格", K::Text, 90},
    {"kc_cbj", "单价", K::Amount, 70, S::Cost},          {"g_sj", "售价", K::Amount, 70, S::SalePrice},
    {"kc_sl", "库存量", K::Quantity, 70},   {"g_sccs", "生产厂商", K::Text, 140},
};

// The basket keeps the sale price in ts_dzl.
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 150},   {"dw_name", "单位", K::Text, 45},
    {"gg_name", "商品规格", K::Text, 90},   {"ts_sl", "数量", K::Quantity, 60, true},
    {"ts_dj", "单价", K::Amount, 70, S::Cost},           {"ts_dzl", "售价", K::Amount, 70, S::SalePrice},
    {"t_ph", "生产批号", K::Text, 90},      {"t_scrq", "生产日期", K::Text, 80},
    {"t_yxq", "有效期至", K::Text, 70},     {"t_mjph", "灭菌批号", K::Text, 80},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

DataGrid* goodsGridOn(QWidget* parent, QAbstractItemModel* model)
{
    auto* g = new DataGrid(parent);
    g->setModel(model);
    setupGridColumns(g, kGoodsColumns);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    return g;
}

// Transfers valued at the sale price (csDbdj) show it to everyone, and the cost to no one.
GridRights priceRights()
{
    const bool salePrice = csDbdj != QLatin1String("0");
    return {.cost = !salePrice && rightCbj, .salePrice = salePrice};
}

}  // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Add"));
    setWindowTitle(QStringLiteral("增加商品(库存调拨)"));
    resize(980, 640);
    runModal = [](QDialog& d) { return d.exec(); };
    ask = [this](const QString& text) { return Prompt::yesNo(text, Prompt::kInfoTitle, this); };
    editor = new TF_Kcdb_Sele(this);

    tkey = makeEdit(this, "tkey", 50, isSwallowedKey);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品："), this));
    search->addWidget(tkey, 1);

    tabs = new QTabWidget(this);
    goodsGrid = goodsGridOn(tabs, &Q_Goods);
    tabs->addTab(goodsGrid, QStringLiteral("商品清单"));
    auto* split = new QSplitter(tabs);
    classTree = new QTreeWidget(split);
    classTree->setHeaderHidden(true);
    classGrid = goodsGridOn(split, &Q_Goods3);
    split->addWidget(classTree);
    split->addWidget(classGrid);
    split->setStretchFactor(1, 3);
    tabs->addTab(split, QStringLiteral("商品列表"));
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("加入所选商品"));

    basketGrid = new DataGrid(this);
    basketGrid->setModel(&Q_Tempspxf);
    setupGridColumns(basketGrid, kBasketColumns);
    basketGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    basketGrid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数:"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除(Del)"));
    btnOk = makeButton(this, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("查询商品列表"), this));
    body->addLayout(search);
    body->addWidget(tabs, 3);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    addRow->addStretch(1);
    addRow->addWidget(btnAdd);
    body->addLayout(addRow);
    body->addWidget(basketGrid, 2);
    QHBoxLayout* buttons = layOutOkCancel(body, btnOk, btnExit);
    buttons->insertWidget(0, btnModi);
    buttons->insertWidget(1, btnDel);
    bindKey(Qt::Key_F9, btnModi);
    bindKey(Qt::Key_Delete, btnDel);

    connect(btnOk, &QPushButton::clicked, this, &TF_Kcdb_Add::btnOkClick);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Kcdb_Add::addCurrent);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcdb_Add::modifyBasketRow);
    connect(btnDel, &QPushButton::clicked, this, &TF_Kcdb_Add::deleteBasketRow);
    connect(tkey, &QLineEdit::textChanged, this, [this] { loadGoods(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { loadGoods(); });
    connect(classTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_classSn = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (tabs->currentIndex() == 1)
            loadGoods();
    });
    for (DataGrid* g : {goodsGrid, classGrid})
        connect(g->view(), &QAbstractItemView::doubleClicked, this, [this] {
            if (isTrue(csTmzdsc))
                quickAdd();
            else
                addCurrent();
        });
    connect(basketGrid->view(), &QAbstractItemView::doubleClicked, this, &TF_Kcdb_Add::modifyBasketRow);
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("修改(&X)"), this, &TF_Kcdb_Add::modifyBasketRow);
    menu->addAction(QStringLiteral("删除(&Y)"), this, &TF_Kcdb_Add::deleteBasketRow);
    menu->addAction(QStringLiteral("删除全部(&Z)"), this, &TF_Kcdb_Add::deleteAll);
    basketGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(basketGrid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(basketGrid->view()->viewport()->mapToGlobal(p)); });
}

void TF_Kcdb_Add::open(const QString& docNumber, const QString& ckSn, const QString& date, bool pending)
{
    number = docNumber;
    m_ckSn = ckSn;
    m_date = date;
    m_pending = pending;
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    classTree->blockSignals(true);
    fillGoodsClassTree(classTree, false, true);
    classTree->blockSignals(false);
    m_classSn = classTree->currentItem() ? classTree->currentItem()->data(0, Qt::UserRole).toString() : QString();
    tabs->blockSignals(true);
    tabs->setCurrentIndex(0);
    tabs->blockSignals(false);
    clearTempSpxf();
    loadGoods();
    loadBasket();
    for (DataGrid* g : {goodsGrid, classGrid})
        applyGridRights(g, kGoodsColumns, priceRights());
    applyGridRights(basketGrid, kBasketColumns, priceRights());
}

void TF_Kcdb_Add::loadGoods()
{
    try {
        const bool byClass = tabs->currentIndex() == 1;
        const StockListQuery q = transferGoodsQuery(m_ckSn, tkey->text(), m_classSn, byClass);
        PagedQueryModel& m = byClass ? Q_Goods3 : Q_Goods;
        m.setQuery(q.select, q.where, q.orderBy, q.params);
        applyGridColumns(byClass ? classGrid : goodsGrid, &m, kGoodsColumns);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_Kcdb_Add::loadBasket()
{
    openQuery(Q_Tempspxf, QStringLiteral("select b.g_name, a.dw_name, b.gg_name, a.ts_sl, a.ts_dj, a.ts_dzl, a.t_ph, a.t_scrq, "
                                         "a.t_yxq, a.t_mjph, a.id, a.g_sn from jxc_tempspxf2 a left join jxc_goods b "
                                         "on b.g_sn=a.g_sn where a.a_name=? order by a.id"),
              {adminName});
    applyGridColumns(basketGrid, &Q_Tempspxf, kBasketColumns);
}

QString TF_Kcdb_Add::currentGoods(double* stock) const
{
    const bool byClass = tabs->currentIndex() == 1;
    const PagedQueryModel& m = byClass ? Q_Goods3 : Q_Goods;
    const int row = (byClass ? classGrid : goodsGrid)->view()->currentIndex().row();
    if (row < 0 || m.rowCount() == 0)
        return {};
    *stock = m.data(m.index(row, gridColumn(kGoodsColumns, "kc_sl"))).toDouble();
    return m.data(m.index(row, gridColumn(kGoodsColumns, "g_sn"))).toString();
}

QString TF_Kcdb_Add::pickableGoods(double* stock)
{
    const QString g = currentGoods(stock);
    if (g.isEmpty())
        return {};
    const QString refusal = transferDuplicateRefusal(number, g);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return {};
    }
    return g;
}

void TF_Kcdb_Add::addCurrent()
{
    double stock = 0;
    const QString g = pickableGoods(&stock);
    if (g.isEmpty())
        return;
    editor->open(LineTarget::NewBasketRow, g, m_ckSn, 0, stock);
    runModal(*editor);
    loadBasket();
}

void TF_Kcdb_Add::quickAdd()
{
    double stock = 0;
    const QString g = pickableGoods(&stock);
    if (g.isEmpty())
        return;
    quickAddTransfer(g, m_ckSn);
    loadBasket();
}

void TF_Kcdb_Add::modifyBasketRow()
{
    const int row = basketGrid->view()->currentIndex().row();
    if (row < 0 || Q_Tempspxf.rowCount() == 0)
        return;
    editor->open(LineTarget::BasketRow, Q_Tempspxf.data(Q_Tempspxf.index(row, gridColumn(kBasketColumns, "g_sn"))).toString(), m_ckSn,
                 Q_Tempspxf.data(Q_Tempspxf.index(row, gridColumn(kBasketColumns, "id"))).toLongLong());
    runModal(*editor);
    loadBasket();
}

void TF_Kcdb_Add::deleteBasketRow()
{
    const int row = basketGrid->view()->currentIndex().row();
    if (row < 0 || Q_Tempspxf.rowCount() == 0 || !ask(QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    execSql(QStringLiteral("delete from jxc_tempspxf2 where id=? and a_name=?"),
            {Q_Tempspxf.data(Q_Tempspxf.index(row, gridColumn(kBasketColumns, "id"))).toLongLong(), adminName});
    loadBasket();
}

void TF_Kcdb_Add::deleteAll()
{
    if (!ask(QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    clearTempSpxf();
    loadBasket();
}

void TF_Kcdb_Add::btnOkClick()
{
    try {
        number = confirmTransferBasket(number, m_date, m_pending);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    loadBasket();
    accept();
}

void TF_Kcdb_Add::reject()
{
    if (Q_Tempspxf.rowCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("所选商品还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            btnOkClick();
            return;
        }
        clearTempSpxf();
        loadBasket();
    }
    KeyedDialog::reject();
}
