// The till reports over a year of 1,000,000 till lines (50,000 tickets of 20 lines over 365 days, a
// third with members, every 20th a return, every 50th held) with their ledger rows: each window's
// first screen for this month and for all time, alone and with its count and footers (`_footer`),
// and the day-end of today's 1,000 tickets over the closed year.

#include <QApplication>
#include <cstdio>
#include <QDateEdit>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "members/posreportrules.h"
#include "members/posxs_hy.h"
#include "members/posxs_lsz.h"
#include "members/posxs_ph.h"
#include "members/posxs_rj.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"

namespace {

constexpr int kTickets = 50000;
constexpr int kLines = 20;
// These are tickets i = 49000 to 49999. The fixture dates them apart from the others, and
// BM_DayEnd closes them.
constexpr int kToday = 1000;  // the last tickets, dated today and not yet closed

// Yields rows i = 0 to `last` inclusive, so callers pass their row count less one.
QString counter(int last)
{
    return QStringLiteral("(with recursive n(i) as (select 0 union all select i+1 from n where i<%1) select i from n) s").arg(last);
}

// Builds the SQL for a ticket number from an SQL expression for its index: every 20th is a return
// with prefix XT, the others are XS, so 18 gives XS10000018 and 19 gives XT10000019. The text is
// pasted in as it stands, so a compound expression should bring its own brackets, as "(i/20)" does
// below. Tickets and lines both use it, which is what makes their numbers meet.
QString number(const QString& i)
{
    return QStringLiteral("case when ") + i + QStringLiteral("%20=19 then 'XT' else 'XS' end||cast(10000000+") + i
           + QStringLiteral(" as varchar(16))");
}

struct Fixture : BenchSession {
    Fixture()
    {
        const QDate today = QDate::currentDate();
        // The order of the two transactions matters. Tickets are first written with an empty date,
        // the second transaction dates them, and the ledger and jxc_lsxsd rows then copy that date
        // from the tickets; run earlier, they would copy the empty one.
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name) values ('100001','普通会员')"));
            // 10,000 members, 200000 to 209999, the range that the tickets' 200000 + i%10000 falls
            // in.
            execSql(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hl_sn) select cast(200000+i as varchar(8)),"
                                   "'K'||cast(1000000+i as varchar(16)),'会员'||cast(i as varchar(16)),'HY','100001' from ")
                    + counter(9999));
            // Goods 10000001 to 10001000, matching the i%1000 used by the ticket lines.
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name) select cast(10000001+i as varchar(32)),"
                                   "'商品'||cast(i as varchar(16)),'SP','1000','盒' from ")
                    + counter(999));
            // Held tickets have i%50 = 7 and so end in 7, while returns have i%20 = 19 and end in
            // 9: no ticket is both. Held ones get no pos_rjid; all others start out as closed
            // under one made-up day-end number, which the last thousand lose again further down.
            execSql(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,a_name,u_sn,pos_note,pos_yfje,pos_sfje,pos_xj,pos_rjid) "
                                   "select ")
                    + number(QStringLiteral("i"))
                    + QStringLiteral(",case when i%3=0 then cast(200000+i%10000 as varchar(8)) else '' end,'','admin','1001',"
                                     "case when i%50=7 then 'gd' else '' end,case when i%20=19 then -200 else 200 end,"
                                     "case when i%20=19 then -200 else 200 end,case when i%20=19 then -200 else 200 end,"
                                     "case when i%50=7 then '' else 'RJ00000000001' end from ")
                    + counter(kTickets - 1));
        });
        runInTransaction([&] {
            // One day per 1/365 of the older tickets; the last thousand today and still open.
            const int older = kTickets - kToday;
            // Spreads 49,000 tickets over the 365 days that end yesterday. Each range begins where
            // the previous one ended (0 to 133, then 134 to 267), so integer rounding leaves no
            // gaps.
            for (int d = 0; d < 365; ++d) {
                const int from = older * d / 365, to = older * (d + 1) / 365;
                // The range is tested on the digits after the prefix. A comparison of the whole
                // text would split XS and XT numbers, and returns would fall outside the range of
                // their neighbours.
                execSql(QStringLiteral("update jxc_posxsd set pos_xsrq=? where cast(substr(gl_djh,3) as integer)>=? and "
                                       "cast(substr(gl_djh,3) as integer)<?"),
                        {today.addDays(d - 365).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"), 10000000 + from,
                         10000000 + to});
            }
            // Of the last thousand, the 20 held tickets are passed over and keep the empty date of
            // the insert; the other 980 are dated today and reopened by clearing pos_rjid.
            execSql(QStringLiteral("update jxc_posxsd set pos_xsrq=?, pos_rjid='' where cast(substr(gl_djh,3) as integer)>=? "
                                   "and coalesce(pos_note,'')<>'gd'"),
                    {today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"), 10000000 + older});
            execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,a_name) select ")
                    + number(QStringLiteral("(i/20)"))
                    + QStringLiteral(",cast(10000001+i%1000 as varchar(32)),10,case when (i/20)%20=19 then -1 else 1 end,"
                                     "case when (i/20)%20=19 then -10 else 10 end,1,'admin' from ")
                    + counter(kTickets * kLines - 1));
            // The ledger rows the postings leave, marked as the till's.
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,gl_sl,gl_zje,gl_lr,a_name,gl_fdmc) "
                                   "select case when a.gl_djh like 'XT%' then 'xt' else 'xs' end,a.gl_djh,substr(b.pos_xsrq,1,10),"
                                   "a.g_sn,'商品','SP',a.pos_sl,a.pos_zje,a.pos_zje/5,'admin','99' from jxc_posxssp a "
                                   "join jxc_posxsd b on a.gl_djh=b.gl_djh where coalesce(b.pos_note,'')<>'gd'"));
            // Only sales that aren't held get a row here; returns (XT) have none.
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq) select gl_djh,substr(pos_xsrq,1,10) from jxc_posxsd "
                                   "where gl_djh like 'XS%' and coalesce(pos_note,'')<>'gd'"));
        });
        // Run after the last bulk insert, so the planner chooses its indexes by the real table
        // sizes.
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

// Today's tickets fall in the range from here to today, so the lists have rows even on the first
// of a month.
QDate monthStart()
{
    const QDate t = QDate::currentDate();
    return QDate(t.year(), t.month(), 1);
}
// Well before the oldest ticket, which is 365 days old, so a range from here takes in every dated
// ticket.
const QDate kAllFrom(2010, 1, 1);

// Only marks the run as failed. It doesn't leave the caller, so code after a failed check still
// runs unless the caller breaks out, as BM_DayEnd does.
void check(benchmark::State& state, bool ok, const char* what)
{
    if (!ok)
        state.SkipWithError(what);
}

// What a window shows: its first page only (`footer` false: what the clerk waits for before the
// window answers), or with its count and footer read as well.
template <class Window>
void run(benchmark::State& state, const std::function<StatModel&(Window&, const QDate&)>& open, const QDate& from, bool footer)
{
    // The data has to be in place before the window is constructed. One window then serves all
    // rounds, and its construction isn't timed.
    fixture();
    Window w;
    for (auto _ : state) {
        // `open` sets the date range, runs the search and hands back the model that received it.
        // The model belongs to the window, so the reference holds as long as w does.
        StatModel& m = open(w, from);
        check(state, m.rowCount() > 0, "empty list");
        if (footer) {
            // The count and the footer's sums in one read, as the event loop brings them.
            m.finishSummary();
            // The first page is part of the whole result, so a smaller total means that the count
            // and the list disagree.
            check(state, m.totalRows() >= m.rowCount(), "count below the first page");
        }
    }
}

void BM_Journal(benchmark::State& state, const QDate& from, bool footer)
{
    // The window type is named because it can't be deduced from a lambda passed for a
    // std::function. The lambda's written return type is needed too: a deduced one would drop the
    // reference and try to return the model by value. The other reports below follow the same
    // pattern.
    run<TF_Posxs_Lsz>(
        state,
        [](TF_Posxs_Lsz& w, const QDate& d) -> StatModel& {
            w.range1.set(d, QDate::currentDate());
            w.searchTickets();
            return w.Q_Poslsz;
        },
        from, footer);
}

void BM_JournalLines(benchmark::State& state, const QDate& from, bool footer)
{
    run<TF_Posxs_Lsz>(
        state,
        [](TF_Posxs_Lsz& w, const QDate& d) -> StatModel& {
            // The same window as BM_Journal, but with its second range and second model: one row
            // per ticket line instead of per ticket.
            w.range2.set(d, QDate::currentDate());
            w.searchLines();
            return w.Q_Poslsz2;
        },
        from, footer);
}

void BM_GoodsTotals(benchmark::State& state, const QDate& from, bool footer)
{
    run<TF_Posxs_Tj>(
        state,
        [](TF_Posxs_Tj& w, const QDate& d) -> StatModel& {
            w.range.set(d, QDate::currentDate());
            w.search();
            return w.Q_Postj;
        },
        from, footer);
}

// One tab of the three (goods, cashiers, classes) as the argument.
void BM_Ranking(benchmark::State& state, const QDate& from, bool footer)
{
    // The index comes from DenseRange(0, 2) at the registration and picks the range, the search
    // and the model together; all three must use the same one.
    const int tab = int(state.range(0));
    run<TF_Posxs_Ph>(
        state,
        [tab](TF_Posxs_Ph& w, const QDate& d) -> StatModel& {
            w.pages[tab].range.set(d, QDate::currentDate());
            w.search(tab);
            return *w.pages[tab].model;
        },
        from, footer);
}

void BM_Takings(benchmark::State& state, const QDate& from, bool footer)
{
    run<TF_Posxs_Sytj>(
        state,
        [](TF_Posxs_Sytj& w, const QDate& d) -> StatModel& {
            // The range is set before the search, which takes no dates of its own.
            w.range.set(d, QDate::currentDate());
            w.search();
            return w.Q_Possytj1;
        },
        from, footer);
}

void BM_MemberPurchases(benchmark::State& state, const QDate& from, bool footer)
{
    run<TF_Posxs_Hy>(
        state,
        [](TF_Posxs_Hy& w, const QDate& d) -> StatModel& {
            w.range.set(d, QDate::currentDate());
            w.search();
            // Only tickets with i%3 = 0 carry a member, so this list draws on a third of the
            // tickets.
            return w.Q_Hyxftj;
        },
        from, footer);
}

void BM_DayEnd(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Reopens today's tickets, which the previous round stamped with its day-end number; in
        // the first round they are still open from the fixture. The bare date works as a lower
        // bound because, as text, it sorts before the same date followed by a time. Held tickets
        // are left alone.
        execSql(QStringLiteral("update jxc_posxsd set pos_rjid='' where pos_xsrq>=? and coalesce(pos_note,'')<>'gd'"),
                {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
        state.ResumeTiming();
        // Drawing the new number is timed together with the posting, as both belong to one
        // day-end.
        const PosRjResult r = postPosRj(getNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ")));
        state.PauseTiming();
        if (!r.refusal.isEmpty()) {
            std::fprintf(stderr, "day-end refused: %s\n", qPrintable(r.refusal));
            check(state, false, "day-end refused");
            break;
        }
        // Counts the goods lines written under this round's number only, so lines left by earlier
        // rounds don't disturb the check.
        const int summed = getSqlValue(QStringLiteral("select count(*) from jxc_rjsp where gl_djh=?"), {r.djh}).toInt();
        // Held sales stay out of the day-end: every other goods sold today has its line.
        const int sold = getSqlValue(QStringLiteral("select count(distinct a.g_sn) from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh "
                                                    "where b.pos_rjid=? and coalesce(b.pos_note,'')<>'gd'"),
                                     {r.djh})
                             .toInt();
        // Ticket t holds the twenty goods from 20 * (t%50) on, so goods 140 to 159 occur on held
        // tickets only and 980 of the 1,000 remain to be summed. The test for zero is needed
        // because a day-end that closed nothing would give 0 on both sides and pass.
        if (summed != sold || summed == 0) {
            std::fprintf(stderr, "day-end lines: %d of %d goods\n", summed, sold);
            check(state, false, "not every goods of today summed");
            break;
        }
        // The next round closes the same tickets again.
        execSql(QStringLiteral("update jxc_lsxsd set pos_rjid='' where pos_rjid=?"), {r.djh});
        state.ResumeTiming();
    }
}

}  // namespace

// BENCHMARK_CAPTURE wraps the call in a lambda, so monthStart() is worked out when the benchmark
// runs, not when it is registered. The last argument decides whether count and footer are read,
// and the name's `_footer` must agree with it.
BENCHMARK_CAPTURE(BM_Journal, this_month, monthStart(), false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Journal, this_month_footer, monthStart(), true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Journal, all_time, kAllFrom, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Journal, all_time_footer, kAllFrom, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_JournalLines, this_month, monthStart(), false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_JournalLines, this_month_footer, monthStart(), true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_JournalLines, all_time, kAllFrom, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_JournalLines, all_time_footer, kAllFrom, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GoodsTotals, this_month, monthStart(), false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GoodsTotals, this_month_footer, monthStart(), true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GoodsTotals, all_time, kAllFrom, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GoodsTotals, all_time_footer, kAllFrom, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// DenseRange runs the benchmark once for each of the tabs 0, 1 and 2.
BENCHMARK_CAPTURE(BM_Ranking, this_month, monthStart(), false)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Ranking, this_month_footer, monthStart(), true)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Ranking, all_time, kAllFrom, false)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Ranking, all_time_footer, kAllFrom, true)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Takings, this_month, monthStart(), false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Takings, this_month_footer, monthStart(), true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Takings, all_time, kAllFrom, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Takings, all_time_footer, kAllFrom, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_MemberPurchases, this_month, monthStart(), false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_MemberPurchases, this_month_footer, monthStart(), true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_MemberPurchases, all_time, kAllFrom, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_MemberPurchases, all_time_footer, kAllFrom, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Stays last, since it changes pos_rjid and adds day-end rows, while the reports above should read
// the data as the fixture built it.
BENCHMARK(BM_DayEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reports are widget windows, so a full QApplication is asked for.
int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
