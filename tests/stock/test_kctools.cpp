/*
 * Exercises the stock maintenance functions directly on the database, without a window:
 * recomputing the ledger's running balances, finding and repairing stock that disagrees with it,
 * setting a batch quantity or an average cost, and the alarm and movement queries. Helpers insert
 * goods, stock and ledger rows with whatever figures a test needs, right or wrong. A test seeds a
 * state, calls the function and reads the tables back. What ties the functions together is the
 * closing ledger row of a goods in a warehouse, which the stock row is expected to match.
 */
#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <vector>

#include "core/db/dcomm.h"
#include "core/db/ledgerdays.h"
#include "core/db/pagedquerymodel.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "stock/kccxrules.h"
#include "stock/kctoolsrules.h"
#include "platform/dberror.h"
#include "platform/progress.h"
#include "tests/support/settled.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// kBranch is inserted by the fixture, while kMain has to be in the test database already; the card
// test reads its name as 主仓库.
const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");
const QString kG = QStringLiteral("10000001");

// Adds a second warehouse and puts the settings back to their plain form. Its insert helpers do
// not keep the tables consistent with one another, which lets a test create the very disagreement
// it wants repaired.
class KcToolsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        // With both switches at 0 the ledger is compared with the current stock kc_sl. Tests that
        // set one of them to 1 work with the book stock kc_zsl instead, so the globals must be
        // reset before each test.
        csSprk = QStringLiteral("0");
        csSpck = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
    }

    // Stores kc in g_kc as given; it is not summed from the stock rows, so the two may disagree on
    // purpose. pjjj fills both the average and the cost column, and zdkc is the minimum that the
    // alarm compares with.
    void goods(const QString& g, double pjjj = 0, int zdkc = 0, double kc = 0)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_pjjj", pjjj},
                                                {"g_cbj", pjjj}, {"g_kc", kc}, {"g_zdkc", zdkc}, {"g_jy", 0}, {"gc_sn", "1000"}});
    }
    // The default of -1e9 for zsl means "same as sl". Comparing doubles exactly is sound here
    // because the constant is passed through unchanged. stock(kG, kMain, 12, 5, 9), for example,
    // gives a current stock of 12 and a book stock of 9.
    void stock(const QString& g, const QString& ck, double sl, double cbj = 0, double zsl = -1e9, double xssl = 0)
    {
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", g}, {"ck_sn", ck}, {"kc_sl", sl}, {"kc_zsl", zsl == -1e9 ? sl : zsl},
                                               {"kc_cbj", cbj}, {"kc_xssl", xssl}});
    }
    // A ledger row with whatever running values it is given; returns its id.
    qint64 ledger(const QString& flag, const QString& date, const QString& g, const QString& ck, double sl, double je,
                  double kc = 0, double pjjj = 0, double kczje = 0, const QString& party = QString())
    {
        // The document number comes from the flag alone, so rows of one kind share it: a test must
        // tell them apart by id. The opening columns gl_sqsl and gl_sqje start at 0 and are left
        // for the recomputation to fill.
        insertRow(QStringLiteral("jxc_goodslist"), {{"gl_flag", flag}, {"gl_djh", flag.toUpper() + "2501"}, {"gl_kdrq", date},
                                                    {"g_sn", g}, {"ck_sn", ck}, {"gl_sl", sl}, {"gl_je", je}, {"gl_kc", kc},
                                                    {"gl_pjjj", pjjj}, {"gl_kczje", kczje}, {"gl_sqsl", 0}, {"gl_sqje", 0},
                                                    {"ghs_name", party}});
        // The greatest id is the row just inserted as long as ids grow and no other connection
        // writes in between.
        return getSqlValue(QStringLiteral("select max(id) from jxc_goodslist")).toLongLong();
    }
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    double rowValue(qint64 id, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is placed in the text; the id is bound.
        return number(QStringLiteral("select %1 from jxc_goodslist where id=?").arg(column), {id});
    }
    QStringList mismatches()
    {
        // Flattens the result to goods@warehouse, such as 10000002@100001, so that a whole list
        // can be compared at once and a failure reads clearly.
        QStringList out;
        for (const StockMismatch& m : stockMismatches())
            out << m.gSn + QLatin1Char('@') + m.ckSn;
        return out;
    }
    // Runs a query through the paged model and joins the chosen fields of each row with a bar, so
    // that order and content are checked together.
    QStringList rows(const StockListQuery& q, const QStringList& fields)
    {
        PagedQueryModel m;
        m.setQuery(q);
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                const QVariant v = m.data(m.index(r, m.record().indexOf(f)));
                bool isNumber = false;
                // Numbers are written again in short form, so that 20 and 20.000 compare equal.
                // The key columns are left out of this: QString::number keeps six significant
                // digits, and goods 10000001 would turn into 1e+07.
                const double d = v.toString().toDouble(&isNumber);
                cells << (isNumber && f != QLatin1String("djh") && f != QLatin1String("ck_sn") && f != QLatin1String("g_sn")
                              ? QString::number(d)
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// The postings' rule from a date: the earlier row opens, every later row is rewritten, 'dh'
// lowers stock, a sync row survives while carried-forward rows go.
TEST_F(KcToolsTest, RecomputationRewritesTheLedgerFromTheDateByThePostingsRule)
{
    const QString d = QStringLiteral("2025-02-01");
    struct Expect {
        qint64 id;
        double sqsl, sqje, kc, pjjj, kczje;
    };
    // Scenarios are gathered with their row ids and checked after a single run, which also shows
    // that goods recomputed together do not disturb one another.
    std::vector<std::pair<const char*, std::vector<Expect>>> cases;

    // Receipt 10 at 5 before the date; a sale of 4, then a receipt of 6 for 36.
    goods(QStringLiteral("10000001"), 5);
    stock(QStringLiteral("10000001"), kMain, 12, 5.5);
    ledger("cj", "2025-01-05", "10000001", kMain, 10, 50, 10, 5, 50);
    // The 99s are wrong on purpose: a row the recomputation skipped would keep them.
    const qint64 sale = ledger("xs", "2025-02-03", "10000001", kMain, 4, 40, 99, 5, 99);
    const qint64 buy = ledger("cj", "2025-02-04", "10000001", kMain, 6, 36, 99, 5, 99);
    // The sale opens at 10 worth 50 and leaves 6 at the average of 5, worth 30; its own amount of
    // 40 is the selling price and does not count. The receipt then makes 12 worth 30 + 36 = 66, an
    // average of 5.5.
    cases.push_back({"sale then receipt", {{sale, 10, 50, 6, 5, 30}, {buy, 6, 30, 12, 5.5, 66}}});

    // Unqualified goods moved 3 from one warehouse to another, valued at 4 on arrival.
    goods(QStringLiteral("10000002"), 5);
    stock(QStringLiteral("10000002"), kMain, 7, 5);
    stock(QStringLiteral("10000002"), kBranch, 3, 4);
    ledger("cj", "2025-01-05", "10000002", kMain, 10, 50, 10, 5, 50);
    const qint64 out = ledger("bh", "2025-02-05", "10000002", kMain, -3, -15, 0, 0, 0);
    const qint64 in = ledger("bh", "2025-02-05", "10000002", kBranch, 3, 12, 0, 0, 0);
    // The sender goes from 10 to 7 and from 50 to 35. The receiver has no earlier row, so it opens
    // at 0 and ends with 3 worth 12, an average of 4 that differs from the sender's 5.
    cases.push_back({"unqualified move", {{out, 10, 50, 7, 5, 35}, {in, 0, 0, 3, 4, 12}}});

    // A destruction and a points exchange both lower the stock; no earlier row starts at 0.
    goods(QStringLiteral("10000003"), 2);
    stock(QStringLiteral("10000003"), kMain, 5, 2);
    const qint64 first = ledger("cj", "2025-02-02", "10000003", kMain, 8, 16, 1, 1, 1);
    const qint64 destroyed = ledger("xh", "2025-02-03", "10000003", kMain, 2, 0, 1, 1, 1);
    const qint64 redeemed = ledger("dh", "2025-02-04", "10000003", kMain, 1, 0, 1, 1, 1);
    // 8 worth 16 gives an average of 2. Both outgoing rows carry an amount of 0, yet they lower
    // the value by quantity × average: 16 − 2 × 2 = 12, then 12 − 1 × 2 = 10.
    cases.push_back({"destruction and points exchange",
                     {{first, 0, 0, 8, 2, 16}, {destroyed, 8, 16, 6, 2, 12}, {redeemed, 6, 12, 5, 2, 10}}});

    // A sync row stays and sets the balance it recorded; a carried-forward row is dropped.
    goods(QStringLiteral("10000004"), 3);
    stock(QStringLiteral("10000004"), kMain, 11, 3);
    ledger("cj", "2025-01-05", "10000004", kMain, 10, 30, 10, 3, 30);
    // Sync and carried-forward rows share the flag qc; the party text tells them apart, so it
    // decides which of the two survives.
    const qint64 synced = ledger("qc", "2025-02-06", "10000004", kMain, 2, 6, 12, 3, 36, QStringLiteral("同步"));
    const qint64 carried = ledger("qc", "2025-02-07", "10000004", kMain, 0, 0, 50, 3, 150, QStringLiteral("期初结转"));
    const qint64 after = ledger("xs", "2025-02-08", "10000004", kMain, 1, 5, 0, 0, 0);
    // The sale after them opens from the sync row's 12 and 36, not from the 50 and 150 of the
    // dropped row, and closes at 11 and 33.
    cases.push_back({"sync row", {{synced, 10, 30, 12, 3, 36}, {after, 12, 36, 11, 3, 33}}});

    // An impossible total, so that a correct g_kc afterwards proves it was written by the
    // recomputation.
    execSql(QStringLiteral("update jxc_goods set g_kc=-1"));
    // Returns the number of ledger rows it rewrote, which is why a second run over a correct
    // ledger gives 0.
    EXPECT_GT(recomputeLedger(d, kAllWarehouses), 0);

    for (const auto& [name, expects] : cases) {
        SCOPED_TRACE(name);
        for (const Expect& e : expects) {
            EXPECT_NEAR(rowValue(e.id, QStringLiteral("gl_sqsl")), e.sqsl, 1e-6);
            EXPECT_NEAR(rowValue(e.id, QStringLiteral("gl_sqje")), e.sqje, 1e-6);
            EXPECT_NEAR(rowValue(e.id, QStringLiteral("gl_kc")), e.kc, 1e-6);
            EXPECT_NEAR(rowValue(e.id, QStringLiteral("gl_pjjj")), e.pjjj, 1e-6);
            EXPECT_NEAR(rowValue(e.id, QStringLiteral("gl_kczje")), e.kczje, 1e-6);
        }
    }
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where id=?"), {carried}), 0);
    // The goods' totals and net sales follow the stock rows and the sale rows.
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000002'")), 10, 1e-9);
    // The stock row was seeded with 0 net sales; the one sale of 4 is summed from the ledger.
    EXPECT_NEAR(number(QStringLiteral("select kc_xssl from jxc_kcsp where g_sn='10000001'")), 4, 1e-9);
    EXPECT_EQ(mismatches(), QStringList());

    // Nothing changes on a second run.
    EXPECT_EQ(recomputeLedger(d, kAllWarehouses), 0);

    // The ledger's per-day summary, damaged, is summed afresh by the recomputation.
    execSql(QStringLiteral("update jxc_glday set gl_sl=gl_sl+1 where gl_flag='xs'"));
    // The summary is damaged in two ways, wrong figures for sales and missing days for receipts,
    // since a check that reads just the existing rows would overlook the second.
    execSql(QStringLiteral("delete from jxc_glday where gl_flag='cj'"));
    EXPECT_GT(LedgerDays::mismatches(), 1);
    // The result is not checked here: the ledger rows are right already, and what needs repair is
    // the summary.
    recomputeLedger(d, kAllWarehouses);
    EXPECT_EQ(LedgerDays::mismatches(), 0);
    EXPECT_NEAR(number(QStringLiteral("select sum(gl_sl) from jxc_glday where gl_flag='xs'")),
                number(QStringLiteral("select sum(gl_sl) from jxc_goodslist where gl_flag='xs'")), 1e-9);
}

// Both rows start with a wrong balance of 1. The branch row becomes 4 and is the one row counted,
// while the main row keeps its 1, although it belongs to the same goods.
TEST_F(KcToolsTest, RecomputationOfOneWarehouseLeavesTheOthers)
{
    goods(kG, 5);
    stock(kG, kMain, 10, 5);
    stock(kG, kBranch, 4, 5);
    const qint64 main = ledger("cj", "2025-02-02", kG, kMain, 10, 50, 1, 1, 1);
    const qint64 branch = ledger("cj", "2025-02-02", kG, kBranch, 4, 20, 1, 1, 1);
    EXPECT_EQ(recomputeLedger(QStringLiteral("2025-01-01"), kBranch), 1);
    EXPECT_NEAR(rowValue(branch, QStringLiteral("gl_kc")), 4, 1e-9);
    EXPECT_NEAR(rowValue(main, QStringLiteral("gl_kc")), 1, 1e-9);
}

// Watched, the recomputation writes its rows a part at a time and tells how far it is, in
// thousandths; a stop before it starts, halfway through the writes or at the very end leaves the
// ledger and stock as they were, and a run to its end writes what an unwatched one does.
TEST_F(KcToolsTest, WatchedRecomputationTellsItsProgressAndAStopLeavesEverything)
{
    const QString d = QStringLiteral("2025-01-01");
    // Builds the same 60 rows afresh for each run. The unit price runs through 4, 5, 6 and 7 with
    // i % 4, so the average cost keeps moving and rows handled out of order would give other
    // figures.
    const auto setUp = [&] {
        for (const char* t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
        for (const QString& g : {kG, QStringLiteral("10000002")}) {
            goods(g, 5);
            for (const QString& ck : {kMain, kBranch}) {
                stock(g, ck, 0, 5);
                // Running values all wrong: every row is rewritten.
                for (int i = 0; i < 15; ++i)
                    ledger(i % 3 == 2 ? "xs" : "cj", QDate(2025, 2, 1 + i).toString(QStringLiteral("yyyy-MM-dd")), g, ck, 2 + i,
                           (2 + i) * (4 + i % 4), 1, 1, 1);
            }
        }
        execSql(QStringLiteral("update jxc_goods set g_kc=-1"));
    };
    // Leaves out the ids, which may differ after rows are deleted and inserted again. Goods,
    // warehouse and date identify a row here, because each date is used once per goods and
    // warehouse.
    const auto state = [] {
        return tableRows({"select g_sn, ck_sn, gl_kdrq, gl_flag, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist "
                          "order by g_sn, ck_sn, gl_kdrq",
                          "select g_sn, g_kc from jxc_goods order by g_sn", "select g_sn, ck_sn, kc_xssl from jxc_kcsp order by g_sn, ck_sn"});
    };
    setUp();
    const TableRows before = state();
    const int written = recomputeLedger(d, kAllWarehouses);
    // 2 goods × 2 warehouses × 15 days = 60.
    ASSERT_EQ(written, 60);
    const TableRows recomputed = state();
    // Without a visible change the stop checks below would pass even if a stopped run had been
    // kept.
    ASSERT_NE(recomputed, before);

    // The callback lets the work go on while done < stopAt. So 0 refuses the first report, 500 the
    // first one at or past the middle, and 1000 just the final one, when the rows have been
    // written and must still be taken back.
    for (int stopAt : {0, 500, 1000}) {
        SCOPED_TRACE(stopAt);
        setUp();
        try {
            recomputeLedger(d, kAllWarehouses, [&](int done, int) { return done < stopAt; });
            // Reached only if the stop was ignored and the call returned normally.
            ADD_FAILURE() << "not stopped";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kWorkStoppedText);
        }
        // Whatever was written before the stop has to be undone as a whole; a ledger recomputed
        // halfway would not agree with itself.
        EXPECT_EQ(state(), before);
    }

    setUp();
    QList<std::pair<int, int>> told;
    EXPECT_EQ(recomputeLedger(d, kAllWarehouses,
                              [&](int done, int total) {
                                  told << std::pair{done, total};
                                  return true;
                              }),
              written);
    // Writing in parts with reports in between must give the same figures as the single unwatched
    // run.
    EXPECT_EQ(state(), recomputed);
    ASSERT_FALSE(told.isEmpty());
    // The first report comes at 0, before any work, so that a stop is possible there; the last
    // comes at the full 1000.
    EXPECT_EQ(told.front(), std::pair(0, 1000));
    EXPECT_EQ(told.back(), std::pair(1000, 1000));
    QSet<int> steps;
    for (int i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, 1000);
        if (i > 0) {
            // Repeated values are allowed, a step backwards is not.
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
        // The set keeps distinct values, so repeated reports of the same progress do not count as
        // movement.
        steps << told[i].first;
    }
    // The writes are told part by part, not only the stages around them.
    EXPECT_GT(steps.size(), 10);
}

// The check compares the closing row (latest date, then id), not the row of the greatest id.
TEST_F(KcToolsTest, CheckListsStockRowsOffTheirClosingLedgerRow)
{
    goods(kG, 5);
    goods(QStringLiteral("10000002"), 5);
    goods(QStringLiteral("10000003"), 5);
    stock(kG, kMain, 10, 5);
    ledger("cj", "2025-03-01", kG, kMain, 10, 50, 10, 5, 50);
    ledger("cj", "2025-02-01", kG, kMain, 3, 15, 3, 5, 15);  // back-dated, greater id
    stock(QStringLiteral("10000002"), kMain, 8, 5);
    ledger("cj", "2025-03-01", QStringLiteral("10000002"), kMain, 10, 50, 10, 5, 50);
    stock(QStringLiteral("10000003"), kMain, 8, 5);  // no ledger row: never listed
    // kG closes at 10 by its latest date, which matches its stock of 10; going by the greatest id
    // would compare with 3 and list it. 10000002 holds 8 against a balance of 10, so it is the one
    // listed.
    EXPECT_EQ(mismatches(), QStringList{QStringLiteral("10000002@100001")});

    // With a separate step the book stock is compared.
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=10 where g_sn='10000002'"));
    // The switch is still off, so kc_sl is compared, 8 against 10, and the corrected kc_zsl makes
    // no difference yet.
    EXPECT_EQ(mismatches(), QStringList{QStringLiteral("10000002@100001")});
    // Now kc_zsl counts, and its 10 equals the closing balance.
    csSpck = QStringLiteral("1");
    EXPECT_TRUE(mismatches().isEmpty());
}

// Every listed warehouse of a goods is synced in one run, whichever way.
TEST_F(KcToolsTest, SyncTreatsEveryWarehouseOfAGoods)
{
    // Stock says 12 and 3 where the ledger says 10 and 5. Both sides add up to 15, so the goods
    // total alone would not reveal the differences. It is rebuilt for each direction because a
    // sync removes them.
    const auto setUp = [this] {
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_kcsp"));
        execSql(QStringLiteral("delete from jxc_goods where g_sn=?"), {kG});
        goods(kG, 5, 0, 15);
        stock(kG, kMain, 12, 5);
        stock(kG, kBranch, 3, 5);
        ledger("cj", "2025-02-01", kG, kMain, 10, 50, 10, 5, 50);
        ledger("cj", "2025-02-01", kG, kBranch, 5, 25, 5, 5, 25);
    };
    const std::vector<LedgerKey> listed{{kG, kMain}, {kG, kBranch}};

    setUp();
    ASSERT_EQ(mismatches().size(), 2);
    // Choice 0 takes the ledger as right and writes its closing balances to the stock rows: 12
    // becomes 10 and 3 becomes 5.
    EXPECT_EQ(syncStock(0, listed), 2);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where ck_sn=?"), {kMain}), 10, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where ck_sn=?"), {kBranch}), 5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {kG}), 15, 1e-9);
    EXPECT_TRUE(mismatches().isEmpty());

    setUp();
    // Choice 1 takes the stock rows as right and adds a ledger row for each difference instead.
    EXPECT_EQ(syncStock(1, listed), 2);
    EXPECT_TRUE(mismatches().isEmpty());
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc' and ghs_name='同步' and gl_note='库存同步'")), 2);
    // 3 in stock − 5 in the ledger = −2.
    EXPECT_NEAR(number(QStringLiteral("select gl_sl from jxc_goodslist where ghs_name='同步' and ck_sn=?"), {kBranch}), -2, 1e-9);
    // The added row closes at the stock quantity valued at the average: 12 × 5 = 60.
    EXPECT_NEAR(number(QStringLiteral("select gl_kczje from jxc_goodslist where ghs_name='同步' and ck_sn=?"), {kMain}), 60, 1e-9);

    // A row not listed is left alone.
    setUp();
    // Only the branch is passed in, so the count is 1 and the main warehouse stays on the list of
    // mismatches.
    EXPECT_EQ(syncStock(0, {{kG, kBranch}}), 1);
    EXPECT_EQ(mismatches(), QStringList{kG + QStringLiteral("@100001")});
}

// The ledger side's rows are dated today: while today's year is settled the sync onto the ledger
// is refused and nothing moves, and the sync onto the stock rows, which dates no row, goes ahead.
TEST_F(KcToolsTest, SyncWritesNoLedgerRowIntoASettledYear)
{
    goods(kG, 5, 0, 12);
    stock(kG, kMain, 12, 5);
    ledger("cj", "2025-02-01", kG, kMain, 10, 50, 10, 5, 50);
    // Settles the year in which the sync would date its row, so the refusal does not depend on
    // when the test runs.
    markYearSettled(QDate::currentDate().year());
    const auto state = [] {
        return tableRows({"select gl_kdrq, gl_sl, gl_kc from jxc_goodslist order by id", "select kc_sl, kc_zsl from jxc_kcsp"});
    };
    const TableRows before = state();
    try {
        syncStock(1, {{kG, kMain}});
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        // The text is the one settledYearText gives for a save, so the user reads the same wording
        // for the same rule.
        EXPECT_EQ(e.message(), settledYearText(QStringLiteral("保存")));
    }
    // Covers the ledger and the stock rows, so a refusal after a partial write would show.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(syncStock(0, {{kG, kMain}}), 1);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp")), 10, 1e-9);
}

TEST_F(KcToolsTest, SyncWithSeparateStepsMovesTheChosenSide)
{
    csSprk = QStringLiteral("1");
    // The separate step offers four choices. This is asserted first because 2 and 3 are used
    // below, and the numbers passed to syncStock are positions in this list.
    ASSERT_EQ(stockSyncChoices().size(), 4);
    goods(kG, 5, 0, 12);
    // Current stock 12, book stock 9 and ledger balance 10 all differ, so the figure found after a
    // sync tells which side was copied.
    stock(kG, kMain, 12, 5, 9);
    ledger("cj", "2025-02-01", kG, kMain, 10, 50, 10, 5, 50);
    EXPECT_EQ(syncStock(2, {{kG, kMain}}), 1);  // book stock := current stock
    EXPECT_NEAR(number(QStringLiteral("select kc_zsl from jxc_kcsp")), 12, 1e-9);
    EXPECT_EQ(syncStock(0, {{kG, kMain}}), 1);  // book stock := closing balance
    EXPECT_NEAR(number(QStringLiteral("select kc_zsl from jxc_kcsp")), 10, 1e-9);
    // Taking the ledger's balance moved the book stock alone; the current stock keeps its 12.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp")), 12, 1e-9);
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=7"));
    EXPECT_EQ(syncStock(3, {{kG, kMain}}), 1);  // current stock := book stock
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp")), 7, 1e-9);
    // The goods total follows the current stock, so it drops from 12 to 7 with it.
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {kG}), 7, 1e-9);
}

// A posting on another workstation holding the lock finishes first; the recomputation sees its row.
TEST_F(KcToolsTest, RecomputationWaitsForAPostingInProgress)
{
    goods(kG, 5);
    stock(kG, kMain, 10, 5);
    ledger("cj", "2025-02-01", kG, kMain, 10, 50, 10, 5, 50);
    // Plays a second workstation on a connection of its own: under the posting lock it adds a sale
    // of 4 with an unset balance of 0 and lowers the stock from 10 to 6.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_kc,gl_pjjj,gl_kczje,"
                                     "gl_sqsl,gl_sqje) values ('xs','XS1','2025-02-02','10000001','100001',4,0,0,0,0,0,0)"))
               && q.exec(QStringLiteral("update jxc_kcsp set kc_sl=6, kc_zsl=6"));
    }, kPostingLockKey, 400);
    // The recomputation may start only once the other side holds the lock. Otherwise it could run
    // first and miss the sale. An empty text means that the other side reported no error.
    ASSERT_EQ(other.waitHeld(), QString());
    recomputeLedger(QStringLiteral("2025-01-01"), kAllWarehouses);
    // The other side must have finished before its rows are judged.
    other.join();
    // 10 − 4 = 6 replaces the inserted 0, which is possible only if the ledger was read after the
    // other posting had been completed.
    EXPECT_NEAR(number(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='XS1'")), 6, 1e-9);
    EXPECT_TRUE(mismatches().isEmpty());
}

TEST_F(KcToolsTest, BatchQuantityDerivesTheWarehouseAndGoodsStock)
{
    goods(kG, 5, 0, 0);
    // 99 does not match the batches of 5 + 2 on purpose, to tell a fresh sum from an adjustment of
    // the old figure.
    stock(kG, kMain, 99, 5);
    stock(kG, kBranch, 4, 5);
    execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values (?,?,'P1','2027-06','','',5,''),"
                           "(?,?,'P2','2027-06','','',2,'')"),
            {kG, kMain, kG, kMain});
    const qint64 batch = getSqlValue(QStringLiteral("select id from jxc_tkc where t_ph='P1'")).toLongLong();
    setBatchQuantity(batch, 8);
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where id=?"), {batch}), 8, 1e-9);
    // 8 + 2 = 10, the sum of the batches; adding the change of 3 to the old figure would have
    // given 102.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where ck_sn=?"), {kMain}), 10, 1e-9);
    // 10 in the main warehouse + 4 in the untouched branch = 14, replacing the seeded 0.
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {kG}), 14, 1e-9);
    // Who changed which batch from what to what stays in the operation log.
    QSqlQuery& log = openSelect(QStringLiteral("select a_name, log_note from jxc_log where log_note like ?"), {QStringLiteral("单品核对%")});
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), adminName);
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("单品核对商品编号：10000001，商品名称：药品10000001，仓库编号：100001，批号：P1，"
                                                      "有效期：2027-06，原数量：5，新数量：8"));
    // One change leaves exactly one log row.
    EXPECT_FALSE(log.next());
    // openSelect hands out a reference to a query it keeps, so the result is released here once it
    // has been read.
    log.finish();
}

// Setting the cost for one warehouse changes its stock row and closing ledger row, then reweighs
// the average of the goods over the warehouses. The back-dated row is inserted after the closing
// row, to show that the latest date decides and not the greatest id.
TEST_F(KcToolsTest, AverageCostOfOneWarehouseWeighsTheGoodsAndWritesTheClosingRow)
{
    goods(kG, 7);
    stock(kG, kMain, 10, 5);
    stock(kG, kBranch, 30, 8);
    const qint64 closing = ledger("cj", "2025-03-01", kG, kMain, 10, 50, 10, 5, 50);
    const qint64 backDated = ledger("cj", "2025-02-01", kG, kMain, 3, 15, 3, 5, 15);
    const qint64 branch = ledger("cj", "2025-02-01", kG, kBranch, 30, 240, 30, 8, 240);

    // A cost no clerk means is refused in every warehouse and leaves every figure as it was.
    const struct {
        double cost;
        const char* refusal;
    } slips[] = {{-1, "商品均价不能为负数！"},
                 {std::nan(""), "商品均价不是有效的数字！"},
                 {std::numeric_limits<double>::infinity(), "商品均价不是有效的数字！"},
                 {1e12, "商品均价必须小于1000000000！"}};
    // Tries the path for one warehouse and the one for all of them with each bad cost. NaN needs
    // its own check because it compares false with everything, so a plain test for below zero or
    // too large would let it pass.
    for (const auto& c : slips)
        for (const QString& ck : {kMain, kAllWarehouses}) {
            EXPECT_EQ(setAverageCost(kG, ck, c.cost).refusal, QString::fromUtf8(c.refusal)) << c.cost;
            // Both stock rows must still hold their own 5 and 8; one overwritten cost would lower
            // the count to 1.
            EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_kcsp where g_sn=? and kc_cbj in (5,8)"), {kG}), 2) << c.cost;
            EXPECT_NEAR(rowValue(closing, QStringLiteral("gl_pjjj")), 5, 1e-9) << c.cost;
            EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {kG}), 7, 1e-9) << c.cost;
        }

    ASSERT_TRUE(setAverageCost(kG, kMain, 12).ok());
    EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn=?"), {kMain}), 12, 1e-9);
    EXPECT_NEAR(rowValue(closing, QStringLiteral("gl_pjjj")), 12, 1e-9);
    // The closing value follows the new cost: 10 × 12 = 120. The quantity is unchanged.
    EXPECT_NEAR(rowValue(closing, QStringLiteral("gl_kczje")), 120, 1e-9);
    EXPECT_NEAR(rowValue(backDated, QStringLiteral("gl_pjjj")), 5, 1e-9);
    EXPECT_NEAR(rowValue(branch, QStringLiteral("gl_pjjj")), 8, 1e-9);
    // (10×12 + 30×8) / 40 = 9
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {kG}), 9, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_cbj from jxc_goods where g_sn=?"), {kG}), 9, 1e-9);

    // Without book stock anywhere the goods keeps its average.
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=0"));
    // The book stock serves as the weight. With a sum of 0 there is nothing to divide by, so the 9
    // stays although the warehouse's own cost is now 4.
    ASSERT_TRUE(setAverageCost(kG, kMain, 4).ok());
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {kG}), 9, 1e-9);

    // Over all warehouses: every stock row, the goods and each warehouse's closing row.
    ASSERT_TRUE(setAverageCost(kG, kAllWarehouses, 6).ok());
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_kcsp where kc_cbj=6")), 2);
    EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {kG}), 6, 1e-9);
    // 10 × 6 = 60, and 30 × 6 = 180 in the branch. The quantities come from the ledger rows, since
    // the book stock was set to 0 above.
    EXPECT_NEAR(rowValue(closing, QStringLiteral("gl_kczje")), 60, 1e-9);
    EXPECT_NEAR(rowValue(branch, QStringLiteral("gl_kczje")), 180, 1e-9);
    // An older row keeps its cost in this mode too; just the closing row of each warehouse is
    // rewritten.
    EXPECT_NEAR(rowValue(backDated, QStringLiteral("gl_pjjj")), 5, 1e-9);
}

// With all warehouses chosen the goods total g_kc is held against the minimum; with one chosen it
// is that warehouse's stock row. The same goods may therefore be listed in one view and not in the
// other.
TEST_F(KcToolsTest, AlarmListsStockBelowTheMinimumPerWarehouse)
{
    goods(kG, 1, 10, 5);
    goods(QStringLiteral("10000002"), 1, 10, 10);  // equal to the minimum
    goods(QStringLiteral("10000003"), 1, 10, 2);
    stock(kG, kMain, 3);
    stock(kG, kBranch, 12);
    stock(QStringLiteral("10000003"), kBranch, 2);
    // 2 and 5 lie below the minimum of 10, while the goods with exactly 10 stays out. The 5 is the
    // seeded g_kc, not the 3 + 12 of the stock rows.
    EXPECT_EQ(rows(kcbjAlarmQuery(kAllWarehouses, {}), {QStringLiteral("g_sn"), QStringLiteral("kc")}),
              (QStringList{"10000003|2", "10000001|5"}));
    // The main warehouse holds 3 of kG; 10000003 has no stock row there and is not listed.
    EXPECT_EQ(rows(kcbjAlarmQuery(kMain, {}), {QStringLiteral("g_sn"), QStringLiteral("kc")}), QStringList{"10000001|3"});
    // kG has 12 in the branch, above its minimum of 10, so it drops out although its total is too
    // low.
    EXPECT_EQ(rows(kcbjAlarmQuery(kBranch, {}), {QStringLiteral("g_sn"), QStringLiteral("kc")}), QStringList{"10000003|2"});
    // The minimum becomes 2, equal to the stock of 10000003, so that goods leaves the list. The
    // text YP matches the g_jm of all the goods seeded here and excludes none.
    setMinimumStock(QStringLiteral("10000003"), 2);
    EXPECT_EQ(rows(kcbjAlarmQuery(kAllWarehouses, QStringLiteral("YP")), {QStringLiteral("g_sn")}), QStringList{"10000001"});
}

// The card reads the documents: approved lines only, a transfer as two rows, documents whose
// partner or handler is gone still listed; the alarm's history in line units.
TEST_F(KcToolsTest, CardListsEachApprovedLineOncePerWarehouseSide)
{
    goods(kG, 5);
    insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ2502010001"}, {"ghs_sn", "999999"}, {"ck_sn", kMain}, {"j_jhrq", "2025-02-01"},
                                          {"u_sn", "9999"}, {"j_status", 1}, {"a_name", "admin"}});
    // 2 in line units and 20 in base units: the card must show 20 and the alarm's history 2, so
    // the two columns cannot be confused.
    insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", "CJ2502010001"}, {"g_sn", kG}, {"jh_sl", 2}, {"jh_zsl", 20}, {"jh_dj", 5},
                                           {"jh_zje", 100}});
    // A copy of the first receipt except for number and status. Being unapproved, it must appear
    // in neither query.
    insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", "CJ2502010002"}, {"ghs_sn", "999999"}, {"ck_sn", kMain}, {"j_jhrq", "2025-02-01"},
                                          {"u_sn", "9999"}, {"j_status", 0}, {"a_name", "admin"}});
    insertRow(QStringLiteral("jxc_jhsp"), {{"j_sn", "CJ2502010002"}, {"g_sn", kG}, {"jh_sl", 1}, {"jh_zsl", 10}, {"jh_dj", 5},
                                           {"jh_zje", 50}});
    insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", "DB2502050001"}, {"ck_out", kMain}, {"ck_in", kBranch}, {"db_dbrq", "2025-02-05"},
                                            {"db_status", 1}, {"u_sn", "1001"}, {"a_name", "admin"}});
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", "DB2502050001"}, {"g_sn", kG}, {"db_sl", 4}, {"db_zsl", 4}, {"db_dj", 5},
                                           {"db_zje", 20}});
    insertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", "XS2502280001"}, {"kh_sn", "100001"}, {"ck_sn", kBranch}, {"ls_xsrq", "2025-02-28"},
                                            {"u_sn", "1001"}, {"ls_status", 1}, {"a_name", "admin"}});
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS2502280001"}, {"g_sn", kG}, {"ls_sl", 1}, {"ls_zsl", 3}, {"ls_dj", 9},
                                             {"ls_zje", 9}});

    const QStringList fields{QStringLiteral("djh"), QStringLiteral("dnote"), QStringLiteral("rksl"), QStringLiteral("cksl"),
                             QStringLiteral("ck_sn")};
    // Rows come grouped by kind of document, not by date: the sale of the 28th stands before the
    // transfer of the 5th. The transfer gives an outgoing row for 100001 and an incoming one for
    // 100003.
    EXPECT_EQ(rows(kccxMovementQuery(kG, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), kAllWarehouses), fields),
              (QStringList{"CJ2502010001|进货入库|20|0|100001", "XS2502280001|销售出库|0|3|100003",
                           "DB2502050001|从(主仓库)调拨到(分仓库)|0|4|100001", "DB2502050001|从(主仓库)调拨到(分仓库)|4|0|100003"}));
    // The shorter range cuts off the receipt of the 1st and the sale of the 28th, and the branch
    // filter keeps just the incoming side of the transfer.
    EXPECT_EQ(rows(kccxMovementQuery(kG, QStringLiteral("2025-02-02"), QStringLiteral("2025-02-27"), kBranch), fields),
              (QStringList{"DB2502050001|从(主仓库)调拨到(分仓库)|4|0|100003"}));
    // The history takes its quantities from the line, 2 and 1 instead of 20 and 3, and has no
    // transfers.
    EXPECT_EQ(rows(kcbjHistoryQuery(kG, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), kAllWarehouses), fields),
              (QStringList{"CJ2502010001|进货入库|2|0|100001", "XS2502280001|销售出库|0|1|100003"}));
}

// The alarm's history: approved receipts, purchase returns, sales and customer returns, in that
// order, each with its text and party, quantities in line units, the whole last day included;
// a pending document and one of another warehouse stay out.
TEST_F(KcToolsTest, AlarmHistoryListsTheFourSourcesInOrderWithTheirTexts)
{
    goods(kG, 5);
    insertRow(QStringLiteral("jxc_ghsxx"), {{"ghs_sn", "200001"}, {"ghs_name", "华东医药"}});
    insertRow(QStringLiteral("jxc_khxx"), {{"kh_sn", "300001"}, {"kh_name", "仁心诊所"}});
    // The document tables name their number, date, status, partner and quantity columns
    // differently, so the names are kept as data and one loop can fill them all.
    struct Doc {
        const char *header, *lines, *numberColumn, *number, *dateColumn, *date, *statusColumn, *partnerColumn, *partner;
        const char *ck, *slColumn, *zslColumn;
        int status;
    };
    // The four documents expected in the result are entered in reverse, so a list in order of
    // insertion would fail. The customer return carries the time 18:30 on the last day, which a
    // comparison with the bare date could cut off.
    const Doc docs[] = {
        {"jxc_xsthd", "jxc_xsthsp", "gl_djh", "XT2502280001", "th_xsrq", "2025-02-28 18:30", "th_status", "kh_sn", "300001",
         "100001", "th_sl", "th_zsl", 1},
        {"jxc_lsxsd", "jxc_lsxssp", "gl_djh", "XS2502090001", "ls_xsrq", "2025-02-09", "ls_status", "kh_sn", "300001", "100001",
         "ls_sl", "ls_zsl", 1},
        {"jxc_thd", "jxc_thsp", "gl_djh", "CT2502050001", "th_thrq", "2025-02-05", "th_status", "ghs_sn", "200001", "100001",
         "th_sl", "th_zsl", 1},
        {"jxc_jhd", "jxc_jhsp", "j_sn", "CJ2502010001", "j_jhrq", "2025-02-01", "j_status", "ghs_sn", "200001", "100001", "jh_sl",
         "jh_zsl", 1},
        {"jxc_thd", "jxc_thsp", "gl_djh", "CT2502060001", "th_thrq", "2025-02-06", "th_status", "ghs_sn", "200001", "100001",
         "th_sl", "th_zsl", 0},
        {"jxc_lsxsd", "jxc_lsxssp", "gl_djh", "XS2502070001", "ls_xsrq", "2025-02-07", "ls_status", "kh_sn", "300001", "100003",
         "ls_sl", "ls_zsl", 1},
    };
    for (const Doc& d : docs) {
        // Table and column names go into the text, the values are bound.
        execSql(QStringLiteral("insert into %1 (%2,%3,%4,%5,ck_sn,u_sn,a_name) values (?,?,?,?,?,'1001','admin')")
                    .arg(QLatin1String(d.header), QLatin1String(d.numberColumn), QLatin1String(d.dateColumn),
                         QLatin1String(d.statusColumn), QLatin1String(d.partnerColumn)),
                {QLatin1String(d.number), QLatin1String(d.date), d.status, QLatin1String(d.partner), QLatin1String(d.ck)});
        // Each line has 2 in line units and 20 in base units, so a 20 in the result would mean
        // that the wrong column was read.
        execSql(QStringLiteral("insert into %1 (%2,g_sn,%3,%4) values (?,?,2,20)")
                    .arg(QLatin1String(d.lines), QLatin1String(d.numberColumn), QLatin1String(d.slColumn), QLatin1String(d.zslColumn)),
                {QLatin1String(d.number), kG});
    }
    const QStringList fields{QStringLiteral("djh"), QStringLiteral("dnote"), QStringLiteral("ghskh"), QStringLiteral("rksl"),
                             QStringLiteral("cksl")};
    // CT2502060001 is missing because it is pending, XS2502070001 because it belongs to the
    // branch. Receipts and customer returns count as incoming, purchase returns and sales as
    // outgoing.
    EXPECT_EQ(rows(kcbjHistoryQuery(kG, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), kMain), fields),
              (QStringList{"CJ2502010001|进货入库|华东医药|2|0", "CT2502050001|退货出库|华东医药|0|2", "XS2502090001|销售出库|仁心诊所|0|2",
                           "XT2502280001|退货入库|仁心诊所|2|0"}));
    // A day short of the return, and the other warehouse alone.
    EXPECT_EQ(rows(kcbjHistoryQuery(kG, QStringLiteral("2025-02-02"), QStringLiteral("2025-02-27"), kMain), {QStringLiteral("djh")}),
              (QStringList{"CT2502050001", "XS2502090001"}));
    // The branch has one approved sale, which shows that the filter selects by warehouse and does
    // not simply exclude the document.
    EXPECT_EQ(rows(kcbjHistoryQuery(kG, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), kBranch), {QStringLiteral("djh")}),
              QStringList{"XS2502070001"});
}

}  // namespace
