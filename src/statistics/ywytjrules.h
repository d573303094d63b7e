#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "core/db/pagedquerymodel.h"
#include "statistics/spcgtjrules.h"

class StatModel;

// The lists of the staff statistics: the purchases and the sales a staff member handled, and each
// staff member's performance with the commission.

// ---- Purchases ----

// The period, the staff member of the window's box (empty for all), and the advanced filter of
// the search dialog: supplier picked, staff member, kind ("进货单", "退货单"; anything else lists
// both) and warehouse code. Both staff conditions apply.
struct StaffPurchaseFilter {
    QDate from, to;
    QString staff;
    QString supplierSn, advancedStaff, kind, warehouseSn;
};

// Approved receipts and purchase returns, newest first: djh, rq, yfje, sfje, zflx, u_name, ...
PagedSelect staffPurchaseDocsQuery(const StaffPurchaseFilter& f);
// The lines of one of them ("CJ" from the receipt's lines, "CT" from the return's), in line order.
PagedSelect staffPurchaseDocLinesQuery(const QString& djh);
// The ledger rows of those documents, oldest first.
PagedSelect staffPurchaseLedgerQuery(const StaffPurchaseFilter& f);
// Their sums per goods: the purchase statistics' per-goods list under the same conditions.
PagedSelect staffPurchaseGoodsQuery(const StaffPurchaseFilter& f);

// ---- Sales ----

// The period, the staff member's name (empty for all), and the search dialog's warehouse name,
// kind ("销售单", "退货单", "付款单"; empty for all) and picked customer.
struct StaffSalesFilter {
    QDate from, to;
    QString staff;
    QString warehouseName, kind, customerSn;
};

// Approved sales and customer returns as documents, newest first, with the ledger's profit: djh,
// rq, uname, ckname, fktype, yfje, sfje, lr, lrl (placeholder), aname, khname, dnote, khsn.
// `byStaff` orders them by staff member first, as the printout groups them. Read `whole` (an
// export), they are grouped from the ledger at once rather than sought a page at a time.
PagedSelect staffSalesDocsQuery(const StaffSalesFilter& f, bool byStaff = false, bool whole = false);
// Their count and footer (yfje, sfje, lr) from the headers and the ledger's per-day sums, when the
// list is the whole period's; none when the list's own select must be summed.
std::optional<PagedSummaryStatement> staffSalesDocsSummary(const StaffSalesFilter& f);
// Opens those documents in the model: the first page at once, the count and the footer's sums
// from the event loop once the page is shown.
void showStaffSalesDocs(StatModel& model, const StaffSalesFilter& f, bool whole = false);
// Sums per goods of the staff member's ledger rows (the advanced filter does not apply); `whole`
// as for the documents.
PagedSelect staffSalesGoodsQuery(const StaffSalesFilter& f, bool whole = false);
// Opens them in the model: for everybody the first page at once and the count and the footer from
// the event loop; for one staff member all together.
void showStaffSalesGoods(StatModel& model, const StaffSalesFilter& f, bool whole = false);
// The ledger rows, newest first.
PagedSelect staffSalesLinesQuery(const StaffSalesFilter& f);
// Their count and footer from the ledger's per-day sums; none when a warehouse name narrows them.
std::optional<PagedSummaryStatement> staffSalesLinesSummary(const StaffSalesFilter& f);
// Opens those rows in the model with that count and footer.
void showStaffSalesLines(StatModel& model, const StaffSalesFilter& f);
// The lines of one document ("XS" a sale's, "XT" a return's), in line order.
PagedSelect staffSalesDocLinesQuery(const QString& djh);
// Every sale and return row of one goods in the operator's warehouses, of any date and staff.
PagedSelect staffGoodsLinesQuery(const QString& gSn);

// The performance of every staff member with a name, or of one (`uSn`, empty for all), by code.
// Columns: u_sn, u_name, yfje, thje, hjje, sfje, wfje, u_tc, tcje (placeholder), then the terms
// xssfje, thsfje, skje, xstcjea, xstcjeb, xstcjec, xstca, xstcb, xstcc.
PagedSelect staffPerformanceQuery(const QDate& from, const QDate& to, const QString& uSn = {});
// One staff member's customers, every customer listed: kh_name, hjje, sfje, wfje, yfje, thje.
// Its rows add up to the staff member's row of the performance list.
PagedSelect staffCustomerQuery(const QDate& from, const QDate& to, const QString& uSn);

// The commission of a performance row: the staff rate on the money collected less the sales of
// goods with a commission kind of their own, plus those goods' own commission.
struct CommissionTerms {
    double collected = 0;       // received at sale + refunds on returns + later collections
    double ownKindSales = 0;    // sales amounts of goods of kinds 1 to 3
    double staffRate = 0;       // percent
    double ownCommission = 0;   // per unit, percentage of sales, percentage of profit
};
double staffCommission(const CommissionTerms& t);

// Makes the performance list's tcje the commission of its row; once the model holds its select.
void addCommission(StatModel& model);
