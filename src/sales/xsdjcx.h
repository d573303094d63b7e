#pragma once
#include <QSqlQueryModel>
#include <functional>

#include "purchase/tradequery.h"
#include "sales/xsdjcxrules.h"

class DataGrid;
class QChartView;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TF_Xsth;

// "销售退货查询": approved sales and customer returns with their ledger rows, as documents, totals
// per goods, ledger detail and a daily chart; the one place where an approved sale or return is
// un-approved and where a whole sale becomes a customer return. A configuration of the trade
// query window (tradequery.h) plus the chart and the handlers of its own buttons.
class TF_Xsdjcx : public TradeQueryWindow {
    Q_OBJECT
public:
    explicit TF_Xsdjcx(QWidget* parent = nullptr);

    void FormActivate() override;
    XsView view() const;
    void setView(XsView v);
    // The filter menu's choice ("", "xs", "xt", "qk"); kept while the program runs.
    QString kindFilter() const;

    void btn_UnChkClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    // "查看合同(&Z)": the contract of the current document in the viewer; a document without one
    // is told so.
    void viewContract();
    // The contract code of the current row of the document list; empty for none.
    QString currentContract() const;
    // The waybill of the current sale: its own when it has one, else a new one from the sale.
    void btnKddClick();
    // The waybill dialog runs modally; tests look at it instead.
    std::function<void(QDialog&)> runWaybill;
    // The chart of the period, of all goods or of the goods chosen in its chooser.
    void drawChart();
    void showGoodsChooser();
    void chooseGoods();

    // The number of the current row of the visible view; empty when its grid is empty.
    QString currentDjh() const;

    // Set by the customer return window that opened this one: the whole return fills it and this
    // window closes.
    TF_Xsth* returnWindow = nullptr;

    QPushButton *btn_UnChk, *btn_Zdth, *btn_Fukuan, *btnKdd;
    QComboBox* comContent;
    QRadioButton *rbBar, *rbLine;
    QLineEdit* tTjtKey;
    QPushButton *btnGoods, *btnGoodsOK, *btnGoodsExit;
    QFrame* panelGoods;
    DataGrid* gridGoods;
    QSqlQueryModel Q_GoodsCX;
    QChartView* chartView;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QueryWindowSetup describe(TF_Xsdjcx* self);
    DocumentFilter filter(const QueryPeriod& p) const;
    bool advancedQuery();
    void applyVisibility();
    void buildChartPanel();
    void filterGoods();

    QString m_chartGoods;                // the goods of the chart; empty for all
    int m_goodsSort = -1;                // the chooser's sort column; -1: the goods' own order
    bool m_goodsSortDesc = false;
    QDialog* m_waybill = nullptr;
};
