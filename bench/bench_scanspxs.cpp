// A barcode scanned into a sale: the goods looked up among 50,000 goods, each with an extra unit
// and an extra barcode of its own, checked against its stock and batch, and stored as a line of
// the entry, on a line table already holding 100,000 lines of earlier sales. Each repetition
// scans a carton barcode of another goods into the same entry.

#include <QDate>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/ui/combos.h"
#include "core/db/preparedsql.h"
#include "sales/salesrules.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kOldLines = 100000;

// Eight digits for every index below kGoods, 10000001 to 10050000, so a barcode made of a
// two-digit prefix and this number belongs to one goods only: 69 for the goods itself, 79 for its
// carton, 89 for the extra barcode.
QString goodsSn(int i) { return QString::number(10000001 + i); }

struct Fixture : BenchSession {
    // number and next carry over from one repetition to the next: the line count checked after
    // each run covers all scans so far.
    QString number;
    QString khSn;
    int next = 0;

    Fixture()
    {
        jeDigits = 2;
        csFzdw = QStringLiteral("1");
        csKc = QStringLiteral("0");
        csXsdj = QStringLiteral("0");
        csBarcode = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        // One transaction for the 350,000 rows, as a commit for each would make the load far
        // slower.
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_sj, g_lsj, g_xzsl, g_iscf, g_kc, "
                                             "g_pjjj, g_cgpl, g_xspl) values (?, ?, 'YP', '盒', ?, 10, 12, 0, 0, 1000, 5, 0, 0)"));
            PreparedSql unit(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '箱', ?, 12, 100, 130)"));
            PreparedSql extra(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)"));
            PreparedSql stock(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', 1000, 1000, 5, 0)"));
            // The quantity matches the 1000 in the goods and stock rows; keep the three equal when
            // changing one.
            PreparedSql batch(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                                             "values (?, '100001', 'B1', '2099-01', '2025-01-01', '', 1000, '2025-01-01')"));
            for (int i = 0; i < kGoods; ++i) {
                const QString g = goodsSn(i);
                goods.exec({g, QStringLiteral("药品") + g, QStringLiteral("69") + g});
                unit.exec({g, QStringLiteral("79") + g});
                extra.exec({g, QStringLiteral("89") + g});
                stock.exec({g});
                batch.exec({g});
            }
            PreparedSql line(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje, a_name, t_ph, t_yxq) "
                                            "values (?, ?, 1, 1, 10, 10, 'admin', 'B1', '2099-01')"));
            for (int i = 0; i < kOldLines; ++i)
                line.exec({QStringLiteral("XS250101%1").arg(10001 + i / 20), goodsSn(i % kGoods)});
        });
        // Run after the load, so that the query planner has statistics of the full tables.
        execSql(QStringLiteral("analyze"));
        khSn = getDefaultKhSn();
        number = docOpeningNumber(spxsKind());
    }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_ScanCartonIntoSale(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (auto _ : state) {
        // 7919 shares no factor with 50,000, so no goods repeats within 50,000 scans: indexes run
        // 0, 7919, 15838, and the eighth scan wraps from 55433 to 5433.
        const QString code = QStringLiteral("79") + goodsSn((f.next++ * 7919) % kGoods);
        const ScannedSaleGoods found = findSaleGoods(code, QStringLiteral("100001"));
        SaleScan g;
        // An unknown barcode stops here before saleScanOf is asked; any question the rule raises
        // is answered yes.
        if (found.gSn.isEmpty()
            || !settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, QStringLiteral("100001"), f.khSn, agreed, &g); },
                           [](const QString&) { return true; }, [](const QString&) {})) {
            state.SkipWithError("barcode not found");
            return;
        }
        f.number = addSaleScannedLine(f.number, today, g);
    }
    // next counts over all repetitions, so 20 lines are due after the first and 100 after the
    // fifth.
    if (saleLineCount(f.number) != f.next)
        state.SkipWithError("lines missing");
}

}  // namespace

BENCHMARK(BM_ScanCartonIntoSale)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
