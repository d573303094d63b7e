/*
 * Logs an operator in against jxc_admin and publishes who it is in program-wide variables. Each
 * show runs FormActivate, which refills the name list and resets the form; choosing a name looks
 * up whether its stored password is empty. btnOKClick has matchOperatorPassword judge the typed
 * text, sets the operator variables, then upgrades the hash and the database and applies the skin
 * before it accepts. After the dialog is left, endsProgram combines m_done with changingOperator
 * to tell whether the program must stop.
 */
#include "core/ui/login.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/ui/password.h"
#include "core/rights.h"
#include "core/ui/skin.h"
#include "core/db/sysupdate.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_Login::TF_Login(QWidget* parent) : KeyedDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(28, 24, 28, 18);
    grid->setVerticalSpacing(12);
    grid->addWidget(new QLabel(QStringLiteral("用户名称："), this), 0, 0);
    comAdmin = makeCombo(this, "comAdmin");
    comAdmin->setMinimumWidth(200);
    grid->addWidget(comAdmin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码："), this), 1, 0);
    tpwd = makeEdit(this, "tpwd", 0);
    tpwd->setEchoMode(QLineEdit::Password);
    grid->addWidget(tpwd, 1, 1);
    lMsg = new QLabel(this);
    lMsg->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(lMsg, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The size hint is raised to at least 360 by 190 in each direction: a hint of 300x200 becomes
    // 360x200.
    setFixedSize(sizeHint().expandedTo(QSize(360, 190)));

    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { comAdminPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    setOkCancelButtons(btnOK, btnCancel);
    // Enter logs in as F5 does.
    bindKey(Qt::Key_Return, btnOK);
    bindKey(Qt::Key_Enter, btnOK);
}

void TF_Login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Login::FormActivate()
{
    setWindowTitle(softBrand + kProductTitle + QStringLiteral(" ---- 操作员登录"));
    btnOK->setEnabled(true);
    {
        // Clearing the box and adding the first name both change the current index, and each
        // change would run the password query. Signals stay blocked while the list is filled, and
        // comAdminPropertiesChange is called once afterwards.
        QSignalBlocker block(comAdmin);
        comAdmin->clear();
        QSqlQuery& q = openSelect(QStringLiteral("select a_name from jxc_admin order by id"));
        while (q.next())
            comAdmin->addItem(q.value(0).toString());
        q.finish();
        comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    }
    comAdminPropertiesChange();
    tpwd->clear();
    tpwd->setFocus();
    // The dialog can be shown again, so the result of an earlier login must not carry over into
    // endsProgram.
    m_done = false;
}

void TF_Login::comAdminPropertiesChange()
{
    lMsg->clear();
    const QString stored = getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name = ?"), {comAdmin->currentText()});
    if (stored.isEmpty())
        lMsg->setText(QStringLiteral("初始密码为空"));
}

bool TF_Login::btnOKClick()
{
    // The button is disabled once a password has matched and enabled again by FormActivate, so a
    // repeated call in between doesn't log in twice.
    if (!btnOK->isEnabled())
        return false;
    const QString name = comAdmin->currentText();
    const QString typed = tpwd->text();
    OperatorLogin who;
    const bool found = matchOperatorPassword(name, typed, &who);
    if (!found) {
        Prompt::info(QStringLiteral("用户密码不正确，请重新输入！"), Prompt::kSystemTitle, this);
        tpwd->clear();
        tpwd->setFocus();
        return false;
    }
    btnOK->setEnabled(false);
    adminName = name;
    adminSn = who.sn;
    roleSn = who.roleSn;
    dbFileName = QStringLiteral("jxc.db");
    try {
        // An old-form password hash is rewritten together with the log row of this login.
        runInTransaction([&] {
            upgradePasswordHash(QStringLiteral("jxc_admin"), QStringLiteral("a_pwd"), who.id, typed, who.stored);
            if (loginMode != QLatin1String("PosLogin"))
                writeLog(QStringLiteral("登录系统"));
        });
        // The till too: started after an update before the back office, it would work on the
        // old shapes.
        upgradeDatabase();
    } catch (const DbError& e) {
        // The operator is in; the failure is reported and the work goes on.
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    m_done = true;
    // A second try block of its own: a database error while the skin is set is reported, and the
    // dialog still accepts.
    try {
        TF_Skin::setAdminSkin();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    accept();
    return true;
}

void TF_Login::btnCancelClick()
{
    // Recorded here as well, so endsProgram stays false even if the caller clears changingOperator
    // before asking.
    if (changingOperator)
        m_done = true;
    reject();
}

bool TF_Login::endsProgram() const
{
    return !m_done && !changingOperator;
}
