// Payments and transfers back-dated to 1 January on a year of cash and bank journal: 100,000
// approved rows on each of "现金" and "工行帐号", and a supplier with 5,000 payable rows. Approving
// the payment recomputes the supplier and every journal row of "现金" after it; the transfer
// recomputes both accounts. Each repetition is taken back out (untimed) so every run sees the same
// ledger.

#include <QDate>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/ledger/ledgers.h"
#include "core/db/preparedsql.h"
#include "finance/financerules.h"

namespace {

constexpr int kJournalRows = 100000;
constexpr int kPartnerRows = 5000;

struct Fixture : BenchSession {
    QDate jan1;

    Fixture()
    {
        jeDigits = 2;
        csShdj = QStringLiteral("0");
        jan1 = QDate(QDate::currentDate().year(), 1, 1);
        generate();
    }

    void generate()
    {
        runInTransaction([&] {
            execSql(QStringLiteral("update jxc_xjyh set xj_rq=? where xj_dlx='期初金额'"), {day(jan1.addDays(-1))});
            PreparedSql journal(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, a_name) "
                                               "values (?, ?, '商品销售', ?, ?, '1', ?, 'admin')"));
            const int days = jan1.daysTo(QDate::currentDate()) + 1;
            for (const QString& account : {QStringLiteral("现金"), QStringLiteral("工行帐号")}) {
                double balance = 0;
                for (int i = 0; i < kJournalRows; ++i) {
                    const double je = (i % 3 == 0) ? -40 : 100;
                    balance += je;
                    journal.exec({day(jan1.addDays(1 + (qint64(i) * (days - 1)) / kJournalRows)),
                                  QStringLiteral("XS%1").arg(i), je, balance, account});
                }
            }
            PreparedSql payable(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                                               "k_djlx, k_djtxt, gl_djh) values ('ghs', '100001', ?, 500, 0, 0, 0, ?, 1, 'CJ', '采购进货', ?)"));
            for (int i = 0; i < kPartnerRows; ++i)
                payable.exec({day(jan1.addDays(1 + (i * (days - 1)) / kPartnerRows)), 500.0 * (i + 1), QStringLiteral("CJ%1").arg(i)});
        });
    }

    static QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
};

Fixture& fixture() { return benchFixture<Fixture>(); }

void BM_ApproveBackDatedPayment(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const FinanceOutcome saved = saveRegistration({RegKind::FK, {}, QStringLiteral("100001"), Fixture::day(f.jan1), 250,
                                                       QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("货款")});
        state.ResumeTiming();
        const FinanceOutcome approved = approveRegistration(saved.djh);
        state.PauseTiming();
        if (!approved.ok)
            state.SkipWithError(approved.message.toStdString().c_str());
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
        approveXjyh(saved.djh);
        state.PauseTiming();
        reverseXjyh(saved.djh);
        deleteXjyh(saved.djh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApproveBackDatedTransfer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
