#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <climits>

#include "core/db/backup.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testdb.h"

namespace {

const QString kGoodsName = QStringLiteral("阿莫西林胶囊(备份)");

class BackupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        ztName = kProductTitle;
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }

    QStringList entries() const { return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    void expectFailureShown()
    {
        ASSERT_NE(prompt->last(), nullptr);
        EXPECT_EQ(prompt->last()->kind, Prompt::Kind::Error);
        EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
        EXPECT_TRUE(prompt->last()->text.startsWith(kBackupFailedText)) << qPrintable(prompt->last()->text);
        for (const QString& text : prompt->texts())
            EXPECT_FALSE(text.startsWith(kBackupSuccessText));
    }

    QTemporaryDir folder;
};

TEST_F(BackupTest, FileNameIsAccountSetThenTwoDigitTimeParts)
{
    EXPECT_EQ(backupFileName(QDateTime(QDate(2026, 3, 1), QTime(17, 5, 9))), QStringLiteral("Medvora26_03_01_17_05_09.DAT"));
    EXPECT_EQ(backupFileName(QDateTime(QDate(2009, 12, 31), QTime(0, 0, 0))), QStringLiteral("Medvora09_12_31_00_00_00.DAT"));
}

TEST_F(BackupTest, BackupIsAConsistentCopyOfTheCommittedRows)
{
    insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("00000123")}, {QStringLiteral("g_name"), kGoodsName}});

    // On SQLite a second workstation holds a write open: its row must not reach the backup, and
    // the committed rows still in the write-ahead log must.
    const QString other = QStringLiteral("backup_test_writer");
    if (!isPostgres()) {
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        w.setDatabaseName(dm()->ADOConn().databaseName());
        ASSERT_TRUE(w.open());
        QSqlQuery q(w);
        ASSERT_TRUE(q.exec(QStringLiteral("begin immediate")));
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into jxc_goods (g_sn, g_name) values (?, ?)")));
        q.addBindValue(QStringLiteral("00000999"));
        q.addBindValue(QStringLiteral("uncommitted"));
        ASSERT_TRUE(q.exec());
    }

    const QString first = backupDatabase(folder.path());
    const QString path = backupDatabase(folder.path());

    if (!isPostgres()) {
        {
            QSqlDatabase w = QSqlDatabase::database(other, false);
            QSqlQuery(w).exec(QStringLiteral("rollback"));
            w.close();
        }
        QSqlDatabase::removeDatabase(other);
    }

    ASSERT_FALSE(path.isEmpty());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Medvora\\d\\d(_\\d\\d){5}\\.DAT$")).match(QFileInfo(path).fileName()).hasMatch());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->kind, Prompt::Kind::Information);
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
    EXPECT_EQ(prompt->last()->text, kBackupSuccessText + path);
    // Two backups in the same second leave one file; nothing else is left behind.
    EXPECT_EQ(entries().size(), (QSet<QString>{first, path}.size())) << qPrintable(entries().join(' '));

    if (isPostgres()) {
        QFile dump(path);
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("jxc_goods")));
        EXPECT_TRUE(text.contains(kGoodsName));
        return;
    }
    const QString check = QStringLiteral("backup_test_check");
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), check);
        b.setDatabaseName(path);
        ASSERT_TRUE(b.open());
        QSqlQuery q(b);
        ASSERT_TRUE(q.exec(QStringLiteral("pragma integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.prepare(QStringLiteral("select g_sn, g_name from jxc_goods where g_sn <> ? order by g_sn")));
        q.addBindValue(QStringLiteral("00000000"));
        ASSERT_TRUE(q.exec());
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        EXPECT_EQ(rows, QStringList{QStringLiteral("00000123 ") + kGoodsName});
        q.finish();
        b.close();
    }
    QSqlDatabase::removeDatabase(check);
}

// A program working in "public" (as every real installation does) is backed up, and the dump is
// restored into a new, empty database with psql stopping at the first error.
TEST_F(BackupTest, PostgresBackupRestoresIntoAnEmptyDatabaseAsItStands)
{
    if (!isPostgres())
        GTEST_SKIP() << "PostgreSQL dump";
    const QString server = qEnvironmentVariable("PHARVEL_DB");
    const DbTarget target = DbConnection::parse(server);
    const QString source = QStringLiteral("bk_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));
    const QString restored = source + QStringLiteral("_r");
    auto urlOf = [&](const QString& database) {
        QUrl url(server);
        url.setPath(QLatin1Char('/') + database);
        return url.toString();
    };
    execSql(QStringLiteral("create database ") + source);
    execSql(QStringLiteral("create database ") + restored);

    module->openMain(urlOf(source));
    createAllTables();
    insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("00000123")}, {QStringLiteral("g_name"), kGoodsName}});
    const QString path = backupDatabase(folder.path());
    module->openMain(server);
    ASSERT_FALSE(path.isEmpty()) << (prompt->last() ? prompt->last()->text.toStdString() : std::string());

    QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty())
        psql = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0).prepend(QStringLiteral("/usr/lib/postgresql/")) + QStringLiteral("/bin/psql");
    QProcess restore;
    restore.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!target.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), target.password);
    restore.setProcessEnvironment(env);
    restore.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-h"), target.host, QStringLiteral("-p"), QString::number(target.port),
                         QStringLiteral("-U"), target.user.isEmpty() ? QStringLiteral("postgres") : target.user,
                         QStringLiteral("-d"), restored, QStringLiteral("-f"), path});
    ASSERT_TRUE(restore.waitForFinished(120000));
    EXPECT_EQ(restore.exitCode(), 0) << restore.readAll().toStdString();

    {
        QSqlDatabase check = DbConnection::open(DbConnection::parse(urlOf(restored)), QStringLiteral("restored_check"));
        QSqlQuery q(check);
        ASSERT_TRUE(q.exec(QStringLiteral("select g_name from public.jxc_goods where g_sn='00000123'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), kGoodsName);
        EXPECT_EQ(SqlDialect::tables(check).size(), creationOrder().size());
    }
    DbConnection::close(QStringLiteral("restored_check"));
    execSql(QStringLiteral("set search_path to ") + pgSchema);
    execSql(QStringLiteral("drop database %1 with (force)").arg(source));
    execSql(QStringLiteral("drop database %1 with (force)").arg(restored));
}

TEST_F(BackupTest, FailedBackupIsReportedAndLeavesNoFile)
{
    // Tests run as root, so a folder under a regular file is the folder nobody can write.
    {
        QFile plain(folder.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(backupDatabase(folder.filePath(QStringLiteral("plain/sub"))).isEmpty());
    expectFailureShown();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("plain")});

    // The copy is made but cannot take the backup's name: the half of it must go.
    prompt->clear();
    QFile::remove(folder.filePath(QStringLiteral("plain")));
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 5; ++s)
        ASSERT_TRUE(QDir(folder.path()).mkpath(backupFileName(now.addSecs(s)) + QStringLiteral("/x")));
    EXPECT_TRUE(backupDatabase(folder.path()).isEmpty());
    expectFailureShown();
    for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_TRUE(info.isDir()) << qPrintable(info.fileName());
    EXPECT_EQ(entries().size(), 5);

    // Inside a transaction the copy would miss or block on the open work.
    prompt->clear();
    QString path = QStringLiteral("unset");
    runInTransaction([&] { path = backupDatabase(folder.path()); });
    EXPECT_TRUE(path.isEmpty());
    expectFailureShown();
    EXPECT_EQ(entries().size(), 5);
}

TEST_F(BackupTest, OldBackupsGoAfterTheKeptDays)
{
    const QDate today = QDate::currentDate();
    struct File {
        const char* name;
        QDateTime modified;
    };
    const File files[] = {
        {"Medvora26_01_01_00_00_00.DAT", QDateTime(today.addDays(-8), QTime(23, 59, 59))},
        {"Medvora26_01_02_00_00_00.DAT", QDateTime(today.addDays(-7), QTime(0, 0, 1))},
        {"Medvora26_01_03_00_00_00.DAT", QDateTime::currentDateTime()},
        {"set2_26_01_04_00_00_00.dat", QDateTime(today.addDays(-30), QTime(12, 0))},
        // Someone else's data in the same folder: old and .DAT, but no backup's name.
        {"prices.DAT", QDateTime(today.addDays(-30), QTime(12, 0))},
        {"Medvora26_01_05_00_00.DAT", QDateTime(today.addDays(-30), QTime(12, 0))},
        {"notes.txt", QDateTime(today.addDays(-30), QTime(12, 0))},
    };
    struct Case {
        const char* days;  // nullptr: no settings row
        QStringList kept;
    };
    QStringList all;
    for (const File& f : files)
        all << QLatin1String(f.name);
    all.sort();
    const Case cases[] = {
        {"7", {"Medvora26_01_02_00_00_00.DAT", "Medvora26_01_03_00_00_00.DAT", "Medvora26_01_05_00_00.DAT", "notes.txt", "prices.DAT"}},
        {"0", all},
        {"-1", all},
        {nullptr, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days ? c.days : "no row");
        for (const File& f : files) {
            QFile file(folder.filePath(QLatin1String(f.name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.setFileTime(f.modified, QFileDevice::FileModificationTime));
        }
        execSql(QStringLiteral("delete from jxc_backup"));
        if (c.days)
            execSql(QStringLiteral("insert into jxc_backup (back_days) values (?)"), {QString::fromLatin1(c.days).toInt()});

        EXPECT_EQ(deleteBackupFiles(folder.path() + QLatin1Char('/')), all.size() - c.kept.size());
        QStringList left = entries();
        left.sort();
        EXPECT_EQ(left, c.kept);
    }

    // A setting that is not a number is an error for the caller, and nothing is deleted.
    if (!isPostgres()) {
        execSql(QStringLiteral("insert into jxc_backup (back_days) values (?)"), {QStringLiteral("一周")});
        EXPECT_THROW(deleteBackupFiles(folder.path()), DbError);
        EXPECT_EQ(entries().size(), all.size());
    }
}

// ---- restore ----

class RestoreTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        loadSysPara();
    }
    void addGoods(const QString& sn)
    {
        insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), sn}, {QStringLiteral("g_name"), kGoodsName}});
    }
    QStringList goods() const
    {
        QStringList rows;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from jxc_goods where g_sn like ? order by g_sn"), {QStringLiteral("G%")});
        while (q.next())
            rows << q.value(0).toString();
        q.finish();
        return rows;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QByteArray readAll(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The backup of one goods "G1" with automatic backups every 2 hours, then the data changed.
    QString backupThenChange()
    {
        addGoods(QStringLiteral("G1"));
        BackupSettings s;
        s.autoBackup = true;
        s.hours = 2;
        s.days = 7;
        saveBackupSettings(s);
        const QString path = makeBackupFile(folder.path());
        execSql(QStringLiteral("delete from jxc_goods where g_sn = ?"), {QStringLiteral("G1")});
        addGoods(QStringLiteral("G2"));
        saveBackupSettings({});
        loadSysPara();
        return path;
    }
};

TEST_F(RestoreTest, RestoreBringsBackTheWholeBackupAndItsSettings)
{
    const QString path = backupThenChange();
    ASSERT_EQ(goods(), QStringList{QStringLiteral("G2")});
    ASSERT_NE(backAuto, QStringLiteral("1"));
    QTimer timer;
    setMainBackupTimer(&timer);

    ASSERT_EQ(restoreRefusal(path), QString());
    restoreDatabase(path);
    setMainBackupTimer(nullptr);

    EXPECT_EQ(goods(), QStringList{QStringLiteral("G1")});
    // The copy went into the file through the write-ahead log and was copied on from there aside:
    // the next write on this thread has none of it to copy.
    if (!isPostgres()) {
        QSqlQuery q(dm()->ADOConn());
        ASSERT_TRUE(q.exec(QStringLiteral("pragma page_count")) && q.next());
        const int pages = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("pragma wal_checkpoint(passive)")) && q.next());
        EXPECT_LT(q.value(1).toInt(), pages / 4) << "frames in the log of a file of " << pages << " pages";
    }
    // The parameters and the running timer follow the restored settings.
    EXPECT_EQ(backAuto, QStringLiteral("1"));
    EXPECT_EQ(backSj, 2);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 7200000);
    // The connection works on as before, new writes included.
    addGoods(QStringLiteral("G3"));
    EXPECT_EQ(goods(), (QStringList{QStringLiteral("G1"), QStringLiteral("G3")}));
    EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()).size(), creationOrder().size());
}

// The check before the question carries into the restore: a year's file is read once, each
// stage named as it starts, and the upgrade after the copy keeps ticking. A file changed since
// its check is checked again; a check told to stop stops.
TEST_F(RestoreTest, ARestoreReadsItsCheckedBackupOnce)
{
    const QString path = backupThenChange();
    QStringList heard;  // stages by name, ticks as "tick"
    const Progress recording([&](int, int) { heard << QStringLiteral("tick"); return true; },
                             [&](const QString& step) { heard << step; });
    auto stages = [&] {
        QStringList named = heard;
        named.removeAll(QStringLiteral("tick"));
        return named;
    };

    const CheckedBackup checked = checkBackup(path, recording);
    ASSERT_EQ(checked.refusal, QString());
    restoreDatabase(checked, recording);
    EXPECT_EQ(goods(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(stages(), (QStringList{kCheckingBackupStep, kRestoringStep, kUpgradingStep}));
    EXPECT_GE(heard.size() - heard.indexOf(kUpgradingStep) - 1, 3) << "the upgrade ticks between its statements";

    heard.clear();
    const CheckedBackup before = checkBackup(path);
    ASSERT_EQ(before.refusal, QString());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(100, 'x'));
    }
    EXPECT_THROW(restoreDatabase(before, recording), DbError);
    EXPECT_EQ(stages(), QStringList{kCheckingBackupStep});

    try {
        checkBackup(path, [](int, int) { return false; });
        ADD_FAILURE() << "not stopped";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), kWorkStoppedText);
    }
}

TEST_F(RestoreTest, NoBackupOfThisDatabaseIsRefusedAndNothingChanges)
{
    const QString good = backupThenChange();
    const QByteArray bytes = readAll(good);

    QString foreignDb = folder.filePath(QStringLiteral("other.db"));
    {
        QSqlDatabase o = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restore_foreign"));
        o.setDatabaseName(foreignDb);
        ASSERT_TRUE(o.open());
        QSqlQuery(o).exec(QStringLiteral("create table customers (id integer primary key, name text)"));
        o.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restore_foreign"));

    struct Case {
        const char* what;
        QString path;
        QString refusalStart;  // empty: any refusal
    };
    const Case cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.DAT")), QStringLiteral("恢复文件不存在：")},
        {"empty", writeFile(QStringLiteral("empty.DAT"), {}), {}},
        {"text", writeFile(QStringLiteral("text.DAT"), QByteArray("just some notes\n").repeated(200)), {}},
        {"another program's database", foreignDb, {}},
        {"truncated", writeFile(QStringLiteral("cut.DAT"), bytes.left(bytes.size() / 2)), {}},
        {"truncated at the end", writeFile(QStringLiteral("cut2.DAT"), bytes.left(bytes.size() - 40)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = restoreRefusal(c.path);
        EXPECT_FALSE(refusal.isEmpty());
        if (!c.refusalStart.isEmpty()) {
            EXPECT_TRUE(refusal.startsWith(c.refusalStart)) << qPrintable(refusal);
        }
        EXPECT_THROW(restoreDatabase(c.path), DbError);
        EXPECT_EQ(goods(), QStringList{QStringLiteral("G2")});
    }
    if (!isPostgres()) {
        EXPECT_FALSE(restoreRefusal(dm()->ADOConn().databaseName()).isEmpty());
    }
}

// The copy fails after it started: on SQLite another program holds the write, on PostgreSQL the
// dump breaks in the middle of its data. Either way the database is as it was.
TEST_F(RestoreTest, FailureMidwayLeavesTheDatabaseAsItWas)
{
    const QString path = backupThenChange();
    if (isPostgres()) {
        QByteArray dump = readAll(path);
        const qsizetype copy = dump.indexOf("\nCOPY ");
        ASSERT_GT(copy, 0);
        const qsizetype row = dump.indexOf('\n', copy + 1);
        dump.insert(row + 1, "not\ta\trow\tof\tthis\ttable\n");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dump);
        f.close();
        ASSERT_EQ(restoreRefusal(path), QString());
        EXPECT_THROW(restoreDatabase(path), DbError);
        // Nothing of the load is left beside the data in use.
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from pg_namespace where nspname = current_schema() || '_restore'")).toInt(), 0);
    } else {
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("insert into jxc_goods (g_sn, g_name) values ('G9', 'x')"));
        }, 0, 6500);
        ASSERT_EQ(other.waitHeld(), QString());
        EXPECT_THROW(restoreDatabase(path), DbError);
        other.join();
    }
    EXPECT_EQ(goods().first(), QStringLiteral("G2"));
    EXPECT_FALSE(goods().contains(QStringLiteral("G1")));
    EXPECT_EQ(SqlDialect::tables(dm()->ADOConn()).size(), creationOrder().size());
}

TEST_F(RestoreTest, PostgresRefusesWhileAnotherProgramUsesTheData)
{
    if (!isPostgres())
        GTEST_SKIP() << "PostgreSQL connections";
    const QString path = backupThenChange();
    const QString name = QStringLiteral("restore_other_program");
    {
        QSqlDatabase other = DbConnection::open(DbConnection::parse(target()), name);
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("select set_config('application_name', '%1', false)").arg(QStringLiteral("pharvel ") + pgSchemaName())));
        EXPECT_EQ(restoreRefusal(path), kOthersConnectedText);
        EXPECT_THROW(restoreDatabase(path), DbError);
        EXPECT_EQ(goods(), QStringList{QStringLiteral("G2")});
    }
    DbConnection::close(name);
    // The server ends a closed session's process a moment after its socket closes; on a busy
    // machine that moment can outlast the next question.
    QString refusal = restoreRefusal(path);
    for (QDeadlineTimer deadline(10000); !refusal.isEmpty() && !deadline.hasExpired(); refusal = restoreRefusal(path))
        QThread::msleep(50);
    EXPECT_EQ(refusal, QString());
}

// Another workstation's program keeps saving while this one would restore a backup: the restore is
// refused and every save of the other stays. Once the other has quit the restore goes through. On
// SQLite the data stays held while it is replaced: a program starting then waits.
TEST_F(RestoreTest, RefusedWhileAnotherProgramHasTheDataOpenAndDoneOnceItQuits)
{
    const QString path = backupThenChange();
    const QString save = QStringLiteral("insert into jxc_goods (g_sn, g_name) values ('B' || ?, '乙站')");
    auto othersSaves = [] { return getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_name = '乙站'")).toInt(); };
    int saved = 0;
    {
        OtherProgram other(*this, save);
        ASSERT_EQ(other.waitSaving(), QString());
        EXPECT_EQ(restoreRefusal(path), kOthersConnectedText);
        try {
            restoreDatabase(path);
            ADD_FAILURE() << "restored under another program";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kOthersConnectedText);
        }
        EXPECT_EQ(goods(), QStringList{QStringLiteral("G2")});
        saved = other.quit();
    }
    ASSERT_GT(saved, 0);
    EXPECT_EQ(othersSaves(), saved) << "every save of the other program is kept";

    // A server lets a closed session go a moment after its program quit.
    QString refusal = restoreRefusal(path);
    for (QDeadlineTimer deadline(10000); !refusal.isEmpty() && !deadline.hasExpired(); refusal = restoreRefusal(path))
        QThread::msleep(50);
    ASSERT_EQ(refusal, QString());
    restoreDatabase(path);
    EXPECT_EQ(goods(), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(othersSaves(), 0);

    if (isPostgres())
        return;
    auto alone = std::make_unique<DataHeldAlone>();
    ASSERT_TRUE(alone->held());
    OtherProgram late(*this, save);
    QThread::msleep(1500);
    EXPECT_EQ(othersSaves(), 0) << "a program started while the data is held alone waits";
    alone.reset();
    EXPECT_EQ(late.waitSaving(), QString());
    EXPECT_GT(late.quit(), 0);
}

TEST(BackupTimer, RunsEveryBackSjHoursAndKeepsItsCount)
{
    EXPECT_EQ(backupTimerInterval(0), 0);
    EXPECT_EQ(backupTimerInterval(-3), 0);
    EXPECT_EQ(backupTimerInterval(2), 7200000);
    EXPECT_EQ(backupTimerInterval(1000), INT_MAX);  // 3.6e9 ms would wrap to a negative interval

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may report its slack in remainingTime
    backAuto = QStringLiteral("False");
    backSj = 2;
    applyBackupSettings(timer);
    EXPECT_FALSE(timer.isActive());

    backAuto = QStringLiteral("1");
    applyBackupSettings(timer);
    ASSERT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 7200000);
    const int remaining = timer.remainingTime();

    // Activating again with the same hours must not start the count afresh.
    QThread::msleep(60);
    applyBackupSettings(timer);
    EXPECT_LE(timer.remainingTime(), remaining - 40);

    backSj = 3;
    applyBackupSettings(timer);
    EXPECT_EQ(timer.interval(), 10800000);
    EXPECT_GT(timer.remainingTime(), 7200000);

    // Switching automatic backup off in the settings does not stop a running timer...
    backAuto = QStringLiteral("0");
    applyBackupSettings(timer);
    EXPECT_TRUE(timer.isActive());
    // ...but zero hours does: a zero interval would back up without pause.
    backAuto = QStringLiteral("1");
    backSj = 0;
    applyBackupSettings(timer);
    EXPECT_FALSE(timer.isActive());

    clearSysVars();
}

}  // namespace
