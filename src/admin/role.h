#pragma once
#include "core/ui/masterlist.h"

class TF_Role_Sele;

// Roles (role): the list "角色管理" of the roles with their codes; adds, modifies and deletes
// them through the rights editor.
class TF_Role : public MasterList {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override {}
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();

    // The editor, made on first use; tests answer it instead of the user.
    TF_Role_Sele* editor();
    std::function<void(QDialog&)> runModal;

private:
    TF_Role_Sele* m_editor = nullptr;
};
