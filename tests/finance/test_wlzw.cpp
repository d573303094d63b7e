/*
 * Checks the books kept per supplier and per customer, from the select builders up to the windows
 * that show them. Some tests insert ledger and balance rows directly and read the selects back
 * through a StatModel; others open TF_WlzwGhs, TF_WlzwKh or TF_Cwbb and work their controls. The
 * windows hand dialogs and printouts to replaceable functions (runModal, runReport,
 * runFinanceDialog), and a test installs its own before the click that needs it. Amounts are
 * small, so a wrongly included row or partner shows up in the expected sum. Most dates are offsets
 * from today.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QStackedWidget>
#include <QtCharts/QChartView>
#include <QtTest/QTest>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/partnerlookup.h"
#include "core/ledger/postcgjh.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "finance/cwbb.h"
#include "finance/cwbbchart.h"
#include "finance/finance.h"
#include "finance/financeui.h"
#include "finance/wlzw.h"
#include "finance/wlzwrules.h"
#include "finance/yfkgl.h"
#include "masterdata/accountview.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/sqldialect.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// Dates are relative to the day of the run because the windows and selects under test work with
// periods that end today or a few days around it.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

// Code 200002 exists both as a supplier and as a customer, so a query that looks in the wrong
// partner table finds a plausible but different name. Customer 200002 has a region and no type,
// 200003 a type and no region, which gives the grouping tests an empty group on either side.
class WlzwTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("1");
        execSql(QStringLiteral("update jxc_xjyh set xj_rq='2020-01-01' where xj_dlx='期初金额'"));
        execSql("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) values ('200002', '华北医药', 'HBYY', 0, 0)");
        execSql("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, kh_lwje, kt_name, z_name) values "
                "('200002', '东城诊所', 'DCZS', 0, 0, '', '东城'), ('200003', '西城药房', 'XCYF', 0, 0, '药店', '')");
        execSql("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_cgpl, ghs_sn, g_jy) values "
                "('10000001', '阿莫西林', 'AMXL', 0, 0, 0, '100001', 0)");
    }
    void TearDown() override
    {
        // Windows handed out by windowOnce are kept between calls, so they are dropped before the
        // base fixture takes down what they work on.
        forgetWindows();
        runFinanceDialog = [](QDialog& d) { d.exec(); };
        AdminDbTest::TearDown();
    }
    // A ledger row of the goods: flag, partner, date, quantity, amount before tax, total, profit.
    static void ledger(const char* flag, const QString& partner, const QString& date, double sl, double je, double zje, double lr,
                       const QString& djh = QStringLiteral("D1"))
    {
        // The partner code is also written as the partner's name. A search by a real name or
        // mnemonic can therefore succeed only through the partner's own record, not through the
        // ledger row.
        insertRow("jxc_goodslist", {{"gl_flag", flag}, {"gl_djh", djh}, {"gl_kdrq", date}, {"g_sn", "10000001"}, {"g_name", "阿莫西林"},
                                    {"gl_sl", sl}, {"gl_je", je}, {"gl_zje", zje}, {"gl_lr", lr}, {"gl_taxje", 0}, {"ck_sn", "100001"},
                                    {"ghs_sn", partner}, {"ghs_name", partner}});
    }
    // Writes just the running total; the two movement amounts stay 0. Rows of one day are told
    // apart by their id, so the order of the calls matters.
    static void balance(const char* type, const QString& partner, const QString& date, double ljje)
    {
        insertRow("jxc_ysyfk", {{"k_type", type}, {"k_ghskh", partner}, {"k_rq", date}, {"k_ljje", ljje}, {"k_yfje", 0}, {"k_sfje", 0}});
    }
    // Replaces whatever the model held before, so values of an earlier query have to be read
    // before this is called on the same model.
    static int count(StatModel& m, const PagedSelect& s)
    {
        m.setQuery(s);
        return m.rowCount();
    }
};

TEST_F(WlzwTest, ClosingBalanceOfOnePartnerAndOfAllAndTheStatementTitle)
{
    const QDate end = QDate::currentDate().addDays(-2);
    balance("ghs", "100001", day(-5), 100);
    balance("ghs", "100001", day(-2), 150);
    balance("ghs", "100001", day(-2), 170);  // the greater id of the end date counts
    balance("ghs", "100001", day(-1), 999);  // after the end
    balance("ghs", "200002", day(-9), 30);
    balance("kh", "100001", day(-3), 55);
    // The end date is two days ago. Of the rows 100, 150, 170 and 999, the last one dated on or
    // before it counts, which gives 170.
    EXPECT_DOUBLE_EQ(wlzwClosingBalance(false, "100001", end), 170);
    // An empty code adds up the closing balance of each supplier: 170 and 30 make 200. The
    // customer's 55 has the other type and stays out, though its code is also 100001.
    EXPECT_DOUBLE_EQ(wlzwClosingBalance(false, {}, end), 200);
    // Twelve days ago is earlier than the first row, and a partner without rows up to the end date
    // has a balance of 0.
    EXPECT_DOUBLE_EQ(wlzwClosingBalance(false, "100001", end.addDays(-10)), 0);
    EXPECT_DOUBLE_EQ(wlzwClosingBalance(true, {}, end), 55);

    // The rows and the balance are those of the partner chosen last; the title names that partner,
    // whatever text stands in the box.
    WlzwStatement s = wlzwStatement(false, "华北", "100001", end);
    // The typed text points at supplier 200002 and the code at 100001; title and balance both
    // follow the code.
    EXPECT_EQ(s.title, getSqlValue("select ghs_name from jxc_ghsxx where ghs_sn='100001'") + "供货商对账单");
    EXPECT_DOUBLE_EQ(s.balance, 170);
    // An empty text means all suppliers and overrides the code that is still passed in: 200
    // instead of 170.
    s = wlzwStatement(false, "", "100001", end);
    EXPECT_EQ(s.title, QStringLiteral("所有供货商对账单"));
    EXPECT_DOUBLE_EQ(s.balance, 200);
    // Texts that stand for all customers, a lone blank among them. Customer 200002 has no balance
    // row, so the 55 shows that the code was ignored.
    for (const char* all : {"全部客户", "当前客户", " "}) {
        s = wlzwStatement(true, QString::fromUtf8(all), "200002", end);
        EXPECT_EQ(s.title, QStringLiteral("所有客户对账单")) << all;
        EXPECT_DOUBLE_EQ(s.balance, 55);
    }
}

TEST_F(WlzwTest, SupplyNetsReturnsAndSalesMarginIsZeroOnANetAmountOfZero)
{
    ledger("cj", "100001", day(0), 10, 100, 100, 0, "CJ1");
    ledger("ct", "100001", day(0), -4, -40, -40, 0, "CT1");
    ledger("xs", "200002", day(0), 3, 90, 90, 30, "XS1");
    ledger("xt", "200002", day(0), -3, -90, -90, -30, "XT1");
    const QDate from = QDate::currentDate().addDays(-1), to = QDate::currentDate();
    StatModel m;
    m.setQuery(wlzwSupplySelect({from, to, statKey(""), {}}));
    ASSERT_EQ(m.rowCount(), 1);
    // Returns are stored as negative rows and simply added: 10 - 4 = 6 pieces and 100 - 40 = 60 in
    // amount. The ledger select keeps both rows apart.
    EXPECT_DOUBLE_EQ(m.number(0, "sl"), 6);
    EXPECT_DOUBLE_EQ(m.number(0, "zje"), 60);
    EXPECT_EQ(count(m, wlzwSupplyLedgerSelect({from, to, {}, {}})), 2);
    // A key found only in another supplier's name covers nothing here.
    EXPECT_EQ(count(m, wlzwSupplySelect({from, to, statKey("华北"), {}})), 0);
    EXPECT_EQ(count(m, wlzwSupplySelect({from, to, {}, statKey("amx")})), 1);

    StatModel sales;
    // The key here is the supplier of the goods, not the customer on the sales row: 100001
    // supplies the goods, while the buyer is 200002.
    sales.setQuery(wlzwSalesSelect({from, to, statKey("100001"), {}}));
    ASSERT_EQ(sales.rowCount(), 1);
    // The ratio is profit over amount. Sale and return cancel out to 0 over 0, and the column has
    // to show 0 then instead of the result of a division by zero.
    sales.addRatio("lrl", "xslr", "je");
    EXPECT_DOUBLE_EQ(sales.number(0, "xssl"), 0);
    EXPECT_DOUBLE_EQ(sales.number(0, "lrl"), 0);
    // The ledger matches names and mnemonics, not codes.
    EXPECT_EQ(count(sales, wlzwSalesLedgerSelect({from, to, statKey("100001"), {}})), 0);
}

// The supplier's goods sales list: names from the latest row of the period in the warehouses the
// operator may see, footers summed from the same rows, with and without the warehouse binding.
TEST_F(WlzwTest, SupplierSalesNamesAndFootersFollowThePeriodAndTheBoundWarehouses)
{
    execSql("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_cgpl, ghs_sn, g_jy) values "
            "('10000002', '布洛芬', 'BLF', 0, 0, 0, '100001', 0), ('10000003', '维C', 'WC', 0, 0, 0, '200002', 0)");
    // Unlike the fixture's ledger helper, this one varies goods, name and warehouse, since the
    // test is about which rows supply the name and the sums.
    const auto row = [](const char* flag, const char* gSn, const char* name, const QString& date, const char* ck, double sl, double je,
                        double lr) {
        insertRow("jxc_goodslist", {{"gl_flag", flag}, {"gl_djh", "D1"}, {"gl_kdrq", date}, {"g_sn", gSn}, {"g_name", name},
                                    {"gl_sl", sl}, {"gl_je", je}, {"gl_zje", je}, {"gl_lr", lr}, {"gl_taxje", 0}, {"ck_sn", ck},
                                    {"ghs_sn", "200002"}, {"ghs_name", "东城诊所"}});
    };
    // Inserted in id order; the later rows must be left out of both the sums and the names.
    row("xs", "10000001", "阿莫西林", day(-1), "100001", 2, 20, 4);
    // Later returns and sales carry other names for the same goods, so the name shown reveals
    // which row was taken as the latest.
    row("xt", "10000001", "阿莫西林片", day(0), "100001", -1, -10, -2);
    row("xs", "10000001", "阿莫西林胶囊", day(0), "100002", 3, 30, 6);
    row("xs", "10000001", "期后名", day(1), "100001", 9, 90, 9);
    // Warehouse 100009 is left out even for an operator without a binding, so a row needs a
    // warehouse the query accepts as well as a fitting date.
    row("xs", "10000001", "无库名", day(0), "100009", 9, 90, 9);
    row("cj", "10000001", "进货名", day(0), "100001", 9, 90, 0);
    row("xs", "10000002", "布洛芬", day(0), "100001", 1, 8, 1);
    // Sold in the period but supplied by 200002, so it must not appear in the list of supplier
    // 100001.
    row("xs", "10000003", "维C", day(0), "100001", 1, 5, 1);

    // The operator's binding is restored even when an assertion ends the test early.
    struct Restore {
        // Takes the setting as it stands when the object is created, before the loop changes it.
        QString cgyh = csCgyh;
        ~Restore() { csCgyh = cgyh, adminSn = roleSn = QStringLiteral("100001"); }
    } restore;
    TF_WlzwGhs g;
    // The window is not shown at this point, so its activation step is called by hand before the
    // controls are set.
    g.FormActivate();
    g.tdate31->setDate(QDate::currentDate().addDays(-1));
    g.tdate32->setDate(QDate::currentDate());
    g.tGhsName3->setText(QStringLiteral("100001"));
    g.rHzb3->setChecked(true);
    // Finds the grid column by the field's position in the query's record, so the checks do not
    // depend on the column order.
    const auto footer = [&](const char* field) { return g.cxGrid31->summaryValue(g.Q_GhsXs.record().indexOf(QLatin1String(field))); };
    struct Case {
        bool bound;
        const char* name;
        double sl, je, lr;  // of the first goods; the second adds 1, 8, 1
    };
    // Unbound, the goods sum up to 2 - 1 + 3 = 4 pieces, 20 - 10 + 30 = 40 in amount and 4 - 2 + 6
    // = 8 in profit. Bound to warehouse 100001, the 3 pieces of 100002 drop out, leaving 1, 10 and
    // 2, and the name falls back to the return's. The unbound case has to run first, because the
    // bound one changes settings that are not reset between the two.
    for (const Case& c : {Case{false, "阿莫西林胶囊", 4, 40, 8}, Case{true, "阿莫西林片", 1, 10, 2}}) {
        if (c.bound) {
            // The warehouse keeps its operators as a list in one text, with a comma after the
            // number; the operator set below is found in it.
            execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn='100001'");
            csCgyh = QStringLiteral("1");
            adminSn = QStringLiteral("100009");
            roleSn = QStringLiteral("100002");
        }
        ASSERT_TRUE(g.salesQuery());
        // The footer follows the first page; here it is read at once.
        g.Q_GhsXs.finishSummary();
        ASSERT_EQ(g.Q_GhsXs.rowCount(), 2) << c.bound;
        EXPECT_EQ(g.Q_GhsXs.text(0, "g_sn"), QStringLiteral("10000001"));
        EXPECT_EQ(g.Q_GhsXs.text(0, "gname"), QString::fromUtf8(c.name)) << c.bound;
        EXPECT_EQ(g.Q_GhsXs.text(1, "gname"), QStringLiteral("布洛芬"));
        EXPECT_EQ(g.Q_GhsXs.text(0, "ghsname"), getSqlValue("select ghs_name from jxc_ghsxx where ghs_sn='100001'"));
        EXPECT_DOUBLE_EQ(g.Q_GhsXs.number(0, "xssl"), c.sl) << c.bound;
        EXPECT_DOUBLE_EQ(g.Q_GhsXs.number(0, "xsje"), c.je) << c.bound;
        // The second goods adds 1 piece, 8 in amount and 1 in profit, so the footers are 5, 48 and
        // 9 unbound and 2, 18 and 3 bound. Sums of floating point values are compared with a
        // tolerance.
        EXPECT_NEAR(footer("xssl"), c.sl + 1, 1e-9) << c.bound;
        EXPECT_NEAR(footer("je"), c.je + 8, 1e-9) << c.bound;
        EXPECT_NEAR(footer("xsje"), c.je + 8, 1e-9) << c.bound;
        EXPECT_NEAR(footer("xslr"), c.lr + 1, 1e-9) << c.bound;
        g.pages->setCurrentIndex(2);
        shot(g, c.bound ? "wlzwghs_sales_bound" : "wlzwghs_sales_rows");
    }
}

// Tests the visibility rule as a plain function of view, grid, field and settings, so no window or
// data is needed.
TEST_F(WlzwTest, ColumnVisibilityOfBothViews)
{
    struct Case {
        bool customer;
        const char* grid;
        const char* field;
        WlzwSettings s;
        bool shown;
    };
    // Each set starts from the defaults and turns on just the flags its name mentions; none keeps
    // them as they are.
    WlzwSettings none, cbj, sj, both, hs, hsSj, kddy, settle;
    cbj.cbj = true;
    sj.sj = true;
    both.cbj = both.sj = true;
    hs.hs = true;
    hsSj.hs = hsSj.sj = true;
    kddy.kddy = true;
    settle.settle = true;
    WlzwSettings hsCj;
    hsCj.hsCj = true;
    // Supplier amounts appear with cbj and not with sj alone, customer amounts the other way
    // round, and profit figures need both. The grid matters too: gl_cbj shows with cbj alone in
    // the customer's lines but not in goodsDetail. A field such as kh_name depends on no flag.
    const Case cases[] = {
        {false, "docs", "yfje", cbj, true},         {false, "docs", "yfje", sj, false},
        {true, "docs", "yfje", sj, true},           {true, "docs", "yfje", cbj, false},
        {false, "docs", "j_yf", kddy, true},        {false, "docs", "j_yffs", none, false},
        {true, "docs", "ls_bzf", kddy, true},       {false, "docs", "hkje", settle, true},
        {true, "docs", "hkje", none, false},        {false, "lines", "gl_taxje", hs, false},
        {false, "lines", "gl_taxje", hsCj, true},   {true, "lines", "gl_taxje", hsSj, true},
        {true, "lines", "gl_taxje", hs, false},     {false, "lines", "gl_dj", cbj, true},
        {true, "lines", "gl_cbj", cbj, true},       {true, "lines", "gl_dj", cbj, false},
        {false, "sales", "lrl", cbj, false},        {false, "sales", "lrl", both, true},
        {false, "sales", "xsje", sj, true},         {false, "supply", "zje", cbj, true},
        {false, "supply", "zje", sj, false},        {true, "ledger", "lr", both, true},
        {true, "ledger", "lr", cbj, false},         {true, "goodsDetail", "gl_cbj", cbj, false},
        {true, "byGroup", "xslr", sj, false},       {true, "lost", "xsje", sj, true},
        {true, "lost", "kh_name", none, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wlzwColumnShown(c.customer, c.grid, c.field, c.s), c.shown) << c.customer << ' ' << c.grid << ' ' << c.field;
    // Printing follows the tab as well: with cbj alone the supplier view may print 2 but not 3,
    // and the customer view may not print 1.
    EXPECT_TRUE(wlzwPrintEnabled(false, 1, none));
    EXPECT_TRUE(wlzwPrintEnabled(false, 2, cbj));
    EXPECT_FALSE(wlzwPrintEnabled(false, 3, cbj));
    EXPECT_FALSE(wlzwPrintEnabled(true, 1, cbj));
}

TEST_F(WlzwTest, LostCustomersAndTheirHistory)
{
    StatModel m;
    // What counts is the latest sale. 200002 last bought 61 days ago and is lost; 200003 has a
    // sale 90 days back but another 10 days ago, and so is not.
    ledger("xs", "200002", day(-61), 2, 20, 20, 5, "XS1");
    ledger("xs", "200003", day(-90), 1, 10, 10, 1, "XS2");
    ledger("xs", "200003", day(-10), 1, 10, 10, 1, "XS3");
    ledger("xs", "100001", day(-60), 1, 10, 10, 1, "XS4");  // exactly N days ago: not yet lost
    const QDate today = QDate::currentDate();
    m.setQuery(wlzwLostSelect(60, today));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.text(0, "kh_sn"), QStringLiteral("200002"));
    EXPECT_DOUBLE_EQ(m.number(0, "xsje"), 20);
    EXPECT_EQ(count(m, wlzwLostHistorySelect(60, today, "200002")), 1);
    // A single new sale takes the customer off the list again, though the old sale is still in the
    // ledger.
    ledger("xs", "200002", day(0), 1, 10, 10, 1, "XS5");
    EXPECT_EQ(count(m, wlzwLostSelect(60, today)), 0);

    // Blanks around the number are dropped. Four digits are accepted and five are not, and
    // anything that is no plain number, the empty text included, gives -1.
    for (const auto& [typed, days] : std::initializer_list<std::pair<const char*, int>>{{"60", 60}, {" 7 ", 7}, {"9999", 9999}, {"12345", -1}, {"6a", -1}, {"", -1}})
        EXPECT_EQ(wlzwDays(typed), days) << typed;
}

TEST_F(WlzwTest, EmptyTypeGroupedAsNoneWithItsCustomersAndNetFigures)
{
    // Customer 100001 comes with the test database, so its type is emptied here to make it fall
    // into the group without a type together with 200002.
    execSql("update jxc_khxx set kt_name='' where kh_sn='100001'");
    ledger("xs", "200002", day(0), 5, 50, 50, 10, "XS1");
    ledger("xs", "100001", day(0), 1, 10, 10, 2, "XS2");
    ledger("xs", "200003", day(0), 2, 20, 20, 4, "XS3");
    ledger("xt", "200003", day(0), -3, -30, -30, -6, "XT1");
    const QDate d = QDate::currentDate();
    StatModel m;
    m.setQuery(wlzwGroupSelect(WlzwGroup::Type, d, d, {}));
    ASSERT_EQ(m.rowCount(), 2);
    int none = -1, shop = -1;
    // The conditional yields one of the two variables itself, so the row number is assigned to
    // whichever group the row belongs to. This keeps the test independent of the order of the
    // groups.
    for (int r = 0; r < m.rowCount(); ++r)
        (m.text(r, "khtype") == QStringLiteral("无类型") ? none : shop) = r;
    EXPECT_EQ(m.text(shop, "khtype"), QStringLiteral("药店"));
    ASSERT_GE(none, 0);
    ASSERT_GE(shop, 0);
    // The group without a type holds 50 of customer 200002 and 10 of 100001.
    EXPECT_DOUBLE_EQ(m.number(none, "xsje"), 60);
    // For the other group the profit is 4 - 6 = -2; a negative net result is kept and not cut off
    // at 0.
    EXPECT_DOUBLE_EQ(m.number(shop, "xslr"), -2);  // returns beyond sales
    EXPECT_EQ(count(m, wlzwGroupCustomersSelect(WlzwGroup::Type, d, d, "无类型")), 2);
    EXPECT_EQ(count(m, wlzwGroupSelect(WlzwGroup::Region, d, d, "东城")), 1);
    // The name shown for the empty group also works as its key: it finds the customers whose
    // region is empty.
    EXPECT_EQ(count(m, wlzwGroupCustomersSelect(WlzwGroup::Region, d, d, "无地区")), 2);
}

TEST_F(WlzwTest, MonthlyChartLeavesOutReturnsAndPadsMonths)
{
    const QDate d = QDate::currentDate();
    ledger("xs", "200002", statDate(d), 5, 50, 50, 10, "XS1");
    ledger("xt", "200002", statDate(d), -2, -20, -20, -4, "XT1");
    // The customer is matched by the ledger row's name or the customer's mnemonic.
    const SqlText t = wlzwMonthlySql({d.addMonths(-6), d, statKey("dczs"), {}});
    // The ledger rows carry the code as the name, so the lower-case key can match only through the
    // mnemonic DCZS in the customer's record.
    QSqlQuery& q = openSelect(t.sql, t.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), d.toString("yyyy-MM"));
    // The return of 20 in the same month is not subtracted: the sale alone gives 50, and one month
    // gives one row.
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50);
    EXPECT_FALSE(q.next());
    // openSelect returns a reference to a query that lives on after the test, so its result is
    // released explicitly.
    q.finish();
    // The month is padded to two digits, which makes chart labels equal to the yyyy-MM text the
    // select returns.
    EXPECT_EQ(chartMonth(2026, 3), QStringLiteral("2026-03"));
    EXPECT_EQ(chartMonth(2026, 11), QStringLiteral("2026-11"));
}

// The goods' present master supplier, by any of its name, mnemonic or code.
TEST_F(WlzwTest, SalesSummaryFindsTheGoodsOfEverySupplierTheKeyNames)
{
    // Sold under an older name first: the goods is named as its latest row names it.
    insertRow("jxc_goodslist", {{"gl_flag", "xs"}, {"gl_djh", "XS0"}, {"gl_kdrq", day(-1)}, {"g_sn", "10000001"}, {"g_name", "阿莫西林(旧)"},
                                {"gl_sl", 1}, {"gl_je", 10}, {"gl_zje", 10}, {"gl_lr", 1}, {"gl_taxje", 0}, {"ck_sn", "100001"},
                                {"ghs_sn", "200002"}, {"ghs_name", "东城诊所"}});
    ledger("xs", "200002", day(0), 3, 90, 90, 30, "XS1");
    // Creates suppliers 700001 to 700012, named with the numbers 1 to 12 and sharing one mnemonic,
    // so that a key can match many suppliers at once.
    execSql("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 12) "
            "select cast(700000 + i as varchar(8)), '批发商' || cast(i as varchar(8)), 'PFS', 0, 0 from n");
    // The supplier is changed after the sales were booked. The summary goes by the supplier in the
    // goods record now, so old sales move along with it.
    execSql("update jxc_goods set ghs_sn='700007' where g_sn='10000001'");
    const QDate from = QDate::currentDate().addDays(-1), to = QDate::currentDate();
    // The key ending in 1 matches the suppliers numbered 1, 10, 11 and 12, none of which is number
    // 7, hence no row. The key without a number matches all twelve and still must not multiply the
    // one goods row.
    const std::pair<const char*, int> cases[] = {
        {"批发商", 1},      // every one of them
        {"批发商7", 1},     // the goods' own supplier
        {"批发商1", 0},     // others only
        {"pfs", 1},         // mnemonic, typed in lower case
        {"700007", 1},      // code
        {"无此供货商", 0},  // none at all
        {"100001", 0},      // the supplier the goods had before
    };
    StatModel sales;
    for (const auto& [key, rows] : cases) {
        sales.setQuery(wlzwSalesSelect({from, to, statKey(QString::fromUtf8(key)), {}}));
        EXPECT_EQ(sales.rowCount(), rows) << key;
        if (rows) {
            // Both sales are added, 10 under the old name and 90 under the present one, and end up
            // in one row because grouping is by goods code.
            EXPECT_DOUBLE_EQ(sales.number(0, "xsje"), 100) << key;
            EXPECT_EQ(sales.text(0, "gname"), QStringLiteral("阿莫西林")) << key;
        }
    }
}

// Both engines find one partner's ledger rows through an index led by the partner.
TEST_F(WlzwTest, LedgerHasAnIndexLedByThePartner)
{
    // The index is looked up by its name, which spells out the table and the column order:
    // partner, flag, date. Renaming it in the schema fails here.
    EXPECT_TRUE(SqlDialect::indexes(dm()->ADOConn()).contains(QStringLiteral("ix_jxc_goodslist_ghs_sn_gl_flag_gl_kdrq")));
}

// "高级查询" of both books: the typed goods narrow the list; cancelling changes nothing.
TEST_F(WlzwTest, GoodsFilterDialogNarrowsTheSupplierSalesAndTheConsumption)
{
    execSql("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_cgpl, ghs_sn, g_jy) values "
            "('10000002', '布洛芬', 'BLF', 0, 0, 0, '100001', 0)");
    ledger("xs", "200002", day(0), 2, 20, 20, 4, "XS1");
    insertRow("jxc_goodslist", {{"gl_flag", "xs"}, {"gl_djh", "XS2"}, {"gl_kdrq", day(0)}, {"g_sn", "10000002"}, {"g_name", "布洛芬"},
                                {"gl_sl", 1}, {"gl_je", 8}, {"gl_zje", 8}, {"gl_lr", 1}, {"gl_taxje", 0}, {"ck_sn", "100001"},
                                {"ghs_sn", "200002"}, {"ghs_name", "东城诊所"}});
    const QDate today = QDate::currentDate();

    TF_WlzwGhs g;
    g.FormActivate();
    g.tdate31->setDate(today);
    g.tdate32->setDate(today);
    g.rHzb3->setChecked(true);
    // No supplier: refused before the dialog opens.
    g.tGhsName3->clear();
    int shown = 0;
    // Counts the calls and returns 0, the value of a cancelled dialog. The counter staying at 0
    // proves that the check on the supplier comes first.
    g.runModal = [&](QDialog&) { return ++shown, 0; };
    g.btnGjClick(2);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请选择供货商！"));

    g.tGhsName3->setText(QStringLiteral("100001"));
    ASSERT_TRUE(g.salesQuery());
    ASSERT_EQ(g.Q_GhsXs.rowCount(), 2);
    // Stands in for the modal loop: the dialog is shown so that it takes key events, then
    // confirmed by key, and its result is returned as exec would return it. The cast to a
    // reference throws if another dialog arrives.
    g.runModal = [&](QDialog& d) {
        auto& f = dynamic_cast<WlzwGoodsDialog&>(d);
        f.show();
        EXPECT_EQ(f.objectName(), QStringLiteral("TF_WlzwGhs_GhsGh"));
        EXPECT_EQ(f.LGhsName->text(), QStringLiteral("100001"));
        EXPECT_EQ(f.LCxsj->text(), statDate(today) + QStringLiteral(" 至 ") + statDate(today));
        EXPECT_TRUE(f.tkey->text().isEmpty());
        f.tkey->setText(QStringLiteral("amxl"));  // stored names and mnemonics are matched upper-case
        QTest::keyClick(&f, Qt::Key_F5);
        f.hide();
        return f.result();
    };
    g.btnGjClick(2);
    ASSERT_EQ(g.Q_GhsXs.rowCount(), 1);
    EXPECT_EQ(g.Q_GhsXs.text(0, "g_sn"), QStringLiteral("10000001"));

    TF_WlzwKh k;
    k.FormActivate();
    k.tdate21->setDate(today);
    k.tdate22->setDate(today);
    k.tKhName2->setText(QStringLiteral("东城诊所"));
    k.rHzb->setChecked(true);
    k.consumptionQuery();
    ASSERT_EQ(k.Q_GXsHZ3.rowCount(), 2);
    // The handler stays in k.runModal after this lambda has returned, so key and press are
    // captured by value.
    const auto typeAndPress = [&](const QString& key, Qt::Key press) {
        k.runModal = [key, press](QDialog& d) {
            auto& f = dynamic_cast<WlzwGoodsDialog&>(d);
            f.show();
            EXPECT_EQ(f.objectName(), QStringLiteral("TF_WlzwKh_Cx"));
            EXPECT_EQ(f.LGhsName->text(), QStringLiteral("东城诊所"));
            f.tkey->setText(key);
            QTest::keyClick(&f, press);
            f.hide();
            return f.result();
        };
        k.btnGjClick();
    };
    typeAndPress(QStringLiteral("布洛"), Qt::Key_F5);
    ASSERT_EQ(k.Q_GXsHZ3.rowCount(), 1);
    EXPECT_EQ(k.Q_GXsHZ3.text(0, "g_sn"), QStringLiteral("10000002"));
    // Escape closes the dialog with the other goods typed in. The list still holds the goods of
    // the previous filter, so neither the text nor a reset got through.
    typeAndPress(QStringLiteral("阿莫"), Qt::Key_Escape);
    ASSERT_EQ(k.Q_GXsHZ3.rowCount(), 1);
    EXPECT_EQ(k.Q_GXsHZ3.text(0, "g_sn"), QStringLiteral("10000002"));
}

// The type and region tabs drawn as bars: one bar per group, the empty group named, the figure
// the "显示内容" box picks, returns netted.
TEST_F(WlzwTest, TypeAndRegionChartsBarPerGroup)
{
    ledger("xs", "200002", day(0), 5, 50, 50, 10, "XS1");
    ledger("xs", "200003", day(0), 3, 30, 30, 6, "XS2");
    ledger("xt", "200003", day(0), -1, -10, -10, -2, "XT1");
    // Gives the region a record of its own, for the region box from which it is picked by text
    // further down.
    execSql("insert into jxc_zone (z_sn, z_name, z_jm, z_default) values ('100009', '东城', 'DC', 0)");
    TF_WlzwKh w;
    w.runReport = [](const Report&) {};
    w.show();
    w.pages->setCurrentIndex(2);
    using Points = QList<std::pair<QString, double>>;
    // Reduces the chart to label and value pairs, so a whole chart is compared at once, including
    // the order of its bars.
    const auto bars = [](const QChart* c) {
        Points out;
        for (const ChartPoint& p : chartShownPoints(c))
            out.append({p.label, p.value});
        return out;
    };
    w.rTx->click();
    EXPECT_EQ(w.stack61->currentIndex(), 1);
    EXPECT_EQ(chartKind(w.DBChart61->chart()), ChartSetup::Bar);
    // The group without a type has 50. The other has 30 less the return of 10, which is 20.
    EXPECT_EQ(bars(w.DBChart61->chart()), (Points{{QStringLiteral("无类型"), 50}, {QStringLiteral("药店"), 20}}));
    // Choosing another figure redraws the chart at once, without a new query from the test: 5
    // pieces, and 3 - 1 = 2.
    w.comNr61->setCurrentIndex(1);
    EXPECT_EQ(bars(w.DBChart61->chart()), (Points{{QStringLiteral("无类型"), 5}, {QStringLiteral("药店"), 2}}));
    QCoreApplication::processEvents();  // the chart lays out its new axes on the next turn
    shot(w, "wlzwkh_typechart");
    w.rBg->click();
    EXPECT_EQ(w.stack61->currentIndex(), 0);
    EXPECT_EQ(w.Q_Khlxtj.rowCount(), 2);

    w.analysis->setCurrentIndex(1);
    w.rTx2->click();
    w.comNr62->setCurrentIndex(2);
    // The third figure is the profit: 10 for the region, and 6 - 2 = 4 for the customer without
    // one.
    EXPECT_EQ(bars(w.DBChart62->chart()), (Points{{QStringLiteral("东城"), 10}, {QStringLiteral("无地区"), 4}}));
    w.comZone->setCurrentIndex(w.comZone->findText(QStringLiteral("东城")));
    // The selection in the region box is followed by an explicit query, after which the chart has
    // just that region's bar.
    w.groupQuery(WlzwGroup::Region);
    EXPECT_EQ(bars(w.DBChart62->chart()), (Points{{QStringLiteral("东城"), 10}}));
    QCoreApplication::processEvents();  // the chart lays out its new axes on the next turn
    shot(w, "wlzwkh_regionchart");
}

// Opened from the supplier management view: that supplier's receipt of this month, paid on the
// document, printed as the supplier's statement; the same window every time.
TEST_F(WlzwTest, SupplierBooksFromTheAccountViewPayAndPrint)
{
    execSql("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, jh_taxje, t_ph, t_yxq, "
            "t_scrq, t_mjph, a_name) values ('CJ1', '10000001', 10, 10, 50, 500, 500, 1, 1, 0, 50, 0, 'P1', '2030-01', '2025-01-01', '', 'admin')");
    insertRow("jxc_jhd", {{"j_sn", "CJ1"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"}, {"j_jhrq", day(0)}, {"j_yfje", 500},
                          {"j_sfje", 0}, {"j_jsfs", 1}, {"j_kmmc", "现金"}, {"j_status", 0}, {"j_yhje", 0}, {"j_note", ""},
                          {"a_name", "admin"}, {"j_sn2", ""}, {"j_yf", 0}, {"j_bzf", 0}, {"j_yffs", ""}, {"j_fpje", 0}, {"j_fpno", ""}, {"j_hkje", 0}});
    // Approval turns the inserted receipt into a booked one with its balance, which the statement
    // and the payment below both build on.
    ASSERT_EQ(approveCgjh("CJ1"), DocResult::Done);
    // Another supplier's receipt that must not show.
    execSql("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_yhje, j_hkje, j_status, a_name) "
            "values ('CJ9', '200002', '100001', '1001', '" + day(0) + "', 80, 0, 0, 0, 1, 'admin')");
    csBarunique = QStringLiteral("1");
    const QString name = getSqlValue("select ghs_name from jxc_ghsxx where ghs_sn='100001'");

    registerFinanceWindows();
    TF_GhsZhgl view;
    view.FormActivate();
    view.tKey->setText(name);
    view.keyChanged();
    view.btnPickOkClick();
    ASSERT_EQ(view.shownCode(), QStringLiteral("100001"));
    ASSERT_TRUE(view.btnStatement->isEnabled());

    TF_WlzwGhs* first = nullptr;
    Report printed;
    // Replaces the modal run of the books window and plays the whole visit. An ASSERT cannot be
    // used in a function that returns a value, hence the EXPECT followed by a return of 0 when the
    // cast fails.
    view.runModal = [&](QDialog& d) {
        auto* w = dynamic_cast<TF_WlzwGhs*>(&d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        // The window is hidden at the end of the handler and not destroyed, so the pointer can be
        // used again after the click and compared with what windowOnce returns.
        first = w;
        // Keeps a copy of the report that would be printed; its contents are checked after the
        // handler has ended.
        w->runReport = [&](const Report& r) { printed = r; };
        w->show();
        EXPECT_EQ(w->tName->text(), name);
        EXPECT_EQ(w->Q_Docs.rowCount(), 1);
        EXPECT_EQ(w->Q_Docs.text(0, "djh"), QStringLiteral("CJ1"));
        EXPECT_EQ(w->Q_Lines.rowCount(), 1);
        EXPECT_TRUE(w->Label4->text().startsWith("CJ1 "));
        EXPECT_TRUE(w->btnPay->isVisible());
        shot(*w, "wlzwghs_docs");
        runFinanceDialog = [](QDialog& dialog) {
            auto& pay = static_cast<TF_Yfkgl_Fk&>(dialog);
            pay.tJe->setValue(200);
            pay.btnSaveClick();
        };
        w->btnPayClick();
        EXPECT_DOUBLE_EQ(w->Q_Docs.number(0, "hkje"), 200);
        // Of 500, 200 are now paid and 300 stay open. The list shows this right after the dialog
        // closes, with no query from the test.
        EXPECT_DOUBLE_EQ(w->Q_Docs.number(0, "wfje"), 300);
        // The owing filter keeps it; the discounted one does not.
        w->setRows(WlzwRows::Owing);
        EXPECT_EQ(w->Q_Docs.rowCount(), 1);
        w->setRows(WlzwRows::Discounted);
        EXPECT_EQ(w->Q_Docs.rowCount(), 0);
        // The discounted filter has just emptied the list, so all rows are brought back before
        // printing; otherwise the statement would have none.
        w->setRows(WlzwRows::All);
        w->btnPrintClick();
        w->hide();
        return 1;
    };
    view.btnStatementClick();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(printed.variable("bTitle"), "'" + name + "供货商对账单'");
    // The report gets the balance after the payment, as text with two decimals and in quotes.
    EXPECT_EQ(printed.variable("sLjjeAll"), QStringLiteral("'300.00'"));
    EXPECT_EQ(printed.data.rows.size(), 1);
    pdf(printed, "ghsdzd");

    // Typing another name by hand lists the supplier chosen last, and the title names it.
    first->tName->setText(QStringLiteral("华北医药"));
    first->btnQueryClick();
    // Both suppliers have one receipt this month, so the title checked next tells whose books
    // these are.
    ASSERT_EQ(first->Q_Docs.rowCount(), 1);
    Report again;
    ASSERT_TRUE(first->makeReport(again));
    EXPECT_EQ(again.variable("bTitle"), "'" + name + "供货商对账单'");

    first->pages->setCurrentIndex(1);
    shot(*first, "wlzwghs_supply");
    // Tab 3 starts on the default supplier's goods sold this month.
    first->pages->setCurrentIndex(2);
    EXPECT_TRUE(first->rHzb3->isChecked());
    shot(*first, "wlzwghs_sales");
    first->pages->setCurrentIndex(0);

    // Every opener shows the one window.
    EXPECT_EQ(windowOnce("TF_WlzwGhs", nullptr), first);
    // The freight summary refuses payment.
    first->rFyb->setChecked(true);
    first->btnPayClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("付款只能在单据表进行！"));
}

TEST_F(WlzwTest, CustomerBooksAllCustomersReturnsPositiveAndAnalysisTabs)
{
    // XS1 carries a time after its date, so a period ending today has to reach past the bare date
    // to include it. It has freight of 5, while XS2 has none, which decides the freight summary
    // below.
    execSql("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_status, a_name, ls_yf, ls_bzf, ls_yffs) "
            "values ('XS1', '200002', '100001', '1001', '" + day(0) + " 18:30', 100, 20, 0, 0, 1, 'admin', 5, 0, '现付'), "
            "('XS2', '200003', '100001', '1001', '" + day(0) + "', 60, 60, 0, 0, 1, 'admin', 0, 0, '')");
    execSql("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values ('XS1', '10000001', 4)");
    execSql("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_yfje, th_sfje, th_hkje, th_status, a_name) "
            "values ('XT1', '200002', '100001', '1001', '" + day(0) + "', 30, 30, 0, 1, 'admin')");
    // The return is the only one of the three documents with a ledger row. The document tab lists
    // all three, but figures taken from the ledger know just the return.
    ledger("xt", "200002", day(0), -2, -30, -30, -6, "XT1");
    csKddy = QStringLiteral("1");
    rightSj = true;

    TF_WlzwKh w;
    w.runReport = [](const Report&) {};
    // The customer is handed over before the window is shown, so the first list already covers
    // 200002 alone: one sale and one return.
    w.handOverPartner(QStringLiteral("200002"), QStringLiteral("东城诊所"));
    w.show();
    EXPECT_EQ(w.Q_Docs.rowCount(), 2);
    // "查询全部客户" lists every customer although the box held a name.
    w.btnSele->click();
    ASSERT_TRUE(w.chkAll->isVisible());
    w.chkAll->click();
    EXPECT_EQ(w.tName->text(), QStringLiteral("全部客户"));
    EXPECT_EQ(w.Q_Docs.rowCount(), 3);
    shot(w, "wlzwkh_docs");
    Report r;
    ASSERT_TRUE(w.makeReport(r));
    EXPECT_EQ(r.variable("bTitle"), QStringLiteral("'所有客户对账单'"));
    // A return's lines show positive.
    const int xt = w.Q_Docs.rowOf("djh", "XT1");
    ASSERT_GE(xt, 0);
    w.showLines(xt);
    ASSERT_EQ(w.Q_Lines.rowCount(), 1);
    // The ledger holds -2 and -30 for the return; the lines turn the sign round.
    EXPECT_DOUBLE_EQ(w.Q_Lines.number(0, "sl"), 2);
    EXPECT_DOUBLE_EQ(w.Q_Lines.number(0, "zje"), 30);
    // Freight summary: the sale with freight, its line quantity.
    w.rFyb->click();
    ASSERT_EQ(w.Q_Freight.rowCount(), 1);
    // The quantity comes from the sale's line, not from the document header.
    EXPECT_DOUBLE_EQ(w.Q_Freight.number(0, "sl"), 4);
    w.btnPayClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("收款只能在单据表进行！"));
    w.rDjb->click();

    // The consumption tab falls back on the default customer; the analysis tab starts on types.
    w.pages->setCurrentIndex(1);
    // The box was never filled by the test, so a text in it shows the default customer was put
    // there when the tab opened.
    EXPECT_FALSE(w.tKhName2->text().isEmpty());
    w.tKhName2->setText(QStringLiteral("东城诊所"));
    w.rTjt->click();
    // The chart of months leaves returns out, and the sales documents inserted above have no
    // ledger rows.
    EXPECT_TRUE(w.monthRows.isEmpty());  // a return only: no sales month
    w.rHzb->click();
    shot(w, "wlzwkh_consumption");
    w.pages->setCurrentIndex(2);
    EXPECT_EQ(w.comKhtype61->itemText(0), QStringLiteral("所有类型"));
    ASSERT_EQ(w.Q_Khlxtj.rowCount(), 1);  // the return of 东城诊所, whose type is empty
    EXPECT_EQ(w.Q_Khlxtj.text(0, "khtype"), QStringLiteral("无类型"));
    shot(w, "wlzwkh_types");
    Report types;
    ASSERT_TRUE(w.makeTabReport(2, types));
    EXPECT_EQ(types.data.rows.size(), 1);
    pdf(types, "khlxtj");
    w.analysis->setCurrentIndex(2);
    EXPECT_EQ(w.tlsts->text(), QStringLiteral("60"));
    shot(w, "wlzwkh_lost");
}

TEST_F(WlzwTest, FinanceChartsPiesAndMonths)
{
    ledger("xs", "200002", day(0), 5, 50, 50, 10, "XS1");
    TF_Cwbb w;
    w.show();
    // Opening the tab already selects the income pie; the other charts are reached by choosing a
    // node.
    w.tabs->setCurrentIndex(3);
    CwbbCharts* c = w.charts;
    EXPECT_EQ(c->node(), CwbbCharts::IncomePie);
    c->chooseNode(CwbbCharts::ExpensePie);
    const QList<ChartPoint> pie = chartShownPoints(c->pieChart());
    ASSERT_EQ(pie.size(), 1);
    EXPECT_EQ(pie.first().label, QStringLiteral("销售成本"));
    // The cost is not stored in the row but follows from it: amount 50 less profit 10 gives 40.
    EXPECT_DOUBLE_EQ(pie.first().value, 40);
    c->chooseNode(CwbbCharts::MonthlyProfit);
    EXPECT_EQ(c->month1->value(), 1);
    ASSERT_EQ(chartShownPoints(c->monthChart()).size(), 1);
    // Only the current month has a sale, so the chart has one point, with the profit of 10.
    EXPECT_DOUBLE_EQ(chartShownPoints(c->monthChart()).first().value, 10);
    c->rLine->click();
    EXPECT_EQ(chartKind(c->monthChart()), ChartSetup::Line);
    shot(w, "cwbb_charts");
}

}  // namespace
