// The current stock list's first page over 200,000 goods held in three warehouses
// (PHARVEL_BENCH_GOODS sets another count): over all warehouses (costs weighted by book stock) and
// over one, unfiltered and with a class and a search key; then the count and footer totals that
// follow the first page.

#include <cmath>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/pagedquerymodel.h"
#include "stock/kccxrules.h"

namespace {

int goodsCount()
{
    const int n = qEnvironmentVariableIntValue("PHARVEL_BENCH_GOODS");
    return n > 0 ? n : 200000;
}

struct Fixture : BenchSession {
    Fixture()
    {
        jeDigits = 2;
        // Rows made by the database itself from a counter, so hundreds of thousands take seconds.
        const QString counter = QStringLiteral("from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s")
                                    .arg(goodsCount() - 1);
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100003', '分仓库', '100001,')"));
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn, g_sj, g_kc, g_pjjj, g_jy, g_zdkc) "
                                   "select cast(10000001+i as varchar(32)), '药品'||cast(i as varchar(16)), 'YP'||cast(i as varchar(16)), "
                                   "'盒', '0.25g*24粒', case when i%3=0 then '1000' else '1000100' end, 10, 0, 5, 0, 10 ")
                    + counter);
            for (const char* ck : {"100001", "100002", "100003"})
                execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                                       "select cast(10000001+i as varchar(32)), ?, (i*7)%50, (i*7)%50, 1+i%40, 0 ")
                            + counter,
                        {QLatin1String(ck)});
        });
        // As the server's autovacuum would after such a fill; without it PostgreSQL plans for empty tables.
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

// What the user waits for: the list opened and its first rows painted; the count and the footer
// come after.
void firstPage(benchmark::State& state, const KccxFilter& filter)
{
    fixture();
    for (auto _ : state) {
        PagedQueryModel model;
        openKccxStock(model, filter);
        benchmark::DoNotOptimize(model.data(model.index(0, 2)));
        if (model.rowCount() == 0)
            state.SkipWithError("empty list");
    }
}

// The count and the footer read after the first page, checked against the footer's own aggregate.
void footer(benchmark::State& state, const KccxFilter& filter)
{
    fixture();
    KccxTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        PagedQueryModel model;
        openKccxStock(model, filter);
        state.ResumeTiming();
        totals = kccxListTotals(model);
        benchmark::DoNotOptimize(model.totalRows());
    }
    const KccxTotals direct = kccxStockTotals(filter);
    if (std::abs(totals.kcsl - direct.kcsl) > 1e-6 || std::abs(totals.kczje - direct.kczje) > 1e-4
        || std::abs(totals.xszje - direct.xszje) > 1e-4)
        state.SkipWithError("the footer differs from the stock rows' sums");
}

// The same as the window has it: the count and the footer read on the side connection while the
// window's thread waits in its event loop, free to answer; timed until they have come.
void footerAside(benchmark::State& state, const KccxFilter& filter)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        PagedQueryModel model;
        openKccxStock(model, filter);
        state.ResumeTiming();
        if (model.summaryPending() && !waitForSignal(&model, &PagedQueryModel::summaryChanged))
            state.SkipWithError("the footer never came");
    }
}

void BM_AllWarehouses(benchmark::State& state) { firstPage(state, {kAllWarehouses}); }
void BM_OneWarehouse(benchmark::State& state) { firstPage(state, {QStringLiteral("100001")}); }
void BM_AllWarehousesClassAndKey(benchmark::State& state)
{
    firstPage(state, {kAllWarehouses, QStringLiteral("1000100"), QStringLiteral("药品1"), true});
}
void BM_AllWarehousesFooter(benchmark::State& state) { footer(state, {kAllWarehouses}); }
void BM_OneWarehouseFooter(benchmark::State& state) { footer(state, {QStringLiteral("100001")}); }
void BM_AllWarehousesFooterAside(benchmark::State& state) { footerAside(state, {kAllWarehouses}); }

}  // namespace

BENCHMARK(BM_AllWarehouses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OneWarehouse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AllWarehousesClassAndKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AllWarehousesFooter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OneWarehouseFooter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AllWarehousesFooterAside)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
