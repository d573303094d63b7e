/*
 * Runs the goods sales analysis against a database filled by the fixture's receipts, sales and
 * returns. initFxValue writes thirteen coded rows for one goods and the current operator into
 * jxc_tempspxf; the tests read them back with SQL and compare the year, month and day columns with
 * sums worked out by hand. The last test drives the dialog instead and reads its grid and chart.
 * Documents must be entered before the analysis runs, because the rows are a stored snapshot.
 */
#include <QChartView>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>

#include "platform/chartbuilder.h"
#include "statistics/spxstj_fx.h"
#include "statistics/spxstj_fxrules.h"
#include "statistics/statpattern.h"
#include "tests/statistics/statsfixture.h"

namespace {

class SpxstjFxTest : public StatsTest {
protected:
    // The operator's table: row code -> {year, month, day}.
    QMap<int, std::array<double, 3>> table(const QString& operatorName = QStringLiteral("admin"))
    {
        // Keyed by ts_dzl, so the map's size is the number of different row codes the operator
        // has.
        QMap<int, std::array<double, 3>> out;
        QSqlQuery& q = openSelect("select ts_dzl, ts_dj, ts_sl, ts_zje from jxc_tempspxf where a_name=? order by ts_dzl", {operatorName});
        while (q.next())
            out[q.value(0).toInt()] = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
        q.finish();
        return out;
    }

    // Columns are compared in the order year, month, day; the label and column number in a failure
    // tell which figure is off.
    static void expectRow(const std::array<double, 3>& got, std::array<double, 3> want, const char* what)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << what << " column " << i;
    }
};

// A fixed day handed to initFxValue keeps the year, month and day limits independent of the clock.
const QDate kToday(2026, 6, 15);

TEST_F(SpxstjFxTest, YearMonthAndDayFiguresAgainstAllGoodsAndTheClass)
{
    receipt("CJ1", "2026-01-02", {{"G1", 50, 5}, {"G2", 50, 5}, {"G3", 50, 5}});
    // G1: 10 this year, 4 of them this month, 1 of them today; a return of 1 today.
    sale("XS1", "2026-02-01", {{"G1", 6, 10}, {"G3", 5, 2}});
    sale("XS2", "2026-06-03", {{"G1", 3, 10}, {"G2", 2, 20}});
    // On the analysis day this sale and the return below cancel out, so G1's figures become 9, 3
    // and 0.
    sale("XS3", "2026-06-15", {{"G1", 1, 10}});
    customerReturn("XT1", "2026-06-15", {{"G1", 1, 10}});
    // Another year's sale does not count; a pending sale does.
    sale("XS4", "2025-06-15", {{"G1", 100, 10}}, QStringLiteral("200002"), true);
    sale("XS5", "2026-06-15", {{"G2", 4, 20}}, QStringLiteral("200002"), true);

    initFxValue("G1", kToday);
    const auto t = table();
    // Checked before any row is read, since operator[] on a QMap would quietly add a zero row for
    // a missing code.
    ASSERT_EQ(t.size(), 13);
    expectRow(t[1], {6 + 5 + 3 + 2 + 1 - 1 + 4, 3 + 2 + 1 - 1 + 4, 1 - 1 + 4}, "全部数量");
    expectRow(t[2], {60 + 10 + 30 + 40 + 10 - 10 + 80, 30 + 40 + 10 - 10 + 80, 10 - 10 + 80}, "全部金额");
    // The class of G1 (抗生素) by prefix: G1 and its child class's G2, not 中成药.
    expectRow(t[3], {6 + 3 + 2 + 1 - 1 + 4, 3 + 2 + 1 - 1 + 4, 4}, "本类数量");
    expectRow(t[5], {9, 3, 0}, "销售数量");
    expectRow(t[6], {90, 30, 0}, "销售金额");
    // Share of all goods sold: 9 of 20 in the year, 3 of 9 in the month. The class share below
    // divides by 15 in the year, because G3's 5 fall outside the class.
    expectRow(t[7], {statRate(9, 20), statRate(3, 9), 0}, "占全部数量");
    expectRow(t[9], {statRate(9, 15), statRate(3, 9), 0}, "占本类数量");
    // Cost: the goods' first stock row's average cost (5).
    expectRow(t[13], {45, 15, 0}, "销售成本");
    // Amount less cost: 90 - 9 × 5 = 45 for the year, which is 50 % of the amount in the next row.
    expectRow(t[11], {45, 15, 0}, "销售毛利");
    expectRow(t[12], {50, 50, 0}, "销售毛利率");
}

TEST_F(SpxstjFxTest, ClassPrefixLeavesOutTheParentAndItsOtherChildren)
{
    goods("G5", "默认类药", "1000", "200001");
    receipt("CJ1", "2026-01-02", {{"G1", 10, 5}, {"G2", 10, 5}, {"G3", 10, 5}, {"G4", 10, 5}, {"G5", 10, 5}});
    // Quantities are powers of two, so each class sum shows exactly which goods went into it: 23
    // can only be G1, G2, G3 and G5.
    sale("XS1", "2026-06-01", {{"G1", 1, 1}, {"G2", 2, 1}, {"G3", 4, 1}, {"G4", 8, 1}, {"G5", 16, 1}});
    struct Case {
        const char* goods;
        double classQuantity;
    };
    // 抗生素 1000001 takes 头孢 1000001001 but not 外购类 21000001 (which contains its code),
    // 中成药 or 默认类别 itself; 默认类别 takes all of its subclasses.
    const Case cases[] = {{"G1", 3}, {"G2", 2}, {"G3", 4}, {"G4", 8}, {"G5", 1 + 2 + 4 + 16}};
    for (const Case& c : cases) {
        initFxValue(QLatin1String(c.goods), kToday);
        EXPECT_NEAR(table()[3][0], c.classQuantity, 1e-9) << c.goods;
    }
}

TEST_F(SpxstjFxTest, NoStockRowMeansNoCostAndNoSalesMeansZeros)
{
    // G4 gets no receipt here, so its cost is 0 and the whole amount of 2 × 7 = 14 is profit, a
    // rate of 100 %.
    sale("XS1", "2026-06-01", {{"G4", 2, 7}}, QStringLiteral("200002"), true);
    initFxValue("G4", kToday);
    auto t = table();
    expectRow(t[13], {0, 0, 0}, "销售成本");
    expectRow(t[11], {14, 14, 0}, "销售毛利");
    expectRow(t[12], {100, 100, 0}, "销售毛利率");
    initFxValue("G3", kToday);
    t = table();
    // G3 and its class sold nothing, so the shares and the profit rate have a zero divisor and
    // must still come out as 0.
    for (int code = 5; code <= 13; ++code)
        expectRow(t[code], {0, 0, 0}, "G3");
}

TEST_F(SpxstjFxTest, TwoOperatorsKeepTheirOwnRows)
{
    receipt("CJ1", "2026-01-02", {{"G1", 10, 5}, {"G3", 10, 5}});
    sale("XS1", "2026-06-01", {{"G1", 2, 10}, {"G3", 3, 10}});
    initFxValue("G1", kToday);
    // Rows are stored under the current adminName, so changing it makes the next analysis belong
    // to another operator.
    adminName = QStringLiteral("李四");
    initFxValue("G3", kToday);
    EXPECT_NEAR(table("李四")[5][0], 3, 1e-9);
    EXPECT_EQ(table("李四").size(), 13);
    // 李四's analysis left admin's rows as they were; closing it removes only his.
    EXPECT_NEAR(table("admin")[5][0], 2, 1e-9);
    TF_Spxstj_Fx dialog;
    dialog.FormClose();
    EXPECT_TRUE(table("李四").isEmpty());
    EXPECT_EQ(table("admin").size(), 13);
}

TEST_F(SpxstjFxTest, ChartsCountPostedLedgerRowsByDayAndMonth)
{
    // The dialog is given no date, so the documents must be dated by the real clock.
    const QDate today = QDate::currentDate();
    const QString d = today.toString("yyyy-MM-dd");
    receipt("CJ1", "2020-01-02", {{"G1", 100, 5}});
    sale("XS1", d, {{"G1", 3, 10}});
    sale("XS2", d, {{"G1", 5, 10}}, QStringLiteral("200002"), true);  // pending: not in the ledger
    customerReturn("XT1", d, {{"G1", 1, 10}});
    for (const char* day : {"2024-11-05", "2024-12-05", "2025-01-05", "2025-02-05", "2025-03-05"})
        sale(QStringLiteral("XS") + QLatin1String(day), QLatin1String(day), {{"G1", 1, 10}});

    TF_Spxstj_Fx dialog;
    dialog.setGoods("G1", "阿莫西林");
    dialog.FormActivate();
    // The grid leaves out the four rows for all goods and the class: codes 5 to 13 make 9 rows,
    // starting with the goods' own quantity.
    EXPECT_EQ(dialog.Q_Tjfx.rowCount(), 9);
    EXPECT_EQ(dialog.Q_Tjfx.data(dialog.Q_Tjfx.index(0, 0)).toString(), QStringLiteral("销售数量"));
    EXPECT_NEAR(dialog.Q_Tjfx.data(dialog.Q_Tjfx.index(0, 3)).toDouble(), 3 + 5 - 1, 1e-9);  // the table counts the pending sale

    dialog.cxPage->setCurrentIndex(1);
    QChart* chart = dialog.DBChart_Tjh->chart();
    EXPECT_EQ(chart->title(), QStringLiteral("按日分析"));
    EXPECT_EQ(chartKind(chart), ChartSetup::Line);
    QList<ChartPoint> points = chartShownPoints(chart);
    // The older sales lie outside the day range the dialog opens with, leaving today as the single
    // point.
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].label, d);
    EXPECT_NEAR(points[0].value, 3 - 1, 1e-9);

    dialog.rYfxClick();
    dialog.nian1->setValue(2024);
    dialog.yue1->setValue(11);
    dialog.nian2->setValue(2025);
    dialog.yue2->setValue(2);
    // The range runs over a year's end and includes both end months: November to February gives 4
    // points, and the March sale is left out.
    dialog.btnSearch2Click();
    points = chartShownPoints(chart);
    EXPECT_EQ(chart->title(), QStringLiteral("按月分析"));
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[0].label, QStringLiteral("2024-11"));
    EXPECT_EQ(points[3].label, QStringLiteral("2025-02"));
}

}  // namespace
