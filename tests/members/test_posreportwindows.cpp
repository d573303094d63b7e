/*
 * Posts sales, a return and a held sale through the till's own functions, then opens the
 * back-office report windows and checks that their rows, sums, charts and printouts agree with
 * those tickets. The fixture's helpers build on each other: scan fills the open sale, paidSale
 * settles it, wholeReturn reverses a posted one, and post combines them into the set that the
 * first two tests share. The third test inserts ticket rows itself to fix the tender amounts, and
 * the last covers manual cash entries. Dialogs and previews are reached through callbacks such as
 * runDetail and showReport, so a test can act inside them while the window's call is still
 * running.
 */
#include <QComboBox>
#include <QRadioButton>
#include <QFileInfo>
#include <QSet>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "core/comm.h"
#include "members/posreport.h"
#include "members/posreportrules.h"
#include "members/posxs_lsz.h"
#include "members/posxs_crk.h"
#include "members/posxs_hy.h"
#include "members/posxs_ph.h"
#include "members/posxs_rj.h"
#include "members/posxs_sytj.h"
#include "members/posxs_tj.h"
#include "platform/chartbuilder.h"
#include "platform/grid.h"
#include "platform/report/report.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/posheld.h"
#include "till/posshift.h"
#include "till/pospay.h"
#include "till/posreturn.h"
#include "till/possale.h"

namespace {

// Tickets the till itself posted, read back by the back office's journal and closed by its day-end.
class PosReportWindowTest : public TillTest {
protected:
    // Scans one of each barcode into the open sale; returns its number.
    QString scan(const QStringList& barcodes)
    {
        // Reuses the screen if one is already open. The callers read form->sale() after this, so
        // scan has to come first in each of them.
        TF_PosMainForm& s = form ? *form : screen();
        // Starts an empty sale before scanning. post calls scan three times on one form, and
        // without this the lines of the previous ticket would have to be gone by other means.
        s.setInitValue({});
        for (const QString& b : barcodes)
            s.setFilterGoods(b);
        return s.gldjh->text();
    }
    QString paidSale(const QStringList& barcodes)
    {
        // Settles the scanned sale by filling the payment itself instead of driving a payment
        // dialog. The amount paid equals the amount due, so these tickets involve no change; the
        // third test covers change.
        PosPayment p;
        p.djh = scan(barcodes);
        p.mark = form->sale().mark;
        p.ckSn = QStringLiteral("100001");
        p.uSn = QStringLiteral("1001");
        p.due = posTotal(form->sale()).toDouble();
        p.amount = p.due;
        const PosPostResult r = postPosSale(p);
        EXPECT_TRUE(r.posted) << r.refusal.toStdString();
        // Kept in a member because the return value is already taken by the ticket number. The
        // next paidSale overwrites it.
        lastDue = p.due;
        return r.djh;
    }
    QString wholeReturn(const QString& sale)
    {
        QString no = newReturnNumber(tillMark);
        const PosReturnSale s = findReturnSale(sale);
        // This expectation also does the work: it copies the sale's lines under the new return
        // number. It must run before proposedRefund, which is given just that number and the mark
        // to work out the refund from.
        EXPECT_GT(copyReturnLines(no, s, tillMark), 0);
        const PosReturnResult r = postPosReturn(no, s, proposedRefund(no, tillMark), tillMark);
        EXPECT_EQ(r.refusal, QString());
        return r.djh;
    }
    double lastDue = 0;
    // Two sales, the second returned whole, and a held sale, all by admin today.
    struct Posted {
        // Ticket numbers as the posting functions reported them, for comparison with what the
        // windows list.
        QString sale, sale2, back, held;
        // The first sale's amount alone. The second sale and its return cancel out, so this is
        // also the net total the reports should show.
        double due = 0;
    };
    Posted post()
    {
        Posted p;
        p.sale = paidSale({QStringLiteral("6901001"), QStringLiteral("6901002")});
        // Copied before the second paidSale replaces lastDue.
        p.due = lastDue;
        p.sale2 = paidSale({QStringLiteral("6901002")});
        p.back = wholeReturn(p.sale2);
        // The braces matter: elements of a braced list are evaluated left to right, so scan opens
        // the new sale before form->sale().mark is read at the end of the same list.
        const PosHoldResult held = holdPosSale({scan({QStringLiteral("6901001")}), QStringLiteral("100001"), QStringLiteral("1001"), {}, form->sale().mark});
        EXPECT_EQ(held.refusal, QString());
        p.held = held.djh;
        return p;
    }
    static QString column(const StatModel& m, const QString& field)
    {
        // Joins one field over the rows with spaces, so it suits values that contain none. An
        // empty model gives an empty string, and a single row gives the bare value, which callers
        // can convert to a number directly.
        QStringList out;
        for (int r = 0; r < m.totalRows(); ++r)
            out << m.text(r, field);
        return out.join(QLatin1Char(' '));
    }
};

// Follows one set of tickets through the journal, the reprint and the day-end. The order matters,
// because the day-end at the end marks the tickets as closed and a second run must then find
// nothing to close.
TEST_F(PosReportWindowTest, TillTicketsAreJournalledReprintedAndClosedByOneDayEnd)
{
    const Posted posted = post();
    const QString &sale = posted.sale, &sale2 = posted.sale2, &back = posted.back;
    const double due = posted.due;
    ASSERT_TRUE(back.startsWith(QLatin1String("XT")));

    TF_Posxs_Lsz lsz;
    lsz.FormActivate();
    EXPECT_EQ(lsz.comAdmin->currentText(), QStringLiteral("所有收银员"));
    EXPECT_EQ(lsz.comUser->currentText(), QStringLiteral("所有经办人"));
    // Two entries: the one for all cashiers, and admin.
    EXPECT_EQ(lsz.comAdmin->count(), 2);
    // The held sale is no takings; the return nets its sale to nothing.
    QStringList listed = column(lsz.Q_Poslsz, QStringLiteral("gl_djh")).split(' ');
    // Both lists are sorted so that the check covers which tickets are listed, not the order of
    // the rows.
    listed.sort();
    QStringList expected{sale, sale2, back};
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_NEAR(lsz.Q_Poslsz.columnSum(2), due, 1e-6);
    EXPECT_EQ(lsz.grid1->footerText(0), QStringLiteral("记录数：3"));
    shot(lsz, QStringLiteral("posxs_lsz_tickets"));

    // A cashier who posted nothing lists nothing; the staff filter keeps what the salesperson sold.
    lsz.comAdmin->setCurrentIndex(0);
    lsz.searchTickets();
    EXPECT_EQ(lsz.Q_Poslsz.totalRows(), 3) << "admin is the only cashier";
    // The inserted person has no tickets, since paidSale posts under 1001. FormActivate runs again
    // after the insert so that comUser can offer the new name, and entry 1, the first after the
    // one for everybody, must give an empty list.
    execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_xs) values ('1002','小王',1)"));
    lsz.FormActivate();
    lsz.comUser->setCurrentIndex(1);
    lsz.searchTickets();
    EXPECT_EQ(lsz.Q_Poslsz.totalRows(), 0);

    // The line tab, by member name or ticket number; a preset there leaves the ticket tab's range.
    lsz.tabs->setCurrentIndex(1);
    // Four lines: two from the first sale, one from the second and one from the return. The
    // quantities add up to 2 + 1 - 1 = 2. The person filter just set on the ticket tab does not
    // narrow this one.
    EXPECT_EQ(lsz.Q_Poslsz2.totalRows(), 4);
    EXPECT_DOUBLE_EQ(lsz.Q_Poslsz2.columnSum(8), 2);
    shot(lsz, QStringLiteral("posxs_lsz_lines"));
    Report list;
    // Captures the report that print builds. Its four rows show that printing follows the selected
    // tab.
    lsz.showReport = [&](const Report& r) { list = r; };
    lsz.print();
    EXPECT_EQ(list.data.rows.size(), 4);
    pdf(list, QStringLiteral("posmxb"));
    lsz.tkey->setText(back);
    lsz.search();
    EXPECT_EQ(column(lsz.Q_Poslsz2, QStringLiteral("pos_sl")).toDouble(), -1);
    lsz.range2.menu->menu()->actions().at(1)->trigger();   // yesterday
    EXPECT_EQ(lsz.range2.date1(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(lsz.range1.date1(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // The tickets were posted today, so yesterday's range holds none of them.
    EXPECT_EQ(lsz.Q_Poslsz2.totalRows(), 0);

    // Reprints: a sale and a return each in their layout with the amounts in capitals; a held sale none.
    Report shown;
    // Counts the calls because shown keeps the last report: a ticket that prints nothing would
    // otherwise look like a repeat of the one before.
    int shows = 0;
    auto keep = [&](const Report& r) {
        shown = r;
        ++shows;
    };
    printPos(sale, &lsz, keep);
    ASSERT_EQ(shows, 1);
    EXPECT_EQ(shown.variable(QStringLiteral("sf")), getDxje(QString::number(due, 'f', 2)));
    EXPECT_EQ(shown.data.rows.size(), 2);
    EXPECT_TRUE(QFileInfo(shown.fileName()).fileName() == QLatin1String("posxsd.xml")) << shown.fileName().toStdString();
    printPos(back, &lsz, keep);
    ASSERT_EQ(shows, 2);
    EXPECT_EQ(QFileInfo(shown.fileName()).fileName(), QStringLiteral("posthd.xml"));
    EXPECT_DOUBLE_EQ(shown.data.value(0, QStringLiteral("pos_sl")).toDouble(), -1);
    pdf(shown, QStringLiteral("posthd"));
    EXPECT_FALSE(shown.variable(QStringLiteral("kdrq")).isEmpty());
    // Neither the held sale nor a number starting with RJ leads to a report, so the count stays at
    // the two real reprints.
    printPos(posted.held, &lsz, keep);
    printPos(QStringLiteral("RJ26010110001"), &lsz, keep);
    EXPECT_EQ(shows, 2);

    // The day-end closes the three tickets and their back-office documents, nets the return, then
    // finds nothing left.
    TF_Posxs_Rj rj;
    rj.FormActivate();
    // The answer has to be queued before the click, because the question is asked inside
    // btnRjClick.
    prompt->answers = {Prompt::Answer::Yes};
    rj.btnRjClick();
    ASSERT_EQ(rj.Q_Posrjd.totalRows(), 1);
    // Read from the saved row and then looked for in the question, which proves that the number
    // announced to the user is the one stored.
    const QString number = rj.Q_Posrjd.text(0, QStringLiteral("gl_djh"));
    EXPECT_TRUE(prompt->saw(QStringLiteral("即将生成日结单：\n\n") + number + QStringLiteral("\n\n确定日结吗？")));
    EXPECT_NEAR(rj.Q_Posrjd.number(0, QStringLiteral("rj_je")), due, 1e-6);
    EXPECT_DOUBLE_EQ(rj.Q_Posrjd.number(0, QStringLiteral("rj_sl")), 2);
    shot(rj, QStringLiteral("posxs_rj"));
    // The day-end number is written to the back-office documents as well: two sales in one table
    // and the return in the other. The till's own table keeps one row without a number.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxsd where pos_rjid=?"), {number}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthd where pos_rjid=?"), {number}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxsd where coalesce(pos_rjid,'')=''")), 1) << "the held sale";

    bool opened = false;
    // Runs in place of showing the detail window, while showDetail is still executing. The opened
    // flag catches the case where the callback is not reached and its checks would silently be
    // skipped.
    rj.runDetail = [&](TF_Posxs_Rjmx& d) {
        opened = true;
        EXPECT_EQ(d.Q_Posrjmx1.totalRows(), 2);
        // 维生素C: sold twice, one returned, so its day-end line is 1 and the detail shows all three.
        int vc = d.Q_Posrjmx1.text(0, QStringLiteral("g_sn")) == QLatin1String("10000002") ? 0 : 1;
        // showLine works on the grid's current row, so the goods line is selected first.
        d.grid1->view()->setCurrentIndex(d.Q_Posrjmx1.index(vc, 0));
        d.showLine();
        EXPECT_EQ(d.labGoods->text(), QStringLiteral("维生素C片 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(d.Q_Posrjmx2.totalRows(), 3);
        EXPECT_DOUBLE_EQ(d.Q_Posrjmx2.columnSum(6), 1);
        Report printed;
        d.showReport = [&](const Report& r) { printed = r; };
        // Prints the lower list, the tickets of the selected goods: three rows, where the list of
        // goods has two.
        d.print(1);
        EXPECT_EQ(printed.variable(QStringLiteral("title")), QStringLiteral("商品“") + d.labGoods->text() + QStringLiteral("”销售单据明细表"));
        EXPECT_EQ(printed.data.rows.size(), 3);
        pdf(printed, QStringLiteral("posrjmx2"));
        shot(d, QStringLiteral("posxs_rjmx"));
    };
    rj.showDetail();
    EXPECT_TRUE(opened);

    // Drops the earlier question so that texts() holds just what the second click says.
    prompt->clear();
    rj.btnRjClick();
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("系统中没有新的POS销售，不能进行日结！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_rjd")), 1);
}

// The statistics windows over the same tickets: goods totals and their detail, the ranking with
// its chart, the takings, and the member purchases (none: the tickets have no member).
TEST_F(PosReportWindowTest, StatisticsWindowsAgreeWithTheTickets)
{
    const Posted posted = post();
    Report shown;
    auto keep = [&](const Report& r) { shown = r; };

    TF_Posxs_Tj tj;
    tj.showReport = keep;
    tj.FormActivate();
    // The goods number order is relied on below: row 1 is the item that was sold twice and
    // returned once.
    EXPECT_EQ(column(tj.Q_Postj, QStringLiteral("g_sn")), QStringLiteral("10000001 10000002"));
    EXPECT_EQ(column(tj.Q_Postj, QStringLiteral("sl")).split(' ').last().toDouble(), 1) << "sold twice, returned once";
    EXPECT_NEAR(tj.Q_Postj.columnSum(3), posted.due, 1e-6);
    // Selects the goods whose detail showDetail opens. Its three lines are two sales and one
    // return, with a net quantity of 1.
    tj.grid->view()->setCurrentIndex(tj.Q_Postj.index(1, 0));
    bool detailed = false;
    tj.runDetail = [&](TF_Posxs_Tjmx& d) {
        detailed = true;
        EXPECT_EQ(d.labName->text(), QStringLiteral("维生素C片"));
        EXPECT_EQ(d.Q_Postjmx.totalRows(), 3);
        EXPECT_DOUBLE_EQ(d.Q_Postjmx.columnSum(5), 1);
    };
    tj.showDetail();
    EXPECT_TRUE(detailed);
    tj.print();
    EXPECT_EQ(shown.data.rows.size(), 2);
    shot(tj, QStringLiteral("posxs_tj"));
    pdf(shown, QStringLiteral("postj"));
    EXPECT_EQ(shown.variable(QStringLiteral("date1")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-01")));

    TF_Posxs_Ph ph;
    ph.FormActivate();
    EXPECT_EQ(column(ph.Q_Posxsph1, QStringLiteral("g_sn")), QStringLiteral("10000001 10000002"));
    EXPECT_NEAR(ph.Q_Posxsph1.columnSum(3), posted.due, 1e-6);
    ph.pages[TF_Posxs_Ph::Goods].pie->click();
    // Reads the points the chart really shows. The two slices add up to the net takings, so the
    // pie is drawn by money and not by quantity.
    const QList<ChartPoint> points = chartShownPoints(ph.chartOf(TF_Posxs_Ph::Goods));
    EXPECT_EQ(chartKind(ph.chartOf(TF_Posxs_Ph::Goods)), ChartSetup::Pie);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(1).label, QStringLiteral("维生素C片"));
    EXPECT_NEAR(points.at(0).value + points.at(1).value, posted.due, 1e-6);
    ph.pages[TF_Posxs_Ph::Goods].inner->setCurrentIndex(1);
    shot(ph, QStringLiteral("posxs_ph_pie"));
    ph.pages[TF_Posxs_Ph::Goods].bar->click();
    EXPECT_EQ(chartKind(ph.chartOf(TF_Posxs_Ph::Goods)), ChartSetup::Bar);
    shot(ph, QStringLiteral("posxs_ph_bar"));
    ph.tabs->setCurrentIndex(TF_Posxs_Ph::Cashier);
    EXPECT_EQ(column(ph.Q_Posxsph2, QStringLiteral("a_name")), QStringLiteral("admin"));
    // In the ranking the last month ends yesterday; the other tabs keep their range.
    PosRange& r = ph.pages[TF_Posxs_Ph::Cashier].range;
    // Each tab has its own range: the preset changes the cashier tab, while the goods tab still
    // ends today. Today's tickets then fall outside the cashier tab's range and its list is empty.
    r.menu->menu()->actions().at(5)->trigger();
    EXPECT_EQ(r.date2(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(ph.pages[TF_Posxs_Ph::Goods].range.date2(), QDate::currentDate());
    EXPECT_EQ(ph.Q_Posxsph2.totalRows(), 0);

    TF_Posxs_Sytj sytj;
    sytj.FormActivate();
    // The bounds carry times, so the last day counts up to 23:59:59 and tickets posted today are
    // included.
    EXPECT_EQ(sytj.from(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-01 00:00:00")));
    EXPECT_EQ(sytj.to(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 23:59:59")));
    EXPECT_EQ(column(sytj.Q_Possytj, QStringLiteral("a_name")), QStringLiteral("admin"));
    EXPECT_NEAR(sytj.Q_Possytj.number(0, QStringLiteral("sfje")), posted.due, 1e-6);
    // Activation already shows the tickets of the first cashier; no row is selected here
    // beforehand.
    EXPECT_EQ(sytj.labName->text(), QStringLiteral("admin"));
    EXPECT_EQ(sytj.Q_Possytj1.totalRows(), 3);
    shot(sytj, QStringLiteral("posxs_sytj"));

    TF_Posxs_Hy hy;
    hy.FormActivate();
    EXPECT_EQ(hy.Q_Hyxftj.totalRows(), 0);
    hy.setKind(QStringLiteral("XT"));
    hy.FormActivate();
    EXPECT_EQ(hy.kind(), QStringLiteral("XT")) << "the kind outlives a reopening";
}

// The drawer keeps what a ticket came to less the other tenders: the journal, the cashier's takings
// and the handover show that as 现金 with the change beside it, however the ticket was paid.
TEST_F(PosReportWindowTest, TheTillReportsCountTheCashKeptNotTheCashHandedOver)
{
    // One timestamp serves both as the sale time of the inserted rows and as the time given to
    // posHandover, so the tickets belong to the shift that starts at midnight.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const PosShiftStart start{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")), 0};
    const struct {
        const char* djh;
        double yfje, xj, czk, djq, zlje;  // as the till stores them
        // kept is the amount due less card and voucher, and change is the cash handed over less
        // kept. For the second ticket that is 30 - 20 = 10 kept and 20 - 10 = 10 change. For the
        // third it is 12 - 12 = 0 kept, so the stored 38 must not appear as change.
        double kept, change;
    } tickets[] = {
        {"XS00000000001", 15, 50, 0, 0, 35, 15, 35},   // 15 paid with 50
        {"XS00000000002", 30, 20, 0, 20, 10, 10, 10},  // 20 cash and a voucher of 20
        {"XS00000000003", 12, 0, 12, 0, 38, 0, 0},     // a card balance of 50 typed, the due charged
        {"XT00000000004", -8, -8, 0, 0, 0, -8, 0},     // a return paid out in cash
    };
    // Rows are inserted directly so that the stored tenders are exactly those of the table above,
    // including combinations that paidSale does not produce.
    for (const auto& t : tickets)
        insertRow(QStringLiteral("jxc_posxsd"),
                  {{"gl_djh", t.djh}, {"pos_xsrq", now}, {"a_name", "admin"}, {"u_sn", "1001"}, {"pos_note", ""}, {"pos_yfje", t.yfje},
                   {"pos_sfje", t.yfje}, {"pos_xj", t.xj}, {"pos_czk", t.czk}, {"pos_yhk", 0}, {"pos_djq", t.djq}, {"pos_zlje", t.zlje}});

    TF_Posxs_Lsz lsz;
    lsz.FormActivate();
    TF_Posxs_Sytj sytj;
    sytj.FormActivate();
    // Both models use the same field names, so one loop checks the journal and the cashier's
    // ticket list.
    for (StatModel* m : {&lsz.Q_Poslsz, &sytj.Q_Possytj1}) {
        ASSERT_EQ(m->totalRows(), 4);
        for (int r = 0; r < 4; ++r) {
            const QString djh = m->text(r, QStringLiteral("gl_djh"));
            // Looks the ticket up by number, which keeps the check independent of row order. The
            // assertion after it guards the dereferences that follow.
            const auto* t = std::find_if(std::begin(tickets), std::end(tickets), [&](const auto& x) { return djh == QLatin1String(x.djh); });
            ASSERT_NE(t, std::end(tickets)) << djh.toStdString();
            EXPECT_NEAR(m->number(r, QStringLiteral("pos_xj")), t->kept, 1e-6) << t->djh;
            EXPECT_NEAR(m->number(r, QStringLiteral("pos_zlje")), t->change, 1e-6) << t->djh;
        }
        // The column is found by name, so the check does not depend on its position in either
        // model. Here the return counts, giving 17, while the handover below leaves it out and
        // expects 25.
        EXPECT_NEAR(m->columnSum(m->record().indexOf(QStringLiteral("pos_xj"))), 15 + 10 + 0 - 8, 1e-6);
    }
    EXPECT_EQ(lsz.grid1->view()->model()->headerData(lsz.Q_Poslsz.record().indexOf(QStringLiteral("pos_zlje")), Qt::Horizontal).toString(),
              QStringLiteral("找零"));
    Report printed;
    lsz.showReport = [&](const Report& r) { printed = r; };
    lsz.print();
    ASSERT_EQ(printed.data.rows.size(), 4);
    EXPECT_TRUE(printed.data.columns.contains(QStringLiteral("pos_zlje")));

    // The handover counts the sales' cash the same way; the return is its own figure.
    EXPECT_NEAR(posHandover(start, QStringLiteral("admin"), now).xj, 15 + 10 + 0, 1e-6);
}

// The cash entry dialog refuses 0 and stays, asks with the number, then the list shows the entry.
TEST_F(PosReportWindowTest, CashEntryFromTheBackOfficeIsListed)
{
    members::TF_Posxs_Crk crk;
    crk.FormActivate();
    EXPECT_EQ(crk.Q_Poscrk.totalRows(), 0);
    int opened = 0;
    // Acts as the user of the entry dialog while addEntry waits. The amount is still untouched at
    // the first click, so that click must be refused.
    crk.runAdd = [&](members::TF_Posxs_Crk_Add& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("出款"));
        EXPECT_EQ(d.comAdmin->currentText(), QStringLiteral("admin"));
        EXPECT_FALSE(d.btnOKClick());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("金额不能为0，请重新输入！"));
        d.tje->setText(QStringLiteral("20"));
        // Two answers for the two clicks that follow: No leaves the dialog open with nothing
        // accepted, Yes completes the entry.
        prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
        EXPECT_FALSE(d.btnOKClick());
        EXPECT_EQ(prompt->last()->text, QStringLiteral("您确认生成出款单 ") + d.gldjh->text() + QStringLiteral(" 吗？"));
        EXPECT_TRUE(d.btnOKClick());
    };
    crk.addEntry(QStringLiteral("c"));
    EXPECT_EQ(opened, 1);
    // One row of 20 shows that the refused click and the one answered No stored nothing, and that
    // the list was reloaded without a search from the test.
    ASSERT_EQ(crk.Q_Poscrk.totalRows(), 1);
    EXPECT_DOUBLE_EQ(crk.Q_Poscrk.number(0, QStringLiteral("ckje")), 20);
    EXPECT_EQ(crk.Q_Poscrk.text(0, QStringLiteral("a_name2")), QStringLiteral("admin"));
    shot(crk, QStringLiteral("posxs_crk"));
}

}  // namespace
