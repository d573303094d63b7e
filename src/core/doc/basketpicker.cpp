#include "core/doc/basketpicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include "core/ui/classtree.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

BasketPicker::BasketPicker(QWidget* parent) : HandOffDialog(parent)
{
    runModal = [](QDialog& d) { return d.exec(); };
}

int BasketPicker::currentRowOf(const DataGrid* grid)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void BasketPicker::sortBy(int column)
{
    if (column < 0 || column >= m_sortFields.size())
        return;
    const QString field = m_sortFields.at(column);
    m_sortDesc = m_sortField == field ? !m_sortDesc : false;
    m_sortField = field;
    buildLists();
}

int BasketPicker::basketCount() const
{
    return getSqlValue(QStringLiteral("select count(*) from %1 where a_name=?").arg(m_basketTable), {adminName}).toInt();
}

bool BasketPicker::canPick(const QString& goods)
{
    if (goods.isEmpty())
        return false;
    const QString refusal = pickRefusal(goods);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

bool BasketPicker::addCurrentGoods()
{
    const QString goods = currentGoods();
    if (!canPick(goods))
        return false;
    HandOff h = handOff;
    h.curGoodsSn = goods;
    h.modeFlag = LineTarget::NewBasketRow;
    h.rowId = 0;
    const bool added = runEditor(h) == QDialog::Accepted;
    openBasket();
    return added;
}

bool BasketPicker::goodsDoubleClick()
{
    if (!isTrue(csTmzdsc))
        return addCurrentGoods();
    const QString goods = currentGoods();
    if (!canPick(goods) || !quickAdd(goods))
        return false;
    openBasket();
    return true;
}

void BasketPicker::editBasketRow()
{
    const int row = currentRowOf(gridBasket);
    if (row < 0)
        return;
    HandOff h = handOff;
    h.curGoodsSn = sqlText(Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketGoodsColumn), Qt::EditRole));
    h.modeFlag = LineTarget::BasketRow;
    h.rowId = Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketIdColumn), Qt::EditRole).toLongLong();
    runEditor(h);
    openBasket();
}

void BasketPicker::deleteBasketRow()
{
    const int row = currentRowOf(gridBasket);
    if (row < 0)
        return;
    if (Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        execSql(QStringLiteral("delete from %1 where id=?").arg(m_basketTable),
                {Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketIdColumn), Qt::EditRole)});
    openBasket();
}

void BasketPicker::deleteAllBasket()
{
    if (Prompt::yesNo(QStringLiteral("您确定要删除当前全部商品吗！"), Prompt::kInfoTitle, this))
        clearTempSpxf();
    openBasket();
}

bool BasketPicker::btnOKClick()
{
    if (handOff.djFlag == DocTab::Pending)
        copiedLines = copyToPending(handOff.djh);
    else if (basketCount() > 0)
        handOff.djh = copyToEntry(handOff.djh, handOff.date, &copiedLines);
    else
        copiedLines = 0;
    openBasket();
    accept();
    return true;
}

void BasketPicker::reject()
{
    try {
        if (basketCount() > 0) {
            switch (Prompt::yesNoCancel(QStringLiteral("当前单据还未保存，是否保存？"), Prompt::kInfoTitle, this)) {
            case Prompt::Answer::Yes:
                btnOKClick();
                return;
            case Prompt::Answer::No:
                clearTempSpxf();
                break;
            default:
                return;
            }
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return;
    }
    QDialog::reject();
}

void BasketPicker::startPicking()
{
    {
        const QSignalBlocker b1(tkey), b2(pages);
        tkey->clear();
        fillGoodsClassTree(treeClass, false, true);
        pages->setCurrentIndex(0);
    }
    clearTempSpxf();
    copiedLines = 0;
    buildLists();
    openBasket();
}

QHBoxLayout* BasketPicker::makeSearchRow(const QString& caption)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    tkey = makeEdit(this, "tkey", 32, isSwallowedKey);
    row->addWidget(tkey, 1);
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("加入所选商品"));
    row->addWidget(btnAdd);
    return row;
}

QTabWidget* BasketPicker::makeGoodsPages(const QList<GridColumn>& columns, const QList<GridColumn>& classColumns)
{
    auto makeGrid = [this](QWidget* parent, const char* name, QSqlQueryModel* model, const QList<GridColumn>& cols) {
        auto* g = new DataGrid(parent);
        g->setObjectName(QLatin1String(name));
        g->setModel(model);
        g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
        setupGridColumns(g, cols);
        connect(g->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { goodsDoubleClick(); }); });
        g->view()->horizontalHeader()->setSectionsClickable(true);
        connect(g->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { guarded([this, c] { sortBy(c); }); });
        return g;
    };
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    gridGoods = makeGrid(pages, "gridGoods", &Q_Goods, columns);
    pages->addTab(gridGoods, QStringLiteral("商品清单"));
    auto* split = new QSplitter(pages);
    treeClass = new QTreeWidget(split);
    treeClass->setObjectName(QStringLiteral("treeClass"));
    treeClass->setHeaderHidden(true);
    gridGoods2 = makeGrid(split, "gridGoods2", &Q_Goods2, classColumns);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 760});
    pages->addTab(split, QStringLiteral("商品列表"));
    connect(pages, &QTabWidget::currentChanged, this, [this] { guarded([this] { buildLists(); }); });
    connect(treeClass, &QTreeWidget::itemClicked, this, [this] { guarded([this] { buildLists(); }); });
    return pages;
}

DataGrid* BasketPicker::makeBasketGrid(const QList<GridColumn>& columns)
{
    gridBasket = new DataGrid(this);
    gridBasket->setObjectName(QStringLiteral("gridBasket"));
    gridBasket->setModel(&Q_Tempspxf);
    gridBasket->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridBasket->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    setupGridColumns(gridBasket, columns);
    connect(gridBasket->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { editBasketRow(); }); });
    return gridBasket;
}

void BasketPicker::addBasketMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("修改(&X)"), this, [this] { guarded([this] { editBasketRow(); }); });
    menu->addAction(QStringLiteral("删除(&Y)"), this, [this] { guarded([this] { deleteBasketRow(); }); });
    menu->addAction(QStringLiteral("删除全部(&Z)"), this, [this] { guarded([this] { deleteAllBasket(); }); });
    gridBasket->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridBasket->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(gridBasket->view()->viewport()->mapToGlobal(p)); });
}

void BasketPicker::layOutBasketButtons(QLayout* body)
{
    btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = makeButton(this, "btnDel", QStringLiteral("删除(Del)"));
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("取消(Esc)"));
    QHBoxLayout* row = layOutOkCancel(body, btnOK, btnExit);
    row->insertWidget(0, btnModi);
    row->insertWidget(1, btnDel);
    connectBasketButtons();
}

void BasketPicker::connectBasketButtons()
{
    bindKey(Qt::Key_F8, btnAdd);
    bindKey(Qt::Key_F9, btnModi);
    bindKey(Qt::Key_Delete, btnDel);
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded([this] { addCurrentGoods(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guarded([this] { editBasketRow(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded([this] { deleteBasketRow(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(tkey, &QLineEdit::textChanged, this, [this] { guarded([this] { buildLists(); }); });
}

QString BasketPicker::selectedClass() const
{
    const QTreeWidgetItem* item = treeClass->currentItem();
    const QString cls = item ? item->data(0, Qt::UserRole).toString() : QString();
    return cls.isNull() ? QStringLiteral("") : cls;
}

QString BasketPicker::shownClass() const
{
    if (!pages || pages->currentIndex() != 1)
        return {};
    return selectedClass();
}

QVariant BasketPicker::currentCell(int column) const
{
    const bool byClass = pages && pages->currentIndex() == 1;
    const QSqlQueryModel& model = byClass ? Q_Goods2 : Q_Goods;
    const int row = currentRowOf(byClass ? gridGoods2 : gridGoods);
    return row < 0 ? QVariant() : model.data(model.index(row, column), Qt::EditRole);
}

QString BasketPicker::currentText(int column) const { return sqlText(currentCell(column)); }

QString BasketPicker::currentGoods() const { return currentText(m_goodsColumn); }
