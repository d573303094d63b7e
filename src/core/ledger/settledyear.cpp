/*
 * Tests dates against the years kept in jxc_nj: checkSettledYear gives the answer,
 * refuseSettledYear turns a refusal into an exception under the posting lock, and settledAway asks
 * the same of the date inside a document number.
 */
#include "core/ledger/settledyear.h"

#include <QDate>

#include "core/db/dcomm.h"
#include "core/ledger/posting.h"

QString settledYearText(const QString& action)
{
    return QStringLiteral("该日期所在年度已经结算，不能") + action + QStringLiteral("！");
}

RuleCheck checkSettledYear(const QString& date, const QString& action)
{
    // Fewer than four characters hold no year to compare, so an empty date passes.
    if (date.size() < 4)
        return RuleCheck::pass();
    // A settlement covers its year and all before it: any year up to the greatest settled one.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_nj where nj_year>=? limit 1"), {date.left(4)}).isValid())
        return RuleCheck::refused(settledYearText(action));
    return RuleCheck::pass();
}

void refuseSettledYear(const QString& date, const QString& action)
{
    lockPostings();
    const RuleCheck c = checkSettledYear(date, action);
    if (!c.passes())
        throw PostingError(c.text);
}

bool settledAway(const QString& number)
{
    // "XS240315001" yields "240315", read as 2024-03-15; the century is always 20.
    const QDate d = QDate::fromString(QStringLiteral("20") + number.mid(2, 6), QStringLiteral("yyyyMMdd"));
    if (number.size() < 8 || !d.isValid())
        return getSqlVariant(QStringLiteral("select 1 from jxc_nj limit 1")).isValid();
    return !checkSettledYear(d.toString(QStringLiteral("yyyy-MM-dd")), {}).passes();
}
