#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "core/doc/gridcolumns.h"
#include "core/ui/partnerhandoff.h"
#include "finance/wlzwrules.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class PartnerLookupPanel;
class QCheckBox;
class QComboBox;
class QChart;
class QChartView;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class Report;

// A row of a chart: its label and quantity, amount, profit.
struct WlzwFigures {
    QString label;
    double sl = 0, je = 0, lr = 0;
};

// A grid of the books with its columns by field name and the name its visibility rules know.
struct WlzwGrid {
    QString name;
    StatModel* model;
    DataGrid* grid;
    QList<GridColumn> columns;
};

// The goods filter of the analysis tabs: "供货商供货情况高级查询" (TF_WlzwGhs_GhsGh) or
// "客户消费情况高级查询" (TF_WlzwKh_Cx). Shows the period and the partner; gives the goods text.
class WlzwGoodsDialog : public KeyedDialog {
    Q_OBJECT
public:
    WlzwGoodsDialog(bool customer, QWidget* parent = nullptr);
    void FormActivate();
    void btnOkClick();

    QLabel *LCxsj, *LGhsName;
    QLineEdit* tkey;
    QPushButton *btnOk, *btnCancel;
    bool confirmed = false;

protected:
    void showEvent(QShowEvent* event) override;
};

// The account books of one side (往来账务): the first tab's documents of a period with what each
// still owes, the freight summary, the statement, paying or collecting on a document, and the
// side's analysis tabs. Made once and kept; the account view hands a partner over.
class WlzwView : public KeyedDialog, public PartnerHandOff {
    Q_OBJECT
public:
    bool customer() const { return m_customer; }
    void handOverPartner(const QString& sn, const QString& name) override
    {
        m_partnerSn = sn;
        m_handedName = name;
    }

    // Every showing: the first tab on this month, the handed-over partner, the columns.
    void FormActivate();
    // "查询(F2)" of the first tab: the documents or the freight summary.
    void btnQueryClick();
    void setRows(WlzwRows rows);
    void showLines(int row);
    bool viewDocument();
    // "采购付款" / "销售收款" on the current document.
    void btnPayClick();
    // The statement (document mode) or the freight summary; false when there is nothing to print.
    bool makeReport(Report& report);
    void btnPrintClick();
    void btnExportClick();
    // The chooser: shown under the active tab's name box, filtered by the text.
    void showChooser();
    // "确定(F5)" of the chooser: the current row becomes the partner of the active tab.
    void chooseCurrent();
    // The columns the rights and parameters allow, on every grid.
    void applyVisibility(const WlzwSettings& s);
    void runActiveQuery();

    QTabWidget* pages;
    QDateEdit *tdate1, *tdate2;
    QToolButton* btnMenu;
    QLineEdit *tName, *tKey1;
    QToolButton* btnSele;
    QPushButton* btnQuery;
    QGroupBox* RzGroupBox_Kdd;
    QRadioButton *rDjb, *rFyb;
    QPushButton *btnView, *btnPay, *btnExport, *btnPrint, *btnFilter, *btnExit;
    QMenu *PopupMenu_Filter, *gridMenu;
    QStackedWidget* docStack;
    QLabel* Label4;
    StatModel Q_Docs, Q_Lines, Q_Freight;
    DataGrid *gridDocs, *gridLines, *gridFreight;
    PartnerLookupPanel* chooser;
    QCheckBox* chkAll = nullptr;  // "查询全部客户"

    // How other windows and previews are shown; tests replace them.
    std::function<void(const Report&)> runReport;
    std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

    QList<WlzwGrid> grids;
    WlzwRows rows() const { return m_rows; }
    QString partnerSn() const { return m_partnerSn; }
    // The active tab's partner name box.
    QLineEdit* activeNameBox() const;

protected:
    WlzwView(bool customer, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void guarded(const std::function<void()>& step);
    WlzwGrid& addGrid(const QString& name, StatModel* model, QWidget* parent, const QList<GridColumn>& columns);
    void reopen(StatModel& model, const PagedSelect& select);
    WlzwFilter currentFilter() const;
    void openDocuments();
    // What the side's own tabs add to the activation and to the query keys.
    virtual void activateTabs() {}
    virtual void runTabQuery(int tab) {}
    virtual QLineEdit* nameBoxOf(int tab) const { return tab == 0 ? tName : nullptr; }

    bool m_customer;
    QString m_handedName;
    // The partner the first tab's name box stands for: handed over, chosen, or a tab's default.
    QString m_partnerSn;
    WlzwRows m_rows = WlzwRows::All;
    WlzwSettings m_settings;
};

// "往来账务(供货商)"
class TF_WlzwGhs : public WlzwView {
    Q_OBJECT
public:
    explicit TF_WlzwGhs(QWidget* parent = nullptr);

    // Tabs 2 "供货商供货情况" and 3 "供货商商品销售情况".
    QDateEdit *tdate21, *tdate22, *tdate31, *tdate32;
    QLineEdit *tghsname1, *tGhsName3;
    QRadioButton *rLsb, *rHzb, *rLsb3, *rHzb3;
    QPushButton *btnGj2, *btnPrint2, *btnExport2, *btnGj3, *btnPrint3, *btnExport3;
    StatModel Q_GHsGh, Q_GoodsList, Q_GhsXs, Q_Glist7;
    DataGrid *cxGrid21, *cxGrid22, *cxGrid31, *cxGrid32;
    QString goodsFilter;
    WlzwGoodsDialog* goodsDialog = nullptr;

    void enterSupplyTab();
    void enterSalesTab();
    void supplyQuery();
    // False (after "请选择供货商！") without a supplier text.
    bool salesQuery();
    // "高级查询" of tab 2 or 3.
    void btnGjClick(int tab);
    bool makeTabReport(int tab, Report& report);

protected:
    void activateTabs() override;
    void runTabQuery(int tab) override;
    QLineEdit* nameBoxOf(int tab) const override;
};

// "往来账务(客户)"
class TF_WlzwKh : public WlzwView {
    Q_OBJECT
public:
    explicit TF_WlzwKh(QWidget* parent = nullptr);

    // Tab 2 "客户消费情况表".
    QDateEdit *tdate21, *tdate22;
    QLineEdit* tKhName2;
    QRadioButton *rLsb, *rHzb, *rTjt, *rQxt, *rZxt;
    QComboBox* comNr;
    QPushButton *btnGj2, *btnPrint2, *btnExport2;
    QStackedWidget* stack2;
    StatModel Q_GXsHZ3, Q_GList3, Q_Glist4;
    DataGrid *cxGrid21, *cxGrid22, *cxGrid23;
    QChartView* DBChart_Tjh;
    QList<WlzwFigures> monthRows;  // the last monthly query, newest month first
    QString goodsFilter;
    WlzwGoodsDialog* goodsDialog = nullptr;

    // Tab 3 "客户消费分析".
    QTabWidget* analysis;
    QDateEdit *tdate61, *tdate62, *tdate63, *tdate64;
    QComboBox *comKhtype61, *comZone, *comNr61, *comNr62;
    QRadioButton *rBg, *rTx, *rBg2, *rTx2;
    QLabel *lkhxx, *lKhZone, *lMsg;
    QLineEdit* tlsts;
    QPushButton *btnPrint3, *btnExport3;
    StatModel Q_Khlxtj, Q_Khlxtj2, Q_KhZone, Q_Khlxtj3, Q_Khlsfx, Q_Khlsfx1;
    DataGrid *cxGrid61, *cxGrid62, *cxGrid63, *cxGrid64, *cxGrid631, *cxGrid632;
    QStackedWidget *stack61, *stack62;
    QChartView *DBChart61, *DBChart62;
    QList<WlzwFigures> typeRows, zoneRows;  // the last chart queries

    void enterConsumptionTab();
    void consumptionQuery();
    void consumptionDetail(int row);
    void drawMonthChart();
    void btnGjClick();
    bool makeTabReport(int tab, Report& report);

    void enterAnalysisTab();
    void enterAnalysisSubTab(int sub);
    void groupQuery(WlzwGroup by);
    void groupCustomers(WlzwGroup by, int row);
    void drawGroupChart(WlzwGroup by);
    // False (nothing changed) when the day count is not up to four digits.
    bool lostQuery();
    void lostHistory(int row);
    QChart* monthChart() const;

protected:
    void activateTabs() override;
    void runTabQuery(int tab) override;
    QLineEdit* nameBoxOf(int tab) const override;
};
