/*
 * Supplies the grid, query and print steps that finance windows share. A window makes a grid on
 * its model, fills the model with run, then calls setCaptions, which needs the columns of the
 * finished query. cellText reads the row to act on, and previewList or printVoucher turn rows or
 * named values into a report preview.
 */
#include "finance/fyjsrkit.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "platform/dberror.h"
#include "finance/fyjsrrules.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/listreport.h"
#include "platform/report/reportpreview.h"

namespace fyjsrkit {

DataGrid* makeGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    QTableView* v = g->view();
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, so the current index that cellText reads identifies the selected
    // entry.
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    // Column widths from the first page, not from every row of a long list.
    v->horizontalHeader()->setResizeContentsPrecision(PagedQueryModel::kPageSize);
    return g;
}

// With 11 columns and 9 captions, columns 0 to 8 are shown and 9 and 10 hidden. The footer is
// refreshed before its text is measured, so the first column is widened for the new count.
void setCaptions(QAbstractItemModel& model, DataGrid* grid, const QStringList& captions)
{
    for (int c = 0; c < model.columnCount(); ++c) {
        if (c < captions.size())
            model.setHeaderData(c, Qt::Horizontal, captions[c]);
        grid->view()->setColumnHidden(c, c >= captions.size());
    }
    grid->view()->resizeColumnsToContents();
    grid->refreshFooter();
    // The record count under the first column stays readable.
    const int footer = grid->view()->fontMetrics().horizontalAdvance(grid->footerText(0)) + 16;
    if (grid->view()->columnWidth(0) < footer)
        grid->view()->setColumnWidth(0, footer);
}

// Without a current cell the first row is used, so an action right after a search applies to row
// 0. An empty model gives an empty string.
QString cellText(const QAbstractItemModel& model, const DataGrid* grid, int column)
{
    const QModelIndex cur = grid->view()->currentIndex();
    const int row = cur.isValid() ? cur.row() : (model.rowCount() > 0 ? 0 : -1);
    return row < 0 ? QString() : sqlText(model.data(model.index(row, column), Qt::EditRole));
}

bool run(QSqlQueryModel& model, const SqlText& sql, QWidget* parent)
{
    try {
        openQuery(model, sql.sql, sql.params);
        // The model loads in batches; fetching them all makes rowCount cover the whole result. The
        // loop stays inside the try, so a DbError raised while fetching is reported too.
        while (model.canFetchMore())
            model.fetchMore();
    } catch (const DbError& e) {
        Prompt::info(e.message(), Prompt::kSystemTitle, parent);
        return false;
    }
    return true;
}

QString day(const QDateEdit* date) { return date->date().toString(QStringLiteral("yyyy-MM-dd")); }

QString quotedDay(const QDateEdit* date) { return QLatin1Char('\'') + day(date) + QLatin1Char('\''); }

Report listReport(const QString& title, const QString& subtitle, const QStringList& captions, const QStringList& fields,
                  const QList<int>& moneyColumns, const QString& footer, const QAbstractItemModel& model)
{
    ListReport setup;
    setup.title = title;
    setup.subtitle = subtitle;
    setup.rightNote = QStringLiteral("打印日期：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Captions and fields are parallel, so fields needs at least as many items as captions;
    // moneyColumns holds positions in them.
    for (int i = 0; i < captions.size(); ++i) {
        const bool money = moneyColumns.contains(i);
        setup.columns.emplace_back(captions[i], fields[i], money ? 14 : 18, money ? 2 : -1, false);
    }
    if (!footer.isEmpty())
        setup.footer = {footer};
    Report report = buildListReport(setup);
    report.data = reportData(model);
    return report;
}

// The layout is loaded first because the variables are set on the loaded report. The map's keys
// serve as the variable names.
bool voucherReport(Report& report, const QMap<QString, QString>& values, QWidget* parent)
{
    if (!loadReportTemplate(report, QStringLiteral("xjyhpz"), parent))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        report.setVariable(it.key(), it.value());
    return true;
}

void printVoucher(const QMap<QString, QString>& values, QWidget* parent)
{
    Report report;
    if (voucherReport(report, values, parent))
        previewReport(report, parent);
}

void previewList(QWidget* parent, const QString& title, const QString& subtitle, const QStringList& captions, const QStringList& fields,
                 const QList<int>& moneyColumns, const QString& footer, const QAbstractItemModel& model)
{
    previewReport(listReport(title, subtitle, captions, fields, moneyColumns, footer, model), parent);
}

}  // namespace fyjsrkit
