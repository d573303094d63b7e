#pragma once
#include <QDate>
#include <QPair>
#include <functional>

class QDateEdit;
class QMenu;
class QToolButton;
class QWidget;

// The date ranges every list offers in its period menu, in menu order.
enum class Period { Today, Yesterday, DayBefore, LastSevenDays, LastMonth, ThisMonth, PreviousMonth, AllTime, LastSixMonths, LastTwelveMonths };
QPair<QDate, QDate> periodRange(Period period, const QDate& today);

// The period menu ("今天(&T)" ... "所有时间(&A)"): each item sets both pickers to its range and runs
// `rerun`, so every list filters its period alike. `withMonths` adds "最近6个月(&6)" and
// "最近12个月(&1)" (from the first day of the month six or twelve months back) before "所有时间(&A)".
QMenu* makePeriodMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, const std::function<void()>& rerun, bool withMonths = false);
// The same menu behind a small drop-down button for a filter row.
QToolButton* makePeriodButton(QWidget* parent, QDateEdit* from, QDateEdit* to, const std::function<void()>& rerun, bool withMonths = false);
