#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/progress.h"
#include "platform/sqldialect.h"

// The dialect's statements of the running program, defined with the schema's in sqldialect.cpp:
// transactions, the write-ahead log, copying a database and the triggers that keep sums. Apart
// from sqldialect.h, which most files include, so a change here rebuilds only the few using them.

namespace SqlDialect {

// Transactions as each engine wants them. SQLite begins IMMEDIATE, taking the write lock at once,
// so two workstations serialise instead of failing halfway, and a begin that finds the lock held
// past the connection's busy timeout is tried again, kBusyBeginAttempts times in all; PostgreSQL
// goes through the driver. begin and commit return the engine's error, invalid when they succeeded.
constexpr int kBusyBeginAttempts = 3;
QSqlError beginTransaction(QSqlDatabase db);
// Whether the error is SQLite's busy or locked: another connection holds what the statement needs.
bool isBusy(const QSqlError& e);
// What a save is told when the begin found the lock held through every try; nothing is written.
inline const QString kDatabaseBusyText = QStringLiteral("数据库正忙（其他工作站正在保存），请稍后再试。");
QSqlError commitTransaction(QSqlDatabase db);
// Runs sql on q, binding params by position when there are any; throws DbError when it fails.
QSqlQuery& runBound(QSqlQuery& q, const QString& sql, const QVariantList& params = {});
void rollbackTransaction(QSqlDatabase db);

// The statement (its one value the lock's key) that does what lockUntilCommit does, and for the
// rest of the transaction has PostgreSQL plan every prepared statement once for any values, in the
// same round trip: custom plans, made anew for each execution, cost a posting's by-key statements
// more than the lookups they plan. Empty on SQLite, whose writing transaction holds the only lock.
// A statement text, so the caller runs it prepared once per connection.
QString lockWithGenericPlansSql(SqlEngine engine);

// SQLite copies a long write-ahead log into the file inside the commit that lengthens it, which
// would double a large posting's time: off while a transaction runs (`on` false), copied when idle
// instead (checkpointLog, which waits for no reader). Nothing on PostgreSQL, which has no such log.
void setLogCopiedOnCommit(const QSqlDatabase& db, bool on);
bool keepsLogToCopy(SqlEngine engine);
// Throws DbError when the copy fails (another workstation holds the file).
void checkpointLog(const QSqlDatabase& db);

// Brings the planner's statistics up where the tables grew, at an idle moment: SQLite gathers none
// by itself, and its `optimize` (each index sampled, so it stays quick on a large ledger) analyses
// the tables this connection searched whose statistics are missing or far behind. Nothing on
// PostgreSQL, whose autovacuum keeps its own. A failure (another workstation writing) waits for
// the next idle moment.
void refreshPlannerStatistics(const QSqlDatabase& db);

// The database's clock in whole seconds, as an expression: on PostgreSQL the server's, which every
// workstation reads alike whatever its own clock says.
QString nowSecondsSql(SqlEngine engine);

// The statement that writes a copy of the whole database into the file bound to it, or empty when
// the engine cannot copy itself with a statement (PostgreSQL: its dump program does).
QString copyIntoFileSql(SqlEngine engine);

// A running sum kept in `target`'s row of each `key` value: the sum over `source`'s rows of that
// key of the product of `factors` (a null product counting 0), as sum(a*b) over the rows would
// give it.
struct KeptSum {
    QString column;
    QStringList factors;
};
// The statements that (re)create the triggers keeping those sums up to date in the transaction of
// every insert, update and delete of `source`; rows of a key `target` lacks change nothing. A
// table created anew loses its triggers: they are made again after it.
QStringList keptSumTriggersSql(SqlEngine engine, const QString& source, const QString& key, const QString& target,
                               const std::vector<KeptSum>& sums);

// A column of a kept summary's key, named alike in the source and the summary; with `length`, only
// its first characters (the day of a timestamp). A missing value is kept as ''.
struct SummaryKey {
    QString column;
    int length = 0;
};
// The statements that (re)create the triggers keeping `target` a summary of `source`: one row per
// key with the count of its rows in `countColumn` and the sums of `sums` (named alike in both), in
// the transaction of every insert, update and delete. Keys first met get their row; a key whose
// rows are all gone loses it. `target` needs a unique index over the key's columns, and a partial
// index of its rows whose count is 0.
QStringList keptSummaryTriggersSql(SqlEngine engine, const QString& source, const QString& target, const std::vector<SummaryKey>& keys,
                                   const QString& countColumn, const QStringList& sums);
// The statements that drop those triggers, for work that sums the summary afresh itself.
QStringList keptSummaryTriggersDropSql(SqlEngine engine, const QString& source, const QString& target);

// A text column the schema made wider than an older database holds it: widened in place on
// PostgreSQL; SQLite keeps any length in any text column. Nothing when it is wide enough already.
void widenTextColumn(const QSqlDatabase& db, const QString& table, const ColumnDef& column);

// Joins to each row of the from clause before it the first row of `table`, as `alias`, in `order`
// among the rows meeting `conditions`; both name the sought rows `b` and may name the outer
// tables. Rows without one keep nulls in its columns. PostgreSQL seeks it laterally: joined on
// the found id it hashes the whole table instead of fetching a row per outer row. SQLite joins on
// the id.
QString firstRowJoin(SqlEngine engine, const QString& table, const QString& alias, const QString& conditions, const QString& order);

// A statement and the values it takes.
struct BoundStatement {
    QString sql;
    QVariantList params;
};

// The statements that put the rows of `select` into `target` ("table (columns)") inside the
// caller's transaction; `select` names each of its columns once and takes `params` as text at its
// `?` marks. PostgreSQL never gives an INSERT's select parallel workers, though it does the select
// that makes a new table: there the values become settings of the transaction, that select fills
// a temporary table, and its rows are copied in. One INSERT on SQLite.
std::vector<BoundStatement> insertSelectStatements(SqlEngine engine, const QString& target, const QString& select, const QVariantList& params);

// Deletes the rows of `table` where `condition` holds (its `?` marks taking `params`) inside the
// caller's transaction; returns how many went. Deleting most of a large SQLite table row by row
// takes every row's entry out of every index, page by page across the file; when the rows that
// stay are fewer than those going, SQLite instead keeps them aside, empties the table whole (its
// pages and its indexes' freed at once) and puts them back, ids and all. PostgreSQL only marks the
// rows deleted: one DELETE. `progress` hears between the statements (a stop asked for throws
// DbError, kWorkStoppedText). Throws DbError.
int deleteRows(const QSqlDatabase& db, const QString& table, const QString& condition, const QVariantList& params,
               const Progress& progress = {});

}  // namespace SqlDialect
