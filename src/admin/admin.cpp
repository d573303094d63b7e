/*
 * Makes the administration windows available by name and implements one of them, the operator
 * list. The list shows operators joined to their roles, and its buttons, context menu and
 * double-click lead to the same few handlers. A handler reads the current row's a_sn, lets a rule
 * function answer with a refusal text (empty means allowed), runs a dialog or database function,
 * and reloads the list at the operator concerned. Copy and paste share m_copy, which lasts from
 * one activation of the window to the next.
 */
#include "admin/admin.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>

#include "admin/admin_add.h"
#include "admin/admin_modi.h"
#include "admin/bbsj.h"
#include "admin/fdgl.h"
#include "admin/kdddy.h"
#include "admin/kdgs.h"
#include "admin/tmdy.h"
#include "admin/backup.h"
#include "admin/backup2.h"
#include "admin/guide.h"
#include "admin/mryt.h"
#include "admin/nzjs.h"
#include "admin/pwdmodi.h"
#include "admin/role.h"
#include "admin/sjql.h"
#include "admin/sjtx.h"
#include "admin/sjtxgl2.h"
#include "admin/sjtxgl_modi.h"
#include "admin/viewlog.h"
#include "admin/xtcs.h"
#include "admin/xtsd.h"
#include "admin/xtwh.h"
#include "admin/ztgl.h"
#include "core/comm.h"
#include "core/formats.h"
#include "core/ui/windowregistry.h"
#include "platform/grid.h"
#include "platform/prompt.h"

// Each entry pairs a name with a factory, so no window is built here; construction happens when
// the factory is called with a parent. The names are plain strings that the compiler cannot check,
// so renaming a class does not rename its key.
void registerAdminWindows()
{
    registerWindow(QStringLiteral("TF_Xtsd"), [](QWidget* parent) { return new TF_Xtsd(parent); });
    registerWindow(QStringLiteral("TF_Mryt"), [](QWidget* parent) { return new TF_Mryt(parent); });
    registerWindow(QStringLiteral("TF_Sjtx"), [](QWidget* parent) { return new TF_Sjtx(parent); });
    registerWindow(QStringLiteral("TF_Admin"), [](QWidget* parent) { return new TF_Admin(parent); });
    registerWindow(QStringLiteral("TF_Role"), [](QWidget* parent) { return new TF_Role(parent); });
    registerWindow(QStringLiteral("TF_PwdModi"), [](QWidget* parent) { return new TF_PwdModi(parent); });
    registerWindow(QStringLiteral("TF_Xtcs"), [](QWidget* parent) { return new TF_Xtcs(parent); });
    registerWindow(QStringLiteral("TF_Xtwh"), [](QWidget* parent) { return new TF_Xtwh(parent); });
    registerWindow(QStringLiteral("TF_ViewLog"), [](QWidget* parent) { return new TF_ViewLog(parent); });
    registerWindow(QStringLiteral("TF_Bbsj"), [](QWidget* parent) { return new TF_Bbsj(parent); });
    registerWindow(QStringLiteral("TF_Tmdy"), [](QWidget* parent) { return new TF_Tmdy(parent); });
    registerWindow(QStringLiteral("TF_Kdgs"), [](QWidget* parent) { return new TF_Kdgs(parent); });
    registerWindow(QStringLiteral("TF_Kdddy"), [](QWidget* parent) { return new TF_Kdddy(parent); });
    registerWindow(QStringLiteral("TF_Kdddy_Sele"), [](QWidget* parent) { return new TF_Kdddy_Sele(parent); });
    registerWindow(QStringLiteral("TF_Fdgl"), [](QWidget* parent) { return new TF_Fdgl(parent); });
    registerWindow(QStringLiteral("TF_Backup"), [](QWidget* parent) { return new TF_Backup(parent); });
    registerWindow(QStringLiteral("TF_Backup2"), [](QWidget* parent) { return new TF_Backup2(parent); });
    registerWindow(QStringLiteral("TF_Nzjs"), [](QWidget* parent) { return new TF_Nzjs(parent); });
    registerWindow(QStringLiteral("TF_Sjql"), [](QWidget* parent) { return new TF_Sjql(parent); });
    registerWindow(QStringLiteral("TF_Guide"), [](QWidget* parent) { return new TF_Guide(parent); });
    registerWindow(QStringLiteral("TF_Sjtxgl_Add"), [](QWidget* parent) { return new TF_Sjtxgl_Add(parent); });
    registerWindow(QStringLiteral("TF_Sjtxgl2"), [](QWidget* parent) { return new TF_Sjtxgl2(parent); });
    registerWindow(QStringLiteral("TF_Ztgl"), [](QWidget* parent) { return new TF_Ztgl(parent); });
}

// Builds the controls and the list query once; the rows themselves are loaded in FormActivate. The
// query selects five columns but only four have headings, the last being the id.
TF_Admin::TF_Admin(QWidget* parent) : MasterList(QStringLiteral("TF_Admin"), QStringLiteral("操作员设置"), parent)
{
    resize(720, 520);
    addButton("btnAdd", QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton("btnModi", QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton("btnDel", QStringLiteral("删除"), [this] { btnDelClick(); });
    addButton("btnExit", QStringLiteral("退出"), [this] { close(); });
    addSearchRow(QStringLiteral("请输入操作员的相关信息进行查询："));
    finishLayout();

    addMenuItem(QStringLiteral("增加(&V)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("修改(&W)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("删除(&X)"), [this] { btnDelClick(); });
    actCopy = addMenuItem(QStringLiteral("复制操作员(&Y)"), [this] { copyClick(); });
    actPaste = addMenuItem(QStringLiteral("粘贴操作员(&Z)"), [this] { pasteClick(); });
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });

    // An operator whose role is gone is not listed, as the join drops it.
    setListQuery(QStringLiteral("select a.a_sn, a.a_name, b.r_name, a.a_zreoje, a.id from jxc_admin a join jxc_role b on a.r_sn = b.r_sn"),
                 QStringLiteral("a.id"),
                 {QStringLiteral("编号"), QStringLiteral("用户名称"), QStringLiteral("所属角色"), QStringLiteral("最多抹零金额")});
    // Column 3 counts from zero and means a_zreoje, the fourth selected field. Reordering the
    // select list requires changing this index and the headings with it.
    auto* money = new FormatDelegate(grid->view());
    money->displayFormat = QStringLiteral("￥,0.00;￥-,0.00");
    money->decimalPlaces = 2;
    grid->view()->setItemDelegateForColumn(3, money);
    grid->setSummary(0, DataGrid::SummaryKind::Count, QStringLiteral("数量："));
    // The handlers open their dialogs through this replaceable function instead of calling exec
    // themselves. It has to block until the dialog closes, because they read the outcome on the
    // next line.
    runModal = [](QDialog& d) { d.exec(); };
}

void TF_Admin::FormActivate()
{
    // The copy lives only while the window is shown.
    m_copy = {};
    // Goes with the reset of m_copy above: the action is enabled only while there is a valid copy
    // to paste.
    actPaste->setEnabled(false);
    tKey->clear();
    showFiltered({});
}

// The a. prefixes refer to the alias in the list query, so the two must change together. The typed
// text is trimmed and passed through filterStr before it becomes part of the search.
void TF_Admin::quickSearch()
{
    searchKey({QStringLiteral("a.a_name"), QStringLiteral("a.a_sn")}, filterStr(tKey->text().trimmed()));
}

// Created at first use and then kept for later calls. The window is its parent, so Qt deletes the
// dialog along with it.
TF_Admin_Add* TF_Admin::addDialog()
{
    if (!m_add)
        m_add = new TF_Admin_Add(this);
    return m_add;
}

TF_Admin_Modi* TF_Admin::modiDialog()
{
    if (!m_modi)
        m_modi = new TF_Admin_Modi(this);
    return m_modi;
}

void TF_Admin::btnAddClick()
{
    runModal(*addDialog());
    // m_add cannot be null here, since addDialog() has just set it. An empty number means there is
    // no new operator to show, so the list and its position stay as they are.
    if (!m_add->savedSn().isEmpty())
        reloadAt(QStringLiteral("a_sn"), m_add->savedSn());
}

void TF_Admin::btnModiClick()
{
    // Fetched before the dialog opens, as the same number is needed afterwards to find the row
    // again. It is empty when there is no current row.
    const QString sn = currentText(QStringLiteral("a_sn"));
    if (sn.isEmpty())
        return;
    // The rule is asked by operator name, while the dialog and the reload work with the number.
    if (const QString refusal = operatorModifyRefusal(currentText(QStringLiteral("a_name"))); !refusal.isEmpty()) {
        Prompt::info(refusal, Prompt::kSystemTitle, this);
        return;
    }
    modiDialog()->setOperator(sn);
    runModal(*m_modi);
    // Runs however the dialog was closed, so the list is read again even after a cancel.
    reloadAt(QStringLiteral("a_sn"), sn);
}

void TF_Admin::btnDelClick()
{
    // Only supplies the parts: key column, refusal rule, question and delete function. The
    // sequence itself belongs to deleteCurrent.
    deleteCurrent(QStringLiteral("a_sn"), operatorDeleteRefusal, QStringLiteral("您确定要删除当前操作员吗！"), deleteOperator);
}

void TF_Admin::copyClick()
{
    const QString sn = currentText(QStringLiteral("a_sn"));
    if (sn.isEmpty())
        return;
    // If copyOperator throws, the assignment does not take place and an earlier copy stays in
    // m_copy.
    guarded([&] { m_copy = copyOperator(sn); });
    actPaste->setEnabled(m_copy.valid);
}

void TF_Admin::pasteClick()
{
    // Repeats the condition behind the menu item's enabled state, so a direct call without a copy
    // does nothing.
    if (!m_copy.valid)
        return;
    // Filled in by pasteOperator through the pointer. While it stays empty, the reload below is
    // skipped. m_copy is not cleared here, so the same operator can be pasted again.
    QString sn;
    guarded([&] {
        if (const QString refusal = pasteOperator(m_copy, &sn); !refusal.isEmpty())
            Prompt::info(refusal, Prompt::kSystemTitle, this);
    });
    if (!sn.isEmpty())
        reloadAt(QStringLiteral("a_sn"), sn);
}
