#pragma once
#include "admin/adminrules.h"
#include "core/ui/masterlist.h"

class QAction;
class TF_Admin_Add;
class TF_Admin_Modi;

// Registers the administration windows the main window opens: operators, settings, the
// maintenance panel and what it opens, the screen lock, tip of the day and today's reminders.
void registerAdminWindows();

// Operators (admin): the list "操作员设置" with search, add, modify, delete, and copying an
// operator to paste it as a new one.
class TF_Admin : public MasterList {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void copyClick();
    void pasteClick();

    TF_Admin_Add* addDialog();
    TF_Admin_Modi* modiDialog();
    // Shows a dialog modally; tests answer the dialog instead.
    std::function<void(QDialog&)> runModal;

    QAction* actCopy;
    QAction* actPaste;

private:
    TF_Admin_Add* m_add = nullptr;
    TF_Admin_Modi* m_modi = nullptr;
    OperatorCopy m_copy;
};
