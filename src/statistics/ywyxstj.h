#pragma once
#include <QString>
#include <functional>

#include "core/ui/staffhandoff.h"
#include "statistics/statpattern.h"
#include "statistics/statwindow.h"
#include "statistics/ywytjrules.h"

class QChartView;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class Report;

// "查询": warehouse, document kind and a customer picked from the list.
class TF_Ywyxstj_Cx : public StatSearchDialog {
    Q_OBJECT
public:
    explicit TF_Ywyxstj_Cx(QWidget* parent = nullptr);

    QLineEdit*& tKh = tPartner;
    PartnerPanel*& panelKh = panelPartner;
    QString& khSn = partnerSn;
};

// "业务员销售统计": the sales and returns staff members handled, the goods they sold, and each
// staff member's performance with the commission, per customer and as a chart.
class TF_Ywyxstj : public StatWindow, public StaffHandOff {
    Q_OBJECT
public:
    explicit TF_Ywyxstj(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;

    enum Tab { Detail, Performance };
    enum Inner { Documents, GoodsSums, GoodsLines };

    // The next opening selects this staff member (all staff when the name is not listed).
    void showStaff(const QString& name) override;

    void FormActivate() override;
    void showTab(Tab tab);
    void showInner(Inner inner);
    void btnSearch1Click();
    void btnSearch2Click();
    void setDocLines();
    void setGoodsLines();
    void setCustomers();
    void setChart();
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_ExportClick();
    // The detail tab's documents or goods read again whole for a printout or an export: sought a
    // page at a time, every row would be sought alone.
    void readWhole();
    // The detail tab's period, staff member and advanced filter.
    StaffSalesFilter detailFilter() const;

    // The search dialog's filter, kept until the next confirmed search; the customer goes at
    // every opening.
    struct Advanced {
        QString ckName, kind, khSn;
    };
    Advanced advanced;

    QTabWidget *pages, *inner;
    StatFilterBar *bar1, *bar2;
    QComboBox *comUser, *comUser1;
    QRadioButton *rBg, *rTb;
    QStackedWidget* performanceView;
    QLabel *lblDocLines, *lblGoodsLines, *lblCustomers;
    QChartView* chart;
    QPushButton *btn_ChaKan, *btn_Search1, *btn_Prin, *btn_Export, *btn_Chakan2, *btn_Prin2, *btn_Export2;
    StatModel Q_Xstj, Q_Xstj1, Q_Xstj2, Q_Xstj3, Q_Xstj4, Q_Xstj5, Q_Xstj6;
    DataGrid *cxGrid1, *cxGridDocLines, *cxGrid2, *cxGridGoodsLines, *cxGrid3, *cxGrid4, *cxGrid5;
    TF_Ywyxstj_Cx* dlgCx = nullptr;

protected:
    void searchKey() override;

private:
    void applyVisibility();
    QString staffOf(const QComboBox* box) const;

    QString m_handedStaff;
};
