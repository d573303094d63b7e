/*
 * Builds the SQL that PostgreSQL and SQLite want written differently, and runs the operations
 * whose steps differ: transactions, locks, schema reads, bulk updates and bulk deletes. Functions
 * given a SqlEngine build text or answer a question about the engine; those given a connection
 * find its engine through engineOf. ValueRows and RowUpdate gather rows first and then bind them
 * together, as arrays on PostgreSQL and as JSON or a values list on SQLite. Many failures are
 * thrown as DbError, while beginning and committing return the QSqlError. The statement counter is
 * shared by the whole process.
 */
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

#include <QSqlDatabase>
#include <algorithm>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLocale>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <charconv>
#include <cmath>

#include "platform/dberror.h"

namespace SqlDialect {

namespace {
// Atomic, so connections on different threads can count without a lock.
std::atomic<quint64> g_statements{0};
}  // namespace

void countStatements(int n) { g_statements += quint64(n); }
quint64 statementCount() { return g_statements.load(); }

// PostgreSQL amount columns keep six decimals, so a sum computed here is rounded the same way
// before it is compared or stored: 1.23456789 becomes 1.234568. SQLite does not enforce the scale
// and keeps the double as it is.
double storedSum(SqlEngine engine, double value)
{
    return engine == SqlEngine::Postgres ? std::round(value * 1e6) / 1e6 : value;
}

// The list of value columns is sized from the member, since the parameter has been moved from by
// then. This needs m_columns declared before m_values.
ValueRows::ValueRows(SqlEngine engine, std::vector<std::pair<QString, Kind>> columns)
    : m_engine(engine), m_columns(std::move(columns)), m_values(m_columns.size())
{
}

namespace {

// The shortest text that reads back as the same double: 0.1 stays "0.1".
QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// An element of an array literal: texts quoted with their quotes and backslashes escaped.
QString arrayElement(const QVariant& v, ValueRows::Kind kind)
{
    // Unquoted, NULL is the null element. A text that happens to say NULL is quoted below and
    // stays a text.
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (kind) {
    case ValueRows::Kind::Number: return shortest(v.toDouble());
    case ValueRows::Kind::Integer: return QString::number(v.toLongLong());
    case ValueRows::Kind::Text: break;
    }
    QString t = v.toString();
    // Backslashes go first; the other way round, those put before the quotes would be doubled
    // themselves. The text a"b becomes "a\"b".
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

// Stores a row by column for PostgreSQL and as one JSON array for SQLite. After the rows (1, a)
// and (2, b), PostgreSQL has the lists 1,2 and "a","b", while SQLite has [1,"a"] and [2,"b"].
void ValueRows::add(const QVariantList& row)
{
    QJsonArray json;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // A row shorter than the columns is filled up with nulls, which keeps the columns' lists
        // equally long; surplus values are ignored.
        const QVariant v = int(c) < row.size() ? row.at(int(c)) : QVariant();
        const Kind kind = m_columns[c].second;
        if (m_engine == SqlEngine::Postgres)
            m_values[c] << arrayElement(v, kind);
        else if (v.isNull())
            json.append(QJsonValue::Null);
        else if (kind == Kind::Text)
            json.append(v.toString());
        else if (kind == Kind::Integer)
            json.append(v.toLongLong());
        else
            json.append(v.toDouble());
    }
    if (m_engine != SqlEngine::Postgres)
        m_json << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    ++m_rows;
}

// The rows as something to select from, with placeholders that params() fills. For columns id and
// name under the alias v, PostgreSQL gets unnest(cast(? as bigint[]), cast(? as text[])) as v(id,
// name); SQLite gets a subselect over json_each(?) that picks $[0] and $[1]. Names and alias go
// into the text as they are, so they must be valid identifiers.
QString ValueRows::table(const QString& alias) const
{
    QStringList names, parts;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        names << m_columns[c].first;
        if (m_engine == SqlEngine::Postgres) {
            const Kind kind = m_columns[c].second;
            // The array arrives as a text literal, and the cast gives it its element type.
            parts << QStringLiteral("cast(? as %1[])")
                         .arg(kind == Kind::Text ? QStringLiteral("text") : kind == Kind::Integer ? QStringLiteral("bigint")
                                                                                                 : QStringLiteral("numeric"));
        } else {
            parts << QStringLiteral("json_extract(value,'$[%1]') as %2").arg(c).arg(m_columns[c].first);
        }
    }
    if (m_engine == SqlEngine::Postgres)
        return QStringLiteral("unnest(%1) as %2(%3)").arg(parts.join(QStringLiteral(", ")), alias, names.join(QStringLiteral(", ")));
    return QStringLiteral("(select %1 from json_each(?)) as %2").arg(parts.join(QStringLiteral(", ")), alias);
}

// Matches the placeholders of table() in number and order: one array per column on PostgreSQL, a
// single JSON text on SQLite. With no rows added these are "{}" and "[]", which yield no rows.
QVariantList ValueRows::params() const
{
    QVariantList params;
    if (m_engine == SqlEngine::Postgres) {
        for (const QStringList& column : m_values)
            params << QString(QLatin1Char('{') + column.join(QLatin1Char(',')) + QLatin1Char('}'));
    } else {
        params << QString(QLatin1Char('[') + m_json.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return params;
}

// A driver other than QPSQL is treated as SQLite.
SqlEngine engineOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? SqlEngine::Postgres : SqlEngine::Sqlite;
}

namespace {

// Every amount and quantity column's type.
const QString kNumericType = QStringLiteral("numeric(28,6)");

}  // namespace

// A bare 0 would be an integer; this one has the type of the amount columns.
QString numericZero() { return QStringLiteral("cast(0 as ") + kNumericType + QLatin1Char(')'); }

// Both engines accept the same text, so the engine is not looked at. The Bit column is not null
// with a default of 0, which lets it be added to a table that already has rows.
QString columnSql(SqlEngine, const ColumnDef& column)
{
    switch (column.type) {
    case ColumnType::Varchar:
        return QStringLiteral("%1 varchar(%2) null").arg(column.name).arg(column.width);
    case ColumnType::Numeric:
        return column.name + QLatin1Char(' ') + kNumericType + QStringLiteral(" null");
    case ColumnType::Int:
        return column.name + QStringLiteral(" integer null");
    case ColumnType::Bit:
        return column.name + QStringLiteral(" integer not null default 0");
    case ColumnType::Text:
        return column.name + QStringLiteral(" text null");
    }
    return {};
}

QString createTableSql(SqlEngine engine, const QString& table, const std::vector<ColumnDef>& columns, int fillFactor)
{
    QString sql = QStringLiteral("create table ") + table + QStringLiteral(" (id ");
    // "By default" lets an insert bring its own id, which "always" would refuse.
    sql += engine == SqlEngine::Postgres
        ? QStringLiteral("integer generated by default as identity constraint pk_%1 primary key").arg(table)
        // AUTOINCREMENT so an id is never handed out twice, as a counter column never is.
        : QStringLiteral("integer constraint pk_%1 primary key autoincrement").arg(table);
    for (const ColumnDef& c : columns)
        sql += QStringLiteral(", ") + columnSql(engine, c);
    sql += QLatin1Char(')') + storageClause(engine, fillFactor);
    return sql;
}

QString addColumnSql(SqlEngine engine, const QString& table, const ColumnDef& column)
{
    return QStringLiteral("alter table %1 add column %2").arg(table, columnSql(engine, column));
}

// Without carried columns the text is the same for both engines, so the engine named here makes no
// difference.
QString createIndexSql(const QString& table, const QStringList& columns, bool unique)
{
    return createIndexSql(SqlEngine::Sqlite, table, columns, {}, unique, false);
}

QString createIndexSql(SqlEngine engine, const QString& table, const QStringList& columns, const QStringList& carried, bool unique,
                       bool ifMissing)
{
    // An empty text means the engine does not do this, and the caller must not run it. Where it
    // does, the carried columns follow the key columns as ordinary index columns, so a unique
    // index would count them in too.
    if (!carried.isEmpty() && !indexesCarryColumns(engine))
        return {};
    const QString name = indexName(table, columns);
    return QStringLiteral("create %1index %2%3 on %4 (%5)")
        .arg(unique ? QStringLiteral("unique ") : QString(), ifMissing ? QStringLiteral("if not exists ") : QString(), name, table,
             (columns + carried).join(QLatin1Char(',')));
}

// Built from the key columns only, so the same keys with other carried columns give the same name.
// Lower case matches what indexes() returns.
QString indexName(const QString& table, const QStringList& columns)
{
    return (QStringLiteral("ix_") + table + QLatin1Char('_') + columns.join(QLatin1Char('_'))).toLower();
}

bool indexesCarryColumns(SqlEngine engine) { return engine == SqlEngine::Sqlite; }

// Rewrites an "in" list as equalities for PostgreSQL: "kind in (1, 2)" becomes "(kind=1 or
// kind=2)". Another shape of condition, or the other engine, gets its text back unchanged. The
// list is cut at its commas, so a quoted value must not contain one.
QString partialIndexCondition(SqlEngine engine, const QString& condition)
{
    static const QRegularExpression list(QStringLiteral("^\\s*(\\w+)\\s+in\\s*\\(([^()]*)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = list.match(condition);
    if (engine != SqlEngine::Postgres || !m.hasMatch())
        return condition;
    QStringList equal;
    for (const QString& value : m.captured(2).split(QLatin1Char(',')))
        equal << m.captured(1) + QLatin1Char('=') + value.trimmed();
    return QLatin1Char('(') + equal.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

bool filtersReachIntoUnion(SqlEngine engine) { return engine == SqlEngine::Postgres; }

// Wraps the column in an expression that leaves its value alone but keeps the planner from using a
// plain index on it. SQLite has the unary plus for this; PostgreSQL appends an empty text, which
// suits text columns only. With sqliteOnly, PostgreSQL gets the bare column.
QString unindexedColumn(SqlEngine engine, const QString& column, bool sqliteOnly)
{
    if (engine == SqlEngine::Postgres)
        return sqliteOnly ? column : QStringLiteral("(") + column + QStringLiteral("||'')");
    return QStringLiteral("(+") + column + QLatin1Char(')');
}

// Reads the whole table list on each call, so a loop over many names does better to call tables()
// once.
bool tableExists(const QSqlDatabase& db, const QString& table)
{
    return tables(db).contains(table.toLower());
}

QStringList tables(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Only real tables of the current schema, no views. SQLite's own tables, such as the one
    // behind autoincrement, are left out.
    if (engineOf(db) == SqlEngine::Postgres)
        q.exec(QStringLiteral("select table_name from information_schema.tables "
                              "where table_schema = current_schema() and table_type = 'BASE TABLE'"));
    else
        q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"));
    // An empty list reads as an empty database, which start-up fills: a failure must not look like one.
    if (q.lastError().isValid() || !q.isActive())
        throw DbError(QStringLiteral("无法读取数据库的表目录：%1").arg(q.lastError().text().trimmed()));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    names.sort();
    return names;
}

// Lower case and sorted, ready to compare with indexName(). The list also holds indexes the engine
// made by itself for keys.
QStringList indexes(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (engineOf(db) == SqlEngine::Postgres)
        q.exec(QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
    else
        q.exec(QStringLiteral("select name from sqlite_master where type = 'index'"));
    // As in tables(), a failed read must not pass for an empty catalogue.
    if (q.lastError().isValid() || !q.isActive())
        throw DbError(QStringLiteral("无法读取数据库的索引目录：%1").arg(q.lastError().text().trimmed()));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    names.sort();
    return names;
}

namespace {

// Waits until no other transaction holds the key, then holds it until this one commits or rolls
// back. It needs an open transaction: outside one the lock would be gone as soon as the select
// ended. SQLite needs nothing here, since beginTransaction() already admits one writer at a time.
void lock(const QSqlDatabase& db, qint64 key)
{
    if (engineOf(db) != SqlEngine::Postgres)
        return;
    const QString sql = QStringLiteral("select pg_advisory_xact_lock(?)");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), sql);
    q.addBindValue(key);
    // Counted before it runs, so a statement that fails is counted as well.
    countStatements();
    if (!q.exec())
        throw DbError(q.lastError().text(), sql);
}

}  // namespace

void lockUntilCommit(const QSqlDatabase& db, qint64 key) { lock(db, key); }

// Takes the lock and changes the planning mode in one round trip. Generic plans are made without
// looking at the bound values, so a prepared statement is not planned anew for each set. The final
// true limits the setting to the transaction. The single placeholder is the lock's key.
QString lockWithGenericPlansSql(SqlEngine engine)
{
    if (engine != SqlEngine::Postgres)
        return {};
    return QStringLiteral("select pg_advisory_xact_lock(?), set_config('plan_cache_mode', 'force_generic_plan', true)");
}

// Joins at most one row of `table`: the first in `order` that meets `conditions`. Inside both
// texts the sought table is called b, while `alias` is its name for the rest of the query. With
// conditions "b.item=l.item" and order "b.day desc", each l gets the latest row of its item, or
// nulls when there is none.
QString firstRowJoin(SqlEngine engine, const QString& table, const QString& alias, const QString& conditions, const QString& order)
{
    const QString sought = QStringLiteral(" from ") + table + QStringLiteral(" b where ") + conditions + QStringLiteral(" order by ") + order
                           + QStringLiteral(" limit 1");
    if (engine == SqlEngine::Postgres)
        return QStringLiteral(" left join lateral (select b.*") + sought + QStringLiteral(") ") + alias + QStringLiteral(" on true");
    // SQLite has no lateral join, so the subselect finds the row's id and the join fetches the row
    // by it; the table must have an id column.
    return QStringLiteral(" left join ") + table + QLatin1Char(' ') + alias + QStringLiteral(" on ") + alias + QStringLiteral(".id=(select b.id")
           + sought + QLatin1Char(')');
}

// The statements are to be run in the order given and inside one transaction on PostgreSQL: the
// settings and the temporary table both end with it, so with each statement committed alone the
// later ones would find neither. SQLite needs one ordinary statement.
std::vector<BoundStatement> insertSelectStatements(SqlEngine engine, const QString& target, const QString& select, const QVariantList& params)
{
    if (engine != SqlEngine::Postgres)
        return {{QStringLiteral("insert into ") + target + QLatin1Char(' ') + select, params}};
    // A new table's select cannot be prepared: each value is read back from a setting of the
    // transaction, which the select's workers share.
    QString rows;
    QStringList settings;
    bool quoted = false;
    // A question mark inside a quoted text is part of the text. A doubled quote, as in 'it''s ?',
    // flips the flag twice and so leaves it as it was.
    for (const QChar ch : select) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch == QLatin1Char('?') && !quoted) {
            // The first placeholder becomes current_setting('pharvel.v1'), the second v2, in the
            // order of `params`. The values come back as text, so the select has to cast them
            // where another type is wanted.
            const QString name = QStringLiteral("'pharvel.v%1'").arg(settings.size() + 1);
            settings << QStringLiteral("set_config(") + name + QStringLiteral(", cast(? as text), true)");
            rows += QStringLiteral("current_setting(") + name + QLatin1Char(')');
        } else {
            rows += ch;
        }
    }
    std::vector<BoundStatement> steps;
    if (!settings.isEmpty())
        steps.push_back({QStringLiteral("select ") + settings.join(QLatin1Char(',')), params});
    steps.push_back({QStringLiteral("create temp table pharvel_rows on commit drop as ") + rows, {}});
    // The columns are matched by position, so the select must yield them in the target's order.
    steps.push_back({QStringLiteral("insert into ") + target + QStringLiteral(" select * from pharvel_rows"), {}});
    // Dropped at once, not left to the commit, so a second insert in the same transaction can use
    // the name again.
    steps.push_back({QStringLiteral("drop table pharvel_rows"), {}});
    return steps;
}

// An invalid QSqlError means the transaction is open. On SQLite "begin immediate" takes the write
// lock at the start; a plain begin would take it at the first write, where the transaction could
// fail as busy after work was already done.
QSqlError beginTransaction(QSqlDatabase db)
{
    if (engineOf(db) == SqlEngine::Postgres)
        return db.transaction() ? QSqlError() : db.lastError();
    QSqlQuery q(db);
    // Each try waits the connection's busy timeout. Under load another workstation's saves can
    // follow one another so closely that one wait never finds the lock free; the pause between
    // tries differs per try so two waiting workstations do not keep meeting.
    for (int attempt = 1;; ++attempt) {
        if (q.exec(QStringLiteral("begin immediate")))
            return {};
        // An error other than a busy database comes back at once, as waiting would not cure it.
        if (attempt >= kBusyBeginAttempts || !isBusy(q.lastError()))
            return q.lastError();
        // Between 20 and 119 milliseconds; the upper bound is not included.
        QThread::msleep(QRandomGenerator::global()->bounded(20, 120));
    }
}

bool isBusy(const QSqlError& e)
{
    // SQLite's primary codes SQLITE_BUSY and SQLITE_LOCKED (extended codes keep them in the low byte).
    bool number = false;
    // The extended code 517 is 2 * 256 + 5, so the mask gives 5, busy. The test only makes sense
    // for SQLite's codes, and beginTransaction() asks it only on that branch.
    const int code = e.nativeErrorCode().toInt(&number) & 0xff;
    return number && (code == 5 || code == 6);
}

// On SQLite the transaction was begun by a statement, so it is ended by one too. A commit refused
// as busy leaves the transaction open, and the caller still has to retry it or roll back.
QSqlError commitTransaction(QSqlDatabase db)
{
    if (engineOf(db) == SqlEngine::Postgres)
        return db.commit() ? QSqlError() : db.lastError();
    QSqlQuery q(db);
    return q.exec(QStringLiteral("commit")) ? QSqlError() : q.lastError();
}

// The outcome is dropped. With no transaction open the SQLite statement merely fails, so a caller
// cleaning up need not know how far it got.
void rollbackTransaction(QSqlDatabase db)
{
    if (engineOf(db) == SqlEngine::Postgres) {
        db.rollback();
        return;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("rollback"));
}

// With 0 the write-ahead log is no longer copied into the database on commit and grows until
// checkpointLog() runs or copying is turned on again; 1000 pages is SQLite's usual setting. It
// applies to this connection only.
void setLogCopiedOnCommit(const QSqlDatabase& db, bool on)
{
    if (!keepsLogToCopy(engineOf(db)))
        return;
    QSqlQuery q(db);
    q.exec(on ? QStringLiteral("pragma wal_autocheckpoint=1000") : QStringLiteral("pragma wal_autocheckpoint=0"));
}

bool keepsLogToCopy(SqlEngine engine) { return engine == SqlEngine::Sqlite; }

// A passive checkpoint copies what it can without waiting for readers or writers, so part of the
// log may remain for a later call.
void checkpointLog(const QSqlDatabase& db)
{
    if (!keepsLogToCopy(engineOf(db)))
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma wal_checkpoint(passive)")))
        throw DbError(q.lastError().text().trimmed(), q.lastQuery());
}

// The limit bounds how many rows are examined per index, which keeps the second statement short on
// large tables. Failures are ignored: the statistics change the speed of queries, not their
// results.
void refreshPlannerStatistics(const QSqlDatabase& db)
{
    if (engineOf(db) != SqlEngine::Sqlite)
        return;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("pragma analysis_limit=1000")))
        q.exec(QStringLiteral("pragma optimize"));
}

// Seconds since 1970 by the database's clock. On PostgreSQL clock_timestamp() moves on inside a
// transaction, where now() would stay at its start.
QString nowSecondsSql(SqlEngine engine)
{
    return engine == SqlEngine::Sqlite ? QStringLiteral("cast(strftime('%s','now') as integer)")
                                       : QStringLiteral("cast(extract(epoch from clock_timestamp()) as bigint)");
}

// Writes a compacted copy of the database to the bound path, which must not already be a file with
// content. The empty text tells the caller that the engine has no such statement.
QString copyIntoFileSql(SqlEngine engine)
{
    return engine == SqlEngine::Sqlite ? QStringLiteral("vacuum into ?") : QString();
}

namespace {

// The product of the factors over a row of `row` ("new", "old", a transition table's alias).
QString product(const QString& row, const QStringList& factors)
{
    // Row n with the factors qty and price gives n.qty*n.price; a single factor stands alone.
    QStringList qualified;
    for (const QString& f : factors)
        qualified << row + QLatin1Char('.') + f;
    return qualified.join(QLatin1Char('*'));
}

// The name every trigger keeping `target` a sum or summary of `source` starts with.
QString summaryTriggerStem(const QString& source, const QString& target) { return QStringLiteral("tr_%1_%2").arg(source, target); }

// PostgreSQL: the function running `inserted`, `deleted` or `updated` by the kind of statement,
// and the three statement triggers of `source` calling it over their transition tables n and o.
QStringList statementTriggersSql(const QString& stem, const QString& source, const QString& inserted, const QString& deleted,
                                 const QString& updated)
{
    // One function serves the three triggers and tells them apart by tg_op. The texts are put in
    // by a single arg call, so a percent sign inside one of them is not taken for a further place
    // to fill.
    const QString function = stem + QStringLiteral("_sum");
    QStringList sql;
    sql << QStringLiteral("create or replace function %1() returns trigger language plpgsql as $body$\nbegin\n"
                          "if tg_op = 'INSERT' then\n%2\nelsif tg_op = 'DELETE' then\n%3\nelse\n%4\nend if;\n"
                          "return null;\nend\n$body$")
               .arg(function, inserted, deleted, updated);
    // A statement offers only the transition tables it has: an insert no old rows, a delete no new
    // ones. The function's branches must keep to the same names, n and o.
    const struct {
        const char* suffix;
        const char* event;
        const char* tables;
    } events[] = {
        {"_i", "insert", "new table as n"},
        {"_u", "update", "old table as o new table as n"},
        {"_d", "delete", "old table as o"},
    };
    for (const auto& e : events) {
        const QString name = stem + QLatin1String(e.suffix);
        // Dropping first lets the whole list be run again over triggers that already exist.
        sql << QStringLiteral("drop trigger if exists %1 on %2").arg(name, source)
            << QStringLiteral("create trigger %1 after %2 on %3 referencing %4 for each statement execute function %5()")
                   .arg(name, QLatin1String(e.event), source, QLatin1String(e.tables), function);
    }
    return sql;
}

// SQLite: the three row triggers of `source` running `inserted`, `updated` (only when a `watched`
// column is written) and `deleted`.
QStringList rowTriggersSql(const QString& stem, const QString& source, const QStringList& watched, const QString& inserted,
                           const QString& updated, const QString& deleted)
{
    QStringList sql;
    // Needed before creating anew, as the names stay the same when the watched columns or bodies
    // change.
    for (const char* suffix : {"_i", "_u", "_d"})
        sql << QStringLiteral("drop trigger if exists %1%2").arg(stem, QLatin1String(suffix));
    // The bodies go between begin and end as they are, so each must end its last statement with a
    // semicolon.
    sql << QStringLiteral("create trigger %1_i after insert on %2 begin %3 end").arg(stem, source, inserted)
        << QStringLiteral("create trigger %1_u after update of %2 on %3 begin %4 end").arg(stem, watched.join(QLatin1Char(',')), source, updated)
        << QStringLiteral("create trigger %1_d after delete on %2 begin %3 end").arg(stem, source, deleted);
    return sql;
}

}  // namespace

// Keeps columns of `target` equal to sums over the rows of `source` with the same key, each sum
// being a product of factors. The triggers only add and subtract changes to rows of `target` that
// exist; they create none and do not total what was there before them. If qty goes from 5 to 8 at
// price 2, the update brings +16 and -10, and the kept sum rises by 6.
QStringList keptSumTriggersSql(SqlEngine engine, const QString& source, const QString& key, const QString& target,
                               const std::vector<KeptSum>& sums)
{
    const QString stem = summaryTriggerStem(source, target);
    if (engine == SqlEngine::Postgres) {
        // One run per statement over its transition tables, so a statement that writes many stock
        // rows touches each total once; keys whose sums do not move are left unwritten.
        QStringList sets, signedOld, signedNew, summed, moved;
        for (const KeptSum& s : sums) {
            sets << QStringLiteral("%1=coalesce(t.%1,0)+d.%1").arg(s.column);
            signedNew << QStringLiteral("coalesce(%1,0) as %2").arg(product(QStringLiteral("n"), s.factors), s.column);
            signedOld << QStringLiteral("-coalesce(%1,0) as %2").arg(product(QStringLiteral("o"), s.factors), s.column);
            summed << QStringLiteral("sum(%1) as %1").arg(s.column);
            moved << QStringLiteral("sum(%1)<>0").arg(s.column);
        }
        const auto apply = [&](const QString& rows) {
            // The inner select nets the changes per key. A null key belongs to no target row and
            // is dropped, and the having clause lets a key through when at least one of its sums
            // moved.
            return QStringLiteral("update %1 t set %2 from (select %3, %4 from (%5) x where %3 is not null group by %3 having %6) d "
                                  "where t.%3=d.%3;")
                .arg(target, sets.join(QStringLiteral(", ")), key, summed.join(QStringLiteral(", ")), rows,
                     moved.join(QStringLiteral(" or ")));
        };
        const QString added = QStringLiteral("select n.%1, %2 from n").arg(key, signedNew.join(QStringLiteral(", ")));
        const QString removed = QStringLiteral("select o.%1, %2 from o").arg(key, signedOld.join(QStringLiteral(", ")));
        // An update is the new rows plus the old ones negated. A row that moves from key A to key
        // B thus takes its amount from A and gives it to B.
        return statementTriggersSql(stem, source, apply(added), apply(removed), apply(added + QStringLiteral(" union all ") + removed));
    }
    // SQLite has row triggers only; an update that leaves the summed columns and the key alone
    // runs none.
    QStringList add, sub, watched{key};
    for (const KeptSum& s : sums) {
        add << QStringLiteral("%1=coalesce(%1,0)+coalesce(%2,0)").arg(s.column, product(QStringLiteral("new"), s.factors));
        sub << QStringLiteral("%1=coalesce(%1,0)-coalesce(%2,0)").arg(s.column, product(QStringLiteral("old"), s.factors));
        // A factor used by several sums is listed once among the watched columns.
        for (const QString& f : s.factors)
            if (!watched.contains(f))
                watched << f;
    }
    const QString adding = QStringLiteral("update %1 set %2 where %3=new.%3;").arg(target, add.join(QStringLiteral(", ")), key);
    const QString removing = QStringLiteral("update %1 set %2 where %3=old.%3;").arg(target, sub.join(QStringLiteral(", ")), key);
    // The old values are taken off under the old key and the new ones added under the new key, so
    // a changed key needs no case of its own.
    return rowTriggersSql(stem, source, watched, adding, removing + QLatin1Char(' ') + adding, removing);
}

// Keeps one row in `target` per key with the number of source rows and their sums. Unlike
// keptSumTriggersSql, it creates and deletes the target's rows itself. The upsert needs a unique
// index or primary key over exactly the key columns.
QStringList keptSummaryTriggersSql(SqlEngine engine, const QString& source, const QString& target, const std::vector<SummaryKey>& keys,
                                   const QString& countColumn, const QStringList& sums)
{
    const QString stem = summaryTriggerStem(source, target);
    QStringList keyNames, watched;
    for (const SummaryKey& k : keys)
        keyNames << k.column;
    watched << keyNames << sums;
    const QString keyList = keyNames.join(QLatin1Char(','));
    const QString columns = keyList + QLatin1Char(',') + countColumn + QLatin1Char(',') + sums.join(QLatin1Char(','));
    // "excluded" is the row the insert tried to bring: a stored count of 3 and an incoming 1 give
    // 4.
    QStringList updates{QStringLiteral("%1=%2.%1+excluded.%1").arg(countColumn, target)};
    for (const QString& s : sums)
        updates << QStringLiteral("%1=%2.%1+excluded.%1").arg(s, target);
    const QString upsert = QStringLiteral(" on conflict (%1) do update set %2;").arg(keyList, updates.join(QStringLiteral(", ")));
    // A key whose rows have all gone loses its row, so a summary row always stands for rows. The
    // emptied rows are found through a partial index of them alone, which stays as small as the
    // statement's emptied keys: no join of the statement's rows against the whole summary.
    const QString emptied = QStringLiteral("\ndelete from %1 where %2=0;").arg(target, countColumn);
    // A row's key and signed figures, as `row` ("new", "old", a transition table's alias) names it.
    const auto values = [&](const QString& row, bool removed) {
        QStringList v;
        for (const SummaryKey& k : keys) {
            const QString c = row + QLatin1Char('.') + k.column;
            // With a length only the first characters form the key: '2024-05-17' cut to 7 is
            // '2024-05'. A null becomes an empty text, because nulls do not conflict with each
            // other and would start a new summary row each time.
            v << (k.length > 0 ? QStringLiteral("coalesce(substr(%1,1,%2),'')").arg(c).arg(k.length) : QStringLiteral("coalesce(%1,'')").arg(c));
        }
        // The old and new version of a row that keeps its key cancel here, so an update leaves the
        // count alone.
        v << QLatin1String(removed ? "-1" : "1");
        for (const QString& s : sums)
            v << (removed ? QStringLiteral("-coalesce(%1.%2,0)") : QStringLiteral("coalesce(%1.%2,0)")).arg(row, s);
        return v;
    };
    if (engine == SqlEngine::Postgres) {
        // One grouped upsert per statement over its transition tables, so a posting of many lines
        // writes each summary row once; keys whose figures do not move are left unwritten.
        QStringList named, summed, moved{QStringLiteral("sum(%1)<>0").arg(countColumn)};
        // The same order as values() returns and as `columns` lists: keys, count, sums. The
        // aliases below are paired by index, so the three must change together.
        named << keyNames << countColumn << sums;
        summed << keyNames << QStringLiteral("sum(%1)").arg(countColumn);
        for (const QString& s : sums) {
            summed << QStringLiteral("sum(%1)").arg(s);
            moved << QStringLiteral("sum(%1)<>0").arg(s);
        }
        const auto side = [&](const QString& row, bool removed) {
            const QStringList v = values(row, removed);
            QStringList as;
            for (int i = 0; i < v.size(); ++i)
                as << v[i] + QStringLiteral(" as ") + named[i];
            return QStringLiteral("select %1 from %2").arg(as.join(QStringLiteral(", ")), row);
        };
        const auto apply = [&](const QString& rows) {
            // Grouping does more than save writes: PostgreSQL refuses an upsert that meets the
            // same target row twice in one statement.
            return QStringLiteral("insert into %1 (%2) select %3 from (%4) x group by %5 having %6").arg(target, columns,
                                                                                                      summed.join(QStringLiteral(", ")), rows,
                                                                                                      keyList, moved.join(QStringLiteral(" or ")))
                   + upsert;
        };
        // An insert only raises counts, so it needs no search for emptied rows.
        return statementTriggersSql(stem, source, apply(side(QStringLiteral("n"), false)), apply(side(QStringLiteral("o"), true)) + emptied,
                                    apply(side(QStringLiteral("n"), false) + QStringLiteral(" union all ") + side(QStringLiteral("o"), true)) + emptied);
    }
    // SQLite has row triggers only: one upsert a row, in the process; an update that leaves the key
    // and the summed columns alone runs none.
    const auto row = [&](const QString& alias, bool removed) {
        return QStringLiteral("insert into %1 (%2) values (%3)").arg(target, columns, values(alias, removed).join(QLatin1Char(','))) + upsert;
    };
    // The delete comes last in an update. When a summary row stands for a single source row that
    // keeps its key, its count goes from 1 to 0 and back to 1, and the row must survive the moment
    // in between.
    return rowTriggersSql(stem, source, watched, row(QStringLiteral("new"), false),
                          row(QStringLiteral("old"), true) + QLatin1Char(' ') + row(QStringLiteral("new"), false) + emptied,
                          row(QStringLiteral("old"), true) + emptied);
}

// PostgreSQL names a trigger together with its table, SQLite by itself. The triggers' function on
// PostgreSQL stays behind, and the next creation replaces it.
QStringList keptSummaryTriggersDropSql(SqlEngine engine, const QString& source, const QString& target)
{
    QStringList sql;
    for (const char* suffix : {"_i", "_u", "_d"})
        sql << QStringLiteral("drop trigger if exists %1%2").arg(summaryTriggerStem(source, target), QLatin1String(suffix))
                   + (engine == SqlEngine::Postgres ? QStringLiteral(" on ") + source : QString());
    return sql;
}

// Names in lower case and in the table's own order. A table that does not exist gives an empty
// list, not an error.
QStringList columnsOf(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    QStringList names;
    if (engineOf(db) == SqlEngine::Postgres) {
        q.prepare(QStringLiteral("select column_name from information_schema.columns "
                                 "where table_schema = current_schema() and table_name = ? order by ordinal_position"));
        q.addBindValue(table.toLower());
        q.exec();
        while (q.next())
            names << q.value(0).toString().toLower();
    } else {
        // pragma takes no bound value; the name is checked to be a plain identifier first.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(table).hasMatch())
            return names;
        q.exec(QStringLiteral("pragma table_info(%1)").arg(table));
        // In table_info the column's position comes first and its name second.
        while (q.next())
            names << q.value(1).toString().toLower();
    }
    return names;
}

// Only 1 to 99 produce a clause. 100 means full pages, PostgreSQL's default for tables, so nothing
// needs to be said.
QString storageClause(SqlEngine engine, int fillFactor)
{
    if (engine != SqlEngine::Postgres || fillFactor <= 0 || fillFactor >= 100)
        return {};
    return QStringLiteral(" with (fillfactor=%1)").arg(fillFactor);
}

// Changes the setting only when it differs, since an alter locks the table. Pages already written
// keep their filling; the new factor applies to pages filled from then on.
void ensureFillFactor(const QSqlDatabase& db, const QString& table, int fillFactor)
{
    if (engineOf(db) != SqlEngine::Postgres || storageClause(SqlEngine::Postgres, fillFactor).isEmpty())
        return;
    const QString wanted = QStringLiteral("fillfactor=%1").arg(fillFactor);
    QSqlQuery q(db);
    const QString read = QStringLiteral("select array_to_string(c.reloptions, ',') from pg_class c join pg_namespace n on "
                                        "n.oid=c.relnamespace where n.nspname=current_schema() and c.relname=?");
    if (!q.prepare(read))
        throw DbError(q.lastError().text(), read);
    q.addBindValue(table.toLower());
    if (!q.exec())
        throw DbError(q.lastError().text(), read);
    // A missing table gives no row and nothing is done. A table without options gives an empty
    // text, so it is altered. Comparing whole entries keeps "fillfactor=9" from matching
    // "fillfactor=90".
    if (!q.next() || q.value(0).toString().split(QLatin1Char(',')).contains(wanted))
        return;
    // The name comes from our own schema, never from input.
    const QString alter = QStringLiteral("alter table %1 set (%2)").arg(table, wanted);
    if (!q.exec(alter))
        throw DbError(q.lastError().text(), alter);
}

namespace {
// Each row binds its id and its columns: with four columns a full batch has 200 * 5 = 1000
// parameters.
constexpr int kSqliteBatch = 200;  // rows per statement, well under SQLite's bound parameters
// Marks the place in the SQLite text where run() puts as many rows of placeholders as the batch
// has.
const QString kValuesMark = QStringLiteral("{rows}");
}  // namespace

// Only builds the text; preparing waits for the first run(). The table needs an id column, and the
// names go into the SQL unquoted.
RowUpdate::RowUpdate(const QSqlDatabase& db, const QString& table, const QStringList& columns)
    : m_db(db), m_engine(engineOf(db)), m_query(db), m_columns(int(columns.size()))
{
    m_query.setForwardOnly(true);
    QStringList sets;
    if (m_engine == SqlEngine::Postgres) {
        QStringList arrays{QStringLiteral("cast(? as bigint[])")}, names{QStringLiteral("id")};
        for (const QString& c : columns) {
            sets << QStringLiteral("%1=v.%1").arg(c);
            arrays << QStringLiteral("cast(? as numeric[])");
            names << c;
        }
        m_sql = QStringLiteral("update %1 as t set %2 from unnest(%3) as v(%4) where t.id=v.id")
                    .arg(table, sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    } else {
        QStringList names{QStringLiteral("id")};
        for (const QString& c : columns) {
            sets << QStringLiteral("%1=v.%1").arg(c);
            names << c;
        }
        // SQLite takes a batch of rows as a values list joined on the id (the list is put in per
        // batch size): one statement per batch where one per row spent most of a long recomputation.
        m_sql = QStringLiteral("with v(%1) as (values %2) update %3 set %4 from v where %3.id=v.id")
                    .arg(names.join(QStringLiteral(", ")), kValuesMark, table, sets.join(QStringLiteral(", ")));
    }
}

// The values lie in one flat list: column c of row r is at r * m_columns + c. A row that brings
// too few is filled up with 0.0, which run() then writes, and surplus values are ignored;
// otherwise later rows would shift.
void RowUpdate::add(qint64 id, const std::vector<double>& values)
{
    m_ids.push_back(id);
    for (int c = 0; c < m_columns; ++c)
        m_values.push_back(c < int(values.size()) ? values[c] : 0.0);
}

// Writes the gathered rows, in one statement on PostgreSQL and in batches on SQLite: 450 rows go
// as 200, 200 and 50. It opens no transaction of its own, so if a later batch fails, only the
// caller's rollback undoes the earlier ones. With nothing gathered it does nothing.
void RowUpdate::run()
{
    if (m_ids.empty())
        return;
    // Taken out first: a run that fails leaves nothing behind for the next, the statement being
    // kept from run to run.
    const std::vector<qint64> ids = std::move(m_ids);
    const std::vector<double> values = std::move(m_values);
    m_ids.clear();
    m_values.clear();
    const auto prepare = [&](const QString& sql) {
        // Cleared first, so a prepare that throws does not leave the next run believing in a
        // statement that is gone.
        m_prepared = false;
        countStatements();
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError().text().trimmed(), sql);
    };
    const auto execute = [&](const QString& sql) {
        countStatements();
        if (!m_query.exec()) {
            const QSqlError e = m_query.lastError();
            throw DbError((e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed(), sql);
        }
        // Releases the result but keeps the statement prepared for the next set of values.
        m_query.finish();
    };
    if (m_engine == SqlEngine::Postgres) {
        if (!m_prepared) {
            prepare(m_sql);
            m_prepared = true;
        }
        // Array literals: "{1,2,3}"; the shortest text that reads back as the same double, written
        // straight into one buffer per column: a text per value cost more than the statement.
        std::vector<QByteArray> arrays(m_columns + 1);
        for (QByteArray& a : arrays) {
            // A guess of 12 bytes per number and 2 for the braces; longer numbers merely make the
            // buffer grow.
            a.reserve(int(ids.size()) * 12 + 2);
            a.append('{');
        }
        // Enough for both kinds: a 64-bit id takes at most 20 characters and the shortest form of
        // a double at most 24.
        char number[32];
        for (size_t r = 0; r < ids.size(); ++r) {
            const char* separator = r == 0 ? "" : ",";
            arrays[0].append(separator).append(number, std::to_chars(number, number + sizeof number, ids[r]).ptr - number);
            for (int c = 0; c < m_columns; ++c)
                arrays[c + 1].append(separator).append(
                    number, std::to_chars(number, number + sizeof number, values[r * m_columns + c]).ptr - number);
        }
        // The ids are array 0 and column c is array c + 1, the order of the placeholders built in
        // the constructor.
        for (int c = 0; c <= m_columns; ++c)
            m_query.bindValue(c, QString::fromLatin1(arrays[c].append('}')));
        execute(m_sql);
        return;
    }
    const size_t total = ids.size();
    for (size_t start = 0; start < total; start += kSqliteBatch) {
        const int rows = int(std::min<size_t>(kSqliteBatch, total - start));
        const QString row = QLatin1Char('(') + QStringList(m_columns + 1, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        const QString sql = QString(m_sql).replace(kValuesMark, QStringList(rows, row).join(QLatin1Char(',')));
        // A full batch keeps its statement for the next; the last, shorter one has its own.
        if (rows < kSqliteBatch || !m_prepared) {
            prepare(sql);
            // A shorter batch clears the flag, so the next run prepares again. When the rows come
            // out as an exact multiple of 200, the statement carries over to that run.
            m_prepared = rows == kSqliteBatch;
        }
        // Bound row by row, the id before its columns, as v names them in the statement.
        int p = 0;
        for (size_t r = start; r < start + size_t(rows); ++r) {
            m_query.bindValue(p++, ids[r]);
            for (int c = 0; c < m_columns; ++c)
                m_query.bindValue(p++, values[r * m_columns + c]);
        }
        execute(sql);
    }
}

// Appended for the schema upgrade of text columns that grew.
void widenTextColumn(const QSqlDatabase& db, const QString& table, const ColumnDef& column)
{
    // SQLite does not enforce a varchar's length, so only PostgreSQL has anything to widen.
    if (engineOf(db) != SqlEngine::Postgres || column.type != ColumnType::Varchar || column.width <= 0)
        return;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select character_maximum_length from information_schema.columns "
                             "where table_schema = current_schema() and table_name = ? and column_name = ?"));
    q.addBindValue(table.toLower());
    q.addBindValue(column.name.toLower());
    // Columns only ever grow here. One that is missing, already wide enough or without a length
    // limit is left alone.
    if (!q.exec() || !q.next() || q.value(0).isNull() || q.value(0).toInt() >= column.width)
        return;
    // Names cannot be bound as values, so both must be plain identifiers before they go into the
    // text.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(table).hasMatch() || !plain.match(column.name).hasMatch())
        return;
    QSqlQuery alter(db);
    if (!alter.exec(QStringLiteral("alter table %1 alter column %2 type varchar(%3)").arg(table, column.name).arg(column.width)))
        throw DbError(alter.lastError().text());
}

}  // namespace SqlDialect

namespace SqlDialect {

// Without parameters the text is executed directly, which also suits statements the server will
// not prepare. Parameters are bound by position, in the order of the placeholders. A failure
// throws with the SQL, and the same query is returned so that a call can be chained onto it.
QSqlQuery& runBound(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    bool ok = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !params.isEmpty()) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ok = q.exec();
    }
    if (!ok)
        throw DbError(q.lastError().text().trimmed(), sql);
    return q;
}

namespace {

QSqlQuery& runRows(QSqlQuery& q, const QString& sql, const QVariantList& params = {})
{
    countStatements();
    return runBound(q, sql, params);
}

}  // namespace

// Returns how many rows went. PostgreSQL deletes directly. SQLite first copies the rows that stay
// into a temporary table and then either deletes by the condition or empties the table and puts
// the copies back. This belongs inside the caller's transaction: a break after the emptying would
// otherwise lose the rows that were to stay.
int deleteRows(const QSqlDatabase& db, const QString& table, const QString& condition, const QVariantList& params, const Progress& progress)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString remove = QStringLiteral("delete from %1 where %2").arg(table, condition);
    if (engineOf(db) != SqlEngine::Sqlite)
        return runRows(q, remove, params).numRowsAffected();
    // Each statement may take seconds over a year's rows: the window hears between them.
    const auto heard = [&] { tellOrStop(progress, 0, 0); };
    // A row the condition leaves unknown (a null date) stays, as the DELETE would leave it.
    const QString kept = QStringLiteral("pharvel_kept");
    runRows(q, QStringLiteral("create temp table %1 as select * from %2 where not coalesce((%3), 0)").arg(kept, table, condition), params);
    heard();
    const qint64 stay = runRows(q, QStringLiteral("select count(*) from ") + kept).next() ? q.value(0).toLongLong() : 0;
    const qint64 all = runRows(q, QStringLiteral("select count(*) from ") + table).next() ? q.value(0).toLongLong() : 0;
    // A select still open on the copy would keep SQLite from dropping it later.
    q.finish();
    heard();
    int gone = 0;
    // With half the rows or more staying, a plain delete touches fewer. Of 1000 rows, 600 staying
    // give 1200 >= 1000 and the ordinary delete; 300 staying give 600, so the table is emptied and
    // 300 are put back. An empty table takes the first way.
    if (stay * 2 >= all) {
        gone = runRows(q, remove, params).numRowsAffected();
    } else {
        // Without a WHERE, SQLite frees the table's pages whole.
        runRows(q, QStringLiteral("delete from ") + table);
        heard();
        // The copy was made with select * from the same table, so the columns line up and the rows
        // keep their ids.
        runRows(q, QStringLiteral("insert into %1 select * from %2").arg(table, kept));
        // Worked out from the two counts, as the delete above removed the rows that were put back
        // as well.
        gone = int(all - stay);
    }
    heard();
    runRows(q, QStringLiteral("drop table temp.") + kept);
    return gone;
}

}  // namespace SqlDialect
