#pragma once
#include <QList>
#include <QString>

#include "core/db/backup.h"
#include "platform/progress.h"

// Account sets: named, consistent copies of the database, listed in the catalogue jxc_xtzt of
// data/codeinfo.db. The program never switches to a set; its own connection stays on the
// database it was started on. A set on SQLite is the file jxc_<sn>.db in the sets' folder, on
// PostgreSQL the database jxc_<sn> on the same server.

struct AccountSet {
    qint64 id = 0;
    QString sn, name, note, dbName;
    bool isDefault = false, forbid = false;
};

inline const QString kBuiltInSet = QStringLiteral("100001");
inline const QString kSetInUseText =
    QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\n\n打开“备份恢复数据”窗口进行恢复操作！");
inline const QString kSetRestoreQuestion = QStringLiteral("恢复将用备份文件中的数据替换该帐套的全部数据。\n\n您确定要恢复该帐套的数据吗？");

// Where the catalogue and the SQLite sets live: data/ beside the program unless set (tests).
QString accountSetFolder();
void setAccountSetFolder(const QString& folder);
// The database a new set of number `sn` gets: jxc_<sn>, with the tag before the number when one
// is set. Test programs sharing one server set a tag of their own, as the sets' databases are
// named on the whole server; users never do.
QString accountSetDatabaseName(const QString& sn);
void setAccountSetTag(const QString& tag);

// Opens the catalogue; a missing one is created with jxc_xtzt and the set "100001" naming the
// database in use. Throws DbError.
void openCatalogue();
QList<AccountSet> accountSets();
// What the catalogue names the database in use by.
QString databaseInUse();

// Copies the database in use into a new set, then lists it: the copy is made under a temporary
// name and renamed, and the row is added last, so a failure leaves neither. Returns the refusal
// ("帐套名称必须填写！") or empty; throws DbError when the copy fails or `progress` asked to stop
// it (kWorkStoppedText), leaving no set either way.
QString addAccountSet(const QString& name, const QString& note, bool isDefault, bool forbid, const Progress& progress = {});
// The refusal, or empty when the row was written.
QString modifyAccountSet(const QString& sn, const QString& name, const QString& note, bool isDefault, bool forbid);
// "默认帐套不能删除！" / "系统内置帐套不能删除！", or empty when the row and its copy are gone.
QString deleteAccountSetRefusal(const AccountSet& set);
void deleteAccountSet(const AccountSet& set);

// Where a set's own database lives: its file in the sets' folder, or its name on the server.
QString accountSetLocation(const AccountSet& set);
// Backs the set up into `folder` under the set's name; returns the file's path. Throws DbError.
QString backupAccountSet(const AccountSet& set, const QString& folder, const Progress& progress = {});
// kSetInUseText for the set in use (the backup window restores it), else why the file cannot be
// restored into the set; empty when it can. The check carries into the restore.
CheckedBackup checkAccountSetBackup(const AccountSet& set, const QString& path, const Progress& progress = {});
QString restoreAccountSetRefusal(const AccountSet& set, const QString& path);
// Replaces the set's data with the backup, all or nothing; a check carried in is not made again
// while the file stays as it was. Throws DbError.
void restoreAccountSet(const AccountSet& set, const CheckedBackup& backup, const Progress& progress = {});
void restoreAccountSet(const AccountSet& set, const QString& path, const Progress& progress = {});
