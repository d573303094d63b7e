/*
 * Common part of the dialogs that collect goods in a basket and then copy them to a document.
 * Goods are picked from two list pages, and each basket line is stored in the table m_basketTable,
 * so every change is made in the database and then shown by openBasket(). handOff carries the
 * document's number, date and tab in, and brings the number back out. The dialog is left through
 * btnOKClick, which copies the basket, or reject, which first asks about remaining lines. Grid,
 * tab and tree signals run through guarded.
 */
#include "core/basketpicker.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include "core/comm.h"
#include "core/dataclear.h"
#include "core/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/grid.h"
#include "platform/prompt.h"

BasketPicker::BasketPicker(QWidget* parent) : KeyedDialog(parent)
{
    runModal = [](QDialog& d) { return d.exec(); };
}

// FormActivate runs at each show event, not just the first, so it has to bear repeating.
void BasketPicker::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    guarded([this] { FormActivate(); });
}

// Signal handlers are called by Qt's event loop, which exceptions must not cross; a DbError,
// NumberError included, ends here as a message. Other exception types pass through.
void BasketPicker::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

// Gives -1 without a model or rows. Rows without a current cell give row 0, so the callers then
// act on the first row.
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
    // The direction must be settled before m_sortField is overwritten. Clicking the field already
    // in use flips it and another field starts ascending: fields A, B, B, A give ascending for B,
    // descending for B, ascending for A.
    m_sortDesc = m_sortField == field ? !m_sortDesc : false;
    m_sortField = field;
    buildLists();
}

int BasketPicker::basketCount() const
{
    return getSqlValue(QStringLiteral("select count(*) from %1 where a_name=?").arg(m_basketTable), {adminName}).toInt();
}

bool BasketPicker::addCurrentGoods()
{
    const QString goods = currentGoods();
    if (!canPick(goods))
        return false;
    HandOff h = handOff;
    h.curGoodsSn = goods;
    h.modeFlag = LineTarget::NewBasketRow;
    // No basket row exists yet. The editor gets a copy of handOff, so the dialog's own hand-off
    // stays as it was.
    h.rowId = 0;
    const bool added = runEditor(h) == QDialog::Accepted;
    openBasket();
    return added;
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

// A pending document keeps its number, while copyToEntry returns the one to use from now on. An
// empty basket skips copyToEntry and leaves the number alone, yet the dialog still closes as
// accepted. A DbError leaves before accept(), so the caller must catch it and the dialog stays
// open.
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

// Esc and the window's close button end up here too. Yes closes through accept() in btnOKClick, so
// it must not reach QDialog::reject(). The catch is written out because guarded would show the
// message and then let the dialog close.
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
    // Connected only now because adding the first tab already emits currentChanged, which would
    // call buildLists() before the second page exists.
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

// A null text means that the class page is not shown. On that page null is replaced, so callers
// can tell "no class chosen" from "not by class".
QString BasketPicker::shownClass() const
{
    if (!pages || pages->currentIndex() != 1)
        return {};
    const QTreeWidgetItem* item = treeClass->currentItem();
    const QString cls = item ? item->data(0, Qt::UserRole).toString() : QString();
    return cls.isNull() ? QStringLiteral("") : cls;
}

// Reads the list of the page shown; null when it has no rows. Both models must carry the goods
// code in column m_goodsColumn.
QString BasketPicker::currentGoods() const
{
    const bool byClass = pages && pages->currentIndex() == 1;
    const QSqlQueryModel& model = byClass ? Q_Goods2 : Q_Goods;
    const int row = currentRowOf(byClass ? gridGoods2 : gridGoods);
    return row < 0 ? QString() : sqlText(model.data(model.index(row, m_goodsColumn), Qt::EditRole));
}
