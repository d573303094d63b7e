#pragma once
#include "platform/dialogkit.h"

#include "core/postspxs.h"

class CurrencyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Approval of one pending sale "单据审核确认": the approver confirms or corrects the amount
// received, the settlement, the account and the note; "审核通过(F5)" approves and posts it. The
// pending tab has passed the stocktake barrier before it opens this.
class TF_Spxs_Check : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(QWidget* parent = nullptr);

    void setSale(const QString& djh);
    // Approves with the values shown after the batch test; closes unless refused or failed.
    ApproveResult btnOKClick();

    QString number, ckSn;
    QLabel *ljsn, *lkh, *lrq, *lck, *luser, *laname, *lyfje, *ldjh2;
    CurrencyEdit* tsfje;
    QComboBox *comJsfs, *comYhzh;
    QLineEdit* tnote;
    QPushButton *btnOK, *btnExit;

private:
    QList<QWidget*> m_amountWidgets;
    QLabel* m_yhzhCaption = nullptr;
};
