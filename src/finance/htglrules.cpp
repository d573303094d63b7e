/*
 * Keeps contracts in jxc_htgl and one row of FTP settings in jxc_ftpcs, and moves attachments
 * between the chosen file, a local folder per contract type and the server. Saving runs in a fixed
 * order: checks, local copy, database row, upload, so that a refusal before the row is written
 * leaves the table untouched. Fetching goes the other way: the row gives the file name, and the
 * present settings, not the marker stored in ht_path, decide whether the file is downloaded.
 */
#include "finance/htglrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ui/htgl.h"
#include "platform/dberror.h"

FtpSettings readFtpSettings()
{
    // With no settings row, s keeps its default values; callers ask configured() before they use
    // it.
    FtpSettings s;
    QSqlQuery& q = openSelect(QStringLiteral("select ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder from jxc_ftpcs order by id limit 1"));
    if (q.next())
        s = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    q.finish();
    return s;
}

QString saveFtpSettings(const FtpSettings& s)
{
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("IP地址必须填写！");
    if (s.user.trimmed().isEmpty())
        return QStringLiteral("用户名必须填写！");
    if (s.password.isEmpty() || s.port.isEmpty())
        return QStringLiteral("密码、端口号必须填写！");
    const QString port = s.port.trimmed();
    bool ok = false;
    const int n = port.toInt(&ok);
    // The tests lean on their order: blank text fails toInt, so front() is not reached on an empty
    // string. toInt accepts a sign, hence the digit test: "+21" parses as 21 but is refused, as
    // are "0" and "65536".
    if (!ok || n < 1 || n > 65535 || !port.front().isDigit())
        return QStringLiteral("端口号必须是1到65535之间的数字！");
    try {
        // Both statements share one transaction, so a failed insert brings the deleted row back.
        runInTransaction([&] {
            execSql(QStringLiteral("delete from jxc_ftpcs"));
            execSql(QStringLiteral("insert into jxc_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder) values (?,?,?,?,?)"),
                    {s.host.trimmed(), s.user.trimmed(), s.password.trimmed(), port, s.folder.trimmed()});
        });
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

bool contractFileNamed(const QString& type, const QString& fileName)
{
    return !getSqlVariant(QStringLiteral("select ht_sn from jxc_htgl where ht_type=? and ht_fjname=? limit 1"), {type, fileName}).isNull();
}

ContractOutcome saveContract(const ContractInput& c)
{
    ContractOutcome out;
    auto refuse = [&out](const QString& m) {
        out.message = m;
        return out;
    };
    if (c.partner.isEmpty())
        return refuse(QStringLiteral("必须选择合同单位！"));
    // Emptiness and length are tested on the filtered name because that is the text stored.
    const QString name = filterStr2(c.name.trimmed());
    if (name.isEmpty())
        return refuse(QStringLiteral("合同名称必须填写！"));
    if (name.size() > 50)
        return refuse(QStringLiteral("合同名称不能超过50个字！"));
    if (c.uSn.isEmpty())
        return refuse(QStringLiteral("请选择经办人！"));

    const FtpSettings ftp = readFtpSettings();
    const QString fileName = c.attachment.isEmpty() ? QString() : QFileInfo(c.attachment).fileName();
    const QString folder = contractFolder(c.type);
    if (!fileName.isEmpty() && c.copy) {
        // The copy comes first: a row must not name a file that is not there.
        const QString target = QDir(folder).filePath(fileName);
        // canonicalFilePath resolves links and is empty for a missing file. When the chosen file
        // already is the target, copying must be skipped, since the removal below would delete the
        // only source.
        const QString from = QFileInfo(c.attachment).canonicalFilePath();
        const bool same = !from.isEmpty() && from == QFileInfo(target).canonicalFilePath();
        if (!same) {
            QString why;
            // QFile::copy does not overwrite, so an existing target has to go first. The chain
            // stops at the first failing step and leaves its path in why for the message.
            if (!QDir().mkpath(folder))
                why = folder;
            else if (QFile::exists(target) && !QFile::remove(target))
                why = target;
            else if (!QFile::copy(c.attachment, target))
                why = c.attachment;
            if (!why.isEmpty())
                return refuse(QStringLiteral("合同附件复制失败：") + why);
        }
    }
    const QString path = ftp.configured() ? kFtpPathMarker : (fileName.isEmpty() ? QString() : folder);
    const QString jm = getJm(name).left(32);
    const QString note = filterStr2(c.note);
    try {
        if (c.htSn.isEmpty()) {
            out.htSn = saveWithNewSn(QStringLiteral("jxc_htgl"), QStringLiteral("ht_sn"), [&](const QString& sn) {
                insertRow(QStringLiteral("jxc_htgl"),
                          {{"ht_sn", sn}, {"ht_rq", c.date}, {"ht_name", name}, {"ht_fjname", fileName}, {"ht_path", path}, {"u_sn", c.uSn},
                           {"ht_jm", jm}, {"ghs_sn", c.partner}, {"ht_note", note}, {"ht_type", c.type}, {"gl_djh", QString()}});
            });
        } else {
            out.htSn = c.htSn;
            // Without a new file the update leaves out ht_fjname and ht_path, so the earlier
            // attachment stays linked.
            if (fileName.isEmpty())
                execSql(QStringLiteral("update jxc_htgl set ht_rq=?, ht_name=?, u_sn=?, ht_jm=?, ghs_sn=?, ht_note=? where ht_sn=?"),
                        {c.date, name, c.uSn, jm, c.partner, note, c.htSn});
            else
                execSql(QStringLiteral("update jxc_htgl set ht_rq=?, ht_name=?, u_sn=?, ht_jm=?, ghs_sn=?, ht_note=?, ht_fjname=?, ht_path=? "
                                       "where ht_sn=?"),
                        {c.date, name, c.uSn, jm, c.partner, note, fileName, path, c.htSn});
        }
    } catch (const DbError& e) {
        return refuse(e.message());
    }
    out.ok = true;
    // The saved row stays when the upload fails: the user is told and may save it again.
    if (!fileName.isEmpty() && ftp.configured() && !ftpClient().upload(ftp, c.attachment, fileName).isEmpty()) {
        // ok is already true here, so the caller must look at uploadFailed as well.
        out.uploadFailed = true;
        out.message = kFtpFailed;
    }
    return out;
}

QString contractAttachment(const QString& htSn, QString* fetchError)
{
    QString type, path, name;
    QSqlQuery& q = openSelect(QStringLiteral("select ht_type, ht_path, ht_fjname from jxc_htgl where ht_sn=?"), {htSn});
    if (q.next()) {
        type = q.value(0).toString();
        path = q.value(1).toString();
        name = q.value(2).toString();
    }
    q.finish();
    // An empty name covers both an unknown contract number and a contract without an attachment.
    if (name.isEmpty())
        return {};
    const FtpSettings ftp = readFtpSettings();
    if (!ftp.configured())
        return QDir(path).filePath(name);
    const QString folder = contractFolder(type);
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath(name);
    const QString failed = ftpClient().download(ftp, name, local);
    // Written only when a download was tried; the earlier returns leave the caller's string as it
    // was.
    if (fetchError)
        *fetchError = failed.isEmpty() ? QString() : kFtpFailed;
    return local;
}
