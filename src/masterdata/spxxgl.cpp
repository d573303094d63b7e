/*
 * Runs the goods window: a class tree, a goods list that can be searched, a totals footer, and the
 * commands that edit, disable, print and export goods. What is listed follows from the filter kept
 * in Q_Goods: search text, class prefix and the disabled flag. Search and class choice clear each
 * other, while the flag survives both. The goods report, the label run for all goods and the
 * export take their SQL from the same model, so they follow that filter and not only the rows
 * loaded. Edits note the current goods id, reload and find the id again, because row numbers can
 * shift. The window starts from a blank filter each time it is shown.
 */
#include "masterdata/spxxgl.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "masterdata/goodsclass.h"
#include "masterdata/goodslistmodel.h"
#include "masterdata/goodsui.h"
#include "masterdata/spxxgl_add.h"
#include "platform/grid.h"
#include "masterdata/spxxgl_jmmodi.h"
#include "masterdata/spxxgl_modi.h"
#include "masterdata/spxxgl_pfj.h"
#include "platform/report/listreport.h"
#include "platform/dberror.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/tableexport.h"
#include "platform/listkeys.h"

namespace {

// One name serves both the test that enables btnImport and the call that creates the window, so
// the two must not drift apart.
const QString kImportWindow = QStringLiteral("TF_Spxxgl_Import");

// The list's footer, drawn under the columns it belongs to: "商品合计:", the number of goods and
// the total stock. Both numbers come from SQL, not from rows in memory.
class GoodsFooter : public QWidget {
public:
    // The text callback takes a logical column and returns an empty string where nothing is to be
    // drawn. Column positions are read from the header at each paint, so resizing, moving and
    // sideways scrolling must each ask for a repaint, or the totals would stand under the wrong
    // columns.
    GoodsFooter(QTableView* view, std::function<QString(int)> text, QWidget* parent)
        : QWidget(parent), m_view(view), m_text(std::move(text))
    {
        setFixedHeight(fontMetrics().height() + 8);
        QHeaderView* header = view->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(palette().windowText().color());
        const QHeaderView* header = m_view->horizontalHeader();
        // The left edge of the grid's viewport in footer coordinates. The parent must be an
        // ancestor of the grid too, as mapTo requires. With the viewport at 12 and the footer at
        // 11 in the parent, the offset is 1, and a column at viewport position 100 starts its text
        // at 1 + 100 + 3 = 104.
        const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        for (int c = 0; c < header->count(); ++c) {
            const QString text = m_text(c);
            if (text.isEmpty() || m_view->isColumnHidden(c))
                continue;
            // sectionViewportPosition takes the logical column, so a moved column takes its total
            // along. Three pixels stay free on each side: a column 80 wide leaves 74 for the text,
            // and a longer number is cut with an ellipsis.
            const QRect cell(offset + header->sectionViewportPosition(c) + 3, 0, header->sectionSize(c) - 6, height());
            const bool number = c != 0;
            p.drawText(cell, int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                       fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
        }
    }

private:
    QTableView* m_view;
    std::function<QString(int)> m_text;
};

// The field name is tested before the kind, so a text column with long content gets its own width:
// g_name gives 180, g_bz 150, a Money column 80, and a Text column not named here falls through to
// 90. The switch has no default, which lets the compiler warn when a new kind is added.
int columnWidth(const GoodsListModel::Column& c)
{
    if (c.field == QLatin1String("g_name") || c.field == QLatin1String("g_sccs"))
        return 180;
    if (c.field == QLatin1String("g_bz") || c.field == QLatin1String("color_name"))
        return 150;
    if (c.field == QLatin1String("gg_name") || c.field == QLatin1String("g_sptm") || c.field == QLatin1String("g_tym"))
        return 120;
    switch (c.kind) {
    case GoodsListModel::Kind::Flag:
        return 48;
    case GoodsListModel::Kind::Money:
    case GoodsListModel::Kind::Quantity:
    case GoodsListModel::Kind::Number:
        return 80;
    case GoodsListModel::Kind::Text:
        break;
    }
    return 90;
}

}  // namespace

TF_Spxxgl::TF_Spxxgl(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl"));
    setWindowTitle(QStringLiteral("商品信息管理"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);

    auto* classBox = new QGroupBox(QStringLiteral("商品类别"), splitter);
    auto* classLayout = new QVBoxLayout(classBox);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(QStringLiteral("类别名称："), classBox));
    tClassName = makeEdit(classBox, "tClassName", 32);
    classRow->addWidget(tClassName, 1);
    btnClassSearch = makeButton(classBox, "btnClassSearch", QStringLiteral("查找"));
    btnClassSearch->setMinimumWidth(0);
    btnClassSearch->setFixedWidth(52);
    classRow->addWidget(btnClassSearch);
    classLayout->addLayout(classRow);
    TreeGoodsClass = new GoodsClassTree(classBox);
    classLayout->addWidget(TreeGoodsClass, 1);

    auto* listBox = new QGroupBox(QStringLiteral("商品列表"), splitter);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 0, 6);
    searchRow->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询(F6)："), listBox));
    tKey = makeEdit(listBox, "tKey", 64, isSwallowedKey);
    tKey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tKey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    searchRow->addWidget(tKey, 1);
    btnSearch = makeButton(listBox, "btnSearch", QStringLiteral("查询"));
    searchRow->addWidget(btnSearch);
    searchRow->addSpacing(12);
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), listBox);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    searchRow->addWidget(chkJy);
    listLayout->addLayout(searchRow);

    Q_Goods = new GoodsListModel(this);
    connect(Q_Goods, &GoodsListModel::countChanged, this, &TF_Spxxgl::refreshFooter);
    gridGoods = new ListView(listBox);
    gridGoods->setObjectName(QStringLiteral("gridGoods"));
    gridGoods->setModel(Q_Goods);
    gridGoods->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridGoods->setSelectionMode(QAbstractItemView::SingleSelection);
    gridGoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridGoods->setAlternatingRowColors(true);
    // No column sorted at first: the list comes in the order the goods were entered.
    gridGoods->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    gridGoods->horizontalHeader()->setSortIndicatorShown(true);
    // Turning sorting on sorts at once by the header's indicator, so the indicator has to be set
    // to -1 before this call.
    gridGoods->setSortingEnabled(true);
    gridGoods->verticalHeader()->setVisible(false);
    gridGoods->verticalHeader()->setDefaultSectionSize(gridGoods->fontMetrics().height() + 8);
    gridGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto& cols = GoodsListModel::columns();
    for (int c = 0; c < cols.size(); ++c)
        gridGoods->setColumnWidth(c, columnWidth(cols.at(c)));
    listLayout->addWidget(gridGoods, 1);
    // Found by field name and kept as a logical index, so the stock total stays with g_kc when
    // columns are added or moved.
    const int kcColumn = GoodsListModel::columnOf(QStringLiteral("g_kc"));
    m_footer = new GoodsFooter(
        gridGoods,
        [this, kcColumn](int c) -> QString {
            if (c == 0)
                return QStringLiteral("商品合计:");
            // The count and the stock total show once they have come.
            if (Q_Goods->countPending())
                return {};
            if (c == 1)
                return QString::number(goodsCount());
            if (c == kcColumn)
                return formatSl(Q_Goods->stockTotal());
            return {};
        },
        listBox);
    listLayout->addWidget(m_footer);

    splitter->addWidget(classBox);
    splitter->addWidget(listBox);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 870});

    auto* buttons = new QHBoxLayout;
    btnAdd = makeButton(this, "btnAdd", QStringLiteral("增加"));
    btnModify = makeButton(this, "btnModify", QStringLiteral("修改"));
    btnDelete = makeButton(this, "btnDelete", QStringLiteral("删除"));
    btnPrint = makeButton(this, "btnPrint", QStringLiteral("打印"));
    btnExport = makeButton(this, "btnExport", QStringLiteral("导出"));
    btnImport = makeButton(this, "btnImport", QStringLiteral("导入"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出"));
    for (QPushButton* b : {btnAdd, btnModify, btnDelete, btnPrint, btnExport, btnImport})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    actAdd = PopupMenu1->addAction(QStringLiteral("增加(&P)"));
    actModify = PopupMenu1->addAction(QStringLiteral("修改(&Q)"));
    actDelete = PopupMenu1->addAction(QStringLiteral("删除(&R)"));
    actJy = PopupMenu1->addAction(QStringLiteral("禁用(&S)"));
    actJy->setCheckable(true);
    PopupMenu1->addSeparator();
    actJm = PopupMenu1->addAction(QStringLiteral("修改简码(&T)"));
    actShowClass = PopupMenu1->addAction(QStringLiteral("显示该类别商品(&U)"));
    actClassJy = PopupMenu1->addAction(QStringLiteral("禁用该类别商品(&V)"));
    actClassJy->setCheckable(true);
    actPfj = PopupMenu1->addAction(QStringLiteral("批量定义批发价(&W)"));
    PopupMenu1->addSeparator();
    actLabel = PopupMenu1->addAction(QStringLiteral("打印被选择商品的标价签(&X)"));
    actLabelAll = PopupMenu1->addAction(QStringLiteral("打印所有商品的标价签(&Y)"));
    actPrintInfo = PopupMenu1->addAction(QStringLiteral("打印商品信息(&Z)"));

    connect(btnAdd, &QPushButton::clicked, this, &TF_Spxxgl::addClick);
    connect(actAdd, &QAction::triggered, this, &TF_Spxxgl::addClick);
    connect(btnModify, &QPushButton::clicked, this, &TF_Spxxgl::modifyClick);
    connect(actModify, &QAction::triggered, this, &TF_Spxxgl::modifyClick);
    connect(gridGoods, &QTableView::doubleClicked, this, [this] { modifyClick(); });
    connect(btnDelete, &QPushButton::clicked, this, &TF_Spxxgl::deleteClick);
    connect(actDelete, &QAction::triggered, this, &TF_Spxxgl::deleteClick);
    // The checkable actions are wired through triggered, not toggled: preparePopup sets their
    // ticks with setChecked, which emits toggled but not triggered. With toggled, merely opening
    // the menu could write to the database.
    connect(actJy, &QAction::triggered, this, &TF_Spxxgl::toggleGoodsDisabled);
    connect(actClassJy, &QAction::triggered, this, &TF_Spxxgl::toggleClassDisabled);
    connect(actJm, &QAction::triggered, this, &TF_Spxxgl::jmClick);
    connect(actShowClass, &QAction::triggered, this, &TF_Spxxgl::showClassGoodsClick);
    connect(actPfj, &QAction::triggered, this, &TF_Spxxgl::pfjClick);
    connect(actLabel, &QAction::triggered, this, [this] { printLabelClick(false); });
    connect(actLabelAll, &QAction::triggered, this, [this] { printLabelClick(true); });
    connect(actPrintInfo, &QAction::triggered, this, &TF_Spxxgl::printGoodsClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Spxxgl::printGoodsClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Spxxgl::exportClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImport, &QPushButton::clicked, this, [this] {
        if (QDialog* w = createWindow(kImportWindow, this)) {
            runModal(*w);
            delete w;
            Q_Goods->reload();
            refreshFooter();
        }
    });
    // A right click first makes the row under the mouse current, because preparePopup and the
    // menu's commands work on the current row. A click below the last row keeps the row that was
    // current.
    connect(gridGoods, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = gridGoods->indexAt(pos);
        if (index.isValid())
            setCurrentRow(index.row());
        preparePopup();
        PopupMenu1->popup(gridGoods->viewport()->mapToGlobal(pos));
    });
    // textChanged also fires when code changes the text, which is why the places that clear tKey
    // block its signals first. Without the block, clearing the box on a class click would start a
    // search. The class box uses textEdited instead, which only typing sets off.
    connect(tKey, &QLineEdit::textChanged, this, &TF_Spxxgl::searchChanged);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Spxxgl::searchChanged);
    connect(chkJy, &QCheckBox::toggled, this, &TF_Spxxgl::setShowDisabled);
    connect(TreeGoodsClass, &GoodsClassTree::nodeActivated, this, &TF_Spxxgl::classActivated);
    // The goods select carries gc_name, so after a class is renamed the rows must be read again to
    // show the new name.
    TreeGoodsClass->onRenamed = [this] { reloadKeeping(currentId()); };
    connect(tClassName, &QLineEdit::textEdited, this, [this](const QString& text) { findClass(text, false); });
    connect(btnClassSearch, &QPushButton::clicked, this, [this] { findClass(tClassName->text(), true); });
    connect(Q_Goods, &QAbstractItemModel::modelReset, m_footer, qOverload<>(&QWidget::update));

    resize(1100, 640);
    setMinimumSize(900, 520);
    bindKey(Qt::Key_F6, [this] { tKey->setFocus(); });
    bindListKeys(*this, {.search = btnSearch, .add = btnAdd, .modify = btnModify, .remove = btnDelete, .exit = btnExit});
}

TF_Spxxgl::~TF_Spxxgl() = default;

void TF_Spxxgl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spxxgl::showError(const QString& text)
{
    Prompt::error(text, Prompt::kSystemTitle, this);
}

// Puts the window in its starting state each time it is shown: empty search, box unticked, tree at
// the root, first row current. tKey and chkJy stay blocked until the end, since their handlers
// would each apply a filter built on the one left from the last showing; the blank filter near the
// end replaces it in one step.
void TF_Spxxgl::FormActivate()
{
    const QSignalBlocker blockKey(tKey);
    const QSignalBlocker blockJy(chkJy);
    tKey->clear();
    m_search.clear();
    chkJy->setChecked(false);
    btnImport->setEnabled(isWindowAvailable(kImportWindow));
    TreeGoodsClass->reload();
    TreeGoodsClass->selectRoot(true);

    const auto& cols = GoodsListModel::columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (cols.at(c).kind == GoodsListModel::Kind::Money)
            setJeColumn(gridGoods, c);
        else if (cols.at(c).kind == GoodsListModel::Kind::Quantity)
            setSlColumn(gridGoods, c);
    }
    // The right and the setting are read on each showing, so a change takes effect when the window
    // is next shown. exportTo leaves out hidden columns, so this choice also decides whether these
    // two prices reach the exported file.
    gridGoods->setColumnHidden(GoodsListModel::columnOf(QStringLiteral("g_jj")), !rightCbj);
    gridGoods->setColumnHidden(GoodsListModel::columnOf(QStringLiteral("g_lsj")), !isTrue(csLsj));
    applyFilter({});
    setCurrentRow(0);
}

// Callers copy the model's filter, change their own fields and pass it back, so the fields they
// leave alone persist. A database error is shown here and not passed on; the caller then goes on
// to set the current row.
void TF_Spxxgl::applyFilter(const GoodsListFilter& filter)
{
    try {
        Q_Goods->setFilter(filter);
    } catch (const DbError& e) {
        showError(e.message());
    }
    refreshFooter();
}

void TF_Spxxgl::refreshFooter() { m_footer->update(); }

int TF_Spxxgl::goodsCount() const { return Q_Goods->totalCount(); }

double TF_Spxxgl::stockTotal() const { return Q_Goods->stockTotal(); }

// id must be read before the dialog or the write, because after the reload the same row number may
// belong to other goods. The search still runs when the reload failed.
void TF_Spxxgl::reloadKeeping(qint64 id)
{
    try {
        Q_Goods->reload();
    } catch (const DbError& e) {
        showError(e.message());
    }
    refreshFooter();
    locate(id);
}

// Falls back to the first row when id is 0 or the goods is no longer listed. On an empty list row
// 0 is out of range too, so setCurrentRow leaves nothing current.
void TF_Spxxgl::locate(qint64 id)
{
    int row = -1;
    try {
        row = id ? Q_Goods->rowOfId(id) : -1;
    } catch (const DbError& e) {
        showError(e.message());
    }
    setCurrentRow(row >= 0 ? row : 0);
}

// Runs on each change of the search box and on the button. Typing " ab1 " searches for "AB1". The
// class prefix is dropped so that a search covers all classes, while showDisabled keeps its value.
void TF_Spxxgl::searchChanged()
{
    m_search = tKey->text().trimmed().toUpper();
    GoodsListFilter f = Q_Goods->filter();
    f.search = m_search;
    f.classPrefix.clear();
    applyFilter(f);
    setCurrentRow(0);
}

// The reverse of searchChanged: the class code becomes the prefix and the search text goes, from
// the box, from m_search and from the filter alike. Were one of them left, the box would no longer
// tell what the list shows.
void TF_Spxxgl::classActivated(int node)
{
    {
        const QSignalBlocker block(tKey);
        tKey->clear();
    }
    m_search.clear();
    GoodsListFilter f = Q_Goods->filter();
    f.search.clear();
    f.classPrefix = goodsClass(node).sn;
    applyFilter(f);
    setCurrentRow(0);
}

// Serves both the check box and direct calls. Called with true while the box is unticked, it only
// ticks the box; the toggled signal calls it again, now box and argument agree, and that inner
// call applies the filter. The return in the outer call keeps the list from being loaded twice.
void TF_Spxxgl::setShowDisabled(bool show)
{
    if (chkJy->isChecked() != show) {
        chkJy->setChecked(show);  // comes back here through toggled
        return;
    }
    const qint64 id = currentId();
    GoodsListFilter f = Q_Goods->filter();
    f.showDisabled = show;
    applyFilter(f);
    locate(id);
}

// Returns -1 when no row is current. The comparison with rowCount also rejects an index that lies
// beyond a list grown shorter.
int TF_Spxxgl::currentRow() const
{
    const QModelIndex index = gridGoods->currentIndex();
    return index.isValid() && index.row() < Q_Goods->rowCount() ? index.row() : -1;
}

// An out-of-range row clears the current index instead of being ignored. Thus setCurrentRow(0) on
// an empty list, or -1 after the last goods is deleted, leaves nothing current, and the commands
// that test hasCurrent do nothing.
void TF_Spxxgl::setCurrentRow(int row)
{
    if (row < 0 || row >= Q_Goods->rowCount()) {
        gridGoods->setCurrentIndex({});
        return;
    }
    const QModelIndex index = Q_Goods->index(row, 0);
    gridGoods->setCurrentIndex(index);
    gridGoods->scrollTo(index);
}

bool TF_Spxxgl::hasCurrent() const
{
    return currentRow() >= 0;
}

// 0 stands for no current goods, and locate reads 0 the same way, so the result can be handed to
// reloadKeeping untested.
qint64 TF_Spxxgl::currentId() const
{
    return hasCurrent() ? Q_Goods->idAt(currentRow()) : 0;
}

QString TF_Spxxgl::currentText(const QString& field) const
{
    return hasCurrent() ? sqlText(Q_Goods->valueAt(currentRow(), field)) : QString();
}

// Both ticks come from g_jy of the current goods, the value both toggle commands read as well. A
// ticked entry therefore means that the click will enable, also for the class entry. With no
// current row the ticks stay as they were.
void TF_Spxxgl::preparePopup()
{
    if (!hasCurrent())
        return;
    const bool disabled = currentText(QStringLiteral("g_jy")).toInt() != 0;
    actJy->setChecked(disabled);
    actClassJy->setChecked(disabled);
}

// Made on first use with this window as parent, then reused for later runs, so whatever the dialog
// keeps lasts from one run to the next.
TF_Spxxgl_Add* TF_Spxxgl::addDialog()
{
    if (!m_add)
        m_add = new TF_Spxxgl_Add(this);
    return m_add;
}

TF_Spxxgl_Modi* TF_Spxxgl::modiDialog()
{
    if (!m_modi)
        m_modi = new TF_Spxxgl_Modi(this);
    return m_modi;
}

// Adding needs at least one warehouse; the table is asked at each click, so one added meanwhile
// counts at once. After the dialog the list returns to the goods that was current before it, not
// to the newly added one.
void TF_Spxxgl::addClick()
{
    try {
        if (getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx limit 1")).isEmpty()) {
            Prompt::info(QStringLiteral("请先添加仓库信息！"), Prompt::kSystemTitle, this);
            return;
        }
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    const qint64 id = currentId();
    TF_Spxxgl_Add* dialog = addDialog();
    // The class picked in the tree is the one the clerk is adding to.
    if (!TreeGoodsClass->currentIsRoot())
        dialog->offerClass(TreeGoodsClass->currentNode());
    runModal(*dialog);
    TreeGoodsClass->reload();  // classes may have been edited in the dialog's chooser
    reloadKeeping(id);
}

void TF_Spxxgl::modifyClick()
{
    if (!hasCurrent())
        return;
    const qint64 id = currentId();
    TF_Spxxgl_Modi* dialog = modiDialog();
    // The dialog is reused, so it must be given the goods before each run, or it would still hold
    // the previous one.
    dialog->setGoods(id);
    runModal(*dialog);
    TreeGoodsClass->reload();
    reloadKeeping(id);
    TreeGoodsClass->selectSecondNode(true);
}

// The refusal is tested twice. goodsDeleteRefusal comes first, so the clerk isn't asked to confirm
// a deletion that cannot be done; deleteGoods returns a refusal of its own, which matters if the
// goods came into use while the question stood open.
void TF_Spxxgl::deleteClick()
{
    if (!hasCurrent())
        return;
    const QString gSn = currentText(QStringLiteral("g_sn"));
    const int row = currentRow();
    try {
        QString refusal = goodsDeleteRefusal(gSn);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        if (!Prompt::yesNo(QStringLiteral("您确定要删除该商品信息吗！"), Prompt::kInfoTitle, this))
            return;
        refusal = deleteGoods(gSn);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return;
        }
        Q_Goods->reload();
    } catch (const DbError& e) {
        showError(e.message());
    }
    refreshFooter();
    // The goods is gone, so its place is kept instead of its id. Deleting row 9 of ten rows
    // counted from 0 gives min(9, 8) = 8, the new last row; deleting the only row gives min(0, -1)
    // = -1, which clears the current row.
    setCurrentRow(std::min(row, Q_Goods->rowCount() - 1));
}

// The direction comes from g_jy as listed: 0 disables, any other value enables. A failed write
// returns before the list is touched. When chkJy is unticked, ticking it does the reload by
// itself, because toggled leads to setShowDisabled, which also finds the goods again.
void TF_Spxxgl::toggleGoodsDisabled()
{
    if (!hasCurrent())
        return;
    const qint64 id = currentId();
    const bool disable = currentText(QStringLiteral("g_jy")).toInt() == 0;
    try {
        setGoodsDisabled(id, disable);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    // The goods stays in sight with its mark: the list shows disabled goods from now on.
    if (chkJy->isChecked())
        reloadKeeping(id);
    else
        chkJy->setChecked(true);
}

// The current goods decides for its whole class: if its g_jy is 0 the class is disabled, otherwise
// enabled, whatever the other goods have. Unlike the single toggle, chkJy is left alone; with the
// box unticked a newly disabled class leaves the list and the first remaining row becomes current.
void TF_Spxxgl::toggleClassDisabled()
{
    if (!hasCurrent())
        return;
    const qint64 id = currentId();
    const bool disable = currentText(QStringLiteral("g_jy")).toInt() == 0;
    try {
        setClassGoodsDisabled(currentText(QStringLiteral("gc_sn")), disable);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    reloadKeeping(id);
}

void TF_Spxxgl::jmClick()
{
    if (!hasCurrent())
        return;
    if (!m_jm)
        m_jm = new TF_Spxxgl_JmModi(this);
    const qint64 id = currentId();
    // Name and mnemonic are taken from the listed row, and set anew before each run because the
    // dialog is reused.
    m_jm->setGoods(id, currentText(QStringLiteral("g_name")), currentText(QStringLiteral("g_jm")));
    runModal(*m_jm);
    reloadKeeping(id);
}

// gc_sn is read from the current row before applyFilter, since the new filter changes which row is
// current. The tree's own selection is not moved, and showDisabled keeps its value.
void TF_Spxxgl::showClassGoodsClick()
{
    if (!hasCurrent())
        return;
    // The class with its sub-classes, as a click on the class in the tree shows it.
    GoodsListFilter f = Q_Goods->filter();
    f.search.clear();
    f.classPrefix = currentText(QStringLiteral("gc_sn"));
    {
        const QSignalBlocker block(tKey);
        tKey->clear();
    }
    m_search.clear();
    applyFilter(f);
    setCurrentRow(0);
}

// Works on the class of the current goods, not on the class selected in the tree. The list is
// reloaded afterwards, since the dialog may have changed prices in many rows.
void TF_Spxxgl::pfjClick()
{
    if (!hasCurrent())
        return;
    if (!m_pfj)
        m_pfj = new TF_Spxxgl_Pfj(this);
    const qint64 id = currentId();
    m_pfj->setGoodsClass(currentText(QStringLiteral("gc_sn")), currentText(QStringLiteral("gc_name")));
    runModal(*m_pfj);
    reloadKeeping(id);
}

// Fills the report with all goods of the filter or with the current one alone. It returns false
// when no row is current, the template was not loaded or the query failed; the caller previews
// only on true.
bool TF_Spxxgl::prepareLabelReport(Report& report, bool allListed)
{
    if (!hasCurrent())
        return false;
    if (!loadReportTemplate(report, QStringLiteral("goodsprice"), this))
        return false;
    // Adds the company text to each row as a column the template can use. Its placeholder stands
    // in the select list, ahead of those in the where clause, so companyJc has to be the first
    // parameter in both queries. The cast gives the bare placeholder a type.
    const QString company = QStringLiteral(", cast(? as varchar(100)) as company");
    try {
        QSqlQuery q(dm()->ADOConn());
        if (allListed) {
            QVariantList params{companyJc};
            const QString sql = Q_Goods->listSql(params, company);
            openQuery(q, sql, params);
        } else {
            openQuery(q, QStringLiteral("select a.*, b.gc_name") + company
                             + QStringLiteral(" from jxc_goods a, jxc_goodsclass b where a.gc_sn=b.gc_sn and a.id=?"),
                      {companyJc, currentId()});
        }
        report.data = ReportData::fromQuery(q);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void TF_Spxxgl::printLabelClick(bool allListed)
{
    Report report;
    if (prepareLabelReport(report, allListed))
        previewReport(report, this);
}

// Lets DbError pass to the caller, which shows it and skips the preview.
void TF_Spxxgl::prepareGoodsReport(Report& report)
{
    ListReport setup;
    setup.title = QStringLiteral("商品基本信息");
    setup.leftNote = QStringLiteral("商品类别：[goodsclass]");
    setup.rightNote = QStringLiteral("打印时间：[DATE] [TIME]");
    setup.columns = {{"商品编号", "g_sn", 24},  {"商品名称", "g_name", 60}, {"商品类别", "gc_name", 30},
                    {"单位", "dw_name", 14},   {"保质期", "g_bzq", 16},    {"产品规格", "gg_name", 36},
                    {"生产厂商", "g_sccs", 60}, {"备注", "g_bz", 37}};
    setup.pageFooter = QStringLiteral("第 [PAGE] 页，共 [PAGES] 页");
    setup.landscape = true;
    setup.stretch = false;
    // This assignment replaces the whole report, so the variable and the data must be set after
    // it. The variable's name has to match the [goodsclass] mark in the left note.
    report = buildListReport(setup);
    report.setVariable(QStringLiteral("goodsclass"), TreeGoodsClass->currentName());

    QVariantList params;
    const QString sql = Q_Goods->listSql(params);
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, sql, params);
    report.data = ReportData::fromQuery(q);
}

void TF_Spxxgl::printGoodsClick()
{
    if (!hasCurrent())
        return;
    Report report;
    try {
        prepareGoodsReport(report);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    previewReport(report, this);
}

void TF_Spxxgl::exportClick()
{
    if (!hasCurrent())
        return;
    QString file = Prompt::saveFile(QStringLiteral("导出到Excel"),
                                    Prompt::datedFileName(QStringLiteral("商品信息"), QStringLiteral(".xlsx"), QDate::currentDate()),
                                    QStringLiteral("Excel文件 (*.xlsx)"), this);
    if (file.isEmpty())
        return;
    // Makes the name end in xlsx, comparing without regard to case. "goods" and "goods.xls" both
    // become "goods.xlsx", "goods.csv" becomes "goods.csv.xlsx", and "goods.XLSX" stays as typed.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        file += QLatin1Char('x');
    else if (suffix != QLatin1String("xlsx"))
        file += QStringLiteral(".xlsx");
    QString error;
    // Failure arrives in two ways: the export returns false with a text in error, while a failed
    // query throws DbError. Both end in the same message box.
    try {
        if (!exportTo(file, &error))
            showError(error);
    } catch (const DbError& e) {
        showError(e.message());
    }
}

// Writes the visible columns in the model's order, even if the clerk has moved them on screen.
// Titles, rows and footer all run over the same list of shown columns, so each row has the same
// number of cells and they line up.
bool TF_Spxxgl::exportTo(const QString& fileName, QString* error)
{
    const auto& cols = GoodsListModel::columns();
    QList<int> shown;
    for (int c = 0; c < cols.size(); ++c)
        if (!gridGoods->isColumnHidden(c))
            shown << c;

    ExportTable table;
    table.title = QStringLiteral("商品信息");
    QList<ExportCell> titles;
    for (int c : shown)
        titles << ExportCell{cols.at(c).caption, -1, true, false};
    table.rows << titles;

    // One select for every row, not the pages the grid holds.
    QVariantList params;
    const QString sql = Q_Goods->listSql(params);
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, sql, params);
    // Counts the rows really written, so the total in the file agrees with its contents and does
    // not wait for the model's own count, which may still be pending.
    int count = 0;
    while (q.next()) {
        ++count;
        QList<ExportCell> cells;
        for (int c : shown) {
            const GoodsListModel::Column& col = cols.at(c);
            // Read by field name, so the order of columns in the select does not matter. Numbers
            // go in as doubles and not as formatted text, which keeps them usable for sums in the
            // sheet; a flag becomes a tick mark or an empty cell.
            const QVariant v = q.value(col.field);
            switch (col.kind) {
            case GoodsListModel::Kind::Money:
                cells << ExportCell{v.toDouble(), jeDigits, false, true};
                break;
            case GoodsListModel::Kind::Quantity:
                cells << ExportCell{v.toDouble(), slDigits, false, true};
                break;
            case GoodsListModel::Kind::Number:
                cells << ExportCell{v.toDouble(), -1, false, true};
                break;
            case GoodsListModel::Kind::Flag:
                cells << ExportCell{v.toInt() != 0 ? QStringLiteral("√") : QString(), -1, false, false};
                break;
            case GoodsListModel::Kind::Text:
                cells << ExportCell{sqlText(v), -1, false, false};
                break;
            }
        }
        table.rows << cells;
    }
    // The label and the count belong to columns 0 and 1 and the stock total to g_kc; if one of
    // these is hidden its footer cell is left out as well. The total is computed from the same
    // filter as the rows, and other columns get an empty cell to keep the places.
    QList<ExportCell> footer;
    for (int c : shown) {
        const QString field = cols.at(c).field;
        if (c == 0)
            footer << ExportCell{QStringLiteral("商品合计:"), -1, true, false};
        else if (c == 1)
            footer << ExportCell{count, 0, true, true};
        else if (field == QLatin1String("g_kc"))
            footer << ExportCell{goodsStockTotal(Q_Goods->filter()), slDigits, true, true};
        else
            footer << ExportCell{};
    }
    table.rows << footer;
    return TableExport::toXlsx(table, fileName, error);
}

// Typing passes false for rootWhenNone, so a half-typed name without a match leaves the selection
// where it is. The button passes true and falls back to the root, which shows the clerk that
// nothing matched.
void TF_Spxxgl::findClass(const QString& text, bool rootWhenNone)
{
    QString name;
    try {
        name = findGoodsClassName(text);
    } catch (const DbError& e) {
        showError(e.message());
        return;
    }
    QTreeWidgetItem* item = name.isEmpty() ? nullptr : TreeGoodsClass->findByCaption(name);
    if (!item && rootWhenNone && TreeGoodsClass->topLevelItemCount() > 0)
        item = TreeGoodsClass->topLevelItem(0);
    if (!item)
        return;
    // Found, not clicked: the list keeps its filter.
    TreeGoodsClass->selectItem(item, true);
}
