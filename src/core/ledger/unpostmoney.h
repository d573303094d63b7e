#pragma once
#include <QString>

// The money a document's approval booked, taken back in the caller's transaction; the purchase
// and the sales query share it. Rows belong to the document by their number, never by a note
// that merely mentions it.

// Removes freight and packing expenses, the cash journal rows of the document and of the
// payments or collections registered against it (on whatever account they went), the partner's
// payable or receivable rows (type "ghs" or "kh"), the registrations and the invoice rows; each
// account and the partner's balances are recomputed from the earliest date removed.
void reverseDocumentMoney(const QString& djh, const QString& partnerSn, const QString& partnerType, const QString& date);
