/*
 * Drives the finance windows against a test database by calling their button handlers, then checks
 * the list models, labels, prompts and stored rows. Dialogs are answered through the global
 * runFinanceDialog: a test assigns a function that fills in the dialog and presses its button,
 * then triggers the action that opens it. The function must therefore be set before the click and
 * fit the dialog that click opens. Steps within a test build on the rows left by earlier steps, so
 * their order matters. Screenshots and PDFs are taken along the way.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/sysvars.h"
#include "finance/cwbb.h"
#include "finance/dept.h"
#include "finance/financeui.h"
#include "finance/fyjsr.h"
#include "finance/gdzc.h"
#include "finance/fyjsrkit.h"
#include "finance/fyjsrrules.h"
#include "finance/fylx.h"
#include "finance/yhzh.h"
#include "platform/grid.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class FyjsrWindowTest : public AdminDbTest {
protected:
    // A test begins with approval on saving switched off, so new entries stay pending until they
    // are approved; a test that wants the other mode sets "1" itself.
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
    }
    // The dialog function is global. Without this reset, a lambda from one test would answer the
    // dialogs of the next one.
    void TearDown() override
    {
        runFinanceDialog = [](QDialog& d) { d.exec(); };
        AdminDbTest::TearDown();
    }
    // The list's next dialog: the type, amount and department chosen, then saved.
    void nextEntry(const QString& type, double amount, const QString& dept = QStringLiteral("财务部"))
    {
        // Captured by value because the lambda runs after nextEntry has returned, when its
        // arguments no longer exist.
        runFinanceDialog = [=](QDialog& d) {
            // The cast is unchecked, so the next action has to open a TF_Fyjsr_Add.
            auto& e = static_cast<TF_Fyjsr_Add&>(d);
            // findText gives -1 for a missing text, which would leave the box without a choice;
            // the type must exist for the dialog's direction.
            e.cbType->setCurrentIndex(e.cbType->findText(type));
            e.tJe->setValue(amount);
            e.cbDept->setCurrentIndex(e.cbDept->findText(dept));
            shot(e, e.income() ? "fyjsr_add1" : "fyjsr_add");
            e.btnOKClick();
        };
    }
};

TEST_F(FyjsrWindowTest, ExpensesApprovedAndReversedThroughTheWindow)
{
    TF_Fyjsr w;
    w.show();
    // Amounts are typed without a sign. The argument of btnAddClick sets the direction: false for
    // an expense, true for income.
    nextEntry(QStringLiteral("费用"), 120);
    w.btnAddClick(false);
    nextEntry(QStringLiteral("收入"), 30);
    w.btnAddClick(true);
    ASSERT_EQ(w.Q_Fysr2.rowCount(), 2);
    // An expense is listed as negative, so the 120 typed in reads -120.
    EXPECT_EQ(w.Q_Fysr2.data(w.Q_Fysr2.index(0, 2)).toDouble(), -120);

    // Modify opens the dialog of the row's direction with its values.
    runFinanceDialog = [](QDialog& d) {
        auto& e = static_cast<TF_Fyjsr_Add&>(d);
        EXPECT_FALSE(e.income());
        // The sign is dropped again on the way into the dialog: -120 is edited as 120, and the 150
        // saved below comes back as -150.
        EXPECT_DOUBLE_EQ(e.tJe->value(), 120);
        EXPECT_EQ(e.cbDept->currentText(), QStringLiteral("财务部"));
        e.tJe->setValue(150);
        e.btnOKClick();
    };
    w.grid1->view()->selectRow(0);
    w.btnModiClick();
    EXPECT_EQ(w.Q_Fysr2.data(w.Q_Fysr2.index(0, 2)).toDouble(), -150);
    shot(w, "fyjsr_pending");

    // The list's voucher shows the expense as a positive payment.
    const auto voucher = fyjsrVoucherOf(w.Q_Fysr2.data(w.Q_Fysr2.index(0, 10)).toLongLong());
    EXPECT_EQ(voucher.value("bTitle"), companyJc + QStringLiteral("付款单"));
    EXPECT_EQ(voucher.value("fymc"), QStringLiteral("费用"));
    // Joined from thousands to units, the cells read ￥150: the currency sign stands right before
    // the first digit, with no zero or gap between.
    EXPECT_EQ(QStringList({voucher.value("qian"), voucher.value("bai"), voucher.value("shi"), voucher.value("yuan")}).join(""),
              QStringLiteral("￥150"));
    Report printed;
    ASSERT_TRUE(fyjsrkit::voucherReport(printed, voucher, &w));
    pdf(printed, "fyjsr_voucher");

    w.grid1->view()->selectRow(0);
    ASSERT_TRUE(w.btnCheck->isEnabled());
    w.btnCheckClick();
    // Approval takes the expense out of the pending list and leaves the income. On failure the
    // prompt texts are printed, as they can tell why it was refused.
    ASSERT_EQ(w.Q_Fysr2.rowCount(), 1) << prompt->texts().join('|').toStdString();
    w.tabs->setCurrentIndex(1);
    ASSERT_EQ(w.Q_Fysr1.rowCount(), 1);
    w.rbSummary->click();
    ASSERT_EQ(w.Q_DhxsHZ.rowCount(), 1);
    // Only the approved expense counts. Had the pending income of 30 been included, the sum would
    // be -120.
    EXPECT_EQ(w.Q_DhxsHZ.data(w.Q_DhxsHZ.index(0, 2)).toDouble(), -150);
    shot(w, "fyjsr_summary");
    w.rbDetail->click();
    w.grid2->view()->selectRow(0);
    w.btnUnCheckClick();
    EXPECT_EQ(w.Q_Fysr1.rowCount(), 0);
    // Both entries are pending again, the reversed expense and the income that was never approved.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy where fy_chk='0'").toInt(), 2);

    // With approval on saving the new entry never waits.
    csShdj = QStringLiteral("1");
    nextEntry(QStringLiteral("费用"), 5);
    w.tabs->setCurrentIndex(0);
    w.btnAddClick(false);
    // The pending list stays at 2, and the one approved row is the new expense of 5.
    EXPECT_EQ(w.Q_Fysr2.rowCount(), 2);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy where fy_chk='1'").toInt(), 1);
    // A dialog closed without saving approves nothing.
    runFinanceDialog = [](QDialog&) {};
    w.btnAddClick(true);
    // Three entries were saved in this test; the dialog that returned without saving adds no
    // fourth.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy").toInt(), 3);
}

TEST_F(FyjsrWindowTest, AssetsAndStatementsThroughTheWindows)
{
    TF_Gdzc g;
    g.show();
    runFinanceDialog = [](QDialog& d) {
        auto& q = static_cast<TF_Gdzc_Qc&>(d);
        q.tJe->setValue(1000);
        q.btnOKClick();
    };
    g.btnQcClick();
    runFinanceDialog = [](QDialog& d) {
        auto& z = static_cast<TF_Gdzc_Zj&>(d);
        z.tJe->setValue(1500);
        z.btnOKClick();
    };
    g.btnJsClick();
    // Opening 1000 less a reduction of 1500 gives -500: a reduction may exceed what is there, and
    // the total goes below zero.
    EXPECT_EQ(g.lTotal->text(), QStringLiteral("固定资产总额：-500元"));
    EXPECT_EQ(g.lOpening->text(), QStringLiteral("期初金额：1000元"));
    EXPECT_EQ(g.Q_Gdzc.rowCount(), 2);
    shot(g, "gdzc");
    g.showKind(QStringLiteral("资产减少"));
    EXPECT_EQ(g.Q_Gdzc.rowCount(), 1);
    // A second opening is refused by the list before its dialog opens.
    g.btnQcClick();
    // The dialog function still casts to TF_Gdzc_Zj, so it would be wrong for an opening dialog;
    // the refusal has to come first.
    EXPECT_TRUE(prompt->saw(QStringLiteral("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！")));

    TF_Cwbb c;
    c.show();
    shot(c, "cwbb_ysyf");
    c.tabs->setCurrentIndex(1);
    EXPECT_EQ(c.Q_Cwbb3.rowCount(), 7);
    shot(c, "cwbb_jyqk");
    pdf(c.printReport(), "cwbb_jyqk");
    c.tabs->setCurrentIndex(2);
    ASSERT_EQ(c.Q_Cwbb5.rowCount(), 10);  // with the two default bank accounts
    // The asset total from the first window, 1000 - 1500, reaches the balance sheet.
    EXPECT_EQ(c.Q_Cwbb5.data(c.Q_Cwbb5.index(2, 1)).toDouble(), -500);  // line 102
    shot(c, "cwbb_zcfz");
    pdf(c.printReport(), "cwbb_zcfz");
    c.close();
    // Closing the window must leave none of this user's rows in the work table.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_tempspxf where a_name=?", {adminName}).toInt(), 0);
}

// The short lists: a type list shows and adds only its own direction and modifies the current
// row through its editor; a department is added and deleted; "现金" is neither modified nor deleted.
TEST_F(FyjsrWindowTest, ShortListsEditTheirRowsAndRefuseCash)
{
    TF_Fylx types;
    types.openFor(true);
    types.show();
    const int income = getSqlValue(QStringLiteral("select count(*) from jxc_fylx where fy_fx=1")).toInt();
    EXPECT_EQ(types.rowCount(), income);
    runFinanceDialog = [](QDialog& d) {
        auto& e = static_cast<TF_Fylx_Sele&>(d);
        EXPECT_TRUE(e.tName->text().isEmpty());
        e.tName->setText(QStringLiteral("利息收入"));
        e.tNote->setText(QStringLiteral("银行"));
        e.btnOKClick();
    };
    types.btnAddClick();
    // The dialog was given no direction; the 1 comes from openFor(true).
    EXPECT_EQ(getSqlValue(QStringLiteral("select fy_fx from jxc_fylx where fy_lx=?"), {QStringLiteral("利息收入")}), QStringLiteral("1"));
    EXPECT_EQ(types.rowCount(), income + 1);
    ASSERT_TRUE(types.selectRow(QStringLiteral("fy_lx"), QStringLiteral("利息收入")));
    runFinanceDialog = [](QDialog& d) {
        auto& e = static_cast<TF_Fylx_Sele&>(d);
        EXPECT_EQ(e.tName->text(), QStringLiteral("利息收入"));
        EXPECT_EQ(e.tNote->text(), QStringLiteral("银行"));
        e.tNote->setText(QStringLiteral("存款"));
        e.btnOKClick();
    };
    types.btnModiClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select fy_note from jxc_fylx where fy_lx=?"), {QStringLiteral("利息收入")}), QStringLiteral("存款"));

    TF_Dept depts;
    depts.show();
    const int before = depts.rowCount();
    runFinanceDialog = [](QDialog& d) {
        auto& e = static_cast<TF_Dept_Sele&>(d);
        e.tName->setText(QStringLiteral("仓储部"));
        e.btnSaveClick();
    };
    depts.btnAddClick();
    ASSERT_EQ(depts.rowCount(), before + 1);
    ASSERT_TRUE(depts.selectRow(QStringLiteral("de_name"), QStringLiteral("仓储部")));
    // Confirms the deletion. The answer stays Yes for the cash account below, so its refusal can't
    // be the result of a No.
    prompt->fallback = Prompt::Answer::Yes;
    depts.btnDeleClick();
    EXPECT_EQ(depts.rowCount(), before);

    TF_Yhzh accounts;
    accounts.show();
    ASSERT_TRUE(accounts.selectRow(QStringLiteral("yh_name"), QStringLiteral("现金")));
    runFinanceDialog = [](QDialog&) { ADD_FAILURE() << "no editor opens on 现金"; };
    accounts.btnModiClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("“现金”不能修改！"));
    accounts.btnDeleClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("“现金”不能删除！"));
    // The message alone would not prove that the row is still there.
    EXPECT_FALSE(getSqlValue(QStringLiteral("select id from jxc_yhzh where yh_name=?"), {QStringLiteral("现金")}).isEmpty());
}

}  // namespace
