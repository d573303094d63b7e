/*
 * Supplies the department list window and the one-field editor it opens for adding and renaming.
 * The list is a FinanceList fed by a descriptor whose callbacks lead to the department rules; its
 * edit callback sets the editor's id, fills the field and runs the dialog. Saving hands the id and
 * the typed text to saveDept, and a refusal's message goes back through acceptSaved.
 */
#include "finance/dept.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "finance/deptrules.h"
#include "finance/financeui.h"

TF_Dept_Sele::TF_Dept_Sele(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Dept_Sele"));
    setWindowTitle(QStringLiteral("部门信息"));
    auto* form = new QGridLayout;
    tName = makeEdit(this, "tName", kDeptNameWidth);
    addField(form, 0, 0, QStringLiteral("部门名称："), tName);
    btnSave = makeButton(this, "btnSave", QStringLiteral("保存(F5)"));
    auto* exit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(form, btnSave, exit);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_Dept_Sele::FormActivate(const QString& name)
{
    // A new department starts from what the field held.
    if (id != 0)
        tName->setText(name);
}

bool TF_Dept_Sele::btnSaveClick()
{
    return acceptSaved([&] {
        const FinanceOutcome o = saveDept(id, tName->text());
        return o.ok ? QString() : o.message;
    });
}

namespace {

FinanceListKind deptList()
{
    return {
        .objectName = "TF_Dept",
        .caption = QStringLiteral("部门管理"),
        .select = QStringLiteral("select de_sn, de_name, id from jxc_dept"),
        .orderBy = QStringLiteral("id"),
        .captions = {QStringLiteral("部门编号"), QStringLiteral("部门名称")},
        .nameColumn = QStringLiteral("de_name"),
        .okButton = true,
        .deleteRefusal = [](qint64 id, const QString&) { return deptDeleteRefusal(id); },
        .deleteQuestion = QStringLiteral("您确定要删除该部门信息吗！"),
        .remove = deleteDept,
        .edit =
            [](FinanceList& list, qint64 id) {
                // The list keeps one editor and uses it again, so the id is set before
                // FormActivate tests it and is put back to 0 once the dialog ends.
                auto* d = list.kept<TF_Dept_Sele>("TF_Dept_Sele");
                d->id = id;
                d->FormActivate(id ? list.currentName() : QString());
                runFinanceDialog(*d);
                d->id = 0;
            },
    };
}

}  // namespace

TF_Dept::TF_Dept(QWidget* parent) : FinanceList(deptList(), parent) {}
