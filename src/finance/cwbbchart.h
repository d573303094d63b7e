#pragma once
#include <QList>
#include <QWidget>

#include "platform/chartbuilder.h"

class QChart;
class QChartView;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QPushButton;

// "财务图表", the fourth tab of the financial statements: income and expenditure pies built as the
// operator's lines, profit and expenses month by month as bars or lines.
class CwbbCharts : public QWidget {
    Q_OBJECT
public:
    enum Node { IncomePie, ExpensePie, MonthlyProfit, MonthlyExpense, None = -1 };
    explicit CwbbCharts(QWidget* parent = nullptr);

    // A click on a node: a pie is drawn at once; a monthly node resets the months to this year and
    // runs "统计(F2)".
    void chooseNode(Node node);
    // "统计(F2)": the selected monthly node's query over the months typed; nothing for another node.
    void btnTjClick();
    // The last monthly query drawn again in the style chosen.
    void redraw();
    Node node() const { return m_node; }
    QChart* pieChart() const;
    QChart* monthChart() const;

    QTreeWidget* tree;
    QStackedWidget* stack;
    QChartView *pieView, *monthView;
    QSpinBox *year1, *month1, *year2, *month2;
    QPushButton* btnTj;
    QRadioButton *rBar, *rLine;
    QList<ChartPoint> monthPoints;

private:
    Node m_node = None;
};
