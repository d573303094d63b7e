#pragma once
#include <QDialog>
#include <QSqlQueryModel>

#include "platform/dialogkit.h"

class DataGrid;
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
class TF_Dept : public QDialog {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr);
    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    qint64 currentId() const;

    DataGrid* grid = nullptr;
    QSqlQueryModel Q_Dept;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TF_Dept_Sele* m_sele = nullptr;
};
