/*
 * Exercises stocktake sheets against a database: approval, reversal, saving, spreadsheet import
 * and the listing query. The fixture seeds stock, batch, ledger and month figures directly, then
 * writes a sheet whose counted and book quantities differ by a known amount. The tests pass that
 * sheet to the posting functions and read the tables back, often comparing a snapshot from before
 * the approval with one from after the reversal. Seeding comes before the sheet and the sheet
 * before the snapshot, because a reversal leaves the sheet row in place. Locking is tested by a
 * second workstation that holds the posting lock while this one waits.
 */
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

#include "core/db/dcomm.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/excel.h"
#include "stock/kcpdrules.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using R = DocResult;

// The stock, batches and movements written by the fixture go to this warehouse, and a sheet uses
// it unless told otherwise. The posted ledger rows are expected to show its name as 主仓库.
const QString kMain = QStringLiteral("100001");

// A counted batch: goods, counted and book quantity, cost.
struct Count {
    // Goods are joined by this number to stock, batch and ledger rows, so it has to match one
    // given to stocked() unless the test wants the goods missing.
    QString g;
    // The difference to post is pd − kc, so a gain is positive and a loss negative. dj is the
    // sheet's own cost and may differ from the cost in the stock row.
    double pd, kc, dj;
    // Being last with a default, it lets a brace list of four values stand for a line of the batch
    // that stocked() creates by default.
    QString ph = QStringLiteral("P1");
};

// Holds no state of its own: the helpers work through the database and global settings. They write
// rows by SQL, past the checks of the real entry windows, which is how the tests reach states such
// as a missing warehouse or a sheet marked approved without any posting.
class StocktakeTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the two settings below have the last word.
        AdminDbTest::SetUp();
        jeDigits = 2;
        // Direct approval is switched off before each test of this fixture, so the sheets stay
        // pending until a test approves them. The direct-approval test turns it on for itself.
        csShdj = QStringLiteral("0");
    }

    // Goods with stock in the main warehouse: stock row, batch, goods total, a receipt's ledger
    // row with its running balance and the month rows its posting sets.
    void stocked(const QString& g, double sl, double cbj, const QString& date = QStringLiteral("2025-01-05"),
                 const QString& ph = QStringLiteral("P1"))
    {
        // The goods row is written once, so a second call for the same goods adds another batch
        // and keeps the first average price. Its total starts at 0 because the update further down
        // adds sl; starting at sl would count the first batch twice.
        if (!getSqlVariant(QStringLiteral("select 1 from jxc_goods where g_sn=?"), {g}).isValid())
            insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"},
                                                    {"g_pjjj", cbj}, {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}});
        // The update's affected-row count decides between adding and inserting. Batches of 10 and
        // then 5 leave one stock row of 15, with the cost from the first call.
        if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?"), {sl, sl, g, kMain}) == 0)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)"),
                    {g, kMain, sl, sl, cbj});
        // The goods total spans warehouses. With stock in the main warehouse alone it equals the
        // stock row, which later checks rely on.
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                               "values (?,?,?,'2027-06','2024-06-01','',?,'2025-01-01')"),
                {g, kMain, ph, sl});
        // The receipt's value is quantity times cost, so 10 boxes at 2 enter the ledger as 20. Its
        // date lies before the sheets' dates, so it never counts as a later movement.
        movement(g, QStringLiteral("CJ2501050001"), QStringLiteral("cj"), date, sl, sl * cbj);
        postMonthRows(kMain, date);
    }

    // A ledger row of another document with its running balance.
    void movement(const QString& g, const QString& djh, const QString& flag, const QString& date, double sl, double je = 0)
    {
        // Stock, batch and goods total stay as they are: this writes ledger history alone. A test
        // can therefore create a later-dated movement without disturbing the quantities it checks
        // afterwards.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values (?,?,?,?,?,?,?,0,0,0,0)"),
                {flag, djh, date, g, kMain, sl, je});
        // The balance columns were inserted as 0 and get their figures here. Recalculating from
        // the row's own date also covers rows dated later, so movements may be added out of date
        // order.
        GoodsListRecalc().recalc(g, kMain, date);
    }

    // Writes a sheet as if it had been saved, without moving stock. Status 0 means pending and 1
    // approved; passing 1 would only mark the sheet, with no ledger rows behind it.
    void sheet(const QString& djh, const std::vector<Count>& counts, const QString& date = QStringLiteral("2025-02-10"),
               int status = 0, const QString& ck = kMain)
    {
        // The header carries the sums over the lines, so counts of 13 and 15 against 10 and 20
        // give 28 counted and 30 on the books.
        double pd = 0, kc = 0;
        for (const Count& c : counts) {
            pd += c.pd;
            kc += c.kc;
        }
        // The line value is the signed difference at the sheet's cost: 13 counted, 10 on the books
        // at 2 gives 6, and 15 against 20 at 1 gives −5.
        for (const Count& c : counts)
            insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", djh}, {"g_sn", c.g}, {"pd_sl", c.pd}, {"kc_sl", c.kc}, {"kc_zsl", c.kc},
                                                     {"pd_dj", c.dj}, {"pd_zje", (c.pd - c.kc) * c.dj}, {"a_name", "admin"},
                                                     {"t_ph", c.ph}, {"t_yxq", "2027-06"}, {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
        // The warehouse stands in the header and not in the lines, so one sheet counts one
        // warehouse.
        insertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", djh}, {"pd_sl", pd}, {"kc_sl", kc}, {"pd_rq", date}, {"pd_status", status}, {"pd_checker", ""},
                                               {"pd_chkrq", ""}, {"ck_sn", ck}, {"u_sn", "1001"}, {"pd_note", "月末盘点"},
                                               {"a_name", "admin"}});
    }

    // Text that is not a number converts to 0, so an expected 0 does not by itself prove that a
    // row was found.
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toInt(); }

    // Every figure the approval moves, as text, the cost included.
    QStringList snapshot()
    {
        // Each query has a fixed order, so two snapshots compare line by line. Ledger ids are
        // included, so a reversal that deleted and re-entered older rows would show up. The
        // sheet's lines are left out because they keep the id2 the approval writes, and the log
        // because approval and reversal both add to it.
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp order by g_sn,ck_sn",
                          "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc order by g_sn,ck_sn,t_ph",
                          "select id,gl_djh,gl_sqsl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn", "select gl_djh,fy_je from jxc_yyfy order by id",
                          "select gl_djh,pd_status,pd_checker,pd_chkrq from jxc_kcpd order by id"});
    }
};

// Gains and losses: one income or expense row by the sign of the sum, none at zero; equal counts
// move nothing.
TEST_F(StocktakeTest, DifferencesPostAndTheirSumIsOneIncomeOrExpense)
{
    // The sums come from difference times cost. Gain: 3 × 2 − 5 × 1 = 1. Loss: 3 × 2 − 5 × 2 = −4.
    // Even: 3 × 2 − 3 × 2 = 0, where stock moves although no money row is due.
    const struct {
        const char* name;
        std::vector<Count> counts;
        // Signed: an expense is expected to be stored as a negative amount, not as its absolute
        // value.
        double sum;
        const char* kind;  // nullptr: no row
        // Goes with kind: 2 for income, 1 for an expense.
        const char* flag;
    } cases[] = {
        {"gain", {{"10000001", 13, 10, 2}, {"10000002", 15, 20, 1}}, 1, "收入", "2"},
        {"loss", {{"10000001", 13, 10, 2}, {"10000002", 15, 20, 2}}, -4, "费用", "1"},
        {"even", {{"10000001", 13, 10, 2}, {"10000002", 17, 20, 2}}, 0, nullptr, nullptr},
        {"equal counts", {{"10000001", 10, 10, 2}, {"10000002", 20, 20, 1}}, 0, nullptr, nullptr},
    };
    stocked(QStringLiteral("10000001"), 10, 2);
    // The stock cost of 2.5 differs from the sheet costs of 1 and 2 used for these goods, so an
    // approval that wrote the sheet's cost into the stock row would be noticed.
    stocked(QStringLiteral("10000002"), 20, 2.5);
    // Must precede the first snapshot: the equal-counts case asserts that a row for this month is
    // already there before it compares.
    initKcjs(QStringLiteral("2025-02"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reversed sheets stay in the table, so each case needs a number of its own:
        // PD25021010001, PD25021010002 and so on.
        const QString djh = QStringLiteral("PD2502101000%1").arg(++n);
        sheet(djh, c.counts);
        // Taken after the sheet is written, so that its pending header belongs to the state the
        // reversal must restore.
        const QStringList before = snapshot();
        const DocOutcome o = approveStockDoc(stocktakePosting(), djh);
        // A failed approval ends the test here, since the checks and the reversal below assume a
        // posted sheet.
        ASSERT_EQ(o.result, R::Done) << o.message.toStdString();

        // Joining on number and goods pairs one ledger row with one sheet line only because no
        // goods appears twice in these sheets. Two batches of one goods would need id2 in the
        // join.
        QSqlQuery& q = openSelect(QStringLiteral("select a.g_sn,a.gl_sl,a.gl_zje,a.gl_dj,a.gl_sysl,a.ghs_name,a.gl_flag,a.ck_name,a.u_name,"
                                                 "a.id2,b.id,a.gl_note,a.gl_kdrq from jxc_goodslist a join jxc_kcpdsp b on b.gl_djh=a.gl_djh "
                                                 "and b.g_sn=a.g_sn where a.gl_djh=? order by a.id"),
                                  {djh});
        // Runs for equal counts too: such a line still gets a ledger row, with quantity and value
        // 0. Rows are expected in the order of the sheet's lines.
        for (const Count& l : c.counts) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), l.g);
            EXPECT_NEAR(q.value(1).toDouble(), l.pd - l.kc, 1e-9);
            EXPECT_NEAR(q.value(2).toDouble(), (l.pd - l.kc) * l.dj, 1e-9);
            EXPECT_NEAR(q.value(3).toDouble(), l.dj, 1e-9);
            // This column records the counted quantity itself, next to the difference in gl_sl: a
            // count of 13 against 10 gives 13 here and 3 there.
            EXPECT_NEAR(q.value(4).toDouble(), l.pd, 1e-9);
            EXPECT_EQ(q.value(5).toString(), QStringLiteral("库存盘点"));
            EXPECT_EQ(q.value(6).toString(), QStringLiteral("pd"));
            EXPECT_EQ(q.value(7).toString(), QStringLiteral("主仓库"));
            EXPECT_EQ(q.value(8).toString(), QStringLiteral("默认员工"));
            // The ledger row's id2 is the id of the sheet line it came from, which ties the two
            // together where number and goods would not be enough.
            EXPECT_EQ(q.value(9).toLongLong(), q.value(10).toLongLong());
            EXPECT_EQ(q.value(11).toString(), QStringLiteral("月末盘点"));
            EXPECT_EQ(q.value(12).toString(), QStringLiteral("2025-02-10"));
        }
        EXPECT_FALSE(q.next());
        // openSelect hands out a reference, not a query owned by the test, so the result is
        // finished before the next select is opened.
        q.finish();
        // Stock, book stock, goods total and batch moved by the difference; the cost never.
        for (const Count& l : c.counts) {
            EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {l.g, kMain}), l.pd, 1e-9);
            EXPECT_NEAR(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {l.g, kMain}), l.pd, 1e-9);
            EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {l.g}), l.pd, 1e-9);
            EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and t_ph='P1'"), {l.g}), l.pd, 1e-9);
            // The sheet's row is the latest for the goods, so its running balance is the count
            // itself: 10 + 3 = 13.
            EXPECT_NEAR(number(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh=? and g_sn=?"), {djh, l.g}), l.pd, 1e-9);
        }
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001'")), 2, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000002'")), 2.5, 1e-9);
        // One row covers the whole sheet and not one per line, hence the check further down that
        // no second row follows.
        if (c.kind) {
            QSqlQuery& y = openSelect(QStringLiteral("select fy_lx,fy_sc,fy_je,fy_flag,fy_rq,u_sn,fy_note,de_sn,fy_kmmc,fy_chk,a_name "
                                                     "from jxc_yyfy where gl_djh=?"),
                                      {djh});
            ASSERT_TRUE(y.next());
            EXPECT_EQ(y.value(0).toString(), QString::fromUtf8(c.kind));
            EXPECT_EQ(y.value(1).toString(), QString::fromUtf8(c.kind));
            EXPECT_NEAR(y.value(2).toDouble(), c.sum, 1e-9);
            EXPECT_EQ(y.value(3).toString(), QLatin1String(c.flag));
            EXPECT_EQ(y.value(4).toString(), QStringLiteral("2025-02-10"));
            EXPECT_EQ(y.value(5).toString(), QStringLiteral("1001"));
            EXPECT_EQ(y.value(6).toString(), QStringLiteral("商品盘点单") + djh + QStringLiteral("成本差额"));
            EXPECT_EQ(y.value(7).toString(), QStringLiteral("100001"));
            EXPECT_EQ(y.value(8).toString(), QStringLiteral("现金"));
            EXPECT_EQ(y.value(9).toString(), QStringLiteral("1"));
            EXPECT_EQ(y.value(10).toString(), QStringLiteral("admin"));
            EXPECT_FALSE(y.next());
            y.finish();
        } else {
            EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_yyfy where gl_djh=?"), {djh}), 0);
        }
        // Read before the reversal, which writes a log row of its own and would then be the
        // newest.
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("库存盘点单通过") + djh + QStringLiteral("审核，共2个商品"));
        if (QLatin1String(c.name) == QLatin1String("equal counts")) {
            // Only the sheet's own status and its zero rows differ.
            QStringList after = snapshot();
            // Without this, two empty lists would compare equal and the check would pass with no
            // month row at all.
            ASSERT_FALSE(before.filter(QStringLiteral(":2025-02|")).isEmpty());
            EXPECT_EQ(after.filter(QStringLiteral(":2025-02|")), before.filter(QStringLiteral(":2025-02|")));
            // The pattern runs goods, warehouse, batch, which picks the batch row; in a stock row
            // a quantity follows the warehouse.
            EXPECT_EQ(after.filter(QStringLiteral("10000001|100001|P1")), before.filter(QStringLiteral("10000001|100001|P1")));
        }
        // Back to the book quantities for the next case.
        ASSERT_EQ(reverseStockDoc(stocktakePosting(), djh).result, R::Done);
        EXPECT_EQ(snapshot(), before);
    }
}

// Approve then un-approve restores every table, kc_cbj unchanged, with ledger rows after the sheet.
TEST_F(StocktakeTest, ApproveThenReverseRestoresEveryTable)
{
    stocked(QStringLiteral("10000001"), 10, 2.37);
    stocked(QStringLiteral("10000002"), 20, 1.5);
    // A second batch of the same goods: the stock row now holds 15, split into 10 in P1 and 5 in
    // P2.
    stocked(QStringLiteral("10000001"), 5, 2.37, QStringLiteral("2025-01-06"), QStringLiteral("P2"));
    // A row entered earlier but dated after the sheet: the sheet's recomputation reaches it.
    movement(QStringLiteral("10000001"), QStringLiteral("XS2503010001"), QStringLiteral("xs"), QStringLiteral("2025-03-01"), 2, 6);
    initKcjs(QStringLiteral("2025-02"));
    // P1 loses 3 and P2 gains 3 at the same cost, so the first goods nets to nothing while both of
    // its batches move. The second goods loses all 20 at 1.5. The sheet therefore moves the month
    // by −20 boxes and −30 in value.
    sheet(QStringLiteral("PD25021010001"),
          {{QStringLiteral("10000001"), 7, 10, 2.37}, {QStringLiteral("10000001"), 8, 5, 2.37, QStringLiteral("P2")},
           {QStringLiteral("10000002"), 0, 20, 1.5}});
    const QStringList before = snapshot();
    // The month figures are read beforehand because the checks below look at the change and not at
    // absolute totals.
    const double jsSl = number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain});
    const double jsZje = number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain});
    const double xsBefore = number(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='XS2503010001'"));
    // Goes through even though a movement is dated after the sheet. The refusal for later
    // movements is expected from approveStocktake, as the fence tests show, not from this call.
    ASSERT_EQ(approveStockDoc(stocktakePosting(), QStringLiteral("PD25021010001")).result, R::Done);
    // Guards the comparison after the reversal: had the approval changed nothing, restoring would
    // prove nothing.
    EXPECT_NE(snapshot(), before);
    EXPECT_NEAR(number(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='XS2503010001'")), xsBefore, 1e-9);  // 15 − 3 + 3 − 2
    EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn='10000002'")), 0, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select fy_je from jxc_yyfy where gl_djh='PD25021010001'")), -30, 1e-9);
    // The month row moves by the differences and their value.
    EXPECT_NEAR(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}) - jsSl, -20, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}) - jsZje, -30, 1e-9);

    // Empty means the sheet may be taken back. The sale dated 2025-03-01 does not block it here;
    // it was entered before the approval. In the Barriers test a later-dated sale entered after
    // the approval does block.
    ASSERT_EQ(getPdMsg2(QStringLiteral("PD25021010001"), QStringLiteral("2025-02-10")), QString());
    const DocOutcome back = reverseStockDoc(stocktakePosting(), QStringLiteral("PD25021010001"));
    ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh='PD25021010001'")), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("取消审核库存盘点单：PD25021010001"));
    // The lines keep the id2 the approval gave them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcpdsp where id2=id")), 3);
}

// One bad line refuses the whole sheet: the first goods exists and could be posted, yet neither
// its ledger row nor the status may remain.
TEST_F(StocktakeTest, MissingGoodsOrWarehouseIsRefusedAndNothingIsMarked)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    sheet(QStringLiteral("PD25021010001"), {{QStringLiteral("10000001"), 9, 10, 2}, {QStringLiteral("10000099"), 1, 0, 0}});
    DocOutcome o = approveStockDoc(stocktakePosting(), QStringLiteral("PD25021010001"));
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, QStringLiteral("库存盘点单“PD25021010001”中的商品（编号：10000099）已不存在，不能审核！"));
    // Here the goods is valid and the warehouse number has no warehouse behind it, so the refusal
    // can come from the header alone.
    sheet(QStringLiteral("PD25021010002"), {{QStringLiteral("10000001"), 9, 10, 2}}, QStringLiteral("2025-02-10"), 0,
          QStringLiteral("100009"));
    o = approveStockDoc(stocktakePosting(), QStringLiteral("PD25021010002"));
    EXPECT_EQ(o.result, R::Refused);
    EXPECT_EQ(o.message, QStringLiteral("库存盘点单“PD25021010002”的仓库（编号：100009）已不存在，不能审核！"));
    // Covers both sheets: each must still be pending after its refusal.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcpd where pd_status<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd'")), 0);
}

// Two workstations approving, then two reversing, one sheet: it posts and is taken back once.
TEST_F(StocktakeTest, TwoWorkstationsApproveAndReverseOnce)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    sheet(QStringLiteral("PD25021010001"), {{QStringLiteral("10000001"), 7, 10, 2}});
    {
        // The other side only flips the status and posts nothing. Any stocktake ledger row or
        // stock change found afterwards would therefore come from this workstation posting a sheet
        // that was already approved.
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("update jxc_kcpd set pd_status=1, pd_checker='张三' where gl_djh='PD25021010001' "
                                                     "and pd_status=0"));
        }, kPostingLockKey, 400);
        // The approval may start only once the other side holds the posting lock. Otherwise this
        // workstation could get in first and the case would test nothing.
        ASSERT_EQ(other.waitHeld(), QString());
        // Finding the sheet already approved is no refusal: the text comes back empty, and the
        // checker stays the one who was first.
        EXPECT_EQ(approveStocktake(QStringLiteral("PD25021010001")), QString());
        other.join();
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_checker from jxc_kcpd")), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd'")), 0);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 10, 1e-9);

    // Puts the sheet back to pending by hand. No posting has happened yet, so the approval that
    // follows is the first real one and takes stock from 10 to 7.
    execSql(QStringLiteral("update jxc_kcpd set pd_status=0"));
    ASSERT_EQ(approveStocktake(QStringLiteral("PD25021010001")), QString());
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 7, 1e-9);
    {
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("update jxc_kcpd set pd_status=0 where gl_djh='PD25021010001' and pd_status=1"));
        }, kPostingLockKey, 400);
        ASSERT_EQ(other.waitHeld(), QString());
        // The document-level call is used because its outcome tells AlreadyDone apart from Done.
        const DocOutcome o = reverseStockDoc(stocktakePosting(), QStringLiteral("PD25021010001"));
        other.join();
        EXPECT_EQ(o.result, R::AlreadyDone);
    }
    // The other workstation's reversal alone may take the stock back: this one took nothing.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 7, 1e-9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd'")), 1);
}

// The sheet's own fence is read under the posting lock: a later-dated movement of a counted goods
// committed while the approval waited for the lock refuses the sheet.
TEST_F(StocktakeTest, ALaterMovementCommittedWhileTheApprovalWaitsRefusesTheSheet)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    sheet(QStringLiteral("PD25021010001"), {{QStringLiteral("10000001"), 7, 10, 2}});
    QString refusal;
    {
        // The sale is dated one day after the sheet and is committed under the lock. A check made
        // only before waiting would miss it and post the sheet.
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,"
                                                     "gl_pjjj,gl_kczje) values ('xs','XS2502110001','2025-02-11','10000001','100001',"
                                                     "-1,-2,2,0,0,0)"));
        }, kPostingLockKey, 400);
        ASSERT_EQ(other.waitHeld(), QString());
        refusal = approveStocktake(QStringLiteral("PD25021010001"));
        other.join();
    }
    // The text is compared whole, punctuation and line breaks included, so rewording the message
    // means changing it here and in the Barriers test.
    EXPECT_EQ(refusal, QStringLiteral("在【2025-02-10】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS2502110001】，\r\n\r\n"
                                      "不能盘点，该盘点单 PD25021010001 已作废！"));
    // The message calls the sheet void, yet it stays stored as pending. The Barriers test approves
    // such a sheet after removing the movement that stood in its way.
    EXPECT_EQ(count(QStringLiteral("select pd_status from jxc_kcpd where gl_djh='PD25021010001'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd'")), 0);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 10, 1e-9);
}

// The fence around stocktakes, as the windows meet it.
TEST_F(StocktakeTest, Barriers)
{
    // Taken from the clock because a fixed date would one day stop lying in the future. The format
    // matches the dates stored elsewhere in these tests.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    stocked(QStringLiteral("10000001"), 10, 2);
    stocked(QStringLiteral("10000002"), 10, 2);

    // A future sheet, pending or approved, refuses other approvals; one dated today refuses nothing.
    sheet(QStringLiteral("PD99010110001"), {{QStringLiteral("10000002"), 10, 10, 2}}, tomorrow);
    EXPECT_EQ(checkPdForCheck(QStringLiteral("CJ1")),
              QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！"));
    // Only the status changes, with no posting behind it, and that is enough to switch the refusal
    // from the pending wording to the approved one.
    execSql(QStringLiteral("update jxc_kcpd set pd_status=1"));
    EXPECT_EQ(checkPdForCheck(QStringLiteral("CJ1")),
              QStringLiteral("在单据‘CJ1’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！"));
    execSql(QStringLiteral("delete from jxc_kcpd"));
    execSql(QStringLiteral("delete from jxc_kcpdsp"));

    // Saving: a later sheet of any warehouse, or a counted goods moved after the date (not on it).
    sheet(QStringLiteral("PD25030210001"), {{QStringLiteral("10000002"), 10, 10, 2}}, QStringLiteral("2025-03-02"));
    // Lines without a header stand for an entry not yet saved. They count other goods than the
    // later sheet does, so the refusal below depends on the date and not on shared goods.
    insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", "PD25030110001"}, {"g_sn", "10000001"}, {"pd_sl", 9}, {"kc_sl", 10},
                                             {"pd_dj", 2}, {"pd_zje", -2}, {"a_name", "admin"}});
    EXPECT_EQ(stocktakeSaveRefusal(1, QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01")),
              QStringLiteral("在【2025-03-01】日期之后已有盘点单，不能再次盘点！"));
    // With 0 as the first argument the sheet counts as empty, and that message wins although the
    // later sheet is still there.
    EXPECT_EQ(stocktakeSaveRefusal(0, QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01")),
              QStringLiteral("单据中没有业务发生，不能保存！"));
    // Removes the later sheet's header but keeps the entry lines, which the next checks need to
    // know the counted goods.
    execSql(QStringLiteral("delete from jxc_kcpd"));
    movement(QStringLiteral("10000001"), QStringLiteral("XS2503010001"), QStringLiteral("xs"), QStringLiteral("2025-03-01"), 1);
    EXPECT_EQ(stocktakeSaveRefusal(1, QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01")), QString());
    // One day makes the difference: the movement on the sheet's own date passed, this one on the
    // following day refuses.
    movement(QStringLiteral("10000001"), QStringLiteral("XS2503020001"), QStringLiteral("xs"), QStringLiteral("2025-03-02"), 1);
    EXPECT_EQ(stocktakeSaveRefusal(1, QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01")),
              QStringLiteral("在【2025-03-01】日期之后盘点的商品已发生业务，不能盘点！"));
    execSql(QStringLiteral("delete from jxc_kcpdsp"));

    // A later sale voids a pending sheet; opening stock without a number does not.
    sheet(QStringLiteral("PD25030110001"), {{QStringLiteral("10000001"), 9, 8, 2}}, QStringLiteral("2025-03-01"));
    EXPECT_EQ(approveStocktake(QStringLiteral("PD25030110001")),
              QStringLiteral("在【2025-03-01】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS2503020001】，\r\n\r\n"
                             "不能盘点，该盘点单 PD25030110001 已作废！"));
    EXPECT_EQ(count(QStringLiteral("select pd_status from jxc_kcpd")), 0);
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh='XS2503020001'"));
    movement(QStringLiteral("10000001"), QStringLiteral(""), QStringLiteral("qc"), QStringLiteral("2025-03-05"), 0);
    EXPECT_EQ(getPdMsg(QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01")), QString());
    execSql(QStringLiteral("delete from jxc_goodslist where gl_flag='qc'"));
    // Deleting ledger rows by SQL leaves the stored balances of the remaining rows untouched, so
    // they are recomputed from a date before the first receipt.
    GoodsListRecalc().recalc(QStringLiteral("10000001"), kMain, QStringLiteral("2025-01-01"));

    // A posted sheet blocks un-approving an earlier transfer; later movement blocks un-approving the sheet.
    movement(QStringLiteral("10000001"), QStringLiteral("DB25022010001"), QStringLiteral("db"), QStringLiteral("2025-02-20"), 1);
    // This check answers "ok" when nothing stands in the way, unlike the others here, which return
    // empty text.
    EXPECT_EQ(checkPdForUnCheck(QStringLiteral("DB25022010001")), QStringLiteral("ok"));
    ASSERT_EQ(approveStocktake(QStringLiteral("PD25030110001")), QString());
    EXPECT_EQ(checkPdForUnCheck(QStringLiteral("DB25022010001")),
              QStringLiteral("在此单据‘DB25022010001’之后已做过库存盘点单，\r\n\r\n单号为：【PD25030110001】，\r\n\r\n"
                             "在库存盘点单之前的单据不能取消审核！"));
    EXPECT_EQ(reverseStocktake(QStringLiteral("PD25030110001")).isEmpty(), true);  // nothing after it yet
    // Approved again so that the next movement is entered after the sheet's posting.
    ASSERT_EQ(approveStocktake(QStringLiteral("PD25030110001")), QString());
    movement(QStringLiteral("10000001"), QStringLiteral("XS2503030001"), QStringLiteral("xs"), QStringLiteral("2025-03-03"), 1);
    const QString refused = reverseStocktake(QStringLiteral("PD25030110001"));
    EXPECT_EQ(refused, QStringLiteral("在【2025-03-01】日期之后盘点商品已发生业务，\r\n\r\n单号为：【XS2503030001】，\r\n\r\n"
                                      "该盘点单 PD25030110001 不能撤销！"));
    EXPECT_EQ(count(QStringLiteral("select pd_status from jxc_kcpd")), 1);
    // Joined for the whole list; a sheet pending meanwhile is only passed over.
    sheet(QStringLiteral("PD25030110002"), {{QStringLiteral("10000002"), 9, 10, 2}}, QStringLiteral("2025-03-01"));
    // The pending sheet adds no text, and the number given twice is reported twice: refusals are
    // joined with a blank line between them and duplicates are not merged.
    EXPECT_EQ(reverseAllStocktakes({QStringLiteral("PD25030110001"), QStringLiteral("PD25030110002"), QStringLiteral("PD25030110001")}),
              refused + QStringLiteral("\r\n\r\n") + refused);
}

// A refusal must not stop the run. The first sheet is blocked by a sale on the following day,
// while the second, whose goods has no later movement, still has to be approved.
TEST_F(StocktakeTest, ApproveAllJoinsTheRefusalsAndApprovesTheRest)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    stocked(QStringLiteral("10000002"), 10, 2);
    sheet(QStringLiteral("PD25030110001"), {{QStringLiteral("10000001"), 9, 10, 2}}, QStringLiteral("2025-03-01"));
    sheet(QStringLiteral("PD25030110002"), {{QStringLiteral("10000002"), 12, 10, 2}}, QStringLiteral("2025-03-01"));
    movement(QStringLiteral("10000001"), QStringLiteral("XS2503020001"), QStringLiteral("xs"), QStringLiteral("2025-03-02"), 1);
    const QString text = approveAllStocktakes({QStringLiteral("PD25030110001"), QStringLiteral("PD25030110002")});
    EXPECT_TRUE(text.startsWith(QStringLiteral("在【2025-03-01】日期之后盘点的商品已发生业务"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("该盘点单 PD25030110001 已作废！")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh='PD25030110002'")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh='PD25030110001'")), QStringLiteral("0"));
}

// Deleting an entry line takes the operator's lines of that goods, not another operator's.
TEST_F(StocktakeTest, DeletingAnEntryLineKeepsOtherOperatorsLines)
{
    // The first two lines belong to the signed-in operator and share their goods, differing in
    // batch only; the third has the same number and goods but another operator.
    for (const auto& [ph, who] : {std::pair{"P1", "admin"}, std::pair{"P2", "admin"}, std::pair{"P3", "李四"}})
        insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", "PD25030110001"}, {"g_sn", "10000001"}, {"pd_sl", 1}, {"kc_sl", 1},
                                                 {"t_ph", ph}, {"a_name", QString::fromUtf8(who)}});
    // The smallest id is the P1 line. Deleting by that one id must take the P2 line with it.
    const qint64 id = getSqlValue(QStringLiteral("select min(id) from jxc_kcpdsp")).toLongLong();
    deleteStocktakeEntryLine(id, QStringLiteral("PD25030110001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_kcpdsp")), QStringLiteral("P3"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcpdsp")), 1);
}

// Follows a spreadsheet through both stages: staging gives each row a verdict, then the import
// turns the accepted rows into sheet lines and clears the operator's staging rows.
TEST_F(StocktakeTest, ImportVerdictsAndCounts)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    stocked(QStringLiteral("10000002"), 4, 3);
    // Known goods without a stock row in the warehouse; it is expected to get the same verdict as
    // goods that do not exist.
    insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000003"}, {"g_name", "无库存"}, {"g_kc", 0}, {"g_jy", 0}});
    // Another operator's staging rows stay theirs.
    insertRow(QStringLiteral("jxc_tempspxf"), {{"g_sn", "10000001"}, {"ts_sl", 5}, {"ghs_sn", "0"}, {"a_name", "李四"}});
    ExcelSheet sheetRows;
    // The count comes before the goods number, and the rows below are appended in the same order.
    sheetRows.titles = {QStringLiteral("盘点数量"), QStringLiteral("商品编号")};
    // Cells arrive as numbers or as text, so 10000001.0 has to become the goods number 10000001
    // and the text 6 a count. The text nan matters because Qt parses it as a number and no range
    // comparison catches it. ghs_sn holds the verdict flag: 0 for importable, 2 for rejected.
    const struct {
        QVariant count, goods;
        const char* note;
        const char* flag;
    } rows[] = {
        {8.0, 10000001.0, "可顺利导入", "0"},
        {QString("6"), QString("10000002"), "可顺利导入", "0"},
        {QVariant(), QString("10000001"), "数量不能为空", "2"},
        {-1.0, QString("10000001"), "数量不能为负数", "2"},
        {QString("十"), QString("10000001"), "数量必须是数字", "2"},
        {3.0, QString("10000099"), "当前仓库中不存在该商品", "2"},  // no goods, so no stock either
        {3.0, QString("10000003"), "当前仓库中不存在该商品", "2"},
        {1e12, QString("10000001"), "数量必须小于1000000000", "2"},
        {QString("nan"), QString("10000001"), "数量必须是数字", "2"},
    };
    for (const auto& r : rows)
        sheetRows.rows.append({r.count, r.goods});
    const SheetImportCounts c = stageStocktakeSheet(sheetRows, kMain);
    EXPECT_EQ(c.total, 9);
    // Only the first two rows pass, which leaves 7 of 9 failed; the summary derives its 2
    // successes from these figures.
    EXPECT_EQ(c.failed, 7);
    QSqlQuery& q = openSelect(QStringLiteral("select ts_note, ghs_sn, ts_zje, ts_dj from jxc_tempspxf where a_name='admin' order by id"));
    for (const auto& r : rows) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(r.note));
        EXPECT_EQ(q.value(1).toString(), QLatin1String(r.flag));
    }
    q.finish();
    EXPECT_EQ(sheetImportSummary(c), QStringLiteral("导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入2条\r\n\r\n失败7条"));

    // Another operator holds lines under the shown number: the import moves to a fresh one.
    insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", "PD25030110001"}, {"g_sn", "10000002"}, {"pd_sl", 1}, {"a_name", "李四"}});
    // The lines are read back under the returned number, because the import may not use the one it
    // was given. A caller that kept the old number would show another operator's lines.
    const QString n = importStocktakeRows(QStringLiteral("PD25030110001"), QStringLiteral("2025-03-01"));
    EXPECT_NE(n, QStringLiteral("PD25030110001"));
    QSqlQuery& l = openSelect(QStringLiteral("select g_sn, pd_sl, kc_sl, pd_dj, pd_zje from jxc_kcpdsp where gl_djh=? order by id"), {n});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toString(), QStringLiteral("10000001"));
    EXPECT_NEAR(l.value(1).toDouble(), 8, 1e-9);
    // The book quantity comes from the stock row, as the spreadsheet holds counts only: 8 counted
    // against 10 at a cost of 2 gives −4.
    EXPECT_NEAR(l.value(2).toDouble(), 10, 1e-9);
    EXPECT_NEAR(l.value(3).toDouble(), 2, 1e-9);
    EXPECT_NEAR(l.value(4).toDouble(), -4, 1e-9);
    ASSERT_TRUE(l.next());
    EXPECT_NEAR(l.value(4).toDouble(), 6, 1e-9);  // (6 − 4) × 3
    EXPECT_FALSE(l.next());
    l.finish();
    // Rejected rows go as well: none of this operator's nine staging rows stays behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_tempspxf where a_name='admin'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_tempspxf where a_name='李四'")), 1);
}

// The query lists approved sheets of the period, by number in 单据表 and by goods in 明细表.
TEST_F(StocktakeTest, QueryListsApprovedSheetsOfThePeriod)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    stocked(QStringLiteral("10000002"), 10, 2);
    sheet(QStringLiteral("PD25021010001"), {{QStringLiteral("10000001"), 9, 10, 2}, {QStringLiteral("10000002"), 12, 10, 2}});
    sheet(QStringLiteral("PD25021010002"), {{QStringLiteral("10000002"), 11, 10, 2}});
    sheet(QStringLiteral("PD25031010001"), {{QStringLiteral("10000002"), 11, 10, 2}}, QStringLiteral("2025-03-10"));
    for (const char* djh : {"PD25021010001", "PD25031010001"})
        ASSERT_EQ(approveStocktake(QLatin1String(djh)), QString());
    // Runs the parts of the paged select without paging and reduces each row to its first column
    // and the difference. The difference is found by column name because its position may vary;
    // two characters are enough for a sign and one digit.
    const auto rows = [](const PagedSelect& q) {
        QStringList out;
        QSqlQuery& r = openSelect(q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
        while (r.next())
            out << r.value(0).toString() + QLatin1Char('|') + r.value(r.record().indexOf(QStringLiteral("cysl"))).toString().left(2);
        r.finish();
        return out;
    };
    EXPECT_EQ(rows(stocktakeQuery(QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28 23:59:59"), {}, false)),
              QStringList{QStringLiteral("PD25021010001|1")});  // 21 − 20; the pending one is not listed
    // Part of a number is enough as a filter: 0310 occurs in PD25031010001 but not in
    // PD25021010001, although both lie in the period.
    EXPECT_EQ(rows(stocktakeQuery(QStringLiteral("2025-02-01"), QStringLiteral("2025-03-31 23:59:59"), QStringLiteral("0310"), false)),
              QStringList{QStringLiteral("PD25031010001|1")});
    EXPECT_EQ(rows(stocktakeQuery(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31 23:59:59"), QStringLiteral("10000001"), true)),
              QStringList{QStringLiteral("PD25021010001|-1")});
    // Two lines of the February sheet and one of the March sheet; the line of the pending sheet is
    // left out.
    EXPECT_EQ(rows(stocktakeQuery(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31 23:59:59"), {}, true)).size(), 3);
    EXPECT_EQ(rows(stocktakeSheetLines(QStringLiteral("PD25021010001"))).size(), 2);
}

// Saving with direct approval approves in the same transaction, without the right or the barrier.
TEST_F(StocktakeTest, SaveWithDirectApprovalApprovesAtOnce)
{
    stocked(QStringLiteral("10000001"), 10, 2);
    csShdj = QStringLiteral("1");
    insertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", "PD25030110001"}, {"g_sn", "10000001"}, {"pd_sl", 12}, {"kc_sl", 10},
                                             {"pd_dj", 2}, {"pd_zje", 4}, {"a_name", "admin"}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}});
    // The totals are taken from the stored entry lines just before saving. The number is kept,
    // since no other operator holds lines under it.
    const QString n = saveStocktake(QStringLiteral("PD25030110001"), docEntryFigures(stocktakeKind(), QStringLiteral("PD25030110001")), {kMain, QStringLiteral("2025-03-01"), QStringLiteral("1001"), QStringLiteral("盘点")});
    EXPECT_EQ(n, QStringLiteral("PD25030110001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {n}), QStringLiteral("1"));
    EXPECT_NEAR(number(QStringLiteral("select pd_sl from jxc_kcpd where gl_djh=?"), {n}), 12, 1e-9);
    // Shows that saving really posted and did not merely mark the sheet: stock goes from 10 to 12,
    // and the 2 extra boxes at 2 give the income of 4 below.
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 12, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select fy_je from jxc_yyfy where gl_djh=?"), {n}), 4, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("库存盘点单通过") + n + QStringLiteral("审核，共1个商品"));
}

}  // namespace

// A count above the book, taken back once the batch has given its boxes away the same day (no
// later date for the sheet's fence to see), would take the batch below nothing: refused as an
// overflow's reversal is, unless negative stock is allowed.
TEST_F(StocktakeTest, TakingBackACountAboveTheBookIsRefusedWhereTheBatchNoLongerHoldsIt)
{
    stocked(QStringLiteral("10000001"), 10, 2.37);
    sheet(QStringLiteral("PD25021010001"), {{QStringLiteral("10000001"), 11, 10, 2.37}});
    ASSERT_EQ(approveStockDoc(stocktakePosting(), QStringLiteral("PD25021010001")).result, R::Done);
    // Empties the batch from 11 to 0 without a ledger row, so the fence for later movements has
    // nothing to find and the batch check alone decides.
    execSql(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn='10000001' and t_ph='P1'"));
    // The order matters: the refusal under 0 leaves the sheet approved, so the same sheet can
    // still be reversed under 1. The other way round it would already be taken back.
    for (const char* negative : {"0", "1"}) {
        SCOPED_TRACE(std::string("cs_kc ") + negative);
        csKc = QLatin1String(negative);
        const QString refused = reverseStocktake(QStringLiteral("PD25021010001"));
        // Read after the attempt, so a refusal that had already changed the batch would show here.
        const double batch = number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='P1'"));
        if (csKc == QLatin1String("0")) {
            EXPECT_TRUE(refused.contains(QStringLiteral("不能出库"))) << refused.toStdString();
            EXPECT_NEAR(batch, 0, 1e-9);
            EXPECT_EQ(count(QStringLiteral("select pd_status from jxc_kcpd where gl_djh='PD25021010001'")), 1);
        } else {
            EXPECT_EQ(refused, QString());
            // The count had added 1 box, so taking it back from an empty batch gives 0 − 1 = −1.
            EXPECT_NEAR(batch, -1, 1e-9);
        }
    }
}
