#pragma once
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "core/db/datamodule.h"
#include "tests/support/scriptedprompt.h"

// Gives each test a fresh, empty database and a scripted prompt layer.
// SQLite: a temporary file. With PHARVEL_DB=postgresql://... : a fresh schema on that server,
// dropped afterwards.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every table with its default rows, as createAllTables() makes them in the empty database,
    // copied from this test program's template: the first test to ask builds it, the others copy it.
    void createAllTablesFromTemplate();

    // For tests that start many times afresh. On PostgreSQL the test moves into a database of its
    // own on the server (its schema inside), so a copy of it is one CREATE DATABASE; on SQLite it
    // stays in its file. Call before anything is written.
    void useOwnDatabase();
    // Keeps the database as it stands for startFromTemplate(): a file copy, or the test's own
    // database on PostgreSQL, which no connection may hold while it is copied, with copies of its
    // tables inside it.
    void keepAsTemplate();
    // Puts the database in use back as keepAsTemplate() kept it: on SQLite a fresh copy of the file;
    // on PostgreSQL the tables written since put back from their copies, or a fresh copy of the
    // database where its tables changed shape.
    void startFromTemplate();

public:
    bool isPostgres() const;
    // Where a second connection finds this test's database (the file, or the server's address).
    QString target() const;
    const QString& pgSchemaName() const { return pgSchema; }

protected:
    std::unique_ptr<QTemporaryDir> tempDir;
    std::unique_ptr<TF_DataModule> module;
    std::unique_ptr<ScriptedPrompt> prompt;
    QString pgSchema;
    QString pgDatabase;  // the test's own database (useOwnDatabase), the template of its copies
    bool templateKept = false;

private:
    QString pgCopyName(int serial) const;
    // On PostgreSQL, puts the database back as keepAsTemplate() kept it without leaving it: only
    // the tables written since, from copies kept beside them. False where that cannot be trusted
    // (the tables' shape changed, a transaction is open), and nothing was done then.
    bool pgResetInPlace();
    bool pgInPlace = false;             // the kept copies and the writes' marks are installed
    int pgCopies = 0;                   // copies opened so far
    std::future<QString> pgNextCopy;    // the next copy, being made
};

// A fresh database with every table and its default rows, the administrator logged in and the
// settings loaded: where most window and rule tests start.
class AdminDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The child process of a concurrency test opens the test's database (`target`, and on PostgreSQL
// the schema the environment variable `schemaVariable` names) and loads the settings, as a program
// starting on it would.
void openChildDatabase(TF_DataModule& module, const QString& target, const char* schemaVariable);

// The other workstation of a concurrency test: on a thread of its own, a second connection to the
// test's database opens a write transaction (taking `lockKey` on PostgreSQL, as the program's own
// writers would), runs `work`, holds the transaction for `holdMs`, then commits. Given `releaseWhen`,
// it holds instead until that is true on its connection (asked every few milliseconds) or join()
// is called, so an order of the two workstations is stated, not left to a loaded machine's timing.
class OtherWorkstation {
public:
    OtherWorkstation(const DbTest& test, std::function<bool(QSqlDatabase&)> work, qint64 lockKey = 0, int holdMs = 300,
                     std::function<bool(QSqlDatabase&)> releaseWhen = {});
    ~OtherWorkstation();
    // Waits until the transaction is held: empty, or what failed on the way.
    QString waitHeld();
    void join();

private:
    std::promise<QString> held;
    std::future<QString> heldFuture;
    std::atomic<bool> joining{false};
    std::thread thread;
};

// On PostgreSQL, for releaseWhen: true once the server connection `backendPid` (pg_backend_pid of
// the test's own connection) waits for a lock, such as a row the other workstation holds.
std::function<bool(QSqlDatabase&)> backendWaitsForLock(qint64 backendPid);
