#pragma once
#include <QDialog>
#include <QSqlQueryModel>

#include "platform/dialogkit.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// Staff picker (user2): picks the staff member who handles a document. The opener (named by callFlag) refills its
// staff combo and selects the picked name after the dialog closes with Accepted.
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

    QLineEdit* tkey;
    DataGrid* gridUser;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_User;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_picked;
};
