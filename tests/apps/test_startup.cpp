#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <iostream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QThread>
#include <QSysInfo>
#include <QTest>
#include <functional>
#include <unistd.h>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/ui/loading.h"
#include "apps/pharvel/mainform.h"
#include "apps/pharvel/startup.h"
#include "core/db/backup.h"
#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ui/login.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"
#include "core/para.h"
#include "tests/support/filelocks.h"
#include "tests/support/otherprogram.h"
#include "tests/support/scriptedprompt.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(Loading, ShowsItsThreeTextsOneStepApartThenCloses)
{
    TF_Loading loading;
    loading.show();
    EXPECT_EQ(loading.state(), 1);
    EXPECT_EQ(loading.message(), QStringLiteral("正在装载系统......"));
    EXPECT_EQ(loading.windowTitle(), QStringLiteral("OstrelMedvora"));
    loading.Timer1Timer();
    EXPECT_EQ(loading.message(), QStringLiteral("正在设置环境参数......"));
    loading.Timer1Timer();
    EXPECT_EQ(loading.message(), QStringLiteral("系统即将启动......"));
    EXPECT_TRUE(loading.isVisible());
    loading.Timer1Timer();
    EXPECT_FALSE(loading.isVisible());
    EXPECT_EQ(loading.result(), QDialog::Accepted);
}

TEST(Loading, RunsOnItsOwnTimerForThreeSteps)
{
    const int saved = TF_Loading::stepMs;
    TF_Loading::stepMs = 40;
    TF_Loading loading;
    QElapsedTimer clock;
    clock.start();
    loading.exec();
    TF_Loading::stepMs = saved;
    EXPECT_GE(clock.elapsed(), 3 * 40 - 5);
    EXPECT_EQ(loading.state(), 3);
}

TEST(Startup, CreatesANewDatabaseLogsInAndShowsTheMainWindowThatAsksBeforeExit)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sub/jxc.db"));
    EnvGuard env("PHARVEL_DB", file.toUtf8());
    PharvelStartup startup;
    startup.runLogin = [](TF_Login& login) {
        login.FormActivate();
        login.btnOKClick();
    };
    ASSERT_TRUE(startup.start(false));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(SqlDialect::tables(startup.dataModule()->ADOConn()).size(), 184);
    TF_MainForm* form = startup.mainForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("OstrelMedvora [") + softCompanyJc + QStringLiteral("] 2016V1"));
    EXPECT_EQ(adminName, QStringLiteral("admin"));
    EXPECT_EQ(form->RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    EXPECT_EQ(form->RzStatusPane_Rj->text(), QStringLiteral("当前帐套:Medvora"));

    prompt.answers = {Prompt::Answer::No};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].title, QStringLiteral("信息提醒"));
    EXPECT_EQ(prompt.entries[0].text, QStringLiteral("是否要退出系统？"));

    prompt.answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note = ?"), {QStringLiteral("退出系统")}), QStringLiteral("1"));
}

TEST(Startup, CancellingTheFirstLoginEndsTheProgramWithoutTheExitQuestion)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    EnvGuard env("PHARVEL_DB", dir.filePath(QStringLiteral("jxc.db")).toUtf8());
    PharvelStartup startup;
    startup.runLogin = [](TF_Login& login) {
        login.FormActivate();
        login.btnCancelClick();
    };
    EXPECT_FALSE(startup.start(false));
    EXPECT_TRUE(prompt.entries.isEmpty());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));
}

TEST(Startup, AnUnopenableDatabaseIsReportedAndEndsTheStart)
{
    QTemporaryDir dir;
    QFile garbage(dir.filePath(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        QString target;
        QString named;  // what the message must name
    };
    const Case cases[] = {
        {garbage.fileName(), QStringLiteral("garbage.db")},
        {dir.filePath(QStringLiteral("file/data/jxc.db")), QStringLiteral("file/data")},  // folder cannot be made
        {QStringLiteral("postgresql://nobody:secret@127.0.0.1:1/none"), QStringLiteral("127.0.0.1:1")},
        {QStringLiteral("postgresql://"), QStringLiteral("postgresql://")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ScriptedPrompt prompt;
        EnvGuard env("PHARVEL_DB", c.target.toUtf8());
        PharvelStartup startup;
        EXPECT_FALSE(startup.start(false));
        EXPECT_EQ(startup.dataModule(), nullptr);
        EXPECT_FALSE(startup.mainForm() && startup.mainForm()->isVisible());
        ASSERT_EQ(prompt.entries.size(), 1);
        EXPECT_EQ(prompt.entries[0].title, QStringLiteral("系统提示"));
        EXPECT_TRUE(prompt.entries[0].text.contains(c.named)) << prompt.entries[0].text.toStdString();
        EXPECT_FALSE(prompt.entries[0].text.contains(QStringLiteral("secret")));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("file/data/jxc.db"))));
}

TEST(Startup, AForeignSqliteFileIsNamedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("其他程序.db"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign_file"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("create table orders (no integer, note text)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into orders values (1, 'keep')")));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign_file"));
    auto bytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    ScriptedPrompt prompt;
    EnvGuard env("PHARVEL_DB", file.toUtf8());
    {
        PharvelStartup startup;
        EXPECT_FALSE(startup.start(false));
        EXPECT_EQ(startup.dataModule(), nullptr);
    }
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_EQ(prompt.entries[0].kind, Prompt::Kind::Error);
    EXPECT_TRUE(prompt.entries[0].text.contains(QDir::toNativeSeparators(file))) << prompt.entries[0].text.toStdString();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("其他程序.db")});
}

// What a back office killed while it had the file open leaves beside it.
void leaveMarkerOfADeadProgram(const QString& file)
{
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile mark(file + QStringLiteral("-running-%1-%2").arg(QSysInfo::machineHostName()).arg(pid));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
}

// A file whose pages were overwritten (a failing disk, a copy cut short) is refused before the
// first write, which would spread the damage; the message names the file for the restore. Every
// start reads the header and schema; every page only after a program that had the file open died
// (its marker left beside the file), so a start after a clean shutdown stays quick whatever the
// file's size, and the damage it cannot see is found at the first idle moment.
class DamagedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        healthy = dir.filePath(QStringLiteral("healthy.db"));
        {
            TF_DataModule module;
            module.openMain(healthy);
            createAllTables();
            // The rows come last, so the file's last half is theirs and its first pages are the
            // tables' directory.
            runInTransaction([] {
                for (int i = 0; i < 20000; ++i)
                    execSql(QStringLiteral("insert into jxc_log (log_note) values (?)"), {QStringLiteral("第%1次操作的日志").arg(i)});
            });
        }
        good = bytes(healthy);
        pages = good.size() / kPage;
        ASSERT_GT(pages, 20);
    }
    static QByteArray bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString checksum(const QString& file)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes(file), QCryptographicHash::Sha256).toHex());
    }
    // A copy of the healthy file with `length` bytes from `from` overwritten.
    QString damagedCopy(const QString& name, qint64 from, qint64 length)
    {
        const QString file = dir.filePath(name);
        QByteArray damaged = good;
        damaged.replace(from, length, QByteArray(length, '\x5a'));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        return file;
    }
    QStringList markers() const { return QDir(dir.path()).entryList({QStringLiteral("*-running-*")}, QDir::Files); }
    QString damagedText(const QString& file) const
    {
        return QStringLiteral("数据库文件“%1”已损坏，无法打开。请从备份恢复。").arg(QDir::toNativeSeparators(file));
    }

    static constexpr qint64 kPage = 4096;
    QTemporaryDir dir;
    QString healthy;
    QByteArray good;
    qint64 pages = 0;
};

TEST_F(DamagedFile, IsNamedAndNotWrittenToByTheCheckThatRuns)
{
    struct Case {
        const char* name;
        qint64 from, length;
        bool unclean;
    };
    const Case cases[] = {
        {"the table directory behind the header, after a clean shutdown", 100, kPage - 100, false},
        {"pages of rows in the middle, after an unclean shutdown", pages * 3 / 4 * kPage, 3 * kPage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = damagedCopy(QStringLiteral("jxc_%1.db").arg(c.from), c.from, c.length);
        if (c.unclean)
            leaveMarkerOfADeadProgram(file);
        const QString before = checksum(file);

        ScriptedPrompt prompt;
        EnvGuard env("PHARVEL_DB", file.toUtf8());
        {
            PharvelStartup startup;
            startup.runLogin = [](TF_Login& login) {
                login.FormActivate();
                login.btnOKClick();
            };
            EXPECT_FALSE(startup.start(false));
            EXPECT_EQ(startup.dataModule(), nullptr);
        }
        EXPECT_EQ(prompt.texts(), QStringList{damagedText(file)});
        EXPECT_TRUE(!prompt.entries.isEmpty() && prompt.entries[0].kind == Prompt::Kind::Error);
        EXPECT_EQ(checksum(file), before);
    }
}

TEST_F(DamagedFile, ACleanShutdownLeadsToTheQuickCheckAndTheIdleCheckStopsTheWrites)
{
    const QString file = damagedCopy(QStringLiteral("jxc.db"), pages * 3 / 4 * kPage, 3 * kPage);
    EnvGuard env("PHARVEL_DB", file.toUtf8());
    TF_DataModule module;
    QStringList told;
    QObject::connect(&DataFile::notice(), &DataFile::Notice::damaged, &module, [&](const QString& m) { told << m; });
    ASSERT_NO_THROW(openDatabase(QStringLiteral("jxc.db")));
    EXPECT_EQ(DataFile::startCheck(module), DbConnection::PageCheck::HeaderAndSchema);
    // While it runs, the program is marked as having the file open.
    EXPECT_EQ(markers().size(), 1);
    execSql(QStringLiteral("insert into jxc_log (log_note) values ('before')"));

    // A backup checks every page first and makes no copy of the damage.
    QTemporaryDir backups;
    try {
        makeBackupFile(backups.path());
        ADD_FAILURE() << "a damaged file was backed up";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), damagedText(file));
    }
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(told, QStringList{damagedText(file)});

    // Found in the background just the same, and every write refused with the message.
    module.closeMain();
    told.clear();
    ASSERT_NO_THROW(openDatabase(QStringLiteral("jxc.db")));
    EXPECT_TRUE(DataFile::dataDamage().isEmpty());
    DataFile::scheduleEveryPageCheck(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DataFile::everyPageCheckRunning(); }, 30000));
    EXPECT_EQ(told, QStringList{damagedText(file)});
    for (const auto& write : std::vector<std::function<void()>>{
             [] { execSql(QStringLiteral("insert into jxc_log (log_note) values ('after')")); },
             [] { runInTransaction([] { execSql(QStringLiteral("insert into jxc_log (log_note) values ('after')")); }); }}) {
        try {
            write();
            ADD_FAILURE() << "written to a damaged file";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), damagedText(file));
        }
    }
    module.closeMain();
    EXPECT_EQ(markers(), QStringList());
}

TEST_F(DamagedFile, AWholeFileAfterAnUncleanShutdownIsCheckedPageByPageAndOpens)
{
    leaveMarkerOfADeadProgram(healthy);
    EnvGuard env("PHARVEL_DB", healthy.toUtf8());
    {
        TF_DataModule module;
        EXPECT_NO_THROW(openDatabase(QStringLiteral("jxc.db")));
        EXPECT_EQ(DataFile::startCheck(module), DbConnection::PageCheck::EveryPage);
        // The dead program's marker goes; this program's stays while it runs.
        EXPECT_EQ(markers().size(), 1);
    }
    EXPECT_EQ(markers(), QStringList());
    TF_DataModule module;
    EXPECT_NO_THROW(openDatabase(QStringLiteral("jxc.db")));
    EXPECT_EQ(DataFile::startCheck(module), DbConnection::PageCheck::HeaderAndSchema);
}

// The back office and the till on one file each keep SQLite's lock on it from their start to their
// end, whichever check their start ran (the header and schema after a clean end, every page after
// an unclean one): while either runs nobody gets the file to itself, so the one ending first leaves
// the log the other still writes into, and every save of both lands in the file.
TEST(TwoProgramsOnOneFile, EachKeepsItsLockOnTheFileUntilItEnds)
{
    if (DbConnection::parse(qEnvironmentVariable("PHARVEL_DB")).engine == SqlEngine::Postgres)
        GTEST_SKIP() << "locks of a database file";
    const QString save = QStringLiteral("insert into jxc_log (log_note) values ('%1' || ?)");
    for (const bool unclean : {false, true}) {
        SCOPED_TRACE(unclean ? "after an unclean end" : "after a clean end");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("jxc.db"));
        {
            TF_DataModule module;
            module.openMain(file);
            createAllTables();
        }
        if (unclean)
            leaveMarkerOfADeadProgram(file);
        const auto running = [&](const OtherProgram& p) { return fileLockHolders(file).contains(p.pid()); };

        OtherProgram backOffice(file, {}, save.arg(QStringLiteral("后台")), OtherProgram::Start::AsTheProgramsDo);
        ASSERT_EQ(backOffice.waitSaving(), QString());
        // Its check of every page took the dead program's marker away.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-running-*")}, QDir::Files).size(), 1);
        OtherProgram till(file, {}, save.arg(QStringLiteral("前台")), OtherProgram::Start::AsTheProgramsDo);
        ASSERT_EQ(till.waitSaving(), QString());
        EXPECT_TRUE(running(backOffice));
        EXPECT_TRUE(running(till));
        EXPECT_FALSE(anotherProcessGetsTheDatabaseToItself(file));

        const int tillSaves = till.quit();
        EXPECT_GT(tillSaves, 0);
        EXPECT_TRUE(QFile::exists(file + QStringLiteral("-wal"))) << "the till took the back office's log with it";
        EXPECT_TRUE(running(backOffice));
        EXPECT_FALSE(anotherProcessGetsTheDatabaseToItself(file));
        const int backOfficeSaves = backOffice.quit();
        EXPECT_GT(backOfficeSaves, 0);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));

        TF_DataModule module;
        module.openMain(file);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note like '后台%'")).toInt(), backOfficeSaves);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note like '前台%'")).toInt(), tillSaves);
    }
}

TEST(Startup, AnUnreadableDataFolderIsSaidToBeUnreadable)
{
    if (::geteuid() == 0) {
        // Root reads every folder: the test runs again as an ordinary user.
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("/usr/bin/setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                     QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=Startup.AnUnreadableDataFolderIsSaidToBeUnreadable")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(QDir(folder).filePath(QStringLiteral("jxc.db")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions()));

    ScriptedPrompt prompt;
    EnvGuard env("PHARVEL_DB", existing.fileName().toUtf8());
    {
        PharvelStartup startup;
        EXPECT_FALSE(startup.start(false));
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(prompt.entries.size(), 1);
    EXPECT_TRUE(prompt.entries[0].text.startsWith(QStringLiteral("无法读取数据文件夹：") + QDir::toNativeSeparators(folder)))
        << prompt.entries[0].text.toStdString();
    EXPECT_EQ(QFileInfo(existing.fileName()).size(), 0);
}

// One back office per user session: a second start in the session ends at once and silently,
// while another user's session on the same machine (its own runtime folder) starts its own.
TEST(Startup, ASecondBackOfficeEndsAtOnceWithoutShowingAnything)
{
    QTemporaryDir dir, session, otherSession;
    for (const QTemporaryDir* d : {&session, &otherSession})
        QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pharvel"));
    ASSERT_TRUE(QFile::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());  // the guard lives in the session's runtime folder
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PHARVEL_DB"), dir.filePath(QStringLiteral("jxc.db")));
    const QString lock = QDir(session.path()).filePath(QStringLiteral("Pharvelapp.lock"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first one holds the guard from its first step; give it a moment to take it.
    for (int i = 0; i < 250 && !QFile::exists(lock); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(lock));

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(5000));
    // It ends while the first one still shows its splash (checked below); how soon is a figure.
    std::cout << "[ figure ] second start-up left after " << clock.elapsed() << " ms\n";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAll().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    QProcess otherUser;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherSession.path());
    otherUser.setProcessEnvironment(env);
    otherUser.start(program, {});
    ASSERT_TRUE(otherUser.waitForStarted());
    // A loaded machine may take seconds to get there: wait for its guard, not a fixed moment.
    const QString otherLock = QDir(otherSession.path()).filePath(QStringLiteral("Pharvelapp.lock"));
    for (int i = 0; i < 500 && !QFile::exists(otherLock) && otherUser.state() == QProcess::Running; ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(otherLock));
    EXPECT_FALSE(otherUser.waitForFinished(500));

    for (QProcess* p : {&first, &otherUser}) {
        p->kill();
        p->waitForFinished();
    }
}

}  // namespace
