// Backup, restore and the year-end settlement over the statistics benchmarks' year of business
// (1,000,000 sale and return ledger rows with their documents, bench/statsyear.h), laid in last
// year so the settlement removes all of it. Each runs once, in this order: the backup, the
// restore of that backup over the same data, then the settlement of the year; each checks what it
// did, and a wrong result fails the run.

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "admin/nzjsrules.h"
#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "bench/statsyear.h"
#include "core/db/backup.h"
#include "core/db/sysupdate.h"

namespace {

struct Fixture : BenchSession {
    QDate firstDay = QDate(QDate::currentDate().year() - 1, 1, 1);
    QTemporaryDir folder;
    QString backup;
    int ledgerRows = 0;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        loadSysPara();
        generateStatsYear(firstDay);
        ledgerRows = getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toInt();
    }
};

Fixture* fixture() { return &benchFixture<Fixture>(); }

// The longest stretch a progress dialog would go without hearing from the work, and the stage it
// fell in: the window answers only when told.
struct Silence {
    QElapsedTimer since;
    qint64 longest = 0;
    QString stage, longestStage;

    Progress progress()
    {
        since.start();
        return Progress([this](int, int) { return heard(); }, [this](const QString& step) {
            heard();
            stage = step;
        });
    }
    bool heard()
    {
        if (since.elapsed() > longest) {
            longest = since.elapsed();
            longestStage = stage;
        }
        since.restart();
        return true;
    }
    void report(benchmark::State& state)
    {
        heard();
        state.counters["silent_ms"] = double(longest);
        std::fprintf(stderr, "longest silence %lld ms in %s\n", static_cast<long long>(longest), qPrintable(longestStage));
    }
};
bool g_failed = false;

void fail(benchmark::State& state, const char* why)
{
    g_failed = true;
    state.SkipWithError(why);
}

void BM_Backup(benchmark::State& state)
{
    Fixture& f = *fixture();
    for (auto _ : state) {
        try {
            f.backup = makeBackupFile(f.folder.path());
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    if (f.backup.isEmpty() || QFileInfo(f.backup).size() < 1000000)
        fail(state, "no backup");
    else
        state.counters["MB"] = QFileInfo(f.backup).size() / 1e6;
}

void BM_Restore(benchmark::State& state)
{
    Fixture& f = *fixture();
    execSql(QStringLiteral("delete from jxc_goodslist where gl_flag = 'xs'"));
    Silence silence;
    for (auto _ : state) {
        try {
            const Progress progress = silence.progress();
            restoreDatabase(checkBackup(f.backup, progress), progress);
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    silence.report(state);
    if (getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")).toInt() != f.ledgerRows)
        fail(state, "the restore did not bring the ledger back");
    // Where the time goes: the check of the file, and the steps after the copy (the restore above
    // checked the file once, before the copy, as the window does before its question).
    QElapsedTimer t;
    t.start();
    restoreRefusal(f.backup);
    state.counters["check_ms"] = t.restart();
    upgradeDatabase();
    loadSysPara();
    state.counters["after_ms"] = t.elapsed();
}

void BM_Settle(benchmark::State& state)
{
    Fixture& f = *fixture();
    const int year = f.firstDay.year();
    const QString next = QString::number(year + 1);
    QString refusal = QStringLiteral("not run");
    Silence silence;
    for (auto _ : state) {
        try {
            refusal = settleYear(year, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), silence.progress());
        } catch (const DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
    }
    silence.report(state);
    const int keys = getSqlValue(QStringLiteral("select count(*) from (select distinct g_sn, ck_sn from jxc_goodslist) k")).toInt();
    const int left = getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_kdrq < ?"), {next}).toInt();
    if (!refusal.isEmpty() || left != keys || getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd where ls_xsrq < ?"), {next}).toInt() != 0)
        fail(state, "the settlement left the year's rows");
    state.counters["rows_left"] = left;
}

}  // namespace

BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Settle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv, [] { return g_failed; }); }
