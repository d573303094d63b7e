// Approval of a 200-line purchase receipt on a year's stock ledger of 200,000 rows over 2,000
// goods in 2 warehouses: back-dated before every ledger row (every later row of its goods is
// recomputed) and dated today (only its own rows are). Each repetition approves a fresh receipt
// on goods no other repetition touches, so every run sees the same ledger shape. After each
// approval every figure it posted is checked; a wrong one fails the run.

#include <cmath>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/ledger/postcgjh.h"

namespace {

QString receiptNumber(int set) { return QStringLiteral("CJ%1").arg(set); }
// Set by approve() and handed to benchMain by main, so that a wrong figure outlasts the benchmark
// that found it.
bool g_failed = false;

LedgerFixture& fixture() { return benchFixture<LedgerFixture>(); }

// What the approval of a set changes, read before it.
struct Before {
    // Parallel lists with one entry per receipt line: index i means the same goods in all five,
    // and the same i in verify().
    std::vector<double> stock, stockAll, cost, batch, goods;
};

// Null counts as 0, so a sum over no rows can be compared like any other figure.
double number(const QString& sql, const QVariantList& params)
{
    const QVariant v = getSqlVariant(sql, params);
    return v.isNull() ? 0.0 : v.toDouble();
}

Before readBefore(int set)
{
    Before b;
    // Sets come in groups of one per warehouse that share a block of goods. With 2 warehouses and
    // 200 lines, sets 4 and 5 both use goods 400 to 599, one in each warehouse. verify() must
    // derive goods and warehouse by the same formula.
    const int first = (set / kWarehouses) * kLines;
    const QString w = warehouseSn(set % kWarehouses);
    for (int i = 0; i < kLines; ++i) {
        const QString g = goodsSn(first + i);
        b.stock.push_back(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.stockAll.push_back(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.cost.push_back(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}));
        b.batch.push_back(number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=''"), {g, w}));
        // This figure is per goods, across warehouses, so it may already include the approval of
        // the set's sibling. Reading it right before the approval keeps the +10 check valid.
        b.goods.push_back(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g}));
    }
    return b;
}

// Recomputes a running-balance ledger from its first row and names the first row whose stored
// balance disagrees; `last` receives the final balance.
QString checkRunningBalance(const QString& what, const QString& sql, const QVariantList& params, double* last = nullptr)
{
    // The select must deliver its columns in this order: row id, signed amount, stored balance;
    // and its rows in ledger order.
    QSqlQuery& q = openSelect(sql, params);
    double balance = 0;
    QString wrong;
    while (q.next()) {
        // Rounded at every step rather than once at the end, because each stored balance is
        // compared and rounding differences would otherwise pile up over a long ledger.
        balance = roundStored(balance + q.value(1).toDouble());
        // Only the first bad row is named, as one error tends to repeat in all rows after it. The
        // loop still runs to the end because `last` needs the final balance.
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
    // The default tolerance is half a unit of the sixth decimal, the precision the messages print.
    auto expect = [&](const QString& what, double got, double want, double tolerance = 5e-7) {
        if (std::fabs(got - want) >= tolerance)
            errors << QStringLiteral("%1: %2, should be %3").arg(what).arg(got, 0, 'f', 6).arg(want, 0, 'f', 6);
    };
    const QString jSn = receiptNumber(set), w = warehouseSn(set % kWarehouses);
    const int first = (set / kWarehouses) * kLines;
    // Each line of a receipt is 10 units for 123, so the filter counts only rows with exactly
    // these figures, in the right warehouse and on the right date.
    expect(jSn + QStringLiteral(" ledger rows"),
           number(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='cj' and gl_sl=10 and gl_je=123 "
                                 "and ck_sn=? and gl_kdrq=?"), {jSn, w, day(date)}), kLines);
    // Stops after the line that brings the list to ten errors, so a general fault doesn't flood
    // the output.
    for (int i = 0; i < kLines && errors.size() < 10; ++i) {
        const QString g = goodsSn(first + i);
        // The goods' whole ledger in this warehouse, recomputed from its first row.
        LedgerBalance balance;
        // Sorted by date before id: a back-dated row is inserted late and has a high id, yet it
        // has to be replayed ahead of the later-dated rows.
        QSqlQuery& q = openSelect(QStringLiteral("select id, gl_flag, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from "
                                                 "jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq, id"), {g, w});
        QString wrong;
        while (q.next()) {
            // Copied before the move is applied, since gl_sqsl and gl_sqje hold the balance ahead
            // of the row.
            const double sqsl = balance.quantity, sqje = balance.value;
            applyLedgerMove(balance, {q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(6).toDouble()});
            const double want[] = {roundStored(sqsl), roundStored(sqje), roundStored(balance.quantity), roundStored(balance.cost),
                                   balance.value};
            // want[0] to want[4] stand against select columns 4 to 8, hence the offset. A change
            // to the column list has to be matched in the array.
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
        // A second, independent test: the stock must also equal what the replayed ledger ends on,
        // not just have risen by 10.
        expect(QStringLiteral("stock of %1 in %2 against its ledger").arg(g, w), kc, balance.quantity);
        expect(QStringLiteral("total stock of %1 in %2").arg(g, w),
               number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, w}), b.stockAll[i] + 10);
        const double zsl = b.stockAll[i];
        // The new cost is the average weighted by total stock, rounded to two decimals. With 90 in
        // stock at 12, it is (90 * 12 + 123) / 100 = 12.03. If the stock isn't above zero even
        // after the receipt, there is nothing to average and the receipt's own 123 / 10 = 12.3 is
        // expected.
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
    // Replays the whole cash account, not just this receipt's rows, because a back-dated payment
    // shifts every balance after it.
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
    // Has to follow the replay above, which fills `payable` with the supplier's final balance.
    expect(QStringLiteral("supplier balance"), number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), {}), payable);
    expect(jSn + QStringLiteral(" invoice rows"), number(QStringLiteral("select count(*) from jxc_fpdjb where gl_djh=?"), {jSn}), 1);
    const QString invoices = checkRunningBalance(
        QStringLiteral("invoices"),
        QStringLiteral("select id, coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0), fp_ljje from jxc_fpdjb "
                       "where fp_check<>0 and fp_type='ghs' and fp_ghskh=? order by fp_rq, id"),
        {QStringLiteral("100002")});
    // An empty text means that the replay found every balance right.
    for (const QString& e : {cash, payables, invoices})
        if (!e.isEmpty())
            errors << e;

    // The month row of the receipt's month holds the warehouse's stock as it is now.
    double sl = 0, zje = 0;
    // Sums quantity and quantity times cost over all goods of the warehouse, as the month row
    // covers more than the receipt's goods.
    QSqlQuery& q = openSelect(QStringLiteral("select kc_sl, kc_cbj from jxc_kcsp where ck_sn=?"), {w});
    while (q.next()) {
        sl += q.value(0).toDouble();
        zje += q.value(0).toDouble() * q.value(1).toDouble();
    }
    q.finish();
    // The first seven characters of the date text are the key of the month row. Its two checks use
    // the wider 1e-5 because small differences add up over so many goods.
    const QString month = day(date).left(7);
    expect(QStringLiteral("month row %1 of %2: quantity").arg(month, w),
           number(QStringLiteral("select js_sl from jxc_kcjs where js_rq=? and ck_sn=?"), {month, w}), sl, 1e-5);
    expect(QStringLiteral("month row %1 of %2: value").arg(month, w),
           number(QStringLiteral("select js_zje from jxc_kcjs where js_rq=? and ck_sn=?"), {month, w}), zje, 1e-5);
    return errors;
}

// `next` refers to a counter in the fixture, so it moves on across repetitions; `end` is the first
// set no longer allowed.
void approve(benchmark::State& state, int& next, int end, const QDate& date)
{
    useStockSettings(state);
    if (next >= end) {
        state.SkipWithError("no fresh receipt left");
        return;
    }
    // The set is used up before the approval is tried, so a receipt whose approval failed is never
    // taken again.
    const int set = next++;
    // Must come before the approval, as verify() expects its stock figures to be these plus 10. It
    // is also outside the timed loop.
    const Before before = readBefore(set);
    StatementTally tally;
    for (auto _ : state) {
        tally.start();
        if (approveCgjh(receiptNumber(set)) != DocResult::Done)
            state.SkipWithError("not approved");
        tally.stop();
    }
    tally.report(state, 1);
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

// The date passed on must be the one the receipts of that half carry, because verify() looks for
// ledger rows and the month row by it.
void BM_ApproveBackDated(benchmark::State& state) { approve(state, fixture().nextBackDated, kSets / 2, fixture().firstDay); }
void BM_ApproveToday(benchmark::State& state) { approve(state, fixture().nextToday, kSets, QDate::currentDate()); }

}  // namespace

// One iteration is essential: the loop approves the same receipt each time round, and only the
// first pass would find it fresh. Repetitions call approve() anew, so the nine of them use up nine
// sets.
BENCHMARK(BM_ApproveBackDated)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApproveToday)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The function passed here reports whether any approval posted wrong figures, after the single
    // WRONG lines have been printed.
    return benchMain<LedgerFixture>(argc, argv, [] {
        if (g_failed)
            std::fprintf(stderr, "FAILED: some approvals posted wrong figures (see WRONG above)\n");
        return g_failed;
    });
}
