#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "platform/dialogkit.h"
#include "statistics/spxstjrules.h"
#include "statistics/statpattern.h"

class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class Report;
class TF_Spxstj_Fx;

// "过滤": warehouse, document kind, staff and customer of the sales statistics' first tab.
class TF_Spxstj_Cx : public StatSearchDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Cx(QWidget* parent = nullptr);

    QLineEdit*& tKh = tPartner;
    PartnerPanel*& panelKh = panelPartner;
    // The customer picked in the list; it counts at once, whichever button closes the dialog.
    QString& khSn = partnerSn;
};

// "高级查询" of the supplier and customer tabs: region and supplier or customer type.
class PartnerConditionDialog : public KeyedDialog {
    Q_OBJECT
public:
    PartnerConditionDialog(QWidget* parent, bool suppliers);
    void FormActivate();
    // The chosen texts; empty for "所有地区" / "所有类型".
    QString region() const;
    QString type() const;

    QComboBox *comDq, *comLx;
    QPushButton *btnOk, *btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_suppliers;
};

class TF_Spxstj_Ghs : public PartnerConditionDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Ghs(QWidget* parent = nullptr) : PartnerConditionDialog(parent, true) {}
};

class TF_Spxstj_Kh : public PartnerConditionDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Kh(QWidget* parent = nullptr) : PartnerConditionDialog(parent, false) {}
};

// "商品销售统计": sales and customer returns of a period from the stock ledger, as detail, per
// goods, per class with a chart, per supplier and per customer.
class TF_Spxstj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj(QWidget* parent = nullptr);
    ~TF_Spxstj() override;

    // How dialogs and reports are shown; tests replace them.
    std::function<int(QDialog&)> runModal;
    std::function<void(const Report&)> runReport;

    enum Inner { Detail, PerGoods, PerClass, Chart };
    enum CustomerView { CustomerDetail, CustomerGoods, CustomerChart };

    void FormActivate();
    // Shows a top tab (0..2) as a click on it does, or an inner tab of the first tab.
    void showTab(int tab);
    void showInner(Inner inner);
    void showCustomerView(CustomerView view);

    void btnSearch1Click();
    void btn_Search1Click();
    void btnSearch2Click();
    void btnSearch3Click();
    void btnGjcxClick();
    void btnGjcx3Click();
    void setDjList();
    void setSubList();
    void setChartValue();
    void setKhChartValue();
    void btn_FxClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    // The class panel's "确定" for the shown tab.
    void classConfirmed(const QString& name);
    // Picking a supplier or customer of the second or third tab, and "查询全部...".
    void pickSupplier(const QString& code, const QString& name);
    void pickCustomer(const QString& code, const QString& name);
    void allSuppliers();
    void allCustomers();

    // The conditions of the first tab's dialog.
    struct Advanced {
        QString ckName, kind, uName, khSn;
    };
    Advanced advanced;

    QTabWidget *pages, *inner1;
    StatFilterBar *bar1, *bar2, *bar3;
    QLineEdit *tghs, *tkh;
    QPushButton *btnSearch, *btnSearch_3, *btnGjcx, *btnGjcx3;
    QPushButton *btn_ChaKan, *btn_Search1, *btn_Prin, *btn_Export, *btn_Fx, *btn_Exit;
    QRadioButton *rZxt, *rBzt, *rMxb, *rHzb, *rTb;
    QComboBox* comNr;
    QStackedWidget* khViews;
    QLabel *lblGhs, *lblKh, *lblNote;
    QCheckBox *chkAllGhs, *chkAllKh;
    ClassPanel* panelClass;
    PartnerPanel *panelGhs, *panelKh;
    QChartView *DBChart_Tjh, *DBChart61;
    StatModel Q_Sptj1, Q_Sptj2, Q_Sptj3, Q_Sptj4, Q_Sptj5, Q_Sptj6, Q_Sptj7, Q_Sptj8;
    DataGrid *cxGrid1, *cxGrid2, *cxGrid3, *cxGrid21, *cxGrid22, *cxGrid31, *cxGrid32, *cxGrid33;
    QMenu* menuContext;

    TF_Spxstj_Cx* dlgCx = nullptr;
    TF_Spxstj_Ghs* dlgGhs = nullptr;
    TF_Spxstj_Kh* dlgKh = nullptr;
    TF_Spxstj_Fx* dlgFx = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void guard(const std::function<void()>& work);
    void applyVisibility();
    StatFilterBar* activeBar() const;
    QString classSnOf(const StatFilterBar* bar) const;
    SaleStatFilter saleFilter() const;
    // The per-goods list grouped in one read, before it is printed or exported.
    void readGoodsWhole();
    PartnerStatFilter supplierFilter() const;
    PartnerStatFilter customerFilter() const;
    void showClassPanel();

    bool m_opening = false;
    QString m_ghsSn, m_ghsZone, m_ghsType;
    QString m_khSn, m_khZone, m_khType;
    QString m_class1, m_class2, m_class3;  // class codes confirmed on each tab
};
