/*
 * Works the supplier payables and purchase invoice windows as an operator would, on the database
 * the base fixture sets up, and checks their models, messages and stored balances. Modal dialogs
 * go through runFinanceDialog: a test installs a handler that fills in and confirms the dialog,
 * and only then calls the click method that opens it. Refusals are read from the last message of
 * prompt. The first two tests are each one continuous story, so a step relies on the documents and
 * lists left by the steps before it. The third builds windows by class name and compares their
 * titles.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/partnerlookup.h"
#include "core/formats.h"
#include "core/ledger/postcgjh.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/windowregistry.h"
#include "finance/finance.h"
#include "finance/financeui.h"
#include "finance/fpgl.h"
#include "finance/yfkgl.h"
#include "finance/yfkglform.h"
#include "platform/grid.h"
#include "sales/sales.h"
#include "platform/report/report.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// Starts with csShdj at 0, under which the invoice test finds a saved invoice in the pending list
// until it is approved. The payment test switches to 1 itself just before paying.
class StatementWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        csShdj = QStringLiteral("0");
        execSql(QStringLiteral("update jxc_xjyh set xj_rq='2020-01-01' where xj_dlx='期初金额'"));
    }
    void TearDown() override
    {
        // Handlers cast the dialog to one concrete class without a check, so one left behind would
        // misread the next dialog of another class. The default that runs the dialog modally is
        // put back here.
        runFinanceDialog = [](QDialog& d) { d.exec(); };
        AdminDbTest::TearDown();
    }
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
    // The row of the grid's model whose column holds the text; -1 when none.
    static int rowWith(const QAbstractItemModel& m, int column, const QString& text)
    {
        // Compares the edit role and not the display text, so a column's number or date format
        // does not matter. The first match wins.
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, column), Qt::EditRole).toString() == text)
                return r;
        return -1;
    }
    static void pick(PartnerLookupPanel* panel, QToolButton* button, const QString& partner)
    {
        button->click();
        // A failed ASSERT in a helper returns from the helper alone; the test is marked as failed
        // but goes on with its next line.
        ASSERT_TRUE(panel->isVisible());
        for (int r = 0; r < panel->rowCount(); ++r)
            if (panel->text(r, 0) == partner)
                panel->grid->view()->selectRow(r);
        // The row whose column 0 holds the partner code is selected first, because the choice
        // takes no argument of its own.
        panel->onChoose();
    }
};

TEST_F(StatementWindowTest, AReceiptPaidFromThePayablesDetail)
{
    execSql("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_cgpl) values ('10000001', '药品', 0, 0, 0)");
    execSql("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, jh_taxje, t_ph, t_yxq, "
            "t_scrq, t_mjph, a_name) values ('CJ1', '10000001', 10, 10, 50, 500, 500, 1, 1, 0, 50, 0, 'P1', '2030-01', '2025-01-01', '', 'admin')");
    insertRow("jxc_jhd", {{"j_sn", "CJ1"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"}, {"j_jhrq", day(-5)}, {"j_yfje", 500},
                          {"j_sfje", 0}, {"j_jsfs", 1}, {"j_kmmc", "现金"}, {"j_status", 0}, {"j_yhje", 0}, {"j_note", ""},
                          {"a_name", "admin"}, {"j_sn2", ""}, {"j_yf", 0}, {"j_bzf", 0}, {"j_yffs", ""}, {"j_fpje", 0}, {"j_fpno", ""}, {"j_hkje", 0}});
    // The receipt is inserted with status 0 and then approved, so that its debt of 500 (10 units
    // at 50, nothing paid) is posted by the program's own code and not written by the test.
    ASSERT_EQ(approveCgjh("CJ1"), DocResult::Done);

    TF_Yfkgl w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应付款管理"));
    EXPECT_EQ(w.cbUser->itemText(0), QStringLiteral("所有经办人"));
    EXPECT_FALSE(w.chkAll->isVisible());
    w.tDate1->setDate(QDate::currentDate().addDays(-30));
    w.search();
    const int row = rowWith(w.Q_Ysk, 2, "CJ1");
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(w.Q_Ysk.data(w.Q_Ysk.index(row, 9), Qt::EditRole).toDouble(), 500);
    shot(w, "yfkgl_detail");
    // The red closing column keeps the amount format, on screen and in the export.
    auto shown = [&w](int column) {
        // Asks the column's delegate how it would draw 500; a column without a delegate of this
        // class yields an empty text.
        auto* d = qobject_cast<QStyledItemDelegate*>(w.gridDetail->view()->itemDelegateForColumn(column));
        return d ? d->displayText(500.0, QLocale()) : QString();
    };
    w.search();
    EXPECT_EQ(shown(9), shown(7));
    EXPECT_NE(shown(9), QStringLiteral("500"));

    // Paid from the summary: refused; from the detail: the dialog of the receipt.
    w.rbSummary->setChecked(true);
    EXPECT_TRUE(w.chkAll->isVisible());
    w.btnPayClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("付款只能在“明细表”进行！"));
    ASSERT_EQ(w.Q_Yskhz.rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.Q_Yskhz.data(w.Q_Yskhz.index(0, 5), Qt::EditRole).toDouble(), 500);
    shot(w, "yfkgl_summary");
    w.rbDetail->setChecked(true);
    w.gridDetail->view()->selectRow(rowWith(w.Q_Ysk, 2, "CJ1"));
    // With this setting the payment counts as soon as the dialog is saved: 500 owed less 150 paid
    // leaves the 350 read from the supplier's record below.
    csShdj = QStringLiteral("1");
    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        s.tJe->setValue(150);
        s.btnSaveClick();
    };
    w.btnPayClick();
    EXPECT_DOUBLE_EQ(getSqlValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'").toDouble(), 350);
    // The list was read again: the payment is on it, and it is no receipt to pay.
    int fk = -1;
    for (int r = 0; r < w.Q_Ysk.rowCount(); ++r)
        if (w.Q_Ysk.data(w.Q_Ysk.index(r, 2), Qt::EditRole).toString().startsWith("FK"))
            fk = r;
    ASSERT_GE(fk, 0) << "payment row listed";
    w.gridDetail->view()->selectRow(fk);
    w.btnPayClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("只能对采购单进行付款！"));

    // Printed through its template, the dates in quotes.
    Report report;
    ASSERT_TRUE(w.makeReport(report));
    EXPECT_EQ(report.data.rows.size(), w.Q_Ysk.rowCount());
    // The test never sets the end date, so the expected value also shows that the window takes
    // today as its end by default.
    EXPECT_EQ(report.variable("date2"), QLatin1Char('\'') + day(0) + QLatin1Char('\''));
    pdf(report, "yfkgl_detail");

    // Recalculation through its dialog, for every supplier.
    execSql("update jxc_ysyfk set k_ljje=0");
    runFinanceDialog = [](QDialog& d) {
        auto& js = static_cast<TF_Yfkgl_Js&>(d);
        EXPECT_EQ(js.lPartner->text(), QStringLiteral("所有供货商"));
        js.btnOKClick();
    };
    w.btnRecalcClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("重新计算完成！"));
    // The running balances were all set to 0 before the dialog ran, so this 500 can only come from
    // the recalculation. The payment of 150 does not lower it, as it is listed on a row of its
    // own.
    EXPECT_DOUBLE_EQ(w.Q_Ysk.data(w.Q_Ysk.index(rowWith(w.Q_Ysk, 2, "CJ1"), 9), Qt::EditRole).toDouble(), 500);
}

TEST_F(StatementWindowTest, AnInvoiceApprovedExcludedAndApprovedAgain)
{
    TF_Fpcg w;
    w.show();
    w.btnAddClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请选择供货商！"));
    pick(w.panelPartner, w.f1.pick, "100001");
    EXPECT_EQ(w.f1.partner->text(), QStringLiteral("普通供货商"));

    runFinanceDialog = [](QDialog& d) {
        auto& s = static_cast<TF_Fpcg_Sele&>(d);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("增加进货发票"));
        EXPECT_TRUE(s.lDjh->text().startsWith("CP"));
        s.tNo->setText("FP001");
        s.tJe->setValue(30);
        shot(s, "fpcg_sele");
        EXPECT_TRUE(s.btnOKClick());
    };
    w.btnAddClick();
    ASSERT_EQ(w.Q_Shdj.rowCount(), 1);
    EXPECT_EQ(w.Q_Shdj.data(w.Q_Shdj.index(0, 2), Qt::EditRole).toString(), QStringLiteral("FP001"));
    shot(w, "fpcg_pending");

    // Modified while pending, then approved.
    runFinanceDialog = [](QDialog& d) {
        // Adding and modifying share one dialog class; the title and the number already filled in
        // tell the two uses apart.
        auto& s = static_cast<TF_Fpcg_Sele&>(d);
        EXPECT_EQ(s.windowTitle(), QStringLiteral("修改进货发票"));
        EXPECT_EQ(s.tNo->text(), QStringLiteral("FP001"));
        s.tJe->setValue(40);
        EXPECT_TRUE(s.btnOKClick());
    };
    w.btnModiClick();
    EXPECT_DOUBLE_EQ(w.Q_Shdj.data(w.Q_Shdj.index(0, 4), Qt::EditRole).toDouble(), 40);
    w.btnCheckClick();
    EXPECT_EQ(w.Q_Shdj.rowCount(), 0);

    // The statement lists it with its balance; excluded it goes back to pending.
    w.tabs->setCurrentIndex(1);
    pick(w.panelPartner, w.f2.pick, "100001");
    ASSERT_EQ(w.Q_GhsFP.rowCount(), 1);
    // The invoice of 40 is the supplier's only entry in this test, and an approved invoice is
    // subtracted, so the balance goes from 0 to -40.
    EXPECT_DOUBLE_EQ(w.Q_GhsFP.data(w.Q_GhsFP.index(0, 8), Qt::EditRole).toDouble(), -40);
    shot(w, "fpcg_statement");
    Report report;
    ASSERT_TRUE(w.makeReport(report));
    pdf(report, "fpcg_statement");
    w.btnExcludeClick();
    EXPECT_EQ(w.Q_GhsFP.rowCount(), 0);
    w.tabs->setCurrentIndex(0);
    // Exclusion undoes the approval without deleting the invoice, which is why the same row can be
    // approved a second time.
    ASSERT_EQ(w.Q_Shdj.rowCount(), 1);
    w.btnCheckClick();
    w.tabs->setCurrentIndex(1);
    EXPECT_EQ(w.Q_GhsFP.rowCount(), 1);
    // Exclusion is refused on the summary.
    w.f2.summary->setChecked(true);
    w.btnExcludeClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("排除发票只能在明细表进行！"));
    EXPECT_DOUBLE_EQ(w.Q_GhsFP2.data(w.Q_GhsFP2.index(0, 5), Qt::EditRole).toDouble(), -40);
}

TEST_F(StatementWindowTest, TheMainWindowOpensEachSide)
{
    registerFinanceWindows();
    registerSalesWindows();
    const QList<std::pair<QString, QString>> windows{{"TF_Yskgl", "应收款管理"}, {"TF_Yfkgl", "应付款管理"}, {"TF_Fpcg", "进货发票管理"},
                                                     {"TF_Fpxs", "销售发票管理"}, {"TF_Htgl", "合同管理"}, {"TF_Htgl_Chakan", "合同查看"}};
    for (const auto& [cls, title] : windows) {
        ASSERT_TRUE(isWindowAvailable(cls)) << cls.toStdString();
        // createWindow returns a plain pointer and no parent is given, so the unique_ptr owns the
        // window and destroys it before the next one is built.
        std::unique_ptr<QDialog> w(createWindow(cls, nullptr));
        EXPECT_EQ(w->windowTitle(), title);
    }
}

}  // namespace
