#pragma once
#include "platform/dialogkit.h"

// Rounding-off of the payment: at most the operator's limit, never negative.
class TF_Posxs_Ml : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Ml(QWidget* parent = nullptr);

    void FormActivate();
    // True when the amount is accepted (the dialog closes); the refusal is shown otherwise.
    bool btnOKClick();
    double amount() const;

    QString due;  // shown as the amount spent
    QLabel* lXfje;
    QLineEdit* tmlje;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};
