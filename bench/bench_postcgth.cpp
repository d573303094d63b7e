// Approval of a 200-line purchase return back-dated before every row of the 200,000-row ledger of
// bench_postcgjh: every later ledger row of its goods is recomputed. Each repetition approves a
// fresh return on goods no other repetition touches.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/postcgth.h"
#include "bench/ledgerfixture.h"

namespace {

void pendingReturn(LedgerFixture& f, int set, const QString& djh)
{
    runInTransaction([&] {
        const int w = set % kWarehouses;
        const int first = (set / kWarehouses) * kLines;
        PreparedSql line(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, g_zhxs, th_dzl, th_tax, "
                                        "th_taxdj, th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, gl_djh2) values (?, ?, 2, 2, 12.3, 24.6, "
                                        "24.6, 1, 1, 0, 12.3, 0, '', '0000-00', '', '', 'admin', '')"));
        for (int i = 0; i < kLines; ++i)
            line.exec({djh, goodsSn(first + i)});
        execSql(QStringLiteral("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_thrq, th_yfje, th_sfje, th_jsfs, th_kmmc, th_status, "
                               "th_note, a_name, th_fpje, th_fpno) values (?, '100002', ?, '1001', ?, ?, ?, 1, '现金', 0, '', 'admin', 0, '')"),
                {djh, warehouseSn(w), day(f.firstDay), -24.6 * kLines, -1000.0});
    });
}

struct ReturnFixture {
    LedgerFixture ledger{false};
    int next = 0;
    ReturnFixture()
    {
        for (int s = 0; s < kSets; ++s)
            pendingReturn(ledger, s, QStringLiteral("CT%1").arg(s));
    }
};

std::unique_ptr<ReturnFixture> g_fixture;

ReturnFixture& fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<ReturnFixture>();
    return *g_fixture;
}

void BM_ApproveReturnBackDated(benchmark::State& state)
{
    ReturnFixture& f = fixture();
    for (auto _ : state) {
        if (f.next >= kSets) {
            state.SkipWithError("no fresh return left");
            break;
        }
        if (approveCgth(QStringLiteral("CT%1").arg(f.next++)) != ApproveResult::Approved)
            state.SkipWithError("not approved");
    }
    // Untimed: the checkpoint the idle program would run.
    f.ledger.module->checkpoint();
    // The ledger's last running stock of a goods of the return must agree with the stock row.
    const int set = f.next - 1;
    const QString g = goodsSn((set / kWarehouses) * kLines), w = warehouseSn(set % kWarehouses);
    const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                       "order by gl_kdrq desc, id desc limit 1"), {g, w}).toDouble();
    const double stockKc = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}).toDouble();
    if (!sameAmount(ledgerKc, stockKc))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

BENCHMARK(BM_ApproveReturnBackDated)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
