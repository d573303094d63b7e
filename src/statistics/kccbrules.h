#pragma once
#include <QString>

#include "core/db/pagedquerymodel.h"

// The stock cost per month: the month-end stock beside the month's purchases and sales.

struct StockCostFilter {
    int y1 = 0, m1 = 1, y2 = 0, m2 = 12;
    QString warehouseSn = QStringLiteral("-1");   // "-1": every warehouse
    QString warehouseName = QStringLiteral("所有仓库");
};

// One row per month of the range with month-end stock rows, newest first: js_rq, ckname, sl, zje,
// cgsl, cgje3, cgtaxje3, cgje, xssl, xsje3, xstaxje3, xsje, xslr. Months without purchases or sales
// show those columns empty; a range starting after its end, or out of bounds, lists nothing.
PagedSelect stockCostQuery(const StockCostFilter& f);

// "2026年 03月" of the printout's header.
QString stockCostMonthText(int year, int month);
