/*
 * Exercises approving and reversing stock documents against a test database. Most tests seed
 * goods, received stock and a pending document, post it, and then compare the returned outcome
 * with the status, ledger, stock, batch and month rows. The global csKc steers the shared stock
 * rule: at "0" a short batch refuses the posting, at "1" it is asked about or allowed. Where two
 * workstations compete, a second connection takes the posting lock first, and this one posts only
 * once that lock is known to be held.
 */
#include <QDate>
#include <cmath>
#include <QSqlQuery>
#include <vector>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "stock/cfkbrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using R = DocResult;

// SetUp inserts a row for kBranch only. The row of kMain must already exist once
// AdminDbTest::SetUp has run, because a transfer naming a warehouse without a row is refused.
const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100003");

// A transfer line: goods, quantity in its unit, units per base unit, price per unit, batch.
struct Line {
    // Not checked against jxc_goods anywhere in the fixture, so a line can name goods that do not
    // exist.
    QString g;
    // zhxs turns sl into base units, while the amount stays sl × dj. Two boxes with zhxs 12 at
    // 24.00 are 24 base units worth 48.00, which is 2.00 per base unit.
    double sl, zhxs, dj;
    // Same default as in receive(), so a line that names no batch draws on the batch a plain
    // receipt has filled.
    QString ph = QStringLiteral("P1");
};

// Seeds and reads the tables a posting touches. The seeding helpers do no checking, so a test can
// build states such as a missing warehouse or a negative stock row, and the reading helpers return
// plain numbers or text lists that can be compared before and after a posting.
class PostStockTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // Comes first because the insert below needs the database, and because the two globals
        // then hold the values set here whatever the base class leaves in them.
        AdminDbTest::SetUp();
        // Average costs are rounded to this many decimals. The expected costs rely on it: 1.0743
        // is stored as 1.07.
        jeDigits = 2;
        // Each test starts with negative stock forbidden. Several switch this global halfway, so
        // the starting value must be set anew every time.
        csKc = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", kBranch}, {"ck_name", "分仓库"}, {"ck_jm", "FCK"}, {"ck_asn", "100001,"},
                                               {"ck_default", 0}, {"ck_pos", 0}});
    }

    // The goods total g_kc starts at 0, and the first test relies on that when it checks that a
    // transfer does not touch it.
    void goods(const QString& g, double pjjj = 0)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_pjjj", pjjj},
                                                {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}});
    }

    // Stock received into a warehouse on a date: stock row at its moving average, batch, a ledger
    // row with its running balance and month rows, as an approved receipt leaves them.
    void receive(const QString& g, const QString& ck, double sl, double cbj, const QString& date = QStringLiteral("2025-01-05"),
                 const QString& ph = QStringLiteral("P1"))
    {
        // Quantity, amount and price are collected in the object first, and write() then puts them
        // into the tables. It has to run before the month rows are posted at the end.
        DocStock stock;
        stock.receive(g, ck, sl, sl * cbj, cbj);
        stock.write();
        // No changed row means the warehouse does not hold this batch yet, so it is inserted
        // instead. A second receipt adds to the first: 10 and then 7 into the branch leave one P1
        // row of 17.
        if (execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl+? where g_sn=? and ck_sn=? and t_ph=?"), {sl, g, ck, ph}) == 0)
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                                   "values (?,?,?,'2027-06','2024-06-01','',?,'2025-01-01')"),
                    {g, ck, ph, sl});
        // The three balance columns go in as 0, so the row is not usable until the recalculation
        // below has filled them. Every receipt shares one document number, so receipts cannot be
        // told apart by gl_djh.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ2501010001',?,?,?,?,?,?,0,0,0)"),
                {date, g, ck, sl, sl * cbj, cbj});
        // Must follow the insert, since it works out the running balances from this date on,
        // including those of later rows already there.
        GoodsListRecalc().recalc(g, ck, date);
        postMonthRows(ck, date);
    }

    // Writes a pending transfer, status 0 with no checker. Neither the goods, the warehouses nor
    // the employee are looked up, which lets tests name missing ones and see how the approval
    // deals with them.
    void transfer(const QString& djh, const QString& out, const QString& in, const std::vector<Line>& lines,
                  const QString& date = QStringLiteral("2025-02-10"), const QString& uSn = QStringLiteral("1001"))
    {
        // db_sl keeps the quantity in the line's unit and db_zsl the one in base units; the amount
        // is taken from the former, as the price is per line unit.
        for (const Line& l : lines)
            insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", djh}, {"g_sn", l.g}, {"db_sl", l.sl}, {"db_zsl", l.sl * l.zhxs},
                                                   {"db_dj", l.dj}, {"db_sj", l.dj * 2}, {"db_zje", l.sl * l.dj}, {"dw_name", "盒"},
                                                   {"a_name", "admin"}, {"t_ph", l.ph}, {"t_yxq", "2027-06"},
                                                   {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_kcdbd"), {{"gl_djh", djh}, {"ck_out", out}, {"ck_in", in}, {"db_dbrq", date},
                                                {"db_status", 0}, {"db_checker", ""}, {"db_chkrq", ""}, {"u_sn", uSn},
                                                {"db_note", "调拨"}, {"a_name", "admin"}});
    }

    // A missing row reads as 0, the same as a stored 0. A check against 0 therefore does not prove
    // that the row exists.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    double cost(const QString& g, const QString& ck)
    {
        return number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {g, ck});
    }
    // Reads kc_zsl, and gives 0 for a warehouse without a row for the goods.
    double stockOf(const QString& g, const QString& ck)
    {
        return number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, ck});
    }
    // An unknown document number also gives 0, which is the pending status, so callers must pass a
    // number they have inserted.
    int status(const QString& djh) { return getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {djh}).toInt(); }
    int ledgerCount(const QString& djh)
    {
        return getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {djh}).toInt();
    }

    // The moving-average cost per goods and warehouse with stock.
    QList<double> costs()
    {
        // Kept out of snapshot(), which compares exact text: a reversal may bring a cost back with
        // a rounding difference, so costs need a tolerance of their own.
        QList<double> out;
        // The filter and the order match the stock query of snapshot(), so two lists taken around
        // a posting line up by index. Rows at zero are left out because an approval may create a
        // stock row that its reversal only empties.
        QSqlQuery& q = openSelect(QStringLiteral("select kc_cbj from jxc_kcsp where kc_sl<>0 or kc_zsl<>0 order by g_sn,ck_sn"));
        while (q.next())
            out << q.value(0).toDouble();
        // openSelect hands back a reference rather than a query of our own, so the result is
        // released before other statements run.
        q.finish();
        return out;
    }

    // Each warehouse's kept stock totals, and the same summed from its stock rows.
    QStringList warehouseTotals()
    {
        // Rounded to four decimals like scannedTotals(), so that the two lists can be compared as
        // text.
        return tableRows({"select ck_sn, round(ck_kcsl, 4), round(ck_kczje, 4) from jxc_ckxx order by ck_sn"});
    }
    QStringList scannedTotals()
    {
        // The left join and the coalesce keep a warehouse without stock rows in the list at 0,
        // otherwise it would drop out and the lists would differ in length. The amount is quantity
        // times moving average, summed over the goods.
        return tableRows({"select c.ck_sn, round(coalesce(sum(k.kc_sl),0), 4), round(coalesce(sum(k.kc_sl*k.kc_cbj),0), 4) from jxc_ckxx c "
                          "left join jxc_kcsp k on k.ck_sn=c.ck_sn group by c.ck_sn order by c.ck_sn"});
    }

    // Every figure a posting moves, as text: non-empty stock rows, month rows, non-empty batches,
    // the running balances of the ledger and the goods totals.
    QStringList snapshot()
    {
        // The cost comes back only up to the amount decimals: see costs().
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl from jxc_kcsp where kc_sl<>0 or kc_zsl<>0 order by g_sn,ck_sn",
                          "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc where t_sl<>0 order by g_sn,ck_sn,t_ph",
                          "select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"});
    }
};

// The receiving cost is (old stock × old cost + line amount) / new stock, rounded to jeDigits. If
// the new stock is not above zero, an average has no meaning and the line price is taken. The
// sending warehouse only loses quantity.
TEST_F(PostStockTest, ReceivingWarehouseTakesTheRoundedAverageAndTheSourceKeepsItsCost)
{
    struct Case {
        const char* g;
        double targetStock;  // NAN: the target has no stock row for the goods
        double targetCost, sl, dj, expected;
    };
    // Each case has goods of its own, so all five go into one transfer without influencing each
    // other.
    const Case cases[] = {
        {"10000001", 10, 5, 10, 8, 6.50},          // round((10×5 + 80) / 20, 2)
        {"10000002", -10, 5, 10, 8, 8.00},         // book stock ends at 0: the line price
        {"10000003", -20, 5, 10, 8, 8.00},         // still below zero: the line price
        {"10000004", std::nan(""), 0, 10, 8, 8.00},  // no stock row: created at the line price
        {"10000005", 3, 1, 4, 1.13, 1.07},         // (3 + 4.52) / 7 = 1.0743
    };
    std::vector<Line> lines;
    for (const Case& c : cases) {
        // The goods price 4 differs from every expected cost, so a posting that fell back on it
        // would be noticed.
        goods(QLatin1String(c.g), 4);
        // A hundred in stock covers each line of at most 10; with csKc at "0" a shorter batch
        // would refuse the whole transfer.
        receive(QLatin1String(c.g), kMain, 100, 7.25);
        // NAN has to be tested with isnan, as it compares unequal even to itself. The row is
        // written directly, without batch or ledger row, which also allows the negative starting
        // stock of two cases.
        if (!std::isnan(c.targetStock))
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)"),
                    {QLatin1String(c.g), kBranch, c.targetStock, c.targetStock, c.targetCost});
        lines.push_back({QLatin1String(c.g), c.sl, 1, c.dj});
    }
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, lines);

    // One approval posts all five lines, so a refusal of any of them would fail every case at
    // once; the assertion stops here with the message.
    const DocOutcome out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    ASSERT_EQ(out.result, R::Done) << out.message.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        EXPECT_NEAR(cost(QLatin1String(c.g), kBranch), c.expected, 1e-6);
        EXPECT_NEAR(cost(QLatin1String(c.g), kMain), 7.25, 1e-6);
        // The sending warehouse drops by the quantity and keeps 7.25 although the goods leave at
        // the line price: 100 − 10 = 90, or 96 for the line of 4.
        EXPECT_NEAR(stockOf(QLatin1String(c.g), kMain), 100 - c.sl, 1e-6);
        // The missing stock row counts as 0. The third case goes from −20 to −10, which is why it
        // still takes the line price.
        EXPECT_NEAR(stockOf(QLatin1String(c.g), kBranch), (std::isnan(c.targetStock) ? 0 : c.targetStock) + c.sl, 1e-6);
        // A transfer leaves the goods total alone.
        EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {QLatin1String(c.g)}), 0, 1e-9);
    }
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_checker from jxc_kcdbd where gl_djh='DB25021010001'")), QStringLiteral("admin"));
    // The approval's log entry must be the newest one, and it counts the goods of the document:
    // five lines with five different goods.
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加已审核库存调拨单DB25021010001，共5种商品"));
}

TEST_F(PostStockTest, LedgerRowsCarryThePricePerBaseUnitOfTheLineUnit)
{
    goods(QStringLiteral("10000001"), 2);
    receive(QStringLiteral("10000001"), kMain, 100, 2);
    // Two boxes of 12 at 24.00 a box.
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 2, 12, 24}});
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Done);

    // Ordered by id, which is the order of writing, so the checks below also fix that the
    // receiving row is written before the sending one.
    QSqlQuery& q = openSelect(QStringLiteral("select ck_sn,gl_dj,gl_sl,gl_sysl,gl_je,gl_zje,ghs_name,gl_flag,u_name,gl_kc,gl_note "
                                             "from jxc_goodslist where gl_djh='DB25021010001' order by id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), kBranch);  // the receiving row comes first
    EXPECT_NEAR(q.value(1).toDouble(), 2.0, 1e-9);
    EXPECT_NEAR(q.value(2).toDouble(), 24, 1e-9);
    EXPECT_NEAR(q.value(3).toDouble(), 2, 1e-9);
    EXPECT_NEAR(q.value(4).toDouble(), 48, 1e-9);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("调拨入库"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("db"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("默认员工"));
    // The branch had nothing before, so its running balance after the row is 0 + 24.
    EXPECT_NEAR(q.value(9).toDouble(), 24, 1e-9);
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("调拨"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), kMain);
    EXPECT_NEAR(q.value(2).toDouble(), -24, 1e-9);
    EXPECT_NEAR(q.value(3).toDouble(), 2, 1e-9);  // the line's own quantity stays unsigned
    EXPECT_NEAR(q.value(4).toDouble(), -48, 1e-9);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("调拨出库"));
    // The running balance belongs to the warehouse of the row: 100 received in January less 24
    // leaves 76.
    EXPECT_NEAR(q.value(9).toDouble(), 76, 1e-9);
    // Exactly one row per warehouse for a single line.
    EXPECT_FALSE(q.next());
    q.finish();

    // Each warehouse's month row holds its stock.
    EXPECT_NEAR(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kBranch}), 24, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kBranch}), 48, 1e-9);
    // The February row holds the stock at the end, not the movement: the January 100 is carried in
    // and 24 taken off.
    EXPECT_NEAR(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}), 76, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and ck_sn=? and t_ph='P1'"), {kBranch}), 24,
                1e-9);

    // Whole numbers that do not divide keep the fraction: a box of 3 at 10.00.
    transfer(QStringLiteral("DB25021010002"), kMain, kBranch, {{QStringLiteral("10000001"), 1, 3, 10}});
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010002")).result, R::Done);
    // Of the two ledger rows gl_sl>0 picks the receiving one. 10 / 3 is kept at 3.333333, neither
    // cut to 3 nor rounded to the two decimals of an amount.
    EXPECT_NEAR(number(QStringLiteral("select gl_dj from jxc_goodslist where gl_djh='DB25021010002' and gl_sl>0")), 3.333333, 1e-6);
}

// Approving and reversing leaves every table as it was, also with a later ledger row after the
// back-dated transfer and with two lines of one goods.
TEST_F(PostStockTest, ApproveThenReverseRestoresEveryTable)
{
    // The second case has the same goods on two lines with different prices and batches, and
    // between them a line in boxes of 6, so grouping by goods and converting units are both
    // reversed.
    const struct {
        const char* name;
        std::vector<Line> lines;
    } cases[] = {
        {"one line", {{QStringLiteral("10000001"), 10, 1, 8}}},
        {"two lines of one goods",
         {{QStringLiteral("10000001"), 4, 1, 8}, {QStringLiteral("10000002"), 1, 6, 30},
          {QStringLiteral("10000001"), 3, 1, 9.5, QStringLiteral("P2")}}},
    };
    // Numbers the documents DB25021010001 and DB25021010002, and marks the first pass, the only
    // one that seeds stock.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString djh = QStringLiteral("DB2502101000%1").arg(++n);
        // The second case goes on from what the first reversal left. Its own snapshot is taken
        // afterwards, so a cost that came back a cent off does not upset it.
        if (n == 1) {
            goods(QStringLiteral("10000001"), 5);
            goods(QStringLiteral("10000002"), 3);
            receive(QStringLiteral("10000001"), kMain, 50, 5);
            receive(QStringLiteral("10000001"), kMain, 20, 6, QStringLiteral("2025-01-06"), QStringLiteral("P2"));
            receive(QStringLiteral("10000002"), kMain, 30, 3.3);
            receive(QStringLiteral("10000001"), kBranch, 10, 5.55);
            // Rows after the transfer date, whose running balances the transfer changes.
            receive(QStringLiteral("10000001"), kBranch, 7, 6.1, QStringLiteral("2025-03-01"));
            receive(QStringLiteral("10000001"), kMain, 5, 4.9, QStringLiteral("2025-03-02"));
            // Run after the last receipt and before the snapshot, so that the February month rows
            // it leaves are part of the state to be restored.
            initKcjs(QStringLiteral("2025-02"));
        }
        transfer(djh, kMain, kBranch, c.lines);
        // Taken after the transfer is entered. The snapshot does not read the document tables,
        // which are checked separately by status and checker.
        const QStringList before = snapshot();
        const QList<double> costsBefore = costs();
        ASSERT_EQ(approveStockDoc(transferPosting(), djh).result, R::Done);
        // Without this, an approval that moved nothing would pass the comparison after the
        // reversal.
        EXPECT_NE(snapshot(), before);
        EXPECT_EQ(warehouseTotals(), scannedTotals());
        // Called directly, this asks for no confirmation, unlike unapproveStockDoc.
        const DocOutcome back = reverseStockDoc(transferPosting(), djh);
        ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
        EXPECT_EQ(snapshot(), before);
        // The warehouses' kept stock totals follow the approval and its reversal.
        EXPECT_EQ(warehouseTotals(), scannedTotals());
        const QList<double> costsAfter = costs();
        // Stops the test before the loop would index past the end of the shorter list.
        ASSERT_EQ(costsAfter.size(), costsBefore.size());
        // The rounded average cannot be undone exactly. 3 at 1.00 plus 4 at 1.13 is stored as
        // 1.07; taking the 4.52 out again leaves 7 × 1.07 − 4.52 = 2.97, or 0.99 each. One cent is
        // therefore allowed, and the 1e-9 absorbs the binary representation.
        for (int i = 0; i < costsBefore.size(); ++i)
            EXPECT_NEAR(costsAfter[i], costsBefore[i], 0.01 + 1e-9);
        EXPECT_EQ(status(djh), 0);
        EXPECT_EQ(ledgerCount(djh), 0);
        EXPECT_EQ(getSqlValue(QStringLiteral("select db_checker from jxc_kcdbd where gl_djh=?"), {djh}), QString());
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("取消审核库存调拨单") + djh);
    }
}

// A statement failing halfway leaves nothing of the approval or the reversal behind.
TEST_F(PostStockTest, AFailureHalfwayChangesNothing)
{
    // Only the main warehouse receives stock. The branch has no P1 batch, so the approval has to
    // insert one and needs the column renamed below.
    goods(QStringLiteral("10000001"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    initKcjs(QStringLiteral("2025-02"));
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 10, 1, 8}});
    const QStringList before = snapshot();
    const QList<double> costsBefore = costs();

    // The new batch of the receiving warehouse is written last, after the status, ledger, stock
    // and month steps.
    execSql(QStringLiteral("alter table jxc_tkc rename column t_jhrq to t_jhrq_away"));
    DocOutcome out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    // Renamed back before anything is checked, so that a failing check cannot leave the table
    // broken for the statements that follow.
    execSql(QStringLiteral("alter table jxc_tkc rename column t_jhrq_away to t_jhrq"));
    EXPECT_EQ(out.result, R::Failed);
    // Only the start of the message is fixed; whatever comes after it is not compared.
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("库存调拨单“DB25021010001”审核失败，单据、库存和账务都没有改变")))
        << out.message.toStdString();
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 0);
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010001")), 0);
    EXPECT_EQ(snapshot(), before);
    // Compared exactly, without the cent of tolerance: a rolled back posting leaves the stored
    // values themselves, nothing is computed back.
    EXPECT_EQ(costs(), costsBefore);

    // The same document approves once the column is back, so the failure left nothing behind that
    // blocks it. The result is the starting state for the failing reversal.
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Done);
    const QStringList approved = snapshot();
    const QList<double> costsApproved = costs();
    // The recomputation comes last, after stock, month rows, batches and the deletion.
    execSql(QStringLiteral("alter table jxc_goodslist rename column gl_sqje to gl_sqje_away"));
    out = reverseStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    // Has to come before the next snapshot, which selects gl_sqje itself.
    execSql(QStringLiteral("alter table jxc_goodslist rename column gl_sqje_away to gl_sqje"));
    EXPECT_EQ(out.result, R::Failed);
    // The status was switched back early in the reversal and must be rolled back with the rest, so
    // the document is still approved.
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 1);
    EXPECT_EQ(snapshot(), approved);
    EXPECT_EQ(costs(), costsApproved);
}

// The status switches by a conditional update: a document approved or reversed by another
// workstation after this one looked is posted once only.
TEST_F(PostStockTest, StatusSwitchesOnlyFromTheStateItWasSeenIn)
{
    goods(QStringLiteral("10000001"), 5);
    // Five in stock against a line of 10, so each approval below meets a short batch.
    receive(QStringLiteral("10000001"), kMain, 5, 5);
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 10, 1, 8}});
    // With "1" the shortage becomes a question. The answer takes time, and that is the gap in
    // which the other workstation acts.
    csKc = QStringLiteral("1");
    // The short batch is asked about; meanwhile another workstation approves the document.
    const DocOutcome question = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    ASSERT_EQ(question.result, R::Question);
    EXPECT_TRUE(question.message.endsWith(QStringLiteral("”：出库将会出现负库存，是否继续？")));
    execSql(QStringLiteral("update jxc_kcdbd set db_status=1 where gl_djh='DB25021010001'"));
    // An answer is given by passing the text of the question back. It carries the call past the
    // short batch to the status update, which finds 1 instead of 0 and changes nothing.
    const DocOutcome out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), {.answered = {question.message}});
    EXPECT_EQ(out.result, R::AlreadyDone);
    // Only the status was set by hand, so any ledger row found here would have been written by
    // this approval.
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010001")), 0);
    EXPECT_NEAR(stockOf(QStringLiteral("10000001"), kMain), 5, 1e-9);

    execSql(QStringLiteral("update jxc_kcdbd set db_status=0 where gl_djh='DB25021010001'"));
    // Answers hold for one call only: without them the same question comes back, and the document
    // stays pending.
    EXPECT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Question);
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 0);
    // Repeats the call with its questions answered until it no longer asks, so the short batch is
    // agreed to and the posting goes through.
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), r); }).result,
              R::Done);
    EXPECT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::AlreadyDone);
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010001")), 2);
    // 5 − 10 = −5: stock may go below zero once the question has been answered.
    EXPECT_NEAR(stockOf(QStringLiteral("10000001"), kMain), -5, 1e-9);

    ASSERT_EQ(reverseStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Done);
    // The second reversal finds the status already at 0. Had it posted again, the stock would
    // stand at 15 instead of 5.
    EXPECT_EQ(reverseStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::AlreadyDone);
    EXPECT_NEAR(stockOf(QStringLiteral("10000001"), kMain), 5, 1e-9);

    // The same shortage on the same document is now refused outright; there is no question that
    // could be answered.
    csKc = QStringLiteral("0");
    const DocOutcome refused = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    EXPECT_EQ(refused.result, R::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“10000001”：不能出库！"));
}

// Two workstations reverse one transfer at once: the other has switched it back to pending and is
// still reversing it when this one tries; this one waits for it and moves nothing.
TEST_F(PostStockTest, TwoWorkstationsReversingReverseOnce)
{
    goods(QStringLiteral("10000001"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    initKcjs(QStringLiteral("2025-02"));
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 10, 1, 8}});
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Done);
    const QStringList approved = snapshot();
    // Counted because the log has no status of its own: an extra entry would be the trace of a
    // reversal that claimed to have happened.
    const int logBefore = getSqlValue(QStringLiteral("select count(*) from jxc_log")).toInt();
    // The other connection switches only the status and moves no stock. Anything that differs from
    // the approved snapshot afterwards must therefore come from this workstation.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_kcdbd set db_status=0 where gl_djh='DB25021010001' and db_status=1"));
    }, kPostingLockKey, 400);
    // This call may start only once the other holds the lock. Otherwise it could get in first and
    // reverse the document itself.
    ASSERT_EQ(other.waitHeld(), QString());
    // The confirmation is answered along the way, so the call gets as far as waiting for the lock.
    const DocOutcome mine = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), r); });
    other.join();
    EXPECT_EQ(mine.result, R::AlreadyDone);
    EXPECT_EQ(snapshot(), approved);
    // Both ledger rows of the approval are still there, because the deletion belongs to the
    // reversal that did not take place.
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010001")), 2);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")).toInt(), logBefore);
}

// A batch the sending warehouse has no row of holds nothing: its goods are refused without
// negative stock and asked about with it, whether the line names a batch or the goods' pool.
TEST_F(PostStockTest, ABatchWithoutARowInTheWarehouseHoldsNothing)
{
    goods(QStringLiteral("10000001"), 5);
    // Gets no receipt, so the goods have neither a stock row nor a batch anywhere.
    goods(QStringLiteral("10000002"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    // The first line names P9 while the warehouse holds 50 of P1: stock in another batch does not
    // count. The second has an empty batch number and nothing in stock.
    const struct {
        const char* name;
        Line line;
    } cases[] = {
        {"batch of another number", {QStringLiteral("10000001"), 2, 1, 5, QStringLiteral("P9")}},
        {"goods without any batch", {QStringLiteral("10000002"), 1, 1, 5, QStringLiteral("")}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString djh = QStringLiteral("DB2502101000%1").arg(++n);
        transfer(djh, kMain, kBranch, {c.line});
        // Each case has its own document and snapshot. Neither document is ever approved, so the
        // first case leaves nothing for the second.
        const QStringList before = snapshot();
        csKc = QStringLiteral("0");
        // Agreeing to everything must not help: a refusal is final, only questions can be
        // answered.
        const DocOutcome refused = agreeing([&](const ApprovalRequest& r) { return approveStockDoc(transferPosting(), djh, r); });
        EXPECT_EQ(refused.result, R::Refused);
        EXPECT_EQ(refused.message, QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“") + c.line.g
                                       + QStringLiteral("”：不能出库！"));
        csKc = QStringLiteral("1");
        // Called without answers, so the question itself is returned and nothing may have been
        // posted yet.
        const DocOutcome question = approveStockDoc(transferPosting(), djh);
        EXPECT_EQ(question.result, R::Question);
        const QString asked = question.message;
        EXPECT_TRUE(asked.endsWith(QStringLiteral("“") + c.line.g + QStringLiteral("”：出库将会出现负库存，是否继续？"))) << asked.toStdString();
        EXPECT_EQ(status(djh), 0);
        EXPECT_EQ(snapshot(), before);
    }
}

// Un-approving a transfer takes its goods back out of the receiving warehouse: once they were
// sold from there it is refused without negative stock, asked about with it.
TEST_F(PostStockTest, ReversingAfterTheGoodsLeftTheReceivingWarehouseTestsItsBatches)
{
    goods(QStringLiteral("10000001"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    initKcjs(QStringLiteral("2025-02"));
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 10, 1, 8}});
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010001")).result, R::Done);
    // Eight of the ten were sold from the receiving warehouse's batch since.
    execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl-8 where g_sn='10000001' and ck_sn=?"), {kBranch});
    // Taken after the sale, so it is the state both the refusal and the unanswered question must
    // leave alone.
    const QStringList sold = snapshot();
    // Answers only the confirmation that un-approving always asks for here. A question about the
    // batch is not covered by it and comes back to the test.
    const ApprovalRequest confirmed{.answered = {reversalQuestion(QStringLiteral("DB25021010001"))}};

    // The branch batch holds 10 − 8 = 2, but the reversal has to take 10 out of it.
    const DocOutcome refused = unapproveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), confirmed);
    EXPECT_EQ(refused.result, R::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“10000001”：不能出库！"));
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 1);
    EXPECT_EQ(snapshot(), sold);

    csKc = QStringLiteral("1");
    const DocOutcome question = unapproveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), confirmed);
    EXPECT_EQ(question.result, R::Question);
    const QString asked = question.message;
    EXPECT_TRUE(asked.endsWith(QStringLiteral("“10000001”：出库将会出现负库存，是否继续？"))) << asked.toStdString();
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 1);
    EXPECT_EQ(snapshot(), sold);
    ASSERT_EQ(agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(transferPosting(), QStringLiteral("DB25021010001"), r); }).result,
              R::Done);
    // The reversal takes the full 10 from the remaining 2, which leaves −8.
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and ck_sn=?"), {kBranch}), -8, 1e-9);
}

// Without negative stock the batches are tested again under the lock: stock another workstation
// took while this approval waited for it refuses the approval.
TEST_F(PostStockTest, StockTakenWhileTheApprovalWaitsIsSeen)
{
    goods(QStringLiteral("10000001"), 5);
    // Exactly the quantity of the line: enough when the approval starts, short as soon as anything
    // is taken.
    receive(QStringLiteral("10000001"), kMain, 10, 5);
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 10, 1, 8}});
    // Takes 5 of the 10 under the posting lock, while the approval below waits for that lock. A
    // test made only before the wait would still have counted 10.
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_tkc set t_sl=t_sl-5 where g_sn='10000001' and ck_sn='100001'"));
    }, kPostingLockKey, 400);
    ASSERT_EQ(other.waitHeld(), QString());
    const DocOutcome out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    other.join();
    EXPECT_EQ(out.result, R::Refused);
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 0);
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010001")), 0);
    // 10 − 5: the change of the other workstation stays, and the refused approval has taken
    // nothing on top.
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and ck_sn=?"), {kMain}), 5, 1e-9);
}

// Goods and warehouses must exist, as stock is booked on them. The employee only supplies a name
// for the ledger, so a missing one does not stop the posting.
TEST_F(PostStockTest, MissingGoodsOrWarehouseIsRefusedByNameAndAMissingHandlerOnlyLeavesTheNameEmpty)
{
    goods(QStringLiteral("10000001"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    // The first line is in order and the second is not, and the whole document is refused.
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch,
             {{QStringLiteral("10000001"), 1, 1, 5}, {QStringLiteral("10000099"), 1, 1, 5}});
    DocOutcome out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010001"));
    EXPECT_EQ(out.result, R::Refused);
    EXPECT_EQ(out.message, QStringLiteral("库存调拨单“DB25021010001”中的商品（编号：10000099）已不存在，不能审核！"));
    EXPECT_EQ(status(QStringLiteral("DB25021010001")), 0);

    // Here the goods exist and the receiving warehouse does not. The message names its number, not
    // that of the sending one.
    transfer(QStringLiteral("DB25021010002"), kMain, QStringLiteral("100009"), {{QStringLiteral("10000001"), 1, 1, 5}});
    out = approveStockDoc(transferPosting(), QStringLiteral("DB25021010002"));
    EXPECT_EQ(out.result, R::Refused);
    EXPECT_EQ(out.message, QStringLiteral("库存调拨单“DB25021010002”的仓库（编号：100009）已不存在，不能审核！"));
    EXPECT_EQ(status(QStringLiteral("DB25021010002")), 0);
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010002")), 0);

    transfer(QStringLiteral("DB25021010003"), kMain, kBranch, {{QStringLiteral("10000001"), 1, 1, 5}},
             QStringLiteral("2025-02-10"), QStringLiteral("9999"));
    ASSERT_EQ(approveStockDoc(transferPosting(), QStringLiteral("DB25021010003")).result, R::Done);
    EXPECT_EQ(ledgerCount(QStringLiteral("DB25021010003")), 2);
    // max() over both ledger rows is empty only if neither carries a name.
    EXPECT_EQ(getSqlValue(QStringLiteral("select max(u_name) from jxc_goodslist where gl_djh='DB25021010003'")), QString());
}

// A pending stocktake blocks every other approval, even when it is dated ahead. Approving in bulk
// must report this for each document instead of stopping at the first.
TEST_F(PostStockTest, ApproveAllUnderAFutureStocktakeRefusesEachDocument)
{
    goods(QStringLiteral("10000001"), 5);
    receive(QStringLiteral("10000001"), kMain, 50, 5);
    transfer(QStringLiteral("DB25021010001"), kMain, kBranch, {{QStringLiteral("10000001"), 1, 1, 5}});
    transfer(QStringLiteral("DB25021010002"), kMain, kBranch, {{QStringLiteral("10000001"), 2, 1, 5}});
    // Dated three days from today, so it stays in the future whenever the test runs.
    insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", "PD99010110001"}, {"pd_rq", QDate::currentDate().addDays(3).toString("yyyy-MM-dd")},
                                           {"pd_status", 0}, {"ck_sn", kMain}});
    int calls = 0;
    // The callback would agree to any question. That it is never called shows the documents were
    // refused, not asked about.
    const ApproveAllOutcome out = approveAllDocuments(transferKind(), {QStringLiteral("DB25021010001"), QStringLiteral("DB25021010002")},
                                                      [&](const QString&) {
                                                          ++calls;
                                                          return true;
                                                      });
    EXPECT_EQ(out.approved, 0);
    EXPECT_EQ(calls, 0);
    // Two documents, two messages; asserted first so that the loop below cannot pass over an empty
    // list.
    ASSERT_EQ(out.messages.size(), 2);
    for (const auto& m : out.messages)
        EXPECT_EQ(m.text, QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！"));
    // The statuses are 0 or 1, so a sum of 0 means both are still pending.
    EXPECT_EQ(status(QStringLiteral("DB25021010001")) + status(QStringLiteral("DB25021010002")), 0);
}

// The stock documents that take goods out of a batch without a line-by-line stock test (a loss
// approved, an overflow reversed, a split or bundle either way): without negative stock a batch
// another workstation emptied while this one waited for the lock refuses the posting whole; with
// it they post as ever, without a question, and the batch goes below zero.
TEST_F(PostStockTest, StockTakenFromABatchMeanwhileRefusesEveryKindThatTakesIt)
{
    // Writes a pending loss of the main warehouse's P1 batch. Its approval takes the goods out.
    const auto loss = [&](const QString& djh, const QString& g, double sl) {
        insertRow(QStringLiteral("jxc_bssp"), {{"gl_djh", djh}, {"g_sn", g}, {"bs_sl", sl}, {"bs_dj", 2}, {"bs_zje", sl * 2}, {"bs_note", ""},
                                               {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                               {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_bsd"), {{"gl_djh", djh}, {"ck_sn", kMain}, {"bs_bsrq", "2025-02-10"}, {"bs_status", 0},
                                              {"bs_checker", ""}, {"bs_chkrq", ""}, {"u_sn", "1001"}, {"bs_note", ""}, {"a_name", "admin"}});
    };
    // The counterpart of a loss: approving it adds to the P1 batch, so only the reversal takes
    // goods out.
    const auto overflow = [&](const QString& djh, const QString& g, double sl) {
        insertRow(QStringLiteral("jxc_bysp"), {{"gl_djh", djh}, {"g_sn", g}, {"by_sl", sl}, {"by_dj", 2}, {"by_zje", sl * 2}, {"by_note", ""},
                                               {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"},
                                               {"t_mjph", ""}});
        insertRow(QStringLiteral("jxc_byd"), {{"gl_djh", djh}, {"ck_sn", kMain}, {"by_byrq", "2025-02-10"}, {"by_status", 0},
                                              {"by_checker", ""}, {"by_chkrq", ""}, {"u_sn", "1001"}, {"by_note", ""}, {"a_name", "admin"}});
    };
    // A split of the header goods in the main warehouse into the line goods in the branch, or a
    // bundle of the line goods in the branch into the header goods in the main warehouse.
    const auto splitOrBundle = [&](const QString& djh, const QString& head, double headSl, const QString& line, double lineSl) {
        // The number decides the kind: CF is a split, anything else a bundle. The two have the
        // same columns apart from the prefix p, so one insert serves both.
        const bool split = djh.startsWith(QLatin1String("CF"));
        const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
        // The line goods lie in batch R1 of the branch, the header goods in P1 of the main
        // warehouse. A split takes from P1 and fills R1, a bundle does the opposite, and a
        // reversal swaps the two again.
        insertRow(split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"),
                  {{"gl_djh", djh}, {"g_sn", line}, {p + "_dj", 1}, {p + "_sl", lineSl}, {p + "_zje", lineSl}, {"ck_sn", kBranch},
                   {"a_name", "admin"}, {"t_ph", "R1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
        insertRow(split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"),
                  {{"gl_djh", djh}, {"ck_sn", kMain}, {split ? "cf_cfrq" : "kb_kbrq", "2025-02-10"}, {"g_sn", head}, {p + "_cbj", 5},
                   {p + "_sl", headSl}, {p + "_status", 0}, {p + "_checker", ""}, {p + "_chkrq", ""}, {"u_sn", "1001"},
                   {"a_name", "admin"}, {p + "_note", ""}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
    };

    struct Case {
        const char* name;
        // A function pointer, so the posting kind is fetched only when its case runs.
        const StockPostingKind& (*posting)();
        QString djh;
        // Deferred to the case's turn, so that its receipts and document are written after csKc
        // has been reset.
        std::function<void()> setUp;
        bool reversing;         // approved first, then un-approved
        QString g, ck, ph;      // the batch the other workstation takes from, short afterwards
        // Chosen so that the batch ends up below what the posting takes.
        double taken;
    };
    // Every case uses goods of its own, because each one ends with a batch below zero that would
    // disturb the others.
    const QString g[] = {"10000011", "10000012", "10000013", "10000014", "10000015", "10000016",
                         "10000017", "10000018", "10000019", "10000020"};
    // Held, taken by the other, needed: loss 400, 5, 400; overflow reversed 10 + 5 = 15, 15, 5;
    // split 2, 1, 2; split reversed 10, 8, 10; bundle 10, 1, 10; bundle reversed 2, 1, 2. What is
    // left is short in each, by 5, 5, 1, 8, 1 and 1.
    const Case cases[] = {
        {"loss approved", &lossPosting, "BS25021010001", [&] { receive(g[0], kMain, 400, 5); loss("BS25021010001", g[0], 400); },
         false, g[0], kMain, "P1", 5},
        {"overflow un-approved", &overflowPosting, "BY25021010001", [&] { receive(g[1], kMain, 10, 5); overflow("BY25021010001", g[1], 5); },
         true, g[1], kMain, "P1", 15},
        {"split approved", &cfPosting, "CF25021010001",
         [&] { receive(g[2], kMain, 2, 5); splitOrBundle("CF25021010001", g[2], 2, g[3], 20); }, false, g[2], kMain, "P1", 1},
        {"split un-approved", &cfPosting, "CF25021010002",
         [&] { receive(g[4], kMain, 50, 5); splitOrBundle("CF25021010002", g[4], 1, g[5], 10); }, true, g[5], kBranch, "R1", 8},
        {"bundle approved", &kbPosting, "KB25021010001",
         [&] { receive(g[6], kBranch, 10, 1, QStringLiteral("2025-01-05"), QStringLiteral("R1")); splitOrBundle("KB25021010001", g[7], 1, g[6], 10); },
         false, g[6], kBranch, "R1", 1},
        {"bundle un-approved", &kbPosting, "KB25021010002",
         [&] { receive(g[8], kBranch, 10, 1, QStringLiteral("2025-01-05"), QStringLiteral("R1")); splitOrBundle("KB25021010002", g[9], 2, g[8], 10); },
         true, g[9], kMain, "P1", 1},
    };
    for (const QString& code : g)
        goods(code, 5);
    initKcjs(QStringLiteral("2025-02"));
    const auto batch = [&](const Case& c) {
        return number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?"), {c.g, c.ck, c.ph});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StockPostingKind& k = c.posting();
        // The header table and its status column differ from kind to kind, so their names are
        // taken from the document description.
        const auto statusOf = [&] {
            return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(k.doc->status, k.doc->header), {c.djh}).toInt();
        };
        const auto post = [&] {
            // Only the un-approval's confirmation is answered: a question about the batch would come back.
            return c.reversing ? unapproveStockDoc(k, c.djh, {.answered = {reversalQuestion(c.djh)}}) : approveStockDoc(k, c.djh);
        };
        // The previous case ended with "1"; without the reset its successor would post instead of
        // being refused.
        csKc = QStringLiteral("0");
        c.setUp();
        // A case that reverses needs an approved document. This runs before the other workstation
        // starts, so the stock is still sufficient.
        if (c.reversing) {
            ASSERT_EQ(approveStockDoc(k, c.djh).result, R::Done);
        }
        // Read after a possible approval, since for a reversal it is the approval that filled the
        // batch: 10 of R1 for the split.
        const double held = batch(c);
        const QStringList before = snapshot();
        const int statusBefore = statusOf();
        // Counts the document's rows in jxc_yyfy, a table snapshot() does not read; a refused
        // posting must not add or remove any there.
        const auto valueRows = [&] {
            return getSqlValue(QStringLiteral("select count(*) from jxc_yyfy where gl_djh=?"), {c.djh}).toInt();
        };
        const int valuesBefore = valueRows();
        // A negative quantity gives back, which the check further down uses to undo the other
        // workstation's share.
        const auto take = [&](double sl) {
            execSql(QStringLiteral("update jxc_tkc set t_sl=t_sl-? where g_sn=? and ck_sn=? and t_ph=?"), {sl, c.g, c.ck, c.ph});
        };
        // Runs on the other workstation's own connection, so it needs a query bound to db instead
        // of the helpers used elsewhere in the test.
        OtherWorkstation other(*this, [&c](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update jxc_tkc set t_sl=t_sl-? where g_sn=? and ck_sn=? and t_ph=?"));
            q.addBindValue(c.taken);
            q.addBindValue(c.g);
            q.addBindValue(c.ck);
            q.addBindValue(c.ph);
            return q.exec();
        }, kPostingLockKey, 400);
        ASSERT_EQ(other.waitHeld(), QString());
        // Starts while the lock is held, so the posting sees the emptied batch only if it tests
        // again after the wait.
        const DocOutcome refused = post();
        other.join();
        EXPECT_EQ(refused.result, R::Refused);
        EXPECT_EQ(refused.message, QStringLiteral("该单据对应的批号、有效期、生产日期中至少一种商品库存不足，\r\n\r\n“") + c.g
                                       + QStringLiteral("”：不能出库！"));
        EXPECT_EQ(statusOf(), statusBefore);
        EXPECT_EQ(valueRows(), valuesBefore);
        // Only the other workstation's share is missing. For the loss that is 400 − 5 = 395, with
        // nothing of the 400 booked.
        EXPECT_NEAR(batch(c), held - c.taken, 1e-9);
        // Give back what the other workstation took: every figure is as it was.
        take(-c.taken);
        EXPECT_EQ(snapshot(), before);
        // Taken once more, so that the run with negative stock meets the same shortage as the
        // refused one.
        take(c.taken);

        // Negative stock allowed: posted as before, without a question, the batch below zero.
        csKc = QStringLiteral("1");
        // The call is the same as before and carries no answer about the batch, so Done also shows
        // that no question was asked.
        const DocOutcome posted = post();
        EXPECT_EQ(posted.result, R::Done) << posted.message.toStdString();
        // The status has flipped: 0 to 1 for an approval, 1 to 0 for a reversal.
        EXPECT_EQ(statusOf(), 1 - statusBefore);
        // The full quantity is posted against the short batch, for example 395 − 400 = −5 for the
        // loss and 2 − 10 = −8 for the reversed split.
        EXPECT_LT(batch(c), 0);
    }
}

}  // namespace
