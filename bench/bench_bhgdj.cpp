// Approving and reversing a 200-line unqualified-drug register back-dated to the first day of the
// 200,000-row ledger of bench_postcgjh: every line moves from the main warehouse into '100002', so
// each posting recomputes all later ledger rows of 400 goods-and-warehouse pairs. Each repetition
// works on 200 goods no other repetition touched; the reversals undo the approvals.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "gsp/bhgdjrules.h"

namespace {

// The registers prepared and the repetitions of both benchmarks use this one count, so five
// approvals consume five registers and five reversals consume the five approvals.
constexpr int kRegisters = 5;

struct RegisterFixture {
    // Declared ahead of the counters and built before the constructor body runs, because
    // pendingRegister dates its registers with ledger.firstDay.
    LedgerFixture ledger{false};
    // These live in the shared fixture so that they carry over from one repetition and benchmark
    // to the next. nextApprove is also the upper limit for reversals.
    int nextApprove = 0, nextReverse = 0;
    RegisterFixture()
    {
        for (int t = 0; t < kRegisters; ++t)
            pendingRegister(t);
    }

    static QString number(int t) { return QStringLiteral("BH%1").arg(t); }

    void pendingRegister(int t)
    {
        runInTransaction([&] {
            PreparedSql line(QStringLiteral("insert into jxc_bhgyp (gl_djh, g_sn, t_sl, t_zsl, g_zhxs, t_dj, t_zje, dw_name, a_name, "
                                            "t_ph, t_yxq, t_scrq, t_mjph) values (?, ?, 2, 24, 12, 36, 72, '箱', 'admin', '', '0000-00', "
                                            "'', '')"));
            // Register t owns goods t * kLines up to t * kLines + kLines - 1: with 200 lines,
            // register 2 takes goods 400 to 599. Overlapping ranges would make one repetition
            // rewrite ledger rows of another.
            for (int i = 0; i < kLines; ++i)
                line.exec({number(t), goodsSn(t * kLines + i)});
            // Status 0 with an empty checker and check date leaves the register pending, which is
            // the state the approval starts from.
            execSql(QStringLiteral("insert into jxc_bhgd (gl_djh, ghs_sn, ck_out, ck_in, t_rq, t_status, t_checker, t_chkrq, t_zlr, "
                                   "t_bhgxm, a_name) values (?, '100001', '100001', '100002', ?, 0, '', '', '质管员', '包装破损', 'admin')"),
                    {number(t), day(ledger.firstDay)});
        });
    }

    static bool consistent(int t)
    {
        // A sample, not a full check: only the register's first goods is compared, in both
        // warehouses.
        return ledgerAgreesWithStock(goodsSn(t * kLines), warehouseSn(0)) && ledgerAgreesWithStock(goodsSn(t * kLines), warehouseSn(1));
    }
};

RegisterFixture& fixture() { return benchFixture<RegisterFixture>(); }

const auto yes = [](const QString&) { return true; };

void BM_ApproveUnqualifiedBackDated(benchmark::State& state)
{
    useStockSettings(state);
    RegisterFixture& f = fixture();
    postEachFresh(state, f.nextApprove, kRegisters, "no pending register left", [](int t) {
        // The callback returns true whatever text it is given, so the approval runs unattended.
        return failure(answering([&](const ApprovalRequest& r) { return approveStockDoc(bhgdjPosting(), RegisterFixture::number(t), r); }, {}, yes), QStringLiteral("not approved"));
    });
    // The counter already stands one past the register just posted, hence the - 1.
    if (!f.consistent(f.nextApprove - 1))
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseUnqualifiedBackDated(benchmark::State& state)
{
    useStockSettings(state);
    RegisterFixture& f = fixture();
    // Passing nextApprove as the limit means only registers approved earlier in this process can
    // be reversed.
    postEachFresh(state, f.nextReverse, f.nextApprove, "no approved register left", [](int t) {
        return failure(reverseStockDoc(bhgdjPosting(), RegisterFixture::number(t)), QStringLiteral("not reversed"));
    });
    if (!f.consistent(f.nextReverse - 1))
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

BENCHMARK(BM_ApproveUnqualifiedBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kRegisters)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registered after the approvals because benchmarks run in registration order by default; run
// alone, it finds no approved register.
BENCHMARK(BM_ReverseUnqualifiedBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kRegisters)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<RegisterFixture>(argc, argv); }
