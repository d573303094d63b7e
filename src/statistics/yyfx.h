#pragma once
#include <QHash>
#include <QMap>
#include <functional>

#include "statistics/statpattern.h"
#include "statistics/statwindow.h"
#include "statistics/yyfxrules.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

// "营业分析": the totals of a period and warehouse with links to the windows of each area, and
// the purchases and sales per day and per month as lists and bar charts.
class TF_Yyfx : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Yyfx(QWidget* parent = nullptr);

    // Shows a linked window modally; tests replace it.
    std::function<void(QDialog&)> runModal;

    enum Tab { Overview, Daily, Monthly };

    // Each showing: today on the first tab, the first warehouse, the first tab searched.
    void FormActivate() override;
    void showTab(Tab tab);
    void btnSearch1Click();
    // "今日统计(F3)".
    void btnSearch11Click();
    void btnSearch2Click();
    void btnSearch3Click();
    void setTab2Chart();
    void setTab3Chart();
    // The link's window after the right the main window checks for it; false when refused or
    // when that window is not part of the program.
    bool openLink(const QString& windowClass);
    void print(Tab tab);
    void exportTab(Tab tab);
    // The text of a result label by its name (cgds, xsje, ...).
    QString figure(const QString& name) const;

    QTabWidget* pages;
    QDateEdit *tdate11, *tdate12, *tdate21, *tdate22;
    QComboBox *comCk, *comNr, *comNr3;
    QPushButton *btnSearch1, *btnSearch11, *btnSearch2, *btnSearch3;
    QSpinBox *nian1, *yue1, *nian2, *yue2;
    QRadioButton *rBg2, *rTb2, *rBg3, *rTb3;
    QStackedWidget *view2, *view3;
    QChartView *DBChart_Tjh, *DBChart3;
    QLabel *date1, *date2, *date3, *week;
    QHash<QString, QPushButton*> links;
    StatModel Q_Yyfx1, Q_Yyfx2;
    DataGrid *cxGrid21, *cxGrid2;

protected:
    void searchKey() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepareTab(int tab);
    QWidget* buildOverview();
    QWidget* buildDaily();
    QWidget* buildMonthly();

    QMap<QString, QLabel*> m_figures;
    QHash<QString, QDialog*> m_windows;
};
