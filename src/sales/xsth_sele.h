#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "core/doc/lineeditor.h"
#include "sales/xsthrules.h"
#include "core/widgetsfwd.h"

class TF_Price;

// "商品信息(销售退货)": one line of a customer return: price, quantity, tax, unit and the batch
// it goes back into, always one of the batch stock of the return's warehouse that the goods was
// sold under. Beside it the customer's earlier sales of the goods and the customer's quotes. The
// opener's hand-off says where the line lives (`target`), the goods, the row, and the return's
// customer and warehouse.
class TF_Xsth_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(QWidget* parent = nullptr);

    void FormActivate() override;
    // A click on a batch row: its batch values, quantity 1, the base unit and its price.
    void chooseBatch(int row);
    // Another unit: the customer type's price of it and its retail price.
    void chooseUnit(int index);
    void typePrice(double p);
    void typeTaxRate(double t);
    void typeTaxPrice(double pt);
    // The price list "商品售价选择".
    void btnPriceClick();
    // "确定(F5)": checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();

    XsthLineValues values() const;
    double batchStock() const { return m_batchStock; }

    QLabel *lgsn, *lgname, *lggg, *ldw, *lsccs, *lcolor, *lkc, *lbz, *lpckc, *lyxq, *lscrq;
    CurrencyEdit *tdj, *tsl, *ttax, *ttaxdj, *tlsj, *tdzl;
    QLabel* lzhj;
    QLineEdit *tph, *tmjph;
    QPushButton *btnPrice, *btnOK, *btnExit;
    QTabWidget* pages;
    DataGrid *gridLs, *gridBj, *gridPc;
    QSqlQueryModel Q_Ls, Q_Bj, Q_Pc;

private:
    void showFigures(QWidget* typing = nullptr);
    void showBatchStock(double stock);
    void loadRow();

    XsthLineValues m_v;
    double m_batchStock = 0;
    QWidget *m_quotePage = nullptr, *m_batchPage = nullptr;
    QList<QWidget*> m_priceWidgets, m_taxWidgets, m_unitWidgets, m_retailWidgets;
    TF_Price* m_price = nullptr;
};
