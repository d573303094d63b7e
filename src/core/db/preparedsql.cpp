/*
 * Runs one SQL text again and again on the main connection. run prepares it on first use, and
 * again once the connection's serial has changed, then binds, executes and returns the object's
 * own query. exec and value build on run and finish that query when they have their answer; number
 * builds on value. A failed prepare or execute ends in fail, which throws.
 */
#include "core/db/preparedsql.h"

#include <QSqlError>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

PreparedSql::PreparedSql(QString sql) : m_sql(std::move(sql)) {}

QSqlQuery& PreparedSql::run(const QVariantList& params)
{
    TF_DataModule* m = dm();
    const QSqlDatabase db = m->ADOConn();
    // The statement lives on the connection it was prepared on; after a reopen it is prepared anew.
    if (!m_prepared || m_serial != m->connectionSerial()) {
        m_query = QSqlQuery(db);
        m_query.setForwardOnly(true);
        // Cleared first, so a prepare that throws makes the next call prepare again.
        m_prepared = false;
        SqlDialect::countStatements();
        if (!m_query.prepare(m_sql))
            fail();
        m_prepared = true;
        m_serial = m->connectionSerial();
    }
    m_query.finish();
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, boundValue(params.at(i)));
    SqlDialect::countStatements();
    if (!m_query.exec())
        fail();
    return m_query;
}

void PreparedSql::fail() const
{
    const QSqlError e = m_query.lastError();
    const QString text = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    if (DbConnection::isLost(m_query.driver(), e))
        throw dm()->lostError(text, m_sql);
    throw DbError(text, m_sql);
}

int PreparedSql::exec(const QVariantList& params)
{
    QSqlQuery& q = run(params);
    // Read before finish, since an inactive query reports -1.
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
    const QVariant v = value(params);
    return v.isNull() ? 0.0 : v.toDouble();
}
