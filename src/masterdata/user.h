#pragma once
#include "core/ui/masterlist.h"

class Report;
class TF_User_Search;
class TF_User_Sele;

// Salesmen (user): the salesman list "业务员信息", with the copy of a salesman into the staff roster.
class TF_User : public MasterList {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSearchClick();
    void btnPrintClick();
    // The printed list of the rows shown; the list then shows every salesman again.
    bool preparePrint(Report& report);
    // "转成员工".
    void btnCopyClick();

    TF_User_Sele* seleDialog();
    TF_User_Search* searchDialog();

private:
    TF_User_Sele* m_sele = nullptr;
    TF_User_Search* m_search = nullptr;
};
