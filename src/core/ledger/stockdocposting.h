#pragma once
#include "core/doc/dockind.h"
#include "core/ledger/poststock.h"

// The approval hooks of a kind that only moves stock: the notice, posting, reversal notice and
// reversal of its stock posting. Without the stocktake barrier it may post behind a stocktake.
inline DocPosting stockDocPosting(const StockPostingKind& (*kind)(), bool stocktakeBarrier = true)
{
    DocPosting p;
    if (!stocktakeBarrier)
        p.barrier = [](const QString&) { return QString(); };
    p.notice = [kind](const QString& n) { return stockPostingNotice(kind(), n); };
    p.post = [kind](const QString& n, const DocApproval*) { postStockDoc(kind(), n); };
    p.reversalNotice = [kind](const QString& n) { return stockReversalNotice(kind(), n); };
    p.reverse = [kind](const QString& n) { reverseStockPosting(kind(), n); };
    return p;
}
