#pragma once
#include <QList>
#include <QString>

// Another process (the till, a second workstation) asking for the whole SQLite database: it must
// not get it while any program's connection is open, or it may checkpoint and delete the log
// under that program.
bool anotherProcessGetsTheDatabaseToItself(const QString& file);

// The processes the kernel lists as holding a lock on the file itself (not the log beside it).
QList<qint64> fileLockHolders(const QString& file);
