// Approval of a 200-line sale on a year's stock ledger of 200,000 rows over 2,000 goods in 2
// warehouses: back-dated to the start of the year, before every ledger row (every later row of its
// goods is recomputed), and dated today (only its own rows are). Each repetition approves a fresh
// sale on goods no other repetition touches, so every run sees the same ledger shape.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/ledgerfixture.h"
#include "core/postspxs.h"

namespace {

// The ledger of the purchase benchmarks with customers in place of suppliers, and a pending sale on
// every set.
struct Fixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Customers};
    std::unique_ptr<TF_DataModule>& module = ledger.module;
    int nextBackDated = 0;             // sets 0 .. kSets/2-1
    int nextToday = kSets / 2;         // sets kSets/2 .. kSets-1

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

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void approve(benchmark::State& state, int& next, int end)
{
    for (auto _ : state) {
        if (next >= end) {
            state.SkipWithError("no fresh sale left");
            break;
        }
        if (approveSpxs(QStringLiteral("XSB%1").arg(next++)) != ApproveResult::Approved)
            state.SkipWithError("not approved");
    }
    // Untimed: the checkpoint the idle program would run.
    fixture().module->checkpoint();
    // The ledger's last running stock of a goods of the sale must agree with the book stock.
    const int set = next - 1;
    const QString g = goodsSn((set / kWarehouses) * kLines), w = warehouseSn(set % kWarehouses);
    const double ledgerKc = getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                                       "order by gl_kdrq desc, id desc limit 1"), {g, w}).toDouble();
    const double stockKc = getSqlValue(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}).toDouble();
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
    g_fixture.reset();
    return 0;
}
