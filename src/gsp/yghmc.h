#pragma once
#include <QString>
#include <functional>

#include "core/ui/masterlist.h"
#include "platform/dialogkit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Report;

// The employee editor "员工设置": add, or modify the roster's current employee.
class TF_Yghmc_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Yghmc_Sele(QWidget* parent = nullptr);

    // "add" or "modi"; in "modi" `sn` names the employee.
    QString mode, sn;
    void FormActivate();
    // Saves; false (after telling why) when refused, the editor staying open.
    bool btnOKClick();

    QLineEdit *tName = nullptr, *tDuty = nullptr, *tMz = nullptr, *tJg = nullptr, *tXl = nullptr, *tZy = nullptr,
              *tJszc = nullptr, *tZyzg = nullptr, *tPddw = nullptr, *tGw = nullptr, *tDabh = nullptr;
    QComboBox *cbSex = nullptr, *cbDept = nullptr, *cbFd = nullptr;
    QDateEdit *tCsrq = nullptr, *tBysj = nullptr, *tGsny = nullptr;
    QCheckBox *cbLz = nullptr, *cbYs = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;
};

// "员工花名册": the roster joined with branches and departments, searched by key.
class TF_Yghmc : public MasterList {
    Q_OBJECT
public:
    explicit TF_Yghmc(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };
    std::function<void(const Report&)> runReport;
    TF_Yghmc_Sele* sele = nullptr;

    void FormActivate() override;
    void quickSearch() override;
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    bool btnPrinClick();
    void btnExportClick();
    // "转业务员"; false when nothing was copied.
    bool btnZywyClick();

private:
    void openEditor(const QString& mode);
};
