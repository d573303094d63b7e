/*
 * Follows a purchase receipt from the barcode scan to approved stock, checking the database tables
 * as well as the widgets. The entry tests scan lines into an open window, save it and approve the
 * pending receipt by its number. The editor tests pass a line to a line editor through its
 * hand-off and compare the calculated figures or the stored row, and the picker tests move goods
 * through a basket onto the receipt. The three groups share one fixture, whose `prompt` records
 * the messages shown and supplies queued answers, so tests clear it before a step whose exact
 * messages they compare.
 */
#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QMap>
#include <QTableView>
#include <QTest>

#include "core/comm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/supplierapproval.h"
#include "core/formats.h"
#include "masterdata/goodsrules.h"
#include "purchase/cgjh_add.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "platform/grid.h"
#include "purchase/cgjs_sele.h"
#include "purchase/cgplan_sele.h"
#include "purchase/thtzd_sele.h"
#include "purchase/thtzdrules.h"
#include "purchase/modidatejh.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/focuschain.h"
#include "tests/support/promptenter.h"

namespace {

using Answer = Prompt::Answer;

class CgjhEntryTest : public PurchaseTest {};

// Each case leaves one thing wrong with a receipt that could otherwise be saved, so the single
// expected message shows which check stopped it. A refusal must write no header and leave the OK
// button enabled for another try.
TEST_F(CgjhEntryTest, SaveRefusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(TF_Cgjh&)> arrange;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no lines", [](TF_Cgjh&) {}, QStringLiteral("单据中没有业务发生，不能保存！")},
        {"empty supplier", [](TF_Cgjh& w) { w.tpartner->setText(QStringLiteral("  ")); }, QStringLiteral("请选择供货商！")},
        // A name typed but never chosen must not save the receipt under the supplier shown before.
        {"supplier not chosen", [](TF_Cgjh& w) { w.tpartner->setText(QStringLiteral("普通")); }, QStringLiteral("请选择供货商！")},
        {"no handler", [](TF_Cgjh& w) { w.comUser->setCurrentIndex(-1); }, QStringLiteral("请选择经办人！")},
        {"no warehouse", [](TF_Cgjh& w) { w.comCk->setCurrentIndex(-1); }, QStringLiteral("请选择仓库！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TF_Cgjh& w = open();
        // Apart from the case about missing lines, a line is scanned first, so that the receipt
        // has only the fault the case names.
        if (QLatin1String(c.name) != QLatin1String("no lines"))
            scan(QStringLiteral("6901001"));
        c.arrange(w);
        // Drops whatever was shown while opening and arranging; the comparison below expects
        // exactly one message.
        prompt->clear();
        EXPECT_FALSE(w.btnOKClick());
        ASSERT_EQ(prompt->texts(), QStringList{c.message});
        EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
        EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 0);
        EXPECT_TRUE(w.btnOK->isEnabled());
        // Leave nothing behind for the next case.
        discardEntry(w.number());
    }
}

// Runs an entry through a failed scan, three good scans and a save, then checks the stored header
// column by column. The receipt stays pending: status 0, one log entry and nothing in
// jxc_goodslist.
TEST_F(CgjhEntryTest, ScannedLinesSaveAsAPendingReceiptAndTheEntryStartsAgain)
{
    TF_Cgjh& w = open();
    const QString first = w.number();
    // The number is CJ, the date as yyMMdd and a serial that starts at 10001, so the first receipt
    // of 1 March 2025 would be CJ25030110001.
    EXPECT_EQ(first, QStringLiteral("CJ") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("10001"));
    EXPECT_TRUE(w.btnModi->isHidden());

    // Typed text reaches SQL only as a bound value: a quote is a barcode that matches nothing.
    scan(QStringLiteral("6901001' or '1'='1"));
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("没有找到与该条码匹配的商品，请检查！")});
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), 0);

    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901001"));  // scanned twice: two lines
    scan(QStringLiteral("6901002"));
    EXPECT_EQ(w.lineCount(), 3);
    EXPECT_FALSE(w.btnModi->isHidden());
    EXPECT_TRUE(w.ttm->text().isEmpty());
    // Two scans at 5.5 and one at 7 make 18.
    EXPECT_NEAR(w.tyfje->value(), 18, 1e-9);
    EXPECT_NEAR(w.tsfje->value(), 18, 1e-9);  // csCgje 0: paid follows the payable
    // The goods have a shelf life of 12 months, yet the line stores 0000-00, because a scanned
    // line has no batch and so no expiry. The production date is still filled with today.
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_yxq || '/' || t_scrq || '/' || g_sptm from jxc_jhsp where g_sn='10000002'")),
              QStringLiteral("0000-00/") + today + QStringLiteral("/6901002"));

    w.tnote->setText(QStringLiteral("O'Neil \"急\" 100%"));
    w.tdjh2->setText(QStringLiteral("SUP-7"));
    // Paying 10 of 18 under the settlement preset by the window raises no shortfall question: the
    // first message is the save question. The shortfall question belongs to index 0 of comJsfs,
    // tested further down.
    w.tsfje->setValue(10);
    prompt->clear();
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(prompt->texts().value(0), saveQuestion());
    EXPECT_EQ(prompt->entries.value(0).title, QStringLiteral("信息提醒"));

    // The checks below read columns by position, so a column added to this select must go at its
    // end or the indexes must follow.
    QSqlQuery& q = openSelect(QStringLiteral("select j_status,ghs_sn,ck_sn,u_sn,j_yfje,j_sfje,j_jsfs,j_kmmc,j_note,j_sn2,a_name,j_yffs "
                                             "from jxc_jhd where j_sn=?"),
                              {first});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("100001"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("100001"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1001"));
    EXPECT_NEAR(q.value(4).toDouble(), 18, 1e-9);
    EXPECT_NEAR(q.value(5).toDouble(), 10, 1e-9);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("现金"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("O'Neil \"急\" 100%"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("SUP-7"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("admin"));
    EXPECT_EQ(q.value(11).toString(), QString());
    // The query is held by reference, not owned here, so its result is released before further
    // statements run.
    q.finish();
    // The log text counts lines, not different goods: two goods were scanned, one of them twice,
    // and it says 3.
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"),
                    {QString(QStringLiteral("增加未审核进货单") + first + QStringLiteral("，共3种商品"))}),
              1);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);

    // A new number and an empty entry.
    EXPECT_NE(w.number(), first);
    EXPECT_EQ(w.lineCount(), 0);
    EXPECT_TRUE(w.tnote->text().isEmpty());
}

// The pre-filled 普通供货商 has not passed first-business approval: saving asks first, naming it,
// and so does approving the pending receipt.
// The dosage form shows under 药剂类型, as in the plan and order; 器械类型 is the device class.
TEST_F(CgjhEntryTest, TheDosageFormIsNotCaptionedAsTheDeviceClass)
{
    // The two columns get different values; with equal ones a swapped caption would go unnoticed.
    execSql(QStringLiteral("update jxc_goods set g_yjlx='片剂',g_qxlx='无'"));
    TF_Cgjh& w = open();
    scan(QStringLiteral("6901001"));
    QAbstractItemModel* m = w.gridLines->view()->model();
    // Maps each column caption to the first row's cell, so the check does not depend on column
    // order. If two columns shared a caption, the later one would win.
    QMap<QString, QString> shown;
    for (int c = 0; c < m->columnCount(); ++c)
        shown.insert(m->headerData(c, Qt::Horizontal).toString(), m->index(0, c).data().toString());
    EXPECT_EQ(shown.value(QStringLiteral("药剂类型")), QStringLiteral("片剂"));
    EXPECT_NE(shown.value(QStringLiteral("器械类型")), QStringLiteral("片剂"));
}

// The fixture's supplier is approved, so its flag is taken back before the window opens. The test
// then saves with No, saves with Yes, and approves, expecting the same supplier question each
// time.
TEST_F(CgjhEntryTest, ASupplierWithoutFirstBusinessApprovalIsAskedAboutOnSavingAndApproving)
{
    execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=0 where ghs_sn='100001'"));
    const QString question = QStringLiteral("供货商“普通供货商”还没有通过首营企业审批，是否继续？");
    TF_Cgjh& w = open();
    const QString first = w.number();
    scan(QStringLiteral("6901001"));
    prompt->clear();
    // No to the supplier question ends the save there: the save question is not reached and no
    // header is written.
    prompt->answers = {Answer::No};
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{question});
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 0);

    prompt->clear();
    // One Yes for the supplier question and one for the save question that follows it.
    prompt->answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(prompt->texts().value(0), question);
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 1);

    // The scanned line has no batch yet: one question names both.
    const QString both = question + QStringLiteral("\r\n\r\n以下商品没有批号或有效期：阿莫西林胶囊，是否继续？");
    // Without prior answers the approval writes nothing and returns the open question as its
    // result, leaving it to the caller to ask.
    const DocOutcome asked = approveDocument(cgjhKind(), first);
    EXPECT_EQ(asked.result, DocResult::Question);
    EXPECT_EQ(asked.message, both);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
    // The second call carries the text of the answered question, and with it the approval goes
    // through. The text has to be the combined one, since both doubts were put as one question.
    ApprovalRequest yes;
    yes.answered << both;
    EXPECT_EQ(approveDocument(cgjhKind(), first, yes).result, DocResult::Done);
    // An approved supplier is not asked about.
    EXPECT_EQ(unapprovedSupplierQuestion(QStringLiteral("100001")), question);
    execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=1 where ghs_sn='100001'"));
    EXPECT_EQ(unapprovedSupplierQuestion(QStringLiteral("100001")), QString());
}

// Settled at the amount paid, what was not paid becomes the supplier's discount: saving and
// approving ask first, naming it, with 否 as Enter's answer; a No writes nothing.
TEST_F(CgjhEntryTest, AShortfallWrittenOffIsAskedAboutOnSavingAndApproving)
{
    const QString question = QStringLiteral("未付的0.50元将作为优惠金额，是否继续？");
    TF_Cgjh& w = open();
    const QString n = w.number();
    scan(QStringLiteral("6901001"));
    // Batch and expiry are filled in directly, because a line without them would add the
    // missing-batch text to the approval question and the exact comparison would fail.
    execSql(QStringLiteral("update jxc_jhsp set t_ph='B1', t_yxq='2099-01'"));
    // Index 0 settles the receipt at the amount paid. With 5 paid of 5.50, the remaining 0.50 is
    // what the question names.
    w.comJsfs->setCurrentIndex(0);
    w.tsfje->setValue(5);
    prompt->clear();
    {
        // While this object lives, prompts are answered as if Enter were pressed, which here means
        // No. Its scope is closed before the queued Yes answers are used.
        const PressEnter enter;
        EXPECT_FALSE(w.btnOKClick());
        EXPECT_EQ(prompt->texts(), QStringList{question});
        EXPECT_EQ(enter.noFirst(), QStringList{question});
    }
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 0);
    // Goods number 00000000 marks the discount line. It must not be left behind by a refused save,
    // or the entry would already carry the write-off on the next try.
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("g_sn='00000000'")), 0);
    EXPECT_EQ(w.lineCount(), 1);

    prompt->clear();
    // The shortfall question comes first, then the save question; the comparison below fixes that
    // order.
    prompt->answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), (QStringList{question, saveQuestion()}));
    EXPECT_NEAR(number(QStringLiteral("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'"), {n}), -0.5, 1e-9);

    QStringList asked;
    // Builds a callback that notes each question and gives one fixed reply, so the same approval
    // can be run once refused and once accepted.
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };
    // A refused question leaves the receipt pending and out of the approved count, with no rows in
    // the tables an approval would post to.
    EXPECT_EQ(approveAllDocuments(cgjhKind(), {n}, answer(false)).approved, 0);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(number(QStringLiteral("select j_status from jxc_jhd where j_sn=?"), {n}), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);

    asked.clear();
    // Accepted, the 5.50 owed is covered by 5 paid and 0.50 discount, so the supplier's balance
    // ends at 0 while one piece enters stock.
    EXPECT_EQ(approveAllDocuments(cgjhKind(), {n}, answer(true)).approved, 1);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_NEAR(number(QStringLiteral("select j_yhje from jxc_jhd where j_sn=?"), {n}), 0.5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 1, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), 0, 1e-9);
}

// Barcodes with punctuation are stored through the text sanitiser; scanning the printed code
// must still find the goods, as its own barcode and as an extra barcode.
TEST_F(CgjhEntryTest, BarcodesWithPunctuationScanAfterTheyAreSaved)
{
    csFzdw = QStringLiteral("1");
    // Each code holds a different kind of punctuation: hyphen, dot and slash, brackets, plus,
    // quote, comma, per cent sign, and surrounding blanks.
    const QStringList barcodes = {
        QStringLiteral("690-1003"),  QStringLiteral("6.90/1004"), QStringLiteral("(01)6901005"), QStringLiteral("6901+006"),
        QStringLiteral("O'6901007"), QStringLiteral("6901,008"),  QStringLiteral("69%01009"),    QStringLiteral(" 6901-010 "),
    };
    int n = 0;
    for (const QString& code : barcodes) {
        SCOPED_TRACE(code.toStdString());
        // The serial is padded to two digits, so the eight codes get 30000001 to 30000008, each of
        // them eight characters long.
        const QString sn = QStringLiteral("300000%1").arg(++n, 2, 10, QLatin1Char('0'));
        GoodsInput in;
        in.gcCid = 2;
        in.gcSn = QStringLiteral("1000");
        in.className = QStringLiteral("默认类别");
        in.sn = sn;
        in.name = QStringLiteral("条码商品") + QString::number(n);
        in.dw = QStringLiteral("盒");
        in.sptm = code;
        in.zczrq = in.pzwhrq = in.gmprq = QDate(2030, 1, 31);
        // An empty string means success; otherwise the assertion shows the refusal text.
        ASSERT_EQ(addGoods(in, false), QString());
        // The lookup gets the code as printed, not as stored, so saving and searching must bring
        // it to the same form. If only one of them changed its treatment of a character, the goods
        // would not be found.
        const std::optional<ScannedGoods> found = findGoodsByBarcode(code);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->gSn, sn);

        // The code is trimmed before the prefix goes on; otherwise the leading blank of the last
        // code would end up inside the extra barcode, where trimming the ends cannot remove it.
        const QString extra = QStringLiteral("X-") + code.trimmed();
        GoodsExtraContext ctx;
        ctx.goodsSn = sn;
        // The goods' own barcode is passed along beside the extra one, which differs from it by
        // the X- prefix.
        ctx.ownBarcode = code;
        ASSERT_EQ(saveGoodsBarcode(GoodsExtraMode::StoredAdd, ctx, extra), QString());
        const std::optional<ScannedGoods> byExtra = findGoodsByBarcode(extra);
        ASSERT_TRUE(byExtra.has_value());
        EXPECT_EQ(byExtra->gSn, sn);
    }
    // Through the window as well.
    open();
    scan(barcodes.first());
    EXPECT_TRUE(prompt->entries.isEmpty());
    // The first code belongs to 30000001, so that is the goods the window must have put on the
    // receipt.
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("g_sn=?"), {QStringLiteral("30000001")}), 1);
}

// Lines are stored under the receipt's number while it is still being entered. Changing the date
// changes the number, so the stored lines must move with it or the saved header would have none.
TEST_F(CgjhEntryTest, DateChangeRenumbersTheLinesAndTheSavedHeader)
{
    TF_Cgjh& w = open();
    const QString first = w.number();
    scan(QStringLiteral("6901001"));
    // Setting the date is enough to renumber the entry; no button is pressed.
    w.dateDoc->setDate(QDate(2025, 3, 1));
    EXPECT_EQ(w.number(), QStringLiteral("CJ25030110001"));
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn='CJ25030110001'")), 1);
    EXPECT_EQ(w.lineCount(), 1);

    // Back to today: nobody saved a receipt of today, so the first number comes back.
    w.dateDoc->setDate(QDate::currentDate());
    EXPECT_EQ(w.number(), first);
    // Goes back to the old date so that the save is made under a number that is not today's.
    w.dateDoc->setDate(QDate(2025, 3, 1));

    ASSERT_TRUE(w.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_jhrq from jxc_jhd where j_sn='CJ25030110001'")), QStringLiteral("2025-03-01"));
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn='CJ25030110001'")), 1);
    // Two moves out and one back must leave no line under a number used in between.
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn<>'CJ25030110001'")), 0);
}

// Covers two ways one number could be saved twice: another operator saves it first, or the same
// entry is saved again. In both cases a saved receipt must keep its own lines.
TEST_F(CgjhEntryTest, TwoSavesOfOneNumberNeverShareOrRepostLines)
{
    TF_Cgjh& w = open();
    const QString n = w.number();
    scan(QStringLiteral("6901001"));
    // Another workstation saved a receipt under the same number meanwhile.
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zsl,jh_dj,jh_zje,jh_je,a_name,t_yxq,t_ph) "
                           "values (?,'10000002',2,2,7,14,14,'op2','0000-00','')"),
            {n});
    // With this header in place the number counts as saved, though this window still shows it and
    // has its own line stored under it.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_yfje,j_sfje,j_jsfs,j_status,a_name) "
                           "values (?,'100001','100001','1001',?,14,14,1,0,'op2')"),
            {n, today});

    // No line ever leaves a number whose header exists: the save is refused, and the receipt saved
    // under it keeps what it holds.
    prompt->clear();
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_TRUE(prompt->texts().join(QLatin1Char('|')).contains(QStringLiteral("已经保存"))) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 1);
    // The other operator's line and the one scanned here both remain; the refusal neither moves
    // nor deletes lines.
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {n}), 2);

    // Saving an entry again is refused instead of moving the saved receipt's lines.
    const QString mine = addScannedLine(docOpeningNumber(cgjhKind()), today, *findGoodsByBarcode(QStringLiteral("6901001")),
                                        QStringLiteral("6901001"));
    // The number `n` now has a header, so a fresh entry has to open on another one.
    EXPECT_NE(mine, n);
    CgjhHeader h;
    h.partnerSn = h.ckSn = QStringLiteral("100001");
    h.uSn = QStringLiteral("1001");
    h.date = today;
    // Payable and paid are both taken from the stored lines, so the header has no shortfall.
    h.yfje = h.sfje = entryPayable(mine);
    h.jsfs = 1;
    // The first save returns the number it saved under, which is unchanged. The repeated one must
    // throw, and the line count and jxc_goodslist afterwards show that it left nothing behind.
    EXPECT_EQ(saveCgjh(mine, docEntryFigures(cgjhKind(), mine), h, false), mine);
    EXPECT_THROW(saveCgjh(mine, docEntryFigures(cgjhKind(), mine), h, true), DbError);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {mine}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
}

// With cs_shdj set to 1, saving also approves. The open stocktake of the same warehouse, dated
// tomorrow, must not hold that posting back.
TEST_F(CgjhEntryTest, DirectApprovalPostsAtOnceDespiteTheStocktakeBarrier)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj=1"));
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"),
            {QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    // Settings are held in memory, so the changed row takes effect only after this reload, which
    // has to come before the window opens.
    loadSysPara();
    TF_Cgjh& w = open();
    const QString n = w.number();
    scan(QStringLiteral("6901001"));
    w.comJsfs->setCurrentIndex(0);  // settled at the amount paid
    w.tsfje->setValue(5);
    ASSERT_TRUE(w.btnOKClick());
    // The shortfall question precedes the save question, and the latter uses the wording for
    // direct approval instead of the one for a pending receipt.
    EXPECT_EQ(prompt->texts().value(0), QStringLiteral("未付的0.50元将作为优惠金额，是否继续？"));
    EXPECT_EQ(prompt->texts().value(1), QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！"));
    // Status and approver are joined in SQL, so 1admin stands for status 1 approved by admin.
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status || j_checker from jxc_jhd where j_sn=?"), {n}), QStringLiteral("1admin"));
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")), 1, 1e-9);
    // The 0.5 not paid is a discount line (csXsjgts 1), not a debt.
    EXPECT_NEAR(number(QStringLiteral("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'"), {n}), -0.5, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), 0, 1e-9);
}

// Leaving an unsaved entry asks whether to save it. Cancel keeps the line; No deletes lines, but
// only those that carry this operator's name.
TEST_F(CgjhEntryTest, ClosingAsksAndNoDiscardsOnlyThisOperatorsLines)
{
    TF_Cgjh& w = open();
    scan(QStringLiteral("6901001"));
    prompt->answers = {Answer::Cancel};
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("当前单据还未保存，是否保存？")});
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), 1);

    // Puts another operator's line under the same number, so that a deletion by number alone would
    // be noticed.
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zje,a_name) values (?,'10000002',1,7,'op2')"), {w.number()});
    prompt->answers = {Answer::No};
    // reject() takes the same closing path as the Escape key above, this time answered with No.
    w.reject();
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("a_name='admin'")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("a_name='op2'")), 1);
}

// Checks what reaches the report from an unsaved entry, then how `keepState` decides whether the
// next activation keeps the entry or clears it.
TEST_F(CgjhEntryTest, PrintingUsesTheEntryAndACancelledPrintKeepsTheEntry)
{
    TF_Cgjh& w = open();
    scan(QStringLiteral("6901001"));
    w.tnote->setText(QStringLiteral("加急"));
    // The fixture's report callback returns false for a preview, so a true result here does not
    // come from a confirmed printer.
    ASSERT_TRUE(w.previewClick());
    ASSERT_EQ(printed.size(), 1u);
    const Report& r = printed.back();
    EXPECT_EQ(r.variable(QStringLiteral("ghsName")), QStringLiteral("普通供货商"));
    EXPECT_EQ(r.variable(QStringLiteral("ghsLxr")), QStringLiteral("李四"));
    EXPECT_EQ(r.variable(QStringLiteral("Note")), QStringLiteral("加急"));
    // The amount is handed to the conversion as text with two decimals; 5.5 without the trailing
    // zero would be a different input.
    EXPECT_EQ(r.variable(QStringLiteral("yf")), getDxje(QStringLiteral("5.50")));
    ASSERT_EQ(r.data.rows.size(), 1);
    EXPECT_EQ(r.data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("阿莫西林胶囊"));

    // The printer dialog cancelled: the next activation, even a later opening, keeps the entry.
    printerConfirms = false;
    const QString n = w.number();
    EXPECT_FALSE(w.printClick());
    // A cancelled print sets the mark to 1. The next activation uses it up: the note and number
    // stay, and the mark returns to 0, so it protects the entry for one activation only.
    EXPECT_EQ(w.keepState, QStringLiteral("1"));
    w.FormActivate();
    EXPECT_EQ(w.keepState, QStringLiteral("0"));
    EXPECT_EQ(w.tnote->text(), QStringLiteral("加急"));
    EXPECT_EQ(w.number(), n);
    // Printed: the entry is left once, then activations start afresh.
    printerConfirms = true;
    EXPECT_TRUE(w.printClick());
    EXPECT_EQ(w.keepState, QStringLiteral("0"));
    // With the mark at 0 the activation starts afresh, which the emptied note shows.
    w.FormActivate();
    EXPECT_TRUE(w.tnote->text().isEmpty());
}

class CgjhEditorTest : public PurchaseTest {};

// A figure no clerk means is refused by the receipt's line check, as every line of the receipt and
// its editors asks it: a negative price would book goods received as money owed to the shop.
TEST_F(CgjhEditorTest, TheLineCheckRefusesFiguresNoClerkMeans)
{
    const double nan = std::nan("");
    // Mostly one bad figure per row. The last row has two figures that are each under the limit,
    // but 2 times 9e8 is 1.8e9, so the amount is what gets refused.
    const struct {
        double q, p;
        const char* refusal;
    } cases[] = {
        {1, -5, "单价不能为负数！"},      {-2, 7, "数量不能为0或负数！"},   {nan, 7, "数量不是有效的数字！"}, {1, nan, "单价不是有效的数字！"},
        {1e12, 7, "数量必须小于1000000000！"}, {1, 1e12, "单价必须小于1000000000！"}, {2, 9e8, "金额必须小于1000000000！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        LineValues v;
        v.unit = QStringLiteral("盒");
        v.calc.p = c.p;
        v.calc.q = c.q;
        // Works out the dependent figures from those just set, so that the check sees a total
        // belonging to them; the refusal by amount needs it.
        v.calc.priceChanged();
        EXPECT_EQ(lineRefusal(QStringLiteral("10000001"), v), QString::fromUtf8(c.refusal));
    }
    // A price of zero is allowed, so goods can be received free of charge; only a negative price
    // is refused.
    LineValues free;
    free.unit = QStringLiteral("盒");
    free.calc.p = 0;
    free.calc.q = 3;
    free.calc.priceChanged();
    EXPECT_EQ(lineRefusal(QStringLiteral("10000001"), free), QString());
}

// Each call names the field that was typed, and the calculation derives the others from it. The
// steps build on one another, so the order of the calls matters.
TEST_F(CgjhEditorTest, LineFiguresFollowTheFieldTheOperatorChanged)
{
    LineCalc c;
    c.p = 10;
    c.t = 17;
    c.taxChanged();
    // 10 with 17 per cent tax added is 11.7.
    EXPECT_NEAR(c.pt, 11.7, 1e-9);
    c.q = 3;
    c.d = 0.9;
    c.discountTyped();
    // 11.7 times 3 times 0.9 is 31.59. Without tax it is 10 times 3 times 0.9, which is 27, and
    // the tax on that is 4.59.
    EXPECT_NEAR(c.z, 31.59, 1e-9);
    EXPECT_NEAR(c.amount(), 27, 1e-9);
    EXPECT_NEAR(c.taxAmount(), 4.59, 1e-9);

    c.taxPriceTyped();  // with tax, the typed price with tax gives the price back without it
    EXPECT_NEAR(c.p, 10, 1e-9);

    LineCalc plain = c;
    plain.d = 1;
    plain.z = 30;
    // With false, the typed total changes the price: 30 over 3 pieces gives 10, and the tax rate
    // falls to 0.
    plain.totalTyped(false);
    EXPECT_NEAR(plain.p, 10, 1e-9);
    EXPECT_NEAR(plain.t, 0, 1e-9);
    EXPECT_NEAR(plain.pt, 10, 1e-9);

    LineCalc discounted = c;
    discounted.z = 17.55;
    // With true, the typed total changes the discount and leaves both prices alone: three at 11.7
    // are 35.1, and 17.55 is half of that.
    discounted.totalTyped(true);
    EXPECT_NEAR(discounted.d, 0.5, 1e-9);
    EXPECT_NEAR(discounted.p, 10, 1e-9);
    EXPECT_NEAR(discounted.pt, 11.7, 1e-9);

    EXPECT_EQ(expiryByShelfLife(QDate(2015, 3, 20), 24), QStringLiteral("2017-03"));
    // One month after 31 January is a day February lacks; the result must stay in February and not
    // run over into March.
    EXPECT_EQ(expiryByShelfLife(QDate(2015, 1, 31), 1), QStringLiteral("2015-02"));
}

// Takes one stored line through four edits: an expiry that conflicts with the known batch, a
// matching one, a blank batch, and a quantity of zero.
TEST_F(CgjhEditorTest, ABatchKnownWithAnotherExpiryIsRefusedAndAnEmptyBatchHasNoExpiry)
{
    // The known batch lies in warehouse 100002 while the edited line is for 100001, so the
    // comparison has to look across warehouses.
    execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_sl,t_mjph,t_scrq,t_jhrq) "
                           "values ('10000001','100002','B1','2027-01',5,'','2025-01-01','2025-01-05')"));
    open();
    scan(QStringLiteral("6901001"));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_jhsp")).toLongLong();

    TF_Cgjh_Sele editor;
    editor.handOff.target = LineTarget::EntryLine;
    editor.handOff.goodsSn = QStringLiteral("10000001");
    editor.handOff.rowId = id;
    editor.handOff.ckSn = QStringLiteral("100001");
    // Loads the handed-over line into the fields, so the hand-off must be filled before this call.
    editor.FormActivate();
    editor.typeQuantity(10);
    editor.tph->setText(QStringLiteral("B1"));
    editor.dateYxq->setDate(QDate(2026, 5, 1));
    prompt->clear();
    EXPECT_FALSE(editor.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该批号商品的有效期不同于以往批次，请检查！\r\n\r\n商品编号：10000001\r\n\r\n"
                                                          "商品名称：阿莫西林胶囊\r\n\r\n原有效期：2027-01\r\n\r\n现有效期：2026-05\r\n\r\n")});
    // The quantity is still the 1 from the scan: the typed 10 was not written, so the refusal
    // comes before the update.
    EXPECT_NEAR(number(QStringLiteral("select jh_sl from jxc_jhsp where id=?"), {id}), 1, 1e-9);

    // The stored expiry has only year and month, so the first of January 2027 matches the known
    // 2027-01.
    editor.dateYxq->setDate(QDate(2027, 1, 1));
    EXPECT_TRUE(editor.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph || '/' || t_yxq from jxc_jhsp where id=?"), {id}), QStringLiteral("B1/2027-01"));
    EXPECT_NEAR(number(QStringLiteral("select jh_zsl from jxc_jhsp where id=?"), {id}), 10, 1e-9);

    // Without a batch the expiry is stored as none, whatever the date picker shows.
    editor.FormActivate();
    // A batch of blanks counts as no batch.
    editor.tph->setText(QStringLiteral("  "));
    editor.dateYxq->setDate(QDate(2030, 6, 1));
    EXPECT_TRUE(editor.btnOKClick());
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_yxq from jxc_jhsp where id=?"), {id}), QStringLiteral("0000-00"));

    editor.FormActivate();
    editor.typeQuantity(0);
    prompt->clear();
    EXPECT_FALSE(editor.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("数量不能为0或负数！")});
}

TEST_F(CgjhEditorTest, AnEarlierPurchaseTakenOverGetsTheExpiryOfItsProductionDate)
{
    // An approved receipt of the supplier: 4 at 6 with batch B9 made 2024-06-15.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status) values ('CJ1','100001','100001','1001','2024-07-01',1)"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,t_ph,t_yxq,t_scrq,t_mjph,dw_name,a_name) "
                           "values ('CJ1','10000001',6,4,24,'B9','2026-01','2024-06-15','M1','盒','admin')"));
    // A new basket row has no stored line behind it, so only goods and supplier are handed over.
    TF_Cgjh_Sele editor;
    editor.handOff.target = LineTarget::NewBasketRow;
    editor.handOff.goodsSn = QStringLiteral("10000001");
    editor.handOff.partnerSn = QStringLiteral("100001");
    editor.FormActivate();
    // Before anything is taken over, the editor proposes the 5.5 the fixture stored with the
    // goods.
    EXPECT_NEAR(editor.calc().p, 5.5, 1e-9);
    // Takes over the only earlier receipt line: price 6 and quantity 4, making 24, together with
    // its batch data.
    editor.historyRowDoubleClick(0);
    EXPECT_NEAR(editor.calc().p, 6, 1e-9);
    EXPECT_NEAR(editor.calc().q, 4, 1e-9);
    EXPECT_NEAR(editor.calc().z, 24, 1e-9);
    const LineValues v = editor.values();
    EXPECT_EQ(v.ph, QStringLiteral("B9"));
    EXPECT_EQ(v.scrq, QStringLiteral("2024-06-15"));
    EXPECT_EQ(v.yxq, QStringLiteral("2026-06"));  // 24 months after production, not the copied 2026-01
}

// Each editor that types a batch's dates opens an existing line on its stored batch and dates,
// and a quantity-only edit writes them back unchanged. The stored expiry is not production date
// plus shelf life, so a proposal overwriting it shows. A line without a batch stores no expiry;
// the editors that propose one for a new line propose it from the line's production date.
TEST_F(CgjhEditorTest, AQuantityEditKeepsTheLinesBatchAndDates)
{
    // Three years from today differs from what the shelf life gives: made in March 2025 plus 24
    // months is 2027-03.
    const QString expiry = QDate::currentDate().addYears(3).toString(QStringLiteral("yyyy-MM"));
    const QString made = QStringLiteral("2025-03-10");
    TF_Cgjh_Sele receipt;
    TF_Cgjs_Sele rejection;
    TF_Thtzd_Sele notice(cgthtzdKind());
    // The shared base class covers opening and typing; the table, the date fields and the OK call
    // differ per editor and are therefore given in the case.
    struct Case {
        const char* name;
        LineEditor* editor;
        QString table, quantity;
        QDateEdit *yxq, *scrq;
        std::function<bool()> ok;
        bool proposesExpiry;
    };
    const std::vector<Case> cases = {
        {"receipt", &receipt, QStringLiteral("jxc_jhsp"), QStringLiteral("jh_sl"), receipt.dateYxq, receipt.dateScrq,
         [&] { return receipt.btnOKClick(); }, true},
        {"rejection", &rejection, QStringLiteral("jxc_jssp"), QStringLiteral("js_sl"), rejection.dateYxq, rejection.dateScrq,
         [&] { return rejection.btnOKClick(); }, true},
        {"return notice", &notice, cgthtzdKind().lines, QStringLiteral("t_sl"), notice.dateYxq, notice.dateScrq,
         [&] { return notice.btnOKClick(); }, false},
    };
    // `yxq` is what the row holds and `shown` is what the date field must display. They differ
    // only for the line without a batch, which stores 0000-00 but shows a proposal.
    struct Stored {
        const char* name;
        QString ph, mjph, yxq, shown;
    };
    const std::vector<Stored> lines = {
        {"with a batch", QStringLiteral("B1"), QStringLiteral("M1"), expiry, expiry},
        {"without a batch", QString(), QString(), QStringLiteral("0000-00"), QStringLiteral("2027-03")},  // made + 24 months
    };
    for (const Case& c : cases) {
        for (const Stored& l : lines) {
            // An editor that proposes no expiry has nothing to compare for a line without a batch.
            if (l.ph.isEmpty() && !c.proposesExpiry)
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + l.name);
            execSql(QStringLiteral("insert into %1 (g_sn,%2,t_ph,t_mjph,t_yxq,t_scrq,a_name) values ('10000001',2,?,?,?,?,'admin')")
                        .arg(c.table, c.quantity),
                    {l.ph, l.mjph, l.yxq, made});
            // Rows of earlier rounds stay in the table, so the highest id picks out the one just
            // inserted.
            const qint64 id = getSqlValue(QStringLiteral("select max(id) from %1").arg(c.table)).toLongLong();
            const QString batch = QStringLiteral("select t_ph || '/' || t_mjph || '/' || t_yxq || '/' || t_scrq from %1 where id=?").arg(c.table);
            const QString before = getSqlValue(batch, {id});
            // In SQL, joining text with a null gives null, so this also proves that the empty
            // batch was stored as empty text and not as null.
            ASSERT_EQ(before, l.ph + QStringLiteral("/") + l.mjph + QStringLiteral("/") + l.yxq + QStringLiteral("/") + made);

            HandOff h;
            h.target = LineTarget::EntryLine;
            h.goodsSn = QStringLiteral("10000001");
            h.partnerSn = QStringLiteral("100001");
            h.ckSn = QStringLiteral("100001");
            h.rowId = id;
            // Stands in for showing the dialog. It is set again in each round because it refers to
            // the current case and line, and edit() below runs it before they go out of scope.
            c.editor->runModal = [&](QDialog&) {
                EXPECT_EQ(c.yxq->date().toString(QStringLiteral("yyyy-MM")), l.shown);
                EXPECT_EQ(c.scrq->date().toString(QStringLiteral("yyyy-MM-dd")), made);
                // Changes the quantity from 2 to 5 and touches nothing else, so a difference in
                // the batch data afterwards was made by the editor itself.
                c.editor->typeQuantity(5);
                return c.ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            EXPECT_TRUE(c.editor->edit(h));
            EXPECT_NEAR(number(QStringLiteral("select %1 from %2 where id=?").arg(c.quantity, c.table), {id}), 5, 1e-9);
            EXPECT_EQ(getSqlValue(batch, {id}), before);
        }
    }
}

// The goods' card of the receipt and rejection editors shows its stock and last price as the
// editors' own quantity and price fields do, with the decimals of the settings.
TEST_F(CgjhEditorTest, TheGoodsCardFormatsStockAndPriceAsTheFields)
{
    // Set after the fixture has loaded the settings, which might otherwise replace these values,
    // and before the editors are built.
    jeDigits = 2;
    slDigits = 2;
    execSql(QStringLiteral("update jxc_goods set g_scjj=1234.5, g_kc=12.5 where g_sn='10000001'"));
    // The stock is entered per warehouse as well as on the goods, both as 12.5, so the card shows
    // the same figure whichever it reads.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('10000001','100001',12.5,12.5,5.5)"));
    TF_Cgjh_Sele receipt;
    TF_Cgjs_Sele rejection;
    struct Case {
        const char* name;
        LineEditor* editor;
        QLabel *stock, *price;
    };
    for (const Case& c : {Case{"receipt", &receipt, receipt.lkc, receipt.lscjj}, Case{"rejection", &rejection, rejection.lkc, rejection.lscjj}}) {
        SCOPED_TRACE(c.name);
        c.editor->handOff.target = LineTarget::NewBasketRow;
        c.editor->handOff.goodsSn = QStringLiteral("10000001");
        c.editor->handOff.partnerSn = QStringLiteral("100001");
        c.editor->handOff.ckSn = QStringLiteral("100001");
        c.editor->FormActivate();
        EXPECT_EQ(c.stock->text(), QStringLiteral("12.50"));
        // The price has a thousands separator and a currency sign, while the stock has decimals
        // only.
        EXPECT_EQ(c.price->text(), QStringLiteral("￥1,234.50元"));
    }
}

// "报价记录" of the purchase line editors lists the supplier's own quotes of the goods and shows
// only when there is one; a double click takes the quoted price without tax, for the first unit.
TEST_F(CgjhEditorTest, QuotePageShowsTheSuppliersQuotesAndTakesTheQuotedPrice)
{
    TF_Cgjh_Sele receipt;
    TF_Cgplan_Sele plan;
    TF_Cgjs_Sele rejection;
    struct Case {
        const char* name;
        LineEditor* editor;
        QTabWidget* pages;
        DataGrid* quotes;
        std::function<void(int)> take;
    };
    // The receipt and plan editors react to a double click and the rejection editor has
    // takeQuote(); a callable in each case hides the difference from the loop.
    const QList<Case> cases{
        {"receipt", &receipt, receipt.pages, receipt.gridBj, [&](int r) { receipt.quoteRowDoubleClick(r); }},
        {"plan", &plan, plan.pages, plan.gridBj, [&](int r) { plan.quoteRowDoubleClick(r); }},
        {"rejection", &rejection, rejection.pages, rejection.gridBj, [&](int r) { rejection.takeQuote(r); }},
    };
    const QString user = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quotes of the previous case would make the page visible at once, so each editor starts
        // with none.
        execSql(QStringLiteral("delete from jxc_ghsbj"));
        c.editor->handOff.target = LineTarget::NewBasketRow;
        c.editor->handOff.goodsSn = QStringLiteral("10000001");
        c.editor->handOff.partnerSn = QStringLiteral("100001");
        c.editor->FormActivate();
        // The page is found through the grid's parent, so its position among the tabs may change;
        // -1 would mean the grid is not directly on a page.
        const int tab = c.pages->indexOf(c.quotes->parentWidget());
        ASSERT_GE(tab, 0);
        EXPECT_EQ(c.pages->tabText(tab), QStringLiteral("报价记录"));
        EXPECT_FALSE(c.pages->isTabVisible(tab));

        // Another supplier's quote is not listed.
        execSql(QStringLiteral("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,gb_note) values ('10000001',4.2,'100001','2026-01-05',?,'年度报价')"),
                {user});
        // This quote is both newer and cheaper, so it would be noticed if the list ignored the
        // supplier.
        execSql(QStringLiteral("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn) values ('10000001',3,'999999','2026-01-06',?)"), {user});
        c.editor->FormActivate();
        EXPECT_TRUE(c.pages->isTabVisible(tab));
        ASSERT_EQ(c.quotes->recordCount(), 1);
        c.editor->typeQuantity(5);
        // A tax rate other than 0 is typed first, so that taking the quote has something to reset.
        c.editor->typeTaxRate(13);
        c.take(1);  // past the list: nothing taken
        EXPECT_NEAR(c.editor->calc().t, 13, 1e-9);
        // The quoted 4.2 replaces the price, the tax rate drops from 13 to 0, and five pieces come
        // to 21.
        c.take(0);
        EXPECT_NEAR(c.editor->calc().p, 4.2, 1e-9);
        EXPECT_NEAR(c.editor->calc().t, 0, 1e-9);
        EXPECT_NEAR(c.editor->calc().pt, 4.2, 1e-9);
        EXPECT_NEAR(c.editor->calc().z, 21, 1e-9);
    }
}

// The line editor opens on the quantity, and Tab goes down its fields as they are laid out:
// quantity, unit, price, discount, tax, price with tax, total, then batch and dates.
TEST_F(CgjhEditorTest, TabGoesDownTheFieldsFromTheQuantity)
{
    TF_Cgjh_Sele editor;
    editor.handOff.target = LineTarget::NewBasketRow;
    editor.handOff.goodsSn = QStringLiteral("10000001");
    editor.handOff.partnerSn = QStringLiteral("100001");
    editor.show();
    const QStringList chain = tabChain(&editor);
    const QStringList fields{QStringLiteral("tsl"), QStringLiteral("comDw"), QStringLiteral("tdj"), QStringLiteral("tdzl"),
                             QStringLiteral("ttax"), QStringLiteral("ttaxdj"), QStringLiteral("tzje"), QStringLiteral("tph"),
                             QStringLiteral("tmjph"), QStringLiteral("dateScrq"), QStringLiteral("dateYxq")};
    QStringList expected;
    for (const QString& name : fields) {
        // Fields that are absent, hidden or disabled in this state are left out, since Tab cannot
        // stop on them.
        auto* w = editor.findChild<QWidget*>(name);
        if (w && w->isVisibleTo(&editor) && w->isEnabled())
            expected << name;
    }
    // Only the head of the chain is compared; what follows the fields is left open.
    EXPECT_EQ(chain.mid(0, expected.size()), expected) << chain.join(QLatin1Char(' ')).toStdString();
}

// One editor serves every line: each opening starts on the field it chose (the quantity, or the
// batch of a line copied without one), even the one left focused at the last close, which before
// gave way to the first field.
TEST_F(CgjhEditorTest, TheReusedEditorOpensOnTheFieldItChoseEveryTime)
{
    // An earlier receipt is listed under the editor, and an order line copied without its batch.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, j_status, ghs_sn) values ('J1', '2025-01-01', 1, '100001')"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zje, t_ph) values ('J1', '10000001', 5.5, 10, 55, 'P1')"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zje, t_ph, gl_djh2, a_name) "
                           "values ('', '10000001', 5.5, 2, 11, '', 'CD1', 'admin')"));
    // The copied line has an empty receipt number and batch, so it is found by its reference CD1.
    const qint64 copied = getSqlValue(QStringLiteral("select id from jxc_jhsp where gl_djh2='CD1'")).toLongLong();
    struct Case {
        const char* what;
        LineTarget target;
        qint64 rowId;
        QString field;
    };
    const Case cases[] = {
        {"a new line", LineTarget::NewBasketRow, 0, QStringLiteral("tsl")},
        {"a copied line without batch", LineTarget::EntryLine, copied, QStringLiteral("tph")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One editor serves the three openings of a case, so focus left from the last closing can
        // carry over, which is the situation under test.
        TF_Cgjh_Sele editor;
        QStringList focused;
        editor.runModal = [&](QDialog& d) {
            EXPECT_GT(editor.gridJhLs->model()->rowCount(), 0) << "the earlier receipt is listed";
            d.show();
            d.activateWindow();
            // If the window never becomes active, nothing is recorded and the comparison after the
            // loop fails, as it expects three entries.
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            // Lets pending events run, so that a focus change still queued is done before the
            // focused field is read.
            QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            focused << (f ? f->objectName() : QString());
            d.reject();
            return d.result();
        };
        HandOff h;
        h.target = c.target;
        h.rowId = c.rowId;
        h.goodsSn = QStringLiteral("10000001");
        h.partnerSn = QStringLiteral("100001");
        h.ckSn = QStringLiteral("100001");
        for (int opening = 0; opening < 3; ++opening)
            editor.edit(h);
        // Three openings must give the same field three times.
        EXPECT_EQ(focused, QStringList(3, c.field));
    }
}

class CgjhPickerTest : public PurchaseTest {};

// The picker must not offer the same goods twice, whether they are already on the receipt or only
// in its basket. Accepting it moves the basket to the receipt.
TEST_F(CgjhPickerTest, PickedGoodsGoThroughTheBasketOnceEach)
{
    TF_Cgjh& w = open();
    scan(QStringLiteral("6901002"));
    // Plays the operator in the line editor: quantity 3, batch P7, OK. Other dialogs are rejected.
    answer = [](QDialog& d) {
        if (auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d)) {
            e->FormActivate();
            e->typeQuantity(3);
            e->tph->setText(QStringLiteral("P7"));
            return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    };
    TF_Cgjh_Add picker;
    // The picker is created here and not by the window, so it needs the reply function itself.
    picker.runModal = answer;
    picker.handOff.tab = DocTab::Entry;
    picker.handOff.djh = w.number();
    picker.handOff.partnerSn = QStringLiteral("100001");
    picker.handOff.ckSn = QStringLiteral("100001");
    picker.handOff.date = today;
    picker.FormActivate();

    // Finds the goods by the number in the first column and adds the selected row. If no row
    // matches, the earlier selection stays and is what would be added.
    auto pick = [&](const QString& goods) {
        for (int r = 0; r < picker.gridGoods->model()->rowCount(); ++r)
            if (picker.gridGoods->model()->index(r, 0).data().toString() == goods)
                picker.gridGoods->view()->selectRow(r);
        return picker.addCurrentGoods();
    };
    // Already on the receipt.
    EXPECT_FALSE(pick(QStringLiteral("10000002")));
    EXPECT_EQ(prompt->texts(), QStringList{pickedTwiceText()});
    // Into the basket once; a second time is refused.
    EXPECT_TRUE(pick(QStringLiteral("10000001")));
    EXPECT_EQ(picker.basketCount(), 1);
    prompt->clear();
    EXPECT_FALSE(pick(QStringLiteral("10000001")));
    EXPECT_EQ(prompt->texts(), QStringList{pickedTwiceText()});

    EXPECT_TRUE(picker.btnOKClick());
    EXPECT_EQ(picker.copiedLines, 1);
    // Accepting empties the basket, so a second OK could not copy the same line again.
    EXPECT_EQ(picker.basketCount(), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_sn || '/' || t_ph || '/' || a_name from jxc_jhsp where g_sn='10000001'")),
              w.number() + QStringLiteral("/P7/admin"));
    EXPECT_NEAR(number(QStringLiteral("select jh_sl from jxc_jhsp where g_sn='10000001'")), 3, 1e-9);

    // The search narrows the list; the difference goods and disabled goods are never offered.
    execSql(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='10000002'"));
    // The list is read again on activation; with one of the two goods disabled, one row is left.
    picker.FormActivate();
    EXPECT_EQ(picker.gridGoods->model()->rowCount(), 1);
    // Typing filters at once. The word matches only the disabled goods, so nothing is listed.
    picker.tkey->setText(QStringLiteral("板蓝根"));
    EXPECT_EQ(picker.gridGoods->model()->rowCount(), 0);
}

// A line added through the picker at the proposed expiry keeps that expiry through the edit
// editor up to the approved batch in stock, whether its batch was typed on adding or only on
// editing (a line without a batch stores no expiry until then).
TEST_F(CgjhPickerTest, AnEditedLineKeepsTheExpiryProposedOnAdding)
{
    // The goods have a shelf life of 24 months and the production date is today, so the proposal
    // is two years ahead.
    const QString expiry = QDate::currentDate().addYears(2).toString(QStringLiteral("yyyy-MM"));
    struct Case {
        const char* name;
        QString addBatch, editBatch, storedAfterAdding;
    };
    const std::vector<Case> cases = {
        {"batch typed on adding", QStringLiteral("P7"), QString(), expiry},
        {"batch typed on editing", QString(), QStringLiteral("P7"), QStringLiteral("0000-00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the batch stock approved in the previous round, so the final query finds just
        // this round's row.
        execSql(QStringLiteral("delete from jxc_tkc"));
        TF_Cgjh& w = open();
        QString proposed, shown;
        bool editing = false;
        // One function answers nested dialogs: the picker's branch adds goods, which opens the
        // line editor and calls this function again. `editing` tells that first editor run from
        // the later one.
        answer = [&](QDialog& d) {
            if (auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d)) {
                if (editing) {
                    shown = e->dateYxq->date().toString(QStringLiteral("yyyy-MM"));
                    if (!c.editBatch.isEmpty())
                        e->tph->setText(c.editBatch);
                } else {
                    proposed = e->dateYxq->date().toString(QStringLiteral("yyyy-MM"));
                    e->typeQuantity(3);
                    e->tph->setText(c.addBatch);
                    e->tmjph->setText(QStringLiteral("M7"));
                }
                return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto* p = dynamic_cast<TF_Cgjh_Add*>(&d)) {
                p->gridGoods->view()->selectRow(0);
                EXPECT_TRUE(p->addCurrentGoods());
                return p->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        };
        w.btnAddClick();
        ASSERT_EQ(w.lineCount(), 1);
        EXPECT_EQ(proposed, expiry);  // 24 months of shelf life from today
        const QString line = QStringLiteral("select t_ph || '/' || t_mjph || '/' || t_yxq || '/' || t_scrq from jxc_jhsp where j_sn=?");
        // Typed without a batch, the line keeps its production date but stores 0000-00, so the
        // proposed expiry is not kept in the table.
        EXPECT_EQ(getSqlValue(line, {w.number()}), c.addBatch + QStringLiteral("/M7/") + c.storedAfterAdding + QStringLiteral("/") + today);

        editing = true;
        w.gridLines->view()->selectRow(0);
        w.btnModiClick();
        // For the line without a batch this expiry cannot come from the row; it is worked out
        // again from the production date.
        EXPECT_EQ(shown, expiry);
        EXPECT_EQ(getSqlValue(line, {w.number()}), QStringLiteral("P7/M7/") + expiry + QStringLiteral("/") + today);

        prompt->answers = {Answer::Yes, Answer::Yes};
        // The number is noted before saving, because a successful save moves the window on to a
        // new one.
        const QString n = w.number();
        ASSERT_TRUE(w.btnOKClick());
        EXPECT_EQ(approveAllDocuments(cgjhKind(), {n}, [](const QString&) { return true; }).approved, 1);
        EXPECT_EQ(getSqlValue(QStringLiteral("select t_ph || '/' || t_yxq from jxc_tkc where g_sn='10000001'")), QStringLiteral("P7/") + expiry);
    }
}

// Runs the picker's queries directly. One approved delivery of 10000001 separates the goods that
// the warehouse and supplier filters may list from 10000002, which was never delivered.
TEST_F(CgjhPickerTest, ListsByWarehouseAndSupplierOnlyHoldWhatWasDelivered)
{
    // 10000001 was delivered by the default supplier into warehouse 100001 by an approved receipt.
    execSql(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status) values ('CJ1','100001','100001','1001','2025-01-01',1)"));
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values ('CJ1','10000001',1,'admin')"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('10000001','100001',4,4,5,0)"));
    // Collects the first column of a query and finishes it, because openSelect() hands out a
    // reference and the next call follows at once.
    auto goods = [](const PickerQuery& q) {
        QStringList out;
        QSqlQuery& r = openSelect(q.sql, q.params);
        while (r.next())
            out << r.value(0).toString();
        r.finish();
        return out;
    };
    const QStringList both = {QStringLiteral("10000001"), QStringLiteral("10000002")};
    // With both filters off, both goods are listed although only one was delivered.
    EXPECT_EQ(goods(pickerGoodsQuery(false, false, {}, {}, QString(), {})), both);
    EXPECT_EQ(goods(pickerGoodsQuery(true, true, QStringLiteral("100001"), QStringLiteral("100001"), QString(), {})),
              QStringList{QStringLiteral("10000001")});
    // The same supplier with a warehouse it never delivered to gives an empty list.
    EXPECT_TRUE(goods(pickerGoodsQuery(true, true, QStringLiteral("100002"), QStringLiteral("100001"), QString(), {})).isEmpty());
    EXPECT_EQ(goods(pickerGoodsQuery(false, true, {}, QStringLiteral("100001"), QString(), {})), QStringList{QStringLiteral("10000001")});
    // Goods class 1000 covers both goods, so it is the barcode that narrows the list to one; class
    // 1001 holds neither.
    EXPECT_EQ(goods(pickerGoodsQuery(false, false, {}, {}, QStringLiteral("1000"), QStringLiteral("6901002"))),
              QStringList{QStringLiteral("10000002")});
    EXPECT_TRUE(goods(pickerGoodsQuery(false, false, {}, {}, QStringLiteral("1001"), {})).isEmpty());
}

}  // namespace

// F5 presses each receipt dialog's OK button, so a disabled OK (a save under way) ignores it.
TEST_F(CgjhPickerTest, F5OnADisabledOkDoesNothingInTheReceiptDialogs)
{
    open();
    // Puts one line on the receipt, so the final count can show that an empty basket added
    // nothing.
    scan(QStringLiteral("6901001"));
    TF_Cgjh_Sele editor;
    TF_Cgjh_Add picker;
    TF_Cgjh_Check check;
    TF_ModiDateJh modiDate;
    const std::vector<std::pair<QDialog*, QPushButton*>> dialogs = {
        {&editor, editor.btnOK}, {&picker, picker.btnOK}, {&check, check.btnOK}, {&modiDate, modiDate.btnSave}};
    for (const auto& [dialog, ok] : dialogs) {
        SCOPED_TRACE(dialog->metaObject()->className());
        ok->setEnabled(false);
        QTest::keyClick(dialog, Qt::Key_F5);
        // The dialogs have not been run, so their result is still the initial Rejected; Accepted
        // could only come from the key.
        EXPECT_NE(dialog->result(), int(QDialog::Accepted));
        EXPECT_TRUE(prompt->entries.empty());
        // Enabled again because the picker's button is used once more after the loop.
        ok->setEnabled(true);
    }
    // Enabled, the key reaches the button: an empty basket copies nothing and the picker closes.
    QTest::keyClick(&picker, Qt::Key_F5);
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), 1);
}
