#pragma once
#include <QList>
#include <QString>
#include <utility>

class DataGrid;
class QAbstractItemModel;
class QSqlQueryModel;

// The document windows' grids name their columns in the order of their select; this gives each
// column its caption, width, display format and footer sum, and hides the key columns. A column
// is found by its select name (gridColumn), and the rights it needs hide it (applyGridRights).
struct GridColumn {
    enum Kind { Text, Amount, Quantity, Rate, Hidden };
    // What a column shows that the operator may be denied (GridRights); Always: nothing.
    enum class Shown {
        Always,
        Cost,       // purchase prices, costs and what they total
        SalePrice,  // sale prices and what they total
        Tax,        // amounts before tax, tax rates, taxed prices and the tax
        Discount,   // discount rates and discounted prices
        Profit,     // profit and its rate, which give away costs against sale prices
        Value,      // a total valued at whichever price the window values goods at
    };
    QString title;
    Kind kind = Text;
    int width = 90;
    bool sum = false;
    QString field;  // the select's column name or alias
    Shown shown = Shown::Always;

    GridColumn(QString title = {}, Kind kind = Text, int width = 90, bool sum = false)
        : title(std::move(title)), kind(kind), width(width), sum(sum)
    {
    }
    GridColumn(QString field, QString title, Kind kind = Text, int width = 90, bool sum = false, Shown shown = Shown::Always)
        : title(std::move(title)), kind(kind), width(width), sum(sum), field(std::move(field)), shown(shown)
    {
    }
    GridColumn(QString field, QString title, Kind kind, int width, Shown shown)
        : GridColumn(std::move(field), std::move(title), kind, width, false, shown)
    {
    }
};

// Which of the classes above the operator may see in a window, filled once from the rights (and
// the parameters that go with them) the window follows.
struct GridRights {
    bool cost = false;
    bool salePrice = false;
    bool tax = false;
    bool discount = false;
    bool profit = false;
    bool value = false;

    bool sees(GridColumn::Shown shown) const;
};

// Where the column of select name `field` sits; a name not in the list is a mistake in the
// window and throws std::logic_error, so it fails the window's first test.
int gridColumn(const QList<GridColumn>& columns, const QString& field);

// A whole select, its own trailing order by dropped, read as `q` in the order of the grid's
// columns: a grid takes its columns in the order of the select.
QString selectInColumnOrder(const QList<GridColumn>& columns, const QString& sql);

// Once, when the grid is built: formats and footer sums.
void setupGridColumns(DataGrid* grid, const QList<GridColumn>& columns);
// After every reopening of the model: captions, widths and hidden columns (a reset forgets them).
void applyGridColumns(DataGrid* grid, QAbstractItemModel* model, const QList<GridColumn>& columns);
// Hides or shows a column of the grid, its footer following.
void showGridColumn(DataGrid* grid, int column, bool visible);
// Hides the columns the rights deny and shows those they allow, remembered as showGridColumn
// does; columns shown Always keep what the parameters made of them.
void applyGridRights(DataGrid* grid, const QList<GridColumn>& columns, const GridRights& rights);
