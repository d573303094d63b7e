#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

#include "core/postcgjh.h"

class CurrencyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Approval of one pending purchase receipt: the approver confirms or corrects the amount paid,
// the settlement, the account and the note, and "审核通过(F5)" approves and posts it. The
// pending tab has passed the stocktake barrier before it opens this.
class TF_Cgjh_Check : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);

    // Fills the dialog from the pending receipt.
    void setReceipt(const QString& jSn);
    // Approves with the values shown; closes unless the approval failed.
    ApproveResult btnOKClick();

    QString number;
    QLabel *ljsn, *ljhrq, *lghs, *lck, *luser, *laname, *lyfje, *lsn2;
    CurrencyEdit* tsfje;
    QComboBox *comJsfs, *comYhzh;
    QLineEdit* tnote;
    QPushButton *btnOK, *btnExit;

protected:

private:
    QLabel* m_yhzhCaption = nullptr;
};
