#pragma once
#include <QDialog>

#include "core/ui/password.h"  // isOperatorPassword, the check behind the lock
#include "platform/dialogkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The lock screen (xtsd): covers the program until the logged-in operator types the password again.
// It has no frame and no way out but the password: Esc, Alt+F4 and close requests are ignored.
class TF_Xtsd : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget* parent = nullptr);

    // Shows the operator, empties the password box and puts the cursor in it.
    void FormActivate();
    // Closes the window when the typed password is the operator's; otherwise says so and
    // empties the box. True when unlocked.
    bool btnUnlockClick();
    bool isUnlocked() const { return m_unlocked; }

    QLabel* lAdmin;
    QLineEdit* tpwd;
    QPushButton* btnUnlock;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_unlocked = false;
};
