/*
 * Declares the salesman dialog. Call setAdd or setModi first and show it afterwards, because the
 * show event loads the fields according to that choice.
 */
#pragma once
#include <QDialog>

#include "platform/dialogkit.h"

class CurrencyEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Salesman dialog "业务员设置" (user_sele): adds or modifies a salesman.
class TF_User_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User_Sele(QWidget* parent = nullptr);

    void setAdd() { m_sn.clear(); }
    void setModi(const QString& sn) { m_sn = sn; }
    void FormActivate();
    // "确定(F5)": true when saved (the dialog then closes).
    bool btnOkClick();
    // Empty from each show until a save fills it in.
    QString savedSn() const { return m_savedSn; }

    QLineEdit* tName;
    QComboBox* comSex;
    QLineEdit* tDuty;
    CurrencyEdit* tTc;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QLineEdit* tNote;
    QComboBox* comDept;
    QComboBox* comFd;
    QCheckBox* chkCg;
    QCheckBox* chkXs;
    QCheckBox* chkKc;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Code of the salesman being modified; empty means a new one.
    QString m_sn;
    QString m_savedSn;
};
