#pragma once
#include <QMap>
#include <functional>

#include "platform/dialogkit.h"
#include "till/posshift.h"

class QCheckBox;
class QLabel;
class Report;

// "交班小票": the cashier's sums since the shift began; "确定交班(F5)" prints them when asked and
// ends the shift, "取消交班(Esc)" leaves everything as it was.
class TF_Posxs_Hb : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Hb(QWidget* parent = nullptr);

    // The shift shown; set by the sale screen before the window opens.
    PosShiftStart shift;

    void FormActivate();
    // Prints when ticked and closes; true when the shift was handed over.
    bool btnOKClick();
    bool confirmed() const { return m_confirmed; }
    const PosHandover& handover() const { return m_handover; }

    // Prints the receipt; false with the reason when it could not. Tests replace it.
    std::function<bool(const Report& report, QString* error)> printHb;

    QLabel* dbsj;
    QLabel* syy;
    QMap<QString, QLabel*> amounts;  // report variable → its label
    QLabel* htsm;  // whether 应出款额 holds the 后台录入 lines
    QCheckBox* chkPrint;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PosHandover m_handover;
    bool m_confirmed = false;
};
