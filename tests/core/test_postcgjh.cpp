/*
 * Exercises the posting of purchase receipts through approveCgjh and tryApproveCgjh against a real
 * test database. A fixture builds the tables, inserts a pending header with its lines, and the
 * tests then approve it and read the results back with plain SQL from the goods ledger, stock,
 * batch, cash journal, payable, expense and invoice tables. Expected figures are worked out by
 * hand from quantities and prices, so a change in posting arithmetic shows up as a number. The
 * later tests cover rollback after a failure, two workstations approving the same receipt, and the
 * lock that a posting holds until its transaction ends.
 */
#include <QDate>
#include <QSqlQuery>
#include <future>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/postcgjh.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "tests/support/testdb.h"

namespace {

// A receipt line: goods, quantity in document units, price per document unit, units per
// document unit, batch number and expiry.
struct Line {
    const char* g;
    double sl, dj;
    // With a factor of 1 the base quantity equals the document quantity, so only tests about unit
    // conversion need to set it.
    double zhxs = 1;
    const char* ph = "";
    const char* yxq = "";
};

// Each test starts from freshly created tables and known settings. The tests change those settings
// freely, since SetUp assigns them again before the next one.
class PostCgjhTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        // Invoice records are off by default; the settlement test switches this to 1 for the case
        // that expects a row in jxc_fpdjb.
        csKp = QStringLiteral("0");
        // With 1 a settlement discount becomes an extra line of goods 00000000; with 0 it is taken
        // out of the existing lines. The approval dialog test covers both.
        csXsjgts = QStringLiteral("1");
        jeDigits = 2;
        // Stock, average cost and purchase count start at zero, so whatever the tests later read
        // from these columns was put there by a posting.
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_cgpl) values (?, '药品', 0, 0, 0)"), {QLatin1String(g)});
        // Same text format as the stored check date, so the two can be compared as strings.
        today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }

    // A pending receipt of the default supplier, staff member and warehouse, paid from cash.
    void receipt(const QString& jSn, const QString& date, const std::vector<Line>& lines, double paid, int jsfs = 1,
                 const QVariantMap& extra = {})
    {
        // Becomes the payable in the header. It is the plain sum of quantity times price, so a
        // test that edits line amounts afterwards must correct j_yfje itself.
        double total = 0;
        for (const Line& l : lines) {
            const double amount = l.sl * l.dj;
            total += amount;
            // Quantity is stored twice, in document units and in base units. Two boxes of ten at
            // 50 give jh_sl 2, jh_zsl 20 and jh_zje 100; the price stays per box.
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                                   "jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, ?, 0, ?, ?, "
                                   "'2025-01-01', '', 'admin')"),
                    {jSn, QLatin1String(l.g), l.sl, l.sl * l.zhxs, l.dj, amount, amount, l.zhxs, l.dj, QLatin1String(l.ph),
                     QLatin1String(l.yxq)});
        }
        // Status 0 marks the receipt as pending; approval turns it into 1.
        QVariantMap header{{"j_sn", jSn},        {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                           {"j_jhrq", date},     {"j_yfje", total},    {"j_sfje", paid},    {"j_jsfs", jsfs},
                           {"j_kmmc", "现金"},   {"j_status", 0},      {"j_yhje", 0},       {"j_note", "备注"},
                           {"a_name", "admin"},  {"j_sn2", "NO-1"},    {"j_yf", 0},         {"j_bzf", 0},
                           {"j_yffs", ""},       {"j_fpje", 0},        {"j_fpno", ""}};
        // Inserting an existing key into a QVariantMap replaces its value, so extra overrides the
        // defaults above and can also add columns they lack.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            header.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_jhd"), header);
    }

    // A null value converts to 0 here, so tests that care whether a row exists use count as well.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    // The table and condition are pasted into the SQL text, while values for question marks travel
    // separately in params.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
    // The balance is a running figure for the supplier, so a test with several receipts has to
    // compare it before and after each one.
    double supplierBalance() { return number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")); }

    QString today;
};

// A whole price over a whole unit factor: SQLite keeps both as integers and would divide them as such.
TEST_F(PostCgjhTest, LedgerPricePerBaseUnitKeepsItsFraction)
{
    // Two units at 12 with five base units in each: 12 / 5 is 2.4, where integer division would
    // give 2.
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 2, 12, 5}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    EXPECT_NEAR(number(QStringLiteral("select gl_dj from jxc_goodslist where gl_djh='CJ1'")), 2.4, 1e-9);
}

// Follows two receipts of the same goods and batch through the tables they touch. The first is
// worth 55 with 20 paid, the second 70 and fully paid.
TEST_F(PostCgjhTest, TwoReceiptsMoveStockAverageCostPayableAndCash)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 10, 5.5, 1, "B1", "2027-01"}}, 20);
    receipt(QStringLiteral("CJ2"), QStringLiteral("2025-03-02"), {{"10000001", 10, 7, 1, "B1", "2027-01"}}, 70);
    EXPECT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
    EXPECT_EQ(approveCgjh(QStringLiteral("CJ2")), DocResult::Done);

    // Ordering by id gives the rows in the order they were posted.
    QSqlQuery& q = openSelect(QStringLiteral("select gl_flag, gl_sqsl, gl_kc, gl_pjjj, gl_kczje, gl_dj, gl_checker, gl_chkrq, gl_djh2, ck_name, "
                                             "ghs_name, u_name from jxc_goodslist order by id"));
    // Stock before, stock after, average cost, stock value and unit price. The second row starts
    // from the 10 left by the first: (55 + 70) / 20 = 6.25.
    const double expected[2][5] = {{0, 10, 5.5, 55, 5.5}, {10, 20, 6.25, 125, 7}};
    for (const auto& e : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("cj"));
        // Column 0 is the flag checked above, hence the shift by one.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(q.value(i + 1).toDouble(), e[i], 1e-9) << i;
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("admin"));
        EXPECT_EQ(q.value(7).toString(), today);
        EXPECT_EQ(q.value(8).toString(), QStringLiteral("NO-1"));
        EXPECT_EQ(q.value(9).toString(), QStringLiteral("主仓库"));
        EXPECT_EQ(q.value(10).toString(), QStringLiteral("普通供货商"));
        EXPECT_EQ(q.value(11).toString(), QStringLiteral("默认员工"));
    }
    EXPECT_FALSE(q.next());
    // The query is held by reference and stays open until finished; ending it here keeps its
    // result set from lying open while further statements and another approval run.
    q.finish();

    // 55 - 20 from the first receipt and 70 - 70 from the second.
    EXPECT_DOUBLE_EQ(supplierBalance(), 35);
    // The newest row by date and then id carries the running balance: -20 - 70 = -90.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1")), -90);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_dlx='采购进货' and xj_je=-20 and gl_djh='CJ1'")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_xssl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001'")), 6.25);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000001'")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn='10000001'")), 6.25);
    // The last purchase price is simply that of the second receipt, not an average.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_scjj from jxc_goods where g_sn='10000001'")), 7);
    // Counts purchase lines rather than receipts: here two receipts with one line each, while the
    // stock test reaches the same 2 from a single receipt with two lines of this goods.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), 2);
    // Both receipts name the same batch number and expiry, so they add up in one batch row instead
    // of making two.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='B1' and t_yxq='2027-01'")), 20);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 1);
    // The month of the back-dated receipts holds the warehouse's current stock.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-03' and ck_sn='100001'")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-03' and ck_sn='100001'")), 125);
    // Joins status, checker and check date into one string, so a single comparison covers all
    // three.
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status || j_checker || j_chkrq from jxc_jhd where j_sn='CJ2'")),
              QStringLiteral("1admin") + today);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加进货单CJ2，共1种商品")}), 1);
    // Posting fills id2 with the line's own id. The failure test relies on this, taking a null id2
    // as the sign of an unposted line.
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("id2=id and jh_qxsl=0")), 2);

    // Approving again posts nothing.
    EXPECT_EQ(approveCgjh(QStringLiteral("CJ2")), DocResult::AlreadyDone);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 2);
}

TEST_F(PostCgjhTest, SettlementInvoiceAndFreightRows)
{
    // Each case is one receipt worth 100 with its own settlement terms. balanceChange is what the
    // supplier is owed afterwards, yhje the discount recorded in the header.
    struct Case {
        const char* name;
        double paid;
        int jsfs;
        bool invoices;
        QVariantMap extra;
        double balanceChange, yhje;
        int expenseRows, journalRows, invoiceRows;
    };
    // With jsfs 0 the unpaid 10 becomes a discount and the balance stays put; with 1 it is added
    // to the balance. Each freight or packing amount this company pays adds one expense row and
    // one journal row beside the purchase row, so paying both gives 2 and 3.
    const Case cases[] = {
        {"nothing paid still writes a journal row", 0, 1, false, {}, 100, 0, 0, 1, 0},
        {"settled at the amount paid: the rest is a discount", 90, 0, false, {}, 0, 10, 0, 1, 0},
        {"remainder stays payable", 90, 1, false, {}, 10, 0, 0, 1, 0},
        {"invoice records on", 100, 1, true, {{"j_fpje", 60}, {"j_fpno", "FP7"}}, 0, 0, 0, 1, 1},
        {"the other side pays freight", 100, 1, false, {{"j_yffs", "对方付运费"}, {"j_yf", 8}}, 0, 0, 0, 1, 0},
        {"this company pays packing only", 100, 1, false, {{"j_yffs", "我方付运费"}, {"j_bzf", 5}}, 0, 0, 1, 2, 0},
        {"this company pays both", 100, 1, false, {{"j_yffs", "我方付运费"}, {"j_yf", 8}, {"j_bzf", 5}}, 0, 0, 2, 3, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers follow the order of the cases, and the checks after the loop pick out CJ4
        // and CJ6 by number. Inserting or moving a case means changing those too.
        const QString jSn = QStringLiteral("CJ%1").arg(++n);
        csKp = c.invoices ? QStringLiteral("1") : QStringLiteral("0");
        receipt(jSn, QStringLiteral("2025-03-01"), {{"10000001", 10, 10}}, c.paid, c.jsfs, c.extra);
        // All seven receipts share one database, so the balance carries over from case to case and
        // only the difference is meaningful.
        const double before = supplierBalance();
        ASSERT_EQ(approveCgjh(jSn), DocResult::Done);
        EXPECT_NEAR(supplierBalance() - before, c.balanceChange, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select j_yhje from jxc_jhd where j_sn=?"), {jSn}), c.yhje, 1e-9);
        EXPECT_EQ(count(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh=?"), {jSn}), c.expenseRows);
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=?"), {jSn}), c.journalRows);
        EXPECT_EQ(count(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh=?"), {jSn}), c.invoiceRows);
        // The amount paid leaves the account, hence the minus sign.
        EXPECT_NEAR(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=? and xj_dlx='采购进货'"), {jSn}), -c.paid, 1e-9);
    }
    // The packing expense books on cash and the default department, its journal row on the
    // account that paid.
    EXPECT_EQ(getSqlValue(QStringLiteral("select fy_lx || fy_kmmc || de_sn || fy_note from jxc_yyfy where gl_djh='CJ6'")),
              QStringLiteral("包装费现金100001采购单CJ6产生的包装费"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select fy_je from jxc_yyfy where gl_djh='CJ6'")), -5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='CJ6' and xj_dlx='费用付款'")), -5);
    // The invoice row: payable 100, invoiced 60.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select fp_ljje from jxc_fpdjb where gl_djh='CJ4'")), 40);
    EXPECT_EQ(getSqlValue(QStringLiteral("select fp_no || fp_djlx || fp_djtxt || fp_check from jxc_fpdjb where gl_djh='CJ4'")),
              QStringLiteral("FP7CJ采购进货单1"));
    // Every journal row on the cash account carries a correct running balance.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1")),
                     number(QStringLiteral("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'")));
}

TEST_F(PostCgjhTest, StockRowsCostsUnitsAndTheDiscountLine)
{
    // Existing stock 10 at 5; book stock of the second goods below zero.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 10, 10, 5, 0)"));
    // A negative stock row with a cost of its own, so the new average must be taken from -10 * 3 =
    // -30 and not from zero.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000002', '100001', -10, -10, 3, 0)"));
    // A later sale in the ledger is corrected by the back-dated receipt.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je) values "
                           "('xs', 'XS1', '2025-03-20', '10000001', '100001', 4, 80)"));
    // Two lines of one goods, a box of ten at 50, and the discount line.
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"),
            {{"10000001", 6, 7}, {"10000002", 2, 50, 10}, {"10000001", 4, 7}, {"00000000", 0, 0}}, 0);
    // The helper can only write quantity times price, which is 0 for this line, so the -5 is set
    // by hand. The null unit factor checks that posting does not depend on one for this line.
    execSql(QStringLiteral("update jxc_jhsp set jh_zje=-5, jh_je=-5, g_zhxs=null where g_sn='00000000'"));
    // The payable counts the discount line, as a saved receipt's does.
    execSql(QStringLiteral("update jxc_jhd set j_yfje=j_yfje-5 where j_sn='CJ1'"));
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);

    // 10 at 5 plus 10 at 7.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001'")), 6);
    // Book stock -10 + 20 is above zero: (-30 + 100) / 10.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000002'")), 7);
    // The box price 50 divided by ten units. The ledger counts 20 base units in gl_sl and keeps
    // the 2 boxes in gl_sysl.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_dj from jxc_goodslist where g_sn='10000002'")), 5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_sl from jxc_goodslist where g_sn='10000002'")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select gl_sysl from jxc_goodslist where g_sn='10000002'")), 2);
    // The goods total started at zero and the stock row inserted above did not raise it, so it
    // shows just the 6 + 4 received.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000001'")), 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), 2);

    // The ledger of the first goods: its two lines, then the sale at the new average.
    QSqlQuery& q = openSelect(QStringLiteral("select gl_sqsl, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn='10000001' "
                                             "order by gl_kdrq, id"));
    // The ledger is computed from its own rows, and the 10 pieces at 5 exist only in the stock
    // table. That is why it starts at 0 and its average is 7, while the stock row's is 6. The sale
    // was inserted without these columns; the posting fills them in: 10 - 4 = 6, worth 42.
    const double ledger[3][4] = {{0, 6, 7, 42}, {6, 10, 7, 70}, {10, 6, 7, 42}};
    for (const auto& e : ledger) {
        ASSERT_TRUE(q.next());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q.value(i).toDouble(), e[i], 1e-9) << i;
    }
    q.finish();

    // The discount line has its ledger row but touches no stock, goods total or batch.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn='00000000' and gl_je=-5")), 1);
    // A stock row for the pseudo-goods may exist as long as its quantity is zero.
    EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn='00000000' and kc_sl<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("g_sn='00000000'")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_kc from jxc_goods where g_sn='00000000'")), 0);
    // Three kinds although the receipt has four lines.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加进货单CJ1，共3种商品")}), 1);
}

TEST_F(PostCgjhTest, ApprovalDialogSettlementBalancesTheLines)
{
    // Values confirmed in the dialog take precedence over the header: the receipts below are
    // stored with jsfs 1, nothing paid and the cash account.
    CgjhApproval confirmed;
    confirmed.jsfs = 0;
    confirmed.sfje = 90;
    confirmed.kmmc = QStringLiteral("工行帐号");
    // The stored note is expected to be 100 characters of x, so blanks are trimmed before the cut;
    // cutting first would leave 98. The quote lies beyond the cut.
    confirmed.note = QStringLiteral("  ") + QString(120, QLatin1Char('x')) + QStringLiteral("'");

    // Discount mode: a line of the pseudo-goods takes the difference.
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 10, 6}, {"10000002", 10, 4}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ1"), &confirmed), DocResult::Done);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_note from jxc_jhd where j_sn='CJ1'")), QString(100, QLatin1Char('x')));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select j_yhje from jxc_jhd where j_sn='CJ1'")), 10);
    // The lines come to 60 + 40 = 100 and 90 is paid, so the added line is -10 and nothing remains
    // owed.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select jh_zje from jxc_jhsp where j_sn='CJ1' and g_sn='00000000'")), -10);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CJ1' and g_sn='00000000'")), 1);
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select xj_je from jxc_xjyh where gl_djh='CJ1' and xj_kmmc='工行帐号'")), -90);

    // Spread mode: the lines give up the difference and the header follows them.
    csXsjgts = QStringLiteral("0");
    receipt(QStringLiteral("CJ2"), QStringLiteral("2025-03-01"), {{"10000001", 10, 6}, {"10000002", 10, 4}}, 0);
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ2"), &confirmed), DocResult::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(jh_zje) from jxc_jhsp where j_sn='CJ2'")), 90);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select j_yfje from jxc_jhd where j_sn='CJ2'")), 90);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select j_yhje from jxc_jhd where j_sn='CJ2'")), 10);
    // 5.5 over 10 pieces is 55, so this line gives up 5 of its 60 and the other line the remaining
    // 5. A split in proportion to the amounts would give 5.4.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select jh_dj from jxc_jhsp where j_sn='CJ2' and g_sn='10000001'")), 5.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh='CJ2'")), 90);
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
}

TEST_F(PostCgjhTest, FailureLeavesNoTraceAndTellsTheOperator)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 10, 5.5}}, 20);
    // Counted beforehand because these tables need not be empty; the check is that the failures
    // add nothing.
    const int journal = count(QStringLiteral("jxc_xjyh"));
    const int log = count(QStringLiteral("jxc_log"));
    // Run after each failed approval of CJ1, it looks at the tables a posting writes to, so a step
    // that escaped the rollback is noticed.
    auto untouched = [&] {
        EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_xjyh")), journal);
        EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn<>'00000000'")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 0);
        EXPECT_EQ(count(QStringLiteral("jxc_log")), log);
        EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("id2 is not null")), 0);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000001'")), 0);
        EXPECT_DOUBLE_EQ(supplierBalance(), 0);
    };
    const QString failed = QStringLiteral("进货单“CJ1”审核失败，单据、库存和账务都没有改变：\r\n\r\n");

    // The last step fails after stock, ledgers and money were written.
    execSql(QStringLiteral("drop table jxc_kcjs"));
    DocOutcome o = tryApproveCgjh(QStringLiteral("CJ1"));
    EXPECT_EQ(o.result, DocResult::Failed);
    untouched();
    // What follows the fixed opening depends on the error that stopped the posting, so only the
    // opening is compared.
    EXPECT_TRUE(o.message.startsWith(failed));
    // Put back so that the next attempts fail for their own reason and the final one can succeed.
    createTable(QStringLiteral("jxc_kcjs"));

    // What the posting refers to has gone: it is refused by name.
    struct Missing {
        const char* sql;
        QString reason;
        const char* restore;
    };
    // The second case removes two references at once: the message must name both, not stop at the
    // first.
    const Missing missing[] = {
        {"update jxc_jhd set ghs_sn='100009' where j_sn='CJ1'", QStringLiteral("进货单“CJ1”的供货商（编号：100009）已不存在，不能记账！"),
         "update jxc_jhd set ghs_sn='100001' where j_sn='CJ1'"},
        {"update jxc_jhd set u_sn='1009', ck_sn='100009' where j_sn='CJ1'",
         QStringLiteral("进货单“CJ1”的经办人（编号：1009）、仓库（编号：100009）已不存在，不能记账！"),
         "update jxc_jhd set u_sn='1001', ck_sn='100001' where j_sn='CJ1'"},
        {"update jxc_jhsp set g_sn='19999999' where j_sn='CJ1'", QStringLiteral("进货单“CJ1”中的商品（编号：19999999）已不存在，不能记账！"),
         "update jxc_jhsp set g_sn='10000001' where j_sn='CJ1'"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.sql);
        execSql(QLatin1String(m.sql));
        o = tryApproveCgjh(QStringLiteral("CJ1"));
        EXPECT_EQ(o.result, DocResult::Failed);
        untouched();
        EXPECT_EQ(o.message, failed + m.reason);
        // Undone before the next case, or the reasons would pile up in one message.
        execSql(QLatin1String(m.restore));
    }
    o = tryApproveCgjh(QStringLiteral("CJ9"));
    EXPECT_EQ(o.result, DocResult::Failed);
    EXPECT_EQ(o.message, QStringLiteral("进货单“CJ9”审核失败，单据、库存和账务都没有改变：\r\n\r\n进货单“CJ9”不存在！"));
    // With everything in place again it posts.
    EXPECT_EQ(tryApproveCgjh(QStringLiteral("CJ1")).result, DocResult::Done);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 1);
}

TEST_F(PostCgjhTest, TwoWorkstationsApprovingTheSameReceiptPostOnce)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 10, 5.5}}, 20);
    receipt(QStringLiteral("CJ2"), QStringLiteral("2025-03-01"), {{"10000001", 10, 5.5}}, 20);

    // The other workstation marks the receipt inside its own transaction and commits a moment
    // later; this one approves meanwhile.
    int otherChanged = -1;
    // The document number is captured by value because the callback may outlive this call;
    // otherChanged is captured by reference and must outlive the workstation object.
    auto otherWorkstation = [&](const QString& djh, int holdMs) {
        return std::make_unique<OtherWorkstation>(*this, [&otherChanged, djh](QSqlDatabase& db) {
            otherChanged = markCgjhApproved(db, djh, QStringLiteral("张三"), QStringLiteral("2025-03-02"));
            return true;
        }, 0, holdMs);
    };
    auto other = otherWorkstation(QStringLiteral("CJ1"), 300);
    // Waits until the other side holds its change. Without this the approval below could get in
    // first and the test would check the wrong order.
    ASSERT_EQ(other->waitHeld(), QString());
    const DocResult mine = approveCgjh(QStringLiteral("CJ1"));
    // The callback writes otherChanged, so it is read only after the other side has ended.
    other->join();
    EXPECT_EQ(otherChanged, 1);
    EXPECT_EQ(mine, DocResult::AlreadyDone);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_checker from jxc_jhd where j_sn='CJ1'")), QStringLiteral("张三"));
    // The other side only set the mark and this side backed out, so neither wrote a ledger row.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CJ1'")), 0);

    // This workstation first: the other one's marking finds nothing left to approve.
    ASSERT_EQ(approveCgjh(QStringLiteral("CJ2")), DocResult::Done);
    otherWorkstation(QStringLiteral("CJ2"), 0)->join();
    // The variable still held 1 from the first half, so 0 shows that the second marking ran and
    // matched no row.
    EXPECT_EQ(otherChanged, 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_checker from jxc_jhd where j_sn='CJ2'")), QStringLiteral("admin"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh='CJ2'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh='CJ2'")), 1);
}

TEST_F(PostCgjhTest, APostingHoldsOffOtherWritersUntilItCommits)
{
    receipt(QStringLiteral("CJ1"), QStringLiteral("2025-03-01"), {{"10000001", 10, 5.5}}, 20);
    const DbTarget target = isPostgres() ? DbConnection::parse(qEnvironmentVariable("PHARVEL_DB"))
                                         : DbConnection::parse(tempDir->filePath(QStringLiteral("jxc.db")));
    // A separate connection in the same thread. Nothing asked of it below may wait for the lock,
    // since the transaction that holds it could then never go on.
    QSqlDatabase other = DbConnection::open(target, QStringLiteral("ws3"));
    // Whether the other workstation could start a posting now, without waiting.
    auto otherMayPost = [&] {
        QSqlQuery q(other);
        if (isPostgres()) {
            q.exec(QStringLiteral("set search_path to ") + pgSchema);
            // The advisory lock taken here belongs to the transaction and has no unlock call of
            // its own; the rollback below gives it back if it was obtained.
            other.transaction();
            q.prepare(QStringLiteral("select pg_try_advisory_xact_lock(?)"));
            q.addBindValue(kPostingLockKey);
            const bool got = q.exec() && q.next() && q.value(0).toBool();
            q.finish();
            other.rollback();
            return got;
        }
        // With no busy timeout SQLite reports a held write lock at once. Begin immediate asks for
        // that lock straight away, where a plain begin would wait until the first write.
        q.exec(QStringLiteral("pragma busy_timeout=0"));
        const bool got = q.exec(QStringLiteral("begin immediate"));
        if (got)
            q.exec(QStringLiteral("rollback"));
        return got;
    };
    // On PostgreSQL the lock is the server's, which the tests running beside this one take too: that
    // this posting let it go is asked of its own connection's locks, whoever holds it next.
    const qint64 backend = isPostgres() ? getSqlValue(QStringLiteral("select pg_backend_pid()")).toLongLong() : 0;
    auto thisHoldsTheLock = [&] {
        if (!isPostgres())
            return !otherMayPost();
        QSqlQuery q(other);
        // PostgreSQL shows a 64-bit advisory key in two halves, the high 32 bits in classid and
        // the low 32 in objid, with objsubid 1 for this form. A key of 5 would appear as 0 and 5;
        // the shift joins the halves again.
        q.prepare(QStringLiteral("select count(*) from pg_locks where locktype='advisory' and objsubid=1 and granted and pid=? and "
                                 "((cast(classid as bigint) << 32) | cast(objid as bigint))=?"));
        q.addBindValue(backend);
        q.addBindValue(kPostingLockKey);
        return q.exec() && q.next() && q.value(0).toInt() == 1;
    };
    // The outer transaction keeps the posting uncommitted while the lock is examined. A failed
    // ASSERT in here leaves only the lambda, so the checks and the cleanup after it still run.
    runInTransaction([&] {
        ASSERT_EQ(approveCgjh(QStringLiteral("CJ1")), DocResult::Done);
        EXPECT_FALSE(otherMayPost());
        EXPECT_TRUE(thisHoldsTheLock());
    });
    EXPECT_FALSE(thisHoldsTheLock());
    // Qt expects no QSqlDatabase object to refer to a connection when it is removed, so the handle
    // is emptied before the close.
    other = QSqlDatabase();
    DbConnection::close(QStringLiteral("ws3"));
}

}  // namespace
