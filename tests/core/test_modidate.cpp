/*
 * Checks moving a document to another day. modiDateNumber proposes a number for the picked date,
 * TF_ModiDate shows that proposal while the user chooses, and redateDocument stores the change and
 * returns the number it really used. The proposal reserves nothing, so the number can be gone by
 * the time it is stored. Two tests provoke exactly that, first with a rival row inserted in
 * sequence and then with a second connection on another thread. Headers and lines are seeded by
 * plain SQL and are tied together by gl_djh.
 */
#include <QDate>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "core/comm.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/doc/modidate.h"
#include "core/sysvars.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "tests/support/testdb.h"

namespace {

class ModiDateTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
    }
    void TearDown() override
    {
        clearSysVars();
        DbTest::TearDown();
    }
    // The table name and the condition are pasted into the statement, and just the values in
    // params are bound, one for each "?" in order. Both texts go in with a single arg() call, so a
    // "%1" inside the condition would not be expanded a second time.
    int count(const QString& table, const QString& where, const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }
};

// The dialog proposes the next number of the picked day for every prefix of its table; the plan
// keeps its number.
TEST_F(ModiDateTest, ThePickedDayDrawsTheNextSerialOfItsPrefix)
{
    // The loop runs over the program's own prefix list, so a prefix added there is tested here
    // without further work, provided its table accepts a row with nothing but the number filled
    // in.
    for (const DatePrefix& p : modiDatePrefixes()) {
        SCOPED_TRACE(p.prefix.toStdString());
        // A document of that kind already carries the first serial of the day.
        execSql(QStringLiteral("insert into %1 (%2) values (?)").arg(p.table, p.column), {p.prefix + QStringLiteral("25030510001")});
        // A number is the prefix, the day as yyMMdd and a five-digit serial. Serial 10001 of
        // 250305 is stored above, so the answer ends in 10002. The old number supplies just its
        // prefix: it is not stored in the table, and the draw does not need it there.
        EXPECT_EQ(modiDateNumber(p.prefix + QStringLiteral("25010110001"), QStringLiteral("2025-03-05")),
                  p.prefix + QStringLiteral("25030510002"));
    }
    // The fixed size catches a prefix that drops out of the list, which the loop above would pass
    // over without failing.
    EXPECT_EQ(modiDatePrefixes().size(), 18);
    EXPECT_EQ(modiDateNumber(QStringLiteral("CP25010110001"), QStringLiteral("2025-03-05")), QStringLiteral("CP25010110001"));
}

TEST_F(ModiDateTest, DialogSavesOnlyWithF5AndTheFirstDayAgainDrawsAFreshSerial)
{
    // Status 0 keeps the document open to redating. The line row below shares its gl_djh, so a
    // move has to rewrite both tables.
    execSql(QStringLiteral("insert into jxc_cgd (gl_djh, cg_rq, cg_status) values ('CD25010110001', '2025-01-01', 0)"));
    execSql(QStringLiteral("insert into jxc_cgsp (gl_djh, g_sn) values ('CD25010110001', '10000001')"));
    TF_ModiDate d;
    d.setDocument(QStringLiteral("CD25010110001"), QStringLiteral("2025-01-01"));
    EXPECT_EQ(d.number(), QStringLiteral("CD25010110001"));  // set from code: no new number

    // Changing the date in the editor is what makes the dialog draw. Nothing is stored for 5
    // March, so the serial starts at 10001.
    d.dateCg->setDate(QDate(2025, 3, 5));
    EXPECT_EQ(d.number(), QStringLiteral("CD25030510001"));
    // Going back does not restore the original number. The document's own row still holds
    // CD25010110001, the draw counts it as taken, and the proposal becomes 10002.
    d.dateCg->setDate(QDate(2025, 1, 1));
    EXPECT_EQ(d.number(), QStringLiteral("CD25010110002"));

    // Esc: not saved whatever was picked.
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.saved());
    d.show();
    // The editor stands at 1 January from the step above, so this is a real change of date and the
    // proposal is CD25030510001 again.
    d.dateCg->setDate(QDate(2025, 3, 5));
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_TRUE(d.saved());

    // The proposed number is still free, so it comes back unchanged. The counts below then check
    // that the header took both number and date, that its line followed, and that no line stayed
    // under the old number.
    EXPECT_EQ(redateDocument(QStringLiteral("CD25010110001"), d.number(), d.date()), QStringLiteral("CD25030510001"));
    EXPECT_EQ(count(QStringLiteral("jxc_cgd"), QStringLiteral("gl_djh='CD25030510001' and cg_rq='2025-03-05'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh='CD25030510001'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_cgsp"), QStringLiteral("gl_djh='CD25010110001'")), 0);
}

TEST_F(ModiDateTest, MovingATakenNumberRedrawsAndAnApprovedDocumentStays)
{
    execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, th_status) values ('CT25010110001', '2025-01-01', 0)"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn) values ('CT25010110001', '10000001')"));
    const QString shown = modiDateNumber(QStringLiteral("CT25010110001"), QStringLiteral("2025-03-05"));
    // Another workstation saves a return under that number before this one stores its change.
    execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, th_status) values (?, '2025-03-05', 0)"), {shown});
    // Serial 10001 was free when shown and is taken now, so redateDocument draws 10002. A caller
    // has to go on with the returned number, not with the one it passed in.
    const QString stored = redateDocument(QStringLiteral("CT25010110001"), shown, QStringLiteral("2025-03-05"));
    EXPECT_EQ(stored, QStringLiteral("CT25030510002"));
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {stored}), 1);
    // Two headers on that day are the rival's and the moved one, so the redraw overwrote neither.
    EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("th_thrq='2025-03-05'")), 2);

    // The plan keeps its number and moves its date.
    execSql(QStringLiteral("insert into jxc_cgplan (gl_djh, cp_rq, cp_status) values ('CP25010110001', '2025-01-01', 0)"));
    EXPECT_EQ(redateDocument(QStringLiteral("CP25010110001"), QStringLiteral("CP25010110001"), QStringLiteral("2025-02-02")),
              QStringLiteral("CP25010110001"));
    EXPECT_EQ(count(QStringLiteral("jxc_cgplan"), QStringLiteral("cp_rq='2025-02-02'")), 1);

    // Approved meanwhile: refused, nothing moves.
    execSql(QStringLiteral("update jxc_thd set th_status=1 where gl_djh=?"), {stored});
    // The new number and date are acceptable in themselves, so the status is what causes the
    // refusal. The line count after it shows that the lines were not moved ahead of the failed
    // header.
    EXPECT_THROW(redateDocument(stored, QStringLiteral("CT25040110001"), QStringLiteral("2025-04-01")), DbError);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {stored}), 1);
}

TEST_F(ModiDateTest, TwoWorkstationsMovingToTheSameDayTakeTwoNumbers)
{
    execSql(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, th_status) values ('CT25010110001', '2025-01-01', 0)"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn) values ('CT25010110001', '10000001')"));
    // Both dialogs proposed the same number of the new day.
    const QString shown = modiDateNumber(QStringLiteral("CT25010110001"), QStringLiteral("2025-03-05"));
    ASSERT_EQ(shown, QStringLiteral("CT25030510001"));
    // The second connection must reach the very database the fixture uses: the server named by the
    // environment variable on PostgreSQL, or the jxc.db file in the temporary directory on SQLite.
    const DbTarget target = isPostgres() ? DbConnection::parse(qEnvironmentVariable("PHARVEL_DB"))
                                         : DbConnection::parse(tempDir->filePath(QStringLiteral("jxc.db")));
    // Schema and database kind are read before the thread starts, so its body works on locals and
    // calls nothing of the fixture.
    const QString schema = pgSchema;
    const bool postgres = isPostgres();
    // Tells the main thread that the rival's row is written and its lock is held.
    std::promise<void> holding;
    // The other workstation stores its document under that number, holding the numbers' lock of
    // the day, and commits a moment later.
    std::thread other([&] {
        {
            // Qt allows a connection to be used just in the thread that created it, so it is
            // opened and closed in here. The inner block destroys db and q before the connection
            // is closed.
            QSqlDatabase db = DbConnection::open(target, QStringLiteral("ws2"));
            QSqlQuery q(db);
            if (postgres) {
                // The search path belongs to a session, so a new connection has to be pointed at
                // the test schema itself.
                q.exec(QStringLiteral("set search_path to ") + schema);
                db.transaction();
                q.prepare(QStringLiteral("select pg_advisory_xact_lock(?)"));
                // The key is made from prefix and day and must equal the one redateDocument locks,
                // or the two would not wait for each other. PostgreSQL releases this kind of lock
                // at the end of the transaction.
                q.addBindValue(djhLockKey(QStringLiteral("CT"), QStringLiteral("2025-03-05")));
                q.exec();
            } else {
                // Takes SQLite's write lock at once, where a plain begin would put it off until
                // the first write. The lock covers the whole database, so no key is needed.
                q.exec(QStringLiteral("begin immediate"));
            }
            q.prepare(QStringLiteral("insert into jxc_thd (gl_djh, th_thrq, th_status) values (?, '2025-03-05', 0)"));
            q.addBindValue(shown);
            q.exec();
            // Signalled after the insert and before the commit, so the main thread starts while
            // the row is still invisible to it.
            holding.set_value();
            // Keeps the transaction open long enough for redateDocument to run into the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (postgres)
                db.commit();
            else
                q.exec(QStringLiteral("commit"));
        }
        DbConnection::close(QStringLiteral("ws2"));
    });
    // Without this wait redateDocument could finish first and keep 10001, and the test would prove
    // nothing.
    holding.get_future().wait();
    const QString stored = redateDocument(QStringLiteral("CT25010110001"), shown, QStringLiteral("2025-03-05"));
    other.join();
    // Having waited for the commit, redateDocument sees 10001 as taken and moves on to 10002.
    EXPECT_EQ(stored, QStringLiteral("CT25030510002"));
    EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("th_thrq='2025-03-05'")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {stored}), 1);
}

}  // namespace
