/*
 * Keeps the shared supplier and customer lists and changes the rows of jxc_htgl. Each list is one
 * object for the whole process: a window may put its own statement and values into it, and the
 * open functions run whatever it holds at that moment. deleteHt works in the database first and
 * touches the attachment last, so a database error leaves the file in place.
 */
#include "core/ui/htgl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/db/dcomm.h"

namespace {

// Stands in ht_path in place of a folder, so it must equal the stored text exactly for deleteHt to
// leave such rows' attachments alone.
const QString kFtpPath = QStringLiteral("远程FTP服务器");

// Fills in the default only while the statement is empty, so one set by a window survives later
// calls.
SharedList& initial(SharedList& list, const char* sql)
{
    if (list.sql.isEmpty())
        list.sql = QString::fromUtf8(sql);
    return list;
}

// Canonical paths have ".." and links resolved, so "khht/../a.txt" does not count as inside khht.
// The added slash keeps a folder "khht2" from matching "khht". A file or folder that does not
// exist gives an empty path and therefore false.
bool insideFolder(const QString& file, const QString& folder)
{
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    return !dir.isEmpty() && !path.isEmpty() && path.startsWith(dir + QLatin1Char('/'));
}

}  // namespace

SharedList& Q_Ghsxx()
{
    static SharedList list;
    return initial(list, "select a.*, b.u_name from jxc_ghsxx a left join jxc_user b on a.u_sn=b.u_sn order by a.id");
}

SharedList& Q_Khxx()
{
    static SharedList list;
    return initial(list, "select a.*, b.kt_name from jxc_khxx a left join jxc_khtype b on a.kt_sn=b.kt_sn order by a.id");
}

void openGhsxx()
{
    SharedList& l = Q_Ghsxx();
    openQuery(l.model, l.sql, l.params);
}

void openKhxx()
{
    SharedList& l = Q_Khxx();
    openQuery(l.model, l.sql, l.params);
}

QString contractFolder(const QString& htType)
{
    // Any type other than "kh" gets the supplier folder.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(htType == QLatin1String("kh") ? QStringLiteral("khht") : QStringLiteral("ghsht"));
}

void deleteHt(const QString& htSn)
{
    QString folder, name;
    // Read before the row is deleted, as the file's place is known only from it. A remote
    // attachment finds no row here, so both texts stay empty and no file is removed.
    QSqlQuery& q = openSelect(QStringLiteral("select ht_path, ht_fjname from jxc_htgl where ht_path<>? and ht_sn=?"), {kFtpPath, htSn});
    if (q.next()) {
        folder = q.value(0).toString();
        name = q.value(1).toString();
    }
    q.finish();
    // Must come before the search for other users of the file, which would otherwise find this
    // very contract and keep the file for good.
    execSql(QStringLiteral("delete from jxc_htgl where ht_sn=?"), {htSn});
    if (folder.isEmpty() || name.isEmpty())
        return;
    // A second contract saved on the same file name shares the attachment.
    if (!getSqlVariant(QStringLiteral("select ht_sn from jxc_htgl where ht_path=? and ht_fjname=? limit 1"), {folder, name}).isNull())
        return;
    const QString path = QDir(folder).filePath(name);
    // The stored folder is only data: nothing outside the program's contract folders is removed.
    if (insideFolder(path, contractFolder(QStringLiteral("ghs"))) || insideFolder(path, contractFolder(QStringLiteral("kh"))))
        QFile::remove(path);
}

void setHtDjh(const QString& htSn, const QString& partnerSn, const QString& djh)
{
    execSql(QStringLiteral("update jxc_htgl set ghs_sn=?,gl_djh=? where ht_sn=?"), {partnerSn, djh, htSn});
}
