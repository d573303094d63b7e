#pragma once
#include <QSqlQueryModel>

#include "core/doc/gridcolumns.h"
#include "core/doc/lineeditor.h"
#include "purchase/supplierquotes.h"

class DataGrid;
class QLabel;
class QPushButton;
class QTabWidget;

// What the line editors of purchase plans, orders and receipts share: the goods' card read from
// its row, the pages of the goods' earlier lines and of the supplier's quotes, the unit chooser
// with the unit shown beside the quantity, and a quote's price taken over by a double click.
class PurchaseLineBase : public LineEditor {
    Q_OBJECT
public:
    // The unit at `index`: shown beside the quantity, its purchase price taken.
    void chooseUnit(int index);
    // A quote row: the first unit at the quoted price, without tax.
    void quoteRowDoubleClick(int row);

    QTabWidget* pages = nullptr;
    DataGrid *gridJhLs = nullptr, *gridBj = nullptr;

protected:
    explicit PurchaseLineBase(QWidget* parent);

    // The labels of the goods' card.
    struct GoodsCard {
        QLabel *sn, *name, *ggName, *approval, *maker, *note, *lastPrice, *stock;
    };
    // What the goods' row gives the figures.
    struct GoodsFigures {
        double price = 0;  // the purchase price of the goods' own unit
        QString baseUnit;
        int shelfLife = 0;  // months
    };
    // Fills the card from the goods of the hand-off and its stock in the document's warehouse.
    GoodsFigures showGoods(const GoodsCard& card);
    // The pages under the figures: the goods' earlier lines under the kind's caption, then the quotes.
    void makePages(const QString& historyCaption, const QList<GridColumn>& historyColumns);
    // Lists the earlier lines by `sql` and the supplier's quotes; the first page comes to the front.
    void showPages(const QString& sql, const QVariantList& params, const QList<GridColumn>& historyColumns);

    QLabel* m_unitLabel = nullptr;  // the unit beside the quantity
    QSqlQueryModel Q_JhLs;
    SupplierQuotes m_quotes;
};
