#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QChart;
class QChartView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Report;

// "POS 销售排行": the till's sales ranked by goods, by cashier and by goods class, as lists and as
// bar or pie charts.
class TF_Posxs_Ph : public PosReportWindow {
    Q_OBJECT
public:
    enum Tab { Goods, Cashier, Class };

    explicit TF_Posxs_Ph(QWidget* parent = nullptr);

    void FormActivate() override;
    // "查询(F2)" of a tab.
    void search(int tab);
    // The chart of a tab from its list, as its content choice and radio buttons say.
    void drawChart(int tab);
    void print(int tab);
    // The chart a tab draws on.
    QChart* chartOf(int tab) const;

    // One tab: its range, list and chart.
    struct Page {
        PosRange range;
        QPushButton *btnSearch, *btnPrint, *btnExport, *btnExit;
        StatModel* model;
        DataGrid* grid;
        QTabWidget* inner;          // "表格显示", "图形显示"
        QComboBox* content;         // "总销售额", "销售数量", "销售利润", "销售利润率"
        QRadioButton *bar, *pie;
        QChartView* chart;
    };
    Page pages[3];
    QTabWidget* tabs;
    QLineEdit* tName;               // goods name
    QComboBox* comAdmin;            // cashier
    QLineEdit* tClass;              // class, picked on the panel
    ClassPanel* classPanel;
    StatModel Q_Posxsph1, Q_Posxsph2, Q_Posxsph3;

private:
    void resetPage(int tab);
    bool m_settingUp = false;
};
