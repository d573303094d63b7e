// Approval of a 200-line purchase receipt on a year's stock ledger of 200,000 rows over 2,000
// goods in 2 warehouses: back-dated before every ledger row (every later row of its goods is
// recomputed) and dated today (only its own rows are). Each repetition approves a fresh receipt
// on goods no other repetition touches, so every run sees the same ledger shape.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "ledgerfixture.h"
#include "core/postcgjh.h"

namespace {

LedgerFixture& fixture()
{
    static LedgerFixture f;
    return f;
}

void approve(benchmark::State& state, int& next, int end)
{
    for (auto _ : state) {
        if (next >= end) {
            state.SkipWithError("no fresh receipt left");
            break;
        }
        if (approveCgjh(QStringLiteral("CJ%1").arg(next++)) != ApproveResult::Approved)
            state.SkipWithError("not approved");
    }
    // The ledger's last running stock of a goods of the receipt must agree with the stock row.
    const int set = next - 1;
    const QString g = goodsSn((set / kWarehouses) * kLines), w = warehouseSn(set % kWarehouses);
    const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                       "order by gl_kdrq desc, id desc limit 1"), {g, w}).toDouble();
    const double stockKc = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}).toDouble();
    if (!sameAmount(ledgerKc, stockKc))
        state.SkipWithError("ledger and stock disagree");
}

void BM_ApproveBackDated(benchmark::State& state) { approve(state, fixture().nextBackDated, kSets / 2); }
void BM_ApproveToday(benchmark::State& state) { approve(state, fixture().nextToday, kSets); }

}  // namespace

BENCHMARK(BM_ApproveBackDated)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveToday)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
