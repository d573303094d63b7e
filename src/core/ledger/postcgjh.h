#pragma once
#include <QSqlDatabase>
#include <QString>

#include "core/doc/docoutcome.h"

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
using CgjhApproval = DocApproval;

// The posting of an approval: the shortfall goes where the approved settlement puts it, on the
// lines or left payable (settleYhsp), the money brought to whole cents (settleCents), then postCgjh.
// The marking stored what was confirmed.
void postApprovedCgjh(const QString& jSn, const CgjhApproval* confirmed);

// Approves and posts the receipt through the approval frame (approval.h) without its barrier or
// questions, as a posting called directly. Without `confirmed` the stored settlement is used, and a
// receipt settled at the amount paid books the unpaid rest as its discount. AlreadyDone, changing
// nothing, when another workstation approved it first. Throws as approveInTransaction does.
DocResult approveCgjh(const QString& jSn, const CgjhApproval* confirmed = nullptr);

// The same as an outcome for a window to show: Failed with the operator's message when it throws.
DocOutcome tryApproveCgjh(const QString& jSn, const CgjhApproval* confirmed = nullptr);

// The marking step of the approval on the given connection: sets the receipt approved only while
// it is still pending and returns the rows changed (1, or 0 when it is approved already or
// missing). Two workstations approving at once both run it; only one gets the row.
int markCgjhApproved(QSqlDatabase db, const QString& jSn, const QString& checker, const QString& date,
                     const CgjhApproval* confirmed = nullptr);
