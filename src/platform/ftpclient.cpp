/*
 * Moves one file per call between the local disk and an FTP server through libcurl. Both
 * directions build the address with ftpUrl first, so a bad setting fails before any connection,
 * then open the local file and give transfer a lambda that adds the direction's options to the
 * shared ones. Errors travel back as text, and an empty string means success.
 */
#include "platform/ftpclient.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <functional>
#include <mutex>

namespace {

FtpClient* g_client = nullptr;

void initCurl()
{
    // curl's global setup has to come before its other calls; call_once keeps it to a single run
    // even when first transfers start on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString encoded(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

size_t readFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 n = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
    // Returning 0 would tell curl that the file has ended, so a read error needs the separate
    // abort code.
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

size_t writeFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 n = static_cast<QSaveFile*>(file)->write(buffer, static_cast<qint64>(size * count));
    // curl takes a count that differs from the one it passed as a write error, so 0 ends the
    // transfer.
    return n < 0 ? 0 : static_cast<size_t>(n);
}

// One transfer on its own handle; `setup` sets the direction.
QString transfer(const QString& url, const FtpSettings& s, const std::function<void(CURL*)>& setup)
{
    initCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("no FTP handle");
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray u = url.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // A server that stops answering mid-transfer fails too, instead of holding the window.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    // Otherwise curl may use signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    setup(curl);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return {};
    // The buffer holds curl's detailed message but can stay empty; then the general text for the
    // code is used.
    return QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
}

}  // namespace

QString ftpUrl(const FtpSettings& s, const QString& name, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString portText = s.port.trimmed().isEmpty() ? QStringLiteral("21") : s.port.trimmed();
    bool ok = false;
    const int port = portText.toInt(&ok);
    // toInt accepts a sign, so "+21" would pass as 21; the test of the first character refuses it.
    if (!ok || port < 1 || port > 65535 || !portText.front().isDigit())
        return fail(QStringLiteral("bad port ") + s.port);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return fail(QStringLiteral("not a file name: ") + name);
    const QString host = s.host.trimmed();
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@')))
        return fail(QStringLiteral("bad host ") + host);
    QString path;
    // Empty parts are skipped: "/a//b c/" becomes "a/b%20c/", and an empty folder adds nothing,
    // leaving the login folder.
    for (const QString& part : s.folder.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += encoded(part) + QLatin1Char('/');
    // Path and name go in with one call, so a "%20" in the path is not taken for a place marker
    // when the name is filled in.
    return QStringLiteral("ftp://%1:%2/%3%4").arg(host).arg(port).arg(path, encoded(name));
}

QString FtpClient::upload(const FtpSettings& s, const QString& localPath, const QString& remoteName)
{
    QString error;
    const QString url = ftpUrl(s, remoteName, &error);
    if (url.isEmpty())
        return error;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return transfer(url, s, [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, &file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    });
}

QString FtpClient::download(const FtpSettings& s, const QString& remoteName, const QString& localPath)
{
    QString error;
    const QString url = ftpUrl(s, remoteName, &error);
    if (url.isEmpty())
        return error;
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QString failed = transfer(url, s, [&](CURL* curl) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    });
    // QSaveFile writes to a temporary file until commit, so cancelling leaves an existing local
    // file as it was.
    if (!failed.isEmpty()) {
        file.cancelWriting();
        return failed;
    }
    return file.commit() ? QString() : file.errorString();
}

FtpClient& ftpClient()
{
    static FtpClient real;
    return g_client ? *g_client : real;
}

// The pointer is kept without ownership: the client must stay alive until another one or nullptr
// is set.
void setFtpClient(FtpClient* client) { g_client = client; }
