#pragma once
#include <QString>

// Month stock rows (kcjs): the monthly stock summary jxc_kcjs (stock quantity and value per warehouse and month) and the
// stocktake barriers that stop approvals and reversals around stocktakes.

// Makes sure every warehouse has its placeholder stock row of "00000000" and a summary row for
// the month "yyyy-MM"; when a warehouse lacked its month row, every warehouse's row of the month
// is refreshed from the current stock. Once all rows exist it changes no summary row.
void initKcjs(const QString& month);

// Writes the warehouse's current stock quantity and value into its row of the month (also a past
// month); nothing when that row does not exist.
void updateKcjs(const QString& ckSn, const QString& month);

// Before approving document `djh`: "ok", or the refusal to show when stocktakes dated after today
// exist (a pending one, else an approved one).
QString checkPdForCheck(const QString& djh);

// Before reversing document `djh`: "ok", or the refusal when a stocktake was posted after the
// document's last ledger row on or after its date.
QString checkPdForUnCheck(const QString& djh);

// The stocktake sheet's own fence, the only barriers a sheet goes through.

// Before saving sheet `djh` dated `date`: empty, or the refusal when any sheet is dated after
// the date or a goods counted on the sheet has a ledger row dated after it (of any kind, opening
// stock included).
QString checkPdForSave(const QString& djh, const QString& date);

// Before approving sheet `djh` dated `date`: empty, or the text that voids it when a goods
// counted on it has a ledger row of a numbered document dated after the date.
QString getPdMsg(const QString& djh, const QString& date);

// Before reversing sheet `djh` dated `date`: empty, or the refusal when a goods counted on it got
// a ledger row dated on or after the date's end after the sheet's own rows were written.
QString getPdMsg2(const QString& djh, const QString& date);
