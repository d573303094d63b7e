#pragma once
#include <QSqlDatabase>
#include <QString>

#include "core/ledger/postcgjh.h"

// Posting and approval of sales (header jxc_lsxsd, lines jxc_lsxssp) and customer returns
// (header jxc_xsthd, lines jxc_xsthsp). The back office's sales windows and the till book
// through the same routines.

// Books an approved sale: the cash journal row of what was received (also 0), the customer's
// receivable, the invoice register (csKp), the freight and packing this company pays, one "xs"
// stock-ledger row per line with cost of goods sold and profit, and per line of real goods the
// stock: book stock and sold quantity always, physical stock, goods total and batch only when
// the line is shipped (ls_cksl 0 ships nothing, any other value the whole base quantity); the
// average cost is never changed. Then the log and the month rows. One transaction, joining the
// caller's (the till's payment); throws PostingError naming what is missing (the sale, its
// customer, staff member, warehouse or a line's goods) and DbError when a statement fails.
// `ledgerMark` goes to the ledger rows' gl_fdmc (the till marks its own tickets).
void postSpxs(const QString& djh, const QString& ledgerMark = {});

// How a customer return books. The automatic return that cancels a sale's unshipped rest books
// its money and book stock only: its goods never left the warehouse.
struct XsthPosting {
    QString djlx = QStringLiteral("XT");          // k_djlx and fp_djlx
    QString djtxt = QStringLiteral("顾客退货单");  // k_djtxt and fp_djtxt
    // Physical stock, goods total, sales count, batches and month rows move, and a missing stock
    // row is created; false: book stock and sold quantity only, on existing stock rows.
    bool physical = true;
    QString log;  // "…%1…" with the number of goods lines; empty: "增加销售退货单" + number
    QString ledgerMark;  // gl_fdmc of the ledger rows (the till marks its own returns)
};

// Books an approved customer return the same way with the signs turned: a line naming a sale line
// takes its unshipped rest first, cancelled on the sale line and on book stock alone
// (moveRestsTaken), and the rest of the line comes back physically; the receivable and the journal
// row take the stored (negative) amounts whatever the settlement; no freight. A return naming a
// member's till ticket books the member (bookReturnMember); returns the stored value it could not
// take back.
double postXsth(const QString& djh, const XsthPosting& how = {});

// What the sale approval dialog lets the approver confirm or correct.
using SpxsApproval = DocApproval;

// The posting of an approval: the shortfall goes where the approved settlement puts it, on the
// lines or left receivable (settleYhsp), the money brought to whole cents (settleCents), then postSpxs.
void postApprovedSpxs(const QString& djh);

// Approves and posts the sale through the approval frame (approval.h) without its barrier or
// questions: marked approved (status 1, approver adminName, today; the discount ls_yhje when
// settled at the amount received) only while still pending. Without `confirmed` the stored values
// are used. AlreadyDone, changing nothing, when another workstation approved it first.
DocResult approveSpxs(const QString& djh, const SpxsApproval* confirmed = nullptr);
// The marking step on the given connection; returns 1, or 0 when the sale is no longer pending.
int markSpxsApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date,
                     const SpxsApproval* confirmed = nullptr);

// What the return approval dialog lets the approver confirm or correct. The remainder always stays
// receivable.
struct XsthApproval {
    double refund = 0;  // amount paid back, as typed (positive); stored negative
    QString kmmc;
    QString note;
};

DocResult approveXsth(const QString& djh, const XsthApproval* confirmed = nullptr);
int markXsthApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date,
                     const XsthApproval* confirmed = nullptr);
