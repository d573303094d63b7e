/*
 * Maps class names to factories, so windows can be opened by name without their headers.
 * createWindow makes a new one each time, while windowOnce keeps one per name until forgetWindows.
 */
#include "core/ui/windowregistry.h"

#include <QHash>
#include <QPointer>

#include "platform/screenfit.h"

namespace {
// A static inside the function exists from the first call, so registration can run during static
// initialisation.
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
    return map;
}

QHash<QString, QPointer<QDialog>>& kept()
{
    static QHash<QString, QPointer<QDialog>> map;
    return map;
}
}  // namespace

void registerWindow(const QString& windowClass, WindowFactory factory)
{
    factories().insert(windowClass, std::move(factory));
}

bool isWindowAvailable(const QString& windowClass)
{
    return factories().contains(windowClass);
}

QDialog* createWindow(const QString& windowClass, QWidget* parent)
{
    auto it = factories().constFind(windowClass);
    if (it == factories().constEnd())
        return nullptr;
    // Every window opens whole on the screen it is given, however large it was laid out.
    QDialog* window = (*it)(parent);
    if (window)
        fitToScreen(window);
    return window;
}

QDialog* windowOnce(const QString& windowClass, QWidget* parent)
{
    QPointer<QDialog>& slot = kept()[windowClass];
    // The QPointer turns null when its window is deleted, so the next call makes a new one.
    if (!slot)
        slot = createWindow(windowClass, parent);
    return slot;
}

QDialog* windowInstance(const QString& windowClass)
{
    return kept().value(windowClass);
}

void forgetWindows()
{
    // Deleting one window may delete others it owns; their pointers then turn null, and deleting
    // null does nothing.
    const auto windows = kept();
    kept().clear();
    for (const QPointer<QDialog>& w : windows)
        delete w.data();
}
