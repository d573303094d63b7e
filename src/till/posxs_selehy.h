#pragma once
#include "platform/dialogkit.h"
#include "till/possale.h"

// Choosing the member of the sale: card number, telephone or mobile with the card password.
// An empty card box removes the member.
class TF_Posxs_SeleHy : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_SeleHy(QWidget* parent = nullptr);

    void FormActivate();
    // True when the dialog closed with a member chosen or removed; the refusal is shown otherwise.
    bool btnOKClick();

    PosSale sale;
    PosMember chosen;

    QLineEdit* tbh;
    QLineEdit* tpwd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
