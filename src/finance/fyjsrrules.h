#pragma once
#include <QString>
#include <QVariantList>

#include "finance/financerules.h"

// Expenses (FY) and other income (SR) of jxc_yyfy. An entry may hold several rows under one
// number (postings write freight and packing under their document's number), so every action
// works on all rows of the number, in one transaction, and only while they are still in the state
// it expects: an entry approved on another workstation is neither changed nor deleted here.

inline const QString kNewDeptItem = QStringLiteral("添加新部门...");
// The department of the rows postings write; it need not exist in jxc_dept.
inline const QString kPostingDept = QStringLiteral("100001");

struct FyjsrEntry {
    bool income = false;  // SR/"收入", else FY/"费用"
    QString djh;          // empty: a new entry
    QString date;         // yyyy-MM-dd
    QString type;         // fy_lx
    double amount = 0;    // as typed; an expense is stored negated
    QString uSn, deSn, account, note;
};

inline constexpr int kFyjsrNoteWidth = 50;

// Checks in the dialog's order, then saves. A new entry gets its number under the number lock;
// with csShdj on it is approved in the same transaction. outcome.djh is the number.
FinanceOutcome saveFyjsr(const FyjsrEntry& e);
// Deletes every row of a number that waits for approval.
FinanceOutcome deleteFyjsr(const QString& djh);
FinanceOutcome approveFyjsr(const QString& djh);
// Takes an approved entry (of a posting too) back to waiting.
FinanceOutcome reverseFyjsr(const QString& djh);

// The lists of the window, as select text and values. Dates "yyyy-MM-dd"; an empty type or
// department code filters nothing. Columns: gl_djh, fy_rq, fy_je, de_name, fy_lx, u_name, a_name,
// fy_note, fy_kmmc, fy_flag, id, fy_sc.
struct FyjsrFilter {
    QString from, to, type, deSn;
};
struct SqlText {
    QString sql;
    QVariantList params;
};
SqlText fyjsrPendingSql(const FyjsrFilter& f);
SqlText fyjsrDetailSql(const FyjsrFilter& f);
// de_name, fy_lx, fyje, fy_note: approved rows summed per type and department, expenses negative.
SqlText fyjsrSummarySql(const FyjsrFilter& f);

// What the voucher of an entry prints: variable -> value, unquoted.
QMap<QString, QString> fyjsrVoucher(bool income, double amount, const QString& aName, const QString& uName, const QString& type,
                                    const QString& account, const QString& note);
// The voucher of a stored row by id; empty when the row or its handler is gone.
QMap<QString, QString> fyjsrVoucherOf(qint64 id);
