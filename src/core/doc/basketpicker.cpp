/*
 * Runs a dialog in which the operator collects goods into a basket table and then copies them into
 * a document. Goods come from two tabs, a plain list and one filtered by a class tree, and most
 * methods work on whichever tab is showing. A pick goes through canPick, then to the line editor
 * or quickAdd, and the basket is read again afterwards. The widgets and findColumns must be in
 * place before startPicking, which empties the basket for a new round. btnOKClick hands the basket
 * over, and reject asks first while rows remain in it.
 */
#include "core/doc/basketpicker.h"

#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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
#include "core/db/basketrows.h"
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

// Gives -1 without a model or rows, and row 0 when there are rows but none is current, so an
// action on an untouched list takes its first row. Callers must test for a negative row before
// using it.
int BasketPicker::currentRowOf(const DataGrid* grid)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return -1;
    const QModelIndex i = grid->view()->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// The column is a position in m_sortFields, which findColumns fills in grid order; it stays empty
// for a list that is not sortable, so header clicks then do nothing. A second click on the same
// field turns the order round, another field starts ascending: clicking 2, 2, 3, 2 gives
// ascending, descending, ascending, ascending.
void BasketPicker::sortBy(int column)
{
    if (column < 0 || column >= m_sortFields.size())
        return;
    const QString field = m_sortFields.at(column);
    m_sortDesc = m_sortField == field ? !m_sortDesc : false;
    m_sortField = field;
    if (m_showSortOrder)
        shownGoodsGrid()->view()->horizontalHeader()->setSortIndicator(column, m_sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    buildLists();
}

int BasketPicker::basketCount() const
{
    // basketRows gives the condition and basketOwner the values for its placeholders, so the two
    // must be used together.
    return getSqlValue(QStringLiteral("select count(*) from %1 where ").arg(m_basketTable) + basketRows(), basketOwner()).toInt();
}

// No goods at all is refused silently, as on an empty list; a refusal text is shown to the
// operator. The test is passed in because the ways of adding differ in what they have to check.
bool BasketPicker::canPick(const QString& goods, const std::function<QString(const QString&)>& refusalOf)
{
    if (goods.isEmpty())
        return false;
    const QString refusal = refusalOf(goods);
    if (!refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return false;
    }
    return true;
}

bool BasketPicker::addCurrentGoods()
{
    const QString goods = currentGoods();
    // The editor's own refusal is asked only when the pick itself is allowed, so the operator sees
    // one message at most.
    if (!canPick(goods, [this](const QString& g) {
            const QString refusal = pickRefusal(g);
            return refusal.isEmpty() ? editorRefusal(g) : refusal;
        }))
        return false;
    // Works on a copy, so the goods and target of this line do not stay behind in the dialog's
    // handOff.
    HandOff h = handOff;
    h.goodsSn = goods;
    h.target = LineTarget::NewBasketRow;
    h.rowId = 0;
    describeNewLine(h);
    const bool added = lineEditor()->edit(h);
    openBasket();
    return added;
}

// Enter in the search box: no rows does nothing, several rows move the focus into the list for a
// choice, and a single row is added at once.
void BasketPicker::searchEntered()
{
    DataGrid* grid = shownGoodsGrid();
    QAbstractItemModel* model = grid->model();
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0)
        return;
    QTableView* view = grid->view();
    // With one row that row is made current, whatever was current before; with several, a current
    // row is kept.
    if (!view->currentIndex().isValid() || rows == 1) {
        int column = 0;
        // Finds the first visible column, since a current cell in a hidden one would not show.
        // With columns 0 and 1 hidden it stops at 2; the bound keeps it on the last column if all
        // are hidden.
        while (column + 1 < model->columnCount() && view->isColumnHidden(column))
            ++column;
        view->setCurrentIndex(model->index(0, column));
    }
    if (rows > 1) {
        view->setFocus(Qt::TabFocusReason);
        return;
    }
    // A scanned code finds one goods: it goes in, and the box is ready for the next scan.
    guarded([this] { addCurrentGoods(); });
    tkey->setFocus(Qt::OtherFocusReason);
    tkey->selectAll();
}

bool BasketPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // The keypad flag is left out of the mask, so the keypad's Enter works like the main one,
        // while Enter with Shift, Ctrl, Alt or Meta is passed on.
        const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !held;
        if (enter && watched == tkey) {
            searchEntered();
            return true;
        }
        // The grids are tested for null because makeGoodsPages installs this filter on a view
        // before the grid's pointer is assigned.
        if (enter && ((gridGoods && watched == gridGoods->view()) || (gridGoods2 && watched == gridGoods2->view()))) {
            guarded([this] { addCurrentGoods(); });
            return true;
        }
    }
    return HandOffDialog::eventFilter(watched, event);
}

// With csTmzdsc off a double click opens the editor as the add button does. With it on, quickAdd
// puts the goods in without the editor, so only pickRefusal is asked and not editorRefusal.
bool BasketPicker::goodsDoubleClick()
{
    if (!isTrue(csTmzdsc))
        return addCurrentGoods();
    const QString goods = currentGoods();
    if (!canPick(goods, [this](const QString& g) { return pickRefusal(g); }) || !quickAdd(goods))
        return false;
    openBasket();
    return true;
}

void BasketPicker::editBasketRow()
{
    const int row = currentRowOf(gridBasket);
    if (row < 0)
        return;
    // The row is handed over by its id, read from the model's edit role; the goods number goes
    // with it. The basket is read again even if the editor was cancelled.
    HandOff h = handOff;
    h.goodsSn = sqlText(Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketGoodsColumn), Qt::EditRole));
    h.target = LineTarget::BasketRow;
    h.rowId = Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketIdColumn), Qt::EditRole).toLongLong();
    lineEditor()->edit(h);
    openBasket();
}

void BasketPicker::deleteBasketRow()
{
    const int row = currentRowOf(gridBasket);
    if (row < 0)
        return;
    // The id comes first in the values because its placeholder stands before those of basketRows.
    // The added condition keeps the delete within this owner's rows.
    if (Prompt::yesNo(QStringLiteral("您确定要删除当前选中的商品吗！"), Prompt::kInfoTitle, this))
        execSql(QStringLiteral("delete from %1 where id=? and ").arg(m_basketTable) + basketRows(),
                QVariantList{Q_Tempspxf.data(Q_Tempspxf.index(row, m_basketIdColumn), Qt::EditRole)} + basketOwner());
    openBasket();
}

void BasketPicker::deleteAllBasket()
{
    if (Prompt::yesNo(QStringLiteral("您确定要删除当前全部商品吗！"), Prompt::kInfoTitle, this))
        clearTempSpxf();
    openBasket();
}

// Returns true when the dialog was accepted. A basketMayGo refusal or a database error keeps it
// open.
bool BasketPicker::btnOKClick()
{
    try {
        if (!basketMayGo())
            return false;
        // A pending document gets its lines under the number already in handOff. For an entry,
        // copyToEntry gives the number to keep and reports its lines through copiedLines; an empty
        // basket skips that call, leaves the number alone and is still accepted with 0 lines.
        if (handOff.tab == DocTab::Pending)
            copiedLines = copyToPending(handOff.djh);
        else if (basketCount() > 0)
            handOff.djh = copyToEntry(handOff.djh, handOff.date, &copiedLines);
        else
            copiedLines = 0;
    } catch (const DbError& e) {
        // Nothing was copied; the basket stays for another try.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    openBasket();
    accept();
    return true;
}

// Closing with rows in the basket asks first: yes hands them over, no empties the basket and
// closes, anything else stays. An empty basket closes without a question.
void BasketPicker::reject()
{
    try {
        if (basketCount() > 0) {
            switch (Prompt::yesNoCancel(m_unsavedQuestion, Prompt::kInfoTitle, this)) {
            case Prompt::Answer::Yes:
                // btnOKClick accepts the dialog itself, or leaves it open when it fails, so
                // rejecting must not follow.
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
        // Clearing the box, filling the tree and turning the page would each rebuild the lists
        // through their signals; blocked, they are built once below, with all three already reset.
        const QSignalBlocker b1(tkey), b2(pages), b3(treeClass);
        tkey->clear();
        fillGoodsClassTree(treeClass, false, true);
        pages->setCurrentIndex(0);
    }
    // The blocked tree reported no change of its current item, so the class is marked by hand.
    if (m_marksClass)
        showChosenClass(treeClass->currentItem(), nullptr);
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

// Builds both tabs and binds each grid to its paged or plain model. It sets pages, treeClass and
// both goods grids, which the rest of the class relies on.
QTabWidget* BasketPicker::makeGoodsPages(const QList<GridColumn>& columns, const QList<GridColumn>& classColumns, GoodsLists lists)
{
    auto makeGrid = [this](QWidget* parent, const char* name, QAbstractItemModel* model, const QList<GridColumn>& cols) {
        auto* g = new DataGrid(parent);
        g->setObjectName(QLatin1String(name));
        g->setModel(model);
        g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
        setupGridColumns(g, cols);
        // Tab leaves the list; the arrows move within it.
        g->view()->setTabKeyNavigation(false);
        g->view()->installEventFilter(this);
        connect(g->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { goodsDoubleClick(); }); });
        g->view()->horizontalHeader()->setSectionsClickable(true);
        connect(g->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { guarded([this, c] { sortBy(c); }); });
        return g;
    };
    const bool paged = lists == GoodsLists::Paged;
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    gridGoods = makeGrid(pages, "gridGoods", paged ? static_cast<QAbstractItemModel*>(&P_Goods) : &Q_Goods, columns);
    pages->addTab(gridGoods, QStringLiteral("商品清单"));
    auto* split = new QSplitter(pages);
    treeClass = new QTreeWidget(split);
    treeClass->setObjectName(QStringLiteral("treeClass"));
    treeClass->setHeaderHidden(true);
    gridGoods2 = makeGrid(split, "gridGoods2", paged ? static_cast<QAbstractItemModel*>(&P_Goods2) : &Q_Goods2, classColumns);
    if (paged) {
        // Sizing a column to its contents then looks at no more rows than one page, instead of
        // reaching further into a long list.
        for (DataGrid* g : {gridGoods, gridGoods2})
            g->view()->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
        // A goods list over a year of sales counts for longer than its first page takes to read.
        for (PagedQueryModel* m : {&P_Goods, &P_Goods2})
            m->setSummaryDeferred(true);
    }
    split->setStretchFactor(1, 1);
    split->setSizes({180, 760});
    pages->addTab(split, QStringLiteral("商品列表"));
    connect(pages, &QTabWidget::currentChanged, this, [this] { guarded([this] { buildLists(); }); });
    // A class chosen by click or by key lists its goods.
    connect(treeClass, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (m_marksClass)
            showChosenClass(now, before);
        // A class change while the plain list is showing runs no query; turning to the class tab
        // rebuilds the lists anyway.
        if (shownByClass())
            guarded([this] { buildLists(); });
    });
    return pages;
}

void BasketPicker::markChosenClass() { m_marksClass = true; }

void BasketPicker::showChosenClass(QTreeWidgetItem* now, QTreeWidgetItem* before)
{
    // The old item is reset before the new one is marked, so an item passed as both ends up
    // marked. Either may be null, as on the first choice; an empty brush gives the item its
    // default colour back.
    for (auto [item, chosen] : {std::pair{before, false}, std::pair{now, true}}) {
        if (!item)
            continue;
        QFont f = item->font(0);
        f.setBold(chosen);
        item->setFont(0, f);
        item->setForeground(0, chosen ? QBrush(Qt::red) : QBrush());
    }
}

DataGrid* BasketPicker::makeBasketGrid(const QList<GridColumn>& columns)
{
    gridBasket = new DataGrid(this);
    gridBasket->setObjectName(QStringLiteral("gridBasket"));
    gridBasket->setModel(&Q_Tempspxf);
    gridBasket->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridBasket->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridBasket->view()->setTabKeyNavigation(false);
    setupGridColumns(gridBasket, columns);
    connect(gridBasket->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { editBasketRow(); }); });
    return gridBasket;
}

// Needs gridBasket, so makeBasketGrid must have run.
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

// Also connects the buttons, so makeSearchRow must have made btnAdd and tkey, which
// connectBasketButtons uses. Change and delete are inserted ahead of what layOutOkCancel put in
// the row.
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

// Fills only the tab now showing, and always through the plain models Q_Goods and Q_Goods2, so it
// suits pages made without GoodsLists::Paged. The columns are applied after the query has opened,
// and the rights after the columns.
void BasketPicker::showShownGoods(const QString& sql, const QVariantList& params, const QList<GridColumn>& columns,
                                  const GridRights& rights)
{
    const bool byClass = pages->currentIndex() == 1;
    QSqlQueryModel& model = byClass ? Q_Goods2 : Q_Goods;
    DataGrid* grid = byClass ? gridGoods2 : gridGoods;
    openQuery(model, sql, params);
    applyGridColumns(grid, &model, columns);
    applyGridRights(grid, columns, rights);
    grid->recordCount();
}

// Notes where the id and goods number stand, which picking, changing and deleting read by
// position. Sort fields are appended, so a second sortable call would add another set behind the
// first.
void BasketPicker::findColumns(const QList<GridColumn>& goods, const QList<GridColumn>& basket, bool sortable)
{
    m_basketIdColumn = gridColumn(basket, "id");
    m_basketGoodsColumn = gridColumn(basket, "g_sn");
    m_goodsColumn = gridColumn(goods, "g_sn");
    if (sortable)
        for (const GridColumn& c : goods)
            m_sortFields << c.field;
}

// Lays out the whole dialog below the search row, so makeSearchRow comes first: its box is widened
// here from 32 to 50 characters. The basket grid is made before its menu, which hangs on it.
void BasketPicker::layOutPagedLists(QBoxLayout* body, const QList<GridColumn>& goodsColumns, const QList<GridColumn>& basketColumns)
{
    tkey->setMaxLength(50);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    body->addWidget(makeGoodsPages(goodsColumns, goodsColumns, GoodsLists::Paged), 3);
    // The splitter is not kept as a member, so it is looked up under the pages to give the goods
    // list a larger share.
    auto* split = pages->findChild<QSplitter*>();
    split->setStretchFactor(1, 3);
    split->setSizes({180, 760});
    for (DataGrid* g : {gridGoods, gridGoods2})
        g->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    body->addWidget(new QLabel(QStringLiteral("所选商品"), this));
    body->addWidget(makeBasketGrid(basketColumns), 2);
    gridBasket->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("商品数："));
    layOutBasketButtons(body);
    addBasketMenu();
}

void BasketPicker::connectBasketButtons()
{
    bindKey(Qt::Key_F8, btnAdd);
    tkey->installEventFilter(this);
    bindKey(Qt::Key_F9, btnModi);
    bindKey(Qt::Key_Delete, btnDel);
    connect(btnAdd, &QPushButton::clicked, this, [this] { guarded([this] { addCurrentGoods(); }); });
    connect(btnModi, &QPushButton::clicked, this, [this] { guarded([this] { editBasketRow(); }); });
    connect(btnDel, &QPushButton::clicked, this, [this] { guarded([this] { deleteBasketRow(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    // Each change of the text rebuilds the lists, so by the time Enter reaches searchEntered they
    // have already been asked for the text typed.
    connect(tkey, &QLineEdit::textChanged, this, [this] { guarded([this] { buildLists(); }); });
}

QString BasketPicker::selectedClass() const
{
    const QTreeWidgetItem* item = treeClass->currentItem();
    const QString cls = item ? item->data(0, Qt::UserRole).toString() : QString();
    // A null text, from no current item or one without data, is replaced, so the result is never a
    // null QString.
    return cls.isNull() ? QStringLiteral("") : cls;
}

// False until the pages exist, so it can be asked while the dialog is still being built.
bool BasketPicker::shownByClass() const { return pages && pages->currentIndex() == 1; }

// A null string means the plain list is showing; on the class tab the result is never null, even
// with no class chosen.
QString BasketPicker::shownClass() const
{
    if (!shownByClass())
        return {};
    return selectedClass();
}

const QAbstractItemModel& BasketPicker::shownGoodsModel() const { return *shownGoodsGrid()->model(); }

DataGrid* BasketPicker::shownGoodsGrid() const { return shownByClass() ? gridGoods2 : gridGoods; }

// Reads the stored value, not the displayed text, from the current row, or from the first when
// none is current. An empty list gives an invalid QVariant.
QVariant BasketPicker::currentCell(int column) const
{
    const QAbstractItemModel& model = shownGoodsModel();
    const int row = currentRowOf(shownGoodsGrid());
    return row < 0 ? QVariant() : model.data(model.index(row, column), Qt::EditRole);
}

QString BasketPicker::currentText(int column) const { return sqlText(currentCell(column)); }

QString BasketPicker::currentGoods() const { return currentText(m_goodsColumn); }

// Empty text means the sale may go on. With csKc off, a stock of 0.5 passes while 0 and -2 are
// refused; with it on, all three pass.
QString zeroStockRefusal(double stock)
{
    return stock > 0 || isTrue(csKc) ? QString() : QStringLiteral("库存为零不能销售！");
}
