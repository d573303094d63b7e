// The acceptance record: approving a 200-line record of which every third line has unqualified
// goods (the unqualified-drug register drafted in the approval's transaction), each repetition a
// fresh record; and the receipt chooser listing one supplier's receipts of a year among 20,000
// approved receipts, with the marks of those accepted before.

#include <QDate>
#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/preparedsql.h"
#include "core/doc/approval.h"
#include "purchase/jhysrules.h"

namespace {

// Measures two steps of goods acceptance on generated receipts: approving a record and listing one
// supplier's receipts. The fixture writes receipts and pending records in one transaction.
// Approvals use the records up through a counter kept in the fixture, because the benchmark
// function starts afresh at each repetition. The listing only reads, and both benchmarks compare
// their result with counts that follow from the generated data.
constexpr int kReceipts = 20000;
constexpr int kLines = 200;
// Can be at most 10 with these sizes: record lines refer to receipt (r * 200 + l) * 10, and the
// last one here, 1799 * 10 = 17990, must stay below 20,000.
constexpr int kRecords = 9;

struct Fixture : BenchSession {
    int next = 0;
    Fixture()
    {
        const QDate first = QDate::currentDate().addDays(-365);
        runInTransaction([&] {
            PreparedSql receipt(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status,j_note,j_yfje,j_sfje) "
                                               "values (?,?,'100001','1001',?,1,'',100,100)"));
            PreparedSql line(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_taxdj,jh_zje,jh_zsl,g_zhxs,dw_name,id2) "
                                            "values (?,'10000001',10,2,2,20,10,1,'盒',?)"));
            for (int i = 0; i < kReceipts; ++i) {
                const QString sn = QStringLiteral("CJ%1").arg(i, 8, 10, QLatin1Char('0'));
                // Ten suppliers: the default one holds a tenth of the receipts.
                receipt.exec({sn, i % 10 == 0 ? QStringLiteral("100001") : QStringLiteral("2%1").arg(i % 10, 5, 10, QLatin1Char('0')),
                              first.addDays(i % 365).toString(QStringLiteral("yyyy-MM-dd"))});
                line.exec({sn, i});
            }
            PreparedSql acc(QStringLiteral("insert into jxc_jhyssp (gl_djh,g_sn,t_sl,t_sl2,t_sl3,t_dj,t_taxdj,t_zje,g_zhxs,dw_name,gl_djh2,"
                                           "t_zlzk,t_ccbg,t_dhrq,t_ysrq,a_name,id2) values (?,'10000001',10,?,?,2,2,20,1,'盒',?,'良好',"
                                           "'有出厂报告','2025-01-01','2025-01-02','admin',?)"));
            PreparedSql head(QStringLiteral("insert into jxc_jhysd (gl_djh,t_rq,ghs_sn,ck_sn,a_name,t_status,t_checker,t_chkrq) "
                                            "values (?,'2025-01-02','100001','100001','admin',0,'','')"));
            for (int r = 0; r < kRecords; ++r) {
                const QString n = QStringLiteral("JY%1").arg(r);
                head.exec({n});
                for (int l = 0; l < kLines; ++l) {
                    const bool bad = l % 3 == 0;
                    // The two quantities add up to the 10 received, as 7 + 3 or 10 + 0. Multiples
                    // of ten pick receipts of supplier 100001, the one in the record's head, and
                    // no receipt is used twice.
                    acc.exec({n, bad ? 7 : 10, bad ? 3 : 0, QStringLiteral("CJ%1").arg((r * kLines + l) * 10, 8, 10, QLatin1Char('0')), l});
                }
            }
        });
        execSql(QStringLiteral("analyze"));
    }
};

void BM_ApproveRecordWithDrafts(benchmark::State& state)
{
    Fixture& f = benchFixture<Fixture>();
    StatementTally tally;
    int done = 0;
    for (auto _ : state) {
        if (f.next >= kRecords) {
            state.SkipWithError("no pending record left");
            break;
        }
        const QString n = QStringLiteral("JY%1").arg(f.next++);
        // The tally brackets the approval alone, so the checking queries below stay out of it.
        tally.start();
        const DocOutcome o = approveDocument(jhysKind(), n);
        tally.stop();
        ++done;
        // Expects a draft row for each of the 200 lines, not only for the 67 with unqualified
        // goods.
        if (o.result != DocResult::Done || jhysDraftNotice(n).isEmpty()
            || getSqlValue(QStringLiteral("select count(*) from jxc_bhgyptmp where gl_djh=?"), {n}).toInt() != kLines)
            state.SkipWithError("not approved with its drafts");
    }
    tally.report(state, done);
}

void BM_ChooserList(benchmark::State& state)
{
    benchFixture<Fixture>();
    // Reaches back past the oldest receipt, dated 365 days ago, so the period excludes none.
    const QString from = QDate::currentDate().addDays(-400).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (auto _ : state) {
        QVariantList params;
        const QString sql = jhysReceiptListSql(QStringLiteral("100001"), QStringLiteral("100001"), from, to, {}, &params);
        QSqlQuery& q = openSelect(sql, params);
        int rows = 0;
        while (q.next())
            ++rows;
        // q is a reference that outlives this pass, so its result set is released explicitly.
        q.finish();
        // One receipt in ten is this supplier's, so 2,000; the 1,800 already accepted must be
        // listed too.
        if (rows != kReceipts / 10)
            state.SkipWithError("wrong number of receipts listed");
    }
}

}  // namespace

// One iteration per repetition and one repetition per record use the pending records up exactly.
BENCHMARK(BM_ApproveRecordWithDrafts)->Iterations(1)->Repetitions(kRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChooserList)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture>(argc, argv); }
