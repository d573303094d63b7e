#pragma once
#include <QDialog>
#include <QSqlQueryModel>

#include "finance/financerules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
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

// "现金银行期初建账": the accounts with their opening amounts.
class TF_Yhzh : public QDialog {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);
    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjzClick();
    qint64 currentId() const;
    QString currentName() const;

    DataGrid* grid = nullptr;
    QSqlQueryModel Q_Yhzh;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    TF_Yhzh_Add* m_add = nullptr;
    TF_Yhzh_Modi* m_modi = nullptr;
    TF_Yhzh_Qcjz* m_qcjz = nullptr;
};
