/*
 * Runs gift redemption against a seeded test database and reads the tables back with plain SQL.
 * Draft lines are added under a number and a window mark, posting turns them into a header while
 * taking the member's points, the stock and the batches and writing ledger rows, and reversal
 * undoes one posted line. The fixture carries the number and mark from step to step, so a line has
 * to be added before posting and posted before reversing. Several tests let a second workstation
 * change the same data in the middle of a call. The later ones cover turning goods into gifts, the
 * separate giveaway items, and settled years.
 */
#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "core/doc/tilllines.h"
#include "members/dhzprules.h"
#include "members/memberrules.h"
#include "members/zpgl2.h"
#include "tests/support/settled.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// The warehouse the seeded stock lies in. The seeding and the gift calls have to name the same
// one, or a redemption would find no stock.
const QString kCk = QStringLiteral("100001");

// The expected figures throughout follow from this seeding: gift 20000001 costs 10 points with 5
// in stock, 20000002 costs 3 with 4 in stock, 20000003 is free with 2 in stock, and the member
// holds 100 points. Changing one of these means recalculating the tests that use it.
class GiftTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        gift("20000001", 10, 5);
        gift("20000002", 3, 4);
        gift("20000003", 0, 2);
        insertRow("jxc_hyxx", {{"hy_sn", "100010"}, {"hy_bh", "A01"}, {"hy_name", "张会员"}, {"hl_sn", "100001"}, {"hh_sn", "100001"},
                               {"hy_status", 1}, {"hy_jf", 100}, {"hy_zhje", 0}, {"hy_zje", 0}, {"hy_mm", ""}});
        djh = getNewDjh("jxc_dhd", "gl_djh", "DH");
        mark = drawTillMark();
    }
    // Writes the same quantity to three places, the goods total, the warehouse count and one batch
    // without number or expiry, so that they agree at the start. The bound values put stock before
    // points, the reverse of the parameter order.
    static void gift(const QString& sn, double points, double stock)
    {
        execSql("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,g_iszp,g_sy,g_zpjf,gc_sn,gc_cid) "
                "values (?,?,'ZP','个',?,2,0,1,1,?,'1000',2)",
                {sn, "赠品" + sn, stock, points});
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,?,?,2,0)", {sn, kCk, stock, stock});
        insertRow("jxc_tkc", {{"g_sn", sn}, {"ck_sn", kCk}, {"t_ph", ""}, {"t_yxq", "0000-00"}, {"t_mjph", ""}, {"t_scrq", ""},
                              {"t_jhrq", "2026-01-01"}, {"t_sl", stock}});
    }
    // A null converts to 0 here, so an expected 0 does not by itself prove that a row exists.
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    // Table and condition are pasted into the SQL text, which is why a join can be passed as the
    // table; values belong in the bound list.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }
    double points() { return num("select hy_jf from jxc_hyxx where hy_sn='100010'"); }
    double stock(const QString& g) { return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {g, kCk}); }
    double total(const QString& g) { return num("select g_kc from jxc_goods where g_sn=?", {g}); }
    // Takes over the number each call returns, because adding may move the line to another number
    // than the one asked for. A failed assertion leaves only this helper, not the test that called
    // it.
    void add(const QString& g, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const GiftOutcome o = addGiftLine(djh, member, g, kCk, mark);
            ASSERT_TRUE(o.ok()) << o.message.toStdString();
            djh = o.djh;
        }
    }
    // The newest line of that gift under any redemption. Where two redemptions hold the same gift,
    // the earlier line has to be looked up by its number instead.
    qint64 lineOf(const QString& g) { return num("select id from jxc_dhzp where g_sn=? order by id desc", {g}); }
    // Leaves the fixture's number as it was; tests read the posted number from the outcome.
    GiftOutcome post(const GiftCustomer& c) { return postRedemption(djh, c, kCk, mark); }

    QString djh;
    int mark = 0;  // the redemption window's (tilllines.h)
    // The member is named by the card number in hy_bh, while a posted header stores the hy_sn,
    // 100010.
    GiftCustomer member{false, "A01"};
    GiftCustomer walkIn{true, {}};
};

// Two pieces at 10 points and one at 3 make 3 pieces and 23 points, leaving 77. The ledger starts
// empty although 5 are in stock, so its first running balance is 0 - 2 = -2 while the warehouse
// count goes to 3.
TEST_F(GiftTest, PostingTakesPointsStockAndWritesDhLedgerRows)
{
    add("20000001", 2);  // one line of 2
    add("20000002");
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=?", {djh}), 2);
    const GiftOutcome o = post(member);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_DOUBLE_EQ(points(), 100 - 23);
    EXPECT_DOUBLE_EQ(num("select dh_sl from jxc_dhd where gl_djh=?", {o.djh}), 3);
    EXPECT_DOUBLE_EQ(num("select dh_jf from jxc_dhd where gl_djh=?", {o.djh}), 23);
    EXPECT_EQ(getSqlValue("select hy_sn from jxc_dhd where gl_djh=?", {o.djh}), "100010");
    EXPECT_DOUBLE_EQ(stock("20000001"), 3);
    EXPECT_DOUBLE_EQ(total("20000001"), 3);
    EXPECT_DOUBLE_EQ(stock("20000002"), 3);
    // The running stock of the new row is the balance before it less its quantity.
    EXPECT_DOUBLE_EQ(num("select gl_kc from jxc_goodslist where gl_djh=? and g_sn='20000001' and gl_flag='dh'", {o.djh}), -2);
    EXPECT_EQ(getSqlValue("select ghs_name from jxc_goodslist where gl_djh=? and g_sn='20000002'", {o.djh}), "张会员");
    // The log entry counts different gifts, here 2, not the 3 pieces.
    EXPECT_EQ(count("jxc_log", "log_note like ?", {"增加赠品兑换单" + o.djh + "，共2种商品"}), 1);
}

// The batches go with the warehouse stock, earliest expiry first; a redemption the batches cannot
// cover is refused though the warehouse's count covers it, so no batch goes below 0; reversing
// the line puts back exactly what it took.
TEST_F(GiftTest, RedemptionTakesTheEarliestBatchesAndItsReversalPutsThemBack)
{
    // Adds a batch without touching the warehouse count, which is how the two are made to
    // disagree.
    auto batch = [](const char* ph, const char* yxq, double n) {
        insertRow("jxc_tkc", {{"g_sn", "20000001"}, {"ck_sn", kCk}, {"t_ph", ph}, {"t_yxq", yxq}, {"t_mjph", ""}, {"t_scrq", ""},
                              {"t_jhrq", "2026-01-01"}, {"t_sl", n}});
    };
    // The seeded batch of 5 would cover the whole redemption by itself, so it goes first.
    execSql("delete from jxc_tkc where g_sn='20000001'");
    // Inserted with the later expiry first, so taking batches in insertion order would not be
    // enough in general. The 4 pieces come as 1 from B1 and 3 from B2; B0 expires earliest but is
    // empty and gives nothing.
    batch("B2", "2028-01", 3);  // the batches hold one fewer than the warehouse
    batch("B1", "2027-06", 1);
    batch("B0", "2026-01", 0);
    execSql("update jxc_hyxx set hy_jf=1000 where hy_sn='100010'");
    add("20000001", 4);
    const GiftOutcome o = post(member);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    auto left = [&](const char* ph) { return num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn='20000001' and t_ph=?", {ph}); };
    EXPECT_DOUBLE_EQ(left("B1"), 0);
    EXPECT_DOUBLE_EQ(left("B2"), 0);
    EXPECT_DOUBLE_EQ(left("B0"), 0);
    // The ledger keeps the quantity per batch, which ties each piece back to the batch it came
    // from.
    EXPECT_DOUBLE_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh=? and t_ph='B1'", {o.djh}), 1);
    EXPECT_DOUBLE_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh=? and t_ph='B2'", {o.djh}), 3);

    // Back to a round balance, so the refusal below can be seen to take no points.
    execSql("update jxc_hyxx set hy_jf=1000 where hy_sn='100010'");
    // The fixture still holds the posted number, so the next draft needs a new one.
    djh = getNewDjh("jxc_dhd", "gl_djh", "DH");
    add("20000001");
    // The warehouse still counts 5 - 4 = 1, but the batches are down to 0.
    const GiftOutcome short1 = post(member);  // one past the batches, within the warehouse's count
    EXPECT_EQ(short1.message, "赠品“赠品20000001”库存不足，不能兑换！");
    EXPECT_DOUBLE_EQ(stock("20000001"), 1);
    EXPECT_DOUBLE_EQ(points(), 1000);
    EXPECT_EQ(count("jxc_tkc", "g_sn='20000001' and t_sl<0"), 0);
    EXPECT_EQ(count("jxc_dhd"), 1);
    // One piece in a new batch is all that was lacking: the refused draft is still there and posts
    // under the same number without being typed again.
    batch("B3", "2029-01", 1);
    const GiftOutcome more = post(member);
    ASSERT_TRUE(more.ok()) << more.message.toStdString();
    EXPECT_DOUBLE_EQ(left("B3"), 0);
    EXPECT_EQ(count("jxc_tkc", "g_sn='20000001' and t_sl<0"), 0);

    // Looked up by number, since the later redemption has a newer line of the same gift. The stock
    // goes from 0 back to 4, and the later ledger row, which had the first 4 pieces ahead of it,
    // ends at 0 - 1 = -1.
    ASSERT_TRUE(reverseRedeemedLine(num("select id from jxc_dhzp where gl_djh=?", {o.djh})).ok());
    EXPECT_DOUBLE_EQ(left("B1"), 1);
    EXPECT_DOUBLE_EQ(left("B2"), 3);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {o.djh}), 0);
    EXPECT_DOUBLE_EQ(stock("20000001"), 4);
    // The remaining redemption's running stock follows the reversal.
    EXPECT_DOUBLE_EQ(num("select gl_kc from jxc_goodslist where gl_djh=? and gl_flag='dh'", {more.djh}), -1);
}

// Two pieces cost 20 points: a balance of 20 passes and ends at 0, while 19 is refused and stays
// 19.
TEST_F(GiftTest, ExactPointsRedeemOneFewerIsRefused)
{
    for (const auto& [have, ok] : {std::pair{20.0, true}, std::pair{19.0, false}}) {
        execSql("update jxc_hyxx set hy_jf=? where hy_sn='100010'", {have});
        djh = getNewDjh("jxc_dhd", "gl_djh", "DH");
        add("20000001", 2);
        const GiftOutcome o = post(member);
        EXPECT_EQ(o.ok(), ok) << have;
        EXPECT_DOUBLE_EQ(points(), ok ? 0 : have);
        if (!ok) {
            EXPECT_EQ(o.message, kGiftPointsShortText);
            // A refused posting keeps its draft lines, so they are removed explicitly.
            discardGiftLines(djh, mark);
        }
    }
    // One header and a stock of 5 - 2 = 3 show that only the pass with 20 points booked anything.
    EXPECT_EQ(count("jxc_dhd"), 1);
    EXPECT_DOUBLE_EQ(stock("20000001"), 3);
}

// The stock limit already applies while lines are typed, not just at posting. With 2 in stock, two
// adds fill it, and both a third add and a typed quantity of 3 are refused.
TEST_F(GiftTest, LinesNeverAddUpPastTheWarehouseStock)
{
    add("20000003", 2);
    EXPECT_EQ(addGiftLine(djh, member, "20000003", kCk, mark).message, kGiftShortText);
    const qint64 line = lineOf("20000003");
    EXPECT_EQ(setGiftQuantity(line, "3", kCk, mark).message, kGiftShortText);
    // Quantities arrive as typed text and have to be whole numbers of at least 1.
    for (const char* bad : {"0", "-1", "1.5", "x", ""})
        EXPECT_EQ(setGiftQuantity(line, bad, kCk, mark).message, kGiftQuantityText) << bad;
    EXPECT_TRUE(setGiftQuantity(line, "1", kCk, mark).ok());
    EXPECT_DOUBLE_EQ(num("select dh_sl from jxc_dhzp where id=?", {line}), 1);
    // The line now holds 1 of the 2 in stock, so stock is no reason to refuse; a blank card number
    // is.
    EXPECT_EQ(addGiftLine(djh, GiftCustomer{false, " "}, "20000003", kCk, mark).message, kGiftPickMemberText);
}

// A walk-in has no points to pay with, so a gift costing 10 is refused and the free one goes
// through. The header still needs a member, hence the built-in one, and the seeded member keeps
// all 100 points.
TEST_F(GiftTest, WalkInCustomersTakeOnlyFreeGiftsBookedOnTheBuiltInMember)
{
    EXPECT_EQ(addGiftLine(djh, walkIn, "20000001", kCk, mark).message, kGiftWalkInText);
    const GiftOutcome first = addGiftLine(djh, walkIn, "20000003", kCk, mark);
    ASSERT_TRUE(first.ok());
    djh = first.djh;
    const GiftOutcome o = post(walkIn);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_EQ(getSqlValue("select hy_sn from jxc_dhd where gl_djh=?", {o.djh}), kBuiltInMember);
    EXPECT_DOUBLE_EQ(points(), 100);
}

TEST_F(GiftTest, StockOrGoodsGoneMeanwhileRefusesNamingTheGiftAndWritesNothing)
{
    add("20000001", 3);
    add("20000002");
    // The sale takes 3 of the 5 pieces while the draft wants 3, leaving 2. The refusal can only
    // come from stock read after the sale's change, not from what was seen when the line was
    // added.
    OtherWorkstation sale(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_kcsp set kc_sl=kc_sl-3 where g_sn='20000001'");
    }, kPostingLockKey);
    // An empty string means the other workstation has made its change and is holding it. Posting
    // before that point could succeed on the old stock.
    ASSERT_EQ(sale.waitHeld(), QString());
    GiftOutcome o = post(member);
    sale.join();
    EXPECT_EQ(o.message, "赠品“赠品20000001”库存不足，不能兑换！");
    execSql("update jxc_kcsp set kc_sl=5 where g_sn='20000001'");
    // The first gift is in stock again, so the missing goods row is the only obstacle. With that
    // row gone the message can name just the code, not the gift's name.
    execSql("delete from jxc_goods where g_sn='20000002'");
    o = post(member);
    EXPECT_EQ(o.message, "赠品“20000002”已不存在，不能兑换！");
    EXPECT_DOUBLE_EQ(points(), 100);
    EXPECT_EQ(count("jxc_dhd"), 0);
    EXPECT_EQ(count("jxc_goodslist"), 0);
    // The sale changed only the warehouse count, so a total still at 5 shows that the first gift
    // was not taken although its own line was in order.
    EXPECT_DOUBLE_EQ(total("20000001"), 5);
    EXPECT_EQ(count("jxc_dhzp", "gl_djh=?", {djh}), 2);  // the lines wait for the operator
}

// The draft costs 50 of 100 points, but the till spends 60 first. The balance has to be read again
// at posting, where 40 no longer covers 50.
TEST_F(GiftTest, PointsSpentAtTheTillMeanwhileRefuseTheRedemption)
{
    add("20000001", 5);  // 50 points of 100
    OtherWorkstation till(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_hyxx set hy_jf=hy_jf-60 where hy_sn='100010'");
    }, kPostingLockKey);
    ASSERT_EQ(till.waitHeld(), QString());
    const GiftOutcome o = post(member);
    till.join();
    EXPECT_EQ(o.message, kGiftPointsShortText);
    EXPECT_DOUBLE_EQ(points(), 40);
    EXPECT_DOUBLE_EQ(stock("20000001"), 5);
}

// Reversal adds the line's points to the current balance and does not restore an earlier one: 77 +
// 1000 + 3 = 1080, then 1080 + 20 = 1100. The header drops from 3 pieces and 23 points to 2 and
// 20, and goes away with its last line.
TEST_F(GiftTest, ReversingOneOfTwoLinesKeepsTheHeaderTheOnlyLineRemovesIt)
{
    add("20000001", 2);
    add("20000002");
    const GiftOutcome o = post(member);
    ASSERT_TRUE(o.ok());
    execSql("update jxc_hyxx set hy_jf=hy_jf+1000 where hy_sn='100010'");  // points changed in between
    ASSERT_TRUE(reverseRedeemedLine(lineOf("20000002")).ok());
    EXPECT_DOUBLE_EQ(points(), 77 + 1000 + 3);
    EXPECT_DOUBLE_EQ(num("select dh_sl from jxc_dhd where gl_djh=?", {o.djh}), 2);
    EXPECT_DOUBLE_EQ(num("select dh_jf from jxc_dhd where gl_djh=?", {o.djh}), 20);
    EXPECT_DOUBLE_EQ(stock("20000002"), 4);
    EXPECT_DOUBLE_EQ(total("20000002"), 4);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=? and g_sn='20000002'", {o.djh}), 0);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=? and g_sn='20000001'", {o.djh}), 1);

    ASSERT_TRUE(reverseRedeemedLine(lineOf("20000001")).ok());
    EXPECT_EQ(count("jxc_dhd"), 0);
    EXPECT_EQ(count("jxc_dhzp"), 0);
    EXPECT_DOUBLE_EQ(points(), 1100);
    EXPECT_DOUBLE_EQ(stock("20000001"), 5);
    EXPECT_EQ(count("jxc_goodslist"), 0);
}

TEST_F(GiftTest, ALineReversedOnAnotherWorkstationIsNotGivenBackTwice)
{
    add("20000001");
    add("20000002");
    ASSERT_TRUE(post(member).ok());
    const qint64 line = lineOf("20000001");
    // The other workstation's reversal has deleted the line and holds its transaction.
    OtherWorkstation other(*this, [line](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("delete from jxc_dhzp where id=?");
        q.addBindValue(line);
        // Deleting no row counts as a failure, so the race is not run on a line that was never
        // there.
        return q.exec() && q.numRowsAffected() == 1;
    }, kPostingLockKey);
    ASSERT_EQ(other.waitHeld(), QString());
    const GiftOutcome o = reverseRedeemedLine(line);
    other.join();
    EXPECT_FALSE(o.ok());
    // The other side only deletes the line and gives nothing back, so 100 - 13 = 87 points and 5 -
    // 1 = 4 pieces mean this reversal added nothing of its own.
    EXPECT_DOUBLE_EQ(points(), 87);
    EXPECT_DOUBLE_EQ(stock("20000001"), 4);
}

// Two operators redeem at once from windows showing the same number: the other one adds its line
// first, holding the number lock as adding does. This operator's line goes to a number of its own,
// each posting takes its operator's lines only, and a line never posted gives nothing back.
TEST_F(GiftTest, TwoOperatorsRedeemingAtOnceNeverTakeEachOthersLines)
{
    const QString shown = djh;
    // The number lock is kept per prefix and day, so the key has to be built from the same day
    // that adding uses.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    {
        OtherWorkstation other(*this, [shown](QSqlDatabase& db) {
            QSqlQuery q(db);
            // Stands for the other operator's window: another name and another mark under the
            // number both windows show.
            q.prepare("insert into jxc_dhzp (gl_djh,g_sn,dh_zpjf,dh_sl,dh_jf,a_name,pos_mark) values (?,'20000002',3,1,3,'李四',-999999)");
            q.addBindValue(shown);
            return q.exec();
        }, djhLockKey("DH", day));
        ASSERT_EQ(other.waitHeld(), QString());
        // Called while the other side holds the number lock, so this line meets a number already
        // in use and the fixture's number changes.
        add("20000001");
        other.join();
    }
    EXPECT_NE(djh, shown) << "the number the other operator's line holds";
    const qint64 theirs = num("select id from jxc_dhzp where a_name='李四'");

    const GiftOutcome mine = post(member);
    ASSERT_TRUE(mine.ok()) << mine.message.toStdString();
    EXPECT_DOUBLE_EQ(points(), 90);
    // The line exists but was never posted; giving its 3 points back would create points nobody
    // had spent.
    EXPECT_FALSE(reverseRedeemedLine(theirs).ok()) << "their line took nothing yet";
    EXPECT_DOUBLE_EQ(points(), 90);
    EXPECT_DOUBLE_EQ(stock("20000002"), 4);

    // Posting now runs as the other operator, which takes the name, the number and the mark
    // together.
    adminName = QStringLiteral("李四");
    djh = shown;
    mark = -999999;  // the other window's
    const GiftOutcome others = post(member);
    // Put back before the assertion, because a failed one leaves the test at once and the name
    // would stay changed.
    adminName = QStringLiteral("admin");
    ASSERT_TRUE(others.ok()) << others.message.toStdString();
    EXPECT_EQ(others.djh, shown);
    // Both redemptions draw on the same member: 100 - 10 - 3 = 87.
    EXPECT_DOUBLE_EQ(points(), 87);
    EXPECT_DOUBLE_EQ(stock("20000001"), 4);
    EXPECT_DOUBLE_EQ(stock("20000002"), 3);
    EXPECT_EQ(count("jxc_dhd"), 2);
    // Every line under a redemption is one its operator posted, and its figures are the header's.
    EXPECT_EQ(count("jxc_dhzp a join jxc_dhd h on h.gl_djh=a.gl_djh", "h.a_name<>a.a_name"), 0);
    for (const QString& n : {mine.djh, others.djh}) {
        EXPECT_DOUBLE_EQ(num("select dh_jf from jxc_dhd where gl_djh=?", {n}), num("select sum(dh_jf) from jxc_dhzp where gl_djh=?", {n}));
        EXPECT_EQ(count("jxc_goodslist", "gl_djh=? and gl_flag='dh'", {n}), 1);
    }
}

// A line another operator typed under a posted redemption (left by a numbering that let two
// operators share a number) was never redeemed: reversing it gives nothing back, and reversing the
// redemption's own last line removes the header but leaves that line to its operator.
TEST_F(GiftTest, OnlyRedeemedLinesAreReversed)
{
    add("20000001");
    const GiftOutcome o = post(member);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    // Written straight into the table, since this state is one that adding and posting do not
    // produce here.
    insertRow("jxc_dhzp", {{"gl_djh", o.djh}, {"g_sn", "20000002"}, {"dh_zpjf", 3}, {"dh_sl", 1}, {"dh_jf", 3}, {"a_name", "李四"}});
    const qint64 typed = lineOf("20000002");

    const GiftOutcome refused = reverseRedeemedLine(typed);
    EXPECT_FALSE(refused.ok());
    EXPECT_DOUBLE_EQ(points(), 90);
    EXPECT_DOUBLE_EQ(stock("20000002"), 4);
    // The header counts only the redeemed piece, so it stays at 1 both with the typed line present
    // and after the refused reversal.
    EXPECT_DOUBLE_EQ(num("select dh_sl from jxc_dhd where gl_djh=?", {o.djh}), 1);

    ASSERT_TRUE(reverseRedeemedLine(lineOf("20000001")).ok());
    EXPECT_DOUBLE_EQ(points(), 100);
    EXPECT_DOUBLE_EQ(stock("20000001"), 5);
    EXPECT_EQ(count("jxc_dhd"), 0);
    EXPECT_EQ(count("jxc_dhzp", "id=?", {typed}), 1);
    EXPECT_EQ(count("jxc_goodslist"), 0);
}

// Revoking clears the g_sy flag, after which the goods can no longer be added to a redemption;
// setting points again turns the flag back on.
TEST_F(GiftTest, GiftSetUpTakesWholePointsNotNegative)
{
    EXPECT_EQ(setGiftPoints("20000001", "-1", true).message, kGiftPointsNegativeText);
    EXPECT_FALSE(setGiftPoints("20000001", "1.5", true).ok());
    revokeGift("20000001");
    EXPECT_EQ(getSqlValue("select g_sy from jxc_goods where g_sn='20000001'").toInt(), 0);
    EXPECT_EQ(addGiftLine(djh, member, "20000001", kCk, mark).message, "该商品不是赠品！");
    ASSERT_TRUE(setGiftPoints("20000001", "7", true).ok());
    EXPECT_DOUBLE_EQ(num("select g_zpjf from jxc_goods where g_sn='20000001'"), 7);
    EXPECT_EQ(getSqlValue("select g_sy from jxc_goods where g_sn='20000001'").toInt(), 1);
}

TEST_F(GiftTest, GiveawayItemsAreCheckedInOrderAndFrozenOnceRestocked)
{
    // The form's fields are text in the order code, name, quantity, points.
    struct Case {
        GiftItemForm form;
        QString message;
    };
    // The third form has both a negative quantity and negative points, which shows that the
    // quantity is checked first. A blank counts as not filled in.
    for (const Case& c : {Case{{" ", "杯", "1", "1"}, "赠品编号必须填写！"}, Case{{"Z1", " ", "1", "1"}, "赠品名称必须填写！"},
                          Case{{"Z1", "杯", "-1", "-1"}, "赠品数量不能为负数！"}, Case{{"Z1", "杯", "1", "-1"}, "兑换积分不能为负数！"}})
        EXPECT_EQ(saveGiftItem({}, c.form).message, c.message);
    // An empty first argument creates an item; otherwise it is the code of the item being edited.
    ASSERT_TRUE(saveGiftItem({}, {"Z1", "保温杯", "3", "20"}).ok());
    ASSERT_TRUE(saveGiftItem({}, {"Z2", "雨伞", "1", "5"}).ok());
    EXPECT_EQ(saveGiftItem({}, {"Z1", "另一个", "1", "1"}).message, "赠品编号已经存在，请重新输入！");
    EXPECT_EQ(saveGiftItem("Z2", {"Z1", "雨伞", "1", "5"}).message, "赠品编号已经存在，请重新输入！");
    EXPECT_TRUE(saveGiftItem("Z2", {"Z2", "折叠伞", "2", "6"}).ok());  // itself is no clash
    // The short code in zp_jm has to follow the name when an item is renamed.
    EXPECT_EQ(getSqlValue("select zp_jm from jxc_zpxx where zp_sn='Z2'"), getJm("折叠伞"));

    EXPECT_EQ(restockGiftItem("Z1", "-2").message, "进货数量不能为负数！");
    // A restock of 0 is accepted and booked like any other, so two rows exist afterwards while the
    // quantity goes from 3 to 7.
    ASSERT_TRUE(restockGiftItem("Z1", "0").ok());
    ASSERT_TRUE(restockGiftItem("Z1", "4").ok());
    EXPECT_DOUBLE_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z1'"), 7);
    EXPECT_EQ(count("jxc_zpjh", "zp_sn='Z1'"), 2);
    // Once restocked, an item still saves without an error, but only the points are taken over: 30
    // is stored, while the new code, name and quantity of 100 are ignored.
    ASSERT_TRUE(saveGiftItem("Z1", {"Z9", "改名", "100", "30"}).ok());
    EXPECT_EQ(getSqlValue("select zp_name from jxc_zpxx where zp_sn='Z1'"), "保温杯");
    EXPECT_DOUBLE_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z1'"), 7);
    EXPECT_DOUBLE_EQ(num("select zp_jf from jxc_zpxx where zp_sn='Z1'"), 30);
    EXPECT_EQ(deleteGiftItem("Z1").message, "该赠品已经发生过业务，不能删除！");
    EXPECT_TRUE(deleteGiftItem("Z2").ok());
    EXPECT_EQ(count("jxc_zpxx"), 1);

    // A gift handed out at the till is booked against as a restocked one: its code stays, it is not deleted.
    ASSERT_TRUE(saveGiftItem({}, {"Z4", "围巾", "2", "8"}).ok());
    // Only the handing-out row is written, so the item's quantity stays at 2 and the row alone is
    // what freezes the item.
    execSql("insert into jxc_zszp (gl_djh,zp_sn,zp_sl,a_name) values ('ZS26010100001','Z4',1,'admin')");
    ASSERT_TRUE(saveGiftItem("Z4", {"Z5", "改名", "9", "12"}).ok());
    EXPECT_EQ(getSqlValue("select zp_name from jxc_zpxx where zp_sn='Z4'"), "围巾");
    EXPECT_DOUBLE_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z4'"), 2);
    EXPECT_EQ(deleteGiftItem("Z4").message, "该赠品已经发生过业务，不能删除！");
}

TEST_F(GiftTest, ARestockBookedWhileTheItemIsDeletedKeepsTheItem)
{
    ASSERT_TRUE(saveGiftItem({}, {"Z3", "毛巾", "1", "5"}).ok());
    // No lock key is passed here; the two sides meet on the item's own row, which the restock has
    // updated. The delete has to notice the new restock row, and the quantity ends at 1 + 2 = 3.
    OtherWorkstation restock(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_zpxx set zp_sl=zp_sl+2 where zp_sn='Z3'")
               && q.exec("insert into jxc_zpjh (zp_sn,zp_jhrq,zp_sl,zp_note,a_name) values ('Z3','2026-01-01',2,'进货','other')");
    });
    ASSERT_EQ(restock.waitHeld(), QString());
    const GiftOutcome o = deleteGiftItem("Z3");
    restock.join();
    EXPECT_EQ(o.message, "该赠品已经发生过业务，不能删除！");
    EXPECT_EQ(count("jxc_zpxx", "zp_sn='Z3'"), 1);
    EXPECT_DOUBLE_EQ(num("select zp_sl from jxc_zpxx where zp_sn='Z3'"), 3);
}

// A redemption neither posts into a settled year nor goes back out of one, and leaves all as it was.
TEST_F(GiftTest, NoRedemptionIsPostedOrReversedInASettledYear)
{
    add("20000001");
    const GiftOutcome o = post(member);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    // The date is moved only after posting, so the redemption is complete and merely lies in the
    // year settled next.
    execSql("update jxc_dhd set dh_dhrq='2024-05-05' where gl_djh=?", {o.djh});
    markYearSettled(2024);
    djh = getNewDjh("jxc_dhd", "gl_djh", "DH");
    add("20000002");
    // Snapshots headers, lines, points, stock and ledger. Each query has a fixed order, so two
    // snapshots differ only if the data does.
    const auto all = [] {
        return tableRows({"select gl_djh, dh_sl, dh_jf from jxc_dhd order by gl_djh", "select gl_djh, g_sn, dh_sl from jxc_dhzp order by id",
                          "select hy_jf from jxc_hyxx where hy_sn='100010'", "select g_sn, kc_sl from jxc_kcsp order by g_sn",
                          "select gl_djh, g_sn, gl_kc from jxc_goodslist order by id"});
    };
    // Taken after the new draft line is added, so the comparison also shows that a refused posting
    // leaves the draft in place.
    const TableRows before = all();
    EXPECT_EQ(reverseRedeemedLine(lineOf("20000001")).message, settledYearText(QStringLiteral("取消审核")));
    EXPECT_EQ(all(), before);

    // The draft would be posted today, so the current year is settled as well. The refusal names
    // the action, which is why the two expected texts differ.
    markYearSettled(QDate::currentDate().year());
    EXPECT_EQ(post(member).message, settledYearText(QStringLiteral("保存")));
    EXPECT_EQ(all(), before);
}

}  // namespace
