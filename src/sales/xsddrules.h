#pragma once
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/docquery.h"
#include "core/doc/dockind.h"

// The sales order "销售订单" (number XD, header jxc_xsd, lines jxc_xssp): what a customer ordered
// out of one warehouse. Saving and approving store the document only: no stock, ledger or money
// row. Its approval opens its lines for delivery; a sale built from them (orderIntoSale,
// sourcelines.h) marks them delivered when approved and open again when un-approved. Its lines
// are written by the sale's line rules (salesrules.h) with this kind.

const DocKind& spddKind();

// The order total: the lines of every operator under the number, without a difference line.
double orderReceivable(const QString& djh);

// Saves the entry in one transaction (docSave): the header at status 0 with the receivable of
// the lines, received as typed (the total when the received amount follows it, csXsje '0'), and
// approves it at once when `approveNow`. Returns the number saved; throws DbError.
QString saveSpdd(const QString& shownNumber, const EntryFigures& seen, const DocEntryHeader& header, bool approveNow);

// ---- Pending orders ----

QString orderPendingListSql(const QString& customerText, const QString& keyText, QVariantList* params);
QString orderPendingLinesSql();
// After a line change: receivable = the goods lines, received = all lines.
void updateOrderAmounts(const QString& djh);

// A pending order moves to another date or customer under its own number; refused (DbError)
// when it was approved or deleted meanwhile.
void changeOrderHeader(const QString& djh, const QString& date, const QString& khSn);

// ---- Approved orders ----

// The approved orders of the period by warehouse and key (number, customer name, mnemonic or
// code), newest first; the lines of one (with "已出库" for delivered ones); every line of the
// period's approved orders.
PagedSelect orderApprovedDocuments(const QueryPeriod& period);
PagedSelect orderApprovedLines(const QString& djh);
PagedSelect orderApprovedLineList(const QueryPeriod& period);
