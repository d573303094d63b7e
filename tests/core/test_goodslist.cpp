#include <QHash>
#include <QSqlQuery>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/rounding.h"
#include "core/ledger/goodslist.h"
#include "platform/sqldialect.h"
#include "tests/support/testdb.h"

namespace {

// A ledger row of the fixture: kind, date, quantity and amount as a writer stores them, and the
// stored stock of an opening-stock row.
struct Move {
    const char* flag;
    const char* date;
    double sl, je;
    double kc = 0;
};

// Running columns a row should hold after the recomputation.
struct Expect {
    double sqsl, kc, pjjj, kczje;
};

constexpr double kStale = 999;

class GoodsListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('10000001', '阿莫西林胶囊', 4)"));
    }

    QList<qint64> insertMoves(const std::vector<Move>& moves)
    {
        QList<qint64> ids;
        for (const Move& m : moves) {
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_kc, gl_sqsl, gl_sqje, "
                                   "gl_pjjj, gl_kczje) values (?, ?, ?, '10000001', '100001', ?, ?, ?, ?, ?, ?, ?)"),
                    {QLatin1String(m.flag), QStringLiteral("D%1").arg(99 - ids.size()), QLatin1String(m.date), m.sl, m.je, m.kc, kStale,
                     kStale, kStale, kStale});
            ids << getSqlValue(QStringLiteral("select max(id) from jxc_goodslist")).toLongLong();
        }
        return ids;
    }

    Expect row(qint64 id)
    {
        QSqlQuery& q = openSelect(QStringLiteral("select gl_sqsl, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where id=?"), {id});
        Expect e{};
        if (q.next())
            e = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
        q.finish();
        return e;
    }
};

TEST_F(GoodsListTest, RunningStockAndMovingAverageByKindDateAndId)
{
    struct Case {
        const char* name;
        std::vector<Move> moves;  // inserted in this order: later entries get higher ids
        int start;                // the row handed to the recomputation
        bool exclude;
        std::vector<Expect> expected;  // per move; an excluded row keeps its stale columns
    };
    const Case cases[] = {
        {"first receipt", {{"cj", "2025-03-01", 10, 55}}, 0, false, {{0, 10, 5.5, 55}}},
        {"no earlier row starts at the goods' average", {{"xs", "2025-03-01", 2, 30}}, 0, false, {{0, -2, 4, -8}}},
        {"receipt back-dated before a sale",
         {{"cj", "2025-03-01", 10, 50}, {"xs", "2025-03-10", 4, 40}, {"cj", "2025-03-05", 10, 70}},
         2, false, {{0, 10, 5, 50}, {20, 16, 6, 96}, {10, 20, 6, 120}}},
        {"sale below zero, then receipts",
         {{"cj", "2025-03-01", 10, 50}, {"xs", "2025-03-02", 12, 99}, {"cj", "2025-03-03", 1, 6}, {"cj", "2025-03-04", 5, 30}},
         0, false, {{0, 10, 5, 50}, {10, -2, 5, -10}, {-2, -1, 5, -4}, {-1, 4, 6.5, 26}}},
        {"purchase return leaves the rest at its value",
         {{"cj", "2025-03-01", 10, 50}, {"ct", "2025-03-02", -4, -24}}, 0, false, {{0, 10, 5, 50}, {10, 6, 4.333, 26}}},
        {"sales return raises stock at the average",
         {{"cj", "2025-03-01", 10, 50}, {"xt", "2025-03-02", -3, -45}}, 0, false, {{0, 10, 5, 50}, {10, 13, 5, 65}}},
        {"gift redemption lowers stock",
         {{"cj", "2025-03-01", 10, 50}, {"dh", "2025-03-02", 2, 0}}, 0, false, {{0, 10, 5, 50}, {10, 8, 5, 40}}},
        {"transfer in carries cost, transfer out does not",
         {{"cj", "2025-03-01", 10, 50}, {"db", "2025-03-02", 10, 70}, {"db", "2025-03-03", -5, -99}},
         0, false, {{0, 10, 5, 50}, {10, 20, 6, 120}, {20, 15, 6, 90}}},
        {"opening stock sets the quantity and keeps the average",
         {{"cj", "2025-03-01", 10, 50}, {"qc", "2025-03-02", 0, 0, 7}, {"xs", "2025-03-03", 2, 20}},
         0, false, {{0, 10, 5, 50}, {10, 7, 5, 35}, {7, 5, 5, 25}}},
        {"unknown kind changes nothing",
         {{"cj", "2025-03-01", 10, 50}, {"zz", "2025-03-02", 3, 9}}, 0, false, {{0, 10, 5, 50}, {10, 10, 5, 50}}},
        {"average rounds halves away from zero",
         {{"cj", "2025-03-01", 4, 0.01}}, 0, false, {{0, 4, 0.003, 0.01}}},
        {"excluded row counts as absent and keeps its columns",
         {{"cj", "2025-03-01", 10, 50}, {"cj", "2025-03-02", 10, 70}, {"xs", "2025-03-02", 5, 60}},
         1, true, {{0, 10, 5, 50}, {kStale, kStale, kStale, kStale}, {10, 5, 5, 25}}},
        {"same date in id order, whatever the numbers",
         {{"cj", "2025-03-01", 10, 50}, {"xs", "2025-03-05", 4, 48}, {"cj", "2025-03-05", 10, 70}},
         2, false, {{0, 10, 5, 50}, {10, 6, 5, 30}, {6, 16, 6.25, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_goodslist"));
        const QList<qint64> ids = insertMoves(c.moves);
        // Rows before the start date hold what an earlier recomputation left; from it on they
        // hold rubbish that the recomputation must replace.
        if (c.start > 0)
            reCalcGoodsList(QString::number(ids.first()), QStringLiteral("0"));
        const QString startDate = QLatin1String(c.moves[c.start].date);
        for (size_t i = 0; i < c.moves.size(); ++i)
            if (QLatin1String(c.moves[i].date) >= startDate)
                execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?, gl_kc=?, gl_pjjj=?, gl_kczje=? where id=?"),
                        {kStale, c.moves[i].flag == QLatin1String("qc") ? c.moves[i].kc : kStale, kStale, kStale, ids[i]});
        reCalcGoodsList(QString::number(ids[c.start]), c.exclude ? QStringLiteral("1") : QStringLiteral("0"));
        for (size_t i = 0; i < c.moves.size(); ++i) {
            SCOPED_TRACE(i);
            const Expect got = row(ids[i]);
            EXPECT_NEAR(got.sqsl, c.expected[i].sqsl, 1e-6);
            EXPECT_NEAR(got.kc, c.expected[i].kc, 1e-6);
            EXPECT_NEAR(got.pjjj, c.expected[i].pjjj, 1e-6);
            EXPECT_NEAR(got.kczje, c.expected[i].kczje, 1e-6);
        }
        // Movements themselves are never rewritten.
        EXPECT_EQ(getSqlValue(QStringLiteral("select sum(gl_sl) from jxc_goodslist")).toDouble(),
                  [&] { double s = 0; for (const Move& m : c.moves) s += m.sl; return s; }());
    }
}

TEST_F(GoodsListTest, OnlyThisGoodsAndWarehouseAndOnlyChangedRowsAreRewritten)
{
    const QList<qint64> ids = insertMoves({{"cj", "2025-03-01", 10, 50}, {"xs", "2025-03-02", 4, 40}});
    // The same goods in another warehouse and another goods in this one keep their columns.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_kc) values "
                           "('cj', '2025-03-01', '10000001', '100002', 1, 1, 77)"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_kc) values "
                           "('cj', '2025-03-01', '10000002', '100001', 1, 1, 77)"));
    GoodsListRecalc recalc;
    EXPECT_EQ(recalc.recalcFromRow(ids.first(), false), 2);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_kc=77")), QStringLiteral("2"));
    // A second pass finds nothing to change; a changed movement rewrites only what follows it.
    EXPECT_EQ(recalc.recalc(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("2025-01-01")), 0);
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=3 where id=?"), {ids[1]});
    EXPECT_EQ(recalc.recalc(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("2025-01-01")), 1);
    EXPECT_NEAR(row(ids[1]).kc, 7, 1e-9);
    // A row that does not exist is no error.
    EXPECT_NO_THROW(reCalcGoodsList(QStringLiteral("123456"), QStringLiteral("0")));
}


// A recomputation's statements are prepared once per connection: run again, it sends three (the
// rows before the date, the rows from it, their rewrite); after the connection is reopened they
// are prepared there anew and write the same rows.
TEST_F(GoodsListTest, ARecomputationPreparesItsStatementsOncePerConnection)
{
    const QList<qint64> ids = insertMoves(std::vector<Move>(200, Move{"cj", "2025-03-01", 1, 2}));
    const auto staleAndRecalc = [&] {
        execSql(QStringLiteral("update jxc_goodslist set gl_kc=?, gl_sqsl=?"), {kStale, kStale});
        const quint64 before = SqlDialect::statementCount();
        EXPECT_EQ(GoodsListRecalc().recalc(QStringLiteral("10000001"), QStringLiteral("100001"), QStringLiteral("2025-01-01")), 200);
        const quint64 sent = SqlDialect::statementCount() - before;
        EXPECT_NEAR(row(ids.last()).kc, 200, 1e-9);
        EXPECT_NEAR(row(ids[99]).sqsl, 99, 1e-9);
        return sent;
    };
    EXPECT_EQ(staleAndRecalc(), 6u);
    EXPECT_EQ(staleAndRecalc(), 3u);

    module->openMain(target());
    if (isPostgres())
        module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
    EXPECT_EQ(staleAndRecalc(), 6u);
    EXPECT_EQ(staleAndRecalc(), 3u);
}

// A document's goods and warehouses recomputed at once give each key the rows a recomputation from
// its first row gives: the row before the date is the latest by date then id of that goods in that
// warehouse alone, a goods first seen after the date starts at its own average, keys may repeat,
// and rows of keys the document does not hold keep whatever they hold.
TEST_F(GoodsListTest, WholeDocumentGivesEveryKeyItsOwnRunningBalances)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('10000002', '头孢克肟片', 2.5), "
                           "('10000003', '布洛芬缓释胶囊', 7)"));
    struct Row {
        const char *gSn, *ckSn, *flag, *date;
        double sl, je;
    };
    // Inserted in this order, so later entries of one date come later by id.
    const std::vector<Row> ledger = {
        {"10000001", "100001", "cj", "2025-03-01", 10, 50},  {"10000001", "100002", "cj", "2025-03-01", 4, 40},
        {"10000002", "100001", "xs", "2025-03-02", 3, 0},    {"10000001", "100001", "xs", "2025-03-03", 4, 44},
        {"10000001", "100002", "cj", "2025-03-03", 6, 30},   {"10000001", "100001", "cj", "2025-03-03", 10, 80},
        {"10000002", "100001", "cj", "2025-03-04", 13, 39},  {"10000001", "100001", "xs", "2025-03-05", 2, 30},
        {"10000003", "100001", "xs", "2025-03-05", 1, 9},    {"10000001", "100002", "db", "2025-03-06", -5, -50},
        {"10000003", "100001", "cj", "2025-03-07", 5, 45},   {"10000002", "100002", "cj", "2025-03-07", 1, 1},
    };
    const QHash<QString, double> goodsAverage = {{"10000001", 4}, {"10000002", 2.5}, {"10000003", 7}};
    std::vector<qint64> ids;
    for (const Row& r : ledger) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je) values (?, ?, ?, ?, ?, ?)"),
                {QLatin1String(r.flag), QLatin1String(r.date), QLatin1String(r.gSn), QLatin1String(r.ckSn), r.sl, r.je});
        ids.push_back(getSqlValue(QStringLiteral("select max(id) from jxc_goodslist")).toLongLong());
    }
    // Every row's running columns recomputed key by key from the first row, in insertion order
    // (dates never fall within a key).
    std::vector<std::vector<double>> want(ledger.size());
    QHash<QString, LedgerBalance> balances;
    for (size_t i = 0; i < ledger.size(); ++i) {
        const Row& r = ledger[i];
        const QString key = QLatin1String(r.gSn) + QLatin1Char('/') + QLatin1String(r.ckSn);
        if (!balances.contains(key))
            balances.insert(key, {0, goodsAverage.value(QLatin1String(r.gSn)), 0});
        LedgerBalance& b = balances[key];
        const double sqsl = b.quantity, sqje = b.value;
        applyLedgerMove(b, {QLatin1String(r.flag), r.sl, r.je, 0});
        want[i] = {roundStored(sqsl), roundStored(sqje), roundStored(b.cost), roundStored(b.quantity), b.value};
    }
    const auto storeWanted = [&] {
        for (size_t i = 0; i < ledger.size(); ++i)
            execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?"),
                    {want[i][0], want[i][1], want[i][2], want[i][3], want[i][4], ids[i]});
    };

    struct Case {
        const char* name;
        std::vector<LedgerKey> keys;
        const char* from;
        int rewritten;
    };
    const std::vector<LedgerKey> every = {{"10000001", "100001"}, {"10000001", "100002"}, {"10000002", "100001"},
                                          {"10000002", "100002"}, {"10000003", "100001"}};
    const Case cases[] = {
        {"dated before the first row of every key", every, "2025-02-01", 12},
        {"one goods in two warehouses, and a repeated key", {{"10000001", "100001"}, {"10000001", "100002"}, {"10000001", "100001"}},
         "2025-03-03", 5},
        {"goods first seen on and after the date start at their own average", {{"10000003", "100001"}, {"10000002", "100002"}},
         "2025-03-05", 3},
        {"dated after every row", every, "2025-12-31", 0},
        {"a key without any row", {{"10000003", "100002"}}, "2025-03-01", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeWanted();
        execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where gl_kdrq>=?"),
                {kStale, kStale, kStale, kStale, kStale, QLatin1String(c.from)});
        EXPECT_EQ(GoodsListRecalc().recalcAll(c.keys, QLatin1String(c.from)), c.rewritten);
        for (size_t i = 0; i < ledger.size(); ++i) {
            const Row& r = ledger[i];
            SCOPED_TRACE(QStringLiteral("row %1: %2 in %3").arg(i).arg(QLatin1String(r.gSn), QLatin1String(r.ckSn)).toStdString());
            bool listed = false;
            for (const LedgerKey& k : c.keys)
                listed = listed || (k.first == QLatin1String(r.gSn) && k.second == QLatin1String(r.ckSn));
            const bool stale = !listed && QLatin1String(r.date) >= QLatin1String(c.from);
            QSqlQuery& q = openSelect(QStringLiteral("select gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje from jxc_goodslist where id=?"),
                                      {ids[i]});
            ASSERT_TRUE(q.next());
            for (int col = 0; col < 5; ++col)
                EXPECT_NEAR(q.value(col).toDouble(), stale ? kStale : want[i][col], 1e-6) << "column " << col;
            q.finish();
        }
    }
}

}  // namespace
