#pragma once
#include <QDialog>
#include <functional>

#include "core/db/pagedquerymodel.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;
class Report;

// "商品库存明细表(<goods>)": every approved document line that moved one goods in a date range,
// one row per line and warehouse side, beside the goods' stock per warehouse. A row's document
// is previewed through its print template.
class TF_Kccx_Mx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Mx(QWidget* parent = nullptr);

    std::function<void(const Report&)> runReport;

    // Opens the card of the goods: this month to today, the first warehouse choice.
    void open(const QString& gSn, const QString& gName);
    void query();
    // "单据过滤": the rows whose number holds `prefix`; empty for every row.
    void filterDocuments(const QString& prefix);
    // "查看单据" on the current row; false when its kind previews nothing.
    bool btnChaKanClick();
    void exportGrid();

    QString goods() const { return m_gSn; }

    QDateEdit *tdate1, *tdate2;
    QComboBox* comCk;
    QPushButton *btn_ChaKan, *btnFilter, *btnExport, *btnQuery, *btnExit;
    DataGrid *grid1, *grid2;
    PagedQueryModel Q_KccxMx1, Q_KccxMx2;

private:
    void guard(const std::function<void()>& work);
    QString m_gSn;
    QString m_filter;
    bool m_settingUp = false;
};
