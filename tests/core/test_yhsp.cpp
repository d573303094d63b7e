#include <QSqlQuery>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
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

TEST_F(YhspTest, SpreadModeSharesTheDifferenceOverLinesThatCanCarryIt)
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
        {"a line smaller than the share keeps its total", {{1, 0.5}, {2, 99.5}}, 98, 100, {"0.5@0.5", "98.5@49.25"}, 99},
        {"paid above payable raises every line", {{2, 10}, {2, 20}}, 32, 30, {"11@5.5", "21@10.5"}, 32},
        {"lines without positive quantity take no share", {{0, -5}, {4, 40}}, 30, 35, {"-5@0", "35@8.75"}, 30},
        {"no line with positive quantity: nothing changes", {{0, -5}}, 30, 35, {"-5@0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_jhd"));
        execSql(QStringLiteral("delete from jxc_jhsp"));
        receipt(c.lines);
        setJhYhsp(QStringLiteral("CJ1"), c.paid, c.payable);
        EXPECT_EQ(lines(), c.expected);
        EXPECT_DOUBLE_EQ(header("j_yfje"), c.headerTotal);
        EXPECT_DOUBLE_EQ(header("j_sfje"), c.headerTotal);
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

}  // namespace
