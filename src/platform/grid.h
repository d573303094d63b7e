#pragma once
#include <QMap>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "platform/report/tableexport.h"

class QAbstractItemModel;

// A model that holds only some of its rows (a list read page by page) but knows from SQL how
// many rows it has and what a column sums to, so the footer never reads it to its end.
class CountedModel {
public:
    virtual ~CountedModel() = default;
    virtual int totalRows() const = 0;
    virtual double columnSum(int column) const = 0;
    // Reads every row, for export and printing.
    virtual void loadAll() = 0;
    // Every row is held, so reading any of them costs no statement.
    virtual bool allRowsInHand() const = 0;
};

// The table view of a list. Typed letters jump to a matching row only in a list whose rows are all
// in hand: in a list read page by page the search would read every page for one keystroke.
class ListView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString& search) override;
};

// The list grid of every window: a table view over a model (usually a data-module query), a
// footer with the record count and the column summaries, and export to Excel and HTML.
//
// Cells show what the view's item delegate for their column shows, so the caller gives each
// money or quantity column its display format with a delegate; footers take a formatter from the
// caller. The footer starts with "记录数：" + the row count under the first column.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class SummaryKind { Sum, Count };
    using Formatter = std::function<QString(double)>;

    explicit DataGrid(QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;

    // Shows `prefix` + the column's sum (formatted; plain when no formatter) or row count in the
    // footer under the column, replacing what the column's footer showed.
    void setSummary(int column, SummaryKind kind, const QString& prefix = {}, Formatter format = {});
    void removeSummary(int column);

    // All rows of the model: a query model is read to its end first.
    int recordCount() const;
    // The footer's text under the column; empty when it shows nothing there.
    QString footerText(int column) const;
    // Where the column's summary is drawn, in the grid's coordinates, and how it is aligned (sums
    // to the right, as the figures above them); empty when the column has none.
    QRect footerRect(int column, Qt::Alignment* align = nullptr) const;
    // The sum or count behind the column's summary (0 when it has none).
    double summaryValue(int column) const;

    // The visible columns as a table: titles, every row, then the footer.
    ExportTable exportTable(const QString& title = {}) const;
    bool exportXlsx(const QString& fileName, QString* error = nullptr) const;
    bool exportHtml(const QString& fileName, QString* error = nullptr) const;
    // Asks for an .xlsx file (a name given as .xls or without a suffix becomes .xlsx) and
    // exports; tells the user when it cannot write. False when cancelled or failed. The chooser
    // proposes `fileStem` (the title when empty) with today's date in the documents folder.
    bool exportToExcel(const QString& title = {}, QWidget* parent = nullptr, const QString& fileStem = {});

public Q_SLOTS:
    // Recomputes the footer; the grid calls it whenever the model changes.
    void refreshFooter();

private:
    struct Summary {
        SummaryKind kind = SummaryKind::Sum;
        QString prefix;
        Formatter format;
    };
    friend class GridFooter;

    void fetchAll() const;
    QString displayText(int row, int column) const;

    QTableView* m_view = nullptr;
    QWidget* m_footer = nullptr;
    QMap<int, Summary> m_summaries;
    QMap<int, double> m_values;
    bool m_refreshing = false;
};
