/*
 * Tests the rules behind entering, saving and approving a stock transfer. Lines are collected in a
 * basket, jxc_tempspxf2, and confirmTransferBasket moves them to jxc_dbsp under a document number,
 * which may differ from the one shown. saveTransfer adds the head in jxc_kcdbd, and
 * approveStockDoc posts the quantities, after which the lines are closed to change. The steps
 * build on each other, so tests run them in that order and check both what is written and what a
 * refusal leaves untouched.
 */
#include <QDate>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "core/db/dcomm.h"
#include "core/ledger/poststock.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "stock/kcdbrules.h"
#include "tests/support/testdb.h"

namespace {

class KcdbRulesTest : public AdminDbTest {
protected:
    // The settings are globals that some tests change, so they are put back to "0" before each
    // test.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        csDbdj = QStringLiteral("0");
        insertRow(QStringLiteral("jxc_ckxx"), {{"ck_sn", "100003"}, {"ck_name", "分仓库"}, {"ck_asn", "100001,"}});
        insertRow(QStringLiteral("jxc_goods"), {{"g_sn", "10000001"}, {"g_name", "阿莫西林"}, {"dw_name", "盒"}, {"g_pjjj", 10},
                                                {"g_sj", 15}, {"g_kc", 40}, {"gc_sn", "1000"}, {"g_jy", 0}});
        insertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"kc_sl", 40}, {"kc_zsl", 40},
                                               {"kc_cbj", 10}, {"kc_xssl", 0}});
        // Three batches for three purposes. B'2 has a quote in its number and comes first in order
        // of entry, A1 expires first among those with stock, and Z9 expires earlier still but is
        // empty, so it must not be picked.
        for (const auto& [ph, yxq, sl] : {std::tuple{"B'2", "2027-01", 20.0}, std::tuple{"A1", "2026-05", 20.0},
                                          std::tuple{"Z9", "2025-01", 0.0}})
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", "10000001"}, {"ck_sn", "100001"}, {"t_ph", QString::fromUtf8(ph)},
                                                  {"t_yxq", QString::fromUtf8(yxq)}, {"t_scrq", "2024-01-01"}, {"t_mjph", ""},
                                                  {"t_sl", sl}, {"t_jhrq", "2024-02-01"}});
        // A complete head that passes all checks for saving. Tests copy it and change just the
        // field they are about.
        header = {QStringLiteral("100001"), QStringLiteral("主仓库"), QStringLiteral("100003"), QStringLiteral("分仓库"),
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("1001"), QStringLiteral("默认员工"),
                  QStringLiteral("备注")};
    }

    // A valid line at price 10, by default from the batch with the quote. Tests vary the quantity
    // and overwrite single fields.
    TransferLine line(double sl, const QString& ph = QStringLiteral("B'2"), const QString& yxq = QStringLiteral("2027-01"))
    {
        TransferLine l;
        l.gSn = QStringLiteral("10000001");
        l.sl = sl;
        l.dwName = QStringLiteral("盒");
        l.dj = 10;
        l.sj = 15;
        l.ph = ph;
        l.yxq = yxq;
        l.scrq = QStringLiteral("2024-01-01");
        return l;
    }

    // Must match the numbers the rules hand out: "DB", today's date and 10000 plus the serial, so
    // serial 1 ends in 10001.
    QString number(int serial) const
    {
        return QStringLiteral("DB") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QString::number(10000 + serial);
    }

    TransferHeader header;
};

// Each case has one reason to be refused, except the second, which lacks both the employee and the
// source warehouse and so shows that the employee is asked for first.
TEST_F(KcdbRulesTest, SaveChecksComeInOrder)
{
    const struct {
        int lines;
        std::function<void(TransferHeader&)> change;
        const char* refusal;
    } cases[] = {
        {0, [](TransferHeader&) {}, "没有调拨商品，不能保存！"},
        {1, [](TransferHeader& h) { h.uName.clear(); h.ckOutName.clear(); }, "请选择经办人！"},
        {1, [](TransferHeader& h) { h.ckOutName.clear(); }, "请选择调出仓库！"},
        {1, [](TransferHeader& h) { h.ckInName.clear(); }, "请选择调入仓库！"},
        {1, [](TransferHeader& h) { h.ckInName = h.ckOutName; }, "调出仓库与调入仓库不能相同！"},
        {1, [](TransferHeader&) {}, ""},
    };
    for (const auto& c : cases) {
        TransferHeader h = header;
        c.change(h);
        EXPECT_EQ(transferSaveRefusal(c.lines, h), QString::fromUtf8(c.refusal));
    }
}

TEST_F(KcdbRulesTest, EditorRefusesQuantitiesAboveTheBatchInBaseUnits)
{
    // Two boxes of twelve against a batch of 20.
    EXPECT_EQ(transferLineCheck(2, 12, 20).refusal, QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
    EXPECT_EQ(transferLineCheck(2, 1, 20).refusal, QString());
    EXPECT_EQ(transferLineCheck(0, 1, 20).refusal, QStringLiteral("数量必须大于0，重新输入！"));
    EXPECT_EQ(transferLineCheck(1, 1, 0).refusal, QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
    // With "1" the same shortage is no longer a refusal but a question, and the user may go on
    // into negative stock.
    csKc = QStringLiteral("1");
    const LineCheck asked = transferLineCheck(2, 12, 20);
    EXPECT_EQ(asked.refusal, QString());
    EXPECT_EQ(asked.question, QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"));
}

// The basket goes to the entry under the shown number; a goods is refused a second time; quick add
// takes the batch that expires first; the batch reaches the line exactly as its stock row has it.
TEST_F(KcdbRulesTest, BasketBecomesTheEntrysLinesWithTheBatchVerbatim)
{
    const QString shown = number(1);
    addTransferBasketRow(line(3));
    // Nothing has been confirmed yet, so the goods is found in the basket. The same question
    // further down finds it among the document's lines, when the basket is already empty.
    EXPECT_EQ(transferDuplicateRefusal(shown, QStringLiteral("10000001")),
              QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    EXPECT_EQ(confirmTransferBasket(shown, header.date, false), shown);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")).toInt(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_dbsp where gl_djh=?"), {shown}), QStringLiteral("B'2"));
    // 3 at a price of 10.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select db_zje from jxc_dbsp where gl_djh=?"), {shown}).toDouble(), 30, 1e-9);
    EXPECT_FALSE(transferDuplicateRefusal(shown, QStringLiteral("10000001")).isEmpty());

    // Z9 would expire first but holds 0, so A1 of 2026-05 is taken ahead of B'2 of 2027-01.
    quickAddTransfer(QStringLiteral("10000001"), QStringLiteral("100001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph from jxc_tempspxf2")), QStringLiteral("A1"));

    // The batch with a quote in it is found again at approval: it is not reported short.
    ASSERT_EQ(saveTransfer(shown, docEntryFigures(transferKind(), shown), header), shown);
    const DocOutcome o = approveStockDoc(transferPosting(), shown);
    ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    // The batch held 20 and gave 3. Had the quote been altered on the way, the batch would not
    // have been matched.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where ck_sn='100001' and t_ph=?"), {QStringLiteral("B'2")})
                    .toDouble(),
                17, 1e-9);
}

TEST_F(KcdbRulesTest, AnotherOperatorsLinesUnderTheShownNumberSendTheNewLinesToAFreshNumber)
{
    const QString shown = number(1);
    // Lines without a saved head: another operator is still entering a document under the same
    // number.
    insertRow(QStringLiteral("jxc_dbsp"), {{"gl_djh", shown}, {"g_sn", "10000001"}, {"db_sl", 1}, {"db_zsl", 1}, {"a_name", "other"}});
    addTransferBasketRow(line(1));
    const QString used = confirmTransferBasket(shown, header.date, false);
    // A caller must carry on with the number returned. Staying with the one shown would mix this
    // line with the other operator's.
    EXPECT_EQ(used, number(2));
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_dbsp where gl_djh=?"), {used}), QStringLiteral("admin"));
    EXPECT_EQ(saveTransfer(used, docEntryFigures(transferKind(), used), header), used);
    // One line, not two: the other operator's line stays under the old number.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {used}).toInt(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加未审核库存调拨单") + used + QStringLiteral("，共1种商品"));
}

TEST_F(KcdbRulesTest, SavingWithDirectApprovalPostsOrLeavesNothing)
{
    // With "1" saving also approves, so status 1 and the stock in the target warehouse are there
    // without a separate call.
    csShdj = QStringLiteral("1");
    const QString shown = number(1);
    addTransferBasketRow(line(3));
    confirmTransferBasket(shown, header.date, false);
    ASSERT_EQ(saveTransfer(shown, docEntryFigures(transferKind(), shown), header), shown);
    EXPECT_EQ(getSqlValue(QStringLiteral("select db_status from jxc_kcdbd where gl_djh=?"), {shown}).toInt(), 1);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100003'")).toDouble(), 3,
                1e-9);

    // A target warehouse deleted meanwhile: the approval is refused and the save with it.
    const QString next = number(2);
    addTransferBasketRow(line(1));
    confirmTransferBasket(next, header.date, false);
    // The name is filled in and differs from the source, so the checks for saving pass and it is
    // the approval that fails on the unknown code 100009.
    TransferHeader gone = header;
    gone.ckIn = QStringLiteral("100009");
    gone.ckInName = QStringLiteral("旧仓库");
    EXPECT_THROW(saveTransfer(next, docEntryFigures(transferKind(), next), gone), DbError);
    // The head must not outlast the failed approval, but the line entered before stays, so the
    // operator can correct the warehouse and save again.
    EXPECT_FALSE(getSqlVariant(QStringLiteral("select 1 from jxc_kcdbd where gl_djh=?"), {next}).isValid());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {next}).toInt(), 1);
}

TEST_F(KcdbRulesTest, PendingLinesCannotChangeOnceTheDocumentIsApproved)
{
    const QString shown = number(1);
    addTransferBasketRow(line(3));
    confirmTransferBasket(shown, header.date, false);
    saveTransfer(shown, docEntryFigures(transferKind(), shown), header);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_dbsp where gl_djh=?"), {shown}).toLongLong();
    // Allowed as long as the document is pending. It also sets the 4 that the checks at the end
    // look for.
    updateTransferLine(id, line(4), shown);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select db_sl from jxc_dbsp where id=?"), {id}).toDouble(), 4, 1e-9);

    ASSERT_EQ(approveStockDoc(transferPosting(), shown).result, DocResult::Done);
    EXPECT_THROW(updateTransferLine(id, line(5), shown), DbError);
    // The basket is not tied to a document, so adding to it still works; the refusal comes when it
    // is confirmed into the approved one.
    addTransferBasketRow(line(1));
    EXPECT_THROW(confirmTransferBasket(shown, header.date, true), DbError);
    // The 4 from before approval and a single line show that neither refused call left anything
    // behind.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select db_sl from jxc_dbsp where id=?"), {id}).toDouble(), 4, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {shown}).toInt(), 1);
}

// A figure no clerk means is refused by the editor's check and by every writer of a line, the
// basket's and a pending document's alike, and what they held stays.
TEST_F(KcdbRulesTest, AFigureNoClerkMeansIsRefusedAndNeverWritten)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Each slip has one message. NaN needs a test of its own because it compares false with any
    // limit. In the last case quantity and price are each within bounds, but 1e5 × 1e5 = 1e10 is
    // too large as an amount. For a quantity or price of 1e12 the message names that figure and
    // not the amount it leads to.
    const struct {
        double sl, dj;
        const char* refusal;
    } slips[] = {
        {0, 10, "数量必须大于0，重新输入！"},   {-2, 10, "数量必须大于0，重新输入！"},   {nan, 10, "数量不是有效的数字！"},
        {1e12, 10, "数量必须小于1000000000！"}, {1, -5, "单价不能为负数！"},            {1, inf, "单价不是有效的数字！"},
        {1, 1e12, "单价必须小于1000000000！"},  {1e5, 1e5, "金额必须小于1000000000！"},
    };
    const QString shown = number(1);
    addTransferBasketRow(line(3));
    confirmTransferBasket(shown, header.date, false);
    saveTransfer(shown, docEntryFigures(transferKind(), shown), header);
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_dbsp where gl_djh=?"), {shown}).toLongLong();
    addTransferBasketRow(line(2));
    // Confirming emptied the basket, so the greatest id belongs to the line of 2 just added. With
    // it and the pending line, both update calls have an existing row they could spoil.
    const qint64 row = getSqlValue(QStringLiteral("select max(id) from jxc_tempspxf2")).toLongLong();
    for (const auto& c : slips) {
        TransferLine l = line(c.sl);
        l.dj = c.dj;
        EXPECT_EQ(transferLineRefusal(l), QString::fromUtf8(c.refusal)) << c.sl << " at " << c.dj;
        EXPECT_THROW(addTransferBasketRow(l), DbError) << c.sl << " at " << c.dj;
        EXPECT_THROW(updateTransferBasketRow(row, l), DbError) << c.sl << " at " << c.dj;
        EXPECT_THROW(updateTransferLine(id, l, shown), DbError) << c.sl << " at " << c.dj;
    }
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")).toInt(), 1);
    // Quantity and price are checked together, since a slip may be in either one. The pending line
    // is checked in the same way for 3 at 10.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2 where ts_sl=2 and ts_dj=10")).toInt(), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dbsp where id=? and db_sl=3 and db_dj=10"), {id}).toInt(), 1);
    // An ordinary line passes, so the refusals above are due to the figures and not to the rest of
    // the line.
    EXPECT_EQ(transferLineRefusal(line(1)), QString());
}

}  // namespace
