#pragma once
#include "gsp/gspui.h"

class TF_Ghssp_Sele;

// The list of first-business supplier sheets "首营企业审批表".
class TF_Ghssp : public SheetList {
    Q_OBJECT
public:
    explicit TF_Ghssp(QWidget* parent = nullptr);

    TF_Ghssp_Sele* seleDialog();

protected:
    bool openSheet(const QString& ghsSn) override;

private:
    TF_Ghssp_Sele* m_sele = nullptr;
};
