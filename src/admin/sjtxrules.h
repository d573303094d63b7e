#pragma once
// Reminder due rule: which reminders of jxc_tx are due on a day, shared by start-up and the
// reminders window.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "core/db/pagedquerymodel.h"

// Weekday numbers as the reminder editor stores them in tx_sj ("每周1,3,5"): 1 = Monday ... 7 = Sunday.
int reminderWeekday(const QDate& day);

struct ReminderCondition {
    QString sql;  // a condition on jxc_tx to put into a where clause
    QVariantList params;
};

// The reminders due at start-up for `operatorName` on `today`: addressed to everybody or to the
// operator, and daily, once on today and not yet shown, monthly on today's day of the month, or
// weekly on today's weekday. `alias` prefixes the columns ("t." or empty).
ReminderCondition remindersDueAtStart(const QString& operatorName, const QDate& today, const QString& alias = {});

// The repeating reminders the events list shows for the range from..to seen on `today`: daily
// ones always, weekly ones due today or every one once the range spans a week, monthly ones due
// today or every one once it spans more than 30 days.
ReminderCondition repeatingRemindersListed(const QDate& from, const QDate& to, const QDate& today, const QString& alias = {});

// Batches expired or expiring within a number of days: shared by the expiry query and the
// reminders' expiry page. Batches without an expiry ("0000-00") and emptied batches are left out.

struct ExpiryFilter {
    QString daysText;                             // the days box as typed
    QString goodsKey;                             // goods code, name or initials
    QString warehouseSn = QStringLiteral("-1");   // "-1": every warehouse
    QDate today = QDate::currentDate();
};

// The days box as a number: empty (or not a number) counts as 1.
int expiryDays(const QString& text);
// The last expiry month listed: the month of today + days, "yyyy-MM".
QString expiryLimit(int days, const QDate& today);

// The batches by batch row: id, g_sn, g_name, dw_name, gg_name, t_ph, t_scrq, t_yxq, t_mjph, t_sl,
// ck_name, t_jhrq, g_sccs.
PagedSelect expiryQuery(const ExpiryFilter& f);
// The same batches as " from ... where ..." over jxc_tkc t, jxc_goods g and jxc_ckxx c, for a
// list with columns of its own.
QString expirySource(const ExpiryFilter& f, QVariantList& params);
