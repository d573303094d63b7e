#pragma once
#include <QString>
#include <functional>

#include "platform/dialogkit.h"
#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

struct GridColumn;
struct ListReport;
class QChartView;
class QComboBox;
class QRadioButton;
class QTabWidget;
class Report;

// "查找": supplier, handler, document kind and warehouse for one run of the purchase statistics.
class TF_Spcgtj_Cx : public StatSearchDialog {
    Q_OBJECT
public:
    explicit TF_Spcgtj_Cx(QWidget* parent = nullptr);

    QLineEdit*& tGhs = tPartner;
    PartnerPanel*& panelGhs = panelPartner;
    QString& ghsSn = partnerSn;  // the supplier picked in the list
};

// The printed per-goods list "商品采购汇总表", shared with the staff purchase statistics.
ListReport purchaseGoodsLayout();
// The printed purchase ledger lines under that title and date caption, shared likewise.
ListReport purchaseLinesLayout(const QString& title, const QString& dateCaption);
// The per-goods list's columns, shared likewise.
const QList<GridColumn>& purchaseGoodsColumns();

// "商品采购统计": purchase receipts and returns of a period from the stock ledger, as detail, per
// goods, per class and as a chart of the class sums.
class TF_Spcgtj : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Spcgtj(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;

    enum Tab { Detail, PerGoods, PerClass, Chart };

    void FormActivate() override;
    void showTab(Tab tab);
    void btnSearch1Click();
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void setChartValue();
    void classConfirmed(const QString& name);

    // The advanced filter of the next run only.
    struct Advanced {
        QString ghsSn, ghsText, uName, kind, ckSn;
        bool isEmpty() const { return ghsSn.isEmpty() && ghsText.isEmpty() && uName.isEmpty() && kind.isEmpty() && ckSn.isEmpty(); }
    };
    Advanced advanced;

    StatFilterBar* bar;
    QTabWidget* pages;
    QPushButton *btn_ChaKan, *btn_Search1, *btn_Prin, *btn_Export, *btn_Exit;
    QRadioButton *rZxt, *rBzt;
    ClassPanel* panelClass;
    QChartView* DBChart_Tjh;
    StatModel Q_GList10, Q_GHZ, Q_GHZ2;
    DataGrid *cxGrid1, *cxGrid2, *cxGrid3;
    TF_Spcgtj_Cx* dlgCx = nullptr;

protected:
    void searchKey() override { btnSearch1Click(); }

private:
    void applyVisibility();
    QString classSn() const;

    QString m_classSn;
};
