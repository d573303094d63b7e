/*
 * Checks that a sale can be parked at the till and taken up again. An open sale keeps its lines in
 * jxc_lsxssp; holding it moves them to jxc_posxssp under a jxc_posxsd header whose pos_note is
 * 'gd', and recalling or deleting it clears both. The tests drive the sale screen or the held
 * sales list, stand in for the user through the runSeleHy and runModal hooks, which must be set
 * before the dialog is opened, and then read the tables back with SQL. One test lets a second
 * connection compete for the same held sale.
 */
#include <QStatusBar>
#include <QAction>
#include <QMenu>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

#include "core/doc/dockinds.h"
#include "core/ledger/posting.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportrender.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/posheld.h"
#include "till/pospay.h"
#include "till/posxs_jg.h"
#include "till/posxs_selehy.h"

namespace {

// Adds to the till fixture a second cashier and three shortcuts: choosing a member, recalling by
// number through the list, and writing a held sale straight into the tables without the screen.
class TillHeldTest : public TillTest {
protected:
    void SetUp() override
    {
        // Goes first because the insert below needs the database that the base fixture opens.
        TillTest::SetUp();
        // Gives the recall test somebody other than admin to switch adminName to. a_zreoje, the
        // cashier's limit for rounding off, is 0 here since this cashier's payment rounds nothing
        // off.
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','王五','100001','',0)"));
    }
    void chooseMember(TF_PosMainForm& s, const QString& card)
    {
        // Stands in for the member dialog: it types the card and presses OK, and the result of
        // btnOKClick is what posHy gets back as the dialog's outcome.
        s.runSeleHy = [&](TF_Posxs_SeleHy& d) {
            d.tbh->setText(card);
            return d.btnOKClick();
        };
        s.posHy();
    }
    // Recalls through the held sales list, taking the row of `djh`.
    void recall(TF_PosMainForm& s, const QString& djh)
    {
        // The hook receives a plain QDialog, so the cast doubles as a check that the held sales
        // list is the dialog that was opened.
        s.runModal = [&](QDialog& d) {
            auto* jg = dynamic_cast<TF_Posxs_Jg*>(&d);
            // A fatal assertion returns from the lambda and not from the test, so after a wrong
            // dialog the caller's own checks still run and fail as well.
            ASSERT_NE(jg, nullptr);
            // Loads the list first; before this the model has no rows to look through.
            jg->FormActivate();
            // Column 0 is the sale's number. Making the matching row current on the grid is what
            // tells btnJgClick which sale to take; without a match the current row stays as
            // FormActivate left it.
            for (int r = 0; r < jg->Q_PosJg->rowCount(); ++r)
                if (jg->Q_PosJg->data(jg->Q_PosJg->index(r, 0)).toString() == djh)
                    jg->grid1->view()->setCurrentIndex(jg->Q_PosJg->index(r, 0));
            EXPECT_TRUE(jg->btnJgClick());
        };
        s.posJG();
        // The hook above refers to this call's arguments, so one that does nothing replaces it
        // before they go out of scope.
        s.runModal = [](QDialog&) {};
    }
    // Writes a held sale of one box at 12.5 without a member, as header and line, and returns the
    // number so that the call can be used as a value. `day` is text in the form yyyy-MM-dd, the
    // form in which holding stores the date.
    static QString held(const QString& djh, const QString& day, const char* cashier = "admin")
    {
        // The note 'gd' is what makes this header a held sale; a paid ticket sits in the same
        // table without it.
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", djh}, {"pos_xsrq", day}, {"pos_note", "gd"}, {"a_name", cashier},
                                                 {"pos_yfje", 12.5}, {"ck_sn", "100001"}, {"hy_sn", ""}});
        insertRow(QStringLiteral("jxc_posxssp"), {{"gl_djh", djh}, {"g_sn", "10000001"}, {"a_name", cashier}, {"pos_dj", 12.5},
                                                  {"pos_sl", 1}, {"pos_zje", 12.5}, {"pos_dzl", 1}, {"pos_zsl", 1}, {"t_ph", "A1"}});
        return djh;
    }
};

// A member sale held by one cashier comes back to another with its member, lines and number,
// and is paid under that number; new sales never draw the held number.
TEST_F(TillHeldTest, AHeldMemberSaleIsRecalledAndPaidByASecondCashier)
{
    TF_PosMainForm& s = screen();
    chooseMember(s, QStringLiteral("HY100001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901002"));
    // Read now, because holding starts a new sale and the field then shows another number.
    const QString djh = s.gldjh->text();
    ASSERT_EQ(s.hjje->text(), QStringLiteral("30.42"));

    // Drops earlier messages, so that the emptiness check below speaks of the hold alone.
    prompt->clear();
    s.FormKeyDown(s.keys.gd);
    // Told in the status bar: no box waits for a key the cashier meant for the next sale.
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.statusBar()->currentMessage(), QStringLiteral("挂单成功！"));
    EXPECT_FALSE(s.hasLines());
    // The numbers are compared as text, which puts them in the right order as long as prefix and
    // width are the same.
    EXPECT_GT(s.gldjh->text(), djh) << "the held number is never drawn again";
    EXPECT_TRUE(s.hy_bh->text().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {djh}), 0);
    QSqlQuery& h = openSelect(QStringLiteral("select hy_sn,pos_yfje,pos_sfje,pos_note,a_name,ck_sn,u_sn,pos_xsrq from jxc_posxsd "
                                             "where gl_djh=?"),
                              {djh});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("200001"));
    EXPECT_NEAR(h.value(1).toDouble(), 30.42, 1e-9);
    // Nothing has been received yet, so the held header carries the due of 30.42 but 0 as the
    // amount taken.
    EXPECT_NEAR(h.value(2).toDouble(), 0, 1e-9);
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("gd"));
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("admin"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("100001"));
    EXPECT_EQ(h.value(6).toString(), QStringLiteral("1001"));
    EXPECT_EQ(h.value(7).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    h.finish();
    // Three scans make three lines: the second box of 6901001 is not added to the first one's
    // line.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=?"), {djh}), 3);
    // Documents of the back office's sales kind draw from the same numbers, so their next number
    // has to skip the held one too.
    EXPECT_GT(docOpeningNumber(spxsKind()), djh);

    // Recalling while ringing up a sale is refused.
    s.setFilterGoods(QStringLiteral("6901002"));
    s.FormKeyDown(s.keys.jg);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("系统处于销售状态，不能解挂！"));
    // Empties the sale just begun; with a line still in it the recall below would be refused in
    // the same way.
    s.delAllRec();

    // The second cashier recalls it: the lines are the recalling cashier's, the member is back.
    adminName = QStringLiteral("王五");
    // Starts the screen afresh after the name change, so that the recall is done by the second
    // cashier on an empty sale.
    s.setInitValue({});
    recall(s, djh);
    // The recalled sale keeps its own number in place of the one the empty sale was showing.
    EXPECT_EQ(s.gldjh->text(), djh);
    EXPECT_EQ(s.hy_bh->text(), QStringLiteral("HY100001"));
    EXPECT_EQ(s.hl_zk->text(), QStringLiteral("0.9"));
    EXPECT_EQ(s.memberBalance, QStringLiteral("50"));
    EXPECT_EQ(s.hjje->text(), QStringLiteral("30.42"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and a_name='王五'"), {djh}), 3);
    // Adds up the discounted unit prices, one line per box: 11.25 + 11.25 + 7.92 = 30.42. The
    // discount therefore survived on the lines and not just in the total shown.
    EXPECT_NEAR(getSqlValue(QStringLiteral("select sum(ls_dhdj) from jxc_lsxssp where gl_djh=?"), {djh}).toDouble(),
                (12.5 * 2 + 8.8) * 0.9, 1e-6);
    // Header and lines must both be gone after the recall, otherwise the sale could be recalled a
    // second time.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh=?"), {djh}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=?"), {djh}), 0);

    // Posts without the payment window, so the figures it would work out are given by hand: 31
    // received less 30.42 due leaves 0.58 change.
    PosPayment p;
    p.djh = djh;
    p.mark = s.sale().mark;
    p.ckSn = QStringLiteral("100001");
    p.uSn = QStringLiteral("1001");
    p.hyBh = s.hy_bh->text();
    p.due = 30.42;
    p.amount = 31;
    p.zlje = 0.58;
    const PosPostResult paid = postPosSale(p);
    ASSERT_TRUE(paid.posted) << paid.refusal.toStdString();
    EXPECT_EQ(paid.djh, djh);
    // coalesce is needed because a null note compared with 'gd' gives null, and the where clause
    // would then drop the paid ticket.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_posxsd where gl_djh=? and coalesce(pos_note,'')<>'gd'"), {djh}),
              QStringLiteral("王五"));
}

// Holding moves every line or none: a failure on the way (here the held header cannot be
// written after the lines were copied) leaves the sale open as it was.
TEST_F(TillHeldTest, AHoldThatFailsLeavesTheSaleOpen)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901001"));
    s.setFilterGoods(QStringLiteral("6901002"));
    const QString djh = s.gldjh->text();
    // Renaming a column the held header needs makes the database itself reject the insert, while
    // count(*) on the table still works for the checks below.
    execSql(QStringLiteral("alter table jxc_posxsd rename column pos_yfje to pos_yfje_gone"));
    s.posGD();
    EXPECT_NE(s.statusBar()->currentMessage(), QStringLiteral("挂单成功！"));
    EXPECT_FALSE(prompt->texts().isEmpty());
    EXPECT_EQ(s.gldjh->text(), djh);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and a_name='admin'"), {djh}), 2);
    // The lines had been copied here before the header failed, so a count of 0 shows that the copy
    // was rolled back together with it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd")), 0);
}

// Two tills take or delete one held sale: only the till whose delete took the header gets on;
// the other is told and gets no lines.
TEST_F(TillHeldTest, OnlyOneOfTwoTillsTakesAHeldSale)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "recall");
        // Each round uses its own number: the line that 'till2' took in the first round stays in
        // jxc_lsxssp and would upset the counts of the second.
        const QString djh = held(deleting ? QStringLiteral("XS25010110002") : QStringLiteral("XS25010110001"),
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QString refusal;
        {
            // Plays the other till on its own connection, under the same posting lock that this
            // till's recall and delete have to wait for.
            OtherWorkstation other(*this, [djh](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note='gd'"));
                q.addBindValue(djh);
                // Exactly one deleted header means this connection won the sale; the lines are
                // touched only after that.
                if (!q.exec() || q.numRowsAffected() != 1)
                    return false;
                // The lines are copied before they are deleted below, and are marked 'till2' so
                // that the final counts can tell whose they became.
                q.prepare(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl) select gl_djh,g_sn,'till2',pos_sl "
                                         "from jxc_posxssp where gl_djh=?"));
                q.addBindValue(djh);
                if (!q.exec())
                    return false;
                q.prepare(QStringLiteral("delete from jxc_posxssp where gl_djh=?"));
                q.addBindValue(djh);
                return q.exec();
            }, kPostingLockKey, 300);
            // An empty text means that the other side now holds the lock. Without this wait our
            // own call could come first and win.
            ASSERT_EQ(other.waitHeld(), QString());
            refusal = deleting ? deleteHeldSale(djh) : recallHeldSale(djh, drawTillMark()).refusal;
            // Waits for the other till to finish, so that the tables are checked in their final
            // state.
            other.join();
        }
        EXPECT_EQ(refusal, kHeldTakenText);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and a_name='admin'"), {djh}), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and a_name='till2'"), {djh}), 1);
    }
}

// The start-up purge takes earlier days' held sales of every till only when the setting is on.
TEST_F(TillHeldTest, ThePurgeTakesEarlierHeldSalesOnlyWhenOn)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const struct {
        const char* setting;
        bool purges;
    } cases[] = {{"1", true}, {"True", true}, {"0", false}, {"False", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Each setting starts from empty tables; otherwise rows kept by the cases with the purge
        // off would be counted again.
        execSql(QStringLiteral("delete from jxc_posxsd"));
        execSql(QStringLiteral("delete from jxc_posxssp"));
        held(QStringLiteral("XS00000010001"), yesterday);
        held(QStringLiteral("XS00000010002"), yesterday, "till2");
        held(QStringLiteral("XS00000010003"), today);
        // A paid ticket of yesterday is no held sale.
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", "XS00000010004"}, {"pos_xsrq", yesterday + " 10:00:00"}, {"a_name", "admin"}});
        csPoshooktoday = QLatin1String(c.setting);
        // With the purge on, both sales of yesterday go, whichever cashier held them. Of 4
        // headers, today's held sale and the paid ticket stay, which makes 2; of 3 lines only
        // today's stays, as the paid ticket was written without any.
        EXPECT_EQ(delOldGd(), c.purges ? 2 : 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd")), c.purges ? 2 : 4);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp")), c.purges ? 1 : 3);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh='XS00000010003'")), 1);
    }
}

// The list filters by period and member, shows the lines, deletes after the question, and prints
// both layouts.
TEST_F(TillHeldTest, TheHeldListSearchesDeletesAndPrints)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    held(QStringLiteral("XS00000010001"), today);
    // Lies outside the period the list opens with and belongs to another cashier, so it shows up
    // only once the start date is moved back.
    held(QStringLiteral("XS00000010002"), QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")), "till2");
    // held() leaves the member empty, so the member needed for the search below is set afterwards.
    execSql(QStringLiteral("update jxc_posxsd set hy_sn='200001' where gl_djh='XS00000010002'"));
    TF_Posxs_Jg jg;
    jg.FormActivate();
    ASSERT_EQ(jg.Q_PosJg->rowCount(), 1);
    // The caption and the line table below it already follow the first row without any click.
    EXPECT_EQ(jg.Label1->text(), QStringLiteral("单据 XS00000010001 的详细信息"));
    EXPECT_EQ(jg.Q_PosJg2->rowCount(), 1);
    jg.tdate1->setDate(QDate::currentDate().addDays(-7));
    jg.search();
    EXPECT_EQ(jg.Q_PosJg->rowCount(), 2) << "every cashier's held sales";
    // The word typed is no part of the card number in column 2, so the row is found through the
    // member's other data.
    jg.tkey->setText(QStringLiteral("李"));
    jg.search();
    ASSERT_EQ(jg.Q_PosJg->rowCount(), 1);
    EXPECT_EQ(jg.Q_PosJg->data(jg.Q_PosJg->index(0, 2)).toString(), QStringLiteral("HY100001"));
    jg.resize(900, 600);
    shot(jg, "till-held");

    for (const bool detail : {false, true}) {
        Report r;
        ASSERT_TRUE(jg.fillReport(r, detail));
        // The report takes the list as filtered, hence one row although two sales are held.
        EXPECT_EQ(r.data.rows.size(), 1);
        pdf(r, detail ? QStringLiteral("posjgmxb") : QStringLiteral("posjghzb"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("held.pdf"));
        ASSERT_TRUE(ReportOutput::toPdf(r, file));
        QProcess text;
        // pdftotext has to be installed on the test machine; "-" makes it write the text to
        // standard output, where it can be searched.
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(20000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains(detail ? QStringLiteral("解挂单据明细表") : QStringLiteral("解挂单据汇总表"))) << out.toStdString();
        EXPECT_TRUE(out.contains(detail ? QStringLiteral("阿莫西林胶囊") : QStringLiteral("XS00000010002")));
        // A ticket's amount is what the till receives, as on the receipt and the takings.
        if (!detail) {
            EXPECT_TRUE(out.contains(QStringLiteral("应收金额"))) << out.toStdString();
            EXPECT_FALSE(out.contains(QStringLiteral("应付金额"))) << out.toStdString();
        }
    }

    // One answer is used up by each press of delete: No leaves both headers in place, Yes removes
    // the selected sale with its line.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    EXPECT_FALSE(jg.btnDelClick());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd")), 2);
    EXPECT_TRUE(jg.btnDelClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("您确定要删除单据信息吗！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where gl_djh='XS00000010002'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh='XS00000010002'")), 0);
    // The search word still applies after the deletion, so the list is empty although the other
    // held sale remains in the table.
    EXPECT_EQ(jg.Q_PosJg->rowCount(), 0);
    EXPECT_EQ(jg.Q_PosJg2->rowCount(), 0);
}

}  // namespace
