#pragma once
#include "finance/financelist.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Add ("增加银行账户") and modify ("修改银行账户") of one account.
class TF_Yhzh_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Add(QWidget* parent = nullptr, bool modify = false);
    qint64 id = 0;  // the account modified
    void FormActivate();
    bool btnSaveClick();

    QLineEdit* tType = nullptr;
    QLineEdit* tName = nullptr;
    CurrencyEdit* tJe = nullptr;
    QLabel* lJe = nullptr;
    QLineEdit* tNote = nullptr;
    QDateEdit* tDate = nullptr;  // add only
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    bool m_modify;
};

class TF_Yhzh_Modi : public TF_Yhzh_Add {
    Q_OBJECT
public:
    explicit TF_Yhzh_Modi(QWidget* parent = nullptr) : TF_Yhzh_Add(parent, true) {}
};

// "期初金额" of one account.
class TF_Yhzh_Qcjz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh_Qcjz(QWidget* parent = nullptr);
    qint64 id = 0;
    void FormActivate();
    bool btnOKClick();
    QLabel* lName = nullptr;
    CurrencyEdit* tJe = nullptr;
};

// "现金银行期初建账": the accounts with their opening amounts; "现金" is neither modified nor
// deleted, nor an account with business.
class TF_Yhzh : public FinanceList {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);
    // "期初金额" of the current account, asked first when it has business.
    void btnQcjzClick();
};
