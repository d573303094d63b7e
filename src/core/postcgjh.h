#pragma once
#include <QSqlDatabase>
#include <QString>

// Purchase receipt posting (postcgjh): posting and approval of purchase receipts (header jxc_jhd, lines jxc_jhsp).

// Books an approved receipt into every ledger and stock table: the cash journal row on its
// account (also when nothing was paid), the supplier's payable, the invoice register (csKp), the
// freight and packing this company pays, one "cj" stock-ledger row per line with the moving
// average recomputed, the stock per warehouse, the goods totals, the batch stock, the log and
// the month rows. One transaction (joining the caller's); throws PostingError naming what is
// missing when the header's staff member, supplier or warehouse, or a line's goods, no longer
// exists, and DbError when a statement fails. Nothing of it stays behind then.
void postCgjh(const QString& jSn);

// What the approval dialog lets the approver confirm or correct before the receipt is approved.
struct CgjhApproval {
    int jsfs = 1;      // settlement mode: 0 settled at the amount paid, the rest is a discount
    double sfje = 0;   // amount paid
    QString kmmc;      // account that paid
    QString note;      // remark as typed; sanitised and cut to 100 characters here
};

enum class ApproveResult { Approved, AlreadyApproved, Failed };

// Approves the receipt and posts it as one transaction: marks it approved (status 1, approver
// adminName, today) only while it is still pending, balances a payment that differs from the
// payable on the lines when settled at the amount paid (setJhYhsp), and posts. Without
// `confirmed` the stored settlement is used, and a receipt settled at the amount paid books the
// unpaid rest as its discount. Returns AlreadyApproved, changing nothing, when another
// workstation approved it first. Throws as postCgjh does; a window that marks source lines or
// does more for the approval runs it all inside one runInTransaction around this call.
ApproveResult approveCgjh(const QString& jSn, const CgjhApproval* confirmed = nullptr);

// The same as an outcome for a window to show: Failed with the operator's message when it throws.
struct ApproveOutcome {
    ApproveResult result = ApproveResult::Failed;
    QString message;
};
ApproveOutcome tryApproveCgjh(const QString& jSn, const CgjhApproval* confirmed = nullptr);

// The marking step of the approval on the given connection: sets the receipt approved only while
// it is still pending and returns the rows changed (1, or 0 when it is approved already or
// missing). Two workstations approving at once both run it; only one gets the row.
int markCgjhApproved(QSqlDatabase db, const QString& jSn, const QString& checker, const QString& date,
                     const CgjhApproval* confirmed = nullptr);
