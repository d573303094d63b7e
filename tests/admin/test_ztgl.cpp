#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "admin/ztgl.h"
#include "core/db/backup.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"
#include "platform/progress.h"
#include "platform/grid.h"
#include "tests/support/otherprogram.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// Another program's connection to a set's own database, gone with the object.
class SetConnection {
public:
    SetConnection(const AccountSet& set, const QString& folder, const QString& schema)
    {
        const QSqlDatabase main = dm()->ADOConn();
        QSqlDatabase db = QSqlDatabase::addDatabase(main.driverName(), kName);
        if (main.driverName() == QLatin1String("QPSQL")) {
            db.setHostName(main.hostName());
            db.setPort(main.port());
            db.setUserName(main.userName());
            db.setPassword(main.password());
            db.setDatabaseName(set.dbName);
        } else {
            db.setDatabaseName(QDir(folder).filePath(set.dbName));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        if (!schema.isEmpty())
            value(QStringLiteral("set search_path to ") + schema);
    }
    ~SetConnection()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    QString value(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

private:
    static inline const QString kName = QStringLiteral("set_conn");
};

class ZtglTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        setAccountSetFolder(dir.path());
        // Test programs side by side on one server each copy into sets of their own.
        setAccountSetTag(QStringLiteral("p%1_").arg(QCoreApplication::applicationPid()));
        openCatalogue();
    }
    void TearDown() override
    {
        for (const AccountSet& s : accountSets())
            if (s.sn != kBuiltInSet && isPostgres())
                execSql(QStringLiteral("drop database if exists ") + s.dbName);
        closeZtDatabase();
        setAccountSetFolder({});
        setAccountSetTag({});
        AdminDbTest::TearDown();
    }
    // The database the first set made gets.
    QString firstSetDb() const { return accountSetDatabaseName(QStringLiteral("100002")); }
    QTemporaryDir dir;
};

TEST_F(ZtglTest, ASetIsACopyListedOnlyOnceWhole)
{
    // A missing catalogue starts with the set in use.
    QList<AccountSet> sets = accountSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].sn, kBuiltInSet);
    EXPECT_EQ(sets[0].dbName, databaseInUse());
    EXPECT_EQ(deleteAccountSetRefusal(sets[0]), QStringLiteral("默认帐套不能删除！"));

    insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("G1")}, {QStringLiteral("g_name"), QStringLiteral("一")}});
    EXPECT_EQ(addAccountSet(QStringLiteral("  "), {}, false, false), QStringLiteral("帐套名称必须填写！"));
    ASSERT_EQ(addAccountSet(QStringLiteral("分店帐套"), QStringLiteral("二店"), true, false), QString());
    sets = accountSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1].sn, QStringLiteral("100002"));
    EXPECT_TRUE(sets[1].isDefault);
    EXPECT_FALSE(sets[0].isDefault);
    EXPECT_EQ(sets[1].dbName, firstSetDb());
    // Users' sets carry no tag.
    setAccountSetTag({});
    EXPECT_EQ(firstSetDb(), isPostgres() ? QStringLiteral("jxc_100002") : QStringLiteral("jxc_100002.db"));
    setAccountSetTag(QStringLiteral("p%1_").arg(QCoreApplication::applicationPid()));
    if (!isPostgres()) {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("set_copy"));
        copy.setDatabaseName(QDir(dir.path()).filePath(sets[1].dbName));
        ASSERT_TRUE(copy.open());
        QSqlQuery q(copy);
        ASSERT_TRUE(q.exec(QStringLiteral("select g_name from jxc_goods where g_sn = 'G1'")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("一"));
        q = QSqlQuery();
        copy.close();
        copy = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("set_copy"));
    }

    // Disabling the only default hands the mark back to the built-in set; then it can go.
    ASSERT_EQ(modifyAccountSet(sets[1].sn, sets[1].name, {}, false, true), QString());
    sets = accountSets();
    EXPECT_TRUE(sets[0].isDefault);
    EXPECT_EQ(deleteAccountSetRefusal(sets[1]), QString());
    deleteAccountSet(sets[1]);
    EXPECT_EQ(accountSets().size(), 1);
    if (!isPostgres()) {
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(sets[1].dbName)));
    }
}

TEST_F(ZtglTest, AFailedCopyLeavesNoRow)
{
    if (isPostgres()) {
        // The name the copy would take is held by another database: the copy cannot be renamed.
        execSql(QStringLiteral("drop database if exists ") + firstSetDb());
        execSql(QStringLiteral("create database ") + firstSetDb());
    } else {
        // The sets' folder is a file.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        setAccountSetFolder(plain.fileName());
    }
    EXPECT_THROW(addAccountSet(QStringLiteral("分店帐套"), {}, false, false), DbError);
    EXPECT_EQ(accountSets().size(), 1);
    if (isPostgres()) {
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from pg_database where datname = ?"), {firstSetDb() + QStringLiteral("_part")}).toInt(), 0);
        execSql(QStringLiteral("drop database ") + firstSetDb());
    } else {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("part")), QStringList());
        setAccountSetFolder(dir.path());
    }

    TF_Ztgl w;
    w.runModal = [](QDialog&) {};
    w.FormActivate();
    EXPECT_EQ(w.QueryXtzt.rowCount(), 1);
    shot(w, QStringLiteral("ztgl"));
}

// The copy of a new set tells its progress to the end; a stop, while it copies or once it has
// copied all, leaves no set: no row, no database, no part of one.
TEST_F(ZtglTest, AStoppedCopyLeavesNoSet)
{
    const std::vector<std::pair<const char*, Progress>> stops{
        {"at once", [](int, int) { return false; }},
        {"at the end", [](int, int total) { return total == 0; }},
    };
    for (const auto& [when, stop] : stops) {
        SCOPED_TRACE(when);
        try {
            addAccountSet(QStringLiteral("分店帐套"), {}, false, false, stop);
            ADD_FAILURE() << "not stopped";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kWorkStoppedText);
        }
        EXPECT_EQ(accountSets().size(), 1);
        if (isPostgres())
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from pg_database where datname like ?"), {firstSetDb() + QLatin1Char('%')}).toInt(), 0);
        else
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("jxc_*")}, QDir::Files), QStringList());
    }

    QList<std::pair<int, int>> told;
    ASSERT_EQ(addAccountSet(QStringLiteral("分店帐套"), {}, false, false,
                            [&](int done, int total) {
                                told << std::pair{done, total};
                                return true;
                            }),
              QString());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.back(), std::pair(1, 1));
    EXPECT_EQ(accountSets().size(), 2);
}

// A set's backup holds its own data; restoring it takes back what changed in the set since and
// leaves the data in use alone. A foreign file, another program on the set (PostgreSQL) and the
// set in use are refused.
TEST_F(ZtglTest, ASetIsBackedUpAndRestoredOnItsOwnData)
{
    insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("G1")}, {QStringLiteral("g_name"), QStringLiteral("一")}});
    ASSERT_EQ(addAccountSet(QStringLiteral("分店帐套"), QStringLiteral("二店"), false, false), QString());
    const AccountSet set = accountSets().at(1);
    const QString schema = isPostgres() ? pgSchemaName() : QString();
    auto setName = [&] { return SetConnection(set, dir.path(), schema).value(QStringLiteral("select g_name from jxc_goods where g_sn = 'G1'")); };
    QTemporaryDir backups;
    ASSERT_TRUE(backups.isValid());

    TF_Ztgl w;
    w.FormActivate();
    w.cxGrid1->view()->setCurrentIndex(w.QueryXtzt.index(1, 0));
    ASSERT_EQ(w.selected().sn, set.sn);
    w.runModal = [&](QDialog& d) {
        auto& b = static_cast<TF_Ztgl_BackUp&>(d);
        EXPECT_FALSE(b.isRestore());
        EXPECT_EQ(b.lblName->text(), QStringLiteral("分店帐套"));
        EXPECT_FALSE(b.btnOkClick());  // no folder yet
        b.tPath->setText(backups.path());
        shot(b, QStringLiteral("ztgl-backup"));
        EXPECT_TRUE(b.btnOkClick());
    };
    w.btnBackUpClick();
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("备份路径必须填写！"), QStringLiteral("备份完成！")}));
    const QStringList files = QDir(backups.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("分店帐套")) && isBackupFileName(files[0])) << files[0].toStdString();
    const QString backup = QDir(backups.path()).filePath(files[0]);

    SetConnection(set, dir.path(), schema).value(QStringLiteral("update jxc_goods set g_name = '改' where g_sn = 'G1'"));
    execSql(QStringLiteral("update jxc_goods set g_name = '主' where g_sn = 'G1'"));
    ASSERT_EQ(setName(), QStringLiteral("改"));

    const QString notes = QDir(backups.path()).filePath(QStringLiteral("notes.DAT"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes");
    }
    EXPECT_NE(restoreAccountSetRefusal(set, notes), QString());
    EXPECT_THROW(restoreAccountSet(set, notes), DbError);
    EXPECT_EQ(setName(), QStringLiteral("改"));
    if (isPostgres()) {
        SetConnection other(set, dir.path(), schema);
        EXPECT_EQ(restoreAccountSetRefusal(set, backup), kOthersConnectedText);
    }

    // A stray Enter on the question keeps the set's data.
    prompt->clear();
    w.runModal = [&](QDialog& d) {
        auto& b = static_cast<TF_Ztgl_BackUp&>(d);
        b.tPath->setText(backup);
        const PressEnter enter;
        EXPECT_FALSE(b.btnOkClick());
        EXPECT_EQ(enter.noFirst(), QStringList{kSetRestoreQuestion});
    };
    w.btnRestoreClick();
    EXPECT_EQ(setName(), QStringLiteral("改"));

    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    w.runModal = [&](QDialog& d) {
        auto& b = static_cast<TF_Ztgl_BackUp&>(d);
        EXPECT_TRUE(b.isRestore());
        b.tPath->setText(backup);
        shot(b, QStringLiteral("ztgl-restore"));
        EXPECT_TRUE(b.btnOkClick());
    };
    w.btnRestoreClick();
    EXPECT_EQ(prompt->texts(), (QStringList{kSetRestoreQuestion, kRestoreDoneText}));
    EXPECT_EQ(setName(), QStringLiteral("一"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn = 'G1'")), QStringLiteral("主"));

    // The set in use goes through the backup window, which brings the program along.
    prompt->clear();
    int opened = 0;
    w.runModal = [&](QDialog&) { ++opened; };
    w.cxGrid1->view()->setCurrentIndex(w.QueryXtzt.index(0, 0));
    w.btnRestoreClick();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(prompt->texts(), QStringList{kSetInUseText});
    EXPECT_EQ(restoreAccountSetRefusal(accountSets().at(0), backup), kSetInUseText);
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn = 'G1'")), QStringLiteral("主"));

    // Nor does a stray Enter delete the set.
    w.cxGrid1->view()->setCurrentIndex(w.QueryXtzt.index(1, 0));
    {
        const PressEnter enter;
        w.btnDeleteClick();
        EXPECT_EQ(enter.noFirst().size(), 1) << prompt->texts().join('|').toStdString();
    }
    EXPECT_EQ(accountSets().size(), 2);
    EXPECT_EQ(setName(), QStringLiteral("一"));
}

// A program working in a set keeps saving into it: the set's restore is refused and keeps every
// save; once the program has quit the restore goes through.
TEST_F(ZtglTest, ASetsRestoreIsRefusedWhileAnotherProgramWorksInIt)
{
    ASSERT_EQ(addAccountSet(QStringLiteral("分店帐套"), {}, false, false), QString());
    const AccountSet set = accountSets().at(1);
    QTemporaryDir backups;
    ASSERT_TRUE(backups.isValid());
    const QString backup = backupAccountSet(set, backups.path());
    const QString schema = isPostgres() ? pgSchemaName() : QString();
    QString target = QDir(dir.path()).filePath(set.dbName);
    if (isPostgres()) {
        QUrl server(qEnvironmentVariable("PHARVEL_DB"));
        server.setPath(QLatin1Char('/') + set.dbName);
        target = server.toString();
    }
    auto setSaves = [&] {
        return SetConnection(set, dir.path(), schema).value(QStringLiteral("select count(*) from jxc_goods where g_name = '乙站'")).toInt();
    };
    int saved = 0;
    {
        OtherProgram other(target, schema, QStringLiteral("insert into jxc_goods (g_sn, g_name) values ('B' || ?, '乙站')"));
        ASSERT_EQ(other.waitSaving(), QString());
        EXPECT_EQ(restoreAccountSetRefusal(set, backup), kOthersConnectedText);
        try {
            restoreAccountSet(set, backup);
            ADD_FAILURE() << "restored under another program";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kOthersConnectedText);
        }
        saved = other.quit();
    }
    ASSERT_GT(saved, 0);
    EXPECT_EQ(setSaves(), saved) << "every save of the other program is kept";

    // A server lets a closed session go a moment after its program quit.
    QString refusal = restoreAccountSetRefusal(set, backup);
    for (QDeadlineTimer deadline(10000); !refusal.isEmpty() && !deadline.hasExpired(); refusal = restoreAccountSetRefusal(set, backup))
        QThread::msleep(50);
    ASSERT_EQ(refusal, QString());
    restoreAccountSet(set, backup);
    EXPECT_EQ(setSaves(), 0);
}

// The server lists a closed session a moment longer: the check that nobody else uses a set waits
// for a session that leaves meanwhile, and still refuses one that stays.
TEST_F(ZtglTest, ASetsAloneCheckWaitsForASessionThatLeaves)
{
    if (!isPostgres())
        GTEST_SKIP() << "a set on SQLite is a file kept by its in-use mark";
    ASSERT_EQ(addAccountSet(QStringLiteral("分店帐套"), {}, false, false), QString());
    const AccountSet set = accountSets().at(1);
    const QString location = accountSetLocation(set);
    {
        SetConnection staying(set, dir.path(), {});
        EXPECT_FALSE(DataHeldAlone(location).held());
    }

    const QSqlDatabase main = dm()->ADOConn();
    std::promise<QString> opened;
    std::thread leaving([&] {
        const QString name = QStringLiteral("leaving_conn");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(main.driverName(), name);
            db.setHostName(main.hostName());
            db.setPort(main.port());
            db.setUserName(main.userName());
            db.setPassword(main.password());
            db.setDatabaseName(set.dbName);
            opened.set_value(db.open() ? QString() : db.lastError().text());
            QThread::msleep(300);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    const QString failed = opened.get_future().get();
    EXPECT_EQ(failed, QString());
    if (failed.isEmpty())
        EXPECT_TRUE(DataHeldAlone(location).held());
    leaving.join();
}

}  // namespace
