#pragma once
#include <QString>
#include <QStringList>

#include "core/ui/masterlist.h"

class QTreeWidget;
class TF_Ghsgl_Jm;

// The mnemonic question of a supplier or customer list, on its one dialog.
MasterList::JmAsk jmAsk(QWidget* parent, TF_Ghsgl_Jm*& dialog);

// A check tree of people under one root: operators of a warehouse, salesmen of a customer.
class BoundTree {
public:
    BoundTree(QTreeWidget* tree) : m_tree(tree) {}
    // Rebuilds the tree: the root caption and one unticked child per (name, code), expanded.
    void fill(const QString& rootCaption, const QStringList& names, const QStringList& codes);
    // Ticks the children bound by the stored lists (boundTicks).
    void tickStored(const QString& storedNames, const QString& storedCodes);
    void setTicked(const QString& name, bool ticked);
    QStringList tickedNames() const;
    QStringList tickedCodes() const;
    QStringList names() const;

private:
    QTreeWidget* m_tree;
};

QString todayText();

