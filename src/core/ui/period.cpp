/*
 * Turns a named period into a pair of dates and offers those periods as a menu that fills two date
 * pickers. makePeriodButton wraps makePeriodMenu, whose items call periodRange when clicked, write
 * both pickers and then call the list's own rerun. Nothing is kept between clicks, and both dates
 * of a range belong to it.
 */
#include "core/ui/period.h"

#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

QPair<QDate, QDate> periodRange(Period period, const QDate& today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    // Counting from the first of the month avoids shortening the day: 2024-03-15 gives 2024-02-01,
    // and a January date gives 1 December of the year before.
    const QDate previousMonthStart = monthStart.addMonths(-1);
    switch (period) {
    case Period::Today:
        return {today, today};
    case Period::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case Period::DayBefore:
        return {today.addDays(-2), today.addDays(-2)};
    case Period::LastSevenDays:
        return {today.addDays(-7), today};
    case Period::LastMonth:
        return {previousMonthStart, today};
    case Period::ThisMonth:
        return {monthStart, today};
    case Period::PreviousMonth:
        // The day before this month's first is the last day of the previous month, whatever its
        // length: for 2024-03-15 the range is 2024-02-01 to 2024-02-29.
        return {previousMonthStart, monthStart.addDays(-1)};
    case Period::AllTime:
        return {QDate(2010, 1, 1), today};
    case Period::LastSixMonths:
        return {monthStart.addMonths(-6), today};
    case Period::LastTwelveMonths:
        return {monthStart.addMonths(-12), today};
    }
    // Reached only by a value that is none of the enumerators.
    return {today, today};
}

QMenu* makePeriodMenu(QWidget* parent, QDateEdit* from, QDateEdit* to, const std::function<void()>& rerun, bool withMonths)
{
    auto* menu = new QMenu(parent);
    // A null text marks a separator. Its period is a filler and must not be one of the two month
    // periods, or the filter below would drop the separator.
    const std::pair<const char*, Period> items[] = {
        {"今天(&T)", Period::Today},         {"昨天(&U)", Period::Yesterday},         {"前天(&V)", Period::DayBefore},
        {nullptr, Period::Today},            {"最近七天(&W)", Period::LastSevenDays}, {"最近一月(&X)", Period::LastMonth},
        {nullptr, Period::Today},            {"本月(&Y)", Period::ThisMonth},         {"上月(&Z)", Period::PreviousMonth},
        {"最近6个月(&6)", Period::LastSixMonths}, {"最近12个月(&1)", Period::LastTwelveMonths},
        {"所有时间(&A)", Period::AllTime},
    };
    for (const auto& [text, period] : items) {
        if (!withMonths && (period == Period::LastSixMonths || period == Period::LastTwelveMonths))
            continue;
        if (!text) {
            menu->addSeparator();
            continue;
        }
        const Period p = period;
        QObject::connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, menu, [=] {
            // The range is worked out at the click, so a program left running past midnight uses
            // the new day. The rerun comes last because it has to find both pickers set.
            const auto range = periodRange(p, QDate::currentDate());
            from->setDate(range.first);
            to->setDate(range.second);
            rerun();
        });
    }
    return menu;
}

QToolButton* makePeriodButton(QWidget* parent, QDateEdit* from, QDateEdit* to, const std::function<void()>& rerun, bool withMonths)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnPeriod"));
    button->setText(QStringLiteral("▼"));
    button->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent because setMenu does not take ownership.
    button->setMenu(makePeriodMenu(button, from, to, rerun, withMonths));
    return button;
}
