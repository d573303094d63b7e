#pragma once
#include <QString>

#include "core/doc/rulecheck.h"

// A year-end settlement leaves of its year and every earlier one only each running ledger's last
// row, the balance carried into the next year: nothing may be dated there any more, or the
// balances recomputed over it would start again from zero.

// "该日期所在年度已经结算，不能" + action + "！", the action as the operator knows it: "保存", "审核".
QString settledYearText(const QString& action);

// Refused with that text when `date` (yyyy-MM-dd, or longer) falls in a settled year.
RuleCheck checkSettledYear(const QString& date, const QString& action);

// The same inside a posting's transaction: takes the posting lock first, so a settlement under way
// is waited for and then seen, and throws PostingError with the refusal.
void refuseSettledYear(const QString& date, const QString& action);

// Whether a year-end took the document numbered `number` away with its settled year: the date its
// number carries (prefix, yyMMdd, serial) falls in one. A number that carries no date is taken for
// the year-end's once any year is settled, as nothing else tells.
bool settledAway(const QString& number);
