#pragma once
#include <QString>
#include <functional>

#include "core/doc/dockind.h"

// Returns made from a whole document (a purchase receipt, a sale): the source carries the mark
// "returned by" that return's number for as long as the return exists, so it cannot be returned
// twice, and gets it back when the pending return goes. The pending return's own changes keep the
// mark on its current number.

// Where a source document keeps the mark.
struct ReturnSource {
    QString table;   // jxc_jhd, jxc_lsxsd
    QString number;  // its number column: j_sn, gl_djh
    QString flag;    // 1 while returned whole: j_th, ls_th
    QString link;    // the return's number: j_dhdid, ls_fdmc
    // Why the source cannot be returned whole though unmarked (other returns took of it); empty
    // when it can. Read under the posting lock, under which those returns are written too.
    std::function<QString(const QString& sourceNumber)> refusal;
    // Why the return's lines, which may name the source's lines (gl_djh2, id2), cannot take them;
    // empty when they can. Asked under the posting lock as the return is saved.
    std::function<QString(const QString& returnNumber)> linesRefusal = {};
    // Why the saved return gives back more than its source may still give it; empty when it does
    // not. Asked under the posting lock once its header states what it gives back.
    std::function<QString(const QString& returnNumber)> refundRefusal = {};
};

// What a return line's link (gl_djh2 with id2 set) names, told by the number's prefix: a sale
// ("XS", a till ticket too), a receipt ("CJ"), a return notice (a customer's or to a supplier), or
// nothing. Every reader of a return line's link asks it, in C++ or as SQL.
enum class LinkNames { Nothing, Sale, Receipt, Notice };
LinkNames linkNames(const QString& djh2, qint64 id2 = 1);
// The document kind a link of `names` reaches (the sale's or the receipt's); null for the others.
const DocKind* linkedKind(LinkNames names);
// SQL condition: the return line `alias` (with its dot) links to a document of the kind whose
// prefix it binds once (linkPrefix of that kind).
QString linkNamesSql(const QString& alias);
QString linkPrefix(const DocKind& source);

struct ReturnLink {
    QString number;  // the least number the return's lines link to; empty when none
    LinkNames names = LinkNames::Nothing;
};
// What the return's lines link to.
ReturnLink returnLinkOf(const DocKind& kind, const QString& returnNumber);

// The document of `source`'s kind the return's lines name; empty when they name none (a notice's
// lines name no sale nor receipt).
QString returnSourceOfLines(const DocKind& kind, const QString& returnNumber, const DocKind& source);

// Whether `number`, of `source`'s kind by its prefix, names no document any more though no
// year-end took it with its year (settledAway): a station deleted it. Other numbers (a return
// notice's) are never gone. Read under the posting lock.
bool sourceGone(const DocKind& source, const QString& number);

// The first document of `source`'s kind the return's lines name (gl_djh2 where id2 is set) that is
// gone; empty when none is.
QString goneSourceOfLines(const DocKind& ret, const DocKind& source, const QString& returnNumber);

// The refusal of returning from the source `number`, which is gone.
QString sourceGoneText(const DocKind& source, const QString& number);

// Marks the source `sourceNumber` returned whole by `returnNumber`, only while it is not marked
// and the source's refusal has nothing against it: else throws DbError ("该单据已经进行过整单退货，
// 不能重复退货！" or the refusal, which refuses a source deleted meanwhile), so the save goes back
// whole. A number of no source (a return notice's) marks nothing.
void markReturnSource(const ReturnSource& source, const QString& sourceNumber, const QString& returnNumber);

// A whole return of `sourceNumber` written into the station's entry of `kind` (docAddLines under
// `shown` of `date`). Under the posting lock the source's refusal is read from its rows first; only
// with nothing against it do the entry's own lines make way for those `copy` writes, so a whole
// return never lands beside lines left in the entry. On a refusal nothing is written.
struct WholeReturnEntry {
    QString number;   // where the lines went
    QString refusal;  // why the source cannot be returned whole; empty when the lines went in
};
WholeReturnEntry docEnterWholeReturn(const DocKind& kind, const ReturnSource& source, const QString& sourceNumber, const QString& shown,
                                     const QString& date, const std::function<void(const QString& number)>& copy);

// What keeps a return entry from being saved: no lines, no partner, handler or warehouse chosen.
// Empty when it may be saved.
QString docReturnSaveRefusal(const DocKind& kind, int lineCount, const QString& partnerText, const QString& userText,
                             const QString& warehouseText);

// Saves a return entry (docSave): its header with the amounts stored negated, the rest left open,
// and, for a whole return, the source marked by the number the return really got, which may differ
// from the one shown when another workstation took that. The source is the one the lines name,
// else `sourceNumber`: a window that forgot it still saves a whole return. Approved in the same
// transaction when `approveNow`.
QString docSaveReturn(const DocKind& kind, const ReturnSource& source, const QString& shownNumber, const EntryFigures& seen, const DocEntryHeader& h,
                      bool approveNow, const QString& sourceNumber);

// After a line change of a pending return: its payable becomes the negated sum of all its lines,
// its refund what paidAfterLineChange makes of it.
void docNegateLineTotal(const DocKind& kind, const QString& number, const QString& payableColumn, const QString& paidColumn);

// Throws DbError with the source's refundRefusal of the return, asked under the posting lock.
void docRefuseReturnRefund(const ReturnSource& source, const QString& returnNumber);

// A pending return's line deleted (see docDeletePendingLine); a return going with its last line
// gives its source back. One transaction; true when the return went.
bool docDeleteReturnLine(const DocKind& kind, const ReturnSource& source, qint64 id, const QString& number,
                         const std::function<void(const QString& number)>& recompute);

// A pending return deleted with its lines, giving its source back. One transaction.
void docDeleteReturn(const DocKind& kind, const ReturnSource& source, const QString& number);

// A pending return re-dated (see docRedatePending): `dateColumn` of its header takes the date and
// its source's mark follows the number. Returns the number stored.
QString docRedateReturn(const DocKind& kind, const ReturnSource& source, const QString& oldNumber, const QString& shownNumber,
                        const QString& date, const QString& dateColumn);

// What the source booked to its partner: what was paid when settled at that, else its payable.
double sourceBooked(const DocKind& source, const QString& number);

// What returns of the source `number` may still give back: what it booked to its partner (what was
// paid when settled at that, a till ticket's 实收; else its payable), in the cents that changed
// hands (a payable an earlier version stored at 7.987971 as 7.99), less the payable of every
// `ret` return with a line `b` that `names` it (a condition binding the number once).
double sourceRefundLeft(const DocKind& source, const DocKind& ret, const QString& number, const QString& names);

// The `source` document a `ret` return's lines name (a number no such document has names none)
// and what it may still give back to that return: its refund left (`leftOf`, sourceRefundLeft by
// the source's own routine) with the return's own payable added back. `source` is empty when its
// lines name none.
struct SourceRefund {
    QString source;
    double left = 0;
};
SourceRefund returnSourceRefund(const DocKind& source, const DocKind& ret, const QString& returnNumber,
                                const std::function<double(const QString& sourceNumber)>& leftOf);

// Why the return gives back more than its source may still give it (returnSourceRefund): its
// payable, or the refund it pays out, above that in the cents the clerk sees, naming the source;
// when the return holds goods the source has no line of, naming the first of them as not on it.
// Empty when not, or when its lines name no source.
QString sourceRefundRefusal(const DocKind& source, const DocKind& ret, const QString& returnNumber,
                            const std::function<double(const QString& sourceNumber)>& leftOf);

// The refusal of `what` (取消审核, 修改或删除) of a source while the return `returnNumber` of the
// kind `ret` names it: the return is to be deleted, an approved one taken back first.
QString sourceHeldText(const DocKind& ret, const QString& returnNumber, const QString& what);

// What a return gives back for its lines `lines` (a condition on the return lines "x", binding
// `params`) that name the source `sourceNumber`, on either side: its goods lines as the clerk set
// them (less what a spread of its refund added, th_ftje), plus the share of the source's rounding
// (what it booked against what its goods lines come to, shared over those lines as the spread
// states it) in proportion to the quantities returned. A line the clerk priced (its figure is not
// its part of the source line's total, returnLinePriced) takes no share: it stands at the clerk's
// price, raised or lowered on purpose, whichever way the source stated its rounding. Short of the
// source's last goods it is rounded on its running total with the other saved returns of the
// source: all their goods with their shares (what their boxes took), a hundredth of the unit of
// `places` a box allowed for the spread's cents, floored to that unit, less what the others gave back
// before a clerk's lowering (kept in `lowering`); under 平摊法 at cents, one whose every goods, as
// sold, takes the last of its source line (no other return lowered) gives back those lines with what
// the other returns' spread took off them given back, so each goods nets to its source line. The
// last goods take what is left of the rounding once the other returns' own (their difference lines
// and spread, less a lowering) is counted, a price the clerk raised on them lifting them only where
// it lifts them above what the others gave back below their lines (both lift them above their sold
// part: the larger stands, not both), rounded to `places`, never above what the source has
// left (`left`) nor more than one unit of `places` above their own lines, or, none priced by the
// clerk, than what the other returns gave back below theirs when more. Goods naming no line of
// the source come back at their lines, so the source's refund bound refuses them above it. What the
// lines the clerk priced come to is given in `priced` when asked, and what the lines the clerk
// raised were raised above their part of the source line in `raised`.
struct ReturnRefundRule {
    const DocKind& source;
    const DocKind& ret;
    QString quantity;  // the source line's quantity column: ls_sl, jh_sl
    // What is left to return of the source line with the alias given (with its dot), in its unit,
    // the other returns counted; binds the return's number once.
    std::function<QString(const QString& alias)> rest;
    int places = 2;
    double left = 0;  // what the source may still give this return
    // The return header's column keeping what a clerk took off the refund offered (th_mlje), or ''.
    QString lowering = {};
    // The lines the clerk raised taken at their part of the source line: what the rule would refund
    // them, their raise apart.
    bool atSoldParts = false;
};
double returnRefund(const ReturnRefundRule& rule, const QString& sourceNumber, const QString& returnNumber, const QString& lines,
                    const QVariantList& params, double* priced = nullptr, double* raised = nullptr);

// Whether a return line's own figure `clerk` for `base` base units is not its part of the source
// line's total `sourceTotal` over `sourceBase` (to the half cent a copy's rounding leaves): the
// clerk priced it.
bool returnLinePriced(double clerk, double base, double sourceTotal, double sourceBase);

// A pending return, or a return entry, brought to what it gives back for its lines (the sale's or
// the receipt's returnRefund) when its lines name a sale or a receipt, under the posting lock, in one
// transaction. One naming no such source gives back its goods lines and keeps no difference line. An
// approved return, or one with no goods line, is left as it is.
void restateReturnRefund(const DocKind& kind, const QString& number);

// The pending returns and return entries of the kind with a goods line, the till's left out (they
// keep what their drawer paid) and those dated in a settled year; and each of `numbers` restated
// as above, a pending one's header following its lines as a line change has it follow
// (docNegateLineTotal), in one transaction.
// For the upgrade, once, where it finds returns an earlier rule stated.
QStringList storedReturns(const DocKind& kind);
void restateStoredReturns(const DocKind& kind, const QStringList& numbers);
