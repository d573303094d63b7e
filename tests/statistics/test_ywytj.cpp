#include <algorithm>

#include "core/doc/documentquery.h"
#include "finance/cwbbrules.h"
#include "finance/wlzwrules.h"
#include "purchase/jthrules.h"
#include "sales/xsdjcxrules.h"
#include "statistics/statpattern.h"
#include "statistics/ywytjrules.h"
#include "tests/statistics/statsfixture.h"

namespace {

QDate march1() { return QDate(2026, 3, 1); }
QDate march31() { return QDate(2026, 3, 31); }

// Staff 默认员工 1001 (rate 5 %) and 李四 1002 (rate 10 %); 王五 1003 did nothing. G5, G6 and G7
// earn their own commission: 2 per unit, 10 % of the sales, 20 % of the profit.
class StaffTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        if (HasFatalFailure())
            return;
        execSql("update jxc_user set u_tc=5 where u_sn='1001'");
        execSql("insert into jxc_user (u_sn,u_name,u_pwd,u_jm,u_tc) values ('1002','李四','','LS',10),('1003','王五','','WW',3),"
                "('1004','','','',0)");
        goods("G5", "按件提成药", "1000002", "200001");
        goods("G6", "按额提成药", "1000002", "200001");
        goods("G7", "按利提成药", "1000002", "200001");
        execSql("update jxc_goods set g_tclb=1, g_tc=2 where g_sn='G5'");
        execSql("update jxc_goods set g_tclb=2, g_tc=10 where g_sn='G6'");
        execSql("update jxc_goods set g_tclb=3, g_tc=20 where g_sn='G7'");
        receipt("CJ1", "2026-03-01", {{"G1", 50, 5}, {"G5", 30, 5}, {"G6", 10, 50}, {"G7", 5, 70}});
    }

    // A sale handled by `uSn` with `paid` received at the sale.
    void handledSale(const QString& sn, const QString& uSn, double paid, const std::vector<Line>& lines,
                     const QString& kh = QStringLiteral("200002"))
    {
        sale(sn, "2026-03-10", lines, kh, true);
        execSql("update jxc_lsxsd set u_sn=?, ls_sfje=? where gl_djh=?", {uSn, paid, sn});
        ASSERT_EQ(approveSpxs(sn), DocResult::Done);
    }

    void collection(const QString& uSn, const QString& kh, double amount)
    {
        insertRow("jxc_ysyfk", {{"gl_djh", "SK" + uSn}, {"k_rq", "2026-03-20"}, {"k_sfje", amount}, {"k_yfje", 0}, {"k_djlx", "SK"},
                                {"k_type", "kh"}, {"u_sn", uSn}, {"k_ghskh", kh}, {"a_name", "admin"}});
    }

    QList<QVariantMap> performance(const QString& uSn = {})
    {
        model = std::make_unique<StatModel>();
        model->setQuery(staffPerformanceQuery(march1(), march31(), uSn));
        addCommission(*model);
        return rowsOf(*model);
    }

    std::unique_ptr<StatModel> model;
};

TEST_F(StaffTest, CommissionOfTheWorkedExampleAndANegativeStaffPart)
{
    // Collected 800 at the sale, refunded 50, collected 150 later: 900. Own-kind goods sold for
    // 300 + 200 + 100 leave 300 at the staff rate: 15, plus 10 × 2, 200 × 10 %, 30 × 20 %.
    handledSale("XS1", "1001", 800, {{"G1", 4, 100}, {"G5", 10, 30}, {"G6", 2, 100}, {"G7", 1, 100, 70}});
    customerReturn("XT1", "2026-03-12", {{"G1", 1, 50}}, QStringLiteral("200002"), true);
    execSql("update jxc_xsthd set th_sfje=-50 where gl_djh='XT1'");
    ASSERT_EQ(approveXsth("XT1"), DocResult::Done);
    collection("1001", "200002", 150);
    // 李四 sold own-kind goods for 300 and collected 150: his staff part is (150 − 300) × 10 %.
    handledSale("XS2", "1002", 150, {{"G5", 10, 30}});

    const auto rows = performance();
    // Every staff member with a name, in code order, the idle one with zeros.
    QStringList staff;
    for (const QVariantMap& r : rows)
        staff << r["u_name"].toString();
    ASSERT_EQ(staff, (QStringList{"默认员工", "李四", "王五"}));
    EXPECT_DOUBLE_EQ(rows[0]["yfje"].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(rows[0]["thje"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(rows[0]["hjje"].toDouble(), 950);
    EXPECT_DOUBLE_EQ(rows[0]["sfje"].toDouble(), 900);
    EXPECT_NEAR(rows[0]["tcje"].toDouble(), 61, 1e-9);
    EXPECT_NEAR(rows[1]["tcje"].toDouble(), -15 + 20, 1e-9);
    for (const char* f : {"yfje", "sfje", "wfje", "tcje"})
        EXPECT_DOUBLE_EQ(rows[2][f].toDouble(), 0) << f;
    // The footer sums the computed commission.
    EXPECT_NEAR(model->columnSum(model->record().indexOf("tcje")), 66, 1e-9);

    // One staff member chosen.
    const auto one = performance("1002");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0]["u_name"].toString(), QStringLiteral("李四"));
}

TEST_F(StaffTest, CustomersOfAStaffMemberAddUpToHisRow)
{
    handledSale("XS1", "1001", 300, {{"G1", 4, 100}});
    handledSale("XS2", "1001", 0, {{"G1", 2, 100}}, QStringLiteral("100001"));
    handledSale("XS3", "1002", 50, {{"G1", 1, 100}});
    customerReturn("XT1", "2026-03-12", {{"G1", 1, 100}}, QStringLiteral("200002"), true);
    execSql("update jxc_xsthd set th_sfje=-100 where gl_djh='XT1'");
    ASSERT_EQ(approveXsth("XT1"), DocResult::Done);
    collection("1001", "100001", 120);

    const auto staff = performance("1001");
    ASSERT_EQ(staff.size(), 1);
    StatModel m;
    m.setQuery(staffCustomerQuery(march1(), march31(), "1001"));
    const auto customers = rowsOf(m);
    // Every customer is listed.
    EXPECT_EQ(customers.size(), getSqlValue("select count(*) from jxc_khxx").toInt());
    for (const char* f : {"hjje", "sfje", "wfje"}) {
        double sum = 0;
        for (const QVariantMap& r : customers)
            sum += r[f].toDouble();
        EXPECT_NEAR(sum, staff[0][f].toDouble(), 1e-9) << f;
    }
    EXPECT_DOUBLE_EQ(staff[0]["hjje"].toDouble(), 500);
    EXPECT_DOUBLE_EQ(staff[0]["sfje"].toDouble(), 300 - 100 + 120);
    // Outstanding on the sales only: 400 − 300 and 200 − 0.
    EXPECT_DOUBLE_EQ(staff[0]["wfje"].toDouble(), 300);
}

TEST_F(StaffTest, SalesListsFollowKindAndStaff)
{
    handledSale("XS1", "1001", 0, {{"G1", 4, 100}});
    handledSale("XS2", "1002", 0, {{"G1", 2, 100}});
    customerReturn("XT1", "2026-03-12", {{"G1", 1, 100}});
    struct Case {
        const char* what;
        QString staff, kind;
        QStringList docs;
        int lines;
    };
    const Case cases[] = {
        {"all", "", "", {"XT1", "XS2", "XS1"}, 3},
        {"销售单", "", "销售单", {"XS2", "XS1"}, 2},
        {"退货单", "", "退货单", {"XT1"}, 1},
        {"付款单 lists nothing", "", "付款单", {}, 3},
        {"李四", "李四", "", {"XS2"}, 1},
    };
    for (const Case& c : cases) {
        StaffSalesFilter f{march1(), march31(), c.staff, {}, c.kind, {}};
        StatModel docs;
        docs.setQuery(staffSalesDocsQuery(f));
        QStringList got;
        for (const QVariantMap& r : rowsOf(docs)) {
            got << r["djh"].toString();
            // The document's names as its ledger lines give them.
            for (const auto& [field, column] : {std::pair{"uname", "u_name"}, {"ckname", "ck_name"}, {"khname", "ghs_name"}, {"khsn", "ghs_sn"}})
                EXPECT_EQ(r[field].toString(), getSqlValue(QStringLiteral("select max(%1) from jxc_goodslist where gl_djh=?").arg(column), {r["djh"]}))
                    << c.what << " " << field;
        }
        EXPECT_EQ(got, c.docs) << c.what;
        // The printout's order, by staff member first, lists the same documents.
        StatModel byStaff;
        byStaff.setQuery(staffSalesDocsQuery(f, true));
        QStringList staff, printed;
        for (const QVariantMap& r : rowsOf(byStaff))
            staff << r["uname"].toString(), printed << r["djh"].toString();
        EXPECT_TRUE(std::is_sorted(staff.begin(), staff.end())) << c.what;
        printed.sort();
        QStringList expected = c.docs;
        expected.sort();
        EXPECT_EQ(printed, expected) << c.what;
        // The lines' count and footer from the per-day sums add up what the lines show.
        StatModel lines;
        lines.setQuery(staffSalesLinesQuery(f));
        QList<int> summed;
        for (const char* field : {"gl_sl", "gl_zcb", "gl_je", "gl_taxje", "gl_zje", "gl_lr"})
            summed << lines.record().indexOf(QLatin1String(field));
        const QList<QVariantMap> shown = rowsOf(lines);
        EXPECT_EQ(shown.size(), c.lines) << c.what;
        lines.setSummedColumns(summed);
        showStaffSalesLines(lines, f);
        EXPECT_EQ(lines.totalRows(), c.lines) << c.what;
        for (int column : summed) {
            double sum = 0;
            for (const QVariantMap& r : shown)
                sum += r[lines.record().fieldName(column)].toDouble();
            EXPECT_NEAR(lines.columnSum(column), sum, 1e-9) << c.what << " " << lines.record().fieldName(column).toStdString();
        }
    }
    // A sale's profit comes from the ledger; the return shows negative.
    StatModel docs;
    docs.setQuery(staffSalesDocsQuery({march1(), march31(), {}, {}, "退货单", {}}));
    EXPECT_DOUBLE_EQ(docs.number(0, "yfje"), -100);
    EXPECT_DOUBLE_EQ(docs.number(0, "lr"), -(100 - 5));
}

// The whole period's documents are walked back from the period's end and summed from their headers,
// its goods sought goods by goods; the grouped ledger must list the same rows with the same figures,
// and the footer must sum them: a document with lines on two days, a return, a pending sale, a
// handler name two staff members share, a sale left owing.
TEST_F(StaffTest, WholePeriodDocumentsAndGoodsListAndSumAsTheGroupedLedger)
{
    handledSale("XS1", "1001", 300, {{"G1", 4, 100}});
    handledSale("XS2", "1002", 50, {{"G1", 1, 100}, {"G5", 2, 30}});
    execSql("update jxc_goodslist set gl_kdrq='2026-03-15' where gl_djh='XS2' and g_sn='G5'");
    customerReturn("XT1", "2026-03-12", {{"G1", 1, 100}});
    sale("XS3", "2026-03-11", {{"G1", 1, 100}}, QStringLiteral("200002"), true);
    execSql("update jxc_user set u_name='李四' where u_sn='1003'");
    handledSale("XS4", "1003", 0, {{"G6", 1, 80}}, QStringLiteral("100001"));
    // Outside the period, and a line of XS1 moved past its end.
    sale("XS5", "2026-04-02", {{"G1", 1, 100}});
    handledSale("XS6", "1001", 10, {{"G1", 1, 100}, {"G7", 1, 90, 70}});
    execSql("update jxc_goodslist set gl_kdrq='2026-04-01' where gl_djh='XS6' and g_sn='G7'");

    const StaffSalesFilter f{march1(), march31(), {}, {}, {}, {}};
    StatModel walked;
    walked.setQuery(staffSalesDocsQuery(f));
    StatModel grouped;
    grouped.setQuery(staffSalesDocsQuery(f, true));
    QList<QVariantMap> expected = rowsOf(grouped);
    std::sort(expected.begin(), expected.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return std::pair(a["rq"].toString(), a["djh"].toString()) > std::pair(b["rq"].toString(), b["djh"].toString());
    });
    const QList<QVariantMap> rows = rowsOf(walked);
    QStringList docs;
    for (const QVariantMap& r : rows)
        docs << r["djh"].toString() + QLatin1Char(' ') + r["rq"].toString();
    EXPECT_EQ(docs, (QStringList{"XS2 2026-03-15", "XT1 2026-03-12", "XS6 2026-03-10", "XS4 2026-03-10", "XS1 2026-03-10"}));
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        for (auto it = expected[i].cbegin(); it != expected[i].cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                EXPECT_EQ(rows[i][it.key()].toString(), it.value().toString()) << docs.value(i).toStdString() << " " << it.key().toStdString();
            else
                EXPECT_NEAR(rows[i][it.key()].toDouble(), it.value().toDouble(), 1e-9) << docs.value(i).toStdString() << " " << it.key().toStdString();
        }
    EXPECT_EQ(rows[3]["uname"].toString(), QStringLiteral("李四"));
    // Only XS6's line of the period counts towards its profit.
    EXPECT_NEAR(rows[2]["lr"].toDouble(), 100 - 5, 1e-9);

    const QSqlRecord fields = walked.record();
    QList<int> columns;
    for (const char* field : {"yfje", "sfje", "lr"})
        columns << fields.indexOf(QLatin1String(field));
    StatModel footer;
    footer.setSummedColumns(columns);
    ASSERT_TRUE(staffSalesDocsSummary(f).has_value());
    showStaffSalesDocs(footer, f);
    footer.finishSummary();
    EXPECT_EQ(footer.totalRows(), int(rows.size()));
    for (int column : columns) {
        double sum = 0;
        for (const QVariantMap& r : rows)
            sum += r[fields.fieldName(column)].toDouble();
        EXPECT_NEAR(footer.columnSum(column), sum, 1e-9) << fields.fieldName(column).toStdString();
    }

    // The goods of the whole period, found goods by goods, as grouped from the ledger; the count
    // and the footer follow from grouping.
    StatModel goods;
    goods.setQuery(staffSalesGoodsQuery(f));
    StatModel groupedGoods;
    groupedGoods.setQuery(staffSalesGoodsQuery(f, true));
    const QList<QVariantMap> goodsRows = rowsOf(goods);
    EXPECT_EQ(goodsRows, rowsOf(groupedGoods));
    ASSERT_EQ(goodsRows.size(), 3);  // G1, G5, G6: G7 sold in April only
    QList<int> goodsSummed;
    for (const char* field : {"sl", "je", "zje", "lr", "g_kc"})
        goodsSummed << goods.record().indexOf(QLatin1String(field));
    const auto footerSumsTheRows = [&](int count) {
        const QList<QVariantMap> shown = rowsOf(goods);
        StatModel goodsFooter;
        goodsFooter.setSummedColumns(goodsSummed);
        showStaffSalesGoods(goodsFooter, f);
        goodsFooter.finishSummary();
        EXPECT_EQ(goodsFooter.totalRows(), count);
        EXPECT_EQ(int(shown.size()), count);
        for (int column : goodsSummed) {
            double sum = 0;
            for (const QVariantMap& r : shown)
                sum += r[goods.record().fieldName(column)].toDouble();
            EXPECT_NEAR(goodsFooter.columnSum(column), sum, 1e-9) << count << " " << goods.record().fieldName(column).toStdString();
        }
    };
    footerSumsTheRows(3);

    // An operator bound to the main warehouse sees neither G5, sold from the second one, nor its
    // figures in the footer.
    execSql("update jxc_goodslist set ck_sn='100002', ck_name='二号库' where g_sn='G5'");
    logInBoundOperator("100001");
    goods.setQuery(staffSalesGoodsQuery(f));
    footerSumsTheRows(2);
}

// Goods of 300 with 200 received: settled at the amount received the 100 is a discount however
// the sale stores it, and the document reads 300; left owing, it reads 300 too.
TEST_F(StaffTest, SaleShowsItsAmountBeforeDiscountHoweverTheDiscountIsStored)
{
    struct Case {
        const char* what;
        const char* mode;
        int jsfs;
    };
    const Case cases[] = {
        {"discount line", "1", 0},
        {"written off without a line", "2", 0},
        {"spread over the lines", "0", 0},
        {"rest owed", "1", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        csXsjgts = QLatin1String(c.mode);
        const QString sn = QStringLiteral("XS%1").arg(++n);
        sale(sn, "2026-03-10", {{"G1", 3, 100}}, QStringLiteral("200002"), true);
        DocApproval confirmed;
        confirmed.jsfs = c.jsfs;
        confirmed.sfje = 200;
        confirmed.kmmc = QStringLiteral("现金");
        ASSERT_EQ(approveSpxs(sn, &confirmed), DocResult::Done) << c.what;
        StatModel docs;
        docs.setQuery(staffSalesDocsQuery({march1(), march31(), {}, {}, "销售单", {}}));
        ASSERT_EQ(docs.text(0, "djh"), sn) << c.what;
        EXPECT_NEAR(docs.number(0, "yfje"), 300, 1e-9) << c.what;
        EXPECT_NEAR(docs.number(0, "sfje"), 200, 1e-9) << c.what;
    }
}

// A receipt of 83.00 paid 80.00 and a sale of 20.50 received 20.00, approved through the dialog
// settled at the amount paid or with the rest owed, however the difference is stored: what 进退货查询
// or the sales query, 往来帐务, the partner's statement and 业务员统计 show as owed is what the
// partner's ledger books, and only a document owing something is listed as owing.
TEST_F(StaffTest, EveryQueryShowsADocumentOwingWhatItsLedgerBooks)
{
    const struct {
        const char* mode;
        int jsfs;
    } settlements[] = {{"0", 0}, {"1", 0}, {"2", 0}, {"0", 1}, {"1", 1}};
    const auto owed = [](const QString& sql, QVariantList params, const QString& number, const QString& djh) {
        params << djh;
        return getSqlValue(QStringLiteral("select sum(t.wfje) from (") + sql + QStringLiteral(") t where t.") + number + QStringLiteral("=?"),
                           params)
            .toDouble();
    };
    const auto listed = [](const QString& sql, QVariantList params, const QString& number, const QString& djh) {
        params << djh;
        return getSqlValue(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t where t.") + number + QStringLiteral("=?"),
                           params)
                   .toInt()
               > 0;
    };
    int n = 0;
    for (const auto& c : settlements)
        for (const bool purchase : {true, false}) {
            csXsjgts = QLatin1String(c.mode);
            const QDate day(2026, 3, 11 + n);
            const QString date = day.toString(Qt::ISODate);
            const QString djh = (purchase ? QStringLiteral("CJ9%1") : QStringLiteral("XS9%1")).arg(++n);
            SCOPED_TRACE(djh.toStdString() + " mode " + c.mode + " jsfs " + std::to_string(c.jsfs));
            DocApproval confirmed;
            confirmed.jsfs = c.jsfs;
            confirmed.kmmc = QStringLiteral("现金");
            if (purchase) {
                receipt(djh, date, {{"G1", 2, 41.5}}, QStringLiteral("200001"), QStringLiteral("100001"), true);
                // As the entry saves it: nothing paid against it yet.
                execSql(QStringLiteral("update jxc_jhd set j_hkje=0 where j_sn=?"), {djh});
                confirmed.sfje = 80;
                ASSERT_EQ(approveCgjh(djh, &confirmed), DocResult::Done);
            } else {
                sale(djh, date, {{"G1", 2, 10.25}}, QStringLiteral("200002"), true);
                execSql(QStringLiteral("update jxc_lsxsd set ls_hkje=0 where gl_djh=?"), {djh});
                confirmed.sfje = 20;
                ASSERT_EQ(approveSpxs(djh, &confirmed), DocResult::Done);
            }
            const double booked = getSqlValue(QStringLiteral("select sum(k_yfje-k_sfje) from jxc_ysyfk where gl_djh=?"), {djh}).toDouble();
            EXPECT_NEAR(booked, c.jsfs == 0 ? 0 : purchase ? 3 : 0.5, 1e-9);

            DocumentFilter f;
            f.date1 = f.date2 = date;
            const DocumentQuery& query = purchase ? purchaseDocumentQuery() : salesDocumentQuery();
            const QString number = purchase ? QStringLiteral("djh") : QStringLiteral("gl_djh");
            QVariantList p;
            QString sql = wholeSql(documentsQuery(query, f), &p);
            EXPECT_NEAR(owed(sql, p, number, djh), booked, 1e-9) << (purchase ? "进退货查询" : "销售查询");
            f.kind = QStringLiteral("qk");
            p.clear();
            sql = wholeSql(documentsQuery(query, f), &p);
            EXPECT_EQ(listed(sql, p, number, djh), booked > 0.005) << "欠款单据查询";

            WlzwFilter w;
            w.customer = !purchase;
            w.from = w.to = day;
            p.clear();
            sql = wholeSql(wlzwDocumentsSelect(w), &p);
            EXPECT_NEAR(owed(sql, p, QStringLiteral("djh"), djh), booked, 1e-9) << "往来帐务";
            w.rows = WlzwRows::Owing;
            p.clear();
            sql = wholeSql(wlzwDocumentsSelect(w), &p);
            EXPECT_EQ(listed(sql, p, QStringLiteral("djh"), djh), booked > 0.005) << "往来帐务 欠款单";

            const SqlText statement = cwbbDocumentsSql(purchase, purchase ? QStringLiteral("200001") : QStringLiteral("200002"), date, date,
                                                       DocFilter::All);
            EXPECT_NEAR(owed(statement.sql, statement.params, QStringLiteral("djh"), djh), booked, 1e-9) << "往来对帐";

            if (!purchase) {
                StatModel staff;
                staff.setQuery(staffPerformanceQuery(day, day, QStringLiteral("1001")));
                ASSERT_EQ(staff.rowCount(), 1);
                EXPECT_NEAR(staff.number(0, "wfje"), booked, 1e-9) << "业务员统计 未回收";
            }
        }
}

TEST_F(StaffTest, PurchaseListsApplyBothStaffConditions)
{
    purchaseReturn("CT1", "2026-03-05", {{"G1", 10, 50}});
    receipt("CJ2", "2026-03-06", {{"G3", 4, 5}}, QStringLiteral("200002"), QStringLiteral("100002"));
    execSql("update jxc_jhd set u_sn='1002' where j_sn='CJ2'");
    execSql("update jxc_goodslist set u_name='李四' where gl_djh='CJ2'");
    struct Case {
        const char* what;
        StaffPurchaseFilter f;
        QStringList docs;
        QStringList goods;
    };
    const Case cases[] = {
        {"all", {march1(), march31()}, {"CJ2", "CT1", "CJ1"}, {"G1", "G3", "G5", "G6", "G7"}},
        {"默认员工", {march1(), march31(), "默认员工"}, {"CT1", "CJ1"}, {"G1", "G5", "G6", "G7"}},
        {"both staff conditions", {march1(), march31(), "默认员工", {}, "李四"}, {}, {}},
        {"退货单", {march1(), march31(), {}, {}, {}, "退货单"}, {"CT1"}, {"G1"}},
        {"付款单 lists both kinds", {march1(), march31(), {}, {}, {}, "付款单"}, {"CJ2", "CT1", "CJ1"}, {"G1", "G3", "G5", "G6", "G7"}},
        {"warehouse", {march1(), march31(), {}, {}, {}, {}, "100002"}, {"CJ2"}, {"G3"}},
    };
    for (const Case& c : cases) {
        StatModel docs;
        docs.setQuery(staffPurchaseDocsQuery(c.f));
        QStringList got;
        for (const QVariantMap& r : rowsOf(docs))
            got << r["djh"].toString();
        EXPECT_EQ(got, c.docs) << c.what;
        StatModel goodsSums;
        goodsSums.setQuery(staffPurchaseGoodsQuery(c.f));
        QStringList goods;
        for (const QVariantMap& r : rowsOf(goodsSums))
            goods << r["g_sn"].toString();
        EXPECT_EQ(goods, c.goods) << c.what;
    }
    // The return of 500 is '采购退货' with its amount negative.
    StatModel docs;
    docs.setQuery(staffPurchaseDocsQuery({march1(), march31(), {}, {}, {}, "退货单"}));
    EXPECT_EQ(docs.text(0, "zflx"), QStringLiteral("采购退货"));
    EXPECT_DOUBLE_EQ(docs.number(0, "yfje"), -500);
    StatModel lines;
    lines.setQuery(staffPurchaseDocLinesQuery("CT1"));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.number(0, "sl"), 10);
}

}  // namespace
