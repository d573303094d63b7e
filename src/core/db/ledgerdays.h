#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/progress.h"

// The stock ledger summed per day, kind, warehouse, partner and handler (jxc_glday), kept by
// triggers on the ledger in the transaction of every statement that writes it. The statistics read
// a year's sums per day, partner or handler from it instead of every ledger row.
namespace LedgerDays {

// The ledger and its summary, as their tables are named.
inline const QString kLedgerTable = QStringLiteral("jxc_goodslist");
inline const QString kSummaryTable = QStringLiteral("jxc_glday");

// The ledger's own columns the summary is keyed by, and those it sums.
QStringList keyColumns();
QStringList summedColumns();

// Makes the triggers again and sums every day afresh from the ledger, in one transaction. Creating
// either table runs it, so a new, cleared or upgraded database starts right.
void rebuild();

// Runs `removal`, which deletes ledger rows dated before `day`, without the triggers, then sums
// those days afresh from the rows kept: a year-end removal of a million rows touches the summary
// once instead of once a row. Inside the caller's transaction when there is one. `progress` hears
// of each statement done and of the two stages; a stop asked for throws DbError (kWorkStoppedText).
inline const QString kRemovingStep = QStringLiteral("正在删除库存台账…");
inline const QString kSummingStep = QStringLiteral("正在重算台账日汇总…");
void removeBefore(const QString& day, const std::function<void()>& removal, const Progress& progress = {});

// The check: how many summary rows differ from the ledger's own sums (missing, extra or off by more
// than a rounding); 0 when the summary holds.
int mismatches();

}  // namespace LedgerDays
