#pragma once
#include <QSqlQueryModel>

#include "members/hygl_zzrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "输入密码": the card's password before a transfer; `passed()` tells the registry.
class TF_Hygl_Zz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz(QWidget* parent = nullptr);
    bool startOn(const QString& sn);
    // "确定(F5)": a wrong password keeps the prompt open.
    bool checkPassword();
    bool passed() const { return m_passed; }

    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* tPwd = nullptr;

private:
    QString m_sn;
    bool m_passed = false;
};

// "会员转账": stored value from the registry's member to a member picked from the list.
class TF_Hygl_Zz2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Zz2(QWidget* parent = nullptr);
    bool startOn(const QString& sn);
    // The list under the card box's text; "查询" shows it.
    void searchTargets();
    // Takes the list's focused member into the card box and the target fields (Enter in the card
    // box); editing the card clears the target until it is taken again.
    void takeTarget();
    void chooseWhole(bool whole);
    // "确定(F5)": refuses more than the balance shown, then asks (否 first) before it books, then sends the messages; the window closes once
    // booked. A No books nothing and leaves the question as the result's message.
    TransferResult btnOkClick();

    QLabel* lblCard = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* lblSpent = nullptr;
    QLabel* lblCard2 = nullptr;
    QLabel* lblName2 = nullptr;
    QLabel* lblBalance2 = nullptr;
    QLabel* lblSpent2 = nullptr;
    QLineEdit* tCard = nullptr;
    QRadioButton* rbWhole = nullptr;
    QRadioButton* rbPart = nullptr;
    QLineEdit* tAmount = nullptr;
    QWidget* listPanel = nullptr;
    DataGrid* grid = nullptr;
    QSqlQueryModel Q_Target;

private:
    QString m_sn;
    double m_balance = 0;
};
