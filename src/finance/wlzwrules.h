#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/db/pagedquerymodel.h"
#include "finance/financerules.h"
#include "finance/fyjsrrules.h"

// The account books of suppliers and customers (往来账务): their approved documents with what is
// still owed, the freight summary, the statement's title and closing balance, and the analysis
// lists of the ledger jxc_goodslist. Every list is a paged select with bound values; the windows
// only show them.

// Which rows of the document list are shown: every row, one kind, the owing or discounted ones.
enum class WlzwRows { All, Receipts, Returns, Owing, Discounted };

struct WlzwFilter {
    bool customer = false;
    QDate from, to;
    bool onePartner = false;  // only the documents of partnerSn (even an empty one)
    QString partnerSn;
    QString number;     // the number box (document number; in the freight summary a partner key)
    WlzwRows rows = WlzwRows::All;
};

// The union of receipts and purchase returns (sales and customer returns) of the period, newest
// first, receipts before returns on one date, then the higher number first.
PagedSelect wlzwDocumentsSelect(const WlzwFilter& f);
// Per partner and freight payment mode: the approved receipts (sales) of the period that carry
// freight or packing, in the bound warehouses only.
PagedSelect wlzwFreightSelect(const WlzwFilter& f);
// The ledger lines of one document; a customer return's quantity and total turned positive.
PagedSelect wlzwLinesSelect(bool customer, const QString& djh);

// The partner's balance after its last ledger row dated on or before `end`; with an empty
// partner the sum of every partner's such balance. 0 when there is none.
double wlzwClosingBalance(bool customer, const QString& partnerSn, const QDate& end);

// What the statement prints above the list: the filtered partner's own name, or "所有" when the
// list covers every partner, followed by "供货商对账单" / "客户对账单", and the closing balance.
struct WlzwStatement {
    QString name, title;
    double balance = 0;
};
// `nameBox` is the list's partner text (empty, "全部客户" or "当前客户": every partner); the
// rows and the balance are those of `partnerSn`, so the title takes that partner's name.
bool wlzwCoversAll(bool customer, const QString& nameBox);
WlzwStatement wlzwStatement(bool customer, const QString& nameBox, const QString& partnerSn, const QDate& end);

// ---- Which columns the operator sees ----

struct WlzwSettings {
    bool cbj = false;     // rightCbj
    bool sj = false;      // rightSj
    bool kddy = false;    // freight and packing reporting
    bool hs = false;      // the tax parameter (customers test it alone)
    bool hsCj = false;    // suppliers: the tax parameter with the purchase-price right
    bool jhzk = false;    // purchase discount column
    bool lsj = false;     // retail price column
    bool settle = false;  // paying or collecting on single documents
};
WlzwSettings wlzwCurrentSettings(bool customer);
// The grids whose columns the settings govern, by the name the window gives them.
// Supplier: "docs", "lines", "supply", "supplyLedger", "sales", "salesLedger".
// Customer: "docs", "lines", "goods", "goodsDetail", "ledger", "byGroup", "groupCustomers",
//           "lost", "lostHistory".
// True when the column of that select field is shown; fields the settings do not govern are.
bool wlzwColumnShown(bool customer, const QString& grid, const QString& field, const WlzwSettings& s);
// Print buttons: tab 1 always; supplier tab 2 with cbj, tab 3 with cbj and sj; customer tabs
// 2 and 3 with cbj and sj.
bool wlzwPrintEnabled(bool customer, int tab, const WlzwSettings& s);

// ---- Supplier tabs 2 and 3 ----

struct WlzwGoodsFilter {
    QDate from, to;
    QString partnerKey;  // statKey of the partner text
    QString goods;       // statKey of the goods text; empty: every goods
};
// What the suppliers matching the key delivered, per goods (receipts less returns), leaving out
// the discount pseudo-goods and disabled goods.
PagedSelect wlzwSupplySelect(const WlzwGoodsFilter& f);
PagedSelect wlzwSupplyLedgerSelect(const WlzwGoodsFilter& f);
// How the goods whose master supplier matches the key sold (sales less customer returns); lrl
// is a placeholder the model computes from xslr and je. `summary`, when given, receives the select
// the count and footers are summed from (the model's summary select: the same sums, no names).
PagedSelect wlzwSalesSelect(const WlzwGoodsFilter& f, PagedSelect* summary = nullptr);
PagedSelect wlzwSalesLedgerSelect(const WlzwGoodsFilter& f);

// ---- Customer tab 2 ----

PagedSelect wlzwConsumptionSelect(const WlzwGoodsFilter& f);
// The ledger rows of one goods for the customer (its text matched on number, name, mnemonic).
PagedSelect wlzwConsumptionDetailSelect(const WlzwGoodsFilter& f, const QString& gSn);
PagedSelect wlzwConsumptionLedgerSelect(const WlzwGoodsFilter& f);
// One row per month "yyyy-MM", newest first: kdrq, xssl, xsje, xslr. Sales only, no goods filter.
SqlText wlzwMonthlySql(const WlzwGoodsFilter& f);

// ---- Customer tab 3 ----

enum class WlzwGroup { Type, Region };
// Per customer type (region); the empty one named "无类型" ("无地区"). `group` is the combo's
// choice, empty for all.
PagedSelect wlzwGroupSelect(WlzwGroup by, const QDate& from, const QDate& to, const QString& group);
// The customers of one group; "无类型"/"无地区" stand for the empty group.
PagedSelect wlzwGroupCustomersSelect(WlzwGroup by, const QDate& from, const QDate& to, const QString& group);
// Customers with sales or returns dated more than `days` days before `today` and none since:
// their figures are the sums of those older rows.
PagedSelect wlzwLostSelect(int days, const QDate& today);
// The older rows of one lost customer, newest first.
PagedSelect wlzwLostHistorySelect(int days, const QDate& today, const QString& khSn);
// The day count as typed: up to four digits, else -1.
int wlzwDays(const QString& typed);

// ---- Finance charts ----

// The income (or expenditure) pie's lines, built under the operator's name in jxc_tempspxf.
FinanceOutcome buildIncomePie();
FinanceOutcome buildExpensePie();
// ts_note, ts_zje of the operator's lines in line order.
SqlText pieLinesSql();
// "yyyy-MM" of a year and a month typed, the month padded to two digits.
QString chartMonth(int year, int month);
// Per month within the range (both ends included): js_rq, xslr. Profit of sales and returns, or
// expenses shown positive.
SqlText monthlyProfitSql(const QString& fromMonth, const QString& toMonth);
SqlText monthlyExpenseSql(const QString& fromMonth, const QString& toMonth);
