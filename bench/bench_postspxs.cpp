// Approval of a 200-line sale on a year's stock ledger of 200,000 rows over 2,000 goods in 2
// warehouses: back-dated to the start of the year, before every ledger row (every later row of its
// goods is recomputed), and dated today (only its own rows are). Each repetition approves a fresh
// sale on goods no other repetition touches, so every run sees the same ledger shape.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postspxs.h"

namespace {

// The ledger of the purchase benchmarks with customers in place of suppliers, and a pending sale on
// every set.
struct Fixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Customers};

    Fixture()
    {
        for (int s = 0; s < kSets; ++s)
            pendingSale(s, QStringLiteral("XSB%1").arg(s), s < kSets / 2 ? ledger.firstDay : QDate::currentDate());
    }

    // Half the lines shipped at once, half waiting for their outbound document; batches as stocked.
    static void pendingSale(int set, const QString& djh, const QDate& date)
    {
        runInTransaction([&] {
            const int w = set % kWarehouses;
            const int first = (set / kWarehouses) * kLines;
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cbj, ls_zcb, ls_lsj, "
                                            "g_zhxs, ls_dzl, ls_tax, ls_taxdj, ls_taxje, ls_cksl, t_zp, t_ph, t_yxq, t_scrq, t_mjph, a_name) "
                                            "values (?, ?, 3, 3, 15.8, 47.4, 47.4, 9.2, 27.6, 18, 1, 1, 0, 15.8, 0, ?, '', '', '0000-00', '', '', "
                                            "'admin')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({djh, goodsSn(first + i), i % 2 == 0 ? 1 : 0});
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_kmmc, ls_status, "
                                   "ls_yhje, ls_note, a_name, gl_djh2, ls_yf, ls_bzf, ls_yffs, ls_fpje, ls_fpno) values (?, '100002', ?, "
                                   "'1001', ?, ?, 5000, 1, '现金', 0, 0, '', 'admin', '', 20, 5, '我方付运费', 0, '')"),
                    {djh, warehouseSn(w), day(date), 47.4 * kLines});
        });
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void approve(benchmark::State& state, int& next, int end)
{
    postEachFresh(state, next, end, "no fresh sale left", [](int s) { return failure(approveSpxs(QStringLiteral("XSB%1").arg(s))); });
    // Untimed: the checkpoint the idle program would run.
    fixture().ledger.module->checkpoint();
    // Half the lines wait for their outbound document: the ledger follows the book stock.
    if (!setAgreesWithStock(next - 1, StockColumn::Book))
        state.SkipWithError("ledger and stock disagree");
}

void BM_ApproveBackDated(benchmark::State& state) { approve(state, fixture().ledger.nextBackDated, kSets / 2); }
void BM_ApproveToday(benchmark::State& state) { approve(state, fixture().ledger.nextToday, kSets); }

}  // namespace

BENCHMARK(BM_ApproveBackDated)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveToday)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
