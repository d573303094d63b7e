#pragma once
#include "platform/dialogkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The password change "修改密码" (pwdmodi) of the logged-in operator, in both programs: the
// current password, then the new one twice.
class TF_PwdModi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    // Shows the operator and empties the three boxes.
    void FormActivate();
    // Changes the password; true when it was changed and the dialog closed. After a refusal the
    // boxes stay as typed.
    bool btnModiClick();

    QLabel* aname;
    QLineEdit* tOldPwd;
    QLineEdit* tnewpwd;
    QLineEdit* tnewpwd2;
    QPushButton* btnModi;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};
