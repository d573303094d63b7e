#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/sidereader.h"
#include "platform/grid.h"
#include "platform/report/report.h"

// The four parts of a paged list's select: "select <columns> from <tables>", empty or
// " where ..." (a grouped list ends it with its group by), the order, and the values.
struct PagedSelect {
    QString select, where, orderBy;
    QVariantList params;
    // Columns that cost a look-up each (a name sought in the ledger, say), computed for the rows a
    // page shows rather than for every row the list groups: the select's whole column list over
    // its row `r`, in the select's order and under its names, the select giving a cheap value in
    // each looked-up column's place; the order must then name the select's own fields. Empty: none.
    QString pageColumns;
    QVariantList pageParams;
};

// A list's row count and footer sums (by column) from a window's own aggregate; count -1 leaves
// the counting to the list.
struct PagedSummary {
    int count = -1;
    QHash<int, double> sums;
};

// A window's own aggregate for a list's footer as one statement over one row: the list's count
// first when `counted` (else the list counts itself), then a figure for each of `columns`. Unlike
// a reader it can be read on the side connection, off the window's thread.
struct PagedSummaryStatement {
    QString sql;
    QVariantList params;
    QList<int> columns;
    bool counted = true;
    // The figures are the sums of the list's own columns, read apart only because the list's
    // select leaves its rows' figures to page look-ups: a list within one page sums its rows.
    bool ownSums = false;
};

// A list over one select that holds only the pages in sight: the row count and the footer sums
// come from SQL, rows are read a hundred at a time in the list's order. So a list of a hundred
// thousand customers opens as fast as one of ten. The order must settle every tie (end it with
// the id), or pages would repeat or skip rows.
class PagedQueryModel : public QAbstractTableModel, public CountedModel {
    Q_OBJECT
    // Read by the grid's footer, which waits while it is set.
    Q_PROPERTY(bool summaryPending READ summaryPending NOTIFY summaryChanged)
public:
    static constexpr int kPageSize = 100;

    explicit PagedQueryModel(QObject* parent = nullptr);
    ~PagedQueryModel() override;

    // `select` is "select <columns> from <tables>", `where` empty or " where ...", its values in
    // `params`. Counts the rows and reads the first page; throws DbError.
    void setQuery(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params);
    void setQuery(const PagedSelect& s);
    // The same when the caller counted the rows already, in the one read that also gave its
    // footer: reads only the first page.
    void setQuery(const PagedSelect& s, int rowCount);

    // The columns whose sums the footer shows: the next setQuery counts the rows and sums them in
    // one aggregate query, so a long list costs two reads however many totals it shows.
    void setSummedColumns(const QList<int>& columns) { m_summed = columns; }
    // Lists of a few thousand grouped rows: the next setQuery reads them all at once and counts and
    // sums them as they come, which reads the grouping once instead of three times.
    void setReadWhole(bool whole) { m_whole = whole; }
    // The select the count and the sums read in place of the list's own: the same columns and
    // tables joined in the order that suits summing the whole list rather than finding its first
    // page. Empty: the list's select.
    void setSummarySelect(const QString& select)
    {
        m_summarySelect = select;
        m_summaryParams.reset();
    }
    // The same with values of its own, for a summary that leaves out some of the list's.
    void setSummarySelect(const QString& select, const QVariantList& params)
    {
        m_summarySelect = select;
        m_summaryParams = params;
    }
    // Lists of grouped rows sorted by their sums: the engine builds the whole grouping before the
    // first row either way, so the first page brings the count and the footer's sums along as
    // window columns, one grouping instead of two. Its order must name the select's own fields.
    void setCountedWithFirstPage(bool counted) { m_countedWithFirstPage = counted; }
    // Lists whose count and footer cost more than their first page: setQuery reads the first page
    // only and the list grows a page at a time as it is scrolled (canFetchMore, fetchMore); the
    // count and the sums follow from the event loop once that page is painted (summaryChanged),
    // and the whole list is then in reach of the scroll bar. The count and the sums are read on the
    // data module's side connection, so the window answers meanwhile (on the window's own connection
    // inside a transaction, whose rows no other connection sees, and for a summary reader).
    // totalRows and columnSum asked before then read them at once.
    // `delayMs` waits that long first, so a list narrowed at each key typed counts once typing
    // pauses rather than at every key.
    void setSummaryDeferred(bool deferred, int delayMs = 0)
    {
        m_deferred = deferred;
        m_summaryDelay = delayMs;
    }
    // The count and the footer's sums from the caller's aggregate, for footers that are not the
    // sums of the list's own columns; replaces the summed columns. Empty: the list's own.
    void setSummaryReader(std::function<PagedSummary()> reader)
    {
        m_summaryReader = std::move(reader);
        m_summaryStatement.reset();
    }
    // The same as one statement; replaces the reader too. Empty sql: the list's own.
    void setSummaryStatement(const PagedSummaryStatement& statement)
    {
        m_summaryReader = {};
        m_summaryStatement.reset();
        if (!statement.sql.isEmpty())
            m_summaryStatement = statement;
    }
    bool summaryPending() const { return m_summaryPending; }
    // Reads the count and the sums of a deferred summary now; nothing when they are in hand.
    void finishSummary();

    // Forgets the select, its rows and its ticks: an empty list.
    void clear();

    // Lists the operator picks rows from: the column, whose values are the rows' keys, shows a
    // check box in their place (its edit role still gives the key). Ticks are kept per key while
    // paging and across new selects; "all" ticks every row the select gives, loaded or not, less
    // the rows unticked after it. -1: no ticks.
    void setTickColumn(int column) { m_tickColumn = column; }
    int tickColumn() const { return m_tickColumn; }
    bool isTicked(const QVariant& key) const;
    void setTicked(const QVariant& key, bool ticked);
    void setAllTicked(bool ticked);
    // "All" ticked and none unticked since.
    bool allTicked() const { return m_tickAll && m_tickFlipped.isEmpty(); }
    // The ticked keys of the rows the select gives now, in the list's order: read from the
    // select, so rows removed meanwhile by another workstation drop out.
    QVariantList tickedKeys() const;

    // The select's field names (no values).
    QSqlRecord record() const { return m_record; }
    // Reads every row at once (printing, export); the pages then stay until the next setQuery.
    void loadAll() override;
    bool allRowsInHand() const override { return m_allLoaded || (!m_more && !m_summaryPending && m_count <= kPageSize); }
    // Position of the first row whose field holds the value; -1 when it is not listed.
    int rowOf(const QString& field, const QString& value) const;
    // Rows held in memory now.
    int loadedRowCount() const;

    int totalRows() const override;
    double columnSum(int column) const override;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void ticksChanged();
    // A deferred count and footer have come, or could not be read: then the list stays as far as
    // it was read, the footer shows nothing and they are still pending.
    void summaryChanged();

private:
    void tickedRowsChanged();
    using Page = QList<QVariantList>;
    const Page& page(int index) const;
    QString listSql() const;
    void open(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params, int knownCount);
    void read(int offset, int limit, const std::function<void(const QVariantList&)>& row) const;
    void openCounted(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params);
    void openDeferred(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params);
    PagedSummary readSummary(const QString& select, const QString& where, const QVariantList& params, const QSqlRecord& record) const;
    // The statements of a summary without a reader, and what their first rows give.
    struct SummaryPlan {
        QList<SideStatement> statements;
        QList<int> columns;     // the figures' columns, after the count
        bool figuresApart = false;  // in the second statement's row rather than after the count
    };
    SummaryPlan summaryPlan(const QString& select, const QString& where, const QVariantList& params, const QSqlRecord& record) const;
    static PagedSummary summaryOf(const SummaryPlan& plan, const QList<QVariantList>& rows);
    // Starts the deferred summary's read on the side connection; false when it cannot go there.
    bool readSummaryAside();
    void adoptSummary(const PagedSummary& summary);
    void dropSummaryAside();
    // Takes a newly opened list's select, its field names, its pages read and its row count, inside
    // the caller's model reset; the first page is always held, empty or not.
    void adopt(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params, const QSqlRecord& record,
               const QHash<int, Page>& pages, int count);
    // A page's statement with the looked-up columns over its rows, the inner statement's
    // `passed` columns kept after them; and its values.
    QString pageSql(const QString& sql, const QString& orderBy, const QString& passed = {}) const;
    QVariantList pageParams(const QVariantList& params) const;

    QList<int> m_summed;
    bool m_whole = false;
    bool m_countedWithFirstPage = false;
    bool m_deferred = false;
    int m_summaryDelay = 0;
    std::function<PagedSummary()> m_summaryReader;
    std::optional<PagedSummaryStatement> m_summaryStatement;
    std::shared_ptr<std::atomic_bool> m_asideCancel;  // set when the read on the side is no longer wanted
    bool m_summaryPending = false;
    bool m_more = false;       // a deferred list not yet read to its end
    quint64 m_generation = 0;  // a summary queued for an older select is dropped
    QString summarySelect() const { return m_summarySelect.isEmpty() ? m_select : m_summarySelect; }

    QString m_select, m_where, m_orderBy, m_summarySelect;
    std::optional<QVariantList> m_summaryParams;
    QVariantList m_params;
    QString m_pageColumns;
    QVariantList m_pageParams;
    QSqlRecord m_record;
    int m_count = 0;
    bool m_allLoaded = false;
    QMap<int, QVariant> m_captions;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageOrder;  // oldest first, so memory stays bounded while scrolling
    mutable QHash<int, double> m_sums;
    int m_tickColumn = -1;
    bool m_tickAll = false;
    // The keys ticked, or under "all" the keys unticked: what differs from the default.
    QSet<QString> m_tickFlipped;
};

// Every row of the list under its select's field names, for a printed list; `numbered` puts the
// running number "xh" first.
ReportData pagedReportData(PagedQueryModel& model, bool numbered = false);
