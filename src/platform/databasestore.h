#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "platform/progress.h"
#include "platform/sqldialect.h"

class SoleUse;

// What each engine does with whole databases, beside the SQL dialect: copying the data in use or an
// account set's database into a backup file and back, making and dropping the sets' databases, and
// telling whether other programs have the data open. Windows and rules ask the store; none of them
// asks which engine it runs on.
//
// A location names a database beside the one in use: on SQLite a file, on PostgreSQL a database of
// the same server (holding the schema in use). The empty location is the database in use.
class DatabaseStore {
public:
    // The store of the engine `db` (the program's main connection) runs on. `releaseReads` lets go
    // of every statement the program still reads on that connection, before its data is replaced.
    static std::unique_ptr<DatabaseStore> of(const QSqlDatabase& db, std::function<void()> releaseReads = {});
    virtual ~DatabaseStore() = default;

    SqlEngine engine() const { return m_engine; }

    // ---- account sets ----
    // The database an account set of number `sn` gets, and where it lives (`folder` holds the files).
    virtual QString setDatabaseName(const QString& sn) const = 0;
    virtual QString setLocation(const QString& folder, const QString& dbName) const = 0;
    // How the catalogue names the database in use.
    virtual QString nameInUse() const = 0;
    // Whether `location` is the database in use.
    virtual bool isInUse(const QString& location) const = 0;
    // Copies the data in use into the new database at `location`, whole or not at all. Throws
    // DbError, also when `progress` asked to stop (nothing is left at `location` then).
    virtual void copyInto(const QString& location, const Progress& progress = {}) = 0;
    // Removes the database at `location`; nothing when it is missing. Throws DbError.
    virtual void drop(const QString& location) = 0;

    // ---- backups ----
    // Writes a consistent copy of the database at `location` into the empty file `path`. Throws
    // DbError, also when `progress` asked to stop (the file is then left as it is, for the caller
    // to remove).
    virtual void writeBackup(const QString& path, const QString& location = {}, const Progress& progress = {}) = 0;
    // Why the existing file `path` is no backup this engine restores into `location`: the
    // database itself, not a database, damaged, cut off, or without our tables. Empty when it is one.
    // Read on a thread of its own while `progress` ticks; a stop asked for throws DbError
    // (kWorkStoppedText).
    virtual QString backupRefusal(const QString& path, const QString& location = {}, const Progress& progress = {}) const = 0;
    // Replaces the whole database at `location` with the backup, all or nothing. Throws DbError.
    // `progress` may stop a PostgreSQL restore before the data in use is swapped (DbError then);
    // a SQLite restore is one write and goes on to its end.
    virtual void restore(const QString& path, const QString& location = {}, const Progress& progress = {}) = 0;
    // Whether `progress` may stop a restore before its end, so its dialog offers 取消.
    virtual bool restoreCanStop() const = 0;

    // ---- the write-ahead log ----
    // Copies into the database what a large write just left in the write-ahead log, on a
    // connection and thread of its own while `progress` ticks: the next write on the window's
    // thread would otherwise copy it there, the window frozen for seconds. It goes on to its end;
    // what another program still reads stays for later. Nothing on PostgreSQL.
    virtual void copyLogAside(const Progress& progress = {}) = 0;

    // ---- other programs ----
    // The database at `location` kept from other programs while the returned hold lives, when
    // held: on SQLite the file stays this program's alone (a program opening it meanwhile waits);
    // on PostgreSQL the other programs' sessions are counted when it is made.
    struct Hold {
        std::unique_ptr<SoleUse> file;
        bool held = false;
        Hold();
        Hold(Hold&&) noexcept;
        ~Hold();
    };
    virtual Hold holdAlone(const QString& location = {}) const = 0;

protected:
    DatabaseStore(const QSqlDatabase& db, SqlEngine engine, std::function<void()> releaseReads)
        : m_connection(db.connectionName()), m_engine(engine), m_releaseReads(std::move(releaseReads))
    {
    }
    // By its name: a server's connection is opened afresh when it was lost.
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }
    QString m_connection;
    SqlEngine m_engine;
    std::function<void()> m_releaseReads;
};
