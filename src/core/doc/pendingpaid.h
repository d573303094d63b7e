#pragma once
#include <QString>

struct DocKind;

// What a pending document has paid (received, refunded) once its lines change: it came to
// `oldTotal`, of which `paid` was paid, and now comes to `newTotal`; amounts as the clerk sees
// them. Nothing paid (on account) stays nothing; the whole paid follows the new total; a part stays
// as the clerk set it, never beyond the new total. Paid and total are weighed in cents.
double paidAfterLineChange(double oldTotal, double paid, double newTotal);

// After a line change of a pending sale, sales order or purchase receipt, in one transaction: its
// payable becomes the goods lines (the difference line left out) and its paid what
// paidAfterLineChange makes of it, the whole being all its lines. A document no longer pending is
// left alone.
void docFollowLines(const DocKind& kind, const QString& number);
