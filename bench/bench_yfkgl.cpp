// The payables statement of every supplier for last month, detail (first page with its count and
// footer sums) and summary, over the year's ledger of ledgerfixture.h with its payables grown to
// 200,000 rows over its nine suppliers, balances recomputed as postings leave them. Each runs on
// the rows as those rewrites left them (/0, rewritten), then after a VACUUM ANALYZE of the ledger
// (/1, vacuumed), as a year of use leaves them.

#include <QDate>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/db/pagedquerymodel.h"
#include "core/ledger/ledgers.h"
#include "finance/yfkglrules.h"

namespace {

constexpr int kPayables = 200000;

struct Fixture : LedgerFixture {
    Fixture() : LedgerFixture(false)
    {
        runInTransaction([&] {
            // Rows made by the database from a counter; posted rows carry their handler.
            execSql(QStringLiteral("update jxc_ysyfk set u_sn='1001'"));
            execSql(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, k_djlx, "
                                   "k_djtxt, gl_djh, u_sn, k_note) select 'ghs', cast(100002 + i%9 as varchar(8)), "
                                   "cast(? as varchar(32)), case when i%3=0 then 0 else 500 end, case when i%3=0 then 300 else 0 end, "
                                   "0, 0, 0, 1, 'CJ', '采购进货单', 'LSCJ'||cast(i as varchar(16)), '1001', '' "
                                   "from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s")
                        .arg(kPayables - 1),
                    {day(firstDay)});
        });
        spreadDates();
        for (int s = 2; s <= 10; ++s)
            reCalcYsyfk(QString::number(100000 + s), QStringLiteral("ghs"), QStringLiteral("2000-01-01"));
        execSql(QStringLiteral("analyze"));
    }

    // False when the rows were asked back in their rewritten state after the VACUUM.
    bool useRows(RowState s)
    {
        if (s == RowState::Vacuumed && !vacuumed && dm()->engine() == SqlEngine::Postgres)
            execSql(QStringLiteral("vacuum analyze jxc_ysyfk"));
        vacuumed = vacuumed || s == RowState::Vacuumed;
        return s == RowState::Vacuumed || !vacuumed;
    }
    bool vacuumed = false;

    // Spread over the year's days by id.
    void spreadDates()
    {
        runInTransaction([&] {
            for (int d = 0; d < 363; ++d)
                execSql(QStringLiteral("update jxc_ysyfk set k_rq=? where gl_djh like 'LSCJ%' and id % 363 = ?"),
                        {day(firstDay.addDays(1 + d)), d});
        });
    }

    StatementFilter lastMonth() const
    {
        const QDate first = QDate::currentDate().addMonths(-1);
        StatementFilter f;
        f.type = QStringLiteral("ghs");
        f.from = day(QDate(first.year(), first.month(), 1));
        f.to = day(QDate(first.year(), first.month(), first.daysInMonth()));
        return f;
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

RowState rowState(const benchmark::State& state) { return state.range(0) ? RowState::Vacuumed : RowState::Rewritten; }

// The rows in the state the benchmark names, untimed; false (the run failed) when that cannot be.
bool rowsReady(benchmark::State& state)
{
    state.SetLabel(rowStateName(rowState(state)));
    if (fixture().useRows(rowState(state)))
        return true;
    state.SkipWithError("rewritten rows asked for after the VACUUM");
    return false;
}

void BM_PayablesDetailFirstPage(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!rowsReady(state))
        return;
    for (auto _ : state) {
        PagedQueryModel model;
        model.setSummedColumns({6, 7, 8});
        model.setQuery(ysyfkDetailSelect(f.lastMonth()));
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
        if (model.rowCount() < 1000)
            state.SkipWithError("too few rows");
    }
}

void BM_PayablesSummary(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!rowsReady(state))
        return;
    for (auto _ : state) {
        PagedQueryModel model;
        model.setSummedColumns({2, 3, 4, 5});
        model.setQuery(ysyfkSummarySelect(f.lastMonth()));
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
        if (model.rowCount() != 9)
            state.SkipWithError("not nine suppliers");
    }
}

void BM_PayablesSummaryAllSuppliers(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!rowsReady(state))
        return;
    StatementFilter filter = f.lastMonth();
    filter.allPartners = true;
    for (auto _ : state) {
        PagedQueryModel model;
        model.setQuery(ysyfkSummarySelect(filter));
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Every list on the rewritten rows first: the VACUUM cannot be taken back.
    for (int vacuumed : {0, 1}) {
        benchmark::RegisterBenchmark("BM_PayablesDetailFirstPage", BM_PayablesDetailFirstPage)->Arg(vacuumed)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PayablesSummary", BM_PayablesSummary)->Arg(vacuumed)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PayablesSummaryAllSuppliers", BM_PayablesSummaryAllSuppliers)->Arg(vacuumed)->Unit(benchmark::kMillisecond);
    }
    return benchMain<Fixture>(argc, argv);
}
