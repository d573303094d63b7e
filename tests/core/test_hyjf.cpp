/*
 * Books sales and returns against a member's account with updateHyJf, reverses them, and compares
 * the result with worked figures. A test stores a member and a ticket, calls updateHyJf with XS or
 * XT to book or unXS or unXT to reverse, then reads the member's row and often what was recorded
 * on the ticket. The point rules are global variables, so they have to be set before the call and
 * reset between cases. Further tests cover a balance that is too low, incomplete old tickets,
 * unknown codes and two tills sharing one card.
 */
#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/ledger/hyjf.h"
#include "core/db/sysupdate.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"
#include "platform/dbconnection.h"
#include "tests/support/testdb.h"

namespace {

// The member's account as the bookkeeping moves it.
struct Account {
    // The expected values are brace lists that rely on this field order: points, total spent,
    // visits, stored value, level code.
    double jf, zje;
    int cs;
    double zhje;
    QString level;
};

// The members are public because the setup functions of the case table call member() through a
// HyJfTest reference, which protected access would not allow from a derived test class.
class HyJfTest : public DbTest {
public:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        execSql(QStringLiteral("delete from jxc_hyfl"));
        // The ranges meet at 199 and 200, so a member with 100 points changes level on earning
        // exactly 100 more.
        execSql(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values "
                               "('100001', '普通会员', 1, 0, 199), ('100002', '银卡会员', 0.95, 200, 999)"));
        // Every 100 spent credits 5 to the stored value.
        execSql(QStringLiteral("insert into jxc_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3) values ('100002', '消费返现', 1, 1, 100, 5)"));
        resetRules();
    }
    void TearDown() override
    {
        // The rules outlive the fixture object, so they are cleared here or they would leak into
        // the next test.
        clearSysVars();
        DbTest::TearDown();
    }

    // Base rules: one point per full 10 spent, with the birthday and bonus-period factors off.
    // Cases change single values from here.
    void resetRules()
    {
        jfMfje = QStringLiteral("10");
        jfJfgz = QStringLiteral("1");
        jfSrjfbs = QStringLiteral("0");
        jfSrjflx = QStringLiteral("0");
        jfSrjfts = QStringLiteral("0");
        jfDbjf = QStringLiteral("0");
        jfDbrq1 = QString();
        jfDbrq2 = QString();
    }

    // Member 200001 with 100 points, 1000 spent, 10 visits, 500 stored, the offer of 5 per 100.
    void member(const QVariantMap& extra = {})
    {
        // Removing the old row lets one test call this repeatedly, each time starting from a fresh
        // account.
        execSql(QStringLiteral("delete from jxc_hyxx where hy_sn='200001'"));
        QVariantMap row{{"hy_sn", "200001"}, {"hy_bh", "8001"},     {"hy_name", "王五"}, {"hl_sn", "100001"}, {"hh_sn", "100002"},
                        {"hy_jf", 100},      {"hy_zje", 1000},      {"hy_cs", 10},       {"hy_zhje", 500},     {"hy_ye", 0},
                        {"hy_sj", 1},        {"hy_sr", "1990-05-20"}};
        // insert() replaces the value of a key already present, so extra can override a default as
        // well as add a column.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        insertRow(QStringLiteral("jxc_hyxx"), row);
    }

    // A return is passed with a negative yfje. The three recorded values start at 0, so anything
    // else found there later was written by the booking.
    void ticket(const QString& djh, double yfje, double czk, const QString& date = QStringLiteral("2025-03-01"))
    {
        execSql(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_czk, pos_bcjf, pos_zjf, pos_jfye) "
                               "values (?, '200001', ?, ?, ?, 0, 0, 0)"),
                {djh, date + QStringLiteral(" 10:00:00"), yfje, czk});
    }

    Account account()
    {
        QSqlQuery& q = openSelect(QStringLiteral("select hy_jf, hy_zje, hy_cs, hy_zhje, hl_sn from jxc_hyxx where hy_sn='200001'"));
        // Without a member row the account stays all zero with an empty level, which fails the
        // comparison.
        Account a{};
        if (q.next())
            a = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toInt(), q.value(3).toDouble(), q.value(4).toString()};
        q.finish();
        return a;
    }

    // Gives the ticket's points, the member's points after it and the credit, in that order, or an
    // empty vector if the ticket does not exist.
    std::vector<double> recorded(const QString& djh)
    {
        QSqlQuery& q = openSelect(QStringLiteral("select pos_bcjf, pos_zjf, pos_jfye from jxc_posxsd where gl_djh=?"), {djh});
        std::vector<double> v;
        if (q.next())
            v = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
        q.finish();
        return v;
    }

    void expectAccount(const Account& a, const Account& e)
    {
        EXPECT_NEAR(a.jf, e.jf, 1e-9);
        EXPECT_NEAR(a.zje, e.zje, 1e-9);
        EXPECT_EQ(a.cs, e.cs);
        EXPECT_NEAR(a.zhje, e.zhje, 1e-9);
        EXPECT_EQ(a.level, e.level);
    }
};

TEST_F(HyJfTest, EachTicketIsBookedAndItsReversalRestoresTheMember)
{
    struct Case {
        const char* name;
        // Runs after member() has stored the default row, so it may change rules or replace the
        // member; null keeps both as they are.
        std::function<void(HyJfTest&)> setup;
        bool isReturn;
        double yfje, czk;
        const char* date;
        Account after;                 // member after the ticket
        std::vector<double> recorded;  // pos_bcjf, pos_zjf, pos_jfye
    };
    // Worked figures: 99.5 earns 9 points since only full tens count, yet the total grows by 99.5.
    // With 60 of 100 paid by card and that part earning none, 40 is left for 4 points. 250 holds
    // two full hundreds, so the credit is 10, and with 50 paid by card the balance is 500 - 50 +
    // 10 = 460. An hy_ye of 200 caps a sale of 500 at 20 points and a credit of 10, while the
    // total still grows by 500.
    const Case cases[] = {
        {"10 per point", nullptr, false, 99.5, 0, "2025-03-01", {109, 1099.5, 11, 500, "100001"}, {9, 109, 0}},
        {"birthday on the day doubles", [](HyJfTest&) { jfSrjfbs = "2"; }, false, 95, 0, "2025-05-20", {118, 1095, 11, 500, "100001"},
         {18, 118, 0}},
        {"birthday two days on, window of 3",
         [](HyJfTest&) {
             // May 18 is two days from the birthday on May 20, inside the window of 3, so the 9
             // points for 95 become 18.
             jfSrjfbs = "2";
             jfSrjflx = "1";
             jfSrjfts = "3";
         },
         false, 95, 0, "2025-05-18", {118, 1095, 11, 500, "100001"}, {18, 118, 0}},
        {"birthday four days on is outside",
         [](HyJfTest&) {
             // The same rules with May 16, four days away: the 9 points stay single.
             jfSrjfbs = "2";
             jfSrjflx = "1";
             jfSrjfts = "3";
         },
         false, 95, 0, "2025-05-16", {109, 1095, 11, 500, "100001"}, {9, 109, 0}},
        {"bonus period", [](HyJfTest&) { jfDbjf = "3"; jfDbrq1 = "2025-03-01"; jfDbrq2 = "2025-03-31"; }, false, 95, 0, "2025-03-31",
         {127, 1095, 11, 500, "100001"}, {27, 127, 0}},
        {"birthday wins over the bonus period",
         [](HyJfTest&) {
             // Both factors apply on this day. The result is 9 x 2 = 18, neither 27 from the
             // period nor 54 from both multiplied.
             jfSrjfbs = "2";
             jfDbjf = "3";
             jfDbrq1 = "2025-05-01";
             jfDbrq2 = "2025-05-31";
         },
         false, 95, 0, "2025-05-20", {118, 1095, 11, 500, "100001"}, {18, 118, 0}},
        {"points on top-ups: the card part earns none", [](HyJfTest&) { jfJfgz = "0"; }, false, 100, 60, "2025-03-01",
         {104, 1100, 11, 440, "100001"}, {4, 104, 0}},
        {"paid by card only: only the payment and the visit", [](HyJfTest&) { jfJfgz = "0"; }, false, 100, 100, "2025-03-01",
         {100, 1000, 11, 400, "100001"}, {0, 0, 0}},
        {"too small to earn: nothing at all", nullptr, false, 0.8, 0, "2025-03-01", {100, 1000, 10, 500, "100001"}, {0, 0, 0}},
        {"points off: total, visit and the offer's credit", [](HyJfTest&) { jfMfje = "0"; }, false, 250, 0, "2025-03-01",
         {100, 1250, 11, 510, "100001"}, {0, 100, 10}},
        {"credit and card payment", nullptr, false, 250, 50, "2025-03-01", {125, 1250, 11, 460, "100001"}, {25, 125, 10}},
        {"the cap of the point base", [](HyJfTest& t) { t.member({{"hy_ye", 200}}); }, false, 500, 0, "2025-03-01",
         {120, 1500, 11, 510, "100001"}, {20, 120, 10}},
        {"a level reached", nullptr, false, 1000, 0, "2025-03-01", {200, 2000, 11, 550, "100002"}, {100, 200, 50}},
        {"automatic upgrade off keeps the level", [](HyJfTest& t) { t.member({{"hy_sj", 0}}); }, false, 1000, 0, "2025-03-01",
         {200, 2000, 11, 550, "100001"}, {100, 200, 50}},
        {"a return takes back the points its amount earns", nullptr, true, -50, 0, "2025-03-01", {95, 950, 9, 500, "100001"},
         {-5, 95, 0}},
        {"a return takes back the credit", nullptr, true, -200, 0, "2025-03-01", {80, 800, 9, 490, "100001"}, {-20, 80, -10}},
        {"a return too small to earn changes nothing", nullptr, true, -0.5, 0, "2025-03-01", {100, 1000, 10, 500, "100001"},
         {0, 0, 0}},
    };
    // Tickets of earlier cases stay in the table, so each case needs a number of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules first, then the member, then the case's own setup: any other order would undo what
        // the setup changed.
        resetRules();
        member();
        if (c.setup)
            c.setup(*this);
        // Read after the setup, so the reversal is measured against the member the case really
        // started with.
        const Account before = account();
        const QString djh = QStringLiteral("P%1").arg(++n);
        ticket(djh, c.yfje, c.czk, QLatin1String(c.date));
        // Booked is also the status of tickets too small to earn anything; only the account shows
        // that nothing moved.
        const HyJfResult booked = updateHyJf(djh, QStringLiteral("200001"), c.isReturn ? QStringLiteral("XT") : QStringLiteral("XS"));
        EXPECT_EQ(booked.status, HyJfResult::Status::Booked);
        EXPECT_DOUBLE_EQ(booked.shortfall, 0);
        expectAccount(account(), c.after);
        const std::vector<double> rec = recorded(djh);
        // Must stop the test on failure, because the loop below indexes three entries.
        ASSERT_EQ(rec.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rec[i], c.recorded[i], 1e-9) << i;

        const HyJfResult undone = updateHyJf(djh, QStringLiteral("200001"), c.isReturn ? QStringLiteral("unXT") : QStringLiteral("unXS"));
        EXPECT_EQ(undone.status, HyJfResult::Status::Booked);
        // The level has to return as well: the sale of 1000 raises the member to 100002, and
        // losing its 100 points brings back 100001.
        expectAccount(account(), before);
        // A second reversal finds nothing left to undo.
        updateHyJf(djh, QStringLiteral("200001"), c.isReturn ? QStringLiteral("unXT") : QStringLiteral("unXS"));
        expectAccount(account(), before);
    }
}

TEST_F(HyJfTest, StoredValueNeverGoesBelowZero)
{
    // A card payment above the balance is refused and nothing is booked.
    member({{"hy_zhje", 50}});
    ticket(QStringLiteral("P1"), 80, 80);
    EXPECT_EQ(updateHyJf(QStringLiteral("P1"), QStringLiteral("200001"), QStringLiteral("XS")).status, HyJfResult::Status::CardRefused);
    expectAccount(account(), {100, 1000, 10, 50, QStringLiteral("100001")});
    // An empty mark counts as 0 here. The refused ticket must stay unmarked, as the next step
    // tries to book the same one again.
    EXPECT_EQ(getSqlValue(QStringLiteral("select coalesce(pos_hyjz,0) from jxc_posxsd where gl_djh='P1'")), QStringLiteral("0"));
    // Also when nothing earns points.
    jfJfgz = QStringLiteral("0");
    // With the card part earning nothing, 80 paid wholly by card leaves no base for points, but
    // the balance check must still refuse it.
    EXPECT_EQ(updateHyJf(QStringLiteral("P1"), QStringLiteral("200001"), QStringLiteral("XS")).status, HyJfResult::Status::CardRefused);
    expectAccount(account(), {100, 1000, 10, 50, QStringLiteral("100001")});
    jfJfgz = QStringLiteral("1");

    // A return's credit taken back from a balance of 3: it stops at zero, records what it took
    // and reports the rest; its reversal gives back what was taken.
    member({{"hy_zhje", 3}});
    ticket(QStringLiteral("P2"), -200, 0);
    HyJfResult r = updateHyJf(QStringLiteral("P2"), QStringLiteral("200001"), QStringLiteral("XT"));
    EXPECT_EQ(r.status, HyJfResult::Status::Booked);
    // The return of 200 should take back a credit of 10; only 3 is there, so 7 stays open.
    EXPECT_DOUBLE_EQ(r.shortfall, 7);
    expectAccount(account(), {80, 800, 9, 0, QStringLiteral("100001")});
    // Recording -3 instead of -10 lets the reversal restore exactly 3 and not create money.
    EXPECT_DOUBLE_EQ(recorded(QStringLiteral("P2"))[2], -3);
    updateHyJf(QStringLiteral("P2"), QStringLiteral("200001"), QStringLiteral("unXT"));
    expectAccount(account(), {100, 1000, 10, 3, QStringLiteral("100001")});

    // A sale's credit spent before the sale is reversed.
    member();
    ticket(QStringLiteral("P3"), 250, 0);
    updateHyJf(QStringLiteral("P3"), QStringLiteral("200001"), QStringLiteral("XS"));
    // The sale credited 10. With the balance now at 4, the reversal can take only 4 and reports
    // the other 6.
    execSql(QStringLiteral("update jxc_hyxx set hy_zhje=4 where hy_sn='200001'"));
    r = updateHyJf(QStringLiteral("P3"), QStringLiteral("200001"), QStringLiteral("unXS"));
    EXPECT_DOUBLE_EQ(r.shortfall, 6);
    expectAccount(account(), {100, 1000, 10, 0, QStringLiteral("100001")});
    // After the reversal the ticket holds the 4 really taken back, no longer the 10 once credited.
    EXPECT_DOUBLE_EQ(recorded(QStringLiteral("P3"))[2], 4);
}

TEST_F(HyJfTest, OlderTicketsUnknownMembersAndEmptyValues)
{
    // A file of the current version whose tickets lack the booking mark gets it at the next login.
    execSql(QStringLiteral("alter table jxc_posxsd drop column pos_hyjz"));
    // Read back below to show that the upgrade adds the missing column without touching this
    // value.
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate='2015-02-19'"));
    upgradeDatabase();
    EXPECT_TRUE(SqlDialect::columnsOf(dm()->ADOConn(), QStringLiteral("jxc_posxsd")).contains(QStringLiteral("pos_hyjz")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), QStringLiteral("2015-02-19"));

    // A ticket of an older version with empty points and credit is reversed as it stands: the
    // empty values count as 0.
    member();
    execSql(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_czk) values ('P1', '200001', '2025-03-01', 30, 20)"));
    EXPECT_EQ(updateHyJf(QStringLiteral("P1"), QStringLiteral("200001"), QStringLiteral("unXS")).status, HyJfResult::Status::Booked);
    // 1000 - 30 = 970 spent, one visit fewer and 500 + 20 = 520 stored; the points stay at 100
    // because the ticket names none.
    expectAccount(account(), {100, 970, 9, 520, QStringLiteral("100001")});

    // Reversing leaves the level of the remaining points, whatever the upgrade switch says.
    member({{"hy_jf", 300}, {"hl_sn", "100002"}, {"hy_sj", 0}});
    execSql(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_czk, pos_bcjf, pos_jfye) values "
                           "('P2', '200001', '2025-03-01', 1500, 0, 150, 0)"));
    // 300 - 150 leaves 150 points, which lies in the range of 100001, so the member drops a level
    // although hy_sj is 0.
    updateHyJf(QStringLiteral("P2"), QStringLiteral("200001"), QStringLiteral("unXS"));
    EXPECT_EQ(account().level, QStringLiteral("100001"));

    // An unknown member or ticket changes nothing, the ticket included.
    member();
    ticket(QStringLiteral("P3"), 100, 0);
    // The ticket exists and the member does not; the next call has it the other way round, so each
    // status is tested alone.
    EXPECT_EQ(updateHyJf(QStringLiteral("P3"), QStringLiteral("299999"), QStringLiteral("XS")).status, HyJfResult::Status::UnknownMember);
    EXPECT_EQ(updateHyJf(QStringLiteral("P9"), QStringLiteral("200001"), QStringLiteral("XS")).status, HyJfResult::Status::UnknownTicket);
    expectAccount(account(), {100, 1000, 10, 500, QStringLiteral("100001")});
    EXPECT_EQ(recorded(QStringLiteral("P3")), (std::vector<double>{0, 0, 0}));
    // Values are bound: a code with a quote is just an unknown member.
    EXPECT_EQ(updateHyJf(QStringLiteral("P3"), QStringLiteral("2' or '1'='1"), QStringLiteral("XS")).status,
              HyJfResult::Status::UnknownMember);
    expectAccount(account(), {100, 1000, 10, 500, QStringLiteral("100001")});
}

TEST_F(HyJfTest, TwoTillsSpendingOneCardCannotOverdrawIt)
{
    // Another till spends 80 of the 100 on the card and commits a moment later; this till's
    // payment of 50 must see it and be refused.
    member({{"hy_zhje", 100}});
    ticket(QStringLiteral("P1"), 50, 50);
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        return QSqlQuery(db).exec(QStringLiteral("update jxc_hyxx set hy_zhje=hy_zhje-80 where hy_sn='200001'"));
    });
    // The other till's update must be in place before this till books, or the two would not
    // overlap.
    ASSERT_EQ(other.waitHeld(), QString());
    const HyJfResult r = updateHyJf(QStringLiteral("P1"), QStringLiteral("200001"), QStringLiteral("XS"));
    // Joined before the checks, so that the other till has finished when the account is read.
    other.join();
    EXPECT_EQ(r.status, HyJfResult::Status::CardRefused);
    // 100 - 80 leaves 20, less than the 50 asked for. A booking that relied on the old 100 would
    // have accepted the payment.
    expectAccount(account(), {100, 1000, 10, 20, QStringLiteral("100001")});
}

}  // namespace
