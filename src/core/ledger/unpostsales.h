#pragma once
#include <QString>

// Taking back the posting of an approved sale ("XS") or customer return ("XT"), in the caller's
// transaction (the approval frame's un-approval, which has switched the status already): book
// stock and sold quantity always, physical stock, the goods total and batches only for what was
// shipped (a return's rests taken are open again on their sale lines), the cost untouched; the ledger rows with each goods recomputed once; a till ticket's
// member bookkeeping before its till rows go; the money (unpostmoney.h), month rows and the log.
void reverseSale(const QString& djh);

// Stored value the last reversal on this thread could not take back from the member (the credit
// was spent meanwhile), and forgets it; 0 when none.
double takeMemberShortfall();

// Goods of the document already went out through an outbound document (jxc_cksp), a return
// names the sale (salereturns.h), 取消出库 cancelled the sale's rest, the return is the one
// 取消出库 wrote, or it took a rest of a sale line that is gone: its refusal, "ok" otherwise.
QString saleReversalRefusal(const QString& djh);
