#include "core/db/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/sysupdate.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/databasestore.h"
#include "platform/inusemark.h"
#include "platform/prompt.h"

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString backupFolder(const QString& folder)
{
    QString f = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    // Callers written for the Windows layout end the folder with a backslash.
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    return f;
}


// A copy that only sits in the page cache is lost with the power; the backup is for that day.
void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw DbError(QStringLiteral("无法写入备份文件：%1").arg(native(path)));
}

// Backs up the database at `location` (the one in use when empty) into `target`.
void makeBackup(const QString& folder, const QString& target, const QString& location = {}, const Progress& progress = {})
{
    if (location.isEmpty() && inTransaction())
        throw DbError(QStringLiteral("数据库正在保存其他数据，请稍后再备份。"));

    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("备份文件夹不存在：%1").arg(native(folder)));

    // VACUUM INTO wants a file that is missing or empty; an empty temporary file is both unique and allowed.
    QTemporaryFile temp(QDir(folder).filePath(QFileInfo(target).fileName() + QStringLiteral(".XXXXXX.part")));
    if (!temp.open())
        throw DbError(QStringLiteral("无法在备份文件夹中写入文件：%1\n%2").arg(native(folder), temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    // A copy of damaged pages would pass for a good backup: every page of the data in use is
    // checked as the copy is made, and the copy kept only when they hold together.
    const auto copy = [&] { DataFile::store().writeBackup(tempPath, location, progress); };
    if (location.isEmpty())
        DataFile::checkEveryPage(progress, copy);
    else
        copy();

    if (QFileInfo(tempPath).size() <= 0)
        throw DbError(QStringLiteral("备份文件为空：%1").arg(native(tempPath)));
    flushToDisk(tempPath);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tempPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec)
        throw DbError(QStringLiteral("无法保存备份文件：%1\n%2").arg(native(target), QString::fromLocal8Bit(ec.message().c_str())));
    // The temporary file object removes what is left under its name when the copy failed.
}


QPointer<QTimer> g_mainBackupTimer;
std::function<void()> g_afterRestore;
}  // namespace

QString backupFileName(const QDateTime& when, const QString& setName)
{
    return (setName.isNull() ? ztName : setName) + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

QString makeBackupFile(const QString& folderArg, const QString& setName, const Progress& progress)
{
    const QString folder = backupFolder(folderArg);
    const QString target = QDir(folder).filePath(backupFileName(QDateTime::currentDateTime(), setName));
    try {
        makeBackup(folder, target, {}, progress);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(QString::fromLocal8Bit(e.what()));
    }
    return target;
}

QString backupDatabase(const QString& folderArg, const Progress& progress)
{
    QString target;
    try {
        target = makeBackupFile(folderArg, QString(), progress);
    } catch (const DbError& e) {
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + e.message());
        return {};
    }
    Prompt::info(kBackupSuccessText + native(target));
    return target;
}

int deleteBackupFiles(const QString& folder)
{
    QString text = getSqlValue(QStringLiteral("select back_days from jxc_backup order by id")).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("0");
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("备份保留天数不是整数：%1").arg(text));
    // A negative count would make every backup "old"; like 0 it keeps them all.
    if (days <= 0)
        return 0;

    const QDateTime cutoff(QDate::currentDate().addDays(-days), QTime(0, 0));
    const QFileInfoList files = QDir(backupFolder(folder)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    // Other .DAT files may share the folder; only what a backup is named goes.
    for (const QFileInfo& file : files)
        if (isBackupFileName(file.fileName()) && file.lastModified() < cutoff && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    return deleted;
}

bool isBackupFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\d\\d(_\\d\\d){5}\\.DAT$"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

BackupSettings readBackupSettings()
{
    BackupSettings s;
    QSqlQuery& q = openSelect(QStringLiteral("select back_path, back_auto, back_sj, back_days, back_exit from jxc_backup order by id"));
    if (q.next()) {
        s.path = sqlText(q.value(0));
        s.autoBackup = sqlText(q.value(1)) == QLatin1String("1");
        s.hours = sqlText(q.value(2)).toInt();
        s.days = sqlText(q.value(3)).toInt();
        s.onExit = sqlText(q.value(4)) == QLatin1String("1");
    }
    q.finish();
    return s;
}

void saveBackupSettings(const BackupSettings& s)
{
    const QVariant hours = s.hours > 0 ? QVariant(s.hours) : QVariant(QMetaType(QMetaType::Int));
    const QVariantList values{s.path, s.autoBackup ? 1 : 0, hours, s.days, s.onExit ? 1 : 0};
    runInTransaction([&] {
        const QString id = getSqlValue(QStringLiteral("select min(id) from jxc_backup"));
        if (id.isEmpty()) {
            execSql(QStringLiteral("insert into jxc_backup (back_path, back_auto, back_sj, back_days, back_exit) values (?, ?, ?, ?, ?)"), values);
            return;
        }
        execSql(QStringLiteral("update jxc_backup set back_path = ?, back_auto = ?, back_sj = ?, back_days = ?, back_exit = ? where id = ?"),
                values + QVariantList{id.toLongLong()});
    });
}

DataHeldAlone::DataHeldAlone(const QString& setLocation)
{
    DatabaseStore::Hold hold = DataFile::store().holdAlone(setLocation);
    m_file = std::move(hold.file);
    m_held = hold.held;
}

DataHeldAlone::~DataHeldAlone() = default;

namespace {

// The data in use is restored only through restoreDatabase, which brings the program along.
const QString kSetIsInUseText = QStringLiteral("该帐套就是当前正在使用的数据库，不能在这里恢复。");

// Why the file itself cannot be restored into `location`: missing, the database itself, or no
// backup of this engine. Read aside while `progress` ticks.
QString fileRefusal(const QString& path, const QString& location, const Progress& progress)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("恢复文件不存在：") + native(path);
    progress.step(kCheckingBackupStep);
    return DataFile::store().backupRefusal(path, location, progress);
}

CheckedBackup checked(const QString& path, const QString& location, const Progress& progress)
{
    CheckedBackup c{path, location};
    const QFileInfo file(path);
    c.size = file.size();
    c.modified = file.lastModified();
    c.refusal = fileRefusal(path, location, progress);
    c.checked = true;
    if (c.refusal.isEmpty() && !DataHeldAlone(location).held())
        c.refusal = kOthersConnectedText;
    return c;
}

// The carried check's refusal while the file is as it was checked; else the file checked now.
// Called while the data is held alone.
QString stillRefused(const CheckedBackup& backup, const Progress& progress)
{
    const QFileInfo file(backup.path);
    if (backup.checked && file.isFile() && file.size() == backup.size && file.lastModified() == backup.modified)
        return backup.refusal;
    return fileRefusal(backup.path, backup.location, progress);
}

}  // namespace

CheckedBackup checkBackup(const QString& path, const Progress& progress) { return checked(path, {}, progress); }

QString restoreRefusal(const QString& path) { return checkBackup(path).refusal; }

void restoreDatabase(const CheckedBackup& backup, const Progress& progress)
{
    if (inTransaction())
        throw DbError(QStringLiteral("数据库正在保存其他数据，请稍后再恢复。"));
    // Held through the whole restore: a program starting meanwhile must not write into the data
    // being replaced.
    const DataHeldAlone alone;
    if (!alone.held())
        throw DbError(kOthersConnectedText);
    if (const QString r = stillRefused(backup, progress); !r.isEmpty())
        throw DbError(r);
    progress.step(kRestoringStep);
    DataFile::store().restore(backup.path, {}, progress);
    progress.step(kUpgradingStep);
    upgradeDatabase(progress);
    loadSysPara();
    if (QTimer* timer = mainBackupTimer())
        armBackupTimer(*timer, backAuto == QLatin1String("1") ? backSj : 0);
}

void restoreDatabase(const QString& path, const Progress& progress) { restoreDatabase(CheckedBackup{path}, progress); }

QString makeSetBackupFile(const QString& location, const QString& folderArg, const QString& setName, const Progress& progress)
{
    if (DataFile::store().isInUse(location))
        return makeBackupFile(folderArg, setName, progress);
    const QString folder = backupFolder(folderArg);
    const QString target = QDir(folder).filePath(backupFileName(QDateTime::currentDateTime(), setName));
    try {
        makeBackup(folder, target, location, progress);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(QString::fromLocal8Bit(e.what()));
    }
    return target;
}

CheckedBackup checkSetBackup(const QString& location, const QString& path, const Progress& progress)
{
    if (DataFile::store().isInUse(location))
        return CheckedBackup{path, location, kSetIsInUseText, true};
    return checked(path, location, progress);
}

void restoreSetDatabase(const CheckedBackup& backup, const Progress& progress)
{
    if (DataFile::store().isInUse(backup.location))
        throw DbError(kSetIsInUseText);
    const DataHeldAlone alone(backup.location);
    if (!alone.held())
        throw DbError(kOthersConnectedText);
    if (const QString r = stillRefused(backup, progress); !r.isEmpty())
        throw DbError(r);
    progress.step(kRestoringSetStep);
    DataFile::store().restore(backup.path, backup.location, progress);
}

void setMainBackupTimer(QTimer* timer) { g_mainBackupTimer = timer; }
QTimer* mainBackupTimer() { return g_mainBackupTimer.data(); }
void setAfterRestore(std::function<void()> step) { g_afterRestore = std::move(step); }
void runAfterRestore()
{
    if (g_afterRestore)
        g_afterRestore();
}

int backupTimerInterval(int hours)
{
    if (hours <= 0)
        return 0;
    return int(std::min<qint64>(qint64(hours) * 3600000, INT_MAX));
}

void armBackupTimer(QTimer& timer, int hours)
{
    const int interval = backupTimerInterval(hours);
    if (interval == 0) {
        timer.stop();
        return;
    }
    if (timer.isActive() && timer.interval() == interval)
        return;
    timer.start(interval);
}

void applyBackupSettings(QTimer& timer)
{
    if (backAuto == QLatin1String("1"))
        armBackupTimer(timer, backSj);
}
