// Payments and transfers back-dated to 1 January on a year of cash and bank journal: 100,000
// approved rows on each of "现金" and "工行帐号", and a supplier with 5,000 payable rows. Approving
// the payment recomputes the supplier and every journal row of "现金" after it; the transfer
// recomputes both accounts. Each repetition is taken back out (untimed) so every run sees the same
// ledger. The statements run on the same journal with 200,000 money-ledger rows of sales, receipts,
// purchases and payments over 40 partners and 20,000 expense and income rows over the year: a
// month's operating statement and the balance sheet at the end of last month.

#include <QDate>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/ledger/ledgers.h"
#include "core/db/preparedsql.h"
#include "finance/cwbbrules.h"
#include "finance/financerules.h"

namespace {

// Per account, so the journal holds twice this number.
constexpr int kJournalRows = 100000;
constexpr int kPartnerRows = 5000;
constexpr int kMoneyRows = 200000;
constexpr int kExpenseRows = 20000;

struct Fixture : BenchSession {
    QDate jan1;

    Fixture()
    {
        jeDigits = 2;
        csShdj = QStringLiteral("0");
        // Must be set before generate(), which derives every date from it.
        jan1 = QDate(QDate::currentDate().year(), 1, 1);
        generate();
    }

    void generate()
    {
        runInTransaction([&] {
            // Moves the opening amounts to 31 December, ahead of both the generated rows and the
            // documents dated 1 January.
            execSql(QStringLiteral("update jxc_xjyh set xj_rq=? where xj_dlx='期初金额'"), {day(jan1.addDays(-1))});
            PreparedSql journal(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
                                               "values (?, ?, '商品销售', ?, ?, '1', ?, 'admin')"));
            // Counts both ends: on 31 January it is 31. The row dates below run from 2 January to
            // today, in step with i. On 1 January days - 1 is 0 and every row falls on 2 January.
            // Nothing generated here is dated 1 January, so a document of that day precedes it
            // all.
            const int days = jan1.daysTo(QDate::currentDate()) + 1;
            for (const QString& account : {QStringLiteral("现金"), QStringLiteral("工行帐号")}) {
                // Restarts for each account, because the running balance stored in a row belongs
                // to that account alone.
                double balance = 0;
                for (int i = 0; i < kJournalRows; ++i) {
                    // Every third row is an outflow, so the balance runs -40, 60, 160, 120 and
                    // each group of three adds 160. Rows go in by ascending date, so the stored
                    // balances are in ledger order.
                    const double je = (i % 3 == 0) ? -40 : 100;
                    balance += je;
                    journal.exec({day(jan1.addDays(1 + (qint64(i) * (days - 1)) / kJournalRows)),
                                  QStringLiteral("XS%1").arg(i), je, balance, account});
                }
            }
            PreparedSql payable(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                               "k_djlx, k_djtxt, gl_djh) values ('ghs', '100001', ?, 500, 0, 0, 0, ?, 1, 'CJ', '采购进货', ?)"));
            // Each row adds 500 to what is owed, so the running total is 500 * (i + 1) and ends at
            // 2,500,000.
            for (int i = 0; i < kPartnerRows; ++i)
                payable.exec({day(jan1.addDays(1 + (i * (days - 1)) / kPartnerRows)), 500.0 * (i + 1), QStringLiteral("CJ%1").arg(i)});
            // The statements' ledger: twenty customers and twenty suppliers (not the payment's one).
            PreparedSql money(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                             "k_djlx, k_djtxt, gl_djh, u_sn) values (?, ?, ?, ?, ?, 0, 0, ?, 1, ?, 'x', ?, '1001')"));
            const char* kinds[] = {"XS", "SK", "CJ", "FK"};
            double balances[40] = {};
            for (int i = 0; i < kMoneyRows; ++i) {
                // Partners take turns, 5,000 rows each, and i / 40 alternates the two kinds for a
                // partner. Row 45 is partner 5, a customer, with 45 / 40 = 1, hence "SK" and -300.
                // A partner's balance goes 500, 200, 700, 400, gaining 200 for every two rows.
                const int p = i % 40;
                const bool customer = p < 20;
                const QString kind = QString::fromLatin1(kinds[(customer ? 0 : 2) + (i / 40) % 2]);
                const bool paid = kind == QLatin1String("SK") || kind == QLatin1String("FK");
                balances[p] += paid ? -300 : 500;
                // Numbers run from 200001 to 200040, clear of supplier 100001, so these rows do
                // not lengthen the recomputation the payment benchmarks measure.
                money.exec({customer ? QStringLiteral("kh") : QStringLiteral("ghs"), QString::number(200001 + p),
                            day(jan1.addDays(1 + (qint64(i) * (days - 1)) / kMoneyRows)), paid ? 0.0 : 500.0, paid ? 300.0 : 0.0, balances[p], kind,
                            QStringLiteral("%1%2").arg(kind).arg(i)});
            }
            PreparedSql expense(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, de_sn, fy_chk, fy_flag, fy_sc, a_name, "
                                               "fy_note, fy_kmmc) values (?, ?, ?, ?, '1001', '1005', '1', ?, ?, 'admin', '', '现金')"));
            for (int i = 0; i < kExpenseRows; ++i) {
                // One row in five is income of 80 with flag 2; the others are expenses of -60 with
                // flag 1, spread over twelve types. The sign, the type, the flag and the last text
                // must change together.
                const bool income = i % 5 == 0;
                expense.exec({QStringLiteral("FY%1").arg(i), day(jan1.addDays(1 + (qint64(i) * (days - 1)) / kExpenseRows)),
                              income ? QStringLiteral("收入") : QStringLiteral("类型%1").arg(i % 12), income ? 80.0 : -60.0,
                              income ? QStringLiteral("2") : QStringLiteral("1"), income ? QStringLiteral("收入") : QStringLiteral("费用")});
            }
        });
    }

    // Year first and zero-padded, so dates compared as text sort in calendar order.
    static QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_ApproveBackDatedPayment(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Saved anew in each iteration, because the clean-up below deletes it. The date is 1
        // January, ahead of every generated journal and payable row, which makes this the longest
        // recomputation the data allows.
        const FinanceOutcome saved = saveRegistration({RegKind::FK, {}, QStringLiteral("100001"), Fixture::day(f.jan1), 250,
                                                       QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("货款")});
        state.ResumeTiming();
        const FinanceOutcome approved = approveRegistration(saved.djh);
        state.PauseTiming();
        if (!approved.ok)
            state.SkipWithError(approved.message.toStdString().c_str());
        // The reversal comes before the deletion: it takes the payment out of the ledgers, and
        // only then is the registration itself removed.
        reverseRegistration(saved.djh);
        deleteRegistration(saved.djh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApproveBackDatedPayment)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReverseBackDatedPayment(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const FinanceOutcome saved = saveRegistration({RegKind::FK, {}, QStringLiteral("100001"), Fixture::day(f.jan1), 250,
                                                       QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("货款")});
        // The approval is setup here and stays untimed; only the reversal that follows is
        // measured.
        approveRegistration(saved.djh);
        state.ResumeTiming();
        reverseRegistration(saved.djh);
        state.PauseTiming();
        deleteRegistration(saved.djh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReverseBackDatedPayment)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ApproveBackDatedTransfer(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const FinanceOutcome saved = saveTransfer({QStringLiteral("现金"), QStringLiteral("工行帐号"), 100, QStringLiteral("默认员工"), {},
                                                   Fixture::day(f.jan1)});
        if (!saved.ok)
            state.SkipWithError(saved.message.toStdString().c_str());
        state.ResumeTiming();
        // Only the approval is timed. The reversal and deletion that follow put both accounts back
        // for the next iteration.
        approveXjyh(saved.djh);
        state.PauseTiming();
        reverseXjyh(saved.djh);
        deleteXjyh(saved.djh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApproveBackDatedTransfer)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonthOperatingStatement(benchmark::State& state)
{
    // Called for its effect of building the data before the timed loop starts; the reference is
    // not needed.
    fixture();
    const QDate today = QDate::currentDate();
    // The period runs from the first of the current month to today, so the number of rows read
    // depends on the day of the run: on the 3rd it spans three days, on the 30th thirty.
    const QString from = Fixture::day(QDate(today.year(), today.month(), 1)), to = Fixture::day(today);
    for (auto _ : state) {
        const FinanceOutcome o = buildOperatingStatement(from, to);
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}
BENCHMARK(BM_MonthOperatingStatement)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PastBalanceSheet(benchmark::State& state)
{
    fixture();
    const QDate today = QDate::currentDate();
    // One day before the first of this month is the last day of the previous one, whatever its
    // length: 15 March gives the end of February. In January it gives 31 December, where only the
    // opening amounts lie and none of the generated rows.
    const QString date = Fixture::day(QDate(today.year(), today.month(), 1).addDays(-1));
    for (auto _ : state) {
        const FinanceOutcome o = buildBalanceSheet(date);
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}
BENCHMARK(BM_PastBalanceSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
