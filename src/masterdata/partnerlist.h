#pragma once
#include <QString>
#include <functional>

#include "core/ui/masterlist.h"

class QAction;
class QPushButton;
class TF_Ghsgl_Jm;

// What tells the supplier list from the customer list: the prefix of its columns ("ghs" for
// ghs_sn, ghs_name …), its texts and the rules behind its buttons.
struct PartnerListKind {
    QString objectName, caption, prefix;
    QString searchPrompt, searchHint;
    QString deleteQuestion;
    std::function<QString(const QString& sn)> deleteRefusal, remove;
    std::function<void(const QString& sn, bool forbid)> setForbid;
    std::function<void(const QString& sn, const QString& typed)> setJm;
    QString printTemplate, exportTitle, importWindow;
};

// The supplier and customer lists: buttons, search row and menu, deleting, disabling, mnemonics,
// printing, export and import, the same for both; each kind adds its dialogs and its select.
class PartnerList : public MasterList {
    Q_OBJECT
public:
    void FormActivate() override;
    void quickSearch() override;
    virtual void btnAddClick() = 0;
    virtual void btnModiClick() = 0;
    virtual void btnSearchClick() = 0;
    void btnDelClick();
    void btnPrintClick();
    void btnExportClick();
    void btnJmClick();
    // "禁用(&V)": disables or enables the current partner.
    void setForbid(bool forbid);
    // "导入": the import wizard, then the list reread.
    void btnImportClick();

    QPushButton* btnImport = nullptr;
    QAction* actForbid = nullptr;

protected:
    PartnerList(const PartnerListKind& kind, QWidget* parent);
    void preparePopup() override;
    // The kind's column: "sn" gives ghs_sn or kh_sn.
    QString column(const char* name) const;

private:
    PartnerListKind m_kind;
    TF_Ghsgl_Jm* m_jm = nullptr;
};
