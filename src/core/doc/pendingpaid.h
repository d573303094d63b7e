#pragma once
#include <QString>
#include <optional>

struct DocKind;

// Cents as the clerk sees them, halves away from zero: from the stored six decimals, so 19.575
// shows as 19.58 although its double lies just below.
qint64 shownCents(double amount);

// What the clerk set as paid of a pending document: a part of its total (nothing, on account,
// being a part of 0) or the whole, which follows the total.
struct PaidSet {
    double part = 0;
    bool whole = false;
};

// What a pending document has paid (received, refunded) once its lines change: it came to
// `oldTotal`, showing `paid`, and now comes to `newTotal`; amounts as the clerk sees them. `set` is
// what the clerk set as an earlier change kept it; none, or one `paid` no longer shows (the paid was
// set again since), is read from `paid`: nothing paid is on account, the old total paid is the
// whole, anything else a part. The whole follows the new total; a part stays as the clerk set it,
// capped by a total below it and back as set once the total rises again. `set` is left as kept for
// the next change. Paid and total are weighed in cents.
double paidAfterLineChange(double oldTotal, double paid, double newTotal, std::optional<PaidSet>& set);

// After a line change of a pending sale, sales order or purchase receipt, in one transaction: its
// payable becomes the goods lines (the difference line left out) and its paid what
// paidAfterLineChange makes of it, the whole being all its lines. A document no longer pending is
// left alone.
void docFollowLines(const DocKind& kind, const QString& number);

// Writes a pending document's payable and paid after a line change, with what the clerk set kept
// beside them in the header, reading the paid under the posting lock the caller's transaction
// holds. `payable`, `oldTotal` and `newTotal` as the clerk sees them; `sign` -1 where the header
// holds its amounts negated.
void docWritePaidAfterLineChange(const DocKind& kind, const QString& number, const QString& payableColumn, const QString& paidColumn,
                                 double sign, double payable, double oldTotal, double newTotal);

// How a writer took what a document states as paid: as the clerk typed it, or the whole of it
// whatever it came to (a till's ticket and return, paid over the counter).
enum class PaidTaken { AsTyped, Whole };

// What the clerk set as paid, kept beside the header in the transaction that writes it (a save, the
// till's posting): typed, the whole where it is what the header or its lines come to, else a part;
// taken whole, the whole. Every writer of a trade header keeps it; one with nothing kept (an
// earlier version wrote it) is read from its paid at its next line change: the total paid is the
// whole, less a part.
void docKeepPaidSet(const DocKind& kind, const QString& number, PaidTaken taken = PaidTaken::AsTyped);
