/*
 * Holds the program's database access: a main connection and a second one called ZT, both looked
 * up by name in Qt, with ready-made queries on each. Constructing a module registers it for dm(),
 * and opening a connection first closes its predecessor. Queries are released before their
 * connection is closed. For SQLite, a timer moves the write-ahead log into the database file once
 * things are idle.
 */
#include "core/datamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>

#include "platform/dbconnection.h"
#include "platform/dberror.h"

namespace {
TF_DataModule* g_module = nullptr;

// A set-up step after opening: on failure no connection stays behind, as open promises.
template <typename Step>
void withConnectionClosedOnError(QSqlDatabase& db, const char* name, Step step)
{
    try {
        step();
    } catch (const DbError&) {
        // db refers to the caller's handle. It is emptied first because Qt expects no handle in
        // use when a connection is removed.
        db = QSqlDatabase();
        DbConnection::close(QLatin1String(name));
        throw;
    }
}
}  // namespace

// Succeeds as soon as a module is registered, even if its main connection is not open yet.
TF_DataModule* dm()
{
    if (!g_module)
        throw DbError(QStringLiteral("数据库尚未打开"));
    return g_module;
}

void setDataModule(TF_DataModule* module) { g_module = module; }

TF_DataModule::TF_DataModule(QObject* parent) : QObject(parent)
{
    setDataModule(this);
    // Each start() restarts the countdown, so the checkpoint runs only after a full interval
    // without another request.
    m_checkpointTimer.setSingleShot(true);
    m_checkpointTimer.setInterval(kIdleCheckpointMs);
    connect(&m_checkpointTimer, &QTimer::timeout, this, [this] {
        // Inside a transaction the checkpoint is put off by another interval.
        if (transactionDepth > 0) {
            m_checkpointTimer.start();
            return;
        }
        try {
            checkpoint();
        } catch (const DbError&) {
            // Another workstation holds the file: the next idle moment tries again.
        }
    });
}

void TF_DataModule::checkpoint()
{
    if (m_engine != SqlEngine::Sqlite || !ADOConn().isOpen())
        return;
    // A passive checkpoint copies what it can without waiting for readers or writers.
    QSqlQuery q(ADOConn());
    if (!q.exec(QStringLiteral("pragma wal_checkpoint(passive)")))
        throw DbError(q.lastError().text().trimmed(), q.lastQuery());
}

void TF_DataModule::scheduleCheckpoint()
{
    if (m_engine == SqlEngine::Sqlite)
        m_checkpointTimer.start();
}

TF_DataModule::~TF_DataModule()
{
    closeZt();
    closeMain();
    // A module registered after this one stays in place.
    if (g_module == this)
        g_module = nullptr;
}

// The false keeps Qt from opening a closed connection during the lookup.
QSqlDatabase TF_DataModule::ADOConn() const { return QSqlDatabase::database(QLatin1String(kMainConnection), false); }
QSqlDatabase TF_DataModule::ADOConnZT() const { return QSqlDatabase::database(QLatin1String(kZtConnection), false); }

QString TF_DataModule::dataFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

void TF_DataModule::openMain(const QString& text, bool writeAheadLog)
{
    // The old connection is gone from here on, even if parsing or opening the new one throws.
    closeMain();
    DbTarget target = DbConnection::parse(text);
    QSqlDatabase db = DbConnection::open(target, QLatin1String(kMainConnection), &createdNew);
    if (writeAheadLog)
        withConnectionClosedOnError(db, kMainConnection, [&] { DbConnection::useWriteAheadLog(db); });
    m_engine = target.engine;
    m_target = target.display();
    m_queryTmp = std::make_unique<QSqlQuery>(db);
    m_queryTmp2 = std::make_unique<QSqlQuery>(db);
    m_querySelect = std::make_unique<QSqlQuery>(db);
    // Forward-only spares Qt from caching rows; these queries cannot step backwards.
    for (QSqlQuery* q : {m_queryTmp.get(), m_queryTmp2.get(), m_querySelect.get()})
        q->setForwardOnly(true);
    // A fresh connection has no transaction open, whatever the count was before.
    transactionDepth = 0;
}

void TF_DataModule::useWriteAheadLog() { DbConnection::useWriteAheadLog(ADOConn()); }

void TF_DataModule::closeMain()
{
    // Stopped first, so that no checkpoint comes due for a connection already closed.
    m_checkpointTimer.stop();
    m_queryTmp.reset();
    m_queryTmp2.reset();
    m_querySelect.reset();
    DbConnection::close(QLatin1String(kMainConnection));
    m_target.clear();
}

// Always turns on write-ahead logging, and leaves m_engine and m_target describing the main
// connection.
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

// The reference is valid until closeZt, which openZt also calls.
QSqlQuery& TF_DataModule::QueryTmpZT()
{
    if (!m_queryTmpZT)
        throw DbError(QStringLiteral("帐套数据库尚未打开"));
    return *m_queryTmpZT;
}
