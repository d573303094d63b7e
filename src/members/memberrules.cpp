/*
 * Holds the member rules and carries them out on the database, from searches and card upkeep to
 * levels, schemes, point rules and top-ups. A broken rule comes back as text in the result, while
 * a database failure leaves as an exception. Writes run in runInTransaction, and those that book
 * stored value go through bookStoredValue, which adds the posting lock and the settled year check.
 * A top-up changes the balance and points in jxc_hyxx, adds a row to jxc_hyxf and one to jxc_xjyh,
 * and ends with reCalcXjyh, all in one transaction. Searches build SQL text and a parameter list
 * that must stay in step.
 */
#include "members/memberrules.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QStringConverter>
#include <cmath>

#include "core/db/figures.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/password.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

namespace {

const QString kMembers = QStringLiteral("jxc_hyxx");
// Written as the account name of journal rows and passed to reCalcXjyh, so both uses need the same
// text.
const QString kCash = QStringLiteral("现金");
const QString kTopUpKind = QStringLiteral("储值卡续费");
const QString kOpeningKind = QStringLiteral("会员开户时充值");

// Dates are stored as text in this form, whose alphabetical order is also the order in time; the
// range conditions depend on that. An invalid date gives an empty string.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Gives a text the form it has in the table: trimmed, filtered and fitted to the column. Card
// numbers are compared in this form as well, so the test sees the value that would be written.
QString stored(const QString& column, const QString& text)
{
    return fitText(kMembers, column, filterStr2(text.trimmed()));
}

// Member writers that test a card number take the member codes' lock, so two workstations cannot
// give one card to two members.
void lockMemberCodes()
{
    // The lock ends with the transaction, so take it inside runInTransaction and before the test
    // it protects.
    SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(kMembers, QStringLiteral("hy_sn")));
}

// modifyMember and replaceCard pass the member's own sn as exceptSn, so a member keeping its
// number does not clash with itself.
bool cardTaken(const QString& card, const QString& exceptSn = {})
{
    return !getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? and hy_sn<>? limit 1"), {card, exceptSn}).isEmpty();
}

// The operator becomes part of the SQL text and cannot be a parameter, so only > and < get
// through; any other text, such as ">=", turns into "=".
QString compareOp(const QString& op)
{
    return op == QLatin1String(">") || op == QLatin1String("<") ? op : QStringLiteral("=");
}

// Adds one comparison and its value together. ">" with 100 on a.hy_jf gives " and
// coalesce(a.hy_jf,0)>?" and the parameter 100. A null figure counts as 0, so it matches "<5".
void addFigure(SqlCondition& c, const QString& column, const FigureCriterion& f)
{
    if (!f.on)
        return;
    c.sql += QStringLiteral(" and coalesce(%1,0)%2?").arg(column, compareOp(f.op));
    c.params << f.value;
}

// Both ends are included. The year takes part, also for a birthday: 1990-05-17 is found only by a
// range that covers 1990. birthdayCondition is the one that ignores the year.
void addDates(SqlCondition& c, const QString& column, const DateCriterion& d)
{
    if (!d.on)
        return;
    c.sql += QStringLiteral(" and %1>=? and %1<=?").arg(column);
    c.params << day(d.from) << day(d.to);
}

// A switched-on criterion without text adds nothing. The SQL names the backslash as escape
// character, so likeContains has to use the same one.
void addContains(SqlCondition& c, const QString& column, bool on, const QString& text)
{
    const QString key = filterStr(text.trimmed());
    if (!on || key.isEmpty())
        return;
    c.sql += QStringLiteral(" and coalesce(%1,'') like ? escape '\\'").arg(column);
    c.params << likeContains(key);
}

void addKey(SqlCondition& c, const QStringList& columns, const QString& typed)
{
    const QString cond = containsAnyCondition(columns, filterStr(typed.trimmed()), c.params);
    // An empty condition must not add the " and ", which would leave the statement incomplete.
    if (!cond.isEmpty())
        c.sql += QStringLiteral(" and ") + cond;
}

// Adds the cash journal row of a top-up. It writes 0 into xj_ljje, and its callers run reCalcXjyh
// after it in the same transaction. Unfit figures are refused before anything is inserted.
void insertJournalRow(const QString& kind, double amount, const QString& sn, const QString& name, const QString& note)
{
    refuseUnfitFigures({amount});
    insertRow(QStringLiteral("jxc_xjyh"), {{QStringLiteral("xj_rq"), day(QDate::currentDate())},
                                           {QStringLiteral("gl_djh"), QString()},
                                           {QStringLiteral("xj_dlx"), kind},
                                           {QStringLiteral("xj_je"), amount},
                                           {QStringLiteral("xj_ljje"), 0},
                                           {QStringLiteral("xj_chk"), QStringLiteral("1")},
                                           {QStringLiteral("u_name"), QString()},
                                           {QStringLiteral("ghs_sn"), sn},
                                           {QStringLiteral("ghs_name"), name},
                                           {QStringLiteral("ck_name"), QString()},
                                           {QStringLiteral("xj_kmmc"), kCash},
                                           {QStringLiteral("xj_note"), fitText(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_note"), note)},
                                           {QStringLiteral("a_name"), adminName}});
}

void insertTopUpRow(const QString& sn, const QString& when, double amount, double bonus, const Payment& p, const QString& note)
{
    // Spreads the payment over the tender columns. A card payment of 100 gives xj 0, xyk 100, djq
    // 0; a split takes its three parts from cash, card and voucher and ignores paid.
    double xj = 0, xyk = 0, djq = 0;
    switch (p.tender) {
    case Tender::Cash:
        xj = p.paid;
        break;
    case Tender::Card:
        xyk = p.paid;
        break;
    case Tender::Voucher:
        djq = p.paid;
        break;
    case Tender::Split:
        xj = p.cash;
        xyk = p.card;
        djq = p.voucher;
        break;
    }
    // amount is what was paid and bonus what was credited on top: 100 paid and 120 credited give
    // xf_je 100 and xf_yhje 20. The kind is the same for each row; addMember marks an opening
    // top-up by its note.
    insertRow(QStringLiteral("jxc_hyxf"), {{QStringLiteral("hy_sn"), sn},
                                           {QStringLiteral("xf_rq"), when},
                                           {QStringLiteral("xf_je"), amount},
                                           {QStringLiteral("xf_yhje"), bonus},
                                           {QStringLiteral("xf_xj"), xj},
                                           {QStringLiteral("xf_xyk"), xyk},
                                           {QStringLiteral("xf_djq"), djq},
                                           {QStringLiteral("xf_czk"), 0},
                                           {QStringLiteral("xf_note"), fitText(QStringLiteral("jxc_hyxf"), QStringLiteral("xf_note"), note)},
                                           {QStringLiteral("xf_zt"), kTopUpKind},
                                           {QStringLiteral("a_name"), adminName}});
}

// Credits the member and reads back what it holds; false when a negative credit would take the
// balance below zero (nothing changed then).
bool creditMember(TopUpResult& r, double credited, double points)
{
    // The balance test is part of the update, so no other write can come between test and change.
    // With a balance of 30 and a credit of -50 the condition 30 - 50 >= 0 fails and no row
    // changes. A missing member also gives 0 rows; topUpMember tells the two cases apart.
    const int n = execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)+?, hy_jf=coalesce(hy_jf,0)+? "
                                         "where hy_sn=? and coalesce(hy_zhje,0)+?>=0"),
                          {credited, points, r.sn, credited});
    if (n == 0)
        return false;
    // Read back in the caller's transaction, so the result shows the new balance. The name read
    // here is also what topUpMember writes to the journal.
    QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_name,hy_mobile,hy_zhje,hy_jf from jxc_hyxx where hy_sn=?"), {r.sn});
    if (q.next()) {
        r.card = q.value(0).toString();
        r.name = q.value(1).toString();
        r.mobile = q.value(2).toString();
        r.balance = q.value(3).toDouble();
        r.totalPoints = q.value(4).toDouble();
    }
    q.finish();
    r.credited = credited;
    r.points = points;
    return true;
}

MemberOutcome refused(const QString& text) { return {text, {}}; }

}  // namespace

// ---- Searches ----

const QStringList kMemberListCaptions{"会员编号", "会员姓名", "会员状态", "性别",     "加入日期", "优惠方式",
                                      "会员级别", "会员积分", "累计消费", "卡内金额", "按积分升级", "使用期限",
                                      "失效日期", "会员生日", "固定电话", "移动电话", "电子邮件", "证件类型",
                                      "证件号码", "单位职务", "联系地址", "其他信息", "备注"};

// The first 23 columns follow kMemberListCaptions in order. The last three, a.hy_sn, b.hl_zk and
// a.id, have no caption, so new captioned columns belong before them.
QString memberListSelect()
{
    return QStringLiteral("select a.hy_bh, a.hy_name, case when a.hy_status<>0 then '可用' else '不可用' end as status, a.hy_sex, "
                          "a.hy_jrrq, c.hh_name, b.hl_name, a.hy_jf, a.hy_zje, a.hy_zhje, "
                          "case when a.hy_sj<>0 then '是' else '否' end as jfsj, "
                          "case when a.hy_qx<>0 then '有期限' else '无期限' end as qx, a.hy_dqrq, a.hy_sr, a.hy_tele, a.hy_mobile, "
                          "a.hy_email, a.hy_zjlx, a.hy_zjhm, a.hy_dwzy, a.hy_address, a.hy_qtxx, a.hy_note, a.hy_sn, b.hl_zk, a.id");
}

// The inner joins drop a member whose level or scheme row is missing; deleteLevel and deleteScheme
// refuse while a member still uses the row. The conditions built below rely on the alias a.
QString memberListFrom()
{
    return QStringLiteral(" from jxc_hyxx a join jxc_hyfl b on a.hl_sn=b.hl_sn join jxc_hyyh c on a.hh_sn=c.hh_sn");
}

// Also supplies the "where" that the fragments from memberCondition need, since each of those
// begins with " and ".
QString memberListWhere()
{
    return QStringLiteral(" where a.hy_sn<>'100001'");
}

// Turns the search form into conditions to append after memberListWhere(). Each piece of SQL is
// added together with its values, so the order of the calls sets the order of the parameters; pass
// sql and params on as a pair. Criteria left empty or switched off add nothing.
SqlCondition memberCondition(const MemberCriteria& m)
{
    SqlCondition c;
    addKey(c, {QStringLiteral("a.hy_bh"), QStringLiteral("a.hy_jm"), QStringLiteral("a.hy_name"), QStringLiteral("a.hy_tele"),
               QStringLiteral("a.hy_mobile")},
           m.key);
    if (!m.level.isEmpty()) {
        c.sql += QStringLiteral(" and a.hl_sn=?");
        c.params << m.level;
    }
    if (m.status == MemberStatusFilter::Usable)
        c.sql += QStringLiteral(" and a.hy_status<>0");
    else if (m.status == MemberStatusFilter::Unusable)
        c.sql += QStringLiteral(" and a.hy_status=0");
    // The scheme has its own switch, whereas a level counts as chosen as soon as its sn is not
    // empty.
    if (m.schemeOn) {
        c.sql += QStringLiteral(" and a.hh_sn=?");
        c.params << m.scheme;
    }
    addFigure(c, QStringLiteral("a.hy_jf"), m.points);
    addFigure(c, QStringLiteral("a.hy_zje"), m.spent);
    addFigure(c, QStringLiteral("a.hy_zhje"), m.balance);
    addDates(c, QStringLiteral("a.hy_sr"), m.birthday);
    addDates(c, QStringLiteral("a.hy_jrrq"), m.joined);
    addDates(c, QStringLiteral("a.hy_dqrq"), m.expiry);
    addContains(c, QStringLiteral("a.hy_zjhm"), m.idNumberOn, m.idNumber);
    addContains(c, QStringLiteral("a.hy_address"), m.addressOn, m.address);
    return c;
}

// Finds birthdays from today up to and including the given number of days ahead, whatever the year
// of birth. Zero or a negative number means 10 days. From 365 days on the condition is empty,
// which also lets members without a birthday through.
SqlCondition birthdayCondition(const QDate& today, int days)
{
    if (days <= 0)
        days = 10;
    SqlCondition c;
    if (days >= 365)
        return c;
    const QString from = today.toString(QStringLiteral("MM-dd"));
    const QString to = today.addDays(days).toString(QStringLiteral("MM-dd"));
    // substr counts from 1, so positions 6 to 10 of "1990-05-17" give "05-17". On 28 December with
    // 10 days the range runs from "12-28" to "01-07"; from is then the greater one and the two
    // tests are joined with "or".
    const QString md = QStringLiteral("substr(coalesce(a.hy_sr,''),6,5)");
    // Past 31 December the range is the rest of this year and the start of the next.
    c.sql = QStringLiteral(" and coalesce(a.hy_sr,'')<>''")
            + (from <= to ? QStringLiteral(" and %1>=? and %1<=?").arg(md) : QStringLiteral(" and (%1>=? or %1<=?)").arg(md));
    c.params << from << to;
    return c;
}

// ---- Maintenance ----

bool toggleMemberStatus(const QString& sn)
{
    runInTransaction([&] {
        execSql(QStringLiteral("update jxc_hyxx set hy_status=case when hy_status<>0 then 0 else 1 end where hy_sn=?"), {sn});
    });
    return getSqlValue(QStringLiteral("select hy_status from jxc_hyxx where hy_sn=?"), {sn}).toInt() != 0;
}

// Returns the number of rows changed, which is 0 for a missing member and for 100001.
int clearPoints(const QString& sn)
{
    int n = 0;
    runInTransaction([&] { n = execSql(QStringLiteral("update jxc_hyxx set hy_jf=0 where hy_sn=? and hy_sn<>'100001'"), {sn}); });
    return n;
}

// Uses the from, where and condition texts of the member list, so the same criteria clear the
// members the list would show. Empty criteria clear each listed member. Returns the number of rows
// changed.
int clearPoints(const MemberCriteria& criteria)
{
    const SqlCondition c = memberCondition(criteria);
    int n = 0;
    runInTransaction([&] {
        n = execSql(QStringLiteral("update jxc_hyxx set hy_jf=0 where hy_sn in (select a.hy_sn") + memberListFrom() + memberListWhere() + c.sql
                        + QStringLiteral(")"),
                    c.params);
    });
    return n;
}

namespace {

// Has three outcomes: a refusal text, found with the introducer, or neither, which means the
// member no longer exists.
struct DeletionReading {
    QString refusal;
    QString introducer;
    bool found = false;
};

// What deleting the member meets as the tables stand: a refusal, or its introducer.
DeletionReading readForDeletion(const QString& sn)
{
    if (sn == kBuiltInMember)
        return {QStringLiteral("该会员为系统默认会员，不能修改！")};
    if (!getSqlValue(QStringLiteral("select hy_sn from jxc_lsxsd where hy_sn=? limit 1"), {sn}).isEmpty()
        || !getSqlValue(QStringLiteral("select hy_sn from jxc_posxsd where hy_sn=? limit 1"), {sn}).isEmpty())
        return {kMemberHasSalesText};
    QSqlQuery& q = openSelect(QStringLiteral("select hy_fsn, coalesce(hy_zhje,0) from jxc_hyxx where hy_sn=?"), {sn});
    if (!q.next()) {
        q.finish();
        return {};
    }
    DeletionReading r{{}, q.value(0).toString().trimmed(), true};
    const double balance = q.value(1).toDouble();
    q.finish();
    // Rounded first, so a tiny remainder of floating-point sums does not count as money on the
    // card. A zero or negative balance does not refuse the deletion.
    if (roundStored(balance) > 0)
        r.refusal = kMemberHasBalanceText;
    return r;
}

}  // namespace

// A member that no longer exists is refused with an empty text. Otherwise the question is returned
// until the caller passes it back in agreed. Nothing is locked here, which is why deleteMember
// reads the tables again.
RuleCheck memberDeletionCheck(const QString& sn, const QStringList& agreed)
{
    const DeletionReading r = readForDeletion(sn);
    if (!r.refusal.isEmpty() || !r.found)
        return RuleCheck::refused(r.refusal);
    if (!agreed.contains(kMemberDeleteQuestion))
        return RuleCheck::ask(kMemberDeleteQuestion);
    return RuleCheck::pass();
}

MemberOutcome deleteMember(const QString& sn)
{
    MemberOutcome out;
    runInTransaction([&] {
        // The till posts its sales under this lock: a sale committed before we hold it is seen.
        lockPostings();
        const DeletionReading r = readForDeletion(sn);
        out.message = r.refusal;
        // Leaves before anything is written. out.sn stays empty, so an empty message together with
        // an empty sn means the member was already gone.
        if (!r.refusal.isEmpty() || !r.found)
            return;
        // Takes the introducer's reward back, using the reward set now. With a reward of 50 and
        // 120 points the introducer keeps 70. It happens in the transaction of the delete, so
        // neither is done without the other.
        const double reward = getSqlValue(QStringLiteral("select jf_jsrjl from jxc_jfsz limit 1")).toDouble();
        if (!r.introducer.isEmpty() && reward != 0)
            execSql(QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)-? where hy_sn=?"), {reward, r.introducer});
        execSql(QStringLiteral("delete from jxc_hyxx where hy_sn=?"), {sn});
        out.sn = sn;
    });
    return out;
}

// ---- Cards ----

ChargeFigures chargeFigures(double due, const Payment& p)
{
    ChargeFigures f;
    const double paid = p.tender == Tender::Split ? p.cash + p.card + p.voucher : p.paid;
    // Rounding comes before the test. 0.70 cash and 0.10 card add up to 0.7999999999999999 in a
    // double, and against 0.80 the bare difference would be negative and the payment refused.
    f.change = roundHalfAway(paid - due, 2);
    f.enough = f.change >= 0;
    return f;
}

// Both bounds belong to the level. Where ranges overlap, the lowest id wins; where none fits, the
// level with the smallest lower bound is taken. With levels 0-99 and 100-499, 600 points fit
// neither and get the first. "0" is returned when there are no levels.
QString levelForPoints(double points)
{
    QString sn = getSqlValue(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                             {points, points});
    if (sn.isEmpty())
        sn = getSqlValue(QStringLiteral("select hl_sn from jxc_hyfl order by hl_jfxx, id limit 1"));
    return sn.isEmpty() ? QStringLiteral("0") : sn;
}

// Returns the text of the first broken rule, or an empty string. Card and name are tested after
// filtering, so a text made up only of characters the filter removes counts as missing. An empty
// password is allowed; any other has to pass passwordRefusal.
QString memberFormRefusal(const MemberForm& f)
{
    if (filterStr2(f.card.trimmed()).isEmpty())
        return QStringLiteral("会员编号必须填写！");
    if (f.password.trimmed() != f.confirm.trimmed())
        return QStringLiteral("两次密码输入不一致！");
    if (filterStr2(f.name.trimmed()).isEmpty())
        return QStringLiteral("会员名称必须填写！");
    if (const QString r = typedFigureRefusal(QStringLiteral("储值金额"), f.balance, true); !r.isEmpty())
        return r;
    // Points are held in a double, so a fraction has to be ruled out explicitly.
    if (f.points != std::trunc(f.points))
        return QStringLiteral("会员积分必须为整数！");
    if (!f.password.trimmed().isEmpty())
        return passwordRefusal(f.password);
    return {};
}

namespace {

// Maps the columns that adding and modifying have in common. The sn, card number, password, points
// and balance are left out on purpose of the map, so each caller must insert the ones it may
// write.
QVariantMap formColumns(const MemberForm& f)
{
    // The stored form of the name is also the source of hy_jm, so both columns rest on the same
    // text.
    const QString name = stored(QStringLiteral("hy_name"), f.name);
    QVariantMap v{
        {QStringLiteral("hy_name"), name},
        {QStringLiteral("hy_jm"), fitText(kMembers, QStringLiteral("hy_jm"), getJm(name))},
        {QStringLiteral("hh_sn"), f.scheme},
        {QStringLiteral("hl_sn"), f.levelByPoints ? levelForPoints(f.points) : f.level},
        {QStringLiteral("hy_status"), f.usable ? 1 : 0},
        {QStringLiteral("hy_sj"), f.levelByPoints ? 1 : 0},
        {QStringLiteral("hy_qx"), f.expires ? 1 : 0},
        {QStringLiteral("hy_dqrq"), f.expires ? day(f.expiry) : QString()},
        {QStringLiteral("hy_sr"), f.birthday.isValid() ? day(f.birthday) : QString()},
        {QStringLiteral("hy_jrrq"), day(f.joined.isValid() ? f.joined : QDate::currentDate())},
        {QStringLiteral("hy_sex"), f.sex == QStringLiteral("女") ? QStringLiteral("女") : QStringLiteral("男")},
        {QStringLiteral("hy_mobile"), stored(QStringLiteral("hy_mobile"), f.mobile)},
        {QStringLiteral("hy_tele"), stored(QStringLiteral("hy_tele"), f.tele)},
        {QStringLiteral("hy_zjlx"), stored(QStringLiteral("hy_zjlx"), f.idType)},
        {QStringLiteral("hy_zjhm"), stored(QStringLiteral("hy_zjhm"), f.idNumber)},
        {QStringLiteral("hy_email"), stored(QStringLiteral("hy_email"), f.email)},
        {QStringLiteral("hy_address"), stored(QStringLiteral("hy_address"), f.address)},
        {QStringLiteral("hy_dwzy"), stored(QStringLiteral("hy_dwzy"), f.employer)},
        {QStringLiteral("hy_qtxx"), stored(QStringLiteral("hy_qtxx"), f.other)},
        {QStringLiteral("hy_note"), stored(QStringLiteral("hy_note"), f.note)},
    };
    return v;
}

}  // namespace

// Runs a booking in a transaction that first takes the posting lock and then tests whether today
// still accepts postings. The order keeps the answer valid while work runs. Only the refusal of
// that test is returned, and work is not called then; work reports its own refusals through
// variables it captures.
QString bookStoredValue(const std::function<void()>& work)
{
    QString refusal;
    runInTransaction([&] {
        lockPostings();
        if (const RuleCheck c = checkSettledYear(day(QDate::currentDate()), QStringLiteral("保存")); !c.passes()) {
            refusal = c.text;
            return;
        }
        work();
    });
    return refusal;
}

// Checks the form, then writes the member and its opening balance as one unit. The outcome carries
// either the new sn or a message.
MemberOutcome addMember(const MemberForm& f, const Payment& payment)
{
    if (const QString r = memberFormRefusal(f); !r.isEmpty())
        return refused(r);
    const QString card = stored(QStringLiteral("hy_bh"), f.card);
    QVariantMap row = formColumns(f);
    // An empty password is stored as an empty string and not as a hash.
    const QString password = f.password.trimmed().isEmpty() ? QString() : hashPassword(f.password);
    MemberOutcome out;
    // The card is tested under the member codes' lock, with the member and its first top-up
    // written in the same transaction: nothing is booked under a card someone else took.
    const auto write = [&] {
        out.sn = saveWithNewSn(kMembers, QStringLiteral("hy_sn"), [&](const QString& sn) {
            if (cardTaken(card)) {
                out.message = QStringLiteral("会员卡号不能重复！");
                // Nothing has been written at this point. saveWithNewSn may still return the sn it
                // drew, which is cleared at the end.
                return;
            }
            row.insert(QStringLiteral("hy_sn"), sn);
            row.insert(QStringLiteral("hy_bh"), card);
            row.insert(QStringLiteral("hy_mm"), password);
            row.insert(QStringLiteral("hy_jf"), f.points);
            row.insert(QStringLiteral("hy_zhje"), f.balance);
            row.insert(QStringLiteral("hy_fsn"), QString());
            for (const char* zero : {"hy_ye", "hy_zje", "hy_cs", "hy_cg", "hy_syje", "hy_xjsyje", "hy_chk"})
                row.insert(QLatin1String(zero), 0);
            insertRow(kMembers, row);
            // An opening balance of 200 credits hy_zhje with 200 and leaves a top-up row and a
            // journal row of 200, with no bonus. The member row and the money rows thus agree from
            // the start.
            if (f.balance > 0) {
                insertTopUpRow(sn, day(QDate::currentDate()), f.balance, 0, payment, kOpeningKind);
                insertJournalRow(kOpeningKind, f.balance, sn, row.value(QStringLiteral("hy_name")).toString(), QString());
                reCalcXjyh(kCash, day(QDate::currentDate()));
            }
        });
    };
    // Only an opening balance needs the posting lock and the settled year check; a member without
    // one is added in a plain transaction.
    if (f.balance > 0) {
        if (const QString refusal = bookStoredValue(write); !refusal.isEmpty())
            out.message = refusal;
    } else {
        runInTransaction(write);
    }
    // Clears the sn after a refusal, so the caller cannot go on with a member that was not added.
    if (!out.ok())
        out.sn.clear();
    return out;
}

bool memberHasSales(const QString& sn)
{
    return !getSqlValue(QStringLiteral("select hy_sn from jxc_lsxsd where hy_sn=? limit 1"), {sn}).isEmpty();
}

// Writes the common columns, the password if a new one was typed, and the points under the
// condition below. Balance and card number are not among the columns it changes; topUpMember and
// replaceCard do that.
MemberOutcome modifyMember(const QString& sn, const MemberForm& f, bool pointsChanged)
{
    if (sn == kBuiltInMember)
        return refused(QStringLiteral("该会员为系统默认会员，不能修改！"));
    // The check runs on a copy with a balance of 0, so a balance shown in the form cannot cause a
    // refusal here.
    MemberForm checked = f;
    checked.balance = 0;  // never written here
    if (const QString r = memberFormRefusal(checked); !r.isEmpty())
        return refused(r);
    QVariantMap row = formColumns(f);
    if (!f.password.trimmed().isEmpty())
        row.insert(QStringLiteral("hy_mm"), hashPassword(f.password));
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        lockMemberCodes();
        if (cardTaken(stored(QStringLiteral("hy_bh"), f.card), sn)) {
            out.message = QStringLiteral("会员编号不能重复！");
            return;
        }
        // Points follow a till sale booked meanwhile unless the operator changed them.
        if (pointsChanged && !memberHasSales(sn))
            row.insert(QStringLiteral("hy_jf"), f.points);
        // Takes the level from the points in the table, because those in the form may have been
        // overtaken by a sale. This overrides the level that formColumns worked out from the form.
        if (f.levelByPoints && !pointsChanged)
            row.insert(QStringLiteral("hl_sn"), levelForPoints(getSqlValue(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn=?"), {sn}).toDouble()));
        QStringList sets;
        QVariantList params;
        // Column names and values are collected in the same pass, so each placeholder meets its
        // value; the sn goes last, for the where clause.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            sets << it.key() + QStringLiteral("=?");
            params << it.value();
        }
        params << sn;
        // No row changed means the member was deleted after the form was opened.
        if (execSql(QStringLiteral("update jxc_hyxx set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where hy_sn=?"), params) == 0)
            out.message = QStringLiteral("该会员已被删除！");
    });
    return out;
}

// Gives the member a new card number and password after checking the old password. The new number
// and password are checked before the transaction starts; the old password and the clash with
// other cards are checked under the lock.
MemberOutcome replaceCard(const QString& sn, const QString& newCard, const QString& oldPassword, const QString& password,
                          const QString& confirm)
{
    const QString card = stored(QStringLiteral("hy_bh"), newCard);
    if (card.isEmpty())
        return refused(QStringLiteral("会员编号必须填写！"));
    if (password.trimmed() != confirm.trimmed())
        return refused(QStringLiteral("两次密码输入不一致！"));
    if (!password.trimmed().isEmpty())
        if (const QString r = passwordRefusal(password); !r.isEmpty())
            return refused(r);
    // Leaving both password fields empty gives the new card an empty password.
    const QString hash = password.trimmed().isEmpty() ? QString() : hashPassword(password);
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        lockMemberCodes();
        const QString old = getSqlValue(QStringLiteral("select hy_mm from jxc_hyxx where hy_sn=?"), {sn});
        // Tested before the card number, so a wrong old password is reported even if the number is
        // taken as well.
        if (!checkPassword(oldPassword, old)) {
            out.message = QStringLiteral("旧卡密码不正确！");
            return;
        }
        if (cardTaken(card, sn)) {
            out.message = QStringLiteral("会员卡号不能重复！");
            return;
        }
        // Named with the old password, so a change on another workstation meanwhile is not lost.
        if (execSql(QStringLiteral("update jxc_hyxx set hy_bh=?, hy_mm=? where hy_sn=? and coalesce(hy_mm,'')=?"),
                    {card, hash, sn, old})
            == 0)
            out.message = QStringLiteral("旧卡密码不正确！");
    });
    return out;
}

MemberOutcome changeMemberPassword(const QString& sn, const QString& password, const QString& confirm)
{
    if (password.trimmed() != confirm.trimmed())
        return refused(QStringLiteral("两次密码输入不一致！"));
    if (!password.trimmed().isEmpty())
        if (const QString r = passwordRefusal(password); !r.isEmpty())
            return refused(r);
    // As in replaceCard, two empty fields clear the password.
    const QString hash = password.trimmed().isEmpty() ? QString() : hashPassword(password);
    runInTransaction([&] { execSql(QStringLiteral("update jxc_hyxx set hy_mm=? where hy_sn=?"), {hash, sn}); });
    return {{}, sn};
}

// Gives one line for each member with a mobile number, as card number, name and mobile separated
// by spaces, in the order of id.
QStringList mobileLines(MobileChoice choice, double minPoints, const QDate& today)
{
    QString sql = QStringLiteral("select hy_bh,hy_name,hy_mobile from jxc_hyxx where coalesce(hy_mobile,'')<>''");
    QVariantList params;
    switch (choice) {
    case MobileChoice::All:
        break;
    case MobileChoice::PointsAbove:
        // The limit itself is included: with minPoints 100, a member with exactly 100 points is
        // listed. Null points count as 0 here and in the next case.
        sql += QStringLiteral(" and coalesce(hy_jf,0)>=?");
        params << minPoints;
        break;
    case MobileChoice::NoPoints:
        sql += QStringLiteral(" and coalesce(hy_jf,0)<=0");
        break;
    case MobileChoice::BirthdayToday:
        // Compares month and day only, so a birthday on 29 February matches in leap years alone.
        sql += QStringLiteral(" and substr(coalesce(hy_sr,''),6,5)=?");
        params << today.toString(QStringLiteral("MM-dd"));
        break;
    }
    QStringList lines;
    QSqlQuery& q = openSelect(sql + QStringLiteral(" order by id"), params);
    while (q.next())
        lines << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    q.finish();
    return lines;
}

// Returns the number of lines written. An empty list returns 0 before the file is opened, so an
// existing file keeps its content. The path must come without its extension, since .txt is
// appended.
int writeMobileFile(const QString& path, const QStringList& lines)
{
    if (lines.isEmpty())
        return 0;
    QFile file(path + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入文件：") + file.fileName());
    QStringEncoder gb("GB18030");
    // Lines end in CR LF and an empty line closes the file: "a" and "b" become "a\r\nb\r\n\r\n".
    file.write(gb.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")));
    return int(lines.size());
}

// ---- Levels, schemes, rules ----

MemberOutcome saveLevel(const QString& sn, const LevelForm& f)
{
    if (sn == kBuiltInLevel)
        return refused(QStringLiteral("该会员等级是系统默认，不能修改！"));
    // Filtered and fitted before the test for emptiness, so the test sees the name as it would be
    // stored.
    const QString name = fitText(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), filterStr2(f.name.trimmed()));
    if (name.isEmpty())
        return refused(QStringLiteral("分类名称必须填写！"));
    if (f.discount.trimmed().isEmpty())
        return refused(QStringLiteral("折扣必须填写！"));
    bool number = false;
    const double discount = f.discount.trimmed().toDouble(&number);
    if (!number || discount < 0 || discount > 1)
        return refused(QStringLiteral("级别折扣必须在0到1之间！"));
    if (f.from < 0 || f.to < 0 || f.from != std::trunc(f.from) || f.to != std::trunc(f.to))
        return refused(QStringLiteral("积分区间必须为非负整数！"));
    QVariantMap row{{QStringLiteral("hl_name"), name}, {QStringLiteral("hl_zk"), discount},
                    {QStringLiteral("hl_jfxx"), f.from}, {QStringLiteral("hl_jfsx"), f.to}};
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        if (sn.isEmpty()) {
            out.sn = insertWithNewSn(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn"), row);
            return;
        }
        execSql(QStringLiteral("update jxc_hyfl set hl_name=?, hl_zk=?, hl_jfxx=?, hl_jfsx=? where hl_sn=?"),
                {name, discount, f.from, f.to, sn});
    });
    return out;
}

MemberOutcome deleteLevel(const QString& sn)
{
    if (sn == kBuiltInLevel)
        return refused(QStringLiteral("该会员等级是系统默认，不能删除！"));
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        // modifyMember takes the same lock while it assigns a level, so no member can be moved to
        // this one between the test and the delete.
        lockMemberCodes();
        if (!getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hl_sn=? limit 1"), {sn}).isEmpty()) {
            out.message = QStringLiteral("该等级已存在会员信息，不能删除！");
            return;
        }
        execSql(QStringLiteral("delete from jxc_hyfl where hl_sn=?"), {sn});
    });
    return out;
}

// Builds the text kept in hh_note, so it has to be rebuilt whenever the figures change. Kind 1
// with 100 and 5 gives "累计消费 100元 转换现金5 元"; otherwise a factor of 1.2 gives "实际款=所付存款*1.2".
QString schemeNote(const SchemeForm& f)
{
    if (f.kind == 1)
        return QStringLiteral("累计消费 ") + QString::number(f.spend) + QStringLiteral("元 转换现金") + QString::number(f.cash)
               + QStringLiteral(" 元");
    return QStringLiteral("实际款=所付存款*") + QString::number(f.factor);
}

MemberOutcome saveScheme(const QString& sn, const SchemeForm& f)
{
    if (sn == kBuiltInScheme)
        return refused(QStringLiteral("该优惠选项是系统默认，不能修改！"));
    const QString name = fitText(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), filterStr2(f.name.trimmed()));
    if (name.isEmpty())
        return refused(QStringLiteral("会员卡名称必须填写！"));
    // Only the figures that the kind uses are checked, but all three are stored.
    if (f.kind == 0 && f.factor <= 0)
        return refused(QStringLiteral("实际存款=所存金额的系数必须大于0！"));
    if (f.kind == 1 && (f.spend < 0 || f.cash < 0))
        return refused(QStringLiteral("累计消费 和 转换现金不能为负数！"));
    const QString kindName = f.kind == 1 ? QStringLiteral("消费金额转现金") : QStringLiteral("存款优惠");
    // Kind 1 is stored as 1 and anything else as 0, in step with the choice of kindName.
    QVariantMap row{{QStringLiteral("hh_name"), name},  {QStringLiteral("hh_zl"), f.kind == 1 ? 1 : 0},
                    {QStringLiteral("hh_yh1"), f.factor}, {QStringLiteral("hh_yh2"), f.spend},
                    {QStringLiteral("hh_yh3"), f.cash},   {QStringLiteral("hh_zlname"), kindName},
                    {QStringLiteral("hh_note"), schemeNote(f)}};
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        if (sn.isEmpty()) {
            out.sn = insertWithNewSn(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn"), row);
            return;
        }
        // hh_zl is taken from the row, so an update stores the same reduced value as an insert.
        execSql(QStringLiteral("update jxc_hyyh set hh_name=?, hh_zl=?, hh_yh1=?, hh_yh2=?, hh_yh3=?, hh_zlname=?, hh_note=? where hh_sn=?"),
                {name, row.value(QStringLiteral("hh_zl")), f.factor, f.spend, f.cash, kindName, schemeNote(f), sn});
    });
    return out;
}

MemberOutcome deleteScheme(const QString& sn)
{
    if (sn == kBuiltInScheme)
        return refused(QStringLiteral("该优惠选项是系统默认，不能删除！"));
    MemberOutcome out{{}, sn};
    runInTransaction([&] {
        // Needed for the same reason as in deleteLevel: the test for members using the scheme and
        // the delete must not be separated by a member change.
        lockMemberCodes();
        if (!getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hh_sn=? limit 1"), {sn}).isEmpty()) {
            out.message = QStringLiteral("该优惠选项已存在会员信息，不能删除！");
            return;
        }
        execSql(QStringLiteral("delete from jxc_hyyh where hh_sn=?"), {sn});
    });
    return out;
}

// Without a settings row the defaults of PointRules are returned. An empty date text gives an
// invalid QDate, which is how savePointRules leaves the dates when the multiplier is 0.
PointRules loadPointRules()
{
    PointRules r;
    QSqlQuery& q = openSelect(QStringLiteral("select jf_jfgz,jf_mfje,jf_dbjf,jf_dbrq1,jf_dbrq2,jf_srjflx,jf_srjfbs,jf_srjfts,jf_yelj "
                                             "from jxc_jfsz order by id limit 1"));
    if (q.next()) {
        r.rule = q.value(0).toInt();
        r.perPoint = q.value(1).toDouble();
        r.multiplier = q.value(2).toInt();
        r.from = QDate::fromString(q.value(3).toString(), QStringLiteral("yyyy-MM-dd"));
        r.to = QDate::fromString(q.value(4).toString(), QStringLiteral("yyyy-MM-dd"));
        r.birthdayKind = q.value(5).toInt();
        r.birthdayMultiplier = q.value(6).toInt();
        r.birthdayDays = q.value(7).toInt();
        r.carry = q.value(8).toInt() != 0;
    }
    q.finish();
    return r;
}

MemberOutcome savePointRules(const PointRules& r)
{
    if (r.perPoint < 0 || r.multiplier < 0 || r.birthdayMultiplier < 0 || r.birthdayDays < 0)
        return refused(QStringLiteral("积分设置不能为负数！"));
    // The dates bound the multiplied points, so with a multiplier of 0 they are stored empty.
    const bool dated = r.multiplier != 0;
    // These values are bound by position and must keep the order of the columns in the update
    // below, which starts with jf_yelj.
    const QVariantList values{r.carry ? 1 : 0,
                              r.rule == 0 ? 0 : 1,
                              r.perPoint,
                              r.multiplier,
                              dated ? day(r.from) : QString(),
                              dated ? day(r.to) : QString(),
                              r.birthdayKind == 1 ? 1 : 0,
                              r.birthdayMultiplier,
                              r.birthdayDays};
    runInTransaction([&] {
        // The settings are a single row. When the table is empty a starting row is inserted, so
        // the update, which has no where clause, finds something to change.
        if (getSqlValue(QStringLiteral("select id from jxc_jfsz limit 1")).isEmpty())
            insertRow(QStringLiteral("jxc_jfsz"), {{QStringLiteral("jf_jfgz"), 1}, {QStringLiteral("jf_mfje"), 0}});
        execSql(QStringLiteral("update jxc_jfsz set jf_yelj=?, jf_jfgz=?, jf_mfje=?, jf_dbjf=?, jf_dbrq1=?, jf_dbrq2=?, jf_srjflx=?, "
                               "jf_srjfbs=?, jf_srjfts=?"),
                values);
    });
    // Called after the transaction has ended, so that it loads the rules just saved. topUpPoints
    // works from variables and not from the table.
    loadSysPara();
    return {};
}

// ---- Top-ups ----

double schemeFactor(const QString& sn)
{
    return getSqlValue(QStringLiteral("select b.hh_yh1 from jxc_hyxx a join jxc_hyyh b on a.hh_sn=b.hh_sn where a.hy_sn=?"), {sn})
        .toDouble();
}

// Points are earned on the credited amount, bonus included, and only if jfJfgz is "0" and the
// amount per point is positive. At 10 per point, 105 gives 10 points, and a refund of 105 takes 10
// away, because trunc cuts towards zero.
double topUpPoints(double credited)
{
    const double perPoint = jfMfje.toDouble();
    if (jfJfgz.trimmed() != QLatin1String("0") || perPoint <= 0)
        return 0;
    // Rounding before cutting keeps a quotient such as 0.3 / 0.1, which is 2.9999999999999996 in a
    // double, from losing a whole point.
    return std::trunc(roundStored(credited / perPoint));
}

// Zero on one side passes the sign test, so an amount of 100 with nothing credited is not refused
// here.
QString topUpFiguresRefusal(double amount, double credited)
{
    const QString limit = QString::number(qint64(kFigureLimit));
    if (!figureFits(amount))
        return QStringLiteral("储值金额必须在正负") + limit + QStringLiteral("之间！");
    if (!figureFits(credited))
        return QStringLiteral("实际金额必须在正负") + limit + QStringLiteral("之间！");
    // A refund credited as a top-up, or the other way, books the card and the drawer apart.
    if ((amount > 0 && credited < 0) || (amount < 0 && credited > 0))
        return QStringLiteral("实际金额与储值金额必须同为正数或同为负数！");
    return {};
}

// Books one top-up, or a refund when the amounts are negative. Figures and member are checked
// first; then the credit, the top-up row and the journal row are written together. The caller has
// to look at the message: an empty one means the booking is done.
TopUpResult topUpMember(const QString& sn, double amount, double credited, const Payment& payment)
{
    TopUpResult r;
    r.sn = sn;
    if (r.message = topUpFiguresRefusal(amount, credited); !r.message.isEmpty())
        return r;
    amount = roundHalfAway(amount, 2);
    credited = roundHalfAway(credited, 2);
    r.amount = amount;
    // Tested after rounding, so an amount of 0.004, which rounds to 0.00, is refused too.
    if (amount == 0) {
        r.message = kZeroTopUpText;
        return r;
    }
    if (sn == kBuiltInMember) {
        r.message = QStringLiteral("默认会员不能续费！");
        return r;
    }
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString note = payment.note.trimmed();
    const QString refusal = bookStoredValue([&] {
        // The credit comes first because it can still refuse, and because it fills r.name for the
        // journal row. When it fails, a second look at the member decides between a deleted member
        // and too low a balance.
        if (!creditMember(r, credited, topUpPoints(credited))) {
            r.message = getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_sn=?"), {sn}).isEmpty()
                            ? QStringLiteral("该会员已被删除！")
                            : kBalanceShortText;
            return;
        }
        // The bonus is the credit beyond the payment: 120 - 100 = 20, and for a refund of -100
        // credited as -120 it is -20.
        insertTopUpRow(sn, when, amount, roundHalfAway(credited - amount, 2), payment, note);
        // The journal takes the amount paid and not the credit, since the bonus never passed
        // through the drawer.
        insertJournalRow(kTopUpKind, amount, sn, r.name, note);
        reCalcXjyh(kCash, day(QDate::currentDate()));
    });
    if (!refusal.isEmpty())
        r.message = refusal;
    return r;
}

// Credits the same amounts to many members with set-based statements. Unlike topUpMember it takes
// no refunds, so a credit cannot push a balance down and the update needs no balance test.
BatchResult batchTopUp(const QStringList& members, double amount, double actual, const QString& note)
{
    BatchResult b;
    amount = roundHalfAway(amount, 2);
    actual = roundHalfAway(actual, 2);
    if (amount < 0) {
        b.message = QStringLiteral("储值金额不能为负数！");
        return b;
    }
    if (actual < 0) {
        b.message = QStringLiteral("实际金额不能为负数！");
        return b;
    }
    if (b.message = topUpFiguresRefusal(amount, actual); !b.message.isEmpty())
        return b;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Worked out once, as the credited amount is the same for each member.
    const double points = topUpPoints(actual);
    // A member ticked twice is topped up once.
    using Kind = SqlDialect::ValueRows::Kind;
    SqlDialect::ValueRows chosen(dm()->engine(), {{QStringLiteral("hy_sn"), Kind::Text}, {QStringLiteral("pos"), Kind::Integer}});
    QSet<QString> seen;
    for (const QString& sn : members)
        if (sn != kBuiltInMember && !seen.contains(sn)) {
            seen.insert(sn);
            // pos is the number of rows added before, so it counts 0, 1, 2 in the order of the
            // ticks, and the later statements sort by it. The built-in member is passed over
            // without a message.
            chosen.add({sn, chosen.size()});
        }
    // With nobody left to top up, the result has no bookings and no message, and no transaction is
    // started.
    if (chosen.isEmpty())
        return b;
    // Members deleted meanwhile drop out at the join; a thousand members cost four statements.
    const QString joined = chosen.table(QStringLiteral("v")) + QStringLiteral(" join jxc_hyxx m on m.hy_sn=v.hy_sn");
    const QString text = note.trimmed();
    // A refusal by the settled year check ends up in b.message; the work has not run then and
    // booked stays empty.
    b.message = bookStoredValue([&] {
        // Checked ahead of the first write, as the journal rows here do not pass through
        // insertJournalRow.
        refuseUnfitFigures({amount, actual});
        execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)+?, hy_jf=coalesce(hy_jf,0)+? where hy_sn in "
                               "(select v.hy_sn from ")
                    + chosen.table(QStringLiteral("v")) + QStringLiteral(")"),
                QVariantList{actual, points} + chosen.params());
        // The rows found now are the members that really exist, and they become the list of
        // bookings. The parameters of the value table are bound again, because its text is part of
        // this statement too.
        QSqlQuery& q = openSelect(QStringLiteral("select m.hy_sn, m.hy_bh, m.hy_name, m.hy_mobile, m.hy_zhje, m.hy_jf from ") + joined
                                      + QStringLiteral(" order by v.pos"),
                                  chosen.params());
        while (q.next()) {
            TopUpResult r;
            r.sn = q.value(0).toString();
            r.card = q.value(1).toString();
            r.name = q.value(2).toString();
            r.mobile = q.value(3).toString();
            r.balance = q.value(4).toDouble();
            r.totalPoints = q.value(5).toDouble();
            r.amount = amount;
            r.credited = actual;
            r.points = points;
            b.booked << r;
        }
        q.finish();
        // If all chosen members were deleted meanwhile, the update changed nothing, and there is
        // nothing to enter in the two ledgers.
        if (b.booked.isEmpty())
            return;
        // Cash only: the whole amount is paid in cash.
        execSql(QStringLiteral("insert into jxc_hyxf (hy_sn, xf_rq, xf_je, xf_yhje, xf_xj, xf_xyk, xf_djq, xf_czk, xf_note, xf_zt, a_name) "
                               "select m.hy_sn, cast(? as varchar(32)), cast(? as numeric), cast(? as numeric), cast(? as numeric), 0, 0, 0, "
                               "cast(? as varchar(400)), cast(? as varchar(32)), cast(? as varchar(64)) from ")
                    + joined + QStringLiteral(" order by v.pos"),
                QVariantList{when, amount, roundHalfAway(actual - amount, 2), amount,
                             fitText(QStringLiteral("jxc_hyxf"), QStringLiteral("xf_note"), text), kTopUpKind, adminName}
                    + chosen.params());
        // Uses the same join and order as the top-up rows, so each member gets one row in both
        // tables. A placeholder in a select list has no column to take its type from, hence the
        // casts. The parameters follow the order of the question marks, with those of the value
        // table last.
        execSql(QStringLiteral("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, u_name, ghs_sn, ghs_name, ck_name, "
                               "xj_kmmc, xj_note, a_name) select cast(? as varchar(16)), '', cast(? as varchar(64)), cast(? as numeric), 0, '1', '', "
                               "m.hy_sn, m.hy_name, '', cast(? as varchar(64)), cast(? as varchar(400)), cast(? as varchar(64)) from ")
                    + joined + QStringLiteral(" order by v.pos"),
                QVariantList{day(QDate::currentDate()), kTopUpKind, amount, kCash,
                             fitText(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_note"), text), adminName}
                    + chosen.params());
        // Once after all rows is enough, since they share one account and one day.
        reCalcXjyh(kCash, day(QDate::currentDate()));
    });
    return b;
}

QString batchSummaryText(int count)
{
    return QStringLiteral("共有") + QString::number(count) + QStringLiteral("个会员卡续费成功！");
}
