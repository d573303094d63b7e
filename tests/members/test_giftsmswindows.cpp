/*
 * Drives the member, text message, gift and receipt setting windows through their own methods,
 * buttons and keys, then checks the database rows, prompts and server requests they leave. A
 * shared fixture points the message settings at a local server and adds two members, so tests
 * start from known balances and points. Dialogs do not wait for a user: a window's runModal hook
 * hands the dialog to a lambda, which fills it in, saves or refuses, and returns the result. Steps
 * within a test build on one another, so a late figure depends on the earlier steps.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/hygl_zz.h"
#include "members/hyxf.h"
#include "members/members.h"
#include "members/posprinset.h"
#include "members/smsui.h"
#include "members/zpgl.h"
#include "members/zpgl2.h"
#include "admin/xtwh.h"
#include "platform/fielddialog.h"
#include "platform/grid.h"
#include "till/posxs_fk.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/smsserver.h"
#include "tests/support/testdb.h"

namespace {

// Card A01 (member 100010) starts with a balance of 100 and 50 points, card B01 (100011) with zero
// of both. Expected totals below are worked from these figures, for example 100 + 30 = 130 after a
// top-up, so changing them here breaks the tests that use them.
class GiftSmsWindowsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        registerMemberWindows();
        csSms = QStringLiteral("1");
        // An empty return means the settings were saved; any other text stops the set-up here. The
        // fields in braces are replaced when a message is built, and the first setting returns as
        // the signature, so a top-up of 30 ends in 充值30【药店】.
        ASSERT_EQ(saveSmsSettings({"药店", "acc", "pw", "{hyname}充值{czje}", "{hyname}消费{xfje}积分{bcjf}", server.address()}), QString());
        member("100010", "A01", "张三", "13900000001", 100, 50);
        member("100011", "B01", "李四", "13900000002", 0, 0);
    }
    // The balance comes before the points in the parameters but after them in the row: 100, 50
    // gives hy_zhje 100 and hy_jf 50.
    static void member(const QString& sn, const QString& card, const QString& name, const QString& mobile, double balance, double points)
    {
        insertRow("jxc_hyxx", {{"hy_sn", sn}, {"hy_bh", card}, {"hy_name", name}, {"hy_jm", "HY"}, {"hl_sn", "100001"}, {"hh_sn", "100001"},
                               {"hy_status", 1}, {"hy_jf", points}, {"hy_zhje", balance}, {"hy_zje", 0}, {"hy_mm", ""},
                               {"hy_mobile", mobile}, {"hy_sr", "1990-06-15"}});
    }
    // The table and condition are pasted into the statement as text; only values can go through p
    // as bound parameters.
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }
    // The row with the highest id counts as the latest message, so this must be read before a
    // later step records another one.
    QString lastText() { return getSqlValue("select sms_note from jxc_smshy where id=(select max(id) from jxc_smshy)"); }
    // Adds the row whose text in the given column matches to the selection. Without a match the
    // selection stays as it was, and the caller's next check fails instead.
    static void selectRow(DataGrid* grid, const QString& text, int column)
    {
        QAbstractItemModel* m = grid->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, column)).toString() == text) {
                // NoUpdate moves the current row without touching the selection, and Select
                // without Clear then adds the row. Two calls in a row therefore leave both rows
                // selected, which the batch send below needs.
                grid->view()->selectionModel()->setCurrentIndex(m->index(r, 0), QItemSelectionModel::NoUpdate);
                grid->view()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
    }

    // Belongs to the fixture because the saved settings hold its address for the whole test.
    // Requests pile up, so the expected sizes are running totals, not counts per step.
    SmsServer server;
};

TEST_F(GiftSmsWindowsTest, TopUpTransferAndBatchSendThroughTheWindowsAndRecordWhatWentOut)
{
    TF_Hygl hygl;
    // Captured by reference, so assigning a new answer changes what the next dialog gets without
    // touching the hook. While it is empty, dialogs are rejected.
    std::function<int(QDialog&)> answer;
    hygl.runModal = [&](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
    hygl.FormActivate();
    ASSERT_TRUE(hygl.selectMember("100010"));

    TF_Hyxf& t = hygl.topUpDialog();
    // Takes the place of the payment step: the whole amount due is reported as paid, and true lets
    // the save go on.
    t.charge = [](QWidget*, const QString&, double due, Payment& p) {
        p.paid = due;
        return true;
    };
    answer = [&](QDialog&) {
        t.tje->setValue(30);
        t.tsjje->setValue(30);
        t.btnSaveClick();
        // The hook must return what the dialog itself decided, so that a refused save is not
        // reported to the caller as accepted.
        return t.result();
    };
    hygl.topUpClick();
    // ASSERT rather than EXPECT, because the next line reads the last body and needs one to exist.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.bodies().last().contains("mobile=13900000001&msg="));
    EXPECT_EQ(lastText(), "张三充值30【药店】");

    // The password prompt, then the transfer to the card typed and taken from the list.
    answer = [&](QDialog& d) {
        // One transferClick brings up two different dialogs through the same hook, so the type
        // tells which stage is being answered.
        if (auto* zz = qobject_cast<TF_Hygl_Zz*>(&d)) {
            shot(*zz, "hygl_zz");
            zz->tPwd->setText("wrong");
            // The refusal must leave the prompt usable: the box is cleared and checked again on
            // the same dialog, and its result then decides whether the transfer dialog follows.
            EXPECT_FALSE(zz->checkPassword());
            zz->tPwd->clear();
            zz->checkPassword();
            return zz->result();
        }
        auto* zz2 = qobject_cast<TF_Hygl_Zz2*>(&d);
        EXPECT_NE(zz2, nullptr);
        // The amount offered is the whole balance after the top-up, 100 + 30.
        EXPECT_EQ(zz2->tAmount->text(), "130");
        EXPECT_EQ(zz2->Q_Target.rowCount(), 1);  // neither the built-in member nor the source
        zz2->tCard->setText("B01");
        zz2->searchTargets();
        zz2->takeTarget();
        shot(*zz2, "hygl_zz2");
        zz2->btnOkClick();
        return zz2->result();
    };
    hygl.transferClick();
    EXPECT_TRUE(prompt->saw("密码不正确，请重新输入！"));
    EXPECT_TRUE(prompt->saw("转账成功"));
    // The receiver started at 0, so the full 130 arrived.
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_zhje from jxc_hyxx where hy_sn='100011'").toDouble(), 130);
    // One request from the top-up plus two from the transfer, matching the two reminder texts
    // counted next.
    EXPECT_EQ(server.requests.size(), 3);
    EXPECT_EQ(count("jxc_smshy", "sms_note like '%特此提醒%'"), 2);

    TF_Sms sms;
    sms.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    TF_Sms_Cs cs;
    cs.FormActivate();
    EXPECT_EQ(cs.tGateway->text(), server.address());
    shot(cs, "sms_cs");
    sms.FormActivate();
    sms.openPicker();
    ASSERT_EQ(sms.Q_Members.rowCount(), 2);
    sms.filterPicker("李四");
    EXPECT_EQ(sms.membersFilter.rowCount(), 1);
    // Clears the filter so that both members are back in the list; a row filtered out could not be
    // found by selectRow.
    sms.filterPicker({});
    selectRow(sms.gridPicker, "100010", 0);
    selectRow(sms.gridPicker, "100011", 0);
    ASSERT_TRUE(sms.pickSelected());
    EXPECT_EQ(sms.Q_Recipients.rowCount(), 2);
    sms.tText->setPlainText("{hyname}，本周会员日");
    shot(sms, "sms");
    // The counts are read straight after the call, so the batch must be finished when sendClick
    // returns, unlike the till's message in the next test.
    const BatchSend b = sms.sendClick();
    EXPECT_TRUE(b.report.ok()) << b.report.error.toStdString();
    // Three earlier requests plus one for each of the two recipients.
    EXPECT_EQ(server.requests.size(), 5);
    EXPECT_TRUE(prompt->saw("短信发送成功，共2个会员"));
    sms.tabs->setCurrentIndex(1);
    // The sent list holds all five messages; the search below keeps the two whose text contains
    // the key.
    EXPECT_EQ(sms.Q_Sent.rowCount(), 5);
    sms.tKey->setText("会员日");
    sms.searchSent();
    EXPECT_EQ(sms.Q_Sent.rowCount(), 2);
}

TEST_F(GiftSmsWindowsTest, TheTillsPurchaseMessageFinishesAfterThePaymentAndAFailureReachesTheStatusPane)
{
    // The amount due (25.5) differs from the amount received (30), so the message text shows that
    // {xfje} is filled from pos_yfje.
    insertRow("jxc_posxsd", {{"gl_djh", "XS2601010001"}, {"hy_sn", "100010"}, {"pos_yfje", 25.5}, {"pos_sfje", 30}, {"pos_bcjf", 25}});
    TF_Posxs_Fk fk;
    QString status;
    // The send returns before its outcome is known, so a failure can only come back through this
    // callback.
    fk.smsFailed = [&](const QString& text) { status = text; };
    fk.sendPurchaseMessage("XS2601010001");
    EXPECT_TRUE(server.requests.isEmpty());  // nothing waited for
    // qWaitFor keeps the event loop running, which the pending request needs to finish, and gives
    // up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("jxc_smshy") > 0; }, 5000));
    EXPECT_EQ(lastText(), "张三消费25.5积分25【药店】");

    // Points the settings at a local port from closedPort, so the second send fails on connecting
    // instead of reaching the test server.
    ASSERT_EQ(saveSmsSettings({"药店", "acc", "pw", {}, {}, QStringLiteral("http://127.0.0.1:%1").arg(closedPort())}), QString());
    fk.sendPurchaseMessage("XS2601010001");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status.isEmpty(); }, 5000));
    EXPECT_TRUE(status.startsWith("会员消费短信发送失败：")) << status.toStdString();
    // Still the one row from the first send: a failed message is not recorded as sent.
    EXPECT_EQ(count("jxc_smshy"), 1);
}

TEST_F(GiftSmsWindowsTest, ARedemptionPostsThroughItsWindowAndIsReversedFromTheGiftList)
{
    // The first item is already a gift (g_iszp 1) worth 20 points with 3 in stock; the second is
    // an ordinary item, which makes it the single candidate on the gift tab.
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,g_iszp,g_sy,g_zpjf,gc_sn,gc_cid) "
            "values ('20000001','保温杯','BWB','个',3,2,0,1,1,20,'1000',2), ('20000002','雨伞','YS','把',0,2,0,1,0,0,'1000',2)");
    // The stock of 3 is kept in the item, the warehouse row and the batch row, so the three
    // inserts have to agree.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('20000001','100001',3,3,2,0)");
    execSql("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_mjph,t_scrq,t_jhrq,t_sl) values ('20000001','100001','','0000-00','','','2026-01-01',3)");
    TF_Zpgl zpgl;
    zpgl.runModal = [&](QDialog& d) {
        // The hook serves two windows: the small form that turns an item into a gift, and
        // otherwise the redemption, which the static_cast below relies on.
        if (auto* sele = qobject_cast<TF_Zpgl_Sele*>(&d)) {
            shot(*sele, "zpgl_sele");
            sele->tPoints->setText("5");
            sele->btnOkClick();
            return sele->result();
        }
        auto& dhzp = static_cast<TF_Dhzp&>(d);
        dhzp.tCard->setText("A01");
        dhzp.loadMember();
        dhzp.openPicker();
        dhzp.tName->setText("bwb");
        // The item's short code is stored as BWB, so the lower-case key shows that case does not
        // matter.
        dhzp.filterPicker();
        selectRow(dhzp.gridPicker, "20000001", 0);
        dhzp.takeGift();
        dhzp.openPicker();
        selectRow(dhzp.gridPicker, "20000001", 0);
        // Taking the same gift again raises its line to 2 instead of adding a second line; the
        // posted list later shows one row with quantity 2.
        dhzp.takeGift();
        shot(dhzp, "dhzp");
        // The warehouse box is locked once there are lines, since their stock was checked against
        // the chosen warehouse.
        EXPECT_FALSE(dhzp.comCk->isEnabled());
        dhzp.grid->view()->setCurrentIndex(dhzp.Q_Lines.index(0, 0));
        // Only 3 are in stock, so 4 is refused and the line keeps its 2.
        EXPECT_FALSE(dhzp.setQuantity("4"));
        EXPECT_TRUE(prompt->saw(kGiftShortText));
        EXPECT_TRUE(dhzp.btnOkClick().ok());
        return int(QDialog::Accepted);
    };
    zpgl.FormActivate();
    zpgl.tabs->setCurrentIndex(1);
    EXPECT_EQ(zpgl.Q_Candidates.rowCount(), 1);
    EXPECT_EQ(zpgl.Q_Gifts.rowCount(), 1);
    // The hook gives the candidate 5 points and accepts, which moves it to the gifts: 1 becomes 2.
    zpgl.addGiftClick();
    EXPECT_EQ(zpgl.Q_Gifts.rowCount(), 2);
    zpgl.tabs->setCurrentIndex(0);
    zpgl.redeemClick();
    EXPECT_TRUE(prompt->saw("赠品兑换成功！"));
    ASSERT_EQ(zpgl.Q_Lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(zpgl.Q_Lines.data(zpgl.Q_Lines.index(0, 5)).toDouble(), 2);
    // Two gifts at 20 points cost 40, leaving 50 - 40 = 10.
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_jf from jxc_hyxx where hy_sn='100010'").toDouble(), 10);
    pdf(zpgl.linesReport(), "zpgl_print");
    shot(zpgl, "zpgl");
    zpgl.tGift->setText("雨伞");
    zpgl.searchLines();
    EXPECT_EQ(zpgl.Q_Lines.rowCount(), 0);  // both texts narrow the list
    zpgl.tGift->clear();
    zpgl.searchLines();
    // Reversal needs the line back in the list, hence the cleared search just before. It returns
    // the 40 points and the 2 pieces, and removes the jxc_dhd header.
    EXPECT_TRUE(zpgl.reverseClick().ok());
    EXPECT_EQ(zpgl.Q_Lines.rowCount(), 0);
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_jf from jxc_hyxx where hy_sn='100010'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(getSqlValue("select kc_sl from jxc_kcsp where g_sn='20000001'").toDouble(), 3);
    EXPECT_EQ(count("jxc_dhd"), 0);
}

// The giveaway stock from the maintenance panel and the registry: one form to add and change an
// item that keeps what was typed through a refusal, restocks, and the movements of the item.
// By keyboard alone: Enter in the name box opens the picker on what was typed, Enter there takes
// the gift, Enter in the new quantity changes it. None of them posts the redemption, and Esc asks
// for the typed lines instead of leaving them behind.
TEST_F(GiftSmsWindowsTest, ARedemptionTypedByKeyboardIsPostedOnlyByItsOwnKey)
{
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,g_iszp,g_sy,g_zpjf,gc_sn,gc_cid) "
            "values ('20000001','保温杯','BWB','个',3,2,0,1,1,20,'1000',2)");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('20000001','100001',3,3,2,0)");
    execSql("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_mjph,t_scrq,t_jhrq,t_sl) values ('20000001','100001','','0000-00','','','2026-01-01',3)");
    TF_Dhzp d;
    d.startOn("A01");
    d.show();
    // Key presses and focusWidget depend on the window being active, which is not certain in a
    // test run without this call.
    QApplication::setActiveWindow(&d);
    d.tName->setFocus();
    QTest::keyClicks(d.tName, "bwb");
    QTest::keyClick(d.tName, Qt::Key_Return);
    ASSERT_TRUE(d.picker->isVisible());
    // Focus has to move into the list, or the second Enter would land in the name box again.
    EXPECT_EQ(QApplication::focusWidget(), d.gridPicker->view());
    QTest::keyClick(d.gridPicker->view(), Qt::Key_Return);
    ASSERT_EQ(d.Q_Lines.rowCount(), 1);
    // Focus returns to the name box, ready for the next gift to be typed.
    EXPECT_EQ(QApplication::focusWidget(), d.tName);

    QTest::keyClick(&d, Qt::Key_F4);
    ASSERT_TRUE(d.quantityPanel->isVisible());
    // The typed 2 must replace the figure in the box; without the selection it could be added to
    // it.
    d.tQty->selectAll();
    QTest::keyClicks(d.tQty, "2");
    QTest::keyClick(d.tQty, Qt::Key_Return);
    EXPECT_FALSE(d.quantityPanel->isVisible());
    // Lines are written to jxc_dhzp while still being typed. Only posting adds the jxc_dhd header
    // and takes points, so here the header count is 0 and the points stay at 50.
    EXPECT_DOUBLE_EQ(getSqlValue("select dh_sl from jxc_dhzp").toDouble(), 2);
    EXPECT_EQ(count("jxc_dhd"), 0);
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_jf from jxc_hyxx where hy_sn='100010'").toDouble(), 50);

    // Cancel keeps both the window and the typed line; No, further down, closes the window and
    // deletes the line without posting.
    prompt->answers = {Prompt::Answer::Cancel};
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(prompt->saw(QStringLiteral("当前单据还未保存，是否保存？")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(count("jxc_dhzp"), 1);
    prompt->answers = {Prompt::Answer::No};
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(count("jxc_dhzp"), 0);
    EXPECT_EQ(count("jxc_dhd"), 0);
}

TEST_F(GiftSmsWindowsTest, GiftStockThroughItsButtonsAndKeys)
{
    TF_Xtwh panel;
    QStringList opened;
    // The hook only notes which window was asked for, so the panel's button can be checked without
    // showing it.
    panel.runModal = [&](QDialog& d) { opened << d.objectName(); };
    ASSERT_FALSE(panel.button("btnZpgl")->isHidden());
    EXPECT_TRUE(panel.openButton("btnZpgl"));
    TF_Hygl hygl;
    hygl.runModal = [&](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    };
    hygl.FormActivate();
    hygl.btnGiftStock->click();
    // The panel and the registry must both lead to the same window.
    EXPECT_EQ(opened, (QStringList{"TF_Zpgl2", "TF_Zpgl2"}));

    TF_Zpgl2 w;
    std::function<int(QDialog&)> answer;
    w.runModal = [&](QDialog& d) { return answer(d); };
    w.show();
    EXPECT_EQ(w.Q_Items.rowCount(), 0);

    // Added through the form: a refused figure keeps every field as typed; F5 saves once mended.
    QStringList titles;
    answer = [&](QDialog& d) {
        auto& f = static_cast<TF_Zpgl2_Sele&>(d);
        f.show();
        titles << f.windowTitle();
        EXPECT_EQ(f.focusWidget(), f.tSn);
        // The box drops the # while typing, and the quantity box drops the letter but keeps the
        // minus sign. The minus has to get through so that the save itself can refuse it.
        QTest::keyClicks(f.tSn, "Z1#");
        // Inserted directly, because keyClicks is meant for characters found on a keyboard.
        f.tName->insert("保温杯");
        QTest::keyClicks(f.tQuantity, "-1a");
        QTest::keyClicks(f.tPoints, "20");
        QTest::keyClick(f.tPoints, Qt::Key_F5);
        EXPECT_EQ(prompt->last()->text, "赠品数量不能为负数！");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QStringList({f.tSn->text(), f.tName->text(), f.tQuantity->text(), f.tPoints->text()}),
                  QStringList({"Z1", "保温杯", "-1", "20"}));
        f.tQuantity->setText("3");
        // The same form is saved again after mending the one bad figure, so the other fields need
        // no retyping.
        QTest::keyClick(f.tQuantity, Qt::Key_F5);
        return f.result();
    };
    w.btnAdd->click();
    ASSERT_EQ(w.Q_Items.rowCount(), 1);
    EXPECT_EQ(w.currentSn(), "Z1");
    // The short code is not typed in the form; it is derived from the name by getJm on saving.
    EXPECT_EQ(getSqlValue("select zp_name||'/'||zp_jm from jxc_zpxx"), "保温杯/" + getJm("保温杯"));
    EXPECT_DOUBLE_EQ(getSqlValue("select zp_sl from jxc_zpxx").toDouble(), 3);
    EXPECT_DOUBLE_EQ(getSqlValue("select zp_jf from jxc_zpxx").toDouble(), 20);

    // A restock of 4 in its own small form, Esc leaving it unsaved the second time.
    answer = [&](QDialog& d) {
        auto& f = static_cast<FieldDialog&>(d);
        f.show();
        titles << f.windowTitle();
        QTest::keyClicks(f.tText, "4");
        QTest::keyClick(f.tText, Qt::Key_F5);
        return f.result();
    };
    w.btnRestock->click();
    answer = [&](QDialog& d) {
        auto& f = static_cast<FieldDialog&>(d);
        f.show();
        // A new restock starts empty rather than with the 4 from the last one.
        EXPECT_EQ(f.tText->text(), QString());
        QTest::keyClicks(f.tText, "9");
        QTest::keyClick(f.tText, Qt::Key_Escape);
        return f.result();
    };
    w.btnRestock->click();
    // 3 + 4 = 7; the 9 that was left with Esc is not added.
    EXPECT_DOUBLE_EQ(getSqlValue("select zp_sl from jxc_zpxx where zp_sn='Z1'").toDouble(), 7);

    // Restocked: only the points change.
    answer = [&](QDialog& d) {
        auto& f = static_cast<TF_Zpgl2_Sele&>(d);
        f.show();
        titles << f.windowTitle();
        // With a restock on record, code, name and quantity are locked so that they keep agreeing
        // with the movements.
        EXPECT_FALSE(f.tSn->isEnabled());
        EXPECT_FALSE(f.tName->isEnabled());
        EXPECT_FALSE(f.tQuantity->isEnabled());
        EXPECT_EQ(f.tQuantity->text(), "7");
        f.tPoints->setText("30");
        f.btnOk->click();
        return f.result();
    };
    emit w.grid->view()->doubleClicked(w.Q_Items.index(0, 0));
    EXPECT_EQ(getSqlValue("select zp_jf from jxc_zpxx where zp_sn='Z1'").toDouble(), 30);
    EXPECT_EQ(titles, (QStringList{"增加赠品信息", "赠品进货", "修改赠品信息"}));

    // Movements: restocks within the dates, then redemptions and till handouts whenever they were;
    // a handout still being rung up has no header and does not count.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // These rows probe the limits of the list: the 2020 restock lies outside the dates and must be
    // missing, the 2021 redemption and handout must show despite them, and the 5 pieces of ZS2
    // must not appear.
    execSql("insert into jxc_zpjh (zp_sn,zp_jhrq,zp_sl,zp_note,a_name) values ('Z1','2020-01-01',9,'进货','admin')");
    execSql("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_note,a_name) values ('DH1','100010','2021-03-01','兑换','admin')");
    execSql("insert into jxc_dhzp (gl_djh,g_sn,dh_sl,a_name) values ('DH1','Z1',1,'admin')");
    execSql("insert into jxc_zsd (gl_djh,gl_xsdjh,zp_zsrq,zp_sl,zp_zl,zp_note,a_name) values ('ZS1','XS1','2021-04-01',2,1,'赠送','收银')");
    execSql("insert into jxc_zszp (gl_djh,zp_sn,zp_sl,a_name) values ('ZS1','Z1',2,'收银'), ('ZS2','Z1',5,'收银')");
    QTest::keyClick(&w, Qt::Key_F3);
    QStringList moves;
    // Columns 0, 1, 4 and 5 give kind, date, quantity and operator. Goods going out are negative,
    // so a redemption of 1 reads -1 and a handout of 2 reads -2.
    for (int r = 0; r < w.Q_Moves.rowCount(); ++r)
        moves << sqlText(w.Q_Moves.data(w.Q_Moves.index(r, 0))) + "/" + sqlText(w.Q_Moves.data(w.Q_Moves.index(r, 1)))
                     + "/" + sqlText(w.Q_Moves.data(w.Q_Moves.index(r, 4))) + "/" + sqlText(w.Q_Moves.data(w.Q_Moves.index(r, 5)));
    EXPECT_EQ(moves, (QStringList{"进货/" + today + "/4/" + adminName, "兑换/2021-03-01/-1/admin", "赠送/2021-04-01/-2/收银"}))
        << moves.join('|').toStdString();

    // F2 searches the key; a refused delete leaves the item.
    w.tKey->setText("bwb");
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.Q_Items.rowCount(), 1);
    w.tKey->setText("伞");
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.Q_Items.rowCount(), 0);
    w.tKey->clear();
    QTest::keyClick(&w, Qt::Key_F2);
    // The question is answered with Yes, so it is the check for existing movements that stops the
    // delete.
    prompt->answers = {Prompt::Answer::Yes};
    w.btnDelete->click();
    // Only the last two prompts are compared, as earlier steps left their own in the list.
    EXPECT_EQ(prompt->texts().mid(prompt->texts().size() - 2),
              (QStringList{"您确定要删除该赠品信息吗？", "该赠品已经发生过业务，不能删除！"}));
    EXPECT_EQ(w.Q_Items.rowCount(), 1);
}

TEST_F(GiftSmsWindowsTest, ReceiptSettingsKeepThePrinterByNameAndTheTillsChoiceFromTheRegistry)
{
    TF_PosPrinSet d;
    d.startOn("posxs", {"小票机", "激光"});
    // The spaces around the title check that it is trimmed before being stored.
    d.tTitle1->setText(" 康泰大药房 ");
    d.chkAfterPay->setChecked(true);
    // Chosen by its data, not by position, because the list order depends on the printers passed
    // in.
    d.comPrinter->setCurrentIndex(d.comPrinter->findData("小票机"));
    d.tBlank->clear();
    d.tCopies->clear();
    shot(d, "posprinset");
    ASSERT_TRUE(d.btnSaveClick());
    const QString id = getSqlValue("select id from jxc_posprint");
    EXPECT_EQ(count("jxc_posprint"), 1);
    EXPECT_EQ(getSqlValue("select pp_bt1 from jxc_posprint"), "康泰大药房");
    // The two boxes were cleared, so saving falls back to 5 blank lines and 1 copy.
    EXPECT_EQ(getSqlValue("select pp_khs||'/'||pp_fs from jxc_posprint"), "5/1");
    // The printer has moved from first to second place, which only a lookup by name survives.
    EXPECT_EQ(receiptPrinterName({"激光", "小票机"}), "小票机");
    EXPECT_EQ(receiptPrinterName({"激光"}), QString());  // removed: the default printer

    // From the registry the box is locked and the till's choice stays.
    d.startOn("hygl", {"激光"});
    EXPECT_FALSE(d.chkAfterPay->isEnabled());
    // The saved printer is not in the list given here, yet it stays selected, so saving from this
    // place does not lose it.
    EXPECT_EQ(d.comPrinter->currentData().toString(), "小票机");
    // Unticked in code although the box is locked: the save must ignore it, and pp_zjdy stays 1.
    d.chkAfterPay->setChecked(false);
    ASSERT_TRUE(d.btnSaveClick());
    EXPECT_EQ(getSqlValue("select pp_zjdy from jxc_posprint").toInt(), 1);
    EXPECT_EQ(getSqlValue("select pp_printer from jxc_posprint"), "小票机");
    // The same id shows that the second save updated the row instead of replacing it.
    EXPECT_EQ(getSqlValue("select id from jxc_posprint"), id);
}

// Clearing points and deleting every sent message cannot be undone: a stray Enter on their
// questions keeps the points and the messages.
TEST_F(GiftSmsWindowsTest, ClearingPointsAndDeletingAllSentMessagesAnswerAStrayEnterWithNo)
{
    // There must be a message to lose, or the last check would prove nothing.
    recordSentSms("100010", "13900000001", "你好");
    TF_Hygl hygl;
    hygl.FormActivate();
    ASSERT_TRUE(hygl.selectMember("100010"));
    TF_Sms sms;
    sms.FormActivate();
    sms.tabs->setCurrentIndex(1);
    ASSERT_EQ(sms.Q_Sent.totalRows(), 1);
    {
        // The block limits this helper to the three questions; what it recorded has to be read
        // before the block ends.
        const PressEnter enter;
        hygl.clearCurrentPoints();
        hygl.clearAllPoints();
        sms.deleteAllSent();
        EXPECT_EQ(enter.noFirst(), (QStringList{"您确定要清除该会员的积分吗？", "您确定要清除当前2会员的积分吗？", "您的操作将删除全部短信信息！确认吗？"}));
    }
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_jf from jxc_hyxx where hy_sn='100010'").toDouble(), 50);
    EXPECT_EQ(count("jxc_smshy"), 1);
}

}  // namespace
