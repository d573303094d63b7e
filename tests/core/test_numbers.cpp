/*
 * Pins down how the program draws its numbers: document numbers, master codes, goods-class codes,
 * goods codes and member cards. The plain getNew functions look at what is stored and return the
 * next value without reserving it. The saveWithNew functions draw and write in one step and pass
 * the number to a callback that stores the row. That callback can run again after a collision, so
 * several tests count its calls. The two concurrency tests use a second connection that holds a
 * number, or takes one in mid-save.
 */
#include <QDate>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "tests/support/testdb.h"

namespace {

class NumbersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
    }

    // Static, so that callbacks without a capture can call it. The operator column a_name is left
    // out of the row when no name is given, which is how the till's rows are seeded below.
    static void put(const char* table, const char* column, const QString& value, const QString& operatorName = {})
    {
        QVariantMap row{{QString::fromUtf8(column), value}};
        if (!operatorName.isEmpty())
            row.insert(QStringLiteral("a_name"), operatorName);
        insertRow(QString::fromUtf8(table), row);
    }

    // Matches the value exactly and binds it, while table and column are pasted in as they stand.
    static int count(const QString& table, const QString& column, const QString& value)
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2=?").arg(table, column), {value}).toInt();
    }

    // A second workstation's connection to the same database (the same schema on PostgreSQL).
    QSqlDatabase openOther(const QString& name)
    {
        const QString target = isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db"));
        // The connection is registered under the given name. The caller has to drop its
        // QSqlDatabase copy and then close that name.
        QSqlDatabase db = DbConnection::open(DbConnection::parse(target), name);
        if (isPostgres())
            QSqlQuery(db).exec(QStringLiteral("set search_path to ") + pgSchema);
        return db;
    }

    // Gives the part of a number that comes before the serial. On 5 January 2016, today("CD") is
    // "CD160105", and a full number adds five digits such as 10001.
    static QString today(const char* prefix)
    {
        return QString::fromUtf8(prefix) + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    }
};

TEST_F(NumbersTest, DocumentNumbersFollowTheGreatestOfTheDay)
{
    // One draw: the table, column and prefix it is asked for, the rows stored beforehand, and the
    // number it must return.
    struct Case {
        const char* what;
        const char* table;
        const char* column;
        const char* prefix;
        QList<QPair<const char*, const char*>> stored;  // table, number
        const char* expected;
    };
    // The cases draw for 29 February 2016, so nothing depends on the clock and a leap day is
    // covered. With 10025, 10031 and 10029 stored in three sales tables, the greatest across them
    // is 10031 and the draw gives 10032. Serial 00007 is lifted to 10000 first, which gives 10001.
    // CJ160229 and CJ160229X carry no five-digit serial, so 10003 alone counts and 10004 follows.
    const QList<Case> cases{
        {"first of the day", "jxc_jhd", "j_sn", "CJ", {}, "CJ16022910001"},
        {"other days and prefixes ignored", "jxc_jhd", "j_sn", "CJ",
         {{"jxc_jhd", "CJ16022810044"}, {"jxc_jhd", "CT16022910007"}}, "CJ16022910001"},
        {"serial below 10000 counts as 10000", "jxc_jhd", "j_sn", "CJ", {{"jxc_jhd", "CJ16022900007"}}, "CJ16022910001"},
        {"short and malformed numbers count as none", "jxc_jhd", "j_sn", "CJ",
         {{"jxc_jhd", "CJ160229"}, {"jxc_jhd", "CJ160229X"}, {"jxc_jhd", "CJ16022910003"}}, "CJ16022910004"},
        {"sales count the till and staged lines", "jxc_lsxssp", "gl_djh", "XS",
         {{"jxc_lsxssp", "XS16022910025"}, {"jxc_posxssp", "XS16022910031"}, {"jxc_lsxssptemp", "XS16022910029"}},
         "XS16022910032"},
        {"sales returns count the till's returns", "jxc_xsthd", "gl_djh", "XT", {{"jxc_posthsp", "XT16022910008"}},
         "XT16022910009"},
        {"payables count their document table", "jxc_ysyfk", "gl_djh", "YF", {{"jxc_ysyfk_dj", "YF16022910012"}},
         "YF16022910013"},
        {"other prefixes never look at the till", "jxc_ckd", "gl_djh", "CK", {{"jxc_posxssp", "CK16022910050"}},
         "CK16022910001"},
        // A prefix two kinds share draws one series over both tables, whichever of them draws.
        {"outbound documents count the till's cash-outs", "jxc_ckd", "gl_djh", "CK", {{"jxc_crk", "CK16022910004"}},
         "CK16022910005"},
        {"the till's cash-outs count outbound documents", "jxc_crk", "gl_djh", "CK", {{"jxc_ckd", "CK16022910006"}},
         "CK16022910007"},
        {"account transfers count customer return notices", "jxc_xjyh", "gl_djh", "XZ", {{"jxc_xsthtzd", "XZ16022910002"}},
         "XZ16022910003"},
        {"customer return notices count account transfers", "jxc_xsthtzd", "gl_djh", "XZ", {{"jxc_xjyh", "XZ16022910008"}},
         "XZ16022910009"},
        {"purchase plans count supplier invoices", "jxc_cgplan", "gl_djh", "CP", {{"jxc_fpdjb", "CP16022910011"}},
         "CP16022910012"},
        {"supplier invoices count purchase plans", "jxc_fpdjb", "gl_djh", "CP", {{"jxc_cgplan", "CP16022910013"}},
         "CP16022910014"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // jxc_jhd keeps its number in j_sn; the other tables seeded here use gl_djh.
        for (const auto& [table, number] : c.stored)
            put(table, table == QLatin1String("jxc_jhd") ? "j_sn" : "gl_djh", QString::fromUtf8(number));
        EXPECT_EQ(getNewDjhByDate(QString::fromUtf8(c.table), QString::fromUtf8(c.column), QString::fromUtf8(c.prefix),
                                  QStringLiteral("2016-02-29")),
                  QString::fromUtf8(c.expected));
        // Empties the tables the cases write to, so that no rows carry over into the next case. A
        // new case that stores into another table needs that table added to this list.
        for (const char* t : {"jxc_jhd", "jxc_lsxssp", "jxc_posxssp", "jxc_lsxssptemp", "jxc_posthsp", "jxc_ysyfk_dj", "jxc_ckd",
                              "jxc_crk", "jxc_xjyh", "jxc_xsthtzd", "jxc_cgplan", "jxc_fpdjb"})
            execSql(QStringLiteral("delete from ") + QString::fromUtf8(t));
    }

    // Today's numbers take today's date.
    put("jxc_cgd", "gl_djh", today("CD") + QStringLiteral("10041"));
    // The same draw without a date: 10041 is stored for today, so 10042 follows.
    EXPECT_EQ(getNewDjh(QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD")), today("CD") + QStringLiteral("10042"));

    // A cash-out saved under the number an outbound document holds takes the next one.
    put("jxc_ckd", "gl_djh", today("CK") + QStringLiteral("10001"));
    // The request gives table, column, prefix and date, then the lines table and, in the last
    // place, the number the window shows. The empty date means today. Serial 10001 is free in
    // jxc_crk itself but held in jxc_ckd, which shares the prefix CK, so the shown number is given
    // up for 10002.
    EXPECT_EQ(saveWithNewDjh({QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), QStringLiteral("CK"), {}, {}, {},
                              today("CK") + QStringLiteral("10001")},
                             [](const QString& n) { put("jxc_crk", "gl_djh", n); }),
              today("CK") + QStringLiteral("10002"));
}

TEST_F(NumbersTest, NumbersThatCannotBeGivenAreRefused)
{
    // Serial 99999 is the last: the next would read back as 10000 and repeat the day's numbers.
    put("jxc_lsxsd", "gl_djh", QStringLiteral("XS16010599998"));
    // The last serial can still be given out: 99998 is stored and 99999 follows.
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), QStringLiteral("2016-01-05")),
              QStringLiteral("XS16010599999"));
    // Stored in a till table and not in the one asked for, so the refusal also shows that the
    // limit is checked over the whole sales series.
    put("jxc_posxssp", "gl_djh", QStringLiteral("XS16010599999"));
    // Written as a try block because the message is examined too, which EXPECT_THROW would not
    // allow.
    try {
        getNewDjhByDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), QStringLiteral("2016-01-05"));
        ADD_FAILURE() << "serial 99999 was passed";
    } catch (const NumberError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已用完"))) << e.message().toStdString();
    }
    // Nothing is written when the draw inside a save is refused.
    int writes = 0;
    // The draw comes before the callback, so a refusal leaves the counter at zero.
    EXPECT_THROW(saveWithNewDjh({QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), QStringLiteral("2016-01-05")},
                                [&](const QString&) { ++writes; }),
                 NumberError);
    EXPECT_EQ(writes, 0);

    // The date has the right form, but 30 February does not exist.
    EXPECT_THROW(getNewDjhByDate(QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), QStringLiteral("2016-02-30")), NumberError);
    // A date in another notation is refused rather than interpreted.
    EXPECT_THROW(getNewDjhByDate(QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), QStringLiteral("29.02.2016")), NumberError);
    // A prefix of one letter is refused, because the fixed layout of a number rests on the
    // prefix's length.
    EXPECT_THROW(getNewDjh(QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("C")), NumberError);
    // Names that callers pass never reach the statement unchecked.
    EXPECT_THROW(getNewDjh(QStringLiteral("jxc_cgd where 1=1;--"), QStringLiteral("gl_djh"), QStringLiteral("CD")), DbError);
    // Table and column names cannot be bound as parameters, so they are checked before use. The
    // error is a DbError, unlike the NumberError for a number that cannot be given.
    EXPECT_THROW(getNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn)")), DbError);
}

TEST_F(NumbersTest, IsDjhUsedSeesOtherOperatorsAndTheTill)
{
    // SetUp made "admin" the current operator, so rows with that a_name count as one's own and
    // rows under other names as foreign.
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510001"), QStringLiteral("admin"));
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510002"), QStringLiteral("张三"));
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510003"), QStringLiteral("张三"));
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510003"), QStringLiteral("admin"));
    // The till and staging rows carry no operator name and still count as used.
    put("jxc_posxssp", "gl_djh", QStringLiteral("XS16010510001"));
    put("jxc_lsxssptemp", "gl_djh", QStringLiteral("XS16010510002"));
    put("jxc_posthsp", "gl_djh", QStringLiteral("XT16010510001"));

    const QList<QPair<QString, bool>> cases{
        {QStringLiteral("CD16010510001"), false},  // only my lines
        {QStringLiteral("CD16010510002"), true},   // only another operator's
        {QStringLiteral("CD16010510003"), true},   // mine are there too: a save would still carry theirs off
        {QStringLiteral("CD16010510004"), false},
    };
    for (const auto& [number, used] : cases)
        EXPECT_EQ(isDjhUsed(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh"), number), used) << number.toStdString();
    // The question is put for the sales lines, yet the match lies in jxc_posxssp. The next check
    // finds its number in jxc_lsxssptemp, and the one for returns finds it in jxc_posthsp.
    EXPECT_TRUE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS16010510001")));
    EXPECT_TRUE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS16010510002")));
    EXPECT_TRUE(isDjhUsed(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT16010510001")));
    // This serial is in none of the seeded tables, so the wider search does not report each sales
    // number as used.
    EXPECT_FALSE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS16010510003")));
}

TEST_F(NumbersTest, SaveKeepsAFreeNumberAndMovesTheLinesOtherwise)
{
    const QString date = QStringLiteral("2016-01-05");
    // The save calls this with the number it has settled on. The header must be written under that
    // number and not under the one the window showed.
    auto writeHeader = [](const QString& djh) { put("jxc_cgd", "gl_djh", djh, QStringLiteral("admin")); };

    // The window's number is still free: it stays, lines and all.
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510001"), QStringLiteral("admin"));
    // No header holds 10001, and the operator's own line under it does not make it taken, so the
    // shown number survives the save.
    EXPECT_EQ(saveWithNewDjh({QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), date,
                              QStringLiteral("jxc_cgsp"), {}, QStringLiteral("CD16010510001")},
                             writeHeader),
              QStringLiteral("CD16010510001"));

    // Another workstation saved the number the window shows, and a third is typing lines under the
    // next one: the save takes the one after and carries only this operator's lines along.
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510002"), QStringLiteral("admin"));
    // From here 10002 is held by a saved header and by lines of two operators, while 10003 exists
    // just as a line someone is still typing.
    put("jxc_cgd", "gl_djh", QStringLiteral("CD16010510002"), QStringLiteral("张三"));
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510002"), QStringLiteral("张三"));
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010510003"), QStringLiteral("李四"));
    const QString saved = saveWithNewDjh({QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), date,
                                          QStringLiteral("jxc_cgsp"), {}, QStringLiteral("CD16010510002")},
                                         writeHeader);
    // Going from 10002 to 10003 would have mixed this document with the lines of 李四. The draw
    // therefore looks at the lines table as well as the header table, and ends at 10004.
    EXPECT_EQ(saved, QStringLiteral("CD16010510004"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_cgsp where gl_djh=?"), {saved}), QStringLiteral("admin"));
    // The one line left under 10002 belongs to 张三, whose document holds that number.
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh"), QStringLiteral("CD16010510002")), 1);

    // A number of another day is never kept.
    EXPECT_EQ(saveWithNewDjh({QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), QStringLiteral("2016-01-06"),
                              {}, {}, QStringLiteral("CD16010510009")},
                             writeHeader),
              QStringLiteral("CD16010610001"));

    // A failing write leaves nothing behind, lines included.
    put("jxc_cgsp", "gl_djh", QStringLiteral("CD16010710001"), QStringLiteral("admin"));
    // With the shown number taken by another header, this save has to draw 10002 and carry the
    // line along. The callback then fails on an unknown column.
    put("jxc_cgd", "gl_djh", QStringLiteral("CD16010710001"), QStringLiteral("张三"));
    EXPECT_THROW(saveWithNewDjh({QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh"), QStringLiteral("CD"), QStringLiteral("2016-01-07"),
                                 QStringLiteral("jxc_cgsp"), {}, QStringLiteral("CD16010710001")},
                                [](const QString&) { execSql(QStringLiteral("insert into jxc_cgd (no_such_column) values (1)")); }),
                 DbError);
    // The line is back under 10001, so moving the lines and writing the header succeed or fail
    // together.
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh"), QStringLiteral("CD16010710001")), 1);
    // Looks at the whole day, so a line left under any newly drawn number would show up here.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgsp where gl_djh like 'CD160107%'")), QStringLiteral("1"));
    // The one header is the row of 张三 seeded above.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_cgd where gl_djh like 'CD160107%'")), QStringLiteral("1"));
}

// Workstation B draws and holds its number in an open transaction while A saves: A must wait and
// take the next number instead of the one B is about to commit.
TEST_F(NumbersTest, TwoWorkstationsSavingAtOnceGetDifferentNumbers)
{
    const QString stem = today("XS");
    // The callback runs on B's connection and stores serial 10001, with its return value telling
    // whether the insert worked. The lock key is built from the same prefix and empty date as the
    // save below, since with another key A would not wait for B.
    OtherWorkstation other(*this, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into jxc_lsxsd (gl_djh, a_name) values (?, ?)"));
        q.addBindValue(QString(stem + QStringLiteral("10001")));
        q.addBindValue(QStringLiteral("张三"));
        return q.exec();
    }, djhLockKey(QStringLiteral("XS"), {}), 400);
    // Without this wait A could save first and take 10001 itself.
    ASSERT_EQ(other.waitHeld(), QString());

    int writes = 0;
    // The empty date stands for today. No lines table and no shown number are given, so this is a
    // plain draw and write.
    const QString mine = saveWithNewDjh({QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), {}},
                                        [&](const QString& djh) {
                                            ++writes;
                                            put("jxc_lsxsd", "gl_djh", djh, QStringLiteral("admin"));
                                        });
    // B's transaction has to be finished before the rows of both are counted.
    other.join();
    // A drew after B had committed 10001, so the next serial is 10002.
    EXPECT_EQ(mine, stem + QStringLiteral("10002"));
    // The lock made A wait before drawing, so it never tried B's number.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(distinct gl_djh) from jxc_lsxsd")), QStringLiteral("2"));
}

// A writer that ignores the lock (an older program, a hand-made import) stores the number between
// the draw and the write. On PostgreSQL the unique index catches it and the save starts again
// with a new number; on SQLite such a writer cannot get in while the save holds the database.
TEST_F(NumbersTest, ACollisionWithAWriterOutsideTheLockRedraws)
{
    QSqlDatabase other = openOther(QStringLiteral("lock_ignoring_writer"));
    // The rival's insert runs inside the callback, on the same thread as the save that holds the
    // database. The save cannot go on until that insert gives up, so waiting longer would gain
    // nothing, and a short timeout keeps the test quick.
    if (!isPostgres())
        QSqlQuery(other).exec(QStringLiteral("pragma busy_timeout=100"));
    const QString stem = today("CJ");
    int attempts = 0;
    bool otherGotIn = false;
    const QString saved = saveWithNewDjh({QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("CJ"), {}},
                                         [&](const QString& djh) {
                                             // The rival steps in on the first attempt alone.
                                             // Doing it each time would take every redrawn number
                                             // too, and the save could not succeed.
                                             if (++attempts == 1) {
                                                 QSqlQuery q(other);
                                                 q.prepare(QStringLiteral("insert into jxc_jhd (j_sn, a_name) values (?, ?)"));
                                                 q.addBindValue(djh);
                                                 q.addBindValue(QStringLiteral("张三"));
                                                 // No transaction is open on this connection, so a
                                                 // successful insert is committed at once and
                                                 // outlives the rollback of the save's own attempt.
                                                 otherGotIn = q.exec();
                                             }
                                             // On PostgreSQL the first call fails here on the
                                             // duplicate number, and the save answers by running
                                             // the callback again with a new one.
                                             put("jxc_jhd", "j_sn", djh, QStringLiteral("admin"));
                                         });
    // Lets go of the last handle to the connection, because Qt expects none to be left when a
    // connection is removed.
    other = QSqlDatabase();
    DbConnection::close(QStringLiteral("lock_ignoring_writer"));
    // On PostgreSQL the rival gets in, so there are two attempts and the save ends at 10002. On
    // SQLite it is kept out, so one attempt is enough and 10001 stays.
    EXPECT_EQ(otherGotIn, isPostgres());
    EXPECT_EQ(attempts, isPostgres() ? 2 : 1);
    EXPECT_EQ(saved, stem + (isPostgres() ? QStringLiteral("10002") : QStringLiteral("10001")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_jhd where j_sn=?"), {saved}), QStringLiteral("admin"));
}

TEST_F(NumbersTest, MasterCodes)
{
    // Empty table, six-digit codes, four-digit built-in codes.
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_tym"), QStringLiteral("tym_sn")), QStringLiteral("100001"));
    // This and the next value depend on the rows the template supplies: the greatest zone code
    // there is 100003 and the greatest dw_sn is 1010. A change to those rows changes the expected
    // codes.
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), QStringLiteral("100004"));
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), QStringLiteral("1011"));
    // Past four digits the count goes on: by text "9999" would stay the greatest and 10000 repeat.
    put("jxc_dw", "dw_sn", QStringLiteral("9999"));
    put("jxc_dw", "dw_sn", QStringLiteral("10000"));
    // A code that is not a number is passed over, although as text it would sort after the digits.
    put("jxc_dw", "dw_sn", QStringLiteral("X01"));
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), QStringLiteral("10001"));

    // The drawn code is added to the given fields, the row is stored and the code is returned. The
    // second call counts the row of the first and gets 100002.
    EXPECT_EQ(insertWithNewSn(QStringLiteral("jxc_tym"), QStringLiteral("tym_sn"), {{QStringLiteral("g_tym"), QStringLiteral("阿莫西林")}}),
              QStringLiteral("100001"));
    EXPECT_EQ(insertWithNewSn(QStringLiteral("jxc_tym"), QStringLiteral("tym_sn"), {{QStringLiteral("g_tym"), QStringLiteral("布洛芬")}}),
              QStringLiteral("100002"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_tym from jxc_tym where tym_sn=?"), {QStringLiteral("100002")}), QStringLiteral("布洛芬"));

    // Account sets are counted in their own catalogue.
    QTemporaryDir ztDir;
    // Opens a second database file, so the codes drawn by getNewSnZT cannot come from the tables
    // of the main one.
    module->openZt(ztDir.filePath(QStringLiteral("codeinfo.db")));
    QSqlQuery zt(module->ADOConnZT());
    ASSERT_TRUE(zt.exec(QStringLiteral("create table jxc_xtzt (id integer primary key, zt_sn varchar(8))")));
    EXPECT_EQ(getNewSnZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")), QStringLiteral("100001"));
    ASSERT_TRUE(zt.exec(QStringLiteral("insert into jxc_xtzt (zt_sn) values ('100007')")));
    // The draw continues from the greatest code, 100007, and does not fill the gap from 100001.
    EXPECT_EQ(getNewSnZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")), QStringLiteral("100008"));
    // Replacing the query releases its hold on the catalogue's connection, which has to happen
    // before closeZt.
    zt = QSqlQuery();
    module->closeZt();
}

TEST_F(NumbersTest, GoodsClassCodesAndNodes)
{
    // Under the root beside 默认类别 (1000).
    const int a = addGoodsClass(1);
    // addGoodsClass returns the node number gc_cid, not the code. Nodes 1 and 2 are in use, so the
    // new class becomes 3.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {a}), QStringLiteral("1001"));
    // No name was given, so the class gets a default one, and gc_jm is filled with the initials of
    // that name's pinyin.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid=?"), {a}), QStringLiteral("XLB"));
    const int b = addGoodsClass(1, QStringLiteral("中药"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {b}), QStringLiteral("1002"));

    // Children of 1001: 1001100, then one past the greatest.
    const int child = addGoodsClass(a);
    // A child's code is its parent's code with three more digits, starting at 100.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {child}), QStringLiteral("1001100"));
    // Planted by hand above the first child to leave a gap. The next draw must give 1001106 and
    // not 1001101.
    insertRow(QStringLiteral("jxc_goodsclass"), {{QStringLiteral("gc_name"), QStringLiteral("旧")},
                                                 {QStringLiteral("gc_pid"), a},
                                                 {QStringLiteral("gc_cid"), 7},
                                                 {QStringLiteral("gc_sn"), QStringLiteral("1001105")}});
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {addGoodsClass(a)}), QStringLiteral("1001106"));

    // Renaming also rebuilds the initials, so that gc_jm does not keep those of the old name.
    renameGoodsClass(a, QStringLiteral("中成药"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_name || '/' || gc_jm from jxc_goodsclass where gc_cid=?"), {a}),
              QStringLiteral("中成药/ZCY"));

    // Node numbers 20, 30, ... are skipped: goods codes start with the node's digits.
    insertRow(QStringLiteral("jxc_goodsclass"), {{QStringLiteral("gc_name"), QStringLiteral("旧")},
                                                 {QStringLiteral("gc_pid"), 1},
                                                 {QStringLiteral("gc_cid"), 19},
                                                 {QStringLiteral("gc_sn"), QStringLiteral("1003")}});
    // Node 19 is the greatest, 20 is skipped, and 21 follows. Goods codes fill the node number
    // with zeros, so nodes 2 and 20 would both start at 20000001.
    EXPECT_EQ(addGoodsClass(1), 21);

    // Full classes are refused rather than given a code the next draw cannot see.
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn=? where gc_cid=7"), {QStringLiteral("1001999")});
    // Counting on from 1001999 would give 1002000, which begins with 1002, the code of the
    // neighbouring class.
    EXPECT_THROW(addGoodsClass(a), NumberError);
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn=? where gc_cid=19"), {QStringLiteral("9999")});
    // The same limit one level up: after 9999 a code would need a fifth digit.
    EXPECT_THROW(addGoodsClass(1), NumberError);
    // Nothing of the refused classes stays behind.
    EXPECT_EQ(getSqlValue(QStringLiteral("select max(gc_cid) from jxc_goodsclass")), QStringLiteral("21"));
    // Node 99 does not exist. That is reported as a DbError, while a full class gives a
    // NumberError.
    EXPECT_THROW(getNewGcSn(99), DbError);
}

TEST_F(NumbersTest, GoodsCodesFromTheNodeNumber)
{
    // A goods code has eight digits: the node number first, then zeros, then the count. Node 5
    // gives 5 and 0000001, node 12 gives 12 and 000001, and node 3000 gives 3000 and 0001.
    const QList<QPair<int, QString>> firsts{{5, QStringLiteral("50000001")},
                                            {12, QStringLiteral("12000001")},
                                            {3000, QStringLiteral("30000001")}};
    for (const auto& [node, code] : firsts)
        EXPECT_EQ(getNewGoodsSn(node), code) << node;

    // Draws a code for the node and stores a goods row under it, so that the next call has to
    // count that row.
    auto addGoods = [](int node) {
        return saveWithNewGoodsSn(node, [](const QString& sn) { put("jxc_goods", "g_sn", sn); });
    };
    EXPECT_EQ(addGoods(12), QStringLiteral("12000001"));
    EXPECT_EQ(addGoods(12), QStringLiteral("12000002"));
    // Node 120 shares the first digits of node 12; greatest + 1 keeps the codes apart.
    EXPECT_EQ(addGoods(120), QStringLiteral("12000003"));
    // A code that is not a number does not hide the real greatest.
    put("jxc_goods", "g_sn", QStringLiteral("1200000A"));
    // As text 1200000A sorts after 12000003, yet the draw passes over it and continues with
    // 12000004.
    EXPECT_EQ(getNewGoodsSn(12), QStringLiteral("12000004"));

    // The last eight-digit code that begins with 9. One more would need a ninth digit, so node 9
    // is refused.
    put("jxc_goods", "g_sn", QStringLiteral("99999999"));
    EXPECT_THROW(getNewGoodsSn(9), NumberError);
}

TEST_F(NumbersTest, MemberCardNumbers)
{
    const QString t = QStringLiteral("jxc_hyxx"), c = QStringLiteral("hy_bh");
    // With no card stored, the series begins at HY100001.
    EXPECT_EQ(getNewHyBh(t, c), QStringLiteral("HY100001"));
    put("jxc_hyxx", "hy_bh", QStringLiteral("HY100041"));
    put("jxc_hyxx", "hy_bh", QStringLiteral("HYABC"));
    // By text HY99 would be the greatest and HY100 drawn again and again.
    put("jxc_hyxx", "hy_bh", QStringLiteral("HY99"));
    put("jxc_hyxx", "hy_bh", QStringLiteral("88888888"));
    // HY100041 is the greatest by value. HYABC has no number, HY99 counts as 99, and 88888888
    // lacks the HY prefix, so none of them affects the result.
    EXPECT_EQ(getNewHyBh(t, c), QStringLiteral("HY100042"));
    // The draw above reserved nothing, so the save gets the same HY100042. Once its callback has
    // stored the card, the next draw moves on to HY100043.
    EXPECT_EQ(saveWithNewHyBh(t, c, [](const QString& bh) { put("jxc_hyxx", "hy_bh", bh); }), QStringLiteral("HY100042"));
    EXPECT_EQ(getNewHyBh(t, c), QStringLiteral("HY100043"));
}

}  // namespace
