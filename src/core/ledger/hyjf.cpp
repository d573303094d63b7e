#include "core/ledger/hyjf.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/tilllines.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The whole yuan of an amount as stored: a sum of cents that comes to 127.99999 in binary is 128.
double whole(double v) { return std::trunc(roundStored(v)); }
// Point rules are texts of the logged-in state; empty counts as 0.
double rule(const QString& text) { return text.trimmed().toDouble(); }

constexpr double kCent = 5e-7;

struct Ticket {
    double czk, yfje, bcjf, jfye;
    QString date;
    int booking;
};

struct Member {
    double jf, ye, zhje;
    bool followsPoints;
    QString level, birthday, offer;
};

// The birthday in the ticket's year counts on the day itself, or within the window around it.
bool birthdayCounts(const QString& date, const QString& birthday)
{
    if (rule(jfSrjfbs) == 0)
        return false;
    const QString inYear = date.left(5) + birthday.mid(5, 5);
    if (jfSrjflx == QLatin1String("0"))
        return inYear == date;
    if (jfSrjflx == QLatin1String("1")) {
        const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        const int days = static_cast<int>(rule(jfSrjfts));
        const QString from = d.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
        const QString to = d.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
        return inYear >= from && inYear <= to;
    }
    return false;
}

void markTicket(const QString& ticket, int booking)
{
    execSql(QStringLiteral("update jxc_posxsd set pos_hyjz=? where gl_djh=?"), {booking, ticket});
}

// Raises or lowers the member's points, total, visits and stored value by the amounts given;
// the level only when one is given.
void moveMember(const QString& member, double jf, double zje, int cs, double zhje, const QString& level = {})
{
    QString sql = QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)+?, hy_zje=coalesce(hy_zje,0)+?, hy_cs=coalesce(hy_cs,0)+?, "
                                 "hy_zhje=coalesce(hy_zhje,0)+?");
    QVariantList params{jf, zje, cs, zhje};
    if (!level.isEmpty()) {
        sql += QStringLiteral(", hl_sn=?");
        params << level;
    }
    params << member;
    execSql(sql + QStringLiteral(" where hy_sn=?"), params);
}

// Spends the card payment only while the balance covers it; false when it does not. The balance
// is tested in the update itself, so a payment at another till committed meanwhile is seen.
bool spendCard(const QString& member, double czk, double jf, double zje, double credit, const QString& level = {})
{
    QString sql = QStringLiteral("update jxc_hyxx set hy_jf=coalesce(hy_jf,0)+?, hy_zje=coalesce(hy_zje,0)+?, hy_cs=coalesce(hy_cs,0)+1, "
                                 "hy_zhje=coalesce(hy_zhje,0)-?+?");
    QVariantList params{jf, zje, czk, credit};
    if (!level.isEmpty()) {
        sql += QStringLiteral(", hl_sn=?");
        params << level;
    }
    sql += QStringLiteral(" where hy_sn=? and coalesce(hy_zhje,0)>=?");
    params << member << czk - kCent;
    return execSql(sql, params) == 1;
}

HyJfResult reverse(const QString& ticketNo, const QString& member, const Ticket& t, const Member& m, bool sale)
{
    HyJfResult result;
    if (t.booking == kHyNothing)
        return result;
    double jf = -t.bcjf, zje = -t.yfje, zhje = sale ? t.czk - t.jfye : -t.jfye;
    int cs = sale ? -1 : 1;
    if (t.booking == kHyCardOnly) {
        // Only the card payment and the visit were booked.
        jf = 0;
        zje = 0;
        zhje = sale ? t.czk : 0;
    }
    // The credit given back stops at zero when the member has spent it meanwhile.
    if (m.zhje + zhje < -kCent) {
        result.shortfall = -(m.zhje + zhje);
        zhje = -m.zhje;
    }
    moveMember(member, jf, zje, cs, zhje);
    execSql(QStringLiteral("update jxc_posxsd set pos_hyjz=?, pos_jfye=coalesce(pos_jfye,0)-? where gl_djh=?"),
            {kHyNothing, sale ? result.shortfall : -result.shortfall, ticketNo});

    const double points = whole(m.jf + jf);
    if (points != 0) {
        const QString level = getHlSn(points);
        if (!level.isEmpty())
            execSql(QStringLiteral("update jxc_hyxx set hl_sn=? where hy_sn=?"), {level, member});
    }
    return result;
}

// What an amount earns by the point rules: the points and the offer's credit, or nothing at all
// (points on and no whole yuan to earn them: no visit either).
struct Earned {
    bool nothing = false;
    double points = 0, credit = 0;
    bool birthday = false;
};

Earned earned(const Ticket& t, const Member& m, bool sale)
{
    Earned e;
    double base = sale ? t.yfje : -t.yfje;
    const double perPoint = rule(jfMfje);
    if (perPoint != 0) {
        // Points on top-ups: what was paid from stored value earns none again.
        if (jfJfgz == QLatin1String("0"))
            base -= t.czk;
        if (m.ye != 0 && base > m.ye)
            base = m.ye;
        base = whole(base);
        if (base == 0) {
            e.nothing = true;
            return e;
        }
        e.points = whole(base / perPoint);
        e.birthday = birthdayCounts(t.date, m.birthday);
        if (e.birthday)
            e.points *= rule(jfSrjfbs);
    }
    {
        QSqlQuery& q = openSelect(QStringLiteral("select hh_yh2, hh_yh3 from jxc_hyyh where hh_sn=?"), {m.offer});
        if (q.next()) {
            const double step = num(q.value(0)), perStep = num(q.value(1));
            if (step != 0 && perStep != 0)
                e.credit = whole(whole(base / step) * perStep);
        }
        q.finish();
    }
    if (rule(jfDbjf) != 0 && !e.birthday && t.date >= jfDbrq1 && t.date <= jfDbrq2)
        e.points *= rule(jfDbjf);
    e.points = whole(e.points);
    return e;
}

// The level of a points total for a member whose level follows the points; else the member's own.
QString levelOf(const Member& m, double total)
{
    if (m.followsPoints) {
        const QString found = getHlSn(total);
        if (!found.isEmpty())
            return found;
    }
    return m.level;
}

HyJfResult book(const QString& ticketNo, const QString& member, const Ticket& t, const Member& m, bool sale)
{
    HyJfResult result;
    // A card payment the stored value does not cover is refused before anything is booked.
    if (sale && t.czk > m.zhje + kCent) {
        result.status = HyJfResult::Status::CardRefused;
        return result;
    }
    const Earned e = earned(t, m, sale);
    if (e.nothing) {
        if (sale && t.czk > 0) {
            if (!spendCard(member, t.czk, 0, 0, 0)) {
                result.status = HyJfResult::Status::CardRefused;
                return result;
            }
            markTicket(ticketNo, kHyCardOnly);
        } else {
            markTicket(ticketNo, kHyNothing);
        }
        return result;
    }
    const double points = e.points, credit = e.credit;
    const double total = whole(whole(m.jf) + (sale ? points : -points));
    const QString level = levelOf(m, total);

    if (sale) {
        if (!spendCard(member, t.czk, points, t.yfje, credit, level)) {
            result.status = HyJfResult::Status::CardRefused;
            return result;
        }
        execSql(QStringLiteral("update jxc_posxsd set pos_bcjf=?, pos_zjf=?, pos_jfye=?, pos_hyjz=? where gl_djh=?"),
                {points, total, credit, kHyBooked, ticketNo});
        return result;
    }
    // The credit the returned amount earned is taken back, down to zero at most.
    double taken = credit;
    if (taken > m.zhje + kCent) {
        taken = std::max(m.zhje, 0.0);
        result.shortfall = credit - taken;
    }
    moveMember(member, -points, t.yfje, -1, -taken, level);
    execSql(QStringLiteral("update jxc_posxsd set pos_bcjf=?, pos_zjf=?, pos_jfye=?, pos_hyjz=? where gl_djh=?"),
            {-points, total, -taken, kHyBooked, ticketNo});
    return result;
}

bool readMember(const QString& member, Member* m)
{
    QSqlQuery& q = openSelect(QStringLiteral("select hy_jf, hy_ye, hy_zhje, hy_sj, hl_sn, hy_sr, hh_sn from jxc_hyxx where hy_sn=?"), {member});
    const bool found = q.next();
    if (found)
        *m = {num(q.value(0)), num(q.value(1)), num(q.value(2)), q.value(3).toInt() != 0, q.value(4).toString(), q.value(5).toString(),
              q.value(6).toString()};
    q.finish();
    return found;
}

// Points, spend, credit and visits, as a ticket booked them or a return took them back.
struct Figures {
    double points = 0, spend = 0, credit = 0;
    int visits = 0;
};

}  // namespace

HyJfResult updateHyJf(const QString& ticketNo, const QString& member, const QString& mode)
{
    if (!QStringList{QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("unXS"), QStringLiteral("unXT")}.contains(mode))
        throw std::invalid_argument("updateHyJf: unknown mode " + mode.toStdString());
    const bool sale = mode == QLatin1String("XS") || mode == QLatin1String("unXS");
    const bool reversal = mode.startsWith(QLatin1String("un"));
    HyJfResult result;
    runInTransaction([&] {
        // Stored value is read and changed by tills at the same time: one booking at a time.
        lockPostings();
        Ticket t{};
        {
            QSqlQuery& q = openSelect(QStringLiteral("select pos_czk, pos_yfje, pos_bcjf, pos_jfye, pos_xsrq, pos_hyjz from jxc_posxsd "
                                                     "where gl_djh=?"),
                                      {ticketNo});
            if (!q.next()) {
                q.finish();
                result.status = HyJfResult::Status::UnknownTicket;
                return;
            }
            t = {num(q.value(0)), num(q.value(1)), num(q.value(2)), num(q.value(3)), q.value(4).toString().left(10),
                 q.value(5).toInt()};
            q.finish();
        }
        Member m{};
        if (!readMember(member, &m)) {
            result.status = HyJfResult::Status::UnknownMember;
            return;
        }
        result = reversal ? reverse(ticketNo, member, t, m, sale) : book(ticketNo, member, t, m, sale);
    });
    return result;
}

namespace {

// The member's till ticket the return names (through its lines), empty when it names none.
QString returnedTicket(const QString& returnDjh)
{
    const QString sale = returnSourceOfLines(xsthKind(), returnDjh, spxsKind());
    if (sale.isEmpty())
        return {};
    return getSqlVariant(QStringLiteral("select 1 from jxc_posxsd where gl_djh=? and coalesce(hy_sn,'')<>'' and ") + tillTicketStands(), {sale}).isValid()
               ? sale
               : QString();
}

// What the returns of the ticket other than `returnDjh` took back of its member, approved ones
// alone: a reversed return took nothing. Read under the posting lock, as they are written.
Figures takenByOthers(const QString& ticket, const QString& returnDjh)
{
    Figures f;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(h.th_hyjf),0), coalesce(sum(h.th_hyje),0), coalesce(sum(h.th_hyzhje),0), "
                                             "coalesce(sum(h.th_hycs),0) from (select distinct b.gl_djh from jxc_xsthsp b where b.gl_djh2=? and "
                                             "b.gl_djh<>?) o join jxc_xsthd h on h.gl_djh=o.gl_djh where coalesce(h.th_status,0)=1"),
                              {ticket, returnDjh});
    if (q.next())
        f = {num(q.value(0)), num(q.value(1)), num(q.value(2)), q.value(3).toInt()};
    q.finish();
    return f;
}

}  // namespace

HyJfResult bookReturnMember(const QString& returnDjh)
{
    HyJfResult result;
    runInTransaction([&] {
        lockPostings();
        const QString ticket = returnedTicket(returnDjh);
        if (ticket.isEmpty())
            return;
        QString member;
        Figures booked;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select hy_sn, coalesce(pos_hyjz,0), pos_bcjf, pos_yfje, pos_jfye from jxc_posxsd "
                                                     "where gl_djh=?"),
                                      {ticket});
            if (q.next()) {
                member = q.value(0).toString().trimmed();
                // A ticket that booked only its card payment, or nothing, gave no points, spend or credit;
                // one that booked anything gave a visit.
                const int how = q.value(1).toInt();
                if (how == kHyUnmarked || how == kHyBooked)
                    booked = {num(q.value(2)), num(q.value(3)), num(q.value(4))};
                booked.visits = how == kHyNothing ? 0 : 1;
            }
            q.finish();
        }
        double refund = 0;
        QString date;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select th_yfje, th_xsrq from jxc_xsthd where gl_djh=?"), {returnDjh});
            if (!q.next()) {
                q.finish();
                result.status = HyJfResult::Status::UnknownTicket;
                return;
            }
            refund = -num(q.value(0));
            date = q.value(1).toString().left(10);
            q.finish();
        }
        Member m{};
        if (!readMember(member, &m)) {
            result.status = HyJfResult::Status::UnknownMember;
            return;
        }
        const Figures others = takenByOthers(ticket, returnDjh);
        const Figures left{std::max(0.0, booked.points - others.points), std::max(0.0, booked.spend - others.spend),
                           std::max(0.0, booked.credit - others.credit), std::max(0, booked.visits - others.visits)};
        // The last return (nothing of the ticket left to return, no other return of it still to
        // book) takes what the others left, so the ticket's figures come back whole.
        const bool last = saleFullyReturned(ticket)
                          && !getSqlVariant(QStringLiteral("select 1 from (select distinct b.gl_djh from jxc_xsthsp b where b.gl_djh2=? and "
                                                           "b.gl_djh<>?) o join jxc_xsthd h on h.gl_djh=o.gl_djh where "
                                                           "coalesce(h.th_status,0)<>1 limit 1"),
                                            {ticket, returnDjh})
                                  .isValid();
        // The return books as the till's return of its refund does, never more than the ticket left.
        const Earned e = earned(Ticket{0, -refund, 0, 0, date, kHyUnmarked}, m, false);
        // The ticket's visit goes back with its last goods alone, so returning it in parts never
        // counts below where the member was before it.
        Figures take;
        if (last)
            take = left;
        else if (!e.nothing)
            take = {std::min(e.points, left.points), std::min(std::max(refund, 0.0), left.spend), std::min(e.credit, left.credit)};
        const int visit = take.visits;
        // The credit goes back down to zero at most.
        double taken = take.credit;
        if (taken > m.zhje + kCent) {
            taken = std::max(m.zhje, 0.0);
            result.shortfall = take.credit - taken;
        }
        const bool moves = visit != 0 || take.points != 0 || std::abs(take.spend) > kCent || taken > kCent;
        const double total = whole(whole(m.jf) - take.points);
        if (moves)
            moveMember(member, -take.points, -take.spend, -visit, -taken, levelOf(m, total));
        execSql(QStringLiteral("update jxc_xsthd set hy_sn=?, th_hyjf=?, th_hyje=?, th_hycs=?, th_hyzhje=? where gl_djh=?"),
                {member, take.points, take.spend, visit, taken, returnDjh});
        // The till's own ticket of the return shows it on the member's purchases.
        execSql(QStringLiteral("update jxc_posxsd set pos_bcjf=?, pos_zjf=?, pos_jfye=?, pos_hyjz=? where gl_djh=?"),
                {-take.points, moves ? total : 0.0, -taken, moves ? kHyBooked : kHyNothing, returnDjh});
    });
    return result;
}

HyJfResult unbookReturnMember(const QString& returnDjh)
{
    HyJfResult result;
    runInTransaction([&] {
        lockPostings();
        QString member;
        Figures took;
        int visit = 0;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select hy_sn, coalesce(th_hyjf,0), coalesce(th_hyje,0), coalesce(th_hyzhje,0), "
                                                     "coalesce(th_hycs,0) from jxc_xsthd where gl_djh=?"),
                                      {returnDjh});
            if (q.next()) {
                member = q.value(0).toString().trimmed();
                took = {num(q.value(1)), num(q.value(2)), num(q.value(3))};
                visit = q.value(4).toInt();
            }
            q.finish();
        }
        if (visit == 0 && took.points == 0 && std::abs(took.spend) <= kCent && std::abs(took.credit) <= kCent)
            return;
        Member m{};
        if (readMember(member, &m)) {
            moveMember(member, took.points, took.spend, visit, took.credit);
            // As a ticket's reversal: the level of the points the member has again.
            const double points = whole(m.jf + took.points);
            if (points != 0)
                if (const QString level = getHlSn(points); !level.isEmpty())
                    execSql(QStringLiteral("update jxc_hyxx set hl_sn=? where hy_sn=?"), {level, member});
        }
        execSql(QStringLiteral("update jxc_xsthd set th_hyjf=0, th_hyje=0, th_hycs=0, th_hyzhje=0 where gl_djh=?"), {returnDjh});
        execSql(QStringLiteral("update jxc_posxsd set pos_hyjz=? where gl_djh=?"), {kHyNothing, returnDjh});
    });
    return result;
}
