#pragma once
#include <QString>

// Which programs have a SQLite file open. Every program with a connection to the file holds a
// shared lock on "<file>-inuse" beside it, from its first connection to the file until its last
// one closes; the system drops it with the program however that ends. A program that replaces or
// clears the whole file takes the lock for itself alone (SoleUse), which it gets only while no
// other program has the file open, and a program that opens the file meanwhile waits for it.
// Locks of one program never stand in each other's way, so its own connections do not count.
namespace InUseMark {

// The connection `connection` to `file` marks the file as open. Throws DbError when another
// program keeps the file to itself for longer than `waitMs`.
void enter(const QString& connection, const QString& file, int waitMs);
// The connection is gone; the mark goes with the program's last connection to the file.
void leave(const QString& connection);

// The lock file beside a database file.
QString markFile(const QString& file);

}  // namespace InUseMark

// The file held for this program alone while it lives, when held() says so: taken within `waitMs`
// or not at all. Taken again by the same program while held, it only counts.
class SoleUse {
public:
    SoleUse(const QString& file, int waitMs);
    ~SoleUse();
    SoleUse(const SoleUse&) = delete;
    SoleUse& operator=(const SoleUse&) = delete;
    bool held() const { return m_held; }

private:
    QString m_key;
    bool m_held = false;
};
