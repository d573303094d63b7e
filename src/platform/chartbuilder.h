#pragma once
#include <QList>
#include <QString>

class QAbstractItemModel;
class QChart;

// The charts of the statistics windows: rows of (label, value) drawn as bars, a pie or a line,
// each point in a colour of its own, on a chart whose series are replaced on every build.

struct ChartPoint {
    QString label;
    double value = 0;
};

struct ChartSetup {
    enum Kind { Bar, Pie, Line };
    Kind kind = Bar;
    QString title;
    QString axisTitle;      // left axis caption of bars and lines
    bool legend = false;
    bool marks = true;      // value marks on bars and line points; label-and-percent on pie slices
    int lineWidth = 2;
};

// The points of a model: the label column's text and the value column's number of every row.
QList<ChartPoint> chartPoints(const QAbstractItemModel& model, int labelColumn, int valueColumn);

// Removes the chart's series and axes and draws the points as the setup says.
void buildChart(QChart* chart, const ChartSetup& setup, const QList<ChartPoint>& points);

// What the chart shows now, read back from its series: the kind and its points in order (a
// chart without series gives Bar and no points).
ChartSetup::Kind chartKind(const QChart* chart);
QList<ChartPoint> chartShownPoints(const QChart* chart);
