// Approval of a 200-line sale on a year's stock ledger of 200,000 rows over 2,000 goods in 2
// warehouses: back-dated to the start of the year, before every ledger row (every later row of its
// goods is recomputed), and dated today (only its own rows are). Each repetition approves a fresh
// sale on goods no other repetition touches, so every run sees the same ledger shape.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/benchdb.h"
#include "core/datamodule.h"
#include "core/dbo.h"
#include "core/dcomm.h"
#include "core/goodslist.h"
#include "core/para.h"
#include "core/postspxs.h"
#include "core/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kWarehouses = 2;
constexpr int kLedgerRows = 200000;
constexpr int kLines = 200;
constexpr int kSets = kGoods * kWarehouses / kLines;  // disjoint goods-and-warehouse sets of one sale

QString goodsSn(int i) { return QString::number(10000001 + i); }
QString warehouseSn(int w) { return QString::number(100001 + w); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Fixture {
    std::unique_ptr<TF_DataModule> module;
    std::unique_ptr<BenchDatabase> db;
    QDate firstDay;   // the ledger covers the year from here to yesterday
    int nextBackDated = 0;             // sets 0 .. kSets/2-1
    int nextToday = kSets / 2;         // sets kSets/2 .. kSets-1

    Fixture()
    {
        initPara();
        module = std::make_unique<TF_DataModule>();
        db = std::make_unique<BenchDatabase>(*module);
        createAllTables();
        adminName = QStringLiteral("admin");
        jeDigits = 2;
        csKp = QStringLiteral("1");
        firstDay = QDate::currentDate().addDays(-365);
        generate();
        for (int s = 0; s < kSets; ++s)
            pendingSale(s, QStringLiteral("XSB%1").arg(s), s < kSets / 2 ? firstDay : QDate::currentDate());
        explainLedgerRead();
    }

    void generate()
    {
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, g_kc, g_pjjj, g_cgpl, g_xspl) "
                                             "values (?, ?, ?, '盒', '0.25g*24粒', ?, ?, 0, 0)"));
            PreparedSql stock(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)"));
            PreparedSql batch(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                                             "values (?, ?, '', '0000-00', '', '', ?, ?)"));
            PreparedSql ledger(QStringLiteral(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, gl_dj, gl_sl, gl_sysl, gl_zje, "
                "gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_checker, gl_chkrq, "
                "gl_note, t_ph, t_yxq) values (?, ?, ?, ?, ?, 'ABC', '盒', '0.25g*24粒', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '默认员工', 'admin', ?, "
                "?, '100002', '华东医药', 'admin', ?, '', '', '0000-00')"));
            PreparedSql receivable(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                                  "k_djlx, k_djtxt, gl_djh) values ('kh', ?, ?, 500, 300, 0, 0, ?, 1, 'XS', '商品销售单', ?)"));
            PreparedSql journal(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
                                               "values (?, ?, '采购进货', -100, ?, '1', '现金', 'admin')"));

            for (int s = 2; s <= 10; ++s)
                execSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_lwje) values (?, '人民医院', 0)"), {QString::number(100000 + s)});

            QRandomGenerator rng(20250101);
            std::vector<LedgerBalance> balances(kGoods * kWarehouses);
            for (int k = 0; k < kLedgerRows; ++k) {
                const QString date = day(firstDay.addDays(1 + static_cast<qint64>(k) * 363 / kLedgerRows));
                const int pair = static_cast<int>(rng.bounded(kGoods * kWarehouses));
                const int g = pair / kWarehouses, w = pair % kWarehouses;
                const bool receipt = rng.bounded(10) < 4;
                const double price = 1 + g % 50;
                const double sl = receipt ? 10 + rng.bounded(90) : 1 + rng.bounded(20);
                const double je = receipt ? sl * price : sl * price * 1.3;
                LedgerBalance& b = balances[pair];
                const double sqsl = b.quantity, sqje = b.value;
                applyLedgerMove(b, {receipt ? QStringLiteral("cj") : QStringLiteral("xs"), sl, je, 0});
                ledger.exec({receipt ? QStringLiteral("cj") : QStringLiteral("xs"),
                             QStringLiteral("%1%2").arg(receipt ? QStringLiteral("CJ") : QStringLiteral("XS")).arg(k), date, goodsSn(g),
                             QStringLiteral("药品%1").arg(g), price, sl, sl, je, je, sqsl, sqje, b.quantity, b.cost, b.value,
                             warehouseSn(w), w == 0 ? QStringLiteral("主仓库") : QStringLiteral("不合格品仓库"), date});
            }
            for (int g = 0; g < kGoods; ++g) {
                double total = 0, value = 0;
                for (int w = 0; w < kWarehouses; ++w) {
                    const LedgerBalance& b = balances[g * kWarehouses + w];
                    stock.exec({goodsSn(g), warehouseSn(w), b.quantity, b.quantity, b.cost});
                    batch.exec({goodsSn(g), warehouseSn(w), b.quantity, day(firstDay)});
                    total += b.quantity;
                    value += b.value;
                }
                goods.exec({goodsSn(g), QStringLiteral("药品%1").arg(g), QStringLiteral("YP%1").arg(g), total,
                            total > 0 ? roundHalfAway(value / total, 2) : 0.0});
            }
            // Receivables of nine customers and the cash account's journal over the same year.
            for (int k = 0; k < 2000; ++k)
                receivable.exec({QString::number(100002 + k % 9), day(firstDay.addDays(1 + k * 363 / 2000)), 200.0 * (k / 9 + 1),
                              QStringLiteral("XS%1").arg(k)});
            for (int k = 0; k < 4000; ++k)
                journal.exec({day(firstDay.addDays(1 + k * 363 / 4000)), QStringLiteral("CJ%1").arg(k), -100.0 * (k + 1)});
        });
        std::fprintf(stderr, "ledger rows: %s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))));
    }

    // Half the lines shipped at once, half waiting for their outbound document; batches as stocked.
    void pendingSale(int set, const QString& djh, const QDate& date)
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

    void explainLedgerRead()
    {
        QSqlQuery q(module->ADOConn());
        q.exec(QStringLiteral("explain query plan select id, gl_flag, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from "
                              "jxc_goodslist where g_sn='10000001' and ck_sn='100001' and gl_kdrq>='2025-01-01' order by gl_kdrq, id"));
        while (q.next())
            std::fprintf(stderr, "ledger read plan: %s\n", qPrintable(q.value(3).toString()));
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
