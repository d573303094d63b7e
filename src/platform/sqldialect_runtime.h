#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/sqldialect.h"

// The dialect's statements of the running program, defined with the schema's in sqldialect.cpp:
// transactions, the write-ahead log, copying a database and the triggers that keep sums. Apart
// from sqldialect.h, which most files include, so a change here rebuilds only the few using them.

namespace SqlDialect {

// Transactions as each engine wants them. SQLite begins IMMEDIATE, taking the write lock at once,
// so two workstations serialise instead of failing halfway; PostgreSQL goes through the driver.
// begin and commit return the engine's error, invalid when they succeeded.
QSqlError beginTransaction(QSqlDatabase db);
QSqlError commitTransaction(QSqlDatabase db);
void rollbackTransaction(QSqlDatabase db);

// SQLite copies a long write-ahead log into the file inside the commit that lengthens it, which
// would double a large posting's time: off while a transaction runs (`on` false), copied when idle
// instead (checkpointLog, which waits for no reader). Nothing on PostgreSQL, which has no such log.
void setLogCopiedOnCommit(const QSqlDatabase& db, bool on);
bool keepsLogToCopy(SqlEngine engine);
// Throws DbError when the copy fails (another workstation holds the file).
void checkpointLog(const QSqlDatabase& db);

// The statement that writes a copy of the whole database into the file bound to it, or empty when
// the engine cannot copy itself with a statement (PostgreSQL: its dump program does).
QString copyIntoFileSql(SqlEngine engine);

}  // namespace SqlDialect
