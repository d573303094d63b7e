#pragma once
#include "masterdata/khgl_add.h"

// Modify customer "修改客户" (khgl_modi): edits the customer set with setCustomer (the customer list's current row, or the
// sales windows' customer picker).
class TF_Khgl_Modi : public KhglEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(QWidget* parent = nullptr);
    void setCustomer(const QString& sn) { m_sn = sn; }
    QString customer() const { return m_sn; }
    void FormActivate() override;
};
