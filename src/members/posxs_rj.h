#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Report;

// "日结管理": the day-ends by the day they were made, and a new day-end of every unclosed ticket.
class TF_Posxs_Rj : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Rj(QWidget* parent = nullptr);

    void FormActivate() override;
    void search();
    // "日结": asks with the number it will take, then closes every unclosed ticket.
    void btnRjClick();
    void showDetail();
    void print();

    PosRange range;
    QLineEdit* tkey;
    QPushButton *btnSearch, *btnRj, *btnDetail, *btnPrint, *btnExport, *btnExit;
    StatModel Q_Posrjd;
    DataGrid* grid;

    // Replaces the modal detail (tests).
    std::function<void(class TF_Posxs_Rjmx&)> runDetail;
};

// "日结单明细信息": one day-end's lines and the till lines behind the selected one.
class TF_Posxs_Rjmx : public PosReportWindow {
    Q_OBJECT
public:
    TF_Posxs_Rjmx(QWidget* parent, const QString& djh);

    void FormActivate() override;
    // The lower list for the upper list's current line.
    void showLine();
    void viewTicket();
    // Upper (0) or lower (1) list.
    void print(int list);
    void exportList(int list);

    QString djh;
    StatModel Q_Posrjmx1, Q_Posrjmx2;
    DataGrid *grid1, *grid2;
    QLabel* labGoods;
    QPushButton *btnView, *btnExit;
    QToolButton *btnPrint, *btnExport;
};
