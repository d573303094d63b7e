/*
 * Sends files and web addresses alike through open(), where an installed handler takes the place
 * of the desktop.
 */
#include "platform/shellopen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

namespace {
ShellOpen::Handler& handler()
{
    // Built on first use, so it is ready even for a call during static initialisation.
    static ShellOpen::Handler h;
    return h;
}
}  // namespace

namespace ShellOpen {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool open(const QUrl& url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path)
{
    return open(QUrl::fromLocalFile(path));
}

QString programFile(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

}  // namespace ShellOpen
