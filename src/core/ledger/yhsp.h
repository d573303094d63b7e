#pragma once
#include <QString>
#include <map>
#include <optional>

struct DocKind;

// Difference lines (yhsp): when a purchase receipt or a sale is settled at the amount actually paid or
// received and that differs from the amount due, the difference goes into the lines so lines and
// header agree. csXsjgts "1" writes it to a line of the discount pseudo-goods "00000000"; "0"
// spreads it evenly, to the cent, over the lines with a positive quantity that can carry it, so
// the lines add up to what was paid, and sets the header's payable and paid to that amount, each
// line it moves left at whole cents (one of a fraction of a cent too), so a goods' returns paid to
// the cent can come to its line; any other value changes nothing.

// What a spread keeps of the cents it moves. `Kept` (an approval, or a till's ticket posted approved
// at once): each line keeps the cent its whole cents moved it by beyond its share of the
// difference, as settleCents does, so 取消审核 gives it back its figure. `TillRounding` besides: a
// due the till rounded up above the lines is that cent too, kept whole by each line and by the header.
enum class SpreadCents { Dropped, Kept, TillRounding };

void setJhYhsp(const QString& jSn, double paid, double payable, SpreadCents cents = SpreadCents::Dropped);
// The same for a sale; gift lines (t_zp not empty) take no share.
void setXsYhsp(const QString& djh, double received, double receivable, SpreadCents cents = SpreadCents::Dropped);

// At approval, before the header is weighed against the lines: a till ticket or till return an
// earlier version stored with its cut, rounding or refund in the header alone keeps what changed
// hands (a ticket's paid, a return's refund) and has its lines state the difference the way the
// till states it now; the ticket's payable becomes its goods. Anything else is left alone.
void stateStoredTill(const DocKind& kind, const QString& number);

// At approval, once the header holds the settlement approved: settled at the amount paid or
// received and short of (or above) the amount due, the difference goes into the lines as above;
// settled with the rest owed, or paid in full, a discount line left from saving goes, so the
// shortfall is booked once. Receipts and sales; any other kind is left alone.
void settleYhsp(const DocKind& kind, const QString& number);

// What each line of a sale or a receipt (`kind`) gives up of `d` as the spread would state it
// (csXsjgts "0"), by line id: a line the spread leaves alone has none. Writes nothing.
std::map<qint64, double> sourceLineShares(const DocKind& kind, const QString& number, double d);

// A return (a customer's or to a supplier) brought to what it gives back, `amount` (positive),
// before its header is written: the difference from its lines is stated as its source's is,
// spread over its goods lines with csXsjgts "0", else in its difference line (the one it copied
// from its source, or one of its own), so a header of `amount` states its lines. Under the spread a
// cashier's lowering of a customer return's refund (`lowering`, th_mlje, read from its header when
// not given) is spread on its own and kept per line (th_mlft): it belongs to the goods it was made on.
void setReturnYhsp(const DocKind& kind, const QString& djh, double amount, std::optional<double> lowering = std::nullopt);

// At approval, after the settlement: money moves in whole cents. Lines of a sale, a receipt or a
// return that come to a fraction of a cent, where the header states them (its payable, or what was
// paid when settled at that), are brought to the nearest cent as the difference is stated above
// (a return no higher than its source has left to give it), and the header's payable and paid that
// stated them follow; any other paid amount is rounded to the cent. With csXsjgts "0" a sale's or
// receipt's lines of a fraction of a cent are spread to whole cents even where their sum is whole,
// each line keeping the cent it moved. A stored till ticket whose
// header does not state its lines is left as it stands.
void settleCents(const DocKind& kind, const QString& number);

// At the reversal of an approval, after its postings went: what settleCents added to the lines to
// bring them to the cent is taken back as it was stated (a difference line written for it alone
// goes; under 平摊法 each line of a sale or receipt gets back the cent it moved), and the header's
// payable and paid that stated the lines state them again, so the document is pending as the
// clerk left it.
void unsettleCents(const DocKind& kind, const QString& number);
