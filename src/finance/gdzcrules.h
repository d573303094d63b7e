#pragma once
#include <QString>

#include "finance/financerules.h"

// Fixed assets: the totals row of jxc_gdzc and the movements of jxc_zcmx. Each write changes both
// in one transaction, the totals row first so that writers on two workstations queue on it.

inline constexpr int kGdzcNoteWidth = 100;

// Sets both totals and writes the "期初资产" movement; refused once any movement exists, an
// earlier opening included (a second one would count twice in the statements).
FinanceOutcome openFixedAssets(double amount);
// An addition (positive as typed) or a reduction (stored negated); the total may go negative.
FinanceOutcome moveFixedAssets(bool addition, double amount, const QString& uName, const QString& note);

struct GdzcTotals {
    double opening = 0, total = 0;
};
GdzcTotals fixedAssetTotals();
