// The GSP registers over bench_stats' year of business: 1,000,000 sale and customer-return ledger
// rows (one in ten a return) with their sale lines and headers over 50,000 goods stocked in two
// warehouses. Times the recall picker's first page (goods ever sold, a row per stock row) and the
// sales-return ledger's last month with its count and footer sums, three times each.

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/ui/ledgerregister.h"
#include "gsp/batchregister.h"
#include "gsp/xsthjl.h"

namespace {

// Fills a database with generated sales and returns, builds two register windows over them, and
// times how long the windows take to show their results. The ledger rows come from a counter in
// SQL, so goods, sign, document and day all follow from the row number. Sale lines and headers are
// then derived from those rows. The benchmarks only re-activate the fixture's windows, and each
// checks what came back, so that an empty result is not taken for a fast one.
constexpr int kSaleRows = 1000000;
constexpr int kGoods = 50000;
constexpr int kDays = 365;

struct Fixture : BenchSession {
    // Subtracting 364 makes days 0 to 364 cover exactly 365 dates, the last of them today.
    QDate firstDay = QDate::currentDate().addDays(-(kDays - 1));
    // As members of the derived struct, both windows are destroyed before the BenchSession base.
    std::unique_ptr<QDialog> recalls;
    std::unique_ptr<TF_XsthJl> ledger;

    Fixture()
    {
        adminSn = roleSn = QStringLiteral("100001");
        loadSysPara();
        generate();
        recalls.reset(makeYpzhjl(nullptr));
        ledger = std::make_unique<TF_XsthJl>();
    }

    void generate()
    {
        QElapsedTimer t;
        t.start();
        runInTransaction([&] {
            // Maps a day number to its date as text, so the big insert needs no date arithmetic in
            // SQL; dropped once the rows exist.
            execSql(QStringLiteral("create table bench_day (d integer, rq varchar(16))"));
            for (int d = 0; d < kDays; ++d)
                execSql(QStringLiteral("insert into bench_day (d, rq) values (?, ?)"),
                        {d, firstDay.addDays(d).toString(QStringLiteral("yyyy-MM-dd"))});
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                                   "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn, g_kc, g_jy, g_sj, g_sccs) "
                                   "select cast(10000001 + i as varchar(16)), '药品' || cast(i as varchar(16)), 'YP', '盒', '10片', '1000', "
                                   "0, 0, 5, '药厂' from n")
                        .arg(kGoods - 1));
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                                   "select g_sn, '100001', 10, 10, 5, 0 from jxc_goods"));
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                                   "select g_sn, '100002', 3, 3, 5, 0 from jxc_goods"));
            // As 7 shares no factor with 50,000, every block of 50,000 rows meets each goods once,
            // and adding the block number shifts the order: each goods ends with 18 sales and 2
            // returns. Row 10, for example, is a return in document XT2 on day 0: goods index 70,
            // price 21 * 1.3 = 27.3, quantity -1, amount -27.3. The literal remainders keep a
            // space after the percent sign, because arg() would take %10 for a placeholder.
            execSql(QStringLiteral(
                        "with recursive n(i) as (select 0 union all select i+1 from n where i < %1), "
                        "r as (select i, ((i % %2) * 7 + i / %2) % %2 as g, case when i % 10 = 0 then -1 else 1 end as s, i / 4 as doc from n) "
                        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                        "gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_note) "
                        "select case when r.s < 0 then 'xt' else 'xs' end, "
                        "case when r.s < 0 then 'XT' else 'XS' end || cast(r.doc as varchar(16)), d.rq, "
                        "cast(10000001 + r.g as varchar(16)), '药品' || cast(r.g as varchar(16)), 'YP', '盒', '10片', '', "
                        "(1 + r.g % 50) * 1.3, r.s * (1 + r.i % 5), r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, 0, (1 + r.g % 50) * 1.3, 0, "
                        "r.s * (1 + r.i % 5) * (1 + r.g % 50) * 1.3, '默认员工', 'admin', "
                        "case when r.doc % 2 = 0 then '100001' else '100002' end, case when r.doc % 2 = 0 then '主仓库' else '二号库' end, "
                        "cast(300001 + r.doc % 200 as varchar(8)), '客户' || cast(r.doc % 200 as varchar(8)), '' "
                        "from r, bench_day d where d.d = r.doc * %3 / %4")
                        .arg(kSaleRows - 1)
                        .arg(kGoods)
                        .arg(kDays)
                        .arg(kSaleRows / 4));
            // Must follow the ledger insert it reads from; the 900,000 sales get a line here, the
            // returns none.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, a_name, t_ph) "
                                   "select gl_djh, g_sn, gl_sl, gl_sl, gl_dj, gl_je, gl_zje, 'admin', 'P1' from jxc_goodslist where gl_flag='xs'"));
            // Four consecutive rows share a document number and at most one of them is a return,
            // so all 250,000 documents have sale rows and get a header.
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_xsrq, kh_sn, ck_sn, ls_status, a_name) "
                                   "select gl_djh, max(gl_kdrq), max(ghs_sn), max(ck_sn), 1, 'admin' from jxc_goodslist where gl_flag='xs' "
                                   "group by gl_djh"));
            execSql(QStringLiteral("drop table bench_day"));
        });
        execSql(QStringLiteral("analyze"));
        std::fprintf(stderr, "ledger rows: %s, generated in %.1f s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                     t.elapsed() / 1000.0);
    }
};

Fixture* fixture() { return &benchFixture<Fixture>(); }

void BM_RecallPickerFirstPage(benchmark::State& state)
{
    // The cast is unchecked, so makeYpzhjl must really return a BatchRegisterList.
    BatchPicker* picker = static_cast<BatchRegisterList&>(*fixture()->recalls).pickerWindow();
    for (auto _ : state) {
        picker->FormActivate();
        if (picker->P_Goods.rowCount() == 0)
            state.SkipWithError("no goods");
    }
}

// Its count of goods ever sold, read off the window's thread once the first page shows.
void BM_RecallPickerCount(benchmark::State& state)
{
    BatchPicker* picker = static_cast<BatchRegisterList&>(*fixture()->recalls).pickerWindow();
    for (auto _ : state) {
        state.PauseTiming();
        picker->FormActivate();
        state.ResumeTiming();
        // The count may already be in when activation returns; waiting then would be for a signal
        // that has passed.
        if (picker->P_Goods.summaryPending() && !waitForSignal(&picker->P_Goods, &PagedQueryModel::summaryChanged))
            state.SkipWithError("the count never came");
        if (picker->P_Goods.totalRows() == 0)
            state.SkipWithError("no goods");
    }
}

void BM_ReturnLedgerMonth(benchmark::State& state)
{
    TF_XsthJl& w = *fixture()->ledger;
    for (auto _ : state) {
        w.FormActivate();
        // Returns are stored with negative amounts, so a sum of zero or more means the wrong rows
        // were added up.
        if (w.Q_GoodsList.totalRows() == 0 || w.Q_GoodsList.columnSum(RlZje) >= 0)
            state.SkipWithError("no returns");
    }
}

}  // namespace

// Wall time, since CPU time would leave out the waiting for the database.
BENCHMARK(BM_RecallPickerFirstPage)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecallPickerCount)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReturnLedgerMonth)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fixture owns dialogs, and Qt widgets need a QApplication.
int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
