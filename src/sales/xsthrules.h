#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/docoutcome.h"
#include "core/ledger/postspxs.h"

// The rules of customer returns (header jxc_xsthd, lines jxc_xsthsp by gl_djh, prefix "XT"): goods
// a customer brings back, picked from what was sold from the warehouse and put back into a batch
// of its batch stock; saved pending with the amounts negated, approved through approveXsth. A
// return made from a whole sale marks that sale (ls_th, ls_fdmc) with its number while it exists.
// The windows only call these.


// ---- Entry ----

// What the entry's lines come to: the operator's goods lines, without the difference line.
double xsthEntryReceivable(const QString& djh);

// A return header as the entry tab fills it; amounts as shown (positive), the partner is the
// customer. Settlement, source number, freight and packing are not stored on a return.
using XsthHeader = DocEntryHeader;

// The save's checks in order: lines, customer, staff, warehouse. Empty when it may be saved.
QString xsthSaveRefusal(int lineCount, const QString& customerText, const QString& userText, const QString& warehouseText);

// Saves the entry as a pending return (amounts negated) in one transaction, under the shown
// number or a free one; approves it at once with `approveNow`. A return made from the whole sale
// `sourceSale` marks that sale returned by the number actually saved, in the same transaction
// (a notice number or an empty one marks nothing). Returns the number saved.
QString saveXsth(const QString& shownNumber, const EntryFigures& seen, const XsthHeader& header, bool approveNow, const QString& sourceSale = {});

// ---- Whole-sale return ----

// Why the sale cannot be returned whole: a return number, or returned whole before. Empty when
// it can.
QString wholeXsthRefusal(const QString& saleDjh);

// What the return window takes over from the sale.
struct XsthWholeSale {
    bool found = false;  // false: the sale (with its customer, warehouse, staff) is missing; nothing copied
    QString number;      // the return's number the lines went to
    QString khSn, khName, ckName, uName, note, fpno;
    double yfje = 0, sfje = 0, fpje = 0;
    QString refusal;     // why the sale can no longer be returned whole (not found then)
};

// Copies every line of the sale (the difference line too) into jxc_xsthsp under the operator's
// name, each naming its sale line (gl_djh2, id2) so the return takes of the sale only the lines it
// keeps, in place of the lines the entry held (docEnterWholeReturn), in one transaction: under
// `shownNumber` while that is a free number of `date`, else under the next free one (see
// docAddLines); only while the sale may be returned whole (else `refusal`: saleWholeReturnRefusal
// read under the posting lock). The return's payable is what the sale booked to its
// customer (saleRefundLeft), its lines brought to it (setReturnYhsp). The sale is not marked: saving
// the return does that.
XsthWholeSale prepareWholeXsth(const QString& saleDjh, const QString& shownNumber, const QString& date);

// ---- Pending returns ----

// The pending list. Columns: gl_djh, th_xsrq, kh_name, ck_name, th_yfje, th_sfje, wfje, th_kmmc,
// u_name, a_name, th_note, kh_sn, ck_sn, u_sn.
QString xsthPendingListSql(const QString& customerText, const QString& keyText, QVariantList* params);
// The lines of a pending return (one bound value: the number). Columns: id, gl_djh, g_sn, g_name,
// gg_name, dw_name, th_cbj, th_lsj, th_dj, th_sl, th_zcb, th_je, th_tax, th_taxdj, th_taxje,
// th_zje, t_ph, t_scrq, t_yxq, t_mjph.
QString xsthPendingLinesSql();

// Both amounts of the pending return become the negated sum of all its lines (difference line
// included), refused (DbError) when that gives back more than its sale has left to give.
void updateXsthAmounts(const QString& djh);
// A return whose lines name a sale, after a change of its lines (in the entry or pending): its
// lines brought to what it gives back (saleReturnRefund), in whole cents. One transaction.
void restateXsthRefund(const QString& djh);

// Deletes a line of a pending return, which must still be pending; the return goes with its last
// line (true then), else its amounts are rewritten. One transaction.
bool deleteXsthPendingLine(qint64 id, const QString& djh);

// Deletes a pending return with its lines and releases the sale it was made from, in one
// transaction; refused (DbError) when it was approved meanwhile.
void deletePendingXsth(const QString& djh);

// Re-dates a pending return: header, lines and the mark on the sale it was made from move to the
// number shown (or a free one of the date). Returns the number stored.
QString redatePendingXsth(const QString& oldNumber, const QString& shownNumber, const QString& date);

// ---- Line editor ----

// The figures of one return line as the editor shows them.
struct XsthLineValues {
    QString unit;
    double price = 0, quantity = 1, tax = 0, taxPrice = 0, retail = 0;
    // The line's rate, which its amounts are after (a sale's 打折率 the return took over); 1: none.
    double discount = 1;
    QString ph, mjph, yxq, scrq;
    // The line as it was read, with what one unit of it came to after its rate (total with tax,
    // net, tax); none for a new line or a quantity of 0. While price, rate, tax and unit stand, a
    // unit keeps that, so a spread or rounded line keeps its price whatever its quantity.
    struct Read {
        QString unit;
        double price = 0, discount = 1, tax = 0, taxPrice = 0;
        double total = 0, net = 0, taxAmount = 0;
    };
    std::optional<Read> read;

    // Price with tax from price and rate; price from a typed price with tax.
    void priceChanged() { taxPrice = (tax / 100 + 1) * price; }
    void taxPriceTyped() { price = tax > 0 ? taxPrice / (tax / 100 + 1) : taxPrice; }
};

// What one unit of the line comes to after its rate: as read while its figures stand (its price
// with tax as read, under another rate, keeps the read total split anew), else from price, price
// with tax and rate.
struct XsthUnitAmounts {
    double total = 0, net = 0, tax = 0;
};
XsthUnitAmounts xsthUnitAmounts(const XsthLineValues& v);

// The customer's price of the goods in a unit (empty or the goods' own unit: the goods' price):
// the customer type's price column, and its retail price.
struct XsthUnitPrice {
    double price = 0, retail = 0;
};
XsthUnitPrice xsthUnitPrice(const QString& gSn, const QString& khSn, const QString& unit, int unitIndex);

// The batches the return may go back into (jxc_tkc of the warehouse, zero stock too) whose batch
// number the goods was sold under: to this customer with csXt, to anyone without; each batch once.
// Columns: g_sn, g_name, t_sl, t_jhrq, t_ph, t_yxq, t_scrq, t_mjph, g_lsj.
QString xsthBatchesSql(const QString& gSn, const QString& ckSn, const QString& khSn, QVariantList* params);

// The editor's OK checks in order: the figures (lineFiguresRefusal in a customer return's words: a
// negative, non-finite or absurd quantity or price, or a quantity of 0, is refused), then the batch
// must exist in the batch stock of the warehouse with its expiry. Done when the line may be written.
DocOutcome xsthLineCheck(const QString& gSn, const QString& ckSn, const XsthLineValues& v, const QStringList& answered = {});

// Writes the values into a line of the entry or of a pending return (which must still be
// pending; its amounts are rewritten then), or into the operator's basket (`rowId` 0 appends).
// Both refuse (DbError) the figures lineFiguresRefusal refuses.
// A line naming a sale line is refused (DbError) when the return would take more of that line
// than is left of it (returnLinesRefusal).
void writeXsthLine(qint64 id, const QString& gSn, const QString& ckSn, const XsthLineValues& v, const QString& pendingNumber = {});
void writeXsthBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const XsthLineValues& v);

// ---- Goods picker ----

// The goods the return may take: sold from the warehouse (to the customer with csXt), not
// disabled, not the difference goods, with a stock row there; of one class when `classSn` is not
// null; containing `search` in name, mnemonic, code, barcode, pack size or approval number;
// ordered by a column of the list or by the goods' order. Columns: g_sn, g_name, dw_name,
// gg_name, g_sj, kc_sl, g_sccs, g_jm, g_sptm, color_name.
QString xsthPickerGoodsSql(const QString& ckSn, const QString& khSn, const QString& classSn, const QString& search,
                           QVariantList* params, const QString& orderBy = {}, bool descending = false);

// A quick add: quantity 1 from the batch with stock expiring first, at the customer's price (the
// customer's last price with csXsdj "1"), no tax. A refusal text when the warehouse holds no
// batch of the goods with stock, as a return line needs one.
QString quickAddXsthBasket(const QString& gSn, const QString& ckSn, const QString& khSn);

// Moves the operator's basket into the return and empties it: into the entry shown (moving to a
// free number when the shown one is not the operator's alone; returns the number), or into the
// pending return `pendingDjh` with its amounts rewritten, refused when it was approved meanwhile.
QString transferXsthBasket(const QString& shown, const QString& date, const QString& pendingDjh, int* copied = nullptr);
