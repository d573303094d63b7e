#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QToolButton;
class Report;

// "收银员收银统计": due and received per cashier over a period to the second, and the tickets of
// the selected cashier.
class TF_Posxs_Sytj : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Sytj(QWidget* parent = nullptr);

    void FormActivate() override;
    void search();
    // The lower list for the upper list's current cashier.
    void showCashier();
    void viewTicket();
    // Upper (0) or lower (1) list.
    void print(int list);
    void exportList(int list);

    QString from() const;
    QString to() const;

    PosRange range;
    QTimeEdit *ttime1, *ttime2;
    QComboBox* comAdmin;
    QLabel* labName;
    QPushButton *btnSearch, *btnView, *btnExit;
    QToolButton *btnPrint, *btnExport;
    StatModel Q_Possytj, Q_Possytj1;
    DataGrid *grid1, *grid2;
};
