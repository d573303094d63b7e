#include "finance/dept.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "finance/deptrules.h"
#include "finance/financeui.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "platform/grid.h"
#include "platform/prompt.h"

using namespace fyjsrkit;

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

TF_Dept::TF_Dept(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Dept"));
    setWindowTitle(QStringLiteral("部门管理"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> items[] = {
        {"增加", [this] { btnAddClick(); }}, {"修改", [this] { btnModiClick(); }}, {"删除", [this] { btnDeleClick(); }},
        {"确定", [this] { close(); }},       {"退出", [this] { close(); }},
    };
    for (const auto& [text, action] : items) {
        auto* b = makeButton(this, text, QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    grid = makeGrid(this, "grid", &Q_Dept);
    layout->addWidget(grid, 1);
    connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
}

void TF_Dept::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Dept::FormActivate()
{
    run(Q_Dept, {QStringLiteral("select de_sn, de_name, id from jxc_dept order by id"), {}}, this);
    setCaptions(Q_Dept, grid, {QStringLiteral("部门编号"), QStringLiteral("部门名称")});
}

qint64 TF_Dept::currentId() const { return cellText(Q_Dept, grid, 2).toLongLong(); }

void TF_Dept::btnAddClick()
{
    if (!m_sele)
        m_sele = new TF_Dept_Sele(this);
    m_sele->id = 0;
    m_sele->FormActivate({});
    runFinanceDialog(*m_sele);
    FormActivate();
}

void TF_Dept::btnModiClick()
{
    if (Q_Dept.rowCount() == 0)
        return;
    if (!m_sele)
        m_sele = new TF_Dept_Sele(this);
    m_sele->id = currentId();
    m_sele->FormActivate(cellText(Q_Dept, grid, 1));
    runFinanceDialog(*m_sele);
    m_sele->id = 0;
    FormActivate();
}

void TF_Dept::btnDeleClick()
{
    if (Q_Dept.rowCount() == 0)
        return;
    const QString why = deptDeleteRefusal(currentId());
    if (!why.isEmpty()) {
        Prompt::info(why, Prompt::kSystemTitle, this);
        return;
    }
    if (!Prompt::yesNo(QStringLiteral("您确定要删除该部门信息吗！"), Prompt::kInfoTitle, this))
        return;
    const FinanceOutcome o = deleteDept(currentId());
    if (!o.ok)
        Prompt::info(o.message, Prompt::kSystemTitle, this);
    FormActivate();
}
