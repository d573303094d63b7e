// Approving and reversing a 200-line loss back-dated to the first day of the 200,000-row ledger
// of bench_postcgjh: each posting recomputes every later ledger row of its 200 goods in the main
// warehouse and books the value row. Each repetition works on 200 goods no other repetition
// touched; the reversals undo the approvals, rewriting again the rows the approval rewrote: right
// after the approvals (/0, rewritten) and after a VACUUM (/1, vacuumed).

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"

namespace {

constexpr int kPerState = 3;
constexpr int kLosses = 2 * kPerState;

struct LossFixture {
    LedgerFixture ledger{false};
    int nextApprove = 0, nextReverse = 0;
    LossFixture()
    {
        for (int t = 0; t < kLosses; ++t)
            pendingLoss(t);
    }

    static QString number(int t) { return QStringLiteral("BS%1").arg(t); }

    void pendingLoss(int t)
    {
        runInTransaction([&] {
            PreparedSql line(QStringLiteral("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, "
                                            "t_scrq, t_mjph) values (?, ?, 2, 3, 6, '', 'admin', '', '0000-00', '', '')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({number(t), goodsSn(t * kLines + i)});
            execSql(QStringLiteral("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, a_name) "
                                   "values (?, '100001', ?, 0, '', '', '1001', '', 'admin')"),
                    {number(t), day(ledger.firstDay)});
        });
    }

    static bool consistent(int t) { return ledgerAgreesWithStock(goodsSn(t * kLines), warehouseSn(0)); }
};

LossFixture& fixture() { return benchFixture<LossFixture>(); }

void BM_ApproveLossBackDated(benchmark::State& state)
{
    useStockSettings(state);
    LossFixture& f = fixture();
    postEachFresh(state, f.nextApprove, kLosses, "no pending loss left", [](int t) {
        return failure(approveStockDoc(lossPosting(), LossFixture::number(t)), QStringLiteral("not approved"));
    });
    if (!f.consistent(f.nextApprove - 1))
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseLossBackDated(benchmark::State& state)
{
    useStockSettings(state);
    LossFixture& f = fixture();
    const RowState rows = state.range(2) ? RowState::Vacuumed : RowState::Rewritten;
    state.SetLabel(rowStateName(rows));
    postEachFresh(
        state, f.nextReverse, f.nextApprove, "no approved loss left",
        [](int t) { return failure(reverseStockDoc(lossPosting(), LossFixture::number(t)), QStringLiteral("not reversed")); }, rows);
    if (!f.consistent(f.nextReverse - 1))
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

BENCHMARK(BM_ApproveLossBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kLosses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseLossBackDated)->ArgNames(stockSettingNames({""}))->Args({1, 1, 0})->Args({1, 1, 1})->Iterations(1)->Repetitions(kPerState)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<LossFixture>(argc, argv); }
