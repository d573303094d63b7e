// The goods list's first page over 200,000 goods (PHARVEL_BENCH_GOODS sets another count): every
// goods, one class, and the first open on a connection just made, as after the program starts;
// and the count with the footer that follow the first page.

#include <QCoreApplication>
#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "masterdata/goodslistmodel.h"

namespace {

int goodsCount()
{
    const int n = qEnvironmentVariableIntValue("PHARVEL_BENCH_GOODS");
    return n > 0 ? n : 200000;
}

struct Fixture : BenchSession {
    Fixture()
    {
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn) values ('中药',2,3,'1000100')"));
            // Rows made by the database itself from a counter, so hundreds of thousands take seconds.
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn, g_sj, g_lsj, g_kc, g_pjjj, g_jy, "
                                   "g_zdkc, g_sccs, g_sptm) "
                                   "select cast(10000001+i as varchar(32)), '药品'||cast(i as varchar(16)), 'YP'||cast(i as varchar(16)), "
                                   "'盒', '0.25g*24粒', case when i%3=0 then '1000' else '1000100' end, 10, 12, (i*7)%50, 5, "
                                   "case when i%50=0 then 1 else 0 end, 10, '某某制药厂', cast(6900000000000+i as varchar(64)) "
                                   "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s")
                        .arg(goodsCount() - 1));
        });
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

// What the user waits for: the first row shown is the first page read. With `count` only the
// count and the footer's stock total that follow it are timed.
void open(benchmark::State& state, const GoodsListFilter& filter, bool count = false)
{
    if (count)
        state.PauseTiming();
    GoodsListModel model;
    model.setFilter(filter);
    benchmark::DoNotOptimize(model.data(model.index(0, 1)));
    if (count) {
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.stockTotal());
        if (model.totalCount() < goodsCount() / 3)
            state.SkipWithError("the count misses goods");
    }
    if (model.rowCount() == 0)
        state.SkipWithError("empty list");
}

void BM_AllGoods(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        open(state, {});
}

void BM_OneClass(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        open(state, {false, {}, QStringLiteral("1000100")});
}

void BM_AllGoodsCount(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        open(state, {}, true);
}

// Each time on a connection opened anew: a session that has not yet touched the goods pays for
// every page it reads first.
// Opens the benchmark's database anew, in its own schema on a server.
class Reopener {
public:
    explicit Reopener(Fixture& f) : m_f(f)
    {
        m_schema = f.db->isPostgres() ? getSqlValue(QStringLiteral("select current_schema()")) : QString();
        m_target = qEnvironmentVariable("PHARVEL_BENCH_DB");
        if (m_target.isEmpty())
            m_target = qEnvironmentVariable("PHARVEL_DB");
        if (!f.db->isPostgres())
            m_target = f.module->mainTarget();
    }
    void reopen()
    {
        m_f.module->openMain(m_target);
        if (!m_schema.isEmpty())
            m_f.module->keepSessionSetting(QStringLiteral("set search_path to ") + m_schema);
    }

private:
    Fixture& m_f;
    QString m_schema, m_target;
};

void firstOpenAfterStart(benchmark::State& state, bool count)
{
    Reopener opener(fixture());
    for (auto _ : state) {
        state.PauseTiming();
        opener.reopen();
        state.ResumeTiming();
        open(state, {}, count);
    }
}

// The count on the connection just made as the window has it: read on the side connection (opened
// for it) while the window's thread waits in its event loop.
void BM_FirstOpenAfterStartCountAside(benchmark::State& state)
{
    Reopener opener(fixture());
    for (auto _ : state) {
        state.PauseTiming();
        opener.reopen();
        GoodsListModel model;
        model.setFilter({});
        state.ResumeTiming();
        if (model.countPending() && !waitForSignal(&model, &GoodsListModel::countChanged))
            state.SkipWithError("the count never came");
        if (model.totalCount() < goodsCount() / 3)
            state.SkipWithError("the count misses goods");
    }
}

void BM_FirstOpenAfterStart(benchmark::State& state) { firstOpenAfterStart(state, false); }
void BM_FirstOpenAfterStartCount(benchmark::State& state) { firstOpenAfterStart(state, true); }


}  // namespace

BENCHMARK(BM_AllGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OneClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AllGoodsCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FirstOpenAfterStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FirstOpenAfterStartCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FirstOpenAfterStartCountAside)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
