#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "core/ui/combos.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/formats.h"
#include "core/doc/sourcelines.h"
#include "core/sysvars.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report/reportrender.h"
#include "purchase/cgjh.h"
#include "purchase/purchaserules.h"
#include "sales/modidatexs.h"
#include "sales/price.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"
#include "stock/kccx_hd.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

using Answer = Prompt::Answer;

// The sale window as the main window opens it, with goods 10000001 (barcode 6901001, a carton
// of 12 as 6901012) 30 in stock at cost 5, selling at 10.
class SpxsWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        loadSysPara();
        csFzdw = QStringLiteral("1");
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        csXsje = QStringLiteral("0");
        csXsjgts = QStringLiteral("1");
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_sj1,g_lsj,g_xzsl,g_iscf,g_kc,g_pjjj,g_jj,"
                               "g_cgpl,g_xspl,gc_sn,gc_cid) values ('10000001','阿莫西林胶囊','','盒','6901001',10,9,12,0,0,30,5,1,0,0,"
                               "'1000',2)"));
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_sj1,g_lsj) values "
                               "('10000001','箱','6901012',12,100,96,130)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('10000001','100001',30,30,5,0)"));
        execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_scrq,t_mjph,t_sl,t_jhrq) values "
                               "('10000001','100001','B1','2099-01','2025-01-01','',30,'2025-01-01')"));
    }
    void TearDown() override
    {
        window.reset();
        AdminDbTest::TearDown();
    }

    TF_Spxs& open()
    {
        window = std::make_unique<TF_Spxs>();
        window->runModal = [this](QDialog& d) { return answer ? answer(d) : int(QDialog::Rejected); };
        window->runReport = [this](const Report& r, bool) {
            printed.push_back(r);
            return true;
        };
        window->FormActivate();
        return *window;
    }

    void scan(const QString& code)
    {
        window->ttm->setText(code);
        window->barcodeEnter();
    }

    double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    int count(const QString& table, const QString& where, const QVariantList& params = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), params).toInt();
    }

    std::unique_ptr<TF_Spxs> window;
    std::function<int(QDialog&)> answer;
    std::vector<Report> printed;
};

// Questions whose yes goes ahead with a loss or an irreversible change are asked with 否 as the
// default, so a stray Enter keeps things as they were.
TEST_F(SpxsWindowTest, QuestionsThatGoAheadWithALossDefaultToNo)
{
    csKc = QStringLiteral("1");
    const QString negativeLine = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    const QString negativeSave = QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n销售将会出现负库存，是否继续？");
    const QString shortfall = QStringLiteral("未收的1.00元将作为优惠金额，是否继续？");
    const QString recompute = QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？");
    const auto shortSale = [this] {
        TF_Spxs& w = open();
        scan(QStringLiteral("6901001"));
        w.tsfje->setValue(w.tyfje->value() - 1);
        w.comJsfs->setCurrentIndex(0);
        return &w;
    };
    struct Row {
        const char* what;
        QString question;
        std::function<void()> ask;
        std::function<void()> prepare = [] {};
    };
    const Row rows[] = {
        {"a scanned line going negative", negativeLine,
         [&] {
             execSql(QStringLiteral("update jxc_kcsp set kc_sl=0"));
             open();
             scan(QStringLiteral("6901001"));
             execSql(QStringLiteral("update jxc_kcsp set kc_sl=30"));
         }},
        {"a sale saved going negative", negativeSave,
         [&] {
             TF_Spxs& w = open();
             scan(QStringLiteral("6901001"));
             execSql(QStringLiteral("update jxc_tkc set t_sl=0"));
             w.btnOKClick();
             execSql(QStringLiteral("update jxc_tkc set t_sl=30"));
         }},
        {"a sale saved writing off a shortfall", shortfall, [&] { shortSale()->btnOKClick(); }},
        {"a sale approved writing off a shortfall", shortfall,
         [&] {
             window->pendingTab->search();
             answer = [](QDialog& d) {
                 auto* c = qobject_cast<TF_Spxs_Check*>(&d);
                 return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
             };
             window->checkPendingClick();
         },
         [&] {
             prompt->answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
             ASSERT_TRUE(shortSale()->btnOKClick());
         }},
        {"the stock recomputed", recompute,
         [] {
             TF_Kccx_Js d;
             d.FormActivate();
             d.btnOKClick();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.prepare();
        prompt->clear();
        // Questions past the script get their default button; those asked with 否 first are kept.
        const PressEnter enter;
        r.ask();
        ASSERT_TRUE(prompt->saw(r.question)) << prompt->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(enter.noFirst().contains(r.question)) << enter.noFirst().join(QLatin1Char('|')).toStdString();
    }
}

// Barcode lines (one in a carton of 12), an edited quantity, saved pending with 10 less
// received, then approved in the approval dialog: the sale posts what its lines say.
TEST_F(SpxsWindowTest, EntrySavePendingAndApprovalWithASettlementDifference)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    scan(QStringLiteral("6901012"));
    ASSERT_EQ(w.lineCount(), 2);
    shot(w, QStringLiteral("1-entry"));
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 110);
    EXPECT_FALSE(w.comCk->isEnabled());

    // Two boxes instead of one, through the line editor.
    w.gridLines->view()->selectRow(0);
    answer = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->tsl->setValue(2);
        e->quantityChanged();
        shot(*e, QStringLiteral("2-editor"));
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiClick();
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 120);

    w.tsfje->setValue(110);
    w.comJsfs->setCurrentIndex(0);
    // The 10 not received becomes a discount: saving asks first, and a No keeps the entry.
    const QString shortfall = QStringLiteral("未收的10.00元将作为优惠金额，是否继续？");
    prompt->answers = {Answer::No};
    EXPECT_FALSE(w.btnOKClick());
    EXPECT_EQ(prompt->texts(), QStringList{shortfall});
    EXPECT_EQ(w.lineCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxsd")), 0);
    prompt->clear();
    prompt->answers = {Answer::Yes, Answer::Yes};
    const QString number = w.number();
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt->texts().value(0), shortfall);
    EXPECT_EQ(prompt->texts().value(1), spxsKind().pendingHint);
    EXPECT_NE(w.number(), number) << "the entry starts over with the next number";
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'"), {number}), -10);

    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), number);
    EXPECT_EQ(w.pendingTab->Q_Shsp.rowCount(), 3);
    w.cxTab->setCurrentIndex(1);
    shot(w, QStringLiteral("3-pending"));
    answer = [](QDialog& d) {
        auto* c = qobject_cast<TF_Spxs_Check*>(&d);
        if (c)
            shot(*c, QStringLiteral("4-check"));
        return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // The approval asks again before it books the discount; a No leaves the sale pending.
    prompt->clear();
    prompt->answers = {Answer::No};
    w.checkPendingClick();
    EXPECT_EQ(prompt->texts(), QStringList{shortfall});
    EXPECT_EQ(value(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {number}), 0);
    prompt->clear();
    prompt->answers = {Answer::Yes};
    w.checkPendingClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_status || ls_checker from jxc_lsxsd where gl_djh=?"), {number}), QStringLiteral("1admin"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yhje from jxc_lsxsd where gl_djh=?"), {number}), 10);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'")), 30 - 2 - 12);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='B1'")), 16);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select sum(gl_sl) from jxc_goodslist where gl_djh=? and g_sn='10000001'"), {number}), 14);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_fdmc is null"), {number}), 0);
    EXPECT_EQ(w.pendingTab->Q_Shdj.rowCount(), 0);
}

TEST_F(SpxsWindowTest, ClosingWithNoDiscardsAndCancelKeeps)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    prompt->answers = {Answer::Cancel};
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("当前单据还未保存，是否保存？")});
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("1=1")), 1);
    prompt->answers = {Answer::No};
    w.reject();
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("1=1")), 0);
}

// The entry protocol lives in the document window kit, so receipts and sales behave alike: a
// second operator's window opens past the number the first one's unsaved lines hold; closing asks,
// Cancel keeps everything, No deletes only the operator's own lines.
TEST_F(SpxsWindowTest, SecondOperatorsNumberAndClosingAreTheSameForEveryKind)
{
    execSql(QStringLiteral("update jxc_ghsxx set ghs_chk=1"));
    struct Kind {
        const DocKind* kind;
        std::function<std::unique_ptr<DocWindow>()> make;
    };
    const Kind kinds[] = {
        {&cgjhKind(), [] { return std::unique_ptr<DocWindow>(new TF_Cgjh); }},
        {&spxsKind(), [] { return std::unique_ptr<DocWindow>(new TF_Spxs); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind->prefix.toStdString());
        const QString lines = k.kind->lines, col = k.kind->lineColumn();
        auto scanInto = [](DocWindow& w) {
            w.ttm->setText(QStringLiteral("6901001"));
            w.barcodeEnter();
        };
        adminName = QStringLiteral("admin");
        std::unique_ptr<DocWindow> mine = k.make();
        mine->FormActivate();
        scanInto(*mine);
        ASSERT_EQ(mine->lineCount(), 1) << prompt->texts().join(QLatin1Char('|')).toStdString();
        shot(*mine, k.kind->prefix + QStringLiteral("-entry"));

        adminName = QStringLiteral("张三");
        std::unique_ptr<DocWindow> theirs = k.make();
        theirs->FormActivate();
        // Nothing is saved yet, but the number holds the other's unsaved lines: the window opens past it.
        EXPECT_EQ(theirs->number().right(5).toInt(), mine->number().right(5).toInt() + 1);
        scanInto(*theirs);
        EXPECT_EQ(theirs->number().right(5).toInt(), mine->number().right(5).toInt() + 1);
        EXPECT_EQ(theirs->lineCount(), 1);

        adminName = QStringLiteral("admin");
        prompt->clear();
        prompt->answers = {Answer::Cancel};
        QTest::keyClick(mine.get(), Qt::Key_Escape);
        EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("当前单据还未保存，是否保存？")});
        EXPECT_EQ(count(lines, QStringLiteral("a_name='admin'")), 1);
        prompt->answers = {Answer::No};
        mine->reject();
        EXPECT_EQ(count(lines, QStringLiteral("a_name='admin'")), 0);
        EXPECT_EQ(count(lines, col + QStringLiteral("=? and a_name='张三'"), {theirs->number()}), 1);
        execSql(QStringLiteral("delete from ") + lines);
    }
}

// Each document window holds its own partner: two sale windows open at once, one on another
// customer, each saves its sale for the customer it shows and hands that one to its picker.
TEST_F(SpxsWindowTest, TwoWindowsOpenAtOnceBookEachItsOwnCustomer)
{
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kt_sn,kh_lwje,kh_forbid,kh_default) "
                           "values ('100002','批发客户','PFKH','','','','1002',0,0,0)"));
    const QString retail = getDefaultKhSn();
    ASSERT_NE(retail, QStringLiteral("100002"));
    QStringList pickedFor;
    auto make = [&] {
        auto w = std::make_unique<TF_Spxs>();
        w->runModal = [&](QDialog& d) {
            if (auto* p = qobject_cast<TF_Spxs_Add*>(&d))
                pickedFor << p->handOff.partnerSn;
            return int(QDialog::Rejected);
        };
        w->FormActivate();
        return w;
    };
    std::unique_ptr<TF_Spxs> wholesale = make(), walkIn = make();
    // The walk-in sale is dated yesterday, so the two entries have numbers of their own.
    walkIn->dateDoc->setDate(QDate::currentDate().addDays(-1));
    walkIn->dateChange();
    wholesale->showPartnerLookup(QStringLiteral("PFKH"));
    ASSERT_TRUE(wholesale->choosePartner());
    EXPECT_EQ(wholesale->partnerSn(), QStringLiteral("100002"));
    EXPECT_EQ(walkIn->partnerSn(), retail);

    walkIn->btnAddClick();
    wholesale->btnAddClick();
    EXPECT_EQ(pickedFor, (QStringList{retail, QStringLiteral("100002")}));

    for (TF_Spxs* w : {walkIn.get(), wholesale.get()}) {
        w->ttm->setText(QStringLiteral("6901001"));
        w->barcodeEnter();
        ASSERT_EQ(w->lineCount(), 1);
    }
    const QString walkInNumber = walkIn->number(), wholesaleNumber = wholesale->number();
    ASSERT_NE(walkInNumber, wholesaleNumber);
    prompt->answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(walkIn->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(wholesale->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), {walkInNumber}), retail);
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), {wholesaleNumber}), QStringLiteral("100002"));
}

// A pending line change rewrites the amounts: with the settlement difference kept on its own
// line (csXsjgts "1") the received amount stays 10 below the new receivable.
TEST_F(SpxsWindowTest, ReceivedAmountFollowsAPendingLineChange)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    // Ten boxes for 90, settled at the amount received.
    answer = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->tsl->setValue(10);
        e->quantityChanged();
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiClick();
    ASSERT_DOUBLE_EQ(w.tyfje->value(), 100);
    w.tsfje->setValue(90);
    w.comJsfs->setCurrentIndex(0);
    prompt->answers = {Answer::Yes};
    const QString number = w.number();
    ASSERT_TRUE(w.btnOKClick());

    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), number);
    // Twelve boxes now, on the pending tab.
    answer = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->tsl->setValue(12);
        e->quantityChanged();
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.pendingTab->gridShsp->view()->selectRow(0);
    w.btnModiSpClick();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {number}), 120);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {number}), 110);
    // The list shows the rewritten amounts of the same sale, still selected.
    EXPECT_EQ(w.pendingTab->currentNumber(), number);
    EXPECT_DOUBLE_EQ(w.pendingTab->Q_Shdj.data(w.pendingTab->Q_Shdj.index(0, 5), Qt::EditRole).toDouble(), 110);
}

// A pending sale of 3 boxes at 打折率 0.87 (26.10) settled at 25.00 received under 平摊法 carries
// the spread price on its line; the line opened on the pending tab and confirmed untouched keeps
// it, and the sale stays at 25.00, where working it out again from price and rate made 21.75.
TEST_F(SpxsWindowTest, APendingLineConfirmedUntouchedKeepsItsSpreadTotal)
{
    csXsjgts = QStringLiteral("0");
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    answer = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->tsl->setValue(3);
        e->tdzl->setValue(0.87);
        e->priceChanged();
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiClick();
    ASSERT_NEAR(w.tyfje->value(), 26.1, 5e-7);
    w.tsfje->setValue(25);
    w.comJsfs->setCurrentIndex(0);
    prompt->answers = {Answer::Yes, Answer::Yes};
    const QString number = w.number();
    ASSERT_TRUE(w.btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const auto price = [&] { return value(QStringLiteral("select ls_dj from jxc_lsxssp where gl_djh=?"), {number}); };
    const auto total = [&] { return value(QStringLiteral("select ls_zje from jxc_lsxssp where gl_djh=?"), {number}); };
    ASSERT_NEAR(total(), 25, 5e-7);
    const double spread = price();

    w.pendingTab->search();
    ASSERT_EQ(w.pendingTab->currentNumber(), number);
    bool opened = false;
    answer = [&](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        opened = true;
        return e->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.pendingTab->gridShsp->view()->selectRow(0);
    w.btnModiSpClick();
    ASSERT_TRUE(opened);
    EXPECT_NEAR(price(), spread, 5e-7);
    EXPECT_NEAR(total(), 25, 5e-7);
    EXPECT_NEAR(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {number}), 25, 5e-7);
    EXPECT_NEAR(value(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), {number}), 25, 5e-7);
}

// F5 pressed right after typing the quantity saves the total of that quantity, as a click on
// "确定(F5)" would; before, the line kept the total of the quantity it opened with.
TEST_F(SpxsWindowTest, F5RightAfterTypingTheQuantitySavesItsTotal)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    w.gridLines->view()->selectRow(0);
    answer = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        e->show();
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return int(QDialog::Rejected);
        e->tsl->setFocus();
        e->tsl->selectAll();
        QTest::keyClicks(e->tsl, QStringLiteral("10"));
        QTest::keyClick(e, Qt::Key_F5);
        return e->result();
    };
    w.btnModiClick();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_sl from jxc_lsxssp")), 10);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select ls_zje from jxc_lsxssp")), 100);
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 100);
}

// An imported sales order brings its own settlement: 余款记入应收帐 stays so, and only an order
// settled at the amount received comes in as 按实付款结算.
TEST_F(SpxsWindowTest, ImportedOrderIsSettledAtTheAmountReceived)
{
    TF_Spxs& w = open();
    SourceTaken order;
    order.number = w.number();
    order.source = QStringLiteral("XD26010100001");
    order.partnerSn = getDefaultKhSn();
    for (const int jsfs : {1, 0, 1}) {
        w.comJsfs->setCurrentIndex(1);
        order.jsfs = jsfs;
        w.applyOrderImport(order);
        EXPECT_EQ(w.comJsfs->currentIndex(), 0);
    }
}

// The picker lists every goods of the warehouse, or on "商品列表" those of the class chosen in
// the tree (not its subclasses); a column header sorts by its column, the other way on a second click.
TEST_F(SpxsWindowTest, PickerListsByClassAndSortsByTheClickedColumn)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_jm) values ('抗生素',1,3,'1001','KSS')"));
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_sj,g_lsj,g_kc,g_jj,g_xspl,gc_sn,gc_cid) values "
                           "('10000002','头孢克肟','','盒','6901002',20,25,5,8,0,'1001',3)"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('10000002','100001',5,5,8,0)"));
    TF_Spxs_Add picker;
    picker.handOff.ckSn = QStringLiteral("100001");
    picker.handOff.partnerSn = getDefaultKhSn();
    picker.FormActivate();
    auto listed = [](DataGrid* g) {
        QStringList goods;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            goods << g->model()->index(r, 0).data().toString();
        return goods;
    };
    ASSERT_EQ(listed(picker.gridGoods).size(), 2);
    picker.sortBy(6);  // 库存数, smallest first
    EXPECT_EQ(listed(picker.gridGoods), (QStringList{QStringLiteral("10000002"), QStringLiteral("10000001")}));
    picker.sortBy(6);
    EXPECT_EQ(listed(picker.gridGoods), (QStringList{QStringLiteral("10000001"), QStringLiteral("10000002")}));

    picker.pages->setCurrentIndex(1);
    EXPECT_EQ(listed(picker.gridGoods2), QStringList{QStringLiteral("10000001")}) << "the first class without subclasses";
    for (QTreeWidgetItemIterator it(picker.treeClass); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("1001"))
            picker.treeClass->setCurrentItem(*it);
    picker.buildLists();
    EXPECT_EQ(listed(picker.gridGoods2), QStringList{QStringLiteral("10000002")});
    shot(picker, QStringLiteral("picker"));
    EXPECT_EQ(picker.currentGoods(), QStringLiteral("10000002")) << "the shown list is the one picked from";
}

// "报价记录" shows the customer's quotes for the goods and only when there are any; a double
// click takes the quoted price.
TEST_F(SpxsWindowTest, QuoteTabShowsTheCustomersQuotesAndTakesTheQuotedPrice)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    TF_Spxs_Sele editor(&w);
    editor.handOff.goodsSn = QStringLiteral("10000001");
    editor.handOff.rowId = getSqlValue(QStringLiteral("select id from jxc_lsxssp")).toLongLong();
    editor.handOff.ckSn = QStringLiteral("100001");
    editor.handOff.partnerSn = getDefaultKhSn();
    editor.FormActivate();
    const int tab = editor.pages->indexOf(editor.gridBj);
    EXPECT_FALSE(editor.pages->isTabVisible(tab));

    const QString user = getSqlValue(QStringLiteral("select u_sn from jxc_user order by id limit 1"));
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,kb_note) values ('10000001',8.5,?,'2026-01-05',?,'老客户')"),
            {editor.handOff.partnerSn, user});
    // Another customer's quote is not shown.
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn) values ('10000001',7,'999999','2026-01-06',?)"), {user});
    editor.FormActivate();
    EXPECT_EQ(editor.pages->tabText(tab), QStringLiteral("报价记录"));
    EXPECT_TRUE(editor.pages->isTabVisible(tab));
    ASSERT_EQ(editor.Q_Bj.rowCount(), 1);
    EXPECT_EQ(editor.Q_Bj.index(0, 5).data().toString(), QStringLiteral("老客户"));
    editor.tsl->setValue(2);
    editor.quoteRowDoubleClick(0);
    EXPECT_DOUBLE_EQ(editor.tgsj->value(), 8.5);
    EXPECT_DOUBLE_EQ(editor.tzje->value(), 17);
}

TEST_F(SpxsWindowTest, PriceChoiceFillsTheEditorAndEscLeavesIt)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    TF_Spxs_Sele editor(&w);
    editor.handOff.goodsSn = QStringLiteral("10000001");
    editor.handOff.rowId = getSqlValue(QStringLiteral("select id from jxc_lsxssp")).toLongLong();
    editor.handOff.ckSn = QStringLiteral("100001");
    editor.FormActivate();
    editor.runModal = [](QDialog& d) {
        auto* p = qobject_cast<TF_Price*>(&d);
        EXPECT_EQ(p->lgsn->text(), QStringLiteral("10000001"));
        p->choose(1);
        return int(QDialog::Accepted);
    };
    editor.btnPriceClick();
    EXPECT_DOUBLE_EQ(editor.tgsj->value(), 9);
    EXPECT_DOUBLE_EQ(editor.tzje->value(), 9);
    editor.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    editor.btnPriceClick();
    EXPECT_DOUBLE_EQ(editor.tgsj->value(), 9);
}

TEST_F(SpxsWindowTest, RedatingFromThePendingTabAndPrinting)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    w.tnote->setText(QStringLiteral("加急"));
    ASSERT_TRUE(w.previewClick());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].variable(QStringLiteral("Note")), QStringLiteral("加急"));
    EXPECT_EQ(printed[0].data.rows.size(), 1);

    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    w.pendingTab->search();
    const QString old = w.pendingTab->currentNumber();
    rightModiDate = true;
    const QDate yesterday = QDate::currentDate().addDays(-1);
    answer = [&](QDialog& d) {
        auto* m = qobject_cast<TF_ModiDateXs*>(&d);
        m->dateXs->setDate(yesterday);
        shot(*m, QStringLiteral("5-redate"));
        return m->btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.btnModiDateClick();
    const QString moved = w.pendingTab->currentNumber();
    EXPECT_NE(moved, old);
    EXPECT_EQ(moved.mid(2, 6), yesterday.toString(QStringLiteral("yyMMdd")));
    EXPECT_EQ(count(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh=?"), {moved}), 1);

    printed.clear();
    w.btnViewClick();
    w.pendingTab->printList();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].variable(QStringLiteral("Note")), QStringLiteral("加急"));
    EXPECT_EQ(printed[1].title, QStringLiteral("销售审核单据清单"));
    pdf(printed[0], QStringLiteral("6-sale"));
    pdf(printed[1], QStringLiteral("7-list"));
    EXPECT_EQ(printed[1].data.rows.size(), 1);
}

}  // namespace

// The picker keeps one line editor: each time it opens, on goods the customer bought before (its
// earlier sales listed), the quantity has the focus and takes what is typed. Before, every second
// opening started on the unit, as the quantity had been left focused at the last close.
TEST_F(SpxsWindowTest, TheReusedLineEditorOpensOnTheQuantityEveryTime)
{
    TF_Spxs& w = open();
    scan(QStringLiteral("6901001"));
    prompt->answers = {Answer::Yes};
    ASSERT_TRUE(w.btnOKClick());
    TF_Spxs_Add picker;
    picker.handOff.ckSn = QStringLiteral("100001");
    picker.handOff.partnerSn = getDefaultKhSn();
    picker.FormActivate();
    picker.runModal = [](QDialog& d) {
        auto* e = qobject_cast<TF_Spxs_Sele*>(&d);
        if (!e)
            return int(QDialog::Rejected);
        EXPECT_GT(e->Q_Ls.rowCount(), 0) << "the customer's earlier sale is listed";
        e->show();
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return int(QDialog::Rejected);
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, e->tsl) << (focused ? focused->objectName().toStdString() : "none");
        if (focused) {
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused, QStringLiteral("5"));
        }
        QTest::keyClick(e, Qt::Key_F5);
        return e->result();
    };
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(picker.addCurrentGoods());
        EXPECT_DOUBLE_EQ(value(QStringLiteral("select ts_sl from jxc_tempspxf2 order by id desc limit 1")), 5);
    }
}
