#pragma once
#include <QList>
#include <QString>

class DataGrid;
class QSqlQueryModel;

// The document windows' grids name their columns in the order of their select; this gives each
// column its caption, width, display format and footer sum, and hides the key columns.
struct GridColumn {
    enum Kind { Text, Amount, Quantity, Rate, Hidden };
    QString title;
    Kind kind = Text;
    int width = 90;
    bool sum = false;
};

// Once, when the grid is built: formats and footer sums.
void setupGridColumns(DataGrid* grid, const QList<GridColumn>& columns);
// After every reopening of the model: captions, widths and hidden columns (a reset forgets them).
void applyGridColumns(DataGrid* grid, QSqlQueryModel* model, const QList<GridColumn>& columns);
// Hides or shows a column of the grid, its footer following.
void showGridColumn(DataGrid* grid, int column, bool visible);
