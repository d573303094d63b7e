#pragma once
#include <QTreeWidget>
#include <functional>

class QAction;
class QDialog;
class QMenu;

// The goods class tree of the goods list and of the goods dialogs' class chooser: the classes
// linked by node number, the root 所有类别 on top, and the popup that creates, renames and deletes
// classes under their guards.
class GoodsClassTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);

    // Reads the classes again, expanded; the current node stays current when it still exists,
    // else the root becomes current.
    void reload();

    // Node number of the current class, 0 when there is none.
    int currentNode() const;
    QString currentCode() const;
    QString currentName() const;
    bool currentIsRoot() const;
    QTreeWidgetItem* itemOfNode(int node) const;
    // Makes the node current (expanded); false when it is not in the tree.
    bool selectNode(int node, bool quietly = false);
    void selectItem(QTreeWidgetItem* item, bool quietly = false);
    void selectRoot(bool quietly = false);
    // The first class below the root, or the root when there is none.
    void selectSecondNode(bool quietly = false);
    // The first node, in tree order, captioned `name`.
    QTreeWidgetItem* findByCaption(const QString& name) const;

    QMenu* popup = nullptr;
    QAction* actCreate = nullptr;  // 创建类别(&X)
    QAction* actRename = nullptr;  // 重命名(&Y)
    QAction* actDelete = nullptr;  // 删除类别(&Z)

    // 创建类别: a child "新类别" of the current node, made current; returns its node number.
    int createClassClick();
    // 重命名: starts editing the current node's caption in place.
    void renameClassClick();
    // What ending the edit does: stores the name; an empty one puts the old caption back.
    bool renameClass(int node, const QString& name);
    // 删除类别: the guards, the question, then the class with those below it.
    bool deleteClassClick();
    // Enables the rename and delete items unless the current node is the root.
    void preparePopup();

    // Called after a class was renamed (the goods list shows class names).
    std::function<void()> onRenamed;

Q_SIGNALS:
    // A node was clicked (or made current by the keyboard).
    void nodeActivated(int node);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void markCurrent(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void showError(const QString& text);
    bool m_loading = false;
};
