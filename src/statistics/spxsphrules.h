#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"

class StatModel;

// The lists of the sales rankings over the ledger's sale and customer-return rows ('xs', 'xt'),
// which carry their own signs, so every sum is net of returns. Margins and the turnover ratio
// come as placeholder columns the window's model computes from the sums.

// A tab's conditions: the period, the goods key as typed, the warehouse code of the tab's box
// ("-1" for all; an empty box matches nothing), and the class of the class tab (empty for all).
struct RankingFilter {
    QDate from, to;
    QString goodsKey;
    QString warehouseSn = QStringLiteral("-1");
    QString classSn;
};

// Every goods sold in the period, most sold first: g_sn, g_name, g_kc, xssl, je, taxje, xsje,
// xslr, lrl.
PagedSelect salesRankingQuery(const RankingFilter& f);
// The same for the goods of a class and its subclasses, with gc_name.
PagedSelect classRankingQuery(const RankingFilter& f);

// One goods (code or name exactly, or part of its model) by customer type, customer
// region or customer name; the warehouses are the operator's. Types and regions come from the
// customer rows, so sales to customers deleted since count under the names only.
enum class CustomerBreakdown { Type, Region, Name };
PagedSelect goodsByCustomerQuery(const RankingFilter& f, CustomerBreakdown by);

// Sums per goods and customer, most sold first: gsn, gname, khname, xssl, je, taxje, xsje, xslr,
// lrl.
PagedSelect goodsCustomerRankingQuery(const RankingFilter& f);
// Opens that ranking in the model: its first page at once, the count and the footer's sums from
// the event loop once the page is shown.
void showGoodsCustomerRanking(StatModel& model, const RankingFilter& f);

// Slow movers: goods with both purchases and sales in the period, lowest turnover first, the
// turnover being sales × 100 ÷ (purchases + current stock of every warehouse): g_sn, g_name,
// cgsl, xssl, g_kc, zzbl (placeholder), zzjs (the divisor).
PagedSelect slowMoverQuery(const RankingFilter& f);
