#pragma once
#include "core/ledger/tkc.h"
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"
#include "core/doc/docoutcome.h"
#include "core/doc/dockind.h"
#include "core/ledger/poststock.h"

// The outbound document (header jxc_ckd, lines jxc_cksp, prefix "CK"): with shipping kept apart
// from selling (csSpck), approving a sale lowers the book stock only, and the goods leave the
// warehouse with an outbound document against the sale's lines. Each line ships one sale line
// (id2, its sale's number in gl_djh2) in that line's unit (ck_sl) and in base units (ck_zsl).
// What a sale line still has to ship is its open rest, ls_sl − ls_cksl − ls_qxsl, while its sale's
// whole return does not hold it (salereturns.h states the ways out of a rest).

const DocKind& spckKind();
// Approving lowers the physical stock, the goods total and the batches by ck_zsl and raises each
// sale line's ls_cksl by ck_sl, refusing the whole document when any sale line would ship more
// than its open rest; no ledger row, book stock and cost stay. Un-approving gives it all back.
const StockPostingKind& spckPosting();

// The refusal of saving or approving the document when a line ships a sale line whose sale sold
// from another warehouse than the document's; empty when every line's sale is of its warehouse.
QString spckWarehouseRefusal(const QString& number);

// The refusal of approving when the sale line of `saleDjh` with goods `gSn` cannot ship more.
QString spckOverShipText(const QString& saleDjh, const QString& gSn);

// ---- Lines ----

// A sale line as the picker, the editor and the barcode entry read it.
struct SaleLine {
    qint64 id = 0;
    QString djh, gSn, dwName, sptm, ph, mjph, scrq, yxq;
    double sl = 0, cksl = 0, qxsl = 0, zhxs = 1;
    bool held = false;  // held by its sale's whole return: nothing of it ships
    double rest() const { return held ? 0.0 : sl - cksl - qxsl; }
};
// Reads a line of an approved sale; id 0 when there is none.
SaleLine readSaleLine(qint64 id);

// The picker's list: the open lines of the approved sales of the warehouse and customer, of
// goods in use (in the class when given, the key found in code, name, mnemonic or model), by
// sale number and goods code. Columns: id, gl_djh, g_sn, g_name, dw_name, gg_name, ls_sl,
// ls_cksl, g_sccs.
QString spckOpenLinesSql(const QString& ckSn, const QString& khSn, const QString& classSn, const QString& key, QVariantList* params);

// "该商品已添加，不能重复添加，…" when the sale line is in the operator's basket or already a line
// of the document `number`; empty otherwise.
QString spckDuplicateRefusal(qint64 saleLine, const QString& number);

// The editor's tests of quantity `q` of the sale line `saleLine` in the warehouse, read as it
// stands, in order: its sale not approved or held by its whole return (saleTakeRefusal), above
// the open rest, not above 0, above the physical stock in base units. Empty when it may be written.
QString spckQuantityRefusal(qint64 saleLine, const QString& ckSn, double q);

// The physical stock of the goods in the warehouse (kc_sl); 0 without a stock row.
double physicalStock(const QString& gSn, const QString& ckSn);

// A basket row for the sale line (`id` 0 appends one for the operator), or an entry line or a
// line of a pending document (still pending, its total rewritten) changed to quantity q.
void writeSpckBasketRow(qint64 id, const SaleLine& line, double q);
void setSpckLineQuantity(qint64 lineId, double q, const QString& pendingNumber = {});

// The operator's basket into the entry (returns where the lines went) or into a pending document.
QString copySpckBasketToEntry(const QString& shown, const QString& date, int* copied);
int copySpckBasket(const QString& number);

// The whole open rest of a sale into the entry, replacing what was staged under the number:
// refused when its whole return holds an open line, or with the stock message when an open line's
// rest exceeds the physical stock in the sale's warehouse; else `number` is where the lines went.
QString stageWholeSale(const QString& shown, const QString& date, const QString& saleDjh, QString* number);

// A scanned barcode: one unit of the first open line of that goods among the approved sales of
// the warehouse, of the customer when given (a scan never mixes customers into a document),
// else of any. Refused (text returned, nothing written) when there is none, when that line is in
// the document already, or when one unit exceeds the physical stock; else `number` is where the
// line went and `lineId` the new line.
QString scanIntoSpck(const QString& shown, const QString& date, const QString& ckSn, const QString& khSn, const QString& code,
                     QString* number, qint64* lineId = nullptr);

// ---- Saving ----

struct SpckHeader {
    QString ckSn, khSn, uSn, date, note;
};
QString spckSaveRefusal(int lineCount, const QString& handlerText, const QString& warehouseText);
// Saves the entry (ck_zsl the sum of its ck_sl) and approves it at once when asked.
QString saveSpck(const QString& shown, const EntryFigures& seen, const SpckHeader& header, bool approveNow);
// The pending document's total after its lines changed.
void updateSpckTotal(const QString& number);

// ---- Cancelling the unshipped rest of a sale ----

// In one transaction, re-reading the sale's open lines: each open rest becomes cancelled
// (ls_qxsl), and an approved customer return for exactly those quantities, each line naming the
// sale line it cancels, is booked at once (the receivable, journal and invoice rows, the book stock
// and the ledger; the physical stock stays). It credits what the refund rule gives those rests
// (saleReturnRefund): their share of what the sale booked, the last rest what is left of it.
// Done with the return's number; AlreadyDone, writing nothing, when nothing is open any more;
// Refused when what is open is held by the sale's whole return.
DocOutcome cancelUnshipped(const QString& saleDjh, QString* returnNumber = nullptr);
QString cancelUnshippedQuestion();

// ---- Lists ----

// The approved sales with an open line, dated d1 to d2 (yyyy-MM-dd), the key found in number,
// note, customer name, mnemonic or code; newest first, every warehouse. Columns: gl_djh, ls_xsrq,
// ls_yfje, ls_sfje, ck_name, kh_name, u_name, a_name, ls_checker, ls_chkrq, ls_note, ck_sn,
// kh_sn, u_sn, id.
PagedSelect openSalesQuery(const QString& d1, const QString& d2, const QString& key);
// The open lines of one sale: id, gl_djh, g_sn, g_name, dw_name, gg_name, color_name, ls_cksl,
// ls_sl, ls_taxdj, ls_zje.
PagedSelect openSaleLinesQuery(const QString& saleDjh);
// Columns: gl_djh, ck_rq, ck_name, ck_zsl, kh_name, u_name, a_name, ck_note.
QString spckPendingListSql(const QString& key, QVariantList* params);
// The lines of one document: g_sn, g_name, dw_name, gg_name, g_yjlx, color_name, ck_sl, gl_djh2,
// t_scrq, t_ph, t_yxq, t_mjph, id (the entry's own lines with a second value, the operator).
QString spckLinesSql(bool ownOnly);

// The query of approved documents dated from..to (to ending the day), of warehouse W ("" all), the
// key in number, customer name, mnemonic or code.
struct SpckQuery {
    QString from, to, ckSn, key;
};
// gl_djh, ck_rq, ck_name, ck_zsl, kh_name, ck_checker, ck_chkrq, u_name, a_name, ck_note, id.
PagedSelect spckDocumentsQuery(const SpckQuery& c);
// g_sn, g_name, dw_name, gg_name, color_name, ck_sl, gl_djh2, t_ph, t_scrq, t_yxq, t_mjph, id.
PagedSelect spckDocumentLinesQuery(const QString& number);
// Per goods and unit: g_sn, g_name, dw_name, gg_name, color_name, g_kc, cksl (the sale lines'
// ls_cksl), lssl (their ls_sl), g_bz.
PagedSelect spckGoodsTotalsQuery(const SpckQuery& c);
// Every matching line (of one goods when given): gl_djh, ck_rq, g_sn, g_name, dw_name, gg_name,
// color_name, ck_sl, ls_sl, gl_djh2, t_ph, t_scrq, t_yxq, t_mjph, kh_name, a_name, ck_checker,
// ck_chkrq, id.
PagedSelect spckLinesQuery(const SpckQuery& c, const QString& gSn = {});
