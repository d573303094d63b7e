// The member registry over 100,000 members and a year of 1,000,000 till lines: the member list's
// first page with its count and footer, a key search, the purchases tab for this month, and a batch
// top-up of 1,000 members with their journal rows, and the batch top-up window opened on every member.

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/dcomm.h"
#include "members/hygl.h"
#include "members/hyxf.h"
#include "platform/grid.h"
#include "members/memberrules.h"

namespace {

constexpr int kMembers = 100000;
// Tickets step through the members by i*7 modulo 100,000. As 7 shares no factor with 100,000, each
// member gets exactly two of the 200,000 tickets.
constexpr int kTickets = 200000;  // five lines each

// A derived table, aliased s, whose column i runs from 0 to `last` inclusive: counter(4) yields
// five rows, 0 to 4. Callers therefore pass their row count less one.
QString counter(int last)
{
    return QStringLiteral("(with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(last);
}

struct Fixture : BenchSession {
    QStringList batch;

    Fixture()
    {
        const QDate start = QDate::currentDate().addYears(-1);
        runInTransaction([&] {
            // Each figure derives from i, so a member can be worked out from its number: i = 12345
            // gives hy_sn 212345, hy_bh K1012345 and hy_mobile 13910012345.
            execSql(QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_status, hy_jf, hy_zhje, hy_zje, "
                                   "hy_tele, hy_mobile, hy_sr, hy_jrrq, hy_mm) "
                                   "select cast(200000+i as varchar(8)), 'K'||cast(1000000+i as varchar(16)), '会员'||cast(i as varchar(16)), "
                                   "'HY'||cast(i as varchar(16)), '100001', '100001', 1, i%500, i%300, i%7000, "
                                   "'0571'||cast(8000000+i as varchar(16)), '139'||cast(10000000+i as varchar(16)), '1980-01-01', "
                                   "'2024-01-01', '' from ")
                    + counter(kMembers - 1));
            // Tickets spread over the year up to today, each to a member.
            execSql(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_zffs, pos_note, pos_yfje) "
                                   "select 'XS'||cast(10000000+i as varchar(16)), cast(200000+(i*7)%") + QString::number(kMembers)
                    + QStringLiteral(" as varchar(8)), '', 1+i%5, '', 50 from ") + counter(kTickets - 1));
        });
        // The dates: one day per 1/365 of the tickets, as text, written in a second pass.
        runInTransaction([&] {
            // The 366 passes cover day 0 to day 365. Each pass starts where the one before ended
            // (d = 0 takes tickets 0 to 545, d = 1 takes 546 to 1091), and the last ends at
            // kTickets, so no ticket is missed or dated twice.
            for (int d = 0; d <= 365; ++d) {
                const int from = kTickets * d / 366, to = kTickets * (d + 1) / 366;
                // The numbers are compared as text, which agrees with their numeric order only
                // because all have eight digits after XS. The upper bound is exclusive.
                execSql(QStringLiteral("update jxc_posxsd set pos_xsrq=? where gl_djh>=? and gl_djh<?"),
                        {start.addDays(d).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"),
                         QStringLiteral("XS%1").arg(10000000 + from), QStringLiteral("XS%1").arg(10000000 + to)});
            }
            // Integer division puts five consecutive lines on one ticket: i = 5 to 9 all go to
            // XS10000001. Five lines of 10 make up the 50 written as the ticket's pos_yfje.
            execSql(QStringLiteral("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, a_name) "
                                   "select 'XS'||cast(10000000+i/5 as varchar(16)), cast(10000001+i%1000 as varchar(32)), 10, 1, 10, 1, "
                                   "'admin' from ")
                    + counter(kTickets * 5 - 1));
        });
        // Comes after all loading, so that the query planner's statistics describe the filled
        // tables.
        execSql(QStringLiteral("analyze"));
        // Step 37 spreads the batch over the registry without repeats. The last one is 200000 +
        // 999 * 37 = 236963, still within the members inserted above.
        for (int i = 0; i < 1000; ++i)
            batch << QString::number(200000 + i * 37);
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_RegistryFirstPage(benchmark::State& state)
{
    // The data is built before the window exists and outside the timed loop, so neither the build
    // nor the window's construction is measured.
    fixture();
    TF_Hygl w;
    for (auto _ : state) {
        w.searchMembers();
        // Asking for the total and the column sum inside the loop puts the count and the footer
        // into the measured time along with the page.
        if (w.Q_Hyxx.totalRows() != kMembers)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(w.Q_Hyxx.columnSum(8));
    }
}

void BM_RegistryKeySearch(benchmark::State& state)
{
    fixture();
    TF_Hygl w;
    // Among the values the fixture writes, this occurs only in the mobile number of i = 12345 (139
    // followed by 10012345), hence the expected count of exactly one.
    w.tKey->setText(QStringLiteral("10012345"));
    for (auto _ : state) {
        w.searchMembers();
        if (w.Q_Hyxx.totalRows() != 1)
            state.SkipWithError("key not found once");
    }
}

// The registry on its purchases tab, from the first of this month.
void showThisMonthsPurchases(TF_Hygl& w)
{
    const QDate today = QDate::currentDate();
    w.purchases->reset(today);
    // Set after reset(), so that this start date is the one standing when the search runs.
    w.purchases->dateFrom->setDate(QDate(today.year(), today.month(), 1));
}

void BM_PurchasesThisMonth(benchmark::State& state)
{
    fixture();
    TF_Hygl w;
    showThisMonthsPurchases(w);
    for (auto _ : state) {
        w.searchPurchases();
        if (w.Q_Hyxs.rowCount() == 0)
            state.SkipWithError("no purchases");
    }
}

// Its count and footer, read off the window's thread once the first page shows.
void BM_PurchasesThisMonthCount(benchmark::State& state)
{
    fixture();
    TF_Hygl w;
    showThisMonthsPurchases(w);
    for (auto _ : state) {
        // The search for the first page is left out of the timing; the clock covers only the wait
        // for the summary that it set going.
        state.PauseTiming();
        w.searchPurchases();
        state.ResumeTiming();
        // The pending test has to come first. A summary that has already arrived won't signal
        // again, and waiting for it would end in a false failure.
        if (w.Q_Hyxs.summaryPending() && !waitForSignal(&w.Q_Hyxs, &PagedQueryModel::summaryChanged))
            state.SkipWithError("the count never came");
        if (w.Q_Hyxs.totalRows() == 0)
            state.SkipWithError("no purchases");
    }
}

void BM_BatchWindowOpen(benchmark::State& state)
{
    fixture();
    TF_Hyxf_pl w;
    for (auto _ : state) {
        w.FormActivate();
        // The grid must hold all 100,000 members, not just a first page as in the registry.
        if (w.grid->view()->model()->rowCount() != kMembers)
            state.SkipWithError("wrong count");
    }
}

void BM_BatchTopUp1000(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each round tops up the same 1,000 members again, so the data grows from round to round;
        // the check relies only on how many were booked.
        const BatchResult r = batchTopUp(f.batch, 10, 10, QStringLiteral("活动"));
        if (r.booked.size() != 1000)
            state.SkipWithError("not every member booked");
    }
}

}  // namespace

BENCHMARK(BM_RegistryFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RegistryKeySearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PurchasesThisMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PurchasesThisMonthCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BatchWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Registered last because it writes: benchmarks run in order of registration, so the reading ones
// above meet the data as the fixture left it.
BENCHMARK(BM_BatchTopUp1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
