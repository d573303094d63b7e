#pragma once
#include <functional>

#include "purchase/tradequery.h"
#include "purchase/jthrules.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class PagedQueryModel;

// "进退货查询": approved purchase receipts and returns with their ledger rows, as documents,
// totals per goods and ledger detail; the one place where an approved receipt or return is
// un-approved, and where a whole receipt becomes a purchase return. A configuration of the trade
// query window (tradequery.h) plus the handlers of its own buttons.
class TF_Jthcx : public TradeQueryWindow {
    Q_OBJECT
public:
    explicit TF_Jthcx(QWidget* parent = nullptr);

    void FormActivate() override;
    JthView view() const;
    void setView(JthView v);

    void btnSearch2Click();
    void setJhspList();
    void setGoodsList();
    void btn_UnChkClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    // Exports the grid of the current view; `lower` the lower grid of the documents or totals.
    void btn_ExportClick(bool lower = false);

    // Set by the purchase return window that opens this one: its number and date, under which the
    // whole return's lines go (prepareZdth); empty when the query was opened on its own.
    QString returnWindowNumber, returnWindowDate;
    // What the last whole return prepared, for the return window to show.
    ZdthPrepared zdth;

    // The number of the current row of the visible view; empty when its grid is empty.
    QString currentDjh() const;

    QRadioButton *rbDjb, *rbHzb, *rbMxb;
    QDateEdit *tdate1, *tdate2;
    QLineEdit* tkey;
    QPushButton *btnSearch2, *btnFilter, *btn_UnChk, *btn_Zdth, *btn_Fukuan, *btn_ChaKan, *btn_ChaZhao, *btn_Prin, *btn_Export,
        *btn_Exit;
    DataGrid *gridJhd, *gridJhsp2, *gridGoodsHZ, *gridGoodsList, *gridMx;
    QLabel *lblJhsp, *lblGoods;
    PagedQueryModel &Q_Jhd, &Q_Jhsp2, &Q_GoodsHZ, &Q_GoodsList, &Q_Mx;

private:
    static QueryWindowSetup describe(TF_Jthcx* self);
    bool advancedQuery();
    void applyVisibility();
};
