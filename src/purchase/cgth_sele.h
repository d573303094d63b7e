#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "purchase/supplierquotes.h"
#include "purchase/purchaserules.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "商品信息(采购退货)": the line editor of purchase returns, the twin of the receipt's line editor.
// The operator picks one of the goods' stock batches in the warehouse and types price, quantity,
// unit and tax; the quantity is checked against that batch. The opener's hand-off tells where the
// line lives (`target`: a line of the entry or of a pending return, a new or an existing basket
// row), the goods, the row, the supplier and the warehouse.
class TF_Cgth_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // A click on a batch row: its batch values, quantity 1, the first unit and its price.
    void chooseBatch(int row);
    void chooseUnit(int index);
    // "确定(F5)": checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();

    LineValues values() const;
    double batchStock() const { return m_batchStock; }

    QLabel* ldw;
    CurrencyEdit *tdj, *tsl, *ttaxdj;
    QLineEdit *ttax, *tph, *tmjph;
    QLabel *lgsn, *lgname, *lggg, *lzczh, *lkc, *lbz, *lsccs, *lpckc, *lyxq, *lscrq;
    QTabWidget* pages;
    DataGrid *gridPc, *gridBj;
    QPushButton *btnOK, *btnExit;
    QSqlQueryModel Q_Tkcpc;

private:
    void showBatchStock(double stock);

    double m_batchStock = 0;
    QString m_yxq, m_scrq;
    SupplierQuotes m_quotes;
    QList<QWidget*> m_priceWidgets, m_taxWidgets, m_unitWidgets;
};
