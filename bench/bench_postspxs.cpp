// Approval of a 200-line sale on a year's stock ledger of 200,000 rows over 2,000 goods in 2
// warehouses: back-dated to the start of the year, before every ledger row (every later row of its
// goods is recomputed), and dated today (only its own rows are). Each repetition approves a fresh
// sale on goods no other repetition of its state touches, so every run sees the same ledger shape.
// Each is measured with the outbound step (启用商品出库功能, "outbound:1": half the lines wait for
// their outbound document, and the batch test sets aside what approved sales have still to ship)
// and without it ("outbound:0": every line ships at once), the setting stated, not left empty, as is
// 库存为零时允许采购退货、销售 ("negstock:1": a short batch is a question, answered yes).
// Dated today with the outbound step it is also measured over a backlog of lines that other approved
// sales still have to ship ("backlog:800", "backlog:10000", one box each, spread over every goods of
// both warehouses); there the sale ships whole at once, so the backlog stays as stated through the
// repetitions, and a state's sales share the one set of goods no other state uses (dated today, each
// rewrites only its own ledger rows). Behind the ledger lie the year's sales: 1,000,000 shipped lines in 50,000 sales.

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/comm.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/tkc.h"

#include <map>

namespace {

constexpr int kHistorySales = 50000;
constexpr int kHistoryLines = 20;     // lines a sale of the year's history
constexpr int kBacklogLines = 20;     // lines a sale of the backlog

// The ledger of the purchase benchmarks with customers in place of suppliers, and two pending sales
// on every set, one for each state.
struct Fixture {
    LedgerFixture ledger{false, LedgerFixture::Partners::Customers};

    // Without the outbound step the sales of the other set of numbers are approved, on the same
    // goods as the first state's: their ledger holds those sales' rows besides.
    int nextBackDatedShipped = 0;
    int nextTodayShipped = kSets / 2;
    // Over a backlog each state approves sales of its own, all on one set no other state uses.
    std::map<int, int> nextOverBacklog;

    Fixture()
    {
        for (int s = 0; s < kSets; ++s) {
            const QDate date = s < kSets / 2 ? ledger.firstDay : QDate::currentDate();
            pendingSale(s, saleNumber(true, s), date, false);
            pendingSale(s, saleNumber(false, s), date, true);
        }
        for (int backlog : kBacklogs)
            for (int r = 0; r < kBacklogRepetitions; ++r)
                pendingSale(backlogSet(backlog), backlogSaleNumber(backlog, r), QDate::currentDate(), true);
        history();
    }

    static constexpr int kBacklogs[] = {800, 10000};
    static constexpr int kBacklogRepetitions = 9;
    static int backlogSet(int backlog) { return backlog == kBacklogs[0] ? kSets / 2 - 1 : kSets - 1; }
    static QString backlogSaleNumber(int backlog, int r) { return QStringLiteral("XSD%1_%2").arg(backlog).arg(r); }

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

    // The year's approved sales, every line shipped: none of them is owed stock, but they are the
    // table the open lines are found among.
    void history()
    {
        runInTransaction([&] {
            execSql(QStringLiteral("create table bench_day (d integer, rq varchar(16))"));
            for (int d = 0; d < 365; ++d)
                execSql(QStringLiteral("insert into bench_day (d, rq) values (?, ?)"), {d, day(ledger.firstDay.addDays(d))});
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                                   "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_kmmc, "
                                   "ls_status, ls_yhje, ls_note, a_name, ls_checker, ls_chkrq) "
                                   "select 'XSH' || cast(n.i as varchar(16)), '100002', case when n.i % 2 = 0 then '100001' else '100002' end, "
                                   "'1001', d.rq, 100, 100, 1, '现金', 1, 0, '', 'admin', 'admin', d.rq from n, bench_day d "
                                   "where d.d = n.i * 365 / %2")
                        .arg(kHistorySales - 1)
                        .arg(kHistorySales));
            execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < %1) "
                                   "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cksl, ls_qxsl, g_zhxs, "
                                   "t_ph, t_yxq, t_scrq, t_mjph, a_name) "
                                   "select 'XSH' || cast(n.i / %2 as varchar(16)), "
                                   "cast(10000001 + ((n.i / %2) * 131 + (n.i % %2) * 17) % %3 as varchar(32)), "
                                   "1 + n.i % 5, 1 + n.i % 5, 15.8, 15.8, 15.8, 1 + n.i % 5, 0, 1, '', '0000-00', '', '', 'admin' from n")
                        .arg(kHistorySales * kHistoryLines - 1)
                        .arg(kHistoryLines)
                        .arg(kGoods));
            execSql(QStringLiteral("drop table bench_day"));
        });
        // What autovacuum does on PostgreSQL soon after a load this size, done now rather than
        // amid the timings.
        if (dm()->engine() == SqlEngine::Postgres)
            for (const char* table : {"jxc_lsxssp", "jxc_lsxsd"})
                execSql(QStringLiteral("vacuum analyze ") + QLatin1String(table));
    }

    // Exactly `backlog` lines (a multiple of 20) of approved sales still to ship, counting the
    // sales the other states left open: approved sales of 20 lines with one box each still to
    // ship, on goods spread over the whole range, added or (-1) all removed. Untimed.
    QString holdBacklog(int backlog)
    {
        const int sales = getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh like 'XSQ%'")).toInt();
        if (backlog < 0) {
            if (sales == 0)
                return {};
            runInTransaction([&] {
                execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh like 'XSQ%'"));
                execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh like 'XSQ%'"));
            });
            // The removed lines leave the open-line index at once, as a backlog shipped long ago.
            if (dm()->engine() == SqlEngine::Postgres)
                execSql(QStringLiteral("vacuum jxc_lsxssp"));
            return {};
        }
        const int open = getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp s join jxc_lsxsd h on h.gl_djh=s.gl_djh "
                                                    "where %1 and h.ls_status=1")
                                         .arg(spckIsOpen(QStringLiteral("s"))))
                             .toInt();
        const int wanted = sales + (backlog - open) / kBacklogLines;
        if (backlog < open - sales * kBacklogLines || (backlog - open) % kBacklogLines != 0 || wanted < sales)
            return QStringLiteral("the backlog cannot be brought to %1 from %2 open lines").arg(backlog).arg(open);
        if (wanted == sales)
            return {};
        runInTransaction([&] {
            execSql(QStringLiteral("with recursive n(i) as (select cast(? as integer) union all select i+1 from n where i < ?) "
                                   "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cksl, ls_qxsl, g_zhxs, "
                                   "t_ph, t_yxq, t_scrq, t_mjph, a_name) "
                                   "select 'XSQ' || cast(n.i / %1 as varchar(16)), cast(10000001 + (n.i * 37) % %2 as varchar(32)), "
                                   "1, 1, 15.8, 15.8, 15.8, 0, 0, 1, '', '0000-00', '', '', 'admin' from n")
                        .arg(kBacklogLines)
                        .arg(kGoods),
                    {sales * kBacklogLines, wanted * kBacklogLines - 1});
            execSql(QStringLiteral("with recursive n(i) as (select cast(? as integer) union all select i+1 from n where i < ?) "
                                   "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_kmmc, "
                                   "ls_status, ls_yhje, ls_note, a_name, ls_checker, ls_chkrq) "
                                   "select 'XSQ' || cast(n.i as varchar(16)), '100002', case when n.i % 2 = 0 then '100001' else '100002' end, "
                                   "'1001', ?, 316, 316, 1, '现金', 1, 0, '', 'admin', 'admin', ? from n"),
                    {sales, wanted - 1, day(QDate::currentDate()), day(QDate::currentDate())});
        });
        return {};
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void approve(benchmark::State& state, bool backDated)
{
    Fixture& f = fixture();
    useStockSettings(state);
    const bool outbound = isTrue(csSpck);
    f.holdBacklog(-1);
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

void BM_ApproveTodayOverBacklog(benchmark::State& state)
{
    Fixture& f = fixture();
    useStockSettings(state);
    const int backlog = int(state.range(2));
    if (const QString wrong = f.holdBacklog(backlog); !wrong.isEmpty()) {
        state.SkipWithError(qPrintable(wrong));
        return;
    }
    int& next = f.nextOverBacklog[backlog];
    postEachFresh(state, next, Fixture::kBacklogRepetitions, "no fresh sale left",
                  [backlog](int r) { return failure(approveSpxs(Fixture::backlogSaleNumber(backlog, r))); });
    f.ledger.module->checkpoint();
    if (!setAgreesWithStock(Fixture::backlogSet(backlog), StockColumn::Book))
        state.SkipWithError("ledger and stock disagree");
}

}  // namespace

// The backlog's states first: the others find its sales removed, as they found none before.
BENCHMARK(BM_ApproveTodayOverBacklog)
    ->ArgNames(stockSettingNames({"backlog"}))
    ->Args({1, 1, Fixture::kBacklogs[0]})
    ->Args({1, 1, Fixture::kBacklogs[1]})
    ->Iterations(1)
    ->Repetitions(Fixture::kBacklogRepetitions)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ApproveBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Args({1, 0})->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveToday)->ArgNames(stockSettingNames())->Args({1, 1})->Args({1, 0})->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
