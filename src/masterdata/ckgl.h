#pragma once
#include "core/ui/masterlist.h"

class TF_Ckgl_Add;
class TF_Ckgl_Modi;
class TF_Ckgl_Search;

// Warehouses (ckgl): the warehouse list "仓库管理": quick search, search dialog, add, modify, delete under the
// guards and the printed list.
class TF_Ckgl : public MasterList {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSearchClick();
    void btnPrintClick();

    // The dialogs, made on first use.
    TF_Ckgl_Add* addDialog();
    TF_Ckgl_Modi* modiDialog();
    TF_Ckgl_Search* searchDialog();

private:
    TF_Ckgl_Add* m_add = nullptr;
    TF_Ckgl_Modi* m_modi = nullptr;
    TF_Ckgl_Search* m_search = nullptr;
};
