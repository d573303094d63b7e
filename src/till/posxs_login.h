#pragma once
#include "platform/dialogkit.h"
#include "till/poscrk.h"

class QComboBox;
class QLineEdit;

// The supervisor authorisation before cash in, cash out and a customer return: any operator with
// that operator's own password. The caller sets the caption for its item.
class TF_Posxs_Login : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Login(QWidget* parent = nullptr);

    void FormActivate();
    // True when the password matched; the refusal is shown otherwise and the dialog stays.
    bool btnOKClick();

    PosAuthority result;  // empty when cancelled

    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
