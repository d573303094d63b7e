#pragma once
#include <QString>

#include "core/ledger/postcgjh.h"

// Approval of collection ("SK") and payment ("FK") registrations of jxc_ysyfk_dj: the
// registration is copied into the receivable or payable ledger, marked approved, its money moves
// in the cash and bank journal on its account, the approval is logged and the running balances
// are recomputed from its date. One transaction each, joining the caller's; marked and booked only
// while it is still pending (AlreadyApproved, changing nothing, otherwise). Throws PostingError
// naming what is missing (the registration, its staff member or partner) and DbError when a
// statement fails; nothing of it stays behind then.

// A collection from a customer: the customer's receivable falls, money comes in.
DocResult postSkdj(const QString& djh);
// A payment to a supplier: the supplier's payable falls, money goes out.
DocResult postFkdj(const QString& djh);
