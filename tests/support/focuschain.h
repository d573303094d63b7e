#pragma once
#include <QStringList>
#include <QTabBar>
#include <QWidget>

// The name a test knows a field by: its own, or its compound widget's (a date box's inner edit);
// "tabs" for a tab bar.
inline QString fieldName(QWidget* w)
{
    if (qobject_cast<QTabBar*>(w))
        return QStringLiteral("tabs");
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// What Tab visits from the window's focused field once round, as Qt walks the chain: fields that
// take Tab, shown, enabled and not standing in for another.
inline QStringList tabChain(QWidget* window)
{
    QWidget* start = window->focusWidget();
    QStringList names;
    if (!start)
        return names;
    QWidget* w = start;
    do {
        names << fieldName(w);
        do {
            w = w->nextInFocusChain();
        } while (w != start
                 && !((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window)
                      && w->isEnabled() && w != window));
    } while (w != start && names.size() < 200);
    return names;
}
