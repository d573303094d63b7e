/*
 * Checks the business analysis figures, the document query, the monthly stock cost and the expiry
 * list, first through their queries and then in the windows that show them. A typical case books
 * documents through the fixture, loads a query into a StatModel and compares its rows with
 * hand-worked numbers or with sums taken straight from the ledger. Rows that a rule reads but no
 * document helper writes are inserted directly into their tables. The window cases replace the
 * runModal and runReport callbacks, so dialogs and reports are recorded and the test carries on; a
 * callback must be set before the action that uses it.
 */
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include "apps/pharvel/functions.h"
#include "core/doc/docwindow.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "statistics/bzqcx.h"
#include "statistics/djcx.h"
#include "statistics/kccb.h"
#include "statistics/yyfx.h"
#include "tests/support/scriptedprompt.h"
#include "core/rights.h"
#include "admin/sjtxrules.h"
#include "statistics/djcxrules.h"
#include "statistics/kccbrules.h"
#include "statistics/spxstjrules.h"
#include "core/ledger/unpostsales.h"
#include "statistics/statpattern.h"
#include "statistics/yyfxrules.h"
#include "tests/statistics/statsfixture.h"

namespace {

// Helpers for the analysis, stock cost and expiry cases, and the base of the window cases. They
// are static and keep no state of their own; what they write lives in the database.
class AnalysisTest : public StatsTest {
protected:
    // The period is the current day alone, and the warehouse \"-1\" stands for all warehouses.
    static OverviewFilter todayIn(const QString& ck = QStringLiteral("-1"))
    {
        return {QDate::currentDate(), QDate::currentDate(), ck};
    }
    // Sets the stock figures of one month (\"yyyy-MM\") and warehouse. The sales and purchase
    // columns are stored as 0, so a test that expects movements in such a month proves that the
    // query takes them from somewhere other than this row.
    static void monthRow(const QString& month, const QString& ck, double sl, double zje)
    {
        // An existing row for the pair is removed first; otherwise the month would be counted
        // twice when warehouses are added up.
        execSql(QStringLiteral("delete from jxc_kcjs where js_rq=? and ck_sn=?"), {month, ck});
        execSql(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
                               "values (?,?,?,?,0,0,0,0,0,0)"),
                {month, sl, zje, ck});
    }
    // Runs the query in a model that lives for this call alone; the maps are returned by value and
    // stay usable afterwards.
    static QList<QVariantMap> rows(const PagedSelect& s)
    {
        StatModel m;
        m.setQuery(s);
        return rowsOf(m);
    }
};

// Sales and purchases are treated differently from their returns: a purchase return has a document
// count of its own, while its quantity and amount are taken off the purchases.
TEST_F(AnalysisTest, OverviewCountsApprovedDocumentsAndNetsReturns)
{
    receipt("CJ1", today, {{"G1", 10, 10}});
    purchaseReturn("CT1", today, {{"G1", 2, 10}});
    sale("XS1", today, {{"G1", 3, 10}});
    // The final true leaves XS2 pending, so its 4 units and 40 must be missing from the sales
    // count, quantity, amount and stock below.
    sale("XS2", today, {{"G1", 4, 10}}, QStringLiteral("200002"), true);
    const auto t = overviewTexts(businessOverview(todayIn()));
    EXPECT_EQ(t["xsds"], "1");
    EXPECT_EQ(t["xssl"], "3");
    EXPECT_EQ(t["xsje"], "30元");
    EXPECT_EQ(t["cgds"], "1");
    EXPECT_EQ(t["cgthds"], "1");
    // 10 received less 2 sent back is 8, at a price of 10 gives 80. This figure keeps two
    // decimals, unlike the sales amount above, which reads 30元.
    EXPECT_EQ(t["cgzsl"], "8");
    EXPECT_EQ(t["cgzje"], "80.00");
    // Stock now: 10 in, 2 back, 3 sold, valued at the average cost of 10.
    EXPECT_EQ(t["kczl"], "5");
    EXPECT_EQ(t["kczj"], "50元");

    // Another period leaves the stock as it is and shows nothing else.
    OverviewFilter lastYear{QDate::currentDate().addYears(-1), QDate::currentDate().addYears(-1).addDays(1)};
    const auto empty = overviewTexts(businessOverview(lastYear));
    EXPECT_EQ(empty["kczj"], "50元");
    EXPECT_EQ(empty["xsds"], "0");
    EXPECT_EQ(empty["cgzje"], "0.00");
    // With no sales there is nothing to divide by, and the margin must still read 0%.
    EXPECT_EQ(empty["xsmll"], "0%");
}

// Moves 5 units from 100001 to 100002 and reads the overview for all warehouses, for the sender
// and for the receiver.
TEST_F(AnalysisTest, TransferCountsUnderItsSendingWarehouseOnly)
{
    receipt("CJ1", today, {{"G1", 10, 5}});
    transfer("DB1", today, "100001", "100002", {{"G1", 5, 5}});
    struct Case {
        const char* ck;
        const char *djzs, *dczl;
    };
    const Case cases[] = {{"-1", "1", "5"}, {"100001", "1", "5"}, {"100002", "0", "0"}};
    for (const Case& c : cases) {
        const auto t = overviewTexts(businessOverview(todayIn(QLatin1String(c.ck))));
        EXPECT_EQ(t["djzs"], QLatin1String(c.djzs)) << c.ck;
        EXPECT_EQ(t["dczl"], QLatin1String(c.dczl)) << c.ck;
        // The quantity moved in follows the quantity moved out, even for the receiver: 100002 took
        // in 5 units, yet both figures read 0 there, because the document belongs to 100001.
        EXPECT_EQ(t["drzl"], t["dczl"]) << c.ck;
    }
}

// The overview, the daily tab and the monthly tab each work out the cost of sales, and a part
// return must reduce it equally in all three.
TEST_F(AnalysisTest, PartialReturnGivesOneSalesCostOnAllThreeTabs)
{
    receipt("CJ1", today, {{"G1", 20, 5}});
    // A line reads goods, quantity, price, cost. Sold 10 at 8 with a cost of 5 and 4 taken back
    // leaves 6 units: amount 48, cost 30, profit 18.
    sale("XS1", today, {{"G1", 10, 8, 5}});
    customerReturn("XT1", today, {{"G1", 4, 8, 5}});
    const QString month = today.left(7);
    // The monthly tab lists a month only if it has a stock row, so one is needed here: 20 received
    // less 6 sold is 14 units, worth 70 at 5 each.
    monthRow(month, QStringLiteral("100001"), 14, 70);

    // Six units stay sold at a cost of 5: the return takes its cost back out.
    const OverviewFigures v = businessOverview(todayIn());
    EXPECT_NEAR(v.xscb, 30, 1e-6);
    EXPECT_EQ(overviewTexts(v)["xscb"], "30元");
    EXPECT_EQ(overviewTexts(v)["xslr"], "18元");

    const auto day = rows(dailyAnalysisQuery(QDate::currentDate(), QDate::currentDate()));
    ASSERT_EQ(day.size(), 1);
    EXPECT_NEAR(day[0]["xscb"].toDouble(), 30, 1e-6);
    EXPECT_NEAR(day[0]["xssl"].toDouble(), 6, 1e-6);
    // Goods coming back from a customer are no purchase: the 4 returned units must not raise the
    // 20 bought.
    EXPECT_NEAR(day[0]["cgsl"].toDouble(), 20, 1e-6);

    // Asking for the whole current year makes the case independent of the month in which it runs.
    const QDate d = QDate::currentDate();
    const auto months = rows(monthlyAnalysisQuery(d.year(), 1, d.year(), 12));
    ASSERT_EQ(months.size(), 1);
    EXPECT_EQ(months[0]["js_rq"].toString(), month);
    EXPECT_NEAR(months[0]["xscb"].toDouble(), 30, 1e-6);
    EXPECT_NEAR(months[0]["zje"].toDouble(), 70, 1e-6);
}

// The tabs read from the ledger's per-day summary agree with plain sums over the ledger itself:
// two months, two warehouses, three customers, returns, a sale taken back and one left pending.
TEST_F(AnalysisTest, PerDayTabsAgreeWithTheLedger)
{
    // A third customer, whose only sale is reversed below, so that a row left behind in the
    // summary would show up in the customer list.
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid,kt_name,z_name) values "
                           "('300003','三号药房','SHYF',0,0,0,0,'批发客户','华北')"));
    receipt("CJ1", "2026-03-01", {{"G1", 50, 5}, {"G3", 40, 3}});
    receipt("CJ2", "2026-04-02", {{"G2", 30, 6}}, QStringLiteral("200002"));
    receipt("CJ3", "2026-03-01", {{"G1", 20, 5}}, QStringLiteral("200001"), QStringLiteral("100002"));
    sale("XS1", "2026-03-01", {{"G1", 10, 8, 5}, {"G3", 5, 4.5, 3}});
    sale("XS2", "2026-03-02", {{"G1", 3, 8.2, 5}}, QStringLiteral("100001"));
    sale("XS3", "2026-04-02", {{"G2", 7, 9, 6}, {"G1", 1, 8, 5}});
    // The explicit false approves the sale; it is passed to reach the next argument, the second
    // warehouse, which gives the warehouse conditions below something to tell apart.
    sale("XS4", "2026-03-02", {{"G1", 4, 7.5, 5}}, QStringLiteral("200002"), false, QStringLiteral("100002"));
    sale("XS5", "2026-04-03", {{"G3", 2, 4, 3}}, QStringLiteral("300003"));
    sale("XS6", "2026-04-03", {{"G3", 9, 4, 3}}, QStringLiteral("100001"), true);
    customerReturn("XT1", "2026-04-02", {{"G2", 2, 9, 6}});
    purchaseReturn("CT1", "2026-04-02", {{"G3", 5, 3}});
    // The only sale of 三号药房 taken back: its customer row must go with it.
    runInTransaction([] {
        // The reversal and the document's return to status 0 share one transaction, so ledger and
        // header change together or not at all.
        reverseSale(QStringLiteral("XS5"));
        execSql(QStringLiteral("update jxc_lsxsd set ls_status=0 where gl_djh='XS5'"));
    });
    // The quantity and value of these rows are not compared; their presence is what puts the
    // months into the monthly and stock cost lists.
    monthRow(QStringLiteral("2026-03"), QStringLiteral("100001"), 1, 1);
    monthRow(QStringLiteral("2026-04"), QStringLiteral("100001"), 1, 1);
    monthRow(QStringLiteral("2026-04"), QStringLiteral("100002"), 1, 1);
    // Sales are read together with customer returns and purchases together with purchase returns,
    // as the tabs show net figures.
    const QString sales = QStringLiteral("gl_flag in ('xs','xt')"), buys = QStringLiteral("gl_flag in ('cj','ct')");
    // An empty figure reads as 0 here, since QVariant turns null into 0, so a column without
    // movements matches an empty ledger sum.
    const auto near = [](const QVariant& shown, double expected) { EXPECT_NEAR(shown.toDouble(), expected, 1e-6); };

    for (const QVariantMap& r : rows(dailyAnalysisQuery(QDate(2026, 3, 1), QDate(2026, 4, 30)))) {
        // The date is bound as a parameter, and each listed day is checked against the ledger
        // lines of that same day.
        const QString at = sales + QStringLiteral(" and gl_kdrq=?"), in = buys + QStringLiteral(" and gl_kdrq=?");
        const QVariantList d{r["gl_kdrq"]};
        SCOPED_TRACE(r["gl_kdrq"].toString().toStdString());
        near(r["xssl"], ledger("gl_sl", at, d));
        near(r["xsje"], ledger("gl_je", at, d));
        near(r["xszje"], ledger("gl_zje", at, d));
        near(r["xslr"], ledger("gl_lr", at, d));
        near(r["cgsl"], ledger("gl_sl", in, d));
        near(r["cgzje"], ledger("gl_zje", in, d));
    }
    // The loop can only check days that were listed. Comparing the number of rows with the
    // distinct ledger days catches a day that is left out altogether.
    EXPECT_EQ(rows(dailyAnalysisQuery(QDate(2026, 3, 1), QDate(2026, 4, 30))).size(),
              getSqlValue(QStringLiteral("select count(distinct gl_kdrq) from jxc_goodslist where gl_flag in ('xs','xt','cj','ct')")).toInt());

    // Shared by the monthly tab and the stock cost list. The warehouse argument is a piece of SQL
    // added to the condition, empty for all warehouses; the month is matched on the first seven
    // characters of the date, such as 2026-03.
    const auto monthly = [&](const QVariantMap& r, const QString& warehouse) {
        const QString month = r["js_rq"].toString();
        SCOPED_TRACE(month.toStdString());
        const QString at = QStringLiteral(" and substr(gl_kdrq,1,7)=?") + warehouse;
        near(r["xssl"], ledger("gl_sl", sales + at, {month}));
        // Here xsje is held against gl_zje, while in the daily tab xsje is held against gl_je and
        // xszje against gl_zje. The same column name does not mean the same ledger column in both
        // queries.
        near(r["xsje"], ledger("gl_zje", sales + at, {month}));
        near(r["xslr"], ledger("gl_lr", sales + at, {month}));
        near(r["cgsl"], ledger("gl_sl", buys + at, {month}));
        near(r["cgje"], ledger("gl_zje", buys + at, {month}));
    };
    const auto months = rows(monthlyAnalysisQuery(2026, 3, 2026, 4));
    ASSERT_EQ(months.size(), 2);
    for (const QVariantMap& r : months) {
        monthly(r, {});
        // Cost is taken as amount less profit. For the G1 line of XS1 that is 80 − 30 = 50, which
        // is 10 units at a cost of 5.
        near(r["xscb"], ledger("gl_je-gl_lr", sales + QStringLiteral(" and substr(gl_kdrq,1,7)=?"), {r["js_rq"]}));
    }
    for (const char* ck : {"-1", "100002"}) {
        StockCostFilter f{2026, 1, 2026, 12, QLatin1String(ck), QStringLiteral("仓库")};
        const auto cost = rows(stockCostQuery(f));
        // The second condition makes '-1' accept rows of any warehouse. Months are counted once
        // however many warehouses have a row: April has two rows but gives one line.
        EXPECT_EQ(cost.size(), getSqlValue(QStringLiteral("select count(distinct js_rq) from jxc_kcjs where ck_sn=? or ?='-1'"),
                                           {QLatin1String(ck), QLatin1String(ck)})
                                   .toInt());
        // The ledger side must carry the same warehouse condition as the filter, or the sums would
        // cover different movements.
        for (const QVariantMap& r : cost)
            monthly(r, qstrcmp(ck, "-1") == 0 ? QString() : QStringLiteral(" and ck_sn='100002'"));
    }

    for (const char* ck : {"-1", "100002"}) {
        const OverviewFigures v = businessOverview({QDate(2026, 3, 1), QDate(2026, 4, 30), QLatin1String(ck)});
        // The same period and warehouse are applied to the ledger by hand; all documents of this
        // case lie inside the two months, so no date condition is needed.
        const QString where = sales + (qstrcmp(ck, "-1") == 0 ? QString() : QStringLiteral(" and ck_sn='100002'"));
        near(v.xscb, ledger("gl_je-gl_lr", where));
        near(v.xslr, ledger("gl_lr", where));
        near(v.xszje, ledger("gl_zje", where));
    }

    // Per customer, with no class and within a class (which reads the ledger itself).
    for (const char* gc : {"", "1000001"}) {
        SCOPED_TRACE(gc);
        // The class is looked up in the goods table and matched anywhere in gc_sn, which narrows
        // the ledger to the same goods as the filter.
        const QString inClass = *gc ? QStringLiteral(" and g_sn in (select g_sn from jxc_goods where gc_sn like '%1000001%')") : QString();
        const auto customers = rows(customerSalesQuery({QDate(2026, 3, 1), QDate(2026, 4, 30), QLatin1String(gc), {}, {}, {}}));
        QStringList listed;
        for (const QVariantMap& r : customers) {
            listed << r["ghs_sn"].toString();
            const QString of = sales + inClass + QStringLiteral(" and ghs_sn=?");
            near(r["xssl"], ledger("gl_sl", of, {r["ghs_sn"]}));
            near(r["xsje"], ledger("gl_zje", of, {r["ghs_sn"]}));
            near(r["xslr"], ledger("gl_lr", of, {r["ghs_sn"]}));
        }
        // Customer 300003 is absent because its sale was reversed. The pending XS6 adds no
        // customer either, since 100001 is listed for XS2 anyway.
        EXPECT_EQ(listed, (QStringList{QStringLiteral("100001"), QStringLiteral("200002")}));
    }
    EXPECT_EQ(rows(customerSalesQuery({QDate(2026, 3, 1), QDate(2026, 4, 30), {}, {}, {}, {}})).first()["khname"].toString(),
              getSqlValue(QStringLiteral("select kh_name from jxc_khxx where kh_sn='100001'")));
}

// Stock rows decide which months appear, not movements, and the newest month comes first.
TEST_F(AnalysisTest, MonthTabListsOnlyStockMonthsInRange)
{
    sale("XS1", "2025-05-03", {{"G1", 2, 8}});
    // Clears whatever month rows exist, so the two inserted next are the only ones the cases can
    // find.
    execSql("delete from jxc_kcjs");
    monthRow("2025-04", "100001", 10, 50);
    monthRow("2026-01", "100001", 9, 45);
    struct Case {
        // Year and month must be compared together. From 2025-12 to 2026-01 the start month is the
        // larger number, yet the range is valid and finds January. A year of 1899 or a month of 0
        // makes the whole list empty, even when the other end is valid.
        int y1, m1, y2, m2;
        QStringList months;
    };
    // May has sales but no stock row; a start after the end lists nothing; years beyond bounds neither.
    const Case cases[] = {{2025, 1, 2026, 12, {"2026-01", "2025-04"}},
                          {2025, 12, 2026, 1, {"2026-01"}},
                          {2026, 2, 2025, 1, {}},
                          {1899, 1, 2026, 12, {}},
                          {2025, 0, 2025, 12, {}}};
    for (const Case& c : cases) {
        QStringList got;
        for (const QVariantMap& r : rows(monthlyAnalysisQuery(c.y1, c.m1, c.y2, c.m2)))
            got << r["js_rq"].toString();
        EXPECT_EQ(got, c.months) << c.y1 << "-" << c.m1;
    }
    // The margin is profit as a percentage of the amount: 5 of 20 is 25. An amount of zero or
    // below gives 0 and is not used as a divisor.
    EXPECT_EQ(monthlyMargin(5, 0), 0);
    EXPECT_EQ(monthlyMargin(5, -10), 0);
    EXPECT_EQ(monthlyMargin(5, 20), 25);
}

// Payments are split by k_type, so partner 200002 counts once as a supplier and once as a
// customer.
TEST_F(AnalysisTest, ForbiddenSupplierLeavesPaymentFigures)
{
    // k_rq carries a time of day while the filter holds plain dates, so the period's last day must
    // still take in an entry made at 10:00.
    auto pay = [](const char* partner, const char* type, const char* kind, double owed, double paid) {
        insertRow(QStringLiteral("jxc_ysyfk"), {{"gl_djh", "FK1"}, {"k_rq", QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00"},
                                                {"k_yfje", owed}, {"k_sfje", paid}, {"k_type", type}, {"k_djlx", kind},
                                                {"k_ghskh", partner}, {"k_flag", 0}});
    };
    pay("200001", "ghs", "FK", 0, 100);
    pay("200002", "ghs", "FK", 0, 40);
    pay("200002", "ghs", "CJ", 300, 0);
    pay("200002", "kh", "SK", 0, 25);
    execSql("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='200001'");
    // The forbidden 200001 drops out with its 100 paid, which leaves one supplier with 40 paid.
    // The 300 owed is shown in full and is not reduced by that 40.
    const auto t = overviewTexts(businessOverview(todayIn()));
    EXPECT_EQ(t["ghsds"], "1");
    EXPECT_EQ(t["sfghs"], "40.00元");
    EXPECT_EQ(t["yfghs"], "300.00元");
    EXPECT_EQ(t["khds"], "1");
    EXPECT_EQ(t["sskh"], "25.00元");
}

// A link has to agree with a menu entry in window class, group, position and name; if one of them
// drifted, the link would ask for a different right than the menu does.
TEST_F(AnalysisTest, LinksAskTheMainWindowsRightOfTheirWindow)
{
    for (const AnalysisLink& l : analysisLinks()) {
        bool found = false;
        for (const MenuFunction& f : menuFunctions())
            found = found || (f.windowClass == l.windowClass && f.group == l.group && f.position == l.position && f.name == l.functionName);
        EXPECT_TRUE(found) << l.windowClass.toStdString();
    }
    const AnalysisLink& purchases = analysisLinks().at(0);
    EXPECT_TRUE(analysisLinkRefusal(purchases).isEmpty());
    // The 0 in second place withdraws one right of the role. The first link is then refused with
    // the usual message, while the second link must be unaffected.
    execSql("update jxc_role set tjgl=? where r_sn='100001'", {QStringLiteral("1011111111111111")});
    EXPECT_EQ(analysisLinkRefusal(purchases), noRightText(QStringLiteral("商品采购统计")));
    EXPECT_TRUE(analysisLinkRefusal(analysisLinks().at(1)).isEmpty());
}

// Only zeros behind the decimal point are dropped, so 100 stays whole, and a value as small as
// 1e-9 reads 0 rather than appearing in exponent form.
TEST(AnalysisNumbers, PlainNumberDropsTrailingZeros)
{
    EXPECT_EQ(plainNumber(0), "0");
    EXPECT_EQ(plainNumber(12.5), "12.5");
    EXPECT_EQ(plainNumber(-3.25), "-3.25");
    EXPECT_EQ(plainNumber(1e-9), "0");
    EXPECT_EQ(plainNumber(100), "100");
}

// ---- Document query ----

class DocumentQueryTest : public StatsTest {
protected:
    // Returns the document numbers in the order of the query, so comparisons check the sorting as
    // well as the selection.
    QStringList numbers(const QString& search = {})
    {
        StatModel m;
        m.setQuery(documentQuery(search));
        QStringList out;
        for (const QVariantMap& r : rowsOf(m))
            out << r["djh"].toString();
        return out;
    }
    // Writes a loss document and its line directly, with the status given: 1 is listed as
    // approved, 0 is not. The note is what the search case looks for.
    static void loss(const char* sn, int status, const char* ck = "100001")
    {
        insertRow(QStringLiteral("jxc_bsd"), {{"gl_djh", sn}, {"ck_sn", ck}, {"bs_bsrq", "2026-03-01"}, {"bs_status", status},
                                              {"u_sn", "1001"}, {"bs_note", "破损"}, {"a_name", "admin"}});
        insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", sn}, {"g_sn", "G3"}, {"bs_sl", 2}, {"bs_dj", 1}, {"bs_zje", 2}});
    }
    // Writes an approved destruction document as a bare header; no goods lines are stored for it.
    static void destruction(const char* sn)
    {
        insertRow(QStringLiteral("jxc_xhd"), {{"gl_djh", sn}, {"t_rq", "2026-03-02"}, {"ck_sn", "100001"}, {"t_yfje", 0},
                                              {"t_xhyy", "过期"}, {"t_zxr", "张三"}, {"t_status", 1}, {"a_name", "admin"}});
    }
};

TEST_F(DocumentQueryTest, ListsApprovedDocumentsInKindOrder)
{
    receipt("CJ1", "2026-03-01", {{"G1", 10, 5}});
    execSql("update jxc_jhd set j_sn2='YS-2026-0042' where j_sn='CJ1'");
    sale("XS1", "2026-03-02", {{"G1", 2, 8}});
    sale("XS2", "2026-03-02", {{"G1", 1, 8}}, QStringLiteral("200002"), true);
    transfer("DB1", "2026-03-03", "100001", "100002", {{"G1", 1, 5}});
    loss("BS1", 1);
    loss("BS2", 0);
    loss("BS3", 1, "100009");  // its warehouse is gone
    destruction("XH1");
    // Kind comes before date: BS1 of 1 March stands after DB1 of 3 March. XS2 and BS2 are missing
    // because they are not approved, BS3 because its warehouse does not exist.
    EXPECT_EQ(numbers(), (QStringList{"CJ1", "XS1", "DB1", "BS1", "XH1"}));

    // The source number, the note, literally; the party column is not searched.
    EXPECT_EQ(numbers(QStringLiteral("2026-0042")), QStringList{"CJ1"});
    EXPECT_EQ(numbers(QStringLiteral("破损")), QStringList{"BS1"});
    EXPECT_EQ(numbers(QStringLiteral("华康")), QStringList{});
    // In a LIKE pattern a bare underscore matches any character and would list all documents.
    // Taken literally, it occurs in none of them.
    EXPECT_EQ(numbers(QStringLiteral("_")), QStringList{});

    // A transfer is listed once, under the warehouse it leaves.
    StatModel m;
    m.setQuery(documentQuery(QStringLiteral("DB1")));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.text(0, QStringLiteral("ck_name")), QStringLiteral("主仓库"));
    EXPECT_EQ(m.text(0, QStringLiteral("zflx")), QStringLiteral("库存调拨单"));
}

TEST_F(DocumentQueryTest, BoundOperatorSeesHisWarehousesUnlessAdministrator)
{
    receipt("CJ1", "2026-03-01", {{"G1", 10, 5}});
    receipt("CJ2", "2026-03-01", {{"G1", 10, 5}}, QStringLiteral("200001"), QStringLiteral("100002"));
    logInBoundOperator("100002");
    EXPECT_EQ(numbers(), QStringList{"CJ2"});
    // Only the role changes, the warehouse binding stays as it was; the administrator role alone
    // brings CJ1 back.
    roleSn = QStringLiteral("100001");
    EXPECT_EQ(numbers(), (QStringList{"CJ1", "CJ2"}));
}

// The prefix of the number decides which tables the lines come from.
TEST_F(DocumentQueryTest, LinesByPrefixAndReprintedKinds)
{
    receipt("CJ1", "2026-03-01", {{"G1", 10, 5}, {"G3", 10, 4}});
    transfer("DB1", "2026-03-03", "100001", "100002", {{"G1", 3, 5}, {"G3", 2, 4}});
    StatModel m;
    m.setQuery(documentLinesQuery(QStringLiteral("DB1")));
    const auto lines = rowsOf(m);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["g_name"].toString(), QStringLiteral("阿莫西林"));
    EXPECT_NEAR(lines[1]["sl"].toDouble(), 2, 1e-9);
    // For an unknown prefix the query comes back with an empty select, which a caller has to check
    // before running it.
    EXPECT_TRUE(documentLinesQuery(QStringLiteral("ZZ1")).select.isEmpty());

    QStringList prefixes;
    for (const DocKind* k : reprintedKinds())
        prefixes << k->prefix;
    EXPECT_TRUE(prefixes.contains("DB"));
    EXPECT_TRUE(prefixes.contains("CJ"));
    // Destruction documents are listed by the query but have no reprint, which the window case
    // further down relies on.
    EXPECT_FALSE(prefixes.contains("XH"));
    EXPECT_FALSE(prefixes.contains("BH"));
}

// ---- Stock cost ----

TEST_F(AnalysisTest, StockCostPerMonthAcrossYearEnd)
{
    receipt("CJ1", "2025-12-05", {{"G1", 10, 5}});
    purchaseReturn("CT1", "2025-12-06", {{"G1", 2, 5}});
    sale("XS1", "2026-01-10", {{"G1", 3, 8}});
    // Removes existing month rows, so that the four below alone decide which months are listed.
    execSql("delete from jxc_kcjs");
    monthRow("2025-12", "100001", 8, 40);
    monthRow("2026-01", "100001", 5, 25);
    monthRow("2026-02", "100001", 5, 25);
    monthRow("2026-01", "100002", 1, 5);
    struct Case {
        const char* what;
        int y1, m1, y2, m2;
        const char* ck;
        QStringList months;
    };
    // The first case crosses the year end, where the start month 12 is larger than the end month
    // 1. Warehouse 100002 has a row for January alone, so the wider range still gives one month.
    const Case cases[] = {
        {"December to January", 2025, 12, 2026, 1, "-1", {"2026-01", "2025-12"}},
        {"start after end", 2026, 2, 2025, 12, "-1", {}},
        {"one warehouse", 2025, 12, 2026, 2, "100002", {"2026-01"}},
    };
    for (const Case& c : cases) {
        StockCostFilter f{c.y1, c.m1, c.y2, c.m2, QLatin1String(c.ck)};
        QStringList got;
        for (const QVariantMap& r : rows(stockCostQuery(f)))
            got << r["js_rq"].toString();
        EXPECT_EQ(got, c.months) << c.what;
    }
    // With no warehouse given the filter covers all of them. Rows run from newest to oldest: r[0]
    // is February, r[1] January, r[2] December.
    const auto r = rows(stockCostQuery({2025, 12, 2026, 2}));
    ASSERT_EQ(r.size(), 3);
    // February has stock but no movements: empty purchase and sales columns.
    EXPECT_TRUE(r[0]["cgsl"].isNull());
    EXPECT_NEAR(r[1]["xssl"].toDouble(), 3, 1e-9);
    // January adds up both warehouses: 5 in 100001 and 1 in 100002.
    EXPECT_NEAR(r[1]["sl"].toDouble(), 6, 1e-9);
    // The purchase return reduces December's purchases.
    EXPECT_NEAR(r[2]["cgsl"].toDouble(), 8, 1e-9);
    // 10 bought less 2 returned is 8, and 8 at 5 is 40.
    EXPECT_NEAR(r[2]["cgje"].toDouble(), 40, 1e-9);
    EXPECT_EQ(r[2]["ckname"].toString(), QStringLiteral("所有仓库"));
    EXPECT_EQ(stockCostMonthText(2026, 3), QStringLiteral("2026年 03月"));
}

// ---- Expiry ----

TEST(ExpiryLimit, DaysBoxGivesTheLastMonth)
{
    struct Case {
        const char* box;
        QDate today;
        const char* limit;
    };
    // Counting 60 days from 10 December 2015 ends on 8 February 2016, hence 2016-02. An empty box
    // counts as one day: it moves 31 December into January but leaves 30 December in its month. A
    // number too large for the date range is held to a maximum, which here still gives a valid
    // month.
    const Case cases[] = {
        {"60", QDate(2015, 12, 10), "2016-02"},
        {"0", QDate(2015, 12, 10), "2015-12"},
        {"", QDate(2015, 12, 31), "2016-01"},
        {"", QDate(2015, 12, 30), "2015-12"},
        {"99999999999", QDate(2015, 12, 10), "4753-11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expiryLimit(expiryDays(QLatin1String(c.box)), c.today), QLatin1String(c.limit)) << c.box;
}

TEST_F(AnalysisTest, ExpiryListsExpiredAndDueBatchesOnly)
{
    auto batch = [](const char* g, const char* ph, const char* yxq, double sl, const char* ck = "100001") {
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", g}, {"t_jhrq", "2015-01-01"}, {"t_ph", ph}, {"t_mjph", ""}, {"t_scrq", "2014-01-01"},
                                              {"t_yxq", yxq}, {"t_sl", sl}, {"ck_sn", ck}});
    };
    // With a limit of 2016-02, the limit month itself is listed and March is not. The batch
    // without a real expiry month, 0000-00, and the one with no quantity left must stay out,
    // though both sort before the limit.
    batch("G1", "P-LAST-YEAR", "2014-06", 5);
    batch("G1", "P-FEB", "2016-02", 5);
    batch("G1", "P-MAR", "2016-03", 5);
    batch("G3", "P-NONE", "0000-00", 5);
    batch("G3", "P-EMPTY", "2015-01", 0);
    batch("G3", "P-OTHER", "2015-01", 4, "100002");
    auto listed = [&](const ExpiryFilter& f) {
        QStringList out;
        for (const QVariantMap& r : rows(expiryQuery(f)))
            out << r["t_ph"].toString();
        return out;
    };
    // One filter is reused and changed step by step, so each check keeps the settings made before
    // it; the warehouse is put back to \"-1\" before the goods key is tried.
    ExpiryFilter f;
    f.daysText = QStringLiteral("60");
    f.today = QDate(2015, 12, 10);
    EXPECT_EQ(listed(f), (QStringList{"P-LAST-YEAR", "P-FEB", "P-OTHER"}));
    f.warehouseSn = QStringLiteral("100002");
    EXPECT_EQ(listed(f), QStringList{"P-OTHER"});
    f.warehouseSn = QStringLiteral("-1");
    // Part of the goods name is enough to match. It selects G3, whose only batch with stock and a
    // due date is P-OTHER.
    f.goodsKey = QStringLiteral("板蓝");
    EXPECT_EQ(listed(f), QStringList{"P-OTHER"});
}

// ---- Windows ----

class AnalysisWindowTest : public AnalysisTest {
protected:
    // The windows must be registered before a test opens one through its class name.
    void SetUp() override
    {
        AnalysisTest::SetUp();
        registerAllWindows();
    }
};

TEST_F(AnalysisWindowTest, OverviewShowsFiguresAndLinksFollowTheRights)
{
    receipt("CJ1", today, {{"G1", 10, 5}});
    sale("XS1", today, {{"G1", 3, 10}});
    TF_Yyfx w;
    QStringList opened;
    // Stands in for the modal loop: the dialog is shown, its object name and title are noted, and
    // it is hidden again so the test does not block. A document window adds a second entry, the
    // text of its current tab.
    w.runModal = [&](QDialog& d) {
        d.show();
        opened << d.objectName() + QLatin1Char(' ') + d.windowTitle();
        if (auto* doc = qobject_cast<DocWindow*>(&d))
            opened << doc->cxTab->tabText(doc->cxTab->currentIndex());
        d.hide();
    };
    w.FormActivate();
    EXPECT_EQ(w.figure("xsds"), "1");
    EXPECT_EQ(w.figure("xsje"), "30元");
    // 3 sold for 30 at a cost of 15 leaves a profit of 15, half of the amount.
    EXPECT_EQ(w.figure("xsmll"), "50%");

    // The chosen warehouse narrows the figures at once.
    w.comCk->setCurrentIndex(w.comCk->findText(QStringLiteral("二号库")));
    EXPECT_EQ(w.figure("xsds"), "0");

    EXPECT_TRUE(w.openLink("TF_Kccx"));
    EXPECT_TRUE(w.openLink("TF_Kcdb"));
    // Three entries for two windows: one for TF_Kccx and two for TF_Kcdb, which is a document
    // window and also reports its tab.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], "TF_Kccx 库存商品变动查询");
    EXPECT_NE(opened[2].indexOf(QStringLiteral("审核")), -1) << opened[2].toStdString();

    // The 0 in first place withdraws the transfer right. The link must then return false, show one
    // refusal and open nothing, so the list keeps its three entries.
    execSql("update jxc_role set kcgl=? where r_sn='100001'", {QStringLiteral("0111111111111111")});
    prompt->clear();
    EXPECT_FALSE(w.openLink("TF_Kcdb"));
    EXPECT_EQ(prompt->texts(), QStringList{noRightText(QStringLiteral("库存调拨"))});
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(AnalysisWindowTest, DayAndMonthTabsChartWhatTheyList)
{
    receipt("CJ1", today, {{"G1", 10, 5}});
    sale("XS1", today, {{"G1", 3, 10}});
    monthRow(today.left(7), "100001", 7, 35);
    TF_Yyfx w;
    // Reports are collected in the order they are printed, which the indexes into shown below
    // depend on.
    w.runReport = [this](const Report& r) { shown.push_back(r); };
    w.FormActivate();
    w.showTab(TF_Yyfx::Daily);
    ASSERT_EQ(w.Q_Yyfx1.rowCount(), 1);
    EXPECT_NEAR(w.Q_Yyfx1.number(0, "lrl"), 50, 1e-9);
    w.rTb2->click();
    auto points = chartShownPoints(w.DBChart_Tjh->chart());
    ASSERT_EQ(points.size(), 1);
    // The chart starts with the sales amount: 3 units at 10.
    EXPECT_NEAR(points[0].value, 30, 1e-9);

    w.showTab(TF_Yyfx::Monthly);
    ASSERT_EQ(w.Q_Yyfx2.rowCount(), 1);
    EXPECT_NEAR(w.Q_Yyfx2.number(0, "lrl"), 50, 1e-9);
    // The second choice of the box switches the monthly chart to the quantity, so the point reads
    // 3 instead of an amount.
    w.comNr3->setCurrentIndex(1);
    w.rTb3->click();
    points = chartShownPoints(w.DBChart3->chart());
    ASSERT_EQ(points.size(), 1);
    EXPECT_NEAR(points[0].value, 3, 1e-9);

    for (TF_Yyfx::Tab t : {TF_Yyfx::Overview, TF_Yyfx::Daily, TF_Yyfx::Monthly})
        w.print(t);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].variable("xsje"), "30元");
    // The monthly report names its start month, which is January of the current year unless the
    // user changes it.
    EXPECT_EQ(shown[2].variable("date1"), QStringLiteral("%1年 01月").arg(QDate::currentDate().year()));
}

TEST_F(AnalysisWindowTest, DocumentQueryShowsLinesAndReprintsOnlyItsKinds)
{
    receipt("CJ1", "2026-03-01", {{"G1", 10, 5}, {"G3", 4, 2}});
    insertRow(QStringLiteral("jxc_xhd"), {{"gl_djh", "XH1"}, {"t_rq", "2026-03-02"}, {"ck_sn", "100001"}, {"t_yfje", 0},
                                          {"t_xhyy", "过期"}, {"t_zxr", "张三"}, {"t_status", 1}, {"a_name", "admin"}});
    TF_Djcx w;
    w.runReport = [this](const Report& r) { shown.push_back(r); };
    w.FormActivate();
    ASSERT_EQ(w.Q_Djcx1.rowCount(), 2);
    // The first document is selected on opening, so the two lines of CJ1 are loaded without a
    // click.
    EXPECT_EQ(w.Q_Djcx2.rowCount(), 2);
    EXPECT_EQ(w.lblLines->text(), QStringLiteral("单据CJ1的详细内容："));
    EXPECT_TRUE(w.btnViewClick());
    EXPECT_EQ(shown.size(), 1u);

    // Row 1 is XH1. Its kind cannot be reprinted, so viewing returns false and the number of
    // reports stays at one.
    w.cxGrid1->view()->setCurrentIndex(w.Q_Djcx1.index(1, 1));
    w.showLines();
    EXPECT_FALSE(w.btnViewClick());
    EXPECT_EQ(shown.size(), 1u);

    w.tname->setText(QStringLiteral("无此单"));
    w.btnSearchClick();
    EXPECT_EQ(w.Q_Djcx1.rowCount(), 0);
    // When nothing is found, the heading must lose the number of the document shown before.
    EXPECT_EQ(w.lblLines->text(), QStringLiteral("单据的详细内容："));
}

TEST_F(AnalysisWindowTest, StockCostHidesCostsWithoutTheCostRight)
{
    monthRow(today.left(7), "100001", 7, 35);
    TF_Kccb w;
    w.FormActivate();
    ASSERT_EQ(w.Q_Kcjs.rowCount(), 1);
    QTableView* v = w.cxGrid1->view();
    EXPECT_FALSE(v->isColumnHidden(3));
    EXPECT_TRUE(w.btnPrin->isEnabled());
    // Builds 64 characters with a 0 in seventh place, the one that governs seeing costs; all other
    // rights stay granted.
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {QString(QString(6, '1') + '0' + QString(57, '1'))});
    // Activating the form again makes it read the changed right.
    w.FormActivate();
    // These columns disappear while column 8 stays visible, and printing is disabled along with
    // them.
    for (int c : {3, 4, 5, 7, 12})
        EXPECT_TRUE(v->isColumnHidden(c)) << c;
    EXPECT_FALSE(v->isColumnHidden(8));
    EXPECT_FALSE(w.btnPrin->isEnabled());
}

TEST_F(AnalysisWindowTest, ExpiryWindowCountsItsDaysAndPrintsThem)
{
    const QDate d = QDate::currentDate();
    auto batch = [](const char* ph, const QString& yxq, double sl) {
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "G1"}, {"t_jhrq", "2025-01-01"}, {"t_ph", ph}, {"t_mjph", ""}, {"t_scrq", "2024-01-01"},
                                              {"t_yxq", yxq}, {"t_sl", sl}, {"ck_sn", "100001"}});
    };
    batch("P-NOW", d.toString("yyyy-MM"), 3);
    // Six months ahead is beyond the default 60 days but within 400, so this batch shows up only
    // after the box is changed.
    batch("P-LATER", d.addMonths(6).toString("yyyy-MM"), 4);
    TF_Bzqcx w;
    w.runReport = [this](const Report& r) { shown.push_back(r); };
    w.FormActivate();
    EXPECT_EQ(w.tts->text(), "60");
    ASSERT_EQ(w.Q_Spbzq.rowCount(), 1);
    EXPECT_NEAR(w.cxGrid1->summaryValue(9), 3, 1e-9);  // 库存数量
    w.tts->setText(QStringLiteral("400"));
    // The new number of days takes effect with the search; the printed title then names the same
    // 400 days.
    w.btnSearchClick();
    EXPECT_EQ(w.Q_Spbzq.rowCount(), 2);
    ASSERT_TRUE(w.btnPrinClick());
    EXPECT_EQ(shown.back().variable("title"), QStringLiteral("查询还有400天过期的药品"));
    w.tKey->setText(QStringLiteral("板蓝根"));
    w.btnSearchClick();
    EXPECT_EQ(w.Q_Spbzq.rowCount(), 0);
    // With an empty list the print button reports false instead of producing a report.
    EXPECT_FALSE(w.btnPrinClick());
}

}  // namespace
