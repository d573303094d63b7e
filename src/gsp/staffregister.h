#pragma once
#include <QHash>
#include <QSqlQueryModel>
#include <QString>

#include "gsp/registerlist.h"
#include "gsp/staffrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

// The register's common fields: a date box or a text box per column, as the register lists them.
class StaffFields {
public:
    void build(QWidget* parent, const StaffRegister& r, QLayout* into);
    void reset(const StaffRegister& r);
    void load(const QVariantMap& row);
    QVariantMap values() const;
    QDateEdit* date(const QString& column) const { return m_dates.value(column); }
    QLineEdit* text(const QString& column) const { return m_texts.value(column); }

private:
    QHash<QString, QDateEdit*> m_dates;
    QHash<QString, QLineEdit*> m_texts;
};

// The entry of a register per employee (TF_Ygtjjl_Add, TF_Ygpxjh_Add, TF_Ygpxjl_Add): employees
// (or their plan rows) on the left, the operator's picks on the right, the common fields below;
// "保存(F5)" writes one row per pick.
class StaffEntryDialog : public KeyedDialog {
    Q_OBJECT
public:
    StaffEntryDialog(const StaffRegister& r, QWidget* parent = nullptr);

    void FormActivate();
    // The key box typed: the offered rows narrowed to name, mnemonic, code or post.
    void filterCandidates(const QString& typed);
    // "加入所选员工"; false when nothing was picked.
    bool btnAddClick();
    bool btnDelClick();
    // "保存(F5)": true when stored (and the dialog accepted).
    bool btnSaveClick();
    int pickedCount() const;

    QLineEdit* tKey = nullptr;
    DataGrid *gridStaff = nullptr, *gridPicked = nullptr;
    QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnSave = nullptr, *btnExit = nullptr;
    QSqlQueryModel Q_Staff, Q_Picked;
    StaffFields fields;

public Q_SLOTS:
    // Closing with picks asks whether to store them; the window stays unless they were stored or
    // dropped.
    void reject() override;

private:
    void readPicked();
    const StaffRegister& m_r;
};

// The edit of one stored row (TF_Ygtjjl_Modi, TF_Ygpxjh_Modi, TF_Ygpxjl_Modi).
class StaffEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    StaffEditDialog(const StaffRegister& r, QWidget* parent = nullptr);
    int id = 0;
    void FormActivate();
    bool btnSaveClick();
    StaffFields fields;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

private:
    const StaffRegister& m_r;
};

// The list of a register per employee: TF_Ygtjjl "员工体检记录", TF_Ygpxjh "员工培训计划",
// TF_Ygpxjl "员工培训记录".
class StaffRegisterList : public GspRegisterList {
    Q_OBJECT
public:
    StaffRegisterList(const QString& objectName, const StaffRegister& r, QWidget* parent = nullptr);
    StaffEntryDialog* entry = nullptr;
    StaffEditDialog* edit = nullptr;
    void btnAddClick() override;
    void btnModiClick() override;

private:
    const StaffRegister& m_r;
};

QDialog* makeYgtjjl(QWidget* parent);
QDialog* makeYgpxjh(QWidget* parent);
QDialog* makeYgpxjl(QWidget* parent);
