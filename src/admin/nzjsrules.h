#pragma once
#include <QString>
#include <QStringList>

#include "platform/progress.h"

// The year-end settlement: the business of a year and every earlier year condensed into one
// summary row per document kind in jxc_nj, then those years' documents, journals and log deleted.
// The running ledgers (stock, payables and receivables, invoices, cash and bank) keep each key's
// last row of the settled years, which carries its balance into the next year.

// The document kinds of the summary, in the order their rows are written.
QStringList settlementItems();

// Y + "年已经结算过了，不能重复结算！" when jxc_nj already holds the year.
QString settledRefusal(int year);

// What the settlement would strand, under the posting lock: with the outbound step a sale of the
// settled years with goods still to ship (naming its line, and the pending whole return that holds
// it, if one does), or a pending payment on a document
// (单据付款, 单据收款) dated in them. Empty when nothing stands open.
QString openBusinessRefusal(int year);

inline const QString kSettlementStoppedText = QStringLiteral("年终结算已取消，数据没有任何改动。");

// The steps settleYear tells its progress by: a summary row per item, then a pass per table.
int settlementSteps();
// The stages it names as they start, the stock ledger's in between (LedgerDays::removeBefore).
inline const QString kSummingDocumentsStep = QStringLiteral("正在汇总单据…");
inline const QString kRemovingDocumentsStep = QStringLiteral("正在删除已结算的单据…");
inline const QString kCarryingBalancesStep = QStringLiteral("正在结转台账余额…");
inline const QString kCommittingStep = QStringLiteral("正在保存结算结果…");

// Settles `year` on `today` (yyyy-MM-dd) in one transaction behind the posting lock, the
// "settled" test inside it, so of two workstations settling at once one settles and the other
// is refused. Returns the refusal, kSettlementStoppedText when `progress` asked to stop (rolled
// back), or empty when settled. Throws DbError when it fails: nothing has changed then.
// `progress` hears of each step done, of settlementSteps(), and between the stock ledger's
// statements; it is told each stage's name as the stage starts.
QString settleYear(int year, const QString& today, const Progress& progress = {});
