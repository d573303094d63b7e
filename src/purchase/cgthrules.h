#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/dockind.h"
#include "core/ledger/postcgth.h"
#include "core/ledger/tkc.h"

// The rules of the purchase return window (header jxc_thd, lines jxc_thsp): saving the entry with
// its stock checks, the pending returns with their line changes, re-dating, deletion and approval.
// A return made from a whole receipt marks that receipt (j_th, j_dhdid) with its number while it
// exists. Lines, picker and editor rules are in purchaserules.h. The window only calls these.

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
QString saveCgth(const QString& shownNumber, const CgthHeader& header, bool approveNow, const QString& sourceReceipt = {});


// The pending list. Columns: gl_djh, th_thrq, ghs_name, ck_name, th_yfje, th_sfje, th_kmmc, u_name,
// a_name, th_note, ghs_sn, ck_sn, u_sn.
QString cgthPendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params);
// The lines of a pending return (one bound value: the number). Columns: gl_djh, g_sn, g_name,
// dw_name, gg_name, g_yjlx, th_dj, th_sl, th_je, th_tax, th_taxdj, th_taxje, th_zje, t_scrq, t_ph,
// t_yxq, t_mjph, id.
QString cgthPendingLinesSql();

// Both amounts of the pending return become the negated sum of its lines.
void updateCgthAmounts(const QString& djh);
// Deletes a line of a pending return, which must still be pending; the return goes with its last
// line (true then), giving back its receipt, else its amounts are rewritten. One transaction.
bool deleteCgthPendingLine(qint64 id, const QString& djh);
// Deletes a pending return with its lines and gives back the receipt it was made from.
void deletePendingCgth(const QString& djh);
// Re-dates a pending return; the receipt's mark moves with its number. Returns the number stored.
QString redatePendingCgth(const QString& oldNumber, const QString& shownNumber, const QString& date);
