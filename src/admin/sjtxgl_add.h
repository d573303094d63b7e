#pragma once
#include "admin/sjtxrules.h"
#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

// "添加商品提醒" (sjtxgl_add): a stock alarm or expiry warning for one goods, once, daily, weekly
// or monthly, for everybody or one operator. TF_Sjtxgl_Modi shows the same dialog on a stored
// reminder.
class TF_Sjtxgl_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Add(QWidget* parent = nullptr);

    // The goods the reminder is for, handed over by the window that opens the dialog.
    void setGoods(const QString& gSn) { m_goodsSn = gSn; }
    // Once, expiry 10 days ahead, for everybody, today.
    virtual void FormActivate();
    // Saves and closes; false when the database refused.
    bool btnOkClick();

    ReminderInput input() const;
    void showReminder(const ReminderInput& r);

    QComboBox* comAdmin;
    QComboBox* comTxfs;
    QRadioButton *rKc, *rGq;
    QLineEdit* tts;
    QStackedWidget* panels;
    QDateEdit* tdate;
    QCheckBox* chk[7];
    QComboBox* comYue;
    QPushButton *btnOk, *btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void save(const ReminderInput& r);
    void fillTargets();

    QString m_goodsSn;
};
