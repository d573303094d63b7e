/*
 * Gives a document grid its look from one list of column descriptions, where the position in the
 * list is the column index throughout, so select, model and list must keep the same order.
 * setupGridColumns works on the empty grid, and applyGridColumns restores captions, widths and
 * hiding after each reopening. The two meet showGridColumn and applyGridRights through "hide"
 * properties on the view, which those write and applyGridColumns reads.
 */
#include "core/doc/gridcolumns.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QStringList>
#include <QTableView>
#include <stdexcept>

#include "core/formats.h"
#include "platform/grid.h"

bool GridRights::sees(GridColumn::Shown shown) const
{
    using S = GridColumn::Shown;
    switch (shown) {
    case S::Always: return true;
    case S::Cost: return cost;
    case S::SalePrice: return salePrice;
    case S::Tax: return tax;
    case S::Discount: return discount;
    case S::Profit: return profit;
    case S::Value: return value;
    }
    return true;
}

int gridColumn(const QList<GridColumn>& columns, const QString& field)
{
    // An empty name skips the search, since columns built without a select name hold an empty
    // field and the first of them would match.
    for (int i = 0; i < columns.size() && !field.isEmpty(); ++i)
        if (columns.at(i).field == field)
            return i;
    throw std::logic_error("grid has no column " + field.toStdString());
}

QString selectInColumnOrder(const QList<GridColumn>& columns, const QString& sql)
{
    QStringList fields;
    for (const GridColumn& c : columns)
        fields << QStringLiteral("q.") + c.field;
    // The last match is cut, so an order by inside a subquery survives when the select ends with
    // its own. Only lower case with single spaces is recognised.
    const int order = sql.lastIndexOf(QStringLiteral(" order by "));
    return QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from (") + (order >= 0 ? sql.left(order) : sql)
           + QStringLiteral(") q");
}

void setupGridColumns(DataGrid* grid, const QList<GridColumn>& columns)
{
    QTableView* view = grid->view();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns.at(i);
        if (c.kind == GridColumn::Amount) {
            setJeColumn(view, i);
            if (c.sum)
                grid->setSummary(i, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatJeFooter(v); });
        } else if (c.kind == GridColumn::Quantity) {
            setSlColumn(view, i);
            if (c.sum)
                grid->setSummary(i, DataGrid::SummaryKind::Sum, {}, [](double v) { return formatSl(v); });
        }
    }
}

void applyGridColumns(DataGrid* grid, QAbstractItemModel* model, const QList<GridColumn>& columns)
{
    QTableView* view = grid->view();
    for (int i = 0; i < model->columnCount(); ++i) {
        // Columns the select returns beyond the list stay in the model but out of sight.
        if (i >= columns.size()) {
            view->setColumnHidden(i, true);
            continue;
        }
        const GridColumn& c = columns.at(i);
        model->setHeaderData(i, Qt::Horizontal, c.title);
        // A view without the property gives an invalid variant, which reads as false, so an
        // untouched column is shown.
        if (c.kind == GridColumn::Hidden || view->property(QStringLiteral("hide%1").arg(i).toUtf8().constData()).toBool()) {
            view->setColumnHidden(i, true);
        } else {
            view->setColumnHidden(i, false);
            view->setColumnWidth(i, c.width);
        }
    }
    grid->refreshFooter();
}

namespace {

void setColumnShown(QTableView* view, int column, bool visible)
{
    // Remembered on the view so the next reopening keeps the column as the parameters and rights want it.
    view->setProperty(QStringLiteral("hide%1").arg(column).toUtf8().constData(), !visible);
    view->setColumnHidden(column, !visible);
}

}  // namespace

void showGridColumn(DataGrid* grid, int column, bool visible)
{
    setColumnShown(grid->view(), column, visible);
    grid->refreshFooter();
}

void applyGridRights(DataGrid* grid, const QList<GridColumn>& columns, const GridRights& rights)
{
    // For restricted columns the last call wins: rights applied after showGridColumn overwrite
    // what it remembered.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).shown != GridColumn::Shown::Always)
            setColumnShown(grid->view(), i, rights.sees(columns.at(i).shown));
    grid->refreshFooter();
}
