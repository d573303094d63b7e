#pragma once
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

#include "core/db/pagedquerymodel.h"
#include "core/doc/partnerlookup.h"
#include "finance/yfkglrules.h"
#include "platform/dialogkit.h"

class DataGrid;
class Report;
class PartnerLookupPanel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// An amount column whose cells that are not 0 are drawn in red (the closing balances).
void markNonZeroRed(QTableView* view, int column);
// The same in another colour (what was paid on a document, in blue).
void markNonZero(QTableView* view, int column, const QColor& colour);

// The partner picker of the statements, invoice and registration windows: suppliers by name,
// mnemonic or code, customers by name or mnemonic, disabled ones left out.
PartnerLookupSetup statementLookup(const QString& type);

// The period row of the statements and invoice windows: "查询日期" from .. to with the period
// menu (which runs `rerun`), the partner box with its picker button, "单据号/备注".
struct StatementPeriodRow {
    QDateEdit *date1 = nullptr, *date2 = nullptr;
    QLineEdit* partner = nullptr;
    QToolButton* pick = nullptr;
    QLineEdit* key = nullptr;
};
StatementPeriodRow addStatementPeriodRow(QWidget* parent, QHBoxLayout* row, bool customers, const std::function<void()>& rerun);

// The picker shows under the partner box as it is typed in, or every partner from its button;
// F2 runs `search`, F5 takes the picker's row and Esc closes the picker, else the window.
void bindStatementPicker(KeyedDialog* window, PartnerLookupPanel* panel, const StatementPeriodRow& row);
void bindStatementKeys(KeyedDialog* window, PartnerLookupPanel* panel, const std::function<void()>& search);

// A statement list: the select into the grid with its captions (other columns hidden), amounts,
// the closing column red and the record count and sums in the footer.
void showStatementList(PagedQueryModel& model, DataGrid* grid, const PagedSelect& select, const QStringList& captions,
                       const QList<int>& money, const QList<int>& summed, int red = -1);

// "重新计算应付款" / "重新计算应收款" / "重新计算发票数据": rebuilds the stored balances of one
// partner, or of every partner of the side, from the statement's start date.
class TF_Yfkgl_Js : public KeyedDialog {
    Q_OBJECT
public:
    TF_Yfkgl_Js(PartnerLedger ledger, const QString& type, QWidget* parent = nullptr);
    // Given by the window: the partner box's text, the code taken in the picker, the start date.
    QString partnerText, partner, date;
    bool done = false;  // a recalculation ran to its end
    void FormActivate();
    void btnOKClick();

    QLabel* lPartner = nullptr;
    QLabel* lDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    PartnerLedger m_ledger;
    QString m_type;
};
using TF_Yskgl_Js = TF_Yfkgl_Js;
using TF_Fpcg_Js = TF_Yfkgl_Js;
using TF_Fpxs_Js = TF_Yfkgl_Js;

// "应付款管理" (suppliers) and "应收款管理" (customers): the statement of jxc_ysyfk for a period,
// detail with opening lines or summary per partner; pays a receipt or collects a sale from the detail.
class TF_Yfkgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl(QWidget* parent = nullptr, bool receivables = false);

    void FormActivate();
    void search();
    StatementFilter filter() const;
    void btnPayClick();
    void btnRecalcClick();
    void btnPrintClick();
    // The printout of the list shown; false (after telling why) when there is none.
    bool makeReport(Report& report);
    void btnExportClick();
    // The partner under the picker's cursor becomes the filter.
    void choosePartner();

    QDateEdit* tDate1 = nullptr;
    QDateEdit* tDate2 = nullptr;
    QLineEdit* tPartner = nullptr;
    QToolButton* btnPartner = nullptr;
    QLineEdit* tKey = nullptr;
    QComboBox* cbUser = nullptr;
    QRadioButton* rbDetail = nullptr;
    QRadioButton* rbSummary = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnPay = nullptr;
    QPushButton* btnRecalc = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    DataGrid* gridDetail = nullptr;
    DataGrid* gridSummary = nullptr;
    PartnerLookupPanel* panelPartner = nullptr;
    PagedQueryModel Q_Ysk, Q_Yskhz;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_kh;
    QString m_partner;  // the code last taken in the picker
    QString m_partnerName;
};

class TF_Yskgl : public TF_Yfkgl {
public:
    explicit TF_Yskgl(QWidget* parent = nullptr) : TF_Yfkgl(parent, true) {}
};
