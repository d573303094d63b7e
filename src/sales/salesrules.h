#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/doc/rulecheck.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/ledger/postspxs.h"
#include "core/ledger/tkc.h"

// The rules of sales (header jxc_lsxsd, lines jxc_lsxssp): the entry of a new sale, whose lines
// are stored at once under the number the window shows and the operator's name, saving it, and
// the pending sales with their line changes, re-dating and approval. The windows only call these.
// The sales order (jxc_xsd, jxc_xssp) keeps its lines in the sale's columns: the rules that take
// a kind serve both, those without one the sale.


// The customer type's sale price column: g_sj for type 1000 (and anything unknown), g_sj1 to
// g_sj5 for 1001 to 1005; the same on the goods and on their extra units.
QString salePriceColumn(const QString& khSn);

// ---- Entry of a new sale ----

// A goods found by its barcode in the warehouse, in the unit the barcode belongs to, with the
// batch it leaves from.
struct SaleScan {
    QString gSn, unit, code;
    double factor = 1, price = 0, lsj = 0, cost = 0;
    QString ph, yxq, scrq, mjph;
    QString cfsm;  // the prescription note when the operator confirmed it
};

// The goods a barcode stands for in the warehouse (the clerk chooses when several share it); an
// empty code with the refusal to show, or with none when the choice was cancelled.
struct ScannedSaleGoods {
    QString gSn, refusal;
};
ScannedSaleGoods findSaleGoods(const QString& code, const QString& ckSn);

// The line a scan of that goods makes, in the barcode's unit and from the batch expiring first,
// into `scan` when it passes; asks about an expired batch, negative stock and a prescription
// goods, refuses what the stock or the per-sale limit forbids.
RuleCheck saleScanOf(const QString& gSn, const QString& code, const QString& ckSn, const QString& khSn, const QStringList& agreed,
                     SaleScan* scan);

// Stores one line of quantity 1 under the shown number, or the next free one of the date when
// the shown one is not the operator's alone; returns the number the line went to.
QString addSaleScannedLine(const QString& shown, const QString& date, const SaleScan& g, const QString& buyer = {},
                           const QString& cardNo = {});
QString addSaleScannedLine(const DocKind& kind, const QString& shown, const QString& date, const SaleScan& g, const QString& buyer,
                           const QString& cardNo);

// The receivable of the entry: its goods lines, without the difference line.
double saleReceivable(const QString& djh);
int saleLineCount(const QString& djh);

// A sale header as the entry tab fills it; the partner is the customer.
using SpxsHeader = DocEntryHeader;

// Why the entry cannot be saved, in the words the operator sees; empty when it can.
QString saleSaveRefusal(int lineCount, const QString& customerText, const QString& khSn, const QString& userText,
                        const QString& warehouseText);

// The entry's goods without a stock row in the warehouse, then its batches beyond their stock.
StockNotice saleSaveStockNotice(const QString& djh, const QString& ckSn);
StockNotice saleSaveStockNotice(const DocKind& kind, const QString& djh, const QString& ckSn);
// The batch test of an approval (checkTkcsl).
StockNotice saleApprovalStockNotice(const QString& djh, const QString& ckSn);

// Saves the entry in one transaction under a number no other workstation has, writes the
// header, balances a received amount that differs from the receivable when settled at the
// amount received (setXsYhsp), and approves it (`approveNow`) or logs it as pending. Returns the
// number saved; throws DbError and writes nothing when anything fails.
QString saveSpxs(const QString& shownNumber, const EntryFigures& seen, const SpxsHeader& header, bool approveNow);

// ---- Pending sales ----

// The pending list for the customer and key texts as typed ("全部客户" and "当前客户" mean every
// customer); the till's sales are not listed.
QString salePendingListSql(const QString& customerText, const QString& keyText, QVariantList* params);
// The lines of a saved sale, every operator's.
QString salePendingLinesSql();

void ensureSalePending(const QString& djh);
// After a line change: receivable = the goods lines, received as docFollowLines keeps it.
void updateSaleAmounts(const QString& djh);
void recomputeSaleAmounts(const DocKind& kind, const QString& djh);
// Deletes a line of a pending sale; the sale goes with its last line (true then).
bool deleteSalePendingLine(qint64 id, const QString& djh);
void deletePendingSale(const QString& djh);

// What the date change dialog may change; the partner is the customer.
using SaleHeaderChange = DocHeaderChange;

// Why the sale may not move to the warehouse: a goods without a stock row there.
QString saleWarehouseRefusal(const QString& djh, const QString& ckSn);

// Stores the change of a pending sale and carries its lines (every operator's) to the new
// number; returns it. Throws DbError when the sale was approved or deleted meanwhile.
QString changeSaleHeader(const QString& oldNumber, const QString& shownNumber, const SaleHeaderChange& c);

// ---- Line editor ----

// The figures of one sale line as the line editor shows them.
struct SaleLineValues {
    QString unit;
    double factor = 1;  // base units in one `unit`
    double price = 0, dzl = 1, tax = 0, taxdj = 0, sl = 1, total = 0, lsj = 0;
    QString ph, yxq, scrq, mjph;
    QString xm, cardno;  // prescription buyer
    QString cfsm;        // prescription note, set by the check when confirmed
};

// Price with tax and total from price, discount, tax rate and quantity.
void deriveFromPrice(SaleLineValues& v);
// A typed total: without discounts (csJhzk) the price follows with no tax, with them the discount.
void deriveFromTotal(SaleLineValues& v);

// Stock of one batch of the goods in the warehouse; 0 when there is none.
double saleBatchStock(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq);

// The checks of the editor's OK in order, given the questions agreed to so far (rulecheck.h):
// a refusal, the next question, or a pass with the values adjusted (a zero price takes the total,
// the prescription note) and ready to be written; `v` changes only on a pass. `djh` and `lineId`
// name the line being edited, which never counts against its own batch.
RuleCheck checkSaleLine(const QString& gSn, const QString& ckSn, const QString& djh, qint64 lineId, double stock, SaleLineValues& v,
                        const QStringList& agreed);
RuleCheck checkSaleLine(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& djh, qint64 lineId, double stock,
                        SaleLineValues& v, const QStringList& agreed);
// The same for a row of the picker's basket (`rowId` 0 for a new one): the same batch counts over
// every operator's basket rows.
RuleCheck checkSaleBasketRow(const QString& gSn, const QString& ckSn, qint64 rowId, double stock, SaleLineValues& v,
                             const QStringList& agreed);

// Writes the edited line: an entry line of the operator, or (`pending`) a line of a pending
// sale together with the sale's amounts, refused when the sale was approved meanwhile.
void writeSaleLine(qint64 id, const QString& gSn, const QString& ckSn, const SaleLineValues& v, bool pending);
void writeSaleLine(const DocKind& kind, qint64 id, const QString& gSn, const QString& ckSn, const SaleLineValues& v, bool pending);

// Writes a basket row of the operator: a new one (`rowId` 0) or the one given.
void writeSaleBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const SaleLineValues& v);

// ---- Goods picker ----

// The goods of the warehouse a sale may take (with stock unless negative stock is allowed),
// most often sold first; only those of the customer's approved sales when `customerOnly`; with
// the search text in code, name, mnemonic, barcode or strength and pack size; of the class `classSn`
// only (exact, subclasses not included) unless it is null. Columns: g_sn, g_name, dw_name, gg_name,
// g_jj, g_sj, kc_sl, g_sccs. `orderBy` (one of those columns) replaces the usual order, descending
// when asked.
QString salePickerGoodsSql(const QString& ckSn, const QString& khSn, bool customerOnly, const QString& search, QVariantList* params,
                           const QString& classSn = {}, const QString& orderBy = {}, bool descending = false);
// The same for the kind's documents: "只显示当前客户的商品信息" of an order looks at approved orders.
QString salePickerGoodsSql(const DocKind& kind, const QString& ckSn, const QString& khSn, bool customerOnly, const QString& search,
                           QVariantList* params, const QString& classSn = {}, const QString& orderBy = {}, bool descending = false);

// One-click add: one of the goods' base unit from its batch expiring first, given the questions
// agreed to so far; the row goes in when it passes.
RuleCheck quickAddSaleBasket(const QString& gSn, const QString& ckSn, const QString& khSn, const QStringList& agreed,
                             const QString& buyer = {}, const QString& cardNo = {});

// Moves the operator's basket into a sale and empties it: into the entry shown (moving to a
// free number when the shown one is not the operator's alone; returns the number), or into the
// pending sale `pendingDjh` together with its amounts, refused when it was approved meanwhile.
QString transferSaleBasket(const QString& shown, const QString& date, const QString& pendingDjh, int* copied = nullptr);
QString transferSaleBasket(const DocKind& kind, const QString& shown, const QString& date, const QString& pendingDjh, int* copied = nullptr);
