/*
 * Edits a role's name and its rights, shown as a tree of groups with checkable items. The caller
 * sets the mode before showing the dialog; showing it loads the name and builds the tree. Each
 * group stands for one column of jxc_role holding a string of 1s and 0s, one character per item.
 * On OK the tree is turned back into such strings and passed to saveRole.
 */
#include "admin/role_sele.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/adminrules.h"
#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/dcomm.h"

TF_Role_Sele::TF_Role_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Role_Sele"));
    setWindowTitle(QStringLiteral("修改角色"));
    resize(460, 620);

    auto* body = new QVBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("角色信息"), this);
    auto* infoGrid = new QGridLayout(info);
    // The editor allows 16 characters of the name column's 32.
    tname = makeEdit(this, "tname", qMin(16, columnWidth(QStringLiteral("jxc_role"), QStringLiteral("r_name"))), isSwallowedKey);
    addField(infoGrid, 0, 0, QStringLiteral("角色名称："), tname);
    body->addWidget(info);

    auto* rights = new QGroupBox(QStringLiteral("操作权限"), this);
    auto* rightsBox = new QVBoxLayout(rights);
    chkTree = new QTreeWidget(rights);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    chkTree->setColumnCount(1);
    rightsBox->addWidget(chkTree, 1);
    chkAll = makeCheckBox(rights, "chkAll", QStringLiteral("全选"));
    rightsBox->addWidget(chkAll);
    body->addWidget(rights, 1);

    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    layOutOkCancel(body, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Connected to clicked, not toggled, so the reset in FormActivate does not untick the rights
    // just loaded.
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAllClick(); });
}

// Only stores the values; they take effect at the next showing.
void TF_Role_Sele::setMode(const QString& mode, const QString& rSn)
{
    m_mode = mode;
    m_rSn = rSn;
}

void TF_Role_Sele::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Role_Sele::FormActivate()
{
    m_savedSn.clear();
    tname->setText(getSqlValue(QStringLiteral("select r_name from jxc_role where r_sn = ?"), {m_rSn}));
    setChkTree();
    chkAll->setChecked(false);
    tname->setFocus();
}

// Rebuilds the tree from rightsGroups and, in "modi" mode, ticks the stored rights. With "101"
// stored for a group of four items, the first and third are ticked; the fourth has no character
// and stays unticked. In any other mode, or when the role is not found, nothing is ticked.
void TF_Role_Sele::setChkTree()
{
    chkTree->clear();
    QStringList stored;
    const QList<RightsGroup>& groups = rightsGroups();
    if (m_mode == QLatin1String("modi")) {
        QStringList columns;
        // Selected in group order, so value i of the row belongs to group i.
        for (const RightsGroup& g : groups)
            columns << g.column;
        QSqlQuery& q = openSelect(QStringLiteral("select ") + columns.join(QStringLiteral(", "))
                                      + QStringLiteral(" from jxc_role where r_sn = ?"),
                                  {m_rSn});
        if (q.next())
            for (int i = 0; i < groups.size(); ++i)
                stored << sqlText(q.value(i));
        q.finish();
    }
    for (int g = 0; g < groups.size(); ++g) {
        auto* group = new QTreeWidgetItem(chkTree, {groups[g].caption});
        // With auto-tristate the group's box follows its items, and ticking the group ticks them
        // all.
        group->setFlags(group->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        // rightItem finds the group by this column name.
        group->setData(0, Qt::UserRole, groups[g].column);
        for (int i = 0; i < groups[g].items.size(); ++i) {
            auto* item = new QTreeWidgetItem(group, {groups[g].items[i]});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Characters beyond the group's items are not shown and so are dropped by the next save.
            const bool on = g < stored.size() && i < stored[g].size() && stored[g].at(i) == QLatin1Char('1');
            // Set for unticked items too: an item with no check state shows no box.
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    chkTree->expandAll();
}

// Returns one string per group, in the order of rightsGroups. Only the items are read, so a partly
// ticked group needs no case of its own: four items with the first and third ticked give "1010".
QStringList TF_Role_Sele::rightsStrings() const
{
    QStringList out;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = chkTree->topLevelItem(g);
        QString s;
        for (int i = 0; i < group->childCount(); ++i)
            s += group->child(i)->checkState(0) == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        out << s;
    }
    return out;
}

// Positions count from 1, so position 1 is child 0; 0, a number past the last item or an unknown
// column gives nullptr.
QTreeWidgetItem* TF_Role_Sele::rightItem(const QString& column, int position) const
{
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = chkTree->topLevelItem(g);
        if (group->data(0, Qt::UserRole).toString() == column)
            return position >= 1 && position <= group->childCount() ? group->child(position - 1) : nullptr;
    }
    return nullptr;
}

void TF_Role_Sele::chkAllClick()
{
    const Qt::CheckState state = chkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = chkTree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setCheckState(0, state);
    }
}

bool TF_Role_Sele::btnOKClick()
{
    return acceptSaved([this] {
        // In add mode m_rSn may hold the role chosen in the list, used only to prefill the name.
        // Passing an empty code instead keeps that role from being taken for the one to save.
        const QString rSn = m_mode == QLatin1String("modi") ? m_rSn : QString();
        return saveRole(rSn, tname->text(), rightsStrings(), &m_savedSn);
    });
}
