// Start-up's opening and check of the data file over the posting benchmarks' ledger of 200,000
// rows (bench/ledgerfixture.h), on SQLite: after a clean shutdown (the header and the schema),
// and after a program that had the file open died (every page, as every start did before).

#include <QProcess>
#include <QSysInfo>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/db/datafile.h"

namespace {

struct StartFixture : LedgerFixture {
    QString file;
    qint64 deadPid = 0;

    StartFixture()
    {
        file = dm()->ADOConn().databaseName();
        // What a clean shutdown leaves: the write-ahead log copied into the file.
        execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"));
        gone.waitForStarted();
        deadPid = gone.processId();
        gone.waitForFinished();
        qputenv("PHARVEL_DB", file.toUtf8());
        // Each start opens the file on a data module of its own.
        if (!db->isPostgres())
            module->closeMain();
    }
};

StartFixture& fixture() { return benchFixture<StartFixture>(); }

void openAsAtStart(benchmark::State& state, bool unclean)
{
    StartFixture& f = fixture();
    if (f.db->isPostgres()) {
        state.SkipWithError("the check is SQLite's");
        return;
    }
    for (auto _ : state) {
        if (unclean) {
            state.PauseTiming();
            QFile mark(f.file + QStringLiteral("-running-%1-%2").arg(QSysInfo::machineHostName()).arg(f.deadPid));
            mark.open(QIODevice::WriteOnly);
            mark.close();
            state.ResumeTiming();
        }
        {
            TF_DataModule module;
            openDatabase(QStringLiteral("jxc.db"));
            if (DataFile::startCheck(module) != (unclean ? DbConnection::PageCheck::EveryPage : DbConnection::PageCheck::HeaderAndSchema))
                state.SkipWithError("another check ran");
        }
        setDataModule(f.module.get());
    }
    state.counters["MB"] = QFileInfo(f.file).size() / 1e6;
}

void BM_OpenAfterCleanShutdown(benchmark::State& state) { openAsAtStart(state, false); }
void BM_OpenAfterUncleanShutdown(benchmark::State& state) { openAsAtStart(state, true); }

}  // namespace

BENCHMARK(BM_OpenAfterCleanShutdown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OpenAfterUncleanShutdown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) { return benchMain<StartFixture>(argc, argv); }
