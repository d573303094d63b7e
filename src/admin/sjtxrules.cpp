#include "admin/sjtxrules.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"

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

// ---- Expiry ----

namespace {
// A longer box than this reaches no date the calendar holds.
constexpr int kMaxDays = 999999;
}  // namespace

int expiryDays(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return 1;
    for (const QChar c : digits)
        if (!c.isDigit())
            return 1;
    bool ok = false;
    const qlonglong days = digits.toLongLong(&ok);
    return ok ? int(qMin<qlonglong>(days, kMaxDays)) : kMaxDays;
}

QString expiryLimit(int days, const QDate& today) { return today.addDays(days).toString(QStringLiteral("yyyy-MM")); }

QString expirySource(const ExpiryFilter& f, QVariantList& params)
{
    QStringList c{QStringLiteral("t.t_sl>0"), QStringLiteral("t.t_yxq<>'0000-00'"), QStringLiteral("t.t_yxq<>''"), QStringLiteral("t.t_yxq<=?")};
    params << expiryLimit(expiryDays(f.daysText), f.today);
    if (f.warehouseSn != QLatin1String("-1")) {
        c << QStringLiteral("t.ck_sn=?");
        params << f.warehouseSn;
    }
    c << containsAnyCondition({QStringLiteral("t.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, filterStr(f.goodsKey.trimmed()).trimmed().toUpper(), params);
    return QStringLiteral(" from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn join jxc_ckxx c on c.ck_sn=t.ck_sn where ") + c.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral(" and "));
}

PagedSelect expiryQuery(const ExpiryFilter& f)
{
    PagedSelect q;
    const QString source = expirySource(f, q.params);
    const int at = source.indexOf(QStringLiteral(" where "));
    q.select = QStringLiteral("select t.id,t.g_sn,g.g_name,g.dw_name,g.gg_name,t.t_ph,t.t_scrq,t.t_yxq,t.t_mjph,t.t_sl,c.ck_name,t.t_jhrq,"
                              "g.g_sccs") + source.left(at);
    q.where = source.mid(at);
    q.orderBy = QStringLiteral("t.id");
    return q;
}
