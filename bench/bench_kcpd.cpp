// Approving and reversing a 5,000-line stocktake dated today, one line per goods of the main
// warehouse, on a 200,000-row ledger over 5,000 goods in 2 warehouses. Each repetition approves a
// sheet of its own; the reversals then take them back, newest first. Every sheet rewrites the same
// stock rows: each posting runs once right after the one before (/0, rewritten) and once after a
// VACUUM (/1, vacuumed).

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"

namespace {

constexpr int kStocktakeGoods = 5000;
constexpr int kPerState = 3;
constexpr int kSheets = 2 * kPerState;

struct StocktakeFixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Suppliers, kStocktakeGoods};
    int approved = 0, reversed = 0;  // the reversals take the newest sheet first
    StocktakeFixture()
    {
        for (int t = 0; t < kSheets; ++t)
            pendingSheet(t);
    }

    static QString number(int t) { return QStringLiteral("PD%1").arg(t); }

    // Every goods counted at its book stock plus -1, 0 or +2, at the warehouse's cost.
    void pendingSheet(int t)
    {
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name, t_ph, t_yxq, "
                                   "t_scrq, t_mjph) select ?, g_sn, kc_sl + (case when cast(g_sn as integer) % 3 = 0 then -1 "
                                   "when cast(g_sn as integer) % 3 = 1 then 0 else 2 end), kc_sl, kc_zsl, kc_cbj, "
                                   "kc_cbj * (case when cast(g_sn as integer) % 3 = 0 then -1 when cast(g_sn as integer) % 3 = 1 "
                                   "then 0 else 2 end), 'admin', '', '0000-00', '', '' from jxc_kcsp where ck_sn='100001' "
                                   "and g_sn<>'00000000' order by g_sn"),
                    {number(t)});
            execSql(QStringLiteral("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, "
                                   "u_sn, a_name) values (?, 0, 0, ?, '', 0, '', '', '100001', '1001', 'admin')"),
                    {number(t), day(QDate::currentDate())});
        });
        std::fprintf(stderr, "sheet %s: %s lines\n", qPrintable(number(t)),
                     qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_kcpdsp where gl_djh=?"), {number(t)})));
    }

    // The ledger's last running stock of a few goods agrees with their stock rows.
    bool consistent()
    {
        for (int g : {0, 1, 2, kStocktakeGoods - 1})
            if (!ledgerAgreesWithStock(goodsSn(g), warehouseSn(0)))
                return false;
        return true;
    }
};

StocktakeFixture& fixture() { return benchFixture<StocktakeFixture>(); }

RowState rowState(const benchmark::State& state) { return state.range(2) ? RowState::Vacuumed : RowState::Rewritten; }

void BM_ApproveStocktake(benchmark::State& state)
{
    useStockSettings(state);
    StocktakeFixture& f = fixture();
    state.SetLabel(rowStateName(rowState(state)));
    postEachFresh(
        state, f.approved, kSheets, "no pending sheet left",
        [](int t) { return failure(approveStockDoc(stocktakePosting(), StocktakeFixture::number(t)), QStringLiteral("not approved")); },
        rowState(state));
    if (!f.consistent())
        state.SkipWithError("ledger and stock disagree after approval");
}

void BM_ReverseStocktake(benchmark::State& state)
{
    useStockSettings(state);
    StocktakeFixture& f = fixture();
    state.SetLabel(rowStateName(rowState(state)));
    postEachFresh(
        state, f.reversed, f.approved, "no approved sheet left",
        [&](int k) {
            return failure(reverseStockDoc(stocktakePosting(), StocktakeFixture::number(f.approved - 1 - k)), QStringLiteral("not reversed"));
        },
        rowState(state));
    if (!f.consistent())
        state.SkipWithError("ledger and stock disagree after reversal");
}

}  // namespace

// Vacuumed approvals first, so the rewritten ones follow a posting; the reversals the other way round.
BENCHMARK(BM_ApproveStocktake)->ArgNames(stockSettingNames({""}))->Args({1, 1, 1})->Args({1, 1, 0})->Iterations(1)->Repetitions(kPerState)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseStocktake)->ArgNames(stockSettingNames({""}))->Args({1, 1, 0})->Args({1, 1, 1})->Iterations(1)->Repetitions(kPerState)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<StocktakeFixture>(argc, argv); }
