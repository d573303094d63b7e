#pragma once
#include <QDialog>
#include <QSqlQueryModel>

class CwbbCharts;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class Report;

// "财务报表管理": receivables and payables per partner with their documents, the operating
// statement of a period with the rows behind a line, the balance sheet at a date, the charts.
class TF_Cwbb : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cwbb(QWidget* parent = nullptr);

    void FormActivate();
    void searchPartners();
    void searchDocuments();
    void buildStatement();
    void showLineDetail();
    void buildBalanceSheet();
    // The print of the tab shown; nothing printable on the charts.
    Report printReport();
    void btnPrintClick();
    void btnPrintDocumentsClick();
    void btnExportClick();

    QTabWidget* tabs = nullptr;
    QLineEdit* tKey = nullptr;
    QLabel* lPartner = nullptr;
    QDateEdit *tdate11 = nullptr, *tdate12 = nullptr, *tdate21 = nullptr, *tdate22 = nullptr, *tdate3 = nullptr;
    QComboBox* comFilter = nullptr;
    QLabel* lDate = nullptr;
    DataGrid *grid1 = nullptr, *grid2 = nullptr, *grid3 = nullptr, *grid4 = nullptr, *grid5 = nullptr;
    QSqlQueryModel Q_Cwbb1, Q_Cwbb2, Q_Cwbb3, Q_Cwbb4, Q_Cwbb5;
    CwbbCharts* charts = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_activating = false;
};
