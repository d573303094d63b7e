/*
 * Follows a sale from the payment window into everything the posting writes: the till's ticket,
 * the back office's document, stock, ledger, cash journal and the member's points and stored
 * value. Most tests scan goods on the sale screen, open the payment through pay(), which puts a
 * lambda in the cashier's place, and compare the tables with figures worked out by hand; a few
 * call postPosSale directly. Others let the posting fail, or let a second connection change the
 * data first, and check that the sale stays open and no trace of the ticket remains.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "platform/dbconnection.h"
#include "platform/report/report.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/pospay.h"
#include "till/posxp.h"
#include "till/posxs_fk.h"
#include "till/posxs_ml.h"
#include "till/posxs_selehy.h"

namespace {

// The due is cut at the given number of decimals: 12.35 with one decimal gives 12.3, where
// rounding would give 12.4, and 12.99 with none gives 12. No zeros are added, so 12 stays 12, and
// an empty total counts as 0.
TEST(TillDue, IsCutNeverRounded)
{
    const struct {
        const char *total, *decimals, *due;
    } cases[] = {
        {"12.35", "2", "12.35"}, {"12.35", "1", "12.3"}, {"12.35", "0", "12"}, {"12", "2", "12"},
        {"12.359", "2", "12.35"}, {"12.99", "0", "12"},  {"", "2", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutDue(QLatin1String(c.total), QLatin1String(c.decimals)), QLatin1String(c.due)) << c.total << " " << c.decimals;
}

// Adds payment helpers to the till fixture. The receipts that pay() catches are collected in
// `printed` rather than sent to a printer.
class TillPayTest : public TillTest {
protected:
    void SetUp() override
    {
        // The statements below are updates and change nothing unless the base fixture has already
        // put the rows in.
        TillTest::SetUp();
        // A point for every 10 yuan, read at start-up.
        execSql(QStringLiteral("update jxc_jfsz set jf_mfje=10, jf_jfgz=1"));
        execSql(QStringLiteral("update jxc_posprint set pp_zjdy=1"));
        // Largest amount admin may round off. The tests stay below it with 0.42 and go beyond it
        // with 0.6.
        execSql(QStringLiteral("update jxc_admin set a_zreoje=0.5 where a_name='admin'"));
    }

    // The open sale paid in cash at its due, as the payment posts it without its window.
    static PosPayment cashForTheDue(TF_PosMainForm& s)
    {
        // Due and amount are the same figure, so no change arises and that field keeps its
        // default. The mark comes from the open sale, like the number, so the sale must still be
        // open when this is called.
        PosPayment p;
        p.djh = s.gldjh->text();
        p.mark = s.sale().mark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = p.amount = posTotal(s.sale()).toDouble();
        return p;
    }

    // Runs the payment window with `fill` standing in for the cashier; returns the window.
    TF_Posxs_Fk* pay(TF_PosMainForm& s, const std::function<void(TF_Posxs_Fk&)>& fill)
    {
        // Stays null when the screen never opens the payment, for example when the cashier
        // declines a stock question first; callers rely on that.
        TF_Posxs_Fk* seen = nullptr;
        s.runFk = [&](TF_Posxs_Fk& fk) {
            seen = &fk;
            // Takes the printer's place and notes number and copies, such as "<number>x2". It
            // returns true, so the window treats the receipt as printed.
            fk.printXp = [this](const QString& djh, int copies, QString*) {
                printed << djh + QLatin1Char('x') + QString::number(copies);
                return true;
            };
            // Fills in due, balance and proposed tender; `fill` has to find them there, so it runs
            // afterwards.
            fk.FormActivate();
            fill(fk);
        };
        // The hook is called from within posFk, so everything it captures by reference is still
        // alive. Callers read paid() from the returned window after this call.
        s.posFk();
        return seen;
    }
    void chooseMember(TF_PosMainForm& s, const QString& card)
    {
        // The dialog's part is played by this hook: card typed, OK pressed, and the outcome handed
        // back to posHy.
        s.runSeleHy = [&](TF_Posxs_SeleHy& d) {
            d.tbh->setText(card);
            return d.btnOKClick();
        };
        s.posHy();
    }
    // Everything a posting writes, by table.
    static std::vector<int> traces(const QString& djh)
    {
        // Counts the ticket's rows in six tables, in the order listed. Tests compare the result
        // with six zeros, or pick out entry 0 or the first three, so a change of the order or
        // number of tables has to be carried over to them.
        std::vector<int> v;
        // A table name cannot be bound as a parameter, so it is put into the text; the ticket's
        // number is bound.
        for (const char* t : {"jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_goodslist", "jxc_xjyh", "jxc_ysyfk"})
            v.push_back(count(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(QLatin1String(t)), {djh}));
        return v;
    }
    // One entry for each receipt asked for, as the number followed by x and the copies.
    QStringList printed;
};

// One sale with member discount, rounding-off and three tenders at once, so that each amount
// differs from its neighbours and a value booked in the wrong column shows up.
TEST_F(TillPayTest, AMemberSalePaidSplitWithRoundingOffIsBookedEverywhere)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();
    // 2 × 12.5 × 0.9 + 8.8 × 0.9 = 30.42
    ASSERT_EQ(s.hjje->text(), QStringLiteral("30.42"));
    s.resize(1100, 640);
    shot(s, "till-sale");

    // The checks inside the lambda run while the window is open; a failing ASSERT there leaves the
    // lambda only, and the test goes on after pay().
    TF_Posxs_Fk* fk = pay(s, [&](TF_Posxs_Fk& f) {
        EXPECT_EQ(f.yfje->text(), QStringLiteral("30.42"));
        // The balance of 50 covers the due: stored value is offered first.
        EXPECT_TRUE(f.rCzk->isEnabled());
        EXPECT_EQ(f.tender(), kTenderCard);
        f.chooseTender(kTenderSplit);
        // Stands in for the rounding-off dialog, so it must be set before btnMlClick opens it.
        // 0.42 is within the cashier's limit of 0.5.
        f.runMl = [](TF_Posxs_Ml& ml) {
            ml.FormActivate();
            ml.tmlje->setText(QStringLiteral("0.42"));
            return ml.btnOKClick();
        };
        ASSERT_TRUE(f.btnMlClick());
        // What is left after rounding off, 30.42 − 0.42, is proposed as the cash part.
        EXPECT_EQ(f.tfkje2->text(), QStringLiteral("30.00"));
        f.tfkje2->setText(QStringLiteral("10"));
        f.tczk->setText(QStringLiteral("60"));  // more than the balance: taken back to 50
        EXPECT_EQ(f.tczk->text(), QStringLiteral("50.00"));
        // With the 10 in cash above and the 10 by bank card below, 35 is tendered against 30,
        // which leaves 5.00 change.
        f.tczk->setText(QStringLiteral("15"));
        f.tyhk->setText(QStringLiteral("10"));
        EXPECT_EQ(f.zlje->text(), QStringLiteral("5.00"));
        EXPECT_TRUE(f.tnote2->text().endsWith(QStringLiteral("抹零金额0.42元")));
        shot(f, "till-payment");
        EXPECT_TRUE(f.btnSaveClick());
    });
    // Guards the calls on the pointer below, which is null if the payment window was not opened.
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(fk->paid().djh, djh);
    EXPECT_NE(s.gldjh->text(), djh) << "a new sale starts";
    EXPECT_TRUE(s.hy_bh->text().isEmpty());
    EXPECT_EQ(printed, QStringList{djh + QStringLiteral("x1")});

    QSqlQuery& t = openSelect(QStringLiteral("select pos_yfje,pos_sfje,pos_mlje,pos_yhje,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_zlje,"
                                             "hy_sn,pos_bcjf,pos_zjf,pos_note,kh_sn,u_sn,ck_sn,pos_yhzkje from jxc_posxsd where gl_djh=?"),
                              {djh});
    ASSERT_TRUE(t.next());
    // The ticket's due is stored after rounding off, 30 and not 30.42; the cut itself stands in
    // both pos_mlje and pos_yhje.
    EXPECT_NEAR(t.value(0).toDouble(), 30, 1e-9);
    EXPECT_NEAR(t.value(1).toDouble(), 30, 1e-9);
    EXPECT_NEAR(t.value(2).toDouble(), 0.42, 1e-9);
    EXPECT_NEAR(t.value(3).toDouble(), 0.42, 1e-9);
    // A split payment is stored as 5, here and again on the back office's copy.
    EXPECT_EQ(t.value(4).toInt(), 5);
    EXPECT_NEAR(t.value(5).toDouble(), 10, 1e-9);
    EXPECT_NEAR(t.value(6).toDouble(), 15, 1e-9);
    EXPECT_NEAR(t.value(7).toDouble(), 10, 1e-9);
    EXPECT_NEAR(t.value(8).toDouble(), 0, 1e-9);
    EXPECT_NEAR(t.value(9).toDouble(), 5, 1e-9);
    EXPECT_EQ(t.value(10).toString(), QStringLiteral("200001"));
    // A point for each 10 yuan paid gives 30 / 10 = 3 on this ticket, and the member's 100 points
    // become 103.
    EXPECT_NEAR(t.value(11).toDouble(), 3, 1e-9);
    EXPECT_NEAR(t.value(12).toDouble(), 103, 1e-9);
    EXPECT_EQ(t.value(13).toString(), QStringLiteral("抹零金额0.42元"));
    EXPECT_EQ(t.value(14).toString(), QStringLiteral("100001"));
    EXPECT_EQ(t.value(15).toString(), QStringLiteral("1001"));
    EXPECT_EQ(t.value(16).toString(), QStringLiteral("100001"));
    // Rounding-off plus the member discount: 0.42 + 2×1.25 + 0.88
    EXPECT_NEAR(t.value(17).toDouble(), 3.8, 1e-9);
    // Ends the use of this result set before further statements run; `t` is a reference to a query
    // that openSelect provides.
    t.finish();

    // The till's copy: the three goods as the receipt shows them and the 抹零 beside them, so it comes to what was paid.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=? and g_sn<>'00000000'"), {djh}), 3);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(pos_zje) from jxc_posxssp where gl_djh=?"), {djh}).toDouble(), 30, 1e-9);
    QSqlQuery& h = openSelect(QStringLiteral("select ls_yfje,ls_sfje,ls_yhje,ls_status,ls_kmmc,hy_sn from jxc_lsxsd where gl_djh=?"), {djh});
    ASSERT_TRUE(h.next());
    // Here the due keeps its value from before the rounding-off, unlike pos_yfje on the ticket:
    // 30.42 due, 30 received, 0.42 given away.
    EXPECT_NEAR(h.value(0).toDouble(), 30.42, 1e-9);
    EXPECT_NEAR(h.value(1).toDouble(), 30, 1e-9);
    EXPECT_NEAR(h.value(2).toDouble(), 0.42, 1e-9);
    EXPECT_EQ(h.value(3).toInt(), 1);
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("现金"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("200001"));
    h.finish();
    // The back office's copy carries the tenders, approved by the cashier at once; no source
    // number and no freight.
    QSqlQuery& c = openSelect(QStringLiteral("select pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_rjid,ls_checker,ls_chkrq,ls_dhbz,"
                                             "ls_jsfs,ls_th,ls_hkje,ls_fpno,ls_note,gl_djh2 is null and ls_yffs is null "
                                             "from jxc_lsxsd where gl_djh=?"),
                              {djh});
    ASSERT_TRUE(c.next());
    const QDate day = QDate::currentDate();
    EXPECT_EQ(c.value(0).toInt(), 5);
    EXPECT_NEAR(c.value(1).toDouble(), 10, 1e-9);
    EXPECT_NEAR(c.value(2).toDouble(), 15, 1e-9);
    EXPECT_NEAR(c.value(3).toDouble(), 10, 1e-9);
    EXPECT_NEAR(c.value(4).toDouble(), 0, 1e-9);
    EXPECT_EQ(c.value(5).toString(), QString());
    EXPECT_EQ(c.value(6).toString(), adminName);
    EXPECT_EQ(c.value(7).toString(), day.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(c.value(8).toInt(), 1);
    EXPECT_EQ(c.value(9).toInt(), 0);
    EXPECT_EQ(c.value(10).toInt(), 0);
    EXPECT_NEAR(c.value(11).toDouble(), 0, 1e-9);
    EXPECT_EQ(c.value(12).toString(), QString());
    EXPECT_EQ(c.value(13).toString(), QStringLiteral("抹零金额0.42元"));
    EXPECT_TRUE(c.value(14).toBool());
    c.finish();
    // The rounding-off is balanced on the lines: the lines add up to what was received.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where gl_djh=?"), {djh}).toDouble(), 30, 1e-6);
    // Stock and ledger: the two pieces left batch A1, the ledger rows are marked as till rows.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where g_sn='10000001' and t_ph='A1'")).toDouble(), 1, 1e-9);
    // The warehouse figure has to agree with the batches: 1 box left in A1 and 4 in A2 make 5.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='10000001'")).toDouble(), 5, 1e-9);
    // At least one ledger row for each of the two articles; the count is left open upwards because
    // two lines here are of the same article.
    EXPECT_GE(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {djh}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=? and gl_fdmc<>'99'"), {djh}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xjyh where gl_djh=?"), {djh}), 1);
    // Member: 30 yuan earn 3 points, 15 leave the stored value, one more visit.
    QSqlQuery& m = openSelect(QStringLiteral("select hy_jf,hy_zhje,hy_cs,hy_zje from jxc_hyxx where hy_sn='200001'"));
    ASSERT_TRUE(m.next());
    EXPECT_NEAR(m.value(0).toDouble(), 103, 1e-9);
    // 50 less the 15 paid from the card. The 5 in change does not go back to the card.
    EXPECT_NEAR(m.value(1).toDouble(), 35, 1e-9);
    EXPECT_EQ(m.value(2).toInt(), 1);
    EXPECT_NEAR(m.value(3).toDouble(), 30, 1e-9);
    m.finish();

    // The receipt of the ticket.
    Report r;
    ASSERT_TRUE(fillReceipt(r, djh));
    EXPECT_EQ(r.variable("zffs"), QStringLiteral("联合结账"));
    // The receipt shows the money handed over, 10 + 15 + 10 = 35, not the 30 due.
    EXPECT_EQ(r.variable("fkje"), QStringLiteral("35"));
    EXPECT_EQ(r.variable("zlje"), QStringLiteral("5"));
    EXPECT_EQ(r.variable("hybh"), QStringLiteral("HY100001"));
    EXPECT_EQ(r.variable("hyye"), QStringLiteral("35"));
    EXPECT_EQ(r.variable("bcjf"), QStringLiteral("3"));
    EXPECT_EQ(r.variable("zjf"), QStringLiteral("103"));
    // One row for each goods line; the rounding-off line kept in jxc_posxssp is not among them.
    EXPECT_EQ(r.data.rows.size(), 3);
    // With PHARVEL_SHOTS set, the receipt is kept in that directory for viewing; otherwise it goes
    // to a temporary one that is removed when the test ends.
    const QString shots = qEnvironmentVariable("PHARVEL_SHOTS");
    QTemporaryDir dir;
    const QString pdf = (shots.isEmpty() ? dir.path() : shots) + QStringLiteral("/posxp.pdf");
    ASSERT_TRUE(receiptToPdf(djh, pdf));
    QProcess text;
    // Reads the PDF's text back through the external pdftotext, which has to be installed; "-"
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("联合结账"))) << out.toStdString();
    EXPECT_TRUE(out.contains(djh));
    EXPECT_TRUE(out.contains(QStringLiteral("阿莫西林胶囊")));
}

// Both refusals happen inside the window, before any posting: 12 paid against 12.50 leaves −0.50,
// and a rounding-off has to lie between 0 and the cashier's limit.
TEST_F(TillPayTest, ShortPaymentAndRoundingOffOverTheLimitWriteNothing)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    pay(s, [&](TF_Posxs_Fk& f) {
        EXPECT_FALSE(f.rCzk->isEnabled()) << "no member";
        f.tfkje->setText(QStringLiteral("12"));
        EXPECT_EQ(f.tzlje->text(), QStringLiteral("-0.50"));
        EXPECT_FALSE(f.btnSaveClick());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("付款金额不足，不能保存！"));

        // 0.6 is more than the limit of 0.5 and −0.1 is below zero, so each reaches a message of
        // its own.
        for (const char* amount : {"0.6", "-0.1"}) {
            f.runMl = [amount](TF_Posxs_Ml& ml) {
                ml.FormActivate();
                ml.tmlje->setText(QLatin1String(amount));
                return ml.btnOKClick();
            };
            EXPECT_FALSE(f.btnMlClick());
        }
        // mid(1) skips the message about the short payment, which came first.
        EXPECT_EQ(prompt->texts().mid(1), (QStringList{QStringLiteral("您的最大抹零金额为0.5元，不能超过这一数值！"),
                                                      QStringLiteral("抹零金额不能为负数，请重新输入！")}));
        EXPECT_EQ(f.tmlje->text(), QStringLiteral("0.00"));
        // Leaves the window as a cashier who gives up, so that the sale can be checked as still
        // open.
        f.reject();
    });
    EXPECT_EQ(traces(djh), std::vector<int>(6, 0));
    EXPECT_EQ(s.gldjh->text(), djh) << "the sale stays open";
    EXPECT_EQ(lines(djh).size(), 1u);
}

// Makes the posting fail through missing master data, and checks that tables, member and stock are
// all as they were before.
TEST_F(TillPayTest, AFailureInThePostingLeavesNoTraceAndKeepsTheSale)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();
    // The warehouse disappears before the payment: the stock posting fails halfway.
    execSql(QStringLiteral("delete from jxc_ckxx where ck_sn='100001'"));
    // Starts as true so that the check below also fails if the lambda never runs or stops early.
    bool saved = true;
    pay(s, [&](TF_Posxs_Fk& f) {
        saved = f.btnSaveClick();
        // After a failure the button has to be usable again, or the cashier could not try once
        // more from the same window.
        EXPECT_TRUE(f.btnSave->isEnabled());
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(prompt->last()->text.isEmpty());
    EXPECT_EQ(traces(djh), std::vector<int>(6, 0));
    // The sale would have been paid from the card and earned points, so 50 and 100 show that the
    // member's side was undone as well.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 50, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='200001'")).toDouble(), 100, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where t_ph='C1'")).toDouble(), 50, 1e-9);
    EXPECT_EQ(s.gldjh->text(), djh);
    EXPECT_EQ(lines(djh).size(), 1u);
}

// The window keeps the balance it read on opening. The posting has to look at the stored one, so a
// sale of 11.25 against the 5 really left is refused even though the window still shows 50.00.
TEST_F(TillPayTest, StoredValueSpentElsewhereSinceTheMemberWasChosenIsRefused)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    bool saved = true;
    pay(s, [&](TF_Posxs_Fk& f) {
        // Card is the tender offered because 50 covers the due of 11.25; without it the rest of
        // the test would check nothing.
        ASSERT_EQ(f.tender(), kTenderCard);
        EXPECT_EQ(f.zffs->text(), QStringLiteral("储值卡(余额：50.00)"));
        // Another till spends most of the balance meanwhile.
        execSql(QStringLiteral("update jxc_hyxx set hy_zhje=5 where hy_sn='200001'"));
        saved = f.btnSaveClick();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("会员储值卡余额不足，不能保存！"));
    EXPECT_EQ(traces(djh), std::vector<int>(6, 0));
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 5, 1e-9);
}

// Typing 60 is brought back to the balance of 50, which gives 50 − 30.42 = 19.58 as change. The
// ticket then stores 30.42 as paid by card, so the member keeps 19.58.
TEST_F(TillPayTest, CardTenderIsCappedAtTheBalanceAndStoredAtTheDue)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901002"));  // 30.42
    const QString djh = s.gldjh->text();
    pay(s, [&](TF_Posxs_Fk& f) {
        // With the receipt box off, printXp must not be called at all, which the empty `printed`
        // shows.
        f.chkXp->setChecked(false);
        f.tfkje->setText(QStringLiteral("60"));
        EXPECT_EQ(f.tfkje->text(), QStringLiteral("50.00"));
        EXPECT_EQ(f.tzlje->text(), QStringLiteral("19.58"));
        EXPECT_TRUE(f.btnSaveClick());
    });
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_czk from jxc_posxsd where gl_djh=?"), {djh}).toDouble(), 30.42, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_zlje from jxc_posxsd where gl_djh=?"), {djh}).toDouble(), 19.58, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 50 - 30.42, 1e-9);
}

// Paid in whole yuan, a card of 10.64 cannot pay a due of 11: the window shows what the card can
// pay in the till's units (10), never its balance rounded up, and proposes cash.
TEST_F(TillPayTest, TheCardsBalanceIsCutToThePaymentDecimals)
{
    TF_PosMainForm& s = screen();
    // Set before the payment opens: with no decimals, the due of 11.25 becomes 11 and the balance
    // of 10.64 becomes 10.
    csPosfkws = QStringLiteral("0");
    execSql(QStringLiteral("update jxc_hyxx set hy_zhje=10.64 where hy_sn='200001'"));
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));  // 11.25 at the member's rate
    const QString djh = s.gldjh->text();
    pay(s, [&](TF_Posxs_Fk& f) {
        f.chkXp->setChecked(false);
        EXPECT_EQ(f.yfje->text(), QStringLiteral("11"));
        EXPECT_EQ(f.zhje->text(), QStringLiteral("10"));
        // 10 does not cover 11, so the card is not proposed. Had the balance been rounded to 11,
        // it would have seemed enough.
        EXPECT_FALSE(f.rCzk->isChecked());
        EXPECT_TRUE(f.btnSaveClick());
    });
    EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_czk from jxc_posxsd where gl_djh=?"), {djh}).toDouble(), 0, 1e-9);
    // The cut is for display and choice of tender only; the member's stored balance keeps its
    // 0.64.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 10.64, 1e-9);
}

// The stored value came into the till at the top-up: a ticket paid from the card books only
// its other tenders in the cash journal, and taking the ticket back removes just that.
TEST_F(TillPayTest, TheCashJournalTakesATicketLessItsStoredValuePart)
{
    // sum() over no rows gives null, so coalesce turns a ticket without a journal row into 0, the
    // figure expected for the ticket paid by card alone.
    const auto journal = [](const QString& djh) {
        return getSqlValue(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {djh}).toDouble();
    };
    // Each journal row carries the running balance, so the latest row holds the current one; the
    // id decides between rows of the same date.
    const auto cashBalance = [] {
        return getSqlValue(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1"))
            .toDouble();
    };
    TF_PosMainForm& s = screen();
    // `booked` is cash plus bank card. The split tickets are made up to hit the due of 11.25
    // exactly, 6.25 + 5 and 3 + 4 + 4.25, so no change blurs the comparison.
    struct Ticket {
        const char* name;
        int tender;
        const char *cash, *card, *bank;
        double booked;
    };
    // One box at 12.5 less the member's 10%: 11.25 due.
    const Ticket tickets[] = {
        {"card and cash", kTenderSplit, "6.25", "5", "", 6.25},
        {"card alone", kTenderCard, "", "", "", 0},
        {"card, bank card and cash", kTenderSplit, "3", "4", "4.25", 7.25},
    };
    // Keeps the tickets' numbers in order, because the first one is taken back and approved again
    // later.
    QStringList numbers;
    for (const Ticket& t : tickets) {
        SCOPED_TRACE(t.name);
        // Chosen again for each ticket, since a finished sale clears the member.
        chooseMember(s, QStringLiteral("HY100001"));
        s.setFilterGoods(QStringLiteral("6901001"));
        const QString djh = s.gldjh->text();
        pay(s, [&](TF_Posxs_Fk& f) {
            f.chkXp->setChecked(false);
            f.chooseTender(t.tender);
            // A payment by card alone needs no typing: the window proposes the whole due for it.
            if (t.tender == kTenderSplit) {
                f.tfkje2->setText(QLatin1String(t.cash));
                f.tczk->setText(QLatin1String(t.card));
                f.tyhk->setText(QLatin1String(t.bank));
            }
            EXPECT_TRUE(f.btnSaveClick());
        });
        EXPECT_NEAR(journal(djh), t.booked, 1e-9);
        numbers << djh;
    }
    // The ticket paid by card alone adds nothing, so the running balance ends at 13.50. This also
    // relies on the journal being empty before the test.
    EXPECT_NEAR(cashBalance(), 6.25 + 0 + 7.25, 1e-9);
    // Each card part has left the balance: 50 − 5 − 11.25 − 4 = 29.75.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 50 - 5 - 11.25 - 4, 1e-9);

    // Taken back in the back office: its journal row goes, and no more than it booked.
    ASSERT_EQ(unapproveDocument(spxsKind(), numbers[0], {.answeredAll = true}).result, DocResult::Done);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xjyh where gl_djh=?"), {numbers[0]}), 0);
    // The removed row was the earliest, so the balances on later rows have to be worked out anew:
    // 13.50 − 6.25 = 7.25.
    EXPECT_NEAR(cashBalance(), 7.25, 1e-9);
    // Only the first ticket's card part of 5 returns, which takes the balance from 29.75 to 34.75.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 50 - 11.25 - 4, 1e-9);
    // Approved again, the card pays its part again: the journal takes the same cash as before.
    ASSERT_EQ(approveDocument(spxsKind(), numbers[0], {.answeredAll = true}).result, DocResult::Done);
    EXPECT_NEAR(journal(numbers[0]), 6.25, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 50 - 5 - 11.25 - 4, 1e-9);
}

// Checks a receipt built after the sale from stored data, when one of the records it refers to no
// longer exists, and how the number of copies is obeyed.
TEST_F(TillPayTest, ReceiptOfACashTicketWhoseSalespersonIsGone)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    pay(s, [&](TF_Posxs_Fk& f) {
        f.tfkje->setText(QStringLiteral("20"));
        f.txp->setValue(2);
        EXPECT_TRUE(f.btnSaveClick());
    });
    EXPECT_EQ(printed, QStringList{djh + QStringLiteral("x2")});
    // Deleted after the payment, so the ticket still names a salesperson whose row is gone; the
    // receipt has to fill all the same, with an empty name.
    execSql(QStringLiteral("delete from jxc_user"));
    Report r;
    ASSERT_TRUE(fillReceipt(r, djh));
    EXPECT_EQ(r.variable("zffs"), QStringLiteral("现金结账"));
    EXPECT_EQ(r.variable("fkje"), QStringLiteral("20"));
    // 20 − 12.50; the receipt writes 7.5 without padding, while the payment window shows two
    // decimals.
    EXPECT_EQ(r.variable("zlje"), QStringLiteral("7.5"));
    EXPECT_EQ(r.variable("khName"), QStringLiteral("普通客户"));
    EXPECT_EQ(r.variable("uName"), QString());
    // Without a member these stay empty texts, so the receipt shows no zero points or balance.
    for (const char* v : {"bcjf", "zjf", "hybh", "hyye", "hyjf"})
        EXPECT_EQ(r.variable(QLatin1String(v)), QString()) << v;

    // Copies 0 print nothing; one copy reaches the printer.
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF needs no real printer, and whether the file exists tells whether
    // anything was printed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("copies.pdf"));
    printer.setOutputFileName(out);
    // Zero copies count as success although nothing is written; the same printer then creates the
    // file for one copy.
    EXPECT_TRUE(printReceipt(djh, 0, printer));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(printReceipt(djh, 1, printer));
    EXPECT_TRUE(QFile::exists(out));
}

// A ticket without a member stores the member's fields as empty texts, which the lists test for.
TEST_F(TillPayTest, ATicketWithoutMemberStoresEmptyTexts)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    pay(s, [&](TF_Posxs_Fk& f) {
        f.tfkje->setText(QStringLiteral("20"));
        EXPECT_TRUE(f.btnSaveClick());
    });
    // The condition ='' does not match null in SQL, so a count of 1 shows that real empty texts
    // were stored in both headers.
    for (const char* table : {"jxc_posxsd", "jxc_lsxsd"})
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=? and hy_sn='' and pos_rjid=''")
                                  .arg(QLatin1String(table)),
                              {djh}),
                  "1")
            << table;
}

// The payment books the sale value it is handed, whatever the sale screen shows meanwhile; a new
// sale forgets the last payment.
TEST_F(TillPayTest, ThePaymentBooksTheSaleItIsHanded)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    // A copy by value: the change made to the screen's field below must not reach it.
    const PosSale sale = s.sale();
    EXPECT_EQ(sale.total, QStringLiteral("12.5"));
    // A figure that would be booked if the payment read the screen instead of its own copy of the
    // sale.
    s.hjje->setText(QStringLiteral("999"));
    // Built directly and not through posFk, so the test has to do what the screen does: set the
    // print hook, hand over the sale, then activate, in that order.
    TF_Posxs_Fk fk;
    fk.printXp = [](const QString&, int, QString*) { return true; };
    fk.setSale(sale);
    fk.FormActivate();
    EXPECT_EQ(fk.yfje->text(), QStringLiteral("12.50"));
    fk.chooseTender(kTenderCash);
    fk.tfkje->setText(QStringLiteral("20"));
    ASSERT_TRUE(fk.btnSaveClick());
    EXPECT_EQ(fk.paid().djh, sale.djh);
    EXPECT_EQ(fk.paid().change, QStringLiteral("7.50"));
    // Only ticket, ticket line and back office header are compared, with one row each; how many
    // rows the other tables get is not the matter here.
    const std::vector<int> t = traces(sale.djh);
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pos_yfje from jxc_posxsd where gl_djh=?"), {sale.djh}).toDouble(), 12.5);
    // Handing over the next sale has to clear paid(), otherwise the previous number would still be
    // read as this sale's result.
    fk.setSale(s.sale());
    EXPECT_TRUE(fk.paid().djh.isEmpty());
}

// Under 平摊法 the payment brings two lines of 3 × 11.115 to 33.35 and 33.34. Taken back, each
// gets its own figure again, so a line changed later is not left beside the other's half cent;
// approved again, they come to the same cents.
TEST_F(TillPayTest, ATicketTakenBackGivesItsLinesTheirCentsBack)
{
    TF_PosMainForm& s = screen();
    s.setInitValue({});
    csXsjgts = QStringLiteral("0");
    for (const char* b : {"6901001", "6901002"}) {
        s.setFilterGoods(QLatin1String(b));
        ASSERT_EQ(changePosLine(s.sale(), s.currentLineId(), 11.115, 1, 3), QString());
    }
    const PosPayment p = cashForTheDue(s);
    ASSERT_NEAR(p.due, 66.69, 1e-9);
    const PosPostResult r = postPosSale(p);
    ASSERT_TRUE(r.posted) << r.refusal.toStdString();
    // Reads the lines afresh on each call, so that it can be used after the payment, after taking
    // back and after approving again.
    const auto totals = [&] {
        std::vector<double> v;
        for (const LineRow& l : lines(r.djh))
            v.push_back(l.zje);
        return v;
    };
    std::vector<double> paid = totals();
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_NEAR(paid[0] + paid[1], 66.69, 1e-9);
    // One line has the extra cent and the other has not; which of them gets it is left open.
    EXPECT_NEAR(std::fabs(paid[0] - paid[1]), 0.01, 1e-9);
    ASSERT_EQ(unapproveDocument(spxsKind(), r.djh, {.answeredAll = true}).result, DocResult::Done);
    for (const double t : totals())
        EXPECT_NEAR(t, 33.345, 1e-9);
    EXPECT_NEAR(getSqlValue(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {r.djh}).toDouble(), 66.69, 1e-9);
    // The callback answers each question with yes, so the approval is not stopped by one.
    ASSERT_EQ(approveAllDocuments(spxsKind(), {r.djh}, [](const QString&) { return true; }).approved, 1);
    // Sum and difference must match the first payment, so taking back and approving can be
    // repeated without the cents drifting.
    const std::vector<double> again = totals();
    EXPECT_NEAR(again[0] + again[1], 66.69, 1e-9);
    EXPECT_NEAR(std::fabs(again[0] - again[1]), 0.01, 1e-9);
}

// 22.50 and 11.115 come to 33.615, which the till rounds up to 33.62: that half cent is the
// lines' cent, not a cut, so taking the ticket back gives the lines and the header 33.615 again.
TEST_F(TillPayTest, ATicketRoundedUpTakenBackGoesBackToItsLines)
{
    TF_PosMainForm& s = screen();
    s.setInitValue({});
    csXsjgts = QStringLiteral("0");
    // Barcode, then price and quantity: 11.25 × 2 = 22.50 and 11.115 × 1.
    const std::pair<const char*, std::pair<double, double>> typed[] = {{"6901001", {11.25, 2}}, {"6901002", {11.115, 1}}};
    for (const auto& [b, pq] : typed) {
        s.setFilterGoods(QLatin1String(b));
        ASSERT_EQ(changePosLine(s.sale(), s.currentLineId(), pq.first, 1, pq.second), QString());
    }
    const PosPayment p = cashForTheDue(s);
    ASSERT_NEAR(p.due, 33.62, 1e-9);
    const PosPostResult r = postPosSale(p);
    ASSERT_TRUE(r.posted) << r.refusal.toStdString();
    // Reads one amount from the back office's header by column name. The name goes into the text
    // because a column cannot be bound.
    const auto header = [&](const char* column) {
        return getSqlValue(QStringLiteral("select %1 from jxc_lsxsd where gl_djh=?").arg(QLatin1String(column)), {r.djh}).toDouble();
    };
    ASSERT_EQ(unapproveDocument(spxsKind(), r.djh, {.answeredAll = true}).result, DocResult::Done);
    const std::vector<LineRow> back = lines(r.djh);
    ASSERT_EQ(back.size(), 2u);
    // The order of the lines is that of scanning. 22.50 has no half cent and must be unchanged,
    // while 11.115 gets its third decimal back.
    EXPECT_NEAR(back[0].zje, 22.50, 1e-9);
    EXPECT_NEAR(back[1].zje, 11.115, 1e-9);
    EXPECT_NEAR(header("ls_yfje"), 33.615, 1e-9);
    ASSERT_EQ(approveAllDocuments(spxsKind(), {r.djh}, [](const QString&) { return true; }).approved, 1);
    // Approved again, the header returns to 33.62 both as due and as received; a difference
    // between them would look like half a cent given away.
    EXPECT_NEAR(header("ls_yfje"), 33.62, 1e-9);
    EXPECT_NEAR(header("ls_sfje"), 33.62, 1e-9);
}

// Both tills want the same ticket number and the same stored value. The other one commits first,
// so this till's card payment must be refused, and a later cash payment must move on to a new
// number.
TEST_F(TillPayTest, AnotherTillPostingMeanwhileTakesTheNumberAndTheStoredValue)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));  // 11.25 due
    const QString djh = s.gldjh->text();

    // The other till books a sale under the same number and spends 45 of the 50 on the card,
    // committing a moment after this till starts to post.
    const DbTarget target = isPostgres() ? DbConnection::parse(qEnvironmentVariable("PHARVEL_DB"))
                                         : DbConnection::parse(tempDir->filePath(QStringLiteral("jxc.db")));
    const QString schema = pgSchema;
    const bool postgres = isPostgres();
    // Lets this thread wait until the other has written its rows but not yet committed them.
    std::promise<void> started;
    std::thread other([&] {
        {
            // The inner block ends the life of `db` and `q` before the connection is closed by
            // name; Qt wants no object to use a connection that is being removed.
            QSqlDatabase db = DbConnection::open(target, QStringLiteral("till2"));
            QSqlQuery q(db);
            if (postgres) {
                // The search path belongs to a session, so the new connection has to be pointed at
                // the test's schema itself.
                q.exec(QStringLiteral("set search_path to ") + schema);
                db.transaction();
            } else {
                // Takes SQLite's write lock at once, so that this till's posting has to wait from
                // the start and not only after the first update.
                q.exec(QStringLiteral("begin immediate"));
            }
            q.exec(QStringLiteral("update jxc_hyxx set hy_zhje=hy_zhje-45 where hy_sn='200001'"));
            q.prepare(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,a_name,ls_status) values (?,'100001','100001','till2',1)"));
            q.addBindValue(djh);
            q.exec();
            q.prepare(QStringLiteral("insert into jxc_posxsd (gl_djh,kh_sn,ck_sn,a_name,pos_yfje) values (?,'100001','100001','till2',1)"));
            q.addBindValue(djh);
            q.exec();
            // Signals while the transaction is still open; the pause that follows gives this till
            // time to run into it.
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (postgres)
                db.commit();
            else
                q.exec(QStringLiteral("commit"));
        }
        DbConnection::close(QStringLiteral("till2"));
    });
    started.get_future().wait();
    bool saved = true;
    pay(s, [&](TF_Posxs_Fk& f) {
        // The other till's update is not committed yet, so the window still reads 50 and offers
        // the card.
        ASSERT_EQ(f.tender(), kTenderCard);
        saved = f.btnSaveClick();
    });
    // The thread uses local variables by reference and its commit decides the result, so it is
    // joined before anything is checked.
    other.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("会员储值卡余额不足，不能保存！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where a_name='admin'")), 0);
    // 50 − 45 by the other till; this till's 11.25 has not been taken off.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn='200001'")).toDouble(), 5, 1e-9);
    ASSERT_EQ(lines(djh).size(), 1u) << "the sale stays open under its number";

    // Paid in cash it is booked under the next free number.
    TF_Posxs_Fk* fk = pay(s, [&](TF_Posxs_Fk& f) {
        // Cash does not depend on the 5 left on the card, so this second attempt meets only the
        // number already taken.
        f.chooseTender(kTenderCash);
        EXPECT_TRUE(f.btnSaveClick());
    });
    ASSERT_NE(fk, nullptr);
    EXPECT_NE(fk->paid().djh, djh);
    // The line is booked under the new number and nothing is left open under the old one, which
    // now belongs to the other till's document.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=?"), {fk->paid().djh}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {djh}), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_lsxsd where gl_djh=?"), {djh}), QStringLiteral("till2"));
}

// Another workstation settles this year while the ticket is paid: the posting waits for the
// settlement, then is refused, and nothing of it stays; the sale stays open.
TEST_F(TillPayTest, ATicketIsNotPostedIntoAYearSettledMeanwhile)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    const QString djh = s.gldjh->text();
    const QString year = QString::number(QDate::currentDate().year());
    // Writes the year's settlement under the posting lock. This till's payment therefore waits,
    // and has to check the year after it gets the lock and not before.
    OtherWorkstation other(
        *this,
        [year](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_nj (nj_jsrq, nj_year, nj_xm, nj_ds, nj_sl, nj_je) values (?, ?, '商品销售单', 0, 0, 0)"));
            q.addBindValue(year + QStringLiteral("-12-31"));
            q.addBindValue(year);
            return q.exec();
        },
        kPostingLockKey, 500);
    // Without this the payment could start first and be posted before the year is settled.
    ASSERT_EQ(other.waitHeld(), QString());
    bool saved = true;
    pay(s, [&](TF_Posxs_Fk& f) {
        f.tfkje->setText(QStringLiteral("20"));
        saved = f.btnSaveClick();
    });
    other.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("该日期所在年度已经结算，不能保存！"));
    EXPECT_EQ(traces(djh), std::vector<int>(6, 0));
    EXPECT_NEAR(getSqlValue(QStringLiteral("select t_sl from jxc_tkc where t_ph='A2'")).toDouble(), 4, 1e-9);
    EXPECT_EQ(s.gldjh->text(), djh);
    EXPECT_EQ(lines(djh).size(), 1u);
}

// Two tills, one box left in its batch: the other till pays for it while this one waits for the
// posting lock. Without negative stock this payment is refused and writes nothing, the sale stays
// open; with it the cashier is asked, 否 first, at the payment as at the pay key, and 是 sells it.
TEST_F(TillPayTest, TheLastBoxPaidAtAnotherTillMeanwhileIsNotSoldAgain)
{
    // The same stock is kept in four places: batch, two warehouse figures and the article. They
    // are read together because a posting has to move all of them by the same amount.
    const auto figures = [] {
        QStringList v;
        for (const char* sql : {"select t_sl from jxc_tkc where t_ph='C1'", "select kc_sl from jxc_kcsp where g_sn='10000002'",
                                "select kc_zsl from jxc_kcsp where g_sn='10000002'", "select g_kc from jxc_goods where g_sn='10000002'"})
            v << QString::number(getSqlValue(QLatin1String(sql)).toDouble());
        return v;
    };
    // Brings the four figures to one value, so that the text lists above can be compared as a
    // whole.
    const auto setStock = [](double sl) {
        execSql(QStringLiteral("update jxc_tkc set t_sl=? where t_ph='C1'"), {sl});
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=?, kc_zsl=? where g_sn='10000002'"), {sl, sl});
        execSql(QStringLiteral("update jxc_goods set g_kc=? where g_sn='10000002'"), {sl});
    };
    // Returned as a pointer, so that the block in which the caller keeps it also bounds its life.
    // The chained statements stop at the first one that fails.
    const auto otherTillSellsTheBox = [this] {
        return std::make_unique<OtherWorkstation>(*this, [](QSqlDatabase& db) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("update jxc_tkc set t_sl=t_sl-1 where t_ph='C1'"))
                   && q.exec(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-1, kc_zsl=kc_zsl-1 where g_sn='10000002'"))
                   && q.exec(QStringLiteral("update jxc_goods set g_kc=g_kc-1 where g_sn='10000002'"));
        }, kPostingLockKey, 400);
    };
    // Both outcomes share this beginning: with negative stock off the refusal follows, with it on
    // the question.
    const QString shortIn = QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，\r\n\r\n“10000002”：");
    const QString question = shortIn + QStringLiteral("销售将会出现负库存，是否继续？");
    // The sale screen reads the settings when it opens.
    const auto negativeStock = [](bool allowed) {
        // The setting lives in the table and in a global read from it, so both are changed to stay
        // in step.
        execSql(QStringLiteral("update jxc_xtcs set cs_kc=?"), {allowed ? 1 : 0});
        csKc = allowed ? QStringLiteral("1") : QStringLiteral("0");
    };
    negativeStock(false);
    // One box is there when the goods are scanned, so the shortage can only come from the other
    // till.
    setStock(1);
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();
    // 20 covers the 8.80 due, so an unsaved payment has to do with stock and not with money.
    const auto payFor = [&](bool* saved) {
        return pay(s, [saved](TF_Posxs_Fk& f) {
            f.tfkje->setText(QStringLiteral("20"));
            *saved = f.btnSaveClick();
        });
    };

    bool saved = true;
    prompt->clear();
    {
        const auto other = otherTillSellsTheBox();
        ASSERT_EQ(other->waitHeld(), QString());
        payFor(&saved);
    }
    EXPECT_FALSE(saved);
    // Compares the whole list, so a second message after the refusal would fail as well.
    EXPECT_EQ(prompt->texts(), QStringList{shortIn + QStringLiteral("不能销售！")});
    EXPECT_EQ(traces(djh), std::vector<int>(6, 0));
    // The figures went from 1 to 0 through the other till alone; a second deduction here would
    // show as −1.
    EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(lines(djh).size(), 1u);

    negativeStock(true);
    setStock(1);
    {
        // Presses Enter on the questions, so the answer given is the one preselected. It lives for
        // this block only, and the last part below answers through prompt->answers instead.
        const PressEnter enter;
        prompt->clear();
        saved = true;
        {
            const auto other = otherTillSellsTheBox();
            ASSERT_EQ(other->waitHeld(), QString());
            payFor(&saved);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(enter.noFirst(), QStringList{question}) << "asked at the payment, with 否 first";
        // Declining leaves the 0 of the other till's sale untouched.
        EXPECT_EQ(figures(), (QStringList{"0", "0", "0", "0"}));
        EXPECT_EQ(traces(djh), std::vector<int>(6, 0));

        // Now the pay key asks, 否 first: Enter keeps the sale open without opening the payment.
        prompt->clear();
        // The stock is already 0 here, so the question comes from the sale screen itself; with 否
        // the payment hook never runs and pay() returns null.
        TF_Posxs_Fk* opened = pay(s, [](TF_Posxs_Fk&) {});
        EXPECT_EQ(opened, nullptr);
        // The list keeps growing within the block: the first entry is from the payment, the second
        // from the pay key.
        EXPECT_EQ(enter.noFirst(), (QStringList{question, question}));
    }
    // 是 at the pay key is the answer the payment goes on: asked once, sold into −1.
    prompt->clear();
    // A single answer is queued, and the check for one question shows that the payment did not ask
    // again for what the pay key had already settled.
    prompt->answers = {Prompt::Answer::Yes};
    payFor(&saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(prompt->texts(), QStringList{question});
    // Here the ticket is posted, so all four figures fall from 0 to −1 together.
    EXPECT_EQ(figures(), (QStringList{"-1", "-1", "-1", "-1"}));
    EXPECT_EQ(traces(djh)[0], 1);
}

}  // namespace

namespace {

// Enter pays as F5 does and the change stays on the sale screen; a receipt that fails to print
// is told while the sale stays booked; 打印小票 keeps the cashier's last choice for the next sale,
// and F4 ticks it, never unticks it.
TEST_F(TillPayTest, EnterPaysAFailedReceiptIsToldAndThePrintChoiceHolds)
{
    // Works with runFk directly and not with pay(), because this test needs a print hook that
    // fails and windows that are left in different ways.
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();
    TF_Posxs_Fk* seen = nullptr;
    s.runFk = [&](TF_Posxs_Fk& fk) {
        seen = &fk;
        // Reports the failure through `error` and the return value; the text set here is what the
        // window puts into its message.
        fk.printXp = [](const QString&, int, QString* error) {
            *error = QStringLiteral("打印机未连接");
            return false;
        };
        fk.FormActivate();
        EXPECT_TRUE(fk.chkXp->isChecked());
        fk.tfkje->setText(QStringLiteral("10"));
        // A real key press in the amount field, so the window's own key handling is tested and not
        // just btnSaveClick.
        QTest::keyClick(fk.tfkje, Qt::Key_Return);
    };
    s.posFk();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->paid().djh, djh);
    // The receipt is printed after the booking, so its failure must leave ticket and back office
    // document in place.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh=?"), {djh}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd where gl_djh=?"), {djh}), 1);
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("小票打印失败：打印机未连接")});
    // 10 − 8.80. The window has closed by now, so the sale screen is where the cashier reads the
    // change.
    EXPECT_EQ(s.pos_Status->text(), QStringLiteral("找零：1.20"));

    // The cashier turns the receipt off in its box; the next sale starts without it.
    s.setFilterGoods(QStringLiteral("6901002"));
    s.runFk = [&](TF_Posxs_Fk& fk) {
        fk.FormActivate();
        // click() acts as the cashier's mouse does and emits clicked, which setChecked() would
        // not.
        fk.chkXp->click();
        EXPECT_FALSE(fk.chkXp->isChecked());
        // The payment is given up, so the choice has to be kept even without a sale being booked,
        // and the same sale can open the next window.
        fk.reject();
    };
    s.posFk();
    // There F4 ticks it, and pressed again leaves it ticked; the next sale keeps it.
    s.runFk = [&](TF_Posxs_Fk& fk) {
        fk.FormActivate();
        EXPECT_FALSE(fk.chkXp->isChecked());
        QTest::keyClick(&fk, Qt::Key_F4);
        EXPECT_TRUE(fk.chkXp->isChecked());
        // The second press tells ticking from toggling: a toggle would clear the box again here.
        QTest::keyClick(&fk, Qt::Key_F4);
        EXPECT_TRUE(fk.chkXp->isChecked());
        fk.reject();
    };
    s.posFk();
    // The last window shows that the tick made with F4 is kept in the same way as the one changed
    // with the mouse.
    s.runFk = [&](TF_Posxs_Fk& fk) {
        fk.FormActivate();
        EXPECT_TRUE(fk.chkXp->isChecked());
    };
    s.posFk();
}

}  // namespace
