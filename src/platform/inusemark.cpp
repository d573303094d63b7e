#include "platform/inusemark.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "platform/dberror.h"

namespace {

// One open lock file per database file and program: closing any descriptor of a file lets go of
// every lock the program has on it, so a second one must never be opened and closed.
struct Mark {
    int fd = -1;
    int connections = 0;
    int sole = 0;
};

std::mutex g_lock;
QHash<QString, Mark> g_marks;           // by the database file's canonical path
QHash<QString, QString> g_connections;  // connection name -> its file's key

constexpr int kPollMs = 50;

QString keyOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool setLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

enum class Outcome { Had, Taken, NoLocks };

// Tries the lock until it is had or `waitMs` has passed; Taken when another program kept it.
Outcome waitForLock(int fd, short type, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!setLock(fd, type)) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return Outcome::NoLocks;
        if (waited.elapsed() >= waitMs)
            return Outcome::Taken;
        QThread::msleep(kPollMs);
    }
    return Outcome::Had;
}

int openMarkFile(const QString& key)
{
    const QByteArray path = QFile::encodeName(InUseMark::markFile(key));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A folder the program may only read still lets it mark the file it reads.
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

void forget(const QString& key)
{
    const auto it = g_marks.find(key);
    if (it == g_marks.end() || it->connections > 0 || it->sole > 0)
        return;
    ::close(it->fd);
    g_marks.erase(it);
}

}  // namespace

namespace InUseMark {

QString markFile(const QString& file) { return file + QStringLiteral("-inuse"); }

void enter(const QString& connection, const QString& file, int waitMs)
{
    std::lock_guard guard(g_lock);
    const QString key = keyOf(file);
    if (const auto old = g_connections.constFind(connection); old != g_connections.constEnd()) {
        if (*old == key)
            return;
        const QString oldKey = *old;
        g_connections.erase(old);
        if (--g_marks[oldKey].connections <= 0)
            forget(oldKey);
    }
    auto it = g_marks.find(key);
    if (it == g_marks.end()) {
        const int fd = openMarkFile(key);
        // Without a lock file (a folder nobody may write, a file system without locks) the
        // program still runs; only a restore cannot see it.
        if (fd < 0)
            return;
        const Outcome got = waitForLock(fd, F_RDLCK, waitMs);
        if (got != Outcome::Had)
            ::close(fd);
        if (got == Outcome::NoLocks)
            return;
        if (got == Outcome::Taken)
            throw DbError(QStringLiteral("其他工作站正在恢复或清理该数据库，请稍后再打开。"));
        it = g_marks.insert(key, Mark{fd, 0, 0});
    }
    ++it->connections;
    g_connections.insert(connection, key);
}

void leave(const QString& connection)
{
    std::lock_guard guard(g_lock);
    const auto it = g_connections.constFind(connection);
    if (it == g_connections.constEnd())
        return;
    const QString key = *it;
    g_connections.erase(it);
    if (--g_marks[key].connections <= 0)
        forget(key);
}

}  // namespace InUseMark

SoleUse::SoleUse(const QString& file, int waitMs) : m_key(keyOf(file))
{
    std::lock_guard guard(g_lock);
    auto it = g_marks.find(m_key);
    if (it != g_marks.end() && it->sole > 0) {
        ++it->sole;
        m_held = true;
        return;
    }
    const bool marked = it != g_marks.end();
    const int fd = marked ? it->fd : openMarkFile(m_key);
    if (fd < 0)
        return;
    if (waitForLock(fd, F_WRLCK, waitMs) != Outcome::Had) {
        if (!marked)
            ::close(fd);
        return;
    }
    if (!marked)
        it = g_marks.insert(m_key, Mark{fd, 0, 0});
    ++it->sole;
    m_held = true;
}

SoleUse::~SoleUse()
{
    if (!m_held)
        return;
    std::lock_guard guard(g_lock);
    const auto it = g_marks.find(m_key);
    if (it == g_marks.end() || --it->sole > 0)
        return;
    // The program's own connections keep their mark; without any the lock file is let go.
    if (it->connections > 0)
        setLock(it->fd, F_RDLCK);
    else
        forget(m_key);
}

namespace {

QString runPrefix(const QString& file) { return QFileInfo(file).fileName() + QStringLiteral("-running-"); }

QString ownRunMark(const QString& file)
{
    return file + QStringLiteral("-running-%1-%2").arg(QSysInfo::machineHostName()).arg(::getpid());
}

// The markers beside the file other than this program's, with whether each is known to be dead.
QList<std::pair<QString, bool>> otherRunMarks(const QString& file)
{
    const QFileInfo info(file);
    const QString own = QFileInfo(ownRunMark(file)).fileName();
    const QString host = QSysInfo::machineHostName();
    QList<std::pair<QString, bool>> marks;
    const QStringList names = info.dir().entryList({runPrefix(file) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name == own)
            continue;
        const QString rest = name.mid(runPrefix(file).size());
        const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
        bool number = false;
        const pid_t pid = dash < 0 ? 0 : pid_t(rest.mid(dash + 1).toLongLong(&number));
        const bool dead = dash >= 0 && rest.left(dash) == host && number && ::kill(pid, 0) != 0 && errno == ESRCH;
        marks.append({info.dir().filePath(name), dead});
    }
    return marks;
}

// Markers left by programs that are gone: on this machine the dead processes'; from other machines
// only when no other program has the file open.
QStringList endedRunMarks(const QString& file)
{
    QStringList ended;
    bool othersUnknown = false;
    const auto marks = otherRunMarks(file);
    for (const auto& [path, dead] : marks) {
        if (dead)
            ended << path;
        else
            othersUnknown = true;
    }
    if (othersUnknown && SoleUse(file, 0).held())
        for (const auto& [path, dead] : marks)
            if (!dead)
                ended << path;
    return ended;
}

}  // namespace

namespace RunMark {

void enter(const QString& file)
{
    QFile mark(ownRunMark(file));
    // Without a folder it may write in, the program runs on; every start then checks cheaply.
    if (mark.open(QIODevice::WriteOnly))
        mark.close();
}

void leave(const QString& file) { QFile::remove(ownRunMark(file)); }

bool endedUncleanly(const QString& file) { return !endedRunMarks(file).isEmpty(); }

void forgetEnded(const QString& file)
{
    for (const QString& path : endedRunMarks(file))
        QFile::remove(path);
}

}  // namespace RunMark
