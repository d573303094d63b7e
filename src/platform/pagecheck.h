#pragma once
#include <QSqlDatabase>
#include <QString>
#include <mutex>

// Whether a SQLite file holds together.
namespace DbConnection {

// How much of a SQLite file a check reads.
enum class PageCheck {
    // The header and the schema: a few pages whatever the file's size, every start.
    HeaderAndSchema,
    // Every page once (pragma quick_check, only reading): seconds on a large file, so only after an
    // unclean shutdown, before a backup and in the background at an idle moment.
    EveryPage,
};
// The check on the connection; nothing on PostgreSQL. Throws DbError naming the damaged file
// (damagedMessage), or why it could not be read.
void checkIntact(const QSqlDatabase& db, PageCheck how);
// "数据库文件“<file>”已损坏，无法打开。请从备份恢复。"
QString damagedMessage(const QString& file);

// Every page of the file at `file` checked on a connection of its own, which `interrupt` (from any
// thread) cuts short.
class EveryPageCheck {
public:
    explicit EveryPageCheck(const QString& file) : m_file(file) {}
    // The damaged message; the empty text when whole, unreadable or interrupted.
    QString run();
    void interrupt();

private:
    QString m_file;
    std::mutex m_lock;
    void* m_db = nullptr;
    bool m_interrupted = false;
};

}  // namespace DbConnection
