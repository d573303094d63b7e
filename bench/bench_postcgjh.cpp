// Approval of a 200-line purchase receipt on a year's stock ledger of 200,000 rows over 2,000
// goods in 2 warehouses: back-dated before every ledger row (every later row of its goods is
// recomputed) and dated today (only its own rows are). Each repetition approves a fresh receipt
// on goods no other repetition touches, so every run sees the same ledger shape. After each
// approval every figure it posted is checked; a wrong one fails the run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/benchdb.h"
#include "core/datamodule.h"
#include "core/dbo.h"
#include "core/dcomm.h"
#include "core/goodslist.h"
#include "core/para.h"
#include "core/postcgjh.h"
#include "core/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

constexpr int kGoods = 2000;
constexpr int kWarehouses = 2;
constexpr int kLedgerRows = 200000;
constexpr int kLines = 200;
constexpr int kSets = kGoods * kWarehouses / kLines;  // disjoint goods-and-warehouse sets of one receipt

QString goodsSn(int i) { return QString::number(10000001 + i); }
QString warehouseSn(int w) { return QString::number(100001 + w); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The year's rows carry numbers of their own, so approving receipt CJ<n> books nothing of them.
QString historyNumber(const QString& kind, int k) { return QStringLiteral("LS%1%2").arg(kind).arg(k); }
QString receiptNumber(int set) { return QStringLiteral("CJ%1").arg(set); }
bool g_failed = false;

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
            pendingReceipt(s, receiptNumber(s), s < kSets / 2 ? firstDay : QDate::currentDate());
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
            PreparedSql payable(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                               "k_djlx, k_djtxt, gl_djh) values ('ghs', ?, ?, 500, 300, 0, 0, ?, 1, 'CJ', '采购进货单', ?)"));
            PreparedSql journal(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
                                               "values (?, ?, '采购进货', -100, ?, '1', '现金', 'admin')"));

            for (int s = 2; s <= 10; ++s)
                execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje) values (?, '华东医药', 0)"), {QString::number(100000 + s)});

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
                             historyNumber(receipt ? QStringLiteral("CJ") : QStringLiteral("XS"), k), date, goodsSn(g),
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
            // Payables of nine suppliers and the cash account's journal over the same year.
            for (int k = 0; k < 2000; ++k)
                payable.exec({QString::number(100002 + k % 9), day(firstDay.addDays(1 + k * 363 / 2000)), 200.0 * (k / 9 + 1),
                              historyNumber(QStringLiteral("CJ"), k)});
            for (int k = 0; k < 4000; ++k)
                journal.exec({day(firstDay.addDays(1 + k * 363 / 4000)), historyNumber(QStringLiteral("CJ"), k), -100.0 * (k + 1)});
        });
        std::fprintf(stderr, "ledger rows: %s\n", qPrintable(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))));
    }

    void pendingReceipt(int set, const QString& jSn, const QDate& date)
    {
        runInTransaction([&] {
            const int w = set % kWarehouses;
            const int first = (set / kWarehouses) * kLines;
            PreparedSql line(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, "
                                            "jh_taxdj, jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name) values (?, ?, 10, 10, 12.3, 123, 123, 1, 1, "
                                            "0, 12.3, 0, '', '0000-00', '', '', 'admin')"));
            for (int i = 0; i < kLines; ++i)
                line.exec({jSn, goodsSn(first + i)});
            execSql(QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_jsfs, j_kmmc, j_status, j_yhje, "
                                   "j_note, a_name, j_sn2, j_yf, j_bzf, j_yffs, j_fpje, j_fpno) values (?, '100002', ?, '1001', ?, ?, 10000, "
                                   "1, '现金', 0, 0, '', 'admin', '', 20, 5, '我方付运费', 0, '')"),
                    {jSn, warehouseSn(w), day(date), 123.0 * kLines});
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

// What the approval of a set changes, read before it.
struct Before {
    std::vector<double> stock, stockAll, cost, batch, goods;
};

double number(const QString& sql, const QVariantList& params)
{
    const QVariant v = getSqlVariant(sql, params);
    return v.isNull() ? 0.0 : v.toDouble();
}

Before readBefore(int set)
{
    Before b;
    const int first = (set / kWarehouses) * kLines;
    const QString w = warehouseSn(set % kWarehouses);
    for (int i = 0; i < kLines; ++i) {
        const QString g = goodsSn(first + i);
        b.stock.push_back(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.stockAll.push_back(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.cost.push_back(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.batch.push_back(number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=''"), {g, w}));
        b.goods.push_back(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g}));
    }
    return b;
}

// Recomputes a running-balance ledger from its first row and names the first row whose stored
// balance disagrees; `last` receives the final balance.
QString checkRunningBalance(const QString& what, const QString& sql, const QVariantList& params, double* last = nullptr)
{
    QSqlQuery& q = openSelect(sql, params);
    double balance = 0;
    QString wrong;
    while (q.next()) {
        balance = roundStored(balance + q.value(1).toDouble());
        if (wrong.isEmpty() && !sameAmount(balance, q.value(2).toDouble()))
            wrong = QStringLiteral("%1: row %2 holds %3, should be %4").arg(what, q.value(0).toString(), q.value(2).toString())
                        .arg(balance, 0, 'f', 6);
    }
    q.finish();
    if (last)
        *last = balance;
    return wrong;
}

// Every figure the approval of the set posted, against what it must be.
QStringList verify(int set, const QDate& date, const Before& b)
{
    QStringList errors;
    auto expect = [&](const QString& what, double got, double want, double tolerance = 5e-7) {
        if (std::fabs(got - want) >= tolerance)
            errors << QStringLiteral("%1: %2, should be %3").arg(what).arg(got, 0, 'f', 6).arg(want, 0, 'f', 6);
    };
    const QString jSn = receiptNumber(set), w = warehouseSn(set % kWarehouses);
    const int first = (set / kWarehouses) * kLines;
    expect(jSn + QStringLiteral(" ledger rows"),
           number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='cj' and gl_sl=10 and gl_je=123 "
                                 "and ck_sn=? and gl_kdrq=?"), {jSn, w, day(date)}), kLines);
    for (int i = 0; i < kLines && errors.size() < 10; ++i) {
        const QString g = goodsSn(first + i);
        // The goods' whole ledger in this warehouse, recomputed from its first row.
        LedgerBalance balance;
        QSqlQuery& q = openSelect(QStringLiteral("select id, gl_flag, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from "
                                                 "jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq, id"), {g, w});
        QString wrong;
        while (q.next()) {
            const double sqsl = balance.quantity, sqje = balance.value;
            applyLedgerMove(balance, {q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(6).toDouble()});
            const double want[] = {roundStored(sqsl), roundStored(sqje), roundStored(balance.quantity), roundStored(balance.cost),
                                   balance.value};
            for (int c = 0; c < 5 && wrong.isEmpty(); ++c)
                if (!sameAmount(q.value(4 + c).toDouble(), want[c]))
                    wrong = QStringLiteral("ledger of %1 in %2: row %3 column %4 holds %5, should be %6")
                                .arg(g, w, q.value(0).toString()).arg(4 + c).arg(q.value(4 + c).toDouble(), 0, 'f', 6)
                                .arg(want[c], 0, 'f', 6);
        }
        q.finish();
        if (!wrong.isEmpty())
            errors << wrong;
        const double kc = number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w});
        expect(QStringLiteral("stock of %1 in %2").arg(g, w), kc, b.stock[i] + 10);
        expect(QStringLiteral("stock of %1 in %2 against its ledger").arg(g, w), kc, balance.quantity);
        expect(QStringLiteral("total stock of %1 in %2").arg(g, w),
               number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}), b.stockAll[i] + 10);
        const double zsl = b.stockAll[i];
        expect(QStringLiteral("stock cost of %1 in %2").arg(g, w),
               number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}),
               zsl + 10 > 0 ? roundStored(roundHalfAway((zsl * b.cost[i] + 123) / (zsl + 10), 2)) : 12.3);
        expect(QStringLiteral("batch of %1 in %2").arg(g, w),
               number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=''"), {g, w}), b.batch[i] + 10);
        expect(QStringLiteral("goods stock of %1").arg(g), number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g}),
               b.goods[i] + 10);
    }

    // Cash: paid 10000, freight 20 and packing 5, and every running balance of the account.
    expect(jSn + QStringLiteral(" cash rows"), number(QStringLiteral("select sum(xj_je) from jxc_xjyh where gl_djh=?"), {jSn}), -10025);
    const QString cash = checkRunningBalance(
        QStringLiteral("cash"), QStringLiteral("select id, xj_je, xj_ljje from jxc_xjyh where xj_chk='1' and xj_kmmc=? order by xj_rq, id"),
        {QStringLiteral("现金")});
    // Payable of 24600 less 10000 paid, and the supplier's balance after its last row.
    expect(jSn + QStringLiteral(" payable"),
           number(QStringLiteral("select sum(k_yfje-k_sfje) from jxc_ysyfk where gl_djh=? and k_type='ghs' and k_ghskh='100002'"), {jSn}),
           123.0 * kLines - 10000);
    double payable = 0;
    const QString payables = checkRunningBalance(
        QStringLiteral("payable"),
        QStringLiteral("select id, coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0), k_ljje from jxc_ysyfk "
                       "where k_type='ghs' and k_ghskh=? order by k_rq, id"),
        {QStringLiteral("100002")}, &payable);
    expect(QStringLiteral("supplier balance"), number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), {}), payable);
    expect(jSn + QStringLiteral(" invoice rows"), number(QStringLiteral("select count(*) from jxc_fpdjb where gl_djh=?"), {jSn}), 1);
    const QString invoices = checkRunningBalance(
        QStringLiteral("invoices"),
        QStringLiteral("select id, coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0), fp_ljje from jxc_fpdjb "
                       "where fp_check<>0 and fp_type='ghs' and fp_ghskh=? order by fp_rq, id"),
        {QStringLiteral("100002")});
    for (const QString& e : {cash, payables, invoices})
        if (!e.isEmpty())
            errors << e;

    // The month row of the receipt's month holds the warehouse's stock as it is now.
    double sl = 0, zje = 0;
    QSqlQuery& q = openSelect(QStringLiteral("select kc_sl, kc_cbj from jxc_kcsp where ck_sn=?"), {w});
    while (q.next()) {
        sl += q.value(0).toDouble();
        zje += q.value(0).toDouble() * q.value(1).toDouble();
    }
    q.finish();
    const QString month = day(date).left(7);
    expect(QStringLiteral("month row %1 of %2: quantity").arg(month, w),
           number(QStringLiteral("select js_sl from jxc_kcjs where js_rq=? and ck_sn=?"), {month, w}), sl, 1e-5);
    expect(QStringLiteral("month row %1 of %2: value").arg(month, w),
           number(QStringLiteral("select js_zje from jxc_kcjs where js_rq=? and ck_sn=?"), {month, w}), zje, 1e-5);
    return errors;
}

void approve(benchmark::State& state, int& next, int end, const QDate& date)
{
    if (next >= end) {
        state.SkipWithError("no fresh receipt left");
        return;
    }
    const int set = next++;
    const Before before = readBefore(set);
    for (auto _ : state) {
        if (approveCgjh(receiptNumber(set)) != ApproveResult::Approved)
            state.SkipWithError("not approved");
    }
    // Untimed: the checkpoint the idle program would run, then every posted figure.
    fixture().module->checkpoint();
    const QStringList errors = verify(set, date, before);
    if (!errors.isEmpty()) {
        g_failed = true;
        for (const QString& e : errors)
            std::fprintf(stderr, "WRONG %s: %s\n", qPrintable(receiptNumber(set)), qPrintable(e));
        state.SkipWithError("posted figures are wrong");
    }
}

void BM_ApproveBackDated(benchmark::State& state) { approve(state, fixture().nextBackDated, kSets / 2, fixture().firstDay); }
void BM_ApproveToday(benchmark::State& state) { approve(state, fixture().nextToday, kSets, QDate::currentDate()); }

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
    if (g_failed)
        std::fprintf(stderr, "FAILED: some approvals posted wrong figures (see WRONG above)\n");
    return g_failed ? 1 : 0;
}
