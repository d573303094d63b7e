#pragma once
#include <QString>
#include <QVariantList>

// What customer returns took of a sale ("XS", lines jxc_lsxssp), whichever side took it: the
// till's return lines and the back office's whole return name the sale line (gl_djh2, id2), the
// whole return also marks the sale (ls_th, with its number in ls_fdmc; one saved before its lines
// named anything leaves nothing of the sale), and the return of a rest that will not ship cancels
// it on the line (ls_qxsl). A return counts from its saving, pending or approved, until it is
// deleted. Writers read these inside their transaction after lockPostings(), under which every
// return of a sale is written, so two stations never both return one line.
//
// With the outbound step a sale line's unshipped rest (ls_sl - ls_cksl - ls_qxsl) has three ways
// out, all stated here: the outbound ships it, 取消出库 cancels it (a return of the rest on book
// stock alone), or a return naming the line takes it, the rest first, on book stock alone, then
// what shipped. A whole return holds the lines it names from its saving until it goes: the
// outbound neither ships nor cancels their rest nor takes a shipment of them back.

// What is left to return of the sale line `alias` (a jxc_lsxssp row, "l"), in the line's unit;
// returns in other units are weighed in base units.
QString saleLineReturnRest(const QString& alias);

// The return line `lineAlias` (jxc_xsthsp) takes more than is left of the sale line `saleAlias`,
// weighed in base units (SQL condition; for a line not yet part of a saved return).
QString returnLineOverRest(const QString& lineAlias, const QString& saleAlias);

// A sale is taken from (returned, shipped, its rest cancelled) only while it is approved; the
// outbound also leaves alone what a whole return holds. SQL condition on the sale line `alias`.
QString saleLineTakeable(const QString& alias, bool outbound);

enum class SaleTaker { Return, Outbound, CancelRest };

// Why the sale lines `ids` (a select of jxc_lsxssp ids, with its bound values) cannot be taken
// by `taker`: the first whose sale is not approved, or for the outbound held by a whole return.
// Empty when they can. Asked under the posting lock, at every taker's save and approval.
QString saleTakeRefusal(const QString& ids, const QVariantList& params, SaleTaker taker);

// Why the return's lines that name sale lines cannot take them: the sale deleted or not approved,
// the line gone from it, or more asked of a line than the other returns left of it in base units.
// Empty when they can. The money is the refund rule's, bounded in all by what the sale has left
// (returnRefundRefusal), so a price the clerk raised on one return leaves the rest its way back.
// Asked under the posting lock, at the return's save and at its approval, and by the line editor's
// write.
QString returnLinesRefusal(const QString& returnDjh);

// True when no return took anything of the sale line `alias`: the condition of the difference
// line, which only the first return takes along.
QString saleLineUntouched(const QString& alias);

// Every goods line of the sale came back: nothing of it is left to return.
bool saleFullyReturned(const QString& saleDjh);

// Why the sale cannot be returned whole: deleted, not approved, or returns took of it already;
// empty when none did.
QString saleWholeReturnRefusal(const QString& saleDjh);

// The first return that names the sale (by number), empty when none does.
QString returnNamingSale(const QString& saleDjh);

// The note 取消出库 gives the return that cancels a sale's rest, for the reader only: that return
// names the sale by its mark (th_qxdjh).
QString cancelledRestNote(const QString& saleDjh);

// The sale line `alias` (jxc_lsxssp, "a") is held by its sale's whole return (SQL condition).
QString saleLineHeld(const QString& alias);

// The rest of the sale line `alias` may still ship or be cancelled: open (spckIsOpen, which the
// open-line index states), its sale approved and the line not held by a whole return.
QString saleLineRestFree(const QString& alias);

// The refusal of shipping, cancelling or un-shipping lines of the sale returned whole.
QString heldSaleText(const QString& saleDjh);

// The part of the return line `alias` (jxc_xsthsp, "b") that takes the unshipped rest of the sale
// line it names, in base units: as much of its quantity as the rest holds, else 0 (SQL).
QString returnLineTakesRest(const QString& alias);

// Under the posting lock, after the return's ledger rows were written (each naming its sale line
// in gl_djh2, id2, with the base quantity that took a rest, which never comes back physically, in
// gl_qxsl): `sign` 1 cancels those rests on the sale lines, -1 gives them back. Posting, it throws
// ApprovalRefusal when a line naming a sale line leaves part of its rest open, which would then be
// held with no way out.
void moveRestsTaken(const QString& returnDjh, int sign);

// Whether the return is one 取消出库 wrote for a sale's rest (by its own mark, th_qxdjh, which
// stays when the sale goes).
bool returnCancelsRest(const QString& returnDjh);

// The return 取消出库 wrote for the sale's rest, empty when none did.
QString restCancellingReturn(const QString& saleDjh);

// Why the return cannot be taken back because a sale line it took a rest of is gone (its ledger
// rows name the line, gl_djh2 and id2, with the rest in gl_qxsl); empty when none is. Read under
// the posting lock.
QString strandedRestRefusal(const QString& returnDjh);

// Why the sale cannot be taken back because 取消出库 cancelled its rest, naming that return; empty
// when it did not.
QString cancelledRestRefusal(const QString& saleDjh);

// What returns of the sale may still give back: what the sale booked to its customer (what it
// received when settled at that, a till ticket's 实收; else its receivable) less the payable of
// every return naming its lines and what cashiers kept back of their refunds.
double saleRefundLeft(const QString& saleDjh);

// Why the return gives back more than the sale its lines name may still give it (saleRefundLeft
// with its own payable added back), whatever lines were deleted from it: its payable or its refund
// above that, naming the sale. Empty when not. Asked under the posting lock at every save of a
// return, every change of its pending lines and its approval, the till's return too.
QString returnRefundRefusal(const QString& returnDjh);

// What the return `returnDjh` gives back for its lines `lines` (a condition on jxc_xsthsp "x",
// binding `params`) naming the sale, whichever side returns: returnRefund in the payment decimals of
// a till ticket (cents otherwise), what is left counting each earlier return at the refund it was
// offered, so a cashier's lowering of an earlier refund (th_mlje) is never handed back. What the
// rule offers, before this return's own lowering; what its lines the clerk priced come to in
// `priced` when asked, and the decimals it pays in in `places`.
double saleReturnRefund(const QString& saleDjh, const QString& returnDjh, const QString& lines, const QVariantList& params,
                        double* priced = nullptr, int* places = nullptr);
