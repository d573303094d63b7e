#pragma once
#include "core/doc/dockind.h"
#include <QDialog>
#include <QSqlQueryModel>
#include <functional>

#include "platform/dialogkit.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// Staff picker (user2): picks the staff member who handles a document. The opener refills its
// staff combo with refillStaffCombo and selects the picked name after the dialog closes with Accepted.
// Operators with the staff right ("qtcz", 4) add and modify staff here through the staff dialog.
class TF_User2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);

    void FormActivate();
    // Filters the list on name, mnemonic, duty, telephone or address.
    void search();
    // "确定(F5)": takes the current staff member; closes.
    bool btnOKClick();
    QString picked() const { return m_picked; }
    // "添加(F8)", "修改(F9)": the staff dialog TF_User_Sele, only with the staff right; the list
    // is reopened afterwards.
    void btnAddClick();
    void btnModiClick();

    // How the staff dialog is shown; tests replace it.
    std::function<int(QDialog&)> runModal;

    QLineEdit* tkey;
    DataGrid* gridUser;
    QPushButton *btnAdd, *btnModi, *btnOK, *btnExit;
    QSqlQueryModel Q_User;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openStaffDialog(const QString& mode, const QString& uSn);

    QString m_picked;
    QDialog* m_userSele = nullptr;
};

// The staff a document kind's handler is chosen from, as a where clause over jxc_user:
// purchasing, stock or sales staff; every staff member takes back a customer's return.
QString staffCondition(StaffRole role);

// Refills the opener's staff combo with the staff its document kind offers and selects `name` in
// it; none selected when the list does not hold it. Sales and their returns with staff by
// customer (csXsyh) list the customer's staff and keep the first selected.
void refillStaffCombo(QComboBox* box, StaffRole role, const QString& name, const QString& customerSn = {});
