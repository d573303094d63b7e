#pragma once
#include <QDialog>

#include "core/ui/masterlist.h"

class QLineEdit;
class QPushButton;

// Staff search "员工查询" (user_search): any of the filled-in boxes may match.
class TF_User_Search : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(QWidget* parent = nullptr);

    void FormActivate();
    // "确定(F5)": builds the filter and closes with Accepted.
    void btnOkClick();
    const ListFilter& result() const { return m_result; }

    QLineEdit* tName;
    QLineEdit* tDuty;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListFilter m_result;
};
