#pragma once
#include <QDialog>

#include "core/ui/masterlist.h"

class QLineEdit;
class QPushButton;

// Warehouse search "仓库查找" (ckgl_search): the conditions that the list then shows.
class TF_Ckgl_Search : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(QWidget* parent = nullptr);

    QLineEdit* tName;
    QLineEdit* tFzr;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    QPushButton* btnQuery;
    QPushButton* btnExit;

    // "查询(F5)": builds the filter and closes with Accepted.
    void btnQueryClick();
    const ListFilter& result() const { return m_result; }


private:
    ListFilter m_result;
};
