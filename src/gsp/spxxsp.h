#pragma once
#include "gsp/gspui.h"

class TF_Spxxsp_Sele;

// The list of first-business goods sheets "首营品种审批".
class TF_Spxxsp : public SheetList {
    Q_OBJECT
public:
    explicit TF_Spxxsp(QWidget* parent = nullptr);

    TF_Spxxsp_Sele* seleDialog();

protected:
    bool openSheet(const QString& gSn) override;

private:
    TF_Spxxsp_Sele* m_sele = nullptr;
};
