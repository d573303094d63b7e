#pragma once
#include <QDate>
#include <QString>

// The stock ledger's date column not offered as an index, for a condition most rows meet (every
// row up to a day, say): walking another index whole (or the kind's numbers in order) is faster
// than fetching each row the date index finds.
QString ledgerDateColumnUnindexed(const QString& column);

// The date column as a period's condition should name it: over more than a quarter most rows count.
inline bool ledgerLongPeriod(const QDate& from, const QDate& to) { return from.daysTo(to) > 92; }
inline QString ledgerDateColumn(const QString& column, const QDate& from, const QDate& to)
{
    return ledgerLongPeriod(from, to) ? ledgerDateColumnUnindexed(column) : column;
}
// The same kept from SQLite's index only, where PostgreSQL's own choice is the better one.
QString ledgerDateColumnSqliteUnindexed(const QString& column, const QDate& from, const QDate& to);
