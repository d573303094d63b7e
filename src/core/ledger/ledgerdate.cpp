/*
 * Rewrites a date column for the main connection's engine so its index is not used; the second
 * variant leaves short periods' columns unchanged.
 */
#include "core/ledger/ledgerdate.h"

#include "core/db/datamodule.h"
#include "platform/sqldialect.h"

QString ledgerDateColumnUnindexed(const QString& column)
{
    return SqlDialect::unindexedColumn(SqlDialect::engineOf(dm()->ADOConn()), column);
}

QString ledgerDateColumnSqliteUnindexed(const QString& column, const QDate& from, const QDate& to)
{
    return ledgerLongPeriod(from, to) ? SqlDialect::unindexedColumn(SqlDialect::engineOf(dm()->ADOConn()), column, true) : column;
}
