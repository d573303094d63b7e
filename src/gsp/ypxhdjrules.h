#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/doc/dockind.h"
#include "core/doc/rulecheck.h"
#include "gsp/qualityrules.h"

struct StockPostingKind;

// The drug destruction register (TF_Ypxhdj, XH, jxc_xhd/jxc_xhsp): goods leave one warehouse to
// be destroyed, each line naming the supplier it was bought from. Approving books one 'xh' row
// per line with the positive quantity (the flag makes it a decrease): stock, book stock, goods
// total, batch and month rows go down, the average cost stays. No stocktake barrier.

const DocKind& ypxhdjKind();
const StockPostingKind& ypxhdjPosting();

// How the register's lines, header and lists are kept (`QualityRules`): lines in the goods' base
// unit with an unqualified reason and a note, each keeping its supplier.
const QualityRules& xhRules();

RuleCheck xhLineCheck(const RegisterLineProbe& p, const QStringList& agreed);

struct XhHeader {
    QString date;  // yyyy-MM-dd
    QString ckSn;
    QString xhyy, xhfs, xhdd, ysgj, ysr, xhxcqk, zxryj, xhjdyj, yjyj;
    QString zxr, zxrq, jdr, jdrq;
};

// Saves the entry pending, or approved at once with csShdj; the executor must be named.
QString saveYpxhdj(const QString& shown, const EntryFigures& seen, const XhHeader& h);
void updateXhTotals(const QString& number);

// Pending registers whose number holds the key, newest first; a register whose warehouse is gone
// stays listed. Columns: a.*, ck_name.
QString xhPendingListSql(const QString& key, QVariantList* params);
// One register's lines with their goods and each line's supplier (empty when gone).
QString xhRegisterLinesSql(const QString& number, QVariantList* params);
