/*
 * Prepares a grid in two stages that match columns by position, so the list must follow the order
 * of the select. Formats and footer sums are set once; captions, widths and visibility are applied
 * again after each reopening. A column switched off in between is remembered as a property of the
 * view, which the second stage reads.
 */
#include "core/gridcolumns.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableView>

#include "core/formats.h"
#include "platform/grid.h"

void setupGridColumns(DataGrid* grid, const QList<GridColumn>& columns)
{
    QTableView* view = grid->view();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns.at(i);
        if (c.kind == GridColumn::Amount) {
            // The column keeps the decimals in force at this call; the footer lambda reads them
            // each time it runs.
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

void applyGridColumns(DataGrid* grid, QSqlQueryModel* model, const QList<GridColumn>& columns)
{
    QTableView* view = grid->view();
    for (int i = 0; i < model->columnCount(); ++i) {
        // With five columns listed and seven selected, 5 and 6 are hidden.
        if (i >= columns.size()) {
            view->setColumnHidden(i, true);
            continue;
        }
        const GridColumn& c = columns.at(i);
        model->setHeaderData(i, Qt::Horizontal, c.title);
        // A property never set reads as false, so columns show by default.
        if (c.kind == GridColumn::Hidden || view->property(QStringLiteral("hide%1").arg(i).toUtf8().constData()).toBool()) {
            view->setColumnHidden(i, true);
        } else {
            view->setColumnHidden(i, false);
            view->setColumnWidth(i, c.width);
        }
    }
    grid->refreshFooter();
}

void showGridColumn(DataGrid* grid, int column, bool visible)
{
    QTableView* view = grid->view();
    // Remembered on the view so the next reopening keeps the column as the parameters want it.
    view->setProperty(QStringLiteral("hide%1").arg(column).toUtf8().constData(), !visible);
    view->setColumnHidden(column, !visible);
    grid->refreshFooter();
}
