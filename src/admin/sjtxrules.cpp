/*
 * Turns reminder and expiry rules into SQL text with bound values, and converts reminders between
 * the editor's ReminderInput and the columns of jxc_tx. The text that reminderWhen writes to tx_sj
 * is what the due conditions match and what readReminder parses, so these have to change together.
 * Wherever a condition is appended, its values have to be appended in the same order as its
 * placeholders.
 */
#include "admin/sjtxrules.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

const QString kEverybody = QStringLiteral("全体人员");
// Stored in tx_sj for daily reminders, and found again by equality in remindersDueAtStart.
const QString kAtStart = QStringLiteral("程序启动时");

// A weekly reminder lists its weekdays and a monthly one its day in tx_sj; either is due when
// tx_sj holds today's.
void addWeekly(ReminderCondition& c, const QString& alias, const QDate& today)
{
    // On a Wednesday the pattern is "%3%", which matches "每周1,3,5". Weekdays are single digits and
    // the text has no other digits, so a plain contains test is enough; the test on tx_fs keeps
    // dates out.
    c.sql += QStringLiteral("(%1tx_fs = 3 and %1tx_sj like ?)").arg(alias);
    c.params << QLatin1Char('%') + QString::number(reminderWeekday(today)) + QLatin1Char('%');
}

void addMonthly(ReminderCondition& c, const QString& alias, const QDate& today)
{
    // The day has two digits on both sides: on the 5th "%05%" matches "每月05日", while a bare 5
    // would match the 15th and 25th too.
    c.sql += QStringLiteral("(%1tx_fs = 4 and %1tx_sj like ?)").arg(alias);
    c.params << QLatin1Char('%') + today.toString(QStringLiteral("dd")) + QLatin1Char('%');
}

}  // namespace

int reminderWeekday(const QDate& day)
{
    return day.dayOfWeek();  // Qt counts 1 = Monday as the editor does
}

// The parenthesis opened after the target test closes at the end, so the target applies to each of
// the alternatives. Only the one-time reminder looks at tx_zt; the repeating ones come up whatever
// their state.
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

// The result is a bare chain of or, so a caller that joins it to another condition with and has to
// put parentheses round it.
ReminderCondition repeatingRemindersListed(const QDate& from, const QDate& to, const QDate& today, const QString& alias)
{
    ReminderCondition c;
    c.sql = QStringLiteral("%1tx_fs = 2 or ").arg(alias);
    // The span is the difference of the dates: 1 May to 7 May gives 6 and lists the weekly
    // reminders of today's weekday, 1 May to 8 May gives 7 and lists them all. Likewise 1 May to
    // 31 May gives 30 and still uses today's day of the month.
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
    // A sign or a decimal point counts as not a number, so "-5" gives 1, whereas "0" stays 0.
    for (const QChar c : digits)
        if (!c.isDigit())
            return 1;
    bool ok = false;
    const qlonglong days = digits.toLongLong(&ok);
    // A run of digits too long for a qlonglong fails to convert and gets the upper limit, like a
    // large number that does convert.
    return ok ? int(qMin<qlonglong>(days, kMaxDays)) : kMaxDays;
}

// The limit is a whole month: 25 January plus 10 days is 4 February, so batches of the entire
// February are listed. Year first and two-digit months let it be compared as text.
QString expiryLimit(int days, const QDate& today) { return today.addDays(days).toString(QStringLiteral("yyyy-MM")); }

QString expirySource(const ExpiryFilter& f, QVariantList& params)
{
    QStringList c{QStringLiteral("t.t_sl>0"), QStringLiteral("t.t_yxq<>'0000-00'"), QStringLiteral("t.t_yxq<>''"), QStringLiteral("t.t_yxq<=?")};
    params << expiryLimit(expiryDays(f.daysText), f.today);
    if (f.warehouseSn != QLatin1String("-1")) {
        c << QStringLiteral("t.ck_sn=?");
        params << f.warehouseSn;
    }
    // Comes last because it is handed params for its own values, which have to follow those of the
    // limit and the warehouse.
    c << containsAnyCondition({QStringLiteral("t.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, filterStr(f.goodsKey.trimmed()).trimmed().toUpper(), params);
    // The filter drops an empty condition, which would otherwise leave an and with nothing beside
    // it.
    return QStringLiteral(" from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn join jxc_ckxx c on c.ck_sn=t.ck_sn where ") + c.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral(" and "));
}

PagedSelect expiryQuery(const ExpiryFilter& f)
{
    PagedSelect q;
    const QString source = expirySource(f, q.params);
    // The source is cut at its first " where ": the joins go to the select and the rest, with the
    // word itself, to the where part.
    const int at = source.indexOf(QStringLiteral(" where "));
    q.select = QStringLiteral("select t.id,t.g_sn,g.g_name,g.dw_name,g.gg_name,t.t_ph,t.t_scrq,t.t_yxq,t.t_mjph,t.t_sl,c.ck_name,t.t_jhrq,"
                              "g.g_sccs") + source.left(at);
    q.where = source.mid(at);
    q.orderBy = QStringLiteral("t.id");
    return q;
}

// ---- The reminder book's editor ----

QStringList reminderModeTexts()
{
    return {QStringLiteral("提醒一次"), QStringLiteral("每日提醒"), QStringLiteral("每周提醒"), QStringLiteral("每月提醒")};
}

QString reminderWhen(const ReminderInput& r)
{
    switch (r.mode) {
    case 2:
        return kAtStart;
    case 3: {
        // Sorting a copy leaves the caller's list alone. Days out of range and repeats are
        // dropped, so 5, 1, 5, 9 becomes "每周1,5".
        QList<int> days = r.weekdays;
        std::sort(days.begin(), days.end());
        QStringList parts;
        for (int d : days)
            if (d >= 1 && d <= 7 && !parts.contains(QString::number(d)))
                parts << QString::number(d);
        return parts.isEmpty() ? QString() : QStringLiteral("每周") + parts.join(QLatin1Char(','));
    }
    case 4:
        return QStringLiteral("每月%1日").arg(r.monthDay, 2, 10, QLatin1Char('0'));
    default:
        return r.date.toString(QStringLiteral("yyyy-MM-dd"));
    }
}

namespace {
// Yields the eight values in the column order that the insert and the update share. A mode outside
// 1 to 4 is stored as 1, which agrees with reminderWhen, whose default branch gives the date.
QVariantList reminderValues(const ReminderInput& r)
{
    const int mode = r.mode >= 1 && r.mode <= 4 ? r.mode : 1;
    return {r.target, mode, reminderModeTexts().at(mode - 1), reminderWhen(r),
            r.expiry ? QStringLiteral("商品过期提醒") : QStringLiteral("库存报警提醒"), r.expiry ? QStringLiteral("2") : QStringLiteral("1"),
            r.expiry ? r.days.left(4) : QString(), adminName};
}
}  // namespace

void addReminder(const ReminderInput& r, const QString& goodsSn, const QDate& today)
{
    // The eight shared values fill the first eight placeholders, then come the day and the goods
    // code; tx_zt and tx_lb are constants in the statement.
    execSql(QStringLiteral("insert into jxc_tx (tx_dx, tx_fs, tx_fstxt, tx_sj, tx_note, tx_flag, tx_ts, a_name, tx_zt, tx_lb, tx_tjsj, g_sn) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, '0', 0, ?, ?)"),
            reminderValues(r) + QVariantList{today.toString(QStringLiteral("yyyy-MM-dd")), goodsSn});
}

void modifyReminder(qint64 id, const ReminderInput& r)
{
    // The id comes last, for the where clause. Setting tx_zt back to '0' lets a one-time reminder
    // dated today be due again.
    execSql(QStringLiteral("update jxc_tx set tx_dx = ?, tx_fs = ?, tx_fstxt = ?, tx_sj = ?, tx_note = ?, tx_flag = ?, tx_ts = ?, "
                           "a_name = ?, tx_zt = '0' where id = ?"),
            reminderValues(r) + QVariantList{id});
}

ReminderInput readReminder(qint64 id)
{
    QSqlQuery& q = openSelect(QStringLiteral("select tx_dx, tx_fs, tx_sj, tx_flag, tx_ts from jxc_tx where id = ?"), {id});
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("该提醒已被删除。"));
    }
    ReminderInput r;
    r.target = sqlText(q.value(0));
    // Text that is not a number converts to 0 and is raised to 1, so the editor gets a mode it can
    // show.
    r.mode = qBound(1, sqlText(q.value(1)).toInt(), 4);
    const QString when = sqlText(q.value(2));
    r.expiry = sqlText(q.value(3)) == QLatin1String("2");
    r.days = r.expiry ? sqlText(q.value(4)) : QStringLiteral("0");
    q.finish();
    // Today is the fallback, so the date box has a valid date for repeating reminders and for a
    // one-time text that does not parse.
    r.date = QDate::currentDate();
    if (r.mode == 1 && QDate::fromString(when, QStringLiteral("yyyy-MM-dd")).isValid())
        r.date = QDate::fromString(when, QStringLiteral("yyyy-MM-dd"));
    if (r.mode == 3)
        for (int d = 1; d <= 7; ++d)
            if (when.contains(QString::number(d)))
                r.weekdays << d;
    // Characters 2 and 3 of "每月05日" are "05", which gives 5; text without a number there gives 0
    // and is raised to 1.
    if (r.mode == 4)
        r.monthDay = qBound(1, when.mid(2, 2).toInt(), 31);
    return r;
}
