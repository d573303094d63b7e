#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "admin/ztgl.h"
#include "core/db/dcomm.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class ZtglTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        setAccountSetFolder(dir.path());
        openCatalogue();
    }
    void TearDown() override
    {
        for (const AccountSet& s : accountSets())
            if (s.sn != kBuiltInSet && isPostgres())
                execSql(QStringLiteral("drop database if exists ") + s.dbName);
        closeZtDatabase();
        setAccountSetFolder({});
        AdminDbTest::TearDown();
    }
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
    if (!isPostgres()) {
        EXPECT_EQ(sets[1].dbName, QStringLiteral("jxc_100002.db"));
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
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("jxc_100002.db"))));
    }
}

TEST_F(ZtglTest, AFailedCopyLeavesNoRow)
{
    if (isPostgres()) {
        // The name the copy would take is held by another database: the copy cannot be renamed.
        execSql(QStringLiteral("drop database if exists jxc_100002"));
        execSql(QStringLiteral("create database jxc_100002"));
    } else {
        // The sets' folder is a file.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        setAccountSetFolder(plain.fileName());
    }
    EXPECT_THROW(addAccountSet(QStringLiteral("分店帐套"), {}, false, false), DbError);
    EXPECT_EQ(accountSets().size(), 1);
    if (isPostgres()) {
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from pg_database where datname = 'jxc_100002_part'")).toInt(), 0);
        execSql(QStringLiteral("drop database jxc_100002"));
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

}  // namespace
