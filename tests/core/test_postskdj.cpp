/*
 * Checks the approval of collections (SK) from customers and payments (FK) to suppliers.
 * registration() stores a pending document, then postSkdj() or postFkdj() marks it approved and
 * books it in the partner ledger and the cash journal, with a log entry. Both books carry running
 * balances in date order, so a back-dated document must also change the rows after it. The tests
 * also cover refusals, rollback after a late failure and two workstations approving the same
 * document.
 */
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/ledger/postskdj.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "tests/support/testdb.h"

namespace {

// Fixture whose documents are entered under one name and approved under another, adminName, so the
// tests can tell which of the two ends up in a column.
class PostSkdjTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
    }
    void TearDown() override
    {
        // The settings are cleared before the base fixture is torn down, the reverse of SetUp.
        clearSysVars();
        DbTest::TearDown();
    }

    // A registration entered by 张会计 for the default staff member, on the cash account.
    void registration(const QString& djh, const QString& kind, const QString& partner, const QString& date, double amount)
    {
        // Any kind other than SK is stored as a payment, with a supplier as the partner.
        const bool collection = kind == QLatin1String("SK");
        // The amount is stored positive for both kinds, and its direction in the cash journal
        // follows from which function posts it. k_check 0 marks the document as pending.
        insertRow(QStringLiteral("jxc_ysyfk_dj"),
                  {{"gl_djh", djh}, {"k_rq", date}, {"k_fkfs", "现金"}, {"k_yfje", 0}, {"k_sfje", amount}, {"k_qcje", 0}, {"k_yhje", 0},
                   {"k_ljje", 0}, {"k_flag", -1}, {"k_type", collection ? "kh" : "ghs"}, {"k_djlx", kind},
                   {"k_djtxt", collection ? "收款单" : "付款单"}, {"k_note", "货款"}, {"k_check", 0}, {"u_sn", "1001"},
                   {"a_name", "张会计"}, {"k_ghskh", partner}, {"gl_djh2", ""}});
    }

    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
};

// Books a collection dated before existing rows, repeats the approval, then books a payment, all
// in one database; each part builds on the balances left by the one before.
TEST_F(PostSkdjTest, BackDatedCollectionRecomputesLaterBalancesAndTheJournal)
{
    // The customer owes 100 and then 150 more in March; the cash account took 50 in March.
    for (const auto& [djh, yfje, ljje] : {std::tuple{"XS1", 100.0, 100.0}, std::tuple{"XS2", 150.0, 250.0}})
        execSql(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, gl_djh) values "
                               "('kh', '100001', '2025-03-01', ?, 0, 0, 0, ?, ?)"),
                {yfje, ljje, QLatin1String(djh)});
    // The sale's journal row starts with a running balance of 50, which is what the collection
    // must raise.
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) values "
                           "('2025-03-01', 'XS1', '商品销售', 50, 50, '1', '现金')"));
    // The opening row of the cash account is dated today; keep it out of the way.
    execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=''"));

    // Dated a month before the sales, so it becomes the first row of the ledger and both later
    // balances have to be recomputed.
    registration(QStringLiteral("SK1"), QStringLiteral("SK"), QStringLiteral("100001"), QStringLiteral("2025-02-01"), 300);
    ASSERT_EQ(postSkdj(QStringLiteral("SK1")), DocResult::Done);

    // With the collection first, the balances run 0 - 300 = -300, then -300 + 100 = -200, then
    // -200 + 150 = -50. The two sales share a date and must keep the order in which they were
    // inserted.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh='SK1'")), -300);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh='XS1'")), -200);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh='XS2'")), -50);
    // The setup wrote ledger rows without touching this column, so -50 has to come from the
    // recomputed ledger, whose last balance it equals.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")), -50);
    // The journal is recomputed in the same way: 300 + 50 = 350 on the later row.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where gl_djh='XS1'")), 350);
    // Joining with || yields null as soon as one column is null, so one comparison proves all six
    // columns filled.
    EXPECT_EQ(getSqlValue(QStringLiteral("select xj_dlx || u_name || ghs_sn || ghs_name || a_name || xj_chk from jxc_xjyh "
                                         "where gl_djh='SK1'")),
              QStringLiteral("收款单默认员工100001普通客户张会计1"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='SK1'")), 300);
    // The rows carry who entered the registration; the registration who approved it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name || k_djlx || k_type || k_fkfs from jxc_ysyfk where gl_djh='SK1'")),
              QStringLiteral("张会计SKkh现金"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select k_check || k_checker from jxc_ysyfk_dj where gl_djh='SK1'")), QStringLiteral("1admin"));
    // The amount is written without trailing zeros, as 300 here and 12.5 for the payment below.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("审核收款，客户：普通客户，金额：300")}), 1);

    // Approving again books nothing.
    EXPECT_EQ(postSkdj(QStringLiteral("SK1")), DocResult::AlreadyDone);
    // The result code alone wouldn't show a second booking, so the rows are counted too.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='SK1'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='SK1'")), 1);

    // A payment: the supplier's balance falls, money goes out.
    registration(QStringLiteral("FK1"), QStringLiteral("FK"), QStringLiteral("100001"), QStringLiteral("2025-03-02"), 12.5);
    ASSERT_EQ(postFkdj(QStringLiteral("FK1")), DocResult::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), -12.5);
    // The payment was registered as 12.5 and leaves the account, so the journal holds it negative.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='FK1' and xj_dlx='付款单'")), -12.5);
    // Dated a day after the sale, the payment continues from its balance: 350 - 12.5 = 337.5.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where gl_djh='FK1'")), 337.5);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("审核付款，供货商：普通供货商，金额：12.5")}), 1);
    // A customer and a supplier share the code: neither ledger touches the other.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")), -50);
}

// Covers refusals found by checking the document, then a database error later in the posting.
// After both, the marks, the ledger and the journal must be as before.
TEST_F(PostSkdjTest, MissingPartnerOrStaffIsRefusedAndNothingStays)
{
    registration(QStringLiteral("SK1"), QStringLiteral("SK"), QStringLiteral("100009"), QStringLiteral("2025-02-01"), 300);
    registration(QStringLiteral("FK1"), QStringLiteral("FK"), QStringLiteral("100001"), QStringLiteral("2025-02-01"), 300);
    // The partner of this payment exists, so the missing staff member is the one thing to report.
    execSql(QStringLiteral("update jxc_ysyfk_dj set u_sn='1009' where gl_djh='FK1'"));
    const int journal = count(QStringLiteral("jxc_xjyh"));
    try {
        postSkdj(QStringLiteral("SK1"));
        // Reached only if no exception was thrown; without it a wrongly accepted document would
        // pass this block unnoticed.
        ADD_FAILURE() << "posted";
    } catch (const PostingError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据“SK1”的客户（编号：100009）已不存在，不能记账！"));
    }
    try {
        postFkdj(QStringLiteral("FK1"));
        ADD_FAILURE() << "posted";
    } catch (const PostingError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据“FK1”的经办人（编号：1009）已不存在，不能记账！"));
    }
    // No registration has this number, which must raise an error and not be reported as already
    // approved.
    EXPECT_THROW(postSkdj(QStringLiteral("SK9")), PostingError);
    // A document left marked but not booked could never be posted again, so the mark has to vanish
    // with the rest.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("k_check<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);

    // A failure after the money was booked leaves nothing either.
    execSql(QStringLiteral("update jxc_ysyfk_dj set u_sn='1001' where gl_djh='FK1'"));
    execSql(QStringLiteral("drop table jxc_log"));
    EXPECT_THROW(postFkdj(QStringLiteral("FK1")), DbError);
    // Restores the table before the checks, leaving the schema complete for the rest of the test.
    createTable(QStringLiteral("jxc_log"));
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("k_check<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
    // The balance kept with the supplier must be rolled back as well, not just the ledger rows it
    // is derived from.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), 0);
}

// The other workstation only marks the collection, so a ledger row at the end could come only from
// the approval made here.
TEST_F(PostSkdjTest, TwoWorkstationsApprovingOneCollectionBookItOnce)
{
    registration(QStringLiteral("SK1"), QStringLiteral("SK"), QStringLiteral("100001"), QStringLiteral("2025-02-01"), 300);
    // The update applies only while the document is pending, with null counted as pending. It runs
    // on the other workstation's own connection.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_ysyfk_dj set k_check=1, k_checker='张三' where gl_djh='SK1' and coalesce(k_check,0)=0"));
    });
    // Approval starts only after the helper reports no error, or the two might not overlap and the
    // test would prove nothing.
    ASSERT_EQ(other.waitHeld(), QString());
    const DocResult mine = postSkdj(QStringLiteral("SK1"));
    other.join();
    EXPECT_EQ(mine, DocResult::AlreadyDone);
    // The losing approval must not replace the name of the one that came first.
    EXPECT_EQ(getSqlValue(QStringLiteral("select k_checker from jxc_ysyfk_dj where gl_djh='SK1'")), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
}

}  // namespace
