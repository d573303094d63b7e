#include <QSqlQuery>
#include <QSqlRecord>

#include "statistics/spxsphrules.h"
#include "statistics/statpattern.h"
#include "statistics/ywytjrules.h"
#include "tests/statistics/statsfixture.h"

namespace {

// March 2026; goods bought and sold in it, one bought before it only.
class RankingTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        if (HasFatalFailure())
            return;
        goods("G8", "复合AXB片", "1000002", "200001");
        receipt("CJ0", "2026-02-10", {{"G3", 20, 4}, {"G4", 5, 2}});
        receipt("CJ1", "2026-03-02", {{"G1", 100, 5}, {"G2", 10, 6}, {"G4", 5, 2}, {"G8", 5, 2}});
        purchaseReturn("CT1", "2026-03-03", {{"G4", 5, 2}});
        sale("XS1", "2026-03-04", {{"G1", 10, 8, 5}, {"G3", 4, 6, 4}, {"G4", 5, 3, 2}, {"G8", 1, 3, 2}});
        sale("XS2", "2026-03-05", {{"G1", 20, 8, 5}}, QStringLiteral("100001"));
        customerReturn("XT1", "2026-03-06", {{"G1", 3, 8, 5}});
    }

    RankingFilter march(const QString& key = {}) const
    {
        RankingFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        f.goodsKey = key;
        return f;
    }

    QList<QVariantMap> read(const PagedSelect& s, const char* ratio = nullptr, const char* part = nullptr, const char* base = nullptr)
    {
        model = std::make_unique<StatModel>();
        model->setQuery(s);
        if (ratio)
            model->addRatio(QLatin1String(ratio), QLatin1String(part), QLatin1String(base));
        return rowsOf(*model);
    }

    std::unique_ptr<StatModel> model;
};

TEST_F(RankingTest, ReturnsNetOutOfTheRankingAndItsProfit)
{
    const auto rows = read(salesRankingQuery(march()), "lrl", "xslr", "je");
    ASSERT_EQ(rows.size(), 4);
    // 30 sold, 3 returned: 27; profit (8 − 5) × 27.
    EXPECT_EQ(rows[0]["g_sn"].toString(), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(rows[0]["xssl"].toDouble(), 27);
    EXPECT_DOUBLE_EQ(rows[0]["xslr"].toDouble(), 81);
    EXPECT_DOUBLE_EQ(rows[0]["lrl"].toDouble(), 37.5);
    EXPECT_EQ(rows[1]["g_sn"].toString(), QStringLiteral("G4"));
    EXPECT_EQ(rows[3]["g_sn"].toString(), QStringLiteral("G8"));

    // A typed "_" is no wildcard: 维生素A_B片 only, not 复合AXB片.
    const auto keyed = read(salesRankingQuery(march(QStringLiteral("a_b"))));
    ASSERT_EQ(keyed.size(), 1);
    EXPECT_EQ(keyed[0]["g_sn"].toString(), QStringLiteral("G4"));

    // The second warehouse sold nothing.
    RankingFilter other = march();
    other.warehouseSn = QStringLiteral("100002");
    EXPECT_TRUE(read(salesRankingQuery(other)).isEmpty());
}

TEST_F(RankingTest, ClassTestsPrefixEqualityAndContainment)
{
    struct Case {
        ClassTest test;
        QStringList goods;
    };
    // 外购类 21000001 holds the code 1000001 inside it; 头孢 1000001001 is a subclass.
    const Case cases[] = {
        {ClassTest::Prefix, {"G1", "G2"}},
        {ClassTest::Equals, {"G1"}},
        {ClassTest::Contains, {"G1", "G2", "G4"}},
    };
    for (const Case& c : cases) {
        QVariantList p;
        const QString cond = classCondition(QStringLiteral("gc_sn"), QStringLiteral("1000001"), c.test, p);
        QStringList got;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from jxc_goods where ") + cond + QStringLiteral(" order by g_sn"), p);
        while (q.next())
            got << q.value(0).toString();
        EXPECT_EQ(got, c.goods) << int(c.test);
    }
    // The class tab ranks the class and its subclasses; G2 was bought but not sold.
    RankingFilter f = march();
    f.classSn = QStringLiteral("1000001");
    const auto rows = read(classRankingQuery(f));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["gc_name"].toString(), QStringLiteral("抗生素"));
}

TEST_F(RankingTest, SlowMoversNeedPurchasesAndSalesAndDivideByCurrentStock)
{
    const auto rows = read(slowMoverQuery(march()), "zzbl", "xssl", "zzjs");
    // G2 only bought, G3 only sold in March: left out. G4: bought 5 and returned 5, its stock sold
    // out, so the divisor is 0 and the ratio 0, lowest first.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["g_sn"].toString(), QStringLiteral("G4"));
    EXPECT_DOUBLE_EQ(rows[0]["zzjs"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[0]["zzbl"].toDouble(), 0);
    // G8: 1 × 100 ÷ (5 + 4).
    EXPECT_EQ(rows[1]["g_sn"].toString(), QStringLiteral("G8"));
    EXPECT_DOUBLE_EQ(rows[1]["zzbl"].toDouble(), 11.11);
    // G1: 27 sold × 100 ÷ (100 bought + 73 in stock now).
    EXPECT_EQ(rows[2]["g_sn"].toString(), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(rows[2]["zzbl"].toDouble(), 15.61);
}

TEST_F(RankingTest, CustomerBreakdownsAndGoodsCustomerPairs)
{
    // Two customers bought G1; 普通客户 has no type or region of its own.
    const auto byName = read(goodsByCustomerQuery(march(QStringLiteral("阿莫西林")), CustomerBreakdown::Name), "lrl", "xslr", "je");
    ASSERT_EQ(byName.size(), 2);
    EXPECT_DOUBLE_EQ(byName[0]["xssl"].toDouble(), 20);
    EXPECT_DOUBLE_EQ(byName[1]["xssl"].toDouble(), 7);
    EXPECT_EQ(byName[1]["khname"].toString(), QStringLiteral("华康药店"));
    const auto byType = read(goodsByCustomerQuery(march(QStringLiteral("G1")), CustomerBreakdown::Type));
    ASSERT_FALSE(byType.isEmpty());
    EXPECT_TRUE(std::any_of(byType.begin(), byType.end(), [](const QVariantMap& r) {
        return r["kt_name"].toString() == QStringLiteral("批发客户") && r["xssl"].toDouble() == 7;
    }));
    // Part of a name is not the goods.
    EXPECT_TRUE(read(goodsByCustomerQuery(march(QStringLiteral("阿莫")), CustomerBreakdown::Name)).isEmpty());

    const auto pairs = read(goodsCustomerRankingQuery(march()));
    int g1 = 0;
    for (const QVariantMap& r : pairs) {
        g1 += r["gsn"].toString() == QStringLiteral("G1");
        // The names of the goods and the customer, sought for the rows shown.
        const QVariantList pair{r["gsn"], r["khsn"]};
        EXPECT_EQ(r["gname"].toString(), getSqlValue("select g_name from jxc_goods where g_sn=?", {pair[0]}));
        EXPECT_EQ(r["khname"].toString(), getSqlValue("select kh_name from jxc_khxx where kh_sn=?", {pair[1]}));
        EXPECT_FALSE(r["gname"].toString().isEmpty());
    }
    EXPECT_EQ(g1, 2);
    EXPECT_EQ(pairs.size(), 5);
}

// Lists ranked by their sums show their first page before their count and footer, which must then
// count and sum the whole list, not the page: 150 more pairs and documents in March.
TEST_F(RankingTest, RankedListsCountAndSumTheWholeListAfterTheirFirstPage)
{
    execSql(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i < 149) "
                           "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_sl, gl_je, gl_taxje, gl_zje, gl_lr, "
                           "ck_sn, ck_name, u_name, ghs_sn, ghs_name) "
                           "select 'xs', 'XS9' || cast(i as varchar(8)), '2026-03-10', 'G2', '板蓝根', 1 + i % 3, 2 + i % 5, 0, 2 + i % 5, "
                           "1 + i % 4, '100001', '主仓库', '', cast(400000 + i as varchar(8)), '客户' from n"));
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, ls_status, a_name) "
                           "select gl_djh, ghs_sn, ck_sn, gl_kdrq, 2, 1, 1, 1, 'admin' from jxc_goodslist where gl_djh like 'XS9%'"));
    const QString inMarch = QStringLiteral("gl_flag in ('xs','xt') and gl_kdrq>='2026-03-01' and gl_kdrq<='2026-03-31'");
    const StaffSalesFilter staff{QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}, {}, {}};
    struct Case {
        const char* what;
        std::function<void(StatModel&)> show;
        PagedSelect select;
        QString count;                                  // the list's length from the ledger
        QList<QPair<const char*, const char*>> summed;  // field, plain ledger sum ("" none)
    };
    const Case cases[] = {
        {"goods and customer", [&](StatModel& m) { showGoodsCustomerRanking(m, march()); }, goodsCustomerRankingQuery(march()),
         QStringLiteral("select count(*) from (select distinct g_sn, ghs_sn from jxc_goodslist where ") + inMarch + QStringLiteral(") t"),
         {{"xssl", "gl_sl"}, {"je", "gl_je"}, {"xslr", "gl_lr"}}},
        {"staff documents", [&](StatModel& m) { showStaffSalesDocs(m, staff); }, staffSalesDocsQuery(staff),
         QStringLiteral("select count(distinct gl_djh) from jxc_goodslist where ") + inMarch,
         {{"yfje", ""}, {"sfje", ""}, {"lr", "gl_lr"}}},
    };
    for (const Case& c : cases) {
        StatModel m;
        m.setQuery(c.select);
        QList<int> columns;
        for (const auto& [field, plain] : c.summed)
            columns << m.record().indexOf(QLatin1String(field));
        m.setSummedColumns(columns);
        c.show(m);
        EXPECT_TRUE(m.summaryPending()) << c.what;
        EXPECT_EQ(m.rowCount(), PagedQueryModel::kPageSize) << c.what;
        m.finishSummary();
        const int count = m.totalRows();
        EXPECT_EQ(count, getSqlValue(c.count).toInt()) << c.what;
        QList<double> footer;
        for (int column : columns)
            footer << m.columnSum(column);
        m.loadAll();
        ASSERT_EQ(m.rowCount(), count) << c.what;
        for (int i = 0; i < columns.size(); ++i) {
            double shown = 0;
            for (int r = 0; r < m.rowCount(); ++r)
                shown += m.data(m.index(r, columns[i]), Qt::EditRole).toDouble();
            EXPECT_NEAR(footer[i], shown, 1e-6) << c.what << " " << c.summed[i].first;
            if (*c.summed[i].second) {
                EXPECT_NEAR(footer[i], ledger(QLatin1String(c.summed[i].second), inMarch), 1e-6) << c.what << " " << c.summed[i].first;
            }
        }
    }
}

// Over a year the goods-and-customer ranking groups the sale rows as an index of SQLite's hands
// them over, and the staff sales documents seek each document's newer lines in one, without
// visiting the rows or sorting a year of them; both list what a short period over the same days lists.
TEST_F(RankingTest, YearLongGroupingsReadTheirIndexesAndListTheSame)
{
    RankingFilter year = march();
    year.from = QDate(2025, 4, 1);
    const StaffSalesFilter staffYear{year.from, year.to, {}, {}, {}, {}};
    const StaffSalesFilter staffMarch{march().from, march().to, {}, {}, {}, {}};
    struct Case {
        const char* what;
        PagedSelect yearly, monthly;
        QString index;
    };
    const Case cases[] = {
        {"goods and customer", goodsCustomerRankingQuery(year), goodsCustomerRankingQuery(march()), "ix_jxc_goodslist_g_sn_ghs_sn_sale"},
        {"staff documents", staffSalesDocsQuery(staffYear), staffSalesDocsQuery(staffMarch), "ix_jxc_goodslist_gl_flag_gl_djh_gl_kdrq"},
    };
    for (const Case& c : cases) {
        const QList<QVariantMap> expected = read(c.monthly);
        ASSERT_FALSE(expected.isEmpty()) << c.what;
        EXPECT_EQ(read(c.yearly), expected) << c.what;
        if (isPostgres())
            continue;
        // With the statistics a long ledger has (the benchmark's year analysed); without them
        // SQLite takes any equality on the kind for a narrow one.
        execSql(QStringLiteral("analyze"));
        QStringList plan;
        QSqlQuery& e = openSelect(QStringLiteral("explain query plan ") + c.yearly.select + c.yearly.where, c.yearly.params);
        while (e.next())
            plan << e.value(e.record().count() - 1).toString();
        e.finish();
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("COVERING INDEX ") + c.index)) << c.what << "\n" << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("GROUP BY"))) << c.what << "\n" << qPrintable(text);
    }
}

}  // namespace
