#pragma once
#include <QSqlQueryModel>

#include "platform/dialogkit.h"
#include "purchase/purchaserules.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "商品信息(采购退货)": the line editor of purchase returns, the twin of the receipt's line editor.
// The operator picks one of the goods' stock batches in the warehouse and types price, quantity,
// unit and tax; the quantity is checked against that batch. The opener's hand-off tells where the
// line lives (`modeFlag`: a line of the entry or of a pending return, a new or an existing basket
// row), the goods, the row, the supplier and the warehouse.
class TF_Cgth_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);

    HandOff handOff;

    void FormActivate();
    // A click on a batch row: its batch values, quantity 1, the first unit and its price.
    void chooseBatch(int row);
    void chooseUnit(int index);
    void typePrice(double p);
    void typeQuantity(double q);
    void typeTaxRate(double t);
    void typeTaxPrice(double pt);
    // "确定(F5)": checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();

    const LineCalc& calc() const { return m_calc; }
    LineValues values() const;
    double batchStock() const { return m_batchStock; }

    QLabel *lgsn, *lgname, *lggg, *ldw, *lzczh, *lkc, *lbz, *lsccs, *lpckc, *lyxq, *lscrq;
    CurrencyEdit *tdj, *tsl, *ttaxdj;
    QLineEdit *tph, *tmjph, *ttax;
    QComboBox* comDw;
    QTabWidget* pages;
    DataGrid *gridPc, *gridBj;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_Tkcpc, Q_Zjbj;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFigures(QWidget* typing = nullptr);
    void showBatchStock(double stock);
    double unitPrice(int index) const;
    void loadRow(const QString& table, const QString& prefix);

    LineCalc m_calc;
    double m_batchStock = 0;
    QString m_yxq, m_scrq;
    QWidget* m_quotePage = nullptr;
    QList<QWidget*> m_priceWidgets, m_taxWidgets, m_unitWidgets;
};
