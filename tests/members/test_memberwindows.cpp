/*
 * Drives the member windows against a test database, with their dialogs answered by callbacks
 * instead of a person. The registry hands each dialog it opens to one shared callback, which fills
 * the widgets, runs the dialog's own confirm and returns its result code. Charging is scripted in
 * the same way, so a top-up can be paid or cancelled. Outcomes are then read from three places:
 * the tables, the windows' paged models and the recorded prompts. A callback must be in place
 * before the click that opens its dialog, and recorded prompts are cleared before a step that
 * compares the whole list.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QTest>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ui/windowregistry.h"
#include "members/hygl.h"
#include "members/hygl_add.h"
#include "members/hyksz.h"
#include "members/hyxf.h"
#include "members/members.h"
#include "members/posprinset.h"
#include "platform/fielddialog.h"
#include "platform/report/report.h"
#include "platform/grid.h"
#include "till/possale.h"
#include "apps/pharvel/mainform.h"
#include "core/sysvars.h"
#include "members/hygl_import.h"
#include "platform/report/reportpreview.h"
#include "tests/members/workbook.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// Holds the registry window and the callback that stands in for the user. The window exists only
// after openRegistry, so a test that skips that call must not use addThroughWindow, which
// dereferences it.
class MemberWindowsTest : public AdminDbTest {
protected:
    QString value(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p); }
    // Text that is not a number converts to 0, so an expected 0 alone does not prove that a row
    // was found.
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }

    // The registry with its dialogs answered in place: each dialog's own confirm runs instead of a loop.
    void openRegistry()
    {
        hygl = std::make_unique<TF_Hygl>();
        // The hook goes in before FormActivate, so a dialog opened during activation would be
        // answered as well. With no answer set, a dialog is counted and rejected rather than left
        // waiting.
        hygl->runModal = [this](QDialog& d) {
            ++shown;
            return answer ? answer(d) : int(QDialog::Rejected);
        };
        hygl->FormActivate();
    }
    // A scripted charging window: pays the due amount with `tender`, or cancels.
    ChargeFn paying(Tender tender, bool confirm = true)
    {
        // Tender and confirm are captured by value, so the returned function outlives this call,
        // but it also holds the fixture and must not be used after it.
        return [this, tender, confirm](QWidget*, const QString&, double due, Payment& p) {
            // Counting comes before the cancel check, so a cancelled charge counts too. Tests
            // compare this counter to show whether charging was reached at all.
            ++charged;
            if (!confirm)
                return false;
            p.tender = tender;
            p.paid = due;
            return true;
        };
    }
    // Opens the add dialog through the registry's own button handler and returns the new member's
    // key, or an empty string when the charge was cancelled and nothing was saved.
    QString addThroughWindow(const QString& card, const QString& name, double balance, bool pay = true)
    {
        // The registry hands out a reference to its own dialog, so the charge function installed
        // here is the one that addClick will run, and savedSn can still be read once the dialog is
        // done.
        TF_Hygl_Add& d = hygl->addDialog();
        d.charge = paying(Tender::Cash, pay);
        answer = [&](QDialog&) {
            d.hy_bh->setText(card);
            d.hy_name->setText(name);
            d.hy_mm->setText("pw");
            d.hy_mm1->setText("pw");
            d.hy_zhje->setValue(balance);
            shot(d, "hygl_add");
            d.btnSaveClick();
            return d.result();
        };
        hygl->addClick();
        // The callback refers to this function's parameters by reference. Dropping it here keeps a
        // later dialog from running it after they are gone.
        answer = {};
        return d.savedSn();
    }

    std::unique_ptr<TF_Hygl> hygl;
    // One callback serves every dialog the registry opens. A test that moves on to another kind of
    // dialog has to replace it first, since several callbacks cast the dialog without a check.
    std::function<int(QDialog&)> answer;
    int shown = 0;
    int charged = 0;
};

// One long scenario in which each step builds on the last: the card opens with 100, a top-up
// credits 55, and a second member gets 20 in a batch. Reordering or inserting a top-up changes the
// totals checked further down.
TEST_F(MemberWindowsTest, AMemberLivesThroughAddTopUpsCardReplacementAndShowsInEveryTab)
{
    registerMemberWindows();
    EXPECT_TRUE(isWindowAvailable("TF_Hygl"));
    openRegistry();
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 0);
    EXPECT_FALSE(hygl->btnGift->isEnabled());
    EXPECT_FALSE(hygl->btnSms->isEnabled());

    // Opening points typed digit by digit are weighed against the levels once, when typed.
    {
        TF_Hygl_Add& d = hygl->addDialog();
        answer = [&](QDialog&) {
            d.show();
            // The dialog is shown and made active so that the field can take and lose keyboard
            // focus; the level check is expected when Tab leaves the field.
            QApplication::setActiveWindow(&d);
            d.hy_jf->setFocus();
            // Selecting the old content makes the first typed digit replace it, so the field ends
            // at 1000 and not at a longer number.
            d.hy_jf->selectAll();
            QTest::keyClicks(d.hy_jf, "1000");
            // Nothing may be reported while the digits 1, 10, 100 and 1000 go by. The later
            // comparison covers the whole prompt list, so a message repeated on leaving would fail
            // too.
            EXPECT_TRUE(prompt->entries.isEmpty());
            QTest::keyClick(d.hy_jf, Qt::Key_Tab);
            EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！")});
            EXPECT_EQ(d.hy_jf->value(), 1000);
            return int(QDialog::Rejected);
        };
        // The emptiness check inside the callback looks at every prompt recorded so far, so
        // earlier ones have to go first.
        prompt->clear();
        hygl->addClick();
        answer = {};
        prompt->clear();
    }

    // A cancelled charging window writes nothing and leaves the dialog open.
    EXPECT_EQ(addThroughWindow("C-1", "王会员", 100, false), QString());
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_bh='C-1'"), "0");
    EXPECT_EQ(value("select count(*) from jxc_hyxf"), "0");

    // The same card number is accepted now because the cancelled attempt left no row behind.
    const QString sn = addThroughWindow("C-1", "王会员", 100);
    ASSERT_FALSE(sn.isEmpty());
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 1);
    EXPECT_EQ(hygl->currentSn(), sn);
    EXPECT_EQ(hygl->cxGrid1->footerText(8), formatJeFooter(0));

    // Single top-up through the charging window, with the scheme's factor filled in.
    TF_Hyxf& t = hygl->topUpDialog();
    t.charge = paying(Tender::Card);
    answer = [&](QDialog&) {
        t.tje->setValue(50);
        // Set after tje so that this value stands whatever a change of tje fills in. The two
        // differ on purpose: 50 is the amount paid and 55 the amount credited.
        t.tsjje->setValue(55);
        shot(t, "hyxf");
        t.btnSaveClick();
        return t.result();
    };
    hygl->topUpClick();
    ASSERT_TRUE(t.lastResult().ok()) << t.lastResult().message.toStdString();
    // 100 from opening plus the 55 credited gives 155; adding the 50 paid would give 150. The next
    // check reads the same figure from the registry's list, which must have been refreshed without
    // a new search.
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}), 155);
    EXPECT_EQ(hygl->Q_Hyxx.data(hygl->Q_Hyxx.index(0, 9)).toDouble(), 155);

    // A zero amount is refused before any charging window.
    const int before = charged;
    t.startOn(sn);
    // The save is called directly on the prepared dialog. No amount has been entered since
    // startOn, so it must stop at the zero check with the charge counter unchanged.
    EXPECT_FALSE(t.btnSaveClick());
    EXPECT_EQ(charged, before);
    EXPECT_TRUE(prompt->saw(kZeroTopUpText));

    // The batch's ticks are the window's own: a second batch window sees none of them.
    const QString other = addThroughWindow("C-2", "李会员", 0);
    // Both batch windows are open together and tick different members, so a tick kept anywhere
    // shared would show up in the other window's list.
    TF_Hyxf_pl one, two;
    one.FormActivate();
    two.FormActivate();
    one.setTicked(other, true);
    two.setTicked(sn, true);
    EXPECT_EQ(one.tickedMembers(), QStringList({other}));
    EXPECT_EQ(two.tickedMembers(), QStringList({sn}));
    one.tje->setValue(20);
    one.tsjje->setValue(20);
    shot(one, "hyxf_pl");
    ASSERT_TRUE(one.btnOkClick().ok());
    EXPECT_TRUE(prompt->saw("共有1个会员卡续费成功！"));
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {other}), 20);
    // Still 155, although this member is ticked in the second window: confirming the first one
    // tops up only its own ticks.
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}), 155);
    // Ticking must not be written to the member row either, where another workstation would see
    // it.
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_chk<>0"), "0");

    // Card replacement; the till takes the new card and password.
    ASSERT_TRUE(hygl->selectMember(sn));
    answer = [&](QDialog& d) {
        // The cast is unchecked, so this callback may only be in place while the card replacement
        // dialog is the next one to open.
        auto& hk = static_cast<TF_Hygl_Hk&>(d);
        hk.tNewCard->setText("C-9");
        hk.tOldPwd->setText("pw");
        hk.tPwd->setText("new");
        hk.tPwd1->setText("new");
        shot(hk, "hygl_hk");
        hk.btnOkClick();
        return hk.result();
    };
    hygl->replaceCardClick();
    EXPECT_TRUE(prompt->saw("换卡成功！"));
    PosSale sale;
    // An empty refusal means the till found the member by the new card and accepted the new
    // password.
    EXPECT_EQ(choosePosMember(sale, "C-9", "new").refusal, QString());

    // The registry's purchases and top-ups.
    insertRow("jxc_posxsd", {{"gl_djh", "XS2501010001"}, {"hy_sn", sn}, {"pos_xsrq", QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00"},
                             {"pos_zffs", 2}, {"pos_note", ""}});
    insertRow("jxc_posxsd", {{"gl_djh", "XS2501010002"}, {"hy_sn", sn}, {"pos_xsrq", QDate::currentDate().toString("yyyy-MM-dd") + " 11:00:00"},
                             {"pos_zffs", 1}, {"pos_note", "gd"}});  // held: not a purchase
    // Price 10 at a rate of 0.9 for 2 pieces gives the line amount of 18. The held ticket's line
    // is 10, so counting it would raise the purchases total to 28.
    insertRow("jxc_posxssp", {{"gl_djh", "XS2501010001"}, {"g_sn", "G1"}, {"pos_dj", 10}, {"pos_dzl", 0.9}, {"pos_sl", 2}, {"pos_zje", 18}});
    insertRow("jxc_posxssp", {{"gl_djh", "XS2501010002"}, {"g_sn", "G1"}, {"pos_dj", 10}, {"pos_dzl", 1}, {"pos_sl", 1}, {"pos_zje", 10}});
    // Changing the tab is enough to load its list; no search is called here or for the top-ups
    // tab.
    hygl->tabs->setCurrentIndex(1);
    ASSERT_EQ(hygl->Q_Hyxs.totalRows(), 1);
    EXPECT_EQ(hygl->Q_Hyxs.data(hygl->Q_Hyxs.index(0, 12)).toString(), "储值卡结账");
    EXPECT_DOUBLE_EQ(hygl->Q_Hyxs.columnSum(10), 18);
    shot(*hygl, "hygl_purchases");
    hygl->tabs->setCurrentIndex(2);
    EXPECT_EQ(hygl->Q_Hyxf.totalRows(), 3);  // opening, single, batch
    // 100 at opening, 55 from the single top-up and 20 from the batch. The column therefore sums
    // the credited amounts, since the paid ones would give 170.
    EXPECT_DOUBLE_EQ(hygl->Q_Hyxf.columnSum(4), 175);
    shot(*hygl, "hygl_topups");
    hygl->tabs->setCurrentIndex(0);
    shot(*hygl, "hygl_members");
    // The printed list carries every member with the footer's figures.
    Report list;
    ASSERT_TRUE(loadReportTemplate(list, "hyxx"));
    list.data = pagedReportData(hygl->Q_Hyxx);
    EXPECT_EQ(list.data.rows.size(), 2);
    pdf(list, "hyxx");
    TF_Hygl_Sf sf;
    sf.startOn("王会员", 100);
    sf.chooseTender(Tender::Split);
    // With 100 due, entering 60 here leaves the split payment short, so confirming is refused and
    // the window reports it.
    sf.tfkje2->setValue(60);
    EXPECT_FALSE(sf.btnOkClick());
    EXPECT_TRUE(prompt->saw(kPaidShortText));
    shot(sf, "hygl_sf");
}

// "全选" tops up every member the batch list selects, beyond the page it has read, less the one
// unticked afterwards; the footer sums the whole list.
TEST_F(MemberWindowsTest, BatchTopUpOfAllTicksEveryListedMemberReadOrNot)
{
    // Thirty members more than one page, so part of the list is certain to be unread when
    // everything is ticked.
    const int n = PagedQueryModel::kPageSize + 30;
    // Keys rise from 200000 and each member starts with a balance of 1, which makes the expected
    // footer sum equal to the number of members.
    for (int i = 0; i < n; ++i)
        insertRow("jxc_hyxx", {{"hy_sn", QString::number(200000 + i)}, {"hy_bh", QString("P%1").arg(i)}, {"hy_name", "批"}, {"hl_sn", "100001"},
                               {"hh_sn", "100001"}, {"hy_status", 1}, {"hy_zhje", 1}});
    TF_Hyxf_pl w;
    w.FormActivate();
    // The model reports the full row count while holding only its first page. A footer summed over
    // the loaded rows would come out 30 too low.
    ASSERT_EQ(w.model.rowCount(), n);
    EXPECT_EQ(w.model.loadedRowCount(), PagedQueryModel::kPageSize);
    EXPECT_EQ(w.grid->footerText(7), formatJeFooter(n));
    w.chkAll->click();
    EXPECT_TRUE(w.chkAll->isChecked());
    w.setTicked("200000", false);  // the oldest: last in the list, on a page never read
    EXPECT_FALSE(w.chkAll->isChecked()) << "the box no longer claims every member";
    EXPECT_EQ(w.tickedMembers().size(), n - 1);
    w.tje->setValue(10);
    w.tsjje->setValue(10);
    ASSERT_TRUE(w.btnOkClick().ok());
    EXPECT_TRUE(prompt->saw(QString("共有%1个会员卡续费成功！").arg(n - 1)));
    // Each ticked member goes from 1 to 11. Counting those rows proves that members on unread
    // pages were topped up too, and the unticked one keeps its 1.
    EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_zhje=11"), QString::number(n - 1));
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn='200000'"), 1);
    EXPECT_EQ(value("select count(*) from jxc_hyxf"), QString::number(n - 1));

    // Opened again, the window starts with nothing ticked.
    w.FormActivate();
    EXPECT_FALSE(w.chkAll->isChecked());
    EXPECT_TRUE(w.tickedMembers().isEmpty());
}

TEST_F(MemberWindowsTest, RegistrySearchesAndRefusals)
{
    openRegistry();
    // The two members differ in district, status, points, balance and birthday, so that each
    // search and refusal below singles out one of them.
    insertRow("jxc_hyxx", {{"hy_sn", "100002"}, {"hy_bh", "A1"}, {"hy_name", "甲"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jf", 5},
                           {"hy_address", "东区"}, {"hy_status", 1}, {"hy_sr", QDate::currentDate().addDays(3).toString("yyyy-MM-dd")}});
    insertRow("jxc_hyxx", {{"hy_sn", "100003"}, {"hy_bh", "B1"}, {"hy_name", "乙"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_jf", 7},
                           {"hy_address", "西区"}, {"hy_status", 0}, {"hy_zhje", 5}});
    hygl->searchMembers();
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 2);
    hygl->comStatus->setCurrentIndex(2);
    hygl->searchMembers();
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 1);
    // The box is reset without searching; the list changes only with the advanced search that
    // follows.
    hygl->comStatus->setCurrentIndex(0);

    // The advanced search holds until the next plain search; clearing all points follows it.
    answer = [](QDialog& d) {
        auto& g = static_cast<TF_Hygl_Gjcx&>(d);
        EXPECT_FALSE(g.tAddress->isEnabled());
        g.chkAddress->setChecked(true);
        g.tAddress->setText("东");
        // Returning the accepted code is enough to start the search; the dialog's own confirm is
        // not run here.
        return int(QDialog::Accepted);
    };
    hygl->advancedClick();
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 1);
    shot(*hygl, "hygl_advanced_result");
    hygl->clearAllPoints();
    EXPECT_TRUE(prompt->saw("您确定要清除当前1会员的积分吗？"));
    // Only the member found by the advanced search loses points. The other keeps 7, so clearing
    // follows the list on screen and not the whole table.
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_bh='A1'").toDouble(), 0);
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_bh='B1'").toDouble(), 7);
    hygl->searchMembers();
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 2);

    // Deleting a card with stored value is refused; its status switches.
    ASSERT_TRUE(hygl->selectMember("100003"));
    // This member has a stored value of 5, which is enough for the refusal. The status switch that
    // follows takes the same row from 0 to 1.
    hygl->deleteClick();
    EXPECT_TRUE(prompt->saw(kMemberHasBalanceText));
    hygl->statusClick();
    EXPECT_EQ(value("select hy_status from jxc_hyxx where hy_sn='100003'").toInt(), 1);

    // Birthdays: the tab searches ten days.
    hygl->tabs->setCurrentIndex(3);
    EXPECT_EQ(hygl->tts->value(), 10);
    // One member has a birthday in three days, inside the ten-day span; the other has none
    // recorded.
    EXPECT_EQ(hygl->Q_Hysr.totalRows(), 1);
}

// A member with any business is refused at once; only a member free to go is asked about.
TEST_F(MemberWindowsTest, DeletionRefusesBusinessBeforeAsking)
{
    openRegistry();
    // Five members, one for each case: a back-office sale, a till sale, a stored value of 5, and
    // two with nothing against them.
    for (const char* sn : {"100002", "100003", "100004", "100005", "100006"})
        insertRow("jxc_hyxx", {{"hy_sn", sn}, {"hy_bh", QStringLiteral("K") + sn}, {"hy_name", "甲"}, {"hl_sn", "100001"},
                               {"hh_sn", "100001"}, {"hy_status", 1}, {"hy_zhje", QLatin1String(sn) == QLatin1String("100004") ? 5 : 0}});
    insertRow("jxc_lsxsd", {{"gl_djh", "XS2501010001"}, {"hy_sn", "100002"}});
    insertRow("jxc_posxsd", {{"gl_djh", "XS2501010002"}, {"hy_sn", "100003"}});
    hygl->searchMembers();
    struct Case {
        const char* sn;
        Prompt::Answer answer;
        QStringList told;
        bool stays;
    };
    const QString ask = QStringLiteral("您确定要删除该会员信息吗！");
    // The refused cases are scripted with Yes on purpose. If the question were asked anyway, it
    // would appear in the texts and the member would be gone.
    for (const Case& c : {Case{"100002", Prompt::Answer::Yes, {kMemberHasSalesText}, true},
                          Case{"100003", Prompt::Answer::Yes, {kMemberHasSalesText}, true},
                          Case{"100004", Prompt::Answer::Yes, {kMemberHasBalanceText}, true},
                          Case{"100005", Prompt::Answer::No, {ask}, true},
                          Case{"100006", Prompt::Answer::Yes, {ask}, false}}) {
        ASSERT_TRUE(hygl->selectMember(c.sn)) << c.sn;
        prompt->clear();
        prompt->answers = {c.answer};
        hygl->deleteClick();
        EXPECT_EQ(prompt->texts(), c.told) << c.sn;
        EXPECT_EQ(value("select count(*) from jxc_hyxx where hy_sn=?", {c.sn}), c.stays ? "1" : "0") << c.sn;
    }
    // Prompts are cleared in each round, so the first entry left is the question asked for the
    // last member.
    EXPECT_EQ(prompt->entries.first().title, QStringLiteral("信息提醒"));
    EXPECT_EQ(hygl->Q_Hyxx.totalRows(), 4);
}

// The purchases tab reprints a member's ticket in the registry's own receipt, any sale, return or
// gift redemption by its number, and opens the receipt settings with the till's choice locked.
TEST_F(MemberWindowsTest, ReceiptReprintsAndPrintSettingsFromTheRegistry)
{
    const QString now = QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00";
    insertRow("jxc_hyxx", {{"hy_sn", "100002"}, {"hy_bh", "A1"}, {"hy_name", "甲"}, {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_status", 1}});
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,dw_name) values ('10000001','感冒灵','GML','盒'), ('10000002','板蓝根','BLG','袋')");
    // Writes a ticket header and two lines of half the amount each, so 12.5 becomes two lines of
    // 6.25. A negative amount makes the quantities -1.
    const auto ticket = [&](const QString& djh, double due, int zffs, const QString& note) {
        insertRow("jxc_posxsd", {{"gl_djh", djh}, {"hy_sn", "100002"}, {"pos_xsrq", now}, {"pos_yfje", due}, {"pos_sfje", due},
                                 {"pos_zffs", zffs}, {"pos_note", note}, {"a_name", "admin"}});
        insertRow("jxc_posxssp", {{"gl_djh", djh}, {"g_sn", "10000001"}, {"pos_dj", due / 2}, {"pos_sl", due < 0 ? -1 : 1}, {"pos_zje", due / 2}});
        insertRow("jxc_posxssp", {{"gl_djh", djh}, {"g_sn", "10000002"}, {"pos_dj", due / 2}, {"pos_sl", due < 0 ? -1 : 1}, {"pos_zje", due / 2}});
    };
    ticket("XS26010100001", 12.5, 2, {});
    ticket("XT26010100001", -12.5, 1, {});
    ticket("XS26010100002", 8, 1, "gd");
    execSql("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_sl,dh_jf,a_name) values ('DH26010100001','100002','2026-01-01',2,40,'admin')");
    execSql("insert into jxc_dhzp (gl_djh,g_sn,dh_zpjf,dh_sl,dh_jf,a_name) values ('DH26010100001','10000002',20,2,40,'admin')");
    execSql("update jxc_posprint set pp_bt1='康泰大药房', pp_bt2='', pp_jz1='谢谢惠顾', pp_jz2=' ', pp_zjdy=1");

    openRegistry();
    // Hides the fixture's dialog counter of the same name: in this test it collects the reports
    // handed over for display.
    QList<Report> shown;
    hygl->runReport = [&](const Report& r) { shown << r; };
    const auto file = [&] { return QFileInfo(shown.last().fileName()).fileName(); };
    hygl->tabs->setCurrentIndex(1);
    ASSERT_EQ(hygl->Q_Hyxs.totalRows(), 4);  // the sale's and the return's lines, not the held sale's
    // Both lines of the stored-value ticket match, and the last match stays current. Either will
    // do, since they carry the same ticket number.
    for (int r = 0; r < hygl->Q_Hyxs.rowCount(); ++r)
        if (hygl->Q_Hyxs.data(hygl->Q_Hyxs.index(r, 12)).toString() == QStringLiteral("储值卡结账"))
            hygl->purchases->grid->view()->setCurrentIndex(hygl->Q_Hyxs.index(r, 0));
    hygl->btnReceipt->click();
    ASSERT_EQ(shown.size(), 1);
    // A reference into the list, valid only until the next report is appended, so every use of it
    // comes before the reprints below.
    const Report& receipt = shown.last();
    EXPECT_EQ(file(), QStringLiteral("hyxp.xml"));
    EXPECT_EQ(receipt.data.rows.size(), 2);
    const QStringList vars{"bt1", "bt2", "jz1", "jz2", "gl_djh", "hybh", "yfje", "dxje", "zffs"};
    QStringList values;
    for (const QString& v : vars)
        values << receipt.variable(v);
    // Values follow the order of the names above. Filled header and footer texts are wrapped in
    // asterisks, while an empty or blank one prints as nothing.
    EXPECT_EQ(values, (QStringList{"*康泰大药房*", "", "*谢谢惠顾*", "", "XS26010100001", "A1", "12.50", getDxje("12.50"), "储值卡支付"}));
    pdf(receipt, "hygl_receipt");

    // By number, typed in any case and confirmed with F5; a held sale or an unknown number is
    // refused with the number kept for mending.
    struct Case {
        // An empty told means the reprint succeeds; an empty layout means that no report may be
        // produced.
        QString typed, told, layout;
        int lines;
    };
    for (const Case& c : {Case{"xs26010100001", {}, "posxsd.xml", 2}, Case{"XT26010100001", {}, "posthd.xml", 2},
                          Case{"DH26010100001", {}, "posdhd.xml", 1}, Case{"XS26010100002", "该单据不存在！", {}, 0},
                          Case{"XX1", "该单据不存在！", {}, 0}, Case{" ", "请输入单据号！", {}, 0}}) {
        const qsizetype before = shown.size();
        prompt->clear();
        answer = [&](QDialog& d) {
            auto& f = static_cast<FieldDialog&>(d);
            f.show();
            EXPECT_EQ(f.windowTitle(), QStringLiteral("按单号补打"));
            EXPECT_EQ(f.tText->text(), QString());
            QTest::keyClicks(f.tText, c.typed);
            QTest::keyClick(f.tText, Qt::Key_F5);
            // F5 closes the dialog on success and leaves it open on a refusal, with the text
            // exactly as typed.
            EXPECT_EQ(f.isVisible(), !c.told.isEmpty()) << c.typed.toStdString();
            if (f.isVisible()) {
                EXPECT_EQ(f.tText->text(), c.typed);
            }
            f.hide();
            return f.result();
        };
        hygl->btnReprint->click();
        EXPECT_EQ(prompt->texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.typed.toStdString();
        ASSERT_EQ(shown.size(), before + (c.layout.isEmpty() ? 0 : 1)) << c.typed.toStdString();
        if (c.layout.isEmpty())
            continue;
        EXPECT_EQ(file(), c.layout);
        EXPECT_EQ(shown.last().data.rows.size(), c.lines);
        EXPECT_FALSE(shown.last().variable("kdrq").isEmpty());
    }
    // The refused cases after the gift redemption add no report, so the last one is still its
    // slip. Moving that case changes what is checked here.
    EXPECT_EQ(shown.last().variable("kdrq"), QStringLiteral("2026-01-01"));
    pdf(shown.last(), "hygl_posdhd");

    // The settings from here: printing after payment locked and kept.
    answer = [&](QDialog& d) {
        auto* p = qobject_cast<TF_PosPrinSet*>(&d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        EXPECT_FALSE(p->chkAfterPay->isEnabled());
        // A disabled box can still be changed from code. The setting is nevertheless 1 after
        // saving, so the locked choice is not taken from the box.
        p->chkAfterPay->setChecked(false);
        p->tTitle1->setText("康泰");
        EXPECT_TRUE(p->btnSaveClick());
        return p->result();
    };
    hygl->btnPrintSettings->click();
    EXPECT_EQ(value("select pp_bt1 from jxc_posprint"), "康泰");
    EXPECT_EQ(value("select pp_zjdy from jxc_posprint").toInt(), 1);
}

TEST_F(MemberWindowsTest, SettingsWindowSavesRulesAndRefusesTheBuiltInLevel)
{
    TF_Hyksz w;
    w.FormActivate();
    EXPECT_EQ(w.currentLevel(), "100001");
    w.deleteLevelClick();
    EXPECT_TRUE(prompt->saw("该会员等级是系统默认，不能删除！"));
    w.comRule->setCurrentIndex(0);
    w.tPerPoint->setValue(5);
    ASSERT_TRUE(w.btnSaveRulesClick());
    EXPECT_TRUE(prompt->saw("保存成功！"));
    EXPECT_EQ(value("select jf_jfgz from jxc_jfsz").toInt(), 0);
    // With one point for every 5, an amount of 26 gives 5.2, and only the 5 whole points count.
    EXPECT_DOUBLE_EQ(topUpPoints(26), 5);

    shot(w, "hyksz");
    TF_Hyfl_Add add(nullptr, false);
    add.startOn({});
    add.tName->setText("金卡");
    add.tZk->setText("1.5");
    EXPECT_FALSE(add.btnSaveClick());
    EXPECT_TRUE(prompt->saw("级别折扣必须在0到1之间！"));
    add.tZk->setText("0.8");
    EXPECT_TRUE(add.btnSaveClick());
    w.refresh();
    // The built-in level plus the new one: the attempt with a discount of 1.5 wrote nothing, and
    // the same dialog could be saved after correction.
    EXPECT_EQ(w.Q_Hyfl.rowCount(), 2);
}

TEST_F(MemberWindowsTest, ImportWizardTakesLevelSchemeAndSheet)
{
    const QString gold = saveLevel({}, {"金卡", "0.9", 0, 0}).sn;
    QTemporaryDir dir;
    const QString path = writeBook(dir.path(), "会员名单", {"会员卡号", "会员姓名", "性别"}, {{"W1", "甲", "女"}, {"W2", "乙", "男"}});
    TF_Hygl_Import w;
    w.FormActivate();
    EXPECT_EQ(w.pages->currentWidget(), w.pageLevel);
    // Picks the second entry, expected to be the level created above; the check on the imported
    // member's level confirms it.
    w.comHyfl->setCurrentIndex(1);
    shot(w, "hygl_import_1");
    w.btnLevelNextClick();
    // Without its own numbers the card column is needed; the sheet's titles map it.
    w.chkAuto->setChecked(false);
    ASSERT_TRUE(w.openWorkbook(path));
    shot(w, "hygl_import_2");
    w.btnFieldsNextClick();
    ASSERT_EQ(w.run().candidates().size(), 2);
    w.btnImportClick();
    shot(w, "hygl_import_3");
    ASSERT_FALSE(prompt->texts().isEmpty());
    EXPECT_EQ(value("select hl_sn from jxc_hyxx where hy_bh='W1'"), gold);
    EXPECT_EQ(value("select hy_sex from jxc_hyxx where hy_bh='W1'"), "女");
    EXPECT_TRUE(prompt->texts().last().startsWith("导入完毕"));
}

TEST_F(MemberWindowsTest, MainWindowOpensTheRegistryFromPanelAndTopBarByItsRight)
{
    registerMemberWindows();
    TF_MainForm form;
    QStringList shown;
    // Records the title of each window instead of running it, so opening from both buttons returns
    // at once.
    form.runModal = [&](QDialog& w) { shown << w.windowTitle(); };
    for (const char* button : {"btn_Kcgl", "btn_Menu6_Btn8"}) {
        EXPECT_TRUE(form.button(QLatin1String(button))->isEnabled()) << button;
        EXPECT_TRUE(form.openFunction(QLatin1String(button))) << button;
    }
    EXPECT_EQ(shown, QStringList({"会员管理", "会员管理"}));
    execSql("insert into jxc_role (r_sn, r_name, qtcz) values ('100002', '营业员', '0')");
    // The role changes after the main window was built, so the refusal shows that the right is
    // looked up when the function is opened.
    roleSn = "100002";
    EXPECT_FALSE(form.openFunction("btn_Kcgl"));
    ASSERT_FALSE(prompt->texts().isEmpty());
    EXPECT_TRUE(prompt->texts().last().startsWith("您没有权限进行会员管理！"));
    roleSn = "100001";
}

}  // namespace
