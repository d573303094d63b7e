#include "core/db/stationhold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <QHash>
#include <QSet>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <functional>
#include <csignal>

#include "core/comm.h"
#include "core/db/connectionthread.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"

namespace {

// The hold's statements run on the data module it was taken on, whichever is current: a test
// plays two programs on two modules of one process.
class OnModule {
public:
    explicit OnModule(TF_DataModule* module) : m_before(dm()) { setDataModule(module); }
    ~OnModule() { setDataModule(m_before); }
    OnModule(const OnModule&) = delete;
    OnModule& operator=(const OnModule&) = delete;

private:
    TF_DataModule* m_before;
};

QString now() { return SqlDialect::nowSecondsSql(dm()->engine()); }

// A beat of a few seconds: a program watching another's beats knows it as running within a beat,
// a start waits two and a margin before it takes a mark whose holder did not beat, and a hold whose
// beats stood still for four is a program's that ended.
constexpr int kBeatMs = 5000, kLiveSeconds = 12, kStaleSeconds = 20;
int g_beatMs = kBeatMs, g_liveSeconds = kLiveSeconds, g_staleSeconds = kStaleSeconds;

// The boot a test plays in place of this machine's.
QString g_playedBoot;

QString thisBoot() { return (g_playedBoot.isEmpty() ? QString::fromLatin1(QSysInfo::bootUniqueId()).trimmed() : g_playedBoot).left(64); }

QString thisMachineId() { return QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed().left(64); }

bool processGone(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Holds and refreshes of every program take turns, so two starts never both find a mark free.
void lockHolds() { SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(QStringLiteral("jxc_station"), QStringLiteral("st_mark"))); }

// Rows of programs known to have ended: of this very boot of this machine, their process gone. A
// process still there runs, however long it was stopped. A row of another boot (another machine, a
// cloned disk, this machine before a crash) is a running program's until a program watched its
// beats stand still (holdersThatStoodStill); its stamp is another machine's clock and tells nothing.
void forgetEnded(const QString& ownToken)
{
    const QString boot = thisBoot();
    if (boot.isEmpty())
        return;
    QList<qint64> ended;
    QSqlQuery& q = openSelect(QStringLiteral("select id, st_pid from jxc_station where st_boot=? and st_token<>?"), {boot, ownToken});
    while (q.next())
        if (processGone(q.value(1).toLongLong()))
            ended << q.value(0).toLongLong();
    q.finish();
    for (qint64 id : ended)
        execSql(QStringLiteral("delete from jxc_station where id=?"), {id});
}

// A hold on one of this station's marks that no reading of this machine can place: its row and the
// beat count read.
struct Holder {
    qint64 id = 0;
    qint64 beats = 0;
};

// The holds of another boot on the station's marks before its first free one, in the order it tries
// them: the ones a start watches before it takes a mark. A hold of this boot runs (forgetEnded let
// the others go).
QList<Holder> holdersToWatch(const QString& program, const QString& ownToken)
{
    struct Row {
        int mark;
        Holder holder;
        bool thisBoot;
    };
    QList<Row> rows;
    const QString boot = thisBoot();
    QSqlQuery& q = openSelect(QStringLiteral("select st_mark,id,coalesce(st_beats,0),st_boot from jxc_station where st_program=? and st_token<>?"),
                              {program, ownToken});
    while (q.next())
        rows << Row{q.value(0).toInt(), {q.value(1).toLongLong(), q.value(2).toLongLong()}, !boot.isEmpty() && q.value(3).toString() == boot};
    q.finish();
    QList<Holder> watched;
    for (int mark : stationMarks()) {
        bool held = false;
        for (const Row& r : rows)
            if (r.mark == mark) {
                held = true;
                if (!r.thisBoot)
                    watched << r.holder;
            }
        if (!held)
            break;
    }
    return watched;
}

// The marks other running programs of the kind hold.
QList<int> heldByOthers(const QString& program, const QString& ownToken)
{
    QList<int> held;
    QSqlQuery& q = openSelect(QStringLiteral("select st_mark from jxc_station where st_program=? and st_token<>?"), {program, ownToken});
    while (q.next())
        held << q.value(0).toInt();
    q.finish();
    return held;
}

void writeRow(int mark, const QString& program, const QString& token)
{
    execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_beats,st_seen) "
                           "values (?,?,?,?,?,?,?,0,")
                + now() + QLatin1Char(')'),
            {mark, program, token, thisMachineId(), thisBoot().left(64),
             QSysInfo::machineHostName().trimmed().left(128), qint64(QCoreApplication::applicationPid())});
}

std::atomic_int g_beatConnections{0};

// A beat: the count other programs watch by their own clocks; the stamp, by the clock of whoever
// wrote it, is for the eye only.
QString beatSql(SqlEngine engine)
{
    return QStringLiteral("update jxc_station set st_seen=") + SqlDialect::nowSecondsSql(engine)
           + QStringLiteral(",st_beats=coalesce(st_beats,0)+1 where st_token=?");
}

// The holds this program watched: the beat count it last read of each, and when, on its own clock,
// it first read that count.
struct Watched {
    qint64 beats = 0;
    qint64 sinceMs = 0;
};
QMutex g_watchLock;
QHash<QString, Watched> g_watched;
std::function<qint64()> g_watchClock;

qint64 watchNow()
{
    if (g_watchClock)
        return g_watchClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::function<void(int)> g_watchWait;

// The start's wait between two readings: the window keeps painting, the clerk's keys wait.
void waitAWhile(int ms)
{
    if (g_watchWait) {
        g_watchWait(ms);
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(qMin<qint64>(20, std::max<qint64>(1, ms - t.elapsed())));
    }
}

// Of the holds, those whose beat count stood still for liveSeconds() on this program's own clock:
// their programs ended. One that beats runs, one whose row went let go; neither is waited for
// further. No stamp is read.
QList<Holder> holdersThatStoodStill(QList<Holder> holders)
{
    if (holders.isEmpty())
        return {};
    const qint64 window = qint64(StationHold::liveSeconds()) * 1000;
    const int step = std::clamp(StationHold::beatMs() / 5, 20, 1000);
    const qint64 began = watchNow();
    // Also bounded by the waits themselves, should the clock stand still.
    for (qint64 waited = 0; !holders.isEmpty() && watchNow() - began < window && waited < window; waited += step) {
        waitAWhile(step);
        QStringList marks;
        QVariantList ids;
        for (const Holder& h : holders) {
            marks << QStringLiteral("?");
            ids << h.id;
        }
        QHash<qint64, qint64> beats;
        QSqlQuery& q = openSelect(QStringLiteral("select id,coalesce(st_beats,0) from jxc_station where id in (") + marks.join(QLatin1Char(','))
                                      + QLatin1Char(')'),
                                  ids);
        while (q.next())
            beats.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        q.finish();
        holders.removeIf([&](const Holder& h) { return !beats.contains(h.id) || beats.value(h.id) != h.beats; });
    }
    return holders;
}

}  // namespace

// The hold's refresh on a connection and a thread of its own. The program's connection may be
// inside a long posting or waiting on a dialog; this one only waits while another connection
// holds SQLite's write lock, and that writer gives the wait back (StationHold::afterLongWrite).
class HoldBeat {
public:
    HoldBeat(const DbTarget& target, const QStringList& sessionSql, const QString& token, QObject* owner, std::function<void()> lost)
        : m_conn(QStringLiteral("ADOConnBeat%1").arg(++g_beatConnections), QStringLiteral("station beat"))
    {
        const QString name = m_conn.name();
        const int ms = StationHold::beatMs();
        QObject* receiver = owner;  // outlives the thread: it ends the thread before it goes
        QMetaObject::invokeMethod(
            m_conn.worker(),
            [worker = m_conn.worker(), name, target, sessionSql, token, ms, receiver, lost = std::move(lost)] {
                auto* timer = new QTimer(worker);
                QObject::connect(timer, &QTimer::timeout, worker, [=] {
                    if (!beatOnce(name, target, sessionSql, token) && receiver)
                        QMetaObject::invokeMethod(receiver, [lost] { lost(); }, Qt::QueuedConnection);
                });
                timer->start(ms);
            },
            Qt::QueuedConnection);
    }
    HoldBeat(const HoldBeat&) = delete;
    HoldBeat& operator=(const HoldBeat&) = delete;

private:
    // False when the row is gone; a failure (the server away, the wait run out) is no answer.
    static bool beatOnce(const QString& name, const DbTarget& target, const QStringList& sessionSql, const QString& token)
    {
        try {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (!db.isValid() || !db.isOpen() || DbConnection::isLost(db)) {
                db = DbConnection::open(target, name);
                QSqlQuery s(db);
                for (const QString& sql : sessionSql)
                    if (!s.exec(sql))
                        return true;
            }
            QSqlQuery q(db);
            if (!q.prepare(beatSql(target.engine)))
                return true;
            q.addBindValue(token);
            if (!q.exec()) {
                if (DbConnection::isLost(db.driver(), q.lastError()))
                    db.close();
                return true;
            }
            return q.numRowsAffected() != 0;
        } catch (const DbError&) {
            return true;
        }
    }

    ConnectionThread m_conn;
};

QList<int> StationHold::runningMarks(const QString& program)
{
    struct Row {
        int mark;
        QString key;
        qint64 beats;
        bool gone;
    };
    QList<Row> rows;
    const QString boot = thisBoot();
    QSqlQuery& q = openSelect(QStringLiteral("select st_mark,st_token,id,coalesce(st_beats,0),st_boot,st_pid from jxc_station where st_program=?"),
                              {program});
    while (q.next())
        rows << Row{q.value(0).toInt(), q.value(1).toString() + QLatin1Char('/') + q.value(2).toString(), q.value(3).toLongLong(),
                    !boot.isEmpty() && q.value(4).toString() == boot.left(64) && processGone(q.value(5).toLongLong())};
    q.finish();
    const qint64 at = watchNow();
    const qint64 still = qint64(staleSeconds()) * 1000;
    QList<int> running;
    QSet<QString> seen;
    const QMutexLocker lock(&g_watchLock);
    for (const Row& r : rows) {
        seen.insert(r.key);
        auto it = g_watched.find(r.key);
        if (it == g_watched.end() || it->beats != r.beats)
            it = g_watched.insert(r.key, Watched{r.beats, at});
        if (!r.gone && at - it->sinceMs < still)
            running << r.mark;
    }
    for (auto it = g_watched.begin(); it != g_watched.end();)
        it = seen.contains(it.key()) ? std::next(it) : g_watched.erase(it);
    return running;
}

void StationHold::setWatchClock(std::function<qint64()> msNow)
{
    const QMutexLocker lock(&g_watchLock);
    g_watchClock = std::move(msNow);
}

int StationHold::beatMs() { return g_beatMs; }
int StationHold::liveSeconds() { return g_liveSeconds; }
int StationHold::staleSeconds() { return g_staleSeconds; }

void StationHold::setTiming(int beatMs, int liveSeconds, int staleSeconds)
{
    g_beatMs = beatMs > 0 ? beatMs : kBeatMs;
    g_liveSeconds = liveSeconds > 0 ? liveSeconds : kLiveSeconds;
    g_staleSeconds = staleSeconds > 0 ? staleSeconds : kStaleSeconds;
}

void StationHold::afterLongWrite(qint64 heldMs)
{
    if (heldMs < beatMs() || !SqlDialect::tableExists(dm()->ADOConn(), QStringLiteral("jxc_station")))
        return;
    // Every hold counts a beat: the beats it held up would have, and a program watching them by its
    // own clock would take a running one for gone.
    execSql(QStringLiteral("update jxc_station set st_beats=coalesce(st_beats,0)+1"));
}

void StationHold::playBoot(const QString& id) { g_playedBoot = id; }

void StationHold::setWatchWait(std::function<void(int ms)> wait) { g_watchWait = std::move(wait); }

StationHold::StationHold(const QString& program, QObject* parent) : QObject(parent), m_program(program)
{
    connect(&m_beat, &QTimer::timeout, this, [this] { beat(); });
}

StationHold::~StationHold()
{
    try {
        release();
    } catch (const DbError&) {
        // The connection is gone with the program; the row goes stale.
    }
}

bool StationHold::held() const { return !m_module.isNull() && m_mark != 0; }

namespace {

// The station's first mark no other program holds, else a spare one drawn for it.
int firstFreeMark(const QList<int>& taken)
{
    for (int m : stationMarks())
        if (!taken.contains(m))
            return m;
    return drawSpareStationMark(taken);
}

}  // namespace

int StationHold::take()
{
    if (held() && m_module == dm()) {
        beat();
        return m_mark;
    }
    if (held())
        release();
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<Holder> watched;
    runInTransaction([&] {
        lockHolds();
        forgetEnded(token);
        watched = holdersToWatch(m_program, token);
    });
    // Watched outside the lock: the holders beat meanwhile.
    const QList<Holder> ended = holdersThatStoodStill(watched);
    int mark = 0;
    runInTransaction([&] {
        lockHolds();
        forgetEnded(token);
        // Only while it still stands where it was watched standing.
        for (const Holder& h : ended)
            execSql(QStringLiteral("delete from jxc_station where id=? and coalesce(st_beats,0)=?"), {h.id, h.beats});
        mark = firstFreeMark(heldByOthers(m_program, token));
        writeRow(mark, m_program, token);
    });
    m_module = dm();
    m_token = token;
    m_mark = mark;
    setStationMark(mark);
    startBeat();
    return mark;
}

void StationHold::startBeat()
{
    m_thread.reset();
    m_beat.stop();
    const DbTarget& target = m_module->dbTarget();
    if (target.engine == SqlEngine::Sqlite && (target.file.isEmpty() || target.file.startsWith(QLatin1Char(':'))))
        m_beat.start(beatMs());
    else
        m_thread = std::make_unique<HoldBeat>(target, m_module->sessionSettings(), m_token, this, [this] { beat(); });
}

void StationHold::beat()
{
    if (!held())
        return;
    const OnModule on(m_module);
    // A question asked inside a transaction runs the event loop; the row is refreshed after it.
    if (inTransaction())
        return;
    try {
        if (execSql(beatSql(dm()->engine()), {m_token}) > 0)
            return;
        // The row went: taken again while the mark is free. Another program that took it meanwhile
        // (this one paused past the stale time) keeps it with what was written under it; this one
        // goes on under the station's first mark nobody holds, never beside it.
        int mark = m_mark;
        runInTransaction([&] {
            lockHolds();
            forgetEnded(m_token);
            const QList<int> taken = heldByOthers(m_program, m_token);
            mark = m_mark;
            if (taken.contains(mark))
                mark = firstFreeMark(taken);
            writeRow(mark, m_program, m_token);
        });
        if (mark != m_mark) {
            const int from = m_mark;
            m_mark = mark;
            setStationMark(mark);
            if (m_moved)
                m_moved(from, mark);
        }
    } catch (const DbError&) {
        // The next beat tries again; the row stays fresh for several beats.
    }
}

void StationHold::release()
{
    m_beat.stop();
    m_thread.reset();
    if (!held()) {
        m_mark = 0;
        return;
    }
    const OnModule on(m_module);
    const QString token = m_token;
    m_mark = 0;
    m_token.clear();
    execSql(QStringLiteral("delete from jxc_station where st_token=?"), {token});
}
