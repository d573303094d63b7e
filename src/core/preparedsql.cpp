/*
 * Prepares one SQL text on first use and runs it with changing parameters. exec, value and number
 * take what they need and close the result; a caller of run reads the returned query itself and
 * must be done with it before the next run, which closes it.
 */
#include "core/preparedsql.h"

#include <QSqlError>

#include "core/datamodule.h"
#include "core/dcomm.h"
#include "platform/dberror.h"

PreparedSql::PreparedSql(QString sql) : m_sql(std::move(sql)) {}

QSqlQuery& PreparedSql::run(const QVariantList& params)
{
    if (!m_prepared) {
        m_query = QSqlQuery(dm()->ADOConn());
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql))
            throw DbError(m_query.lastError().text().trimmed(), m_sql);
        m_prepared = true;
    }
    m_query.finish();
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, boundValue(params.at(i)));
    if (!m_query.exec()) {
        QSqlError e = m_query.lastError();
        throw DbError((e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed(), m_sql);
    }
    return m_query;
}

int PreparedSql::exec(const QVariantList& params)
{
    QSqlQuery& q = run(params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant PreparedSql::value(const QVariantList& params)
{
    QSqlQuery& q = run(params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

double PreparedSql::number(const QVariantList& params)
{
    // No row and a null value both count as 0.
    const QVariant v = value(params);
    return v.isNull() ? 0.0 : v.toDouble();
}
