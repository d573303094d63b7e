#pragma once
#include <QString>

// Files on an FTP server: the attachments of contracts, shared between workstations. One call is
// one connection (passive, 10 s to connect); a folder that does not exist is never created.
struct FtpSettings {
    QString host, user, password;
    QString port;    // as stored: digits, 1..65535
    QString folder;  // under the login folder; empty for the login folder itself
    bool configured() const { return !host.trimmed().isEmpty(); }
};

// What the user is told on any failure, whatever went wrong.
inline const QString kFtpFailed = QStringLiteral("FTP连接失败！");

// ftp://host:port/folder/name with every segment percent-encoded as UTF-8; empty (and `error`
// set) for a port outside 1..65535 or a name that is not a plain file name.
QString ftpUrl(const FtpSettings& s, const QString& name, QString* error = nullptr);

class FtpClient {
public:
    virtual ~FtpClient() = default;
    // Each returns empty on success, otherwise what failed (for the log; the user sees kFtpFailed).
    // Uploading replaces a file of that name on the server.
    virtual QString upload(const FtpSettings& s, const QString& localPath, const QString& remoteName);
    // The local file is replaced only by a complete download.
    virtual QString download(const FtpSettings& s, const QString& remoteName, const QString& localPath);
};

// The client the program uses; tests put a fake in its place (nullptr restores the real one).
FtpClient& ftpClient();
void setFtpClient(FtpClient* client);
