#include "sales/spxs_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QSignalBlocker>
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
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "sales/salesrules.h"
#include "sales/spxs_sele.h"

namespace {

using K = GridColumn::Kind;

using S = GridColumn::Shown;

const QList<GridColumn> kGoodsColumns = {
    {"g_sn", "商品编号", K::Text, 75},      {"g_name", "商品名称", K::Text, 160},  {"dw_name", "单位", K::Text, 40},
    {"gg_name", "商品规格", K::Text, 100},  {"g_jj", "参考进价", K::Amount, 70},   {"g_sj", "预设售价", K::Amount, 70, S::SalePrice},
    {"kc_sl", "库存数", K::Quantity, 60},   {"g_sccs", "生产厂商", K::Text, 160},  {"g_xspl", "g_xspl", K::Hidden},
};
const QList<GridColumn> kBasketColumns = {
    {"g_name", "商品名称", K::Text, 160},   {"dw_name", "单位", K::Text, 40},      {"ts_dj", "单价", K::Amount, 70, S::SalePrice},
    {"ts_dzl", "打折率", K::Rate, 50, S::Discount},      {"ts_taxdj", "含税单价", K::Amount, 70, S::Tax},
    {"ts_sl", "数量", K::Quantity, 60, true},            {"ts_zje", "总金额", K::Amount, 80, true, S::SalePrice},
    {"t_ph", "产品批号", K::Text, 80},      {"t_scrq", "生产日期", K::Text, 80},   {"t_yxq", "有效期至", K::Text, 65},
    {"id", "id", K::Hidden},                {"g_sn", "g_sn", K::Hidden},
};

// What the picker's operator may see: sale prices by right, discounts and taxed prices by the parameters.
GridRights pickerRights() { return {.salePrice = rightSj, .tax = isTrue(csHs), .discount = isTrue(csJhzk)}; }

QVariant cell(const QSqlQueryModel& m, int row, int column) { return m.data(m.index(row, column), Qt::EditRole); }

int currentRow(const DataGrid* grid, const QSqlQueryModel& m)
{
    if (m.rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

}  // namespace

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Add"));
    setWindowTitle(QStringLiteral("增加商品(商品销售)"));
    auto* body = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    tkey = makeEdit(this, "tkey", 64, isSwallowedKey);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    top->addWidget(tkey, 1);
    chkKh = makeCheckBox(this, "chkKh", QStringLiteral("只显示当前客户的商品信息"));
    top->addWidget(chkKh);
    body->addLayout(top);
    pages = new QTabWidget(this);
    gridGoods = new DataGrid(pages);
    gridGoods->setObjectName(QStringLiteral("gridGoods"));
    gridGoods->setModel(&Q_Goods);
    pages->addTab(gridGoods, QStringLiteral("商品清单"));
    auto* split = new QSplitter(pages);
    treeClass = new QTreeWidget(split);
    treeClass->setObjectName(QStringLiteral("treeClass"));
    treeClass->setHeaderHidden(true);
    gridGoods2 = new DataGrid(split);
    gridGoods2->setObjectName(QStringLiteral("gridGoods2"));
    gridGoods2->setModel(&Q_Goods2);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 700});
    pages->addTab(split, QStringLiteral("商品列表"));
    for (DataGrid* g : {gridGoods, gridGoods2}) {
        setupGridColumns(g, kGoodsColumns);
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
        g->view()->horizontalHeader()->setSectionsClickable(true);
        connect(g->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
        connect(g->view(), &QTableView::doubleClicked, this, [this] { goodsDoubleClick(); });
    }
    body->addWidget(pages, 3);
    auto* mid = new QHBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("加入所选商品"));
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除(Del)"));
    mid->addWidget(btnAdd);
    mid->addStretch();
    mid->addWidget(btnModi);
    mid->addWidget(btnDel);
    body->addLayout(mid);
    gridBasket = new DataGrid(this);
    gridBasket->setObjectName(QStringLiteral("gridBasket"));
    gridBasket->setModel(&Q_Basket);
    setupGridColumns(gridBasket, kBasketColumns);
    body->addWidget(gridBasket, 2);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnExit);
    bindKey(Qt::Key_F9, btnModi);
    bindKey(Qt::Key_Delete, btnDel);
    resize(900, 640);

    connect(tkey, &QLineEdit::textEdited, this, [this] { buildList(); });
    connect(chkKh, &QCheckBox::toggled, this, [this] { buildList(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addCurrentGoods(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { editBasketRow(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteBasketRow(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(pages, &QTabWidget::currentChanged, this, [this] { buildList(); });
    connect(treeClass, &QTreeWidget::itemClicked, this, [this] { buildList(); });
    // The chosen class stands out in bold red.
    connect(treeClass, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        for (auto [item, chosen] : {std::pair{before, false}, std::pair{now, true}}) {
            if (!item)
                continue;
            QFont f = item->font(0);
            f.setBold(chosen);
            item->setFont(0, f);
            item->setForeground(0, chosen ? QBrush(Qt::red) : QBrush());
        }
    });
    connect(gridBasket->view(), &QTableView::doubleClicked, this, [this] { editBasketRow(); });
}

TF_Spxs_Sele* TF_Spxs_Add::editor()
{
    if (!m_editor) {
        m_editor = new TF_Spxs_Sele(this);
        m_editor->runModal = [this](QDialog& d) { return runModal ? runModal(d) : d.exec(); };
    }
    m_editor->buyerName = buyerName;
    m_editor->buyerCardNo = buyerCardNo;
    return m_editor;
}

void TF_Spxs_Add::FormActivate()
{
    clearTempSpxf();
    copiedLines = 0;
    {
        const QSignalBlocker a(tkey), b(pages), c(chkKh);
        tkey->clear();
        pages->setCurrentIndex(0);
        chkKh->setChecked(false);
    }
    m_sortField.clear();
    m_sortDesc = false;
    // The first class without subclasses is where the class list starts.
    fillGoodsClassTree(treeClass, false, true);
    buildList();
    openBasket();
    tkey->setFocus();
}

DataGrid* TF_Spxs_Add::shownGoods() const { return pages->currentIndex() == 1 ? gridGoods2 : gridGoods; }

QSqlQueryModel& TF_Spxs_Add::shownModel() { return pages->currentIndex() == 1 ? Q_Goods2 : Q_Goods; }

void TF_Spxs_Add::buildList()
{
    QString classSn;  // null: every class
    if (pages->currentIndex() == 1) {
        const QTreeWidgetItem* item = treeClass->currentItem();
        classSn = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (classSn.isNull())
            classSn = QStringLiteral("");
    }
    QVariantList params;
    const QString sql =
        salePickerGoodsSql(handOff.ckSn, handOff.curKhSn, chkKh->isChecked(), tkey->text(), &params, classSn, m_sortField, m_sortDesc);
    openQuery(shownModel(), sql, params);
    applyGridColumns(shownGoods(), &shownModel(), kGoodsColumns);
    applyGridRights(shownGoods(), kGoodsColumns, pickerRights());
    shownGoods()->recordCount();
}

void TF_Spxs_Add::sortBy(int column)
{
    if (column < 0 || column >= kGoodsColumns.size())
        return;
    const QString field = kGoodsColumns.at(column).field;
    m_sortDesc = m_sortField == field ? !m_sortDesc : false;
    m_sortField = field;
    shownGoods()->view()->horizontalHeader()->setSortIndicator(column, m_sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    buildList();
}

void TF_Spxs_Add::openBasket()
{
    openQuery(Q_Basket,
              QStringLiteral("select b.g_name,a.dw_name,a.ts_dj,a.ts_dzl,a.ts_taxdj,a.ts_sl,a.ts_zje,a.t_ph,a.t_scrq,a.t_yxq,a.id,a.g_sn "
                             "from jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and a.a_name=? order by a.id desc"),
              {adminName});
    applyGridColumns(gridBasket, &Q_Basket, kBasketColumns);
    applyGridRights(gridBasket, kBasketColumns, pickerRights());
}

int TF_Spxs_Add::basketCount() const { return Q_Basket.rowCount(); }

QString TF_Spxs_Add::currentGoods() const
{
    const QSqlQueryModel& m = pages->currentIndex() == 1 ? Q_Goods2 : Q_Goods;
    const int row = currentRow(shownGoods(), m);
    return row < 0 ? QString() : sqlText(cell(m, row, gridColumn(kGoodsColumns, "g_sn")));
}

bool TF_Spxs_Add::addCurrentGoods()
{
    const QSqlQueryModel& m = shownModel();
    const int row = currentRow(shownGoods(), m);
    if (row < 0)
        return false;
    if (cell(m, row, gridColumn(kGoodsColumns, "kc_sl")).toDouble() <= 0 && !isTrue(csKc)) {
        Prompt::info(QStringLiteral("库存为零不能销售！"), Prompt::kSystemTitle, this);
        return false;
    }
    TF_Spxs_Sele* e = editor();
    e->handOff = handOff;
    e->handOff.modeFlag = LineTarget::NewBasketRow;
    e->handOff.curGoodsSn = sqlText(cell(m, row, gridColumn(kGoodsColumns, "g_sn")));
    e->handOff.rowId = 0;
    e->FormActivate();
    const bool added = (runModal ? runModal(*e) : e->exec()) == QDialog::Accepted;
    openBasket();
    return added;
}

bool TF_Spxs_Add::goodsDoubleClick()
{
    if (!isTrue(csTmzdsc))
        return addCurrentGoods();
    const QString g = currentGoods();
    if (g.isEmpty())
        return false;
    bool added = false;
    try {
        const QString refusal = quickAddSaleBasket(g, handOff.ckSn, handOff.curKhSn,
                                                   [this](const QString& q) { return Prompt::yesNo(q, Prompt::kInfoTitle, this); }, &added,
                                                   buyerName ? *buyerName : QString(), buyerCardNo ? *buyerCardNo : QString());
        if (!refusal.isEmpty())
            Prompt::info(refusal, Prompt::kSystemTitle, this);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    openBasket();
    return added;
}

void TF_Spxs_Add::editBasketRow()
{
    const int row = currentRow(gridBasket, Q_Basket);
    if (row < 0)
        return;
    TF_Spxs_Sele* e = editor();
    e->handOff = handOff;
    e->handOff.modeFlag = LineTarget::BasketRow;
    e->handOff.curGoodsSn = sqlText(cell(Q_Basket, row, gridColumn(kBasketColumns, "g_sn")));
    e->handOff.rowId = cell(Q_Basket, row, gridColumn(kBasketColumns, "id")).toLongLong();
    e->FormActivate();
    runModal ? runModal(*e) : e->exec();
    openBasket();
}

void TF_Spxs_Add::deleteBasketRow()
{
    const int row = currentRow(gridBasket, Q_Basket);
    if (row < 0)
        return;
    if (!Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        return;
    execSql(QStringLiteral("delete from jxc_tempspxf2 where id=? and a_name=?"),
            {cell(Q_Basket, row, gridColumn(kBasketColumns, "id")), adminName});
    openBasket();
}

bool TF_Spxs_Add::btnOKClick()
{
    try {
        const bool pending = handOff.djFlag == DocTab::Pending;
        handOff.djh = transferSaleBasket(pending ? QString() : handOff.djh, handOff.date, pending ? handOff.djh : QString(), &copiedLines);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    openBasket();
    accept();
    return true;
}

void TF_Spxs_Add::reject()
{
    if (basketCount() > 0) {
        const Prompt::Answer a = Prompt::yesNoCancel(QStringLiteral("所选商品还未保存，是否保存？"), Prompt::kInfoTitle, this);
        if (a == Prompt::Answer::Cancel)
            return;
        if (a == Prompt::Answer::Yes) {
            btnOKClick();
            return;
        }
        clearTempSpxf();
        openBasket();
    }
    KeyedDialog::reject();
}
