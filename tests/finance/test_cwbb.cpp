/*
 * Checks two money statements against a test database: an operating statement with all-time and
 * period figures, and a balance sheet at a chosen date. The fixture's helpers insert ledger,
 * journal and expense rows directly, a build call stores the statement in a shared working table,
 * and lines() reads it back. The stored lines are figures of that moment, so the tests build again
 * after adding rows. The later tests cover the partner and document selects, and two operators
 * using the working table at once.
 */
#include <QSqlQuery>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/sysvars.h"
#include "finance/cwbbrules.h"
#include "tests/support/testdb.h"

namespace {

// Line number, caption, all-time (or at-the-date) amount, period amount.
using Line = std::tuple<QString, QString, double, double>;

class CwbbTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        execSql("update jxc_xjyh set xj_rq='2020-01-01' where xj_dlx='期初金额'");
        // Only the cash account to begin with: the accounts below are the test's own.
        execSql("delete from jxc_xjyh where xj_kmmc<>'现金'");
        execSql("delete from jxc_yhzh where yh_name<>'现金'");
    }

    // The statement select gives caption, period, all-time and number, so the columns are
    // rearranged into a Line, where the all-time amount comes before the period amount. Rows keep
    // the order of the select, which the comparisons rely on.
    QList<Line> lines()
    {
        const SqlText s = statementLinesSql();
        QList<Line> out;
        QSqlQuery& q = openSelect(s.sql, s.params);
        while (q.next())
            out << Line{q.value(3).toString(), q.value(0).toString(), q.value(2).toDouble(), q.value(1).toDouble()};
        q.finish();
        return out;
    }
    // The row goes in with a running balance of 0, and reCalcYsyfk then works out the balances
    // from its date on. A receipt or payment passes owed as 0 and puts its amount in paid.
    void ledger(const QString& type, const QString& partner, const QString& djlx, const QString& date, double owed, double paid)
    {
        execSql("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, u_sn, gl_djh, k_note, "
                "k_djlx, k_djtxt, a_name) values (?,?,?,?,?,0,0,0,1,'1001','','',?,'x','admin')",
                {type, partner, date, owed, paid, djlx});
        reCalcYsyfk(partner, type, date);
    }
    // Works as ledger() does, for one account's journal. A chk of "0" leaves the entry waiting, so
    // its amount must stay out of the balances.
    void journal(const QString& account, const QString& date, double je, const QString& chk = "1")
    {
        execSql("insert into jxc_xjyh (gl_djh, xj_rq, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc, u_name, a_name) values ('',?,'x',?,0,?,?,'','admin')",
                {date, je, chk, account});
        reCalcXjyh(account, date);
    }
    // The amount is signed as stored: a cost is passed negative, an income positive. No
    // recalculation follows, because the insert writes no running balance.
    void expense(const QString& type, const QString& side, const QString& date, double je)
    {
        execSql("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,de_sn,fy_chk,fy_flag,fy_sc,a_name,fy_note,fy_kmmc) "
                "values ('X',?,?,?,'1001','100001','1','1',?,'admin','','')",
                {date, type, je, side});
    }
};

TEST_F(CwbbTest, OperatingStatementOverAllTimeAndThePeriod)
{
    // Without business the statement still has seven lines; the detail lines under 102 and 202
    // appear with the data.
    ASSERT_TRUE(buildOperatingStatement("2025-03-10", "2025-03-31").ok);
    EXPECT_EQ(lines(), (QList<Line>{{"100", "[收入类]", 0, 0}, {"101", "  销售收入", 0, 0}, {"102", "  其他收入", 0, 0},
                                    {"200", "[支出类]", 0, 0}, {"201", "  采购成本", 0, 0}, {"202", "  其他费用", 0, 0},
                                    {"300", "[总利润]", 0, 0}}));

    ledger("kh", "100001", "XS", "2025-03-02", 0, 100);
    ledger("kh", "100001", "SK", "2025-03-12", 0, 40);
    ledger("kh", "100001", "YS", "2025-03-12", 500, 0);  // a registration is no receipt
    ledger("ghs", "100001", "FK", "2025-03-31", 0, 70);
    expense("房租", "费用", "2025-03-01", -300);  // only before the period
    expense("运费", "费用", "2025-03-12", -20);
    expense("收入", "收入", "2025-03-20", 80);
    ASSERT_TRUE(buildOperatingStatement("2025-03-10", "2025-03-31").ok);
    // Sales are 100 + 40 = 140 over all time and 40 in the period. Costs turn positive here: 70 +
    // 300 + 20 = 390, and 70 + 20 = 90 in the period, so the profit is 220 - 390 = -170 and 120 -
    // 90 = 30. The payment of 2025-03-31 counts, so the end date is included.
    EXPECT_EQ(lines(), (QList<Line>{{"100", "[收入类]", 220, 120}, {"101", "  销售收入", 140, 40}, {"102", "  其他收入", 80, 80},
                                    {"102101", "    收入", 80, 80}, {"200", "[支出类]", 390, 90}, {"201", "  采购成本", 70, 70},
                                    {"202", "  其他费用", 320, 20}, {"202101", "    房租", 300, 0}, {"202102", "    运费", 20, 20},
                                    {"300", "[总利润]", -170, 30}}));

    // The detail behind a line covers the period; a total has none.
    const SqlText fee = cwbbLineDetailSql("202102", "    运费", "2025-03-10", "2025-03-31");
    // The detail keeps the stored sign, so it sums to -20 where the statement shows 20.
    EXPECT_EQ(getSqlValue("select sum(je) from (" + fee.sql + ") t", fee.params).toDouble(), -20);
    const SqlText sales = cwbbLineDetailSql("101", "  销售收入", "2025-03-10", "2025-03-31");
    EXPECT_EQ(getSqlValue("select sum(je) from (" + sales.sql + ") t", sales.params).toDouble(), 40);
    EXPECT_TRUE(cwbbLineDetailSql("300", "[总利润]", "2025-03-10", "2025-03-31").sql.isEmpty());
}

TEST_F(CwbbTest, BalanceSheetAtAPastDate)
{
    journal("现金", "2025-03-05", 100);
    journal("现金", "2025-03-08", 999, "0");  // waiting: no balance
    journal("现金", "2025-03-20", 50);
    journal("工行", "2025-03-01", 500);
    // Two rows on one day: the sheet has to take the balance after the second, 500 + 100 + 50 =
    // 650.
    journal("工行", "2025-03-10", 100);
    journal("工行", "2025-03-10", 50);
    journal("农行", "2025-04-01", 70);  // every row later: no line
    ledger("kh", "100001", "YS", "2025-03-02", 300, 0);
    ledger("kh", "100001", "YS", "2025-03-15", 100, 0);
    ledger("ghs", "100001", "YF", "2025-03-10", 200, 0);
    ledger("ghs", "100001", "YF", "2025-03-11", 5, 0);
    execSql("insert into jxc_zcmx (zc_rq, zc_je, zc_lx) values ('2025-03-01', 1000, '期初资产'), ('2025-03-12', -100, '资产减少')");
    execSql("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) values ('1', '1001', 2, 10.5)");

    ASSERT_TRUE(buildBalanceSheet("2025-03-10").ok);
    // Stock is 2 * 10.5 = 21, and 21 + 1000 + 100 + 650 + 300 = 2071. Rows dated on the sheet's
    // own day count, such as the payable of 200; the 5 dated a day later does not.
    EXPECT_EQ(lines(), (QList<Line>{{"100", "[资产合计]", 2071, 0}, {"101", "  库存商品总值", 21, 0}, {"102", "  固定资产总值", 1000, 0},
                                    {"103", "  现金", 100, 0}, {"104", "  全部银行合计", 650, 0}, {"1041", "    工行", 650, 0},
                                    {"109", "  应收款合计", 300, 0}, {"200", "[负债合计]", 200, 0}, {"201", "  应付款合计", 200, 0}}));

    // At a later date the same ledgers give today's figures.
    ASSERT_TRUE(buildBalanceSheet("2025-04-30").ok);
    const QList<Line> later = lines();
    // One line more than before, as 农行 has a row by now. The numbers under 104 follow position, so
    // 1041 passes from 工行 to 农行.
    EXPECT_EQ(later.size(), 10);
    EXPECT_EQ(later[3], (Line{"103", "  现金", 150, 0}));
    // Accounts in name order: 农 sorts before 工.
    EXPECT_EQ(later[5], (Line{"1041", "    农行", 70, 0}));
    EXPECT_EQ(later[6], (Line{"1042", "    工行", 650, 0}));
    EXPECT_EQ(later[7], (Line{"109", "  应收款合计", 400, 0}));
    EXPECT_DOUBLE_EQ(std::get<2>(later[0]), 21 + 900 + 150 + 720 + 400);
}

TEST_F(CwbbTest, PartnersByKeyAndTheirDocuments)
{
    // 100002 matches the key by its number and 200002 by its name; 100003 would match by number
    // but is forbidden.
    execSql("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_forbid) values ('100002', '城东药房', 'CDYF', 200, 0), "
            "('200002', '10号诊所', 'SHZS', 30, 0), ('300002', '北站药房', 'BZ10', 80, 0), ('100003', '停用药房', 'TY', 90, 1)");
    execSql("update jxc_ghsxx set ghs_lwje=-20 where ghs_sn='100001'");
    const SqlText partners = cwbbPartnersSql(" 10 ");
    QStringList found;
    QSqlQuery& q = openSelect(partners.sql, partners.params);
    while (q.next())
        found << q.value(0).toString() + ":" + sqlText(q.value(2)) + "/" + sqlText(q.value(3));
    q.finish();
    // A balance of 0, a forbidden partner and "10" inside the initials stay out.
    EXPECT_EQ(found, (QStringList{"普通供货商:0/-20", "城东药房:200/0", "10号诊所:30/0"}));

    // One document has 500 - 300 = 200 open, one is paid in full, and the third has status 0, so
    // it must stay out of the lists.
    execSql("insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status) values "
            "('XS25030100001', '100002', '2025-03-01', 500, 300, '1001', '', 'admin', 1), "
            "('XS25030200001', '100002', '2025-03-02', 400, 400, '1001', '', 'admin', 1), "
            "('XS25030300001', '100002', '2025-03-03', 100, 0, '1001', '', 'admin', 0)");
    auto numbers = [](DocFilter f) {
        const SqlText d = cwbbDocumentsSql(false, "100002", "2025-03-01", "2025-03-31", f);
        QStringList out;
        QSqlQuery& q = openSelect(d.sql, d.params);
        while (q.next())
            out << q.value(1).toString() + ":" + sqlText(q.value(5));
        q.finish();
        return out;
    };
    EXPECT_EQ(numbers(DocFilter::All), (QStringList{"XS25030200001:0", "XS25030100001:200"}));
    EXPECT_EQ(numbers(DocFilter::Owing), (QStringList{"XS25030100001:200"}));
    EXPECT_EQ(numbers(DocFilter::Settled), (QStringList{"XS25030200001:0"}));
}

TEST_F(CwbbTest, TwoOperatorsBuildAtOnce)
{
    // The other operator's statement is being written on another workstation meanwhile.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("delete from jxc_tempspxf where a_name='李四'")
               && q.exec("insert into jxc_tempspxf (g_sn, ts_note, ts_zje, ts_dj, a_name) values ('100', '[资产合计]', 7, 0, '李四')");
    });
    ASSERT_EQ(other.waitHeld(), QString());
    ASSERT_TRUE(buildBalanceSheet("2025-03-10").ok);
    other.join();
    EXPECT_EQ(lines().size(), 8);
    ASSERT_TRUE(buildOperatingStatement("2025-03-01", "2025-03-31").ok);
    EXPECT_EQ(lines().size(), 7);
    clearStatementLines();
    EXPECT_TRUE(lines().isEmpty());
    // The other operator's 7 outlives both builds and the clearing.
    EXPECT_EQ(getSqlValue("select ts_zje from jxc_tempspxf where a_name='李四'").toDouble(), 7);
}

}  // namespace
