#pragma once
#include "core/ui/masterlist.h"

class QAction;
class TF_Ghsgl_Jm;
class TF_Khgl_Add;
class TF_Khgl_Modi;
class TF_Khgl_Search;

// Customers (khgl): the customer list "客户信息".
class TF_Khgl : public MasterList {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSearchClick();
    void btnPrintClick();
    void btnExportClick();
    void btnJmClick();
    void setForbid(bool forbid);

    TF_Khgl_Add* addDialog();
    TF_Khgl_Modi* modiDialog();
    TF_Khgl_Search* searchDialog();

    QPushButton* btnImport;
    // "导入": the import wizard, then the list reread.
    void btnImportClick();
    QAction* actForbid;

protected:
    void preparePopup() override;

private:
    TF_Khgl_Add* m_add = nullptr;
    TF_Khgl_Modi* m_modi = nullptr;
    TF_Khgl_Search* m_search = nullptr;
    TF_Ghsgl_Jm* m_jm = nullptr;
};
