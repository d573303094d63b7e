#pragma once
// Reminder due rule: which reminders of jxc_tx are due on a day, shared by start-up and the
// reminders window.
#include <QDate>
#include <QString>
#include <QVariantList>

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
