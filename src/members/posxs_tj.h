#pragma once
#include <functional>

#include "members/posreport.h"
#include "platform/dialogkit.h"
#include "statistics/statpattern.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Report;

// "商品销售明细": the till lines of one goods behind a total, each ticket reprintable.
class TF_Posxs_Tjmx : public PosReportWindow {
    Q_OBJECT
public:
    // The goods and the range of the total it details.
    TF_Posxs_Tjmx(QWidget* parent, const QString& gSn, const QString& gName, const QDate& d1, const QDate& d2);

    void FormActivate() override;
    void search();
    void viewTicket();

    QString gSn;
    PosRange range;
    QComboBox* comAdmin;
    QLabel* labName;
    QPushButton *btnSearch, *btnView, *btnExport, *btnExit;
    StatModel Q_Postjmx;
    DataGrid* grid;

protected:
    // Opened from a total, the detail keeps the range it was handed.
    void showEvent(QShowEvent* event) override;

private:
    bool m_activated = false;
};

// "POS 商品销售统计": what the till sold per goods over a range.
class TF_Posxs_Tj : public PosReportWindow {
    Q_OBJECT
public:
    explicit TF_Posxs_Tj(QWidget* parent = nullptr);

    void FormActivate() override;
    void search();
    void showDetail();
    void print();

    PosRange range;
    QLineEdit* tkey;
    QPushButton *btnSearch, *btnDetail, *btnPrint, *btnExport, *btnExit;
    StatModel Q_Postj;
    DataGrid* grid;

    std::function<void(TF_Posxs_Tjmx&)> runDetail;
};
