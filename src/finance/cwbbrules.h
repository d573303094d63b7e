#pragma once
#include <QString>

#include "finance/financerules.h"
#include "finance/fyjsrrules.h"

// The financial statements. The operating statement and the balance sheet are built as the
// operator's numbered lines of jxc_tempspxf (g_sn line number, ts_note caption, ts_zje all-time or
// at-the-date amount, ts_dj period amount), each build one transaction that first empties the
// operator's lines, so a failure leaves the previous statement whole and other operators' lines
// are never touched.

// Lines 100-300 for the period from..to ("yyyy-MM-dd", both days included).
FinanceOutcome buildOperatingStatement(const QString& from, const QString& to);
// Lines 100-201 at the end of the day `date`; stock is today's whatever the date.
FinanceOutcome buildBalanceSheet(const QString& date);
// Empties the operator's lines (when the window closes).
void clearStatementLines();
// ts_note, ts_dj, ts_zje, g_sn of the operator's lines in line order.
SqlText statementLinesSql();

// The partners with a balance: dwname, dwlx, ysje, yfje, dwsn, jm; the key matches the start
// of code, name or initials.
SqlText cwbbPartnersSql(const QString& key);
enum class DocFilter { All, Owing, Settled };
// One partner's approved documents of the period, newest first: rq, djh, zflx, yfje, sfje, wfje,
// a_name, u_name, dnote. `supplier` chooses receipts and returns or sales and customer returns.
SqlText cwbbDocumentsSql(bool supplier, const QString& partner, const QString& from, const QString& to, DocFilter filter);
// The rows behind a statement line: rq, lx, je, gl_djh, u_name, dnote. Empty sql for a line
// without detail (the totals).
SqlText cwbbLineDetailSql(const QString& gSn, const QString& caption, const QString& from, const QString& to);
