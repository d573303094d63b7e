/*
 * Checks the stock enquiry against a test database: current stock per goods, footer totals,
 * history as of a day, batches and the supplier search. A test inserts goods and stock rows, has a
 * rule build its query, and runs it through PagedQueryModel by way of column(), so the select,
 * filter, order and parameters are tried together. Results are compared as "code:value" texts in
 * order of goods code. Footer totals are worked out by hand, and the totals kept by an opened list
 * are held against those summed directly.
 */
#include <QSqlQuery>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/db/pagedquerymodel.h"
#include "core/sysvars.h"
#include "stock/kccxrules.h"
#include "tests/support/testdb.h"

namespace {

class KccxRulesTest : public AdminDbTest {
protected:
    // The base set-up must run first, as the inserts need its database. It is followed by a second
    // warehouse, 100003, and a class 1000100 beneath 1000, which the tests for per-warehouse
    // figures and class filters rely on.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // Costs are expected in two decimals, and values are built on the rounded cost, so another
        // setting would shift the figures below.
        jeDigits = 2;
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn) values ('中药',2,3,'1000100')"));
    }

    // The defaults give an enabled goods in class 1000 from supplier 100001; jy 1 marks it
    // disabled. g_kc stays 0, so a quantity in a result has to come from the warehouse rows
    // written by stock().
    void goods(const QString& g, const QString& name, double pjjj, double sj = 0, int jy = 0,
               const QString& gc = QStringLiteral("1000"), const QString& ghs = QStringLiteral("100001"))
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", name}, {"g_jm", "YP"}, {"g_pjjj", pjjj}, {"g_sj", sj},
                                                {"g_jy", jy}, {"gc_sn", gc}, {"ghs_sn", ghs}, {"g_kc", 0}});
    }
    // sl is the physical stock and zsl the book stock. Tests set them apart where it matters which
    // of the two a figure uses.
    void stock(const QString& g, const QString& ck, double sl, double zsl, double cbj)
    {
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", ck}, {"kc_sl", sl}, {"kc_zsl", zsl}, {"kc_cbj", cbj}, {"kc_xssl", 0}});
    }

    // The listed rows as "code:field" for one field of the list.
    QStringList column(const StockListQuery& q, const QString& field)
    {
        PagedQueryModel m;
        m.setQuery(q.select, q.where, q.orderBy, q.params);
        const int c = m.record().indexOf(field);
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QVariant v = m.data(m.index(r, c));
            bool isNumber = false;
            // Going through text lets a number and a decimal delivered as a string compare alike:
            // 5.5 and "5.5000" both become "5.50". Text that is no number is kept as it is.
            const double d = v.toString().toDouble(&isNumber);
            // Column 0 has to be the goods code. It is not formatted, or 10000001 would read
            // "10000001.00".
            out << m.data(m.index(r, 0)).toString() + QLatin1Char(':') + (isNumber ? QString::number(d, 'f', 2) : v.toString());
        }
        return out;
    }
};

TEST_F(KccxRulesTest, AllWarehousesWeighTheCostByBookStockAndFallBackToTheGoodsAverage)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"), 9);
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"), 7.5);
    goods(QStringLiteral("10000003"), QStringLiteral("感冒灵"), 3);
    // Weighted by book stock, not by physical stock: (10×4 + 30×6) / 40 = 5.50.
    stock(QStringLiteral("10000001"), QStringLiteral("100001"), 99, 10, 4);
    stock(QStringLiteral("10000001"), QStringLiteral("100003"), 1, 30, 6);
    // Book stock summing to 0: the goods' own average, and the value follows it.
    stock(QStringLiteral("10000002"), QStringLiteral("100001"), 5, 5, 2);
    stock(QStringLiteral("10000002"), QStringLiteral("100003"), -5, -5, 3);
    // (1×1 + 2×1.01) / 3 = 1.00666 in two decimals.
    stock(QStringLiteral("10000003"), QStringLiteral("100001"), 1, 1, 1);
    stock(QStringLiteral("10000003"), QStringLiteral("100003"), 2, 2, 1.01);

    KccxFilter all{kAllWarehouses};
    EXPECT_EQ(column(kccxStockQuery(all), QStringLiteral("cbjj")),
              (QStringList{"10000001:5.50", "10000002:7.50", "10000003:1.01"}));
    // The value is physical stock times the cost already rounded: 100 × 5.50 = 550.00, 0 × 7.50 =
    // 0.00 and 3 × 1.01 = 3.03. With the unrounded 1.00666 the last would be 3.02.
    EXPECT_EQ(column(kccxStockQuery(all), QStringLiteral("kczje")),
              (QStringList{"10000001:550.00", "10000002:0.00", "10000003:3.03"}));
    // One warehouse shows that warehouse's own figures.
    KccxFilter branch{QStringLiteral("100003")};
    // The goods average of 7.50 plays no part here: a single warehouse with a book stock of -5
    // still shows its own cost of 3.00.
    EXPECT_EQ(column(kccxStockQuery(branch), QStringLiteral("cbjj")),
              (QStringList{"10000001:6.00", "10000002:3.00", "10000003:1.01"}));
    EXPECT_EQ(column(kccxStockQuery(branch), QStringLiteral("kcsl")),
              (QStringList{"10000001:1.00", "10000002:-5.00", "10000003:2.00"}));

    // Totals over the stock rows: value as physical stock times each warehouse's cost.
    const KccxTotals t = kccxStockTotals(all);
    EXPECT_NEAR(t.kcsl, 103, 1e-9);
    EXPECT_NEAR(t.kczsl, 43, 1e-9);
    // This comes to 400.02, while the values listed above add up to 553.03. With all warehouses
    // the footer therefore cannot be had by adding up the list.
    EXPECT_NEAR(t.kczje, 99 * 4 + 6 + 10 - 15 + 1 + 2.02, 1e-6);

    // Opening the list gives the same footer, in one warehouse summed from the list itself.
    for (const KccxFilter& f : {all, branch}) {
        PagedQueryModel m;
        openKccxStock(m, f);
        // kccxListTotals gets nothing but the model, so openKccxStock has to have filled it first.
        const KccxTotals opened = kccxListTotals(m);
        const KccxTotals direct = kccxStockTotals(f);
        EXPECT_EQ(m.rowCount(), 3);
        EXPECT_NEAR(opened.kcsl, direct.kcsl, 1e-9);
        EXPECT_NEAR(opened.kczsl, direct.kczsl, 1e-9);
        EXPECT_NEAR(opened.xssl, direct.xssl, 1e-9);
        EXPECT_NEAR(opened.kczje, direct.kczje, 1e-6);
        EXPECT_NEAR(opened.xszje, direct.xszje, 1e-6);
    }
    EXPECT_NEAR(kccxStockTotals(branch).kczje, 6 - 15 + 2.02, 1e-6);
}

TEST_F(KccxRulesTest, ZeroFilterHidesGoodsWhoseListedStockIsZero)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"), 1);
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"), 1);
    goods(QStringLiteral("10000003"), QStringLiteral("停用药"), 1, 0, 1);
    // Neither warehouse is at zero, but the goods' sum is 5 - 5 = 0, and it is the listed sum that
    // the filter looks at.
    stock(QStringLiteral("10000001"), QStringLiteral("100001"), 5, 5, 1);
    stock(QStringLiteral("10000001"), QStringLiteral("100003"), -5, -5, 1);
    stock(QStringLiteral("10000002"), QStringLiteral("100001"), 3, 3, 1);
    stock(QStringLiteral("10000002"), QStringLiteral("100003"), 0, 0, 1);
    stock(QStringLiteral("10000003"), QStringLiteral("100001"), 4, 4, 1);

    KccxFilter f{kAllWarehouses};
    f.hideZero = true;
    // 10000001 drops out for its zero sum and 10000003 for being disabled; 10000002 stays with 3 +
    // 0.
    EXPECT_EQ(column(kccxStockQuery(f), QStringLiteral("kcsl")), (QStringList{"10000002:3.00"}));
    f.showDisabled = true;
    EXPECT_EQ(column(kccxStockQuery(f), QStringLiteral("kcsl")), (QStringList{"10000002:3.00", "10000003:4.00"}));
    f.ckSn = QStringLiteral("100003");
    // In the one warehouse -5 is not zero, so it is listed: the filter hides zero, not negative
    // stock. 10000002 has 0 there and 10000003 has no row.
    EXPECT_EQ(column(kccxStockQuery(f), QStringLiteral("kcsl")), (QStringList{"10000001:-5.00"}));
    // The footer counts stock rows, so +5 and -5 both count with all warehouses.
    KccxFilter totals{kAllWarehouses};
    totals.hideZero = true;
    // The rows give 5 - 5 + 3 + 0 = 3. The 4 of the disabled goods is left out, as showDisabled is
    // off.
    EXPECT_NEAR(kccxStockTotals(totals).kcsl, 3, 1e-9);
    // Opened, the list counts the goods it shows while its footer sums those stock rows.
    for (const bool hide : {true, false}) {
        totals.hideZero = hide;
        PagedQueryModel m;
        openKccxStock(m, totals);
        const KccxTotals opened = kccxListTotals(m);
        const KccxTotals direct = kccxStockTotals(totals);
        // Switching the filter off brings back 10000001 with its sum of 0, so the row count goes
        // from 1 to 2 while the footer quantity stays 3.
        EXPECT_EQ(m.rowCount(), hide ? 1 : 2) << hide;
        EXPECT_NEAR(opened.kcsl, direct.kcsl, 1e-9) << hide;
        EXPECT_NEAR(opened.kczsl, direct.kczsl, 1e-9) << hide;
        EXPECT_NEAR(opened.kczje, direct.kczje, 1e-9) << hide;
    }
}

TEST_F(KccxRulesTest, KeysAndClassesMatchLiterally)
{
    // The first two names differ in one character, "_" against "X". A key taken as a LIKE pattern
    // would let "_" stand for either and find both.
    goods(QStringLiteral("10000001"), QStringLiteral("维生素C_片"), 1);
    goods(QStringLiteral("10000002"), QStringLiteral("维生素CX片"), 1);
    goods(QStringLiteral("10000003"), QStringLiteral("100％纯")  /* stored names carry the full-width sign */, 1, 0, 0, QStringLiteral("1000100"));
    goods(QStringLiteral("10000004"), QStringLiteral("甘草"), 1, 0, 0, QStringLiteral("1000100"));
    for (const char* g : {"10000001", "10000002", "10000003", "10000004"})
        stock(QLatin1String(g), QStringLiteral("100001"), 1, 1, 1);

    // An empty key or class leaves that condition out. "c_" finds the capital C as well, "%" finds
    // the stored full-width sign instead of matching all four goods, and a lone quote finds
    // nothing without breaking the statement. Class 1000 takes in its subclass 1000100, but "10_"
    // is no wildcard and matches neither.
    const struct {
        const char* key;
        const char* classSn;
        QStringList codes;
    } cases[] = {
        {"c_", "", {"10000001:1.00"}},
        {"%", "", {"10000003:1.00"}},
        {"'", "", {}},
        {"", "1000100", {"10000003:1.00", "10000004:1.00"}},
        {"", "1000", {"10000001:1.00", "10000002:1.00", "10000003:1.00", "10000004:1.00"}},
        {"", "10_", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        KccxFilter f{QStringLiteral("100001"), QLatin1String(c.classSn), QString::fromUtf8(c.key)};
        EXPECT_EQ(column(kccxStockQuery(f), QStringLiteral("kcsl")), c.codes);
        // Each goods has a stock of 1, so the total must equal the number of codes listed; this
        // shows that list and footer apply the same filter.
        EXPECT_NEAR(kccxStockTotals(f).kcsl, c.codes.size(), 1e-9);
    }
}

TEST_F(KccxRulesTest, HistoryTakesTheLatestRowUpToTheDayAndOfOneDateTheGreatestId)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"), 1);
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"), 1);
    goods(QStringLiteral("10000003"), QStringLiteral("感冒灵"), 1);
    // Current stock is 0 for all three, so the balances found below can come from the ledger
    // alone.
    for (const char* g : {"10000001", "10000002", "10000003"})
        stock(QLatin1String(g), QStringLiteral("100001"), 0, 0, 1);
    // The value is written as twice the quantity. Rows get their ids in the order of the calls,
    // which decides between rows of one date.
    const auto ledger = [](const char* g, const char* date, double kc) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ1',?,?,'100001','主仓库',?,2,?)"),
                {QLatin1String(date), QLatin1String(g), kc, kc * 2});
    };
    ledger("10000001", "2025-03-01", 10);
    ledger("10000001", "2025-03-05", 30);  // written first on its date
    ledger("10000001", "2025-03-05", 20);  // written last: the day's closing balance
    ledger("10000001", "2025-03-09", 99);
    ledger("10000002", "2025-03-02", 5);
    ledger("10000002", "2025-03-04", 0);   // sold out before the day
    ledger("10000003", "2025-03-07", 8);   // first row after the day
    // This row has the greatest id on its date, but the update moves it to warehouse 100003; it is
    // found by its quantity, 7, which no other row has. It must not displace the 20 of warehouse
    // 100001.
    ledger("10000001", "2025-03-05", 7);
    execSql(QStringLiteral("update jxc_goodslist set ck_sn='100003' where gl_kc=7"));

    // 10000002 is listed with its closing 0, since a balance of zero is still a balance. 10000003
    // is missing because its first row is dated after the day.
    EXPECT_EQ(column(kccxHistoryQuery(QStringLiteral("2025-03-05"), {}, QStringLiteral("100001"), {}), QStringLiteral("gl_kc")),
              (QStringList{"10000001:20.00", "10000002:0.00"}));
    // One day earlier, 10000001 falls back to the row of March 1, worth 10 × 2 = 20. The row of
    // 10000002 dated the day itself counts, so the limit is inclusive.
    EXPECT_EQ(column(kccxHistoryQuery(QStringLiteral("2025-03-04"), {}, QStringLiteral("100001"), {}), QStringLiteral("gl_kczje")),
              (QStringList{"10000001:20.00", "10000002:0.00"}));
}

TEST_F(KccxRulesTest, ZeroBatchesGoEverywhereAndSearchFiltersBySupplierAndQuantity)
{
    goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林"), 1, 2, 0, QStringLiteral("1000"), QStringLiteral("100002"));
    goods(QStringLiteral("10000002"), QStringLiteral("板蓝根"), 1, 2, 1, QStringLiteral("1000"), QStringLiteral("100002"));
    goods(QStringLiteral("10000003"), QStringLiteral("感冒灵"), 1, 2, 0, QStringLiteral("1000"), QStringLiteral("100003"));
    stock(QStringLiteral("10000001"), QStringLiteral("100001"), 4, 4, 1.2345);
    stock(QStringLiteral("10000002"), QStringLiteral("100001"), 12, 12, 1);
    stock(QStringLiteral("10000003"), QStringLiteral("100003"), 12, 12, 1);
    // Two empty batches in different warehouses and one batch of 4, to show that the clean-up is
    // not bound to one warehouse.
    for (const auto& [g, ck, sl] : {std::tuple{"10000001", "100001", 0.0}, std::tuple{"10000001", "100001", 4.0},
                                    std::tuple{"10000003", "100003", 0.0}})
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values (?,?,'P','2027-01','','',?,'')"),
                {QLatin1String(g), QLatin1String(ck), sl});
    // Empty batches are listed until they are deleted.
    EXPECT_EQ(column(kccxBatchQuery({}, QStringLiteral("100001"), {}), QStringLiteral("t_sl")),
              (QStringList{"10000001:0.00", "10000001:4.00"}));
    EXPECT_NEAR(kccxBatchTotal({}, kAllWarehouses, {}), 4, 1e-9);
    // The result is the number of batches removed: one in 100001 and one in 100003.
    EXPECT_EQ(deleteZeroBatches(), 2);
    EXPECT_EQ(column(kccxBatchQuery({}, kAllWarehouses, {}), QStringLiteral("t_sl")), (QStringList{"10000001:4.00"}));

    // The supplier's goods, disabled ones too; the quantity compared as chosen.
    EXPECT_EQ(column(kccxSearchQuery(kAllWarehouses, QStringLiteral("100002"), {}, 0), QStringLiteral("kcsl")),
              (QStringList{"10000001:4.00", "10000002:12.00"}));
    EXPECT_EQ(column(kccxSearchQuery(kAllWarehouses, {}, QStringLiteral(">="), 12), QStringLiteral("kcsl")),
              (QStringList{"10000002:12.00", "10000003:12.00"}));
    EXPECT_EQ(column(kccxSearchQuery(QStringLiteral("100003"), {}, QStringLiteral("<>"), 0), QStringLiteral("kcsl")),
              (QStringList{"10000003:12.00"}));
    // Anything but the four comparisons compares nothing.
    EXPECT_EQ(column(kccxSearchQuery(kAllWarehouses, {}, QStringLiteral("=0 or 1=1 --"), 0), QStringLiteral("kcsl")).size(), 3);
    // Whole costs over whole stock keep their fraction: (12×1 + 2×2) / 14 = 1.14.
    stock(QStringLiteral("10000003"), QStringLiteral("100001"), 2, 2, 2);
    // In whole numbers 16 / 14 would be 1, and the list would show 1.00.
    EXPECT_EQ(column(kccxSearchQuery(kAllWarehouses, QStringLiteral("100003"), {}, 0), QStringLiteral("cbjj")),
              (QStringList{"10000003:1.14"}));
}

}  // namespace
