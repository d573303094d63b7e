/*
 * Runs the query window's button handlers against a test database and checks what they leave in
 * the tables. Setup approves receipt CJ0, so each test begins with 20 boxes in stock; a test then
 * adds or alters a document, opens the window with query(), picks a row with selectDocument() and
 * calls a handler directly. An undone approval is judged by comparing two state() snapshots, one
 * from before the approval and one from after the undo. Message boxes are answered from
 * prompt->answers, filled before the handler runs, and dialogs and reports go to replaceable
 * hooks.
 */
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/formats.h"
#include "core/rights.h"
#include "finance/financeui.h"
#include "finance/yfkgl.h"
#include "purchase/cgjh_check.h"
#include "purchase/jthcx.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/tablerows.h"

// The purchase and return query window: a receipt approved in the receipt window and a return
// approved elsewhere come back to pending through this window's un-approval, leaving stock,
// batches, ledgers, balances and month rows as before.

namespace {

// Keeps the window between calls, because the handlers work on the row that selectDocument() made
// current. Rights and settings that activation reads must be in place before query().
class JthcxTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, so whatever it assigns to csKp and csKc is replaced before
        // the approval below.
        PurchaseTest::SetUp();
        csKp = QStringLiteral("1");
        csKc = QStringLiteral("0");
        // 20 boxes already in batch P0, received at the start of the year.
        execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                               "jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values ('CJ0', '10000001', 20, 20, 5, 100, 100, 1, "
                               "1, 0, 5, 0, 'P0', '2027-06', '2025-01-01', '', 'admin', '盒')"));
        // Paid in full: 20 boxes at 5 make 100 payable and 100 paid, so CJ0 starts with nothing
        // owed.
        header(QStringLiteral("CJ0"), day0(), 100, 100);
        // A fatal failure here makes the framework skip the test body, so no test runs without the
        // opening stock.
        ASSERT_EQ(approveCgjh(QStringLiteral("CJ0")), DocResult::Done);
    }

    // The day of the first receipt; the documents under test share its month row.
    static QString day0() { return QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")); }

    // Writes a pending header (j_status 0) and no lines; the caller inserts the jxc_jhsp rows
    // under the same number before approving. The payable is also written to j_fpje.
    static void header(const QString& jSn, const QString& date, double yfje, double sfje)
    {
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", jSn},       {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"j_jhrq", date},    {"j_yfje", yfje},     {"j_sfje", sfje},    {"j_jsfs", 1},
                                              {"j_kmmc", "现金"},  {"j_status", 0},      {"j_yhje", 0},       {"j_note", ""},
                                              {"a_name", "admin"}, {"j_sn2", ""},        {"j_yf", 0},         {"j_bzf", 0},
                                              {"j_yffs", ""},      {"j_fpje", yfje},     {"j_fpno", "FP"},    {"j_th", 0},
                                              {"j_hkje", 0}});
    }

    // Flattens the tables an approval touches into one list of rows that can be compared with ==.
    // Each query has a fixed order, so equal contents give equal lists. Batches at zero are left
    // out: a batch that an approval created may afterwards be gone or stand at 0, and both compare
    // equal to the time before it existed.
    static QStringList state()
    {
        return tableRows({"select g_sn, kc_sl, kc_zsl, kc_cbj from jxc_kcsp order by g_sn",
                          "select g_sn, g_kc, g_cgpl, g_pjjj from jxc_goods order by g_sn",
                          "select t_ph, t_sl from jxc_tkc where t_sl<>0 order by t_ph",
                          "select gl_djh, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id",
                          "select gl_djh, xj_je, xj_ljje from jxc_xjyh order by id", "select gl_djh, k_ljje from jxc_ysyfk order by id",
                          "select gl_djh, fp_ljje from jxc_fpdjb order by id",
                          "select js_rq, js_sl, js_zje from jxc_kcjs order by ck_sn, js_rq",
                          "select ghs_lwje from jxc_ghsxx order by ghs_sn"},
                         RowNumbers::AsRead);
    }

    // The query window as the main window opens it, on the row of the document.
    TF_Jthcx& query()
    {
        // Replaces the window of an earlier call, so a reference returned by that call must not be
        // used any more.
        jthcx = std::make_unique<TF_Jthcx>();
        // The hooks are set before activation, so a dialog opened at any point from then on is
        // turned down at once instead of waiting for a user.
        jthcx->runModal = [](QDialog&) { return int(QDialog::Rejected); };
        jthcx->runReport = [this](const Report& r) { printed.push_back(r); };
        jthcx->FormActivate();
        return *jthcx;
    }
    // Looks the number up in column 0, makes that row current and loads its lines. Returns false,
    // with the current row untouched, when the list does not hold the document; tests also use
    // this to show that a document has left the list.
    bool selectDocument(const QString& djh)
    {
        for (int r = 0; r < jthcx->Q_Jhd.rowCount(); ++r) {
            if (jthcx->Q_Jhd.data(jthcx->Q_Jhd.index(r, 0)).toString() == djh) {
                jthcx->gridJhd->view()->setCurrentIndex(jthcx->Q_Jhd.index(r, 0));
                // Must follow setCurrentIndex, since the lines wanted are those of the row just
                // chosen.
                jthcx->setJhspList();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TF_Jthcx> jthcx;
};

TEST_F(JthcxTest, AReceiptApprovedInTheReceiptWindowComesBackThroughTheQuery)
{
    // The price of 8 differs from the 5 of CJ0 on purpose: a weighted average goes from 5 to (100
    // + 80) / 30 = 6, so the undo has a cost to bring back as well as a quantity.
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                           "jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values ('CJ1', '10000001', 10, 10, 8, 80, 80, 1, 1, 0, "
                           "8, 0, 'P1', '2027-09', '2025-02-01', '', 'admin', '盒')"));
    // Nothing is paid yet; the approval dialog below enters 30 of the 80, which leaves both a
    // payment and a debt of 50 to be undone.
    header(QStringLiteral("CJ1"), day0(), 80, 0);
    const QStringList before = state();

    TF_Cgjh& w = open();
    w.cxTab->setCurrentIndex(1);
    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), QStringLiteral("CJ1"));
    // Stands in for the user: fills in the approval dialog and presses OK, and turns down any
    // other dialog.
    answer = [](QDialog& d) {
        auto* c = dynamic_cast<TF_Cgjh_Check*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        c->tsfje->setValue(30);
        c->btnOKClick();
        return c->result();
    };
    w.checkPendingClick();
    ASSERT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("1"));
    // Without this check the comparison after the undo would also pass if the approval had posted
    // nothing.
    ASSERT_NE(state(), before);

    TF_Jthcx& q = query();
    ASSERT_TRUE(selectDocument(QStringLiteral("CJ1")));
    EXPECT_EQ(q.lblJhsp->text(), QStringLiteral("单据详细信息：CJ1  普通供货商"));
    EXPECT_EQ(q.Q_Jhsp2.rowCount(), 1);

    // Outside the document view the un-approval is refused under "系统提示".
    q.setView(JthView::Totals);
    prompt->clear();
    q.btn_UnChkClick();
    ASSERT_EQ(prompt->texts(), QStringList{QStringLiteral("取消审核操作只能在“单据表”进行。")});
    EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));

    q.setView(JthView::Documents);
    // The handler needs a current document, so the row is chosen again after the view change.
    ASSERT_TRUE(selectDocument(QStringLiteral("CJ1")));
    // Answering No to the confirmation changes nothing.
    prompt->clear();
    prompt->answers = {Prompt::Answer::No};
    q.btn_UnChkClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您的操作将取消当前选中的已审核单据：CJ1，确认吗？")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("1"));

    prompt->answers = {Prompt::Answer::Yes};
    q.btn_UnChkClick();
    EXPECT_EQ(state(), before);
    // state() does not read the document headers, so the status is checked separately.
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
    // The list no longer shows it.
    EXPECT_FALSE(selectDocument(QStringLiteral("CJ1")));
}

TEST_F(JthcxTest, AReturnComesBackThroughTheQuery)
{
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_je, th_zje, g_zhxs, th_dzl, th_tax, th_taxdj, "
                           "th_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values ('CT1', '10000001', 5, 5, 5, 25, 25, 1, 1, 0, 5, "
                           "0, 'P0', '2027-06', '2025-01-01', '', 'admin', '盒')"));
    // The sign sits in the header: the line holds 5 boxes for a positive 25, while th_yfje and
    // th_sfje are -25.
    insertRow(QStringLiteral("jxc_thd"), {{"gl_djh", "CT1"}, {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                          {"th_thrq", day0()}, {"th_yfje", -25}, {"th_sfje", -25}, {"th_jsfs", 1}, {"th_kmmc", "现金"},
                                          {"th_status", 0}, {"th_note", ""}, {"a_name", "admin"}, {"th_fpje", 0}, {"th_fpno", ""},
                                          {"th_hkje", 0}});
    const QStringList before = state();
    // Approved by a direct call, so no receipt window takes part in this test.
    ASSERT_EQ(approveCgth(QStringLiteral("CT1")), DocResult::Done);

    TF_Jthcx& q = query();
    ASSERT_TRUE(selectDocument(QStringLiteral("CT1")));
    EXPECT_EQ(q.Q_Jhd.data(q.Q_Jhd.index(q.gridJhd->view()->currentIndex().row(), 9)).toString(), QStringLiteral("采购退货"));
    prompt->answers = {Prompt::Answer::Yes};
    q.btn_UnChkClick();
    EXPECT_EQ(state(), before);

    // Viewing a document previews its template.
    ASSERT_TRUE(selectDocument(QStringLiteral("CJ0")));
    // The runReport hook just stores the report, so one entry in printed means one preview was
    // asked for.
    q.btn_ChaKanClick();
    ASSERT_EQ(printed.size(), 1u);
}

TEST_F(JthcxTest, KeywordBoxSwallowsPunctuationAndTheWholeReturnNeedsItsRight)
{
    TF_Jthcx& q = query();
    // Key events go through the box's own key handling, which setText would bypass. Of the
    // characters typed, C, J and 0 remain.
    QTest::keyClicks(q.tkey, QStringLiteral("C!J\"#$%&'0,?@"));
    EXPECT_EQ(q.tkey->text(), QStringLiteral("CJ0"));
    q.btnSearch2Click();
    EXPECT_EQ(q.Q_Jhd.rowCount(), 1);

    QString rights = getSqlValue(QStringLiteral("select cggl from jxc_role where r_sn=?"), {roleSn});
    // The rights are one character each, counted from 0 here and from 1 in the comments: index 6
    // is right 7, the one for returns. Right 6, at index 5, stays granted.
    rights[6] = QLatin1Char('0');
    execSql(QStringLiteral("update jxc_role set cggl=? where r_sn=?"), {rights, roleSn});
    q.FormActivate();
    EXPECT_FALSE(q.btn_Zdth->isEnabled());
    EXPECT_TRUE(q.btn_UnChk->isEnabled());  // right 6 alone allows it
    // Calling the handler directly gets past the disabled button and shows that no return lines
    // are written even then.
    q.btn_ZdthClick();
    EXPECT_EQ(count(QStringLiteral("jxc_thsp")), 0);
}

// Without either un-approval right (6 receipts, 7 returns) the handler refuses by itself with the
// usual text, whether the button was still enabled from before the right went or the activation
// disabled it.
TEST_F(JthcxTest, TheUnapprovalTestsTheOperatorsRightItself)
{
    const QStringList before = state();
    const QString granted = getSqlValue(QStringLiteral("select cggl from jxc_role where r_sn=?"), {roleSn});
    QString revoked = granted;
    revoked[5] = revoked[6] = QLatin1Char('0');
    // The first pass keeps the window as it was opened with the right granted; the second
    // activates it again after the right is gone.
    for (const bool activated : {false, true}) {
        TF_Jthcx& q = query();
        execSql(QStringLiteral("update jxc_role set cggl=? where r_sn=?"), {revoked, roleSn});
        if (activated)
            q.FormActivate();
        ASSERT_TRUE(selectDocument(QStringLiteral("CJ0")));
        prompt->clear();
        q.btn_UnChkClick();
        EXPECT_EQ(prompt->texts(), QStringList{noRightText(QStringLiteral("取消审核"))}) << activated;
        EXPECT_EQ(state(), before) << activated;
        EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ0'")), QStringLiteral("1")) << activated;
        // Granted again so that the next pass can open its window with the right in place.
        execSql(QStringLiteral("update jxc_role set cggl=? where r_sn=?"), {granted, roleSn});
    }
}

// The document list colours a whole-returned receipt's type and the money owed red, and the filter
// menu narrows it to receipts, returns or documents still owed, until the window is shown again.
TEST_F(JthcxTest, TheDocumentsColourWhatIsOwedAndReturnedAndTheFilterMenuNarrowsThem)
{
    // Paying 60 of 100 leaves 40 owed, and j_th marks the receipt as returned whole.
    execSql(QStringLiteral("update jxc_jhd set j_th=1, j_sfje=60 where j_sn='CJ0'"));
    TF_Jthcx& q = query();
    ASSERT_TRUE(selectDocument(QStringLiteral("CJ0")));
    const int row = q.gridJhd->view()->currentIndex().row();
    const auto colour = [&](int column) {
        return q.Q_Jhd.data(q.Q_Jhd.index(row, column), Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(9), QColor(Qt::red));   // 单据类型
    EXPECT_EQ(colour(6), QColor(Qt::red));   // 欠款金额
    // An invalid value means that the model names no colour for this cell.
    EXPECT_FALSE(q.Q_Jhd.data(q.Q_Jhd.index(row, 5), Qt::ForegroundRole).isValid());  // 实付金额

    // Triggers the menu entry whose caption matches exactly, including the & mnemonic, and returns
    // the rows then listed. If no caption matches, the filter stays as it was.
    const auto choose = [&](const QString& caption) {
        for (QAction* a : q.btnFilter->menu()->actions())
            if (a->text() == caption)
                a->trigger();
        return q.Q_Jhd.rowCount();
    };
    EXPECT_EQ(choose(QStringLiteral("退货单(&Y)")), 0);
    EXPECT_EQ(choose(QStringLiteral("欠款单据查询(&Z)")), 1);
    // Once paid up, the receipt drops out on a plain new search, which shows that the chosen
    // filter outlasts the search.
    execSql(QStringLiteral("update jxc_jhd set j_sfje=100 where j_sn='CJ0'"));
    q.btnSearch2Click();
    EXPECT_EQ(q.Q_Jhd.rowCount(), 0);
    EXPECT_EQ(choose(QStringLiteral("进货单(&X)")), 1);
    EXPECT_EQ(choose(QStringLiteral("退货单(&Y)")), 0);
    // The returns filter was still on and listed nothing; activation clears it and CJ0 is back.
    q.FormActivate();
    EXPECT_EQ(q.Q_Jhd.rowCount(), 1);
}

// "付款" pays the selected receipt through the payment dialog, only from the document view.
TEST_F(JthcxTest, PaysTheSelectedReceiptThroughThePaymentDialog)
{
    execSql(QStringLiteral("update jxc_jhd set j_sfje=60 where j_sn='CJ0'"));
    const auto keep = runFinanceDialog;
    QStringList shownFor;
    // The cast is unchecked, so the payment dialog has to be the one that reaches this hook. It
    // notes the document number and pays 25 of the 40 owed.
    runFinanceDialog = [&](QDialog& d) {
        auto& s = static_cast<TF_Yfkgl_Fk&>(d);
        shownFor << s.lDjh->text();
        s.tJe->setValue(25);
        s.btnSaveClick();
    };
    // Set before query() so that the window is built and activated with it.
    csBarunique = QStringLiteral("1");  // the payment column and button are shown
    TF_Jthcx& q = query();
    EXPECT_FALSE(q.btn_Fukuan->isHidden());
    EXPECT_TRUE(q.btn_Fukuan->isEnabled());

    q.setView(JthView::Totals);
    prompt->clear();
    q.btn_FukuanClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("付款只能在“单据表”进行！")});
    // The refusal comes before any dialog is opened.
    EXPECT_TRUE(shownFor.isEmpty());

    q.setView(JthView::Documents);
    ASSERT_TRUE(selectDocument(QStringLiteral("CJ0")));
    q.btn_FukuanClick();
    // Put back here because the replacement refers to shownFor, a local of this test.
    runFinanceDialog = keep;
    EXPECT_EQ(shownFor, QStringList{QStringLiteral("CJ0")});
    EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select j_hkje from jxc_jhd where j_sn='CJ0'")).toDouble(), 25);
}

}  // namespace
