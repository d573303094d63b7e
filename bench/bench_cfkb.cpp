// Approving and reversing a split of one source into 200 result lines, back-dated to the first day
// of the 200,000-row ledger of bench_postcgjh: each posting recomputes every later ledger row of
// its 201 goods in the main warehouse and books the value difference. Each repetition works on
// goods no other repetition touched; the reversals undo the approvals.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "stock/cfkbrules.h"

namespace {

// One iteration per repetition and this many repetitions use each prepared split once for approval
// and once for reversal.
constexpr int kSplits = 5;

struct SplitFixture {
    LedgerFixture ledger{false};
    // Shared by both benchmarks: approvals move nextApprove on, and reversals may go no further
    // than it.
    int nextApprove = 0, nextReverse = 0;
    SplitFixture()
    {
        for (int t = 0; t < kSplits; ++t)
            pendingSplit(t);
    }

    static QString number(int t) { return QStringLiteral("CF%1").arg(t); }
    // The stride is kLines + 1 because a split needs its source goods besides the result goods.
    // With 200 lines, split 1 has source 201 and results 202 to 401, and split 2 starts at 402.
    static QString source(int t) { return goodsSn(t * (kLines + 1)); }

    void pendingSplit(int t)
    {
        runInTransaction([&] {
            // Each result line is 10 at 0.3, worth 3, so 200 lines are worth 600 against a source
            // of 1 at 5. That leaves 595 as the difference between the two sides of the document.
            PreparedSql line(QStringLiteral("insert into jxc_cfsp (gl_djh, g_sn, cf_sl, cf_dj, cf_zje, ck_sn, a_name, t_ph, t_yxq, "
                                            "t_scrq, t_mjph) values (?, ?, 10, 0.3, 3, '100001', 'admin', '', '0000-00', '', '')"));
            // Starts at 1 because offset 0 is the source goods, which goes into the header below
            // and not into a line.
            for (int i = 1; i <= kLines; ++i)
                line.exec({number(t), goodsSn(t * (kLines + 1) + i)});
            execSql(QStringLiteral("insert into jxc_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, cf_status, cf_checker, cf_chkrq, "
                                   "u_sn, cf_note, a_name, t_ph, t_mjph, t_scrq, t_yxq) "
                                   "values (?, '100001', ?, ?, 5, 1, 0, '', '', '1001', '', 'admin', '', '', '', '0000-00')"),
                    {number(t), day(ledger.firstDay), source(t)});
        });
    }

    // Checks the source goods only; the result goods are not compared.
    static bool consistent(int t) { return ledgerAgreesWithStock(source(t), warehouseSn(0)); }
};

SplitFixture& fixture() { return benchFixture<SplitFixture>(); }

void BM_ApproveSplitBackDated(benchmark::State& state)
{
    useStockSettings(state);
    SplitFixture& f = fixture();
    postEachFresh(state, f.nextApprove, kSplits, "no pending split left", [](int t) {
        // The lambda captures nothing, so number is static and the split is identified by t alone.
        return failure(approveStockDoc(cfPosting(), SplitFixture::number(t)), QStringLiteral("not approved"));
    });
    if (!f.consistent(f.nextApprove - 1))
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseSplitBackDated(benchmark::State& state)
{
    useStockSettings(state);
    SplitFixture& f = fixture();
    // With no approvals made in this process the limit is 0 and there is nothing to reverse.
    postEachFresh(state, f.nextReverse, f.nextApprove, "no approved split left", [](int t) {
        return failure(reverseStockDoc(cfPosting(), SplitFixture::number(t)), QStringLiteral("not reversed"));
    });
    if (!f.consistent(f.nextReverse - 1))
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

BENCHMARK(BM_ApproveSplitBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kSplits)->Unit(benchmark::kMillisecond)->UseRealTime();
// Must stay registered after the approvals, which supply the splits it reverses.
BENCHMARK(BM_ReverseSplitBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kSplits)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<SplitFixture>(argc, argv); }
