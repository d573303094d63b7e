#pragma once
#include <QString>

#include "core/ledger/tkc.h"

// Questions an approval asks about the document itself, beside what its stock says; a kind's
// notice hook joins them to its stock notice, so the approver answers them together.

struct DocKind;

// Settled at the amount paid or received, what is still owed becomes a discount on approval: the
// question naming that amount, or empty when nothing is short. `received` true: money from a customer.
QString shortfallQuestion(int settlement, double owed, double paid, bool received);
// The same from the document's header as it stands (negated amounts turned round).
QString shortfallQuestion(const DocKind& kind, const QString& number);

// Lines without a batch number or an expiry (an order's or plan's lines copied as they were)
// leave stock no recall or expiry query finds: the question naming their goods, or empty.
QString untracedLinesQuestion(const DocKind& kind, const QString& number);

// The notice with a further question: a refusal stays a refusal, questions are asked as one.
StockNotice alsoAsking(const StockNotice& notice, const QString& question);
