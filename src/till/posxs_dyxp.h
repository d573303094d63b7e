#pragma once
#include "platform/dialogkit.h"

class DataGrid;
class QSqlQueryModel;

// Reprint of today's receipts: the tickets of all cashiers, newest first, the lines of the chosen
// one, and its receipt in the print preview.
class TF_Posxs_Dyxp : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Dyxp(QWidget* parent = nullptr);

    void FormActivate();
    void showLines(int row);
    // Opens the preview of the current ticket's receipt; false without tickets.
    bool btnPrintClick();
    QString currentDjh() const;

    DataGrid* gridTickets;
    DataGrid* gridLines;
    QSqlQueryModel* Q_PosDyxp;
    QSqlQueryModel* Q_PosDyxp2;
    QLabel* Label1;
    QPushButton* btnPrint;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};
