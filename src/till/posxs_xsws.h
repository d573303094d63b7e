#pragma once
#include "platform/dialogkit.h"

class QLineEdit;

// "系统小数位数设置": the payment decimals the till cuts the amount due to.
class TF_Posxs_Xsws : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Xsws(QWidget* parent = nullptr);

    void FormActivate();
    // Stores the decimals; false when refused (told).
    bool btnOKClick();

    QLineEdit* txsws;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
