#pragma once
#include "admin/adminrules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

// The fields the operator dialogs share (group "操作员信息"): name, role, password twice and the
// rounding-off limit at the till.
class OperatorDialog : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit* tname;
    QComboBox* comRole;
    QLineEdit* tpwd;
    QLineEdit* tpwd2;
    CurrencyEdit* tzreoje;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // What the boxes hold now.
    OperatorInput input() const;
    // The number of the operator saved last (empty when nothing was saved).
    QString savedSn() const { return m_savedSn; }
    bool btnOKClick();

protected:
    OperatorDialog(const char* objectName, const QString& caption, QWidget* parent);
    // Empty boxes and the role list refilled, its first role chosen.
    void resetFields();
    void showEvent(QShowEvent* event) override;
    virtual void FormActivate() = 0;
    virtual QString saveValue() = 0;

    QString m_savedSn;
};

// "增加操作员" (admin_add).
class TF_Admin_Add : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);
    void FormActivate() override;
    QString saveValue() override;
};
