#include "apps/pharvel/mainform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "core/para.h"
#include "platform/prompt.h"

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent)
{
    resize(1024, 700);
    auto* pane = new QLabel(this);
    pane->setObjectName(QStringLiteral("RzStatusPane_Rj"));
    statusBar()->addWidget(pane);
}

void TF_MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_MainForm::FormShow()
{
    setWindowTitle(softBrand + kProductTitle + QLatin1Char(' ') + softVersion);
    if (auto* pane = findChild<QLabel*>(QStringLiteral("RzStatusPane_Rj")))
        pane->setText(softBrand + QStringLiteral("软件"));
}

bool TF_MainForm::confirmClose()
{
    return Prompt::yesNo(QStringLiteral("是否要退出系统？"), Prompt::kInfoTitle, this);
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
