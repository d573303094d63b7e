#include <QElapsedTimer>
#include <QSqlQuery>
#include <iterator>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/datamodule.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"
#include "tests/support/testdb.h"

namespace {

class LedgersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        execSql(QStringLiteral("delete from jxc_xjyh"));
    }

    qint64 payable(const char* type, const char* partner, const char* date, double yf, double sf, double qc = 0, double yh = 0)
    {
        execSql(QStringLiteral("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje) "
                               "values (?, ?, ?, ?, ?, ?, ?, -1)"),
                {QLatin1String(type), QLatin1String(partner), QLatin1String(date), yf, sf, qc, yh});
        return getSqlValue(QStringLiteral("select max(id) from jxc_ysyfk")).toLongLong();
    }

    // The running balances of a ledger in id order.
    QList<double> balances(const QString& table, const QString& column)
    {
        QList<double> out;
        QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 order by id").arg(column, table));
        while (q.next())
            out << q.value(0).toDouble();
        q.finish();
        return out;
    }
};

TEST_F(LedgersTest, PayablesRecomputeFromTheDateForOnePartnerAndTypeAndCacheTheLast)
{
    payable("ghs", "100001", "2025-03-05", 100, 0, 5, 7);  // opening amount counts, discount does not
    payable("ghs", "100001", "2025-03-10", 50, 20);
    payable("kh", "100001", "2025-03-01", 999, 0);        // a customer sharing the code
    payable("ghs", "100002", "2025-03-01", 30, 0);
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2025-01-01"));
    EXPECT_EQ(balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje")), (QList<double>{105, 135, -1, -1}));

    // A back-dated row moves every later balance of that supplier and the cached balance.
    payable("ghs", "100001", "2025-03-01", 10, 0);
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2025-03-01"));
    EXPECT_EQ(balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje")), (QList<double>{115, 145, -1, -1, 10}));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")).toDouble(), 145);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")).toDouble(), 0);

    // Balance on a date; with a row id only earlier rows count, also on the same date.
    const qint64 sameDay = payable("ghs", "100001", "2025-03-10", 1, 0);
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2025-03-10"));
    EXPECT_DOUBLE_EQ(getYsyfkJe(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("0"), QStringLiteral("2025-03-10")), 146);
    EXPECT_DOUBLE_EQ(getYsyfkJe(QStringLiteral("100001"), QStringLiteral("ghs"), QString::number(sameDay), QStringLiteral("2025-03-10")), 145);
    EXPECT_DOUBLE_EQ(getYsyfkJe(QStringLiteral("100001"), QStringLiteral("ghs"), QString(), QStringLiteral("2025-03-09")), 115);
    EXPECT_DOUBLE_EQ(getYsyfkJe(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("0"), QStringLiteral("2025-02-28")), 0);
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=12.3456 where id=?"), {sameDay});
    EXPECT_DOUBLE_EQ(getYsyfkLastJe(QStringLiteral("100001"), QStringLiteral("ghs")), 12.35);
    EXPECT_DOUBLE_EQ(getYsyfkLastJe(QStringLiteral("100009"), QStringLiteral("ghs")), 0);

    // With no row from the date on, the cache takes the balance before the date.
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2025-01-01"));
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=50 where kh_sn='100001'"));
    reCalcYsyfk(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2025-04-01"));
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")).toDouble(), 999);
}

TEST_F(LedgersTest, InvoiceAndCashLedgersCountOnlyApprovedRows)
{
    auto invoice = [](const char* date, double yf, double kp, int check) {
        execSql(QStringLiteral("insert into jxc_fpdjb (fp_type, fp_ghskh, fp_rq, fp_qcje, fp_yfje, fp_kpje, fp_check, fp_ljje) "
                               "values ('ghs', '100001', ?, 0, ?, ?, ?, -1)"),
                {QLatin1String(date), yf, kp, check});
    };
    invoice("2025-03-01", 100, 40, 1);
    invoice("2025-03-02", 500, 0, 0);
    invoice("2025-03-03", 20, 0, 1);
    reCalcFp(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2025-03-01"));
    EXPECT_EQ(balances(QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_ljje")), (QList<double>{60, -1, 80}));
    EXPECT_DOUBLE_EQ(getFpJe(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("0"), QStringLiteral("2025-03-02")), 60);

    auto cash = [](const char* account, const char* date, double je, const char* chk) {
        execSql(QStringLiteral("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values (?, ?, ?, ?, -1)"),
                {QString::fromUtf8(account), QLatin1String(date), je, QLatin1String(chk)});
    };
    cash("现金", "2025-03-02", -30, "1");
    cash("现金", "2025-03-01", 100, "1");
    cash("现金", "2025-03-01", 7, "0");
    cash("工行帐号", "2025-03-01", 5, "1");
    reCalcXjyh(QStringLiteral("现金"), QStringLiteral("2025-03-01"));
    EXPECT_EQ(balances(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_ljje")), (QList<double>{70, 100, -1, -1}));
    EXPECT_DOUBLE_EQ(getXjyhJe(QStringLiteral("现金")), 70);
    EXPECT_DOUBLE_EQ(getXjyhJe(QStringLiteral("建行帐号")), 0);
}

}  // namespace

namespace {

// Rewritten running values (rounded to the stored six decimals, as the recomputations give them)
// arrive exactly on both engines, whether one row or many travel in one statement: extremes of
// the stored scale, negatives, and rows left alone.
TEST_F(LedgersTest, RowUpdatesWriteEveryValueExactlyAndOnlyTheirRows)
{
    const double values[] = {0.000001, -0.000001, 12.3, -98765432.123456, 0.000002, 0, 123456789012.5, roundStored(1.0 / 3)};
    const int n = int(std::size(values));
    for (int i = 0; i < n + 1; ++i)
        payable("ghs", "100002", "2025-03-01", 0, 0);
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from jxc_ysyfk")).toLongLong();

    SqlDialect::RowUpdate update(dm()->ADOConn(), QStringLiteral("jxc_ysyfk"), {QStringLiteral("k_ljje"), QStringLiteral("k_yhje")});
    update.run();  // nothing added: nothing written
    for (int i = 0; i < n; ++i)
        update.add(first + i, {values[i], double(i)});
    EXPECT_EQ(update.pending(), n);
    update.run();
    EXPECT_EQ(update.pending(), 0);
    const QList<double> written = balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"));
    ASSERT_EQ(written.size(), n + 1);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(written[i], values[i]) << i;
    EXPECT_EQ(written[n], -1);  // the row not named keeps its value
    EXPECT_EQ(balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_yhje"))[n - 1], n - 1);

    // The same statement runs again with other rows.
    update.add(first + n, {7.5, 0});
    update.run();
    EXPECT_EQ(balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"))[n], 7.5);
}

// A long recomputation's rewrite takes a few statements on either engine, not one per row, and
// every row still gets its own values across the statements' boundaries.
TEST_F(LedgersTest, ManyRowUpdatesTakeAFewStatements)
{
    const int n = 450;
    runInTransaction([&] {
        for (int i = 0; i < n; ++i)
            payable("ghs", "100002", "2025-03-01", 0, 0);
    });
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from jxc_ysyfk")).toLongLong();
    SqlDialect::RowUpdate update(dm()->ADOConn(), QStringLiteral("jxc_ysyfk"), {QStringLiteral("k_ljje"), QStringLiteral("k_yhje")});
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < n; ++i)
            update.add(first + i, {i + round * 0.5, double(-i)});
        const quint64 before = SqlDialect::statementCount();
        update.run();
        EXPECT_LE(SqlDialect::statementCount() - before, 6u) << round;
        const QList<double> written = balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"));
        const QList<double> second = balances(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_yhje"));
        ASSERT_EQ(written.size(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(written[i], i + round * 0.5) << i;
            EXPECT_EQ(second[i], -i) << i;
        }
    }
}


// A rewrite kept from run to run forgets the rows of a run that failed: the next run writes only
// its own rows, not the failed run's as well.
TEST_F(LedgersTest, ARowUpdateThatFailedWritesOnlyTheNextRunsRows)
{
    SqlDialect::RowUpdate update(dm()->ADOConn(), QStringLiteral("jxc_later"), {QStringLiteral("v")});
    update.add(1, {5});
    EXPECT_THROW(update.run(), DbError);
    EXPECT_EQ(update.pending(), 0);
    execSql(SqlDialect::createTableSql(dm()->engine(), QStringLiteral("jxc_later"), {{QStringLiteral("v"), ColumnType::Numeric, 0}}));
    execSql(QStringLiteral("insert into jxc_later (v) values (?)"), {1});
    execSql(QStringLiteral("insert into jxc_later (v) values (?)"), {2});
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from jxc_later")).toLongLong();
    ASSERT_EQ(first, 1);
    update.add(2, {7});
    update.run();
    EXPECT_EQ(balances(QStringLiteral("jxc_later"), QStringLiteral("v")), (QList<double>{1, 7}));
}
}  // namespace

namespace {

// A posting's statements run on generic plans, and only the posting's: the lists and statistics
// after it plan for the values they are given.
TEST_F(LedgersTest, GenericPlansLastAsLongAsThePostingsTransaction)
{
    if (dm()->engine() != SqlEngine::Postgres)
        GTEST_SKIP() << "PostgreSQL plans";
    const QString mode = QStringLiteral("select current_setting('plan_cache_mode')");
    const QString before = getSqlValue(mode);
    QString during;
    runInTransaction([&] {
        lockPostings();
        during = getSqlValue(mode);
    });
    EXPECT_EQ(during, QStringLiteral("force_generic_plan"));
    EXPECT_EQ(getSqlValue(mode), before);
    EXPECT_NE(before, QStringLiteral("force_generic_plan"));
}

// However many postings nest in one transaction, the lock costs one statement, and each
// transaction takes it anew (the last one's ended with its commit).
TEST_F(LedgersTest, PostingLockIsTakenOncePerTransaction)
{
    if (dm()->engine() != SqlEngine::Postgres)
        GTEST_SKIP() << "PostgreSQL's advisory lock";
    const QString held = QStringLiteral("select count(*) from pg_locks where locktype='advisory' and granted and pid=pg_backend_pid()");
    runInTransaction([] { lockPostings(); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QString before, during;
        quint64 sent = 0;
        runInTransaction([&] {
            before = getSqlValue(held);
            const quint64 from = SqlDialect::statementCount();
            lockPostings();
            lockPostings();
            lockPostings();
            sent = SqlDialect::statementCount() - from;
            during = getSqlValue(held);
        });
        EXPECT_EQ(before, QStringLiteral("0"));
        EXPECT_EQ(during, QStringLiteral("1"));
        EXPECT_EQ(sent, 1u);
    }
    EXPECT_EQ(getSqlValue(held), QStringLiteral("0"));
}

}  // namespace

namespace {

// The posting lock is the database's: two account sets of one server (two databases) post at the
// same time, and a station holding one set's postings never stops another set's.
TEST_F(LedgersTest, AccountSetsOfOneServerNeverWaitOnEachOthersPostings)
{
    if (dm()->engine() != SqlEngine::Postgres)
        GTEST_SKIP() << "PostgreSQL's advisory lock";
    OtherWorkstation other(*this, [](QSqlDatabase&) { return true; }, kPostingLockKey, 4000);
    ASSERT_EQ(other.waitHeld(), QString());
    useOwnDatabase();
    QElapsedTimer waited;
    waited.start();
    runInTransaction([] { lockPostings(); });
    EXPECT_LT(waited.elapsed(), 2000);
}

}  // namespace
