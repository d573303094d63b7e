#pragma once
#include <QDate>
#include <QString>

// The stock ledger's date column as a period's condition should name it: over more than a quarter
// most rows count, and walking another index whole (or the kind's numbers in order) is faster
// than fetching each row the date index finds, so the date is then not offered as an index.
inline QString ledgerDateColumn(const QString& column, const QDate& from, const QDate& to)
{
    return from.daysTo(to) > 92 ? QStringLiteral("(") + column + QStringLiteral("||'')") : column;
}
