#include <QComboBox>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "core/comm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "core/ui/windowregistry.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/station.h"
#include "sales/sales.h"
#include "sales/xsdjcx.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "sales/xsthrules.h"
#include "tests/support/redate.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

using Answer = Prompt::Answer;

// The return window as the main window opens it. Warehouse 100001 sold goods 10000001 (batch
// B1, 50 in stock at cost 4) to the wholesale customer 100002 (price level 2: 8) and goods
// 10000002 (batch B2) to the default customer 100001; returns are of goods sold to the customer.
class XsthWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csFzdw = QStringLiteral("0");
        csXt = QStringLiteral("1");
        csXsdj = QStringLiteral("0");
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        rightSj = rightCbj = rightModiDate = true;
        uSn = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
        uName = getSqlValue(QStringLiteral("select u_name from jxc_user order by id limit 1"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kt_sn,kh_lwje,kh_forbid,kh_default) "
                               "values ('100002','批发客户','PFKH','李四','0571-88880000','杭州市西湖路1号','1002',0,0,0)"));
        goods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), QStringLiteral("B1"));
        goods(QStringLiteral("10000002"), QStringLiteral("板蓝根颗粒"), QStringLiteral("B2"));
        sale(QStringLiteral("XS2501011001"), QStringLiteral("100002"), QStringLiteral("10000001"), QStringLiteral("B1"));
        sale(QStringLiteral("XS2501011002"), QStringLiteral("100001"), QStringLiteral("10000002"), QStringLiteral("B2"));
    }
    void TearDown() override
    {
        window.reset();
        AdminDbTest::TearDown();
    }

    static void goods(const QString& sn, const QString& name, const QString& batch)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_sptm,g_sj,g_sj2,g_lsj,g_kc,g_pjjj,g_jy,gc_sn,gc_cid,"
                               "g_sccs,color_name) values (?,?,'','盒','0.25g*24粒',?,10,8,12,50,4,0,'1000',2,'华北制药股份有限公司',"
                               "'国药准字H13023964')"),
                {sn, name, QStringLiteral("69") + sn});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,'100001',50,50,4,0)"), {sn});
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "(?,'100001',?,'2099-01','2025-01-01','',50,'2025-01-01')"),
                {sn, batch});
    }

    // An approved sale of two boxes at 10 with a difference line of -2: 18 received.
    void sale(const QString& djh, const QString& kh, const QString& gSn, const QString& batch)
    {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_status,ls_th,ls_fdmc,ls_yfje,ls_sfje,ls_note,"
                               "ls_fpno,ls_fpje) values (?,?,'100001',?,'2025-01-01',1,0,'',18,18,'整箱退回','',0)"),
                {djh, kh, uSn});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_dzl,"
                               "ls_cbj,ls_zcb,dw_name,g_zhxs,t_ph,t_yxq,t_scrq) values (?,?,10,2,2,20,0,10,0,20,1,4,8,'盒',1,?,'2099-01',"
                               "'2025-01-01')"),
                {djh, gSn, batch});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_zje,ls_dzl,g_zhxs) values "
                               "(?,'00000000',-2,1,1,-2,-2,1,1)"),
                {djh});
    }

    // The window as the main window shows it; without `activate` as the sales query makes it
    // before filling it.
    TF_Xsth& open(bool activate = true)
    {
        window = std::make_unique<TF_Xsth>();
        window->runModal = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        window->runReport = [this](const Report& r, bool) {
            printed.push_back(r);
            return true;
        };
        if (activate)
            window->FormActivate();
        return *window;
    }

    // The dialogs of one return: the picker adds the first offered goods through the editor with
    // `quantity`; the editor alone sets `quantity`; the approval pays `refund` back.
    void answerWith(double quantity, double refund)
    {
        answer = [this, quantity, refund](QDialog& d) -> int {
            if (auto* e = dynamic_cast<TF_Xsth_Sele*>(&d)) {
                e->FormActivate();
                e->tsl->setValue(quantity);
                shot(*e, QStringLiteral("xsth-2-editor"));
                return e->btnOKClick() ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* p = dynamic_cast<TF_Xsth_Add*>(&d)) {
                p->FormActivate();
                offered = p->Q_Goods.rowCount();
                p->gridGoods->view()->selectRow(0);
                if (!p->addCurrentGoods())
                    return QDialog::Rejected;
                shot(*p, QStringLiteral("xsth-1-picker"));
                return p->btnOKClick() ? QDialog::Accepted : QDialog::Rejected;
            }
            if (auto* c = dynamic_cast<TF_Xsth_Check*>(&d)) {
                checkShown = c->lyfje->text();
                c->tsfje->setValue(refund);
                shot(*c, QStringLiteral("xsth-4-check"));
                return c->btnOKClick() == DocResult::Done ? QDialog::Accepted : QDialog::Rejected;
            }
            return QDialog::Rejected;
        };
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    QString text(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params); }
    QString saleMark(const QString& djh)
    {
        return text(QStringLiteral("select ls_th || '/' || coalesce(ls_fdmc,'') from jxc_lsxsd where gl_djh=?"), {djh});
    }

    std::unique_ptr<TF_Xsth> window;
    std::function<int(QDialog&)> answer;
    std::vector<Report> printed;
    int offered = -1;
    QString checkShown, uSn, uName;
};

// A return entered through picker and editor, saved pending with part of the refund paid and
// approved from its pending tab: lines positive, header negated, and the approval books the
// stock back into its batch, the ledger row with negative quantities, the receivable and the
// refund. A cancelled approval changes nothing; the approval marks exactly the notice line the
// return's line came from.
TEST_F(XsthWindowTest, ReturnEnteredSavedAndApprovedFromItsPendingTab)
{
    TF_Xsth& w = open();
    // The whole return starts in the sales query: offered exactly when that window is there.
    EXPECT_EQ(w.btnZdth->isEnabled(), isWindowAvailable(QStringLiteral("TF_Xsdjcx")));
    EXPECT_TRUE(w.btnImport->isEnabled());
    w.showPartnerLookup(QStringLiteral("PFKH"));
    ASSERT_TRUE(w.choosePartner());
    EXPECT_EQ(w.partnerSn(), QStringLiteral("100002"));
    EXPECT_EQ(w.tpartner->text(), QStringLiteral("批发客户"));

    answerWith(3, 0);
    w.btnAddClick();
    EXPECT_EQ(offered, 1) << "with csXt only goods sold to this customer";
    ASSERT_EQ(w.lineCount(), 1) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 24);
    EXPECT_DOUBLE_EQ(w.tsfje->value(), 24);
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_FALSE(w.tpartner->isEnabled());
    EXPECT_FALSE(w.btnSelePartner->isEnabled());

    // Five boxes instead of three, through the editor on the entry's line.
    answerWith(5, 0);
    w.gridLines->view()->selectRow(0);
    w.btnModiClick();
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 40);
    w.tsfje->setValue(30);
    w.tnote->setText(QStringLiteral("包装破损"));
    shot(w, QStringLiteral("xsth-3-entry"));

    const QString number = w.number();
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt->texts().value(0), xsthKind().pendingHint);
    EXPECT_NE(w.number(), number);
    EXPECT_TRUE(w.comCk->isEnabled()) << "the next return starts without lines";
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {number}), -40);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {number}), -30);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sl from jxc_xsthsp where gl_djh=?"), {number}), 5);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_zje from jxc_xsthsp where gl_djh=?"), {number}), 40);
    EXPECT_EQ(text(QStringLiteral("select kh_sn || '/' || u_sn || '/' || th_note from jxc_xsthd where gl_djh=?"), {number}),
              QStringLiteral("100002/") + uSn + QStringLiteral("/包装破损"));

    // The return's line came from line 8 of a notice.
    for (int id2 : {7, 8})
        execSql(QStringLiteral("insert into jxc_xsthtzsp (gl_djh,g_sn,id2,t_sele) values ('XZ2501010001','10000001',?,0)"), {id2});
    execSql(QStringLiteral("update jxc_xsthsp set gl_djh2='XZ2501010001', id2=8 where gl_djh=?"), {number});

    w.cxTab->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->currentNumber(), number);
    EXPECT_EQ(w.pendingTab->lShPartner->text(), QStringLiteral("批发客户"));
    EXPECT_EQ(w.pendingTab->Q_Shsp.rowCount(), 1);
    shot(w, QStringLiteral("xsth-5-pending"));

    answer = [](QDialog&) { return int(QDialog::Rejected); };
    w.checkPendingClick();
    EXPECT_EQ(value(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {number}), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthtzsp where t_sele<>0")), 0);

    answerWith(0, 35);
    w.checkPendingClick();
    EXPECT_EQ(checkShown, formatJe(40));
    EXPECT_EQ(text(QStringLiteral("select th_status || th_checker from jxc_xsthd where gl_djh=?"), {number}), QStringLiteral("1admin"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {number}), -35);
    EXPECT_EQ(text(QStringLiteral("select id2 from jxc_xsthtzsp where t_sele=1")), QStringLiteral("8"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthtzsp where t_sele=1")), 1);
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0);

    // What the approval booked.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select gl_sl from jxc_goodslist where gl_djh=? and gl_flag='xt'"), {number}), -5);
    // Not the till's mark, and never NULL, which a report's gl_fdmc<>'99' would leave out.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_fdmc=''"), {number}), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 55);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='B1'")), 55);
    EXPECT_EQ(text(QStringLiteral("select k_type || k_djlx from jxc_ysyfk where gl_djh=?"), {number}), QStringLiteral("khXT"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=? and xj_dlx='顾客退货'"), {number}), -35);
}

// "审核全部" approves every listed return; printing shows each of the three layouts, and the
// pending list prints as "销售退货待审核单据清单" with its totals.
TEST_F(XsthWindowTest, ApproveAllAndPrinting)
{
    TF_Xsth& w = open();
    w.showPartnerLookup(QStringLiteral("批发"));
    ASSERT_TRUE(w.choosePartner());
    answerWith(2, 0);
    w.btnAddClick();
    ASSERT_EQ(w.lineCount(), 1);
    w.tnote->setText(QStringLiteral("破损退回"));

    // Entry print of each layout: the lines and the customer's card.
    const struct {
        const char* frx;
        bool price;
    } layouts[] = {{"xsth", true}, {"xsth2", true}, {"xsth4", false}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.frx);
        frxXsth = QString::fromLatin1(l.frx);
        printed.clear();
        ASSERT_TRUE(w.previewClick());
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].data.rows.size(), 1);
        EXPECT_EQ(printed[0].variable(QStringLiteral("khName")), QStringLiteral("批发客户"));
        EXPECT_EQ(printed[0].variable(QStringLiteral("khLxr")), QStringLiteral("李四"));
        EXPECT_EQ(printed[0].variable(QStringLiteral("Note")), QStringLiteral("破损退回"));
        pdf(printed[0], QStringLiteral("xsth-entry-") + QString::fromLatin1(l.frx));
    }
    frxXsth = QStringLiteral("xsth");

    const QString first = w.number();
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    answerWith(1, 0);
    w.btnAddClick();
    const QString second = w.number();
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());

    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->Q_Shdj.rowCount(), 2);
    printed.clear();
    w.btnViewClick();
    w.pendingTab->printList();
    ASSERT_EQ(printed.size(), 2u);
    // The newest first: one box of 10000002 at 10 to the default customer.
    EXPECT_EQ(printed[0].variable(QStringLiteral("yf")), getDxje(QStringLiteral("10.00")));
    EXPECT_EQ(printed[1].title, QStringLiteral("销售退货待审核单据清单"));
    EXPECT_EQ(printed[1].data.rows.size(), 2);
    pdf(printed[0], QStringLiteral("xsth-saved"));
    pdf(printed[1], QStringLiteral("xsth-list"));

    prompt->clear();
    prompt->answers = {Answer::Yes};
    w.checkAllClick();
    EXPECT_EQ(prompt->texts().size(), 1) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0);
    for (const QString& n : {first, second})
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xt'"), {n}), 1);
}

// The whole-sale return as the sales query hands it over: the window takes the sale's head and
// all its lines, the difference line too; activation keeps them; the sale is marked only when
// the return is saved, by the number saved, follows a re-dating and is released when the pending
// return is deleted. Closing an unsaved whole return leaves the sale unmarked; saving it from the
// close question marks it.
TEST_F(XsthWindowTest, WholeSaleReturnMarksItsSaleOnlyWhenSavedAndIsReleasedOnDeletion)
{
    TF_Xsth& w = open(false);
    const QString sale = QStringLiteral("XS2501011001");
    EXPECT_FALSE(w.takeWholeSale(QStringLiteral("XT2501011001")));
    ASSERT_TRUE(w.takeWholeSale(sale));
    const QString shown = w.number();
    EXPECT_EQ(w.wholeReturnSource(), sale);

    w.FormActivate();  // shown by the query
    EXPECT_EQ(w.number(), shown);
    EXPECT_EQ(w.tpartner->text(), QStringLiteral("批发客户"));
    EXPECT_EQ(w.partnerSn(), QStringLiteral("100002"));
    EXPECT_EQ(w.comUser->currentText(), uName);
    EXPECT_EQ(w.tnote->text(), QStringLiteral("整箱退回"));
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 18);
    EXPECT_EQ(w.lineCount(), 2);
    EXPECT_FALSE(w.tpartner->isEnabled());
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.btnSelePartner->isHidden());
    EXPECT_DOUBLE_EQ(xsthEntryReceivable(shown), 20) << "the difference line does not count";
    EXPECT_EQ(saleMark(sale), QStringLiteral("0/"));

    // Another operator's unsaved line under the number: the return is saved under a number of its own.
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zje,a_name) values (?,'10000002',1,8,'张三')"), {shown});
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const QString saved = text(QStringLiteral("select gl_djh from jxc_xsthd where a_name='admin'"));
    EXPECT_NE(saved, shown);
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + saved);
    EXPECT_TRUE(w.wholeReturnSource().isEmpty());
    EXPECT_TRUE(w.tpartner->isEnabled()) << "the next entry is an ordinary return";
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -18);
    EXPECT_FALSE(w.takeWholeSale(sale)) << "a sale is returned whole once";

    // Re-dated on the pending tab: the mark follows the number, and deleting releases the sale.
    w.pendingTab->search();
    w.pendingTab->select(saved);
    answer = redateTo(QDate(2025, 3, 4));
    w.btnModiDateClick();
    const QString redated = w.pendingTab->currentNumber();
    EXPECT_TRUE(redated.startsWith(QStringLiteral("XT250304"))) << redated.toStdString();
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + redated);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {redated}), 2);
    prompt->answers = {Answer::Yes};
    w.btnDelDjClick();
    EXPECT_EQ(saleMark(sale), QStringLiteral("0/"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthd where gl_djh=?"), {redated}), 0);

    // Taken again and closed without saving: the lines go, the sale stays free.
    ASSERT_TRUE(w.takeWholeSale(sale));
    prompt->answers = {Answer::Cancel};
    w.reject();
    EXPECT_EQ(w.wholeReturnSource(), sale) << "Cancel keeps the window and the sale it returns";
    prompt->answers = {Answer::No};
    w.reject();
    EXPECT_TRUE(w.wholeReturnSource().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where a_name='admin'")), 0);
    EXPECT_EQ(saleMark(sale), QStringLiteral("0/"));

    // Saved from the close question, it marks the sale all the same.
    w.FormActivate();
    ASSERT_TRUE(w.takeWholeSale(sale));
    prompt->answers = {Answer::Yes, Answer::Yes};
    w.reject();
    EXPECT_TRUE(w.wholeReturnSource().isEmpty());
    const QString closedWith = text(QStringLiteral("select gl_djh from jxc_xsthd where a_name='admin'"));
    ASSERT_FALSE(closedWith.isEmpty());
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + closedWith);
}

// The program went down over a whole return, a box fewer, and the sales query's next 整单退货
// of the sale opens a window on that entry: the clerk is asked, keeps the lines with 否, and with
// 是 the sale's lines take their place, so nothing is doubled and the return saves.
TEST_F(XsthWindowTest, AWholeReturnIntoAnEntryHoldingLinesReplacesThemOnceTheClerkAgrees)
{
    const QString sale = QStringLiteral("XS2501011001");
    ASSERT_TRUE(open(false).takeWholeSale(sale));
    const QString entry = window->number();
    execSql(QStringLiteral("update jxc_xsthsp set th_sl=1,th_zsl=1,th_je=10,th_zje=10 where gl_djh=? and g_sn='10000001'"), {entry});
    window.reset();
    const auto lines = [&] {
        return QStringLiteral("%1/%2").arg(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {entry}))
            .arg(value(QStringLiteral("select sum(th_sl) from jxc_xsthsp where gl_djh=? and g_sn='10000001'"), {entry}));
    };
    const QStringList asked{QStringLiteral("退货单“") + entry + QStringLiteral("”中还有未保存的商品，\r\n\r\n整单退货将替换这些商品，是否继续？")};

    prompt->clear();
    prompt->answers = {Answer::No};
    EXPECT_FALSE(open(false).takeWholeSale(sale));
    EXPECT_EQ(prompt->texts(), asked);
    EXPECT_EQ(lines(), QStringLiteral("2/1"));

    prompt->clear();
    prompt->answers = {Answer::Yes};
    TF_Xsth& w = open(false);
    ASSERT_TRUE(w.takeWholeSale(sale));
    EXPECT_EQ(prompt->texts(), asked);
    w.FormActivate();  // shown by the query
    EXPECT_EQ(w.number(), entry);
    EXPECT_EQ(w.lineCount(), 2);
    EXPECT_EQ(lines(), QStringLiteral("2/2"));
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {entry}), -18);
    EXPECT_EQ(saleMark(sale), QStringLiteral("1/") + entry);
}

// Another station saves its whole return of the sale while this one's 整单退货 is pressed on the
// list the sales query read before: the press is refused with the text the save would give, read
// under the posting lock, and no line is copied.
TEST_F(XsthWindowTest, AWholeReturnOfASaleReturnedWholeMeanwhileIsRefusedAtThePress)
{
    registerSalesWindows();
    const QString sale = QStringLiteral("XS2501011001");
    TF_Xsth& w = open();
    QString held = QStringLiteral("not reached");
    answer = [&](QDialog& d) {
        auto* q = qobject_cast<TF_Xsdjcx*>(&d);
        if (!q)
            return int(QDialog::Rejected);
        q->FormActivate();
        q->query->setPeriod(QDate(2025, 1, 1), QDate(2025, 1, 31));
        q->query->search();
        PagedQueryModel& m = q->query->model(0);
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 0)).toString() == sale)
                q->query->grid(0)->view()->setCurrentIndex(m.index(r, 0));
        OtherWorkstation other(*this, [sale](QSqlDatabase& db) {
            QSqlQuery x(db);
            x.prepare(QStringLiteral("update jxc_lsxsd set ls_th=1, ls_fdmc='XT25010110009' where gl_djh=? and ls_th=0"));
            x.addBindValue(sale);
            return x.exec() && x.numRowsAffected() == 1;
        }, kPostingLockKey, 300);
        held = other.waitHeld();
        q->btn_ZdthClick();
        return q->result();
    };
    prompt->clear();
    w.btnZdthClick();
    ASSERT_EQ(held, QString());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("该单据已经进行过整单退货，不能重复退货！")});
    EXPECT_EQ(w.lineCount(), 0);
    EXPECT_TRUE(w.wholeReturnSource().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp")), 0);
}

// A whole return of a sale on account (nothing received) refunds on account: its entry shows the
// sale's amounts, and when one of its lines goes on the pending tab the refund stays on account, the
// customer is credited what is left and the approval pays nothing out of the cash journal. A refund
// of the whole in cash follows the return's total; a part refunded stays, never above the total.
TEST_F(XsthWindowTest, APendingWholeReturnOnAccountStaysOnAccountWhenALineGoes)
{
    const QString sale = QStringLiteral("XS2501011003");
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_status,ls_th,ls_fdmc,ls_yfje,ls_sfje,ls_note,"
                           "ls_fpno,ls_fpje) values (?,'100002','100001',?,'2025-01-01',1,0,'',40,0,'','',0)"),
            {sale, uSn});
    for (const auto& [gSn, batch] : {std::pair{"10000001", "B1"}, std::pair{"10000002", "B2"}})
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_dzl,"
                               "ls_cbj,ls_zcb,dw_name,g_zhxs,t_ph,t_yxq,t_scrq) values (?,?,10,2,2,20,0,10,0,20,1,4,8,'盒',1,?,'2099-01',"
                               "'2025-01-01')"),
                {sale, QString::fromLatin1(gSn), QString::fromLatin1(batch)});

    TF_Xsth& w = open(false);
    ASSERT_TRUE(w.takeWholeSale(sale));
    w.FormActivate();  // shown by the query
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 40);
    EXPECT_DOUBLE_EQ(w.tsfje->value(), 0);
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const QString saved = text(QStringLiteral("select gl_djh from jxc_xsthd where a_name='admin'"));
    const auto amounts = [&] {
        return text(QStringLiteral("select th_yfje || '/' || th_sfje from jxc_xsthd where gl_djh=?"), {saved});
    };
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -40);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {saved}), 0);

    const qint64 first = value(QStringLiteral("select min(id) from jxc_xsthsp where gl_djh=?"), {saved});
    EXPECT_FALSE(deleteXsthPendingLine(first, saved));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -20) << amounts().toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {saved}), 0) << "still on account";

    const DocOutcome o = answering([&](const ApprovalRequest& r) { return approveDocument(xsthKind(), saved, r); }, {},
                                   [](const QString&) { return true; });
    ASSERT_EQ(o.result, DocResult::Done) << o.message.toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {saved}), 0)
        << "no cash paid out";

    // The refund a line change leaves on a pending return of 40 that refunded `paid`, its other line
    // of 20 staying.
    struct Case {
        double paid, after;
    };
    for (const Case& c : {Case{40, 20}, Case{30, 20}, Case{15, 15}, Case{0, 0}}) {
        SCOPED_TRACE(c.paid);
        const QString n = QStringLiteral("XT2501021001");
        execSql(QStringLiteral("delete from jxc_xsthsp where gl_djh=?"), {n});
        execSql(QStringLiteral("delete from jxc_xsthd where gl_djh=?"), {n});
        execSql(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_status,th_yfje,th_sfje,th_jsfs) "
                               "values (?,'100002','100001',?,'2025-01-02',0,-40,?,1)"),
                {n, uSn, -c.paid});
        for (const char* g : {"10000001", "10000002"})
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zsl,th_zje,a_name,t_ph,t_yxq) "
                                   "values (?,?,10,2,2,20,'admin','B1','2099-01')"),
                    {n, QString::fromLatin1(g)});
        EXPECT_FALSE(deleteXsthPendingLine(value(QStringLiteral("select min(id) from jxc_xsthsp where gl_djh=?"), {n}), n));
        EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {n}), -20);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_sfje from jxc_xsthd where gl_djh=?"), {n}), -c.after);
    }
}

// One login at two stations: station 1 returns a sale of 2.5 × 9.00 at 0.87 (19.575, received
// 19.58) whole and its refund is restated with a difference line written again after the clerk
// deleted it; station 2's return window opens an entry of its own and, closed unsaved, takes
// nothing of station 1's, which saves as it shows.
TEST_F(XsthWindowTest, AnotherStationsReturnWindowLeavesTheRestatedEntryWhole)
{
    const QString sale = QStringLiteral("XS2501011005");
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_status,ls_th,ls_fdmc,ls_yfje,ls_sfje,ls_note,"
                           "ls_fpno,ls_fpje) values (?,'100001','100001',?,'2025-01-01',1,0,'',19.58,19.58,'','',0)"),
            {sale, uSn});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zsl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zje,ls_dzl,"
                           "ls_cbj,ls_zcb,dw_name,g_zhxs,t_ph,t_yxq,t_scrq) values (?,'10000002',9,2.5,2.5,19.575,0,9,0,19.575,0.87,4,10,"
                           "'盒',1,'B2','2099-01','2025-01-01')"),
            {sale});
    const int mark = stationMark();
    struct Restore {
        int mark;
        ~Restore() { setStationMark(mark); }
    } restore{mark};

    setStationMark(11);
    TF_Xsth& w = open(false);
    ASSERT_TRUE(w.takeWholeSale(sale));
    w.FormActivate();
    const QString number = w.number();
    // The clerk deletes the difference line; the refund's restatement writes it again.
    int row = -1;
    for (int r = 0; r < w.Q_Lines.rowCount() && row < 0; ++r)
        for (int c = 0; c < w.Q_Lines.columnCount(); ++c)
            if (w.Q_Lines.index(r, c).data().toString() == QLatin1String("00000000"))
                row = r;
    ASSERT_GE(row, 0);
    w.gridLines->view()->selectRow(row);
    prompt->answers = {Answer::Yes};
    w.btnDelClick();
    ASSERT_EQ(w.number(), number);
    const auto lines = [&] { return value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?"), {number}); };
    ASSERT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=? and g_sn='00000000'"), {number}), 1);
    EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {number}), 19.58, 1e-9);
    ASSERT_EQ(lines(), 2);

    setStationMark(22);
    TF_Xsth other;
    other.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    other.FormActivate();
    EXPECT_NE(other.number(), number);
    EXPECT_EQ(other.lineCount(), 0);
    prompt->answers = {Answer::No};
    other.reject();

    setStationMark(11);
    EXPECT_EQ(lines(), 2) << "station 2 took none of station 1's lines";
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const QString saved = text(QStringLiteral("select gl_djh from jxc_xsthd where a_name='admin'"));
    EXPECT_NEAR(value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {saved}), -19.58, 1e-9);
    EXPECT_NEAR(value(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {saved}), 19.58, 1e-9);
}

// A new date renumbers the entry to the next number of that day that no one holds: a number
// under which another operator has unsaved lines is passed over, so two returns never merge.
TEST_F(XsthWindowTest, DateChangePassesOverANumberHoldingAnotherOperatorsLines)
{
    TF_Xsth& w = open();
    w.showPartnerLookup(QStringLiteral("批发"));
    ASSERT_TRUE(w.choosePartner());
    answerWith(1, 0);
    w.btnAddClick();
    ASSERT_EQ(w.lineCount(), 1);
    execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zje,a_name) values ('XT25030410001','10000001',1,8,'张三')"));
    w.dateDoc->setDate(QDate(2025, 3, 4));
    EXPECT_EQ(w.number(), QStringLiteral("XT25030410002"));
    EXPECT_EQ(w.lineCount(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh='XT25030410001'")), 1);
    w.dateDoc->setDate(QDate::currentDate());
    EXPECT_EQ(w.lineCount(), 1);
    EXPECT_EQ(w.number().mid(2, 6), QDate::currentDate().toString(QStringLiteral("yyMMdd")));
}

// A return carries no freight, whatever csKddy says; the sale right shows the refund amounts of
// the entry and of the pending list, not the settlement column beside them.
TEST_F(XsthWindowTest, FreightNeverShowsAndTheSaleRightShowsTheAmounts)
{
    csKddy = QStringLiteral("1");
    for (bool right : {false, true}) {
        rightSj = right;
        TF_Xsth& w = open();
        EXPECT_EQ(w.tyf, nullptr);
        EXPECT_EQ(w.tbzf, nullptr);
        EXPECT_EQ(w.tyfje->isVisibleTo(&w), right);
        for (int c : {4, 5, 6})
            EXPECT_EQ(w.pendingTab->gridShdj->view()->isColumnHidden(c), !right) << c;
        EXPECT_FALSE(w.pendingTab->gridShdj->view()->isColumnHidden(7));
    }
}

// A customer's return is receivable and received in the entry, the pending list and the approval
// dialog alike: no caption speaks of paying.
TEST_F(XsthWindowTest, AmountsAreReceivableAndReceivedInTheListsAndTheApprovalDialog)
{
    TF_Xsth& w = open();
    w.pendingTab->search();
    QStringList pending;
    const QAbstractItemModel* m = w.pendingTab->gridShdj->view()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        pending << m->headerData(c, Qt::Horizontal).toString();
    const auto labels = [](const QWidget& root) {
        QStringList texts;
        for (const QLabel* l : root.findChildren<QLabel*>())
            texts << l->text().simplified();
        return texts;
    };
    TF_Xsth_Check check(nullptr);
    for (const QStringList& captions : {pending, labels(w), labels(check)}) {
        EXPECT_EQ(captions.filter(QStringLiteral("应收金额")).size(), 1) << captions.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(captions.filter(QStringLiteral("实收金额")).size(), 1) << captions.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(captions.filter(QRegularExpression(QStringLiteral("应付|实付"))), QStringList());
    }
}

TEST(XsthRegistration, TheMainWindowOpensTheReturnWindow)
{
    registerSalesWindows();
    EXPECT_TRUE(isWindowAvailable(QStringLiteral("TF_Xsth")));
}

}  // namespace
