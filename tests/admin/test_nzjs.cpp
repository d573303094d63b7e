/*
 * Checks settleYear, which sums the approved documents up to a year into 15 rows of jxc_nj,
 * deletes those documents, and leaves the last ledger row of each key so that later balances carry
 * on. The fixture's helpers write rows straight into the tables, and the tests compare counts and
 * sums before and after. An empty result means the year was settled, a text is the refusal shown
 * to the operator, and a database error comes out as an exception. The progress callbacks serve
 * both to record the stages and to force failures midway; the last test goes through the window.
 */
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "admin/nzjs.h"
#include "admin/nzjsrules.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// A fixed settlement date, so the stored nj_jsrq can be checked exactly whatever day the tests
// run.
const QString kToday = QStringLiteral("2026-01-15");

class NzjsTest : public AdminDbTest {
protected:
    // Both arguments are put into the SQL as text; the default condition keeps the statement valid
    // when the whole table is counted.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    }
    // A purchase receipt with one line, and a sale with one line.
    void addReceipt(const QString& sn, const QString& date, int status, double qty, double amount)
    {
        // Date, status and amount sit on the head and the quantity on the line, so a summary has
        // to bring the two together by document number.
        execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, j_status, j_yfje) values (?, ?, ?, ?)"), {sn, date, status, amount});
        execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl) values (?, 'G1', ?)"), {sn, qty});
    }
    void addSale(const QString& sn, const QString& date, int status, double qty, double amount)
    {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_xsrq, ls_status, ls_yfje) values (?, ?, ?, ?)"), {sn, date, status, amount});
        // ls_cksl and ls_qxsl are not set here; the test about goods still to ship fills them
        // itself.
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values (?, 'G1', ?)"), {sn, qty});
    }
    // Leaves out the balance columns gl_sqsl, gl_kc, gl_pjjj and gl_kczje. They hold nothing
    // useful until a recalculation derives them from flag, quantity and amount, so a test that
    // reads them must run one first.
    void addLedger(const char* flag, const QString& date, const QString& ck, double sl, double je)
    {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je) values (?, 'X', ?, 'G1', ?, ?, ?)"),
                {QLatin1String(flag), date, ck, sl, je});
    }
    void addPayable(const QString& date, double yf, double sf)
    {
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_yfje, k_sfje, k_qcje) values ('X', ?, '100001', 'ghs', ?, ?, 0)"),
                {date, yf, sf});
    }
    // chk is the approval mark: only rows with '1' take part in the running cash balance.
    void addCash(const QString& date, double je, const char* chk)
    {
        execSql(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_kmmc, xj_je, xj_chk) values (?, 'X', '现金', ?, ?)"), {date, je, QLatin1String(chk)});
    }
    // Turns each row into one string of numbers with four decimals, such as "2.0000 15.0000
    // 160.0000", so that whole results compare as lists. Each column must be numeric, because text
    // that is no number would read as 0.
    QStringList column(const QString& sql)
    {
        QStringList out;
        QSqlQuery& q = openSelect(sql);
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << QString::number(q.value(i).toDouble(), 'f', 4);
            out << cols.join(QLatin1Char(' '));
        }
        // The query is a reference to one owned elsewhere and does not end with this function;
        // finishing it closes the read before the test writes again.
        q.finish();
        return out;
    }
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // The helpers write all their lines for this one goods.
        execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('G1', '阿莫西林胶囊', 4)"));
    }
};

TEST_F(NzjsTest, SummaryCountsApprovedDocumentsAndDeletesEverythingUpToTheYear)
{
    addReceipt(QStringLiteral("J1"), QStringLiteral("2023-05-01"), 1, 10, 100);  // an earlier year counts too
    addReceipt(QStringLiteral("J2"), QStringLiteral("2024-12-31"), 1, 5, 60);
    addReceipt(QStringLiteral("J3"), QStringLiteral("2024-06-01"), 0, 7, 70);  // unapproved: deleted, not counted
    addReceipt(QStringLiteral("J4"), QStringLiteral("2025-01-01"), 1, 3, 30);  // the next year stays
    addSale(QStringLiteral("S1"), QStringLiteral("2024-03-03"), 1, 2, 50);
    execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, th_status, th_yfje) values ('T1', '2024-02-02', 1, 40)"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh, th_sl) values ('T1', 4)"));
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh, bs_bsrq, bs_status) values ('B1', '2024-02-02', 1)"));
    // Two lines of one document: it counts once, with quantity 2 + 1 = 3 and amount 8 + 4 = 12.
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh, bs_sl, bs_zje) values ('B1', 2, 8), ('B1', 1, 4)"));
    // One split document feeds two summary items: the goods split come from the head (2 at a cost
    // of 5, so 10), the goods made from the line (20, worth 9).
    execSql(QStringLiteral("insert into jxc_cfd (gl_djh, cf_cfrq, cf_status, cf_sl, cf_cbj) values ('C1', '2024-02-02', 1, 2, 5)"));
    execSql(QStringLiteral("insert into jxc_cfsp (gl_djh, cf_sl, cf_zje) values ('C1', 20, 9)"));
    execSql(QStringLiteral("insert into jxc_dhd (gl_djh, dh_dhrq, dh_sl) values ('D1', '2024-08-08', 3)"));  // no status
    // Two entries one second apart on either side of the year's end: the first must go and the
    // second stay.
    execSql(QStringLiteral("insert into jxc_log (log_time, a_name, log_note) values ('2024-12-31 23:59:59', 'admin', 'x'), ('2025-01-01 00:00:00', 'admin', 'y')"));

    EXPECT_EQ(settleYear(2024, kToday), QString());

    // Ordering by id gives the rows in the order they were written, which lets them be looked up
    // by their place in settlementItems(). The check on the first name ties the two orders
    // together.
    const QStringList rows = column(QStringLiteral("select nj_ds, nj_sl, nj_je from jxc_nj order by id"));
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(getSqlValue(QStringLiteral("select min(nj_xm) from jxc_nj where id = (select min(id) from jxc_nj)")), settlementItems().first());
    // An unknown name gives index -1, for which value() returns an empty string, so a misspelt
    // item fails its comparison instead of reading out of range.
    auto item = [&](const char* xm) {
        return rows.value(settlementItems().indexOf(QString::fromUtf8(xm)));
    };
    // J1 and J2 count: 10 + 5 = 15 and 100 + 60 = 160. J3 is unapproved and J4 belongs to 2025.
    EXPECT_EQ(item("采购进货单"), QStringLiteral("2.0000 15.0000 160.0000"));
    // Goods sent back reduce the purchases, so the amount of 40 is stored negative while the
    // quantity stays positive.
    EXPECT_EQ(item("采购退货单"), QStringLiteral("1.0000 4.0000 -40.0000"));
    EXPECT_EQ(item("商品销售单"), QStringLiteral("1.0000 2.0000 50.0000"));
    EXPECT_EQ(item("商品报损单"), QStringLiteral("1.0000 3.0000 12.0000"));
    EXPECT_EQ(item("被拆分商品"), QStringLiteral("1.0000 2.0000 10.0000"));
    EXPECT_EQ(item("拆分成的商品"), QStringLiteral("1.0000 20.0000 9.0000"));
    EXPECT_EQ(item("赠品兑换单"), QStringLiteral("1.0000 3.0000 0.0000"));
    // An item without documents still gets its row, filled with zeros; this keeps the count at 15
    // for any year.
    EXPECT_EQ(item("顾客退货单"), QStringLiteral("0.0000 0.0000 0.0000"));
    EXPECT_EQ(count(QStringLiteral("jxc_nj"), QStringLiteral("nj_year = '2024' and nj_jsrq = '2026-01-15'")), 15);

    EXPECT_EQ(column(QStringLiteral("select count(*) from jxc_jhd")), QStringList{QStringLiteral("1.0000")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_sn from jxc_jhd")), QStringLiteral("J4"));
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), 1);
    for (const char* t : {"jxc_lsxsd", "jxc_lsxssp", "jxc_thd", "jxc_thsp", "jxc_bssp", "jxc_cfsp", "jxc_cfd", "jxc_dhd"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log where log_note in ('x', 'y')")), QStringLiteral("y"));

    // Once per year; an earlier year after a later one is allowed.
    EXPECT_EQ(settleYear(2024, kToday), QStringLiteral("2024年已经结算过了，不能重复结算！"));
    EXPECT_EQ(count(QStringLiteral("jxc_nj")), 15);
    // 2020 has no documents left, yet adds its own 15 rows, making 30.
    EXPECT_EQ(settleYear(2020, kToday), QString());
    EXPECT_EQ(count(QStringLiteral("jxc_nj")), 30);
}

// The balances the settled years leave behind carry on: recomputing the next year from its first
// day rewrites nothing.
TEST_F(NzjsTest, LedgersKeepTheirCarriedBalances)
{
    addLedger("cj", QStringLiteral("2024-01-10"), QStringLiteral("100001"), 10, 50);
    // Sale and receipt share a date, so their order rests on the id alone. The receipt, written
    // second, is the last row of its key and the one that must survive.
    addLedger("xs", QStringLiteral("2024-05-10"), QStringLiteral("100001"), 4, 40);
    addLedger("cj", QStringLiteral("2024-05-10"), QStringLiteral("100001"), 10, 70);
    addLedger("xs", QStringLiteral("2025-02-01"), QStringLiteral("100001"), 3, 45);
    addLedger("cj", QStringLiteral("2023-01-10"), QStringLiteral("100002"), 8, 40);  // nothing after the year
    addPayable(QStringLiteral("2024-01-01"), 100, 0);
    addPayable(QStringLiteral("2024-07-01"), 50, 30);
    addPayable(QStringLiteral("2025-03-01"), 10, 60);
    addCash(QStringLiteral("2024-02-01"), 500, "1");
    addCash(QStringLiteral("2024-11-01"), 99, "0");  // unapproved: carries no balance
    addCash(QStringLiteral("2025-02-01"), -200, "1");
    const std::vector<LedgerKey> keys{{QStringLiteral("G1"), QStringLiteral("100001")}, {QStringLiteral("G1"), QStringLiteral("100002")}};
    // Fills the balances of every row from the start. The values read below are the reference that
    // the settled ledgers must still give.
    GoodsListRecalc().recalcAll(keys, QStringLiteral("2000-01-01"));
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2000-01-01"));
    reCalcXjyh(QStringLiteral("现金"), QStringLiteral("2000-01-01"));
    // The bare year works as a bound because the dates compare as text: '2025-02-01' sorts after
    // '2025' and '2024-12-31' before it.
    const QString goodsSql = QStringLiteral("select gl_sqsl, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where gl_kdrq >= '2025' order by id");
    const QString payableSql = QStringLiteral("select k_ljje from jxc_ysyfk where k_rq >= '2025' order by id");
    const QString cashSql = QStringLiteral("select xj_ljje from jxc_xjyh where xj_rq >= '2025' and xj_kmmc = '现金' order by id");
    const QStringList goods = column(goodsSql), payable = column(payableSql), cash = column(cashSql);
    ASSERT_EQ(goods.size(), 1);
    // 10 in for 50 cost 5 each; 4 out leave 6 worth 30; 10 more for 70 make 16 worth 100, an
    // average of 6.25. The 2025 sale therefore starts from 16 and leaves 13.
    ASSERT_TRUE(goods[0].startsWith(QStringLiteral("16.0000 13.0000 6.2500"))) << qPrintable(goods[0]);

    ASSERT_EQ(settleYear(2024, kToday), QString());

    // Zero means that no row needed rewriting: the one row left per key carries the same balance
    // as the full history did.
    EXPECT_EQ(GoodsListRecalc().recalcAll(keys, QStringLiteral("2025-01-01")), 0);
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2025-01-01"));
    reCalcXjyh(QStringLiteral("现金"), QStringLiteral("2025-01-01"));
    EXPECT_EQ(column(goodsSql), goods);
    EXPECT_EQ(column(payableSql), payable);
    EXPECT_EQ(column(cashSql), cash);
    // One row per key of the settled years is left: the last (date, then id).
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq < '2025'")), 2);
    // Of the two rows dated 2024-05-10 this is the receipt, the later by id. Keeping the sale
    // instead would start 2025 from 6 pieces, not 16.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq < '2025' and gl_flag = 'cj' and gl_sl = 10 and gl_je = 70")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq < '2025'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_rq < '2025' and xj_kmmc = '现金' and xj_chk = '1'")), 1);
    // The unapproved row is newer than the approved one, but it holds no balance, so keeping it as
    // the last row would lose the 500.
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_rq < '2025' and xj_chk = '0'")), 0);
}

TEST_F(NzjsTest, FailureMidwayLeavesEveryTable)
{
    addReceipt(QStringLiteral("J1"), QStringLiteral("2024-05-01"), 1, 10, 100);
    addLedger("cj", QStringLiteral("2024-01-10"), QStringLiteral("100001"), 10, 50);
    addLedger("cj", QStringLiteral("2024-02-10"), QStringLiteral("100001"), 10, 50);
    const QStringList tables{QStringLiteral("jxc_nj"), QStringLiteral("jxc_jhd"), QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_goodslist"),
                             QStringLiteral("jxc_log"), QStringLiteral("jxc_xjyh")};
    QStringList before;
    for (const QString& t : tables)
        before << QString::number(count(t));
    // An early, a middle and a late step. Each must lie within settlementSteps(), or nothing would
    // be thrown and the check would fail.
    for (int failAt : {3, 17, 40}) {
        SCOPED_TRACE(failAt);
        // Throws from inside the settlement, as a failing statement would. The error has to reach
        // the caller, with the transaction undone on the way.
        EXPECT_THROW(settleYear(2024, kToday, [&](int step, int) {
            if (step == failAt)
                throw DbError(QStringLiteral("forced"));
            return true;
        }),
                     DbError);
        QStringList after;
        for (const QString& t : tables)
            after << QString::number(count(t));
        EXPECT_EQ(after, before);
    }
    // Runs through after three failures, which also shows that none of them left a jxc_nj row that
    // would mark the year as settled.
    EXPECT_EQ(settleYear(2024, kToday), QString());
}

// The settlement names each stage as it starts and ticks between the stock ledger's statements,
// its longest step, the bar staying where it is; the commit is named before it runs, and the log
// copied after it ticks on at the full bar.
TEST_F(NzjsTest, SettlementNamesItsStagesAndTicksBetweenTheLedgersStatements)
{
    addReceipt(QStringLiteral("J1"), QStringLiteral("2024-05-01"), 1, 10, 100);
    addLedger("cj", QStringLiteral("2024-01-10"), QStringLiteral("100001"), 10, 50);
    addLedger("cj", QStringLiteral("2024-02-10"), QStringLiteral("100001"), 10, 50);
    const QString total = QString::number(settlementSteps());
    QStringList heard;    // stages by name, ticks as "done/total"
    // Grows in step with heard, one entry for each message, so sent[i] - sent[i - 1] is the number
    // of statements run between two messages.
    QList<quint64> sent;  // the statements sent by then
    // The first callback gets the ticks, the second the names of the stages; both write into the
    // same list, so their order relative to each other is kept.
    const Progress recording(
        [&](int done, int of) {
            heard << QStringLiteral("%1/%2").arg(done).arg(of);
            sent << SqlDialect::statementCount();
            return true;
        },
        [&](const QString& step) {
            heard << step;
            sent << SqlDialect::statementCount();
        });
    ASSERT_EQ(settleYear(2024, kToday, recording), QString());

    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.first(), kSummingDocumentsStep);
    const qsizetype committing = heard.indexOf(kCommittingStep);
    ASSERT_GT(committing, 0);
    // After the commit is named the bar has no steps left, so whatever is heard must be the full
    // bar, total/total.
    for (const QString& after : heard.mid(committing + 1))
        EXPECT_EQ(after, total + QLatin1Char('/') + total);
    EXPECT_TRUE(heard.contains(kRemovingDocumentsStep));
    EXPECT_TRUE(heard.contains(kCarryingBalancesStep));
    // Each step done once, in order.
    QStringList steps;
    for (int i = 1; i <= settlementSteps(); ++i)
        steps << QStringLiteral("%1/%2").arg(i).arg(total);
    QStringList doneTicks;
    // Ticks within a step repeat the same text, so neighbouring repeats are dropped. A skipped
    // step or a bar moving backwards still shows up as a difference from the expected list.
    for (int i = 0; i < heard.size(); ++i)
        if (heard[i].endsWith(QLatin1Char('/') + total) && (doneTicks.isEmpty() || heard[i] != doneTicks.last()))
            doneTicks << heard[i];
    EXPECT_EQ(doneTicks, steps);

    // The stock ledger's removal, then its summing, each ticking at the bar's place; while its rows
    // go, never more than two statements without a tick (on SQLite a table's removal is several).
    const qsizetype ledger = heard.indexOf(LedgerDays::kRemovingStep);
    ASSERT_GT(ledger, 0);
    const qsizetype summing = heard.indexOf(LedgerDays::kSummingStep, ledger);
    // The last message before the ledger stage must be a tick, as the number in front of its slash
    // gives the bar's place. If it read 12/45, the tick that ends the ledger step would be 13/45.
    const QString before = heard[ledger - 1];
    const QString after = QStringLiteral("%1/%2").arg(before.section(QLatin1Char('/'), 0, 0).toInt() + 1).arg(total);
    const qsizetype stepDone = heard.indexOf(after, ledger);
    // Asks for at least two ticks in the removal and two in the summing; this also keeps the loops
    // below from passing with nothing to check.
    ASSERT_TRUE(ledger + 2 < summing && summing + 2 < stepDone) << heard.mid(ledger).join(QLatin1Char(' ')).toStdString();
    for (qsizetype i = ledger + 1; i < stepDone; ++i)
        if (i != summing)
            EXPECT_EQ(heard[i], before) << i;
    // Starts at the second tick, so that both ends of each difference are ticks of the removal and
    // the stage's name is not one of them.
    for (qsizetype i = ledger + 2; i < summing; ++i)
        EXPECT_LE(sent[i] - sent[i - 1], 2u) << heard.mid(ledger, summing - ledger).join(QLatin1Char(' ')).toStdString();
}

// The year's deletions are copied from the write-ahead log into the file before the settlement
// returns, so the next write on the window's thread has none of them to copy.
TEST_F(NzjsTest, SettlementLeavesNothingInTheLogForTheNextWrite)
{
    if (isPostgres())
        GTEST_SKIP() << "SQLite's write-ahead log";
    // One transaction for all 2000 rows. They share a key, so the settlement deletes all but the
    // last, enough to put many pages into the log.
    runInTransaction([&] {
        for (int i = 0; i < 2000; ++i)
            addLedger("cj", QStringLiteral("2024-03-01"), QStringLiteral("100001"), 1, 5);
    });
    ASSERT_EQ(settleYear(2024, kToday), QString());
    execSql(QStringLiteral("insert into jxc_log (log_note) values ('after')"));
    QSqlQuery q(dm()->ADOConn());
    ASSERT_TRUE(q.exec(QStringLiteral("pragma wal_checkpoint(passive)")) && q.next());
    EXPECT_LE(q.value(1).toInt(), 5) << "frames in the log";
}

// Two administrators settle the same year at once: one settles, the other is refused.
TEST_F(NzjsTest, OfTwoWorkstationsOneSettles)
{
    // Stands in for another settlement of 2024: it writes a jxc_nj row while holding the posting
    // lock.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("insert into jxc_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) values ('2026-01-15', '2024', '采购进货单', 0, 0, 0)"));
    }, kPostingLockKey, 500);
    ASSERT_EQ(other.waitHeld(), QString());
    // The refusal depends on seeing the other side's row, so the check for a settled year has to
    // come after the wait for the lock; made earlier, it would find nothing.
    EXPECT_EQ(settleYear(2024, kToday), QStringLiteral("2024年已经结算过了，不能重复结算！"));
    other.join();
    EXPECT_EQ(count(QStringLiteral("jxc_nj")), 1);
}

// The settlement deletes the settled years' documents: it refuses while they hold what is still
// open, a sale's goods still to ship (with the outbound step) or a pending payment on a document,
// and settles once those are shipped, cancelled, approved or deleted.
TEST_F(NzjsTest, RefusesWhileTheYearHoldsGoodsToShipOrAPendingDocumentPayment)
{
    csSpck = QStringLiteral("1");
    addSale(QStringLiteral("S1"), QStringLiteral("2024-05-01"), 1, 8, 80);
    // What is still open is quantity less shipped less cancelled: 8 - 0 - 0 = 8 for S1. Cancelling
    // 8 later brings it to 0, as shipping 5 does for S3.
    execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=0, ls_qxsl=0 where gl_djh='S1'"));
    // Nothing open: a pending sale of the year (deleted with it), one shipped, one of the next year.
    addSale(QStringLiteral("S2"), QStringLiteral("2024-06-01"), 0, 5, 50);
    addSale(QStringLiteral("S3"), QStringLiteral("2024-07-01"), 1, 5, 50);
    execSql(QStringLiteral("update jxc_lsxssp set ls_cksl=5 where gl_djh='S3'"));
    addSale(QStringLiteral("S4"), QStringLiteral("2025-01-02"), 1, 5, 50);
    // gl_djh is the payment's own number, gl_djh2 the document it pays; k_check 0 leaves it
    // pending.
    const auto payment = [](const char* djh, const char* date, const char* document) {
        execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh, gl_djh2, k_djlx, k_type, k_ghskh, k_rq, k_sfje, k_yfje, k_check) "
                               "values (?, ?, 'FK', 'ghs', '100001', ?, 100, 0, 0)"),
                {QLatin1String(djh), QLatin1String(document), QLatin1String(date)});
    };
    // The payment's own date puts it into 2024, although the document it names is numbered for
    // 2025. The same document paid on 2025-01-02 below does not hold up the settlement.
    payment("FK2412310001", "2024-12-31", "CJ2501030001");
    payment("FK2412300001", "2024-12-30", "");  // a pending registration of no document goes with the year
    payment("FK2501020001", "2025-01-02", "CJ2501030001");
    // A refusal must come before anything is deleted: no summary rows, and all 4 sale lines and 3
    // payments still there.
    const auto untouched = [&] {
        EXPECT_EQ(count(QStringLiteral("jxc_nj")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_lsxssp")), 4);
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj")), 3);
    };

    // The pending payment is open as well, but goods still to ship are reported first, one problem
    // at a time.
    EXPECT_EQ(settleYear(2024, kToday), QStringLiteral("至少有一种商品没有完成出库，\n\n单据号：S1，商品编号：G1\n\n"
                                                       "请先出库或取消出库，然后再进行年终结算！"));
    untouched();
    // Its rest cancelled, the sale holds nothing open.
    execSql(QStringLiteral("update jxc_lsxssp set ls_qxsl=8 where gl_djh='S1'"));
    EXPECT_EQ(settleYear(2024, kToday),
              QStringLiteral("单据“FK2412310001”是未审核的单据付款，\n\n请先审核或删除该单据，然后再进行年终结算！"));
    untouched();

    execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=1 where gl_djh='FK2412310001'"));
    EXPECT_EQ(settleYear(2024, kToday), QString());
    // Only the payment of 2025 is left. The approved one and the pending one without a document go
    // with the year.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj")), 1);
}

TEST_F(NzjsTest, WindowAsksOffersABackupAndStopsWhenItFails)
{
    addReceipt(QStringLiteral("J1"), QStringLiteral("2024-05-01"), 1, 10, 100);
    TF_Nzjs w;
    w.FormActivate();
    // The window opens on the current year; the date range shown follows when the year is changed.
    EXPECT_EQ(w.tyear->value(), QDate::currentDate().year());
    w.tyear->setValue(2024);
    EXPECT_EQ(w.ldate->text(), QStringLiteral("2024-01-01至2024-12-31"));

    // No to the warning: nothing happens.
    prompt->answers = {Prompt::Answer::No};
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_EQ(count(QStringLiteral("jxc_nj")), 0);

    // The backup is wanted but fails: no settlement.
    QTemporaryDir dir;
    // A folder that does not exist makes the backup fail without touching the disk's contents.
    w.backupFolder = dir.filePath(QStringLiteral("missing"));
    prompt->clear();
    // The first answer accepts the warning, the second asks for the backup.
    prompt->answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_TRUE(prompt->last()->text.startsWith(QStringLiteral("备份失败！")));
    EXPECT_EQ(count(QStringLiteral("jxc_nj")), 0);
    // The button has to be usable again after the failure, so that the operator can try once more.
    EXPECT_TRUE(w.btnOk->isEnabled());

    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes, Prompt::Answer::No};
    EXPECT_TRUE(w.btnOkClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("结算完成！"));
    EXPECT_EQ(w.Q_Nzjs.rowCount(), 15);
    shot(w, QStringLiteral("nzjs"));
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 0);

    prompt->clear();
    // The refusal is the only prompt: a year already settled is turned down before the warning and
    // the backup offer.
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("2024年已经结算过了，不能重复结算！")});
}

}  // namespace
