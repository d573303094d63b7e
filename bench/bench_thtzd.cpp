// The purchase return record's first page with its count and footer over a year of 200,000 ledger
// rows (a fifth of them purchase returns), for a month and for all time; and the customer return
// notice's goods picker among 500,000 sale lines of 25,000 sales from two warehouses, for one
// customer (csXt on) and for anyone (off), over 5,000 goods with stock rows in both.

#include <QDate>
#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/pagedquerymodel.h"
#include "core/db/preparedsql.h"
#include "gsp/cgthjl.h"
#include "purchase/thtzdrules.h"

namespace {

// Fills the bench database by formula, with no random numbers, so that each run meets the same
// spread of rows, then times two reads on it. The benchmarks reach the data through fixture() and
// only read it, so none depends on what another did. The ledger rows serve firstPage, the sale
// headers and lines serve listGoods. Both helpers check their last result after the timed loop and
// mark the run as failed when it is empty, so a query that finds nothing can't pass for a fast
// one.
constexpr int kGoods = 5000;
constexpr int kLedgerRows = 200000;
constexpr int kSales = 25000;
constexpr int kLinesPerSale = 20;
constexpr int kCustomers = 1000;

QString goodsSn(int i) { return QString::number(10000001 + i); }
QString customerSn(int i) { return QString::number(100001 + i); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Fixture : BenchSession {
    Fixture()
    {
        const QDate first = QDate::currentDate().addDays(-365);
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_sj, g_lsj, g_jy, gc_sn) "
                                             "values (?, ?, 'YP', '盒', ?, 10, 12, 0, '1000')"));
            PreparedSql stock(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, 100, 100, 5, 0)"));
            for (int i = 0; i < kGoods; ++i) {
                const QString g = goodsSn(i);
                goods.exec({g, QStringLiteral("药品") + g, QStringLiteral("69") + g});
                stock.exec({g, QStringLiteral("100001")});
                stock.exec({g, QStringLiteral("100002")});
            }
            PreparedSql ledger(QStringLiteral(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, dw_name, gg_name, gl_dj, gl_sl, gl_je, gl_tax, gl_taxdj, "
                "gl_taxje, gl_zje, ck_sn, ck_name, ghs_sn, ghs_name, u_name, gl_checker, gl_chkrq, gl_note, t_ph, t_yxq) "
                "values (?, ?, ?, ?, ?, '盒', '0.25g*24粒', 5, ?, ?, 0, 5, 0, ?, ?, '主仓库', '100001', '华东医药', '默认员工', 'admin', ?, '', 'B1', '2099-01')"));
            for (int k = 0; k < kLedgerRows; ++k) {
                // Integer division spreads the rows evenly in date order: k = 0 falls 364 days ago
                // and k = 199,999 two days ago (1 + 362 days after first), about 550 rows a day.
                const QString date = day(first.addDays(1 + static_cast<qint64>(k) * 363 / kLedgerRows));
                const bool ret = k % 5 == 0;
                // A return of five lines per number; receipts and sales between them.
                const QString djh = ret ? QStringLiteral("CT%1").arg(250000000 + k / 5) : QStringLiteral("CJ%1").arg(250000000 + k);
                // Returns carry a negative quantity, -1 to -7, the other rows 1 to 11; k = 5 gives
                // -(1 + 5) = -6 and an amount of -30 at the price of 5. firstPage relies on this
                // sign.
                const double sl = ret ? -(1 + k % 7) : 1 + k % 11;
                const QString g = goodsSn((k * 37) % kGoods);
                ledger.exec({ret ? QStringLiteral("ct") : QStringLiteral("cj"), djh, date, g, QStringLiteral("药品") + g, sl, sl * 5, sl * 5,
                             k % 2 ? QStringLiteral("100002") : QStringLiteral("100001"), date});
            }
            PreparedSql header(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values (?, ?, ?, '2025-01-01', 1)"));
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje, a_name, t_ph, t_yxq) "
                                            "values (?, ?, 1, 1, 10, 10, 'admin', 'B1', '2099-01')"));
            for (int s = 0; s < kSales; ++s) {
                const QString djh = QStringLiteral("XS2501%1").arg(1000001 + s);
                // As 7 and 1000 share no factor, each customer gets 25 sales. Both numbers repeat
                // with s, so a customer's sales share one warehouse: index 42 comes up at s = 6,
                // 1006, 2006 and so on, all even, hence 100001.
                header.exec({djh, customerSn((s * 7) % kCustomers), s % 2 ? QStringLiteral("100002") : QStringLiteral("100001")});
                // Steps of 17 reach at most 323, so the goods within one sale are all different.
                for (int l = 0; l < kLinesPerSale; ++l)
                    line.exec({djh, goodsSn((s * 131 + l * 17) % kGoods)});
            }
        });
        // Run once the rows are in, so that the planner works from statistics of the filled
        // tables.
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void firstPage(benchmark::State& state, const QDate& from)
{
    // Called for its effect alone: the rows must be there before the model queries them.
    fixture();
    QueryPeriod p;
    p.from = day(from);
    // The time keeps today's rows inside the period even where they carry a time of day.
    p.to = day(QDate::currentDate()) + QStringLiteral(" 23:59:59");
    int rows = 0;
    double quantity = 0;
    for (auto _ : state) {
        // A new model for each pass, so that no pass reuses rows or sums an earlier model fetched.
        PagedQueryModel m;
        // Quantity, amount, tax and total under the list, as the window sums them.
        m.setSummedColumns({5, 6, 9, 10});
        m.setQuery(cgthRecordList(p));
        rows = m.rowCount();
        quantity = m.columnSum(5);
        benchmark::DoNotOptimize(m.data(m.index(0, 0)));
    }
    // The period holds returns only if the quantities sum below zero; a sum of zero or more means
    // that other rows were listed or nothing was summed.
    if (rows == 0 || quantity >= 0)
        state.SkipWithError("no negative return rows listed");
    state.counters["rows"] = rows;
}

void BM_ReturnRecordMonth(benchmark::State& state) { firstPage(state, QDate::currentDate().addMonths(-1)); }
// Starts long before the oldest row, so all 40,000 returns qualify, against some 3,000 for the
// month.
void BM_ReturnRecordAllTime(benchmark::State& state) { firstPage(state, QDate(2010, 1, 1)); }

void listGoods(benchmark::State& state, bool customerOnly)
{
    fixture();
    int rows = 0;
    for (auto _ : state) {
        // Customer 42 has sales in warehouse 100001 only, 500 lines over 100 goods. An odd index
        // would have all its sales in 100002, so change the two codes together.
        const PickerQuery pq = noticePickerGoodsQuery(xsthtzdKind(), customerOnly, QStringLiteral("100001"), customerSn(42), QString(), QString());
        QSqlQuery& q = openSelect(pq.sql, pq.params);
        // Reset for each pass, so the counter reports the goods of one listing and not their sum
        // over the passes.
        rows = 0;
        while (q.next())
            ++rows;
        q.finish();
    }
    if (rows == 0)
        state.SkipWithError("no goods listed");
    state.counters["goods"] = rows;
}

void BM_NoticePickerCustomerOnly(benchmark::State& state) { listGoods(state, true); }
void BM_NoticePickerAnyCustomer(benchmark::State& state) { listGoods(state, false); }

}  // namespace

// Real time also counts the wait for a database server, which the CPU time of this process would
// leave out.
BENCHMARK(BM_ReturnRecordMonth)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReturnRecordAllTime)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoticePickerCustomerOnly)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoticePickerAnyCustomer)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
