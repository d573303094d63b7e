#pragma once
#include <QString>

#include "core/db/pagedquerymodel.h"
#include "finance/fprules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class Report;
class PartnerLookupPanel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "进货发票设置" / "销售发票设置": adds an invoice entry for the chosen partner, or modifies a
// pending one.
class TF_Fpcg_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele(const QString& type, QWidget* parent = nullptr);
    // "add" with `partner`, or "modi" on row `rowId`.
    QString mode;
    QString partner;
    qint64 rowId = 0;
    QString saved;  // the entry's number after a save
    void FormActivate();
    bool btnOKClick();

    QLabel* lName = nullptr;
    QLabel* lBalance = nullptr;
    QLabel* lDjh = nullptr;
    QDateEdit* tDate = nullptr;
    QLineEdit* tNo = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QLineEdit* tNote = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    QString m_type;
};
using TF_Fpxs_Sele = TF_Fpcg_Sele;

// One tab's filter: period, partner (taken in the picker), number or remark, detail or summary.
struct FpTabFilter {
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QLineEdit* partner = nullptr;
    QToolButton* pick = nullptr;
    QLineEdit* key = nullptr;
    QRadioButton* detail = nullptr;
    QRadioButton* summary = nullptr;
    QPushButton* search = nullptr;
};

// "进货发票管理" (suppliers) and "销售发票管理" (customers): pending rows to add, modify, delete and
// approve on the first tab; the statement of approved rows, exclusion and recalculation on the second.
class TF_Fpcg : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg(QWidget* parent = nullptr, bool customers = false);

    void FormActivate();
    StatementFilter filter(int tab) const;
    void searchPending();
    void searchStatement();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnExcludeClick();
    void btnRecalcClick();
    void btnPrintClick();
    // The printout of the list shown; false (after telling why) when there is none.
    bool makeReport(Report& report);
    void btnExportClick();
    void choosePartner();

    QTabWidget* tabs = nullptr;
    FpTabFilter f1, f2;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr, *btnCheck = nullptr;
    QPushButton *btnExclude = nullptr, *btnRecalc = nullptr;
    DataGrid *gridPending = nullptr, *gridPendingSum = nullptr, *gridDetail = nullptr, *gridSummary = nullptr;
    PartnerLookupPanel* panelPartner = nullptr;
    PagedQueryModel Q_Shdj, Q_GhsFP2Pending, Q_GhsFP, Q_GhsFP2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 currentId(PagedQueryModel& model, DataGrid* grid, int column) const;
    QString currentText(PagedQueryModel& model, DataGrid* grid, int column) const;
    bool m_kh;
    QString m_type;
    QString m_partner;
};

class TF_Fpxs : public TF_Fpcg {
public:
    explicit TF_Fpxs(QWidget* parent = nullptr) : TF_Fpcg(parent, true) {}
};
