#pragma once
#include <QString>
#include <functional>

#include "core/ui/staffhandoff.h"
#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QComboBox;
class QLabel;
class QTabWidget;
class Report;

// "查找": warehouse, kind, staff member and a supplier picked from the list.
class TF_Ywycgtj_Cx : public StatSearchDialog {
    Q_OBJECT
public:
    explicit TF_Ywycgtj_Cx(QWidget* parent = nullptr);

    QLineEdit*& tGhs = tPartner;
    PartnerPanel*& panelGhs = panelPartner;
    QString& ghsSn = partnerSn;
};

// "业务员采购统计": the purchase receipts and returns staff members handled, their ledger lines and
// their sums per goods.
class TF_Ywycgtj : public StatWindow, public StaffHandOff {
    Q_OBJECT
public:
    explicit TF_Ywycgtj(QWidget* parent = nullptr);

    std::function<int(QDialog&)> runModal;

    enum Tab { Documents, Lines, Goods };

    // The next opening selects this staff member (all staff when the name is not listed).
    void showStaff(const QString& name) override;

    void FormActivate() override;
    void showTab(Tab tab);
    void btnSearch1Click();
    void setYwyDetailList();
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();

    // The search dialog's filter: kept between runs and openings until the next confirmed search;
    // the picked supplier goes at every change of tab.
    struct Advanced {
        QString uName, kind, ckSn, ghsSn;
    };
    Advanced advanced;

    StatFilterBar* bar;
    QComboBox* comUser;
    QTabWidget* pages;
    QLabel* lblDetail;
    QPushButton *btn_ChaKan, *btn_Search1, *btn_Prin, *btn_Export, *btn_Exit;
    StatModel Q_Ywytj, Q_Ywytj1, Q_Ywytj2, Q_GHZ;
    DataGrid *cxGrid1, *cxGridLines, *cxGrid2, *cxGrid3;
    TF_Ywycgtj_Cx* dlgCx = nullptr;

protected:
    void searchKey() override { btnSearch1Click(); }

private:
    void applyVisibility();

    QString m_handedStaff;
};
