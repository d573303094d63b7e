#pragma once
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QSqlQueryModel;
class QTimeEdit;
class Report;

// What the cashier rang up between two moments ("yyyy-MM-dd hh:mm:ss", both included), per goods
// (Q_PosxsSyy): g_sn, gname, sl, zje, by goods code descending. Sales and returns count; held
// sales are not takings and stay out, as in the till reports.
QString cashierDetailSql(const QString& start, const QString& end, QVariantList& params);

// "打印当前收银员明细": the logged-in cashier's goods over a period, and its print.
class TF_Posxs_Syymx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Syymx(QWidget* parent = nullptr);

    void FormActivate();
    void search();
    bool fillReport(Report& report);
    void print();

    QDateEdit* tdate1;
    QTimeEdit* ttime1;
    QDateEdit* tdate2;
    QTimeEdit* ttime2;
    QPushButton* btnSearch;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    DataGrid* grid;
    QSqlQueryModel* Q_PosxsSyy;

protected:
    void showEvent(QShowEvent* event) override;
};
