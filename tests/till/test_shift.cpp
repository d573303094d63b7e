#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "sales/salesrules.h"
#include "sales/xsthrules.h"
#include "members/posreportrules.h"
#include "core/db/stationhold.h"
#include "platform/sqldialect_runtime.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/poscrk.h"
#include "till/pospay.h"
#include "till/posreturn.h"
#include "till/posshift.h"
#include "till/posxs_fk.h"
#include "till/posxs_hb.h"
#include "till/posxs_selehy.h"
#include "till/posxs_xsws.h"

namespace {

QString moment(int secondsFromNow)
{
    return QDateTime::currentDateTime().addSecs(secondsFromNow).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QAction* menuItem(TF_PosMainForm& s, const char* text)
{
    for (QAction* a : s.PopupMenu_Set->actions())
        if (a->text() == QString::fromUtf8(text))
            return a;
    return nullptr;
}

class TillShiftTest : public TillTest {
protected:
    // A sale booked through the fixture, its due kept.
    QString sellKept(const QString& barcode, double qty, const std::function<void(PosPayment&)>& tender, const QString& card = {})
    {
        double due = 0;
        const QString djh = sell(barcode, qty, [&](PosPayment& p) {
            due = p.due;
            tender(p);
        }, card);
        dues[djh] = due;
        return djh;
    }
    static void rawTicket(const char* djh, const QString& at, const char* cashier, double yfje, const char* note = "")
    {
        insertRow(QStringLiteral("jxc_posxsd"), {{"gl_djh", djh}, {"pos_xsrq", at}, {"a_name", cashier}, {"pos_note", note},
                                                 {"pos_yfje", yfje}, {"pos_sfje", yfje}, {"pos_xj", yfje}, {"pos_zffs", 1}});
    }

    // A shift's day: before it began, a cash entry and a ticket; during it, four sales paid in every
    // way (one a member's stored value above the due), a return, cash in and out, and what must
    // stay out: a held sale, another cashier's ticket and cash entry.
    PosShiftStart aDay()
    {
        EXPECT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("500"), QStringLiteral("admin")).refusal, QString());
        rawTicket("XS00000000001", moment(-60), "admin", 99);
        const PosShiftStart start = posShiftStartNow();
        // 2 × 8.80 paid with 20 in cash: 2.40 change.
        cashSale = sellKept(QStringLiteral("6901002"), 2, [](PosPayment& p) {
            p.amount = 20;
            p.zlje = 20 - p.due;
        });
        // 12.50 by bank card.
        sellKept(QStringLiteral("6901001"), 1, [](PosPayment& p) { p.zffs = kTenderBank; });
        // 5 × 8.80 split: 30 cash and a voucher of 20, 6 change in cash.
        sellKept(QStringLiteral("6901002"), 5, [](PosPayment& p) {
            p.zffs = kTenderSplit;
            p.xj = 30;
            p.djq = 20;
            p.zlje = 50 - p.due;
        });
        // The whole balance of 50 typed for a smaller due: the card is charged the due, no cash moves.
        memberSale = sellKept(QStringLiteral("6901002"), 1, [](PosPayment& p) {
            p.zffs = kTenderCard;
            p.amount = 50;
            p.zlje = 50 - p.due;
        }, QStringLiteral("HY100001"));
        // One of the two cash-sale pieces comes back.
        QString no = newReturnNumber(tillMark);
        EXPECT_EQ(copyReturnLines(no, findReturnSale(cashSale), tillMark), 1);
        EXPECT_EQ(changeReturnQuantity(getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=?"), {no}).toInt(), QStringLiteral("1"), tillMark),
                  QString());
        EXPECT_EQ(postPosReturn(no, findReturnSale(cashSale), proposedRefund(no, tillMark), tillMark).refusal, QString());
        EXPECT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("100"), QStringLiteral("admin")).refusal, QString());
        EXPECT_EQ(saveCashEntry(PosCashKind::Out, QStringLiteral("30"), QStringLiteral("admin")).refusal, QString());
        rawTicket("XS00000000002", moment(0), "admin", 55, "gd");
        rawTicket("XS00000000003", moment(0), "王五", 77);
        insertRow(QStringLiteral("jxc_crk"), {{"gl_djh", "RK00000000009"}, {"crk_rq", moment(0).left(10)}, {"crk_flag", "r"},
                                              {"crk_je", 999}, {"a_name", "王五"}});
        return start;
    }

    std::map<QString, double> dues;
    QString cashSale, memberSale;
};

// The handover's sums against a day: only the cashier's tickets and entries since the shift
// began; cash is what stayed in the drawer; returns count negative and lower what is due, which
// is the drawer's cash (before, the card, bank card and voucher parts were counted as handed over).
TEST_F(TillShiftTest, TheHandoverSumsTheCashiersShift)
{
    const PosShiftStart start = aDay();
    const double memberDue = dues[memberSale];
    ASSERT_GT(memberDue, 0);
    ASSERT_LT(memberDue, 50);
    const PosHandover h = posHandover(start, QStringLiteral("admin"), moment(60));
    const double sales = 17.6 + 12.5 + 44 + memberDue;
    const struct {
        const char* what;
        double got, expected;
    } figures[] = {
        {"销售金额", h.xsje, sales},
        {"现金金额", h.xj, 17.6 + 24},
        {"储值卡额", h.czk, memberDue},
        {"信用卡额", h.yhk, 12.5},
        {"代金券额", h.djq, 20},
        {"退货金额", h.thje, -8.8},
        {"入款金额", h.rkje, 100},
        {"已出款额", h.ckje, 30},
        {"应出款额", h.ycke(), 100 - 8.8 + 17.6 + 24 - 30},
    };
    for (const auto& f : figures)
        EXPECT_NEAR(f.got, f.expected, 1e-6) << f.what;

    // The window shows the same figures as texts.
    TF_Posxs_Hb hb;
    hb.shift = start;
    hb.FormActivate();
    EXPECT_EQ(hb.dbsj->text(), start.time);
    EXPECT_EQ(hb.syy->text(), QStringLiteral("admin"));
    EXPECT_EQ(hb.amounts.value(QStringLiteral("thje"))->text(), QStringLiteral("-8.80元"));
    EXPECT_EQ(hb.amounts.value(QStringLiteral("xj"))->text(), QStringLiteral("41.60元"));
    EXPECT_EQ(hb.amounts.value(QStringLiteral("ycke"))->text(), QStringLiteral("102.80元"));
    shot(hb, "till-handover");

    // A shift with nothing in it shows 0元 everywhere.
    hb.shift = posShiftStartNow();
    hb.shift.time = moment(3600);
    hb.FormActivate();
    for (QLabel* l : hb.amounts)
        EXPECT_EQ(l->text(), QStringLiteral("0元")) << l->objectName().toStdString();
}

// One till: the manager's 出款 and 入款 recorded in the back office for the cashier went through its
// drawer, so 应出款额 is what the drawer holds; they are still listed as 后台录入.
// What the back office does with a till document after the counter took it (taken back and
// approved unchanged, a line changed, deleted) moves none of the till's figures: the slip's
// 应出款额 stays the drawer, and the takings, goods statistics and day-end agree with it, a
// cashier's lowering of a refund included.
TEST_F(TillShiftTest, ABackOfficeChangeOfATillDocumentLeavesTheDrawer)
{
    enum class Doc { Ticket, Return, LoweredReturn };
    enum class Change { Unchanged, LineChanged, Deleted };
    for (const Doc doc : {Doc::Ticket, Doc::Return, Doc::LoweredReturn})
        for (const Change change : {Change::Unchanged, Change::LineChanged, Change::Deleted}) {
            SCOPED_TRACE(int(doc) * 10 + int(change));
            for (const char* t : {"jxc_posxsd", "jxc_posxssp", "jxc_rjd", "jxc_rjsp"})
                execSql(QStringLiteral("delete from ") + QLatin1String(t));
            const PosShiftStart shift = posShiftStartNow();
            // 12.50 + 8.80 in cash.
            const QString ticket = sell({{QStringLiteral("6901001"), 1}, {QStringLiteral("6901002"), 1}});
            double drawer = 21.3;
            QString target = ticket;
            if (doc != Doc::Ticket) {
                QString no = newReturnNumber(tillMark);
                ASSERT_EQ(copyReturnLines(no, findReturnSale(ticket), tillMark), 2);
                const QString proposed = proposedRefund(no, tillMark);
                const double refund = proposed.toDouble() - (doc == Doc::LoweredReturn ? 3.8 : 0);
                const PosReturnResult r = postPosReturn(no, findReturnSale(ticket), QString::number(refund, 'f', 2), tillMark);
                ASSERT_EQ(r.refusal, QString());
                target = r.djh;
                drawer -= refund;
            }
            const DocKind& kind = doc == Doc::Ticket ? spxsKind() : xsthKind();
            ASSERT_EQ(unapproveDocument(kind, target, {.answeredAll = true}).result, DocResult::Done);
            const QString lines = doc == Doc::Ticket ? QStringLiteral("select id from jxc_lsxssp where gl_djh=? and g_sn<>'00000000' order by id")
                                                     : QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn<>'00000000' order by id");
            QList<qint64> ids;
            QSqlQuery& q = openSelect(lines, {target});
            while (q.next())
                ids << q.value(0).toLongLong();
            q.finish();
            ASSERT_EQ(ids.size(), 2);
            const auto dropLine = [&](qint64 id) {
                doc == Doc::Ticket ? deleteSalePendingLine(id, target) : deleteXsthPendingLine(id, target);
            };
            if (change != Change::Unchanged)
                dropLine(ids.takeFirst());
            if (change == Change::Deleted)
                dropLine(ids.takeFirst());
            if (change != Change::Deleted)
                EXPECT_EQ(approveAllDocuments(kind, {target}, [](const QString&) { return true; }).approved, 1);
            else
                EXPECT_EQ(count(QStringLiteral("select count(*) from ") + kind.header + QStringLiteral(" where ") + kind.number + QStringLiteral("=?"),
                                {target}),
                          0);

            const PosHandover h = posHandover(shift, QStringLiteral("admin"), moment(60));
            EXPECT_NEAR(h.ycke(), drawer, 1e-6) << "应出款额";
            const auto sum = [](const PagedSelect& s, const char* column) {
                QSqlQuery& r = openSelect(QStringLiteral("select coalesce(sum(%1),0) from (").arg(QLatin1String(column)) + s.select + s.where
                                              + QStringLiteral(") t"),
                                          s.params);
                r.next();
                const double v = r.value(0).toDouble();
                r.finish();
                return v;
            };
            EXPECT_NEAR(sum(posSytjQuery(moment(-60), moment(60), QStringLiteral("admin")), "yfje"), drawer, 1e-6) << "收款统计";
            EXPECT_NEAR(sum(posTjQuery(QDate::currentDate(), QDate::currentDate(), {}), "zje"), drawer, 1e-6) << "商品统计";
            const PosRjResult rj = postPosRj({});
            ASSERT_EQ(rj.refusal, QString());
            EXPECT_NEAR(getSqlValue(QStringLiteral("select rj_je from jxc_rjd where gl_djh=?"), {rj.djh}).toDouble(), drawer, 1e-6) << "收银员日结";
            posShiftHandedOver(shift);
        }
}

TEST_F(TillShiftTest, TheBackOfficesEntriesCountInTheDrawerOfTheCashiersOnlyTill)
{
    const PosShiftStart start = posShiftStartNow();
    ASSERT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("500"), QStringLiteral("admin")).refusal, QString());
    sell(QStringLiteral("6901001"), 2);
    ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("300"), QStringLiteral("admin")).refusal, QString());
    ASSERT_EQ(savePosCrk(QStringLiteral("r"), {}, QStringLiteral("20"), QStringLiteral("admin")).refusal, QString());
    const PosHandover h = posHandover(start, QStringLiteral("admin"), moment(60));
    const double drawer = 500 + 25 - 300 + 20;
    EXPECT_NEAR(h.ycke(), drawer, 1e-6);
    EXPECT_NEAR(h.rkje, 500, 1e-6);
    EXPECT_NEAR(h.ckje, 0, 1e-6);
    EXPECT_NEAR(h.htck, 300, 1e-6);
    EXPECT_NEAR(h.htrk, 20, 1e-6);
    EXPECT_EQ(handoverBackOfficeNote(h), QStringLiteral("后台录入已计入应出款额"));
}

// From the sale screen: refused while the sale has lines; 取消交班 changes nothing; 确定交班 with
// F2 and F5 prints the receipt, ends the shift and asks the exit question, and a cashier who stays
// begins a fresh shift, which lists none of the back office's entries the handover counted.
TEST_F(TillShiftTest, TheHandoverEndsTheShiftThroughTheScreensCloseQuestions)
{
    TF_PosMainForm& s = screen();
    s.setFilterGoods(QStringLiteral("6901002"));
    QStringList opened;
    s.runModal = [&](QDialog& d) { opened << QLatin1String(d.metaObject()->className()); };
    ASSERT_NE(menuItem(s, "交班小票(&J)"), nullptr);
    menuItem(s, "交班小票(&J)")->trigger();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("系统处于销售状态，不能换班！"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp")), 1) << "the sale stays";

    s.delAllRec();  // answered Yes by the scripted prompt
    ASSERT_FALSE(s.hasLines());
    const PosShiftStart before = s.shift();
    EXPECT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("100"), QStringLiteral("admin")).refusal, QString());
    ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("40"), QStringLiteral("admin")).refusal, QString());

    // A key of the key table opens it as the menu does; Esc cancels.
    ASSERT_TRUE(assignFunctionKey(QStringLiteral("交班小票"), 123).refusal.isEmpty());
    s.loadKey();
    s.runModal = [&](QDialog& d) {
        auto* hb = dynamic_cast<TF_Posxs_Hb*>(&d);
        ASSERT_NE(hb, nullptr);
        hb->FormActivate();
        EXPECT_EQ(hb->amounts.value(QStringLiteral("rkje"))->text(), QStringLiteral("100.00元"));
        QTest::keyClick(hb, Qt::Key_Escape);
    };
    EXPECT_TRUE(s.FormKeyDown(123));
    EXPECT_EQ(s.shift().time, before.time);

    std::vector<Report> printed;
    s.runModal = [&](QDialog& d) {
        auto* hb = dynamic_cast<TF_Posxs_Hb*>(&d);
        ASSERT_NE(hb, nullptr);
        hb->printHb = [&](const Report& r, QString*) {
            printed.push_back(r);
            return true;
        };
        hb->FormActivate();
        EXPECT_TRUE(hb->chkPrint->isChecked());
        QTest::keyClick(hb, Qt::Key_F2);
        EXPECT_FALSE(hb->chkPrint->isChecked());
        QTest::keyClick(hb, Qt::Key_F2);
        EXPECT_TRUE(hb->chkPrint->isChecked());
        // Taken out while the slip shows: not on it, so the next shift's.
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("7"), QStringLiteral("admin")).refusal, QString());
        QTest::keyClick(hb, Qt::Key_F5);
    };
    prompt->answers = {Prompt::Answer::No};
    const int logged = count(QStringLiteral("select count(*) from jxc_log where log_note='退出POS系统'"));
    s.openHandover();
    EXPECT_EQ(prompt->last()->text, QStringLiteral("是否要退出POS系统？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_log where log_note='退出POS系统'")), logged) << "answered No: the till stays";
    ASSERT_EQ(printed.size(), 1u);
    const Report& r = printed.front();
    EXPECT_EQ(r.title, QStringLiteral("交班小票(POS)"));
    EXPECT_EQ(r.variable(QStringLiteral("a_name")), QStringLiteral("admin"));
    EXPECT_EQ(r.variable(QStringLiteral("dbsj")), before.time);
    EXPECT_EQ(r.variable(QStringLiteral("rkje")), QStringLiteral("100.00元"));
    EXPECT_EQ(r.variable(QStringLiteral("ycke")), QStringLiteral("60.00元"));
    EXPECT_EQ(r.variable(QStringLiteral("htck")), QStringLiteral("40.00元"));
    EXPECT_EQ(r.variable(QStringLiteral("xsje")), QStringLiteral("0元"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hb.pdf"));
    ASSERT_TRUE(ReportOutput::toPdf(r, file));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("交班小票(POS)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("100.00元"))) << out.toStdString();
    pdf(r, QStringLiteral("till-handover"));

    // The next shift begins after the entries of the one handed over.
    EXPECT_GT(s.shift().lastCashEntry, before.lastCashEntry);
    const PosHandover next = posHandover(s.shift(), QStringLiteral("admin"), moment(60));
    EXPECT_NEAR(next.rkje, 0, 1e-9);
    EXPECT_NEAR(next.htck, 7, 1e-9);
    // The printed slip's 出款 stays in its drawer.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_crk where crk_je=40 and crk_shift=?"), {before.id}), 1);

    // Handed over and answered Yes: the program ends, logged.
    s.runModal = [&](QDialog& d) {
        auto* hb = dynamic_cast<TF_Posxs_Hb*>(&d);
        hb->FormActivate();
        hb->chkPrint->setChecked(false);
        hb->btnOK->click();
    };
    prompt->answers = {Prompt::Answer::Yes};
    s.openHandover();
    EXPECT_EQ(printed.size(), 1u) << "not ticked: nothing printed";
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_log where log_note='退出POS系统'")), logged + 1);
}

// A till held up 30 s (its beat late, the machine suspended), or stamping its hold by a clock 30 s
// apart from the back office's, sells on: the back office's 出款, naming it or none, written while it
// looked gone and after it beat again, all came out of its drawer. Its slip lists each once and
// counts it in 应出款额, which is the drawer; the slip after it lists none of them again.
TEST_F(TillShiftTest, ATillHeldUpOrOnAnotherClockKeepsItsShift)
{
    qint64 clockMs = 0;  // the back office's own clock
    StationHold::setWatchClock([&] { return clockMs; });
    StationHold::setTiming(0, 0, 0);
    const struct {
        const char* what;
        int pausedSeconds;  // the till's beat held up
        int clockOff;       // the till's clock against the back office's
    } cases[] = {
        {"beat held 30 s", 30, 0},
        {"its clock 30 s behind", 0, -30},
        {"its clock 30 s ahead", 0, 30},
    };
    const QString seen = QStringLiteral("update jxc_station set st_seen=") + SqlDialect::nowSecondsSql(module->engine())
                         + QStringLiteral("+?,st_beats=coalesce(st_beats,0)+? where st_program='tillvel' and st_mark=1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"jxc_crk", "jxc_posshift", "jxc_posxsd", "jxc_posxssp"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        form.reset();
        holdTill(1);
        const PosShiftStart start = screen().shift();
        ASSERT_EQ(start.station, 1);
        ASSERT_EQ(saveCashEntry(PosCashKind::In, QStringLiteral("500"), QStringLiteral("admin")).refusal, QString());
        sell(QStringLiteral("6901001"), 2);
        // The back office has the window open; the till beats every 5 s by its clock, or is held up.
        EXPECT_EQ(posCashierTills(QStringLiteral("admin"), QDate::currentDate()).size(), 1);
        const auto pass = [&](int seconds, bool beating) {
            for (int t = 0; t < seconds; t += 5) {
                clockMs += 5000;
                execSql(seen, {beating ? c.clockOff : c.clockOff - t - 5, beating ? 1 : 0});
            }
        };
        pass(c.pausedSeconds > 0 ? c.pausedSeconds : 30, c.pausedSeconds == 0);
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("40"), QStringLiteral("admin")).refusal, QString());
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("30"), QStringLiteral("admin"), 1).refusal, QString());
        pass(10, true);
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("20"), QStringLiteral("admin")).refusal, QString());
        ASSERT_EQ(savePosCrk(QStringLiteral("c"), {}, QStringLiteral("10"), QStringLiteral("admin"), 1).refusal, QString());
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posshift where id=? and sh_last is null"), {start.id}), 1)
            << "its shift is open again";

        const PosHandover first = posHandover(form->shift(), QStringLiteral("admin"), moment(60));
        const double drawer = 500 + 25 - 40 - 30 - 20 - 10;
        EXPECT_NEAR(first.ycke(), drawer, 1e-6);
        EXPECT_NEAR(first.htck, 100, 1e-6);
        EXPECT_NEAR(first.htckDrawer, 100, 1e-6);
        EXPECT_EQ(handoverBackOfficeNote(first), QStringLiteral("后台录入已计入应出款额"));
        posShiftHandedOver(form->shift());
        const PosHandover second = posHandover(posShiftStartNow(), QStringLiteral("admin"), moment(60));
        // Tickets count by the second they were sold, so the sale of this same second may show on
        // both slips; the back office's entries must not.
        EXPECT_NEAR(second.htck, 0, 1e-6);
        EXPECT_NEAR(second.htckDrawer, 0, 1e-6);
        EXPECT_NEAR(second.ckje, 0, 1e-6);
        // The back office lists each in the till's drawer.
        const PagedSelect listed = posCrkQuery(QDate::currentDate(), QDate::currentDate(), QStringLiteral("admin"));
        QSqlQuery& q = openSelect(listed.select + listed.where, listed.params);
        while (q.next())
            EXPECT_EQ(q.value(QStringLiteral("syt")).toString(), QStringLiteral("1")) << q.value(0).toString().toStdString();
        q.finish();
    }
    StationHold::setWatchClock({});
}

// A till killed with a sale open and started again on its station opens on that sale, its two lines
// under its number, and posts it; lines an older session left under another number go, noted in
// the log, so no open line is left that no till shows.
TEST_F(TillShiftTest, ATillStartedAgainShowsTheSaleItsKilledSessionLeft)
{
    TF_PosMainForm& killed = screen();
    killed.setFilterGoods(QStringLiteral("6901001"));
    killed.setFilterGoods(QStringLiteral("6901002"));
    const QString number = killed.gldjh->text();
    ASSERT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?"), {number}), 2);
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS00000000077"}, {"g_sn", "10000002"}, {"ls_sl", 1}, {"ls_dj", 8.8},
                                             {"ls_zje", 8.8}, {"a_name", "admin"}, {"id2", -77}, {"a_station", stationMark()}});
    // Another cashier's and another station's open lines are not this till's.
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS00000000078"}, {"g_sn", "10000002"}, {"ls_sl", 1}, {"a_name", "王五"},
                                             {"id2", -78}, {"a_station", stationMark()}});
    insertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", "XS00000000079"}, {"g_sn", "10000002"}, {"ls_sl", 1}, {"a_name", "admin"},
                                             {"id2", -79}, {"a_station", stationMark() + 1}});
    form.reset();  // killed: none of its close questions run

    TF_PosMainForm& again = screen();
    EXPECT_EQ(again.gldjh->text(), number);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and id2=?"), {number, again.sale().mark}), 2);
    EXPECT_TRUE(again.hasLines());
    EXPECT_NEAR(posTotal(again.sale()).toDouble(), 12.5 + 8.8, 1e-6);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh='XS00000000077'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_log where log_note like ?"), {QStringLiteral("%XS00000000077%")}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh in ('XS00000000078','XS00000000079')")), 2);
    PosPayment p;
    p.djh = again.gldjh->text();
    p.mark = again.sale().mark;
    p.ckSn = QStringLiteral("100001");
    p.uSn = QStringLiteral("1001");
    p.due = posTotal(again.sale()).toDouble();
    p.amount = p.due;
    const PosPostResult posted = postPosSale(p);
    ASSERT_TRUE(posted.posted) << posted.refusal.toStdString();
    EXPECT_EQ(posted.djh, number);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_posxssp where gl_djh=?"), {number}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where a_name='admin' and a_station=? and id2<0"), {stationMark()}), 0);
}

// A till killed and started again, paid as its screen then asks, by the clerk's arithmetic: killed
// after a paid ticket (2 × 8.80) with two lines open (12.50 + 8.80), then with a member's two lines
// (0.9: 11.25 + 7.92) and a return of the ticket copied. Each start opens on the lines at their
// total with the member they had, the payment asks that and books no 优惠, the member's ticket is
// a visit paid from the card's stored value (the tender a member with a balance starts on), the
// copied return is gone, and the one shift's slip holds every ticket.
TEST_F(TillShiftTest, ATillStartedAgainIsPaidWhatItsKilledSessionsLinesComeTo)
{
    TF_PosMainForm& first = screen();
    const PosShiftStart shift = first.shift();
    const QString ticket = sell(QStringLiteral("6901002"), 2);
    first.setFilterGoods(QStringLiteral("6901001"));
    first.setFilterGoods(QStringLiteral("6901002"));
    form.reset();  // killed

    const auto card = [](const char* column) {
        return getSqlValue(QStringLiteral("select %1 from jxc_hyxx where hy_bh='HY100001'").arg(QLatin1String(column))).toDouble();
    };
    const double visits = card("hy_cs"), balance = card("hy_zhje");
    const struct {
        const char* what;
        const char* card;
        const char* due;
        double cash, stored, visits;
    } restarts[] = {{"two lines open", "", "21.30", 21.30, 0, 0}, {"a member's two lines open, a return copied", "HY100001", "19.17", 0, 19.17, 1}};
    for (const auto& r : restarts) {
        SCOPED_TRACE(r.what);
        TF_PosMainForm& again = screen();
        EXPECT_EQ(again.shift().id, shift.id) << "the killed session's shift goes on";
        EXPECT_EQ(again.hy_bh->text(), QLatin1String(r.card));
        EXPECT_NEAR(again.hjje->text().toDouble(), QString::fromLatin1(r.due).toDouble(), 1e-9);
        QString asked, paid;
        again.runFk = [&](TF_Posxs_Fk& fk) {
            fk.printXp = [](const QString&, int, QString*) { return true; };
            fk.FormActivate();
            asked = fk.yfje->text();
            fk.tfkje->setText(asked);
            QTest::keyClick(&fk, Qt::Key_F5);
            paid = fk.paid().djh;
        };
        EXPECT_TRUE(again.FormKeyDown(187));  // 付款结账 "="
        EXPECT_EQ(asked, QLatin1String(r.due));
        ASSERT_FALSE(paid.isEmpty());
        EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_sfje from jxc_posxsd where gl_djh=?"), {paid}).toDouble(), asked.toDouble(), 1e-9);
        EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_xj from jxc_posxsd where gl_djh=?"), {paid}).toDouble(), r.cash, 1e-9);
        EXPECT_NEAR(getSqlValue(QStringLiteral("select pos_czk from jxc_posxsd where gl_djh=?"), {paid}).toDouble(), r.stored, 1e-9);
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=? and g_sn='00000000'"), {paid}), 0) << "no 优惠 line";
        EXPECT_NEAR(card("hy_cs"), visits + r.visits, 1e-9);
        EXPECT_NEAR(card("hy_zhje"), balance - r.stored, 1e-9);
        if (*r.card) {
            EXPECT_EQ(getSqlValue(QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=?"), {paid}), QStringLiteral("200001"));
            break;
        }
        // Killed again: a member's lines and a return of the first ticket copied, not posted.
        again.runSeleHy = [](TF_Posxs_SeleHy& d) {
            d.tbh->setText(QStringLiteral("HY100001"));
            return d.btnOKClick();
        };
        again.posHy();
        again.setFilterGoods(QStringLiteral("6901001"));
        again.setFilterGoods(QStringLiteral("6901002"));
        QString no = newReturnNumber(again.sale().mark);
        ASSERT_EQ(copyReturnLines(no, findReturnSale(ticket), again.sale().mark), 1);
        form.reset();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_xsthsp where not exists (select 1 from jxc_xsthd h where h.gl_djh=jxc_xsthsp.gl_djh)")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_log where log_note like ?"), {QStringLiteral("%中断时留下的退货单%")}), 1);
    const PosHandover h = posHandover(form->shift(), QStringLiteral("admin"), moment(60));
    EXPECT_EQ(h.start, shift.time);
    EXPECT_NEAR(h.xsje, 17.6 + 21.3 + 19.17, 1e-6);
    EXPECT_NEAR(h.xj, 17.6 + 21.3, 1e-6);
    EXPECT_NEAR(h.czk, 19.17, 1e-6);
}

// The decimals window stores what the payment then cuts the due to; a negative or empty value is
// refused and the window stays.
TEST_F(TillShiftTest, ThePaymentDecimalsSetAreTheOnesThePaymentUses)
{
    TF_PosMainForm& s = screen();
    ASSERT_NE(menuItem(s, "小数位数设置(&D)"), nullptr);
    bool saved = false;
    s.runModal = [&](QDialog& d) {
        auto* w = dynamic_cast<TF_Posxs_Xsws*>(&d);
        ASSERT_NE(w, nullptr);
        w->FormActivate();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("系统小数位数设置"));
        EXPECT_EQ(w->txsws->text(), QStringLiteral("2"));
        for (const char* typed : {"-1", ""}) {
            w->txsws->setText(QLatin1String(typed));
            QTest::keyClick(w, Qt::Key_F5);
            EXPECT_EQ(prompt->last()->text, *typed ? QStringLiteral("小数位数不能为负数！") : QStringLiteral("请输入小数位数！"));
            EXPECT_EQ(getSqlValue(QStringLiteral("select cs_posfkws from jxc_xtcs")), QStringLiteral("2"));
        }
        w->txsws->setText(QStringLiteral("1"));
        QTest::keyClick(w->txsws, Qt::Key_Return);
        saved = w->result() == QDialog::Accepted;
    };
    menuItem(s, "小数位数设置(&D)")->trigger();
    EXPECT_TRUE(saved);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("保存成功！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_posfkws from jxc_xtcs")), QStringLiteral("1"));

    TF_Posxs_Fk fk;
    PosSale sale;
    sale.djh = s.gldjh->text();
    sale.total = QStringLiteral("12.35");
    fk.setSale(sale);
    fk.FormActivate();
    EXPECT_EQ(fk.yfje->text(), QStringLiteral("12.3"));
    EXPECT_EQ(roundRefundUp(10.125, csPosfkws), QStringLiteral("10.2")) << "the return's refund follows the same setting";
}

}  // namespace
