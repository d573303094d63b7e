#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// Opening a file or a web address with the desktop's own program (the help page, the maker's web
// site, the Excel templates). Tests install a handler that records what would be opened.
namespace ShellOpen {

using Handler = std::function<bool(const QUrl& url)>;
// Installs a handler; an empty one restores the desktop's.
void setHandler(Handler handler);

// True when the desktop (or the handler) took the address.
bool open(const QUrl& url);
bool openFile(const QString& path);

// A file beside the program, e.g. "readme.htm" or "模板文件/客户模板.xls".
QString programFile(const QString& relative);

}  // namespace ShellOpen
