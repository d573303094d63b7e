#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"

// The lists of the purchase statistics over the ledger's receipt and purchase-return rows
// ('cj', 'ct') in the operator's warehouses, as selects the window pages and tests read alone.

// The period, the class (code contained in the goods' class, empty for all) and the goods key as
// typed; then the "高级查询" of one run: the supplier by code, or else a key on its code, short
// code or name, the handler, the kind ("进货单", "退货单"; empty for both) and the warehouse.
// `handler2` is a second handler condition that applies as well (the staff statistics' box and
// its search dialog each name one).
struct PurchaseStatFilter {
    QDate from, to;
    QString classSn, goodsKey;
    QString supplierSn, supplierKey, handler, kind, warehouseSn;
    QString handler2;
};

// Ledger rows, newest first.
PagedSelect purchaseDetailQuery(const PurchaseStatFilter& f);
// Sums per goods, by goods number.
PagedSelect purchaseGoodsQuery(const PurchaseStatFilter& f);
// Sums per class, by class code: the period, class and warehouses only, and rows of suppliers
// deleted since still count.
PagedSelect purchaseClassQuery(const PurchaseStatFilter& f);
