#pragma once
#include <QString>

// Taking back the posting of an approved purchase receipt ("CJ") or purchase return ("CT"), in
// the caller's transaction: stock and cost per warehouse and goods, batches, the ledger rows with
// each goods recomputed once, the cash journal (the document's own rows and the payments made
// against it, on every account they touched), expenses, payables, payment registrations,
// invoices and month rows, and the log row.
void reversePurchase(const QString& djh);
