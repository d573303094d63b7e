#pragma once
#include <QSqlQueryModel>

#include "core/doc/lineeditor.h"
#include "sales/salesrules.h"
#include "core/widgetsfwd.h"

class TF_Price;

// "商品信息(商品销售)": one sale line's unit, price, discount, tax, quantity, batch and
// prescription buyer, beside the customer's earlier purchases of the goods and the batches in
// stock. The opener's hand-off says where the line lives (`target`: a line of the entry or of a
// pending sale), the goods, the row, and the sale's customer and warehouse.
class TF_Spxs_Sele : public LineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);
    // The same editor for another kind whose lines have the sale's columns (the sales order).
    TF_Spxs_Sele(const DocKind& kind, QWidget* parent);
    const DocKind& kind() const { return m_kind; }

    // The prescription buyer the sale window remembers, read and written by the editor.
    QString* buyerName = nullptr;
    QString* buyerCardNo = nullptr;
    void FormActivate() override;
    // Checks and writes the line; true when written (the dialog then closes).
    bool btnOKClick();
    // The price list "商品售价选择".
    void btnPriceClick();
    // Takes the batch row (algorithm of a click in the batch list).
    void chooseBatch(int row);
    // Another unit: its price of the customer's level and retail price.
    void chooseUnit(int index);
    // Takes an earlier sale's price and quantity.
    void historyRowDoubleClick(int row);
    // Takes a quote's price.
    void quoteRowDoubleClick(int row);

    // The values as they stand in the fields.
    SaleLineValues values() const;
    // Recomputes after a change of the field.
    void priceChanged();
    void quantityChanged();
    void totalTyped();

    QLabel *lgsn, *lgname, *lggg, *lsccs, *lcolor, *lbz, *lkc, *lzhj, *ltkc;
    CurrencyEdit *tgsj, *tdzl, *ttax, *ttaxdj, *tsl, *tzje, *tlsj;
    QLineEdit *tph, *tyxq, *tscrq, *tmjph, *txm, *tcardno;
    QPushButton *btnPrice, *btnOK, *btnExit;
    QTabWidget* pages;
    DataGrid *gridLs, *gridTkc, *gridBj;
    QSqlQueryModel Q_Ls, Q_Tkc, Q_Bj;

private:
    const DocKind& m_kind;
    void showValues(const SaleLineValues& v);
    QString priceColumn() const;
    QList<QWidget*> m_buyerWidgets;
    bool m_loading = false;
    double m_stock = 0;  // of the chosen batch, what OK checks against
    TF_Price* m_price = nullptr;
};
