#pragma once
#include "platform/dialogkit.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QToolButton;
class Report;

// "解挂": the held sales of every cashier by date and member, their lines, print, delete, and the
// recall of one into the sale screen, which takes it through `recalled`.
class TF_Posxs_Jg : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Jg(QWidget* parent = nullptr);

    void FormActivate();
    void search();
    void showLines(int row);
    QString currentDjh() const;
    // Deletes the current held sale after the question; false when nothing was deleted.
    bool btnDelClick();
    // Takes the current held sale back as the cashier's open lines and closes; false when there is
    // none or another till took it first (told).
    bool btnJgClick();
    // The summary ("解挂单据汇总表") or the detail ("解挂单据明细表") of what is listed.
    bool fillReport(Report& report, bool detail);
    void print(bool detail);

    // What the recall brought back: the number and the member it was held with.
    struct Recalled {
        QString djh;
        QString hySn;
    } recalled;
    // The recalling till session's mark, which the recalled lines take.
    int mark = 0;

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    DataGrid* grid1;
    DataGrid* grid2;
    QSqlQueryModel* Q_PosJg;
    QSqlQueryModel* Q_PosJg2;
    QLabel* Label1;
    QPushButton* btnJg;
    QPushButton* btnPrint;
    QPushButton* btnDel;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};
