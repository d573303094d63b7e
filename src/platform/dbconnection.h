#pragma once
#include <QSqlDatabase>
#include <QString>

#include "platform/sqldialect.h"

// Where a database lives: a SQLite file, or a PostgreSQL server named by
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

}  // namespace DbConnection
