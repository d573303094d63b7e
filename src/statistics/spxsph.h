#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "statistics/spxsphrules.h"
#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;
class Report;

// "商品销售排行": goods ranked by net sales, by class, by customer for one goods, per goods and
// customer, and the slow movers; five tabs, each with its own dates, goods key and printout.
class TF_Spxsph : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Spxsph(QWidget* parent = nullptr);

    enum Tab { Basic, ByClass, OneGoods, GoodsCustomer, SlowMovers };

    void FormActivate() override;
    void showTab(Tab tab);
    void search(Tab tab);
    // The goods picker's "确定(F5)": the current goods into the tab showing.
    void goodsPicked();
    // Tab 1's goods into tab 4's goods key, then tab 4 shown.
    void jumpToCustomers();
    void setTab1Chart();
    void setTab4Chart();
    void print(Tab tab);
    void exportTab(Tab tab);

    struct TabBar {
        StatFilterBar* bar = nullptr;
        QToolButton* btnGoodsSele = nullptr;
        QPushButton *btnPrin = nullptr, *btnExport = nullptr;
    };
    std::array<TabBar, 5> tabs;
    QTabWidget *pages, *cxPage1, *cxPage3, *cxPage4;
    QComboBox *comNr, *comNr4;
    QRadioButton *rZxt, *rBzt;
    QChartView *DBChart_Tjh, *DBChart4;
    ClassPanel* DBTreeView;
    QLabel *lblGsn, *lblGname, *lblDw, *lblGg;
    PartnerPanel* RzPanel_Goods;
    StatModel Q_Xsph1, Q_Xsph2, Q_Xsph3, Q_Xsph4, Q_Xsph5, Q_Xsph6, Q_Xsph7;
    DataGrid *cxGrid1, *cxGrid2, *cxGrid31, *cxGrid32, *cxGrid33, *cxGrid4, *cxGrid5;

protected:
    void searchKey() override { search(Tab(pages->currentIndex())); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepareTab(int tab);
    void applyVisibility();
    RankingFilter filterOf(Tab tab) const;
    void showPicker(Tab tab, const QString& text);

    QString m_classSn;
    QString m_handedGoods;  // tab 1's goods for tab 4's next showing
    Tab m_pickerTab = Basic;
};
