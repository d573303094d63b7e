/*
 * Runs batches of statements on a worker thread's own connection and hands back the first row of
 * each. read() queues a job to the worker, run() executes it there, and the result returns through
 * m_relay's event loop to the callback.
 */
#include "core/db/sidereader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/db/dcomm.h"
#include "platform/dberror.h"

namespace {
// Numbers the connection names, ADOConnSide1, then ADOConnSide2, since Qt replaces a connection
// whose name is added again.
std::atomic_int g_readers{0};
}

SideReader::SideReader(const DbTarget& target, const QStringList& sessionSql)
    : m_target(target), m_sessionSql(sessionSql),
      m_conn(QStringLiteral("ADOConnSide%1").arg(++g_readers), QStringLiteral("side reader"), QThread::LowPriority)
{
}

SideReader::~SideReader() { m_stopping = true; }

void SideReader::read(const QList<SideStatement>& statements, QObject* context, std::function<void(const SideResult&)> done,
                      std::shared_ptr<std::atomic_bool> cancelled)
{
    QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(
        m_conn.worker(),
        [this, statements, receiver, done = std::move(done), cancelled] {
            if (m_stopping || (cancelled && *cancelled))
                return;
            SideResult result = run(statements);
            // Dropped with the relay when the reader goes first; the receiver is looked at on its own thread only.
            QMetaObject::invokeMethod(
                &m_relay,
                [receiver, done, cancelled, result] {
                    // Asked again here, as the flag may have been set while the statements ran.
                    if (receiver && !(cancelled && *cancelled))
                        done(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

SideResult SideReader::run(const QList<SideStatement>& statements)
{
    SideResult result;
    try {
        QSqlDatabase db = QSqlDatabase::database(m_conn.name(), false);
        // Opened on the worker, since Qt ties a connection to the thread that created it.
        if (!db.isValid() || !db.isOpen() || DbConnection::isLost(db)) {
            db = DbConnection::open(m_target, m_conn.name());
            QSqlQuery s(db);
            for (const QString& sql : m_sessionSql)
                if (!s.exec(sql))
                    throw DbError(s.lastError().text().trimmed(), sql);
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        for (const SideStatement& st : statements) {
            const bool ok = st.params.isEmpty() ? q.exec(st.sql) : [&] {
                if (!q.prepare(st.sql))
                    return false;
                for (int i = 0; i < st.params.size(); ++i)
                    q.bindValue(i, boundValue(st.params.at(i)));
                return q.exec();
            }();
            // The first failure ends the batch: if the third of four fails, rows holds two entries
            // beside the error.
            if (!ok) {
                result.error = q.lastError().text().trimmed();
                return result;
            }
            QVariantList row;
            if (q.next())
                for (int c = 0; c < q.record().count(); ++c)
                    row << q.value(c);
            // Ends the select before q is reused; on SQLite an unfinished one would keep its read
            // snapshot open.
            q.finish();
            // Added even when empty, so rows.at(i) belongs to statements.at(i).
            result.rows << row;
        }
    } catch (const DbError& e) {
        result.error = e.message();
    }
    return result;
}
