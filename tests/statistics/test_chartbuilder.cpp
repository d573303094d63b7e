#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QStackedBarSeries>

#include "platform/chartbuilder.h"

namespace {

// Two classes of one name are two bars; every point has a colour of its own; a rebuild replaces
// the series and axes instead of adding to them.
TEST(ChartBuilder, EachPointItsOwnColourAndRebuildsReplace)
{
    QChart chart;
    const QList<ChartPoint> points{{"甲", 1}, {"甲", 2}, {"乙", 3}};
    ChartSetup bar;
    buildChart(&chart, bar, points);
    ASSERT_EQ(chart.series().size(), 1);
    auto* bars = qobject_cast<QStackedBarSeries*>(chart.series().first());
    ASSERT_TRUE(bars);
    QSet<QRgb> colours;
    for (QBarSet* s : bars->barSets())
        colours.insert(s->color().rgb());
    EXPECT_EQ(colours.size(), 3);
    QList<double> values;
    for (const ChartPoint& p : chartShownPoints(&chart))
        values << p.value;
    EXPECT_EQ(values, (QList<double>{1, 2, 3}));
    EXPECT_EQ(qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).value(0))->count(), 3);

    ChartSetup pie;
    pie.kind = ChartSetup::Pie;
    buildChart(&chart, pie, points);
    EXPECT_EQ(chart.series().size(), 1);
    EXPECT_TRUE(chart.axes().isEmpty());
    auto* slices = qobject_cast<QPieSeries*>(chart.series().first());
    ASSERT_TRUE(slices);
    EXPECT_EQ(slices->slices().at(2)->label(), QStringLiteral("乙 50.0%"));

    ChartSetup line;
    line.kind = ChartSetup::Line;
    buildChart(&chart, line, {{"2025-01", 4}, {"2025-02", 5}});
    auto* series = qobject_cast<QLineSeries*>(chart.series().first());
    ASSERT_TRUE(series);
    EXPECT_EQ(chart.axes().size(), 2);
    EXPECT_NE(series->pointConfiguration(0).value(QXYSeries::PointConfiguration::Color),
              series->pointConfiguration(1).value(QXYSeries::PointConfiguration::Color));
    EXPECT_EQ(chartShownPoints(&chart).at(1).label, QStringLiteral("2025-02"));
}

// A year of days is one set of bars, not one per day over every day, and reads back as drawn.
TEST(ChartBuilder, LongBarChartIsOneSet)
{
    QChart chart;
    QList<ChartPoint> points;
    for (int d = 0; d < 365; ++d)
        points.append({QStringLiteral("day%1").arg(d), double(d % 7)});
    buildChart(&chart, ChartSetup{}, points);
    auto* bars = qobject_cast<QStackedBarSeries*>(chart.series().value(0));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->barSets().size(), 1);
    const QList<ChartPoint> shown = chartShownPoints(&chart);
    ASSERT_EQ(shown.size(), points.size());
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].label, points[i].label);
        EXPECT_EQ(shown[i].value, points[i].value);
    }
}

}  // namespace
