/*
 * Turns model rows into labelled points, draws them on a chart, and reads the drawn points back.
 * Each build clears the old series and axes and adds exactly one series, which is why the readers
 * look only at the first. A pie is finished without axes; bars and lines share a category axis and
 * a value axis. The readers depend on how the series were laid out, so a change to the drawing of
 * bars, slices or lines needs the matching change in chartShownPoints.
 */
#include "platform/chartbuilder.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace {

// A colour per point: hues spread around the wheel, as many as there are points.
QColor pointColour(int index, int count)
{
    // Keeps the division below from dividing by zero.
    const int n = qMax(count, 1);
    // Odd points are shifted by 17 degrees: four points get the hues 0, 107, 180 and 287. The
    // outer remainder keeps the hue below 360, as for point 39 of 40, where 351 + 17 becomes 8.
    return QColor::fromHsv((index * 360 / n + (index % 2) * 17) % 360, 170, 225);
}

}  // namespace

QList<ChartPoint> chartPoints(const QAbstractItemModel& model, int labelColumn, int valueColumn)
{
    QList<ChartPoint> points;
    // The edit role asks the model for the value itself rather than its display text; a value that
    // is no number counts as 0.
    for (int r = 0; r < model.rowCount(); ++r)
        points.append({model.data(model.index(r, labelColumn), Qt::EditRole).toString(),
                       model.data(model.index(r, valueColumn), Qt::EditRole).toDouble()});
    return points;
}

void buildChart(QChart* chart, const ChartSetup& setup, const QList<ChartPoint>& points)
{
    chart->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis to the caller, so it has
    // to be deleted here or it would leak at each rebuild.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis), delete axis;
    chart->setTitle(setup.title);
    chart->legend()->setVisible(setup.legend);
    const int n = int(points.size());

    if (setup.kind == ChartSetup::Pie) {
        auto* pie = new QPieSeries;
        double total = 0;
        for (const ChartPoint& p : points)
            total += p.value;
        for (int i = 0; i < n; ++i) {
            const ChartPoint& p = points.at(i);
            auto* slice = pie->append(p.label, p.value);
            slice->setColor(pointColour(i, n));
            // The visible label may be replaced by label and percent just below; the plain one is
            // kept here for chartShownPoints.
            slice->setProperty("pointLabel", p.label);
            if (setup.marks) {
                // A value of 30 in a total of 120 gives 25.0%; a total of 0 gives 0 instead of a
                // division by zero.
                const double share = total != 0 ? p.value * 100 / total : 0;
                slice->setLabel(p.label + QStringLiteral(" ") + QString::number(share, 'f', 1) + QStringLiteral("%"));
                slice->setLabelVisible(true);
            }
        }
        chart->addSeries(pie);
        return;
    }

    // The category axis refuses a repeated label; a repeat gets a number behind it.
    QStringList categories;
    // Labels A, A(2), A become A, A(2), A(3): the number rises until the label is free, so it also
    // steps over labels that already look numbered.
    for (const ChartPoint& p : points) {
        QString label = p.label;
        for (int k = 2; categories.contains(label); ++k)
            label = p.label + QStringLiteral("(%1)").arg(k);
        categories << label;
    }
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    auto* axisY = new QValueAxis;
    axisY->setTitleText(setup.axisTitle);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    // Starting both at 0 keeps the zero line in view: values from 40 to 100 give the range 0 to
    // 100.
    double lo = 0, hi = 0;
    for (const ChartPoint& p : points) {
        lo = qMin(lo, p.value);
        hi = qMax(hi, p.value);
    }
    // With no points or only zeros the range would have no height, so it becomes 0 to 1.
    if (hi == lo)
        hi = lo + 1;

    if (setup.kind == ChartSetup::Bar) {
        // One set per point, stacked on its own category, so each bar takes its own colour. That
        // draws n bars over every category; past a month's days one set of one colour draws the
        // year's chart in a moment instead of seconds.
        auto* bars = new QStackedBarSeries;
        constexpr int kColouredBars = 62;
        if (n <= kColouredBars) {
            // Set i holds its value at category i and 0 elsewhere, so three points make a 3 by 3
            // table with the values on the diagonal. The set's name is the point's own label,
            // without an added number.
            for (int i = 0; i < n; ++i) {
                auto* set = new QBarSet(points.at(i).label);
                for (int c = 0; c < n; ++c)
                    *set << (c == i ? points.at(i).value : 0.0);
                set->setColor(pointColour(i, n));
                bars->append(set);
            }
        } else {
            auto* set = new QBarSet(setup.axisTitle);
            for (const ChartPoint& p : points)
                *set << p.value;
            set->setColor(pointColour(0, n));
            bars->append(set);
        }
        bars->setLabelsVisible(setup.marks);
        bars->setLabelsFormat(QStringLiteral("@value"));
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        chart->addSeries(bars);
        // An axis can be attached only once both it and the series belong to the chart, hence
        // after addSeries.
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        auto* line = new QLineSeries;
        QPen pen = line->pen();
        pen.setWidth(setup.lineWidth);
        line->setPen(pen);
        // The x value is the point's index, which chartShownPoints uses to find its category.
        for (int i = 0; i < n; ++i)
            line->append(i, points.at(i).value);
        line->setPointsVisible(true);
        line->setPointLabelsVisible(setup.marks);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        for (int i = 0; i < n; ++i)
            line->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, pointColour(i, n));
        chart->addSeries(line);
        // Line points sit on the category centres: -0.5 .. n-0.5.
        axisX->setRange(categories.value(0), categories.value(n - 1));
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    // A tenth of the span is left free above the highest value: 0 to 100 becomes 0 to 110, and -20
    // to 80 ends at 90. The limits are then rounded to even steps.
    axisY->setRange(lo, hi + (hi - lo) * 0.1);
    axisY->applyNiceNumbers();
}

ChartSetup::Kind chartKind(const QChart* chart)
{
    const auto series = chart->series();
    if (series.isEmpty())
        return ChartSetup::Bar;
    if (qobject_cast<QPieSeries*>(series.first()))
        return ChartSetup::Pie;
    if (qobject_cast<QLineSeries*>(series.first()))
        return ChartSetup::Line;
    // Stacked bars end up here, both the coloured and the single-set form.
    return ChartSetup::Bar;
}

QList<ChartPoint> chartShownPoints(const QChart* chart)
{
    QList<ChartPoint> points;
    const auto series = chart->series();
    if (series.isEmpty())
        return points;
    if (auto* pie = qobject_cast<QPieSeries*>(series.first())) {
        for (QPieSlice* s : pie->slices())
            points.append({s->property("pointLabel").toString(), s->value()});
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series.first())) {
        const auto sets = bars->barSets();
        // A chart of one point also has a single set, but with one value; it takes the diagonal
        // reading below, which gives its own label.
        if (sets.size() == 1 && sets.first()->count() > 1) {
            // The long chart's one set: its labels are the categories.
            const auto axes = bars->attachedAxes();
            QStringList labels;
            for (QAbstractAxis* a : axes)
                if (auto* c = qobject_cast<QBarCategoryAxis*>(a))
                    labels = c->categories();
            // These labels come from the axis, so a repeated one comes back with its added number.
            for (int i = 0; i < sets.first()->count(); ++i)
                points.append({labels.value(i), sets.first()->at(i)});
            return points;
        }
        // Reads the diagonal that buildChart filled; the zeros beside it are only padding.
        for (int i = 0; i < sets.size(); ++i)
            points.append({sets.at(i)->label(), sets.at(i)->at(i)});
    } else if (auto* line = qobject_cast<QLineSeries*>(series.first())) {
        QStringList categories;
        for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
            if (auto* c = qobject_cast<QBarCategoryAxis*>(a))
                categories = c->categories();
        // The points carry no text of their own; their position in the series picks the label from
        // the category axis.
        const auto pts = line->points();
        for (int i = 0; i < pts.size(); ++i)
            points.append({categories.value(i), pts.at(i).y()});
    }
    return points;
}
