#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "platform/progress.h"

class QTimer;
class SoleUse;

// Backups of the open database. The main window makes one by its timer and on exit, the backup
// window by hand; each lands in a file named after the account set and the moment it was made.
//
// The copy is taken from the database itself, never by copying the file under a running program:
// SQLite through VACUUM INTO (a consistent snapshot, including what still sits in the write-ahead
// log), PostgreSQL through pg_dump (a plain SQL script of the schema in use). Either is written
// under a temporary name in the target folder and renamed at the end, so a failed backup never
// leaves a partial file under a backup's name.

inline const QString kBackupSuccessText = QStringLiteral("备份成功！备份文件保存在");
inline const QString kBackupFailedText = QStringLiteral("备份失败！");
inline const QString kRestoreDoneText = QStringLiteral("恢复完成！");
inline const QString kRestoreFailedText = QStringLiteral("恢复失败！数据库没有任何改动。");
inline const QString kRestoreQuestion = QStringLiteral("恢复将用备份文件中的数据替换当前数据库的全部数据，恢复后需要重新登录。\n\n您确定要恢复数据库吗？");
inline const QString kOthersConnectedText =
    QStringLiteral("还有其他程序正在使用该数据库，不能恢复！\n请先退出其他工作站的进销存程序和前台收银程序。");

// ztName (or an account set's name) + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QDateTime& when, const QString& setName = QString());

// Makes one backup in `folder` (the program's folder when empty), named after `setName` when given,
// else after ztName, and returns its path; every page of the file is checked first. Throws DbError
// when it failed or `progress` asked to stop (kWorkStoppedText); no file is left then.
QString makeBackupFile(const QString& folder, const QString& setName = QString(), const Progress& progress = {});

// Makes one backup in `folder` (the program's folder when empty) and tells the operator where it
// was saved, or what failed, titled "系统提示". A backup of the same name is replaced. Returns the
// backup's path, or the empty text when it failed.
QString backupDatabase(const QString& folder = {}, const Progress& progress = {});

// Whether a file name is one a backup gets: any account-set name, the moment as in backupFileName,
// ".DAT" in any case.
bool isBackupFileName(const QString& fileName);

// Deletes the backups (isBackupFileName) in `folder` last modified more than jxc_backup.back_days days before
// today's midnight; 0 days (or no setting) keeps everything. Returns the number deleted. Throws
// DbError when back_days is not a whole number.
int deleteBackupFiles(const QString& folder);

// The backup settings row jxc_backup.
struct BackupSettings {
    QString path;
    bool autoBackup = false;
    int hours = 0;  // 0: none stored
    int days = 0;
    bool onExit = false;
};
BackupSettings readBackupSettings();
// Writes the settings into the existing row (the first one, when several), or adds it when there is
// none: a failure never leaves the table without its row.
void saveBackupSettings(const BackupSettings& settings);

// Keeps other programs off the data in use, or off the account set at `setLocation`, while it is
// replaced or cleared: held() only when no other program (another workstation's back office, a
// till) has it open. On SQLite the file then stays this program's alone while the object lives
// (a program opening it meanwhile waits), its own connections untouched; on PostgreSQL the other
// programs' sessions are counted when it is made.
class DataHeldAlone {
public:
    explicit DataHeldAlone(const QString& setLocation = {});
    ~DataHeldAlone();
    DataHeldAlone(const DataHeldAlone&) = delete;
    DataHeldAlone& operator=(const DataHeldAlone&) = delete;
    bool held() const { return m_held; }

private:
    std::unique_ptr<SoleUse> m_file;
    bool m_held = false;
};

// The stages a restore names as they start (Progress::step).
inline const QString kCheckingBackupStep = QStringLiteral("正在检查备份文件…");
inline const QString kRestoringStep = QStringLiteral("正在恢复数据…");
inline const QString kRestoringSetStep = QStringLiteral("正在恢复帐套数据…");
inline const QString kUpgradingStep = QStringLiteral("正在升级数据库…");

// A backup file as its check before the restore's question found it, carried into the restore so
// a year's file is read once: the refusal (empty when it may be restored) and the file's size and
// time then. A file changed since, or never checked, is checked again by the restore.
struct CheckedBackup {
    QString path;
    QString location;  // the account set it is for; empty: the database in use
    QString refusal;
    bool checked = false;
    qint64 size = -1;
    QDateTime modified;
};

// Why the file at `path` cannot be restored into the open database: missing, the open database
// itself, no backup of this engine (SQLite: not a database, damaged, or without our tables;
// PostgreSQL: no complete plain dump of the schema in use), or other programs still using the
// same data (kOthersConnectedText). Empty when it can. The file is read aside while `progress`
// ticks; a stop asked for throws DbError (kWorkStoppedText).
CheckedBackup checkBackup(const QString& path, const Progress& progress = {});
QString restoreRefusal(const QString& path);
// Replaces the whole open database with the checked backup (checked first when it was not), then
// brings it up to date, reloads the parameters and sets the main window's backup timer by them.
// SQLite copies the backup into the open connection in one write; PostgreSQL drops and re-creates
// the schema from the dump in one transaction. Throws DbError when the backup is refused or fails;
// the database is then as it was.
void restoreDatabase(const CheckedBackup& backup, const Progress& progress = {});
void restoreDatabase(const QString& path, const Progress& progress = {});

// An account set's own database, which the program never opens: on SQLite the file at `location`,
// on PostgreSQL the database named `location` on the main connection's server, holding the schema
// in use. A set naming the database in use is backed up as the main one is.
// Makes one backup of the set in `folder`, named after `setName`, and returns its path. Throws
// DbError when it failed; no file is left then.
QString makeSetBackupFile(const QString& location, const QString& folder, const QString& setName, const Progress& progress = {});
// Why the file at `path` cannot be restored into the set: as restoreRefusal, with the programs
// that have the set open; always refused for the database in use. Empty when it can.
CheckedBackup checkSetBackup(const QString& location, const QString& path, const Progress& progress = {});
// Replaces the whole set with the checked backup (checked first when it was not), all or nothing.
// Throws DbError when the backup is refused or fails; the set is then as it was.
void restoreSetDatabase(const CheckedBackup& backup, const Progress& progress = {});

// The main window's automatic backup timer, which the backup settings switch; none in tests
// unless set.
void setMainBackupTimer(QTimer* timer);
QTimer* mainBackupTimer();
// What the program does once a restore is done: the operator logs in again.
void setAfterRestore(std::function<void()> step);
void runAfterRestore();

// Milliseconds between automatic backups for a number of hours; 0 for none (hours <= 0). Capped at
// what a timer can hold, about 24 days.
int backupTimerInterval(int hours);
// Runs the timer every `hours` hours. A running timer with the same interval keeps its count; a new
// interval starts the count afresh; hours <= 0 stops it, as a zero-interval timer would fire
// without pause.
void armBackupTimer(QTimer& timer, int hours);
// The main window's step on each activation: with backAuto "1", arms the timer for backSj hours;
// otherwise leaves it as it is.
void applyBackupSettings(QTimer& timer);
