/*
 * Shows the local help page in a dialog and opens other windows from a row of buttons. Each show
 * goes through FormActivate, which returns to the help page or puts a notice in its place. Most
 * buttons ask window() for a dialog and pass it to runModal, so a host can supply its own
 * instances through windowOnce and decide how they run.
 */
#include "core/ui/rjbz.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/ui/about.h"
#include "core/para.h"
#include "core/ui/windowregistry.h"
#include "platform/shellopen.h"

TF_Rjbz::TF_Rjbz(QWidget* parent) : KeyedDialog(parent), helpPage(ShellOpen::programFile(QStringLiteral("readme.htm")))
{
    setObjectName(QStringLiteral("TF_Rjbz"));
    setWindowTitle(QStringLiteral("软件帮助"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Buttons join the bar as they are made, so the order of the calls below is the order on
    // screen.
    auto button = [&](const char* name, const QString& text) {
        auto* b = makeButton(this, name, text);
        b->setFlat(true);
        bar->addWidget(b);
        return b;
    };
    btn_Jszc = button("btn_Jszc", QStringLiteral("技术支持"));
    btn_Mryt = button("btn_Mryt", QStringLiteral("每日一贴"));
    btn_About = button("btn_About", QStringLiteral("关于软件"));
    btn_Sjtx = button("btn_Sjtx", QStringLiteral("事件提醒"));
    btn_Guide = button("btn_Guide", QStringLiteral("使用向导"));
    // Asked once, during construction: the guide must be registered before this dialog is created
    // for the button to be enabled.
    btn_Guide->setEnabled(isWindowAvailable(QStringLiteral("TF_Guide")));
    btn_Exit1 = button("btn_Exit1", QStringLiteral("退出"));
    bar->addStretch();
    layout->addLayout(bar);
    pages = new QTabWidget(this);
    browser = new QTextBrowser(pages);
    browser->setObjectName(QStringLiteral("browser"));
    // Web addresses go to the desktop's browser; pages beside the program open here.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isRelative() || url.isLocalFile())
            browser->setSource(browser->source().resolved(url));
        else
            ShellOpen::open(url);
    });
    pages->addTab(browser, QStringLiteral("在线帮助"));
    pages->addTab(new QWidget(pages), QStringLiteral("软件帮助"));
    pages->setTabVisible(1, false);
    layout->addWidget(pages);

    connect(btn_Jszc, &QPushButton::clicked, this, &TF_Rjbz::btn_JszcClick);
    connect(btn_Mryt, &QPushButton::clicked, this, &TF_Rjbz::btn_MrytClick);
    connect(btn_About, &QPushButton::clicked, this, &TF_Rjbz::btn_AboutClick);
    connect(btn_Sjtx, &QPushButton::clicked, this, &TF_Rjbz::btn_SjtxClick);
    connect(btn_Guide, &QPushButton::clicked, this, &TF_Rjbz::btn_GuideClick);
    setOkCancelButtons(nullptr, btn_Exit1);  // Esc is "退出"
    connect(btn_Exit1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(780, 560);
}

void TF_Rjbz::showEvent(QShowEvent* event)
{
    KeyedDialog::showEvent(event);
    FormActivate();
}

void TF_Rjbz::FormActivate()
{
    pages->setCurrentIndex(0);
    pages->setTabVisible(1, false);
    // Tested at each show, so a help page that appears or disappears meanwhile is noticed the next
    // time. helpPage may also be changed before showing.
    if (QFile::exists(helpPage)) {
        browser->setSource(QUrl::fromLocalFile(helpPage));
    } else {
        // The source is changed before the HTML is set, so the notice is what stays on view.
        browser->setSource(QUrl());
        browser->setHtml(QStringLiteral("<h2>找不到帮助页面</h2><p>程序目录中没有帮助文件 readme.htm。</p>"));
    }
}

void TF_Rjbz::btn_JszcClick()
{
    ShellOpen::open(QUrl(softWeb));
}

// Finds or makes the dialog for a class name. With windowOnce set, its answer is final, even null.
// Otherwise a direct child with that object name is reused, and only then is one created. The
// result is null when the class is not registered, so callers test it before use.
QDialog* TF_Rjbz::window(const QString& windowClass)
{
    if (windowOnce)
        return windowOnce(windowClass);
    QDialog* w = findChild<QDialog*>(windowClass, Qt::FindDirectChildrenOnly);
    // The about box is built directly and needs no entry in the window registry.
    if (!w && windowClass == QLatin1String("TF_About"))
        w = new TF_About(this);
    if (!w) {
        w = createWindow(windowClass, this);
        // The object name is what findChild looks for, so without it every click would create
        // another window.
        if (w)
            w->setObjectName(windowClass);
    }
    return w;
}

void TF_Rjbz::btn_MrytClick()
{
    if (QDialog* w = window(QStringLiteral("TF_Mryt")))
        runModal(*w);
}

void TF_Rjbz::btn_AboutClick()
{
    if (QDialog* w = window(QStringLiteral("TF_About")))
        runModal(*w);
}

void TF_Rjbz::btn_SjtxClick()
{
    if (QDialog* w = window(QStringLiteral("TF_Sjtx")))
        runModal(*w);
}

// openGuide is called by name because only a QDialog is known here, so the guide must expose it to
// Qt's meta-object system. It has to come before runModal, which by default returns only when the
// guide closes.
void TF_Rjbz::btn_GuideClick()
{
    QDialog* w = window(QStringLiteral("TF_Guide"));
    if (!w)
        return;
    // Only opening the guide starts it afresh; coming back from its windows keeps its panel.
    QMetaObject::invokeMethod(w, "openGuide");
    runModal(*w);
}
