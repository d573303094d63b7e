#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/formats.h"
#include "core/ledger/posting.h"
#include "core/ui/windowregistry.h"
#include "platform/report/reportrender.h"
#include "purchase/cgth.h"
#include "purchase/cgth_add.h"
#include "purchase/cgth_check.h"
#include "purchase/cgth_sele.h"
#include "purchase/jthcx.h"
#include "purchase/purchase.h"
#include "purchase/purchaserules.h"
#include "tests/purchase/purchasefixture.h"
#include "tests/support/redate.h"
#include "tests/support/shots.h"
#include "tests/support/agreeing.h"
#include "tests/support/tablerows.h"

// The purchase return window driven through its own methods: a return entered through the picker
// and the line editor, saved and approved from its pending tab; a whole receipt returned from the
// return window and from the purchase query; the entry's date change.

namespace {

using Answer = Prompt::Answer;

class CgthWindowTest : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        registerPurchaseWindows();
        csKc = csShdj = csCt = csHs = QStringLiteral("0");
        csKp = QStringLiteral("1");
        rightCbj = rightModiDate = true;
        // 20 boxes of 阿莫西林 in batch P1 of the main warehouse, bought at 5.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 20, 20, 5, 0)"));
        execSql(QStringLiteral("update jxc_goods set g_kc=20, g_pjjj=5, g_cgpl=3 where g_sn='10000001'"));
        execSql(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_mjph, t_sl, t_jhrq) "
                               "values ('10000001', '100001', 'P1', '2027-06', '2025-06-01', 'M1', 20, '2025-01-01')"));
        w = std::make_unique<TF_Cgth>();
        w->runModal = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        w->runReport = [this](const Report& r, bool) {
            printed.push_back(r);
            return false;
        };
    }
    void TearDown() override
    {
        w.reset();
        PurchaseTest::TearDown();
    }

    // The picker takes the first offered goods through the editor with quantity and price.
    void pickerAnswers(double sl, double dj)
    {
        dialogs = [sl, dj](QDialog& d) {
            auto* p = dynamic_cast<TF_Cgth_Add*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            p->FormActivate();
            p->buildLists();
            p->gridGoods->view()->selectRow(0);
            p->runModal = [sl, dj](QDialog& e) {
                auto* editor = dynamic_cast<TF_Cgth_Sele*>(&e);
                editor->FormActivate();
                editor->typeQuantity(sl);
                editor->typePrice(dj);
                return editor->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
            p->addCurrentGoods();
            return p->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    // An approved receipt of 10 boxes of batch P1 at 6, 50 paid.
    void approvedReceipt(const QString& jSn)
    {
        execSql(QStringLiteral("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_je, jh_zje, g_zhxs, jh_dzl, jh_tax, jh_taxdj, "
                               "jh_taxje, t_ph, t_yxq, t_scrq, t_mjph, a_name, dw_name) values (?, '10000001', 10, 10, 6, 60, 60, 1, 1, 0, "
                               "6, 0, 'P1', '2027-06', '2025-06-01', 'M1', 'admin', '盒')"),
                {jSn});
        insertRow(QStringLiteral("jxc_jhd"), {{"j_sn", jSn},       {"ghs_sn", "100001"}, {"ck_sn", "100001"}, {"u_sn", "1001"},
                                              {"j_jhrq", today},   {"j_yfje", 60},       {"j_sfje", 50},      {"j_jsfs", 1},
                                              {"j_kmmc", "现金"},  {"j_status", 0},      {"j_yhje", 0},       {"j_note", "整单"},
                                              {"a_name", "admin"}, {"j_sn2", ""},        {"j_yf", 0},         {"j_bzf", 0},
                                              {"j_yffs", ""},      {"j_fpje", 60},       {"j_fpno", "FP9"},   {"j_th", 0},
                                              {"j_hkje", 0}});
        ASSERT_EQ(approveCgjh(jSn), DocResult::Done);
    }
    QString receiptMark(const QString& jSn)
    {
        return getSqlValue(QStringLiteral("select j_th || '/' || coalesce(j_dhdid, '') from jxc_jhd where j_sn=?"), {jSn});
    }
    // The query as the return window opens it: the receipt's row, "整单退货".
    static int returnWhole(QDialog& d, const QString& jSn)
    {
        auto* q = dynamic_cast<TF_Jthcx*>(&d);
        if (!q)
            return int(QDialog::Rejected);
        q->FormActivate();
        for (int r = 0; r < q->Q_Jhd.rowCount(); ++r)
            if (q->Q_Jhd.data(q->Q_Jhd.index(r, 0)).toString() == jSn)
                q->gridJhd->view()->selectRow(r);
        q->btn_ZdthClick();
        return q->result();
    }

    std::unique_ptr<TF_Cgth> w;
    std::function<int(QDialog&)> dialogs;
};

TEST_F(CgthWindowTest, AReturnEnteredSavedWithNegatedAmountsAndApprovedFromThePendingTab)
{
    w->FormActivate();
    const QString djh = w->number();
    EXPECT_TRUE(djh.startsWith(QStringLiteral("CT") + QDate::currentDate().toString(QStringLiteral("yyMMdd")))) << djh.toStdString();
    EXPECT_EQ(w->tpartner->text(), QStringLiteral("普通供货商"));
    EXPECT_TRUE(w->cxTab->isTabVisible(1));
    EXPECT_TRUE(w->btnTzd->isEnabled());

    // No supplier, no picker.
    w->tpartner->clear();
    w->btnAddClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("请选择供货商！")});
    w->tpartner->setText(QStringLiteral("普通供货商"));

    // A paid amount typed before a line is replaced by the payable.
    w->tsfje->setValue(3);
    pickerAnswers(4, 6);
    w->btnAddClick();
    ASSERT_EQ(w->lineCount(), 1);
    EXPECT_EQ(w->number(), djh);
    EXPECT_NEAR(w->tyfje->value(), 24, 1e-9);
    EXPECT_NEAR(w->tsfje->value(), 24, 1e-9);
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_FALSE(w->tpartner->isEnabled());
    EXPECT_TRUE(w->btnModi->isVisibleTo(w.get()));

    // The editor on the line: five boxes.
    dialogs = [](QDialog& d) {
        auto* e = dynamic_cast<TF_Cgth_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->FormActivate();
        e->typeQuantity(5);
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w->btnModiClick();
    EXPECT_NEAR(w->tyfje->value(), 30, 1e-9);
    EXPECT_NEAR(w->tsfje->value(), 30, 1e-9);
    // Only the first refund now; the rest stays owed by the supplier.
    w->tsfje->setValue(20);
    w->tnote->setText(QStringLiteral("破损退回"));
    w->tfpno->setText(QStringLiteral("FP1"));
    w->tfpje->setValue(30);
    shot(*w, QStringLiteral("cgth_entry"));

    ASSERT_TRUE(w->previewClick());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.back().variable(QStringLiteral("ghsTele")), QStringLiteral("0571-8888"));
    EXPECT_EQ(printed.back().variable(QStringLiteral("sf")), getDxje(QStringLiteral("20.00")));
    EXPECT_EQ(printed.back().data.rows.size(), 1u);
    pdf(printed.back(), QStringLiteral("cgth_entry_print"));

    prompt->clear();
    ASSERT_TRUE(w->btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{docSaveQuestion(cgthKind())});
    EXPECT_TRUE(prompt->texts().value(0).startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_yfje || '/' || th_sfje || '/' || th_fpje || '/' || th_hkje || '/' || th_jsfs || '/' || "
                                         "th_status || '/' || th_qk || '/' || th_note || '/' || th_fpno || '/' || th_kmmc "
                                         "from jxc_thd where gl_djh=?"),
                          {djh})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("-30/-20/-30/0/1/0/0/破损退回/FP1/现金"));
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("增加未审核采购退货单") + djh + QStringLiteral("，共1种商品")}), 1);
    EXPECT_NE(w->number(), djh);
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_NEAR(w->tsfje->value(), 0, 1e-9);
    EXPECT_TRUE(w->comCk->isEnabled());

    // The pending tab lists it with its stored amounts.
    w->cxTab->setCurrentIndex(1);
    ASSERT_EQ(w->pendingTab->currentNumber(), djh);
    EXPECT_NEAR(w->pendingTab->Q_Shdj.data(w->pendingTab->Q_Shdj.index(0, 4)).toDouble(), -30, 1e-9);
    EXPECT_EQ(w->pendingTab->lShPartner->text(), QStringLiteral("普通供货商"));
    ASSERT_EQ(w->pendingTab->Q_Shsp.rowCount(), 1);
    shot(*w, QStringLiteral("cgth_pending"));
    w->btnViewClick();
    EXPECT_EQ(printed.back().variable(QStringLiteral("yf")), getDxje(QStringLiteral("-30")));
    pdf(printed.back(), QStringLiteral("cgth_view"));
    w->pendingTab->printList();
    EXPECT_EQ(printed.back().title, QStringLiteral("采购退货审核单据清单"));
    pdf(printed.back(), QStringLiteral("cgth_list"));

    // Cancelling the approval changes nothing; approving posts with the refund confirmed there.
    dialogs = [](QDialog&) { return int(QDialog::Rejected); };
    w->checkPendingClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {djh}), QStringLiteral("0"));
    dialogs = [](QDialog& d) {
        auto* c = dynamic_cast<TF_Cgth_Check*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        EXPECT_EQ(c->lyfje->text(), formatJe(30));
        EXPECT_NEAR(c->tsfje->value(), 20, 1e-9);
        EXPECT_FALSE(c->comJsfs->isVisibleTo(c));
        shot(*c, QStringLiteral("cgth_check"));
        c->tsfje->setValue(25);
        c->btnOKClick();
        return c->result();
    };
    w->checkPendingClick();
    EXPECT_TRUE(w->pendingTab->currentNumber().isEmpty());

    // What the return's posting books: goods out of the batch at the return price, the refund into
    // cash, the supplier's payable down by what it owes back.
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status || '/' || th_sfje || '/' || th_checker from jxc_thd where gl_djh=?"), {djh})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("1/-25/admin"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_sl || '/' || gl_zje || '/' || t_ph from jxc_goodslist where gl_flag='ct' and gl_djh=?"),
                          {djh})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("-5/-30/P1"));
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='P1'")), 15, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 15, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh=? and k_djlx='CT' and k_yfje=-30 and k_sfje=-25"), {djh}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh=? and xj_kmmc='现金'"), {djh}), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh=?"), {djh}), 1);
}

TEST_F(CgthWindowTest, ApproveAllAndDeletingALastPendingLineFromThePendingTab)
{
    QStringList saved;
    for (double sl : {4.0, 30.0}) {
        w->FormActivate();
        saved << w->number();
        csKc = QStringLiteral("1");  // 30 boxes only with negative stock allowed: the save asks
        pickerAnswers(sl, 6);
        w->btnAddClick();
        prompt->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        ASSERT_TRUE(w->btnOKClick());
        csKc = QStringLiteral("0");
    }
    w->cxTab->setCurrentIndex(1);
    ASSERT_EQ(w->pendingTab->Q_Shdj.rowCount(), 2);
    // A line changed on the pending tab: both amounts become the new total.
    w->pendingTab->select(saved[0]);
    dialogs = [](QDialog& d) {
        auto* e = dynamic_cast<TF_Cgth_Sele*>(&d);
        if (!e || e->handOff.target != LineTarget::PendingLine)
            return int(QDialog::Rejected);
        e->FormActivate();
        e->typeQuantity(3);
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w->btnModiSpClick();
    EXPECT_EQ(w->pendingTab->currentNumber(), saved[0]);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_yfje || '/' || th_sfje from jxc_thd where gl_djh=?"), {saved[0]})
                  .replace(QStringLiteral(".000000"), QString()),
              QStringLiteral("-18/-18"));
    prompt->clear();
    prompt->answers = {Answer::Yes};
    w->checkAllClick();
    // The return beyond its batch is refused and stays; the other is approved.
    ASSERT_EQ(prompt->texts().size(), 2);
    EXPECT_TRUE(prompt->texts()[1].endsWith(QStringLiteral("不能退货！"))) << prompt->texts()[1].toStdString();
    ASSERT_EQ(w->pendingTab->Q_Shdj.rowCount(), 1);
    EXPECT_EQ(w->pendingTab->currentNumber(), saved[1]);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {saved[0]}), QStringLiteral("1"));

    // Its last line deleted, the pending return goes.
    prompt->answers = {Answer::Yes};
    w->btnDelSpClick();
    EXPECT_EQ(w->pendingTab->Q_Shdj.rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh=?"), {saved[1]}), 0);
}

// With approval on saving the return is posted at once and never logged as pending.
TEST_F(CgthWindowTest, SavingWithDirectApprovalPostsAtOnce)
{
    csShdj = QStringLiteral("1");
    w->FormActivate();
    const QString djh = w->number();
    pickerAnswers(2, 6);
    w->btnAddClick();
    prompt->clear();
    ASSERT_TRUE(w->btnOKClick());
    EXPECT_TRUE(prompt->texts().value(0).endsWith(QStringLiteral("保存后如果有问题可以在“进退货查询”功能中取消审核！")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {djh}), QStringLiteral("1"));
    EXPECT_NEAR(number(QStringLiteral("select t_sl from jxc_tkc where t_ph='P1'")), 18, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_log"), QStringLiteral("log_note like '增加未审核%'")), 0);
}

// A whole receipt returned from the return window marks the receipt only when saved, under the
// number saved; re-dating carries the mark, deleting the pending return releases the receipt.
TEST_F(CgthWindowTest, AWholeReturnMarksItsReceiptOnlyWhenSavedAndIsReleasedOnDeletionAfterRedating)
{
    approvedReceipt(QStringLiteral("CJ1"));
    w->FormActivate();
    const QString djh = w->number();
    dialogs = [](QDialog& d) { return returnWhole(d, QStringLiteral("CJ1")); };
    w->btnZdthClick();
    EXPECT_EQ(w->wholeReturnSource(), QStringLiteral("CJ1"));
    ASSERT_EQ(w->lineCount(), 1);
    EXPECT_EQ(w->number(), djh);
    EXPECT_NEAR(w->tyfje->value(), 60, 1e-9);
    EXPECT_NEAR(w->tsfje->value(), 50, 1e-9);
    EXPECT_EQ(w->tnote->text(), QStringLiteral("整单"));
    EXPECT_EQ(w->tfpno->text(), QStringLiteral("FP9"));
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("0/"));

    // A second whole return waits for this one to be saved.
    w->btnZdthClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("请先保存本次的退货单据！"));

    // Closed without saving: the lines go, the receipt stays returnable.
    prompt->answers = {Answer::No};
    w->reject();
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {djh}), 0);
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("0/"));
    EXPECT_TRUE(w->wholeReturnSource().isEmpty());

    // Again; an activation in between keeps what the query filled.
    w->FormActivate();
    w->btnZdthClick();
    const QString handed = w->number();
    w->FormActivate();
    EXPECT_EQ(w->number(), handed);
    EXPECT_EQ(w->lineCount(), 1);
    EXPECT_NEAR(w->tsfje->value(), 50, 1e-9);
    EXPECT_EQ(w->tnote->text(), QStringLiteral("整单"));

    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w->btnOKClick());
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("1/") + handed);
    EXPECT_NEAR(number(QStringLiteral("select th_sfje from jxc_thd where gl_djh=?"), {handed}), -50, 1e-9);
    EXPECT_TRUE(w->wholeReturnSource().isEmpty());
    EXPECT_NE(w->number(), handed);

    // Re-dated on the pending tab: the mark moves with the number.
    w->cxTab->setCurrentIndex(1);
    ASSERT_EQ(w->pendingTab->currentNumber(), handed);
    dialogs = redateTo(QDate(2025, 2, 3));
    w->btnModiDateClick();
    const QString moved = w->pendingTab->currentNumber();
    EXPECT_TRUE(moved.startsWith(QStringLiteral("CT250203"))) << moved.toStdString();
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("1/") + moved);
    EXPECT_EQ(getSqlValue(QStringLiteral("select th_thrq from jxc_thd where gl_djh=?"), {moved}), QStringLiteral("2025-02-03"));

    // Approved meanwhile on another workstation: the deletion is refused and the receipt stays marked.
    execSql(QStringLiteral("update jxc_thd set th_status=1 where gl_djh=?"), {moved});
    prompt->answers = {Answer::Yes};
    w->btnDelDjClick();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("单据“") + moved + QStringLiteral("”已经审核，不能再修改！"));
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("1/") + moved);
    execSql(QStringLiteral("update jxc_thd set th_status=0 where gl_djh=?"), {moved});
    w->pendingTab->search();

    prompt->answers = {Answer::Yes};
    w->btnDelDjClick();
    EXPECT_EQ(w->pendingTab->Q_Shdj.rowCount(), 0);
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("0/"));
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {moved}), 0);
}

// The program went down over a whole return, four boxes of ten, and the purchase query's next
// 整单退货 of the receipt opens a window on that entry: the clerk is asked, keeps the line with 否,
// and with 是 the receipt's lines take its place, so nothing is doubled and the return saves.
TEST_F(CgthWindowTest, AWholeReturnIntoAnEntryHoldingLinesReplacesThemOnceTheClerkAgrees)
{
    approvedReceipt(QStringLiteral("CJ1"));
    const auto fresh = [this]() -> TF_Cgth& {
        w = std::make_unique<TF_Cgth>();
        w->runModal = [this](QDialog& d) { return dialogs ? dialogs(d) : int(QDialog::Rejected); };
        return *w;
    };
    ASSERT_TRUE(fresh().takeWholeReturn(QStringLiteral("CJ1")));
    const QString entry = w->number();
    execSql(QStringLiteral("update jxc_thsp set th_sl=4,th_zsl=4,th_je=24,th_zje=24 where gl_djh=?"), {entry});
    const auto lines = [&] {
        return QStringLiteral("%1/%2").arg(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {entry}))
            .arg(number(QStringLiteral("select sum(th_sl) from jxc_thsp where gl_djh=?"), {entry}));
    };
    const QStringList asked{QStringLiteral("退货单“") + entry + QStringLiteral("”中还有未保存的商品，\r\n\r\n整单退货将替换这些商品，是否继续？")};

    prompt->clear();
    prompt->answers = {Answer::No};
    EXPECT_FALSE(fresh().takeWholeReturn(QStringLiteral("CJ1")));
    EXPECT_EQ(prompt->texts(), asked);
    EXPECT_EQ(lines(), QStringLiteral("1/4"));

    prompt->clear();
    prompt->answers = {Answer::Yes};
    TF_Cgth& r = fresh();
    ASSERT_TRUE(r.takeWholeReturn(QStringLiteral("CJ1")));
    EXPECT_EQ(prompt->texts(), asked);
    r.FormActivate();  // shown by the query
    EXPECT_EQ(r.number(), entry);
    EXPECT_EQ(r.lineCount(), 1);
    EXPECT_EQ(lines(), QStringLiteral("1/10"));
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(r.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {entry}), -60, 1e-9);
    EXPECT_EQ(receiptMark(QStringLiteral("CJ1")), QStringLiteral("1/") + entry);
}

// Another station saves its whole return of the receipt while this one's 整单退货 is pressed on
// the list the purchase query read before: the press is refused with the text the save would
// give, read under the posting lock, and no line is copied.
TEST_F(CgthWindowTest, AWholeReturnOfAReceiptReturnedWholeMeanwhileIsRefusedAtThePress)
{
    approvedReceipt(QStringLiteral("CJ1"));
    w->FormActivate();
    QString held = QStringLiteral("not reached");
    dialogs = [&](QDialog& d) {
        auto* q = dynamic_cast<TF_Jthcx*>(&d);
        if (!q)
            return int(QDialog::Rejected);
        q->FormActivate();
        for (int r = 0; r < q->Q_Jhd.rowCount(); ++r)
            if (q->Q_Jhd.data(q->Q_Jhd.index(r, 0)).toString() == QLatin1String("CJ1"))
                q->gridJhd->view()->selectRow(r);
        OtherWorkstation other(*this, [](QSqlDatabase& db) {
            QSqlQuery x(db);
            return x.exec(QStringLiteral("update jxc_jhd set j_th=1, j_dhdid='CT25010110009' where j_sn='CJ1' and j_th=0"))
                   && x.numRowsAffected() == 1;
        }, kPostingLockKey, 300);
        held = other.waitHeld();
        q->btn_ZdthClick();
        return q->result();
    };
    prompt->clear();
    w->btnZdthClick();
    ASSERT_EQ(held, QString());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该单据已经进行过整单退货，不能重复退货！")});
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_TRUE(w->wholeReturnSource().isEmpty());
    EXPECT_EQ(count(QStringLiteral("jxc_thsp")), 0);
}

// The purchase query lists approved receipts only; one taken back on another workstation after
// the list was loaded is still on it. Its "整单退货" says why it cannot be returned and fills
// nothing.
TEST_F(CgthWindowTest, AWholeReturnOfAReceiptTakenBackSinceTheListIsToldAndFillsNothing)
{
    approvedReceipt(QStringLiteral("CJ1"));
    w->FormActivate();
    dialogs = [](QDialog& d) {
        auto* q = dynamic_cast<TF_Jthcx*>(&d);
        if (!q)
            return int(QDialog::Rejected);
        q->FormActivate();
        if (q->Q_Jhd.rowCount() != 1)
            return int(QDialog::Rejected);
        q->gridJhd->view()->selectRow(0);
        if (unapproveDocument(cgjhKind(), QStringLiteral("CJ1"), {.skipBarrier = true, .answeredAll = true}).result != DocResult::Done)
            return int(QDialog::Rejected);
        q->btn_ZdthClick();
        return q->result();
    };
    w->btnZdthClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where j_sn='CJ1'")), QStringLiteral("0"));
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("采购进货单【CJ1】没有审核或已经取消审核，\r\n\r\n不能退货！")});
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_TRUE(w->wholeReturnSource().isEmpty());
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh2='CJ1'")), 0);
}

// Two workstations under one login show the same number; the first saves its return approved on
// its own connection. The second's whole return goes to a number of its own, which it shows and
// saves, and the approved return keeps the one line it was approved with.
// Another workstation takes back and deletes the receipt this window holds a whole return of: the
// window's 保存 is refused with a text naming the receipt, and the return, the stock, the cash
// and the supplier's balance stay as the deletion left them.
TEST_F(CgthWindowTest, AWholeReturnOfAReceiptDeletedElsewhereIsRefusedAtTheSave)
{
    approvedReceipt(QStringLiteral("CJ1"));
    w->FormActivate();
    dialogs = [](QDialog& d) { return returnWhole(d, QStringLiteral("CJ1")); };
    w->btnZdthClick();
    ASSERT_EQ(w->wholeReturnSource(), QStringLiteral("CJ1"));
    ASSERT_EQ(w->lineCount(), 1);

    TF_DataModule other(nullptr, QStringLiteral("ADOConnReceipts"));
    other.openMain(target());
    if (isPostgres())
        other.keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
    setDataModule(&other);
    const DocOutcome back = agreeing([](const ApprovalRequest& r) { return unapproveDocument(cgjhKind(), QStringLiteral("CJ1"), r); });
    docDeletePending(cgjhKind(), QStringLiteral("CJ1"));
    setDataModule(module.get());
    other.closeMain();
    ASSERT_EQ(back.result, DocResult::Done) << back.message.toStdString();
    const auto figures = [] {
        return tableRows({"select t_ph, t_sl from jxc_tkc order by t_ph", "select g_sn, g_kc from jxc_goods where g_sn='10000001'",
                          "select ghs_lwje from jxc_ghsxx where ghs_sn='100001'",
                          "select xj_kmmc, sum(xj_je) from jxc_xjyh group by xj_kmmc order by xj_kmmc"});
    };
    const QStringList before = figures();

    prompt->clear();
    prompt->answers = {Answer::Yes};
    EXPECT_FALSE(w->btnOKClick());
    const QString told = prompt->last() ? prompt->last()->text : QString();
    EXPECT_TRUE(told.contains(QStringLiteral("进货单“CJ1”已经删除"))) << told.toStdString();
    EXPECT_EQ(count(QStringLiteral("jxc_thd")), 0);
    EXPECT_EQ(figures(), before);
}

TEST_F(CgthWindowTest, AWholeReturnPassesOverTheNumberAnotherWorkstationSaved)
{
    approvedReceipt(QStringLiteral("CJ2"));
    w->FormActivate();
    const QString shown = w->number();
    {
        OtherWorkstation first(*this, [shown, this](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_thrq,th_yfje,th_sfje,th_hkje,th_status,th_checker,"
                                     "th_chkrq,th_jsfs,a_name,th_qk) values (?,'100001','100001','1001',?,-15,-15,0,1,'admin',?,1,'admin',0)"));
            q.addBindValue(shown);
            q.addBindValue(today);
            q.addBindValue(today);
            if (!q.exec())
                return false;
            q.prepare(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zsl,th_je,th_zje,th_dzl,g_zhxs,t_ph,t_yxq,a_name) "
                                     "values (?,'10000001',5,3,3,15,15,1,1,'P1','2027-06','admin')"));
            q.addBindValue(shown);
            return q.exec();
        }, djhLockKey(QStringLiteral("CT"), today), 0);
        ASSERT_EQ(first.waitHeld(), QString());
    }

    dialogs = [](QDialog& d) { return returnWhole(d, QStringLiteral("CJ2")); };
    w->btnZdthClick();
    const QString mine = w->number();
    EXPECT_NE(mine, shown);
    EXPECT_TRUE(mine.startsWith(QStringLiteral("CT") + QDate::currentDate().toString(QStringLiteral("yyMMdd")))) << mine.toStdString();
    ASSERT_EQ(w->lineCount(), 1);
    EXPECT_NEAR(number(QStringLiteral("select th_sl from jxc_thsp where gl_djh=?"), {mine}), 10, 1e-9);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh=?"), {shown}), 1);

    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w->btnOKClick());
    EXPECT_EQ(receiptMark(QStringLiteral("CJ2")), QStringLiteral("1/") + mine);
    EXPECT_NEAR(number(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {mine}), -60, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("select sum(th_sl) from jxc_thsp where gl_djh=?"), {shown}), 3, 1e-9);
}

// From the purchase query's own "整单退货" the return window opens already filled and saves.
TEST_F(CgthWindowTest, AWholeReturnStartedInThePurchaseQueryOpensTheFilledReturnWindow)
{
    approvedReceipt(QStringLiteral("CJ2"));
    TF_Jthcx q;
    QString seen;
    q.runModal = [&](QDialog& d) {
        auto* r = dynamic_cast<TF_Cgth*>(&d);
        if (!r)
            return int(QDialog::Rejected);
        r->FormActivate();
        seen = r->number();
        EXPECT_EQ(r->lineCount(), 1);
        EXPECT_EQ(r->comUser->currentText(), QStringLiteral("默认员工"));
        EXPECT_EQ(r->comCk->currentText(), QStringLiteral("主仓库"));
        prompt->answers = {Answer::Yes};
        EXPECT_TRUE(r->btnOKClick());
        r->reject();
        return r->result();
    };
    returnWhole(q, QStringLiteral("CJ2"));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(receiptMark(QStringLiteral("CJ2")), QStringLiteral("1/") + seen);
    EXPECT_EQ(count(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh=? and th_status=0"), {seen}), 1);
}

// Changing the entry's date moves the operator's lines to a number of that day that nobody's
// unsaved lines hold, so two returns never merge.
TEST_F(CgthWindowTest, TheEntryDateChangePassesOverNumbersHoldingAnotherOperatorsLines)
{
    w->FormActivate();
    pickerAnswers(2, 6);
    w->btnAddClick();
    ASSERT_EQ(w->lineCount(), 1);
    // Another operator's unsaved lines under the first number of that day.
    insertRow(QStringLiteral("jxc_thsp"), {{"gl_djh", "CT25020310001"}, {"g_sn", "10000002"}, {"th_sl", 1}, {"th_zsl", 1}, {"th_zje", 7},
                                           {"a_name", "张三"}});
    w->dateDoc->setDate(QDate(2025, 2, 3));
    EXPECT_EQ(w->number(), QStringLiteral("CT25020310002"));
    EXPECT_EQ(w->lineCount(), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh='CT25020310001'")), 1);
    EXPECT_EQ(count(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh='CT25020310002' and a_name='admin'")), 1);
}

}  // namespace
