#pragma once
#include <QDialog>
#include <QSqlQueryModel>

#include "platform/dialogkit.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TF_Khgl_Type_Sele;

// Customer types "客户类型" (khtype): the price levels. "确定" (or a double click) hands the current type to the
// customer dialog that opened the list.
class TF_Khgl_Type : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget* parent = nullptr);

    void FormActivate();
    // "修改": the rename dialog on the current type; the list is reread afterwards.
    void btnModiClick();
    // "确定": remembers the current type and closes with Accepted.
    void btnOkClick();
    QString chosenSn() const { return m_chosen; }
    bool selectType(const QString& ktSn);
    int rowCount() const { return model.rowCount(); }

    TF_Khgl_Type_Sele* renameDialog();

    QTableView* grid;
    QPushButton* btnModi;
    QPushButton* btnOk;
    QPushButton* btnExit;
    QSqlQueryModel model;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString currentSn() const;

    QString m_chosen;
    TF_Khgl_Type_Sele* m_rename = nullptr;
};

// "客户类型修改": a new name for one type.
class TF_Khgl_Type_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(QWidget* parent = nullptr);

    // Shows the type's current name.
    void setType(const QString& ktSn);
    // "保存(F5)": true when saved (the dialog then closes).
    bool btnSaveClick();

    QLineEdit* tName;
    QPushButton* btnSave;
    QPushButton* btnExit;


private:
    QString m_sn;
};
