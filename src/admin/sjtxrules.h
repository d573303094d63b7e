#pragma once
// Reminder due rule: which reminders of jxc_tx are due on a day, shared by start-up and the
// reminders window.
#include <QDate>
#include <QList>
#include <QStringList>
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

// ---- The reminder book's editor ----

// The reminder the add and modify dialogs save.
struct ReminderInput {
    QString target = QStringLiteral("全体人员");  // or an operator's name
    int mode = 1;                                  // 1 once, 2 daily, 3 weekly, 4 monthly
    bool expiry = true;                            // expiry warning, else stock alarm
    QString days;                                  // expiry: days ahead as typed
    QDate date;                                    // once
    QList<int> weekdays;                           // weekly: 1 = Monday ... 7 = Sunday
    int monthDay = 1;                              // monthly
};

// "提醒一次", "每日提醒", "每周提醒", "每月提醒": mode 1..4.
QStringList reminderModeTexts();
// tx_sj by the mode: the date, "程序启动时", "每周1,3,5" (empty without a day), "每月05日".
QString reminderWhen(const ReminderInput& r);
// Adds the reminder for the goods, added on `today` by the logged-in operator, not yet shown.
void addReminder(const ReminderInput& r, const QString& goodsSn, const QDate& today);
// Rewrites the reminder as not yet shown; its goods and the day it was added stay.
void modifyReminder(qint64 id, const ReminderInput& r);
// The stored reminder as the dialog shows it; throws DbError when it is gone.
ReminderInput readReminder(qint64 id);
