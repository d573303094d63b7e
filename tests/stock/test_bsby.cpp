/*
 * Runs loss (bs) and overflow (by) documents through entry, approval and reversal against a test
 * database and compares the affected tables with worked figures. A test usually creates goods with
 * goods(), gives them stock with receive(), writes a pending document with document() and then
 * approves it, with unapproveStockDoc as the way back. That order matters, because receive() only
 * updates a goods row that exists and approval needs both the header and its lines. The tests work
 * in one warehouse, so goods share its month row, and checks on that row compare differences.
 * Cost, line price and goods average are given different values, so a mix-up between them shows in
 * the figures.
 */
#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <vector>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/goodslist.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "stock/bsbyrules.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

using R = DocResult;

// The warehouse number used for stock, ledger rows and document headers alike. A document finds
// the stock that receive() made only because both use this number.
const QString kMain = QStringLiteral("100001");

// One document line before it is written. The line value is not held here: document() computes it
// as sl * dj. The default batch equals receive()'s default, so a plain line moves existing stock,
// and a test that wants an unknown batch has to name one.
struct BsLine {
    QString g;
    double sl, dj;
    QString ph = QStringLiteral("P1");
};

class BsbyTest : public AdminDbTest {
protected:
    // Runs before each test, so settings assigned by an earlier test do not carry over. The base
    // set-up comes first because initKcjs works on the database, and February 2025 is the month in
    // which documents fall by default.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        jeDigits = 2;
        csShdj = QStringLiteral("0");
        initKcjs(QStringLiteral("2025-02"));
    }

    // The goods row starts with g_kc at 0, and receive() adds to it. The default average of 1.5
    // differs from the batch cost of 7.25 used in most tests, so a posting that overwrote the
    // average with the cost would be noticed.
    void goods(const QString& g, double jj = 2, double pjjj = 1.5)
    {
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", g}, {"g_name", "药品" + g}, {"g_jm", "YP"}, {"dw_name", "盒"}, {"g_jj", jj},
                                                {"g_pjjj", pjjj}, {"g_kc", 0}, {"g_jy", 0}, {"gc_sn", "1000"}});
    }

    // Stock as an approved receipt leaves it: stock row, batch, ledger row, goods total, month row.
    void receive(const QString& g, double sl, double cbj, const QString& ph = QStringLiteral("P1"))
    {
        // The two quantity columns start equal, and the tests expect them to stay equal after
        // posting. The cost is stored here and, multiplied by the quantity, gives the ledger
        // amount below: 100 at 7.25 makes 725.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,?,0)"), {g, kMain, sl, sl, cbj});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) "
                               "values (?,?,?,'2027-06','2024-06-01','',?,'2025-01-01')"),
                {g, kMain, ph, sl});
        // The balance columns gl_kc, gl_pjjj and gl_kczje go in as 0. They are left to the
        // recalculation below, which therefore has to run after this insert and start no later
        // than the row's date.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ2501050001','2025-01-05',?,?,?,?,?,0,0,0)"),
                {g, kMain, sl, sl * cbj, cbj});
        // Adds to the total instead of setting it, so several receipts of the same goods
        // accumulate. Without an earlier goods() call the update matches no row and changes
        // nothing, with no error.
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
        GoodsListRecalc().recalc(g, kMain, QStringLiteral("2025-01-05"));
        // February's, where the documents fall, and this month's, which the back office's start made.
        updateKcjs(kMain, QStringLiteral("2025-02"));
        postMonthRows(kMain, today());
    }

    // Writes a document straight into the tables of its kind, bypassing the entry rules, so a test
    // can use quantities or notes of its choice. The default date lies in the month that SetUp
    // prepares.
    void document(const DocKind& k, const QString& djh, const std::vector<BsLine>& lines, const QString& note = QStringLiteral("备注"),
                  const QString& date = QStringLiteral("2025-02-10"))
    {
        // The line tables of the two kinds differ in their column prefix, so the names are built
        // from it: bs_sl, bs_dj and bs_zje for a loss, by_sl, by_dj and by_zje for an overflow.
        const QString p = isLoss(k) ? QStringLiteral("bs_") : QStringLiteral("by_");
        for (const BsLine& l : lines)
            insertRow(k.lines, {{"gl_djh", djh}, {"g_sn", l.g}, {p + "sl", l.sl}, {p + "dj", l.dj}, {p + "zje", l.sl * l.dj},
                                {p + "note", ""}, {"a_name", "admin"}, {"t_ph", l.ph}, {"t_yxq", "2027-06"},
                                {"t_scrq", "2024-06-01"}, {"t_mjph", ""}});
        // Status 0 with empty checker and check date makes the document a pending one, ready for
        // approval. The column names come from the kind, so the same insert serves both header
        // tables.
        insertRow(k.header, {{"gl_djh", djh}, {"ck_sn", kMain}, {k.head.date, date}, {k.status, 0}, {k.checker, ""}, {k.checkDate, ""},
                             {"u_sn", "1001"}, {k.head.note, note}, {"a_name", "admin"}});
    }

    QString value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
    double number(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

    // Everything a loss or overflow moves.
    QStringList snapshot()
    {
        // Rows are ordered by key or id so that two snapshots can be compared as plain lists.
        // Batches at quantity 0 are left out: one that a posting opened and its reversal emptied
        // again counts as no difference.
        return tableRows({"select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000' order by g_sn,ck_sn",
                          "select js_rq,ck_sn,js_sl,js_zje from jxc_kcjs order by js_rq,ck_sn",
                          "select g_sn,ck_sn,t_ph,t_sl from jxc_tkc where t_sl<>0 order by g_sn,ck_sn,t_ph",
                          "select id,gl_flag,gl_sl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id",
                          "select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn",
                          "select gl_djh,fy_lx,fy_je from jxc_yyfy order by id",
                          "select gl_djh,bs_status,bs_checker from jxc_bsd order by gl_djh",
                          "select gl_djh,by_status,by_checker from jxc_byd order by gl_djh"});
    }
};

// Both kinds post one row per line in the warehouse at the line price, signed by the kind; the
// value goes to an expense or an income row, none at price 0; the cost never moves.
TEST_F(BsbyTest, LossAndOverflowMoveStockGoodsMonthBatchAndValueBySign)
{
    struct Case {
        bool loss;
        double sl, dj;
        double stockAfter, valueRow;  // valueRow 0: none written
        const char* fyLx;
        const char* fyFlag;
        double monthValue;
    };
    // Two prices are at work. The value row uses the line price, the month value the stock cost of
    // 7.25: a loss of 5 at 2.00 gives -10.00 and -5 * 7.25 = -36.25, an overflow of 3 at 4.00
    // gives 12.00 and 21.75. The third case shows that price 0 drops the value row while the month
    // still loses 36.25.
    const Case cases[] = {
        {true, 5, 2.00, 95, -10.00, "费用", "1", -36.25},
        {false, 3, 4.00, 103, 12.00, "收入", "2", 21.75},
        {true, 5, 0, 95, 0, "", "", -36.25},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString g = QStringLiteral("1000000%1").arg(++i);
        const QString djh = QStringLiteral("%1250210100%2").arg(c.loss ? "BS" : "BY").arg(i, 2, 10, QChar('0'));
        SCOPED_TRACE(djh.toStdString());
        goods(g);
        receive(g, 100, 7.25);
        // The month row belongs to the warehouse, not to the goods, so it also holds the receipts
        // and postings of earlier cases. Reading it after receive() and before approval lets the
        // checks below isolate what this document moved.
        const double monthSl = number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain});
        const double monthJe = number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain});
        const DocKind& k = bsbyKind(c.loss);
        document(k, djh, {{g, c.sl, c.dj}});

        const DocOutcome out = approveStockDoc(bsbyPosting(k), djh);
        ASSERT_EQ(out.result, R::Done) << out.message.toStdString();
        const double sign = c.loss ? -1 : 1;
        EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, kMain}), c.stockAfter, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?"), {g, kMain}), c.stockAfter, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {g, kMain}), 7.25, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {g}), c.stockAfter, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {g}), 1.5, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and t_ph='P1'"), {g}), c.stockAfter, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select js_sl from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}) - monthSl,
                    sign * c.sl, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("select js_zje from jxc_kcjs where js_rq='2025-02' and ck_sn=?"), {kMain}) - monthJe,
                    c.monthValue, 1e-9);

        QSqlQuery& q = openSelect(QStringLiteral("select gl_flag,gl_sl,gl_zje,gl_je,gl_sysl,gl_dj,ghs_name,gl_kc from jxc_goodslist "
                                                 "where gl_djh=?"),
                                  {djh});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.loss ? QStringLiteral("bs") : QStringLiteral("by"));
        EXPECT_NEAR(q.value(1).toDouble(), sign * c.sl, 1e-9);
        EXPECT_NEAR(q.value(2).toDouble(), sign * c.sl * c.dj, 1e-9);
        EXPECT_NEAR(q.value(3).toDouble(), sign * c.sl * c.dj, 1e-9);
        // gl_sysl carries the quantity without a sign for both kinds, unlike gl_sl and the amounts
        // above, which are negative for a loss.
        EXPECT_NEAR(q.value(4).toDouble(), c.sl, 1e-9);
        EXPECT_NEAR(q.value(5).toDouble(), c.dj, 1e-9);
        EXPECT_EQ(q.value(6).toString(), c.loss ? QStringLiteral("商品报损") : QStringLiteral("商品报溢"));
        EXPECT_NEAR(q.value(7).toDouble(), c.stockAfter, 1e-9);
        // The document has one line, so a second ledger row would mean it was posted twice.
        EXPECT_FALSE(q.next());
        q.finish();

        QSqlQuery& y = openSelect(QStringLiteral("select fy_lx,fy_je,fy_flag,fy_note,fy_chk from jxc_yyfy where gl_djh=?"), {djh});
        if (c.valueRow == 0) {
            EXPECT_FALSE(y.next());
        } else {
            ASSERT_TRUE(y.next());
            EXPECT_EQ(y.value(0).toString(), QString::fromUtf8(c.fyLx));
            EXPECT_NEAR(y.value(1).toDouble(), c.valueRow, 1e-9);
            EXPECT_EQ(y.value(2).toString(), QLatin1String(c.fyFlag));
            // The note is the kind's label, the document number and a fixed ending. Reversal falls
            // back on this exact text for a value row without a number, so the wording matters
            // beyond display.
            EXPECT_EQ(y.value(3).toString(), (c.loss ? QStringLiteral("报损单") : QStringLiteral("报溢单")) + djh + QStringLiteral("成本差额"));
            EXPECT_EQ(y.value(4).toInt(), 1);
        }
        y.finish();
        EXPECT_EQ(value(QStringLiteral("select %1 from %2 where gl_djh=?").arg(k.checker, k.header), {djh}), QStringLiteral("admin"));
    }
}

// No stock test: a loss above the stock, or of goods the warehouse never held, goes negative;
// a missing stock row is created at the line price and the goods' average stays.
TEST_F(BsbyTest, LossAboveStockOrWithoutStockRowGoesNegativeAtTheLinePrice)
{
    goods(QStringLiteral("10000001"));
    receive(QStringLiteral("10000001"), 3, 7.25);
    goods(QStringLiteral("10000002"), 2, 1.5);
    // The first line takes 5 from a stock of 3, giving -2 at the existing cost of 7.25. The second
    // names goods that were never received and a batch X9 that does not exist, so both rows must
    // be created: 0 - 4 = -4, with the line price 3.50 as cost.
    document(lossKind(), QStringLiteral("BS25021010001"),
             {{QStringLiteral("10000001"), 5, 2.00}, {QStringLiteral("10000002"), 4, 3.50, QStringLiteral("X9")}});
    ASSERT_EQ(approveStockDoc(lossPosting(), QStringLiteral("BS25021010001")).result, R::Done);

    // In the expected text the number before the colon tells which query a row came from, counted
    // from 1, and bars separate the columns. The goods average stays 1.5 for both goods, even
    // where the new stock row takes its cost from the line.
    EXPECT_EQ(tableRows({"select g_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl from jxc_kcsp where g_sn<>'00000000' order by g_sn",
                         "select g_sn,t_ph,t_sl from jxc_tkc order by g_sn",
                         "select g_sn,g_kc,g_pjjj from jxc_goods where g_sn<>'00000000' order by g_sn"}),
              (QStringList{"1:10000001.0000|-2.0000|-2.0000|7.2500|0.0000", "1:10000002.0000|-4.0000|-4.0000|3.5000|0.0000",
                           "2:10000001.0000|P1|-2.0000", "2:10000002.0000|X9|-4.0000", "3:10000001.0000|-2.0000|1.5000",
                           "3:10000002.0000|-4.0000|1.5000"}));
}

TEST_F(BsbyTest, ApprovingThenUnapprovingRestoresEveryTable)
{
    // Both kinds run in the same database, so the second snapshot also contains what the loss
    // round left. Separate goods and document numbers keep the rounds from colliding.
    for (const bool loss : {true, false}) {
        SCOPED_TRACE(loss ? "loss" : "overflow");
        const QString g = loss ? QStringLiteral("10000001") : QStringLiteral("10000002");
        const QString djh = loss ? QStringLiteral("BS25021010001") : QStringLiteral("BY25021010001");
        goods(g);
        receive(g, 10, 7.25);
        // A later receipt: the reversal must recompute its running balance back.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_kc,gl_pjjj,gl_kczje) "
                               "values ('cj','CJ2503010001','2025-03-01',?,?,5,40,8,0,0,0)"),
                {g, kMain});
        // Brings the ledger into its settled state before the snapshot: balance 10 after the first
        // receipt and 15 after the March one. Without it the snapshot would hold the inserted
        // zeros, which a correct recalculation could not restore.
        GoodsListRecalc().recalc(g, kMain, QStringLiteral("2025-01-05"));
        // Two lines of the same goods and batch, so both must be posted and both taken back: the
        // loss moves 4 + 1 = 5, leaving 10 - 5 = 5 in stock before the reversal.
        document(bsbyKind(loss), djh, {{g, 4, 2.5}, {g, 1, 3}});
        const QStringList before = snapshot();

        ASSERT_EQ(approveStockDoc(bsbyPosting(bsbyKind(loss)), djh).result, R::Done);
        // Guards the final comparison: if approval changed nothing, the tables would match
        // afterwards without the reversal having done any work.
        ASSERT_NE(snapshot(), before);
        // The reversal takes an ApprovalRequest, which agreeing() supplies to the lambda.
        const DocOutcome back = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(bsbyPosting(bsbyKind(loss)), djh, r); });
        ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
        EXPECT_EQ(snapshot(), before);
        // Reads the newest log row, so it has to come before anything else that might write to the
        // log.
        EXPECT_EQ(value(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  (loss ? QStringLiteral("取消审核商品报损单") : QStringLiteral("取消审核商品报溢单")) + djh);
    }
}

// A batch with a minus sign chosen from the warehouse's batches reaches the line as stored, so
// approving moves that batch instead of opening a second, negative one.
// The reversal takes back the value row its posting wrote, and no entry a clerk typed, whatever
// its note says; a row without a number of its own goes by the posting's exact note.
TEST_F(BsbyTest, ReversalRemovesOnlyTheValueRowItsPostingWrote)
{
    const QString g = QStringLiteral("10000001");
    const QString djh = QStringLiteral("BS25021010001");
    goods(g);
    receive(g, 10, 7.25);
    // 4 at 2.5 makes the posting write a value row of -10 under the document's own number. That
    // row must be gone at the end.
    document(lossKind(), djh, {{g, 4, 2.5}});
    ASSERT_EQ(approveStockDoc(lossPosting(), djh).result, R::Done);
    const auto entry = [](const QString& number, const QString& note, double je) {
        insertRow(QStringLiteral("jxc_yyfy"), {{"gl_djh", number}, {"fy_rq", "2025-02-11"}, {"fy_lx", "运输费"}, {"fy_je", je},
                                               {"u_sn", "1001"}, {"fy_note", note}, {"a_name", "admin"}, {"fy_sc", "费用"},
                                               {"fy_flag", "1"}, {"de_sn", "100001"}, {"fy_kmmc", "现金"}, {"fy_chk", "1"}});
    };
    // Approved entries typed by clerks, naming the loss in their notes.
    entry(QStringLiteral("FY25021110001"), QStringLiteral("报损单") + djh + QStringLiteral("的运输费"), -3);
    // The hardest row to tell apart: its note equals the posting's note exactly, but it has a
    // number of its own and therefore stays.
    entry(QStringLiteral("SR25021110001"), QStringLiteral("报损单") + djh + QStringLiteral("成本差额"), 2);
    entry(QStringLiteral("FY25021110002"), djh, -1);
    // A value row without its number, and an unnumbered row with another note.
    entry(QString(), QStringLiteral("报损单") + djh + QStringLiteral("成本差额"), -7);
    entry(QStringLiteral(""), djh + QStringLiteral("备注"), -4);

    const DocOutcome back = agreeing([&](const ApprovalRequest& r) { return unapproveStockDoc(lossPosting(), djh, r); });
    ASSERT_EQ(back.result, R::Done) << back.message.toStdString();
    // Two rows are gone: the posting's own -10 and the unnumbered -7 with the exact note. The -3,
    // 2 and -1 rows stay because they carry other numbers, and -4 stays because its note differs.
    EXPECT_EQ(tableRows({"select gl_djh,fy_je from jxc_yyfy order by id"}),
              (QStringList{"1:FY25021110001|-3.0000", "1:SR25021110001|2.0000", "1:FY25021110002|-1.0000", "1:|-4.0000"}));
}

// Follows one line from the basket through the editor and saving to approval. The batch text
// contains a minus sign and a comma, so code that split or parsed it would change it and the
// comparisons would fail.
TEST_F(BsbyTest, BatchChosenFromStockIsStoredVerbatimThroughBasketAndEditor)
{
    goods(QStringLiteral("10000001"), 2.2);
    const QString ph = QStringLiteral("A-1,2");
    receive(QStringLiteral("10000001"), 10, 7.25, ph);
    quickAddBsby(QStringLiteral("10000001"), kMain);
    const QString djh = confirmBsbyBasket(lossKind(), QStringLiteral("BS25021010001"), QStringLiteral("2025-02-10"), false);
    ASSERT_EQ(djh, QStringLiteral("BS25021010001"));
    // The basket adds quantity 1 at the goods' g_jj of 2.2, not at the stock cost of 7.25 or the
    // average of 1.5. The batch and its expiry come from the stock batch.
    EXPECT_EQ(tableRows({"select g_sn,bs_sl,bs_dj,bs_zje,t_ph,t_yxq from jxc_bssp"}), QStringList{"1:10000001.0000|1.0000|2.2000|2.2000|A-1,2|2027-06"});
    EXPECT_EQ(number(QStringLiteral("select count(*) from jxc_tempspxf")), 0);

    // The entry's editor changes quantity and note; the batch stays as the stock row has it.
    const qint64 id = number(QStringLiteral("select id from jxc_bssp"));
    // Only the quantity and the note are new. The line value has to follow the quantity: 3 * 2.2 =
    // 6.6.
    updateBsbyLine(lossKind(), id, {QStringLiteral("10000001"), 3, QStringLiteral("破损"), ph, {}, QStringLiteral("2024-06-01"),
                                    QStringLiteral("2027-06")});
    EXPECT_EQ(tableRows({"select bs_sl,bs_zje,t_ph,bs_note from jxc_bssp"}), QStringList{"1:3.0000|6.6000|A-1,2|破损"});

    BsbyHeader h{kMain, QStringLiteral("主仓库"), QStringLiteral("1001"), QStringLiteral("默认员工"), QStringLiteral("2025-02-10"), {}};
    ASSERT_EQ(bsbySaveRefusal(1, h), QString());
    ASSERT_EQ(saveBsby(lossKind(), djh, docEntryFigures(lossKind(), djh), h), djh);
    ASSERT_EQ(approveStockDoc(lossPosting(), djh).result, R::Done);
    // One row with 10 - 3 = 7 proves that the posting found the received batch. An altered batch
    // text would have left 10 there and opened a second row at -3.
    EXPECT_EQ(tableRows({"select t_ph,t_sl from jxc_tkc order by id"}), QStringList{"1:A-1,2|7.0000"});
}

TEST_F(BsbyTest, EntryChecks)
{
    // NaN belongs with zero and negative numbers here. It compares false with everything, so a
    // plain test for sl <= 0 would let it through.
    for (const double sl : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(bsbyLineRefusal(sl), QStringLiteral("数量不能为0或负数，重新输入！"));
    EXPECT_EQ(bsbyLineRefusal(1e12), QStringLiteral("数量必须小于1000000000！"));
    // Infinity also exceeds the upper limit but has its own message, so the check for a finite
    // number must come before the limit check.
    EXPECT_EQ(bsbyLineRefusal(std::numeric_limits<double>::infinity()), QStringLiteral("数量不是有效的数字！"));
    EXPECT_EQ(bsbyLineRefusal(0.001), QString());

    const BsbyHeader ok{kMain, QStringLiteral("主仓库"), QStringLiteral("1001"), QStringLiteral("默认员工"), QStringLiteral("2025-02-10"), {}};
    BsbyHeader noHandler = ok, noWarehouse = ok;
    noHandler.uName.clear();
    noWarehouse.ckSn.clear();
    // The first argument is the number of lines, and 0 is refused even with a complete header. The
    // two checks below pass 1, so that only the cleared field can cause the refusal.
    EXPECT_EQ(bsbySaveRefusal(0, ok), QStringLiteral("请选择商品！"));
    EXPECT_EQ(bsbySaveRefusal(1, noHandler), QStringLiteral("请选择经办人！"));
    EXPECT_EQ(bsbySaveRefusal(1, noWarehouse), QStringLiteral("请选择仓库！"));
}

// The loss summary tells the stocktake's losses by their note; the lists show both kinds pending.
TEST_F(BsbyTest, SummaryKeepsStocktakeLossesApartAndPendingListsBothKinds)
{
    goods(QStringLiteral("10000001"));
    receive(QStringLiteral("10000001"), 100, 1);
    document(lossKind(), QStringLiteral("BS25021010001"), {{QStringLiteral("10000001"), 2, 1}});
    // Differs from the first loss in its note, which is what marks it as a stocktake loss. The
    // quantities 2 and 7 are distinct, so the sums below show which document was counted.
    document(lossKind(), QStringLiteral("BS25021010002"), {{QStringLiteral("10000001"), 7, 1}}, QStringLiteral("盘点库存报损"));
    document(overflowKind(), QStringLiteral("BY25021010001"), {{QStringLiteral("10000001"), 1, 1}});

    QVariantList params;
    QStringList pending;
    QSqlQuery& p = openSelect(bsbyPendingListSql({}, &params), params);
    while (p.next())
        pending << p.value(0).toString() + p.value(2).toString();
    p.finish();
    // The three documents share one date, so the expected order is by number, descending: BY sorts
    // after BS and therefore comes first.
    EXPECT_EQ(pending, (QStringList{"BY25021010001商品报溢", "BS25021010002商品报损", "BS25021010001商品报损"}));

    // Approval comes after the pending list has been read, since that list is expected to hold all
    // three documents.
    for (const char* n : {"BS25021010001", "BS25021010002"})
        ASSERT_EQ(approveStockDoc(lossPosting(), QLatin1String(n)).result, R::Done);
    // Columns: g_sn first, the sum third.
    const auto sum = [&](bool only) {
        const PagedSelect q = bsbyGoodsTotalsQuery(lossKind(), QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"), {.stocktakeOnly = only});
        QSqlQuery& r = openSelect(q.select + q.where + QStringLiteral(" order by ") + q.orderBy, q.params);
        // -1 stands for no row at all, which neither expected sum can be confused with.
        const double v = r.next() ? r.value(2).toDouble() : -1;
        r.finish();
        return v;
    };
    // The plain summary gives 2, not 2 + 7 = 9: stocktake losses are left out of it, not merely
    // shown separately on request.
    EXPECT_NEAR(sum(false), 2, 1e-9);
    EXPECT_NEAR(sum(true), 7, 1e-9);
}

}  // namespace
