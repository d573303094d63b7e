/*
 * Runs a private PostgreSQL server and stops and restarts it under the database helpers, checking
 * what the user is told and which rows survive. One server is started for the suite, while each
 * test opens its own data module on it and works in a fresh schema. A test takes the server down,
 * runs actions through a wrapper that turns a database error into its text, and compares that text
 * with the expected message. It then brings the server up at the same address and reads the table
 * back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSqlQueryModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/db/statementcache.h"
#include "platform/dberror.h"
#include "tests/support/scriptedprompt.h"

// The PostgreSQL server goes away while the program is open. These tests stop and start a server
// of their own, so they run only where the suite runs on PostgreSQL.

namespace {

// Compared with the first line of a message only; the driver's own text is expected on the line
// after it.
const QString kLost = QStringLiteral("无法连接数据库服务器，请检查网络或数据库服务。");

// A throwaway server on a free port, made as scripts/test.sh makes the suite's.
class ThrowawayServer {
public:
    // To be called once, before anything else: it fixes the binaries' path and the port that the
    // later restarts reuse. On failure it returns false and leaves the reason in why.
    bool start(QString* why)
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versions.isEmpty() || !m_dir.isValid()) {
            *why = QStringLiteral("no PostgreSQL binaries");
            return false;
        }
        // Versions are compared as numbers because the directory list is sorted as text: 10, 16, 9
        // would put 9 last, while this loop picks 16. A name that is not a whole number counts as
        // 0.
        QString newest = versions.first();
        for (const QString& v : versions)
            if (v.toInt() > newest.toInt())
                newest = v;
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(newest);
        // Listening on port 0 makes the system pick a free port. It is read before the probe
        // closes, since a closed QTcpServer reports port 0.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *why = QStringLiteral("no free port");
            return false;
        }
        m_port = probe.serverPort();
        probe.close();
        // initdb refuses to run as root, so the directory must belong to the postgres user before
        // initdb writes into it.
        if (QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}) != 0
            || !asPostgres(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("trust"),
                                                      QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")})) {
            *why = QStringLiteral("initdb failed (it runs as the postgres user)");
            return false;
        }
        if (!up()) {
            *why = QStringLiteral("the server did not start");
            return false;
        }
        return true;
    }

    // The body runs before the members are destroyed, so the server has stopped by the time m_dir
    // deletes its data directory.
    ~ThrowawayServer()
    {
        if (m_running)
            down(QStringLiteral("immediate"));
    }

    bool up()
    {
        if (m_running)
            return true;
        // With -w, pg_ctl returns only once the server is ready, so callers may connect straight
        // away. A failed start leaves m_running false and the next call tries again.
        return m_running = asPostgres(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                           QStringLiteral("-o"),
                           QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 -c fsync=off")
                               .arg(m_port)
                               .arg(m_dir.path()),
                           QStringLiteral("start")});
    }
    // "fast" ends the sessions politely, "immediate" drops them as a crash would.
    bool down(const QString& mode)
    {
        // Cleared so that the next up() really starts the server instead of returning early.
        m_running = false;
        return asPostgres(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"), mode, QStringLiteral("-w"), QStringLiteral("stop")});
    }

    QString url() const { return QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(m_port); }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    // True only when the program ended normally with exit code 0 within 60 seconds. m_bin must be
    // set already.
    bool asPostgres(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), m_bin + program} + args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    // Records the last up() or down(); the process itself is not asked.
    bool m_running = false;
};

class ServerLossTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariable("PHARVEL_DB").startsWith(QLatin1String("postgres")))
            return;
        server = std::make_unique<ThrowawayServer>();
        // A failed start leaves the pointer empty and the reason in serverFailure, which SetUp
        // reports for each test.
        if (!server->start(&serverFailure))
            server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        // Must come before the check of server, which is null on other databases and would turn a
        // skip into a failure.
        if (!qEnvironmentVariable("PHARVEL_DB").startsWith(QLatin1String("postgres")))
            GTEST_SKIP() << "needs a PostgreSQL server of its own; runs when PHARVEL_DB names one";
        ASSERT_TRUE(server) << serverFailure.toStdString();
        // A test that failed midway may have left it stopped.
        ASSERT_TRUE(server->up());
        module = std::make_unique<TF_DataModule>();
        module->openMain(server->url());
        // Each test its own schema, found only through the kept search path: a reopened
        // connection that forgot it would miss the table.
        schema = QStringLiteral("loss_%1").arg(++serial);
        execSql(QStringLiteral("create schema ") + schema);
        module->keepSessionSetting(QStringLiteral("set search_path to ") + schema);
        execSql(QStringLiteral("create table jxc_t (t_no integer, t_note varchar(20))"));
    }

    void TearDown() override { module.reset(); }

    // What an action tells the user: empty when it worked.
    static QString failureOf(const std::function<void()>& action)
    {
        // Only DbError is turned into text; another exception passes through and fails the test.
        try {
            action();
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }

    static void expectLostMessage(const QString& text)
    {
        // Splitting an empty text still gives one empty line, so first() is valid when the action
        // unexpectedly worked.
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.first(), kLost) << text.toStdString();
        // The driver's reason follows.
        EXPECT_TRUE(lines.size() > 1 && !lines[1].trimmed().isEmpty()) << text.toStdString();
    }

    static int rows() { return getSqlValue(QStringLiteral("select count(*) from jxc_t")).toInt(); }

    static inline std::unique_ptr<ThrowawayServer> server;
    static inline QString serverFailure;
    // Counts across tests because the shared server keeps the earlier schemas: loss_1, then
    // loss_2.
    static inline int serial = 0;
    std::unique_ptr<TF_DataModule> module;
    QString schema;
};

TEST_F(ServerLossTest, EveryActionWhileTheServerIsDownSaysSoAndTheFirstAfterItReturnsWorks)
{
    PreparedSql insert(QStringLiteral("insert into jxc_t (t_no, t_note) values (?, ?)"));
    // Executed once while the server is up, so the statement already belongs to the connection
    // about to be lost.
    runInTransaction([&] { insert.exec({1, QStringLiteral("before")}); });

    ASSERT_TRUE(server->down(QStringLiteral("fast")));
    // Not only the first failure: the driver gives its reason once, every later action must still say it.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"read a value", [] { getSqlValue(QStringLiteral("select count(*) from jxc_t")); }},
        {"write outside a transaction", [] { execSql(QStringLiteral("update jxc_t set t_note = ?"), {QStringLiteral("x")}); }},
        {"open a list", [] { openSelect(QStringLiteral("select t_no from jxc_t")); }},
        {"refill a grid", [] {
             QSqlQueryModel model;
             openQuery(model, QStringLiteral("select t_no from jxc_t"));
         }},
        {"post with a prepared statement", [&] { runInTransaction([&] { insert.exec({2, QStringLiteral("down")}); }); }},
        {"post again", [&] { runInTransaction([&] { execSql(QStringLiteral("insert into jxc_t (t_no) values (3)")); }); }},
    };
    QString last;
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        last = failureOf(action);
        expectLostMessage(last);
    }
    // Each action tried to reconnect once; the reason is then why that failed.
    EXPECT_TRUE(last.contains(QStringLiteral("127.0.0.1"))) << last.toStdString();

    ASSERT_TRUE(server->up());
    // The statement prepared on the old connection is prepared again on the new one.
    EXPECT_EQ(failureOf([&] { runInTransaction([&] { insert.exec({4, QStringLiteral("after")}); }); }), QString());
    EXPECT_EQ(getSqlValue(QStringLiteral("select current_schema()")), schema);
    // A write that had slipped through during the outage would show here, as "x" from the update
    // or "down" from the posting.
    EXPECT_EQ(getSqlValue(QStringLiteral("select string_agg(t_note, ',' order by t_no) from jxc_t")), QStringLiteral("before,after"));
}

TEST_F(ServerLossTest, TheHelpersStatementsArePreparedAgainOnTheReopenedConnection)
{
    const QString insert = QStringLiteral("insert into jxc_t (t_no, t_note) values (?, ?)");
    const QString noteOf = QStringLiteral("select t_note from jxc_t where t_no = ?");
    execSql(insert, {1, QStringLiteral("before")});
    EXPECT_EQ(getSqlValue(noteOf, {1}), QStringLiteral("before"));
    openSelect(noteOf, {1});

    ASSERT_TRUE(server->down(QStringLiteral("fast")));
    expectLostMessage(failureOf([&] { getSqlValue(noteOf, {1}); }));
    ASSERT_TRUE(server->up());

    // Read after the failed call, so only the preparations on the reopened connection are counted.
    const int prepares = StatementCache::helpers().prepareCount();
    EXPECT_EQ(failureOf([&] { execSql(insert, {2, QStringLiteral("after")}); }), QString());
    EXPECT_EQ(getSqlValue(noteOf, {2}), QStringLiteral("after"));
    // Two statement texts, each prepared once more. Reusing the old ones would add 0.
    EXPECT_EQ(StatementCache::helpers().prepareCount(), prepares + 2);
    QSqlQuery& q = openSelect(noteOf, {1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("before"));
}

TEST_F(ServerLossTest, AServerRestartedWhileIdleCostsTheNextPostingNothing)
{
    // Nothing touches the database between stop and start, so the program has had no chance to
    // notice.
    ASSERT_TRUE(server->down(QStringLiteral("fast")));
    ASSERT_TRUE(server->up());
    // The old connection is dead but does not know it yet; beginning finds out, before anything is written.
    EXPECT_EQ(failureOf([] { runInTransaction([] { execSql(QStringLiteral("insert into jxc_t (t_no) values (1)")); }); }), QString());
    // Exactly one row: the posting was neither lost nor written twice.
    EXPECT_EQ(rows(), 1);
}

TEST_F(ServerLossTest, ATransactionCutOffMidwayWritesNothingEvenWhenTheServerReturnsWithinIt)
{
    // Committed before the cut, so the final check can tell a rolled-back transaction from a lost
    // table.
    execSql(QStringLiteral("insert into jxc_t (t_no) values (0)"));
    QString insideMessage, lateMessage;
    const QString message = failureOf([&] {
        runInTransaction([&] {
            execSql(QStringLiteral("insert into jxc_t (t_no) values (1)"));
            // EXPECT rather than ASSERT, which would return from the lambda alone and let the
            // transaction go on to its end.
            EXPECT_TRUE(server->down(QStringLiteral("immediate")));
            // The error is caught here so the body carries on, like code that ignores a failed
            // statement.
            insideMessage = failureOf([] { execSql(QStringLiteral("insert into jxc_t (t_no) values (2)")); });
            EXPECT_TRUE(server->up());
            // The rest of a cut transaction must not run on a new connection, where each
            // statement would commit on its own.
            lateMessage = failureOf([] { execSql(QStringLiteral("insert into jxc_t (t_no) values (3)")); });
            // Not wrapped, so its error leaves the body and reaches the outer failureOf through
            // runInTransaction.
            execSql(QStringLiteral("insert into jxc_t (t_no) values (4)"));
        });
    });
    expectLostMessage(insideMessage);
    expectLostMessage(lateMessage);
    expectLostMessage(message);
    // Row 1 went with the cut transaction and row 2 met a stopped server. Had 3 and 4 run on a new
    // connection, this would read "0,3,4".
    EXPECT_EQ(getSqlValue(QStringLiteral("select string_agg(cast(t_no as varchar), ',' order by t_no) from jxc_t")), QStringLiteral("0"));
}

}  // namespace
