// The maintenance picker's first page with its count over 150,000 batches of one warehouse
// (50,000 goods, three batches each, and as many in a second warehouse): every batch, and one
// class, for the stock drug member whose goods condition reads the maintenance type.

#include <QCoreApplication>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/pagedquerymodel.h"
#include "gsp/yhjlrules.h"

namespace {

struct Fixture : BenchSession {
    Fixture()
    {
        runInTransaction([&] {
            // Rows made by the database itself from a counter, so hundreds of thousands take seconds.
            const QString counter = QStringLiteral("(with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s");
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn, g_jy, g_yhlx, gsp_name, g_sccs) "
                                   "select cast(10000001+i as varchar(32)), '药品'||cast(i as varchar(16)), 'YP'||cast(i as varchar(16)), "
                                   "'盒', '0.25g*24粒', case when i%3=0 then '1000' else '1000100' end, case when i%50=0 then 1 else 0 end, "
                                   "case when i%10=0 then '不养护' else '一般养护' end, '化学药制剂', '某某制药厂' from ")
                        + counter.arg(49999));
            for (const char* ck : {"100001", "100002"})
                execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                                       "select cast(10000001+(i%50000) as varchar(32)), '%1', 'P'||cast(i as varchar(16)), '2027-01', "
                                       "'2025-01-01', '', (i*7)%20-2, '2025-02-01' from ")
                            .arg(QLatin1String(ck))
                        + counter.arg(149999));
        });
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void open(benchmark::State& state, const QString& classSn)
{
    PagedQueryModel model;
    model.setQuery(maintenanceBatchesQuery(kcypyhjlMember(), QStringLiteral("100001"), classSn, {}));
    benchmark::DoNotOptimize(model.data(model.index(0, 1)));
    if (model.totalRows() == 0)
        state.SkipWithError("empty list");
    state.counters["rows"] = model.totalRows();
}

void BM_AllBatches(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        open(state, QString());
}

void BM_OneClass(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        open(state, QStringLiteral("1000100"));
}

}  // namespace

BENCHMARK(BM_AllBatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OneClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
