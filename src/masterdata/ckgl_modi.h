#pragma once
#include "masterdata/ckgl_add.h"

// Modify warehouse "修改仓库" (ckgl_modi): edits the warehouse set with setWarehouse (the list's current row).
class TF_Ckgl_Modi : public CkglEditor {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(QWidget* parent = nullptr);
    void setWarehouse(const QString& sn) { m_sn = sn; }
    QString warehouse() const { return m_sn; }
    void FormActivate() override;
};
