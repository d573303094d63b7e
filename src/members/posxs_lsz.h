#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Report;

// "POS销售流水账": the till tickets and their goods lines, each tab with its own range.
class TF_Posxs_Lsz : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Lsz(QWidget* parent = nullptr);

    void FormActivate() override;
    // "查询(F2)" of the active tab.
    void search();
    void searchTickets();
    void searchLines();
    // "查看单据": the reprint of the selected ticket.
    void viewTicket();
    void print();
    void exportList();

    QTabWidget* tabs;
    PosRange range1, range2;
    QComboBox *comAdmin, *comUser;
    QLineEdit* tkey;
    QPushButton *btnSearch1, *btnSearch2, *btnView, *btnPrint1, *btnPrint2, *btnExport1, *btnExport2, *btnExit1, *btnExit2;
    StatModel Q_Poslsz, Q_Poslsz2;
    DataGrid *grid1, *grid2;
};
