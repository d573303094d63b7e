#pragma once
#include <QStandardItemModel>
#include <functional>

#include "admin/ztglrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// "建立新帐套" / "修改帐套" (ztgl_add, ztgl_modi): a set's name, remark and default or disabled.
class TF_Ztgl_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr, bool modify = false);

    // Empty for a new set; the set's row to modify.
    void setSet(const AccountSet& set);
    bool btnOkClick();

    QLineEdit *tname, *tnote;
    QRadioButton *chkDefault, *chkForbid;
    QPushButton *btnOk, *btnCancel;

private:
    bool m_modify;
    AccountSet m_set;
};

// "帐套数据备份到文件" / "从备份文件恢复帐套数据" (ztgl_backup, ztgl_restore): one set's backup
// into a folder, or its data replaced by a backup file.
class TF_Ztgl_BackUp : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr, bool restore = false);

    void setSet(const AccountSet& set);
    // The backup made or the set restored, told; false (dialog open) when refused or failed.
    bool btnOkClick();
    bool isRestore() const { return m_restore; }

    QLabel *lblName, *lblNote;
    QLineEdit* tPath;
    QPushButton* btnPath;
    QProgressBar* progress;
    QPushButton *btnOk, *btnExit;

private:
    bool backUp(const QString& path);
    bool restore(const QString& path);
    bool m_restore;
    AccountSet m_set;
};

// "帐套管理" (ztgl): the account sets of the catalogue; adding one copies the database in use.
class TF_Ztgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    void FormActivate();
    void refresh();
    void btnAddClick();
    void btnModiClick();
    void btnDeleteClick();
    // "备份恢复"'s two entries on the selected set.
    void btnBackUpClick();
    void btnRestoreClick();
    // The set of the selected row; none (id 0) when the list is empty.
    AccountSet selected() const;

    DataGrid* cxGrid1;
    QStandardItemModel QueryXtzt;
    QPushButton *btnAdd, *btnModi, *btnBackUp, *btnDelete, *btnExit;
    std::function<void(QDialog&)> runModal = [](QDialog& d) { d.exec(); };

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<AccountSet> m_sets;
    TF_Ztgl_Add* m_add = nullptr;
    TF_Ztgl_Add* m_modify = nullptr;
    TF_Ztgl_BackUp* m_backUp = nullptr;
    TF_Ztgl_BackUp* m_restore = nullptr;
};
