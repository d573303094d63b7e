/*
 * Checks that deleting a contract row takes its attachment along only when that file is local,
 * unshared and inside a contract folder, and that linking a contract and reopening the shared
 * lists work. Each test starts with one real file on disk. The deletion test points contract rows
 * at it, calls deleteHt and then compares both the row count and the file's existence.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/db/dcomm.h"
#include "core/ui/htgl.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"

// Contracts with their attachment files, and the shared supplier and customer lists.

namespace {

class HtglTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        folder = contractFolder(QStringLiteral("ghs")) + QLatin1Char('/');
        QDir().mkpath(folder);
        // The folder is the one contractFolder names, not a temporary one, so a random name keeps
        // the test off files already there.
        name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
        touch(folder + name);
    }
    void TearDown() override
    {
        // The deletion test may have removed the file already; remove() then just returns false,
        // which is ignored.
        QFile::remove(folder + name);
        AdminDbTest::TearDown();
    }
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    static void contract(const QString& sn, const QString& path, const QString& file)
    {
        insertRow(QStringLiteral("jxc_htgl"), {{"ht_sn", sn}, {"ht_path", path}, {"ht_fjname", file}, {"ht_type", "ghs"},
                                               {"ghs_sn", "100001"}, {"gl_djh", ""}});
    }
    static int contracts() { return getSqlValue(QStringLiteral("select count(*) from jxc_htgl")).toInt(); }

    QString folder, name;
};

TEST_F(HtglTest, DeletingAContractRemovesItsOwnLocalAttachmentOnly)
{
    // On the FTP server: only the row goes.
    contract(QStringLiteral("1"), QStringLiteral("远程FTP服务器"), name);
    // A file of the same name lies in the local folder, so its survival shows that the stored path
    // decides, not the name.
    deleteHt(QStringLiteral("1"));
    EXPECT_EQ(contracts(), 0);
    EXPECT_TRUE(QFile::exists(folder + name));

    // Two contracts saved on one file name: the first deletion keeps the file for the second.
    contract(QStringLiteral("2"), folder, name);
    contract(QStringLiteral("3"), folder, name);
    deleteHt(QStringLiteral("2"));
    EXPECT_EQ(contracts(), 1);
    EXPECT_TRUE(QFile::exists(folder + name));
    deleteHt(QStringLiteral("3"));
    EXPECT_EQ(contracts(), 0);
    EXPECT_FALSE(QFile::exists(folder + name));

    // A stored folder outside the contract folders is never a place to delete from.
    QTemporaryDir elsewhere;
    touch(elsewhere.filePath(name));
    contract(QStringLiteral("4"), elsewhere.path() + QLatin1Char('/'), name);
    deleteHt(QStringLiteral("4"));
    EXPECT_EQ(contracts(), 0);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(name)));

}

TEST_F(HtglTest, LinkingAContractAndReopeningTheSharedLists)
{
    contract(QStringLiteral("1"), QString(), QString());
    // The row was inserted for supplier 100001 and is looked up under 100002, so the call must
    // change the supplier too. The quote in the number must arrive as plain text.
    setHtDjh(QStringLiteral("1"), QStringLiteral("100002"), QStringLiteral("CJ1'"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh from jxc_htgl where ht_sn='1' and ghs_sn='100002'")), QStringLiteral("CJ1'"));

    openGhsxx();
    const int suppliers = Q_Ghsxx().model.rowCount();
    EXPECT_EQ(suppliers, getSqlValue(QStringLiteral("select count(*) from jxc_ghsxx")).toInt());
    openKhxx();
    EXPECT_EQ(Q_Khxx().model.rowCount(), getSqlValue(QStringLiteral("select count(*) from jxc_khxx")).toInt());

    const QString held = Q_Ghsxx().sql;
    Q_Ghsxx().sql = QStringLiteral("select * from jxc_nosuchtable");
    EXPECT_THROW(openGhsxx(), DbError);
    // Put back because the list is shared: with the bad statement left in, later openings would
    // throw as well.
    Q_Ghsxx().sql = held;
}

}  // namespace
