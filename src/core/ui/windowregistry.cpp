#include "core/ui/windowregistry.h"

#include <QHash>

namespace {
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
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
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}
