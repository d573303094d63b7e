#pragma once
#include <QDialog>
#include <QString>
#include <functional>

// The windows the back office can open, by class name. Each subsystem registers its windows;
// the main window shows a function whose window is not registered as disabled.
using WindowFactory = std::function<QDialog*(QWidget* parent)>;
void registerWindow(const QString& windowClass, WindowFactory factory);
bool isWindowAvailable(const QString& windowClass);
QDialog* createWindow(const QString& windowClass, QWidget* parent);
