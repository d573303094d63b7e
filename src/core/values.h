#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// The small conversions every rule file needs, in one place.

// A number read from SQL; NULL reads as 0.
inline double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A day as the tables store it, yyyy-MM-dd.
inline QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
inline QString today() { return day(QDate::currentDate()); }
