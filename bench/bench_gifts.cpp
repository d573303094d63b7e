// Gift redemption and member messages on the 200,000-row ledger of bench_postcgjh: a 20-line
// redemption out of the main warehouse and the reversal of its lines; the sent-messages list over
// 100,000 records; a batch of 1,000 recipients to a gateway on this machine.

#include <QSqlQueryModel>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "core/comm.h"
#include "core/doc/tilllines.h"
#include "members/dhzprules.h"
#include "members/sms.h"
#include "tests/support/smsserver.h"

namespace {

// With 20 lines each, the redemptions use goods 0 to 99, none of them twice.
constexpr int kRedemptions = 5;
constexpr int kGiftLines = 20;
constexpr int kSentRows = 100000;
constexpr int kRecipients = 1000;

struct GiftFixture {
    LedgerFixture ledger{false};
    SmsServer gateway;
    int nextPost = 0, nextReverse = 0;
    // Numbers returned by postRedemption, in posting order. The reversal benchmark walks this list
    // with nextReverse, so it depends on the redemptions having run first.
    QStringList posted;
    // Drawn once in the constructor. The same value must go to addGiftLine and postRedemption,
    // since both take it along with the document number.
    int mark = 0;  // the redemption window's (tilllines.h)

    GiftFixture()
    {
        csSms = QStringLiteral("1");
        mark = drawTillMark();
        runInTransaction([&] {
            // Changes the goods up to goodsSn(100), which covers every goods that redeem() asks
            // for.
            execSql(QStringLiteral("update jxc_goods set g_iszp=1, g_sy=1, g_zpjf=1 where g_sn<=?"), {goodsSn(kRedemptions * kGiftLines)});
            PreparedSql member(QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_status, hy_jf, hy_zhje, "
                                              "hy_zje, hy_mobile, hy_sr) values (?, ?, ?, 'HY', '100001', '100001', 1, 1000000, 10, 0, ?, '1990-01-01')"));
            // Members 200000 to 200999 with cards K0 to K999. The mobile number is 139 and m
            // padded to eight digits, so member 7 gets 13900000007.
            for (int m = 0; m < kRecipients; ++m)
                member.exec({QString::number(200000 + m), QStringLiteral("K%1").arg(m), QStringLiteral("会员%1").arg(m),
                             QStringLiteral("139%1").arg(m, 8, 10, QLatin1Char('0'))});
            PreparedSql sent(QStringLiteral("insert into jxc_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name) values (?, ?, ?, ?, ?, 'admin')"));
            // Records go back 0 to 364 days. The suffix rises once per full cycle, so k = 0 and k
            // = 365 share today's date but end in 10001 and 10002, and no two records have the
            // same number. Each member gets 100 of them.
            for (int k = 0; k < kSentRows; ++k) {
                const QDate d = QDate::currentDate().addDays(-(k % 365));
                sent.exec({QStringLiteral("SM%1%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(10001 + k / 365), QString::number(200000 + k % kRecipients),
                           QStringLiteral("13900000000"), day(d) + QStringLiteral(" 10:00:00"), QStringLiteral("尊敬的会员您好：本月活动%1【药店】").arg(k)});
            }
        });
        // An empty answer means the settings were accepted. A refusal is only printed, and the
        // fixture is still used.
        if (!saveSmsSettings({QStringLiteral("药店"), QStringLiteral("acc"), QStringLiteral("pw"), {}, {}, gateway.address()}).isEmpty())
            std::fprintf(stderr, "settings refused\n");
    }

    QString redeem(int r)
    {
        const GiftCustomer member{false, QStringLiteral("K0")};
        QString djh = getNewDjh(QStringLiteral("jxc_dhd"), QStringLiteral("gl_djh"), QStringLiteral("DH"));
        for (int i = 0; i < kGiftLines; ++i) {
            const GiftOutcome o = addGiftLine(djh, member, goodsSn(r * kGiftLines + i), warehouseSn(0), mark);
            if (!o.ok())
                return o.message;
            // The number is taken from each outcome and passed on to the next line, so all lines
            // land on the document that addGiftLine reports and not necessarily on the one drawn
            // above.
            djh = o.djh;
        }
        return djh;
    }
};

GiftFixture& fixture() { return benchFixture<GiftFixture>(); }

void BM_Redeem20Lines(benchmark::State& state)
{
    useStockSettings(state);
    GiftFixture& f = fixture();
    StatementTally tally;
    int done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Filling in the 20 lines is untimed; the timing and the statement tally cover the posting
        // alone.
        const QString djh = f.redeem(f.nextPost++);
        state.ResumeTiming();
        tally.start();
        const GiftOutcome o = postRedemption(djh, GiftCustomer{false, QStringLiteral("K0")}, warehouseSn(0), f.mark);
        tally.stop();
        ++done;
        if (!o.ok())
            state.SkipWithError(qPrintable(o.message));
        // Keeps the number from the outcome, not the draft's, for the later reversal.
        f.posted << o.djh;
    }
    tally.report(state, done);
    // Goods 0 belongs to the first redemption, so every repetition checks this same goods.
    if (!ledgerAgreesWithStock(goodsSn(0), warehouseSn(0)))
        state.SkipWithError("ledger and stock disagree after redemption");
}

void BM_ReverseRedemption(benchmark::State& state)
{
    useStockSettings(state);
    GiftFixture& f = fixture();
    StatementTally tally;
    int done = 0;
    for (auto _ : state) {
        // Ends the run when the redemptions were filtered out or are used up, before posted is
        // read out of range.
        if (f.nextReverse >= f.posted.size()) {
            state.SkipWithError("no redemption left");
            break;
        }
        state.PauseTiming();
        QList<qint64> lines;
        // All ids are collected and the query is finished before the first reversal, so no
        // reversal runs while this result set is still open.
        QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_dhzp where gl_djh=? order by id"), {f.posted.at(f.nextReverse++)});
        while (q.next())
            lines << q.value(0).toLongLong();
        q.finish();
        state.ResumeTiming();
        tally.start();
        // Lines are reversed one call at a time, so the figures cover 20 separate reversals for
        // each redemption.
        for (qint64 id : lines)
            if (const GiftOutcome o = reverseRedeemedLine(id); !o.ok())
                state.SkipWithError(qPrintable(o.message));
        tally.stop();
        ++done;
    }
    tally.report(state, done);
    if (!ledgerAgreesWithStock(goodsSn(0), warehouseSn(0)))
        state.SkipWithError("ledger and stock disagree after reversal");
}

void BM_SentListFirstPage(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        PagedQueryModel model;
        // The range starts well before the oldest generated record, at most 364 days back, so the
        // date filter excludes none of them.
        model.setQuery(sentSmsQuery(QDate(2010, 1, 1), QDate::currentDate(), {}));
        // Asking for the total inside the loop makes the count part of the measured time.
        if (model.totalRows() == 0)
            state.SkipWithError("no rows");
    }
}

void BM_Send1000Recipients(benchmark::State& state)
{
    GiftFixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const QString batch = getNewDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
        QStringList members;
        for (int m = 0; m < kRecipients; ++m)
            members << QString::number(200000 + m);
        // The recipients are stored under a new batch number beforehand, untimed; sendBatch then
        // needs only that number.
        addRecipients(batch, members);
        state.ResumeTiming();
        const BatchSend b = sendBatch(batch, day(QDate::currentDate()), QStringLiteral("{hyname}您好，余额{czkje}"));
        // A partial send counts as a failure too, because its time would not be that of 1,000
        // recipients.
        if (!b.refusal.isEmpty() || !b.report.ok() || b.report.sent != kRecipients)
            state.SkipWithError("batch not sent whole");
    }
    // The number of requests the gateway has recorded, which shows how recipients are grouped into
    // calls.
    state.counters["requests"] = double(f.gateway.requests.size());
}

}  // namespace

BENCHMARK(BM_Redeem20Lines)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kRedemptions)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registered after the redemptions with the same number of repetitions, so each posted redemption
// is reversed once.
BENCHMARK(BM_ReverseRedemption)->ArgNames(stockSettingNames())->Args({1, 1})->Iterations(1)->Repetitions(kRedemptions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SentListFirstPage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Send1000Recipients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<GiftFixture>(argc, argv); }
