#pragma once
#include <QDateTime>
#include <QString>

class QTimer;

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

// ztName + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QDateTime& when);

// Makes one backup in `folder` (the program's folder when empty) and tells the operator where it
// was saved, or what failed, titled "系统提示". A backup of the same name is replaced. Returns the
// backup's path, or the empty text when it failed.
QString backupDatabase(const QString& folder = {});

// Deletes the ".DAT" files in `folder` last modified more than jxc_backup.back_days days before
// today's midnight; 0 days (or no setting) keeps everything. Returns the number deleted. Throws
// DbError when back_days is not a whole number.
int deleteBackupFiles(const QString& folder);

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
