#include "core/ledger/hyjf.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

double whole(double v) { return std::trunc(v); }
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

HyJfResult book(const QString& ticketNo, const QString& member, const Ticket& t, const Member& m, bool sale)
{
    HyJfResult result;
    // A card payment the stored value does not cover is refused before anything is booked.
    if (sale && t.czk > m.zhje + kCent) {
        result.status = HyJfResult::Status::CardRefused;
        return result;
    }
    double points = 0;
    double base = sale ? t.yfje : -t.yfje;
    bool birthday = false;
    const double perPoint = rule(jfMfje);
    if (perPoint != 0) {
        // Points on top-ups: what was paid from stored value earns none again.
        if (jfJfgz == QLatin1String("0"))
            base -= t.czk;
        if (m.ye != 0 && base > m.ye)
            base = m.ye;
        base = whole(base);
        if (base == 0) {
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
        points = whole(base / perPoint);
        birthday = birthdayCounts(t.date, m.birthday);
        if (birthday)
            points *= rule(jfSrjfbs);
    }

    double credit = 0;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select hh_yh2, hh_yh3 from jxc_hyyh where hh_sn=?"), {m.offer});
        if (q.next()) {
            const double step = num(q.value(0)), perStep = num(q.value(1));
            if (step != 0 && perStep != 0)
                credit = whole(whole(base / step) * perStep);
        }
        q.finish();
    }

    if (rule(jfDbjf) != 0 && !birthday && t.date >= jfDbrq1 && t.date <= jfDbrq2)
        points *= rule(jfDbjf);
    points = whole(points);
    const double total = whole(whole(m.jf) + (sale ? points : -points));

    QString level = m.level;
    if (m.followsPoints) {
        const QString found = getHlSn(total);
        if (!found.isEmpty())
            level = found;
    }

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
        {
            QSqlQuery& q = openSelect(QStringLiteral("select hy_jf, hy_ye, hy_zhje, hy_sj, hl_sn, hy_sr, hh_sn from jxc_hyxx where hy_sn=?"),
                                      {member});
            if (!q.next()) {
                q.finish();
                result.status = HyJfResult::Status::UnknownMember;
                return;
            }
            m = {num(q.value(0)), num(q.value(1)), num(q.value(2)), q.value(3).toInt() != 0, q.value(4).toString(),
                 q.value(5).toString(), q.value(6).toString()};
            q.finish();
        }
        result = reversal ? reverse(ticketNo, member, t, m, sale) : book(ticketNo, member, t, m, sale);
    });
    return result;
}
