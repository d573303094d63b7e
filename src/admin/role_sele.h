#pragma once
#include "platform/dialogkit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The rights editor "修改角色" (role_sele): the role's name and the check tree of every right,
// one branch per menu group. Opened to add a role ("add") or to modify the chosen one ("modi").
class TF_Role_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Role_Sele(QWidget* parent = nullptr);

    // The mode and the role chosen in the list; the next activation reads them.
    void setMode(const QString& mode, const QString& rSn);
    QString mode() const { return m_mode; }
    // Name box from the chosen role, tree rebuilt and, when modifying, ticked from its strings.
    void FormActivate();
    void setChkTree();
    // The eight rights strings as the tree is ticked, in group order.
    QStringList rightsStrings() const;
    // The item `position` (from 1) of the group `column` in the tree.
    QTreeWidgetItem* rightItem(const QString& column, int position) const;
    void chkAllClick();
    // Saves; true when the editor closed.
    bool btnOKClick();
    QString savedSn() const { return m_savedSn; }

    QLineEdit* tname;
    QTreeWidget* chkTree;
    QCheckBox* chkAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_mode, m_rSn, m_savedSn;
};
