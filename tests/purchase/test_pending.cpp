/*
 * Follows receipts that are saved but not yet approved through the pending tab of the receipt
 * window: approving, changing, deleting, searching and renumbering them. A test enters receipts
 * with enterReceipt(), refreshes the list with pendingTab->search() and calls a handler, which
 * works on the tab's current receipt. Dialogs are answered by the answer callback and message
 * boxes by prompt, both set before the handler runs. Results are read back from the tables, where
 * j_status goes from 0 to 1 on approval. The last tests check the rights that open the window and
 * show the tab.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "apps/pharvel/mainform.h"
#include "core/formats.h"
#include "core/rights.h"
#include "core/ui/windowregistry.h"
#include "purchase/cgjh_check.h"
#include "purchase/cgjh_sele.h"
#include "purchase/modidatejh.h"
#include "purchase/purchase.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"

namespace {

using Answer = Prompt::Answer;

// Both enterReceipt() and approveSelected() replace the answer callback, so a test with a callback
// of its own has to set it after calling them.
class CgjhPendingTest : public PurchaseTest {
protected:
    // Enters a receipt of the goods by barcode, each line set through the line editor, and saves
    // it pending. Returns its number.
    struct Line {
        QString barcode;
        // Quantity and unit price as typed into the line editor.
        double sl, dj;
        QString ph, yxq;  // batch and expiry "yyyy-MM"
    };
    // A negative paid leaves the amount the window worked out by itself, while 0 is entered as a
    // real amount. The returned number is the key by which tests find the receipt in the tables.
    QString enterReceipt(const std::vector<Line>& lines, double paid = -1)
    {
        TF_Cgjh& w = *window;
        for (const Line& l : lines) {
            scan(l.barcode);
            // The callback holds a reference to the loop's line, so it is good for this pass only;
            // btnModiClick() below uses it straight away.
            answer = [&l](QDialog& d) {
                auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d);
                if (!e)
                    return int(QDialog::Rejected);
                // Activated by hand before typing, so that whatever activation fills in is
                // replaced by the values of the test.
                e->FormActivate();
                e->typeQuantity(l.sl);
                e->typePrice(l.dj);
                e->tph->setText(l.ph);
                // The editor takes a full date, so the first of the month is added: "2027-01"
                // becomes 2027-01-01 and is stored as "2027-01" again.
                e->dateYxq->setDate(QDate::fromString(l.yxq + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd")));
                return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            // The line just scanned is the last one, and the editor opens on the selected row.
            w.gridLines->view()->selectRow(w.lineCount() - 1);
            w.btnModiClick();
        }
        // Entered after the last line, so no later line change can alter the amount.
        if (paid >= 0)
            w.tsfje->setValue(paid);
        // Read before saving, because the same window goes on to the next receipt afterwards.
        const QString n = w.number();
        EXPECT_TRUE(w.btnOKClick());
        return n;
    }

    // Approves the selected pending receipt through the approval dialog with the amount paid, from
    // the menu or with the tab's 审核 button.
    void approveSelected(double paid, int jsfs = 1, bool button = false)
    {
        // jsfs is a position in the combo box. With the default of 1 the payments are booked under
        // 现金, as the cash checks of the first test show.
        answer = [paid, jsfs](QDialog& d) {
            auto* c = dynamic_cast<TF_Cgjh_Check*>(&d);
            if (!c)
                return int(QDialog::Rejected);
            c->tsfje->setValue(paid);
            c->comJsfs->setCurrentIndex(jsfs);
            c->btnOKClick();
            return c->result();
        };
        // The button is found by its object name and clicked, which also tests its connection; the
        // other branch calls the handler directly.
        if (button)
            window->pendingTab->findChild<QPushButton*>(QStringLiteral("btnCheck"))->click();
        else
            window->checkPendingClick();
    }

    // A date after that of a receipt entered today, in the text form used by the date columns.
    QString tomorrow() const { return QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")); }
};

TEST_F(CgjhPendingTest, TwoReceiptsApprovedFromThePendingTabMoveStockCostPayableAndCash)
{
    // Two receipts of the same goods, batch and expiry, one part paid and one paid in full, so
    // that the second posting has to build on the balances left by the first.
    TF_Cgjh& w = open();
    const QString first = enterReceipt({{QStringLiteral("6901001"), 10, 5.5, QStringLiteral("B1"), QStringLiteral("2027-01")}});
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_status=0")), 1);
    EXPECT_NEAR(number(QStringLiteral("select j_yfje from jxc_jhd where j_sn=?"), {first}), 55, 1e-9);

    w.cxTab->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->currentNumber(), first);
    EXPECT_EQ(w.pendingTab->lShPartner->text(), QStringLiteral("普通供货商"));
    // The receipt is 10 x 5.5 = 55, so paying 20 leaves 35 owed.
    approveSelected(20);  // the rest stays payable
    EXPECT_TRUE(w.pendingTab->currentNumber().isEmpty());

    const QString second = enterReceipt({{QStringLiteral("6901001"), 10, 7, QStringLiteral("B1"), QStringLiteral("2027-01")}}, 70);
    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), second);
    // The tab's own 审核 button, beside 审核全部; the approval is told in the status bar.
    QMainWindow main;
    // The main window has to be up before the click, since the approval message is expected in its
    // status bar.
    main.show();
    QPushButton* check = w.pendingTab->findChild<QPushButton*>(QStringLiteral("btnCheck"));
    ASSERT_NE(check, nullptr);
    // isVisibleTo asks whether the button would show if the tab did, so the tab need not be on
    // screen.
    EXPECT_TRUE(check->isVisibleTo(w.pendingTab));
    EXPECT_EQ(check->text(), QStringLiteral("审核"));
    approveSelected(70, 1, true);
    EXPECT_EQ(main.statusBar()->currentMessage(), QStringLiteral("进货单") + second + QStringLiteral("审核成功！"));
    EXPECT_TRUE(w.pendingTab->currentNumber().isEmpty());

    QSqlQuery& q = openSelect(QStringLiteral("select gl_djh, gl_sqsl, gl_kc, gl_pjjj, gl_kczje, t_ph, t_yxq from jxc_goodslist "
                                             "where gl_flag='cj' order by id"));
    // Stock before, stock after, average cost and stock value of each posting. The second adds 70
    // to 55, and 125 / 20 boxes gives 6.25.
    const double expected[2][4] = {{0, 10, 5.5, 55}, {10, 20, 6.25, 125}};
    const QString numbers[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), numbers[i]);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(q.value(c + 1).toDouble(), expected[i][c], 1e-9) << i << "/" << c;
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("B1"));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("2027-01"));
    }
    // One ledger row for each receipt and no more.
    EXPECT_FALSE(q.next());
    // Ends the open result set before the following queries run.
    q.finish();

    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 20, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 6.25, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='B1' and t_yxq='2027-01'")), 20, 1e-9);
    // Same goods, batch and expiry, so the second receipt adds to the first one's batch row
    // instead of opening another.
    EXPECT_EQ(count(QStringLiteral("jxc_tkc")), 1);
    // 35 from the first receipt and 0 from the second, which was paid in full.
    EXPECT_NEAR(number(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")), 35, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh=?"), {first}), 35, 1e-9);
    // The newest cash row carries the running total: -20 and -70 make -90.
    EXPECT_NEAR(number(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1")), -90,
                1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_dlx='采购进货' and gl_djh=? and xj_je=-20"), {first}), 1);
    // Status, checker and check date joined into one text, so a single comparison covers all
    // three.
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status || j_checker || j_chkrq from jxc_jhd where j_sn=?"), {first}),
              QStringLiteral("1admin") + today);
}

TEST_F(CgjhPendingTest, TheStocktakeBarrierStopsApprovalFromThePendingTab)
{
    TF_Cgjh& w = open();
    // Two receipts, so that the run over the whole list has to go on after the first refusal.
    const QString a = enterReceipt({{QStringLiteral("6901001"), 2, 5.5, {}, QStringLiteral("2027-01")}});
    const QString b = enterReceipt({{QStringLiteral("6901002"), 1, 7, {}, QStringLiteral("2027-01")}});
    // Status 0 is a stocktake not yet approved, in the warehouse of the receipts.
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_rq,pd_status,ck_sn) values ('PD1',?,0,'100001')"), {tomorrow()});
    const QString pendingText = QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");

    w.pendingTab->search();
    prompt->clear();
    bool dialogShown = false;
    // Set after the receipts are entered, because entering them installs its own callback. It
    // records whether the approval dialog was opened at all.
    answer = [&](QDialog&) {
        dialogShown = true;
        return int(QDialog::Rejected);
    };
    w.checkPendingClick();
    // The stocktake is tested first, so the operator is not asked for amounts that could not be
    // posted.
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(prompt->texts(), QStringList{pendingText});

    // "审核全部": each receipt is told and stays pending.
    prompt->clear();
    // No answer is queued here, and the run still goes past its confirmation.
    w.checkAllClick();
    EXPECT_EQ(prompt->texts(), (QStringList{QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"),
                                            pendingText, pendingText}));
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_status=0")), 2);
    // The refused approvals left no ledger rows behind.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);

    // An approved stocktake after today still blocks, with the other text; gone, all are approved.
    execSql(QStringLiteral("update jxc_kcpd set pd_status=1"));
    prompt->clear();
    w.checkAllClick();
    EXPECT_TRUE(prompt->saw(QStringLiteral("在单据‘") + b + QStringLiteral("’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！")));
    // With the stocktake gone, the same two receipts go through unchanged.
    execSql(QStringLiteral("delete from jxc_kcpd"));
    w.checkAllClick();
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_status=1")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh in (?,?)"), {a, b}), 2);
    EXPECT_TRUE(w.pendingTab->currentNumber().isEmpty());
}

TEST_F(CgjhPendingTest, LineChangesRecomputeTheAmountsAndTheLastLineTakesTheReceipt)
{
    TF_Cgjh& w = open();
    // The lines come to 10 x 10 + 1 x 7 = 107, of which 90 is paid at saving.
    const QString n = enterReceipt({{QStringLiteral("6901001"), 10, 10, {}, QStringLiteral("2027-01")},
                                    {QStringLiteral("6901002"), 1, 7, {}, QStringLiteral("2027-01")}},
                                   90);
    EXPECT_NEAR(number(QStringLiteral("select j_sfje from jxc_jhd where j_sn=?"), {n}), 90, 1e-9);

    // Searched again because the receipt was saved after the window was opened.
    w.pendingTab->search();
    // Row 1 is the line worth 7, so 100 remains, still above the 90 paid.
    w.pendingTab->gridShsp->view()->selectRow(1);
    prompt->answers = {Answer::Yes};
    w.btnDelSpClick();
    EXPECT_EQ(prompt->texts().last(), QStringLiteral("您确定要删除当前选中的商品吗！"));
    // The payable becomes the sum of the lines; the part paid at saving stays.
    EXPECT_NEAR(number(QStringLiteral("select j_yfje from jxc_jhd where j_sn=?"), {n}), 100, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select j_sfje from jxc_jhd where j_sn=?"), {n}), 90, 1e-9);
    EXPECT_EQ(w.pendingTab->currentNumber(), n);

    // The line editor on a pending line.
    answer = [](QDialog& d) {
        auto* e = dynamic_cast<TF_Cgjh_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->FormActivate();
        // Four at 10 make 40, below the 90 paid, so the paid amount has to come down to 40 with
        // it.
        e->typeQuantity(4);
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.pendingTab->gridShsp->view()->selectRow(0);
    w.btnModiSpClick();
    EXPECT_NEAR(number(QStringLiteral("select j_yfje from jxc_jhd where j_sn=?"), {n}), 40, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select j_sfje from jxc_jhd where j_sn=?"), {n}), 40, 1e-9) << "never more than the receipt";

    // This is the last line left; deleting it removes the header too, so no receipt without lines
    // remains.
    prompt->answers = {Answer::Yes};
    w.btnDelSpClick();
    EXPECT_EQ(count(QStringLiteral("jxc_jhd")), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp")), 0);
    EXPECT_TRUE(w.pendingTab->currentNumber().isEmpty());
    // With no current receipt there is nothing to add a line to.
    EXPECT_FALSE(w.pendingTab->btnAddSp->isEnabled());
}

TEST_F(CgjhPendingTest, AReceiptApprovedElsewhereIsNeitherChangedNorDeleted)
{
    TF_Cgjh& w = open();
    const QString n = enterReceipt({{QStringLiteral("6901001"), 2, 5.5, {}, QStringLiteral("2027-01")}});
    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), n);
    // The direct call leaves the window unaware: its list still shows the receipt as pending, so
    // the handlers have to find the status in the database.
    ASSERT_EQ(approveCgjh(n), DocResult::Done);  // another workstation

    // The deletion is confirmed, so what stops it is the status and not the operator.
    prompt->answers = {Answer::Yes};
    w.btnDelDjClick();
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn=? and j_status=1"), {n}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {n}), 1);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("单据“") + n + QStringLiteral("”已经审核，不能再修改！"));
    // The function below the window refuses by itself too, with an exception, and the line stays.
    EXPECT_THROW(deletePendingLine(getSqlValue(QStringLiteral("select id from jxc_jhsp")).toLongLong(), n), DbError);
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn=?"), {n}), 1);
    // Approving it again posts nothing.
    EXPECT_EQ(approveCgjh(n), DocResult::AlreadyDone);
    // Still the single row of the first approval, so the stock was not added twice.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 1);
}

TEST_F(CgjhPendingTest, TheSearchFindsByNumberWarehouseOrNoteAndHonoursWarehouseBinding)
{
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_chk,ghs_forbid,ghs_default,ghs_lwje,ghs_pl) "
                           "values ('100002','华东医药','HDYY',1,0,0,0,0)"));
    TF_Cgjh& w = open();
    // Receipt a keeps the window's defaults; b differs in supplier, warehouse and note, so that
    // each search term can tell them apart.
    const QString a = enterReceipt({{QStringLiteral("6901001"), 1, 5.5, {}, QStringLiteral("2027-01")}});
    w.tpartner->setText(QStringLiteral("华东医药"));
    w.comCk->setCurrentIndex(w.comCk->findText(QStringLiteral("不合格品仓库")));
    w.tnote->setText(QStringLiteral("退回重检"));
    const QString b = enterReceipt({{QStringLiteral("6901002"), 1, 7, {}, QStringLiteral("2027-01")}});
    // Supplier and warehouse numbers joined. If b had been saved with the defaults, the searches
    // below would prove nothing.
    ASSERT_EQ(getSqlValue(QStringLiteral("select ghs_sn || ck_sn from jxc_jhd where j_sn=?"), {b}), QStringLiteral("100002100002"));

    // Fills both search boxes, searches and returns the receipt numbers in list order. An empty
    // argument clears its box, so no term is left over from the call before.
    auto found = [&](const QString& supplier, const QString& key) {
        w.pendingTab->tpartner2->setText(supplier);
        w.pendingTab->tkey2->setText(key);
        w.pendingTab->search();
        QStringList out;
        for (int r = 0; r < w.pendingTab->Q_Shdj.rowCount(); ++r)
            out << w.pendingTab->Q_Shdj.index(r, 0).data().toString();
        return out;
    };
    EXPECT_EQ(found({}, {}), (QStringList{b, a}));  // newest first
    // The caption for all suppliers narrows nothing, just like an empty box.
    EXPECT_EQ(found(QStringLiteral("全部供货商"), {}), (QStringList{b, a}));
    // The supplier is found by the short code in ghs_jm as well as by name.
    EXPECT_EQ(found(QStringLiteral("HDYY"), {}), QStringList{b});
    EXPECT_EQ(found({}, QStringLiteral("不合格")), QStringList{b});
    EXPECT_EQ(found({}, QStringLiteral("100001")), QStringList{a});
    EXPECT_EQ(found({}, QStringLiteral("重检")), QStringList{b});
    // The end of the number is enough, so the key is matched inside the number and not just from
    // its start.
    EXPECT_EQ(found({}, a.right(5)), QStringList{a});
    // The quote is matched as plain text. Taken into the statement itself, the condition would be
    // true for both receipts and list them.
    EXPECT_EQ(found({}, QStringLiteral("' or 1=1 --")), QStringList{});

    // Bound to warehouse 100001 only, another operator sees only its receipts.
    execSql(QStringLiteral("update jxc_xtcs set cs_cgyh=1"));
    // ck_asn lists operator numbers, each ended by a comma. Operator 100007 gets warehouse 100001,
    // and the other warehouse goes to operator 100001.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='100007,' where ck_sn='100001'"));
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='100001,' where ck_sn='100002'"));
    // The new role copies the rights of role 100001, so a shorter list cannot come from a missing
    // right.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,qtcz) "
                           "select '100002','采购员',cggl,xsgl,kcgl,wlzk,tjgl,rcgl,gspgl,qtcz from jxc_role where r_sn='100001'"));
    // Loads the changed setting before the operator is switched and the search repeated.
    loadSysPara();
    adminSn = QStringLiteral("100007");
    roleSn = QStringLiteral("100002");
    EXPECT_EQ(found({}, {}), QStringList{a});
}

TEST_F(CgjhPendingTest, HeaderChangeCarriesEveryLineToTheNumberOfTheNewDate)
{
    TF_Cgjh& w = open();
    // One line from the window and one inserted below under the name op2, to show that lines move
    // by receipt number and not by who entered them.
    const QString n = enterReceipt({{QStringLiteral("6901001"), 2, 5.5, {}, QStringLiteral("2027-01")}});
    // A line another operator added on the pending tab moves with the receipt.
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zje,a_name) values (?,'10000002',1,7,'op2')"), {n});
    w.pendingTab->search();

    answer = [](QDialog& d) {
        auto* m = dynamic_cast<TF_ModiDateJh*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        // The date is left alone in this first change, as the number depends on it.
        m->comCk->setCurrentIndex(m->comCk->findText(QStringLiteral("不合格品仓库")));
        return m->btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiDateClick();
    // Only the warehouse changed: the number stays.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ck_sn from jxc_jhd where j_sn=?"), {n}), QStringLiteral("100002"));

    answer = [](QDialog& d) {
        auto* m = dynamic_cast<TF_ModiDateJh*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        // The dialog shows the new number as soon as the date changes, before saving: 2025-02-03
        // gives CJ, then 250203, then 10001.
        m->dateCg->setDate(QDate(2025, 2, 3));
        EXPECT_EQ(m->gldjh->text(), QStringLiteral("CJ25020310001"));
        m->tyf->setValue(6);
        // Saved as the text 我方付运费 in j_yffs, which is checked below together with the new date.
        m->chkWf->setChecked(true);
        return m->btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiDateClick();
    // The receipt was renumbered and not copied, so nothing is left under the old number.
    EXPECT_EQ(count(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn=?"), {n}), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_jhrq || '/' || j_yffs from jxc_jhd where j_sn='CJ25020310001'")),
              QStringLiteral("2025-02-03/我方付运费"));
    EXPECT_EQ(count(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn='CJ25020310001'")), 2);
    // The tab stays on the same receipt under its new number.
    EXPECT_EQ(w.pendingTab->currentNumber(), QStringLiteral("CJ25020310001"));
}

TEST_F(CgjhPendingTest, TheMainWindowOpensTheReceiptWindowForAnOperatorWithTheRight)
{
    // The main window opens functions by name, so the purchase windows have to be registered
    // before it is asked for one.
    registerPurchaseWindows();
    TF_MainForm form;
    QStringList shown;
    // Records the title and class of the dialog instead of running it, so the test does not wait
    // for a user.
    form.runModal = [&](QDialog& d) { shown << d.windowTitle() << d.metaObject()->className(); };
    EXPECT_TRUE(form.openFunction(QStringLiteral("btn_Menu1_Btn1")));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("采购进货"), QStringLiteral("TF_Cgjh")}));

    // substr counts from 1, so this puts 0 in place of the first right and keeps the rest as they
    // were.
    execSql(QStringLiteral("update jxc_role set cggl='0' || substr(cggl,2) where r_sn='100001'"));
    shown.clear();
    // The same form is asked again without a new login, so the right is looked up when the
    // function is opened.
    EXPECT_FALSE(form.openFunction(QStringLiteral("btn_Menu1_Btn1")));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(prompt->saw(noRightText(QStringLiteral("采购进货"))));
}

TEST_F(CgjhPendingTest, ThePendingTabNeedsTheApprovalRight)
{
    // The sixth character is 0, which takes away right 6 and leaves the others; the window still
    // opens, without its second tab.
    execSql(QStringLiteral("update jxc_role set cggl='11111011111' where r_sn='100001'"));
    TF_Cgjh& w = open();
    EXPECT_FALSE(w.cxTab->isTabVisible(1));
    execSql(QStringLiteral("update jxc_role set cggl='11111111111' where r_sn='100001'"));
    // The right is read again on activation, so the tab returns without opening a new window.
    w.FormActivate();
    EXPECT_TRUE(w.cxTab->isTabVisible(1));
}

}  // namespace
