// Un-approving a 200-line purchase receipt back-dated to the first day of the 200,000-row ledger
// of bench_postcgjh: the reversal takes the goods out again and recomputes every later ledger row
// of each goods once. The receipts are approved before timing; each repetition un-approves a
// fresh one.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postcgjh.h"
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

UnCheckFixture& fixture() { return benchFixture<UnCheckFixture>(); }

void BM_UnCheckBackDated(benchmark::State& state)
{
    useStockSettings(state);
    UnCheckFixture& f = fixture();
    postEachFresh(state, f.next, kReceipts, "no approved receipt left", [](int s) {
        const auto yes = [](const QString&) { return true; };
        const QString number = QStringLiteral("CJ%1").arg(s);
        const DocOutcome o = answering([&](const ApprovalRequest& r) { return unCheckDocument(JthView::Documents, number, r); }, {}, yes);
        return o.result == DocResult::Done ? QString() : QStringLiteral("not reversed: ") + o.message;
    });
    if (!setAgreesWithStock(f.next - 1))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

BENCHMARK(BM_UnCheckBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kReceipts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<UnCheckFixture>(argc, argv); }
