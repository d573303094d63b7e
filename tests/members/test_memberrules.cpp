/*
 * Runs the member rules against a test database and checks what they leave in the tables:
 * searches, deletion, cards and passwords, levels, schemes, point rules, and top-ups with their
 * journal rows. A test usually seeds rows through member(), which bypasses the rules, then calls
 * one rule function and reads the result back by SQL as well as from the returned outcome.
 * Refusals are compared by their exact text, and often paired with a check that nothing was
 * booked. Concurrency tests start an OtherWorkstation that changes data under a lock, wait until
 * it is held, call the rule, and join before reading the tables.
 */
#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/sysupdate.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "core/ui/password.h"
#include "members/hygl_zzrules.h"
#include "members/memberrules.h"
#include "members/posreportrules.h"
#include "till/possale.h"
#include "tests/support/settled.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Shared helpers for seeding and reading member data. Serial 100001 is the system default member,
// and also the default level and scheme, so seeded members point at it and counts of added members
// exclude it.
class MemberRulesTest : public AdminDbTest {
protected:
    QString value(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p); }
    // An empty or non-numeric result reads as 0, so an expected 0 does not by itself show that a
    // row exists; count() is the check for that.
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    // The table and condition are pasted into the statement as text and only p is bound, so values
    // that vary belong in p behind question marks.
    int count(const QString& table, const QString& where, const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }

    // A member written straight into the table, as the till or an older version left it.
    QString member(const QString& card, const QString& name, QVariantMap extra = {})
    {
        // Seeded serials run 100002, 100003 and so on, without asking the table. addMember on a
        // table without other members also hands out 100002, so a test mixing both has to seed
        // first.
        const QString sn = QString::number(100002 + m_next++);
        // The defaults describe a usable member with no points, no stored value, nothing spent and
        // no password. hy_jm is computed from the name, which is what lets a search by mnemonic
        // find a seeded row.
        QVariantMap row{{"hy_sn", sn},        {"hy_bh", card},   {"hy_name", name}, {"hy_jm", getJm(name)},
                        {"hl_sn", "100001"}, {"hh_sn", "100001"}, {"hy_status", 1}, {"hy_jf", 0},
                        {"hy_zhje", 0},       {"hy_zje", 0},      {"hy_mm", ""},     {"hy_sr", "1990-06-15"},
                        {"hy_jrrq", "2024-01-01"}, {"hy_dqrq", ""}};
        // Inserting into the map replaces an existing key, so extra overrides a default as well as
        // adding columns the defaults lack.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        insertRow("jxc_hyxx", row);
        return sn;
    }
    QString snOf(const QString& card) { return value("select hy_sn from jxc_hyxx where hy_bh=?", {card}); }

    QStringList search(const MemberCriteria& c)
    {
        const SqlCondition cond = memberCondition(c);
        QStringList cards;
        // The condition text is appended straight after an existing where clause, so it must be
        // empty or bring its own connective, and its parameters must be in the order of its
        // placeholders.
        QSqlQuery& q = openSelect("select a.hy_bh" + memberListFrom() + memberListWhere() + cond.sql + " order by a.id desc", cond.params);
        while (q.next())
            cards << q.value(0).toString();
        // openSelect hands back a reference to a query it does not give away, so the result set is
        // released here before another statement runs.
        q.finish();
        // Sorting by card number keeps the expected lists independent of the order in which the
        // rows were inserted.
        cards.sort();
        return cards;
    }

    // Loads the stored rules first so that only the rule and the amount per point change. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void rules(int rule, double perPoint)
    {
        PointRules r = loadPointRules();
        r.rule = rule;
        r.perPoint = perPoint;
        ASSERT_TRUE(savePointRules(r).ok());
    }

    // Creates a scheme of kind 0 whose deposit factor is the given one: with 1.2, paying 100
    // credits 120. EXPECT is used because ASSERT cannot return from a function that has a result.
    QString scheme(double factor)
    {
        const MemberOutcome o = saveScheme({}, {"加赠", 0, factor, 0, 0});
        EXPECT_TRUE(o.ok()) << o.message.toStdString();
        return o.sn;
    }

    // A form that addMember accepts as it stands, so a refusal test needs to spoil only one field.
    // The password stays blank, and a balance other than 0 makes it a first top-up that also needs
    // a payment.
    MemberForm form(const QString& card, const QString& name, double balance = 0)
    {
        MemberForm f;
        f.card = card;
        f.name = name;
        f.balance = balance;
        f.scheme = "100001";
        f.level = "100001";
        f.birthday = QDate(1990, 5, 1);
        f.joined = QDate::currentDate();
        return f;
    }

    // The test framework builds a new fixture object for each test, so numbering starts again at
    // 100002 every time.
    int m_next = 0;
};

// ---- searches ----

TEST_F(MemberRulesTest, SearchesSelectByEveryKeyColumnStatusLevelAndAdvancedCriterion)
{
    // Serials of new levels and schemes are assigned on saving, so the cases below use the
    // returned ones.
    const QString gold = saveLevel({}, {"金卡", "0.9", 100, 999}).sn;
    const QString bonus = scheme(1.2);
    // Each distinguishing value is given to one member only, so a criterion that looks at the
    // wrong column or is ignored changes the list of cards found.
    member("C01", "张三", {{"hy_tele", "0571888"}, {"hy_zjhm", "330101199001"}, {"hy_address", "杭州市西湖区"}});
    member("C02", "李四", {{"hy_mobile", "13900001111"}, {"hy_status", 0}, {"hy_jf", 150}, {"hl_sn", gold}});
    member("C03", "王五", {{"hy_zje", 500}, {"hy_zhje", 80}, {"hh_sn", bonus}, {"hy_sr", "2001-02-03"},
                           {"hy_jrrq", "2025-03-01"}, {"hy_dqrq", "2026-01-10"}});
    member("C04", "赵六", {{"hl_sn", "999999"}});  // level row missing: never listed

    struct Case {
        const char* what;
        std::function<void(MemberCriteria&)> set;
        QStringList cards;
    };
    // The key is trimmed, matched without regard to case and found inside a value: 888 finds
    // 0571888. An underscore is taken literally, otherwise C_1 would match C01. Date ranges
    // include both ends, as the one-day birthday range and the expiry ending on 2026-01-10 show,
    // while "spent < 500" leaves out the member with exactly 500. Scheme, id number and address
    // count only when their switch is on.
    const QList<Case> cases{
        {"nothing", [](MemberCriteria&) {}, {"C01", "C02", "C03"}},
        {"card", [](MemberCriteria& c) { c.key = " c02 "; }, {"C02"}},
        {"mnemonic", [](MemberCriteria& c) { c.key = "ww"; }, {"C03"}},
        {"name", [](MemberCriteria& c) { c.key = "张"; }, {"C01"}},
        {"telephone", [](MemberCriteria& c) { c.key = "888"; }, {"C01"}},
        {"mobile", [](MemberCriteria& c) { c.key = "0000111"; }, {"C02"}},
        {"wildcard typed", [](MemberCriteria& c) { c.key = "C_1"; }, {}},
        {"usable", [](MemberCriteria& c) { c.status = MemberStatusFilter::Usable; }, {"C01", "C03"}},
        {"unusable", [](MemberCriteria& c) { c.status = MemberStatusFilter::Unusable; }, {"C02"}},
        {"level", [&](MemberCriteria& c) { c.level = gold; }, {"C02"}},
        {"scheme", [&](MemberCriteria& c) { c.schemeOn = true; c.scheme = bonus; }, {"C03"}},
        {"points >", [](MemberCriteria& c) { c.points = {true, ">", 100}; }, {"C02"}},
        {"points =", [](MemberCriteria& c) { c.points = {true, "=", 0}; }, {"C01", "C03"}},
        {"spent <", [](MemberCriteria& c) { c.spent = {true, "<", 500}; }, {"C01", "C02"}},
        {"balance =", [](MemberCriteria& c) { c.balance = {true, "=", 80}; }, {"C03"}},
        {"bad operator reads as =", [](MemberCriteria& c) { c.balance = {true, ";drop", 80}; }, {"C03"}},
        {"birthday", [](MemberCriteria& c) { c.birthday = {true, QDate(2001, 2, 3), QDate(2001, 2, 3)}; }, {"C03"}},
        {"joined", [](MemberCriteria& c) { c.joined = {true, QDate(2025, 1, 1), QDate(2025, 12, 31)}; }, {"C03"}},
        {"expiry", [](MemberCriteria& c) { c.expiry = {true, QDate(2026, 1, 1), QDate(2026, 1, 10)}; }, {"C03"}},
        {"id number", [](MemberCriteria& c) { c.idNumberOn = true; c.idNumber = "1990"; }, {"C01"}},
        {"address", [](MemberCriteria& c) { c.addressOn = true; c.address = "西湖"; }, {"C01"}},
        {"address unticked", [](MemberCriteria& c) { c.address = "西湖"; }, {"C01", "C02", "C03"}},
    };
    for (const Case& k : cases) {
        // Fresh criteria for each case, so that a setting from one cannot narrow the next.
        MemberCriteria c;
        k.set(c);
        EXPECT_EQ(search(c), k.cards) << k.what;
    }
}

// Birthdays are compared by month and day, whatever the year of birth, and the window may wrap
// into January. Ten days from 12-28 reach 01-07, taking in 12-30 and 01-03 but not 01-20. From
// 12-31 with 25 days the window ends on 01-25, so 12-30 is already past. The last day counts:
// 06-01 plus 4 finds 06-05.
TEST_F(MemberRulesTest, BirthdaysRunOverTheYearsEnd)
{
    member("B1", "一", {{"hy_sr", "1980-12-30"}});
    member("B2", "二", {{"hy_sr", "1985-01-03"}});
    member("B3", "三", {{"hy_sr", "1990-01-20"}});
    member("B4", "四", {{"hy_sr", "1990-06-05"}});
    auto find = [&](const QDate& today, int days) {
        const SqlCondition c = birthdayCondition(today, days);
        QStringList cards;
        QSqlQuery& q = openSelect("select a.hy_bh from jxc_hyxx a where a.hy_sn<>'100001'" + c.sql + " order by a.hy_bh", c.params);
        while (q.next())
            cards << q.value(0).toString();
        q.finish();
        return cards;
    };
    EXPECT_EQ(find(QDate(2025, 12, 28), 10), QStringList({"B1", "B2"}));
    EXPECT_EQ(find(QDate(2025, 12, 28), 0), QStringList({"B1", "B2"}));   // none or fewer: ten days
    EXPECT_EQ(find(QDate(2025, 12, 28), -3), QStringList({"B1", "B2"}));
    EXPECT_EQ(find(QDate(2025, 12, 31), 25), QStringList({"B2", "B3"}));
    EXPECT_EQ(find(QDate(2025, 6, 1), 4), QStringList({"B4"}));
}

TEST_F(MemberRulesTest, ClearingAllPointsClearsOnlyTheMembersTheSearchSelects)
{
    member("P1", "甲", {{"hy_jf", 10}, {"hy_address", "北京"}});
    member("P2", "乙", {{"hy_jf", 20}, {"hy_address", "上海"}});
    member("P3", "丙", {{"hy_jf", 30}, {"hy_address", "北京"}});
    MemberCriteria c;
    c.addressOn = true;
    c.address = "北京";
    // The criteria overload returns how many members it cleared: the two in 北京. P2 in 上海 keeps its
    // 20 points and is the one row left with any.
    EXPECT_EQ(clearPoints(c), 2);
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_bh='P2'").toDouble(), 20);
    EXPECT_EQ(count("jxc_hyxx", "hy_jf<>0"), 1);
    // The overload taking a serial clears that single member.
    EXPECT_EQ(clearPoints(snOf("P2")), 1);
    EXPECT_EQ(count("jxc_hyxx", "hy_jf<>0"), 0);
    // The return value is the new status: seeded members start usable, so the first call gives
    // false and the second restores true.
    EXPECT_FALSE(toggleMemberStatus(snOf("P1")));
    EXPECT_TRUE(toggleMemberStatus(snOf("P1")));
}

// ---- deletion ----

TEST_F(MemberRulesTest, DeletionIsRefusedForSalesOrStoredValueAndTakesTheIntroducersRewardBack)
{
    const QString sold = member("D1", "售", {});
    insertRow("jxc_lsxsd", {{"gl_djh", "LS2501010001"}, {"hy_sn", sold}});
    // A single cent of stored value is enough to block deletion.
    const QString rich = member("D2", "余", {{"hy_zhje", 0.01}});
    const QString introducer = member("D3", "荐", {{"hy_jf", 100}});
    const QString introduced = member("D4", "被荐", {{"hy_fsn", introducer}});
    // D4 has a top-up on record and D5 has none; that row must also outlive the deletion of D4.
    insertRow("jxc_hyxf", {{"hy_sn", introduced}, {"xf_je", 0}, {"xf_zt", "储值卡续费"}});

    EXPECT_EQ(deleteMember(sold).message, kMemberHasSalesText);
    EXPECT_EQ(deleteMember(rich).message, kMemberHasBalanceText);
    EXPECT_EQ(count("jxc_hyxx", "hy_sn in (?,?)", {sold, rich}), 2);

    // Without a reward the introducer keeps his points; with one he gives it back.
    const QString other = member("D5", "被荐二", {{"hy_fsn", introducer}});
    ASSERT_TRUE(deleteMember(other).ok());
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {introducer}), 100);
    // D5 was deleted before this setting was made and cost the introducer nothing. D4, with its
    // top-up row, is deleted while the reward is 15, so the introducer falls from 100 to 85.
    execSql("update jxc_jfsz set jf_jsrjl=15");
    ASSERT_TRUE(deleteMember(introduced).ok());
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {introducer}), 85);
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {introduced}), 1);  // its history stays
    EXPECT_EQ(count("jxc_hyxx", "hy_sn=?", {introduced}), 0);
}

// The sales check has to happen after the posting lock is obtained. Checked before the wait, it
// would find no sale and the member would be deleted from under the sale the till is about to
// commit.
TEST_F(MemberRulesTest, DeletionSeesATillSaleCommittedWhileItWaited)
{
    const QString sn = member("R1", "竞", {});
    OtherWorkstation till(*this, [sn](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("insert into jxc_lsxsd (gl_djh, hy_sn) values ('LS2501010009', ?)");
        q.addBindValue(sn);
        return q.exec();
    }, kPostingLockKey);
    // An empty string means the other side has made its change and holds the lock. Going on
    // without that would let deleteMember run first and prove nothing about waiting.
    ASSERT_EQ(till.waitHeld(), QString());
    const MemberOutcome o = deleteMember(sn);
    // Joining first makes sure the other side is done before the tables are read.
    till.join();
    EXPECT_EQ(o.message, kMemberHasSalesText);
    EXPECT_EQ(count("jxc_hyxx", "hy_sn=?", {sn}), 1);
}

// ---- cards ----

TEST_F(MemberRulesTest, NewMemberWithAFirstTopUpBooksMemberRecordAndJournalTogether)
{
    rules(0, 10);  // a first top-up earns no points: only the points typed count
    // The padded card number must be stored trimmed; the lookups further down use K-100 without
    // blanks.
    MemberForm f = form("  K-100 ", "新会员", 200);
    f.points = 7;
    f.password = f.confirm = "abc";
    // The quote makes the value one that filterStr2 handles; the stored text is compared with that
    // function's own result.
    f.mobile = "139'0000";
    f.sex = "女";
    Payment p;
    p.tender = Tender::Split;
    // The two parts add up to the 200 of stored value. They are kept apart in jxc_hyxf but
    // journaled as one amount.
    p.cash = 150;
    p.card = 50;
    const MemberOutcome o = addMember(f, p);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    // With no other member in the table, numbering continues right after the default member's
    // 100001.
    EXPECT_EQ(o.sn, "100002");
    EXPECT_EQ(value("select hy_bh from jxc_hyxx where hy_sn=?", {o.sn}), "K-100");
    EXPECT_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {o.sn}), 200);
    // At 10 a point, the 200 would have earned 20 points; finding 7 and not 27 shows that they
    // were not added.
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {o.sn}), 7);
    EXPECT_EQ(value("select hy_mobile from jxc_hyxx where hy_sn=?", {o.sn}), filterStr2("139'0000"));
    EXPECT_EQ(value("select hy_sex from jxc_hyxx where hy_sn=?", {o.sn}), "女");
    EXPECT_EQ(value("select xf_note||'|'||xf_rq from jxc_hyxf where hy_sn=?", {o.sn}),
              "会员开户时充值|" + QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(num("select xf_xj from jxc_hyxf where hy_sn=?", {o.sn}), 150);
    EXPECT_EQ(num("select xf_xyk from jxc_hyxf where hy_sn=?", {o.sn}), 50);
    EXPECT_EQ(value("select xj_dlx||'|'||xj_kmmc||'|'||ghs_name||'|'||xj_chk from jxc_xjyh where ghs_sn=?", {o.sn}),
              "会员开户时充值|现金|新会员|1");
    // Sums the other confirmed cash rows, with coalesce turning an empty journal into 0. The new
    // row's running balance must exceed that by the full 200, so the 50 paid by card also goes
    // through the cash account.
    const double before = num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金' and xj_chk='1' and ghs_sn<>?", {o.sn});
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where ghs_sn=?", {o.sn}), before + 200);

    // The till accepts the card with its password.
    PosSale sale;
    EXPECT_EQ(choosePosMember(sale, "K-100", "abc").refusal, QString());
    EXPECT_FALSE(choosePosMember(sale, "K-100", "abd").refusal.isEmpty());

    // A card held already books nothing.
    const MemberOutcome again = addMember(form("K-100", "重复", 50), {});
    EXPECT_EQ(again.message, "会员卡号不能重复！");
    EXPECT_EQ(count("jxc_hyxf", "1=1"), 1);
    // Compares two counts over other parties' rows instead of expecting a fixed number, so any
    // entries the database starts with do not matter: equal counts mean that no second opening
    // top-up was journaled.
    EXPECT_EQ(count("jxc_xjyh", "ghs_sn<>?", {o.sn}), count("jxc_xjyh", "ghs_sn<>? and xj_dlx<>'会员开户时充值'", {o.sn}));
}

TEST_F(MemberRulesTest, MemberFormRefusals)
{
    struct Case {
        std::function<void(MemberForm&)> set;
        QString text;
    };
    const QList<Case> cases{
        {[](MemberForm& f) { f.card = "  "; }, "会员编号必须填写！"},
        {[](MemberForm& f) { f.password = "a"; f.confirm = "b"; }, "两次密码输入不一致！"},
        {[](MemberForm& f) { f.name = " "; }, "会员名称必须填写！"},
        {[](MemberForm& f) { f.balance = -1; }, "储值金额不能为负数！"},
        {[](MemberForm& f) { f.points = 1.5; }, "会员积分必须为整数！"},
        {[](MemberForm& f) { f.password = f.confirm = "^^"; }, passwordRefusal("^^")},
    };
    // Every case starts from a valid form and spoils one thing, so the message can be traced to
    // that field.
    for (const Case& c : cases) {
        MemberForm f = form("F1", "表");
        c.set(f);
        // Guards the case whose text comes from passwordRefusal: were that password acceptable,
        // the expected text would be empty and the comparison would no longer test a refusal.
        ASSERT_FALSE(c.text.isEmpty());
        EXPECT_EQ(addMember(f, {}).message, c.text);
    }
    EXPECT_EQ(count("jxc_hyxx", "hy_sn<>'100001'"), 0);
}

// The other workstation inserts the card while holding the lock for member serials. addMember must
// look for duplicates once it has that lock; a check made only beforehand would miss RACE and book
// the 100 for a second holder.
TEST_F(MemberRulesTest, ACardTakenMeanwhileOnAnotherWorkstationBooksNoTopUp)
{
    OtherWorkstation other(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hh_sn) values ('100050', 'RACE', '别人', '100001', '100001')");
    }, snLockKey("jxc_hyxx", "hy_sn"));
    ASSERT_EQ(other.waitHeld(), QString());
    const MemberOutcome o = addMember(form("RACE", "我", 100), {Tender::Cash, 100});
    other.join();
    EXPECT_EQ(o.message, "会员卡号不能重复！");
    EXPECT_EQ(count("jxc_hyxf", "1=1"), 0);
    EXPECT_EQ(count("jxc_xjyh", "xj_dlx='会员开户时充值'"), 0);
}

TEST_F(MemberRulesTest, LevelsByPointsTakeTheLowestIdAmongOverlapsAndFallBackToTheLowestBound)
{
    // Removes the default level so that its bounds cannot take part in the choice.
    execSql("delete from jxc_hyfl");
    const QString a = saveLevel({}, {"A", "0.95", 100, 500}).sn;
    const QString b = saveLevel({}, {"B", "0.9", 50, 300}).sn;
    const QString c = saveLevel({}, {"C", "1", 10, 20}).sn;
    struct Case {
        double points;
        QString level;
    };
    // 200 and 100 lie in both A and B, and A wins by its lower id. Bounds are inclusive: 500 is
    // still A, 50 is B, 20 is C. 5 and 900 fit no level and both go to C, whose lower bound of 10
    // is the smallest, so points above all ranges do not lead to the highest level.
    for (const Case& k : {Case{200, a}, Case{100, a}, Case{500, a}, Case{60, b}, Case{50, b}, Case{20, c}, Case{5, c}, Case{900, c}})
        EXPECT_EQ(levelForPoints(k.points), k.level) << k.points;
    EXPECT_EQ(getHlSn(200), a);
    execSql("delete from jxc_hyfl");
    // With no level to fall back on the result is the text 0, not an empty string.
    EXPECT_EQ(levelForPoints(5), "0");
}

TEST_F(MemberRulesTest, ModifyKeepsStoredValueAndPointsABookedMeanwhileUnlessPointsWereChanged)
{
    const QString sn = member("M1", "原", {{"hy_jf", 10}, {"hy_zhje", 50}, {"hy_mm", hashPassword("old")}, {"hy_sj", 0}});
    // The form carries a balance of 999 against a stored 50.
    MemberForm f = form("M1", "改名", 999);  // the stored value shown is never written
    f.points = 10;
    f.levelByPoints = false;
    execSql("update jxc_hyxx set hy_jf=hy_jf+5 where hy_sn=?", {sn});  // a till sale meanwhile
    // The last argument says whether the clerk changed the points. With false the form's 10 is
    // ignored and the stored 15 stays, including the 5 added meanwhile. The blank password
    // likewise keeps the old hash, which is checked below.
    ASSERT_TRUE(modifyMember(sn, f, false).ok());
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {sn}), 15);
    EXPECT_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}), 50);
    EXPECT_EQ(value("select hy_name from jxc_hyxx where hy_sn=?", {sn}), "改名");
    EXPECT_TRUE(checkPassword("old", value("select hy_mm from jxc_hyxx where hy_sn=?", {sn})));
    f.points = 3;
    f.password = f.confirm = "new";
    // With true the 3 replaces the stored 15 outright; it is not applied as a difference.
    ASSERT_TRUE(modifyMember(sn, f, true).ok());
    EXPECT_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {sn}), 3);
    EXPECT_TRUE(checkPassword("new", value("select hy_mm from jxc_hyxx where hy_sn=?", {sn})));
    member("M2", "他人");
    f.card = "M2";
    EXPECT_EQ(modifyMember(sn, f, false).message, "会员编号不能重复！");
    // The form still holds the taken card M2, so this also shows that the default member is
    // refused before duplicates are looked for.
    EXPECT_EQ(modifyMember("100001", f, false).message, "该会员为系统默认会员，不能修改！");
}

TEST_F(MemberRulesTest, CardReplacementAndPasswordChangeAreWhatTheTillChecks)
{
    const QString sn = member("H1", "换", {{"hy_mm", hashPassword("111")}, {"hy_zhje", 30}, {"hy_jf", 4}});
    member("H2", "占");
    struct Case {
        QString card, old, pw, confirm, text;
    };
    // Arguments after the serial are new card, old password, new password and its repeat. The old
    // password has to be right even when the new one is blank, and a number held by someone else
    // is refused.
    for (const Case& c : {Case{" ", "111", "", "", "会员编号必须填写！"}, Case{"H9", "111", "1", "2", "两次密码输入不一致！"},
                          Case{"H9", "112", "", "", "旧卡密码不正确！"}, Case{"H2", "111", "", "", "会员卡号不能重复！"}})
        EXPECT_EQ(replaceCard(sn, c.card, c.old, c.pw, c.confirm).message, c.text) << c.card.toStdString();
    // The duplicate check must leave out the member itself, otherwise keeping the number while
    // renewing the password would fail.
    EXPECT_TRUE(replaceCard(sn, "H1", "111", "111", "111").ok());  // its own number
    ASSERT_TRUE(replaceCard(sn, "H9", "111", "222", "222").ok());
    EXPECT_EQ(value("select hy_bh from jxc_hyxx where hy_sn=?", {sn}), "H9");
    // Stored value 30 plus 4 points: replacing the card changes the number and password but leaves
    // the member's holdings alone.
    EXPECT_EQ(num("select hy_zhje+hy_jf from jxc_hyxx where hy_sn=?", {sn}), 34);
    PosSale sale;
    EXPECT_EQ(choosePosMember(sale, "H9", "222").refusal, QString());
    // The former number with its former password no longer opens anything at the till.
    EXPECT_FALSE(choosePosMember(sale, "H1", "111").refusal.isEmpty());

    EXPECT_EQ(changeMemberPassword(sn, "x", "y").message, "两次密码输入不一致！");
    EXPECT_EQ(changeMemberPassword(sn, "^", "^").message, passwordRefusal("^"));
    ASSERT_TRUE(changeMemberPassword(sn, "333", "333").ok());
    EXPECT_EQ(choosePosMember(sale, "H9", "333").refusal, QString());
    ASSERT_TRUE(changeMemberPassword(sn, "", "").ok());  // no password at all is allowed
    // A blank password is stored as blank, not as the hash of an empty text.
    EXPECT_EQ(value("select hy_mm from jxc_hyxx where hy_sn=?", {sn}), QString());
}

TEST_F(MemberRulesTest, MobileExportWritesGb18030LinesWithCrLfAndNoFileForNone)
{
    member("T1", "手机甲", {{"hy_mobile", "13900000001"}, {"hy_jf", 50}, {"hy_sr", "1990-03-04"}});
    member("T2", "手机乙", {{"hy_mobile", "13900000002"}, {"hy_jf", 0}});
    member("T3", "无机", {{"hy_jf", 90}});
    const QDate today(2025, 3, 4);
    // T3 has no mobile number and is left out of each list, even with its 90 points.
    EXPECT_EQ(mobileLines(MobileChoice::All, 0, today), QStringList({"T1 手机甲 13900000001", "T2 手机乙 13900000002"}));
    // The bound itself counts: T1 has exactly 50 points and is listed.
    EXPECT_EQ(mobileLines(MobileChoice::PointsAbove, 50, today), QStringList({"T1 手机甲 13900000001"}));
    EXPECT_EQ(mobileLines(MobileChoice::NoPoints, 0, today), QStringList({"T2 手机乙 13900000002"}));
    // Only month and day are compared, so a birth date of 1990-03-04 matches 2025-03-04.
    EXPECT_EQ(mobileLines(MobileChoice::BirthdayToday, 0, today), QStringList({"T1 手机甲 13900000001"}));
    QTemporaryDir dir;
    const QString path = dir.filePath("mobiles");
    // The writer appends .txt to the path and returns the number of lines written. The text ends
    // with an additional empty CRLF line, which the decoded comparison below includes.
    EXPECT_EQ(writeMobileFile(path, mobileLines(MobileChoice::All, 0, today)), 2);
    QFile f(path + ".txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringDecoder gb("GB18030");
    EXPECT_EQ(QString(gb.decode(bytes)), "T1 手机甲 13900000001\r\nT2 手机乙 13900000002\r\n\r\n");
    // A second check on the encoding that does not depend on the decoder: the UTF-8 bytes of the
    // character must not occur in the file.
    EXPECT_FALSE(bytes.contains(QString("手").toUtf8()));
    EXPECT_EQ(writeMobileFile(dir.filePath("none"), {}), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

// ---- levels, schemes, rules ----

TEST_F(MemberRulesTest, LevelAndSchemeRefusals)
{
    struct LevelCase {
        QString sn;
        LevelForm f;
        QString text;
    };
    // An empty serial means a new level. The discount is typed text, so abc has to be refused like
    // a number outside 0 to 1. Point bounds must be whole and not negative, and the default level
    // is refused even with valid figures.
    for (const LevelCase& c : {LevelCase{{}, {" ", "1", 0, 0}, "分类名称必须填写！"}, LevelCase{{}, {"L", " ", 0, 0}, "折扣必须填写！"},
                               LevelCase{{}, {"L", "1.2", 0, 0}, "级别折扣必须在0到1之间！"},
                               LevelCase{{}, {"L", "abc", 0, 0}, "级别折扣必须在0到1之间！"},
                               LevelCase{{}, {"L", "0.9", -1, 5}, "积分区间必须为非负整数！"},
                               LevelCase{{}, {"L", "0.9", 0, 2.5}, "积分区间必须为非负整数！"},
                               LevelCase{"100001", {"L", "0.9", 0, 5}, "该会员等级是系统默认，不能修改！"}})
        EXPECT_EQ(saveLevel(c.sn, c.f).message, c.text);
    // Only the default level is there, so none of the refused forms left a row.
    EXPECT_EQ(count("jxc_hyfl", "1=1"), 1);
    const QString used = saveLevel({}, {"用", "0.8", 0, 9}).sn;
    member("V1", "级", {{"hl_sn", used}});
    EXPECT_EQ(deleteLevel(used).message, "该等级已存在会员信息，不能删除！");
    EXPECT_EQ(deleteLevel("100001").message, "该会员等级是系统默认，不能删除！");

    struct SchemeCase {
        SchemeForm f;
        QString text;
    };
    // The figures after the name are the kind, deposit factor, spending threshold and cash given.
    // Under kind 1 a factor of 0 does not stop the form before the negative threshold is refused.
    for (const SchemeCase& c : {SchemeCase{{" ", 0, 1, 0, 0}, "会员卡名称必须填写！"},
                                SchemeCase{{"S", 0, 0, 0, 0}, "实际存款=所存金额的系数必须大于0！"},
                                SchemeCase{{"S", 1, 0, -1, 0}, "累计消费 和 转换现金不能为负数！"}})
        EXPECT_EQ(saveScheme({}, c.f).message, c.text);
    EXPECT_EQ(saveScheme("100001", {"S", 0, 1, 0, 0}).message, "该优惠选项是系统默认，不能修改！");
    const QString spend = saveScheme({}, {"转现", 1, 1.1, 100, 5}).sn;
    // The description is composed on saving from the threshold 100 and the cash 5, not typed by
    // the clerk.
    EXPECT_EQ(value("select hh_note||'|'||hh_zlname from jxc_hyyh where hh_sn=?", {spend}), "累计消费 100元 转换现金5 元|消费金额转现金");
    member("V2", "案", {{"hh_sn", spend}});
    EXPECT_EQ(deleteScheme(spend).message, "该优惠选项已存在会员信息，不能删除！");
    // A spend-to-cash scheme still carries its deposit factor into top-ups.
    EXPECT_DOUBLE_EQ(schemeFactor(snOf("V2")), 1.1);
}

TEST_F(MemberRulesTest, PointRulesAreUpdatedInPlaceAndReloaded)
{
    const QString id = value("select id from jxc_jfsz");
    PointRules r;
    r.rule = 0;
    r.perPoint = 2.5;
    // Dates are given on purpose while the multiplier is 0: saving must drop them, and bring them
    // in once the multiplier becomes 2.
    r.multiplier = 0;
    r.from = QDate(2025, 1, 1);
    r.to = QDate(2025, 1, 31);
    r.birthdayMultiplier = 3;
    ASSERT_TRUE(savePointRules(r).ok());
    // The settings live in a single row that is updated: the id stays the same and the count stays
    // 1.
    EXPECT_EQ(value("select id from jxc_jfsz"), id);
    EXPECT_EQ(count("jxc_jfsz", "1=1"), 1);
    EXPECT_EQ(value("select jf_dbrq1||jf_dbrq2 from jxc_jfsz"), QString());  // no multiplier: no dates
    // Saving also refreshes the loaded settings jfJfgz and jfMfje, so later bookings in the same
    // session use the new rules without a restart.
    EXPECT_EQ(jfJfgz, "0");
    EXPECT_DOUBLE_EQ(jfMfje.toDouble(), 2.5);
    r.multiplier = 2;
    ASSERT_TRUE(savePointRules(r).ok());
    EXPECT_EQ(value("select jf_dbrq1||'~'||jf_dbrq2 from jxc_jfsz"), "2025-01-01~2025-01-31");
    r.perPoint = -1;
    EXPECT_EQ(savePointRules(r).message, "积分设置不能为负数！");
}

// ---- top-ups ----

TEST_F(MemberRulesTest, TopUpCreditsTheSchemeFactorAndEarnsPointsOnlyUnderRuleZero)
{
    const QString sn = member("U1", "充", {{"hh_sn", scheme(1.2)}, {"hy_jf", 1}});
    rules(0, 10);
    Payment card;
    card.tender = Tender::Card;
    card.paid = 100;
    card.note = " 年卡 ";
    // The caller works out the credit: 100 paid times the factor 1.2 gives 120. topUpMember takes
    // both figures and books the difference of 20 as xf_yhje.
    const double credited = 100 * schemeFactor(sn);
    const TopUpResult r = topUpMember(sn, 100, credited, card);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_DOUBLE_EQ(r.credited, 120);
    // Points come from the credited amount, not the paid one: 120 at 10 a point is 12, where 100
    // would give 10. With the 1 already held the total is 13.
    EXPECT_DOUBLE_EQ(r.points, 12);
    EXPECT_DOUBLE_EQ(r.balance, 120);
    EXPECT_DOUBLE_EQ(r.totalPoints, 13);
    EXPECT_EQ(r.card, "U1");
    EXPECT_DOUBLE_EQ(num("select xf_je from jxc_hyxf where hy_sn=?", {sn}), 100);
    EXPECT_DOUBLE_EQ(num("select xf_yhje from jxc_hyxf where hy_sn=?", {sn}), 20);
    EXPECT_DOUBLE_EQ(num("select xf_xyk from jxc_hyxf where hy_sn=?", {sn}), 100);
    EXPECT_DOUBLE_EQ(num("select xf_xj from jxc_hyxf where hy_sn=?", {sn}), 0);
    EXPECT_EQ(value("select xf_zt||'|'||xf_note from jxc_hyxf where hy_sn=?", {sn}), "储值卡续费|年卡");
    // The whole time is kept.
    EXPECT_EQ(value("select xf_rq from jxc_hyxf where hy_sn=?", {sn}).size(), 19);
    // Paid by card, journaled on cash.
    EXPECT_EQ(value("select xj_kmmc||'|'||xj_dlx||'|'||xj_note from jxc_xjyh where ghs_sn=?", {sn}), "现金|储值卡续费|年卡");
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where ghs_sn=?", {sn}), 100);

    rules(1, 10);
    EXPECT_DOUBLE_EQ(topUpMember(sn, 50, 50, {Tender::Cash, 50}).points, 0);
    // An amount per point of 0 means no points are earned, so it must never be used as a divisor.
    rules(0, 0);
    EXPECT_DOUBLE_EQ(topUpMember(sn, 50, 50, {Tender::Cash, 50}).points, 0);
    // 120 from the first top-up and 50 from each of the two after it; they earn no points but
    // still credit the member.
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}), 220);
    EXPECT_EQ(topUpMember(sn, 0, 0, {}).message, kZeroTopUpText);
    EXPECT_EQ(topUpMember("100001", 5, 5, {}).message, "默认会员不能续费！");
}

// Stored value and cash entries are booked today: once today's year is settled none is, and
// nothing changes; a member without money is still added.
TEST_F(MemberRulesTest, NoStoredValueOrCashEntryIsBookedInASettledYear)
{
    const QString sn = member("S1", "储", {{"hy_zhje", 80}});
    member("S2", "收");
    // Settled only after seeding, so the members exist and the cases below are refused for the
    // year alone.
    markYearSettled(QDate::currentDate().year());
    // A snapshot of member holdings, top-ups, journal and cash entries. Comparing the whole
    // snapshot catches a partial booking wherever it lands.
    const auto all = [] {
        return tableRows({"select hy_sn, hy_zhje, hy_jf from jxc_hyxx order by hy_sn", "select count(*) from jxc_hyxf",
                          "select xj_kmmc, xj_je, xj_ljje from jxc_xjyh order by id", "select count(*) from jxc_crk"});
    };
    const TableRows before = all();
    const QString refused = settledYearText(QStringLiteral("保存"));
    const struct {
        const char* what;
        std::function<QString()> run;
    } cases[] = {
        {"top-up", [&] { return topUpMember(sn, 50, 50, {Tender::Cash, 50}).message; }},
        {"batch top-up", [&] { return batchTopUp({sn}, 50, 50, {}).message; }},
        {"new member with money", [&] { return addMember(form("S3", "新", 100), {Tender::Cash, 100}).message; }},
        {"transfer", [&] { return transferStoredValue(sn, "S2", 10).message; }},
        {"cash entry", [&] {
             // savePosCrk can report a refusal in its result or by throwing; both are turned into
             // text so that the case compares like the others.
             try {
                 return savePosCrk("r", {}, "100", "收银员").refusal;
             } catch (const DbError& e) {
                 return e.message();
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), refused);
        // Compared after each case rather than once at the end, so a booking that slipped through
        // is pinned to the call that made it.
        EXPECT_EQ(all(), before);
    }
    EXPECT_TRUE(addMember(form("S4", "无钱"), {}).ok());
}

// Stored value of figures no clerk means is refused by every writer of it, with nothing booked: an
// amount or credit past the figures' limit either way, or a refund credited as a top-up.
TEST_F(MemberRulesTest, EveryStoredValueWriterRefusesFiguresNoClerkMeans)
{
    const QString sn = member("F1", "限", {{"hy_zhje", 80}});
    member("F2", "收");
    const auto all = [] {
        return tableRows({"select hy_sn, hy_zhje, hy_jf from jxc_hyxx order by hy_sn", "select count(*) from jxc_hyxf",
                          "select count(*) from jxc_xjyh", "select count(*) from jxc_crk"});
    };
    const TableRows before = all();
    // Comparisons with NaN are false, so a test of the form "below the minimum or above the
    // maximum" lets it pass. The limit check must accept only figures shown to be inside.
    const double nan = std::nan("");
    const QString limit = QStringLiteral("1000000000");
    // The amount is checked before the credit: 1e12 for both names the amount, and only a valid 50
    // with 1e12 credited names the credit. The limit also comes before the balance, since a refund
    // of 1e12 is far more than the 80 held. Amount and credit must have the same sign. New members
    // get their own wording, and a negative figure there is refused as negative.
    const struct {
        const char* what;
        std::function<QString()> run;
        QString refusal;
    } cases[] = {
        {"credit past the limit", [&] { return topUpMember(sn, 50, 1e12, {Tender::Cash, 50}).message; }, "实际金额必须在正负" + limit + "之间！"},
        {"amount past the limit", [&] { return topUpMember(sn, 1e12, 1e12, {Tender::Cash, 1e12}).message; }, "储值金额必须在正负" + limit + "之间！"},
        {"refund past the limit", [&] { return topUpMember(sn, -1e12, -1e12, {Tender::Cash, -1e12}).message; }, "储值金额必须在正负" + limit + "之间！"},
        {"no number", [&] { return topUpMember(sn, nan, nan, {Tender::Cash, 0}).message; }, "储值金额必须在正负" + limit + "之间！"},
        {"a refund credited", [&] { return topUpMember(sn, -50, 50, {Tender::Cash, -50}).message; }, "实际金额与储值金额必须同为正数或同为负数！"},
        {"a top-up debited", [&] { return topUpMember(sn, 50, -50, {Tender::Cash, 50}).message; }, "实际金额与储值金额必须同为正数或同为负数！"},
        {"batch past the limit", [&] { return batchTopUp({sn}, 50, 1e12, {}).message; }, "实际金额必须在正负" + limit + "之间！"},
        {"new member past the limit", [&] { return addMember(form("F3", "新", 1e12), {Tender::Cash, 1e12}).message; },
         "储值金额必须小于" + limit + "！"},
        {"new member below nothing", [&] { return addMember(form("F3", "新", -5), {Tender::Cash, -5}).message; }, "储值金额不能为负数！"},
        {"cash entry past the limit", [&] { return savePosCrk("r", {}, "1e12", "收银员").refusal; }, "金额必须在正负" + limit + "之间，请重新输入！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.refusal);
        EXPECT_EQ(all(), before);
    }
    // A figure within the limit is booked either way.
    EXPECT_TRUE(topUpMember(sn, -30, -30, {Tender::Cash, -30}).ok());
    // The refund left 50, so this brings the balance to 1000000049. The limit applies to the
    // figures of one booking, not to the balance that results.
    EXPECT_TRUE(topUpMember(sn, 999999999, 999999999, {Tender::Cash, 999999999}).ok());
}

TEST_F(MemberRulesTest, NegativeTopUpNeverTakesTheBalanceBelowZero)
{
    const QString sn = member("N1", "退", {{"hy_zhje", 30}});
    // 30 less 40 would be -10, so the refund is refused before a top-up or journal row is written.
    EXPECT_EQ(topUpMember(sn, -40, -40, {Tender::Cash, -40}).message, kBalanceShortText);
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {sn}), 0);
    EXPECT_EQ(count("jxc_xjyh", "ghs_sn=?", {sn}), 0);
    // Taking back exactly what is held is allowed and leaves 0; the journal shows it as -30.
    const TopUpResult r = topUpMember(sn, -30, -30, {Tender::Cash, -30});
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.balance, 0);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where ghs_sn=?", {sn}), -30);

    // The till spends the card while the window still shows its balance: the refund is refused.
    const QString spent = member("N2", "并退", {{"hy_zhje", 30}});
    OtherWorkstation till(*this, [spent](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("update jxc_hyxx set hy_zhje=hy_zhje-25 where hy_sn=?");
        q.addBindValue(spent);
        return q.exec();
    }, kPostingLockKey);
    ASSERT_EQ(till.waitHeld(), QString());
    const TopUpResult late = topUpMember(spent, -30, -30, {Tender::Cash, -30});
    till.join();
    EXPECT_EQ(late.message, kBalanceShortText);
    // The till's 25 leaves 5, which cannot cover the 30. The balance must be judged after the lock
    // is obtained, not by the 30 held at the start.
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {spent}), 5);
    EXPECT_EQ(count("jxc_xjyh", "ghs_sn=?", {spent}), 0);
}

// A top-up must add to the stored balance as it is once the lock is obtained. Here 100 less 30
// plus 50 gives 120; writing the balance shown plus 50 would give 150 and lose the till sale.
TEST_F(MemberRulesTest, TopUpAddsToATillSaleBookedAfterTheWindowReadTheBalance)
{
    const QString sn = member("W1", "并", {{"hy_zhje", 100}});
    const double shown = num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn});
    OtherWorkstation till(*this, [sn](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("update jxc_hyxx set hy_zhje=hy_zhje-30 where hy_sn=?");
        q.addBindValue(sn);
        return q.exec();
    }, kPostingLockKey);
    ASSERT_EQ(till.waitHeld(), QString());
    const TopUpResult r = topUpMember(sn, 50, 50, {Tender::Cash, 50});
    till.join();
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(shown, 100);
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}), 120);
    EXPECT_DOUBLE_EQ(r.balance, 120);
}

TEST_F(MemberRulesTest, BatchTopUpBooksEachPickedMemberAndRecomputesTheJournalOnce)
{
    rules(0, 20);
    const QString a = member("G1", "批一", {{"hy_zhje", 10}});
    const QString b = member("G2", "批二", {});
    const QString c = member("G3", "未选", {});
    const double cashBefore = num("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金' and xj_chk='1'");
    // Each member pays 50 and is credited 60. At 20 a point that makes 3 points, where the amount
    // paid would give only 2.
    const BatchResult r = batchTopUp({a, b}, 50, 60, " 活动 ");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.booked.size(), 2);
    EXPECT_EQ(batchSummaryText(int(r.booked.size())), "共有2个会员卡续费成功！");
    EXPECT_DOUBLE_EQ(num("select hy_zhje from jxc_hyxx where hy_sn=?", {a}), 70);
    EXPECT_DOUBLE_EQ(num("select hy_jf from jxc_hyxx where hy_sn=?", {b}), 3);
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {c}), 0);
    EXPECT_DOUBLE_EQ(num("select xf_yhje from jxc_hyxf where hy_sn=?", {a}), 10);
    EXPECT_DOUBLE_EQ(num("select xf_xj from jxc_hyxf where hy_sn=?", {a}), 50);
    EXPECT_EQ(value("select xf_note from jxc_hyxf where hy_sn=?", {a}), "活动");
    // The running balance is right on every row though recomputed once.
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1"), cashBefore + 100);
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where ghs_sn=?", {a}), cashBefore + 50);

    EXPECT_EQ(batchTopUp({}, 50, 50, {}).booked.size(), 0);
    // A batch accepts zero and records it, unlike topUpMember, which refuses it. That explains the
    // two records expected for a after both negative batches are refused.
    EXPECT_EQ(batchTopUp({a}, 0, 0, {}).booked.size(), 1);  // zero is booked
    EXPECT_EQ(batchTopUp({a}, -1, 0, {}).message, "储值金额不能为负数！");
    EXPECT_EQ(batchTopUp({a}, 1, -1, {}).message, "实际金额不能为负数！");
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {a}), 2);

    // Ticked twice, topped up once; a member deleted meanwhile and the walk-in card drop out; the
    // booked come in the order ticked, with what each holds now.
    const BatchResult again = batchTopUp({b, a, b, "999999", kBuiltInMember}, 5, 5, {});
    ASSERT_EQ(again.booked.size(), 2);
    EXPECT_EQ(again.booked.at(0).sn, b);
    EXPECT_EQ(again.booked.at(1).sn, a);
    EXPECT_DOUBLE_EQ(again.booked.at(1).balance, num("select hy_zhje from jxc_hyxx where hy_sn=?", {a}));
    // One record from the first batch and one from this; booking the repeated serial again would
    // make three.
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {b}), 2);
    EXPECT_EQ(count("jxc_hyxf", "hy_sn=?", {kBuiltInMember}), 0);
    // The first batch added 100, the zero booking nothing and this one twice 5, hence 110.
    EXPECT_DOUBLE_EQ(num("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1"), cashBefore + 110);
}

// Single tenders use the paid figure, a split adds up its parts. 120 against 100 gives 20 change,
// and one cent short is already not enough. 30 + 50 + 20 covers 100 exactly, while 19 in vouchers
// leaves 99.
TEST_F(MemberRulesTest, ChargeWindowFiguresRefuseAShortPayment)
{
    EXPECT_DOUBLE_EQ(chargeFigures(100, {Tender::Cash, 120}).change, 20);
    EXPECT_FALSE(chargeFigures(100, {Tender::Voucher, 99.99}).enough);
    Payment split;
    split.tender = Tender::Split;
    split.cash = 30;
    split.card = 50;
    split.voucher = 20;
    EXPECT_TRUE(chargeFigures(100, split).enough);
    split.voucher = 19;
    EXPECT_FALSE(chargeFigures(100, split).enough);
}

TEST_F(MemberRulesTest, TheUpgradeWidensTheTopUpTime)
{
    // Recreates a narrow column that holds a time only to the minute. PostgreSQL rejects longer
    // text for such a column, so the insert below succeeds only if the upgrade widened it for the
    // 19 characters.
    if (isPostgres())
        execSql("alter table jxc_hyxf alter column xf_rq type varchar(16)");
    upgradeDatabase();
    const QString when = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    insertRow("jxc_hyxf", {{"hy_sn", "100001"}, {"xf_rq", when}});
    EXPECT_EQ(value("select xf_rq from jxc_hyxf"), when);
}

}  // namespace
