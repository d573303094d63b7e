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
