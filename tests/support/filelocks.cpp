/*
 * Tests from outside the calling process who holds locks on a SQLite file. One function has a
 * Python process try to take the database exclusively, the other searches the kernel's lock table;
 * both record a test failure when the check itself cannot run.
 */
#include "tests/support/filelocks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <sys/stat.h>

bool anotherProcessGetsTheDatabaseToItself(const QString& file)
{
    // With timeout=0 a busy database raises OperationalError at once. That becomes exit code 3,
    // distinct from the 1 Python gives for other uncaught exceptions, so a refusal is not mistaken
    // for a broken script.
    static const char* script =
        "import sqlite3, sys\n"
        "c = sqlite3.connect(sys.argv[1], timeout=0, isolation_level=None)\n"
        "c.execute('pragma locking_mode=exclusive')\n"
        "try:\n"
        "    c.execute('begin exclusive')\n"
        "    c.execute('select count(*) from sqlite_master').fetchall()\n"
        "    c.execute('commit')\n"
        "except sqlite3.OperationalError as e:\n"
        "    print(e)\n"
        "    sys.exit(3)\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    if (!python.waitForFinished(20000))
        ADD_FAILURE() << "python did not finish";
    const int code = python.exitCode();
    if (code != 0 && code != 3)
        ADD_FAILURE() << python.readAllStandardError().toStdString();
    return code == 0;
}

QList<qint64> fileLockHolders(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        ADD_FAILURE() << "no file " << file.toStdString();
        return {};
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no /proc/locks";
        return {};
    }
    // "1: POSIX  ADVISORY  READ 1234 fd:01:5678 1073741826 1073742335": the pid, then the device
    // and the inode.
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    QList<qint64> pids;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The leading colon keeps inode 678 from matching fd:01:5678. The size check must come
        // first: the empty piece after the last newline has only one field.
        if (fields.size() >= 6 && fields[1] == "POSIX" && fields[5].endsWith(inode) && !pids.contains(fields[4].toLongLong()))
            pids << fields[4].toLongLong();
    }
    return pids;
}
