#include "core/ledger/ledgers.h"

#include <QSqlQuery>
#include <vector>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/db/preparedsql.h"
#include "core/rounding.h"
#include "platform/sqldialect.h"
#include "core/values.h"

namespace {

bool hasRowId(const QString& rowId) { return !rowId.isEmpty() && rowId != QLatin1String("0"); }

// One running-balance ledger: which rows count, how a row moves the balance, where it is kept.
struct LedgerShape {
    QString table, date, balance;
    QString filter;  // the partner or account condition, its values bound first
    QString delta;   // what a row adds to the balance
};

double balanceBefore(const LedgerShape& s, const QVariantList& key, const QString& date)
{
    QVariantList params = key;
    params << date;
    return num(getSqlVariant(QStringLiteral("select %1 from %2 where %3 and %4<? order by %4 desc, id desc limit 1")
                                 .arg(s.balance, s.table, s.filter, s.date),
                             params));
}

// A year-end settlement keeps of its years only each key's last row, the balance it carried, its
// documents gone: a recomputation from a date up to the settled year goes on from that row as it
// stands and rewrites from the next year's first day.
QString afterSettledYears(const QString& date)
{
    const QString settled = getSqlValue(QStringLiteral("select max(nj_year) from jxc_nj"));
    if (settled.isEmpty() || date.left(4) > settled)
        return date;
    return QString::number(settled.toInt() + 1) + QStringLiteral("-01-01");
}

// Rewrites the running balance from the date on; returns the balance after the last row.
// One statement: the running sum is taken in the database and only rows whose stored balance
// differs are written, so a back-dated row over a year of journal reads nothing back. The sum
// runs over whole millionths, so it equals rounding to the stored six decimals after every row
// and stays exact in SQLite's floating point as well.
double recalcLedger(const LedgerShape& s, const QVariantList& key, const QString& from)
{
    const QString date = afterSettledYears(from);
    const double before = balanceBefore(s, key, date);
    QVariantList params{before};
    params << key << date;
    execSql(QStringLiteral("update %1 set %2=v.bal from (select id, (round(cast(? as numeric)*1000000) + sum(round((%3)*1000000)) "
                           "over (order by %4, id rows between unbounded preceding and current row))/1000000.0 as bal "
                           "from %1 where %5 and %4>=?) v where %1.id=v.id and (%1.%2 is null or %1.%2<>v.bal)")
                .arg(s.table, s.balance, s.delta, s.date, s.filter),
            params);
    QVariantList last = key;
    last << date;
    const QVariant after = getSqlVariant(QStringLiteral("select %1 from %2 where %3 and %4>=? order by %4 desc, id desc limit 1")
                                             .arg(s.balance, s.table, s.filter, s.date),
                                         last);
    return after.isNull() ? before : roundStored(after.toDouble());
}

LedgerShape ysyfk()
{
    return {QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq"), QStringLiteral("k_ljje"), QStringLiteral("k_type=? and k_ghskh=?"),
            QStringLiteral("coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)")};
}

LedgerShape fpdjb()
{
    return {QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_rq"), QStringLiteral("fp_ljje"),
            QStringLiteral("fp_check<>0 and fp_type=? and fp_ghskh=?"),
            QStringLiteral("coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0)")};
}

LedgerShape xjyh()
{
    return {QStringLiteral("jxc_xjyh"), QStringLiteral("xj_rq"), QStringLiteral("xj_ljje"), QStringLiteral("xj_chk='1' and xj_kmmc=?"),
            QStringLiteral("coalesce(xj_je,0)")};
}

double balanceOnOrBefore(const LedgerShape& s, const QVariantList& key, const QString& rowId, const QString& date)
{
    QVariantList params = key;
    params << date;
    QString idCondition;
    if (hasRowId(rowId)) {
        idCondition = QStringLiteral(" and id<?");
        params << rowId.toLongLong();
    }
    return num(getSqlVariant(QStringLiteral("select %1 from %2 where %3 and %4<=?%5 order by %4 desc, id desc limit 1")
                                 .arg(s.balance, s.table, s.filter, s.date, idCondition),
                             params));
}

}  // namespace

double getYsyfkJe(const QString& partner, const QString& type, const QString& rowId, const QString& date)
{
    return balanceOnOrBefore(ysyfk(), {type, partner}, rowId, date);
}

double getYsyfkLastJe(const QString& partner, const QString& type)
{
    const QVariant v = getSqlVariant(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc, id desc limit 1"), {type, partner});
    return roundHalfAway(num(v), 2);
}

void reCalcYsyfk(const QString& partner, const QString& type, const QString& date)
{
    runInTransaction([&] {
        lockPostings();
        const double last = recalcLedger(ysyfk(), {type, partner}, date);
        if (type == QLatin1String("kh"))
            execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {last, partner});
        else if (type == QLatin1String("ghs"))
            execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {last, partner});
    });
}

double getFpJe(const QString& partner, const QString& type, const QString& rowId, const QString& date)
{
    return balanceOnOrBefore(fpdjb(), {type, partner}, rowId, date);
}

void reCalcFp(const QString& partner, const QString& type, const QString& date)
{
    runInTransaction([&] {
        lockPostings();
        recalcLedger(fpdjb(), {type, partner}, date);
    });
}

double getXjyhJe(const QString& account)
{
    return num(getSqlVariant(
        QStringLiteral("select xj_ljje from jxc_xjyh where xj_chk='1' and xj_kmmc=? order by xj_rq desc, id desc limit 1"), {account}));
}

void reCalcXjyh(const QString& account, const QString& date)
{
    runInTransaction([&] {
        lockPostings();
        recalcLedger(xjyh(), {account}, date);
    });
}

namespace {

// The columns of a partner ledger and the condition that makes its rows count.
struct PartnerLedgerColumns {
    QString table, partner, day, balance, type, counts;
};

PartnerLedgerColumns partnerLedgerColumns(PartnerLedger ledger)
{
    if (ledger == PartnerLedger::Fp)
        return {QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_ghskh"), QStringLiteral("fp_rq"), QStringLiteral("fp_ljje"),
                QStringLiteral("fp_type"), QStringLiteral("fp_check<>0")};
    return {QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh"), QStringLiteral("k_rq"), QStringLiteral("k_ljje"),
            QStringLiteral("k_type"), QString()};
}

}  // namespace

PartnerBalancesSql partnerBalancesBeforeSql(PartnerLedger ledger, const QString& type, const QString& date, const QString& uSn)
{
    const PartnerLedgerColumns c = partnerLedgerColumns(ledger);
    const QString counts = c.counts.isEmpty() ? QString() : QStringLiteral(" and ") + c.counts;
    const QString countsL = c.counts.isEmpty() ? QString() : QStringLiteral(" and l.") + c.counts;
    // Grouped joins rather than a subquery per row: one pass over the rows before the date.
    PartnerBalancesSql out;
    out.sql = QStringLiteral("(select r.%2 as partner, r.id as row_id, r.%3 as row_date, r.%4 as balance from %1 r join "
                             "(select l.%2 as p, max(l.id) as mid from %1 l join "
                             "(select %2 as p, max(%3) as d from %1 where %5=? and %3<?%6%7 group by %2) m "
                             "on l.%2=m.p and l.%3=m.d where l.%5=?%8 group by l.%2) t on r.id=t.mid)")
                  .arg(c.table, c.partner, c.day, c.balance, c.type, counts, uSn.isEmpty() ? QString() : QStringLiteral(" and u_sn=?"),
                       countsL);
    out.params << type << date;
    if (!uSn.isEmpty())
        out.params << uSn;
    out.params << type;
    return out;
}

PartnerBalancesSql partnerBalanceBeforeSql(PartnerLedger ledger, const QString& type, const QString& date, const QString& partnerColumn,
                                           const QString& uSn)
{
    const PartnerLedgerColumns c = partnerLedgerColumns(ledger);
    const QString countsL = c.counts.isEmpty() ? QString() : QStringLiteral(" and l.") + c.counts;
    const QString countsD = c.counts.isEmpty() ? QString() : QStringLiteral(" and d.") + c.counts;
    // Each lookup descends the partner's (partner, type, day) index: the latest day before the
    // date, then that day's rows alone.
    PartnerBalancesSql out;
    out.sql = QStringLiteral("(select r.%4 from %1 r where r.id=(select max(l.id) from %1 l where l.%5=? and l.%2=%6%7 and l.%3="
                             "(select max(d.%3) from %1 d where d.%5=? and d.%2=%6 and d.%3<?%8%9)))")
                  .arg(c.table, c.partner, c.day, c.balance, c.type, partnerColumn, countsL, countsD,
                       uSn.isEmpty() ? QString() : QStringLiteral(" and d.u_sn=?"));
    out.params << type << type << date;
    if (!uSn.isEmpty())
        out.params << uSn;
    return out;
}

QHash<QString, double> partnerBalancesBefore(PartnerLedger ledger, const QString& type, const QString& date, const QString& uSn)
{
    const PartnerBalancesSql b = partnerBalancesBeforeSql(ledger, type, date, uSn);
    QHash<QString, double> out;
    QSqlQuery& q = openSelect(QStringLiteral("select partner, balance from ") + b.sql + QStringLiteral(" b"), b.params);
    while (q.next())
        out.insert(q.value(0).toString(), roundStored(q.value(1).toDouble()));
    q.finish();
    return out;
}
