#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator login. At start-up a failed or cancelled login ends the program; when the main
// window changes the operator (changingOperator) leaving the dialog keeps the previous operator.
// The till shows it with loginMode "PosLogin": no log row then. Both programs upgrade the
// database at login.
class TF_Login : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget* parent = nullptr);

    void FormActivate();
    void comAdminPropertiesChange();
    // True when the operator is logged in.
    bool btnOKClick();
    void btnCancelClick();
    // Whether leaving the dialog now must end the program.
    bool endsProgram() const;
    // Set by the main window while it changes the operator: leaving keeps the one logged in.
    bool changingOperator = false;

    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QLabel* lMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_done = false;
};
