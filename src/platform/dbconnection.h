#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>

#include "platform/sqldialect.h"

// Database connection. Where a database lives: a SQLite file, or a PostgreSQL server named by
// postgresql://user:password@host:port/dbname.
struct DbTarget {
    SqlEngine engine = SqlEngine::Sqlite;
    QString file;  // SQLite
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user, password, database;

    // For messages: the file, or the address without the password.
    QString display() const;
};

namespace DbConnection {

// A text that starts with postgresql:// (or postgres://) names a server; anything else a file.
// Throws DbError on a malformed address.
DbTarget parse(const QString& text);

// Opens the connection under the given name and checks it answers. A SQLite file that does not
// exist is created with its folder; `createdNew` tells the caller so it can remove the file when
// the rest of the set-up fails. Throws DbError naming what failed; no connection stays behind.
QSqlDatabase open(const DbTarget& target, const QString& connectionName, bool* createdNew = nullptr);

// Switches a SQLite file to its write-ahead log (readers and one writer at once); nothing on
// PostgreSQL. It rewrites the file's header, so it waits until the file is known to be ours.
void useWriteAheadLog(const QSqlDatabase& db);

void close(const QString& connectionName);

// "无法连接数据库服务器，请检查网络或数据库服务。" with the driver's reason on the next line.
QString lostMessage(const QString& reason);
// Whether the connection's server has gone (stopped, or the network to it failed): every
// statement on it fails, most of them without any text from the driver. `failure`, the error a
// statement just got, can tell it before the driver has noticed. Never on SQLite.
bool isLost(const QSqlDatabase& db);
bool isLost(const QSqlDriver* driver, const QSqlError& failure = {});
// Opens the connection under the name afresh, with the session settings open gives it. Every
// statement prepared on the old one is dead and must be prepared again. Throws DbError with
// lostMessage when the server still does not answer; the connection then stays lost.
QSqlDatabase reopen(const DbTarget& target, const QString& connectionName);

// Start-up's check that a SQLite file holds together (pragma quick_check: it reads every page
// and writes nothing); nothing on PostgreSQL. Throws DbError naming the damaged file.
void checkIntact(const QSqlDatabase& db);

}  // namespace DbConnection
