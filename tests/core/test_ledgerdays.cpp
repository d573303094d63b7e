#include <QSqlQuery>

#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/db/sysupdate.h"
#include "platform/dberror.h"
#include "platform/sqldialect_runtime.h"
#include "tests/support/testdb.h"

namespace {

class LedgerDaysTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
    }

    void ledgerRow(const QString& djh, const char* flag, const char* day, const char* ck, const QVariant& partner, const char* handler,
                   double sl, double je)
    {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_djh, gl_flag, gl_kdrq, g_sn, ck_sn, ghs_sn, u_name, gl_sl, gl_je, gl_taxje, gl_zje, "
                               "gl_lr, gl_zcb) values (?, ?, ?, '10000001', ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                {djh, QLatin1String(flag), QLatin1String(day), QLatin1String(ck), partner, QString::fromUtf8(handler), sl, je, je, je / 4,
                 je * 3 / 4});
    }

    // A sale row of the main warehouse to customer 300001 by 张三.
    void sold(const char* djh, const char* rq, double sl, double je)
    {
        ledgerRow(QLatin1String(djh), "xs", rq, "100001", QStringLiteral("300001"), "张三", sl, je);
    }

    // The summary row of a key: its row count, quantity, amount and profit; empty when none.
    QVariantList day(const char* flag, const char* rq, const char* partner = "300001")
    {
        QSqlQuery& q = openSelect(QStringLiteral("select gd_rows, gl_sl, gl_je, gl_lr from jxc_glday where gl_flag=? and gl_kdrq=? and ghs_sn=?"),
                                  {QLatin1String(flag), QLatin1String(rq), QLatin1String(partner)});
        QVariantList v;
        if (q.next())
            v = {q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
        q.finish();
        return v;
    }
};

// Every way the ledger is written keeps the summary: rows added one and many at a time, a date
// with its time, an empty partner, figures and keys changed, columns it does not sum changed, rows
// deleted; a damaged summary is found by the check and mended by the rebuild.
TEST_F(LedgerDaysTest, KeptByEveryWriteOfTheLedger)
{
    sold("XS1", "2026-03-01", 2, 20);
    sold("XS1", "2026-03-01 10:15", 3, 30);
    ledgerRow(QStringLiteral("XS2"), "xs", "2026-03-02", "100001", QVariant(QMetaType(QMetaType::QString)), "张三", 1, 10);
    // Many rows in one statement, as the postings write them.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_djh, gl_flag, gl_kdrq, g_sn, ck_sn, ghs_sn, u_name, gl_sl, gl_je, gl_zje, gl_lr) "
                           "select 'XT1', 'xt', '2026-03-01', g_sn, '100001', '300001', '张三', -1, -10, -10, -2.5 from jxc_goodslist "
                           "where gl_djh='XS1'"));
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{2, 5.0, 50.0, 12.5}));
    EXPECT_EQ(day("xs", "2026-03-02", ""), (QVariantList{1, 1.0, 10.0, 2.5}));
    EXPECT_EQ(day("xt", "2026-03-01"), (QVariantList{2, -2.0, -20.0, -5.0}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    // A figure changed, a row moved to another day, and a column the summary does not sum.
    execSql(QStringLiteral("update jxc_goodslist set gl_je=gl_je*2 where gl_djh='XS2'"));
    execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2026-03-03' where gl_djh='XS1' and gl_sl=2"));
    execSql(QStringLiteral("update jxc_goodslist set gl_fdmc='99', ghs_name='客户' where gl_flag='xs'"));
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{1, 3.0, 30.0, 7.5}));
    EXPECT_EQ(day("xs", "2026-03-03"), (QVariantList{1, 2.0, 20.0, 5.0}));
    EXPECT_EQ(day("xs", "2026-03-02", ""), (QVariantList{1, 1.0, 20.0, 2.5}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    // Deleted: a key without rows has no summary row, whether its rows were deleted or moved away.
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh='XT1'"));
    EXPECT_EQ(day("xt", "2026-03-01"), QVariantList{});
    execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2026-03-04' where gl_djh='XS2'"));
    EXPECT_EQ(day("xs", "2026-03-02", ""), QVariantList{});
    EXPECT_EQ(day("xs", "2026-03-04", ""), (QVariantList{1, 1.0, 20.0, 2.5}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    // Damage the check must see: a figure off, a row missing, a row too many.
    execSql(QStringLiteral("update jxc_glday set gl_je=gl_je+1 where gl_kdrq='2026-03-01' and gl_flag='xs'"));
    execSql(QStringLiteral("delete from jxc_glday where gl_kdrq='2026-03-03'"));
    execSql(QStringLiteral("insert into jxc_glday (gl_kdrq, gl_flag, ck_sn, ghs_sn, u_name, gd_rows, gl_sl, gl_je, gl_taxje, gl_zje, gl_lr, "
                           "gl_zcb) values ('2026-04-01', 'cj', '100001', '200001', '', 1, 1, 1, 0, 1, 0, 0)"));
    EXPECT_EQ(LedgerDays::mismatches(), 3);
    LedgerDays::rebuild();
    EXPECT_EQ(LedgerDays::mismatches(), 0);
    EXPECT_EQ(day("xs", "2026-03-03"), (QVariantList{1, 2.0, 20.0, 5.0}));
    // Still kept after the rebuild.
    sold("XS3", "2026-03-03", 4, 40);
    EXPECT_EQ(day("xs", "2026-03-03"), (QVariantList{2, 6.0, 60.0, 15.0}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);
}

// The year-end removal: the days before the cut are summed from the rows kept, the later days keep
// their rows, the triggers work afterwards, and a failure inside leaves everything as it was.
TEST_F(LedgerDaysTest, RemovalBeforeADay)
{
    sold("XS1", "2025-12-30", 2, 20);
    sold("XS2", "2025-12-31", 3, 30);
    sold("XS3", "2026-01-02", 4, 40);
    const auto removeFirst = [] { execSql(QStringLiteral("delete from jxc_goodslist where gl_kdrq<? and gl_djh<>'XS2'"), {QStringLiteral("2026")}); };

    EXPECT_THROW(runInTransaction([&] {
                     LedgerDays::removeBefore(QStringLiteral("2026"), removeFirst);
                     throw DbError(QStringLiteral("中断"));
                 }),
                 DbError);
    EXPECT_EQ(day("xs", "2025-12-30"), (QVariantList{1, 2.0, 20.0, 5.0}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    LedgerDays::removeBefore(QStringLiteral("2026"), removeFirst);
    EXPECT_EQ(day("xs", "2025-12-30"), QVariantList{});
    EXPECT_EQ(day("xs", "2025-12-31"), (QVariantList{1, 3.0, 30.0, 7.5}));
    EXPECT_EQ(day("xs", "2026-01-02"), (QVariantList{1, 4.0, 40.0, 10.0}));
    sold("XS4", "2026-01-02", 1, 10);
    EXPECT_EQ(day("xs", "2026-01-02"), (QVariantList{2, 5.0, 50.0, 12.5}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);
}

// A ledger made anew (the data cleaning) keeps its summary: the triggers come back with it.
TEST_F(LedgerDaysTest, LedgerMadeAnew)
{
    sold("XS1", "2026-03-01", 2, 20);
    createTable(QStringLiteral("jxc_goodslist"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_glday")).toInt(), 0);
    sold("XS2", "2026-03-01", 1, 10);
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{1, 1.0, 10.0, 2.5}));
    createTable(QStringLiteral("jxc_glday"));
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{1, 1.0, 10.0, 2.5}));
    EXPECT_EQ(LedgerDays::mismatches(), 0);

    // A database from before the summary, opened at start-up or restored from a backup while the
    // program runs: the summary is made from the ledger, and kept.
    const auto older = [] {
        for (const QString& sql :
             SqlDialect::keptSummaryTriggersDropSql(dm()->engine(), QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_glday")))
            execSql(sql);
        execSql(QStringLiteral("drop table jxc_glday"));
    };
    older();
    sold("XS3", "2026-03-01", 2, 30);
    createDatabaseIfEmpty();
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{2, 3.0, 40.0, 10.0}));
    older();
    sold("XS4", "2026-03-01", 1, 10);
    upgradeDatabase();
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{3, 4.0, 50.0, 12.5}));
    sold("XS5", "2026-03-01", 1, 10);
    EXPECT_EQ(day("xs", "2026-03-01"), (QVariantList{4, 5.0, 60.0, 15.0}));
}

}  // namespace
