/*
 * Runs sales and customer returns through approval against a test database and checks what the
 * posting wrote: stock rows, batches, goods ledger, cash journal, receivables, expenses, invoices
 * and log. The fixture lays down fixed stock and settings, its helpers insert pending documents,
 * and a test then approves them and reads the tables back through the query helpers. Settings such
 * as csKp and csXsjgts are shared state that steers the approval, so they have to be set before it
 * runs. Further tests cover the question asked before a shortfall is written off, rollback after a
 * failure, and two workstations approving one sale.
 */
#include <QDate>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"
#include "core/doc/dockinds.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "tests/support/testdb.h"

namespace {

// A sale or return line: goods, quantity in document units, price and cost per document unit,
// units per document unit (0 stores none, as lines imported from Excel), shipped quantity, gift
// mark, batch.
struct Line {
    const char* g;
    double sl, dj, cbj;
    // With 0 the helpers store NULL as the factor but work out the base quantity as if it were 1,
    // so 3 units stay 3.
    double zhxs = 1;
    // Used by sale() alone; customerReturn() ignores both this and the gift mark, so a return
    // cannot be made to look unshipped.
    double cksl = 1;
    const char* zp = "";
    const char* ph = "B1";
    const char* yxq = "2027-01";
};

// Each test starts from 20 of goods 10000001 at cost 5 in warehouse 100001, and no stock row at
// all for 10000002. Expected figures throughout the tests are derived from these numbers, so
// changing them here changes the results below.
class PostSpxsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        // The ledger rows and the sale header are later checked for this name as the checker.
        adminName = QStringLiteral("admin");
        csKp = QStringLiteral("0");
        // With "1" a difference between amount due and amount received goes on a discount line of
        // its own; with "0" it is spread over the lines. One test switches to "0" halfway.
        csXsjgts = QStringLiteral("1");
        // The lines below ship as they are sold (ls_cksl marks them shipped): no outbound step.
        csSpck = QStringLiteral("0");
        jeDigits = 2;
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_cgpl, g_xspl) values (?, '药品', 0, 5, 0, 0)"),
                    {QLatin1String(g)});
        // 20 of the first goods in stock at 5, in batch B1.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 20, 20, 5, 0)"));
        // The goods total has to agree with the stock row and the batch row, since the tests
        // compare the change of all three.
        execSql(QStringLiteral("update jxc_goods set g_kc=20 where g_sn='10000001'"));
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) values "
                               "('10000001', '100001', 'B1', '2027-01', '2025-01-01', '', 20, '2025-01-01')"));
        // Documents carry fixed dates in March 2025, but the check date in the ledger is the day
        // of approval, so it has to be taken from the clock.
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }

    // A pending sale to the default customer from the main warehouse, received on cash.
    void sale(const QString& djh, const std::vector<Line>& lines, double received, int jsfs = 1, const QVariantMap& extra = {})
    {
        double total = 0;
        for (const Line& l : lines) {
            // Amounts use document units, so 2 boxes at 80 make 160 whatever the unit factor. The
            // factor only enters the base quantity: with 10 per box, ls_zsl becomes 2 * 10 = 20.
            // The retail price is stored as 1.5 times the price, here 120 per box.
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_je, ls_zje, ls_cbj, ls_zcb, ls_lsj, g_zhxs, "
                                   "ls_dzl, ls_tax, ls_taxdj, ls_taxje, ls_cksl, t_zp, t_ph, t_yxq, t_scrq, t_mjph, a_name) values "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, 0, ?, ?, ?, ?, '2025-01-01', '', 'admin')"),
                    {djh, QLatin1String(l.g), l.sl, l.sl * (l.zhxs == 0 ? 1 : l.zhxs), l.dj, amount, amount, l.cbj, l.sl * l.cbj,
                     l.dj * 1.5, l.zhxs == 0 ? QVariant() : QVariant(l.zhxs), l.dj, l.cksl, QString::fromUtf8(l.zp),
                     QLatin1String(l.ph), QLatin1String(l.yxq)});
        }
        // The amount due is the sum of the lines, which keeps header and lines in balance unless
        // the caller overrides it. Status 0 is what makes the sale pending.
        QVariantMap header{{"gl_djh", djh},      {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                           {"ls_xsrq", "2025-03-01"}, {"ls_yfje", total}, {"ls_sfje", received}, {"ls_jsfs", jsfs},
                           {"ls_kmmc", "现金"},  {"ls_status", 0},    {"ls_yhje", 0},       {"ls_note", "备注"},
                           {"a_name", "admin"},  {"gl_djh2", "XD1"},  {"ls_yf", 0},         {"ls_bzf", 0},
                           {"ls_yffs", ""},      {"ls_fpje", 0},      {"ls_fpno", ""}};
        // Inserting an existing key replaces its value, so extra can override a default as well as
        // add a column.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            header.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_lsxsd"), header);
    }

    // A pending customer return; its header amounts are stored negative.
    void customerReturn(const QString& djh, const std::vector<Line>& lines, double refund, const QVariantMap& extra = {})
    {
        double total = 0;
        for (const Line& l : lines) {
            // The lines of a return stay positive and just the header is negated below; the
            // posting turns the quantity round when it writes the ledger.
            const double amount = l.sl * l.dj;
            total += amount;
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, th_cbj, th_zcb, th_lsj, g_zhxs, "
                                   "th_dzl, th_tax, th_taxdj, th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, gl_djh2) values "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 1, 0, ?, 0, ?, ?, '2025-01-01', '', 'admin', 'XS1')"),
                    {djh, QLatin1String(l.g), l.sl, l.sl * (l.zhxs == 0 ? 1 : l.zhxs), l.dj, amount, amount, l.cbj, l.sl * l.cbj,
                     l.zhxs == 0 ? QVariant() : QVariant(l.zhxs), l.dj, QLatin1String(l.ph), QLatin1String(l.yxq)});
        }
        // The caller passes the refund as a positive number: a refund of 30 on goods worth 100 is
        // stored as th_yfje -100 and th_sfje -30.
        QVariantMap header{{"gl_djh", djh},   {"kh_sn", "100001"},  {"ck_sn", "100001"},    {"u_sn", "1001"},
                           {"th_xsrq", "2025-03-05"}, {"th_yfje", -total}, {"th_sfje", -refund}, {"th_jsfs", 1},
                           {"th_kmmc", "现金"}, {"th_status", 0},    {"th_note", "退货"},     {"a_name", "admin"},
                           {"th_fpje", 0},    {"th_fpno", ""}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            header.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_xsthd"), header);
    }

    // A NULL result converts to 0, so a sum over no rows reads as 0 and a test cannot tell the two
    // apart here.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    // Table and condition are pasted into the statement as text; values that vary belong in
    // params, bound to the question marks in the condition.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
    double customerBalance() { return number(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")); }

    // Stock of a goods in the main warehouse: physical, book, sold, cost, goods total, batch B1.
    std::vector<double> stock(const char* g)
    {
        // The order of the six values is relied on by index: the change lists in the first test
        // follow it, and other tests read [0] as physical and [1] as book stock.
        const QString gSn = QLatin1String(g);
        return {number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {gSn}),
                number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {gSn}),
                number(QStringLiteral("select kc_xssl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {gSn}),
                number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100001'"), {gSn}),
                number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {gSn}),
                number(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn=? and ck_sn='100001' and t_ph='B1'"), {gSn})};
    }

    QString today;
};

// The cases run one after another on the same database, so each is measured as a change from the
// state the previous one left. Their order matters: the box of ten creates the stock row of
// 10000002 at cost 3, and the later boxes rely on that row being there.
TEST_F(PostSpxsTest, StockAndLedgerRowsOfSalesAndReturns)
{
    struct Case {
        const char* name;
        bool isReturn;
        Line line;
        // Has to name the same goods as the line, because stock is read by this number before and
        // after the approval.
        const char* g;
        // Change of physical, book and sold stock, the cost, the goods total and the batch.
        std::vector<double> change;
        // The ledger row: quantity, price, cost and retail price per base unit, profit, name.
        double glSl, glDj, glCbj, glLsj, glLr;
        // For a gift the ledger name is the goods name with the gift mark appended.
        const char* gName;
    };
    // Ledger figures are per base unit. For 2 boxes of ten at 80 with cost 30: quantity 20, price
    // 80 / 10 = 8, cost 30 / 10 = 3, retail 120 / 10 = 12, profit 20 * (8 - 3) = 100. A return of
    // one such box gives quantity -10 and profit -50. A line not yet shipped lowers the book stock
    // and raises the sold stock, but leaves physical stock, goods total and batch alone.
    const Case cases[] = {
        {"shipped at once", false, {"10000001", 5, 8, 5}, "10000001", {-5, -5, 5, 0, -5, -5}, 5, 8, 5, 12, 15, "药品"},
        {"waiting for its outbound document", false, {"10000001", 3, 8, 5, 1, 0}, "10000001", {0, -3, 3, 0, 0, 0}, 3, 8, 5, 12, 9, "药品"},
        {"any shipped quantity ships the whole line", false, {"10000001", 4, 8, 5, 1, 1}, "10000001", {-4, -4, 4, 0, -4, -4}, 4, 8, 5, 12, 12,
         "药品"},
        {"a gift takes stock like any line", false, {"10000001", 2, 0, 5, 1, 1, "(赠品)"}, "10000001", {-2, -2, 2, 0, -2, -2}, 2, 0, 5, 0,
         -10, "药品(赠品)"},
        {"a box of ten without a stock row", false, {"10000002", 2, 80, 30, 10}, "10000002", {-20, -20, 20, 3, -20, -20}, 20, 8, 3, 12, 100,
         "药品"},
        // Whole prices over a whole unit factor keep their fraction on every engine.
        {"a box of three at whole prices", false, {"10000002", 1, 10, 7, 3}, "10000002", {-3, -3, 3, 0, -3, -3}, 3, 3.333333, 2.333333, 5, 3,
         "药品"},
        {"an imported line without unit factor", false, {"10000001", 3, 7, 5, 0}, "10000001", {-3, -3, 3, 0, -3, -3}, 3, 7, 5, 10.5, 6,
         "药品"},
        {"a return comes back whatever was shipped", true, {"10000001", 3, 8, 5}, "10000001", {3, 3, -3, 0, 3, 3}, -3, 8, 5, 0, -9, "药品"},
        {"a return of a box of ten", true, {"10000002", 1, 80, 30, 10}, "10000002", {10, 10, -10, 0, 10, 10}, -10, 8, 3, 0, -50, "药品"},
        {"a return of a box of three at whole prices", true, {"10000002", 1, 10, 7, 3}, "10000002", {3, 3, -3, 0, 3, 3}, -3, 3.333333,
         2.333333, 0, -3, "药品"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across both kinds, so document numbers stay unique within the test.
        const QString djh = QStringLiteral("%1%2").arg(c.isReturn ? "XT" : "XS").arg(++n);
        const std::vector<double> before = stock(c.g);
        // This counter goes up by one for a return as well as for a sale, as the check after the
        // posting shows.
        const double xspl = number(QStringLiteral("select g_xspl from jxc_goods where g_sn=?"), {QLatin1String(c.g)});
        if (c.isReturn) {
            customerReturn(djh, {c.line}, 0);
            ASSERT_EQ(approveXsth(djh), DocResult::Done);
        } else {
            sale(djh, {c.line}, 0);
            ASSERT_EQ(approveSpxs(djh), DocResult::Done);
        }
        const std::vector<double> after = stock(c.g);
        // Index 3 is the cost. It moves once, from 0 to 3, when the first box creates the stock
        // row; the boxes of three cost 7 / 3 each and still leave it at 3.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i] - (i == 3 && before[i] == 0 ? 0 : before[i]), c.change[i], 1e-9) << i;
        EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_xspl from jxc_goods where g_sn=?"), {QLatin1String(c.g)}), xspl + 1);

        QSqlQuery& q = openSelect(QStringLiteral("select gl_flag, gl_sl, gl_dj, gl_cbj, gl_lsj, gl_lr, g_name, ghs_name, gl_checker, gl_chkrq, "
                                                 "gl_sqsl, gl_kc from jxc_goodslist where gl_djh=?"),
                                  {djh});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(c.isReturn ? "xt" : "xs"));
        const double values[] = {c.glSl, c.glDj, c.glCbj, c.glLsj, c.glLr};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(q.value(i + 1).toDouble(), values[i], 1e-9) << i;
        EXPECT_EQ(q.value(6).toString(), QString::fromUtf8(c.gName));
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("普通客户"));
        EXPECT_EQ(q.value(8).toString(), QStringLiteral("admin"));
        EXPECT_EQ(q.value(9).toString(), today);
        // The running stock of the ledger follows the book stock.
        EXPECT_NEAR(q.value(11).toDouble() - q.value(10).toDouble(), -c.glSl, 1e-9);
        // One document line must give exactly one ledger row.
        EXPECT_FALSE(q.next());
        // q is a reference to a query obtained from openSelect, so its result is closed before the
        // next case runs further statements.
        q.finish();
    }
    // Sales never change the average cost.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 5);
    // Seven of the cases are sales. Posting fills id2 with the line's own id and sets ls_qxsl to
    // 0, while a line that was never posted has NULL in id2.
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("id2=id and ls_qxsl=0")), 7);
}

// Each warehouse's stock totals, kept as its stock rows move, equal the sum over those rows after
// every posting (reversals: PostStockTest), and the month row written from them likewise.
TEST_F(PostSpxsTest, WarehouseStockTotalsEqualTheStockRowsThroughPostings)
{
    // Gives 10000002 stock in the second warehouse while it still has none in the main one, so a
    // total kept per goods instead of per warehouse would show up.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000002', '100002', 7, 7, 1.37, 0)"));
    // Compares the totals kept on the warehouse with sums taken afresh from the stock rows. Pass
    // posted as false after changing stock rows by hand: the month row is written by a posting, so
    // it would lag behind until the next one.
    const auto expectScanned = [&](const std::string& step, bool posted = true) {
        SCOPED_TRACE(step);
        // The left join keeps a warehouse in the result even when it has no row for March 2025,
        // the month of the documents.
        QSqlQuery& q = openSelect(QStringLiteral(
            "select c.ck_sn, c.ck_kcsl, c.ck_kczje, (select sum(kc_sl) from jxc_kcsp k where k.ck_sn=c.ck_sn), "
            "(select sum(kc_sl*kc_cbj) from jxc_kcsp k where k.ck_sn=c.ck_sn), j.js_sl, j.js_zje "
            "from jxc_ckxx c left join jxc_kcjs j on j.ck_sn=c.ck_sn and j.js_rq='2025-03' order by c.ck_sn"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const std::string ck = q.value(0).toString().toStdString();
            EXPECT_NEAR(q.value(1).toDouble(), q.value(3).toDouble(), 1e-6) << ck;
            EXPECT_NEAR(q.value(2).toDouble(), q.value(4).toDouble(), 1e-6) << ck;
            // The month row is compared for the main warehouse alone, as the documents here are
            // all posted there.
            if (posted && ck == "100001" && !q.value(5).isNull()) {
                EXPECT_NEAR(q.value(5).toDouble(), q.value(3).toDouble(), 1e-6) << ck;
                EXPECT_NEAR(q.value(6).toDouble(), q.value(4).toDouble(), 1e-6) << ck;
            }
        }
        q.finish();
        // Guards against an empty result, in which case the loop would check nothing and the test
        // would still pass.
        EXPECT_EQ(rows, 2);
    };
    expectScanned("at the start", false);
    // Afterwards the main warehouse holds 15 at 5 and -20 at 3, so its totals are -5 pieces and a
    // value of 75 - 60 = 15. Stock may go below zero, and the totals have to follow it there.
    sale(QStringLiteral("XS1"), {{"10000001", 5, 8, 5}, {"10000002", 2, 80, 30, 10}}, 0);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    expectScanned("a sale, one goods without a stock row");
    // The return carries cost 4.25 while the stock row stands at 5, so a total moved by the
    // document's cost instead of the row's would drift apart from the sum.
    customerReturn(QStringLiteral("XT1"), {{"10000001", 3, 8, 4.25}}, 0);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1")), DocResult::Done);
    expectScanned("a return");
    sale(QStringLiteral("XS2"), {{"10000001", 1.5, 8, 5}, {"10000002", 1, 80, 30, 10}}, 0);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS2")), DocResult::Done);
    expectScanned("a second sale");
    // Stock rows written by hand, moved to another warehouse and deleted count as well.
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=kc_cbj+0.5 where ck_sn='100001'"));
    // One update changes two warehouses: the 7 pieces leave 100002 and arrive in 100001, which
    // then has two rows for the same goods.
    execSql(QStringLiteral("update jxc_kcsp set ck_sn='100001' where ck_sn='100002' and g_sn='10000002'"));
    expectScanned("rows moved", false);
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn='10000002'"));
    expectScanned("rows deleted", false);
}

// Each case books goods worth 100, so the balance change is 100 less what was paid and less what
// was written off. With 90 received, mode 1 leaves 10 receivable, while mode 0 leaves 0 and
// records the 10 as a discount. Returns run the other way: -100 plus 30 paid back is -70.
TEST_F(PostSpxsTest, ReceivableCashInvoiceFreightAndLog)
{
    struct Case {
        const char* name;
        bool isReturn;
        double paid;
        // Reaches sales only; a return gets its settlement mode through extra, as th_jsfs.
        int jsfs;
        bool invoices;
        QVariantMap extra;
        // The journal amount is that of the goods payment itself; freight and packing have rows of
        // their own and are not included.
        double balanceChange, journal;
        // Freight and packing paid by this company each add an expense row and a journal row,
        // which makes 2 expenses and 1 + 2 = 3 journal rows. Freight paid by the customer adds
        // neither.
        int expenseRows, journalRows, invoiceRows;
    };
    // Goods worth 100 each time.
    const Case cases[] = {
        {"nothing received still writes a journal row", false, 0, 1, false, {}, 100, 0, 0, 1, 0},
        {"settled at the amount received: the rest is a discount", false, 90, 0, false, {}, 0, 90, 0, 1, 0},
        {"the rest stays receivable", false, 90, 1, false, {}, 10, 90, 0, 1, 0},
        {"invoice records on", false, 100, 1, true, {{"ls_fpje", 60}, {"ls_fpno", "FP7"}}, 0, 100, 0, 1, 1},
        {"the customer pays freight", false, 100, 1, false, {{"ls_yffs", "对方付运费"}, {"ls_yf", 8}}, 0, 100, 0, 1, 0},
        {"this company pays freight and packing", false, 100, 1, false, {{"ls_yffs", "我方付运费"}, {"ls_yf", 8}, {"ls_bzf", 5}}, 0, 100, 2,
         3, 0},
        {"a return paid back in part", true, 30, 1, false, {}, -70, -30, 0, 1, 0},
        {"a return settled mode 0 still lowers by the whole", true, 30, 0, true, {{"th_jsfs", 0}}, -70, -30, 0, 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks after the loop refer to D1 to D8 by number, so a case inserted in the middle
        // or moved shifts what they look at.
        const QString djh = QStringLiteral("D%1").arg(++n);
        // Set anew for each case, because the previous case may have left invoice records on.
        csKp = c.invoices ? QStringLiteral("1") : QStringLiteral("0");
        // All cases share one customer and the balance builds up, hence the difference instead of
        // a fixed figure.
        const double before = customerBalance();
        if (c.isReturn) {
            customerReturn(djh, {{"10000001", 10, 10, 5}}, c.paid, c.extra);
            ASSERT_EQ(approveXsth(djh), DocResult::Done);
        } else {
            sale(djh, {{"10000001", 10, 10, 5}}, c.paid, c.jsfs, c.extra);
            ASSERT_EQ(approveSpxs(djh), DocResult::Done);
        }
        EXPECT_NEAR(customerBalance() - before, c.balanceChange, 1e-9);
        // The type is part of the condition because a document with freight has several journal
        // rows.
        EXPECT_NEAR(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=? and xj_dlx=?"),
                           {djh, c.isReturn ? QStringLiteral("顾客退货") : QStringLiteral("商品销售")}),
                    c.journal, 1e-9);
        EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {djh}), c.expenseRows);
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {djh}), c.journalRows);
        EXPECT_EQ(count(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh=?"), {djh}), c.invoiceRows);
        EXPECT_EQ(getSqlValue(QStringLiteral("select k_type || k_djlx || k_djtxt from jxc_ysyfk where gl_djh=?"), {djh}),
                  c.isReturn ? QStringLiteral("khXT顾客退货单") : QStringLiteral("khXS商品销售单"));
    }
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_yhje from jxc_lsxsd where gl_djh='D2'")), 10);
    EXPECT_EQ(getSqlValue(QStringLiteral("select fy_lx || fy_kmmc || fy_note from jxc_yyfy where gl_djh='D6' and fy_lx='运费'")),
              QStringLiteral("运费现金销售单D6产生的运费"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn || ghs_name from jxc_xjyh where gl_djh='D6' and xj_dlx='费用付款' and xj_je=-5")),
              QStringLiteral("100001普通客户"));
    // Of the 100 sold, 60 were invoiced on the document, leaving 40.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select fp_ljje from jxc_fpdjb where gl_djh='D4'")), 40);
    EXPECT_EQ(getSqlValue(QStringLiteral("select fp_type || fp_djlx || fp_djtxt from jxc_fpdjb where gl_djh='D8'")),
              QStringLiteral("khXT顾客退货单"));
    // The newest row by date and then id must carry a running balance equal to the sum of all rows
    // of that account, freight and refunds included.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1")),
                     number(QStringLiteral("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'")));
    // The log wording differs by kind: a sale is logged as approved, a return as added.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("审核销售单D1，共1种商品")}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加销售退货单D7，共1种商品")}), 1);
    // The month of the documents holds the warehouse's current stock.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-03' and ck_sn='100001'")),
                     number(QStringLiteral("select sum(kc_sl) from jxc_kcsp where ck_sn='100001'")));
}

// Values confirmed at approval replace those stored on the pending document. The test covers how
// the difference between goods and money is then put on the lines, so that lines, header, ledger
// and customer balance agree.
TEST_F(PostSpxsTest, ApprovalBalancesTheReceivedAmountOnTheLines)
{
    SpxsApproval confirmed;
    confirmed.jsfs = 0;
    confirmed.sfje = 90;
    confirmed.kmmc = QStringLiteral("工行帐号");
    // 123 characters including a quote: the quote must get through to the database intact, and the
    // stored note is cut to 100.
    confirmed.note = QStringLiteral(" 改'") + QString(120, QLatin1Char('x'));

    // Discount mode: a discount line takes the difference; it has its ledger row only.
    sale(QStringLiteral("XS1"), {{"10000001", 6, 10, 5}, {"10000002", 4, 10, 5, 1, 1, "赠"}}, 0);
    // The lines come to 60 + 40 = 100 and 90 is confirmed, so a line of -10 under goods 00000000
    // makes up the difference. The 0 received in the header no longer counts.
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1"), &confirmed), DocResult::Done);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_note from jxc_lsxsd where gl_djh='XS1'")).size(), 100);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_yhje from jxc_lsxsd where gl_djh='XS1'")), 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh='XS1' and g_sn='00000000'")), -10);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='XS1' and g_sn='00000000'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn='00000000' and (kc_sl<>0 or kc_zsl<>0 or kc_xssl<>0)")), 0);
    // The discount line is not counted as a goods: the log speaks of 2, not 3.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("审核销售单XS1，共2种商品")}), 1);
    EXPECT_DOUBLE_EQ(customerBalance(), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='XS1' and xj_kmmc='工行帐号'")), 90);

    // Spread mode: the lines that are not gifts give up the difference, the header follows.
    csXsjgts = QStringLiteral("0");
    sale(QStringLiteral("XS2"), {{"10000001", 6, 10, 5}, {"10000001", 4, 10, 5}, {"10000002", 1, 5, 5, 1, 1, "赠"}}, 0);
    // The lines come to 60 + 40 + 5 = 105, so 10 has to be given up. The gift keeps its 5 and the
    // other lines fall from 100 to 90 together. Settlement mode and account carry over from the
    // first approval.
    confirmed.sfje = 95;
    ASSERT_EQ(approveSpxs(QStringLiteral("XS2"), &confirmed), DocResult::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where gl_djh='XS2'")), 95);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh='XS2' and t_zp<>''")), 5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh='XS2'")), 95);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh='XS2'")), 95);
    EXPECT_DOUBLE_EQ(customerBalance(), 0);

    // A return approved with the refund typed positive stores it negative.
    XsthApproval back;
    back.refund = 20;
    back.kmmc = QStringLiteral("现金");
    customerReturn(QStringLiteral("XT1"), {{"10000001", 2, 10, 5}}, 0);
    ASSERT_EQ(approveXsth(QStringLiteral("XT1"), &back), DocResult::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh='XT1'")), -20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='XT1'")), -20);
    EXPECT_DOUBLE_EQ(customerBalance(), 0);
    // A repeated approval is recognised and must not post again, which the single ledger row below
    // confirms.
    EXPECT_EQ(approveXsth(QStringLiteral("XT1"), &back), DocResult::AlreadyDone);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='XT1'")), 1);

    // A return's discount line has its ledger row only, as in purchase returns.
    const std::vector<double> before = stock("10000001");
    customerReturn(QStringLiteral("XT2"), {{"10000001", 1, 10, 5}, {"00000000", 0, 0, 0}}, 8);
    // The helper computes amounts as quantity times price and would leave this line at 0, so its
    // discount is written in afterwards.
    execSql(QStringLiteral("update jxc_xsthsp set th_zje=-2, th_je=-2 where g_sn='00000000'"));
    ASSERT_EQ(approveXsth(QStringLiteral("XT2")), DocResult::Done);
    // The ledger turns the sign of a return's amounts round, so -2 on the document becomes 2.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_je from jxc_goodslist where gl_djh='XT2' and g_sn='00000000'")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn='00000000' and (kc_sl<>0 or kc_zsl<>0 or kc_xssl<>0)")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn='00000000'")), 0);
    EXPECT_DOUBLE_EQ(stock("10000001")[0] - before[0], 1);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加销售退货单XT2，共1种商品")}), 1);
}

// Settled at the amount received, the approval writes off what the customer still owes: it asks
// first, naming the amount, and a No leaves the sale pending with nothing booked.
TEST_F(PostSpxsTest, AShortfallWrittenOffAsADiscountIsAskedAboutFirst)
{
    const QString question = QStringLiteral("未收的100.00元将作为优惠金额，是否继续？");
    // 300 due, 200 received, the rest a discount.
    sale(QStringLiteral("XS1"), {{"10000001", 10, 30, 5}}, 200, 0);
    // Without an answer the approval stops at the question and hands its text back in message.
    const DocOutcome asked = approveDocument(spxsKind(), QStringLiteral("XS1"));
    EXPECT_EQ(asked.result, DocResult::Question);
    EXPECT_EQ(asked.message, question);
    const ApproveAllOutcome no = approveAllDocuments(spxsKind(), {QStringLiteral("XS1")}, [](const QString&) { return false; });
    EXPECT_EQ(no.approved, 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS1'")).toInt(), 0);
    // Declining must leave neither a journal row nor a ledger row; the two counts are added so
    // that one check covers both.
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {QStringLiteral("XS1")})
                  + count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {QStringLiteral("XS1")}),
              0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_yhje from jxc_lsxsd where gl_djh='XS1'")), 0);

    // Collecting the questions proves that it is put once, not again when the approval is repeated
    // with the answer.
    QStringList asks;
    const ApproveAllOutcome yes = approveAllDocuments(spxsKind(), {QStringLiteral("XS1")}, [&](const QString& q) {
        asks << q;
        return true;
    });
    EXPECT_EQ(yes.approved, 1);
    EXPECT_EQ(asks, QStringList{question});
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select ls_yhje from jxc_lsxsd where gl_djh='XS1'")), 100);
    // 300 due is covered by 200 received and 100 written off.
    EXPECT_DOUBLE_EQ(customerBalance(), 0);

    // What the approver confirms counts: the rest kept receivable asks nothing, a lower amount
    // received with the rest written off names the new shortfall.
    sale(QStringLiteral("XS2"), {{"10000001", 1, 30, 5}}, 30, 0);
    // The header says settled in full by mode 0, but the confirmed mode 1 with 10 received wins:
    // nothing is asked and 30 - 10 = 20 stays receivable.
    DocApproval keep{1, 10, QStringLiteral("现金"), {}};
    EXPECT_EQ(approveDocument(spxsKind(), QStringLiteral("XS2"), {.confirmed = &keep}).result, DocResult::Done);
    EXPECT_DOUBLE_EQ(customerBalance(), 20);
    sale(QStringLiteral("XS3"), {{"10000001", 1, 30, 5}}, 30, 1);
    // The header alone, 30 received in mode 1, would raise no question. The confirmed values do:
    // 30 - 12.5 = 17.50.
    DocApproval writeOff{0, 12.5, QStringLiteral("现金"), {}};
    EXPECT_EQ(approveDocument(spxsKind(), QStringLiteral("XS3"), {.confirmed = &writeOff}).message,
              QStringLiteral("未收的17.50元将作为优惠金额，是否继续？"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS3'")).toInt(), 0);

    // The shortfall counts in whole cents: 300 - 299.996 = 0.004 rounds to nothing and is not
    // asked about, while 299.99 leaves 0.01 and is. The received flag chooses the wording, money
    // not received from a customer or money not paid out.
    const struct {
        int settlement;
        double owed, paid;
        bool received;
        const char* question;
    } cases[] = {
        {0, 300, 300, true, ""},
        {0, 300, 320, true, ""},  // more received than owed is no shortfall
        {1, 300, 200, true, ""},
        {0, 300, 299.996, true, ""},
        {0, 300, 299.99, true, "未收的0.01元将作为优惠金额，是否继续？"},
        {0, 80, 50, false, "未付的30.00元将作为优惠金额，是否继续？"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortfallQuestion(c.settlement, c.owed, c.paid, c.received), QString::fromUtf8(c.question)) << c.owed << " " << c.paid;
}

// The sale is dated 2025-03-01, before the two rows written here for April, so the posting has to
// insert itself ahead of them and carry its effect forward. The 20 pieces in stock have no ledger
// row, which is why the running stock starts at 0.
TEST_F(PostSpxsTest, BackDatedSaleRecomputesLaterLedgerRowsAndBalances)
{
    // A later receipt of the same goods and a later receivable of the customer.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je) values "
                           "('cj', 'CJ9', '2025-04-01', '10000001', '100001', 10, 50)"));
    execSql(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, gl_djh) values "
                           "('kh', '100001', '2025-04-01', 40, 0, 0, 0, 40, 'XS9')"));
    sale(QStringLiteral("XS1"), {{"10000001", 5, 10, 5}}, 20);
    ASSERT_EQ(approveSpxs(QStringLiteral("XS1")), DocResult::Done);
    // The receipt now follows the sale: 0 - 5 + 10.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_sqsl from jxc_goodslist where gl_djh='CJ9'")), -5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='CJ9'")), 5);
    // The sale leaves 50 - 20 = 30 receivable, and the later row's own 40 brings its running
    // balance to 70.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh='XS9'")), 70);
    // The balance on the customer ends at the last running total, so it includes the receivable
    // that was put into the ledger by hand.
    EXPECT_DOUBLE_EQ(customerBalance(), 70);
}

TEST_F(PostSpxsTest, FailureLeavesNoTraceAndTellsTheOperator)
{
    // Both documents have to be created up here, because a local variable named sale hides the
    // helper further down.
    sale(QStringLiteral("XS1"), {{"10000001", 5, 10, 5}}, 20);
    customerReturn(QStringLiteral("XT1"), {{"10000001", 5, 10, 5}}, 20);
    // Taken after the documents are inserted but before any approval, so that a later difference
    // can only come from a posting.
    const int journal = count(QStringLiteral("jxc_xjyh"));
    const int log = count(QStringLiteral("jxc_log"));
    const std::vector<double> stock0 = stock("10000001");
    // Called after each failure; it holds only while both documents are back at status 0.
    auto untouched = [&] {
        EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("0"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_xsthd where gl_djh='XT1'")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_log")), log);
        EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("id2 is not null")), 0);
        EXPECT_EQ(stock("10000001"), stock0);
        EXPECT_DOUBLE_EQ(customerBalance(), 0);
    };
    const QString failed = QStringLiteral("销售单“XS1”审核失败，单据、库存和账务都没有改变：\r\n\r\n");

    // The last step fails after stock, ledgers and money were written.
    execSql(QStringLiteral("drop table jxc_kcjs"));
    // The month row is written after stock, ledgers and money, so dropping its table makes the
    // approval fail as late as possible and gives the rollback the most to undo.
    const DocOutcome sale = approveDocument(spxsKind(), QStringLiteral("XS1"));
    const DocOutcome back = approveDocument(xsthKind(), QStringLiteral("XT1"));
    EXPECT_EQ(sale.result, DocResult::Failed);
    EXPECT_EQ(back.result, DocResult::Failed);
    untouched();
    EXPECT_TRUE(sale.message.startsWith(failed));
    EXPECT_TRUE(back.message.startsWith(QStringLiteral("销售退货单“XT1”审核失败")));
    // The table is needed again by the successful approval that ends this test.
    createTable(QStringLiteral("jxc_kcjs"));

    // The till posts inside its own payment: when the payment fails afterwards, the sale goes too.
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=1 where gl_djh='XS1'"));
    // postSpxs joins the transaction of its caller, so an error thrown after it has returned must
    // still take its rows away.
    EXPECT_THROW(runInTransaction([] {
                     postSpxs(QStringLiteral("XS1"));
                     throw DbError(QStringLiteral("付款失败"));
                 }),
                 DbError);
    // The status was set to 1 outside the transaction and so survives the rollback; untouched()
    // expects 0.
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS1'"));
    untouched();

    // What the posting refers to has gone: it is refused by name.
    struct Missing {
        const char* sql;
        QString reason;
        const char* restore;
    };
    // Each change points the sale at a number that does not exist. The second breaks two
    // references at once and expects both in a single message, so the check must not stop at the
    // first one found.
    const Missing missing[] = {
        {"update jxc_lsxsd set kh_sn='100009' where gl_djh='XS1'", QStringLiteral("销售单“XS1”的客户（编号：100009）已不存在，不能记账！"),
         "update jxc_lsxsd set kh_sn='100001' where gl_djh='XS1'"},
        {"update jxc_lsxsd set u_sn='1009', ck_sn='100009' where gl_djh='XS1'",
         QStringLiteral("销售单“XS1”的经办人（编号：1009）、仓库（编号：100009）已不存在，不能记账！"),
         "update jxc_lsxsd set u_sn='1001', ck_sn='100001' where gl_djh='XS1'"},
        {"update jxc_lsxssp set g_sn='19999999' where gl_djh='XS1'", QStringLiteral("销售单“XS1”中的商品（编号：19999999）已不存在，不能记账！"),
         "update jxc_lsxssp set g_sn='10000001' where gl_djh='XS1'"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.sql);
        execSql(QLatin1String(m.sql));
        const DocOutcome o = approveDocument(spxsKind(), QStringLiteral("XS1"), {.skipBarrier = true, .answeredAll = true});
        EXPECT_EQ(o.result, DocResult::Failed);
        untouched();
        EXPECT_EQ(o.message, failed + m.reason);
        // The broken reference was written before the approval began, so its rollback does not
        // repair it. Without this the next case, and the approval at the end, would fail for the
        // wrong reason.
        execSql(QLatin1String(m.restore));
    }
    const DocOutcome gone = approveDocument(xsthKind(), QStringLiteral("XT9"));
    EXPECT_EQ(gone.result, DocResult::Failed);
    EXPECT_EQ(gone.message, QStringLiteral("销售退货单“XT9”审核失败，单据、库存和账务都没有改变：\r\n\r\n销售退货单“XT9”不存在！"));
    // After all these failures the same sale can still be approved, and it posts a single ledger
    // row.
    EXPECT_EQ(approveDocument(spxsKind(), QStringLiteral("XS1")).result, DocResult::Done);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 1);
}

TEST_F(PostSpxsTest, TwoWorkstationsApprovingTheSameSalePostOnce)
{
    sale(QStringLiteral("XS1"), {{"10000001", 5, 10, 5}}, 20);
    sale(QStringLiteral("XS2"), {{"10000001", 5, 10, 5}}, 20);

    // The other workstation marks the sale inside its own transaction and commits a moment later;
    // this one approves meanwhile.
    int otherChanged = -1;
    // The inner callback keeps its own copy of djh, since it runs after the argument may be gone,
    // but writes otherChanged by reference. That variable starts at -1, so a callback that never
    // ran cannot be taken for one that changed 0 rows.
    auto otherWorkstation = [&](const QString& djh, int holdMs) {
        return std::make_unique<OtherWorkstation>(*this, [&otherChanged, djh](QSqlDatabase& db) {
            otherChanged = markSpxsApproved(db, djh, QStringLiteral("张三"), QStringLiteral("2025-03-02"));
            return true;
        }, 0, holdMs);
    };
    auto other = otherWorkstation(QStringLiteral("XS1"), 300);
    // Waits until the other side has marked the sale within its open transaction; starting earlier
    // would leave it to chance who comes first. An empty string means it got that far.
    ASSERT_EQ(other->waitHeld(), QString());
    const DocResult mine = approveSpxs(QStringLiteral("XS1"));
    // otherChanged may be read only once the other side has finished.
    other->join();
    EXPECT_EQ(otherChanged, 1);
    EXPECT_EQ(mine, DocResult::AlreadyDone);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_checker from jxc_lsxsd where gl_djh='XS1'")), QStringLiteral("张三"));
    // The other workstation marked the sale without posting it, so any ledger row would have been
    // written here by an approval that should have stepped back.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='XS1'")), 0);

    // This workstation first: the other one finds nothing left to approve.
    ASSERT_EQ(approveSpxs(QStringLiteral("XS2")), DocResult::Done);
    otherWorkstation(QStringLiteral("XS2"), 0)->join();
    EXPECT_EQ(otherChanged, 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_checker from jxc_lsxsd where gl_djh='XS2'")), QStringLiteral("admin"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='XS2'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='XS2'")), 1);
    // Book stock falls from 20 to 15 for XS2 alone; a second posting, or one for XS1, would take
    // it to 10.
    EXPECT_DOUBLE_EQ(stock("10000001")[1], 15);
}

}  // namespace
