#pragma once
#include <QDate>
#include <QString>

#include "core/db/pagedquerymodel.h"

class StatModel;

// The lists of the sales statistics, as selects the window pages and the tests read without it.
// Every list reads the ledger's sale and customer-return rows ('xs', 'xt'); a return's cost is
// shown with its sign so a sale and its return net out.

// The first tab: the period, the class (code contained in the goods' class, empty for all), the
// goods key as typed, the bar's warehouse ("所有仓库" for all), and the "过滤" dialog's customer,
// warehouse, handler and document kind ("销售单", "退货单"; empty for both).
struct SaleStatFilter {
    QDate from, to;
    QString classSn, goodsKey;
    QString warehouse = QStringLiteral("所有仓库");
    QString customerSn, warehouseName, handler, kind;
};

// Ledger rows, newest first.
PagedSelect saleDetailQuery(const SaleStatFilter& f);
// The select the detail list's count and sums read: the first page comes newest first through
// the date, the whole period's sums go goods by goods through the ledger's per-goods index.
QString saleDetailSummarySelect();
// Sums per goods with each goods' supplier, by goods number: grouped when `whole` (to print or
// export) or when a customer or handler is chosen, else found goods by goods.
PagedSelect saleGoodsQuery(const SaleStatFilter& f, bool whole = false);
// The list on the model with its count and footer: at once when grouped, else after the first page.
void showSaleGoods(StatModel& model, const SaleStatFilter& f, bool whole = false);
// Sums per class, by class code.
PagedSelect saleClassQuery(const SaleStatFilter& f);

// The supplier and customer tabs: the period, the class, and the partner, region and type the
// tab is narrowed to (empty for all). The warehouses are the operator's.
struct PartnerStatFilter {
    QDate from, to;
    QString classSn, partnerSn, zone, type;
};

// Per supplier: bought (receipts and purchase returns) and sold of its goods, by supplier code.
PagedSelect supplierSalesQuery(const PartnerStatFilter& f);
// The purchase and sale rows of one supplier's goods, newest first.
PagedSelect supplierLinesQuery(const PartnerStatFilter& f, const QString& ghsSn);
// Per customer, by customer code.
PagedSelect customerSalesQuery(const PartnerStatFilter& f);
// One customer's rows, newest first.
PagedSelect customerLinesQuery(const PartnerStatFilter& f, const QString& khSn);
// One customer's sums per goods, by goods number.
PagedSelect customerGoodsQuery(const PartnerStatFilter& f, const QString& khSn);
