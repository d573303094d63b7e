/*
 * Checks what approving a purchase return does to stock, average cost, batches, the supplier's
 * balance, the cash journal and the invoice register. The fixture creates the tables, stock() and
 * returnDoc() write the starting rows straight into them, an approval or posting function runs,
 * and the results are read back with SQL. Signs matter throughout: return lines are stored
 * positive, header amounts negative, and cash refunded by the supplier enters the journal
 * positive. Besides the normal bookings, the tests cover rollback after a failure, two
 * workstations approving one return, amounts out of range and lines that must be refused.
 */
#include <QDate>
#include <QSqlQuery>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <future>
#include <thread>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"

namespace {

// A return line: goods, quantity in document units, price per document unit, units per document
// unit, and its batch.
struct Line {
    // The cases fill this struct by position, so reordering its fields would silently change their
    // meaning.
    const char* g;
    double sl, dj;
    // Base quantity is sl * zhxs: one box with a factor of 10 moves 10 base units, and a price of
    // 60 per box becomes 6 per base unit.
    double zhxs = 1;
    // The default batch and expiry are those stock() writes, so a line that doesn't name them
    // draws on the existing batch; "P2" names one the warehouse has no row for.
    const char* ph = "P1";
    const char* yxq = "2027-06";
};

// Fixture for one warehouse and one supplier, both coded 100001. A test calls stock() first and
// returnDoc() next, then approves; the helpers write rows directly and post nothing themselves.
class PostCgthTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the table creation and the inserts below need
        // its database.
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        csKp = QStringLiteral("1");
        jeDigits = 2;
        // The last purchase price 4.4 and the supplier 100009 differ from the prices and the
        // supplier of the returns, so a posting that overwrote either would show up.
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_cgpl, g_scjj, ghs_sn) "
                                   "values (?, '药品', 0, 0, 5, 4.4, '100009')"),
                    {QLatin1String(g)});
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the settings go first, the base fixture last.
        clearSysVars();
        DbTest::TearDown();
    }

    // Stock of a goods in the main warehouse, all of it in batch P1.
    void stock(const char* g, double sl, double cbj)
    {
        // The quantity goes into both kc_sl and kc_zsl, and the approval is expected to keep the
        // two equal. The helper inserts and never updates, so call it once per goods.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', ?, ?, ?, 0)"),
                {QLatin1String(g), sl, sl, cbj});
        // The goods' own total and cost are set to the warehouse figures, which holds because the
        // stock lies in this one warehouse.
        execSql(QStringLiteral("update jxc_goods set g_kc=?, g_pjjj=? where g_sn=?"), {sl, cbj, QLatin1String(g)});
        // Batch number, expiry, production date and the empty t_mjph equal what returnDoc() writes
        // for a default line, so both describe the same batch.
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                               "values (?, '100001', 'P1', '2027-06', '2025-06-01', '', ?, '2025-01-01')"),
                {QLatin1String(g), sl});
    }

    // A pending return from the main warehouse to the default supplier; header amounts negative.
    void returnDoc(const QString& djh, const std::vector<Line>& lines, double yfje, double sfje, int jsfs = 1)
    {
        // The header isn't derived from the lines: the caller passes yfje as minus the sum of the
        // line amounts and sfje as minus the refund, such as -60 and -50 for ten units at 6 with
        // 50 paid back.
        for (const Line& l : lines) {
            // Quantity and price are both per document unit, so the unit factor must stay out of
            // the amount: 1 box at 60 is 60, not 600.
            const double amount = l.sl * l.dj;
            execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, g_zhxs, th_dzl, th_tax, "
                                   "th_taxdj, th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, gl_djh2) values (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, "
                                   "0, ?, ?, '2025-06-01', '', 'admin', '')"),
                    {djh, QLatin1String(l.g), l.sl, l.sl * l.zhxs, l.dj, amount, amount, l.zhxs, l.dj, QLatin1String(l.ph),
                     QLatin1String(l.yxq)});
        }
        // th_status 0 marks the return as not yet approved; a completed approval turns it to 1.
        insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", djh},     {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"th_thrq", "2025-03-01"}, {"th_yfje", yfje}, {"th_sfje", sfje},  {"th_jsfs", jsfs},
                                              {"th_kmmc", "现金"}, {"th_status", 0},    {"th_note", "退货"}, {"a_name", "admin"},
                                              {"th_fpje", 0},      {"th_fpno", ""},      {"th_hkje", 0},      {"th_qk", 0}});
    }

    // A null converts to 0, so a sum over no rows reads as 0 too; where the presence of a row
    // matters, the tests use count() as well.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        // Table and condition are pasted into the statement, while values travel separately in
        // params. The two-string form of arg() fills both places in one pass, so a percent sign
        // inside the condition isn't taken for a marker.
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
    // A negative balance means the supplier owes us: goods worth 60 returned with 50 refunded give
    // -10.
    double supplierBalance() { return number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")); }
};

// Runs the complete approval on one table of cases and compares each booked figure. The cases
// share one database, so the loop clears the documents and resets the balances before each.
TEST_F(PostCgthTest, ReturnsMoveStockCostPayableCashAndBatches)
{
    struct Case {
        const char* what;
        // A negative value makes the loop skip stock(), which differs from a row holding zero: the
        // approval then has to create the stock row itself.
        double stockBefore;  // < 0: no stock row in the warehouse
        double cbjBefore;
        std::vector<Line> lines;
        double yfje, sfje;
        // batchAfter is the sum over the goods' batches. The balance is yfje - sfje, as in -60 +
        // 50 = -10, and the journal amount is -sfje.
        double kcAfter, cbjAfter, cgplAfter, batchAfter, balance, journal;
    };
    // In the first case 20 units at 5 are worth 100; ten leave at 6 and take 60, so the other ten
    // carry 40, or 4 each. With no units left there is nothing to divide by, and the cost is
    // expected to be the return price 6. With no stock row, quantity and batch fall to -3 at the
    // return price 7. g_cgpl drops by one per line, from 5 to 3 with two lines.
    const Case cases[] = {
        // The goods leave at their return price; the rest of the stock carries the rest of the value.
        {"refund", 20, 5, {{"10000001", 10, 6}}, -60, -50, 10, 4, 4, 10, -10, 50},
        {"no refund", 20, 5, {{"10000001", 10, 6}}, -60, 0, 10, 4, 4, 10, -60, 0},
        {"all the stock", 10, 5, {{"10000001", 10, 6}}, -60, -60, 0, 6, 4, 0, 0, 60},
        {"no stock row", -1, 0, {{"10000001", 3, 7}}, -21, 0, -3, 7, 4, -3, -21, 0},
        // A box of ten at 60: ten base units leave at 6 each.
        {"unit factor", 20, 5, {{"10000001", 1, 60, 10}}, -60, 0, 10, 4, 4, 10, -60, 0},
        // The second batch is unknown in the warehouse: it goes negative.
        {"two lines", 20, 5, {{"10000001", 2, 5}, {"10000001", 3, 5, 1, "P2", "2026-01"}}, -25, 0, 15, 5, 3, 15, -25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of an earlier case would otherwise be counted again, as the document number CT1 is
        // used each time.
        for (const char* t : {"jxc_tkc", "jxc_goodslist", "jxc_ysyfk", "jxc_xjyh", "jxc_fpdjb", "jxc_thd", "jxc_thsp", "jxc_log"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
        // The row of the difference goods 00000000 is spared, since no case here returns it.
        execSql(QStringLiteral("delete from jxc_kcsp where g_sn<>'00000000'"));
        execSql(QStringLiteral("update jxc_goods set g_cgpl=5, g_kc=0, g_scjj=4.4, ghs_sn='100009' where g_sn='10000001'"));
        // The approval moves this balance by the document's amount, so it must start at zero for
        // the expected figures to hold.
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=0"));
        if (c.stockBefore >= 0)
            stock("10000001", c.stockBefore, c.cbjBefore);
        returnDoc(QStringLiteral("CT1"), c.lines, c.yfje, c.sfje);

        // ASSERT ends the test at the first approval that doesn't complete, as the figures below
        // would mean nothing.
        ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);

        EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), c.kcAfter, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), c.kcAfter, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), c.cbjAfter, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), c.cgplAfter, 1e-6);
        // For two lines, P1 falls from 20 to 18 and the unknown P2 stands at -3, which together
        // make 15.
        EXPECT_NEAR(number(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000001'")), c.batchAfter, 1e-6);
        EXPECT_NEAR(supplierBalance(), c.balance, 1e-6);
        // The last purchase price and supplier stay those of the last receipt.
        EXPECT_NEAR(number(QStringLiteral("select g_scjj from jxc_goods where g_sn='10000001'")), 4.4, 1e-6);
        EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_goods where g_sn='10000001'")), QStringLiteral("100009"));
        // One cash row on the account, money in, also when nothing was refunded.
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh='CT1' and xj_dlx='采购退货' and xj_kmmc='现金'")), 1);
        // A refund is stored as -50 in the header and reaches the journal as +50.
        EXPECT_NEAR(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='CT1'")), c.journal, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select k_yfje from jxc_ysyfk where gl_djh='CT1' and k_djlx='CT' and k_djtxt='采购退货单'")),
                    c.yfje, 1e-6);
        // The invoice register takes the full payable and keeps its negative sign; the refund
        // doesn't reduce it.
        EXPECT_NEAR(number(QStringLiteral("select fp_yfje from jxc_fpdjb where gl_djh='CT1' and fp_djlx='CT'")), c.yfje, 1e-6);
        // Ledger rows carry the line values negated, their unit price per base unit.
        EXPECT_NEAR(number(QStringLiteral("select sum(gl_sl) from jxc_goodslist where gl_djh='CT1' and gl_flag='ct'")),
                    c.kcAfter - std::max(c.stockBefore, 0.0), 1e-6);
        double amount = 0;
        for (const Line& l : c.lines)
            amount += l.sl * l.dj;
        // The amounts are summed from the lines, so a row booked with a rounded or wrongly scaled
        // price would break the equality.
        EXPECT_NEAR(number(QStringLiteral("select sum(gl_je) from jxc_goodslist where gl_djh='CT1'")), -amount, 1e-6);
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh='CT1'")), QStringLiteral("1"));
    }
    // These two checks stand after the loop and see the last case, whose two lines both cost 5.
    EXPECT_NEAR(number(QStringLiteral("select gl_dj from jxc_goodslist where gl_djh='CT1' order by id limit 1")), 5, 1e-6);
    // Both lines are of the same goods, yet the log says 2: it counts lines, not distinct goods.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note like '增加采购退货单CT1，共2种商品'")), QStringLiteral("1"));
}

TEST_F(PostCgthTest, LedgerPricePerBaseUnitKeepsItsFraction)
{
    stock("10000001", 20, 5);
    returnDoc(QStringLiteral("CT1"), {{"10000001", 2, 12, 5}}, -24, 0);
    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);
    // A document unit of 5 at 12 gives 12 / 5 = 2.4 per base unit; a price cut to whole units
    // would be 2.
    EXPECT_NEAR(number(QStringLiteral("select gl_dj from jxc_goodslist where gl_djh='CT1'")), 2.4, 1e-9);
}

TEST_F(PostCgthTest, TheDifferenceLineGetsItsLedgerRowOnly)
{
    stock("10000001", 20, 5);
    // The difference goods gets a stock row at zero, so that a posting which wrongly moved its
    // stock would change a visible figure.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('00000000', '100001', 0, 0, 0, 0)"));
    // A whole-receipt return copies the receipt's difference line, which has no unit factor.
    returnDoc(QStringLiteral("CT1"), {{"10000001", 10, 6}, {"00000000", 1, -2, 0, "", "0000-00"}}, -58, -58);
    // returnDoc() stores the factor as 0, and this turns it into null. The price per base unit
    // then can't come from a division by the factor, and the line must keep its own price of -2.
    execSql(QStringLiteral("update jxc_thsp set g_zhxs=null where g_sn='00000000'"));

    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CT1' and g_sn='00000000'")), 1);
    EXPECT_NEAR(number(QStringLiteral("select gl_dj from jxc_goodslist where gl_djh='CT1' and g_sn='00000000'")), -2, 1e-6);
    // Quantity, cost, purchase count and total stay at zero, and no batch appears. The line takes
    // part in the money alone: 60 - 2 = 58.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='00000000'")), 0, 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='00000000'")), 0, 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='00000000'")), 0, 1e-6);
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn='00000000'")), 0, 1e-6);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn='00000000'")), 0);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 10, 1e-6);
}

TEST_F(PostCgthTest, FailureOrAMissingPartnerLeavesTheReturnPendingAndNothingPosted)
{
    stock("10000001", 20, 5);
    returnDoc(QStringLiteral("CT1"), {{"10000001", 10, 6}}, -60, -50);
    // The journal may already hold an opening row for the cash account, so the test compares with
    // this count and not with zero.
    const int journal = count(QStringLiteral("jxc_xjyh"));
    // Run after each failed attempt. The refund must read -50 still, although the attempts carry a
    // confirmed refund of 30: the header change has to be undone together with the bookings.
    auto untouched = [&] {
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh='CT1'")), QStringLiteral("0"));
        EXPECT_NEAR(number(QStringLiteral("select th_sfje from jxc_thd where gl_djh='CT1'")), -50, 1e-6);
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
        EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 20, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001'")), 20, 1e-6);
        EXPECT_NEAR(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), 5, 1e-6);
    };
    const QString failed = QStringLiteral("采购退货单“CT1”审核失败，单据、库存和账务都没有改变：\r\n\r\n");
    const CgthApproval confirmed{30, QStringLiteral("银行"), QStringLiteral("改")};

    // The approval needs this table, so dropping it makes a statement fail partway. It is created
    // again below, or the later attempts would fail for this reason and not their own.
    execSql(QStringLiteral("drop table jxc_kcjs"));
    DocOutcome o = tryApproveCgth(QStringLiteral("CT1"), &confirmed);
    EXPECT_EQ(o.result, DocResult::Failed);
    // Only the opening of the message is compared, since what follows here is the database's own
    // error text.
    EXPECT_TRUE(o.message.startsWith(failed));
    untouched();
    createTable(QStringLiteral("jxc_kcjs"));

    struct Missing {
        const char* sql;
        QString reason;
        const char* restore;
    };
    // Each entry breaks one kind of reference and names the statement that repairs it. The updates
    // need no condition because the database holds a single return. The second entry breaks staff
    // and warehouse together, and both must be listed in one message.
    const Missing missing[] = {
        {"update jxc_thd set ghs_sn='100009'", QStringLiteral("采购退货单“CT1”的供货商（编号：100009）已不存在，不能记账！"),
         "update jxc_thd set ghs_sn='100001'"},
        {"update jxc_thd set u_sn='1009', ck_sn='100009'",
         QStringLiteral("采购退货单“CT1”的经办人（编号：1009）、仓库（编号：100009）已不存在，不能记账！"),
         "update jxc_thd set u_sn='1001', ck_sn='100001'"},
        {"update jxc_thsp set g_sn='19999999'", QStringLiteral("采购退货单“CT1”中的商品（编号：19999999）已不存在，不能记账！"),
         "update jxc_thsp set g_sn='10000001'"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.sql);
        execSql(QLatin1String(m.sql));
        o = tryApproveCgth(QStringLiteral("CT1"), &confirmed);
        EXPECT_EQ(o.result, DocResult::Failed);
        EXPECT_EQ(o.message, failed + m.reason);
        untouched();
        // Repaired before the next round so that each message reports one entry's fault, and so
        // that the final approval can succeed.
        execSql(QLatin1String(m.restore));
    }

    // The approver's refund (entered positive), account and remark land with the approval.
    ASSERT_EQ(tryApproveCgth(QStringLiteral("CT1"), &confirmed).result, DocResult::Done);
    // The refund is entered as 30 and stored as -30, replacing the -50 of the draft.
    EXPECT_NEAR(number(QStringLiteral("select th_sfje from jxc_thd where gl_djh='CT1'")), -30, 1e-6);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_kmmc from jxc_thd where gl_djh='CT1'")), QStringLiteral("银行"));
    EXPECT_NEAR(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='CT1' and xj_kmmc='银行'")), 30, 1e-6);
    // The balance follows the confirmed refund, not the draft: -60 + 30 = -30. The draft's 50
    // would have left -10.
    EXPECT_NEAR(supplierBalance(), -30, 1e-6);
    // Approving again changes nothing.
    EXPECT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::AlreadyDone);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CT1'")), 1);
}

// Only one of two concurrent approvals may book. The other thread marks the return but posts
// nothing, so any ledger row or stock change found at the end would come from the approval that
// should have stood back.
TEST_F(PostCgthTest, TwoWorkstationsApprovingTheSameReturnPostOnce)
{
    stock("10000001", 20, 5);
    returnDoc(QStringLiteral("CT1"), {{"10000001", 10, 6}}, -60, 0);
    // The second connection must reach the same database as the fixture: the server named in the
    // environment, or the SQLite file in the temporary directory.
    const DbTarget target = isPostgres() ? DbConnection::parse(qEnvironmentVariable("PHARVEL_DB"))
                                         : DbConnection::parse(tempDir->filePath(QStringLiteral("jxc.db")));
    const QString schema = pgSchema;
    const bool postgres = isPostgres();
    std::promise<void> marked;
    int otherChanged = -1;
    // The other workstation marks the return in its own transaction and commits a moment later.
    std::thread other([&] {
        {
            // Qt allows a connection to be used only in the thread that created it, so this one is
            // opened here. The inner block destroys the handle and the query before the connection
            // is closed by name.
            QSqlDatabase db = DbConnection::open(target, QStringLiteral("ws2"));
            QSqlQuery q(db);
            if (postgres) {
                // The search path belongs to a session, so the new connection has to be pointed at
                // the test's schema before it can find the tables.
                q.exec(QStringLiteral("set search_path to ") + schema);
                db.transaction();
            } else {
                // SQLite takes the write lock at once with this form, not at the first write, so
                // the mark is made while the lock is held.
                q.exec(QStringLiteral("begin immediate"));
            }
            otherChanged = markCgthApproved(db, QStringLiteral("CT1"), QStringLiteral("张三"), QStringLiteral("2025-03-02"));
            // Signalled after the mark but before the commit. The pause then keeps the transaction
            // open while the main thread starts its approval, which has to wait and then find the
            // return already marked.
            marked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (postgres)
                db.commit();
            else
                q.exec(QStringLiteral("commit"));
        }
        DbConnection::close(QStringLiteral("ws2"));
    });
    marked.get_future().wait();
    const DocResult mine = approveCgth(QStringLiteral("CT1"));
    // Joining comes before the checks, because otherChanged is written by the thread and its
    // connection must be closed before teardown.
    other.join();
    EXPECT_EQ(otherChanged, 1);
    EXPECT_EQ(mine, DocResult::AlreadyDone);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_checker from jxc_thd where gl_djh='CT1'")), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CT1'")), 0);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 20, 1e-6);
}

}  // namespace

namespace {

// A figure no money column keeps exactly, as the postings name it; `fits` when it books.
struct MoneyCase {
    // Must be spelled exactly as the posting prints the amount, since it is built into the
    // expected message.
    const char* what;
    double amount;
    // The word "big" stands for the long range message built in the test; other text is used as it
    // is.
    const char* fault;  // empty: it books
};

}  // namespace

// Every money step of the postings (cash journal, payable or receivable, invoice register) refuses
// an amount that is no number or beyond what a column keeps exactly, and writes nothing; so does
// the binding of any statement for infinity and NaN. A figure just inside books.
TEST_F(PostCgthTest, MoneyNoColumnKeepsIsRefusedByEveryMoneyStep)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The limit itself is refused: 1000000000 fails in either sign, while 999999999.99 books.
    const QString big = QStringLiteral("超出允许的范围（须小于1000000000）");
    const MoneyCase cases[] = {
        {"inf", inf, "无效"}, {"-inf", -inf, "无效"}, {"nan", nan, "无效"}, {"1000000000", 1e9, "big"},
        {"-1000000000", -1e9, "big"}, {"12345678901234", 12345678901234, "big"}, {"999999999.99", 999999999.99, ""}, {"-1", -1, ""},
    };
    // The steps are called directly with a header filled by hand, so no return has to be stored.
    // The lambdas below hold it by reference, so it must outlive them.
    PostingHeader h;
    h.djh = QStringLiteral("CT1");
    h.date = QStringLiteral("2025-03-01");
    h.partnerSn = QStringLiteral("100001");
    h.partnerName = QStringLiteral("供货商");
    h.uSn = QStringLiteral("1001");
    h.kmmc = QStringLiteral("现金");
    const struct {
        const char* table;
        std::function<void(double)> post;
    } steps[] = {
        {"jxc_xjyh", [&](double a) { postCashJournal(h, QStringLiteral("采购退货"), a); }},
        {"jxc_ysyfk", [&](double a) { postPartnerLedger(h, QStringLiteral("ghs"), QStringLiteral("CT"), QStringLiteral("采购退货单"), a, 0); }},
        {"jxc_fpdjb", [&](double a) { postInvoice(h, QStringLiteral("ghs"), QStringLiteral("CT"), QStringLiteral("采购退货单"), a, 0); }},
    };
    for (const auto& step : steps) {
        for (const MoneyCase& c : cases) {
            SCOPED_TRACE(std::string(step.table) + ", " + c.what);
            // Taken anew for each case, because the two amounts that book leave their rows behind
            // for the next step of the loop.
            const int before = count(QLatin1String(step.table));
            QString refused;
            try {
                // Each call gets its own transaction, so a refusal undoes that call alone and the
                // next case starts clean.
                runInTransaction([&] { step.post(c.amount); });
            } catch (const DbError& e) {
                refused = e.message();
            }
            const QString fault = QLatin1String(c.fault) == QLatin1String("big") ? big : QString::fromUtf8(c.fault);
            // For -inf the expected text is 单据“CT1”的金额“-inf”无效，不能记账！; an empty fault expects no
            // exception at all.
            EXPECT_EQ(refused, fault.isEmpty() ? QString()
                                               : QStringLiteral("单据“CT1”的金额“") + QLatin1String(c.what) + QStringLiteral("”") + fault
                                                     + QStringLiteral("，不能记账！"));
            EXPECT_EQ(count(QLatin1String(step.table)), before + (fault.isEmpty() ? 1 : 0));
        }
    }
    // No statement stores infinity or NaN, whoever writes it.
    const int journal = count(QStringLiteral("jxc_xjyh"));
    // These go through execSql and not through a posting step, so the refusal must come from
    // binding the value.
    for (const double v : {inf, -inf, nan})
        EXPECT_THROW(execSql(QStringLiteral("insert into jxc_xjyh (xj_je, xj_kmmc) values (?, '现金')"), {v}), DbError) << v;
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
    // One infinite running balance would make the whole sum infinite, so the sum checks all rows
    // at once.
    EXPECT_TRUE(std::isfinite(number(QStringLiteral("select sum(xj_ljje) from jxc_xjyh"))));
}

// A return whose goods line no return editor writes (stored by an earlier version, or typed into a
// notice it was imported from) is not booked: a negative line would bring the goods the other
// way, an absurd one books billions. Nothing moves; the difference line may be negative.
TEST_F(PostCgthTest, AReturnWithALineNoEditorWritesIsNotBooked)
{
    stock("10000001", 20, 5);
    // In the last case both factors are within range and only their product, 999999 * 1152 =
    // 1151998848, exceeds the limit; checking quantity and price alone wouldn't catch it.
    const struct {
        const char* what;
        Line line;
        const char* refusal;
    } cases[] = {
        {"price -1", {"10000001", 2, -1}, "的数量或单价小于0，不能审核！"},
        {"quantity -1", {"10000001", -1, 6}, "的数量或单价小于0，不能审核！"},
        {"14-digit price", {"10000001", 1, 12345678901234}, "的数量、单价或金额超出允许的范围，不能审核！"},
        {"amount over 10^9", {"10000001", 999999, 1152}, "的数量、单价或金额超出允许的范围，不能审核！"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refused returns stay in the tables, so each case takes a new number, CT1 to CT4.
        const QString djh = QStringLiteral("CT%1").arg(++n);
        // The header is computed from the line, so the two agree and the line is the sole reason
        // for refusal.
        returnDoc(djh, {c.line}, -c.line.sl * c.line.dj, 0);
        const int journal = count(QStringLiteral("jxc_xjyh")), ledger = count(QStringLiteral("jxc_ysyfk"));
        QString refused;
        try {
            // postCgth() is called without the approval around it, so the refusal arrives as an
            // exception and not as a DocResult.
            postCgth(djh);
        } catch (const ApprovalRefusal& e) {
            refused = e.message();
        }
        EXPECT_EQ(refused, QStringLiteral("采购退货单“") + djh + QStringLiteral("”中商品“药品”") + QString::fromUtf8(c.refusal));
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), ledger);
        EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 20, 1e-6);
    }
    // A negative difference line beside goods at their price books as before.
    returnDoc(QStringLiteral("CT9"), {{"10000001", 2, 6}, {"00000000", 1, -2}}, -10, 0);
    // The price of -2 that is refused for ordinary goods is accepted for 00000000; the header is
    // -(2 * 6 - 2) = -10.
    EXPECT_NO_THROW(postCgth(QStringLiteral("CT9")));
    // Two units leave the 20, which also shows that the four refused returns took nothing.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 18, 1e-6);
}
