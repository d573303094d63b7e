#pragma once
#include <QString>

// The money a document's approval booked, taken back in the caller's transaction; the purchase
// and the sales query share it. Rows belong to the document by their number, never by a note
// that merely mentions it.

// Removes freight and packing expenses, the cash journal rows of the document and of the
// payments or collections registered against it and still pending (an approved one refuses the
// reversal, registeredPaymentRefusal), on whatever account they went, the partner's
// payable or receivable rows (type "ghs" or "kh"), the registrations and the invoice rows; each
// account and the partner's balances are recomputed from the earliest date removed. The approval
// frame has refused the reversal beforehand when settledMoneyRefusal has a text.
void reverseDocumentMoney(const QString& djh, const QString& partnerSn, const QString& partnerType, const QString& date);

// A settled year keeps of each balance only its last row, carried into the next year; a payment
// typed with a date there against a later document may be that row, and removing it would restart
// the partner's or the account's balance from nothing. The settled-year text ("该日期所在年度已经
// 结算，不能" + action + "！") when any row reverseDocumentMoney would remove lies in a settled year,
// empty otherwise; one statement over the three ledgers.
QString settledMoneyRefusal(const QString& djh, const QString& action);

// Money collected or paid against the document (单据收款, 单据付款) whose registration is approved
// is in the cash journal and the partner's ledger: the reversal would delete it with the
// document's own rows, leaving the money in the drawer in no book. The refusal naming the first
// such registration, to be taken back first; empty when there is none (a pending one goes with the
// reversal).
QString registeredPaymentRefusal(const QString& djh);
