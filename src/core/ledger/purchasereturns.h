#pragma once
#include <QString>

// What purchase returns took of a receipt ("CJ", lines jxc_jhsp): the whole return's lines name
// the receipt line (gl_djh2, id2) and it marks the receipt (j_th, with its number in j_dhdid).
// A return counts from its saving, pending or approved, until it is deleted. Every reader asks
// inside its transaction after lockPostings(), under which returns are written and receipts
// approved or taken back, so what it read stays true until it commits.

// Why the receipt cannot be returned (whole or by lines naming it): it is not approved, or deleted
// (sourceGone). Empty when it is approved, and for a number that is no receipt nor was one.
QString receiptTakeRefusal(const QString& receipt);

// Why the receipt cannot be returned whole: deleted, not approved, returned whole before, or a
// return names some of its lines. Empty when it can, and for a number that is no receipt nor was one.
QString receiptWholeReturnRefusal(const QString& receipt);

// Why the return's lines that name receipt lines cannot take them: the receipt deleted or not
// approved, the line gone from it, or more asked of a line than the other returns left of it, weighed in base
// units. Empty when they can. Asked at the return's save and at its approval.
QString receiptReturnLinesRefusal(const QString& returnDjh);

// The first return that names the receipt (its mark or its lines), empty when none does.
QString returnNamingReceipt(const QString& receipt);

// Why the receipt's approval cannot be taken back, or the pending receipt changed or deleted: a
// return names it, whose number the text gives. Empty when none does.
QString receiptHeldRefusal(const QString& receipt, const QString& what);

// What returns of the receipt may still give back: what the receipt booked to its supplier (what
// was paid when settled at that, else its payable) less the payable of every return naming its
// lines.
double receiptRefundLeft(const QString& receipt);

// Why the return gives back more than the receipt its lines name may still give it
// (receiptRefundLeft with its own payable added back), whatever lines were deleted from it, naming
// the receipt. Empty when not. Asked under the posting lock at its save, every change of its pending
// lines and its approval.
QString receiptReturnRefundRefusal(const QString& returnDjh);

// What the return gives back for its lines naming the receipt (returnRefund in cents): its lines
// with their share of the discount of a receipt settled at the amount paid, the last goods what is
// left of what the receipt booked.
double receiptReturnRefund(const QString& receipt, const QString& returnDjh);
