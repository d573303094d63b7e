#pragma once
#include <QDialog>
#include <QMap>
#include <QSqlQueryModel>

#include "finance/financerules.h"
#include "platform/dialogkit.h"
#include "core/widgetsfwd.h"

class QRadioButton;
class TF_Dept;
class TF_Fylx;

// "费用信息" (an expense) and "收入信息" (other income): one dialog, two directions.
class TF_Fyjsr_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add(QWidget* parent = nullptr, bool income = false);
    bool income() const { return m_income; }
    // Opens for a new entry (rowId 0) or for the pending row with that id.
    void openOn(qint64 rowId);
    void FormActivate();
    bool btnOKClick();
    void btnPrintClick();
    // The voucher of what the dialog shows now, saved or not.
    QMap<QString, QString> voucher() const;
    QString saved;  // the number handed back by a save; empty when closed without saving

    QComboBox* cbType = nullptr;
    QPushButton* btnType = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QComboBox* cbAccount = nullptr;
    QLineEdit* tNote = nullptr;
    QDateEdit* tDate = nullptr;
    QComboBox* cbDept = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrint = nullptr;

private:
    void fillTypes();
    void fillDepts();
    void deptChosen(int index);
    bool m_income;
    qint64 m_rowId = 0;
    QString m_djh;
    TF_Dept* m_dept = nullptr;
    TF_Fylx* m_fylx = nullptr;
};

// "费用及收入": entries waiting for approval, and the approved ones of a period as a list or summed
// per type and department, where an approval is taken back.
class TF_Fyjsr : public QDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr(QWidget* parent = nullptr);

    void FormActivate();
    void searchPending();
    void searchApproved();
    void btnAddClick(bool income);
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnUnCheckClick();
    void btnVoucherClick();
    void btnPrintClick();
    void btnExportClick();
    TF_Fyjsr_Add* dialog(bool income);

    QTabWidget* tabs = nullptr;
    QDateEdit *tdate11 = nullptr, *tdate12 = nullptr, *tdate21 = nullptr, *tdate22 = nullptr;
    QComboBox *comFylx1 = nullptr, *comDept1 = nullptr, *comFylx2 = nullptr, *comDept2 = nullptr;
    QRadioButton* rbSummary = nullptr;
    QRadioButton* rbDetail = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnUnCheck = nullptr;
    DataGrid* grid1 = nullptr;  // pending
    DataGrid* grid2 = nullptr;  // approved detail
    DataGrid* grid3 = nullptr;  // approved summary
    QSqlQueryModel Q_Fysr2, Q_Fysr1, Q_DhxsHZ;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void told(const FinanceOutcome& o);
    TF_Fyjsr_Add* m_fy = nullptr;
    TF_Fyjsr_Add* m_sr = nullptr;
    QMenu* m_menu1 = nullptr;
    QMenu* m_menu2 = nullptr;
};
