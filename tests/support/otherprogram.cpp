/*
 * Runs a second copy of the test executable as a database client and controls it from the test.
 * The parent passes the target, schema, statement and stop file through environment variables; the
 * child reports back with lines on stdout and its exit code. The child opens the database, saves
 * in a loop until the stop file appears, then prints its totals, which quit() parses. The parent
 * keeps all the stdout it reads in one buffer shared by the waiting methods and quit().
 */
#include "tests/support/otherprogram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/sysupdate.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"

namespace {

const char* kTarget = "PHARVEL_OTHER_PROGRAM_DB";
const char* kSchema = "PHARVEL_OTHER_PROGRAM_SCHEMA";
const char* kSql = "PHARVEL_OTHER_PROGRAM_SQL";
const char* kStop = "PHARVEL_OTHER_PROGRAM_STOP";
const char* kStart = "PHARVEL_OTHER_PROGRAM_STARTS";
const char* kGo = "PHARVEL_OTHER_PROGRAM_GO";

}  // namespace

int runAsOtherProgram()
{
    // The target variable alone decides the mode, so an ordinary test run returns here before
    // touching a database.
    if (!qEnvironmentVariableIsSet(kTarget))
        return -1;
    const QString stop = qEnvironmentVariable(kStop);
    const QString sql = qEnvironmentVariable(kSql);
    int saved = 0, failed = 0;
    try {
        if (const QString go = qEnvironmentVariable(kGo); !go.isEmpty()) {
            std::printf("ready\n");
            // Stdout is a pipe here and would be buffered, so without the flush the parent could
            // wait for this line until its deadline.
            std::fflush(stdout);
            while (!QFile::exists(go))
                QThread::usleep(200);
        }
        TF_DataModule module;
        const auto inSchema = [&] {
            if (!qEnvironmentVariableIsEmpty(kSchema))
                module.keepSessionSetting(QStringLiteral("set search_path to ") + qEnvironmentVariable(kSchema));
        };
        if (qEnvironmentVariableIsSet(kStart)) {
            qputenv("PHARVEL_DB", qgetenv(kTarget));
            // A start that fails says so and ends; the user starts the program again, as here once.
            for (int attempt = 1;; ++attempt) {
                try {
                    openDatabase(QStringLiteral("jxc.db"));
                    // The schema stands for the server's database, so the tables are made in it.
                    inSchema();
                    createDatabaseIfEmpty();
                    if (qEnvironmentVariable(kStart) == QLatin1String("login"))
                        upgradeDatabase();
                    break;
                } catch (const DbError& e) {
                    // A second failure goes to the outer catch and ends the process with code 2.
                    if (attempt >= 2)
                        throw;
                    std::fprintf(stderr, "start again after: %s\n", qPrintable(e.message()));
                    QThread::msleep(100);
                }
            }
        } else {
            module.openMain(qEnvironmentVariable(kTarget));
            inSchema();
        }
        while (!QFile::exists(stop)) {
            try {
                // The number advances only after a commit: with two saves done the statement gets
                // 3, and if that fails the next round passes 3 again.
                runInTransaction([&] { execSql(sql, {QString::number(saved + 1)}); });
                if (++saved == 1) {
                    std::printf("saving\n");
                    std::fflush(stdout);
                }
            } catch (const DbError& e) {
                ++failed;
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            }
            QThread::msleep(10);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    std::printf("saved=%d failed=%d\n", saved, failed);
    // 0 means that no save failed, 1 that at least one did; 2 above means that the database could
    // not be opened or prepared.
    return failed == 0 ? 0 : 1;
}

OtherProgram::OtherProgram(const QString& target, const QString& schema, const QString& sql, Start start, const QString& go)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!go.isEmpty())
        env.insert(QString::fromLatin1(kGo), go);
    // The helper tests first whether this variable is set and only then whether it says login, so
    // ConnectionOnly must leave it out altogether.
    if (start != Start::ConnectionOnly)
        env.insert(QString::fromLatin1(kStart), start == Start::AndLogsIn ? QStringLiteral("login") : QStringLiteral("1"));
    env.insert(QString::fromLatin1(kTarget), target);
    env.insert(QString::fromLatin1(kSchema), schema);
    env.insert(QString::fromLatin1(kSql), sql);
    env.insert(QString::fromLatin1(kStop), m_dir.filePath(QStringLiteral("stop")));
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.start();
}

OtherProgram::OtherProgram(const DbTest& test, const QString& sql)
    : OtherProgram(test.target(), test.isPostgres() ? test.pgSchemaName() : QString(), sql)
{
}

OtherProgram::~OtherProgram()
{
    // After an explicit quit() the process is no longer running, so it is not stopped twice.
    if (m_process.state() != QProcess::NotRunning)
        quit();
}

QString OtherProgram::waitSaving() { return waitFor(QStringLiteral("saving\n")); }

QString OtherProgram::waitReady() { return waitFor(QStringLiteral("ready\n")); }

QString OtherProgram::waitFor(const QString& line)
{
    const QDeadlineTimer deadline(60000);
    // The whole buffer is searched, so a line that arrived together with an earlier one is still
    // found: after "ready" and "saving" come in one read, waitSaving() returns without reading
    // again.
    while (!m_output.contains(line)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("the other program did not say %1: ").arg(line.trimmed()) + QString::fromUtf8(m_process.readAllStandardError());
        m_process.waitForReadyRead(100);
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    }
    return {};
}

int OtherProgram::quit()
{
    // Only the file's existence counts, so it stays empty. It lies in this object's own temporary
    // folder, so other helpers keep running.
    QFile stop(m_dir.filePath(QStringLiteral("stop")));
    stop.open(QIODevice::WriteOnly);
    stop.close();
    if (!m_process.waitForFinished(60000)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    // "saved=12 failed=0" yields 12, while "saved=12 failed=3" does not match and gives -1, as
    // does a nonzero exit code.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("saved=(\\d+) failed=0")).match(m_output);
    if (m_process.exitCode() != 0 || !m.hasMatch()) {
        std::fprintf(stderr, "%s%s", qPrintable(m_output), qPrintable(QString::fromUtf8(m_process.readAllStandardError())));
        return -1;
    }
    return m.captured(1).toInt();
}
