#include <QVariantMap>

#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "members/memberrules.h"
#include "statistics/statpattern.h"
#include "till/posshift.h"
#include "tests/support/testdb.h"

namespace {

// Half a cent (or half a unit of any decimals) whose double lies just below the decimal, or a sum
// whose binary noise lies either side of it: each goes away from zero as the decimal does.
struct HalfCase {
    double value;
    int decimals;
    double expected;
};
const HalfCase kHalves[] = {
    {66.115, 2, 66.12},   {1.005, 2, 1.01},          {1.015, 2, 1.02},   {-1.005, 2, -1.01}, {-66.115, 2, -66.12},
    {0.285, 2, 0.29},     {18.525, 2, 18.53},        {0.125, 2, 0.13},   {1.0005, 3, 1.001}, {2.00005, 4, 2.0001},
    {2.5, 0, 3},          {-2.5, 0, -3},             {0.1 + 0.2 + 0.005, 2, 0.31},
    {66.11499999999, 2, 66.12},  // a sum a hair below what the table keeps
    {1.004999, 2, 1.00},  {99999999.995, 2, 100000000}, {5.555, 2, 5.56},
};

TEST(Rounding, HalfAUnitGoesAwayFromZeroOnTheStoredDecimal)
{
    for (const HalfCase& c : kHalves) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        // The double nearest the decimal, as a figure read back from either engine is.
        EXPECT_EQ(roundHalfAway(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(round3(1.0005), 1.001);
}

class RoundingCallers : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }
};

// The same halves through each kind of caller: a balance read back from a ledger row, a top-up
// booked to a card and the drawer, the handover slip, a statistics rate and the change given.
TEST_F(RoundingCallers, EveryKindRoundsTheHalfCentAway)
{
    const struct {
        double value, expected;
    } cases[] = {{66.115, 66.12}, {1.005, 1.01}, {-1.005, -1.01}, {0.285, 0.29}, {18.525, 18.53}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString partner = QString::number(200000 + ++n);
        execSql(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_yfje,k_sfje,k_ljje) values ('ys',?,'2026-01-05',0,0,?)"),
                {partner, c.value});
        EXPECT_EQ(getYsyfkLastJe(partner, QStringLiteral("ys")), c.expected);

        EXPECT_EQ(handoverText(c.value), QString::number(c.expected, 'f', 2) + QStringLiteral("元"));
        EXPECT_EQ(statRate(c.value, 100), c.expected);

        if (c.value > 0) {
            EXPECT_EQ(chargeFigures(1, {Tender::Cash, 1 + c.value}).change, c.expected);
            const QString sn = QString::number(100100 + n);
            insertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", sn}, {"hy_bh", QStringLiteral("R%1").arg(n)}, {"hy_name", "圆"},
                                                   {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_status", 1}, {"hy_jf", 0},
                                                   {"hy_zhje", 0}, {"hy_zje", 0}, {"hy_mm", ""}});
            const TopUpResult r = topUpMember(sn, c.value, c.value, {Tender::Cash, c.value});
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_EQ(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?"), {sn}).toDouble(), c.expected);
            EXPECT_EQ(getSqlValue(QStringLiteral("select xf_je from jxc_hyxf where hy_sn=?"), {sn}).toDouble(), c.expected);
            EXPECT_EQ(getSqlValue(QStringLiteral("select xj_je from jxc_xjyh where ghs_sn=?"), {sn}).toDouble(), c.expected);
        }
    }
}

}  // namespace
