/*
 * Declares the supplier list window, which overrides the add, modify and search clicks of
 * PartnerList and holds pointers to its two dialogs, null at first.
 */
#pragma once
#include "masterdata/partnerlist.h"

class TF_Ghsgl_Search;
class TF_Ghsgl_Sele;

// Suppliers (ghsgl): the supplier list "供货商信息".
class TF_Ghsgl : public PartnerList {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget* parent = nullptr);

    void btnAddClick() override;
    void btnModiClick() override;
    void btnSearchClick() override;

    TF_Ghsgl_Sele* seleDialog();
    TF_Ghsgl_Search* searchDialog();

private:
    TF_Ghsgl_Sele* m_sele = nullptr;
    TF_Ghsgl_Search* m_search = nullptr;
};
