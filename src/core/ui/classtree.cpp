/*
 * Builds the goods class tree in two passes, first creating an item for each row and then linking
 * them, so a child may be read before its parent.
 */
#include "core/ui/classtree.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "core/db/dcomm.h"

void fillGoodsClassTree(QTreeWidget* tree, bool withRoot, bool firstLeaf)
{
    tree->clear();
    QHash<int, QTreeWidgetItem*> items;
    QList<QPair<int, int>> links;
    QSqlQuery& q = openSelect(withRoot ? QStringLiteral("select gc_cid, gc_pid, gc_name, gc_sn from jxc_goodsclass order by id")
                                       : QStringLiteral("select gc_cid, gc_pid, gc_name, gc_sn from jxc_goodsclass where gc_pid<>0 order by id"));
    while (q.next()) {
        auto* item = new QTreeWidgetItem(QStringList{sqlText(q.value(2))});
        item->setData(0, Qt::UserRole, sqlText(q.value(3)));
        items.insert(q.value(0).toInt(), item);
        links.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    q.finish();
    for (const auto& [cid, pid] : links) {
        QTreeWidgetItem* parent = items.value(pid);
        // A class whose parent was not read becomes a top item, which is how the root's children
        // rise when the root is filtered out. The pid check stops an item becoming its own child.
        if (parent && pid != cid)
            parent->addChild(items.value(cid));
        else
            tree->addTopLevelItem(items.value(cid));
    }
    tree->expandAll();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!firstLeaf || (*it)->childCount() == 0) {
            tree->setCurrentItem(*it);
            break;
        }
    }
}
