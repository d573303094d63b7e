/*
 * Finds out whether the SQLite file in use still holds together, and turns writing off once it
 * does not. Each data module has one State tied to a connection serial, so findings do not pass to
 * the next connection. Pages are read at start-up, on a worker beside a backup, or on a worker
 * started by a timer; damage found by the two workers goes to markDamaged, which records it, makes
 * the connection read-only and emits the notice. checkAtStart sets a run mark and closing removes
 * it; a mark left behind makes the next start read every page.
 */
#include "core/db/datafile.h"

#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "core/db/datamodule.h"
#include "core/db/statementcache.h"
#include "platform/dberror.h"
#include "platform/inusemark.h"

namespace DataFile {

namespace {

// What is known of one data module's file while its main connection is open.
struct State {
    quint64 serial = 0;  // the connection it belongs to
    std::unique_ptr<DatabaseStore> store;
    DbConnection::PageCheck startCheck = DbConnection::PageCheck::HeaderAndSchema;
    QString runMarked;  // the file this program marked as open
    // The first damage message found on this connection; empty as long as there is none.
    QString damage;
    std::unique_ptr<QTimer> timer;
    std::unique_ptr<DbConnection::EveryPageCheck> check;
    std::thread thread;
    std::atomic<bool> running{false};

    // Ends a check that is waiting on its timer, reading or done, and does nothing when none was
    // started. It must run before the State goes, since destroying a std::thread that is still
    // joinable ends the program.
    void stopCheck()
    {
        if (timer)
            timer->stop();
        // Interrupting comes before the join, which would otherwise wait until the whole file had
        // been read.
        if (check)
            check->interrupt();
        if (thread.joinable())
            thread.join();
        // The worker uses this object through a raw pointer, so it may be freed only after the
        // join.
        check.reset();
        running = false;
    }
};

// Shared pointers let a worker carry a weak_ptr, by which its result can tell whether the State
// still exists. The worker itself never touches this table.
QHash<const TF_DataModule*, std::shared_ptr<State>> g_states;

// The state of the data module's open connection, made afresh for each connection.
State& stateOf(TF_DataModule* module)
{
    std::shared_ptr<State>& s = g_states[module];
    if (!s || s->serial != module->connectionSerial()) {
        // The serial moved on, so the connection was reopened: the old check is joined before its
        // State is replaced.
        if (s)
            s->stopCheck();
        s = std::make_shared<State>();
        s->serial = module->connectionSerial();
    }
    return *s;
}

bool onFile(TF_DataModule* module) { return module->engine() == SqlEngine::Sqlite; }

// Only the first finding on a connection counts. Later ones return early, so the notice goes out
// once.
void markDamaged(TF_DataModule* module, const QString& message)
{
    State& s = stateOf(module);
    if (!s.damage.isEmpty())
        return;
    s.damage = message;
    // Every later write fails on the connection itself as well, whatever path it takes.
    QSqlQuery q(QSqlDatabase::database(QLatin1String(TF_DataModule::kMainConnection), false));
    q.exec(QStringLiteral("pragma query_only=1"));
    emit notice().damaged(message);
}

}  // namespace

Notice& notice()
{
    static Notice n;
    return n;
}

DatabaseStore& store()
{
    TF_DataModule* module = dm();
    if (module->mainTarget().isEmpty())
        throw DbError(QStringLiteral("数据库尚未打开"));
    State& s = stateOf(module);
    if (!s.store)
        // Nothing may hold a read open on the main connection while the whole database is replaced.
        s.store = DatabaseStore::of(module->ADOConn(), [module] {
            for (QSqlQuery* q : {&module->QueryTmp(), &module->QueryTmp2(), &module->QuerySelect()})
                q->finish();
            StatementCache::connectionReopened(module->ADOConn());
        });
    return *s.store;
}

void checkAtStart(TF_DataModule& module)
{
    State& s = stateOf(&module);
    const QSqlDatabase db = module.ADOConn();
    const bool file = onFile(&module);
    // Asked before RunMark::enter below puts this program's own mark on the file.
    s.startCheck = file && RunMark::endedUncleanly(db.databaseName()) ? DbConnection::PageCheck::EveryPage
                                                                      : DbConnection::PageCheck::HeaderAndSchema;
    // When this throws, the steps below are skipped: the unclean end is not forgotten, so the next
    // start reads every page again, and runMarked stays empty, so closing removes no mark.
    DbConnection::checkIntact(db, s.startCheck);
    if (!file)
        return;
    if (s.startCheck == DbConnection::PageCheck::EveryPage)
        RunMark::forgetEnded(db.databaseName());
    RunMark::enter(db.databaseName());
    s.runMarked = db.databaseName();
}

DbConnection::PageCheck startCheck(const TF_DataModule& module)
{
    // Looked up without stateOf, so that asking makes no State.
    const auto s = g_states.value(&module);
    return s ? s->startCheck : DbConnection::PageCheck::HeaderAndSchema;
}

void checkEveryPage(const Progress& progress, const std::function<void()>& alongside)
{
    TF_DataModule* module = dm();
    if (!onFile(module)) {
        if (alongside)
            alongside();
        return;
    }
    DbConnection::EveryPageCheck check(module->ADOConn().databaseName());
    QString damage;
    std::atomic<bool> finished{false};
    // damage belongs to the worker until the join; finished only tells the loop below when to stop
    // waiting.
    std::thread worker([&] {
        damage = check.run();
        finished = true;
    });
    try {
        if (alongside)
            alongside();
    } catch (...) {
        // A copy that trips over damaged pages is told as the damage, not as the engine's words.
        worker.join();
        if (!damage.isEmpty()) {
            markDamaged(module, damage);
            throw DbError(damage);
        }
        throw;
    }
    bool stopped = false;
    // The loop starts once alongside has returned. After a stop request it still waits for the
    // interrupted worker to finish, and it interrupts only once.
    while (!finished) {
        if (!stopped && !tell(progress, 0, 0)) {
            stopped = true;
            check.interrupt();
        }
        QThread::msleep(progress ? 50 : 5);
    }
    worker.join();
    if (stopped)
        throw DbError(kWorkStoppedText);
    if (!damage.isEmpty()) {
        markDamaged(module, damage);
        throw DbError(damage);
    }
}

void scheduleEveryPageCheck(int delayMs)
{
    TF_DataModule* module = dm();
    if (!onFile(module) || module->mainTarget().isEmpty())
        return;
    State& s = stateOf(module);
    if (!s.timer) {
        s.timer = std::make_unique<QTimer>();
        s.timer->setSingleShot(true);
        const quint64 serial = s.serial;
        QObject::connect(s.timer.get(), &QTimer::timeout, module, [module, serial] {
            State& s = stateOf(module);
            if (s.serial != serial)
                return;
            s.stopCheck();
            s.check = std::make_unique<DbConnection::EveryPageCheck>(QSqlDatabase::database(QLatin1String(TF_DataModule::kMainConnection), false).databaseName());
            s.running = true;
            // A weak_ptr, because a result on its way must not keep the State of a closed
            // connection alive.
            std::weak_ptr<State> alive = g_states.value(module);
            s.thread = std::thread([module, serial, alive, check = s.check.get()] {
                const QString damage = check->run();
                // Told on the window's thread, to the connection the check was made for.
                QMetaObject::invokeMethod(module, [module, serial, alive, damage] {
                    const std::shared_ptr<State> s = alive.lock();
                    if (!s || s->serial != serial)
                        return;
                    s->running = false;
                    if (!damage.isEmpty())
                        markDamaged(module, damage);
                }, Qt::QueuedConnection);
            });
        });
    }
    // Starting a running timer begins its countdown anew: calls at 0 and 3000 ms with a delay of
    // 5000 start the check at 8000 ms.
    s.timer->start(delayMs);
}

bool everyPageCheckRunning()
{
    const auto s = g_states.value(dm());
    return s && ((s->timer && s->timer->isActive()) || s->running);
}

QString dataDamage()
{
    TF_DataModule* module = nullptr;
    try {
        module = dm();
    } catch (const DbError&) {
        // Without a data module there is nothing to report, so callers may ask at any time.
        return {};
    }
    const auto s = g_states.value(module);
    return s && s->serial == module->connectionSerial() ? s->damage : QString();
}

void closing(const TF_DataModule& module)
{
    const auto it = g_states.find(&module);
    if (it == g_states.end())
        return;
    // This copy keeps the State alive for stopCheck after the erase. It is let go when the
    // function ends, so a result still queued finds its weak_ptr expired and is dropped.
    const std::shared_ptr<State> s = *it;
    g_states.erase(it);
    s->stopCheck();
    // Closed cleanly: the next start needs no page-by-page check on this program's account.
    if (!s->runMarked.isEmpty())
        RunMark::leave(s->runMarked);
}

}  // namespace DataFile
