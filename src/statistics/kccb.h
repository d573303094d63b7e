#pragma once
#include <functional>

#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QChartView;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;

// "库存成本统计": month by month, the month-end stock and value beside the month's purchases and
// sales, for one warehouse or all, as a list and as a bar chart.
class TF_Kccb : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Kccb(QWidget* parent = nullptr);


    // Each showing: this year, January to December, the first warehouse, the list searched.
    void FormActivate() override;
    // The tab showing: the list, or the chart drawn from the same months.
    void btnSearchClick();
    bool btnPrinClick();
    void btnExportClick();

    QSpinBox *nian1, *yue1, *nian2, *yue2;
    QComboBox* comCk;
    QPushButton *btnSearch, *btnPrin, *btnExport, *btnExit;
    QTabWidget* pages;
    StatModel Q_Kcjs;
    DataGrid* cxGrid1;
    QChartView* DBChart1;

protected:
    void searchKey() override { btnSearchClick(); }
};
