/*
 * Declares the customer list window, which overrides the add, modify and search clicks and keeps
 * one dialog for each, null until first needed and then parented to the window.
 */
#pragma once
#include "masterdata/partnerlist.h"

class TF_Khgl_Add;
class TF_Khgl_Modi;
class TF_Khgl_Search;

// Customers (khgl): the customer list "客户信息".
class TF_Khgl : public PartnerList {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget* parent = nullptr);

    void btnAddClick() override;
    void btnModiClick() override;
    void btnSearchClick() override;

    TF_Khgl_Add* addDialog();
    TF_Khgl_Modi* modiDialog();
    TF_Khgl_Search* searchDialog();

private:
    TF_Khgl_Add* m_add = nullptr;
    TF_Khgl_Modi* m_modi = nullptr;
    TF_Khgl_Search* m_search = nullptr;
};
