#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Tip of the day (mryt, 每日一贴). Each showing picks the tip after the one shown last, marks it as the last
// shown, and stores whether the window comes up at start-up (jxc_txdisp.t_mryt).
class TF_Mryt : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);

    void FormActivate();
    void btnPrevClick();
    void btnNextClick();
    // Stores the start-up choice and closes.
    void btnExitClick();

    // The id of the tip on show; 0 before the first one.
    int currentId() const { return m_currentId; }

    QLabel* lTip;
    QCheckBox* chkDisp;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the tip, makes it the one shown last (today) and stores the start-up choice.
    void showTip(int id, const QString& text);
    void storeStartUpChoice();

    int m_currentId = 0;
};
