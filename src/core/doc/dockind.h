#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/doc/approval.h"
#include "core/doc/docoutcome.h"
#include "core/ledger/posting.h"
#include "core/ledger/tkc.h"

// Document kinds (purchase receipts, and in the same way plans, orders, returns and sales): what
// every document window shares, as rules over a descriptor of the kind's tables, without widgets.
//
// A document being typed is a set of lines in the line table under the number the window shows
// and the operator's name, with no header; saving writes the header (status 0, pending) and
// either approves it at once or leaves it on the pending tab, where any operator allowed to see
// it may still change its lines, re-date it, delete it or approve it.

// Header columns by what they hold; empty where the kind has none.
struct DocColumns {
    QString date;                                // j_jhrq
    QString partner;                             // ghs_sn or kh_sn; the partner table follows from DocKind::partner
    QString warehouse = QStringLiteral("ck_sn");  // the warehouse whose stock the lines use: ck_out of a transfer
    QString warehouse2;                          // the other warehouse of a kind between two: ck_in
    QString handler = QStringLiteral("u_sn");
    QString payable, paid, settlement, account;  // j_yfje, j_sfje, j_jsfs, j_kmmc
    QString paidSince;                           // j_hkje: paid or received against it after approval
    QString note, source;                        // j_note, j_sn2 (the number it was made from)
    QString invoiceNo, invoiceAmount;            // j_fpno, j_fpje
    QString freight, packing, whoPays;           // j_yf, j_bzf, j_yffs
    // The figure stating what the lines come to (by DocKind::shownTotal) where `payable` does not:
    // js_yfje, ck_zsl, pd_sl.
    QString total;
    // What the clerk set as paid of a pending document and whether it was the whole (j_sfsd,
    // j_sfqe): a line change caps a part, so the paid alone no longer tells (pendingpaid.h).
    QString paidSet, paidWhole;
    // Where no difference line states it (an order's ls_yhje): what a pending document settled at
    // the amount paid lets go below its lines, kept through its line changes as that line is.
    QString discount;
};

// How a document of the kind is printed: its template and the variables' kind for the printed
// document (printvars.h).
struct DocPrint {
    QString base;                      // "cgjh"
    QString costless;                  // printed for operators who may not see costs: "cgjh2"; empty: `base`
    const QString* setting = nullptr;  // the parameter that names the template where one does (frxSpxs)
    QString variables;                 // "cgjh"
};

// Whom a document is made out to.
enum class DocPartner { None, Supplier, Customer };

// Whose staff the handler combo and the staff picker offer.
enum class StaffRole { None, Purchasing, Stock, Sales, SalesReturn };

// What approving a document of the kind does besides switching its status, and what taking the
// approval back undoes (approval.h runs them). Every hook may be empty: a kind that books nothing
// approves and un-approves by its status switch alone.
struct DocPosting {
    // The stocktake barrier an approval passes; a text refuses. Empty: the one of every document
    // (checkPdForCheck). Approving on saving passes none.
    std::function<QString(const QString& number)> barrier;
    // What the lines' stock says, read under the lock: a refusal, or a question to answer first.
    std::function<StockNotice(const QString& number)> notice;
    // The status switch, approver and date given, that also writes what the approver confirmed;
    // returns the rows changed. Empty: status, approver and date only.
    std::function<int(const QString& number, const QString& checker, const QString& date, const DocApproval* confirmed)> mark;
    // Books the document in the approval's transaction, its log row included.
    std::function<void(const QString& number, const DocApproval* confirmed)> post;
    // Lines taken over from orders, plans or notices: marks their source lines taken ("1") or free ("0").
    std::function<void(const QString& number, const QString& flag)> sourceLines;

    // Taking an approval back. A kind that posts but cannot reverse is never un-approved.
    std::function<QString(const QString& number)> reversalBarrier;  // empty: checkPdForUnCheck
    std::function<QString(const QString& number)> reversalRefusal;  // what else forbids it
    bool confirmReversal = true;  // asks "您的操作将取消当前选中的已审核单据：…，确认吗？" first
    std::function<StockNotice(const QString& number)> reversalNotice;
    // Undoes the posting in the same transaction, its log row included.
    std::function<void(const QString& number)> reverse;
};

// One document kind, described once: every layer (the window kit, its dialogs, the postings,
// numbering, re-dating, printing and reprinting) reads it instead of naming tables and columns
// of its own. Written with designated initialisers, beside the kind's postings.
struct DocKind {
    QString prefix;        // two letters of the number: "CJ"
    QString docWord;       // in messages and the log: "进货单"
    QString header;        // header table: jxc_jhd
    QString lines;         // line table: jxc_jhsp
    QString number;        // number column of the header: j_sn or gl_djh
    QString lineNumber;    // number column of the lines; `number` when empty
    QString status;        // 0 pending, 1 approved: j_status
    QString checker;       // approver's name: j_checker
    QString checkDate;     // approval date: j_chkrq
    QString lineTotal;     // what a line adds to the payable or receivable: jh_zje
    // What the entry window totals over its lines, which saving compares with the figure the window
    // showed: empty for `lineTotal` over the goods lines; a kind whose window shows no money names
    // the quantity it sums (pd_sl).
    QString shownTotal;
    QString basket;        // the picker's staging table: jxc_tempspxf2
    DocColumns head;
    bool negated = false;  // payable and paid are stored negated: returns
    DocPartner partner = DocPartner::None;
    StaffRole staff = StaffRole::None;
    QString rightGroup;    // rights group and digits: cggl, open 1, pending tab 6, un-approval on its query
    int rightDigit = 1;
    int pendingDigit = 6;
    int unapproveDigit = 0;
    // Further line tables whose numbers this kind's numbers pass over (the till's sale lines).
    QStringList sharedNumbers;
    QString entryTag;      // names the entry tab: "cgjh"; the pending tab adds "sh"
    QString callTag;       // tells the staff and remark choosers the kind: "jh"
    DocPrint print;
    DocPosting posting;
    QString approvedHint;  // second part of the save question with direct approval
    QString pendingHint;   // the save question without it
    QString logWord;       // the pending document's log row names it so; `docWord` when empty
    bool numberFollowsDate = true;  // false: re-dating keeps the number (plans)
    // Which of the operator's lines under a number are this writer's: a condition on the line
    // table, empty for all. Another program keeps lines of its own under the same numbers (the
    // till's among the sale and return lines), and each side's kind names its own.
    QString ownLines;
    // The values ownLines binds, in order: a till's kind names its session's mark.
    QVariantList ownValues;
    // Why a pending document of the kind may be neither changed nor deleted (a return names it);
    // empty when it may. Asked under the posting lock by every change of a pending document.
    std::function<QString(const QString& number)> pendingHold;

    QString lineColumn() const { return lineNumber.isEmpty() ? number : lineNumber; }
    // The header column stating the lines' total, stored negated with `negated`; empty for a kind
    // whose header states none (a transfer, a loss).
    QString totalColumn() const { return head.total.isEmpty() ? head.payable : head.total; }
    QString pendingTag() const { return entryTag + QStringLiteral("sh"); }
    // The partner table with its code and name columns ("jxc_ghsxx", "ghs_sn", "ghs_name"), and
    // its word in messages; empty for a kind without a partner.
    QString partnerTable() const;
    QString partnerKey() const;
    QString partnerName() const;
    QString partnerWord() const;
    // Partner texts of the pending search that mean everyone: "全部供货商", "当前供货商".
    QString allPartners() const;
    QString currentPartner() const;
    // The template of a stored document, for an operator who may see costs or not.
    QString printTemplate(bool showCost) const;
    // How the postings read the header, from the columns above.
    DocShape shape() const;
};

// The kinds every layer can find by the prefix of a number: the kinds described in core are
// always known; a subsystem registers the kinds it describes when it registers its windows.
void registerDocKind(const DocKind& kind);
const DocKind* kindByPrefix(const QString& prefix);
QList<const DocKind*> docKinds();

// The difference line's goods: never counts as goods of the document.
inline const QString kDifferenceGoods = QStringLiteral("00000000");

// Whether the document under `number` still has a line of goods: a difference line alone is no
// document, and no writer keeps, saves or books one. `entry`: only the operator's unsaved lines of
// this station count. A kind whose window totals another figure (`shownTotal`) has no difference line.
// Without `ownOnly`, another program's lines under the number count too, as the approval posts them.
bool docHasGoodsLine(const DocKind& kind, const QString& number, bool entry = false, bool ownOnly = true);

// ---- Entry ----

// The number shown when the window opens: today's of the station's unsaved entry, else the next free.
QString docOpeningNumber(const DocKind& kind);

// Stores new lines under the shown number in one transaction under the number lock that saving
// takes: the shown number while nobody else has lines or a saved document under it, else the
// next of the document date. `insert` writes the lines under the number it is given. Returns the
// number the lines went to, which the window shows from then on.
QString docAddLines(const DocKind& kind, const QString& shown, const QString& date,
                    const std::function<void(const QString& number)>& insert);
// The same for the entry; for a pending document (`pending`) the lines go under `shown`, which must
// still be pending, and `pendingTotals` (if any) rewrites its amounts, in the same transaction.
QString docAddOrAppendLines(const DocKind& kind, const QString& shown, const QString& date, bool pending,
                            const std::function<void(const QString& number)>& insert,
                            const std::function<void(const QString& number)>& pendingTotals = {});

// The operator's own lines of the entry: how many, and what their goods lines come to.
int docEntryLineCount(const DocKind& kind, const QString& number);
double docEntryTotal(const DocKind& kind, const QString& number);

// What the entry's window shows of its lines, read when it shows them and handed to the save:
// how many of the station's lines, and their total by the kind's `shownTotal`; `all` counts the
// difference line a whole return copied or stated too, the figure its header states.
struct EntryFigures {
    int lines = 0;
    double total = 0;
    double all = 0;
};
EntryFigures docEntryFigures(const DocKind& kind, const QString& number);

// What a document's lines under the number come to by the kind's `shownTotal`, whoever typed
// them: its goods lines, and all of them with the difference line (one kind without a difference
// line gives the same twice). A header states one or the other.
struct LinesTotal {
    double goods = 0;
    double all = 0;
};
// `ownOnly` leaves out another program's lines under the number, as an entry must; a saved
// document's approval posts every line under its number and weighs them all.
LinesTotal docLinesTotal(const DocKind& kind, const QString& number, bool ownOnly = true);

// Why the document's header does not state what its lines come to (its goods, or all of them with
// the difference line): "单据合计与商品明细不符，请刷新后再" + action + "！". Empty when it does, and
// for a kind whose header states no total. Asked by the save and, under the posting lock, by the
// approval.
QString docUnstatedTotalRefusal(const DocKind& kind, const QString& number, const QString& action, bool ownOnly = true);

// A date change: the operator's lines move to the next number of the new date; returns it.
QString docRenumberEntry(const DocKind& kind, const QString& number, const QString& newDate);

// Deletes one of the operator's unsaved lines, and the difference line with the last line of goods;
// a saved document's lines change on the pending tab. Under the number lock, as a save of its number
// takes it.
void docDeleteEntryLine(const DocKind& kind, qint64 id);

// Every line editor writes a document's line through this: `assignments` ("col=?,…", binding
// `values`) on line `id` of the entry (`pendingNumber` empty) or of that pending document, `also`
// (binding `alsoValues`) narrowing the line further. The same statement tests that the line is
// still where the window showed it: an entry line of the operator under a number no header holds
// (another workstation may have saved it meanwhile), or a line of that document, still pending
// under the posting lock. One transaction (the caller's, if any); DbError says why when no row changed.
void docWriteLine(const DocKind& kind, qint64 id, const QString& pendingNumber, const QString& assignments, const QVariantList& values,
                  const QString& also = {}, const QVariantList& alsoValues = {});

// The same for all the operator's entry lines under `number`, none once a header holds it; returns
// the lines changed.
int docWriteEntryLines(const DocKind& kind, const QString& number, const QString& assignments, const QVariantList& values);

// Closing answered No: the operator's unsaved lines of the number are deleted.
void docDiscardEntry(const DocKind& kind, const QString& number);
// The same for those of the lines that meet `condition` (binding `values`). Both run under the
// number lock, as a save of the number takes it: the save either comes first, and its lines are a
// document's, or it finds them gone.
void docDropEntryLines(const DocKind& kind, const QString& number, const QString& condition, const QVariantList& values);

// ---- Saving ----

// The remark of a document entered in the back office keeps its first 100 characters (of the
// column's 200) on saving and on approving alike, so approving never shortens a saved remark.
constexpr int kDocNoteWidth = 100;

// A document header as the entry tab fills it.
struct DocEntryHeader {
    QString partnerSn, ckSn, uSn;  // supplier or customer, warehouse, handler
    QString date;                  // yyyy-MM-dd
    double yfje = 0, sfje = 0;     // payable or receivable, paid or received
    int jsfs = 1;                  // 0 settled at the amount paid or received, 1 the rest stays open
    QString kmmc, note, djh2, fpno;
    double fpje = 0, yf = 0, bzf = 0;
    bool wePay = false;
};

// The question asked before saving, by the direct-approval parameter (csShdj).
QString docSaveQuestion(const DocKind& kind);

// Saves the entry in one transaction under the number lock, its tests included, under a number no other
// station has: the shown one while free, else the next of the date with the station's lines moved to it.
// `writeHeader` writes the header (status 0) under the number given; then `approve` runs in the
// same transaction when given (approval on saving), or the pending document is logged. Throws
// DbError, and nothing is written, when that number is saved already (no line leaves it), when the
// lines it would save are not those the window showed (`seen`), when the header's total
// (`totalColumn`) is not what its lines come to ("单据合计与商品明细不符，请刷新后再保存！"), or
// anything fails.
QString docSave(const DocKind& kind, const QString& shown, const QString& date, const EntryFigures& seen,
                const std::function<void(const QString& number)>& writeHeader,
                const std::function<void(const QString& number)>& approve = {});

// ---- Hand-off to pickers, line editors and choosers ----

// The tab of a document window that opened the dialog ("cgjh" or "cgjhsh").
enum class DocTab { Entry, Pending };

// Where a line editor writes: a line of the entry, a line of a pending document, a new
// row of the picker's basket, or a row already in it.
enum class LineTarget { EntryLine, PendingLine, NewBasketRow, BasketRow };

// What a document window hands to the dialog it opens, set before and read by the dialog only.
struct HandOff {
    DocTab tab = DocTab::Entry;                   // the tab that opened the dialog
    LineTarget target = LineTarget::EntryLine;    // where the line lives
    QString goodsSn;     // the goods of the line
    QString partnerSn;   // the document's supplier or customer
    QString dlgParam;    // the opener's tag for an auxiliary dialog: "xs" before adding a customer
    QString ckSn;        // the document's warehouse
    QString djh;         // the document's number; a picker of the entry hands back where its lines went
    QString date;        // the document's date, yyyy-MM-dd
    qint64 rowId = 0;    // the line or basket row the editor changes
    QString ph, yxq;     // the batch of a new line, where the picker lists batches
};

// ---- Pending documents ----

// What the header change of a pending document may change.
struct DocHeaderChange {
    QString date;       // yyyy-MM-dd
    QString partnerSn;  // supplier or customer
    QString ckSn, fpno;
    double fpje = 0, yf = 0, bzf = 0;
    bool wePay = false;
};

// The where clause of the pending list over header alias a, partner alias b and warehouse alias
// c: pending only, the warehouses an operator bound to warehouses may see, the partner text
// (name, mnemonic or code; the kind's "all" and "current" texts mean everyone) and the key text
// (number, warehouse name or code, note), each found literally anywhere in a column, letter case
// ignored. Appends its values to `params`.
QString docPendingFilter(const DocKind& kind, const QString& partnerText, const QString& keyText, QVariantList* params);

// Throws DbError when the document is no longer pending: approved or deleted meanwhile.
void docEnsurePending(const DocKind& kind, const QString& number);

// Deletes a line of a pending document; the document goes with its last line of goods (true then),
// its difference line with it, else `recompute` rewrites its amounts. One transaction.
bool docDeletePendingLine(const DocKind& kind, qint64 id, const QString& number,
                          const std::function<void(const QString& number)>& recompute);

// Deletes a pending document with all its lines.
void docDeletePending(const DocKind& kind, const QString& number);

// Stores a header change of a pending document (`writeHeader` rewrites the header row of the
// old number under the number given) and carries all its lines along: the old number while the
// date stays, the shown one when nobody took it meanwhile, else the next of the date.
QString docRedatePending(const DocKind& kind, const QString& oldNumber, const QString& shown, const QString& date,
                         const std::function<void(const QString& oldNumber, const QString& number)>& writeHeader);

// Lines taken over from an order, plan or notice carry the source's number and line key. Marks
// those source lines taken ("1") or free again ("0"), so the source offers them no more or again.
// `updateSql` names, for a source number, the update with three placeholders: flag, number, key.
void docMarkSourceLines(const QString& lineTable, const QString& numberColumn, const QString& keyColumn, const QString& number,
                        const QString& flag, const std::function<QString(const QString& sourceNumber)>& updateSql);
