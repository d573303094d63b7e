#include "core/db/backup.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/prompt.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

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

QString pgDumpProgram()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!program.isEmpty())
        return program;
    // Without Debian's wrapper on the PATH the versioned tools are the only ones; take the newest.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), collator);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(*it);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStringLiteral("pg_dump");
}

// pg_dump creates the schema it was asked for, and every new database already has "public":
// the dump would stop at its first line under psql -v ON_ERROR_STOP=1. Only that line changes.
class SchemaLineRewriter {
public:
    explicit SchemaLineRewriter(QFile& out) : m_out(out) {}

    bool write(const QByteArray& chunk)
    {
        if (m_done)
            return m_out.write(chunk) == chunk.size();
        m_pending += chunk;
        qsizetype start = 0;
        for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0 && !m_done; nl = m_pending.indexOf('\n', start)) {
            QByteArray line = m_pending.mid(start, nl - start + 1);
            start = nl + 1;
            if (line.startsWith("CREATE SCHEMA ") && !line.startsWith("CREATE SCHEMA IF NOT EXISTS ")) {
                line.insert(int(sizeof("CREATE SCHEMA ") - 1), "IF NOT EXISTS ");
                m_done = true;
            } else if (line.startsWith("CREATE TABLE ") || line.startsWith("COPY ")) {
                m_done = true;  // past the header: data follows, never rewritten
            }
            if (m_out.write(line) != line.size())
                return false;
        }
        m_pending.remove(0, start);
        if (m_done && !m_pending.isEmpty()) {
            const bool ok = m_out.write(m_pending) == m_pending.size();
            m_pending.clear();
            return ok;
        }
        return true;
    }
    bool finish() { return m_pending.isEmpty() || m_out.write(m_pending) == m_pending.size(); }

private:
    QFile& m_out;
    QByteArray m_pending;
    bool m_done = false;
};

// Writes a plain SQL dump of the schema the program works in to `path`; it restores into an
// empty database with psql as it stands.
void dumpPostgres(const QString& path)
{
    const QSqlDatabase db = dm()->ADOConn();
    const QString schema = getSqlValue(QStringLiteral("select current_schema()"));

    QStringList args{QStringLiteral("--host"), db.hostName(), QStringLiteral("--dbname"), db.databaseName(),
                     QStringLiteral("--no-password"), QStringLiteral("--format=plain"), QStringLiteral("--encoding=UTF8")};
    if (db.port() > 0)
        args << QStringLiteral("--port") << QString::number(db.port());
    if (!db.userName().isEmpty())
        args << QStringLiteral("--username") << db.userName();
    if (!schema.isEmpty()) {
        QString quoted = schema;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        args << QStringLiteral("--schema") << QLatin1Char('"') + quoted + QLatin1Char('"');
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, never onto a command line others can read.
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入备份文件：%1\n%2").arg(native(path), out.errorString()));
    SchemaLineRewriter writer(out);
    bool written = true;

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(pgDumpProgram(), args);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法启动 pg_dump：%1").arg(process.errorString()));
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(200))
            process.waitForFinished(200);
        written = writer.write(process.readAllStandardOutput()) && written;
    }
    written = writer.write(process.readAllStandardOutput()) && writer.finish() && written;
    out.close();
    if (!written || out.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("无法写入备份文件：%1\n%2").arg(native(path), out.errorString()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(QStringLiteral("pg_dump 执行失败：%1").arg(err.isEmpty() ? process.errorString() : err));
    }
}

// A copy that only sits in the page cache is lost with the power; the backup is for that day.
void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw DbError(QStringLiteral("无法写入备份文件：%1").arg(native(path)));
}

void makeBackup(const QString& folder, const QString& target)
{
    if (inTransaction())
        throw DbError(QStringLiteral("数据库正在保存其他数据，请稍后再备份。"));
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("备份文件夹不存在：%1").arg(native(folder)));

    // VACUUM INTO wants a file that is missing or empty; an empty temporary file is both unique and allowed.
    QTemporaryFile temp(QDir(folder).filePath(QFileInfo(target).fileName() + QStringLiteral(".XXXXXX.part")));
    if (!temp.open())
        throw DbError(QStringLiteral("无法在备份文件夹中写入文件：%1\n%2").arg(native(folder), temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    // A file copies itself with a statement; a server's schema goes through its dump program.
    const QString copy = SqlDialect::copyIntoFileSql(dm()->engine());
    if (copy.isEmpty())
        dumpPostgres(tempPath);
    else
        execSql(copy, {tempPath});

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

}  // namespace

QString backupFileName(const QDateTime& when)
{
    return ztName + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

QString backupDatabase(const QString& folderArg)
{
    const QString folder = backupFolder(folderArg);
    const QString target = QDir(folder).filePath(backupFileName(QDateTime::currentDateTime()));
    QString failure;
    try {
        makeBackup(folder, target);
    } catch (const DbError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + failure);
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
    // Name filters match without regard to case, as the files were always found.
    const QFileInfoList files = QDir(backupFolder(folder))
                                    .entryInfoList({QStringLiteral("*.DAT")}, QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    for (const QFileInfo& file : files)
        if (file.lastModified() < cutoff && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    return deleted;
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
