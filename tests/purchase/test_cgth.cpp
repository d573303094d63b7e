/*
 * Runs the purchase return and source import dialogs against a real database schema and checks
 * both what they show and what they store. The two fixtures seed known stock, an order and a plan;
 * each test sets the policy switches it depends on, drives a dialog or calls a rule function
 * directly, then reads the tables back with SQL. Dialogs that would block are intercepted by a
 * handler that fills them in and returns their result, and message boxes are answered from a
 * prepared list. Lines move from a picker's basket or a source document into an entry number, are
 * saved as a pending document, and are posted on approval. Many expected figures follow from the
 * seeded quantities and prices, so changing a seed means recomputing them.
 */
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/comm.h"
#include "core/formats.h"
#include "core/ui/user2.h"
#include "masterdata/masterdata.h"
#include "masterdata/user_sele.h"
#include "purchase/cgjh_sele.h"
#include "purchase/cgth_add.h"
#include "purchase/cgth_sele.h"
#include "purchase/cgth_zdth_search.h"
#include "purchase/cgthrules.h"
#include "purchase/cgplan.h"
#include "purchase/importsource.h"
#include "sales/spxs.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/shots.h"

// Purchase returns gathered through the return picker and line editor, and the dialogs of
// purchasing shared with other windows: plan and order import, staff picker, advanced search.

namespace {

using Answer = Prompt::Answer;

// Seeds one batch of one product so that the stock limits in the tests are round figures: 20
// boxes, or two cases of ten. The stock row, the goods total and the batch row all say 20 and must
// stay in step, because the approval test expects the stock row and the batch to fall together.
class CgthTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the inserts and updates below build on
        // its database and its goods rows.
        PurchaseTest::SetUp();
        // These three switches start from a fixed value in each test. csKc is not among them, so a
        // test whose result depends on the negative stock rule sets it itself.
        csTax = csCgdj = csCt = QStringLiteral("0");
        // 20 boxes of 10000001 in batch P1 of the main warehouse; a case holds 10 boxes.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 20, 20, 5, 0)"));
        execSql(QStringLiteral("update jxc_goods set g_kc=20, g_pjjj=5, g_cgpl=3 where g_sn='10000001'"));
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                               "values ('10000001', '100001', 'P1', '2027-06', '2025-06-01', 'M1', 20, '2025-01-01')"));
        // The case carries its own prices of 50, ten times the box price of 5, so an amount
        // computed with the wrong unit's price shows up as a factor of ten.
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm, g_pjjj, g_scjj, g_jj) "
                               "values ('10000001', '箱', 10, '6901009', 50, 50, 50)"));
    }

    // Builds the hand-over for a line of the entry numbered djh. Supplier and warehouse share the
    // code 100001, so one value fills both fields; a test using this helper cannot tell the two
    // apart if they are swapped.
    HandOff entryHandOff(const QString& djh)
    {
        HandOff h;
        h.tab = DocTab::Entry;
        h.djh = djh;
        h.date = today;
        h.ckSn = h.partnerSn = QStringLiteral("100001");
        return h;
    }
    int rows(const QString& table, const QString& where = QStringLiteral("1=1")) { return count(table, where); }
};

// One editor instance goes through a table of inputs, each with the message it must raise and
// whether a basket row may result. Reusing the editor means every case has to set unit, quantity
// and batch again, or it would inherit them from the case before.
TEST_F(CgthTest, LineEditorChecksQuantityBatchStockInBaseUnitsAndTheBatch)
{
    csFzdw = QStringLiteral("1");
    TF_Cgth_Sele e;
    e.handOff = entryHandOff(QStringLiteral("CT1"));
    e.handOff.goodsSn = QStringLiteral("10000001");
    e.handOff.target = LineTarget::NewBasketRow;
    e.FormActivate();
    // The newest batch with stock is taken: quantity 1, its stock shown.
    EXPECT_EQ(e.tph->text(), QStringLiteral("P1"));
    EXPECT_NEAR(e.batchStock(), 20, 1e-9);
    EXPECT_NEAR(e.calc().q, 1, 1e-9);

    // One row of the table: the inputs, the scripted answer and the outcome. When asked is false
    // and a message is given, the editor refuses outright and the answer is not used; when asked
    // is true, the answer decides whether the row is written.
    struct Case {
        const char* what;
        QString csKc;
        int unit;  // 0 box, 1 case of ten
        double quantity;
        const char* batch;
        Prompt::Answer answer;
        QString message;  // shown, or asked when `asked`
        bool asked, written;
    };
    const QString over = QStringLiteral("库存数量小于退货数量，不能退货！");
    const QString ask = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");
    // Quantities are compared in boxes: 3 cases x 10 = 30, which exceeds 20, so csKc 0 refuses and
    // csKc 1 asks. Exactly 20 boxes passes without a message, which fixes the limit as inclusive.
    // The row answered Yes must stay last, because the checks after the loop read the basket row
    // it leaves behind.
    const Case cases[] = {
        {"zero", QStringLiteral("0"), 0, 0, "P1", Prompt::Answer::Yes, QStringLiteral("数量不能为0或负数！"), false, false},
        {"3 cases are 30 boxes: refused", QStringLiteral("0"), 1, 3, "P1", Prompt::Answer::Yes, over, false, false},
        {"asked, No", QStringLiteral("1"), 1, 3, "P1", Prompt::Answer::No, ask, true, false},
        {"unknown batch", QStringLiteral("0"), 0, 2, "P9", Prompt::Answer::Yes,
         QStringLiteral("批号不存在或批号与有效期、生产日期不匹配！"), false, false},
        {"20 boxes", QStringLiteral("0"), 0, 20, "P1", Prompt::Answer::Yes, {}, false, true},
        {"asked, Yes", QStringLiteral("1"), 1, 3, "P1", Prompt::Answer::Yes, ask, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the basket and the recorded prompts before each case lets the checks below
        // expect exactly one row or none, and exactly one message or none.
        execSql(QStringLiteral("delete from jxc_tempspxf2"));
        prompt->clear();
        prompt->answers = {c.answer};
        csKc = c.csKc;
        e.chooseUnit(c.unit);
        e.typeQuantity(c.quantity);
        e.tph->setText(QLatin1String(c.batch));
        EXPECT_EQ(e.btnOKClick(), c.written);
        EXPECT_EQ(prompt->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (c.asked) {
            EXPECT_EQ(prompt->last()->title, QStringLiteral("信息提醒"));
        }
        EXPECT_EQ(rows(QStringLiteral("jxc_tempspxf2")), c.written ? 1 : 0);
    }
    // The last row: three cases of the batch, thirty boxes, at the case price.
    EXPECT_NEAR(number(QStringLiteral("select ts_zsl from jxc_tempspxf2")), 30, 1e-9);
    // The row keeps the chosen unit: 3 cases at 50 give 150, while ts_zsl holds the same quantity
    // as 30 boxes. Pricing the 30 boxes at 50 would give 1500.
    EXPECT_NEAR(number(QStringLiteral("select ts_zhdj from jxc_tempspxf2")), 10, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select ts_zje from jxc_tempspxf2")), 150, 1e-9);
    // Only the batch number was typed, yet expiry, production date and M1 must match the seeded
    // batch row, so the editor has to carry those along with the number.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph || '/' || t_yxq || '/' || t_mjph || '/' || t_scrq || '/' || dw_name from jxc_tempspxf2")),
              QStringLiteral("P1/2027-06/M1/2025-06-01/箱"));
}

// Follows one return from the picker's basket to the posted stock: pick the goods, copy the basket
// into the entry, edit the copied line, add a header, approve. Each stage reads rows written by
// the one before, so the order of the blocks matters.
TEST_F(CgthTest, PickerAndEditorGatherAReturnWhoseApprovalPostsAndMarksItsNotice)
{
    const QString djh = getNewDjh(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("CT"));
    TF_Cgth_Add picker;
    picker.handOff = entryHandOff(djh);
    // Stands in for showing the line editor: it activates the dialog itself, enters 4 at a price
    // of 6 and turns the result of btnOKClick into the dialog code the picker waits for. A dialog
    // of another type is rejected, so an unexpected window adds no line.
    picker.runModal = [](QDialog& d) {
        auto* e = dynamic_cast<TF_Cgth_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->FormActivate();
        e->typeQuantity(4);
        e->typePrice(6);
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    picker.FormActivate();
    // Only goods with stock in the warehouse are offered while negative stock is off.
    csKc = QStringLiteral("0");
    // The switch changed after FormActivate had already run, so the lists have to be built again
    // before the goods count reflects it.
    picker.buildLists();
    ASSERT_EQ(picker.Q_Goods.rowCount(), 1);
    picker.gridGoods->view()->selectRow(0);
    EXPECT_TRUE(picker.addCurrentGoods());
    // Adding the same goods a second time must fail with a message and leave the basket as it was;
    // the single copied line checked below confirms that no duplicate got through.
    EXPECT_FALSE(picker.addCurrentGoods());
    EXPECT_EQ(prompt->texts(), QStringList{pickedTwiceText()});
    EXPECT_TRUE(picker.btnOKClick());
    EXPECT_EQ(picker.copiedLines, 1);
    EXPECT_EQ(picker.handOff.djh, djh);
    // Confirming moves the lines: one arrives under the entry number and the basket is left empty,
    // so a later confirmation has nothing to copy again.
    EXPECT_EQ(picker.basketCount(), 0);

    // The editor on the line of the entry rewrites it in place.
    TF_Cgth_Sele e;
    e.handOff = entryHandOff(djh);
    e.handOff.goodsSn = QStringLiteral("10000001");
    e.handOff.target = LineTarget::EntryLine;
    // With EntryLine as target the editor works on an existing row, so it needs that row's id;
    // goods and entry number alone would not identify it if the goods stood on two lines.
    e.handOff.rowId = getSqlValue(QStringLiteral("select id from jxc_thsp where gl_djh=?"), {djh}).toLongLong();
    e.FormActivate();
    EXPECT_NEAR(e.calc().q, 4, 1e-9);
    // The entry line of 4 has not been posted, so the batch still shows its full 20. An entered
    // line reserves nothing until the approval.
    EXPECT_NEAR(e.batchStock(), 20, 1e-9);
    e.typeQuantity(5);
    e.typeTaxRate(10);
    ASSERT_TRUE(e.btnOKClick());
    // Quantity 5 at 6 gives 30 before tax, 10 percent of that is 3, and the total is 33. The
    // replace strips the six zero decimals from the database's number text so that whole figures
    // can be compared as plain strings.
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_sl || '/' || th_zsl || '/' || th_je || '/' || th_taxje || '/' || th_zje || '/' || t_ph "
                                         "from jxc_thsp where gl_djh=?"), {djh})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("5/5/30/3/33/P1"));
    // Puts the line back to 4 without tax, which makes it worth 24. The header inserted below and
    // the posted amounts checked after approval rely on that figure.
    e.typeQuantity(4);
    e.typeTaxRate(0);
    ASSERT_TRUE(e.btnOKClick());

    // The return window saves the header; the line came from a return notice.
    execSql(QStringLiteral("insert into jxc_thtzsp (gl_djh, g_sn, id2, t_sele) values ('TT1', '10000001', 7, 0), ('TT1', '10000001', 8, 0)"));
    // Ties the line to row 7 of the notice through gl_djh2 and id2. Row 8 has the same goods in
    // the same notice, so approval can mark the right row only by using id2 and not by matching
    // the goods.
    execSql(QStringLiteral("update jxc_thsp set gl_djh2='TT1', id2=7 where gl_djh=?"), {djh});
    insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", djh}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                          {"th_thrq", today}, {"th_yfje", -24}, {"th_sfje", -24}, {"th_jsfs", 1},
                                          {"th_kmmc", "现金"}, {"th_status", 0}, {"a_name", "admin"}, {"th_note", ""}});
    // Approval posts a return as a negative movement: -4 pieces and -24 in the goods list, and 20
    // - 4 = 16 in both the batch and the stock row. The goods' g_cgpl goes from 3 to 2, and the
    // notice row with id2 7 is marked while row 8 stays open.
    ASSERT_EQ(approveCgth(djh), DocResult::Done);
    EXPECT_NEAR(number(QStringLiteral("select gl_sl from jxc_goodslist where gl_djh=? and gl_flag='ct'"), {djh}), -4, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select gl_je from jxc_goodslist where gl_djh=?"), {djh}), -24, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='P1'")), 16, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 16, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select g_cgpl from jxc_goods where g_sn='10000001'")), 2, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_sele from jxc_thtzsp where id2=7")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_sele from jxc_thtzsp where id2=8")), QStringLiteral("0"));
}

// Two switches shape the list. csCt chooses between goods judged by their first-business state and
// goods this supplier delivered to this warehouse; csKc 0 additionally drops goods without stock.
// The test changes one condition at a time, so each difference in the list has a single cause.
TEST_F(CgthTest, PickerListsByDeliveryOrFirstBusinessAndQuickAddTakesTheEarliestExpiry)
{
    // 10000002 has a stock row but none in stock; it was never delivered by this supplier.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000002', '100001', 0, 0, 7, 0)"));
    // Runs the picker's query without its window and returns the goods numbers in list order. The
    // query must be executed with the parameters built alongside its text, and finish releases the
    // result before the shared helper is used again.
    auto offered = [](const QString& classSn = QString(), const QString& orderBy = {}, bool descending = false) {
        const PickerQuery q = returnPickerGoodsQuery(QStringLiteral("100001"), QStringLiteral("100001"), classSn, {}, orderBy, descending);
        QStringList goods;
        QSqlQuery& r = openSelect(q.sql, q.params);
        while (r.next())
            goods << r.value(0).toString();
        r.finish();
        return goods;
    };
    csCt = QStringLiteral("0");
    csKc = QStringLiteral("1");
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("10000002"), QStringLiteral("10000001")}));
    EXPECT_EQ(offered({}, QStringLiteral("kc_sl"), true), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));
    // A sort text that is not a plain column name yields the same order as no sort text at all, so
    // the picker falls back to its default order instead of passing the text into the query.
    EXPECT_EQ(offered({}, QStringLiteral("kc_sl; drop table jxc_goods")), (QStringList{QStringLiteral("10000002"), QStringLiteral("10000001")}));
    csKc = QStringLiteral("0");
    EXPECT_EQ(offered(), QStringList{QStringLiteral("10000001")});
    EXPECT_EQ(offered(QStringLiteral("9999")), QStringList{});
    // Under first-business control without approval it is not offered.
    execSql(QStringLiteral("update jxc_goods set g_sykz=1, g_chk=0 where g_sn='10000001'"));
    // The product has 20 in stock and was offered a moment ago; g_sykz 1 together with g_chk 0 is
    // enough to remove it.
    EXPECT_EQ(offered(), QStringList{});
    // By delivery: whatever the first-business state, only goods this supplier brought here.
    csCt = QStringLiteral("1");
    csKc = QStringLiteral("1");
    EXPECT_EQ(offered(), QStringList{});
    // The receipt is inserted with status 0, so one that is still pending already counts as a
    // delivery. The goods keep the unapproved first-business state set above and are offered all
    // the same.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_status) values ('CJ1', '100001', '100001', 0)"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn) values ('CJ1', '10000001')"));
    EXPECT_EQ(offered(), QStringList{QStringLiteral("10000001")});

    // With P1 from SetUp there are now three batches. PX expires first, in 2025-01, but holds
    // nothing; P0 expires in 2026-01 and holds 2; P1 lasts until 2027-06. Quick add has to pass
    // over the empty PX and take P0, so sorting by expiry alone would not do.
    execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                           "values ('10000001', '100001', 'P0', '2026-01', '2024-01-01', '', 2, '2025-01-01'), "
                           "('10000001', '100001', 'PX', '2025-01', '2023-01-01', '', 0, '2025-01-01')"));
    quickAddReturnBasket(QStringLiteral("10000001"), QStringLiteral("100001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph || '/' || t_yxq from jxc_tempspxf2")), QStringLiteral("P0/2026-01"));
    // Adding quantity and tax into one number checks two fields at once: the sum is 1 for the
    // default quantity of one with no tax. The price of 5 agrees with the purchase price seeded
    // for the goods.
    EXPECT_NEAR(number(QStringLiteral("select ts_sl + ts_tax from jxc_tempspxf2")), 1, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select ts_dj from jxc_tempspxf2")), 5, 1e-9);
}

// ---- Plan and order import ----

// Saving a return checks the warehouse's stock rows and batches, stores the amounts negated and
// marks the receipt it was made from by the number saved; re-dating carries that mark along, so
// deleting the pending return gives the receipt back.
TEST_F(CgthTest, SaveChecksStockAndTheWholeReceiptMarkFollowsTheReturn)
{
    execSql(QStringLiteral("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, j_th, j_dhdid) "
                           "values ('CJ2501011001', '100001', '100001', '2025-01-01', 1, 0, '')"));
    const QString djh = getNewDjh(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("CT"));
    // Writes an entry line directly, bypassing the editor and its own stock check, so that a
    // quantity above the stock can reach the check made on saving.
    auto line = [&](const QString& gSn, double sl) {
        insertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", djh}, {"g_sn", gSn}, {"th_dj", 6}, {"th_sl", sl}, {"th_zsl", sl}, {"th_zje", 6 * sl},
                                               {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2025-06-01"}, {"t_mjph", "M1"},
                                               {"a_name", adminName}, {"g_zhxs", 1}, {"th_dzl", 1}});
    };
    line(QStringLiteral("10000001"), 25);
    csKc = QStringLiteral("0");
    // 25 against a batch of 20 is a plain refusal while csKc is 0: question is false, so there is
    // nothing to answer. An empty text, as after the update to 4, means that saving may go ahead.
    StockNotice n = cgthSaveStockNotice(djh, QStringLiteral("100001"));
    EXPECT_FALSE(n.question);
    EXPECT_TRUE(n.text.endsWith(QStringLiteral("不能退货！"))) << n.text.toStdString();
    execSql(QStringLiteral("update jxc_thsp set th_sl=4, th_zsl=4, th_zje=24 where gl_djh=?"), {djh});
    EXPECT_EQ(cgthSaveStockNotice(djh, QStringLiteral("100001")).text, QString());
    // This product brings a differently worded message that names the goods, because the
    // warehouse's stock is short and not just one batch. Under csKc 1 the same shortage turns into
    // a question the user may accept.
    line(QStringLiteral("10000002"), 1);
    EXPECT_EQ(cgthSaveStockNotice(djh, QStringLiteral("100001")).text,
              QStringLiteral("当前仓库中商品‘板蓝根颗粒’库存不足，\r\n\r\n不能退货。"));
    csKc = QStringLiteral("1");
    EXPECT_TRUE(cgthSaveStockNotice(djh, QStringLiteral("100001")).question);
    // The short line has to go before saving, so that the entry holds only the 4 pieces worth 24
    // that the header below states.
    execSql(QStringLiteral("delete from jxc_thsp where g_sn='10000002'"));

    // The header carries positive amounts, the way they are entered; saveCgth turns them round, so
    // 24 and 20 are stored as -24 and -20. Negating them here as well would store the return as a
    // purchase.
    CgthHeader h;
    h.partnerSn = h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today;
    h.yfje = 24;
    h.sfje = 20;
    h.kmmc = QStringLiteral("现金");
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_dhdid from jxc_jhd where j_sn='CJ2501011001'")), QString());
    // saveCgth returns the number the return was stored under, and everything afterwards uses that
    // value instead of the entry number it was called with. The receipt's j_dhdid must hold the
    // returned number too, or the link between the two would break.
    const QString saved = saveCgth(djh, docEntryFigures(cgthKind(), djh), h, false, QStringLiteral("CJ2501011001"));
    EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {saved}), -24, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select th_sfje from jxc_thd where gl_djh=?"), {saved}), -20, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_jsfs || '/' || th_status || '/' || th_qk from jxc_thd where gl_djh=?"), {saved}),
              QStringLiteral("1/0/0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_th || '/' || j_dhdid from jxc_jhd where j_sn='CJ2501011001'")),
              QStringLiteral("1/") + saved);

    // The function fills p while it builds the text, so the list must be created before the query
    // is run, and the two must be passed on together.
    QVariantList p;
    const QString list = cgthPendingListSql(QStringLiteral("全部供货商"), saved, &p);
    EXPECT_EQ(getSqlValue(list, p), saved);

    // Re-dating gives the return a new number made from the date: 2025-02-03 becomes the prefix
    // CT250203. Any reference by the old number must move with it, which is why the receipt's mark
    // is read again here.
    const QString moved = redatePendingCgth(saved, getNewDjhByDate(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT"),
                                                                   QStringLiteral("2025-02-03")),
                                            QStringLiteral("2025-02-03"));
    EXPECT_TRUE(moved.startsWith(QStringLiteral("CT250203")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_dhdid from jxc_jhd where j_sn='CJ2501011001'")), moved);
    deletePendingCgth(moved);
    // Deleting clears both parts of the mark, the flag j_th and the number j_dhdid, and removes
    // the lines as well. A flag left at 1 would keep the receipt looking returned with no return
    // behind it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_th || '/' || j_dhdid from jxc_jhd where j_sn='CJ2501011001'")), QStringLiteral("0/"));
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {moved}), 0);
}

// "审核全部" approves each pending return whose batches hold its quantities and reports the one
// that is short, which stays pending.
TEST_F(CgthTest, ApproveAllPostsTheReturnsWhoseBatchesSufficeAndReportsTheRest)
{
    csKc = QStringLiteral("0");
    QStringList numbers;
    // Both returns draw on the same batch of 20. The first takes 4 and leaves 16; the second wants
    // 30, which would not fit even in the untouched batch, so the result does not depend on the
    // order of approval.
    for (double sl : {4.0, 30.0}) {
        const QString djh = getNewDjh(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("CT"));
        insertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", djh}, {"g_sn", "10000001"}, {"th_dj", 6}, {"th_sl", sl}, {"th_zsl", sl},
                                               {"th_zje", 6 * sl}, {"t_ph", "P1"}, {"t_yxq", "2027-06"}, {"t_scrq", "2025-06-01"},
                                               {"t_mjph", "M1"}, {"a_name", adminName}, {"g_zhxs", 1}, {"th_dzl", 1}});
        CgthHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today;
        h.yfje = h.sfje = 6 * sl;
        h.kmmc = QStringLiteral("现金");
        numbers << saveCgth(djh, docEntryFigures(cgthKind(), djh), h, false);
    }
    EXPECT_EQ(getSqlValue(cgthPendingLinesSql(), {numbers[1]}), numbers[1]);
    // The callback answers true whatever it is asked, so the stock shortage is what holds back the
    // second return. One failure must not undo the other approval: one document is counted, one
    // message is returned, and the batch ends at 16.
    const ApproveAllOutcome o = approveAllDocuments(cgthKind(), numbers, [](const QString&) { return true; });
    EXPECT_EQ(o.approved, 1);
    ASSERT_EQ(o.messages.size(), 1);
    EXPECT_TRUE(o.messages[0].text.endsWith(QStringLiteral("不能退货！"))) << o.messages[0].text.toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {numbers[0]}), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {numbers[1]}), QStringLiteral("0"));
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='P1'")), 16, 1e-9);
}

// Seeds an order CD1 worth 90, made of an open line of 55 and a taken line of 35, and a plan CP1
// with one open line of 14. Since the open part differs from the order's total, a test can tell
// whether an import added up the copied lines or took over the header amount.
class ImportTest : public PurchaseTest {
protected:
    // An approved order of two lines, the second already taken by an earlier receipt.
    void SetUp() override
    {
        PurchaseTest::SetUp();
        execSql(QStringLiteral("insert into jxc_cgd (gl_djh, ghs_sn, ck_sn, u_sn, cg_rq, cg_yfje, cg_note, cg_status, cg_jsfs, a_name) "
                               "values ('CD1', '100001', '100001', '1001', '2025-01-01', 90, '订单备注', 1, 1, 'admin')"));
        execSql(QStringLiteral("insert into jxc_cgsp (gl_djh, g_sn, cg_sl, cg_zsl, cg_dj, cg_je, cg_zje, cg_dzl, cg_tax, cg_taxdj, cg_taxje, "
                               "cg_sele, id3, g_zhxs, dw_name, a_name) values ('CD1', '10000001', 10, 10, 5.5, 55, 55, 1, 0, 5.5, 0, 0, 11, "
                               "1, '盒', '采购员'), ('CD1', '10000002', 5, 5, 7, 35, 35, 1, 0, 7, 0, 1, 12, 1, '盒', '采购员')"));
        execSql(QStringLiteral("insert into jxc_cgplan (gl_djh, ghs_sn, ck_sn, u_sn, cp_rq, cp_yfje, cp_note, cp_status, cp_jsfs, a_name) "
                               "values ('CP1', '100001', '100001', '1001', '2025-01-01', 14, '计划', 1, 0, 'admin')"));
        execSql(QStringLiteral("insert into jxc_cgplansp (gl_djh, g_sn, cp_sl, cp_zsl, cp_dj, cp_je, cp_zje, cp_dzl, cp_tax, cp_taxdj, "
                               "cp_taxje, cp_sele, cp_sele2, id3, g_zhxs, dw_name, a_name) values ('CP1', '10000002', 2, 2, 7, 14, 14, 1, 0, "
                               "7, 0, 0, 0, 21, 1, '盒', 'admin')"));
    }
    // The import dialogs answered by choosing `source`.
    void choose(const QString& source)
    {
        // The source is captured by value because the handler runs later, when an import click
        // opens the picker, after choose has returned. Calling choose again replaces the handler,
        // which lets one test import from two sources in turn.
        answer = [source](QDialog& d) {
            auto* i = dynamic_cast<SourcePicker*>(&d);
            if (!i)
                return int(QDialog::Rejected);
            i->FormActivate();
            i->selectSource(source);
            return i->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    // Reads the lines stored under the open receipt window's number in the order they were added,
    // so an import's effect is judged by the table and not by the grid.
    QStringList entryGoods()
    {
        QStringList goods;
        QSqlQuery& q = openSelect(QStringLiteral("select g_sn from jxc_jhsp where j_sn=? order by id"), {window->number()});
        while (q.next())
            goods << q.value(0).toString();
        q.finish();
        return goods;
    }
    // Lists the document numbers a source picker would offer for this kind of take. An empty
    // result means that no source with an open line matches, which is how tests see that an order
    // is used up.
    QStringList sources(const SourceTake& take, const QString& key = {})
    {
        QVariantList params;
        QStringList found;
        QSqlQuery& q = openSelect(sourceListSql(take, QStringLiteral("-1"), key, &params), params);
        while (q.next())
            found << q.value(0).toString();
        q.finish();
        return found;
    }
    // A pending receipt of the order's open lines, saved under its own number.
    QString pendingReceipt()
    {
        const SourceTaken t = copySourceLines(orderIntoReceipt(), QStringLiteral("CD1"), docOpeningNumber(cgjhKind()), today);
        CgjhHeader h;
        h.partnerSn = h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today;
        h.yfje = h.sfje = t.yfje;
        h.kmmc = QStringLiteral("现金");
        return saveCgjh(t.number, docEntryFigures(cgjhKind(), t.number), h, false);
    }
    // The refusal names the order, the goods and the receipt that could not be approved, so the
    // caller passes the losing receipt's number and not the one that took the line.
    QString takenText(const QString& receipt) const
    {
        return QStringLiteral("采购订单“CD1”中的商品“阿莫西林胶囊”（编号：10000001）已被其他单据取用，进货单“") + receipt
               + QStringLiteral("”不能审核！");
    }
    QString status(const QString& receipt) { return getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn=?"), {receipt}); }
};


TEST_F(ImportTest, AnImportedOrderSavedAndApprovedIsOfferedNoMore)
{
    TF_Cgjh& w = open();
    choose(QStringLiteral("CD1"));
    w.importOrderClick();
    EXPECT_EQ(w.lineCount(), 1);
    // The payable is what came over, not the order's whole amount.
    EXPECT_NEAR(w.tyfje->value(), 55, 1e-9);
    EXPECT_NEAR(w.tsfje->value(), 55, 1e-9);
    EXPECT_EQ(w.tdjh2->text(), QStringLiteral("CD1"));
    EXPECT_EQ(w.tnote->text(), QStringLiteral("订单备注"));
    EXPECT_EQ(w.comUser->currentText(), QStringLiteral("默认员工"));
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    // An order line knows no batch, so the receipt line gets 0000-00 as expiry and today's date as
    // production date. The name stored is the current user admin, not the buyer written on the
    // order line.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh2 || '/' || id3 || '/' || t_yxq || '/' || t_scrq || '/' || a_name from jxc_jhsp")),
              QStringLiteral("CD1/11/0000-00/") + today + QStringLiteral("/admin"));
    EXPECT_NEAR(number(QStringLiteral("select jh_rksl from jxc_jhsp")), 10, 1e-9);

    // The copied line came without a batch: its editor starts on the batch.
    QWidget *focused = nullptr, *batch = nullptr;
    // Notes where the focus stands once the editor is opened, then cancels it. The two pointers
    // are only compared afterwards and never followed, since the dialog need not exist any more by
    // then.
    answer = [&](QDialog& d) {
        if (auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d)) {
            focused = e->focusWidget();
            batch = e->tph;
        }
        return int(QDialog::Rejected);
    };
    w.gridLines->view()->selectRow(0);
    w.btnModiClick();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(focused, batch);

    // Saved with direct approval, the line without batch is named first; No saves it pending.
    const QString untraced = QStringLiteral("以下商品没有批号或有效期：阿莫西林胶囊，是否继续？");
    const QString receipt = w.number();
    csShdj = QStringLiteral("1");
    prompt->clear();
    // Two prompts are expected: Yes goes to the first, and No to the question about missing
    // batches, which is why the text is looked up at index 1. Declining stops the approval but not
    // the save, so the receipt exists with status 0.
    prompt->answers = {Answer::Yes, Answer::No};
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(prompt->texts().value(1), untraced);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd")), QStringLiteral("0"));
    // Handing over the question's text as already answered lets approval pass that one point
    // without a prompt. The text has to match exactly, goods name included, for the question to
    // count as answered.
    ASSERT_EQ(approveDocument(cgjhKind(), receipt, {.answered = {untraced}}).result, DocResult::Done);
    EXPECT_NEAR(number(QStringLiteral("select j_yfje from jxc_jhd")), 55, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd")), QStringLiteral("1"));
    // The order line is marked as taken by the approval, and only then does the order disappear
    // from the list. The plan was not involved and is still offered.
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_sele from jxc_cgsp where id3=11")), QStringLiteral("1"));
    EXPECT_EQ(sources(orderIntoReceipt()), QStringList{});
    EXPECT_EQ(sources(planIntoReceipt()), QStringList{QStringLiteral("CP1")});
}

TEST_F(ImportTest, ASecondImportReplacesTheLinesAndKeysMustMatchNumberAndSupplier)
{
    TF_Cgjh& w = open();
    // The scanned line is there to be replaced: after the order and then the plan are imported,
    // only the plan's 10000002 may remain, and the payable falls from 55 to 14 instead of adding
    // up.
    scan(QStringLiteral("6901001"));
    choose(QStringLiteral("CD1"));
    w.importOrderClick();
    choose(QStringLiteral("CP1"));
    w.importPlanClick();
    EXPECT_EQ(entryGoods(), QStringList{QStringLiteral("10000002")});
    EXPECT_NEAR(w.tyfje->value(), 14, 1e-9);
    EXPECT_EQ(w.comJsfs->currentIndex(), 0);
    EXPECT_EQ(w.tdjh2->text(), QStringLiteral("CP1"));

    // The number and one of the supplier's texts must both contain the key.
    EXPECT_EQ(sources(orderIntoReceipt(), QStringLiteral("CD")), QStringList{});
    execSql(QStringLiteral("update jxc_ghsxx set ghs_name='CD医药' where ghs_sn='100001'"));
    EXPECT_EQ(sources(orderIntoReceipt(), QStringLiteral("CD")), QStringList{QStringLiteral("CD1")});
    // Into an order: lines whose cp_sele is open, with the plan line's id2.
    SourceTaken h = copySourceLines(planIntoOrder(), QStringLiteral("CP1"), QStringLiteral("CD25010110001"),
                                    QStringLiteral("2025-01-01"));
    EXPECT_EQ(h.number, QStringLiteral("CD25010110001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh2 from jxc_cgsp where gl_djh='CD25010110001'")), QStringLiteral("CP1"));
    EXPECT_NEAR(h.yfje, 14, 1e-9);
}

// Two pending receipts copied the same open order line: the first approval takes it, the second
// is refused with nothing of it posted, until the first approval is taken back.
TEST_F(ImportTest, AnOrderLineIsTakenByOneApprovalOnly)
{
    const QString a = pendingReceipt(), b = pendingReceipt();
    ASSERT_NE(a, b);
    ASSERT_EQ(approveCgjh(a), DocResult::Done);
    // answeredAll keeps questions from interrupting, so the refusal can come only from the order
    // line being taken. The status and the two counts below confirm that the failed approval left
    // neither goods movements nor supplier account entries behind.
    const DocOutcome refused = approveDocument(cgjhKind(), b, {.skipBarrier = true, .answeredAll = true});
    EXPECT_EQ(refused.result, DocResult::Refused);
    EXPECT_EQ(refused.message, takenText(b));
    EXPECT_EQ(status(b), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {b}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh=?"), {b}), 0);

    // Taking back the first approval reopens the order line, and the second receipt can then be
    // approved without copying the line again.
    ASSERT_EQ(unapproveDocument(cgjhKind(), a, {.skipBarrier = true, .answeredAll = true}).result, DocResult::Done);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_sele from jxc_cgsp where id3=11")), QStringLiteral("0"));
    EXPECT_EQ(sources(orderIntoReceipt()), QStringList{QStringLiteral("CD1")});
    EXPECT_EQ(approveDocument(cgjhKind(), b, {.skipBarrier = true, .answeredAll = true}).result, DocResult::Done);
    // The line an earlier receipt took stays taken through all of it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select cg_sele || '/' || (select cg_sele from jxc_cgsp where id3=12) from jxc_cgsp where id3=11")),
              QStringLiteral("1/1"));
}

// The other workstation approves its receipt of the same order line on its own connection, under
// the posting lock, and commits a moment later: whichever takes the line first wins.
TEST_F(ImportTest, TwoWorkstationsApprovingReceiptsOfOneOrderLine)
{
    const QString a = pendingReceipt(), b = pendingReceipt();
    QString otherRefusal;
    // Builds the competing approval: take the source lines, then mark the receipt approved. A
    // DbError is kept as text and the step still counts as completed, so the test can compare the
    // message itself. otherRefusal is captured by reference and is meant to be read after join.
    auto otherApproves = [&](const QString& receipt, int holdMs) {
        otherRefusal.clear();
        return std::make_unique<OtherWorkstation>(
            *this,
            [&otherRefusal, receipt, this](QSqlDatabase& db) {
                try {
                    takeSourceLines(db, {&orderIntoReceipt(), &planIntoReceipt()}, receipt);
                } catch (const DbError& e) {
                    otherRefusal = e.message();
                    return true;
                }
                return markCgjhApproved(db, receipt, QStringLiteral("张三"), today) == 1;
            },
            kPostingLockKey, holdMs);
    };

    auto other = otherApproves(b, 300);
    // Waits until the other side holds the lock before approving here; without that, either could
    // come first. The approval below then has to wait out the 300 ms and must see the line as
    // taken once the other side has committed.
    ASSERT_EQ(other->waitHeld(), QString());
    const DocOutcome mine = approveDocument(cgjhKind(), a, {.skipBarrier = true, .answeredAll = true});
    other->join();
    EXPECT_EQ(otherRefusal, QString());
    EXPECT_EQ(mine.result, DocResult::Refused);
    EXPECT_EQ(mine.message, takenText(a));
    EXPECT_EQ(status(a), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {a}), 0);
    // No batch rows exist at all: this side was refused, and the other side's step marks its
    // receipt without posting any stock.
    EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 0);

    // This workstation first: the other one is refused.
    execSql(QStringLiteral("update jxc_cgsp set cg_sele=0 where id3=11"));
    const QString c = pendingReceipt();
    ASSERT_EQ(approveCgjh(a), DocResult::Done);
    otherApproves(c, 0)->join();
    EXPECT_EQ(otherRefusal, takenText(c));
    EXPECT_EQ(status(c), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {a}), 1);
}

// Both imports are the one picker, each configured with its caption and amount column.
TEST_F(ImportTest, ThePlanAndOrderPickersKeepTheirNames)
{
    struct Case {
        const SourcePickerSetup& setup;
        const char *objectName, *caption, *amount;
    };
    // The two plan pickers share name and caption and differ in where the lines go. Each picker
    // must list exactly one source, which the seeded order and plan provide, and the amount
    // heading is read from column 4.
    for (const Case& c : {Case{orderIntoReceiptPicker(), "TF_Cgjh_Import", "导入采购订单", "订单金额"},
                          Case{planIntoReceiptPicker(), "TF_Cgd_Import", "导入采购计划单", "计划金额"},
                          Case{planIntoOrderPicker(), "TF_Cgd_Import", "导入采购计划单", "计划金额"}}) {
        SourcePicker d(c.setup, nullptr);
        d.FormActivate();
        EXPECT_EQ(d.objectName(), QString::fromUtf8(c.objectName));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.gridDj->view()->model()->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8(c.amount));
        EXPECT_EQ(d.Q_Dj.rowCount(), 1) << c.caption;
        EXPECT_EQ(d.gridSp->view()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("数量"));
    }
}

// The copy dialogs by keyboard: F7 opens them from the sale, the receipt (through its menu of
// sources) and the purchase order; in the picker Enter in the key box searches, and F5 or Enter on
// the list copies the chosen source.
TEST_F(ImportTest, CopyDialogsOpenWithF7AndConfirmWithF5OrEnter)
{
    // Pairs a window with the caption of the picker F7 must open from it. A function makes the
    // window so that each one is created only when its turn comes, after the previous one has been
    // closed.
    struct Opener {
        std::function<DocWindow*()> make;
        const char* caption;
    };
    std::unique_ptr<DocWindow> w;
    const Opener openers[] = {
        {[] { return new TF_Spxs; }, "导入销售订单"},
        {[] { return new TF_Cgjh; }, "导入采购订单"},
        {[] { return new TF_Cgd; }, "导入采购计划单"},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.caption);
        w.reset(o.make());
        QString opened;
        // Records the caption of the source picker and cancels it, so the key's effect is seen
        // without any lines being copied.
        w->runModal = [&](QDialog& d) {
            if (auto* p = dynamic_cast<SourcePicker*>(&d))
                opened = p->windowTitle();
            return int(QDialog::Rejected);
        };
        w->FormActivate();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        shot(*w, w->objectName() + QStringLiteral("-import-key"));
        // The receipt's button offers orders and plans: the first is taken by keyboard.
        QTimer::singleShot(300, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        QTest::keyClick(w.get(), Qt::Key_F7);
        QTRY_COMPARE(opened, QString::fromUtf8(o.caption));
        w->close();
    }
    w.reset();

    const QString entry = docOpeningNumber(cgjhKind());
    const auto lines = [&] { return count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {entry}); };
    struct Key {
        const char* name;
        bool onList;
        int key;
    };
    for (const Key& k : {Key{"F5", false, Qt::Key_F5}, Key{"Enter on the list", true, Qt::Key_Return}}) {
        SCOPED_TRACE(k.name);
        SourcePicker d(orderIntoReceiptPicker(), nullptr);
        d.handOff.djh = entry;
        d.handOff.date = today;
        d.FormActivate();
        EXPECT_EQ(d.btnOK->text(), QStringLiteral("确定(F5)"));
        // CX matches no source, so an empty list proves that Enter ran the search, and the result
        // check proves that it did not also confirm the dialog. Clearing the key and searching
        // again brings the order back for the copy.
        d.tkey->setText(QStringLiteral("CX"));
        QTest::keyClick(d.tkey, Qt::Key_Return);
        EXPECT_EQ(d.Q_Dj.rowCount(), 0) << "Enter in the key box searches";
        EXPECT_NE(d.QDialog::result(), int(QDialog::Accepted));
        d.tkey->clear();
        QTest::keyClick(d.tkey, Qt::Key_Return);
        ASSERT_EQ(d.Q_Dj.rowCount(), 1);
        shot(d, QStringLiteral("import-picker"));
        // F5 goes to the dialog itself, while Enter goes to the list, because in the key box Enter
        // has the other meaning of searching.
        QTest::keyClick(k.onList ? static_cast<QWidget*>(d.gridDj->view()) : static_cast<QWidget*>(&d), static_cast<Qt::Key>(k.key));
        EXPECT_EQ(d.QDialog::result(), int(QDialog::Accepted));
        EXPECT_EQ(lines(), 1) << "the order's open line is copied";
        // Removes the copied line so that the second pass also expects exactly one. The order
        // needs no reset, since copying leaves its line open.
        execSql(QStringLiteral("delete from jxc_jhsp where j_sn=?"), {entry});
    }
}

// ---- Staff picker and advanced search ----

TEST_F(CgthTest, StaffPickerAddsOnlyWithTheRightAndOpenersRefillTheirCombo)
{
    // Registration comes before the picker is used, because its add button is expected to bring up
    // the staff dialog that belongs to the master data windows.
    registerMasterdataWindows();
    TF_User2 picker;
    int shown = 0;
    picker.runModal = [&](QDialog& d) {
        ++shown;
        auto* s = dynamic_cast<TF_User_Sele*>(&d);
        EXPECT_NE(s, nullptr);
        // What the dialog adds lands in the table the picker lists.
        execSql(QStringLiteral("insert into jxc_user (u_sn, u_name, u_cg, u_xs, u_kc) values ('1002', '李采购', 1, 0, 0)"));
        return int(QDialog::Accepted);
    };
    execSql(QStringLiteral("update jxc_role set qtcz='00000000' where r_sn='100001'"));
    picker.FormActivate();
    EXPECT_FALSE(picker.btnAdd->isVisibleTo(&picker));
    // The click handler is called directly although the button is hidden, and F9 is tried as well.
    // Hiding the button is therefore not enough: each way in has to check the right itself, or
    // shown would not stay 0.
    picker.btnAddClick();
    QTest::keyClick(&picker, Qt::Key_F9);
    EXPECT_EQ(shown, 0);

    execSql(QStringLiteral("update jxc_role set qtcz='11111111' where r_sn='100001'"));
    // The role was changed in the database, so the picker must be activated again to take up the
    // new right and show the button.
    picker.FormActivate();
    EXPECT_TRUE(picker.btnAdd->isVisibleTo(&picker));
    picker.btnAddClick();
    EXPECT_EQ(shown, 1);
    // Two rows are the default employee and the one inserted while the dialog was up, so the
    // picker reloads its list after an accepted add.
    EXPECT_EQ(picker.Q_User.rowCount(), 2);

    struct Case {
        StaffRole role;
        QStringList offered;
        QString selected;
    };
    execSql(QStringLiteral("insert into jxc_user (u_sn, u_name, u_cg, u_xs, u_kc) values ('1003', '王销售', 0, 1, 0)"));
    csXsyh = QStringLiteral("0");
    // Staff are offered by their role flags: 1002 has u_cg, 1003 has u_xs, and a sales return
    // accepts either. The earlier choice survives only where the refilled list still contains it;
    // for sales and stock the box ends up with no selection instead of falling to the first entry.
    const Case cases[] = {
        {StaffRole::Purchasing, {QStringLiteral("默认员工"), QStringLiteral("李采购")}, QStringLiteral("李采购")},
        {StaffRole::Sales, {QStringLiteral("默认员工"), QStringLiteral("王销售")}, {}},
        {StaffRole::SalesReturn, {QStringLiteral("默认员工"), QStringLiteral("李采购"), QStringLiteral("王销售")}, QStringLiteral("李采购")},
        {StaffRole::Stock, {QStringLiteral("默认员工")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        QComboBox box;
        refillStaffCombo(&box, c.role, QStringLiteral("李采购"));
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        EXPECT_EQ(items, c.offered);
        EXPECT_EQ(box.currentText(), c.selected);
    }
}

TEST_F(CgthTest, ACancelledSearchHandsNothingBack)
{
    TF_Cgth_Zdth_Search d;
    d.show();
    d.tghs->setText(QStringLiteral("华"));
    // Escape must leave dlgResult empty, since that string is how the caller tells a cancelled
    // search from a confirmed one. The text typed before it must also be gone when the dialog is
    // shown again.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.dlgResult.isEmpty());
    d.show();
    EXPECT_EQ(d.comCk->itemText(0), QStringLiteral("所有仓库"));
    EXPECT_EQ(d.comAdmin->itemText(0), QStringLiteral("所有操作员"));
    EXPECT_TRUE(d.tghs->text().isEmpty());
    d.showClassPanel();
    // Picks the first tree entry that carries a class number. Entries without one are passed over,
    // because choosing such an entry would leave classSn empty and the last check could not hold.
    for (QTreeWidgetItemIterator it(d.treeClass); *it; ++it)
        if (!(*it)->data(0, Qt::UserRole).toString().isEmpty()) {
            d.treeClass->setCurrentItem(*it);
            break;
        }
    d.chooseClass();
    EXPECT_FALSE(d.tsplb->text().isEmpty());
    // The blanks around the name are deliberate: conditions must return the keyword trimmed. The
    // two lists stay on their first entries, all warehouses and all operators, which come back as
    // empty strings and so mean no restriction.
    d.tghs->setText(QStringLiteral(" 华东 "));
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(d.dlgResult, QStringLiteral("1"));
    const auto c = d.conditions();
    EXPECT_EQ(c.keyword, QStringLiteral("华东"));
    EXPECT_TRUE(c.ckSn.isEmpty());
    EXPECT_TRUE(c.operatorName.isEmpty());
    EXPECT_FALSE(c.classSn.isEmpty());
}

}  // namespace
