// Approving and reversing a 200-line warehouse transfer back-dated to the first day of the
// 200,000-row ledger of bench_postcgjh: both warehouses of every goods get a row before the whole
// year, so each posting recomputes all later ledger rows of 400 goods-and-warehouse pairs. Each
// repetition works on 200 goods no other repetition touched; the reversals undo the approvals.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/poststock.h"
#include "ledgerfixture.h"

namespace {

constexpr int kTransfers = 5;

struct TransferFixture {
    LedgerFixture ledger{false};
    int nextApprove = 0, nextReverse = 0;
    TransferFixture()
    {
        csKc = QStringLiteral("1");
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
    bool consistent(int t)
    {
        for (const QString& w : {QStringLiteral("100001"), QStringLiteral("100002")}) {
            const QString g = goodsSn(t * kLines);
            const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                               "order by gl_kdrq desc, id desc limit 1"),
                                                {g, w})
                                        .toDouble();
            const double stockKc = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}).toDouble();
            if (!sameAmount(ledgerKc, stockKc))
                return false;
        }
        return true;
    }
};

TransferFixture& fixture()
{
    static TransferFixture f;
    return f;
}

const auto yes = [](const QString&) { return true; };

void BM_ApproveTransferBackDated(benchmark::State& state)
{
    TransferFixture& f = fixture();
    for (auto _ : state) {
        if (f.nextApprove >= kTransfers) {
            state.SkipWithError("no pending transfer left");
            break;
        }
        const StockPostingOutcome o = approveStockDoc(transferPosting(), TransferFixture::number(f.nextApprove++), yes);
        if (o.result != StockPostingOutcome::Result::Done)
            state.SkipWithError(qPrintable(QStringLiteral("not approved: ") + o.message));
    }
    if (!f.consistent(f.nextApprove - 1))
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseTransferBackDated(benchmark::State& state)
{
    TransferFixture& f = fixture();
    for (auto _ : state) {
        if (f.nextReverse >= f.nextApprove) {
            state.SkipWithError("no approved transfer left");
            break;
        }
        const StockPostingOutcome o = reverseStockDoc(transferPosting(), TransferFixture::number(f.nextReverse++));
        if (o.result != StockPostingOutcome::Result::Done)
            state.SkipWithError(qPrintable(QStringLiteral("not reversed: ") + o.message));
    }
    if (!f.consistent(f.nextReverse - 1))
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

BENCHMARK(BM_ApproveTransferBackDated)->Iterations(1)->Repetitions(kTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseTransferBackDated)->Iterations(1)->Repetitions(kTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
