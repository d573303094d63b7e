#pragma once
#include <QMainWindow>
#include <functional>

class QLabel;
class TF_Login;

// The back office's main window. It asks before the program ends.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);
    ~TF_MainForm() override;

    // Caption, the first stored skin, then the login. False when the login was given up and the
    // program must end (without the exit question).
    bool FormShow();
    // What repeats each time the operator comes back to the window: the parameters.
    void FormActivate();
    // The shutdown question and what follows a Yes; false keeps the program running.
    bool confirmClose();

    // Shows the login dialog and returns when it is left; tests replace it to answer the dialog.
    std::function<void(TF_Login&)> runLogin;

    TF_Login* login() const { return m_login; }
    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TF_Login* m_login = nullptr;
    bool m_loggedIn = false;
};
