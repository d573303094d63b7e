#pragma once
#include "finance/financelist.h"
#include "platform/dialogkit.h"

class QLineEdit;
class QPushButton;

// "部门信息": the name of a new department or of the list's current one.
class TF_Dept_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Dept_Sele(QWidget* parent = nullptr);
    qint64 id = 0;  // 0: add
    void FormActivate(const QString& name);
    bool btnSaveClick();
    QLineEdit* tName = nullptr;
    QPushButton* btnSave = nullptr;
};

// "部门管理", opened from the expense and income dialogs' department list.
class TF_Dept : public FinanceList {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr);
};
