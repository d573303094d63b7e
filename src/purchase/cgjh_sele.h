#pragma once
#include <QDialog>

#include "platform/dialogkit.h"
#include <QSqlQueryModel>

#include "purchase/purchaserules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The line editor of purchase receipts: unit, price, quantity, discount, tax, total, batch,
// sterilisation batch, production date and expiry of one line, beside the goods' details, its
// last purchases and the supplier's quotes. The opener's hand-off tells where the line lives
// (`modeFlag`: a line of the entry or of a pending receipt, a new or an existing basket row), the
// goods, the row, and the receipt's supplier and warehouse.
class TF_Cgjh_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(QWidget* parent = nullptr);

    HandOff handOff;

    // Fills the dialog for the mode, goods and row the caller set.
    void FormActivate();
    // Checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();
    // Takes over an earlier purchase or a supplier quote (the pages' rows).
    void historyRowDoubleClick(int row);
    void quoteRowDoubleClick(int row);

    // The figures as they stand, and the values OK would write.
    const LineCalc& calc() const { return m_calc; }
    LineValues values() const;

    // What the operator types, field by field, as the editor reacts to it.
    void typePrice(double p);
    void typeQuantity(double q);
    void typeDiscount(double d);
    void typeTaxRate(double t);
    void typeTaxPrice(double pt);
    void typeTotal(double z);
    void chooseUnit(int index);
    void changeProductionDate(const QDate& date);

    QLabel *lgsn, *lgname, *lggg, *ldw, *lcolor, *lkc, *lsccs, *lbz, *lscjj;
    QComboBox* comDw;
    CurrencyEdit *tdj, *tsl, *ttaxdj, *tzje;
    QLineEdit *tdzl, *ttax, *tph, *tmjph;
    QDateEdit *dateScrq, *dateYxq;
    QTabWidget* pages;
    DataGrid *gridJhLs, *gridBj;
    QPushButton *btnOK, *btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFigures(QWidget* typing = nullptr);
    void loadRow(const QString& table, const QString& prefix);
    double unitPrice(int index) const;

    LineCalc m_calc;
    int m_shelfLife = 0;
    QSqlQueryModel Q_JhLs, Q_Zjbj;
    QWidget* m_quotePage = nullptr;
};
