// Approval of a 200-line purchase return back-dated before every row of the 200,000-row ledger of
// bench_postcgjh: every later ledger row of its goods is recomputed. Each repetition approves a
// fresh return on goods no other repetition touches.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postcgth.h"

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

ReturnFixture& fixture() { return benchFixture<ReturnFixture>(); }

void BM_ApproveReturnBackDated(benchmark::State& state)
{
    useStockSettings(state);
    ReturnFixture& f = fixture();
    postEachFresh(state, f.next, kSets, "no fresh return left", [](int s) { return failure(approveCgth(QStringLiteral("CT%1").arg(s))); });
    // Untimed: the checkpoint the idle program would run.
    f.ledger.module->checkpoint();
    if (!setAgreesWithStock(f.next - 1))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

BENCHMARK(BM_ApproveReturnBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<ReturnFixture>(argc, argv); }
