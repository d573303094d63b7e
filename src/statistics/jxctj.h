#pragma once
#include <QString>
#include <functional>

#include "statistics/statpattern.h"
#include "statistics/statwindow.h"

class QCheckBox;
class QRadioButton;
class QStackedWidget;
class Report;

// "进销存统计": the stock movements of a period, as every ledger row with its side ("明细表") or
// per goods with opening, in, out and closing ("汇总表").
class TF_Jxctj : public StatWindow {
    Q_OBJECT
public:
    explicit TF_Jxctj(QWidget* parent = nullptr);


    void FormActivate() override;
    void btnSearch1Click();
    void btnChakan2Click();
    void btnPrinClick();
    void btnExportClick();
    void classConfirmed(const QString& name);
    bool detailShown() const;

    StatFilterBar* bar;
    QRadioButton *rMxb, *rHzb;
    QCheckBox* chkBq;
    QStackedWidget* views;
    ClassPanel* panelClass;
    QPushButton *btnChakan2, *btnPrin, *btnExport, *btnExit;
    StatModel Q_Jxcmx, Q_Jxchz;
    DataGrid *cxGrid1, *cxGrid2;

protected:
    void searchKey() override { btnSearch1Click(); }

private:
    QString m_classSn;
};
