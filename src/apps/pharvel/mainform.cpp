/*
 * Runs the main window from login to exit: it lays out a top bar, a column of panel buttons and
 * the stacked menu panels, and turns button clicks into modal windows. The constructor logs nobody
 * in; FormShow must follow, as it runs the login, loads the settings through FormActivate and
 * starts the one-shot timer for the startup reminders. Function clicks pass through openFunction,
 * which tests availability and rights, then showWindow, which reads the settings again after the
 * window closes. The login window is made on first use and kept, and m_loggedIn decides whether
 * leaving is logged and may be backed up.
 */
#include "apps/pharvel/mainform.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "admin/sjtxrules.h"
#include "apps/pharvel/functions.h"
#include "apps/pharvel/menupanel.h"
#include "core/db/backup.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ui/login.h"
#include "core/para.h"
#include "core/rights.h"
#include "core/ui/skin.h"
#include "core/ui/windowregistry.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/asknofirst.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

namespace {
// Table entries with panel -1 belong to the popup menu instead of a panel. One available window
// among them is enough to make the button that opens the menu usable.
bool posReportsAvailable()
{
    for (const MenuFunction& f : menuFunctions())
        if (f.panel == -1 && isWindowAvailable(f.windowClass))
            return true;
    return false;
}

// The left column from top to bottom, by panel variable.
const int kPanelOrder[] = {1, 2, 3, 8, 4, 5, 7, 6};
const QString kSlogan = QStringLiteral("用心服务每一家药店");
}  // namespace

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent)
{
    resize(1280, 800);
    // The login and the function windows are run through these two members, so assigning another
    // function changes how they are shown without touching the callers. The defaults block until
    // the dialog closes, and the code after each call relies on that.
    runLogin = [](TF_Login& login) { login.exec(); };
    runModal = [](QDialog& window) { window.exec(); };

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildLeftColumn());
    auto* panels = new QGridLayout;
    for (int panel : kPanelOrder) {
        auto* p = new MenuPanel(panel, central);
        connect(p, &MenuPanel::functionClicked, this, [this](const QString& name) { openFunction(name); });
        // The panels share one grid cell, so they lie on top of each other and showPanel has to
        // hide the others.
        panels->addWidget(p, 0, 0);
        m_panels.insert(panel, p);
        for (QAbstractButton* b : p->buttons()) {
            const MenuFunction* f = findFunction(b->objectName());
            // PopupMenu_Pos is a menu of this window and no registered window class, so its button
            // is judged by the menu's entries. A button without a table entry stays disabled.
            const bool available = f && (f->windowClass == QLatin1String("PopupMenu_Pos") ? posReportsAvailable() : isWindowAvailable(f->windowClass));
            b->setEnabled(available);
            if (!available)
                b->setToolTip(QStringLiteral("该功能尚未开放"));
        }
    }
    body->addLayout(panels, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    RzStatusPane_Rj = new QLabel(this);
    RzStatusPane_Admin = new QLabel(this);
    RzClockStatus1 = new QLabel(this);
    RzStatusPane_Help = new QLabel(this);
    RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the mouse release is caught in eventFilter.
    RzStatusPane_Help->installEventFilter(this);
    RzStatusPane_Btns = new QLabel(QStringLiteral("按F2键锁定屏幕"), this);
    RzStatusPane_Rj->setMinimumWidth(180);
    RzStatusPane_Admin->setMinimumWidth(160);
    RzClockStatus1->setMinimumWidth(160);
    statusBar()->addWidget(RzStatusPane_Rj);
    statusBar()->addWidget(RzStatusPane_Admin);
    statusBar()->addWidget(RzClockStatus1);
    statusBar()->addWidget(RzStatusPane_Help, 1);
    statusBar()->addPermanentWidget(RzStatusPane_Btns);
    auto tick = [this] { RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))); };
    // Called once by hand, since the timer first fires after a full second and the pane would be
    // blank until then.
    tick();
    connect(&m_clock, &QTimer::timeout, this, tick);
    m_clock.start(1000);

    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&TimerBackUp, &QTimer::timeout, this, [this] { backupDatabase(backupFolder); });
    setMainBackupTimer(&TimerBackUp);
    // The callback holds this window's pointer, so the destructor has to take it back.
    setAfterRestore([this] { loginAfterRestore(); });

    PopupMenu_Pos = new QMenu(this);
    const QStringList posCaptions = {QStringLiteral("POS销售流水账(&T)"), QStringLiteral("POS商品销售统计(&U)"), QStringLiteral("POS销售排行(&V)"),
                                     QStringLiteral("会员消费统计(&W)"), QStringLiteral("收银员收银统计(&X)"), QStringLiteral("收银员出入款管理(&Y)"),
                                     QStringLiteral("POS日结管理(&Z)")};
    // Captions are matched to the panel -1 entries by order alone: the third such entry gets
    // posCaptions[2], “POS销售排行(&V)”. Reordering either list shifts the texts, and an entry beyond
    // the seventh would get an empty caption from value().
    int i = 0;
    for (const MenuFunction& f : menuFunctions()) {
        if (f.panel != -1)
            continue;
        QAction* a = PopupMenu_Pos->addAction(posCaptions.value(i++), this, [this, name = f.button] { openFunction(name); });
        a->setObjectName(f.button);
        a->setEnabled(isWindowAvailable(f.windowClass));
    }
    showPanel(1);
}

TF_MainForm::~TF_MainForm()
{
    // Without this, a restore after the window is gone would call loginAfterRestore on a deleted
    // object.
    setAfterRestore({});
}

// Repeats the login part of FormShow for the restored data, but does not start Timer1, so the
// startup reminders are not run again from here.
void TF_MainForm::loginAfterRestore()
{
    if (!m_login)
        m_login = new TF_Login(this);
    m_login->changingOperator = false;
    runLogin(*m_login);
    if (m_login->endsProgram()) {
        // Nobody logged in to the restored data: the program ends without its exit question.
        m_loggedIn = false;
        // Queued, so the quit is handled by the event loop after the code that called this
        // function has returned.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + adminName);
    // Has to come before the next line, because loading the parameters here also renews ztName.
    FormActivate();
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ztName);
}

QWidget* TF_MainForm::buildTopBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("RzPanel_Top"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 6, 12, 6);
    auto* brand = new QLabel(bar);
    brand->setObjectName(QStringLiteral("brand"));
    QFont bf = brand->font();
    bf.setPointSize(15);
    bf.setBold(true);
    brand->setFont(bf);
    brand->setText(softBrand + kProductTitle);
    layout->addWidget(brand);
    layout->addStretch();
    struct Top {
        const char* name;
        QString text;
    };
    const Top tops[] = {{"btn_Bqjl", QStringLiteral("便签记录")}, {"btn_Hbgl", QStringLiteral("更换操作员")}, {"btn_Djcx", QStringLiteral("单据查询")},
                        {"btn_Kcgl", QStringLiteral("会员管理")}, {"btn_Xsfx", QStringLiteral("商品查询")}, {"btn_Rjbz", QStringLiteral("软件帮助")},
                        {"btn_Xgmm", QStringLiteral("修改密码")},  {"btn_Tcxt", QStringLiteral("退出系统")}};
    for (const Top& t : tops) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(t.name));
        b->setText(t.text);
        b->setIcon(functionIcon(t.text, panelColour(0)));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(76);
        b->setAutoRaise(true);
        layout->addWidget(b);
        m_topButtons.insert(b->objectName(), b);
        const QString name = b->objectName();
        // Changing the operator and leaving do not go through openFunction. Leaving calls close(),
        // so it meets the same question in closeEvent as the window's own close box.
        if (name == QLatin1String("btn_Hbgl")) {
            connect(b, &QToolButton::clicked, this, [this] { btn_HbglClick(); });
        } else if (name == QLatin1String("btn_Tcxt")) {
            connect(b, &QToolButton::clicked, this, [this] { close(); });
        } else {
            const MenuFunction* f = findFunction(name);
            b->setEnabled(f && isWindowAvailable(f->windowClass));
            connect(b, &QToolButton::clicked, this, [this, name] { openFunction(name); });
        }
    }
    return bar;
}

QWidget* TF_MainForm::buildLeftColumn()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("RzPanel_Left"));
    column->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(8);
    // The group is exclusive, so checking one panel button in showPanel unchecks the previous one.
    auto* group = new QButtonGroup(column);
    int place = 0;
    // The shortcut digit is the place in the column and not the panel variable: panel 8 stands
    // fourth and gets Alt+4, panel 4 gets Alt+5, and panel 6, the last, gets Alt+8.
    for (int panel : kPanelOrder) {
        auto* b = new QToolButton(column);
        b->setObjectName(QStringLiteral("menu%1_btn").arg(panel));
        // Alt and the panel's place from the top shows it; the caption names the key.
        b->setText(panelTitle(panel) + QStringLiteral("(&%1)").arg(++place));
        b->setIcon(functionIcon(panelTitle(panel), panelColour(panel)));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setMinimumSize(QSize(136, 52));
        group->addButton(b);
        layout->addWidget(b);
        m_panelButtons.insert(panel, b);
        connect(b, &QToolButton::clicked, this, [this, panel] {
            // The panel is switched first, because focusFirstTile looks for its button on
            // whichever panel is visible.
            showPanel(panel);
            focusFirstTile();
        });
    }
    layout->addStretch();
    return column;
}

// Looks in the top bar first, then through the panels; the result is nullptr when no button has
// the name, so callers test it.
QAbstractButton* TF_MainForm::button(const QString& name) const
{
    if (QAbstractButton* b = m_topButtons.value(name))
        return b;
    for (MenuPanel* p : m_panels)
        if (QAbstractButton* b = p->button(name))
            return b;
    return nullptr;
}

// Returns false when the login asks to end the program; m_loggedIn, the settings and Timer1 are
// then left untouched. A skin that cannot be read is reported but does not stop the login.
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
    m_login->changingOperator = false;
    runLogin(*m_login);
    if (m_login->endsProgram())
        return false;
    m_loggedIn = true;

    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + adminName);
    FormActivate();  // loads the parameters, ztName among them
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ztName);
    // The short delay lets this function return before the reminder windows open from the event
    // loop.
    Timer1.start(200);
    return true;
}

// Runs after login and after each window opened through showWindow, so changed settings take
// effect without a restart. A database error skips the remaining steps in the try block, but the
// panel is still refreshed and the window still shown.
void TF_MainForm::FormActivate()
{
    try {
        loadSysPara();
        RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + softWeb + QString(8, QLatin1Char(' ')) + kSlogan);
        curCkName.clear();
        initKcjs(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        const QString jc = getSqlValue(QStringLiteral("select c_jc from jxc_company order by id"));
        setWindowTitle(softBrand + kProductTitle + QStringLiteral(" [") + jc + QStringLiteral("] ") + softVersion);
        applyBackupSettings(TimerBackUp);
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
    // The clerk stays on the panel of the window just closed; its settings are read again.
    showPanel(visiblePanel() ? visiblePanel() : 1);
    // FormShow has no show call of its own; the main window is made visible here.
    setVisible(true);
}

// Applies the settings that swap or hide buttons on panels 2 and 8, then leaves just the given
// panel visible. Calling it for the current panel is useful too, as it refreshes those buttons.
void TF_MainForm::showPanel(int panel)
{
    auto show = [this](const char* name, bool on) {
        if (QAbstractButton* b = button(QLatin1String(name)))
            b->setVisible(on);
    };
    // A function a setting hides is named under the picture, with where it is switched on.
    QStringList hidden;
    if (panel == 2) {
        const bool spck = isTrue(csSpck);
        // With csSpck on, Btn1 and Btn3 are shown and BtnA is hidden; with it off, the reverse.
        // Btn2 and Btn7 take turns in the same way under csKddy.
        show("btn_Menu2_Btn1", spck);
        show("btn_Menu2_Btn3", spck);
        show("btn_Menu2_BtnA", !spck);
        const bool kddy = isTrue(csKddy);
        show("btn_Menu2_Btn2", kddy);
        show("btn_Menu2_Btn7", !kddy);
        if (!spck)
            hidden << QStringLiteral("“商品出库”（启用商品出库功能）");
        if (!kddy)
            hidden << QStringLiteral("“快递打印”（启用快递单打印功能）");
    } else if (panel == 8) {
        const bool kp = isTrue(csKp);
        show("btn_Menu8_Btn7", kp);
        show("btn_Menu8_Btn8", kp);
        if (!kp)
            hidden << QStringLiteral("“进货发票”“销售发票”（启用开票记录功能）");
    }
    // An empty hint clears an earlier one once the settings are on. With both settings of panel 2
    // off, the two names are joined by “、” and share the one closing phrase.
    if (MenuPanel* p = m_panels.value(panel); p && (panel == 2 || panel == 8))
        p->setHint(hidden.isEmpty() ? QString()
                                    : hidden.join(QStringLiteral("、")) + QStringLiteral("在“系统设置”中勾选后显示。"));
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        it.value()->setVisible(it.key() == panel);
    // setChecked does not emit clicked, so this cannot call showPanel again.
    if (QToolButton* b = m_panelButtons.value(panel))
        b->setChecked(true);
}

// Takes the first button in table order that is enabled, not hidden and reachable by Tab. If none
// qualifies, the focus stays where it was.
void TF_MainForm::focusFirstTile()
{
    const int panel = visiblePanel();
    for (const MenuFunction& f : menuFunctions()) {
        if (f.panel != panel)
            continue;
        QAbstractButton* b = button(f.button);
        if (b && b->isEnabled() && !b->isHidden() && (b->focusPolicy() & Qt::TabFocus)) {
            b->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

int TF_MainForm::visiblePanel() const
{
    // isHidden is used because isVisible is also false for a panel whose main window is not on
    // screen yet, as when FormActivate runs before the first showing.
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        if (!it.value()->isHidden())
            return it.key();
    // 0 means that no panel is shown; FormActivate then falls back to panel 1.
    return 0;
}

void TF_MainForm::dispMsg(const QString& name)
{
    // Cuts one closing “！” so that the name can stand inside the refusal sentence: “abc！” becomes
    // “abc”, while a name without the mark is passed on unchanged.
    Prompt::info(noRightText(name.endsWith(QStringLiteral("！")) ? name.chopped(1) : name), Prompt::kSystemTitle, this);
}

// Returns false for an unknown button, an unavailable window, a missing right or a database error,
// the last two with a message. With the default runModal, true comes back only after the window
// has closed; for the popup menu it comes back at once.
bool TF_MainForm::openFunction(const QString& buttonName)
{
    const MenuFunction* f = findFunction(buttonName);
    if (!f)
        return false;
    if (f->windowClass == QLatin1String("PopupMenu_Pos")) {
        // The menu's entries call openFunction again with their own names, so each entry has its
        // own rights check.
        if (QAbstractButton* b = button(buttonName))
            PopupMenu_Pos->popup(b->mapToGlobal(QPoint(-35, 78)));
        return true;
    }
    if (!isWindowAvailable(f->windowClass))
        return false;
    try {
        // The right is tested before windowOnce, so a refused operator does not cause the window
        // to be created. An empty group skips the test.
        if (!f->group.isEmpty() && !checkRight(f->group, f->position)) {
            dispMsg(f->name);
            return false;
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
        return false;
    }
    QDialog* window = windowOnce(f->windowClass);
    if (!window)
        return false;
    // An empty caption leaves the window's title as it is.
    if (!f->caption.isEmpty())
        window->setWindowTitle(f->caption);
    showWindow(window);
    return true;
}

QDialog* TF_MainForm::windowOnce(const QString& windowClass)
{
    // The :: reaches the registry's function, which the member of the same name hides.
    return ::windowOnce(windowClass, this);
}

QDialog* TF_MainForm::windowInstance(const QString& windowClass) const
{
    // Only the windows this main window owns: a previous one's were deleted with it.
    QDialog* w = ::windowInstance(windowClass);
    return w && w->parent() == this ? w : nullptr;
}

// The startup reminders and the F2 key call runModal directly, so no refresh follows them.
void TF_MainForm::showWindow(QDialog* window)
{
    runModal(*window);
    FormActivate();
}

// Shows the TF_Mryt window if its setting is '1', then the TF_Sjtx window if its setting is '0'.
// Each window blocks until closed, so the two follow one another.
void TF_MainForm::Timer1Timer()
{
    Timer1.stop();
    try {
        if (!getSqlValue(QStringLiteral("select t_mryt from jxc_txdisp where t_mryt = '1'")).isEmpty())
            if (QDialog* w = windowOnce(QStringLiteral("TF_Mryt")))
                runModal(*w);
        const QString r = getSqlValue(QStringLiteral("select t_sjtx from jxc_txdisp where t_sjtx = '0'"));
        if (!r.isEmpty())
            if (QDialog* w = windowOnce(QStringLiteral("TF_Sjtx")))
                runModal(*w);
        // Reminders due for this operator come up once even when the window is switched off; the
        // condition is built again from the clock when they are marked shown.
        const ReminderCondition due = remindersDueAtStart(adminName, QDate::currentDate());
        // r is empty only if the window was not called for above, so TF_Sjtx comes up at most once
        // in a run.
        if (!getSqlValue(QStringLiteral("select tx_dx from jxc_tx where ") + due.sql + QStringLiteral(" limit 1"), due.params).isEmpty()
            && r.isEmpty()) {
            // Reminders are marked only after the window has been run; if there is no window, they
            // stay due for the next start.
            if (QDialog* w = windowOnce(QStringLiteral("TF_Sjtx"))) {
                runModal(*w);
                const ReminderCondition shown = remindersDueAtStart(adminName, QDate::currentDate());
                execSql(QStringLiteral("update jxc_tx set tx_zt = '1' where ") + shown.sql, shown.params);
            }
        }
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

void TF_MainForm::btn_HbglClick()
{
    if (!m_login)
        m_login = new TF_Login(this);
    // The flag is true only while this login runs. The other two callers clear it before theirs,
    // as they need a full login.
    m_login->changingOperator = true;
    runLogin(*m_login);
    m_login->changingOperator = false;
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + adminName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ztName);
    try {
        loadSysPara();
    } catch (const DbError& e) {
        Prompt::error(e.message(), Prompt::kSystemTitle, this);
    }
}

bool TF_MainForm::confirmClose()
{
    // Enter says 否: a Space or Enter that reached the exit by mistake ends nothing.
    if (!Prompt::yesNoNoFirst(QStringLiteral("是否要退出系统？"), Prompt::kInfoTitle, this))
        return false;
    // Before a login, or after a failed login to restored data, there is no session to record, so
    // both the log entry and the backup are skipped.
    if (m_loggedIn) {
        try {
            writeLog(QStringLiteral("退出系统"));
        } catch (const DbError& e) {
            // A log entry that fails is reported, but the exit goes on.
            Prompt::error(e.message(), Prompt::kSystemTitle, this);
        }
        if (backExit == QLatin1String("1"))
            backupDatabase(backupFolder);
    }
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* event)
{
    // The top bar's exit button and the Escape key both end up here through close(), so the
    // question, log entry and backup live in one place.
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

void TF_MainForm::openHelpPage()
{
    // Looked for beside the program, so the current working directory does not matter.
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("readme.htm"));
    if (!QFile::exists(page)) {
        Prompt::info(QStringLiteral("找不到帮助文档：") + QDir::toNativeSeparators(page), Prompt::kSystemTitle, this);
        return;
    }
    ShellOpen::openFile(page);
}

// Receives only keys that the focused child did not use itself.
void TF_MainForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        openHelpPage();
        return;
    case Qt::Key_F2:
        // Does not pass through openFunction, so the lock key needs no right and works on any
        // panel.
        if (QDialog* w = windowOnce(QStringLiteral("TF_Xtsd")))
            runModal(*w);
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a function opens it, as Space does.
        if (auto* b = qobject_cast<QAbstractButton*>(focusWidget()); b && b->isEnabled() && b->isVisible()) {
            b->click();
            return;
        }
        QMainWindow::keyPressEvent(event);
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

bool TF_MainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click on this pane opens the softWeb address, whereas F1 opens the local page. Returning
    // true ends the handling of the release; other events go on to the base class.
    if (watched == RzStatusPane_Help && event->type() == QEvent::MouseButtonRelease) {
        ShellOpen::open(QUrl(softWeb));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
