#pragma once
#include "admin/admin_add.h"

// "修改操作员" (admin_modi): the chosen operator's name, role and limit. The password boxes open
// empty, never showing what is stored; left empty they keep the password.
class TF_Admin_Modi : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(QWidget* parent = nullptr);
    void setOperator(const QString& aSn) { m_aSn = aSn; }
    void FormActivate() override;
    QString saveValue() override;

private:
    QString m_aSn;
};
