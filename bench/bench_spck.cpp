// Shipping sales with outbound documents (csSpck on) over a year of 1,000,000 sale lines: 50,000
// approved sales of 20 lines, every one shipped but the last 500 sales, which keep an open rest.
// The open-sales tab's first page with its count, and approving (then un-approving) a 200-line
// outbound document over the open lines of ten sales.

#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/preparedsql.h"
#include "core/ledger/poststock.h"
#include "core/ledger/posting.h"
#include "stock/spckrules.h"

namespace {

// Measures the work of shipping approved sales: listing the sales that still have an open rest,
// and approving one large outbound document. The fixture fills goods, stock, batches and sales in
// a single transaction, then stages the open lines of ten sales through the basket and saves them
// as one pending document. Both benchmarks run on that same ledger, so neither may leave it
// changed: the first only reads, and the second un-approves what it approved before the next pass.
constexpr int kGoods = 5000;
constexpr int kSales = 50000;
constexpr int kLinesPerSale = 20;
constexpr int kOpenSales = 500;

// Eight-digit numbers: index 0 gives 10000001 and index 4999 gives 10005000.
QString goodsSn(int i) { return QString::number(10000001 + i); }
QString saleSn(int s) { return QStringLiteral("XS25%1").arg(10000001 + s); }
// Spreads the sales evenly over 2025 by integer division, about 137 a day: sale 0 falls on
// 2025-01-01, sale 137 on 2025-01-02 and sale 49999 on day 364, which is 2025-12-31.
// BM_OpenSalesFirstPage asks for exactly this year.
QString dayOf(int s) { return QDate(2025, 1, 1).addDays(s * 365 / kSales).toString(QStringLiteral("yyyy-MM-dd")); }

struct Fixture : BenchSession {
    QString outbound;
    Fixture()
    {
        csSpck = QStringLiteral("1");
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_kc, g_jy, gc_sn) "
                                             "values (?, ?, 'YP', '盒', ?, 1000000, 0, '1000')"));
            PreparedSql stock(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', 1000000, 0, 5, 0)"));
            // The batch the sales sold from holds the stock: the approval weighs it.
            PreparedSql batch(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                                             "values (?, '100001', 'B1', '2099-01', '', '', 1000000, '2025-01-01')"));
            for (int i = 0; i < kGoods; ++i) {
                const QString g = goodsSn(i);
                goods.exec({g, QStringLiteral("药品") + g, QStringLiteral("69") + g});
                stock.exec({g});
                batch.exec({g});
            }
            // The header's 200 must stay the sum of its lines: 20 lines of 10 pieces at price 1.
            PreparedSql header(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_status, ls_yfje, ls_sfje, "
                                              "ls_checker, ls_chkrq, ls_note) values (?, '100001', '100001', '1001', ?, 1, 200, 0, 'admin', ?, '')"));
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje, ls_cksl, ls_qxsl, g_zhxs, "
                                            "a_name, t_ph, t_yxq, dw_name) values (?, ?, 10, 10, 1, 10, ?, 0, 1, 'admin', 'B1', '2099-01', '盒')"));
            for (int s = 0; s < kSales; ++s) {
                const QString djh = saleSn(s);
                header.exec({djh, dayOf(s), dayOf(s)});
                // Sales 49500 to 49999 are open. Their lines get 0 in ls_cksl against 10 in ls_sl,
                // the other sales get 10 in both.
                const bool open = s >= kSales - kOpenSales;
                for (int l = 0; l < kLinesPerSale; ++l)
                    line.exec({djh, goodsSn((s * 131 + l * 17) % kGoods), open ? 0 : 10});
            }
            // The insert names neither id nor id2, so id2 can only be copied once the rows have
            // their ids.
            execSql(QStringLiteral("update jxc_lsxssp set id2=id"));
        });
        // Refreshes the planner's statistics after the bulk load, so that the queries are planned
        // for the filled tables.
        execSql(QStringLiteral("analyze"));
        // 200 lines: the open lines of the ten newest sales, staged and saved pending.
        const QString shown = docOpeningNumber(spckKind());
        // Each call below replaces number with the one the entry then has, so that the next sale
        // joins the same entry. The goods step by 131 per sale and 17 per line, which makes all
        // 200 lines different goods.
        QString number = shown;
        for (int s = kSales - 10; s < kSales; ++s)
            stageWholeSaleAppend(number, saleSn(s));
        outbound = saveSpck(number, docEntryFigures(spckKind(), number), {QStringLiteral("100001"), QStringLiteral("100001"), QStringLiteral("1001"),
                                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString()},
                            false);
    }

    // The whole open rest of one sale added to the entry's lines.
    void stageWholeSaleAppend(QString& number, const QString& sale)
    {
        // The ids are gathered and the query finished before the first basket row is written, so
        // this select is no longer open while the loop below works.
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_lsxssp where gl_djh=? order by id"), {sale});
        QList<qint64> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        // 10 is the full open rest of a line here, since the fixture sold 10 and shipped none.
        // Change it together with ls_sl.
        for (qint64 id : ids)
            writeSpckBasketRow(0, readSaleLine(id), 10);
        number = copySpckBasketToEntry(number, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), nullptr);
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_OpenSalesFirstPage(benchmark::State& state)
{
    fixture();
    int rows = 0, count = 0;
    for (auto _ : state) {
        const PagedSelect p = openSalesQuery(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), QString());
        // The count wraps the same select and condition as the page, without order or limit, and
        // so takes the same parameters.
        count = getSqlValue(QStringLiteral("select count(*) from (") + p.select + p.where + QStringLiteral(") t"), p.params).toInt();
        QSqlQuery& q = openSelect(p.select + p.where + QStringLiteral(" order by ") + p.orderBy + QStringLiteral(" limit 100"), p.params);
        rows = 0;
        while (q.next())
            ++rows;
        q.finish();
    }
    // Checks the last pass: the page must be full at its limit of 100 while the count sees all 500
    // open sales.
    if (count != kOpenSales || rows != 100)
        state.SkipWithError("wrong open sales");
    state.counters["sales"] = count;
}

void BM_ApproveOutbound200(benchmark::State& state)
{
    useStockSettings(state);
    Fixture& f = fixture();
    StatementTally tally;
    int n = 0;
    for (auto _ : state) {
        // The tally covers the approval alone. The un-approval further down comes after stop() and
        // while the clock is paused, so it enters neither figure.
        tally.start();
        const DocOutcome o = approveStockDoc(spckPosting(), f.outbound);
        tally.stop();
        state.PauseTiming();
        if (o.result != DocResult::Done)
            state.SkipWithError(qPrintable(o.message));
        // Puts the document back to pending, since every pass approves the same one. The last
        // callback answers yes to whatever is asked.
        answering([&](const ApprovalRequest& r) { return unapproveStockDoc(spckPosting(), f.outbound, r); }, {}, [](const QString&) { return true; });
        state.ResumeTiming();
        ++n;
    }
    tally.report(state, n);
}

}  // namespace

BENCHMARK(BM_OpenSalesFirstPage)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveOutbound200)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
