// The customer return's goods picker opening for one customer: the goods sold from the warehouse
// (to that customer with csXt on, to anyone with it off) among 500,000 sale lines of 25,000 sales
// to 1,000 customers from two warehouses, over 5,000 goods with stock rows in both.

#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/preparedsql.h"
#include "sales/xsthrules.h"

namespace {

// Every row is computed from these counts and the loop counters, with nothing random, so each run
// queries the same data. Changing one shifts which customer buys what, and the picker's result
// with it.
constexpr int kGoods = 5000;
constexpr int kSales = 25000;
constexpr int kLinesPerSale = 20;
constexpr int kCustomers = 1000;

QString goodsSn(int i) { return QString::number(10000001 + i); }
QString customerSn(int i) { return QString::number(100001 + i); }

struct Fixture : BenchSession {
    Fixture()
    {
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
            PreparedSql header(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values (?, ?, ?, '2025-01-01', 1)"));
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje, a_name, t_ph, t_yxq) "
                                            "values (?, ?, 1, 1, 10, 10, 'admin', 'B1', '2099-01')"));
            // 7 shares no factor with 1000, so each customer gets 25 sales. As 1000 is even, all
            // of a customer's sales have the same parity of s and so one warehouse: index 42 gets
            // s = 6, 1006, 2006 and so on, all even, all from 100001.
            for (int s = 0; s < kSales; ++s) {
                const QString djh = QStringLiteral("XS2501%1").arg(1000001 + s);
                header.exec({djh, customerSn((s * 7) % kCustomers), s % 2 ? QStringLiteral("100002") : QStringLiteral("100001")});
                for (int l = 0; l < kLinesPerSale; ++l)
                    line.exec({djh, goodsSn((s * 131 + l * 17) % kGoods)});
            }
        });
        // Run once the rows are committed, so the planner has statistics for the tables just
        // filled.
        execSql(QStringLiteral("analyze"));
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void listGoods(benchmark::State& state, bool customerOnly)
{
    fixture();
    // A global that outlives the run, so both benchmarks set it rather than inherit the other's
    // value.
    csXt = customerOnly ? QStringLiteral("1") : QStringLiteral("0");
    int rows = 0;
    for (auto _ : state) {
        QVariantList params;
        // Index 42 has sales in 100001, covering 100 distinct goods; an odd index bought only from
        // 100002 and would list nothing.
        const QString sql = xsthPickerGoodsSql(QStringLiteral("100001"), customerSn(42), QString(), QString(), &params);
        QSqlQuery& q = openSelect(sql, params);
        // Restarted each iteration, so the counter shows one opening's goods, not the sum of ten.
        rows = 0;
        while (q.next())
            ++rows;
        // Releases the result set before the next iteration opens the select again.
        q.finish();
    }
    if (rows == 0)
        state.SkipWithError("no goods listed");
    state.counters["goods"] = rows;
}

void BM_ReturnPickerCustomerOnly(benchmark::State& state) { listGoods(state, true); }
void BM_ReturnPickerAnyCustomer(benchmark::State& state) { listGoods(state, false); }

}  // namespace

// The runs only read, so all repetitions share one fixture.
BENCHMARK(BM_ReturnPickerCustomerOnly)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReturnPickerAnyCustomer)->Iterations(10)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
