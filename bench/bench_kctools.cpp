// The stock tools over a 200,000-row ledger (2,000 goods in two warehouses, 50 rows each) and a
// year of 1,000,000 sale lines: the ledger recomputed for every goods in every warehouse from its
// first date, once with every row to rewrite and once with none; the movement card of one goods
// over the year; the stock check list.

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/pagedquerymodel.h"
#include "stock/kccxrules.h"
#include "stock/kctoolsrules.h"

namespace {

// Times ledger recomputation, a movement card and the stock check over data generated from row
// counters. The fixture inserts goods and stock rows at zero, then ledger rows whose running stock
// is left at 0, then a separate set of sale headers and lines. The benchmarks share this database
// and some of them change it, so those that depend on a certain state set it up themselves before
// the timed part.
constexpr int kGoods = 2000;
constexpr int kLedgerRows = 200000;
constexpr int kSaleLines = 1000000;

struct Fixture : BenchSession {
    Fixture()
    {
        jeDigits = 2;
        // Yields i from 0 to n-1. The recursive query sits inside a derived table so that the text
        // can be appended to any "insert ... select".
        const auto counter = [](int n) {
            return QStringLiteral("from (with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s")
                .arg(n - 1);
        };
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('100003', '分仓库', '100001,')"));
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gc_sn, g_kc, g_pjjj, g_jy) "
                                   "select cast(10000001+i as varchar(32)), '药品'||cast(i as varchar(16)), 'YP', '盒', '1000', 0, 5, 0 ")
                    + counter(kGoods));
            for (const char* ck : {"100001", "100003"})
                execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                                       "select cast(10000001+i as varchar(32)), ?, 0, 0, 5, 0 ")
                            + counter(kGoods),
                        {QLatin1String(ck)});
            // Row i: goods i mod 2,000, warehouse by the next bit, then its place among the goods'
            // 50 rows: receipts of 10 and sales of 4 in turn, five dates a month.
            const QString g = QString::number(kGoods), g2 = QString::number(2 * kGoods);
            // Each goods and warehouse pair recurs every 4,000 rows, so i/4000 is the row's place,
            // 0 to 49, in that pair's history.
            const QString seq = QStringLiteral("(i/") + g2 + QLatin1Char(')');
            // Pads to two digits, 6 becoming '06', because the dates are stored as text and must
            // sort as dates.
            const auto two = [](const QString& v) {
                return QStringLiteral("case when %1<10 then '0'||cast(%1 as varchar(4)) else cast(%1 as varchar(4)) end").arg(v);
            };
            // Row 6005, for example, is goods 10000006 in warehouse 100003 at place 1: a sale of 4
            // on 2025-01-06. Receipts come first and outweigh the sales, so running stock goes 10,
            // 6, 16, 12 and ends at 150. All four values go into one arg() call because the day
            // expression itself contains "%5", which a chained call would take for a placeholder.
            // For the same reason %%G becomes "%2000" only after arg() is done.
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, "
                                   "gl_pjjj, gl_kczje) select case when %1 % 2=0 then 'cj' else 'xs' end, 'X', '2025-'||%2||'-'||%3, "
                                   "cast(10000001+i%%G as varchar(32)), case when (i/%4) % 2=0 then '100001' else '100003' end, "
                                   "case when %1 % 2=0 then 10 else 4 end, case when %1 % 2=0 then 50 else 20 end, 0, 0, 0, 0, 0 ")
                        .arg(seq, two(QStringLiteral("(1+") + seq + QStringLiteral("/5)")),
                             two(QStringLiteral("(1+(") + seq + QStringLiteral("%5)*5)")), g)
                        .replace(QStringLiteral("%%G"), QStringLiteral("%") + g)
                    + counter(kLedgerRows));
            const QString month = two(QStringLiteral("(1+i%12)")), dayOf = two(QStringLiteral("(1+i%28)"));
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, u_sn, ls_status, a_name) "
                                   "select 'XS'||cast(100000+i as varchar(16)), '100001', '100001', '2025-'||%1||'-'||%2, "
                                   "'1001', 1, 'admin' ")
                        .arg(month, dayOf)
                    + counter(kSaleLines / 10));
            // Ten consecutive lines share a header, matching the kSaleLines / 10 headers above.
            // Multiplying by 7 still reaches every goods, 500 lines each.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje) "
                                   "select 'XS'||cast(100000+i/10 as varchar(16)), cast(10000001+(i*7)%%G as varchar(32)), 1, 1, 9, 9 ")
                        .replace(QStringLiteral("%%G"), QStringLiteral("%") + g)
                    + counter(kSaleLines));
        });
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_RecomputeEveryRowRewritten(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // The true running stock is never negative, so -1 makes every row wrong and forces its
        // rewriting; the update itself is not timed.
        execSql(QStringLiteral("update jxc_goodslist set gl_kc=-1"));
        state.ResumeTiming();
        const int written = recomputeLedger(QStringLiteral("2025-01-01"), QStringLiteral("-1"));
        if (written != kLedgerRows)
            state.SkipWithError("not every row was rewritten");
    }
}

void BM_RecomputeNothingChanged(benchmark::State& state)
{
    fixture();
    // Settles the ledger before timing, so that the loop finds nothing to write even when this
    // benchmark runs alone.
    recomputeLedger(QStringLiteral("2025-01-01"), QStringLiteral("-1"));
    for (auto _ : state)
        if (recomputeLedger(QStringLiteral("2025-01-01"), QStringLiteral("-1")) != 0)
            state.SkipWithError("rows rewritten");
}

void BM_CardOfOneGoods(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        // A new model for each pass, so no rows fetched earlier are reused.
        PagedQueryModel model;
        model.setSummedColumns({5, 6});
        model.setQuery(kccxMovementQuery(QStringLiteral("10000008"), QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"),
                                         QStringLiteral("-1")));
        if (model.rowCount() == 0)
            state.SkipWithError("empty card");
    }
}

void BM_CheckList(benchmark::State& state)
{
    fixture();
    // Raises kc_sl for goods numbers ending in 7 without touching the ledger, so that there is a
    // difference to list. No arg() is applied here, so '%7' reaches the database as a LIKE
    // pattern.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+1 where g_sn like '%7'"));
    for (auto _ : state)
        if (stockMismatches().empty())
            state.SkipWithError("nothing listed");
}

}  // namespace

// Few iterations, as each pass rewrites all 200,000 rows.
BENCHMARK(BM_RecomputeEveryRowRewritten)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecomputeNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CardOfOneGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CheckList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
