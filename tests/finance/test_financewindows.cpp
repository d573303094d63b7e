/*
 * Drives the payables, receivables, payment, cash and account windows as a user would, and checks
 * both what the lists show and what reaches the ledger tables. Dialogs are not run: the window
 * hands the dialog it opens to the global runFinanceDialog, where a test's function fills it and
 * calls its save, so the function has to be in place before the click. Questions and messages are
 * read back from prompt. The global csShdj decides whether a save also approves; SetUp makes it
 * "0", and tests that want balances to move at once set it to "1".
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/formats.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/postcgjh.h"
#include "core/sysvars.h"
#include "finance/financeui.h"
#include "finance/xjyh.h"
#include "finance/yfkdj.h"
#include "finance/yfkgl.h"
#include "finance/yfkglform.h"
#include "finance/yhzh.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class FinanceWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // With "0" a saved entry waits, so the tests can look at it before approving it.
        csShdj = QStringLiteral("0");
        // The opening cash rows go back to 2020, before the back-dated entries the tests make, the
        // oldest of them 400 days ago.
        execSql(QStringLiteral("update jxc_xjyh set xj_rq='2020-01-01' where xj_dlx='期初金额'"));
    }
    void TearDown() override
    {
        // The hook is global and its functions may hold references to a test's locals, so it must
        // not outlive the test. The plain exec() is the normal behaviour.
        runFinanceDialog = [](QDialog& d) { d.exec(); };
        AdminDbTest::TearDown();
    }
    // Text that is empty or no number reads as 0, so a check against 0 does not prove that a row
    // was found.
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    double supplierBalance() { return num(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")); }
    // Dates are compared as yyyy-MM-dd text, the form in which the tables hold them. Each call
    // reads the clock again.
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    // The list's next add: the registration dialog filled with the amount and date, then saved.
    void nextRegistration(double amount, int dayOffset, const QString& note = {})
    {
        // Captured by copy, because the function runs at a later click, after this call has
        // returned. The cast relies on the next dialog being a TF_Yfkdj_Sele; a test that opens
        // another kind must replace the hook first.
        runFinanceDialog = [=](QDialog& d) {
            auto& s = static_cast<TF_Yfkdj_Sele&>(d);
            s.tDate->setDate(QDate::currentDate().addDays(dayOffset));
            s.tJe->setValue(amount);
            s.tNote->setText(note);
            s.btnOKClick();
        };
    }
    // Chooses the partner in the list's lookup panel, as a click on "..." and a double click would.
    static void pick(TF_Yfkdj& list, const QString& partner)
    {
        // A failed ASSERT leaves only this helper and the test goes on, so later failures may just
        // follow from a partner that was not picked.
        list.btnPartner->click();
        ASSERT_TRUE(list.panelPartner->isVisible());
        for (int r = 0; r < list.panelPartner->rowCount(); ++r)
            if (list.panelPartner->text(r, 0) == partner)
                list.panelPartner->grid->view()->selectRow(r);
        // If the loop found no such partner, the check after this call reports it.
        list.choosePartner();
        ASSERT_EQ(list.pickedPartner(), partner);
    }
};

TEST_F(FinanceWindowTest, PayablesAndAPaymentThroughTheLists)
{
    TF_Yfkdj yf;
    yf.show();
    // Without a partner nothing opens.
    yf.btn_AddClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请选择供货商！"));

    pick(yf, "100001");
    nextRegistration(100, 0);
    yf.btn_AddClick();
    ASSERT_EQ(yf.rowCount(), 1);
    // Acts on the list's current row. The question is answered with yes here, as the balance of
    // 100 below shows.
    yf.btn_CheckClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要审核该应付款信息吗！"));
    EXPECT_DOUBLE_EQ(supplierBalance(), 100);

    // Back-dated before the first, still inside the month shown when possible: approved in place.
    yf.tDate1->setDate(QDate::currentDate().addDays(-40));
    // The period now starts 40 days back, so the entry dated 30 days back appears in the list and
    // can be approved as its current row.
    yf.btnSearch1Click();
    nextRegistration(40, -30);
    yf.btn_AddClick();
    ASSERT_EQ(yf.currentText("k_rq"), day(-30));
    yf.btn_CheckClick();
    // k_ljje is the running balance in date order. The back-dated row gets 40 as the first one,
    // and the row of today is lifted from 100 to 140, so an approval also has to carry its amount
    // into later rows.
    EXPECT_DOUBLE_EQ(num("select k_ljje from jxc_ysyfk where k_rq=?", {day(-30)}), 40);
    EXPECT_DOUBLE_EQ(num("select k_ljje from jxc_ysyfk where k_rq=?", {day(0)}), 140);
    EXPECT_DOUBLE_EQ(supplierBalance(), 140);
    // An approved row is neither modified nor deleted.
    yf.btn_DeleClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该单据已审核，不能删除！"));

    TF_Yfkfk fk;
    fk.show();
    pick(fk, "100001");
    fk.tDate1->setDate(QDate::currentDate().addDays(-40));
    fk.btnSearch1Click();
    nextRegistration(60, -1, "首付");
    fk.btn_AddClick();
    ASSERT_EQ(fk.rowCount(), 1);
    fk.btn_CheckClick();
    // 140 owed less 60 paid leaves 80, and the same 60 takes the cash account from 0 to -60.
    // Cancelling the approval must give both back.
    EXPECT_DOUBLE_EQ(supplierBalance(), 80);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), -60);
    fk.unCheck();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要取消审核该付款信息吗！"));
    EXPECT_DOUBLE_EQ(supplierBalance(), 140);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), 0);

    // The keyword matches % literally, on number or remark, in any case.
    for (const char* key : {"%", "_", "首_"}) {
        // Taken as wildcards all three would find the payment: its remark is 首付, which 首_ would
        // match with its second character left open.
        fk.tKey->setText(QString::fromUtf8(key));
        fk.btnSearch1Click();
        EXPECT_EQ(fk.rowCount(), 0) << key;
    }
    // The remark has no Latin letters, so this hit can only come from the document number, and in
    // the other case.
    fk.tKey->setText("fk");
    fk.btnSearch1Click();
    EXPECT_EQ(fk.rowCount(), 1);
    shot(yf, "yfkdj");
    shot(fk, "yfkfk");
    Report list;
    // The report's total is 100 + 40, the payables of this list; the payment belongs to the other
    // window's list.
    ASSERT_TRUE(yf.fillListReport(list));
    EXPECT_EQ(list.variable("title"), QStringLiteral("应付款登记表"));
    EXPECT_EQ(list.variable("total"), formatJe(140));
    pdf(list, "yfkdj");
}

TEST_F(FinanceWindowTest, PartnerLookupFiltersAsTypedAndTakesF5AndEsc)
{
    // The two new suppliers share the initials HB, so only ghs_forbid can keep the second one out
    // of the panel.
    insertRow("jxc_ghsxx", {{"ghs_sn", "100002"}, {"ghs_name", "华北医药"}, {"ghs_jm", "HBYY"}, {"ghs_forbid", 0}});
    insertRow("jxc_ghsxx", {{"ghs_sn", "100003"}, {"ghs_name", "华北停用"}, {"ghs_jm", "HBTY"}, {"ghs_forbid", 1}});
    // One entry for each of two suppliers, so that picking one visibly narrows the list from two
    // rows to one.
    for (const char* partner : {"100001", "100002"})
        ASSERT_TRUE(saveRegistration({RegKind::YF, {}, partner, day(0), 10, "1001", {}, {}}).ok);

    TF_Yfkdj yf;
    yf.show();
    EXPECT_EQ(yf.rowCount(), 2);
    // Initials in any case; a disabled supplier is not offered.
    QTest::keyClicks(yf.tPartner, "hb");
    ASSERT_TRUE(yf.panelPartner->isVisible());
    ASSERT_EQ(yf.panelPartner->rowCount(), 1);
    shot(yf, "yfkdj_partner");
    // F5 takes the panel's row without the mouse. One key hides the panel, records the code, puts
    // the name in the box and reads the list again for that supplier.
    QTest::keyClick(yf.tPartner, Qt::Key_F5);
    EXPECT_FALSE(yf.panelPartner->isVisible());
    EXPECT_EQ(yf.pickedPartner(), QStringLiteral("100002"));
    EXPECT_EQ(yf.tPartner->text(), QStringLiteral("华北医药"));
    ASSERT_EQ(yf.rowCount(), 1);
    EXPECT_EQ(yf.currentText("partner_name"), QStringLiteral("华北医药"));

    // Typing again forgets the pick; Esc hides the panel first, then closes the list.
    yf.tPartner->clear();
    QTest::keyClicks(yf.tPartner, "100001");
    // A complete code typed by hand is still search text; there is no pick until a row of the
    // panel is taken.
    EXPECT_EQ(yf.pickedPartner(), QString());
    EXPECT_EQ(yf.panelPartner->rowCount(), 1);  // suppliers are found by code too
    QTest::keyClick(yf.tPartner, Qt::Key_Escape);
    EXPECT_FALSE(yf.panelPartner->isVisible());
    EXPECT_TRUE(yf.isVisible());
    QTest::keyClick(yf.tPartner, Qt::Key_Escape);
    EXPECT_FALSE(yf.isVisible());

    // Customers are found by name and initials only.
    TF_Yskdj ys;
    ys.show();
    // The same code does belong to a customer, so the empty panel comes from the search rule and
    // not from missing data.
    ys.showPartnerPanel("100001");
    EXPECT_EQ(ys.panelPartner->rowCount(), 0);
    ys.showPartnerPanel("ptkh");
    EXPECT_EQ(ys.panelPartner->rowCount(), 1);
}

TEST_F(FinanceWindowTest, LongListsReadPagesAndSumInSql)
{
    // Has to be more than the lists load in one go, or the loadedRowCount checks below fail.
    constexpr int n = 250;
    // The rows are written directly, without the save rules, and in one transaction so that 500
    // inserts do not each commit. Both tables get the amounts 1 to 250, which lets one total serve
    // both windows.
    runInTransaction([&] {
        for (int i = 1; i <= n; ++i) {
            insertRow("jxc_ysyfk_dj", {{"gl_djh", QStringLiteral("YF%1").arg(i)}, {"k_rq", day(0)}, {"k_yfje", i}, {"k_sfje", 0}, {"k_flag", 1},
                                       {"k_type", "ghs"}, {"k_djlx", "YF"}, {"k_check", 0}, {"u_sn", "1001"}, {"k_ghskh", "100001"}});
            insertRow("jxc_xjyh", {{"gl_djh", QStringLiteral("XJ%1").arg(i)}, {"xj_rq", day(0)}, {"xj_dlx", "进款"}, {"xj_je", i}, {"xj_ljje", 0},
                                   {"xj_chk", "1"}, {"xj_kmmc", "现金"}});
        }
    });
    // 1 + 2 + ... + 250 = 250 * 251 / 2 = 31375.
    const double total = n * (n + 1) / 2.0;

    TF_Yfkdj yf;
    yf.show();
    // rowCount() covers the whole result while loadedRowCount() covers just what was fetched. With
    // part of the rows fetched, the right total in the footer cannot be a sum over the loaded
    // ones.
    EXPECT_EQ(yf.rowCount(), n);
    EXPECT_LT(yf.pages.loadedRowCount(), n);
    EXPECT_DOUBLE_EQ(yf.grid->summaryValue(3), total);
    Report list;
    ASSERT_TRUE(yf.fillListReport(list));
    // The report has to hold the whole list, including the rows the window has not loaded yet.
    EXPECT_EQ(list.data.rows.size(), n);
    EXPECT_EQ(list.variable("total"), formatJe(total));

    TF_Xjyh w;
    w.show();
    ASSERT_EQ(w.Q_Dhxssp.rowCount(), n);
    EXPECT_LT(w.Q_Dhxssp.loadedRowCount(), n);
    EXPECT_DOUBLE_EQ(w.grid2->summaryValue(3), total);
    // The running balance beside it has no sum, in the pending list either.
    EXPECT_EQ(w.grid2->footerText(4), QString());
    EXPECT_EQ(w.grid1->footerText(4), QString());
}

TEST_F(FinanceWindowTest, ApproveOnSaveOutsideThePeriodShown)
{
    csShdj = QStringLiteral("1");
    TF_Yskdj ys;
    ys.show();
    pick(ys, "100001");
    nextRegistration(75, -400);
    ys.btn_AddClick();
    EXPECT_EQ(ys.rowCount(), 0);  // dated before the period shown
    // The list does not show the entry, so the approval is read from the table, and below from the
    // customer's balance.
    EXPECT_EQ(getSqlValue("select k_check from jxc_ysyfk_dj"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(num("select kh_lwje from jxc_khxx where kh_sn='100001'"), 75);
}

// An approved receipt CJ1 of 500 with 100 paid on it.
void approvedReceipt()
{
    execSql("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_cgpl) values ('10000001', '药品', 0, 0, 0)");
    // The line agrees with the head below: 10 units at 50 without tax make 500.
    execSql("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, jh_taxje, t_ph, t_yxq, "
            "t_scrq, t_mjph, a_name) values ('CJ1', '10000001', 10, 10, 50, 500, 500, 1, 1, 0, 50, 0, 'P1', '2030-01', '2025-01-01', '', 'admin')");
    // Of j_yfje 500, j_sfje 100 is paid in cash with the receipt, so approval leaves 400 owed to
    // supplier 100001. The date, five days back, lies inside the 30 days that the recalculation
    // test covers.
    insertRow("jxc_jhd", {{"j_sn", "CJ1"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                          {"j_jhrq", QDate::currentDate().addDays(-5).toString(QStringLiteral("yyyy-MM-dd"))}, {"j_yfje", 500},
                          {"j_sfje", 100}, {"j_jsfs", 1}, {"j_kmmc", "现金"}, {"j_status", 0}, {"j_yhje", 0}, {"j_note", "备注"},
                          {"a_name", "admin"}, {"j_sn2", ""}, {"j_yf", 0}, {"j_bzf", 0}, {"j_yffs", ""}, {"j_fpje", 0}, {"j_fpno", ""}, {"j_hkje", 0}});
    ASSERT_EQ(approveCgjh("CJ1"), DocResult::Done);
}

// A recalculation rewrites balances beyond undoing, and an opening over an account's business
// changes its balance: a stray Enter on their questions keeps them.
TEST_F(FinanceWindowTest, RecalculationsAndAnOpeningOverBusinessAnswerAStrayEnterWithNo)
{
    approvedReceipt();
    // The running balances are wiped by hand. A recalculation that ran after all would put figures
    // other than 0 back, and the counts at the end would find them.
    execSql("update jxc_ysyfk set k_ljje=0");
    execSql("update jxc_xjyh set xj_ljje=0");
    int openings = 0;
    // Counts the dialogs instead of filling them, so an opening dialog that appears despite a No
    // is noticed.
    runFinanceDialog = [&](QDialog&) { ++openings; };
    {
        // While this object lives, questions get the answer a bare Enter gives. The block ends its
        // effect before the tables are checked.
        const PressEnter enter;
        TF_Yfkgl_Js partners(PartnerLedger::Ysyfk, QStringLiteral("ghs"));
        partners.date = day(-30);
        partners.FormActivate();
        partners.btnOKClick();
        TF_Xjyh cash;
        cash.show();
        cash.btnRecalcClick();
        TF_Yhzh accounts;
        accounts.show();
        // 现金 is the account with business, through the 100 paid on the receipt, so its opening has
        // to ask first.
        ASSERT_TRUE(accounts.selectRow(QStringLiteral("yh_name"), QStringLiteral("现金")));
        accounts.btnQcjzClick();
        // Without this count the test would also pass if the windows asked nothing and did
        // nothing.
        EXPECT_EQ(enter.noFirst().size(), 3) << prompt->texts().join('|').toStdString();
    }
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where k_ljje<>0"), 0);
    EXPECT_EQ(num("select count(*) from jxc_xjyh where xj_ljje<>0"), 0);
    EXPECT_EQ(openings, 0);
}

TEST_F(FinanceWindowTest, AReceiptPaidInPartThenCleared)
{
    approvedReceipt();
    const double owed = supplierBalance();
    EXPECT_DOUBLE_EQ(owed, 400);

    // The payment is approved as it is saved, so the supplier's balance can be checked right after
    // settleDocument returns.
    csShdj = QStringLiteral("1");
    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        EXPECT_EQ(s.tJe->value(), 400);  // the open amount
        EXPECT_EQ(s.windowTitle(), QStringLiteral("单据付款"));
        s.tJe->setValue(150);
        s.tNote->setText("部分");
        shot(s, "yfkgl_fk");
        s.btnSaveClick();
    };
    // The result holds the amount settled, or nothing when the dialog was left without a save, so
    // it must be tested before it is read.
    const auto paid = settleDocument("CJ1");
    ASSERT_TRUE(paid);
    EXPECT_DOUBLE_EQ(*paid, 150);
    // The 150 is noted on the receipt in j_hkje and taken off the supplier's balance, 400 - 150 =
    // 250. The remark of the receipt then starts with the payment's number, after a leading blank.
    EXPECT_DOUBLE_EQ(num("select j_hkje from jxc_jhd where j_sn='CJ1'"), 150);
    EXPECT_DOUBLE_EQ(supplierBalance(), 250);
    EXPECT_TRUE(getSqlValue("select j_note from jxc_jhd where j_sn='CJ1'").startsWith(" 付款:FK"));

    // The rest cleared outside the system: document only.
    const double cash = getXjyhJe("现金");
    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        // This 1 must not survive: ticking the box replaces it with all that is still open, 400 -
        // 150 = 250.
        s.tJe->setValue(1);
        s.chkClear->click();
        EXPECT_EQ(s.tJe->value(), 250);
        s.btnSaveClick();
    };
    ASSERT_TRUE(settleDocument("CJ1"));
    // j_hkje reaches 150 + 250 = 400 and so closes the receipt, while the supplier's balance and
    // the cash stay as they were.
    EXPECT_DOUBLE_EQ(num("select j_hkje from jxc_jhd where j_sn='CJ1'"), 400);
    EXPECT_DOUBLE_EQ(supplierBalance(), 250);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), cash);

    // Leaving without saving settles nothing; zero is refused with the dialog open.
    runFinanceDialog = [this](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        s.tJe->setValue(0);
        // A refused save returns false and the hook ends without another try, which settleDocument
        // then reports as nothing settled.
        EXPECT_FALSE(s.btnSaveClick());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("付款不能为0！"));
    };
    EXPECT_FALSE(settleDocument("CJ1"));
}

// The remark box takes no more than the save keeps beside the composed texts, whatever the
// amount, so a remark typed to the end of the box is saved whole.
TEST_F(FinanceWindowTest, TheSettlementRemarkBoxHoldsWhatTheSaveAccepts)
{
    approvedReceipt();
    // The cap is fixed when the amount is still unknown, so it may not exceed the room left for
    // any amount that can be typed.
    const int cap = settlementNoteCap("CJ");
    EXPECT_GT(cap, 100);
    EXPECT_LT(cap, kNoteWidth);
    // Tiny, negative and very long amounts are tried because the room depends on the amount.
    for (double amount : {0.01, 400.0, -123456789012.34, 9.87654321098765e20})
        EXPECT_LE(cap, settlementNoteRoom("CJ", amount)) << amount;
    QString typed;
    runFinanceDialog = [&](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        // The text is kNoteWidth characters long, more than the cap, so the box cuts it. What it
        // kept is read back and must later be found whole at the end of the stored remark.
        s.tNote->insert(QString(kNoteWidth, QChar(0x5907)));
        typed = s.tNote->text();
        s.tJe->setValue(123456.78);
        EXPECT_TRUE(s.btnSaveClick()) << prompt->texts().join('|').toStdString();
    };
    ASSERT_TRUE(settleDocument("CJ1"));
    EXPECT_EQ(typed.size(), cap);
    EXPECT_TRUE(getSqlValue("select j_note from jxc_jhd where j_sn='CJ1'").endsWith(typed));
}

TEST_F(FinanceWindowTest, CashWindowTransferAndRename)
{
    TF_Xjyh w;
    w.show();
    EXPECT_EQ(w.tabs->currentIndex(), 1);
    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Xjyh_Jk&>(d);
        s.tJe->setValue(300);
        s.btnOKClick();
    };
    // The receipt of 300 waits for approval on tab 0, while the window opens on tab 1.
    w.tabs->setCurrentIndex(0);
    w.btnJkClick();
    ASSERT_EQ(w.Q_Xjyh2.rowCount(), 1);
    shot(w, "xjyh");

    // The voucher of what the dialog shows, saved or not.
    TF_Xjyh_Ck out;
    out.mode = "add";
    // Called directly, since this dialog is not run through the hook; mode is set before it.
    out.FormActivate();
    out.tJe->setValue(12345.67);
    out.tNote->setText("房租");
    Report voucher;
    out.fillVoucher(voucher);
    EXPECT_EQ(voucher.variable("bTitle"), companyJc + QStringLiteral("付款单"));
    EXPECT_EQ(voucher.variable("fymc"), QStringLiteral("现金(出款)"));
    EXPECT_EQ(voucher.variable("sf"), getDxje("12345.67"));
    // The voucher has a box for each digit. For 12345.67 wan holds 1 and fen holds 7, and the
    // currency sign stands in shiwan, the box just before the first digit.
    EXPECT_EQ(voucher.variable("shiwan") + voucher.variable("wan") + voucher.variable("fen"), QStringLiteral("￥17"));
    // Runs only when pictures are asked for. Loading the layout comes first and the variables are
    // filled in again afterwards, so that they belong to the loaded form.
    if (!qEnvironmentVariable("PHARVEL_SHOTS").isEmpty() && voucher.load(QCoreApplication::applicationDirPath() + "/report/xjyhpz.xml")) {
        out.fillVoucher(voucher);
        pdf(voucher, "voucher");
        shot(out, "xjyh_ck");
    }
    // The voucher's 12345.67 was never saved, so approval brings in just the 300.
    w.btnCheckClick();
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), 300);

    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Xjyh_Zz&>(d);
        s.cbTo->setCurrentIndex(s.cbTo->findText("工行帐号"));
        s.tJe->setValue(300);
        shot(s, "xjyh_zz");
        s.btnOKClick();
    };
    w.btnZzClick();
    ASSERT_EQ(w.Q_Xjyh2.rowCount(), 2);
    w.btnModiClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("只能修改出款和入款信息！"));
    w.btnCheckClick();
    // One approval moves both sides of the transfer: 300 leaves 现金, which returns to 0, and
    // arrives in 工行帐号.
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), 0);
    EXPECT_DOUBLE_EQ(getXjyhJe("工行帐号"), 300);

    // The summary lists the approved movement per account up to the end date.
    w.tabs->setCurrentIndex(1);
    w.rbSummary->setChecked(true);
    EXPECT_EQ(w.Q_Xjyh1.rowCount(), 2);
    shot(w, "xjyh_summary");

    // Renaming the bank account through the accounts window keeps its balance.
    TF_Yhzh accounts;
    accounts.show();
    // Row 1 has to be the bank account; the balance check after the rename depends on it.
    accounts.grid->view()->selectRow(1);
    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Yhzh_Modi&>(d);
        // The hook gets the dialog before it is shown, when isVisible() is false for every child.
        // isVisibleTo() tells whether the field would appear along with the dialog.
        EXPECT_FALSE(s.tJe->isVisibleTo(&s));  // the account has business
        s.tName->setText("工行新户");
        s.btnSaveClick();
    };
    accounts.btnModiClick();
    // The balance is asked for by account name, so finding 300 under the new name means the booked
    // movements followed the rename.
    EXPECT_DOUBLE_EQ(getXjyhJe("工行新户"), 300);
    shot(accounts, "yhzh");
}

}  // namespace
