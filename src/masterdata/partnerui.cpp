/*
 * Shared pieces for windows that bind people to a record: the mnemonic prompt, a check tree and
 * today's date as text. The tree widget is the only store: fill lays one root with a checkable
 * child per person, the name as its text and the code in Qt::UserRole. tickStored needs that root,
 * so fill comes first; the ticked lists are then read back in tree order, so name and code match
 * by position.
 */
#include "masterdata/partnerui.h"

#include <QDate>
#include <QTreeWidget>

#include "masterdata/ghsgl_jm.h"
#include "masterdata/partnerrules.h"

MasterList::JmAsk jmAsk(QWidget* parent, TF_Ghsgl_Jm*& dialog)
{
    // dialog is captured by reference, so the caller's variable must outlive the returned
    // function; askJm gets that same variable on each call.
    return [parent, &dialog](const QString& name, const QString& jm, QString* typed) {
        return askJm(parent, dialog, name, jm, typed);
    };
}

// ---- BoundTree ----

void BoundTree::fill(const QString& rootCaption, const QStringList& names, const QStringList& codes)
{
    m_tree->clear();
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, {rootCaption});
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* child = new QTreeWidgetItem(root, {names.at(i)});
        // With fewer codes than names the rest get an empty code, so no index runs past the list.
        child->setData(0, Qt::UserRole, i < codes.size() ? codes.at(i) : QString());
        child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
        child->setCheckState(0, Qt::Unchecked);
    }
    m_tree->expandAll();
}

void BoundTree::tickStored(const QString& storedNames, const QString& storedCodes)
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!root)
        return;
    const QList<bool> ticks = boundTicks(names(), [&] {
        QStringList codes;
        for (int i = 0; i < root->childCount(); ++i)
            codes << root->child(i)->data(0, Qt::UserRole).toString();
        return codes;
    }(), storedNames, storedCodes);
    for (int i = 0; i < root->childCount() && i < ticks.size(); ++i)
        root->child(i)->setCheckState(0, ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

// Ticks or unticks each child with this name, duplicates included; an unknown name or an unfilled
// tree changes nothing.
void BoundTree::setTicked(const QString& name, bool ticked)
{
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == name)
            root->child(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList BoundTree::tickedNames() const
{
    QStringList out;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->checkState(0) == Qt::Checked)
            out << root->child(i)->text(0);
    return out;
}

QStringList BoundTree::tickedCodes() const
{
    QStringList out;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->checkState(0) == Qt::Checked)
            out << root->child(i)->data(0, Qt::UserRole).toString();
    return out;
}

QStringList BoundTree::names() const
{
    QStringList out;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

QString todayText()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}
