#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"

// The rules of the current stock query (TF_Kccx) and its dialogs: the lists as paged selects,
// their footers as aggregates over the same conditions. Search keys match literally: quotes,
// % and _ are text, not patterns.

// A paged list: PagedQueryModel::setQuery takes it.
using StockListQuery = PagedSelect;

// "所有仓库" carries this code.
inline const QString kAllWarehouses = QStringLiteral("-1");

// The filter bar of the stock tab.
struct KccxFilter {
    QString ckSn;          // a warehouse, or kAllWarehouses
    QString classSn;       // class code prefix; empty for every class
    QString key;           // as typed
    bool hideZero = false;      // "不显示库存为零的商品"
    bool showDisabled = false;  // "显示禁用商品"
};

// Stock per goods. Columns: g_sn, g_name, kcsl, kczsl, xssl, g_scjj, cbjj, g_sj, xszje, kczje,
// dw_name, gg_name, color_name, g_sccs, g_jy, g_bz, g_zdkc, g_kc, g_pjjj, gc_sn, ghs_sn. Over all
// warehouses the quantities are sums and the cost is the book-stock-weighted average in the amount
// decimals, the goods' own average while the book stock sums to 0. `orderBy` is a column of that
// list, ascending unless `descending`.
StockListQuery kccxStockQuery(const KccxFilter& f, const QString& orderBy = QStringLiteral("g_sn"), bool descending = false);

// The stock tab's footer over the tab's own conditions.
struct KccxTotals {
    double kcsl = 0, kczsl = 0, xssl = 0, kczje = 0, xszje = 0;
};
KccxTotals kccxStockTotals(const KccxFilter& f);

// Opens the filter's stock list on `model`: its first page at once, its count and footer after it
// (PagedQueryModel::setSummaryDeferred). In one warehouse the list's rows are the stock rows
// themselves, so the count and the footer come from one aggregate over it.
void openKccxStock(PagedQueryModel& model, const KccxFilter& f, const QString& orderBy = QStringLiteral("g_sn"),
                   bool descending = false);
// Opens another stock list (the search dialog's) on `model` with the footer of the filter bar's `f`.
void openKccxSearchList(PagedQueryModel& model, const StockListQuery& q, const KccxFilter& f);
// The footer of a list opened by either, read now if it is still to come.
KccxTotals kccxListTotals(const PagedQueryModel& model);

// Batches. Columns: g_sn, g_name, gc_name, dw_name, gg_name, color_name, g_sccs, t_ph, t_scrq,
// t_yxq, t_mjph, t_sl, ck_name, g_bz, id. Batches of quantity 0 are listed.
StockListQuery kccxBatchQuery(const QString& key, const QString& ckSn, const QString& classSn);
double kccxBatchTotal(const QString& key, const QString& ckSn, const QString& classSn);
// Deletes every batch row of quantity 0, of every goods and warehouse; returns how many.
int deleteZeroBatches();

// Stock at the end of day `date` (yyyy-MM-dd) in one warehouse: per goods that still has a stock
// row there and is not disabled, the running balance of its latest ledger row on or before that
// day (the greatest id among rows of one date). Columns: g_sn, g_name, gc_name, dw_name, gg_name,
// color_name, gl_pjjj, gl_kc, gl_kczje.
StockListQuery kccxHistoryQuery(const QString& date, const QString& key, const QString& ckSn, const QString& classSn);

// The search dialog's list: goods of the supplier (every goods when `ghsSn` is empty), disabled
// ones too, stock summed over one warehouse or all, with the quantity compared by `comparison`
// ("", "=", ">=", "<=", "<>"; anything else compares nothing) against `quantity`. The same columns
// as kccxStockQuery, kczsl empty.
StockListQuery kccxSearchQuery(const QString& ckSn, const QString& ghsSn, const QString& comparison, double quantity);

// The batches of one goods, newest first, in one warehouse or all. Columns: g_sn, g_name, t_ph,
// t_scrq, t_yxq, t_mjph, t_jhrq, t_sl, id.
StockListQuery kccxGoodsBatchQuery(const QString& gSn, const QString& ckSn);


// ---- Movement card, stock alarm ----

// Approved document lines that moved one goods, one row per line and warehouse side. Columns:
// id, rq, djh, dnote, ghskh, rksl, cksl, dj, zje, ck_sn, ck_name, u_name, a_name, g_sn, xh; ordered
// by kind (xh), then date and number. Documents whose partner, warehouse or handler row is gone are
// listed with an empty name. Dates are 'yyyy-MM-dd', the range takes its whole last day; ckSn "-1"
// for every warehouse.
// `numberPart` keeps the rows whose number holds it, letters in either case ("单据过滤").
StockListQuery kccxMovementQuery(const QString& gSn, const QString& fromDate, const QString& toDate, const QString& ckSn,
                                 const QString& numberPart = {});
// The stock rows of the goods beside the card: g_sn, g_name, ck_name, kc_sl, dw_name, gg_name,
// color_name; warehouses bound to the operator only when purchasing is bound to operators.
StockListQuery kccxMovementStockQuery(const QString& gSn);
// The prefixes whose documents the card previews.
bool kccxCardPreviews(const QString& prefix);

// Goods whose stock is below their minimum g_zdkc: over all warehouses ("-1") the goods' g_kc, in
// one warehouse its kc_sl; lowest stock first. Columns: g_sn, g_name, dw_name, gg_name,
// color_name, g_zdkc, kc, g_sccs.
StockListQuery kcbjAlarmQuery(const QString& ckSn, const QString& key);
// Purchases, purchase returns, sales and sales returns of the goods, in line units. Columns as
// kccxMovementQuery.
StockListQuery kcbjHistoryQuery(const QString& gSn, const QString& fromDate, const QString& toDate, const QString& ckSn);
// Sets the goods' minimum stock.
void setMinimumStock(const QString& gSn, int minimum);

// The stock rows with their average cost ("商品均价修改"): goods not disabled, the pseudo-goods
// left out; in one warehouse or all ("-1"), only average 0 with `zeroOnly`. Columns: id, g_sn,
// g_name, gg_name, dw_name, ck_name, kc_cbj, kc_sl, kc_xssl, ck_sn.
StockListQuery spjjxgQuery(const QString& ckSn, const QString& key, bool zeroOnly);

// The goods catalogue ("商品查询"): goods with a class, disabled ones too, the pseudo-goods left
// out, of the class `classSn` and its subclasses (empty: every class) or matching `key` in code,
// name or mnemonic. Columns: g_sn, g_name, gc_name, dw_name, gg_name, g_bzq, g_zdkc, g_jy,
// g_tjsp, g_jj, g_sj, g_jm, g_sptm, g_clxs, g_sccs, g_bz.
StockListQuery spcxGoodsQuery(const QString& classSn, const QString& key);
