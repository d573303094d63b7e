#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/tkc.h"
#include "purchase/purchaserules.h"

// The rules of the purchase return window (header jxc_thd, lines jxc_thsp): saving the entry with
// its stock checks, the pending returns with their line changes, re-dating, deletion and approval.
// A return made from a whole receipt marks that receipt (j_th, j_dhdid) with its number while it
// exists. The lines, picker and basket rules are at the end. The window only calls these.

struct ReturnSource;
// Where a receipt returned whole keeps its mark, and why it cannot be (receiptWholeReturnRefusal).
const ReturnSource& receiptReturnSource();

// A return header as the entry tab fills it; amounts as shown (positive), the partner is the
// supplier. Settlement, source number, freight and packing are not stored on a return.
using CgthHeader = DocEntryHeader;

// The save's checks in order: lines, supplier, staff, warehouse. Empty when it may be saved.
QString cgthSaveRefusal(int lineCount, const QString& supplierText, const QString& userText, const QString& warehouseText);

// The save's stock checks: the first goods of the entry without a stock row in the warehouse,
// then the batches beyond their stock (checkTkcsl "CT").
StockNotice cgthSaveStockNotice(const QString& djh, const QString& ckSn);

// Saves the entry as a pending return (amounts negated) in one transaction, under the shown number
// or a free one; approves it at once with `approveNow`. A return made from the whole receipt
// `sourceReceipt` marks that receipt returned by the number actually saved, in the same
// transaction. Returns the number saved.
QString saveCgth(const QString& shownNumber, const EntryFigures& seen, const CgthHeader& header, bool approveNow, const QString& sourceReceipt = {});


// The pending list. Columns: gl_djh, th_thrq, ghs_name, ck_name, th_yfje, th_sfje, th_kmmc, u_name,
// a_name, th_note, ghs_sn, ck_sn, u_sn.
QString cgthPendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params);
// The lines of a pending return (one bound value: the number). Columns: gl_djh, g_sn, g_name,
// dw_name, gg_name, g_yjlx, th_dj, th_sl, th_je, th_tax, th_taxdj, th_taxje, th_zje, t_scrq, t_ph,
// t_yxq, t_mjph, id.
QString cgthPendingLinesSql();

// Both amounts of the pending return become the negated sum of its lines, refused (DbError) when
// that gives back more than its receipt has left to give.
void updateCgthAmounts(const QString& djh);
// Deletes a line of a pending return, which must still be pending; the return goes with its last
// line (true then), giving back its receipt, else its amounts are rewritten. One transaction.
bool deleteCgthPendingLine(qint64 id, const QString& djh);
// Deletes a pending return with its lines and gives back the receipt it was made from.
void deletePendingCgth(const QString& djh);
// Re-dates a pending return; the receipt's mark moves with its number. Returns the number stored.
QString redatePendingCgth(const QString& oldNumber, const QString& shownNumber, const QString& date);

// ---- Lines, picker and basket ----
// A return (header jxc_thd, lines jxc_thsp by gl_djh, prefix "CT") gathers its lines from the
// stock batches of its warehouse through the return picker and line editor; its approval posts
// it (postcgth.h) and marks the return-notice lines it came from.

// The stock of the batch in the warehouse, 0 when there is none.
double returnBatchStock(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq);

// Whether a return line can be written, checked in the order the operator meets them: the
// quantity, the batch stock in base units (refused with csKc off, else asked), and the batch,
// which must exist with all four batch values. Given the questions agreed to so far (rulecheck.h).
RuleCheck returnLineCheck(const QString& gSn, const QString& ckSn, const LineValues& v, double batchStock, const QStringList& agreed);

// Writes the values into a return line (entry or pending return); a quantity of 0 or less is
// refused (DbError, quantityRefusal).
void writeReturnLine(qint64 id, const QString& gSn, const LineValues& v, const QString& pendingNumber = {});

// The goods a return may take from the warehouse: with csCt on those the supplier delivered into
// it on any receipt, else every goods with a stock row there past first-business approval; with
// csKc off only those in stock there. Of one class when `classSn` is not null; containing
// `search` in name, mnemonic, code, barcode, pack size or approval number. Ordered by `orderBy`
// (a column of the list: g_sn, g_name, ..., kc_sl) or newest goods first.
PickerQuery returnPickerGoodsQuery(const QString& ckSn, const QString& ghsSn, const QString& classSn, const QString& search = {},
                                   const QString& orderBy = {}, bool descending = false);

// The goods is in the operator's basket or already on the return.
bool isGoodsOnReturn(const QString& gSn, const QString& djh);

// A quick add: the batch with the earliest expiry that holds stock, quantity 1 at the purchase
// price of csCgdj, no tax. Without such a batch the price and batch stay empty.
void quickAddReturnBasket(const QString& gSn, const QString& ckSn);

// Copies the operator's basket into a pending return, which must still be pending, its header
// following the lines in the same transaction, or into the
// entry under the shown number or the next free one of the date (returned).
int copyReturnBasket(const QString& djh);
QString copyReturnBasketToEntry(const QString& shown, const QString& date, int* copied);
