#pragma once
#include "core/ui/masterlist.h"

class QAction;
class TF_Ghsgl_Jm;
class TF_Ghsgl_Search;
class TF_Ghsgl_Sele;

// Suppliers (ghsgl): the supplier list "供货商信息".
class TF_Ghsgl : public MasterList {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSearchClick();
    void btnPrintClick();
    void btnExportClick();
    void btnJmClick();
    // "禁用(&V)": disables or enables the current supplier.
    void setForbid(bool forbid);

    TF_Ghsgl_Sele* seleDialog();
    TF_Ghsgl_Search* searchDialog();

    QPushButton* btnImport;
    // "导入": the import wizard, then the list reread.
    void btnImportClick();
    QAction* actForbid;

protected:
    void preparePopup() override;

private:
    TF_Ghsgl_Sele* m_sele = nullptr;
    TF_Ghsgl_Search* m_search = nullptr;
    TF_Ghsgl_Jm* m_jm = nullptr;
};
