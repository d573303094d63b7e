#pragma once
#include <QString>

#include "finance/yfkglrules.h"

// Rules of the invoice register (jxc_fpdjb): invoice entries typed by hand ("CP" from suppliers,
// "XP" to customers), approval, exclusion and the statement. Rows are addressed by id, as one
// number may carry several rows. Every action is one transaction that changes a row only while
// its state still allows it (pending to modify, approve or delete; approved to exclude) and
// recomputes the partner's balances inside it.

struct FpSide {
    QString type;    // ghs / kh
    QString prefix;  // CP / XP
    QString partnerWord;  // 供货商 / 客户
};
const FpSide& fpSide(const QString& type);

struct FpEntry {
    qint64 id = 0;  // 0: a new entry
    QString type = QStringLiteral("ghs");
    QString partner;  // new entries only
    QString date;     // yyyy-MM-dd
    double amount = 0;
    QString uSn;
    QString invoiceNo;
    QString note;
};

inline constexpr int kFpNoWidth = 32;
inline constexpr int kFpNoteWidth = 64;

// A new entry is saved under a number drawn while the number lock is held; approved at once with
// csShdj on. A modified entry keeps its number, and only while it is pending.
FinanceOutcome saveFpEntry(const FpEntry& e);
FinanceOutcome approveFp(qint64 id);
// Only pending invoice entries of the side's prefix.
FinanceOutcome deleteFpEntry(qint64 id);
// Sends an approved row back to pending and recomputes from the row's own date.
FinanceOutcome excludeFp(qint64 id);

// The pending rows of the management tab: newest id first.
PagedSelect fpPendingSelect(const StatementFilter& f);
// One line per partner: fp_ghskh, partner_name, wkpje (sum of fp_yfje of the pending rows).
PagedSelect fpPendingSummarySelect(const StatementFilter& f);

// The statement over approved rows; detail ordered by partner, date, dsort, id.
PagedSelect fpDetailSelect(const StatementFilter& f);
// fp_ghskh, partner_name, qcje, yfje, kpje, wfje; ordered by fp_ghskh.
PagedSelect fpSummarySelect(const StatementFilter& f);
