#pragma once
#include <QString>

#include "platform/ftpclient.h"

// Rules of the contracts (jxc_htgl) and the FTP settings (jxc_ftpcs). An attachment is copied into
// the contract folder of its kind before the row is written, and uploaded afterwards when a
// server is set; the row then names the server ("远程FTP服务器") in ht_path.

inline const QString kFtpPathMarker = QStringLiteral("远程FTP服务器");

FtpSettings readFtpSettings();
// Replaces the settings row; a refusal text, or empty when saved.
QString saveFtpSettings(const FtpSettings& s);

struct ContractInput {
    QString htSn;  // empty: a new contract
    QString type = QStringLiteral("ghs");  // ghs / kh
    QString partner;
    QString date;  // yyyy-MM-dd
    QString name;
    QString uSn;
    QString note;
    QString attachment;  // the chosen file's full path; empty keeps the attachment (or none)
    bool copy = true;    // false: the user kept the file of that name already in the folder
};

struct ContractOutcome {
    bool ok = false;
    QString message;  // a refusal or failure; on an upload failure kFtpFailed with ok true
    QString htSn;
    bool uploadFailed = false;
};

// Whether a contract of that kind already names the file (the question "该合同已经存在，是否覆盖？").
bool contractFileNamed(const QString& type, const QString& fileName);
ContractOutcome saveContract(const ContractInput& c);

// The local copy of a contract's attachment to open: with a server set it is fetched into the
// contract folder first (`fetchError` set on failure; an older copy may still be there).
// Empty when the contract names no attachment.
QString contractAttachment(const QString& htSn, QString* fetchError = nullptr);
