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

// The one instance of a window class that every opener shows: made on first use with `parent`
// and kept, so its controls hold their contents between showings. A kept window that was
// deleted (its parent went) is made again.
QDialog* windowOnce(const QString& windowClass, QWidget* parent);
// The kept instance, or null when none was made.
QDialog* windowInstance(const QString& windowClass);
// Deletes every kept window (a new login database, the end of a test).
void forgetWindows();
