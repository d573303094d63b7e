#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

#include "core/db/connectionthread.h"
#include "platform/dbconnection.h"

// One statement for the side connection, and its first row once read.
struct SideStatement {
    QString sql;
    QVariantList params;
};
struct SideResult {
    QList<QVariantList> rows;  // the first row of each statement, empty when it gave none
    QString error;             // empty: every statement was read
};

// A second connection to the program's database on a thread of its own, for reads the window
// need not wait for: a long list's count and footer. Jobs run one at a time in the order asked;
// each hands its result back on the asking object's thread, and nothing when that object is gone.
// SQLite's write-ahead log lets it read while the main connection writes.
class SideReader {
public:
    SideReader(const DbTarget& target, const QStringList& sessionSql);
    // Waits for the job running, drops the others and closes the connection.
    ~SideReader();
    SideReader(const SideReader&) = delete;
    SideReader& operator=(const SideReader&) = delete;

    // `cancelled`, once set, skips the job if it has not begun: a list filtered again meanwhile.
    void read(const QList<SideStatement>& statements, QObject* context, std::function<void(const SideResult&)> done,
              std::shared_ptr<std::atomic_bool> cancelled = {});

private:
    SideResult run(const QList<SideStatement>& statements);

    DbTarget m_target;
    QStringList m_sessionSql;
    QObject m_relay;  // lives on the creating thread; results pass through it
    std::atomic_bool m_stopping{false};
    // Last, so it goes first: its thread ends before the relay a job hands its result to.
    ConnectionThread m_conn;
};
