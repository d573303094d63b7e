/*
 * Serves a long SQL list to a view page by page. Opening a select resets the model with its first
 * page and, depending on the mode set, brings the count and footer sums along, reads them next or
 * leaves them for later; adopt() stores the select so that later reads can repeat it with a limit
 * and an offset. A deferred summary comes from the side connection or from the window's own, and
 * m_generation tells whether it still belongs to the list shown. Pages and sums are mutable
 * caches, so const getters such as data() and columnSum() may run SQL and throw.
 */
#include "core/db/pagedquerymodel.h"

#include <QTimer>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/datamodule.h"
#include "core/db/sidereader.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"

namespace {

// Thirty pages of a hundred rows hold at most 3000 rows in memory, unless the whole list was
// loaded.
constexpr int kPagesKept = 30;

// The grouping is built whole before any row is ordered or counted: told of the page's limit, the
// planner would read the ledger in the order of an index, row by row, to find the first groups early.
QString countedList(const QString& select, const QString& where)
{
    return QStringLiteral("with p as materialized (") + select + where + QStringLiteral(")");
}

// The current row's first `fields` values.
QVariantList rowValues(const QSqlQuery& q, int fields)
{
    QVariantList values;
    values.reserve(fields);
    for (int c = 0; c < fields; ++c)
        values << q.value(c);
    return values;
}

}  // namespace

PagedQueryModel::PagedQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

PagedQueryModel::~PagedQueryModel() { dropSummaryAside(); }

// The whole list in order and without a limit, so that read() can append one or take every row.
QString PagedQueryModel::listSql() const
{
    // A list counted with its first page is ordered by its own fields, so every later page too.
    if (m_countedWithFirstPage)
        return countedList(m_select, m_where) + QStringLiteral(" select * from p order by ") + m_orderBy;
    return m_select + m_where + QStringLiteral(" order by ") + m_orderBy;
}

// The inner statement is already cut to its page, so the look-ups run for those rows alone. The
// order is repeated outside because SQL does not promise that a subquery's order survives.
QString PagedQueryModel::pageSql(const QString& sql, const QString& orderBy, const QString& passed) const
{
    if (m_pageColumns.isEmpty())
        return sql;
    return QStringLiteral("select ") + m_pageColumns + passed + QStringLiteral(" from (") + sql + QStringLiteral(") r order by ") + orderBy;
}

QVariantList PagedQueryModel::pageParams(const QVariantList& params) const
{
    // Values bind by position, and the page columns' placeholders stand in the outer select, ahead
    // of the inner statement's.
    return m_pageColumns.isEmpty() ? params : m_pageParams + params;
}

// A negative `limit` reads every row and ignores `offset`. Rows are handed over one by one, so a
// caller that needs a single column need not hold the list.
void PagedQueryModel::read(int offset, int limit, const std::function<void(const QVariantList&)>& row) const
{
    QVariantList params = m_params;
    QString sql = listSql();
    if (limit >= 0) {
        sql += QStringLiteral(" limit ? offset ?");
        params << limit << offset;
    }
    QSqlQuery q(dm()->ADOConn());
    q.setForwardOnly(true);
    openQuery(q, pageSql(sql, m_orderBy), pageParams(params));
    const int n = q.record().count();
    while (q.next())
        row(rowValues(q, n));
}

void PagedQueryModel::setQuery(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params)
{
    // Page columns left from an earlier PagedSelect would otherwise be wrapped around this plain
    // select.
    m_pageColumns.clear();
    m_pageParams.clear();
    open(select, where, orderBy, params, -1);
}

void PagedQueryModel::setQuery(const PagedSelect& s)
{
    m_pageColumns = s.pageColumns;
    m_pageParams = s.pageParams;
    open(s.select, s.where, s.orderBy, s.params, -1);
}

void PagedQueryModel::setQuery(const PagedSelect& s, int rowCount)
{
    m_pageColumns = s.pageColumns;
    m_pageParams = s.pageParams;
    // A negative count means "not known" to open() and would set off a count, so it is raised to
    // 0.
    open(s.select, s.where, s.orderBy, s.params, std::max(rowCount, 0));
}

// Two statements: the first yields the field names the sums are built from, the second the page
// with the count and sums on each of its rows.
void PagedQueryModel::openCounted(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params)
{
    const QString list = countedList(select, where);
    QSqlQuery q(dm()->ADOConn());
    q.setForwardOnly(true);
    // The field names only: no row is built.
    openQuery(q, list + QStringLiteral(" select * from p limit 0"), params);
    // Taken before finish(), because the same query object runs the second statement.
    QSqlRecord record = q.record();
    q.finish();
    const int fields = record.count();
    // The count and sums as one row joined to each row of the page: a window over the whole list
    // would copy every row of it once more before the page is sorted out of it.
    QList<int> summed;
    // With columns 1 and 3 summed, t has the fields paged_n, paged_s1 and paged_s3, and `passed`
    // carries the same three through the page's outer select in the same order.
    QString totals = QStringLiteral(", t as materialized (select count(*) as paged_n");
    QString passed = QStringLiteral(", r.paged_n");
    for (int c : m_summed)
        if (c >= 0 && c < fields) {
            summed << c;
            // The names are the select's own fields, never input.
            const QString name = QStringLiteral("paged_s") + QString::number(c);
            totals += QStringLiteral(", sum(p.") + record.fieldName(c) + QStringLiteral(") as ") + name;
            passed += QStringLiteral(", r.") + name;
        }
    totals += QStringLiteral(" from p)");
    // The list's values are bound once although p is read twice, by t and by the page; only the
    // page size follows them.
    QVariantList firstParams = params;
    firstParams << kPageSize;
    openQuery(q,
              pageSql(list + totals + QStringLiteral(" select p.*, t.* from p cross join t order by ") + orderBy + QStringLiteral(" limit ?"),
                      orderBy, passed),
              pageParams(firstParams));
    Page first;
    QHash<int, double> sums;
    int count = 0;
    while (q.next()) {
        // The count and sums are the same on each row, so the first is enough. With 4 fields and
        // columns 1 and 3 summed, value 4 is the count, 5 the sum of column 1 and 6 that of column
        // 3. An empty list gives no row and leaves the count at 0.
        if (first.isEmpty()) {
            count = q.value(fields).toInt();
            for (int i = 0; i < summed.size(); ++i)
                sums[summed.at(i)] = q.value(fields + 1 + i).toDouble();
        }
        first << rowValues(q, fields);
    }
    q.finish();

    // All reading is done by now, so a query that throws cannot leave a reset begun and not ended.
    beginResetModel();
    adopt(select, where, orderBy, params, record, {{0, first}}, count);
    m_allLoaded = false;
    m_sums = sums;
    endResetModel();
}

// Picks how the list is opened. Reading whole and a count given by the caller both rule out the
// deferred and the counted way, since neither then needs a separate count.
void PagedQueryModel::open(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params, int knownCount)
{
    // Raised before anything is read, so a timer or side read still under way for the former
    // select finds itself out of date.
    ++m_generation;
    dropSummaryAside();
    m_summaryPending = false;
    m_more = false;
    if (m_deferred && !m_whole && !m_countedWithFirstPage && knownCount < 0) {
        openDeferred(select, where, orderBy, params);
        return;
    }
    // With a summary select of its own the list takes the ordinary way below, since the first page
    // could give only the sums of the list's select.
    if (m_countedWithFirstPage && !m_whole && knownCount < 0 && m_summarySelect.isEmpty()) {
        openCounted(select, where, orderBy, params);
        return;
    }
    QSqlQuery q(dm()->ADOConn());
    q.setForwardOnly(true);
    QVariantList firstParams = params;
    // Read whole, the statement has no limit clause, so these two values must be left out with it.
    if (!m_whole)
        firstParams << kPageSize << 0;
    const QString list = m_countedWithFirstPage ? countedList(select, where) + QStringLiteral(" select * from p") : select + where;
    openQuery(q, pageSql(list + QStringLiteral(" order by ") + orderBy + (m_whole ? QString() : QStringLiteral(" limit ? offset ?")), orderBy),
              pageParams(firstParams));
    QHash<int, Page> pages;
    QHash<int, double> sums;
    int count = 0;
    const QSqlRecord record = q.record();
    while (q.next()) {
        const QVariantList values = rowValues(q, record.count());
        if (m_whole) {
            for (int c : m_summed)
                sums[c] += values.value(c).toDouble();
        }
        // Row 250 goes to page 2. Under the page limit the count stays below a hundred here and
        // everything lands in page 0.
        pages[count / kPageSize] << values;
        ++count;
    }
    q.finish();
    // Read whole, the count and sums came with the rows. With a known count the sums stay empty,
    // and the summary query is saved.
    if (knownCount >= 0 && !m_whole) {
        count = knownCount;
    } else if (!m_whole) {
        const PagedSummary summary = readSummary(select, where, params, record);
        count = summary.count;
        sums = summary.sums;
    }

    beginResetModel();
    adopt(select, where, orderBy, params, record, pages, count);
    m_allLoaded = m_whole;
    m_sums = sums;
    endResetModel();
}

void PagedQueryModel::adopt(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params,
                            const QSqlRecord& record, const QHash<int, Page>& pages, int count)
{
    m_select = select;
    m_where = where;
    m_orderBy = orderBy;
    m_params = params;
    m_record = record;
    // Leaves the field names and types without the values of whichever row the query stood on.
    m_record.clearValues();
    m_count = count;
    m_pages = pages;
    if (!m_pages.contains(0))
        m_pages.insert(0, {});
    // A hash gives its keys in no set order, which does no harm: a list opened with more than page
    // 0 is wholly loaded, and then no page is dropped.
    m_pageOrder = m_pages.keys();
}

// Builds the statements without running them, so that the window's connection and the side
// connection read the same summary. No statements means that a reader must be called instead.
PagedQueryModel::SummaryPlan PagedQueryModel::summaryPlan(const QString& select, const QString& where, const QVariantList& params,
                                                          const QSqlRecord& record) const
{
    SummaryPlan plan;
    const QString list = QStringLiteral(" from (") + select + where + QStringLiteral(") t");
    if (m_summaryStatement) {
        if (!m_summaryStatement->counted) {
            // The count goes first because summaryOf() takes it from the first statement's row;
            // the figures then start at the beginning of the second row.
            plan.statements << SideStatement{QStringLiteral("select count(*)") + list, params};
            plan.figuresApart = true;
        }
        plan.statements << SideStatement{m_summaryStatement->sql, m_summaryStatement->params};
        plan.columns = m_summaryStatement->columns;
        return plan;
    }
    if (m_summaryReader)
        return plan;
    // The count and the footer's sums from one read of the whole list. The names are the
    // select's own fields, never input.
    QString aggregate = QStringLiteral("select count(*)");
    // A column outside the select is left out of both the SQL and plan.columns, which keeps each
    // figure's position matched to its column.
    for (int c : m_summed)
        if (c >= 0 && c < record.count()) {
            aggregate += QStringLiteral(", sum(t.") + record.fieldName(c) + QLatin1Char(')');
            plan.columns << c;
        }
    const QString from = m_summarySelect.isEmpty() ? select : m_summarySelect;
    plan.statements << SideStatement{aggregate + QStringLiteral(" from (") + from + where + QStringLiteral(") t"),
                                     m_summaryParams && !m_summarySelect.isEmpty() ? *m_summaryParams : params};
    return plan;
}

// With columns 2 and 5 and the row (340, 12.5, 80), the count is 340, column 2 sums to 12.5 and
// column 5 to 80. A missing row or value reads as 0.
PagedSummary PagedQueryModel::summaryOf(const SummaryPlan& plan, const QList<QVariantList>& rows)
{
    PagedSummary summary;
    const QVariantList counted = rows.value(0);
    summary.count = counted.value(0).toInt();
    const QVariantList figures = plan.figuresApart ? rows.value(1) : counted.mid(1);
    for (int i = 0; i < plan.columns.size(); ++i)
        summary.sums[plan.columns.at(i)] = figures.value(i).toDouble();
    return summary;
}

PagedSummary PagedQueryModel::readSummary(const QString& select, const QString& where, const QVariantList& params,
                                          const QSqlRecord& record) const
{
    PagedSummary summary;
    if (m_summaryReader) {
        summary = m_summaryReader();
        // A negative count keeps the reader's sums and has only the count read below.
        if (summary.count >= 0)
            return summary;
        QSqlQuery q(dm()->ADOConn());
        q.setForwardOnly(true);
        const QString from = m_summarySelect.isEmpty() ? select : m_summarySelect;
        openQuery(q, QStringLiteral("select count(*) from (") + from + where + QStringLiteral(") t"),
                  m_summaryParams && !m_summarySelect.isEmpty() ? *m_summaryParams : params);
        summary.count = q.next() ? q.value(0).toInt() : 0;
        return summary;
    }
    const SummaryPlan plan = summaryPlan(select, where, params, record);
    QList<QVariantList> rows;
    QSqlQuery q(dm()->ADOConn());
    q.setForwardOnly(true);
    for (const SideStatement& s : plan.statements) {
        openQuery(q, s.sql, s.params);
        // A statement without a row still adds an empty one, so the figures' row keeps its place
        // after the count's.
        rows << (q.next() ? rowValues(q, q.record().count()) : QVariantList());
        q.finish();
    }
    return summaryOf(plan, rows);
}

void PagedQueryModel::openDeferred(const QString& select, const QString& where, const QString& orderBy, const QVariantList& params)
{
    QSqlQuery q(dm()->ADOConn());
    q.setForwardOnly(true);
    QVariantList firstParams = params;
    firstParams << kPageSize << 0;
    openQuery(q, pageSql(select + where + QStringLiteral(" order by ") + orderBy + QStringLiteral(" limit ? offset ?"), orderBy),
              pageParams(firstParams));
    const QSqlRecord record = q.record();
    Page first;
    while (q.next())
        first << rowValues(q, record.count());
    q.finish();

    beginResetModel();
    // The count is provisional: it covers the rows read so far, until fetchMore() or the summary
    // raises it.
    adopt(select, where, orderBy, params, record, {{0, first}}, int(first.size()));
    // A full page may have more behind it. A list of exactly 100 rows is taken to go on until
    // fetchMore() reads an empty page or the summary arrives.
    m_more = first.size() == kPageSize;
    m_allLoaded = false;
    m_sums.clear();
    // A list shorter than a page is whole in hand: its count and its own sums need no read.
    const bool ownSums = m_summaryStatement && m_summaryStatement->ownSums;
    // Even a short list must wait for figures that come from somewhere other than its own rows.
    m_summaryPending = m_more || m_summaryReader || (m_summaryStatement && !ownSums) || !m_summarySelect.isEmpty();
    if (!m_summaryPending)
        for (int c : ownSums ? m_summaryStatement->columns : m_summed)
            if (c >= 0 && c < record.count()) {
                double sum = 0;
                for (const QVariantList& row : first)
                    sum += row.value(c).toDouble();
                m_sums[c] = sum;
            }
    endResetModel();
    if (!m_summaryPending)
        return;
    // Copied into the timer's call, which compares it with the member's value at that later
    // moment.
    const quint64 generation = m_generation;
    QTimer::singleShot(
        m_summaryDelay, this,
        [this, generation] {
            // True from readSummaryAside() means that the answer will come through its callback;
            // false means that the read has to be done here, on the window's connection.
            if (generation != m_generation || readSummaryAside())
                return;
            // Nothing may leave the event loop by an exception: a footer that cannot be read stays
            // empty, and whoever asks for it next reads it again and hears why it failed.
            try {
                finishSummary();
            } catch (const std::exception&) {
                // The summary is still pending at this point, because the failed read never
                // reached adoptSummary().
                Q_EMIT summaryChanged();
            }
        });
}

// May block on SQL and may throw. The pending flag is cleared only after a successful read, so a
// failed one can be tried again by the next caller.
void PagedQueryModel::finishSummary()
{
    if (!m_summaryPending)
        return;
    const PagedSummary summary = readSummary(m_select, m_where, m_params, m_record);
    // A side read still running would bring the same figures a second time.
    dropSummaryAside();
    adoptSummary(summary);
}

bool PagedQueryModel::readSummaryAside()
{
    const SummaryPlan plan = summaryPlan(m_select, m_where, m_params, m_record);
    TF_DataModule* module = nullptr;
    try {
        // Without a data module there is no side connection; the caller then falls back to
        // finishSummary().
        module = dm();
    } catch (const DbError&) {
        return false;
    }
    // Rows written in the window's open transaction are seen by its own connection only.
    if (plan.statements.isEmpty() || module->transactionDepth > 0)
        return false;
    SideReader* side = module->sideReader();
    if (!side)
        return false;
    dropSummaryAside();
    // Each read gets its own flag. It asks the side reader to stop and also serves as the read's
    // identity when the answer comes.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_asideCancel = cancel;
    const quint64 generation = m_generation;
    side->read(
        plan.statements, this,
        [this, plan, generation, cancel](const SideResult& result) {
            // Drops the answer if another list was opened, if this read was replaced or given up,
            // or if finishSummary() has brought the figures in the meantime.
            if (generation != m_generation || cancel != m_asideCancel || !m_summaryPending)
                return;
            // The read is over, so its flag is let go without being set.
            m_asideCancel.reset();
            if (result.error.isEmpty()) {
                adoptSummary(summaryOf(plan, result.rows));
                return;
            }
            // Read again here, where a failure is told as every other read's.
            try {
                finishSummary();
            } catch (const std::exception&) {
                Q_EMIT summaryChanged();
            }
        },
        cancel);
    return true;
}

// Setting the flag reaches the side reader, which shares it; letting go of it makes a late
// callback fail its comparison.
void PagedQueryModel::dropSummaryAside()
{
    if (m_asideCancel)
        *m_asideCancel = true;
    m_asideCancel.reset();
}

// Turns the provisional row count into the true one and tells the views by inserting or removing
// rows at the end, so the rows already shown stay where they are.
void PagedQueryModel::adoptSummary(const PagedSummary& summary)
{
    // Cleared before the row signals, since a view may ask canFetchMore() while handling them; a
    // page fetched then would be appended twice over.
    m_summaryPending = false;
    m_more = false;
    m_sums = summary.sums;
    // The rows not yet scrolled to come within reach; rows deleted meanwhile by another
    // workstation leave the end.
    const int count = std::max(summary.count, 0);
    // From 100 rows to 340, rows 100 to 339 are announced without being read; page() reads them
    // when they come into sight.
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    Q_EMIT summaryChanged();
}

bool PagedQueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void PagedQueryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more)
        return;
    Page p;
    // Read before the insertion is announced, so a failure leaves the model as it was.
    read(m_count, kPageSize, [&](const QVariantList& row) { p << row; });
    // A page that is short or empty marks the end of the list.
    m_more = p.size() == kPageSize;
    if (p.isEmpty())
        return;
    // While m_more is set each page read was full, so the count is a multiple of the page size:
    // 200 rows make the next page number 2.
    const int index = m_count / kPageSize;
    beginInsertRows({}, m_count, m_count + int(p.size()) - 1);
    if (!m_allLoaded && m_pageOrder.size() >= kPagesKept)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << index;
    m_pages.insert(index, p);
    m_count += int(p.size());
    endInsertRows();
}

void PagedQueryModel::clear()
{
    // Anything still on its way for the old list must not fill the emptied one.
    ++m_generation;
    dropSummaryAside();
    m_summaryPending = false;
    m_more = false;
    beginResetModel();
    m_select.clear();
    m_where.clear();
    m_orderBy.clear();
    m_params.clear();
    m_pageColumns.clear();
    m_pageParams.clear();
    m_record = QSqlRecord();
    m_count = 0;
    m_allLoaded = false;
    m_pages.clear();
    m_pageOrder.clear();
    m_sums.clear();
    // Ticks are forgotten here but not by setQuery(), while the captions, the tick column and the
    // summary settings stay.
    m_tickAll = false;
    m_tickFlipped.clear();
    endResetModel();
}

// A flipped key is the opposite of the default: under "all" a key in the set is unticked,
// otherwise it is ticked. Keys compare as text, so the number 17 and the string "17" share a tick.
bool PagedQueryModel::isTicked(const QVariant& key) const { return m_tickAll != m_tickFlipped.contains(key.toString()); }

void PagedQueryModel::setTicked(const QVariant& key, bool ticked)
{
    // Past this test the key's state has to change, so adding it to the set or taking it out is
    // enough.
    if (isTicked(key) == ticked)
        return;
    const QString k = key.toString();
    if (m_tickFlipped.contains(k))
        m_tickFlipped.remove(k);
    else
        m_tickFlipped.insert(k);
    tickedRowsChanged();
}

void PagedQueryModel::setAllTicked(bool ticked)
{
    m_tickAll = ticked;
    // The set lists exceptions to the old default and would mean the reverse under the new one.
    m_tickFlipped.clear();
    tickedRowsChanged();
}

void PagedQueryModel::tickedRowsChanged()
{
    // Keys are not mapped to rows, so the whole tick column is repainted. An empty list has no
    // valid index to name.
    if (m_tickColumn >= 0 && m_count > 0)
        Q_EMIT dataChanged(index(0, m_tickColumn), index(m_count - 1, m_tickColumn), {Qt::CheckStateRole});
    Q_EMIT ticksChanged();
}

QVariantList PagedQueryModel::tickedKeys() const
{
    QVariantList keys;
    // Spares reading the whole list when no key can be ticked.
    if (m_tickColumn < 0 || m_select.isEmpty() || (!m_tickAll && m_tickFlipped.isEmpty()))
        return keys;
    // The pages held stay as they are: a list of a hundred thousand rows is read once, not kept.
    read(0, -1, [&](const QVariantList& row) {
        const QVariant key = row.value(m_tickColumn);
        if (isTicked(key))
            keys << key;
    });
    return keys;
}

// Gives the page from memory or reads it. The reference points into m_pages and must be used
// before another page is read, which may drop or move it.
const PagedQueryModel::Page& PagedQueryModel::page(int index) const
{
    auto it = m_pages.constFind(index);
    if (it != m_pages.constEnd())
        return it.value();
    Page p;
    read(index * kPageSize, kPageSize, [&](const QVariantList& row) { p << row; });
    // The page read longest ago goes, even if it was looked at since. The read above comes first,
    // so its failure costs no page held.
    if (!m_allLoaded && m_pageOrder.size() >= kPagesKept)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << index;
    return m_pages.insert(index, p).value();
}

void PagedQueryModel::loadAll()
{
    if (m_allLoaded || m_select.isEmpty())
        return;
    // A printed or exported list carries its footer.
    finishSummary();
    // Gathered apart and swapped in after the last row, so a read that fails half way leaves the
    // pages held as they were.
    QHash<int, Page> pages;
    int n = 0;
    read(0, -1, [&](const QVariantList& row) {
        pages[n / kPageSize] << row;
        ++n;
    });
    m_pages = pages;
    m_pageOrder = pages.keys();
    // From here on page() and fetchMore() drop nothing, and a report can walk the rows without
    // further SQL.
    m_allLoaded = true;
    // Rows added or removed meanwhile by another workstation show now.
    if (n != m_count) {
        beginResetModel();
        m_count = n;
        endResetModel();
    }
}

int PagedQueryModel::rowOf(const QString& field, const QString& value) const
{
    // The search numbers the rows by putting row_number() in front of the select's own columns,
    // which means cutting off the seven characters of "select "; a select that starts otherwise
    // cannot be searched.
    if (m_record.indexOf(field) < 0 || !m_select.startsWith(QLatin1String("select "), Qt::CaseInsensitive))
        return -1;
    // The field is one of the select's own names, never input.
    const QString numbered = QStringLiteral("select row_number() over (order by ") + m_orderBy + QStringLiteral(") as paged_rn, ")
                             + m_select.mid(7) + m_where;
    QVariantList params = m_params;
    // Bound last, as its placeholder stands after those of the select.
    params << value;
    const QVariant rn = getSqlVariant(QStringLiteral("select t.paged_rn from (") + numbered + QStringLiteral(") t where t.") + field
                                          + QStringLiteral("=? order by t.paged_rn limit 1"),
                                      params);
    if (rn.isNull())
        return -1;
    // A row beyond what a deferred list has read yet brings the rest within reach.
    if (rn.toInt() > m_count)
        const_cast<PagedQueryModel*>(this)->finishSummary();
    // row_number() counts from 1 and the model's rows from 0.
    return rn.toInt() - 1;
}

int PagedQueryModel::loadedRowCount() const
{
    int n = 0;
    for (const Page& p : m_pages)
        n += int(p.size());
    return n;
}

// Settles a pending summary first, so the answer is the full count and not just the rows scrolled
// to; this can block and throw.
int PagedQueryModel::totalRows() const
{
    const_cast<PagedQueryModel*>(this)->finishSummary();
    return m_count;
}

double PagedQueryModel::columnSum(int column) const
{
    if (column < 0 || column >= m_record.count() || m_select.isEmpty())
        return 0;
    const_cast<PagedQueryModel*>(this)->finishSummary();
    // The caller's figures need not be sums of the list's columns, so a column without one gives 0
    // rather than a sum of its own.
    if (m_summaryReader || m_summaryStatement)
        return m_sums.value(column);
    // A column outside m_summed costs one aggregate the first time it is asked for and is then
    // kept with the other sums.
    auto it = m_sums.constFind(column);
    if (it != m_sums.constEnd())
        return it.value();
    const QVariant sum = getSqlVariant(QStringLiteral("select sum(t.") + m_record.fieldName(column) + QStringLiteral(") from (")
                                           + summarySelect() + m_where + QStringLiteral(") t"),
                                       m_summaryParams && !m_summarySelect.isEmpty() ? *m_summaryParams : m_params);
    // SQL sums no rows to null, which is kept as 0.
    return m_sums[column] = sum.isNull() ? 0.0 : sum.toDouble();
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int PagedQueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_record.count(); }

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_record.count())
        return {};
    if (index.column() == m_tickColumn && role == Qt::CheckStateRole) {
        // The edit role gives the key itself, which the display role hides in this column.
        const QVariant key = data(index, Qt::EditRole);
        // A row that is gone has no key and so gets no check box.
        return key.isValid() ? QVariant(isTicked(key) ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The check box stands in the key's place, so no text is drawn beside it.
    if (index.column() == m_tickColumn && role == Qt::DisplayRole)
        return {};
    // May run a query while the view paints, when the row's page is not in memory.
    const Page& p = page(index.row() / kPageSize);
    // Row 250 is entry 50 of page 2.
    const int i = index.row() % kPageSize;
    // A row deleted meanwhile by another workstation leaves the last page short.
    return i < p.size() ? p.at(i).value(index.column()) : QVariant();
}

// Nothing but the check boxes can be edited; the tick goes to the row's key, so it follows the row
// when the order changes.
bool PagedQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != m_tickColumn || role != Qt::CheckStateRole)
        return false;
    const QVariant key = data(index, Qt::EditRole);
    if (!key.isValid())
        return false;
    setTicked(key, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PagedQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // With no tick column its number is -1, which no valid index has.
    if (index.isValid() && index.column() == m_tickColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A caption set by the window wins over the select's field name; a section with neither
        // falls through to Qt's default.
        if (m_captions.contains(section))
            return m_captions.value(section);
        if (section >= 0 && section < m_record.count())
            return m_record.fieldName(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // Kept by column number and not cleared when another select is opened, so windows need to set
    // them once as long as the columns keep their places.
    m_captions[section] = value;
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

ReportData pagedReportData(PagedQueryModel& m, bool numbered)
{
    // Has every row in memory before the loops, which would otherwise fetch page after page and
    // drop earlier ones.
    m.loadAll();
    ReportData data;
    if (numbered)
        data.columns << QStringLiteral("xh");
    for (int c = 0; c < m.columnCount(); ++c)
        data.columns << m.record().fieldName(c);
    for (int r = 0; r < m.rowCount(); ++r) {
        QVariantList row;
        // Goes first in each row, as "xh" does among the columns, or the values would sit under
        // the wrong names.
        if (numbered)
            row << r + 1;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c), Qt::EditRole);
        data.rows << row;
    }
    return data;
}
