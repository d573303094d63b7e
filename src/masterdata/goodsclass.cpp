/*
 * Shows the goods classes as a tree and carries out their creation, renaming and deletion. A
 * reload turns flat class rows into items that carry their numbers in data roles and links them by
 * parent number. Creating and deleting call the goods rule functions and then reload, while an
 * in-place edit comes back through itemChanged and ends in renameClass. The flag m_loading is
 * shared by all these paths: while it is set, the signal handlers neither announce a node nor
 * store a caption, so code that alters attached items has to set it first.
 */
#include "masterdata/goodsclass.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>

#include "core/ui/columnedit.h"
#include "masterdata/goodsrules.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

namespace {

// Renaming in place edits the class name column: its box takes the column's width.
class ClassNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class chooses the editor, so the cast skips the column binding for an editor
        // that is not a line edit.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(editor))
            bindColumn(box, QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_name"));
        return editor;
    }
};

// The cid, sn and pid of a class travel with its item in column 0, so the current node is
// identified without a database read.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kParentRole = Qt::UserRole + 2;

// The icon depends on the child count, so this runs only after the items are linked. Setting an
// icon on an attached item emits itemChanged, so the caller must hold m_loading or the change
// would be taken for a rename.
void setIcons(QTreeWidgetItem* item, const QStyle* style)
{
    item->setIcon(0, style->standardIcon(item->childCount() > 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    for (int i = 0; i < item->childCount(); ++i)
        setIcons(item->child(i), style);
}

}  // namespace

GoodsClassTree::GoodsClassTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeGoodsClass"));
    setColumnCount(1);
    setHeaderHidden(true);
    // A double click or key press starts no edit; only the explicit editItem call in
    // renameClassClick does, which is how the root is kept from being edited.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new ClassNameDelegate(this));
    setUniformRowHeights(true);
    // The current class reads bold and red on a pale ground.
    QPalette p = palette();
    p.setColor(QPalette::Highlight, QColor(0xdd, 0xe8, 0xf5));
    p.setColor(QPalette::HighlightedText, Qt::red);
    setPalette(p);

    popup = new QMenu(this);
    actCreate = popup->addAction(QStringLiteral("创建类别(&X)"));
    actRename = popup->addAction(QStringLiteral("重命名(&Y)"));
    actDelete = popup->addAction(QStringLiteral("删除类别(&Z)"));
    connect(actCreate, &QAction::triggered, this, [this] { createClassClick(); });
    connect(actRename, &QAction::triggered, this, [this] { renameClassClick(); });
    connect(actDelete, &QAction::triggered, this, [this] { deleteClassClick(); });

    // The marking follows the current item even during a reload, but the node is announced only
    // outside one, so rebuilding the tree does not make listeners refresh.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
        markCurrent(cur, prev);
        if (!m_loading && cur && !signalsBlocked())
            Q_EMIT nodeActivated(cur->data(0, kNodeRole).toInt());
    });
    // A click on the node that is already current changes no current item, so this connection is
    // what announces it.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!m_loading && item)
            Q_EMIT nodeActivated(item->data(0, kNodeRole).toInt());
    });
    // An ended in-place edit arrives here as a changed item, and so does a change of font, icon or
    // text made by code; m_loading tells them apart.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (m_loading || !item)
            return;
        renameClass(item->data(0, kNodeRole).toInt(), item->text(0));
    });
}

void GoodsClassTree::markCurrent(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The earlier value is restored at the end rather than false, because reload calls this with
    // the flag already set and still has items to touch.
    const bool loading = m_loading;
    m_loading = true;  // font changes emit itemChanged
    if (previous) {
        QFont f = previous->font(0);
        f.setBold(false);
        previous->setFont(0, f);
        previous->setData(0, Qt::ForegroundRole, QVariant());
    }
    if (current) {
        QFont f = current->font(0);
        f.setBold(true);
        current->setFont(0, f);
        current->setForeground(0, QBrush(Qt::red));
    }
    m_loading = loading;
}

void GoodsClassTree::reload()
{
    // The node number is taken before clear() destroys the items; an item pointer would not
    // survive the rebuild.
    const int keep = currentNode();
    m_loading = true;
    clear();
    QHash<int, QTreeWidgetItem*> byNode;
    QList<GoodsClassRow> rows;
    try {
        rows = loadGoodsClasses();
    } catch (const DbError& e) {
        // The tree was cleared before the read, so after a failure it stays empty and
        // currentNode() gives 0.
        m_loading = false;
        showError(e.message());
        return;
    }
    for (const GoodsClassRow& c : rows) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, c.name);
        item->setData(0, kNodeRole, c.cid);
        item->setData(0, kCodeRole, c.sn);
        item->setData(0, kParentRole, c.pid);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        byNode.insert(c.cid, item);
    }
    // Parents may come after their children in id order: link once all exist.
    for (const GoodsClassRow& c : rows) {
        // A class goes to the top level when its pid is 0, when no row has that pid as its cid, or
        // when it names itself as parent.
        QTreeWidgetItem* item = byNode.value(c.cid);
        QTreeWidgetItem* parent = c.pid == 0 ? nullptr : byNode.value(c.pid);
        if (parent && parent != item)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    for (int i = 0; i < topLevelItemCount(); ++i)
        setIcons(topLevelItem(i), style());
    expandAll();
    QTreeWidgetItem* current = itemOfNode(keep);
    if (!current && topLevelItemCount() > 0)
        current = topLevelItem(0);
    setCurrentItem(current);
    markCurrent(current, nullptr);
    m_loading = false;
}

int GoodsClassTree::currentNode() const
{
    return currentItem() ? currentItem()->data(0, kNodeRole).toInt() : 0;
}

QString GoodsClassTree::currentCode() const
{
    return currentItem() ? currentItem()->data(0, kCodeRole).toString() : QString();
}

QString GoodsClassTree::currentName() const
{
    return currentItem() ? currentItem()->text(0) : QString();
}

// Goes by the stored parent number, not by the place in the tree. A class with pid 7 and no class
// 7 stands at the top level, yet is not a root and can be renamed. Without a current item the
// answer is false.
bool GoodsClassTree::currentIsRoot() const
{
    return currentItem() && currentItem()->data(0, kParentRole).toInt() == 0;
}

QTreeWidgetItem* GoodsClassTree::itemOfNode(int node) const
{
    if (node == 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node)
            return *it;
    return nullptr;
}

bool GoodsClassTree::selectNode(int node, bool quietly)
{
    QTreeWidgetItem* item = itemOfNode(node);
    if (!item)
        return false;
    selectItem(item, quietly);
    return true;
}

void GoodsClassTree::selectItem(QTreeWidgetItem* item, bool quietly)
{
    if (!item)
        return;
    QTreeWidgetItem* previous = currentItem();
    // Quiet selection blocks currentItemChanged, so nodeActivated is not sent; the handler that
    // marks the item does not run either, which is why markCurrent is called directly below.
    const bool blocked = blockSignals(quietly);
    setCurrentItem(item);
    blockSignals(blocked);
    markCurrent(item, previous == item ? nullptr : previous);
    item->setExpanded(true);
    scrollToItem(item);
}

void GoodsClassTree::selectRoot(bool quietly)
{
    if (topLevelItemCount() > 0)
        selectItem(topLevelItem(0), quietly);
}

// The iterator walks parents before their children, so the second item it meets is the first child
// of the first top-level item, if that has one. With a single item the step ends the walk and that
// item stays the target.
void GoodsClassTree::selectSecondNode(bool quietly)
{
    QTreeWidgetItemIterator it(this);
    if (!*it)
        return;
    QTreeWidgetItem* target = *it;
    if (*(++it))
        target = *it;
    selectItem(target, quietly);
}

QTreeWidgetItem* GoodsClassTree::findByCaption(const QString& name) const
{
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// The new class needs a parent, so without a current node nothing is created and 0 is returned.
// The reload must come before selectNode, which can only find items already in the tree.
int GoodsClassTree::createClassClick()
{
    const int parent = currentNode();
    if (parent == 0)
        return 0;
    try {
        const int node = createGoodsClass(parent);
        reload();
        selectNode(node);
        return node;
    } catch (const DbError& e) {
        showError(e.message());
        return 0;
    }
}

void GoodsClassTree::renameClassClick()
{
    if (currentItem() && !currentIsRoot())
        editItem(currentItem(), 0);
}

bool GoodsClassTree::renameClass(int node, const QString& name)
{
    bool renamed = false;
    try {
        renamed = renameGoodsClassTo(node, name);
    } catch (const DbError& e) {
        showError(e.message());
    }
    // The caption is read back from storage whether or not the rename took effect, so the tree
    // shows the stored name and not the typed one. Without m_loading, setText would emit
    // itemChanged and enter this method again.
    if (QTreeWidgetItem* item = itemOfNode(node)) {
        const bool loading = m_loading;
        m_loading = true;
        item->setText(0, goodsClass(node).name);
        m_loading = loading;
    }
    if (renamed && onRenamed)
        onRenamed();
    return renamed;
}

bool GoodsClassTree::deleteClassClick()
{
    const int node = currentNode();
    if (node == 0)
        return false;
    try {
        // The refusal is looked up before the question, so nobody confirms a deletion that is
        // already ruled out. deleteGoodsClass can still refuse afterwards, and its answer is
        // handled the same way.
        QString refusal = goodsClassDeleteRefusal(node);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
        if (!Prompt::yesNo(QStringLiteral("您确定要删除当前类别吗?"), Prompt::kInfoTitle, this))
            return false;
        refusal = deleteGoodsClass(node);
        if (!refusal.isEmpty()) {
            Prompt::info(refusal, Prompt::kSystemTitle, this);
            return false;
        }
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    // The parent is read while the old items still exist. Deleting node 12 under node 5 makes
    // reload fall back to the first top-level item, since 12 is gone, and selectNode then moves to
    // 5.
    const int parent = currentItem() && currentItem()->parent() ? currentItem()->parent()->data(0, kNodeRole).toInt() : 0;
    reload();
    selectNode(parent);
    return true;
}

void GoodsClassTree::preparePopup()
{
    const bool root = currentIsRoot();
    actRename->setEnabled(!root);
    actDelete->setEnabled(!root);
}

// The menu commands work on the current node, so an item under the pointer becomes current first,
// and only then does preparePopup decide which commands are enabled.
void GoodsClassTree::contextMenuEvent(QContextMenuEvent* event)
{
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFrom(this, event->pos())))
        setCurrentItem(item);
    preparePopup();
    popup->popup(event->globalPos());
}

void GoodsClassTree::showError(const QString& text)
{
    Prompt::error(text, Prompt::kSystemTitle, this);
}
