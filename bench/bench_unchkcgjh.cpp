// Un-approving a 200-line purchase receipt back-dated to the first day of the 200,000-row ledger
// of bench_postcgjh: the reversal takes the goods out again and recomputes every later ledger row
// of each goods once. The receipts are approved before timing; each repetition un-approves a
// fresh one.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/postcgjh.h"
#include "ledgerfixture.h"
#include "purchase/jthrules.h"

namespace {

constexpr int kReceipts = 9;

struct UnCheckFixture {
    LedgerFixture ledger;
    int next = 0;
    UnCheckFixture()
    {
        roleSn = QStringLiteral("100001");
        for (int s = 0; s < kReceipts; ++s)
            approveCgjh(QStringLiteral("CJ%1").arg(s));
    }
};

UnCheckFixture& fixture()
{
    static UnCheckFixture f;
    return f;
}

void BM_UnCheckBackDated(benchmark::State& state)
{
    UnCheckFixture& f = fixture();
    const auto yes = [](const QString&) { return true; };
    for (auto _ : state) {
        if (f.next >= kReceipts) {
            state.SkipWithError("no approved receipt left");
            break;
        }
        const UnCheckOutcome o = unCheckDocument(JthView::Documents, QStringLiteral("CJ%1").arg(f.next++), yes, yes);
        if (o.result != UnCheckOutcome::Result::Reversed)
            state.SkipWithError(qPrintable(QStringLiteral("not reversed: ") + o.message));
    }
    // The ledger's last running stock of a goods of the receipt must agree with the stock row.
    const int set = f.next - 1;
    const QString g = goodsSn((set / kWarehouses) * kLines), w = warehouseSn(set % kWarehouses);
    const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                       "order by gl_kdrq desc, id desc limit 1"), {g, w}).toDouble();
    const double stockKc = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}).toDouble();
    if (!sameAmount(ledgerKc, stockKc))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

BENCHMARK(BM_UnCheckBackDated)->Iterations(1)->Repetitions(kReceipts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
