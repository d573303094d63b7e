/*
 * Keeps the rows of jxc_xtzt in step with the databases they name: adding copies first and lists
 * after, deleting unlists first and drops after. openCatalogue has to run before the functions
 * that read or write rows, as they share one catalogue query. Backup, restore and delete compare a
 * set's dbName with databaseInUse to decide whether its database may be handled as a separate one.
 * User mistakes come back as text to show, while database failures travel as DbError.
 */
#include "admin/ztglrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/backup.h"
#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"

namespace {

// Empty means the data module's own folder, so the default is looked up on each call and not
// frozen here.
QString g_folder;
QString g_tag;

QSqlQuery& zt() { return dm()->QueryTmpZT(); }

// Values bind by position, so `params` must follow the order of the question marks. The query is
// shared, and finish() releases the statement for the next user.
void execZt(const QString& sql, const QVariantList& params = {})
{
    QSqlQuery& q = zt();
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text(), sql);
    q.finish();
}

// No set ever lacks a default: the built-in one takes it back.
void keepADefault()
{
    if (getSqlValueZT(QStringLiteral("select count(*) from jxc_xtzt where zt_default <> 0")).toInt() == 0)
        execZt(QStringLiteral("update jxc_xtzt set zt_default = 1 where zt_sn = ?"), {kBuiltInSet});
}

// Turns the bare name kept in zt_dbname into the place the store works on, so rows hold no folder
// path.
QString setTarget(const QString& dbName)
{
    return DataFile::store().setLocation(accountSetFolder(), dbName);
}

}  // namespace

QString accountSetFolder() { return g_folder.isEmpty() ? TF_DataModule::dataFolder() : g_folder; }
void setAccountSetFolder(const QString& folder) { g_folder = folder; }
QString accountSetDatabaseName(const QString& sn) { return DataFile::store().setDatabaseName(g_tag + sn); }
void setAccountSetTag(const QString& tag) { g_tag = tag; }

QString databaseInUse()
{
    return DataFile::store().nameInUse();
}

void openCatalogue()
{
    // SQLite creates a missing file but not a missing folder, so the folder has to come first.
    QDir().mkpath(accountSetFolder());
    dm()->openZt(QDir(accountSetFolder()).filePath(QStringLiteral("codeinfo.db")));
    execZt(QStringLiteral("create table if not exists jxc_xtzt (id integer primary key autoincrement, zt_sn varchar(8), "
                          "zt_name varchar(32), zt_default integer not null default 0, zt_forbid integer not null default 0, "
                          "zt_note varchar(32), zt_dbname varchar(128), zt_dbpwd varchar(16))"));
    // Tests for rows, not for a new table, so an emptied catalogue gets its built-in set back too.
    if (getSqlValueZT(QStringLiteral("select count(*) from jxc_xtzt")).toInt() == 0)
        execZt(QStringLiteral("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                              "values (?, ?, 1, 0, '', ?, '')"),
               {kBuiltInSet, QStringLiteral("系统帐套"), databaseInUse()});
}

QList<AccountSet> accountSets()
{
    QList<AccountSet> sets;
    QSqlQuery& q = zt();
    // The column order matches the order of AccountSet's members, as the rows are filled in by
    // position below.
    if (!q.exec(QStringLiteral("select id, zt_sn, zt_name, zt_note, zt_dbname, zt_default, zt_forbid from jxc_xtzt order by id")))
        throw DbError(q.lastError().text());
    while (q.next())
        sets << AccountSet{q.value(0).toLongLong(), sqlText(q.value(1)), sqlText(q.value(2)), sqlText(q.value(3)), sqlText(q.value(4)),
                           q.value(5).toInt() != 0, q.value(6).toInt() != 0};
    q.finish();
    return sets;
}

QString addAccountSet(const QString& nameArg, const QString& noteArg, bool isDefault, bool forbid, const Progress& progress)
{
    // Cut to the width of the varchar(32) column after trimming and filtering: of 40 remaining
    // characters the first 32 are kept.
    const QString name = filterStr2(nameArg.trimmed()).left(32);
    const QString note = filterStr2(noteArg.trimmed()).left(32);
    if (name.isEmpty())
        return QStringLiteral("帐套名称必须填写！");
    const QString sn = getNewSnZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    const QString dbName = accountSetDatabaseName(sn);
    const QString target = setTarget(dbName);
    // Copying before the catalogue is touched means that a failed or stopped copy leaves the
    // present default as it was.
    DataFile::store().copyInto(target, progress);
    try {
        if (isDefault)
            execZt(QStringLiteral("update jxc_xtzt set zt_default = 0"));
        execZt(QStringLiteral("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                              "values (?, ?, ?, ?, ?, ?, '')"),
               {sn, name, isDefault ? 1 : 0, forbid ? 1 : 0, note, dbName});
    } catch (const DbError&) {
        // The copy without its row would be a set nobody can see.
        DataFile::store().drop(target);
        throw;
    }
    return {};
}

QString modifyAccountSet(const QString& sn, const QString& nameArg, const QString& noteArg, bool isDefault, bool forbid)
{
    const QString name = filterStr2(nameArg.trimmed()).left(32);
    if (name.isEmpty())
        return QStringLiteral("帐套名称必须填写！");
    // Clearing the flag everywhere first leaves this set as the one default.
    if (isDefault)
        execZt(QStringLiteral("update jxc_xtzt set zt_default = 0"));
    execZt(QStringLiteral("update jxc_xtzt set zt_name = ?, zt_note = ?, zt_default = ?, zt_forbid = ? where zt_sn = ?"),
           {name, filterStr2(noteArg.trimmed()).left(32), isDefault ? 1 : 0, forbid ? 1 : 0, sn});
    // Unticking the default on set 100002 leaves a count of 0, so 100001 takes it; unticking it on
    // 100001 itself is undone at once.
    keepADefault();
    return {};
}

QString deleteAccountSetRefusal(const AccountSet& set)
{
    if (set.isDefault)
        return QStringLiteral("默认帐套不能删除！");
    if (set.sn == kBuiltInSet)
        return QStringLiteral("系统内置帐套不能删除！");
    return {};
}

// Does not ask for the refusal itself: callers must have had an empty deleteAccountSetRefusal
// first.
void deleteAccountSet(const AccountSet& set)
{
    execZt(QStringLiteral("delete from jxc_xtzt where id = ?"), {set.id});
    // A set naming the database in use loses its row only; dropping the database would pull it
    // from under the running program.
    if (set.dbName != databaseInUse())
        DataFile::store().drop(setTarget(set.dbName));
    keepADefault();
}

QString accountSetLocation(const AccountSet& set) { return setTarget(set.dbName); }

QString backupAccountSet(const AccountSet& set, const QString& folder, const Progress& progress)
{
    if (set.dbName == databaseInUse())
        return makeBackupFile(folder, set.name, progress);
    return makeSetBackupFile(accountSetLocation(set), folder, set.name, progress);
}

CheckedBackup checkAccountSetBackup(const AccountSet& set, const QString& path, const Progress& progress)
{
    if (set.dbName == databaseInUse())
        return CheckedBackup{path, accountSetLocation(set), kSetInUseText, true};
    return checkSetBackup(accountSetLocation(set), path, progress);
}

QString restoreAccountSetRefusal(const AccountSet& set, const QString& path) { return checkAccountSetBackup(set, path).refusal; }

void restoreAccountSet(const AccountSet& set, const CheckedBackup& backup, const Progress& progress)
{
    // Tested again because a CheckedBackup need not come from checkAccountSetBackup; the overload
    // by path builds one itself.
    if (set.dbName == databaseInUse())
        throw DbError(kSetInUseText);
    restoreSetDatabase(backup, progress);
}

void restoreAccountSet(const AccountSet& set, const QString& path, const Progress& progress)
{
    restoreAccountSet(set, CheckedBackup{path, accountSetLocation(set)}, progress);
}
