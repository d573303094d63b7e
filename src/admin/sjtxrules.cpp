#include "admin/sjtxrules.h"

namespace {

const QString kEverybody = QStringLiteral("全体人员");
const QString kAtStart = QStringLiteral("程序启动时");

// A weekly reminder lists its weekdays and a monthly one its day in tx_sj; either is due when
// tx_sj holds today's.
void addWeekly(ReminderCondition& c, const QString& alias, const QDate& today)
{
    c.sql += QStringLiteral("(%1tx_fs = 3 and %1tx_sj like ?)").arg(alias);
    c.params << QLatin1Char('%') + QString::number(reminderWeekday(today)) + QLatin1Char('%');
}

void addMonthly(ReminderCondition& c, const QString& alias, const QDate& today)
{
    c.sql += QStringLiteral("(%1tx_fs = 4 and %1tx_sj like ?)").arg(alias);
    c.params << QLatin1Char('%') + today.toString(QStringLiteral("dd")) + QLatin1Char('%');
}

}  // namespace

int reminderWeekday(const QDate& day)
{
    return day.dayOfWeek();  // Qt counts 1 = Monday as the editor does
}

ReminderCondition remindersDueAtStart(const QString& operatorName, const QDate& today, const QString& alias)
{
    ReminderCondition c;
    c.sql = QStringLiteral("(%1tx_dx = ? or %1tx_dx = ?) and (%1tx_sj = ? or (%1tx_sj = ? and %1tx_zt = '0') or ").arg(alias);
    c.params << kEverybody << operatorName << kAtStart << today.toString(QStringLiteral("yyyy-MM-dd"));
    addMonthly(c, alias, today);
    c.sql += QStringLiteral(" or ");
    addWeekly(c, alias, today);
    c.sql += QLatin1Char(')');
    return c;
}

ReminderCondition repeatingRemindersListed(const QDate& from, const QDate& to, const QDate& today, const QString& alias)
{
    ReminderCondition c;
    c.sql = QStringLiteral("%1tx_fs = 2 or ").arg(alias);
    const qint64 span = from.daysTo(to);
    if (span > 6)
        c.sql += QStringLiteral("%1tx_fs = 3").arg(alias);
    else
        addWeekly(c, alias, today);
    c.sql += QStringLiteral(" or ");
    if (span > 30)
        c.sql += QStringLiteral("%1tx_fs = 4").arg(alias);
    else
        addMonthly(c, alias, today);
    return c;
}
