/*
 * Opens, watches and closes the program's connections and keeps the scratch queries on them
 * usable. An open main database is recognised by a non-empty m_target, which openMain sets after
 * the set-up steps and closeMain clears. Access goes through ADOConn and the query getters, which
 * first call reconnectIfLost; that reopens a lost server outside transactions, takes a new serial
 * and replays the session settings in order. Commits arm a single-shot timer that refreshes
 * statistics and copies the write-ahead log when the program is idle.
 */
#include "core/db/datamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>

#include "core/db/datafile.h"
#include "core/db/sidereader.h"
#include "core/db/statementcache.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect_runtime.h"

namespace {
TF_DataModule* g_module = nullptr;
// Shared by the modules of the process, so two of them never hold the same serial. The first
// connection gets 1; a module's serial of 0 means it has opened none.
quint64 g_connections = 0;

// A set-up step after opening: on failure no connection stays behind, as open promises.
template <typename Step>
void withConnectionClosedOnError(QSqlDatabase& db, const QString& name, Step step)
{
    try {
        step();
    } catch (const DbError&) {
        // The handle is let go first: Qt expects no QSqlDatabase copy to be in use when a
        // connection is removed from its registry.
        db = QSqlDatabase();
        DbConnection::close(name);
        throw;
    }
}

// PostgreSQL: every connection of the programs names the schema it works in, so a restore can
// tell whether another program uses the same data.
void markSession(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return;
    QSqlQuery q(db);
    // current_schema() is null when the search path names no existing schema, and joining a null
    // would make the whole name null; coalesce prevents that. The last argument, false, makes the
    // setting last for the session and not just the transaction.
    const QString sql = QStringLiteral("select set_config('application_name', 'pharvel ' || coalesce(current_schema(), ''), false)");
    if (!q.exec(sql))
        throw DbError(q.lastError().text().trimmed(), sql);
}
}  // namespace

TF_DataModule* dm()
{
    if (!g_module)
        throw DbError(QStringLiteral("数据库尚未打开"));
    return g_module;
}

void setDataModule(TF_DataModule* module) { g_module = module; }

TF_DataModule::TF_DataModule(QObject* parent, const QString& connection) : QObject(parent), m_connection(connection)
{
    setDataModule(this);
    m_checkpointTimer.setSingleShot(true);
    m_checkpointTimer.setInterval(kIdleCheckpointMs);
    connect(&m_checkpointTimer, &QTimer::timeout, this, [this] {
        // A transaction is open, so the work is put off by another full interval.
        if (transactionDepth > 0) {
            m_checkpointTimer.start();
            return;
        }
        try {
            // Statistics come first, so that whatever they write to the log is copied by the
            // checkpoint that follows.
            SqlDialect::refreshPlannerStatistics(ADOConn());
            checkpoint();
        } catch (const DbError&) {
            // Another workstation holds the file: the next idle moment tries again.
        }
    });
}

void TF_DataModule::checkpoint()
{
    if (!SqlDialect::keepsLogToCopy(m_engine) || !ADOConn().isOpen())
        return;
    SqlDialect::checkpointLog(ADOConn());
}

void TF_DataModule::scheduleCheckpoint()
{
    // Each call restarts the countdown: commits at 0 and 1500 ms lead to one checkpoint at 3500
    // ms.
    if (SqlDialect::keepsLogToCopy(m_engine))
        m_checkpointTimer.start();
}

TF_DataModule::~TF_DataModule()
{
    closeZt();
    closeMain();
    // A module installed after this one stays in place.
    if (g_module == this)
        g_module = nullptr;
}

QSqlDatabase TF_DataModule::ADOConn()
{
    reconnectIfLost();
    // With false, Qt does not open a closed connection by itself; reopening is left to
    // reconnectIfLost, which also renews the serial and the session settings.
    return QSqlDatabase::database(m_connection, false);
}
QSqlDatabase TF_DataModule::ADOConnZT() const { return QSqlDatabase::database(QLatin1String(kZtConnection), false); }

QString TF_DataModule::dataFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

void TF_DataModule::openMain(const QString& text, bool writeAheadLog)
{
    // The old database is closed before the new text is even parsed, so after a failure none is
    // open.
    closeMain();
    DbTarget target = DbConnection::parse(text);
    m_writeAheadLog = writeAheadLog;
    QSqlDatabase db = DbConnection::open(target, m_connection, &createdNew);
    if (writeAheadLog)
        withConnectionClosedOnError(db, m_connection, [&] { DbConnection::useWriteAheadLog(db); });
    withConnectionClosedOnError(db, m_connection, [&] { markSession(db); });
    // Taken over only now that the set-up steps have succeeded. Until then m_target is empty and
    // the module counts as closed.
    m_engine = target.engine;
    m_target = target.display();
    m_dbTarget = target;
    m_sessionSql.clear();
    m_lostReason.clear();
    m_serial = ++g_connections;
    makeScratchQueries(db);
    transactionDepth = 0;
}

void TF_DataModule::makeScratchQueries(const QSqlDatabase& db)
{
    // Assigned in place: a caller may still hold a reference to one of them.
    for (auto* q : {&m_queryTmp, &m_queryTmp2, &m_querySelect}) {
        if (*q)
            **q = QSqlQuery(db);
        else
            *q = std::make_unique<QSqlQuery>(db);
        (*q)->setForwardOnly(true);
    }
    StatementCache::connectionReopened(db);
}

QSqlQuery& TF_DataModule::QueryTmp()
{
    reconnectIfLost();
    return *m_queryTmp;
}

QSqlQuery& TF_DataModule::QueryTmp2()
{
    reconnectIfLost();
    return *m_queryTmp2;
}

QSqlQuery& TF_DataModule::QuerySelect()
{
    reconnectIfLost();
    return *m_querySelect;
}

bool TF_DataModule::connectionLost(const QSqlError& failure)
{
    if (m_target.isEmpty())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !DbConnection::isLost(db.driver(), failure))
        return false;
    // Closed here, the connection reads as lost on the next call too, when no failure is passed
    // along.
    if (db.isOpen())
        db.close();
    return true;
}

bool TF_DataModule::reconnectIfLost()
{
    // The depth is tested first, so inside a transaction nothing is reopened and the next
    // statement fails on the old connection.
    if (transactionDepth > 0 || !connectionLost())
        return false;
    QSqlDatabase db;
    try {
        db = DbConnection::reopen(m_dbTarget, m_connection);
    } catch (const DbError&) {
        // Nothing of the old connection may be used again, even when this attempt fails.
        m_serial = ++g_connections;
        makeScratchQueries(QSqlDatabase::database(m_connection, false));
        throw;
    }
    m_serial = ++g_connections;
    makeScratchQueries(db);
    QSqlQuery q(db);
    // Replayed in the order they were first given, since a later setting may build on an earlier
    // one.
    for (const QString& sql : m_sessionSql) {
        if (!q.exec(sql)) {
            // Running on without, say, the search path would read and write another schema.
            const QString text = q.lastError().text().trimmed();
            // The query lets go of the connection before it is closed. Closed, it reads as lost,
            // so the next access tries again from the start.
            q = QSqlQuery();
            db.close();
            throw DbError(DbConnection::lostMessage(text), sql, DbError::Cause::ConnectionLost);
        }
    }
    // Comes after the settings: a search path among them decides what current_schema() returns.
    markSession(db);
    m_lostReason.clear();
    return true;
}

void TF_DataModule::keepSessionSetting(const QString& sql)
{
    QSqlQuery q(ADOConn());
    if (!q.exec(sql))
        throw DbError(q.lastError().text().trimmed(), sql);
    // Kept only after it has run without error, so a reconnect does not replay a statement that
    // never worked.
    m_sessionSql << sql;
    markSession(ADOConn());
    // Its next read opens with the setting.
    m_sideReader.reset();
}

SideReader* TF_DataModule::sideReader()
{
    if (m_target.isEmpty())
        return nullptr;
    // SQLite only: without the write-ahead log a reader and a writer block each other, and a
    // database in memory, such as ":memory:", belongs to the one connection that opened it.
    if (m_engine == SqlEngine::Sqlite && (!m_writeAheadLog || m_dbTarget.file.isEmpty() || m_dbTarget.file.startsWith(QLatin1Char(':'))))
        return nullptr;
    if (!m_sideReader)
        m_sideReader = std::make_unique<SideReader>(m_dbTarget, m_sessionSql);
    return m_sideReader.get();
}

DbError TF_DataModule::lostError(const QString& driverText, const QString& sql)
{
    // An empty text keeps the reason already stored: if the first failure gave "server closed the
    // connection" and the second gives nothing, both errors show the first text. A reconnect or
    // openMain clears it.
    if (!driverText.trimmed().isEmpty())
        m_lostReason = driverText.trimmed();
    // The driver may not have noticed yet; closed, the connection reads as lost until reopened.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isOpen())
        db.close();
    return DbError(DbConnection::lostMessage(m_lostReason), sql, DbError::Cause::ConnectionLost);
}

void TF_DataModule::useWriteAheadLog()
{
    DbConnection::useWriteAheadLog(ADOConn());
    // Set after the switch has succeeded; from then on sideReader can serve a SQLite file.
    m_writeAheadLog = true;
}

void TF_DataModule::checkIntact()
{
    try {
        DataFile::checkAtStart(*this);
    } catch (const DbError&) {
        closeMain();
        throw;
    }
}

void TF_DataModule::closeMain()
{
    // The order matters: the background check is joined first, then the side reader, scratch
    // queries and cached statements go, and the connection is removed last, when nothing of this
    // module uses it. With no database open this does no harm, so openMain and the destructor call
    // it freely.
    DataFile::closing(*this);
    m_checkpointTimer.stop();
    m_sideReader.reset();
    m_queryTmp.reset();
    m_queryTmp2.reset();
    m_querySelect.reset();
    StatementCache::connectionClosed();
    DbConnection::close(m_connection);
    m_target.clear();
    m_sessionSql.clear();
}

void TF_DataModule::openZt(const QString& filePath)
{
    closeZt();
    QSqlDatabase db = DbConnection::open(DbConnection::parse(filePath), QLatin1String(kZtConnection));
    withConnectionClosedOnError(db, kZtConnection, [&] { DbConnection::useWriteAheadLog(db); });
    m_queryTmpZT = std::make_unique<QSqlQuery>(db);
    m_queryTmpZT->setForwardOnly(true);
}

void TF_DataModule::closeZt()
{
    m_queryTmpZT.reset();
    DbConnection::close(QLatin1String(kZtConnection));
}

QSqlQuery& TF_DataModule::QueryTmpZT()
{
    // Unlike the main scratch queries this one throws when its database is closed, and it never
    // reconnects, as it works on a local file.
    if (!m_queryTmpZT)
        throw DbError(QStringLiteral("帐套数据库尚未打开"));
    return *m_queryTmpZT;
}
