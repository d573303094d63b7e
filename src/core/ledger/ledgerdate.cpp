#include "core/ledger/ledgerdate.h"

#include "core/db/datamodule.h"
#include "platform/sqldialect.h"

QString ledgerDateColumnUnindexed(const QString& column)
{
    // SQLite's unary plus hides the index at no cost a row, where appending an empty text builds
    // a new text for each of a million rows; PostgreSQL has no plus for text.
    if (SqlDialect::engineOf(dm()->ADOConn()) == SqlEngine::Postgres)
        return QStringLiteral("(") + column + QStringLiteral("||'')");
    return QStringLiteral("(+") + column + QLatin1Char(')');
}
