#pragma once
#include <QSqlDatabase>
#include <QString>

#include "core/ledger/postcgjh.h"

// Purchase return posting (postcgth): posting and approval of purchase returns (header jxc_thd,
// lines jxc_thsp). A return stores its header amounts negative and its lines positive; the
// ledger rows carry the line values negated.

// Books an approved return: the refund into the cash journal of its account (also when nothing
// was refunded), the supplier's payable and the invoice register (csKp) at the header's amounts
// whatever the settlement mode, one "ct" stock-ledger row per line with the goods leaving stock
// at their return price, the goods totals (purchase count down by one per line, last price and
// supplier untouched), the batch stock, the log and the month rows. The difference line gets its
// ledger row only, and a line without a unit factor counts its price per base unit. One
// transaction (joining the caller's); throws PostingError naming what is missing, DbError when a
// statement fails, and nothing of it stays behind then.
void postCgth(const QString& djh);

// What the return's approval dialog lets the approver confirm.
struct CgthApproval {
    double sfje = 0;  // refund as typed, positive; stored negated
    QString kmmc;     // account the refund goes to
    QString note;     // remark as typed; sanitised and cut to 100 characters here
};

// Approves and posts the return through the approval frame (approval.h) without its barrier or
// questions: marked approved only while pending (with the confirmed refund, account and note when
// given). AlreadyDone, changing nothing, when another workstation approved it first.
DocResult approveCgth(const QString& djh, const CgthApproval* confirmed = nullptr);
DocOutcome tryApproveCgth(const QString& djh, const CgthApproval* confirmed = nullptr);

// The marking step on the given connection: rows changed, 1 or 0 (approved already or missing).
int markCgthApproved(QSqlDatabase db, const QString& djh, const QString& checker, const QString& date,
                     const CgthApproval* confirmed = nullptr);
