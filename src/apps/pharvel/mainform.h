#pragma once
#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;
class QToolButton;
class MenuPanel;
class TF_Login;
struct MenuFunction;

// The back office's main window: a top bar, eight menu panels chosen from the left column, and
// a status bar. Every function opens its own window after a rights check; each window is made
// once and kept.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);
    ~TF_MainForm() override;

    // Caption, the first stored skin, then the login. False when the login was given up and the
    // program must end (without the exit question).
    bool FormShow();
    // What repeats each time the operator comes back to the window.
    void FormActivate();
    // The shutdown question and what follows a Yes; false keeps the program running.
    bool confirmClose();

    // Opens the function of a button: rights check, window made once, caption, shown modally,
    // then the activation steps. False when refused or not available.
    bool openFunction(const QString& button);
    void dispMsg(const QString& name);
    // Shows panel 1..8 (the panel variable), adapting panels 2 and 8 to the parameters.
    void showPanel(int panel);
    int visiblePanel() const;
    // The keyboard goes on to the first function of the panel shown.
    void focusFirstTile();
    // The start-up tip of the day and reminders, once.
    void Timer1Timer();
    void btn_HbglClick();
    // The operator logs in again to the restored database; giving up ends the program.
    void loginAfterRestore();

    QAbstractButton* button(const QString& name) const;
    QDialog* windowInstance(const QString& windowClass) const;
    // The window of that class, made on first use and kept.
    QDialog* windowOnce(const QString& windowClass);

    // Shows the login dialog and returns when it is left; tests replace it to answer the dialog.
    std::function<void(TF_Login&)> runLogin;
    // Shows a function window modally; tests replace it to look at the window instead.
    std::function<void(QDialog&)> runModal;

    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;
    QLabel* RzClockStatus1;
    QLabel* RzStatusPane_Help;
    QLabel* RzStatusPane_Btns;
    QTimer Timer1;
    QTimer TimerBackUp;
    // Where the exit and timer backups go; the program's folder when empty.
    QString backupFolder;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildLeftColumn();
    void showWindow(QDialog* window);
    void openHelpPage();

    TF_Login* m_login = nullptr;
    bool m_loggedIn = false;
    QHash<int, MenuPanel*> m_panels;
    QHash<int, QToolButton*> m_panelButtons;
    QHash<QString, QAbstractButton*> m_topButtons;
    QMenu* PopupMenu_Pos = nullptr;
    QTimer m_clock;
};
