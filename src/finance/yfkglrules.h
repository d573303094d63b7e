#pragma once
#include <QString>

#include "core/db/pagedquerymodel.h"
#include "core/ledger/ledgers.h"
#include "finance/financerules.h"

// Rules of the partner statements: the payables and receivables statement over jxc_ysyfk and the
// invoice statement over the approved rows of jxc_fpdjb. Each is a select for a paged list: a
// detail (an opening line per partner, then the rows of the period with their stored balances)
// and a summary (per partner opening, period sums and closing amount).

// The partner table of a side ("ghs" suppliers, "kh" customers).
struct StatementSide {
    QString type, table, key, name, forbid;
};
const StatementSide& statementSide(const QString& type);

struct StatementFilter {
    QString type = QStringLiteral("ghs");
    QString from, to;        // yyyy-MM-dd, both days included
    QString uSn;             // handler; empty or "-1" for all
    QString partner;         // code taken in the picker; empty for all
    QString keyword;         // in the number or the remark; never hides opening lines
    bool allPartners = false;  // summary: partners without rows in the period too
};

// Columns in the order shown: partner code and name, number, date, account, kind, opening, owed,
// paid, closing, handler, remark; then hidden ones. Opening lines sort first (dsort 1) in a
// partner's rows; order: partner, date, dsort, id.
PagedSelect ysyfkDetailSelect(const StatementFilter& f);
// One line per partner: k_ghskh, partner_name, qcje, yfje, sfje, wfje; ordered by k_ghskh.
PagedSelect ysyfkSummarySelect(const StatementFilter& f);

// Rebuilds the stored running balances of the side's partners (every one in id order, disabled
// ones too, or only `partner`) from `date` on, one transaction per partner so a posting on
// another workstation waits for one partner only. The first failure stops the run and comes back
// as the outcome's message. `progress` counts the partners; it cannot stop the run, whose partners
// done stay done.
FinanceOutcome recalcPartnerLedgers(PartnerLedger ledger, const QString& type, const QString& partner, const QString& date,
                                    const Progress& progress = {});

// A keyword condition on `columns` (contained, letter case ignored), its values appended; empty
// for an empty keyword. Shared with the invoice statement.
QString statementKeyCondition(const QString& keyword, const QStringList& columns, QVariantList* params);
