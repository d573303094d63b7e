// Approving and reversing a 200-line warehouse transfer back-dated to the first day of the
// 200,000-row ledger of bench_postcgjh: both warehouses of every goods get a row before the whole
// year, so each posting recomputes all later ledger rows of 400 goods-and-warehouse pairs. Each
// repetition works on 200 goods no other repetition touched; the reversals undo the approvals.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"

namespace {

constexpr int kTransfers = 5;

struct TransferFixture {
    LedgerFixture ledger{false};
    int nextApprove = 0, nextReverse = 0;
    TransferFixture()
    {
        for (int t = 0; t < kTransfers; ++t)
            pendingTransfer(t);
    }

    static QString number(int t) { return QStringLiteral("DB%1").arg(t); }

    void pendingTransfer(int t)
    {
        runInTransaction([&] {
            PreparedSql line(QStringLiteral("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_zsl, db_dj, db_sj, db_zje, dw_name, a_name, "
                                            "t_ph, t_yxq, t_scrq, t_mjph) values (?, ?, 2, 24, 36, 50, 72, '箱', 'admin', '', '0000-00', "
                                            "'', '')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({number(t), goodsSn(t * kLines + i)});
            execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
                                   "db_note, a_name) values (?, '100001', '100002', ?, 0, '', '', '1001', '', 'admin')"),
                    {number(t), day(ledger.firstDay)});
        });
    }

    // The ledger's last running stock of the first goods of the transfer agrees with its stock row
    // in both warehouses.
    static bool consistent(int t)
    {
        return ledgerAgreesWithStock(goodsSn(t * kLines), warehouseSn(0)) && ledgerAgreesWithStock(goodsSn(t * kLines), warehouseSn(1));
    }
};

TransferFixture& fixture() { return benchFixture<TransferFixture>(); }

const auto yes = [](const QString&) { return true; };

void BM_ApproveTransferBackDated(benchmark::State& state)
{
    useStockSettings(state);
    TransferFixture& f = fixture();
    postEachFresh(state, f.nextApprove, kTransfers, "no pending transfer left", [](int t) {
        return failure(answering([&](const ApprovalRequest& r) { return approveStockDoc(transferPosting(), TransferFixture::number(t), r); }, {}, yes), QStringLiteral("not approved"));
    });
    if (!f.consistent(f.nextApprove - 1))
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseTransferBackDated(benchmark::State& state)
{
    useStockSettings(state);
    TransferFixture& f = fixture();
    postEachFresh(state, f.nextReverse, f.nextApprove, "no approved transfer left", [](int t) {
        return failure(reverseStockDoc(transferPosting(), TransferFixture::number(t)), QStringLiteral("not reversed"));
    });
    if (!f.consistent(f.nextReverse - 1))
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

BENCHMARK(BM_ApproveTransferBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseTransferBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<TransferFixture>(argc, argv); }
