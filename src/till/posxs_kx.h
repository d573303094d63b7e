#pragma once
#include "platform/dialogkit.h"

class QComboBox;
class QLineEdit;

// "客显设置": the port of the customer pole display, which the till uses from then on; each test
// field shows its amount on the chosen port under its indicator.
class TF_Posxs_Kx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Kx(QWidget* parent = nullptr);

    // Lists the ports with the till's current one chosen.
    void FormActivate();
    // Stores the chosen port and closes.
    bool btnOKClick();
    // Shows the field's amount on the chosen port; false when the display did not take it.
    bool test(QLineEdit* field);
    int chosenPort() const;

    int current = 0;  // the port the till uses; set by the sale screen

    QComboBox* comPort;
    QLineEdit *tdj, *tzj, *tsk, *tzl;
    QPushButton *btnDj, *btnZj, *btnSk, *btnZl;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};
