// Approval of a 200-line sale on a year's stock ledger of 200,000 rows over 2,000 goods in 2
// warehouses: back-dated to the start of the year, before every ledger row (every later row of its
// goods is recomputed), and dated today (only its own rows are). Each repetition approves a fresh
// sale on goods no other repetition of its state touches, so every run sees the same ledger shape.
// Each is measured with the outbound step (启用商品出库功能, "outbound:1": half the lines wait for
// their outbound document, and the batch test sets aside what approved sales have still to ship)
// and without it ("outbound:0": every line ships at once), the setting stated, not left empty.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postspxs.h"

namespace {

// The ledger of the purchase benchmarks with customers in place of suppliers, and two pending sales
// on every set, one for each state.
struct Fixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Customers};

    // Without the outbound step the sales of the other set of numbers are approved, on the same
    // goods as the first state's: their ledger holds those sales' rows besides.
    int nextBackDatedShipped = 0;
    int nextTodayShipped = kSets / 2;

    Fixture()
    {
        for (int s = 0; s < kSets; ++s) {
            const QDate date = s < kSets / 2 ? ledger.firstDay : QDate::currentDate();
            pendingSale(s, saleNumber(true, s), date, false);
            pendingSale(s, saleNumber(false, s), date, true);
        }
    }

    static QString saleNumber(bool outbound, int set) { return (outbound ? QStringLiteral("XSB%1") : QStringLiteral("XSC%1")).arg(set); }

    // With the outbound step half the lines are marked shipped at once and half wait for their
    // outbound document; `shipped`, every line ships whole. Batches as stocked.
    static void pendingSale(int set, const QString& djh, const QDate& date, bool shipped)
    {
        runInTransaction([&] {
            const int w = set % kWarehouses;
            const int first = (set / kWarehouses) * kLines;
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cbj, ls_zcb, ls_lsj, "
                                            "g_zhxs, ls_dzl, ls_tax, ls_taxdj, ls_taxje, ls_cksl, t_zp, t_ph, t_yxq, t_scrq, t_mjph, a_name) "
                                            "values (?, ?, 3, 3, 15.8, 47.4, 47.4, 9.2, 27.6, 18, 1, 1, 0, 15.8, 0, ?, '', '', '0000-00', '', '', "
                                            "'admin')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({djh, goodsSn(first + i), shipped ? 3 : i % 2 == 0 ? 1 : 0});
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_kmmc, ls_status, "
                                   "ls_yhje, ls_note, a_name, gl_djh2, ls_yf, ls_bzf, ls_yffs, ls_fpje, ls_fpno) values (?, '100002', ?, "
                                   "'1001', ?, ?, 5000, 1, '现金', 0, 0, '', 'admin', '', 20, 5, '我方付运费', 0, '')"),
                    {djh, warehouseSn(w), day(date), 47.4 * kLines});
        });
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void approve(benchmark::State& state, bool backDated)
{
    Fixture& f = fixture();
    const bool outbound = state.range(0) != 0;
    csSpck = outbound ? QStringLiteral("1") : QStringLiteral("0");
    int& next = backDated ? (outbound ? f.ledger.nextBackDated : f.nextBackDatedShipped) : (outbound ? f.ledger.nextToday : f.nextTodayShipped);
    postEachFresh(state, next, backDated ? kSets / 2 : kSets, "no fresh sale left",
                  [outbound](int s) { return failure(approveSpxs(Fixture::saleNumber(outbound, s))); });
    // Untimed: the checkpoint the idle program would run.
    f.ledger.module->checkpoint();
    // Lines waiting for their outbound document: the ledger follows the book stock.
    if (!setAgreesWithStock(next - 1, StockColumn::Book))
        state.SkipWithError("ledger and stock disagree");
}

void BM_ApproveBackDated(benchmark::State& state) { approve(state, true); }
void BM_ApproveToday(benchmark::State& state) { approve(state, false); }

}  // namespace

BENCHMARK(BM_ApproveBackDated)->ArgName("outbound")->Arg(1)->Arg(0)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveToday)->ArgName("outbound")->Arg(1)->Arg(0)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
