/*
 * Drives the till's sale screen as a cashier would, with keys, scans, member cards and payment,
 * and checks the outcome in the widgets, the prompts and the database. Most tests seed or alter
 * rows, take the form from screen(), feed it setFilterGoods() or FormKeyDown(), then read the
 * stored lines back by the number shown in gldjh. Hooks such as runFk, runSeleHy and runLogin take
 * the place of modal dialogs, and answers queued in prompt are used up in order. Some tests call
 * changePosLine(), postPosSale() or the doc functions directly on the same sale, because the rules
 * for sharing a number and its stock live in the database.
 */
#include <limits>
#include <cmath>
#include <QAction>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QLineEdit>
#include <QComboBox>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>

#include "core/comm.h"
#include "core/doc/dockinds.h"
#include "admin/nzjsrules.h"
#include "core/ui/login.h"
#include "platform/grid.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/poskey.h"
#include "till/posxs_selehy.h"

namespace {

TEST(TillKeys, NamesOnlyTheKeysThatMayBeAssigned)
{
    // An empty name marks a code that cannot be assigned. The list probes the edges: 38 is the up
    // arrow between two named arrows, 124 is one past F12, and 65, 48, 13 and 27 are A, 0, Enter
    // and Esc.
    const std::vector<std::pair<int, const char*>> cases{
        {32, "Space"}, {34, "Page Down"}, {37, "←"}, {38, ""},  {39, "→"},  {46, "Delete"}, {107, "+"}, {111, "/"},
        {112, "F1"},   {123, "F12"},      {124, ""}, {187, "="}, {189, "-"}, {220, "\\"},    {222, "'"}, {65, ""},
        {48, ""},      {13, ""},          {27, ""}};
    for (const auto& [vk, name] : cases)
        EXPECT_EQ(getKeyName(vk), QString::fromUtf8(name)) << vk;
    // Keys arrive as Qt keys and are compared as the stored virtual-key numbers.
    EXPECT_EQ(vkFromQtKey(Qt::Key_Equal), 187);
    EXPECT_EQ(vkFromQtKey(Qt::Key_F7), 118);
    EXPECT_EQ(vkFromQtKey(Qt::Key_PageDown), 34);
    // Qt reports the same Key_Plus for the main block and the keypad, so the modifier is needed to
    // arrive at 107, the keypad's plus.
    EXPECT_EQ(vkFromQtKey(Qt::Key_Plus, Qt::KeypadModifier), 107);
}

TEST_F(TillTest, LegendShowsStoredKeysAndAFunctionWithoutRowHasNoKey)
{
    // The row goes before the form is asked for, so that the legend and the key table are both
    // filled without it.
    execSql(QStringLiteral("delete from jxc_gnb where gn_name='浏览图片'"));
    TF_PosMainForm& s = screen();
    EXPECT_EQ(s.legend.value(QStringLiteral("修改折扣"))->text(), QStringLiteral("F7"));
    EXPECT_EQ(s.legend.value(QStringLiteral("付款结账"))->text(), QStringLiteral("="));
    EXPECT_EQ(s.legend.value(QStringLiteral("浏览图片"))->text(), QString());
    // Key number 0 stands for no key. FormKeyDown() returns false for F11 because no function
    // claims it, which tells the caller that the key was not consumed.
    EXPECT_EQ(s.keys.lltp, 0);
    EXPECT_FALSE(s.FormKeyDown(vkFromQtKey(Qt::Key_F11)));
}

TEST_F(TillTest, DefaultKeysPayOpenThePricePanelAndDeleteAllAfterTheQuestion)
{
    TF_PosMainForm& s = screen();
    int payments = 0;
    // The hook only counts how often payment would open. It takes no money, so the sale still has
    // its line when the second key is tried.
    s.runFk = [&](TF_Posxs_Fk&) { ++payments; };
    // The key counts as handled even though payment does not open, so the result of FormKeyDown()
    // alone does not show that a payment started.
    EXPECT_TRUE(s.FormKeyDown(187));
    EXPECT_EQ(payments, 0) << "nothing to pay without lines";

    s.setFilterGoods(QStringLiteral("6901002"));
    ASSERT_TRUE(s.hasLines());
    EXPECT_EQ(s.pos_Status->text(), QStringLiteral("销售状态"));
    EXPECT_FALSE(s.comCk->isEnabled());
    EXPECT_TRUE(s.FormKeyDown(187));
    EXPECT_TRUE(s.FormKeyDown(kVkF5));
    EXPECT_EQ(payments, 2);

    EXPECT_TRUE(s.FormKeyDown(118));
    // isVisibleTo() asks whether the panel would show if the form did. The form is not shown in
    // this test, so isVisible() would be false throughout.
    EXPECT_TRUE(s.RzPanel_Xgdj->isVisibleTo(&s));
    // With the price panel open, Esc closes only the panel. Without it, Esc starts the questions
    // about leaving the till.
    EXPECT_TRUE(s.FormKeyDown(kVkEsc));
    EXPECT_FALSE(s.RzPanel_Xgdj->isVisibleTo(&s));

    // The first press gets No and must leave the 8.8 line in place; the second gets Yes and
    // empties the sale.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    s.FormKeyDown(34);
    EXPECT_EQ(lines(s.gldjh->text()).size(), 1u);
    EXPECT_EQ(s.hjje->text(), QStringLiteral("8.8"));
    s.FormKeyDown(34);
    EXPECT_TRUE(lines(s.gldjh->text()).empty());
    EXPECT_EQ(s.hjje->text(), QStringLiteral("0"));
    EXPECT_EQ(s.pos_Status->text(), QStringLiteral("待销售状态"));
    EXPECT_EQ(prompt->texts().count(QStringLiteral("您确定要删除所有信息吗！")), 2);

    // Without the right to change prices the key is refused.
    csPosdj = QStringLiteral("0");
    // The sale is already empty here and the message is still the one about the right, so the
    // right is checked ahead of whether there is a line to price.
    s.FormKeyDown(118);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您不能修改商品单价！"));
}

TEST_F(TillTest, F1HidesAndShowsTheLegend)
{
    TF_PosMainForm& s = screen();
    // The form has to be shown, since the checks below use isVisible(), which is false for
    // children of a hidden window.
    s.show();
    ASSERT_TRUE(s.RzPanel_Bottom->isVisible());
    s.FormKeyDown(kVkF1);
    EXPECT_FALSE(s.RzPanel_Bottom->isVisible());
    // The two help buttons follow the legend: btnHelp2 is visible while it is hidden, btnHelp1
    // once it is back.
    EXPECT_TRUE(s.btnHelp2->isVisible());
    s.FormKeyDown(kVkF1);
    EXPECT_TRUE(s.RzPanel_Bottom->isVisible());
    EXPECT_TRUE(s.btnHelp1->isVisible());
}

TEST_F(TillTest, ScansStayOnTheEarliestProducedBatchUntilItIsUsedUp)
{
    TF_PosMainForm& s = screen();
    // Each scan adds a line of quantity 1 instead of raising an earlier one. Batch A1 holds 3, so
    // scans one to three use it up and the fourth moves on to A2; lines already on the sale must
    // count against the batch. The total is 5 x 12.5 = 62.5.
    for (int i = 0; i < 5; ++i)
        s.setFilterGoods(QStringLiteral("6901001"));
    const auto rows = lines(s.gldjh->text());
    ASSERT_EQ(rows.size(), 5u);
    QStringList batches;
    for (const auto& r : rows) {
        batches << r.ph;
        EXPECT_DOUBLE_EQ(r.sl, 1);
        EXPECT_DOUBLE_EQ(r.dj, 12.5);
    }
    EXPECT_EQ(batches, (QStringList{"A1", "A1", "A1", "A2", "A2"}));
    EXPECT_EQ(s.hjje->text(), QStringLiteral("62.5"));
}

TEST_F(TillTest, BatchesProducedTheSameDayAreOfferedForChoice)
{
    // C9 has the same production date as the batch already in stock, so the earliest-produced rule
    // cannot pick one. The scan then adds no line and fills Q_PosGoods for the cashier to choose
    // from.
    batch("10000002", "C9", "2025-02-01", "2028-06", 5);
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    EXPECT_FALSE(s.hasLines());
    ASSERT_EQ(s.Q_PosGoods->rowCount(), 2);
    // The argument is a zero-based row of the offered list, and row 1 is the batch that expires
    // later.
    EXPECT_TRUE(s.selectGoods(1));
    EXPECT_EQ(lines(s.gldjh->text()).front().ph, QStringLiteral("C9"));
}

TEST_F(TillTest, AnExactCodeWithoutStockEndsTheSearch)
{
    TF_PosMainForm& s = screen();
    // The goods code exists but has no batch in the warehouse: no text search follows, even though
    // the text "10000003" would be found inside another goods' barcode.
    goods("10000003", "无库存药", "9999", "WKCY", 3, 1);
    execSql(QStringLiteral("update jxc_goods set g_sptm='x10000003' where g_sn='10000002'"));
    s.setFilterGoods(QStringLiteral("10000003"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
    EXPECT_FALSE(s.hasLines());
}

TEST_F(TillTest, TextSearchListsBatchesAndTakesTypedWildcardsLiterally)
{
    TF_PosMainForm& s = screen();
    // 690100 begins both barcodes but equals neither, so the exact lookup fails and the text
    // search answers with one row for each batch, not one for each goods.
    s.setFilterGoods(QStringLiteral("690100"));
    EXPECT_FALSE(s.hasLines());
    ASSERT_EQ(s.Q_PosGoods->rowCount(), 3);
    // Goods code first, then expiry month.
    EXPECT_EQ(s.Q_PosGoods->item(0, 10)->text(), QStringLiteral("2026-12"));
    EXPECT_EQ(s.Q_PosGoods->item(2, 0)->text(), QStringLiteral("10000002"));
    EXPECT_TRUE(s.selectGoods(2));
    EXPECT_EQ(lines(s.gldjh->text()).front().gSn, QStringLiteral("10000002"));

    // A pasted % or _ is a character to look for, not a wildcard.
    for (const char* key : {"%", "_", "6901%2", "'; delete from jxc_goods; --"}) {
        // The prompts are cleared so that the last one belongs to this key. Read as wildcards, %
        // and _ would match every goods and 6901%2 would match 6901002, so the not-found message
        // shows that they were taken as plain characters.
        prompt->clear();
        s.setFilterGoods(QLatin1String(key));
        EXPECT_EQ(prompt->last() ? prompt->last()->text : QString(), QStringLiteral("仓库里没有所查询的商品信息，请重新输入！")) << key;
    }
    // The quoted statement among the keys must have been searched for as text too: the goods table
    // still has its three rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods")), 3);
}

TEST_F(TillTest, AnExpiredBatchIsSoldOnlyAfterTheQuestion)
{
    const QDate today = QDate::currentDate();
    goods("10000004", "过期药", "6904", "GQY", 5, 1);
    // Expiry is kept to the month, so last month is the nearest expired value. addMonths() clamps
    // the day, so 31 March still gives a date in February. The pointer from constData() is valid
    // only until this statement ends.
    batch("10000004", "E1", "2024-01-01", today.addMonths(-1).toString("yyyy-MM").toLatin1().constData(), 5);
    goods("10000005", "本月到期", "6905", "BYDQ", 5, 1);
    // A batch that expires in the current month can still be sold without a question, whatever the
    // day.
    batch("10000005", "E2", "2024-01-01", today.toString("yyyy-MM").toLatin1().constData(), 5);
    TF_PosMainForm& s = screen();
    prompt->answers = {Prompt::Answer::No};
    s.setFilterGoods(QStringLiteral("6904"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该药品已过期，是否继续销售？"));
    EXPECT_FALSE(s.hasLines());
    prompt->clear();
    s.setFilterGoods(QStringLiteral("6905"));
    EXPECT_TRUE(prompt->entries.isEmpty());
    EXPECT_TRUE(s.hasLines());
}

TEST_F(TillTest, QuantityBeyondTheBatchSpreadsByEarliestExpiryOrIsRefused)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));  // batch A1 holds 3
    const QString djh = s.gldjh->text();
    const int id = s.currentLineId();

    // The two batches hold 7 together, so 8 cannot be met even by spreading. The refusal comes
    // before anything is written: no second line appears and the first keeps its quantity of 1.
    EXPECT_EQ(changePosLine(s.sale(), id, 12.5, 1, 8), QStringLiteral("库存数量不足，不能出库！"));
    ASSERT_EQ(lines(djh).size(), 1u);
    EXPECT_DOUBLE_EQ(lines(djh)[0].sl, 1);

    // changePosLine() returns the refusal text, and an empty string means that the change was
    // stored. Of the 5 pieces, A1 gives its 3 and a new line takes the other 2 from A2.
    EXPECT_EQ(changePosLine(s.sale(), id, 12, 0.9, 5), QString());
    const auto rows = lines(djh);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ph, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(rows[0].sl, 3);
    EXPECT_EQ(rows[1].ph, QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(rows[1].sl, 2);
    // The extra line takes the edited line's price and rate.
    EXPECT_DOUBLE_EQ(rows[1].dj, 12);
    EXPECT_DOUBLE_EQ(rows[1].dzl, 0.9);
    // The amount comes from the new line's own quantity: 2 x 12 x 0.9 = 21.6.
    EXPECT_NEAR(rows[1].zje, 21.6, 1e-9);

    EXPECT_EQ(changePosLine(s.sale(), id, 0, 1, 1), QStringLiteral("单价必须大于0，请重新输入！"));
    // The normalise functions replace a figure that is out of range with 1, while changePosLine()
    // refuses it. A rate of 1.5 therefore becomes 1 here but is an error there.
    EXPECT_DOUBLE_EQ(normaliseRate(1.5), 1);
    EXPECT_DOUBLE_EQ(normaliseRate(-0.1), 1);
    EXPECT_DOUBLE_EQ(normaliseRate(0.85), 0.85);
    EXPECT_DOUBLE_EQ(normaliseQuantity(-2), 1);
}

// A figure no cashier means is refused and leaves the line as it was: a negative quantity would post
// cash out and take the goods in as a sale.
TEST_F(TillTest, ALineRefusesFiguresNoCashierMeans)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    const int id = s.currentLineId();
    // Comparisons with NaN are false, so a check written as "less than or equal to 0" would let it
    // through. It needs a test of its own.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Each case spoils one figure, except the last: 9e8 and 2 are both allowed, but their product
    // 1.8e9 passes the limit for the amount. A rate that is NaN gets the range message, not the
    // one about an invalid number.
    const struct {
        double p, d, q;
        const char* refusal;
    } cases[] = {
        {12.5, 1, -2, "数量不能为负数！"},       {12.5, 1, 0, "数量必须大于0！"},       {12.5, 1, nan, "数量不是有效的数字！"},
        {12.5, 1, inf, "数量不是有效的数字！"},  {12.5, 1, 1e12, "数量必须小于1000000000！"},
        {1e12, 1, 1, "单价必须小于1000000000！"}, {nan, 1, 1, "单价不是有效的数字！"},
        {12.5, -0.5, 1, "折扣率必须在0到1之间！"}, {12.5, 1.5, 1, "折扣率必须在0到1之间！"}, {12.5, nan, 1, "折扣率必须在0到1之间！"},
        {9e8, 1, 2, "金额必须小于1000000000！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // The cases share one line, so it is read back after each of them; a change that slipped
        // through would otherwise spoil the starting point of the next.
        EXPECT_EQ(changePosLine(s.sale(), id, c.p, c.d, c.q), QString::fromUtf8(c.refusal));
        const auto rows = lines(djh);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].sl, 1);
        EXPECT_NEAR(rows[0].zje, 12.5, 1e-9);
    }
    // The line can still be edited after the refusals: 12.5 x 0.9 x 2 = 22.5.
    EXPECT_EQ(changePosLine(s.sale(), id, 12.5, 0.9, 2), QString());
    EXPECT_NEAR(lines(djh)[0].zje, 22.5, 1e-9);
}

TEST_F(TillTest, ALineInALargerUnitCountsBaseUnitsAndIsNotSpread)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_fzdw=1"));
    // The larger unit has its own barcode and price and counts 10 base units. Scanning it gives a
    // line at 80, the g_sj value, with quantity 1 and a zsl of 10.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_lsj) values ('10000002','箱','6901002X',10,80,90)"));
    execSql(QStringLiteral("update jxc_tkc set t_sl=30 where g_sn='10000002'"));
    batch("10000002", "C2", "2025-06-01", "2029-01", 30);
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002X"));
    const QString djh = s.gldjh->text();
    ASSERT_EQ(lines(djh).size(), 1u);
    EXPECT_DOUBLE_EQ(lines(djh)[0].dj, 80);
    EXPECT_DOUBLE_EQ(lines(djh)[0].zsl, 10);
    const int id = s.currentLineId();
    // 3 boxes are 30 pieces: the batch holds them.
    EXPECT_EQ(changePosLine(s.sale(), id, 80, 1, 3), QString());
    // zsl is the quantity in base units, 3 x 10 = 30, and this is the figure compared with the
    // batch.
    EXPECT_DOUBLE_EQ(lines(djh)[0].zsl, 30);
    // 4 boxes are 40 pieces, more than the batch: refused, although 60 are in stock in all.
    EXPECT_EQ(changePosLine(s.sale(), id, 80, 1, 4), QStringLiteral("库存数量不足，不能出库！"));
    EXPECT_EQ(lines(djh).size(), 1u);
    EXPECT_DOUBLE_EQ(lines(djh)[0].sl, 3);
}

TEST_F(TillTest, AnotherTillsLinesUnderTheNumberMoveTheSaleToANewNumber)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString first = s.gldjh->text();
    // The foreign line differs from the till's in its operator, which is enough for the next scan
    // to see that the number is shared.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,a_name) values (?,'10000001',1,12.5,'cashier2')"), {first});
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString second = s.gldjh->text();
    EXPECT_NE(second, first);
    // The till's earlier line moves along with the new one, so both of its lines stand under the
    // second number and the screen does not list cashier2's.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and a_name='admin'"), {second}), 2);
    EXPECT_EQ(s.Q_Posxs->rowCount(), 2);
}

// The back office approves a sale under the number the till shows, on its own connection and under
// the same operator: the till's next scan moves to a number of its own, and paying books the till's
// line alone; the approved sale keeps its line and stock falls once, for the till's box.
TEST_F(TillTest, ASaleApprovedElsewhereUnderTheTillsNumberKeepsItsLines)
{
    TF_PosMainForm& s = screen();
    const QString shown = s.gldjh->text();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    {
        // The rows are written under the lock for today's sale numbers, the one that guards
        // handing them out. The enclosing block makes the other workstation finish and go away
        // before the till scans.
        OtherWorkstation office(*this, [shown, today](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_status,ls_dhbz,a_name) "
                                     "values (?,'100001','100001',?,8.8,8.8,1,0,'admin')"));
            q.addBindValue(shown);
            q.addBindValue(today);
            if (!q.exec())
                return false;
            // The line bears the same operator name as the till, so the operator cannot tell the
            // two sales apart.
            q.prepare(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_zsl,g_zhxs,a_name,t_ph,t_scrq,t_yxq,t_mjph,"
                                     "ls_dhbz) values (?,'10000002',8.8,1,8.8,1,1,'admin','C1','2025-02-01','2028-01','',0)"));
            q.addBindValue(shown);
            return q.exec() && q.exec(QStringLiteral("update jxc_lsxssp set id2=id"));
        }, djhLockKey(QStringLiteral("XS"), today), 0);
        ASSERT_EQ(office.waitHeld(), QString());
        office.join();
    }
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString till = s.gldjh->text();
    EXPECT_NE(till, shown);
    EXPECT_EQ(s.Q_Posxs->rowCount(), 1);

    // The payment is filled in by hand instead of through the dialog. Number, mark and total must
    // all come from the same running sale, since posting works on the lines they identify.
    PosPayment p;
    p.djh = till;
    p.mark = s.sale().mark;
    p.ckSn = QStringLiteral("100001");
    p.uSn = QStringLiteral("1001");
    p.due = posTotal(s.sale()).toDouble();
    p.amount = p.due;
    // Only the till's line is due. Had the office line been counted as well, the total would be
    // 12.5 + 8.8 = 21.3.
    EXPECT_DOUBLE_EQ(p.due, 12.5);
    const PosPostResult r = postPosSale(p);
    ASSERT_TRUE(r.posted) << r.refusal.toStdString();
    EXPECT_EQ(r.djh, till);
    ASSERT_EQ(lines(shown).size(), 1u);
    EXPECT_EQ(lines(shown)[0].gSn, QStringLiteral("10000002"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=?"), {till}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where g_sn='10000002'")), 0);
    // C1 keeps its 50 because the office line was not posted by this payment, and the other goods
    // go from 7 to 6.
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where t_ph='C1'")).toDouble(), 50);
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select sum(t_sl) from jxc_tkc where g_sn='10000001'")).toDouble(), 6);
}

// The back office's sale entry and the till under one operator and one number: the till's scan
// leaves the entry's line to it, and the entry shown the till's number moves on and never counts,
// takes or discards the till's line.
TEST_F(TillTest, TheSaleEntryAndTheTillKeepTheirOwnLinesUnderOneNumber)
{
    TF_PosMainForm& s = screen();
    const QString shown = s.gldjh->text();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Returns the number the line was really stored under. The inner function must use the n it is
    // given, not number, because docAddLines() may have moved on to another one.
    const auto typeInOffice = [&](const QString& number) {
        return docAddLines(spxsKind(), number, today, [](const QString& n) {
            insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", n}, {"g_sn", "10000002"}, {"ls_dj", 8.8}, {"ls_sl", 1}, {"ls_zje", 8.8},
                                                     {"a_name", "admin"}, {"ls_dhbz", 0}, {"ls_qxsl", 0}});
        });
    };
    // The till shows this number but has no line under it yet, so the entry may keep it.
    EXPECT_EQ(typeInOffice(shown), shown);
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString till = s.gldjh->text();
    EXPECT_NE(till, shown);
    EXPECT_EQ(s.Q_Posxs->rowCount(), 1);
    EXPECT_EQ(docEntryLineCount(spxsKind(), shown), 1);

    const QString office = typeInOffice(till);
    EXPECT_NE(office, till);
    EXPECT_EQ(docEntryLineCount(spxsKind(), till), 0);
    // The discard is aimed at the till's own number on purpose; the till's line and its 12.5 must
    // still be there afterwards.
    docDiscardEntry(spxsKind(), till);
    EXPECT_EQ(posLineCount(s.sale()), 1);
    EXPECT_DOUBLE_EQ(posTotal(s.sale()).toDouble(), 12.5);
}

class TillMemberTest : public TillTest {
protected:
    // Runs the member dialog without showing it: the hook types the card and password and presses
    // OK, posHy() applies the outcome, and the dialog's choice is returned with its refusal text,
    // if there is one. An empty card removes the member. The hook refers to a local of this call,
    // so a test that calls posHy() itself sets its own hook first.
    PosMember choose(TF_PosMainForm& s, const QString& card, const QString& pwd = {})
    {
        PosMember result;
        s.runSeleHy = [&](TF_Posxs_SeleHy& d) {
            d.FormActivate();
            d.tbh->setText(card);
            d.tpwd->setText(pwd);
            const bool ok = d.btnOKClick();
            result = d.chosen;
            return ok;
        };
        s.posHy();
        return result;
    }
};

TEST_F(TillMemberTest, CardPhoneAndPasswordFindTheMemberAndRefusalsChangeNothing)
{
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    member("200002", "HY100002", "100002", 0, {{"hy_status", 0}});
    // The telephone is blanked here and on the next card so that the search by telephone below
    // leads to HY100001 alone.
    member("200003", "HY100003", "100002", 0, {{"hy_dqrq", yesterday}, {"hy_tele", ""}});
    // A card is good through its expiry day: today is accepted, yesterday is refused.
    member("200004", "HY100004", "100002", 0, {{"hy_dqrq", today}, {"hy_tele", ""}, {"hy_mm", hashPassword("8888")}});
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();

    struct Case {
        const char *card, *pwd, *refusal;
    } cases[] = {
        {"HY100002", "", "会员不存在或密码错误，请重新输入！"},  // card disabled
        {"HY100003", "", "该会员已到期，不能使用！"},
        {"HY100004", "1234", "会员不存在或密码错误，请重新输入！"},
        {"HY100009", "", "会员不存在或密码错误，请重新输入！"},
    };
    for (const Case& c : cases) {
        prompt->clear();
        // A disabled card, a wrong password and an unknown card share one message; only the
        // expired card gets its own.
        const PosMember m = choose(s, QLatin1String(c.card), QLatin1String(c.pwd));
        EXPECT_EQ(m.refusal, QString::fromUtf8(c.refusal)) << c.card;
        EXPECT_EQ(prompt->last() ? prompt->last()->text : QString(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(s.hy_bh->text().isEmpty());
        EXPECT_DOUBLE_EQ(lines(djh)[0].dzl, 1) << "a refusal leaves the lines alone";
    }
    EXPECT_EQ(choose(s, QStringLiteral("HY100004"), QStringLiteral("8888")).hyBh, QStringLiteral("HY100004"));
    // The telephone stands for the card.
    EXPECT_EQ(choose(s, QStringLiteral("010-1234")).hyBh, QStringLiteral("HY100001"));
    EXPECT_EQ(s.hy_bh->text(), QStringLiteral("HY100001"));
    EXPECT_EQ(s.memberBalance, QStringLiteral("50"));
    // The member panel joins the key legend rather than replacing it.
    shot(s, QStringLiteral("till-member-and-legend"));
    EXPECT_FALSE(s.RzPanel_Bottom1->isHidden());
    EXPECT_FALSE(s.RzPanel_Bottom->isHidden());
    EXPECT_FALSE(s.RzPanel_Bottom2->isHidden());

    // Enter in the password confirms: the card typed, Enter, the password, Enter.
    bool accepted = false;
    // choose() is not used here because it presses OK itself, and this part must show that Enter
    // in the password field does so.
    s.runSeleHy = [&](TF_Posxs_SeleHy& d) {
        d.FormActivate();
        d.setResult(QDialog::Rejected);  // the dialog is kept: an earlier choice accepted it
        d.tbh->setText(QStringLiteral("HY100004"));
        QTest::keyClick(d.tbh, Qt::Key_Return);
        EXPECT_NE(d.result(), int(QDialog::Accepted)) << "Enter on the card only moves on";
        d.tpwd->setText(QStringLiteral("8888"));
        QTest::keyClick(d.tpwd, Qt::Key_Return);
        accepted = d.result() == QDialog::Accepted;
        return accepted;
    };
    s.posHy();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(s.hy_bh->text(), QStringLiteral("HY100004"));
}

TEST_F(TillMemberTest, TheLevelRateReplacesTheGoodsRateAndRemovingTheMemberRestoresPrices)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));  // own rate 0.8
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    EXPECT_DOUBLE_EQ(lines(djh)[0].dzl, 1) << "a new line without a member is not discounted";
    // A line whose price was changed goes back to the sale price when the member is chosen.
    ASSERT_EQ(changePosLine(s.sale(), s.currentLineId(), 11, 1, 1), QString());

    choose(s, QStringLiteral("HY100001"));
    auto rows = lines(djh);
    // The level rate takes the place of the goods' own 0.8; the two are not multiplied into 0.72.
    EXPECT_DOUBLE_EQ(rows[0].dzl, 0.9);
    EXPECT_DOUBLE_EQ(rows[1].dj, 12.5);
    EXPECT_DOUBLE_EQ(rows[1].dzl, 0.9);
    // The price typed as 11 is gone, so the amount is 12.5 x 0.9 = 11.25.
    EXPECT_NEAR(rows[1].zje, 11.25, 1e-9);
    // Lines added later take the level rate.
    s.setFilterGoods(QStringLiteral("6901001"));
    EXPECT_DOUBLE_EQ(lines(djh)[2].dzl, 0.9);

    choose(s, QString());
    rows = lines(djh);
    // Removing the member puts the goods' own rate on the line, not the 1 it was scanned with: 8.8
    // x 0.8 = 7.04.
    EXPECT_DOUBLE_EQ(rows[0].dzl, 0.8);
    EXPECT_NEAR(rows[0].zje, 7.04, 1e-9);
    EXPECT_DOUBLE_EQ(rows[1].dzl, 1);
    EXPECT_TRUE(s.hy_bh->text().isEmpty());
    EXPECT_TRUE(s.memberBalance.isEmpty());

    // Level rate 1: the goods' own rate applies.
    execSql(QStringLiteral("update jxc_hyfl set hl_zk=1 where hl_sn='100002'"));
    choose(s, QStringLiteral("HY100001"));
    // A level rate of 1 counts as no level discount, so the line falls back to the goods' 0.8
    // rather than to full price.
    EXPECT_DOUBLE_EQ(lines(djh)[0].dzl, 0.8);
}

TEST_F(TillMemberTest, CancelKeepsTheMemberAndAMemberWithoutLevelPaysFullPrice)
{
    // The member's level has no rate to offer, so the rate shown is 1 and the line is charged in
    // full, while the balance of 20 is still loaded.
    member("200005", "HY100005", "999999", 20, {{"hy_tele", ""}});
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    choose(s, QStringLiteral("HY100001"));
    // A false result means the dialog was cancelled. posHy() must then leave the member, the
    // balance and the line rates as they are.
    s.runSeleHy = [](TF_Posxs_SeleHy&) { return false; };
    s.posHy();
    EXPECT_EQ(s.hy_bh->text(), QStringLiteral("HY100001"));
    EXPECT_EQ(s.memberBalance, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(lines(s.gldjh->text())[0].dzl, 0.9);

    const PosMember m = choose(s, QStringLiteral("HY100005"));
    EXPECT_EQ(m.refusal, QString());
    EXPECT_EQ(s.hl_zk->text(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(lines(s.gldjh->text())[0].dzl, 1);
    EXPECT_EQ(s.memberBalance, QStringLiteral("20"));
}

TEST_F(TillTest, ClosingAsksAboutUnsavedLinesThenAboutLeaving)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    // Cancel at the first question ends the closing at once: the question about leaving is not
    // asked and the line stays.
    prompt->answers = {Prompt::Answer::Cancel};
    EXPECT_FALSE(s.FormClose());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("所选商品还未保存，是否保存？")});
    EXPECT_EQ(lines(djh).size(), 1u);

    prompt->clear();
    // No declines to save, Yes confirms leaving. Only then are the lines deleted and the exit
    // logged.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    EXPECT_TRUE(s.FormClose());
    EXPECT_TRUE(lines(djh).empty());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QStringLiteral("退出POS系统")}).toInt(), 1);
}

// A statement left unread on the connection is dropped by the next one; PostgreSQL's driver then
// warns that its results were lost. None on the till's first scan after a year-end, whose sales
// and returns the settlement removes.
TEST_F(TillTest, TheFirstScanAfterAYearEndLeavesNoStatementOpen)
{
    // The message handler is a plain function pointer, so its lambda cannot capture anything; a
    // static list can be reached without that. It is cleared because it outlives a single run of
    // the test.
    static QStringList lost;
    lost.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("results lost")))
            lost << text;
    });
    const int year = QDate::currentDate().year() - 1;
    sell(QStringLiteral("6901001"), 1);
    EXPECT_EQ(settleYear(year, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))), QString());
    // Dropping the form makes screen() build a new one, so the next scan really is the first after
    // the settlement.
    form.reset();
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    EXPECT_EQ(s.Q_Posxs->rowCount(), 1);
    sell(QStringLiteral("6901002"), 1);
    // The earlier handler has to come back before the test ends. Only EXPECT checks stand in
    // between, since a failing ASSERT here would return early and leave the replacement installed.
    qInstallMessageHandler(before);
    EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TillTest, TheTillsLoginLogsTheStartAndACancelledLoginEndsTheProgram)
{
    const QString logged = QStringLiteral("select count(*) from jxc_log where log_note='登录POS系统'");
    // The test builds its own forms because it needs FormShow() to run the login under a hook.
    // After a cancelled login FormShow() returns false and nothing is logged.
    TF_PosMainForm cancelled;
    cancelled.runLogin = [](TF_Login& l) {
        l.FormActivate();
        l.btnCancelClick();
    };
    EXPECT_FALSE(cancelled.FormShow());
    EXPECT_EQ(count(logged), 0);

    TF_PosMainForm s;
    s.runLogin = [](TF_Login& l) {
        // loginMode tells the shared login form that the till is calling. It is set only while the
        // login runs and is empty again once FormShow() returns.
        EXPECT_EQ(loginMode, QStringLiteral("PosLogin"));
        l.FormActivate();
        EXPECT_TRUE(l.btnOKClick());
    };
    EXPECT_TRUE(s.FormShow());
    EXPECT_TRUE(loginMode.isEmpty());
    EXPECT_EQ(count(logged), 1);
    // The till's login writes no row of its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_log")), 1);
}

}  // namespace

namespace {

// After each dialog of the sale screen the code box has the focus, so the next scan lands there.
TEST_F(TillTest, EveryDialogGivesTheFocusBackToTheCodeBox)
{
    TF_PosMainForm& s = screen();
    s.runSeleHy = [](TF_Posxs_SeleHy&) { return false; };
    s.runFk = [](TF_Posxs_Fk&) {};
    s.show();
    s.setFilterGoods(QStringLiteral("6901002"));
    QAction* reprint = nullptr;
    // The menu entry is found by its full text, including the &T mnemonic, so a new caption must
    // be changed here too.
    for (QAction* a : s.PopupMenu_Set->actions())
        if (a->text() == QStringLiteral("补打小票(&T)"))
            reprint = a;
    ASSERT_NE(reprint, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs{
        {"member", [&] { s.FormKeyDown(s.keys.xzhy); }},
        {"payment", [&] { s.FormKeyDown(s.keys.fk); }},
        {"lock", [&] { s.FormKeyDown(s.keys.lockit); }},
        {"reprint", [&] { reprint->trigger(); }},
    };
    for (const auto& [name, open] : dialogs) {
        // The focus is moved to the grid before each dialog; otherwise the code box could still
        // hold it from the round before and the check would prove nothing.
        s.cxGrid2->view()->setFocus();
        ASSERT_NE(s.focusWidget(), s.tbh);
        open();
        EXPECT_EQ(s.focusWidget(), s.tbh) << name;
    }
}

// A stray Esc and a scanner's Enter: both questions answer 否, the till and the sale stay.
TEST_F(TillTest, EscThenEnterLeavesTheTillOpenWithItsSale)
{
    TF_PosMainForm& s = screen();
    s.runFk = [](TF_Posxs_Fk&) { ADD_FAILURE() << "paid"; };
    s.show();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    // Presses Enter on the questions for as long as it is in scope, so it has to exist before Esc
    // is sent.
    const PressEnter enter;
    EXPECT_TRUE(s.FormKeyDown(kVkEsc));
    // Both questions must have No as the default button. No to saving does not discard the sale by
    // itself: the lines go only when leaving is confirmed as well, so the line is still there
    // below.
    EXPECT_EQ(enter.noFirst(), (QStringList{QStringLiteral("所选商品还未保存，是否保存？"), QStringLiteral("是否要退出POS系统？")}));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(lines(djh).size(), 1u);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log where log_note=?"), {QStringLiteral("退出POS系统")}).toInt(), 0);
}

}  // namespace
