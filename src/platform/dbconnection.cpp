#include "platform/dbconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "platform/dberror.h"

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
}

QSqlDatabase open(const DbTarget& target, const QString& name, bool* createdNew)
{
    if (createdNew)
        *createdNew = false;
    removeConnection(name);
    QString error;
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
            bool isNew = !info.exists();
            if (isNew) {
                QFile f(target.file);
                if (!f.open(QIODevice::WriteOnly))
                    throw DbError(QStringLiteral("无法创建数据库文件：%1\n%2").arg(target.display(), f.errorString()));
            } else if (!info.isReadable() || !info.isWritable()) {
                throw DbError(QStringLiteral("数据库文件无法读写：%1").arg(target.display()));
            }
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
                    || !q.exec(QStringLiteral("pragma cache_size=-65536")))
                    error = q.lastError().text();
            } else {
                error = db.lastError().text();
            }
            if (!error.isEmpty() && isNew)
                QFile::remove(target.file);
            if (error.isEmpty() && createdNew)
                *createdNew = isNew;
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setUserName(target.user);
            db.setPassword(target.password);
            db.setDatabaseName(target.database);
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
            if (db.open()) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("set client_min_messages to warning")))
                    error = q.lastError().text();
                // A list searched with many LIKE tests looks costly to the planner, which then
                // compiles it (JIT) for far longer than it runs. Servers before 11 have no JIT.
                q.exec(QStringLiteral("set jit to off"));
                // Parallel workers each build the whole hash of a joined goods list, which costs a
                // short list more than it saves; only tables of ledger size are worth splitting.
                q.exec(QStringLiteral("set min_parallel_table_scan_size to '64MB'"));
            } else {
                error = db.lastError().text();
            }
        }
        if (error.isEmpty())
            return db;
    }
    removeConnection(name);
    throw DbError(QStringLiteral("无法打开数据库：%1\n%2").arg(target.display(), error.trimmed()));
}

void useWriteAheadLog(const QSqlDatabase& db)
{
    if (SqlDialect::engineOf(db) != SqlEngine::Sqlite)
        return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma journal_mode=wal")))
        throw DbError(QStringLiteral("无法设置数据库的日志方式：%1\n%2").arg(QDir::toNativeSeparators(db.databaseName()), q.lastError().text().trimmed()));
}

void close(const QString& name) { removeConnection(name); }

}  // namespace DbConnection
