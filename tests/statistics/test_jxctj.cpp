#include "statistics/jxctjrules.h"
#include "statistics/statpattern.h"
#include "tests/statistics/statsfixture.h"

namespace {

// G1 before March: 20 in 主仓库. In March: a receipt of 30, a sale of 12, a return of 3, a transfer
// of 5 into 二号库 and a stocktake finding 5 short. G3 moved before March only.
class MovementTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        if (HasFatalFailure())
            return;
        receipt("CJ0", "2026-02-10", {{"G1", 20, 5}, {"G3", 8, 4}});
        receipt("CJ1", "2026-03-02", {{"G1", 30, 5}});
        sale("XS1", "2026-03-03", {{"G1", 12, 8}});
        customerReturn("XT1", "2026-03-04", {{"G1", 3, 8}});
        transfer("DB1", "2026-03-05", "100001", "100002", {{"G1", 5, 5}});
        stocktake("PD1", "2026-03-06", "G1", 31, 36, 5);
    }

    MovementFilter march(bool periodOnly) const
    {
        MovementFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        f.periodOnly = periodOnly;
        return f;
    }

    QList<QVariantMap> summary(const MovementFilter& f, const QString& op = QStringLiteral("admin"))
    {
        runMovementSummary(f, op);
        StatModel m;
        m.setQuery(movementSummaryQuery(f, op));
        return rowsOf(m);
    }
};

TEST_F(MovementTest, DetailShowsEachKindOnItsSide)
{
    StatModel m;
    showMovementDetail(m, march(true));
    QStringList got;
    for (const QVariantMap& r : rowsOf(m))
        got << QStringLiteral("%1 %2 in %3 out %4").arg(r["gl_djh"].toString(), r["dnote"].toString()).arg(r["rksl"].toDouble()).arg(r["cksl"].toDouble());
    // Listed by warehouse name, which the engines collate differently: compared as a set.
    got.sort();
    EXPECT_EQ(got, (QStringList{"CJ1 采购入库单 in 30 out 0", "DB1 库存调拨入库 in 5 out 0", "DB1 库存调拨出库 in 0 out 5",
                                "PD1 库存盘点单 in 0 out 5", "XS1 商品销售单 in 0 out 12", "XT1 顾客退货单 in 3 out 0"}));
}

// The footer is summed by a select of its own over the same values: it must meet the rows shown,
// over all goods (read in the list's order) and for a typed goods (found through its goods), over
// a month and over half a year (where the dates are not sought through their index).
TEST_F(MovementTest, DetailFootersMeetItsRowsAndAmountsTakeTheRowsSide)
{
    const QStringList summed{"gl_sqsl", "gl_sqje", "rksl", "rkje", "cksl", "ckje"};
    struct Case {
        QString key;
        QDate from;
        int rows;
    };
    const Case cases[] = {{QString(), QDate(2026, 3, 1), 6},
                          {QStringLiteral("g1"), QDate(2026, 3, 1), 6},
                          {QString(), QDate(2025, 12, 1), 8},
                          {QStringLiteral("g1"), QDate(2025, 12, 1), 7}};
    for (const Case& c : cases) {
        const QString& key = c.key;
        MovementFilter f = march(true);
        f.goodsKey = key;
        f.from = c.from;
        StatModel m;
        m.setQuery(movementDetailQuery(f));
        QList<int> columns;
        for (const QString& name : summed)
            columns << m.record().indexOf(name);
        m.setSummedColumns(columns);
        showMovementDetail(m, f);
        const auto rows = rowsOf(m);
        ASSERT_EQ(rows.size(), c.rows) << key.toStdString() << " " << c.from.toString().toStdString();
        for (int i = 0; i < summed.size(); ++i) {
            double total = 0;
            for (const QVariantMap& r : rows)
                total += r[summed[i]].toDouble();
            EXPECT_NEAR(m.columnSum(columns[i]), total, 1e-6) << summed[i].toStdString() << " " << key.toStdString();
        }
        for (const QVariantMap& r : rows) {
            const bool in = r["rksl"].toDouble() > 0;
            EXPECT_NE(in, r["cksl"].toDouble() > 0) << r["gl_djh"].toString().toStdString();
            // An amount on the row's side only, never negative; the price likewise.
            EXPECT_GT(r[in ? "rkje" : "ckje"].toDouble(), 0) << r["gl_djh"].toString().toStdString();
            EXPECT_DOUBLE_EQ(r[in ? "ckje" : "rkje"].toDouble(), 0) << r["gl_djh"].toString().toStdString();
            EXPECT_DOUBLE_EQ(r[in ? "ckdj" : "rkdj"].toDouble(), 0) << r["gl_djh"].toString().toStdString();
        }
    }
}

TEST_F(MovementTest, OpeningPlusInLessOutMeetsClosing)
{
    struct Case {
        const char* what;
        bool periodOnly;
        QString warehouse;
        QString key;
        QStringList goods;
        double opening, in, out, closing;
    };
    // Both sides of the transfer count under 所有仓库; the stocktake's shortage is out. A goods
    // never kept in a warehouse has no row there, over any stretch.
    const Case cases[] = {
        {"统计本期", true, "-1", "", {"G1"}, 20, 38, 22, 36},
        {"all goods that ever moved", false, "-1", "", {"G1", "G3"}, 20, 38, 22, 36},
        {"二号库 alone", true, "100002", "", {"G1"}, 0, 5, 0, 5},
        {"二号库 over all time", false, "100002", "", {"G1"}, 0, 5, 0, 5},
        {"主仓库 alone", true, "100001", "", {"G1"}, 20, 33, 22, 31},
        {"the goods typed", false, "-1", "g1", {"G1"}, 20, 38, 22, 36},
        {"the goods typed, 统计本期", true, "-1", "g", {"G1"}, 20, 38, 22, 36},
    };
    for (const Case& c : cases) {
        MovementFilter f = march(c.periodOnly);
        f.warehouseSn = c.warehouse;
        f.goodsKey = c.key;
        const auto rows = summary(f);
        QStringList goods;
        for (const QVariantMap& r : rows)
            goods << r["g_sn"].toString();
        ASSERT_EQ(goods, c.goods) << c.what;
        const QVariantMap& g1 = rows[0];
        EXPECT_DOUBLE_EQ(g1["gl_kc"].toDouble(), c.opening) << c.what;
        EXPECT_DOUBLE_EQ(g1["rksl"].toDouble(), c.in) << c.what;
        EXPECT_DOUBLE_EQ(g1["cksl"].toDouble(), c.out) << c.what;
        EXPECT_DOUBLE_EQ(g1["glkc"].toDouble(), c.closing) << c.what;
        EXPECT_DOUBLE_EQ(c.opening + c.in - c.out, c.closing) << c.what;
    }
    // Without 统计本期 a goods that did not move keeps its balance: opening = closing, nothing in or out.
    const auto all = summary(march(false));
    EXPECT_DOUBLE_EQ(all[1]["gl_kc"].toDouble(), 8);
    EXPECT_DOUBLE_EQ(all[1]["glkc"].toDouble(), 8);
    EXPECT_DOUBLE_EQ(all[1]["rksl"].toDouble() + all[1]["cksl"].toDouble(), 0);
}

// A period from before the ledger's first row has nothing to open with, and closes as the ledger
// does, whether or not only the period counts.
TEST_F(MovementTest, APeriodFromBeforeTheLedgerOpensAtNothing)
{
    for (bool periodOnly : {true, false}) {
        MovementFilter f = march(periodOnly);
        f.from = QDate(2026, 1, 1);
        const auto rows = summary(f);
        ASSERT_EQ(rows.size(), 2) << periodOnly;
        for (const QVariantMap& r : rows) {
            const QString g = r["g_sn"].toString();
            EXPECT_DOUBLE_EQ(r["gl_kc"].toDouble(), 0) << g.toStdString();
            EXPECT_DOUBLE_EQ(r["gl_kczje"].toDouble(), 0) << g.toStdString();
            EXPECT_DOUBLE_EQ(r["rksl"].toDouble() - r["cksl"].toDouble(), r["glkc"].toDouble()) << g.toStdString();
        }
        EXPECT_DOUBLE_EQ(rows[0]["glkc"].toDouble(), 36);
        EXPECT_DOUBLE_EQ(rows[1]["glkc"].toDouble(), 8);
    }
}

TEST_F(MovementTest, EachOperatorKeepsHisOwnWorkRowsAndAClassMeansItselfOnly)
{
    summary(march(false), QStringLiteral("甲"));
    MovementFilter other = march(true);
    other.warehouseSn = QStringLiteral("100002");
    summary(other, QStringLiteral("乙"));
    // 乙's run replaced only his own rows.
    StatModel m;
    m.setQuery(movementSummaryQuery(march(false), QStringLiteral("甲")));
    const auto rows = rowsOf(m);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0]["glkc"].toDouble(), 36);

    // G2 of 头孢, a subclass of 抗生素: the parent class shows its own goods only.
    receipt("CJ2", "2026-03-07", {{"G2", 4, 6}});
    MovementFilter f = march(true);
    f.classSn = QStringLiteral("1000001");
    const auto parent = summary(f);
    ASSERT_EQ(parent.size(), 1);
    EXPECT_EQ(parent[0]["g_sn"].toString(), QStringLiteral("G1"));
}

// Two operators summarise at the same time: each run replaces only its own work rows.
TEST_F(MovementTest, ASummaryOnAnotherWorkstationKeepsItsRows)
{
    OtherWorkstation ws(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name) "
                                     "values ('G3',0,0,7,0,0,0,0,0,'乙')"));
    });
    ASSERT_EQ(ws.waitHeld(), QString());
    const auto rows = summary(march(true), QStringLiteral("甲"));
    ws.join();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0]["glkc"].toDouble(), 36);
    EXPECT_EQ(getSqlValue("select sum(hz_rksl) from jxc_jxchz where a_name='乙'").toDouble(), 7);
}

}  // namespace
