#include <QSqlQuery>
#include <cmath>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/sysvars.h"
#include "core/ledger/yhsp.h"
#include "tests/support/testdb.h"

namespace {

class YhspTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        jeDigits = 2;
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }

    // Lines of receipt CJ1 with their quantities and totals; header payable and paid 0.
    void receipt(const std::vector<std::pair<double, double>>& lines)
    {
        execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_yfje, j_sfje) values ('CJ1', 0, 0)"));
        for (const auto& [sl, zje] : lines)
            execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zje, jh_je, jh_dj) values ('CJ1', '10000001', ?, ?, ?, ?)"),
                    {sl, zje, zje, sl > 0 ? zje / sl : 0});
    }

    // The same lines as sale XS1, none of them a gift.
    void saleOf(const std::vector<std::pair<double, double>>& lines)
    {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_yfje, ls_sfje) values ('XS1', 0, 0)"));
        for (const auto& [sl, zje] : lines)
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_dj, t_zp) values ('XS1', '10000001', ?, ?, ?, '')"),
                    {sl, zje, sl > 0 ? zje / sl : 0});
    }

    // "total@price" of each line in id order.
    QStringList lines(const QString& table = QStringLiteral("jxc_jhsp"), const QString& number = QStringLiteral("j_sn"),
                      const QString& total = QStringLiteral("jh_zje"), const QString& price = QStringLiteral("jh_dj"))
    {
        QStringList out;
        QSqlQuery& q = openSelect(QStringLiteral("select %1, %2 from %3 where %4 in ('CJ1', 'XS1') order by id").arg(total, price, table, number));
        while (q.next())
            out << QString::number(q.value(0).toDouble()) + QLatin1Char('@') + QString::number(q.value(1).toDouble());
        q.finish();
        return out;
    }
    double header(const char* column) { return getSqlValue(QStringLiteral("select %1 from jxc_jhd where j_sn='CJ1'").arg(QLatin1String(column))).toDouble(); }
};

TEST_F(YhspTest, DiscountModeWritesThePseudoGoodsLineThenOnlyItsTotal)
{
    csXsjgts = QStringLiteral("1");
    receipt({{10, 100}});
    setJhYhsp(QStringLiteral("CJ1"), 90, 100);
    EXPECT_EQ(lines(), (QStringList{"100@10", "-10@0"}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn || a_name || jh_sl || '/' || jh_dzl from jxc_jhsp where jh_zje<0")).remove(QStringLiteral(".000000")),
              QStringLiteral("00000000admin0/1"));
    setJhYhsp(QStringLiteral("CJ1"), 95, 100);
    EXPECT_EQ(lines(), (QStringList{"100@10", "-5@0"}));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select jh_je from jxc_jhsp where g_sn='00000000'")).toDouble(), -10);
    EXPECT_DOUBLE_EQ(header("j_yfje"), 0);  // the header is left alone in this mode
    // Any other mode changes nothing.
    csXsjgts = QStringLiteral("2");
    setJhYhsp(QStringLiteral("CJ1"), 50, 100);
    EXPECT_EQ(lines(), (QStringList{"100@10", "-5@0"}));
}

// Settled at what was paid with a difference line already there (the +0.005 an earlier version's
// approval left beside 10.625, its header at 10.63): the line is written anew, so the lines come
// to the 1.06 paid, not to 1.055, and the header owes the goods, so once taken back the document
// still states its lines and can be approved again.
TEST_F(YhspTest, SettledAtPaidTheDifferenceLineStatesPaidLessTheGoods)
{
    csXsjgts = QStringLiteral("1");
    for (const DocKind* k : {&spxsKind(), &cgjhKind()}) {
        SCOPED_TRACE(k->header.toStdString());
        const QString n = k->prefix + QStringLiteral("1");
        execSql(QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, 10.63, 1.06, 0)")
                    .arg(k->header, k->number, k->head.payable, k->head.paid, k->head.settlement),
                {n});
        for (const auto& [g, total] : {std::pair{"10000001", 10.625}, std::pair{"00000000", 0.005}})
            execSql(QStringLiteral("insert into %1 (%2, g_sn, %3) values (?, ?, ?)").arg(k->lines, k->lineColumn(), k->lineTotal),
                    {n, QLatin1String(g), total});
        settleYhsp(*k, n);
        EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k->lineTotal, k->lines, k->lineColumn()), {n}).toDouble(),
                    1.06, 1e-9);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1 where g_sn='00000000' and %2=?").arg(k->lines, k->lineColumn()), {n}).toInt(), 1);
        EXPECT_NEAR(getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k->head.payable, k->header, k->number), {n}).toDouble(), 10.625, 1e-9);
        EXPECT_EQ(docUnstatedTotalRefusal(*k, n, QStringLiteral("审核"), false), QString());
    }
}

// A receipt and a sale alike: the lines end at what was paid, to the cent, and so do the
// header's payable and paid, whatever the lines could carry and whatever their sign.
TEST_F(YhspTest, SpreadModeKeepsWhatWasPaidAndSharesItOverLinesThatCanCarryIt)
{
    csXsjgts = QStringLiteral("0");
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> lines;
        double paid, payable;
        QStringList expected;
        double headerTotal;
    };
    const Case cases[] = {
        {"three lines give one each", {{5, 50}, {3, 30}, {2, 20}}, 97, 100, {"49@9.8", "29@9.67", "19@9.5"}, 97},
        {"a line smaller than the share keeps its total", {{1, 0.5}, {2, 99.5}}, 98, 100, {"0.5@0.5", "97.5@48.75"}, 98},
        {"a small line leaves its share to the others", {{1, 290}, {1, 10}}, 200, 300, {"190@190", "10@10"}, 200},
        {"three equal lines: the last takes the rounding", {{1, 100}, {1, 100}, {1, 100}}, 200, 300, {"66.67@66.67", "66.67@66.67", "66.66@66.66"}, 200},
        {"the till's rounding off", {{1, 10.3}, {1, 0.2}}, 10, 10.5, {"9.8@9.8", "0.2@0.2"}, 10},
        {"more than equal shares can carry takes small lines to zero", {{1, 10}, {1, 1}}, 0.5, 11, {"0.5@0.5", "0@0"}, 0.5},
        {"paid above payable raises every line", {{2, 10}, {2, 20}}, 32, 30, {"11@5.5", "21@10.5"}, 32},
        {"lines without positive quantity take no share", {{0, -5}, {4, 40}}, 30, 35, {"-5@0", "35@8.75"}, 30},
        {"no line with a quantity: nothing changes", {{0, -5}}, 30, 35, {"-5@0"}, 0},
        // Goods brought back: a line gives up its share by growing, and takes one back to zero at most.
        {"goods brought back only, less refunded", {{-2, -20}, {-1, -10}}, -27, -30, {"-18.5@9.25", "-8.5@8.5"}, -27},
        {"goods brought back only, more refunded", {{-2, -20}, {-1, -10}}, -33, -30, {"-21.5@10.75", "-11.5@11.5"}, -33},
        {"goods brought back only, a small line keeps its total", {{-1, -0.5}, {-2, -9.5}}, -8, -10, {"-0.5@0", "-7.5@3.75"}, -8},
        {"the sold line carries what it can", {{2, 20}, {-1, -10}}, 8, 10, {"18@9", "-10@0"}, 8},
        {"a sold line too small goes to zero, the goods brought back take the rest", {{1, 2}, {-1, -10}}, -12, -8, {"0@0", "-12@12"}, -12},
    };
    for (const bool sale : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sale ? "sale: " : "receipt: ") + c.name);
            for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp"})
                execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            if (sale) {
                saleOf(c.lines);
                setXsYhsp(QStringLiteral("XS1"), c.paid, c.payable);
                EXPECT_EQ(lines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("ls_zje"), QStringLiteral("ls_dj")),
                          c.expected);
            } else {
                receipt(c.lines);
                setJhYhsp(QStringLiteral("CJ1"), c.paid, c.payable);
                EXPECT_EQ(lines(), c.expected);
            }
            const QString header = sale ? QStringLiteral("select ls_yfje, ls_sfje, (select sum(ls_zje) from jxc_lsxssp) from jxc_lsxsd")
                                        : QStringLiteral("select j_yfje, j_sfje, (select sum(jh_zje) from jxc_jhsp) from jxc_jhd");
            QSqlQuery& q = openSelect(header);
            ASSERT_TRUE(q.next());
            EXPECT_NEAR(q.value(0).toDouble(), c.headerTotal, 5e-7);
            EXPECT_NEAR(q.value(1).toDouble(), c.headerTotal, 5e-7);
            if (c.headerTotal != 0) {
                EXPECT_NEAR(q.value(2).toDouble(), c.headerTotal, 5e-7) << "the lines add up to what was paid";
            }
            q.finish();
        }
    }
}

TEST_F(YhspTest, SalesLeaveGiftLinesOutAndTakeTheDefaultSupplier)
{
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_yfje, ls_sfje) values ('XS1', 0, 0)"));
    auto line = [](double sl, double zje, const char* gift) {
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_dj, t_zp) values ('XS1', '10000001', ?, ?, ?, ?)"),
                {sl, zje, zje / sl, QString::fromUtf8(gift)});
    };
    line(2, 20, "(赠)");
    csXsjgts = QStringLiteral("0");
    setXsYhsp(QStringLiteral("XS1"), 15, 20);
    EXPECT_EQ(lines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("ls_zje"), QStringLiteral("ls_dj")),
              QStringList{"20@10"});
    line(4, 40, "");
    setXsYhsp(QStringLiteral("XS1"), 50, 60);
    EXPECT_EQ(lines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("ls_zje"), QStringLiteral("ls_dj")),
              (QStringList{"20@10", "30@7.5"}));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select ls_sfje from jxc_lsxsd")).toDouble(), 50);

    csXsjgts = QStringLiteral("1");
    setXsYhsp(QStringLiteral("XS1"), 45, 50);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_lsxssp where g_sn='00000000' and ls_zje=-5")), QStringLiteral("100001"));
}

// At approval a document's money moves in whole cents: lines that come to a fraction of a cent and
// that its header states are brought to the nearest cent, in the difference line or spread, and the
// header follows; a return no higher than its sale has left to give it; a paid amount of its own is
// rounded alone; a till ticket stored with a header that does not state its lines is left alone.
TEST_F(YhspTest, ApprovalBringsMoneyToWholeCents)
{
    struct Case {
        const char* name;
        const DocKind& (*kind)();
        double lines;        // one line of 2.5 coming to this
        double payable, paid;
        int jsfs;
        double saleBooked;   // a return: what its sale booked (0: it names none)
        double to, toPayable, toPaid;
    };
    const Case cases[] = {
        {"a sale paid whole", spxsKind, 19.575, 19.575, 19.575, 1, 0, 19.58, 19.58, 19.58},
        {"a sale settled at the amount received", spxsKind, 19.575, 19.575, 19.575, 0, 0, 19.58, 19.58, 19.58},
        {"a sale paid in part", spxsKind, 19.575, 19.575, 10.004, 1, 0, 19.58, 19.58, 10},
        {"a receipt paid whole", cgjhKind, 7.98797, 7.98797, 7.98797, 1, 0, 7.99, 7.99, 7.99},
        {"a receipt on account", cgjhKind, 7.98797, 7.98797, 0, 1, 0, 7.99, 7.99, 0},
        {"a return of a sale that booked the cent", xsthKind, 19.575, 19.575, 19.575, 1, 19.58, 19.58, 19.58, 19.58},
        // The fraction an earlier version booked changed hands as the cent the clerk saw.
        {"a return of a sale that booked the fraction", xsthKind, 19.575, 19.575, 19.575, 1, 19.575, 19.58, 19.58, 19.58},
        {"a return to a supplier", cgthKind, 7.98797, 7.98797, 7.98797, 1, 0, 7.99, 7.99, 7.99},
        {"a till ticket stored at its rounded due", spxsKind, 11.115, 11.12, 11.12, 1, 0, 11.115, 11.12, 11.12},
    };
    for (const char* way : {"1", "0"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", cs_xsjgts " + way);
            csXsjgts = QLatin1String(way);
            for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_xsthd", "jxc_xsthsp", "jxc_thd", "jxc_thsp"})
                execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            const DocKind& k = c.kind();
            const double sign = k.negated ? -1 : 1;
            const QString n = k.prefix + QStringLiteral("1");
            insertRow(k.header, {{k.number, n}, {k.head.payable, sign * c.payable}, {k.head.paid, sign * c.paid}, {k.head.settlement, c.jsfs}});
            const QString p = k.lineTotal.left(k.lineTotal.indexOf(QLatin1Char('_')));
            QVariantMap line{{k.lineColumn(), n},           {QStringLiteral("g_sn"), QStringLiteral("10000001")},
                             {p + QStringLiteral("_sl"), 2.5}, {k.lineTotal, c.lines},
                             {p + QStringLiteral("_je"), c.lines}, {p + QStringLiteral("_dj"), c.lines / 2.5}};
            if (&k == &spxsKind())
                line.insert(QStringLiteral("t_zp"), QString());
            if (c.saleBooked != 0) {
                execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_yfje, ls_sfje, ls_jsfs, ls_status) values ('XS9', ?, ?, 1, 1)"),
                        {c.saleBooked, c.saleBooked});
                execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_dj, t_zp) values ('XS9', '10000001', 2.5, ?, ?, '')"),
                        {c.saleBooked, c.saleBooked / 2.5});
                line.insert(QStringLiteral("gl_djh2"), QStringLiteral("XS9"));
                line.insert(QStringLiteral("id2"), getSqlValue(QStringLiteral("select id from jxc_lsxssp where gl_djh='XS9'")).toLongLong());
            }
            insertRow(k.lines, line);

            settleCents(k, n);
            QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, (select sum(%3) from %4 where %5=?), (select count(*) from %4 where "
                                                     "g_sn='00000000' and %5=?) from %6 where %7=?")
                                          .arg(k.head.payable, k.head.paid, k.lineTotal, k.lines, k.lineColumn(), k.header, k.number),
                                      {n, n, n});
            ASSERT_TRUE(q.next());
            EXPECT_NEAR(sign * q.value(0).toDouble(), c.toPayable, 5e-7);
            EXPECT_NEAR(sign * q.value(1).toDouble(), c.toPaid, 5e-7);
            EXPECT_NEAR(q.value(2).toDouble(), c.to, 5e-7);
            const bool moved = std::abs(c.to - c.lines) > 5e-7;
            EXPECT_EQ(q.value(3).toInt(), moved && way == std::string("1") ? 1 : 0);
            q.finish();
        }
    }
}

// Spread over a line sold at a rate with tax, every figure a reader sums or a later return takes a
// share of follows the new total: the price with tax times the rate and the quantity comes to it,
// the price before tax to the amount before tax, and that and the tax still add up to it.
TEST_F(YhspTest, SpreadKeepsEveryFigureOfALineInStepWithItsTotal)
{
    csXsjgts = QStringLiteral("0");
    // 2 boxes at 12.35 with tax, at 0.9: 22.23, of which 19.00 before tax; paid 22.00.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, ls_yfje, ls_sfje) values ('XS1', 0, 0)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_dzl, ls_je, ls_taxje, ls_taxdj, ls_zje, t_zp) "
                           "values ('XS1', '10000001', 2, 10.555556, 0.9, 19, 3.23, 12.35, 22.23, '')"));
    execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_yfje, j_sfje) values ('CJ1', 0, 0)"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_dj, jh_dzl, jh_je, jh_taxje, jh_taxdj, jh_zje) "
                           "values ('CJ1', '10000001', 2, 10.555556, 0.9, 19, 3.23, 12.35, 22.23)"));
    setXsYhsp(QStringLiteral("XS1"), 22, 22.23);
    setJhYhsp(QStringLiteral("CJ1"), 22, 22.23);
    for (const char* p : {"ls_", "jh_"}) {
        SCOPED_TRACE(p);
        const QString c = QLatin1String(p);
        QSqlQuery& q = openSelect(QStringLiteral("select %1zje, %1dj*%1dzl*%1sl, %1je, %1taxje, %1taxdj*%1dzl*%1sl from %2")
                                      .arg(c, c == QLatin1String("ls_") ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_jhsp")));
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(q.value(0).toDouble(), 22, 5e-7);
        EXPECT_NEAR(q.value(1).toDouble(), 19 * 22 / 22.23, 0.01) << "the price before tax under its rate";
        EXPECT_NEAR(q.value(2).toDouble() + q.value(3).toDouble(), 22, 5e-7) << "before tax and the tax";
        EXPECT_NEAR(q.value(2).toDouble(), 19 * 22 / 22.23, 5e-6);
        EXPECT_NEAR(q.value(4).toDouble(), 22, 0.01);
        q.finish();
    }
}

}  // namespace

namespace {

// Lines of 33.345 and 15.84 settled at 40 按实付款结算 under 平摊法: they give up 4.59 and 4.595,
// 28.755 and 11.245, which the approval brings to 28.76 and 11.24. Taken back, each goes back to
// its own figure beside its share of what was let go, not to the cent the approval moved it to.
TEST_F(YhspTest, AnApprovalAtWhatWasPaidGivesEachLineItsCentBackWhenTakenBack)
{
    csXsjgts = QStringLiteral("0");
    for (const bool sale : {false, true}) {
        SCOPED_TRACE(sale ? "sale" : "receipt");
        for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        const DocKind& k = sale ? spxsKind() : cgjhKind();
        const QString n = sale ? QStringLiteral("XS1") : QStringLiteral("CJ1");
        sale ? saleOf({{3, 33.345}, {2, 15.84}}) : receipt({{3, 33.345}, {2, 15.84}});
        execSql(QStringLiteral("update %1 set %2=49.185, %3=40, %4=0 where %5=?").arg(k.header, k.head.payable, k.head.paid, k.head.settlement, k.number),
                {n});
        const auto totals = [&] {
            std::vector<double> v;
            QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 where %3=? order by id").arg(k.lineTotal, k.lines, k.lineColumn()), {n});
            while (q.next())
                v.push_back(q.value(0).toDouble());
            q.finish();
            return v;
        };
        settleYhsp(k, n);
        settleCents(k, n);
        const std::vector<double> approved = totals();
        ASSERT_EQ(approved.size(), 2u);
        EXPECT_NEAR(approved[0], 28.76, 1e-9);
        EXPECT_NEAR(approved[1], 11.24, 1e-9);
        unsettleCents(k, n);
        const std::vector<double> back = totals();
        EXPECT_NEAR(back[0], 28.755, 1e-9);
        EXPECT_NEAR(back[1], 11.245, 1e-9);
    }
}

}  // namespace
