/*
 * Lets the logged-in operator change their own password. Each showing starts with empty boxes; the
 * button passes all three entries to changeOperatorPassword, whose answer decides whether the
 * dialog closes or stays open.
 */
#include "admin/pwdmodi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/adminrules.h"
#include "core/comm.h"
#include "core/sysvars.h"
#include "platform/prompt.h"

namespace {
// Passwords are typed up to 16 characters, as in the operator dialogs.
constexpr int kTyped = 16;
}  // namespace

TF_PwdModi::TF_PwdModi(QWidget* parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    setEnterMovesFocus(true);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    QFont bold = aname->font();
    bold.setBold(true);
    aname->setFont(bold);
    addField(grid, 0, 0, QStringLiteral("操  作  员："), aname);
    // Created without isSwallowedKey, unlike the two boxes for the new password, so that filter
    // does not apply to an existing password.
    tOldPwd = makeEdit(this, "tOldPwd", kTyped);
    tOldPwd->setEchoMode(QLineEdit::Password);
    tOldPwd->setMinimumWidth(200);
    addField(grid, 1, 0, QStringLiteral("当前密码："), tOldPwd);
    tnewpwd = makeEdit(this, "tnewpwd", kTyped, isSwallowedKey);
    tnewpwd->setEchoMode(QLineEdit::Password);
    addField(grid, 2, 0, QStringLiteral("新 密  码："), tnewpwd);
    tnewpwd2 = makeEdit(this, "tnewpwd2", kTyped, isSwallowedKey);
    tnewpwd2->setEchoMode(QLineEdit::Password);
    addField(grid, 3, 0, QStringLiteral("验证密码："), tnewpwd2);

    btnModi = makeButton(this, "btnModi", QStringLiteral("修改(F5)"));
    btnExit = makeButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    layOutOkCancel(grid, btnModi, btnExit);
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
}

void TF_PwdModi::showEvent(QShowEvent* event)
{
    // The base class goes first so that the focus set at the end of FormActivate is the one that
    // stays.
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_PwdModi::FormActivate()
{
    // Read at each showing, not in the constructor, so a reused dialog names the operator logged
    // in now.
    aname->setText(adminName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

bool TF_PwdModi::btnModiClick()
{
    return acceptSaved([this] {
        const QString refusal = changeOperatorPassword(adminName, tOldPwd->text(), tnewpwd->text(), tnewpwd2->text());
        // Runs before the lambda returns, so the message appears while the dialog is still open.
        // An empty refusal means the change went through.
        if (refusal.isEmpty())
            Prompt::info(QStringLiteral("密码修改成功！"), Prompt::kSystemTitle, this);
        return refusal;
    });
}
