#include <QDate>
#include <QSqlQuery>
#include <iostream>

#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/db/sysupdate.h"
#include "core/ledger/posting.h"
#include "core/ledger/postspxs.h"
#include "members/hygl.h"
#include "platform/dberror.h"
#include "sales/xsdjcxrules.h"
#include "sales/xsth.h"
#include "sales/xsth_check.h"
#include "sales/xsthrules.h"
#include "tests/till/tillfixture.h"
#include "till/posreturn.h"

// A member's till ticket comes back at the till or through the back office, whole or in parts:
// the member gives back what the ticket earned, points, spend and the offer's credit, once.

namespace {

class ReturnMemberTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // Every 10 spent credits 1 to the stored value.
        execSql(QStringLiteral("insert into jxc_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3) values ('100002', '消费返现', 1, 1, 10, 1)"));
        execSql(QStringLiteral("update jxc_hyxx set hh_sn='100002', hy_zhje=100 where hy_sn='200001'"));
        // The sale screen loads the settings when it opens: the point rules come after. A point a
        // yuan, none for what the card paid.
        screen();
        jfMfje = QStringLiteral("1");
        jfJfgz = QStringLiteral("0");
        jfSrjfbs = jfDbjf = QStringLiteral("0");
    }

    static double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    struct Card {
        double points, spend;
        int visits;
        double stored;
    };
    static Card card()
    {
        QSqlQuery& q = openSelect(QStringLiteral("select hy_jf, hy_zje, hy_cs, hy_zhje from jxc_hyxx where hy_sn='200001'"));
        Card c{};
        if (q.next())
            c = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt(), q.value(3).toDouble()};
        q.finish();
        return c;
    }
    static void expectCard(const Card& got, const Card& want)
    {
        EXPECT_NEAR(got.points, want.points, 1e-9);
        EXPECT_NEAR(got.spend, want.spend, 5e-7);
        EXPECT_EQ(got.visits, want.visits);
        EXPECT_NEAR(got.stored, want.stored, 5e-7);
    }

    // Two boxes each of 阿莫西林胶囊 (11.25 to the member) and 维生素C片 (7.92): 38.34, in cash or
    // from the stored value.
    QString ticket(bool stored)
    {
        return sell(QStringList{QStringLiteral("6901001"), QStringLiteral("6901002")}, 2,
                    [stored](PosPayment& p) {
                        if (stored)
                            p.zffs = kTenderCard;
                    },
                    QStringLiteral("HY100001"));
    }

    // The back office's whole return of the ticket, without the line of `keptOut`, saved approved
    // or pending.
    static QString officeReturn(const QString& sale, const QString& keptOut = {}, bool pending = false)
    {
        const XsthWholeSale w = prepareWholeXsth(sale, docOpeningNumber(xsthKind()), today());
        EXPECT_TRUE(w.found) << w.refusal.toStdString();
        XsthHeader h;
        h.partnerSn = w.khSn;
        h.ckSn = QStringLiteral("100001");
        h.uSn = QStringLiteral("1001");
        h.date = today();
        if (!keptOut.isEmpty())
            docDeleteEntryLine(xsthKind(),
                               getSqlValue(QStringLiteral("select id from jxc_xsthsp where gl_djh=? and g_sn=?"), {w.number, keptOut}).toLongLong());
        h.yfje = h.sfje = keptOut.isEmpty() ? w.yfje : xsthEntryReceivable(w.number);
        h.kmmc = QStringLiteral("现金");
        try {
            return saveXsth(w.number, docEntryFigures(xsthKind(), w.number), h, !pending, sale);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            return {};
        }
    }

    // The till's return of what is left of the ticket, or of one box of `gSn` alone.
    QString tillReturn(const QString& sale, const QString& gSn = {})
    {
        QString no = newReturnNumber(tillMark);
        copyReturnLines(no, findReturnSale(sale), tillMark);
        if (!gSn.isEmpty()) {
            QSqlQuery& q = openSelect(QStringLiteral("select id, g_sn from jxc_xsthsp where gl_djh=?"), {no});
            std::vector<std::pair<int, QString>> lines;
            while (q.next())
                lines.emplace_back(q.value(0).toInt(), q.value(1).toString());
            q.finish();
            for (const auto& [id, g] : lines) {
                if (g == gSn)
                    EXPECT_EQ(changeReturnQuantity(id, QStringLiteral("1"), tillMark), QString());
                else
                    deleteReturnLine(id, tillMark);
            }
        }
        const PosReturnResult r = postPosReturn(no, findReturnSale(sale), proposedRefund(no, tillMark), tillMark);
        EXPECT_EQ(r.refusal, QString());
        return r.djh;
    }

    static DocOutcome unapprove(const QString& djh)
    {
        ApprovalRequest request;
        DocOutcome o = unCheckXsDocument(XsView::Documents, djh, request);
        while (o.result == DocResult::Question && !request.answered.contains(o.message)) {
            request.answered << o.message;
            o = unCheckXsDocument(XsView::Documents, djh, request);
        }
        return o;
    }
};

// Wherever the ticket comes back, the member's points and spend end where they were before it,
// each return taking no more than the ticket left and the last one what is left; the stored value
// gives back the offer's credit (the card's payment comes back in cash). The ticket's visit goes
// back with its last goods alone, so a ticket returned in parts never leaves the member below the
// visits it had before it. Before, the back office's returns took nothing back, the till's took
// what each refund earns, and every return took a visit (box by box: 1, 0, -1, -2 over a start of 0).
TEST_F(ReturnMemberTest, TheMemberGivesBackWhatTheTicketEarnedWhereverItComesBack)
{
    // A return at the back office (without the line of `goods`, or whole) or at the till (one box
    // of `goods`, or the rest), and what the returns of the cash ticket have taken by then: points,
    // spend, visits and the offer's credit. The stored-value ticket earned no points, spend or credit.
    struct Step {
        bool office;
        const char* goods;
        Card taken;
    };
    struct Way {
        const char* name;
        std::vector<Step> steps;
    };
    const Way ways[] = {
        {"back office whole", {{true, nullptr, {38, 38.34, 1, 3}}}},
        {"back office in part, then the till", {{true, "10000001", {15, 15.84, 0, 1}}, {false, nullptr, {38, 38.34, 1, 3}}}},
        {"till box by box",
         {{false, "10000001", {11, 11.25, 0, 1}},
          {false, "10000002", {18, 19.17, 0, 1}},
          {false, "10000001", {29, 30.42, 0, 2}},
          {false, "10000002", {38, 38.34, 1, 3}}}},
    };
    for (const bool stored : {false, true}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(stored ? "stored value, " : "cash, ") + way.name);
            execSql(QStringLiteral("update jxc_hyxx set hy_zhje=100 where hy_sn='200001'"));
            const Card before = card();
            const QString sale = ticket(stored);
            ASSERT_FALSE(sale.isEmpty());
            const double due = value(QStringLiteral("select pos_yfje from jxc_posxsd where gl_djh=?"), {sale});
            ASSERT_NEAR(due, 38.34, 5e-7);
            const Card sold = card();
            // Cash earns 38 points and a credit of 3; the card's payment earns nothing.
            expectCard(sold, stored ? Card{before.points, before.spend, before.visits + 1, before.stored - due}
                                    : Card{before.points + 38, before.spend + due, before.visits + 1, before.stored + 3});
            for (size_t i = 0; i < way.steps.size(); ++i) {
                const Step& s = way.steps[i];
                SCOPED_TRACE("after return " + std::to_string(i + 1));
                const QString goods = s.goods ? QLatin1String(s.goods) : QString();
                ASSERT_FALSE((s.office ? officeReturn(sale, goods) : tillReturn(sale, goods)).isEmpty());
                const Card t = stored ? Card{0, 0, s.taken.visits, 0} : s.taken;
                expectCard(card(), {sold.points - t.points, sold.spend - t.spend, sold.visits - t.visits, sold.stored - t.stored});
            }
            EXPECT_FALSE(nothingLeftToReturn(sale).isEmpty());
            expectCard(card(), {before.points, before.spend, before.visits, before.stored - (stored ? due : 0)});
        }
    }
}

// A return whose approval is taken back, on either side, gives the member back what it took, and
// approved again takes it again: over any order of returns and reversals the member ends where
// the returns approved leave it, and with all of them approved where it was before the ticket. The
// visit goes with whichever return is approved last.
TEST_F(ReturnMemberTest, AReturnTakenBackBooksTheMemberAgain)
{
    const Card before = card();
    const QString sale = ticket(false);
    const Card sold = card();
    const QString office = officeReturn(sale, QStringLiteral("10000001"));  // 维生素C片: 15.84
    const QString till = tillReturn(sale);                                   // 阿莫西林胶囊: 22.50, the rest
    ASSERT_FALSE(office.isEmpty());
    ASSERT_FALSE(till.isEmpty());
    const Card returned{before.points, before.spend, before.visits, before.stored};
    expectCard(card(), returned);

    // The back office's part taken back: its 15 points, 15.84 and credit of 1 come back to the
    // member, and no visit, which the till's return took; approved again it is the last return and
    // takes them again, and no visit a second time.
    ASSERT_EQ(unapprove(office).result, DocResult::Done);
    expectCard(card(), {returned.points + 15, returned.spend + 15.84, returned.visits, returned.stored + 1});
    ASSERT_EQ(approveXsth(office), DocResult::Done);
    expectCard(card(), returned);

    // The till's return taken back in the back office, then the back office's too: the member is
    // where the ticket left it. Approved again in the other order, the first takes what its
    // amount earns (22) and no visit, the last the rest (16) and the visit.
    ASSERT_EQ(unapprove(till).result, DocResult::Done);
    expectCard(card(), {before.points + 23, before.spend + 22.5, before.visits + 1, before.stored + 2});
    ASSERT_EQ(unapprove(office).result, DocResult::Done);
    expectCard(card(), sold);
    ASSERT_EQ(approveXsth(till), DocResult::Done);
    expectCard(card(), {sold.points - 22, sold.spend - 22.5, sold.visits, sold.stored - 2});
    ASSERT_EQ(approveXsth(office), DocResult::Done);
    expectCard(card(), returned);
}

// Another station approves the return of the ticket's rest under the posting lock while the back
// office approves its part: the approval waits for the lock, sees that return and takes what it
// left, the visit included, so the member ends where it was before the ticket.
TEST_F(ReturnMemberTest, AReturnApprovedMeanwhileElsewhereIsSeenUnderThePostingLock)
{
    const Card before = card();
    const QString sale = ticket(false);
    const QString office = officeReturn(sale, QStringLiteral("10000001"), true);
    ASSERT_FALSE(office.isEmpty());
    const QVariant line = getSqlVariant(QStringLiteral("select id from jxc_lsxssp where gl_djh=? and g_sn='10000001'"), {sale});
    // The till's return of the two boxes of 阿莫西林胶囊 as it books beside the pending part: 22
    // points, 22.50 and a credit of 2, no visit.
    OtherWorkstation other(
        *this,
        [sale, line](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_status,th_yfje,hy_sn,th_hyjf,th_hyje,th_hycs,th_hyzhje) "
                                     "values ('XT00000099999','100001','100001',1,-22.5,'200001',22,22.5,0,2)"));
            if (!q.exec())
                return false;
            q.prepare(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zje,a_name,gl_djh2,id2) "
                                     "values ('XT00000099999','10000001',2,22.5,'till2',?,?)"));
            q.addBindValue(sale);
            q.addBindValue(line);
            if (!q.exec())
                return false;
            return q.exec(QStringLiteral("update jxc_hyxx set hy_jf=hy_jf-22, hy_zje=hy_zje-22.5, hy_zhje=hy_zhje-2 "
                                         "where hy_sn='200001'"));
        },
        kPostingLockKey, 300);
    ASSERT_EQ(other.waitHeld(), QString());
    const DocResult approved = approveXsth(office);
    other.join();
    ASSERT_EQ(approved, DocResult::Done);
    expectCard(card(), {before.points, before.spend, before.visits, before.stored});
    EXPECT_EQ(value(QStringLiteral("select th_hycs from jxc_xsthd where gl_djh=?"), {office}), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select th_hyjf from jxc_xsthd where gl_djh=?"), {office}), 16);
}

// A till return of a file from before returns recorded what they took reads as its ticket row
// stands: the next return of the ticket takes only what is left (no visit: the older one took it,
// as that version's till took one for every return), and the older one taken back gives back what
// its ticket row says.
TEST_F(ReturnMemberTest, AnOlderTillReturnReadsAsItsTicketRowStands)
{
    const Card before = card();
    const QString sale = ticket(false);
    const QString first = tillReturn(sale, QStringLiteral("10000001"));  // 11 points, 11.25, a credit of 1
    ASSERT_FALSE(first.isEmpty());
    for (const char* column : {"th_hyjf", "th_hyje", "th_hycs", "th_hyzhje"})
        execSql(QStringLiteral("alter table jxc_xsthd drop column %1").arg(QLatin1String(column)));
    execSql(QStringLiteral("update jxc_xsthd set hy_sn='' where gl_djh=?"), {first});
    execSql(QStringLiteral("update jxc_hyxx set hy_cs=hy_cs-1 where hy_sn='200001'"));
    upgradeDatabase();
    EXPECT_EQ(getSqlValue(QStringLiteral("select hy_sn from jxc_xsthd where gl_djh=?"), {first}), QStringLiteral("200001"));
    ASSERT_FALSE(tillReturn(sale).isEmpty());
    expectCard(card(), {before.points, before.spend, before.visits, before.stored});
    ASSERT_EQ(unapprove(first).result, DocResult::Done);
    expectCard(card(), {before.points + 11, before.spend + 11.25, before.visits + 1, before.stored + 1});
}

// The member's card as the registry lists it, after a ticket returned whole through the back
// office's return window and approved on its pending tab.
TEST_F(ReturnMemberTest, TheRegistryShowsTheCardBackWhereItWasAfterAWholeReturn)
{
    const auto listed = [] {
        TF_Hygl hygl;
        hygl.FormActivate();
        hygl.searchMembers();
        EXPECT_TRUE(hygl.selectMember(QStringLiteral("200001")));
        for (int r = 0; r < hygl.Q_Hyxx.rowCount(); ++r)
            if (hygl.Q_Hyxx.data(hygl.Q_Hyxx.index(r, 0)).toString() == QLatin1String("HY100001"))
                return Card{hygl.Q_Hyxx.data(hygl.Q_Hyxx.index(r, 7)).toDouble(), hygl.Q_Hyxx.data(hygl.Q_Hyxx.index(r, 8)).toDouble(),
                            card().visits, hygl.Q_Hyxx.data(hygl.Q_Hyxx.index(r, 9)).toDouble()};
        ADD_FAILURE() << "member not listed";
        return Card{};
    };
    const Card before = listed();
    const QString sale = ticket(false);
    const Card sold = listed();

    auto w = std::make_unique<TF_Xsth>();
    w->runModal = [](QDialog& d) {
        auto* c = dynamic_cast<TF_Xsth_Check*>(&d);
        return c && c->btnOKClick() == DocResult::Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(w->takeWholeSale(sale));
    w->FormActivate();
    prompt->answers = {Prompt::Answer::Yes};
    ASSERT_TRUE(w->btnOKClick()) << prompt->texts().join(QLatin1Char('|')).toStdString();
    const QString saved = getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=?"), {sale});
    w->cxTab->setCurrentIndex(1);
    w->pendingTab->search();
    w->pendingTab->select(saved);
    w->checkPendingClick();
    ASSERT_EQ(getSqlValue(QStringLiteral("select th_status from jxc_xsthd where gl_djh=?"), {saved}), QStringLiteral("1"));
    const Card after = listed();
    for (const auto& [name, c] : {std::pair{"before the ticket", before}, std::pair{"after the ticket", sold}, std::pair{"after its return", after}})
        std::cout << "[card " << (isPostgres() ? "PostgreSQL" : "SQLite") << "] " << name << ": 会员积分 " << c.points << ", 累计消费 "
                  << c.spend << ", 次数 " << c.visits << ", 卡内金额 " << c.stored << std::endl;
    expectCard(sold, {before.points + 38, before.spend + 38.34, before.visits + 1, before.stored + 3});
    expectCard(after, {before.points, before.spend, before.visits, before.stored});
}

}  // namespace
