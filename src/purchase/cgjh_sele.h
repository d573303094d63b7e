#pragma once
#include <QSqlQueryModel>

#include "purchase/purchaserules.h"
#include "purchase/purchaselinebase.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QDateEdit;
class QPushButton;
class QTabWidget;

// The line editor of purchase receipts: unit, price, quantity, discount, tax, total, batch,
// sterilisation batch, production date and expiry of one line, beside the goods' details, its
// last purchases and the supplier's quotes. The opener's hand-off tells where the line lives
// (`target`: a line of the entry or of a pending receipt, a new or an existing basket row), the
// goods, the row, and the receipt's supplier and warehouse.
class TF_Cgjh_Sele : public PurchaseLineBase {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(QWidget* parent = nullptr);

    // Fills the dialog for the mode, goods and row the caller set.
    void FormActivate() override;
    // Checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();
    // Takes over an earlier purchase (the history page's rows).
    void historyRowDoubleClick(int row);

    // The values OK would write.
    LineValues values() const;

    // A typed total: with discounts on (csJhzk) the discount follows, else the price.
    void typeTotal(double z);
    void changeProductionDate(const QDate& date);

    QLabel* ldw;
    CurrencyEdit *tdj, *tsl, *ttaxdj, *tzje;
    QLineEdit *tdzl, *ttax, *tph, *tmjph;
    QLabel *lgsn, *lgname, *lggg, *lcolor, *lkc, *lsccs, *lbz, *lscjj;
    QDateEdit *dateScrq, *dateYxq;
    QPushButton *btnOK, *btnExit;

private:
    int m_shelfLife = 0;
};
