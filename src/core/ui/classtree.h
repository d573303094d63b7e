#pragma once
#include <QString>

class QTreeWidget;

// Fills a tree with the goods classes linked by node number (gc_cid under gc_pid), each item
// carrying its class code (gc_sn) as Qt::UserRole and its name, expanded. Without `withRoot` the
// root node is left out and its children are the top items. Selects the first class without
// subclasses (or the first node when `firstLeaf` is false).
void fillGoodsClassTree(QTreeWidget* tree, bool withRoot, bool firstLeaf);
