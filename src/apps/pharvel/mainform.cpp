#include "apps/pharvel/mainform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "core/dcomm.h"
#include "core/login.h"
#include "core/para.h"
#include "core/rights.h"
#include "core/skin.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent)
{
    resize(1024, 700);
    RzStatusPane_Rj = new QLabel(this);
    RzStatusPane_Admin = new QLabel(this);
    statusBar()->addWidget(RzStatusPane_Rj, 1);
    statusBar()->addWidget(RzStatusPane_Admin, 1);
    runLogin = [](TF_Login& login) { login.exec(); };
}

TF_MainForm::~TF_MainForm() = default;

bool TF_MainForm::FormShow()
{
    setWindowTitle(softBrand + kProductTitle + QLatin1Char(' ') + softVersion);
    RzStatusPane_Rj->setText(softBrand + QStringLiteral("软件"));
    try {
        TF_Skin::ChangeSkin(getSqlValue(QStringLiteral("select skin_name from jxc_skin order by id limit 1")));
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }

    if (!m_login)
        m_login = new TF_Login(this);
    modeFlag.clear();
    runLogin(*m_login);
    if (m_login->endsProgram())
        return false;
    m_loggedIn = true;

    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + adminName);
    FormActivate();
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ztName);
    return true;
}

void TF_MainForm::FormActivate()
{
    try {
        loadSysPara();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

bool TF_MainForm::confirmClose()
{
    if (!Prompt::yesNo(QStringLiteral("是否要退出系统？"), Prompt::kInfoTitle, this))
        return false;
    if (m_loggedIn) {
        try {
            writeLog(QStringLiteral("退出系统"));
        } catch (const DbError& e) {
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
    }
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* event)
{
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

void TF_MainForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
