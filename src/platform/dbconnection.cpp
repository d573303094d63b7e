#include "platform/dbconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

#include "platform/dberror.h"
#include "platform/inusemark.h"
#include "platform/pagecheck.h"

QString DbTarget::display() const
{
    if (engine == SqlEngine::Sqlite)
        return QDir::toNativeSeparators(file);
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

namespace DbConnection {

DbTarget parse(const QString& text)
{
    DbTarget t;
    if (!text.startsWith(QLatin1String("postgresql://")) && !text.startsWith(QLatin1String("postgres://"))) {
        t.file = text;
        return t;
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw DbError(QStringLiteral("数据库地址格式不正确：%1").arg(text));
    t.engine = SqlEngine::Postgres;
    t.host = url.host();
    t.port = url.port(5432);
    t.user = url.userName(QUrl::FullyDecoded);
    t.password = url.password(QUrl::FullyDecoded);
    t.database = url.path().mid(1);
    if (t.database.isEmpty())
        t.database = t.user.isEmpty() ? QStringLiteral("postgres") : t.user;
    return t;
}

static void removeConnection(const QString& name)
{
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    InUseMark::leave(name);
}

static QSqlDatabase addServer(const DbTarget& target, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setUserName(target.user);
    db.setPassword(target.password);
    db.setDatabaseName(target.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    return db;
}

static const QString kPageCache = QStringLiteral("pragma cache_size=-65536");
// How long opening a file waits for another program's restore or clearing of it.
static constexpr int kMarkWaitMs = 10000;

// SQLite's own verdict that the file's pages do not hold together (SQLITE_CORRUPT and its
// extended codes), as against a busy or unreadable file.
static bool isDamage(const QSqlError& e)
{
    bool number = false;
    const int code = e.nativeErrorCode().toInt(&number);
    return number && (code & 0xff) == 11;
}

QString damagedMessage(const QString& file)
{
    return QStringLiteral("数据库文件“%1”已损坏，无法打开。请从备份恢复。").arg(QDir::toNativeSeparators(file));
}

// What a PostgreSQL session is given as soon as it opens; the driver's text when it fails.
static QString setUpSession(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("set client_min_messages to warning")))
        return q.lastError().text();
    // A list searched with many LIKE tests looks costly to the planner, which then
    // compiles it (JIT) for far longer than it runs. Servers before 11 have no JIT.
    q.exec(QStringLiteral("set jit to off"));
    // Parallel workers each build the whole hash of a joined goods list, which costs a
    // short list more than it saves; only tables of ledger size are worth splitting.
    q.exec(QStringLiteral("set min_parallel_table_scan_size to '64MB'"));
    return {};
}

QSqlDatabase open(const DbTarget& target, const QString& name, bool* createdNew)
{
    if (createdNew)
        *createdNew = false;
    removeConnection(name);
    QString error;
    bool damaged = false;
    {
        QSqlDatabase db;
        if (target.engine == SqlEngine::Sqlite) {
            QFileInfo info(target.file);
            if (!QDir().mkpath(info.absolutePath()))
                throw DbError(QStringLiteral("无法创建数据文件夹：%1").arg(QDir::toNativeSeparators(info.absolutePath())));
            // A folder that cannot be entered hides the file: it would read as missing, and its
            // creation would fail with a misleading message.
            const QFileInfo folder(info.absolutePath());
            if (!folder.isReadable() || !folder.isExecutable())
                throw DbError(QStringLiteral("无法读取数据文件夹：%1\n请检查该文件夹的访问权限。").arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
            // Made only when no file is there: another program starting at the same moment may
            // have made it and begun to write, and then it is opened as any existing file.
            bool isNew = false;
            if (!info.exists()) {
                QFile f(target.file);
                isNew = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
                if (!isNew && !QFileInfo::exists(target.file))
                    throw DbError(QStringLiteral("无法创建数据库文件：%1\n%2").arg(target.display(), f.errorString()));
            }
            if (const QFileInfo now(target.file); !isNew && (!now.isReadable() || !now.isWritable()))
                throw DbError(QStringLiteral("数据库文件无法读写：%1").arg(target.display()));
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(target.file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            if (db.open()) {
                QSqlQuery q(db);
                // The probe reads the file's header, so a file that is not a database fails here.
                // Nothing is written yet: useWriteAheadLog waits until the file is known to be ours.
                // A ledger recomputation walks tens of megabytes of rows; the default 2 MB page
                // cache would spill to the file in the middle of it.
                if (!q.exec(QStringLiteral("select count(*) from sqlite_master"))
                    || !q.exec(QStringLiteral("pragma foreign_keys=off"))
                    || !q.exec(kPageCache)) {
                    error = q.lastError().text();
                    damaged = isDamage(q.lastError());
                }
            } else {
                error = db.lastError().text();
            }
            // Never a file this start did not make: another program may have begun it.
            if (!error.isEmpty() && isNew)
                QFile::remove(target.file);
            if (error.isEmpty() && createdNew)
                *createdNew = isNew;
        } else {
            db = addServer(target, name);
            error = db.open() ? setUpSession(db) : db.lastError().text();
        }
        if (error.isEmpty())
            return db;
    }
    removeConnection(name);
    if (damaged)
        throw DbError(damagedMessage(target.file));
    throw DbError(QStringLiteral("无法打开数据库：%1\n%2").arg(target.display(), error.trimmed()));
}

void useWriteAheadLog(const QSqlDatabase& db)
{
    if (SqlDialect::engineOf(db) != SqlEngine::Sqlite)
        return;
    // From here on, until the connection closes, the program counts as having the file open: a
    // restore or clearing of it waits for the program to quit, and the program waits while one runs
    // (DbError past a short wait).
    InUseMark::enter(db.connectionName(), db.databaseName(), kMarkWaitMs);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma journal_mode=wal")))
        throw DbError(QStringLiteral("无法设置数据库的日志方式：%1\n%2").arg(QDir::toNativeSeparators(db.databaseName()), q.lastError().text().trimmed()));
}

void close(const QString& name) { removeConnection(name); }

QString lostMessage(const QString& reason)
{
    const QString text = QStringLiteral("无法连接数据库服务器，请检查网络或数据库服务。");
    return reason.trimmed().isEmpty() ? text : text + QLatin1Char('\n') + reason.trimmed();
}

bool isLost(const QSqlDriver* driver, const QSqlError& failure)
{
    // A SQLite file has no server to lose.
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    // The driver closes its connection once libpq finds the socket gone; nothing else closes it
    // while the program runs.
    if (!driver->isOpen())
        return true;
    // The server's farewell (shut down, crashed, not yet accepting) and the connection
    // exceptions come before the socket is found closed.
    const QString state = failure.nativeErrorCode();
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
           || state == QLatin1String("57P03");
}

bool isLost(const QSqlDatabase& db) { return db.isValid() && isLost(db.driver()); }

QSqlDatabase reopen(const DbTarget& target, const QString& name)
{
    if (target.engine == SqlEngine::Sqlite)
        return open(target, name);
    removeConnection(name);
    // The connection stays registered when the server does not answer, so it still reads as lost
    // and the next action tries again.
    QSqlDatabase db = addServer(target, name);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw DbError(lostMessage(e.databaseText().isEmpty() ? e.text() : e.databaseText()), {}, DbError::Cause::ConnectionLost);
    }
    const QString error = setUpSession(db);
    if (!error.isEmpty()) {
        db.close();
        throw DbError(lostMessage(error), {}, DbError::Cause::ConnectionLost);
    }
    return db;
}

void checkIntact(const QSqlDatabase& db) { checkIntact(db, PageCheck::EveryPage); }

void checkIntact(const QSqlDatabase& db, PageCheck how)
{
    if (SqlDialect::engineOf(db) != SqlEngine::Sqlite)
        return;
    const QString file = QDir::toNativeSeparators(db.databaseName());
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (how == PageCheck::HeaderAndSchema) {
        // SQLite read the header's magic text and page size when the connection opened. The file
        // is asked no more than its size: a descriptor of our own, closed beside the connection,
        // would take SQLite's locks on the file with it. A file of whole pages it must be (a copy
        // cut short ends inside one), and every table's and index's root must lie inside it.
        qint64 pageSize = 0, pages = 0;
        bool rootsInside = true;
        bool read = q.exec(QStringLiteral("pragma page_size")) && q.next();
        if (read) {
            pageSize = q.value(0).toLongLong();
            read = q.exec(QStringLiteral("pragma page_count")) && q.next();
        }
        if (read) {
            pages = q.value(0).toLongLong();
            read = q.exec(QStringLiteral("select rootpage from sqlite_schema where type in ('table', 'index')"));
            while (read && q.next())
                rootsInside = rootsInside && q.value(0).toLongLong() <= pages;
        }
        const QSqlError failure = q.lastError();
        q.finish();
        if (failure.isValid() && !isDamage(failure))
            throw DbError(QStringLiteral("无法检查数据库文件：%1\n%2").arg(file, failure.text().trimmed()));
        const bool wholePages = pageSize > 0 && QFileInfo(db.databaseName()).size() % pageSize == 0;
        if (failure.isValid() || !rootsInside || !wholePages)
            throw DbError(damagedMessage(file));
        return;
    }
    // quick_check reads every page once and only reads; integrity_check would also match every
    // index against its table, ten times as long. The large page cache only costs a single pass
    // (115 MB already in memory: 0.24 s with the default cache, 0.7 s with ours; read from the
    // disk 2-3 s either way), so the check runs on the default one.
    q.exec(QStringLiteral("pragma cache_size=-2000"));
    QStringList problems;
    if (q.exec(QStringLiteral("pragma quick_check"))) {
        while (q.next())
            problems << q.value(0).toString();
    }
    const QSqlError failure = q.lastError();
    q.finish();
    q.exec(kPageCache);
    if (failure.isValid() && !isDamage(failure))
        throw DbError(QStringLiteral("无法检查数据库文件：%1\n%2").arg(file, failure.text().trimmed()));
    if (problems != QStringList{QStringLiteral("ok")})
        throw DbError(damagedMessage(file));
}

QString EveryPageCheck::run()
{
    sqlite3* db = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (m_interrupted)
            return {};
        if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return {};  // gone or unreadable: no verdict on its pages
        }
        m_db = db;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    QStringList problems;
    int rc = sqlite3_prepare_v2(db, "pragma quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    {
        std::lock_guard guard(m_lock);
        m_db = nullptr;
        sqlite3_close_v2(db);
        if (m_interrupted)
            return {};
    }
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc == SQLITE_DONE && problems != QStringList{QStringLiteral("ok")}))
        return damagedMessage(QDir::toNativeSeparators(m_file));
    return {};
}

void EveryPageCheck::interrupt()
{
    std::lock_guard guard(m_lock);
    m_interrupted = true;
    if (m_db)
        sqlite3_interrupt(static_cast<sqlite3*>(m_db));
}

}  // namespace DbConnection
