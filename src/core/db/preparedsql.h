#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Prepared statements: a statement prepared once on the main connection and run many times with new values, for the
// inner loops of the postings: a ledger recomputation runs the same few statements thousands of
// times. Prepared on first use, so a routine can hold statements it may not need. Failures throw
// DbError with the statement, as the SQL helpers do.
// Text for a bound value: a null text would reach SQL as NULL and match nothing, where the
// ledgers mean the empty text.
inline QString sqlStr(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

class PreparedSql {
public:
    explicit PreparedSql(QString sql);

    // Runs the statement; a select is left positioned before its first row.
    QSqlQuery& run(const QVariantList& params = {});
    // Runs an insert, update or delete; returns the rows it touched.
    int exec(const QVariantList& params = {});
    // First field of the first row; null when there is no row.
    QVariant value(const QVariantList& params = {});
    // The same, with null and a missing row read as 0.
    double number(const QVariantList& params = {});

private:
    [[noreturn]] void fail() const;

    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
    quint64 m_serial = 0;
};
