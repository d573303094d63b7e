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

// Whether the programs that had a SQLite file open ended cleanly. Each program with the file open
// leaves "<file>-running-<host>-<pid>" beside it until it closes the file; a program that died
// (killed, power lost) leaves its marker behind, and its last writes may not have reached the disk
// whole, so the next start checks every page rather than the header and schema alone.
namespace RunMark {

// This program has the file open.
void enter(const QString& file);
// It closed the file cleanly; its marker goes.
void leave(const QString& file);
// A program that had the file open ended without closing it: a marker of this machine whose
// process is gone, or, while no other program has the file open, any marker but this program's.
bool endedUncleanly(const QString& file);
// The markers of the programs endedUncleanly found, once the file is known to be whole.
void forgetEnded(const QString& file);

}  // namespace RunMark
