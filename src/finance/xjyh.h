#pragma once
#include <QDialog>
#include <QSqlQueryModel>
#include <QMap>
#include <QString>

#include "core/db/pagedquerymodel.h"
#include "finance/financerules.h"
#include "platform/dialogkit.h"

class CurrencyEdit;
class DataGrid;
class LedgerRegister;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Report;
class TF_Yhzh;

// Money in ("进款", XJ) and money out ("出款", XC).
class TF_Xjyh_Jk : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Jk(QWidget* parent = nullptr, bool moneyIn = true);
    QString mode;    // "add", or the number to modify; after a saved add the new number
    QString saved;   // the number handed back; empty when nothing was added
    void FormActivate();
    bool btnOKClick();
    // The voucher of the values shown, saved or not.
    QMap<QString, QString> voucher() const;
    void fillVoucher(Report& report) const;
    void btnPrintClick();

    QComboBox* cbAccount = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QLineEdit* tNote = nullptr;
    QDateEdit* tDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;

private:
    bool m_in;
};

class TF_Xjyh_Ck : public TF_Xjyh_Jk {
public:
    explicit TF_Xjyh_Ck(QWidget* parent = nullptr) : TF_Xjyh_Jk(parent, false) {}
};

// Transfer between two accounts ("转账", XZ).
class TF_Xjyh_Zz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Zz(QWidget* parent = nullptr);
    QString saved;
    void FormActivate();
    bool btnOKClick();

    QComboBox* cbFrom = nullptr;
    QComboBox* cbTo = nullptr;
    CurrencyEdit* tJe = nullptr;
    QComboBox* cbUser = nullptr;
    QLineEdit* tNote = nullptr;
    QDateEdit* tDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
};

// "现金银行": unapproved hand-entered documents on the first tab, approved rows (detail or summary per
// account) on the second.
class TF_Xjyh : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh(QWidget* parent = nullptr);

    void FormActivate();
    void searchUnapproved();
    void searchApproved();
    void btnJkClick();
    void btnCkClick();
    void btnZzClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnUnCheckClick();
    void btnRecalcClick();
    void btnPrintClick();
    void btnExportClick();
    void checkDj(const QString& djh);

    QTabWidget* tabs = nullptr;
    // The unapproved rows and the approved detail; the fields below are theirs.
    LedgerRegister* register1 = nullptr;
    LedgerRegister* register2 = nullptr;
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QComboBox* comYhzh1 = nullptr;
    QLineEdit* tKey1 = nullptr;
    QDateEdit* tdate21 = nullptr;
    QDateEdit* tdate22 = nullptr;
    QComboBox* comYhzh2 = nullptr;
    QLineEdit* tKey2 = nullptr;
    QRadioButton* rbSummary = nullptr;
    QRadioButton* rbDetail = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnUnCheck = nullptr;
    DataGrid* grid1 = nullptr;  // unapproved
    DataGrid* grid2 = nullptr;  // detail
    DataGrid* grid3 = nullptr;  // summary
    // The unapproved and the approved rows are read a page at a time; the summary has a row per account.
    PagedQueryModel Q_Xjyh2, Q_Dhxssp;
    QSqlQueryModel Q_Xjyh1;

    // The number under the cursor of the shown list.
    QString currentDjh() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void told(const FinanceOutcome& o);
    TF_Xjyh_Jk* m_jk = nullptr;
    TF_Xjyh_Ck* m_ck = nullptr;
    TF_Xjyh_Zz* m_zz = nullptr;
    TF_Yhzh* m_yhzh = nullptr;
    QMenu* m_menu1 = nullptr;
    QMenu* m_menu2 = nullptr;
};
