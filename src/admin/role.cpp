/*
 * Lists the roles and opens one shared rights editor to add or modify them. Each edit sets the
 * editor's mode, runs it, clears the mode and reloads the list at the role concerned. The rules
 * for refusing, saving and deleting lie outside this window.
 */
#include "admin/role.h"

#include <QTableView>

#include "admin/adminrules.h"
#include "admin/role_sele.h"
#include "platform/grid.h"
#include "platform/prompt.h"

TF_Role::TF_Role(QWidget* parent) : MasterList(QStringLiteral("TF_Role"), QStringLiteral("角色管理"), parent)
{
    resize(560, 480);
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });
    finishLayout();
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });

    // The id column serves as the key and has no caption; only the first two columns get one.
    setListQuery(QStringLiteral("select r_sn, r_name, id from jxc_role"), QStringLiteral("id"),
                 {QStringLiteral("角色编号"), QStringLiteral("角色名称")});
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("记录数："));
    runModal = [](QDialog& d) { d.exec(); };
}

void TF_Role::FormActivate()
{
    showFiltered({});
}

// Creates the editor once as a child of this window, which then deletes it. Being reused, it needs
// setMode before each run.
TF_Role_Sele* TF_Role::editor()
{
    if (!m_editor)
        m_editor = new TF_Role_Sele(this);
    return m_editor;
}

void TF_Role::btnAddClick()
{
    // The name box starts with the chosen role's name in both modes.
    editor()->setMode(QStringLiteral("add"), currentText(QStringLiteral("r_sn")));
    runModal(*m_editor);
    // Empty after a cancel, because the editor clears its saved code at every showing.
    const QString sn = m_editor->savedSn();
    m_editor->setMode({}, {});
    reloadAt(QStringLiteral("r_sn"), sn);
}

void TF_Role::btnModiClick()
{
    const QString sn = currentText(QStringLiteral("r_sn"));
    if (sn.isEmpty())
        return;
    // Tested before the editor opens, so nobody edits rights that could not be stored.
    if (const QString refusal = roleModifyRefusal(sn); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return;
    }
    editor()->setMode(QStringLiteral("modi"), sn);
    runModal(*m_editor);
    m_editor->setMode({}, {});
    reloadAt(QStringLiteral("r_sn"), sn);
}

void TF_Role::btnDelClick()
{
    deleteCurrent(QStringLiteral("r_sn"), roleDeleteRefusal, QStringLiteral("您确定要删除选中的角色吗？"), deleteRole);
}
