/*
 * Composes the SQL of the payables and receivables statements and runs the recalculation of
 * partner ledgers. Each select function returns text, a parameter list and an order, and leaves
 * running them to the caller. Table and column names come from the fixed pair in statementSide,
 * while filter values are bound to positional placeholders. A condition added to the text
 * therefore has to add its parameters at the matching point.
 */
#include "finance/yfkglrules.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "platform/dberror.h"

// The reference points to a static object, so a caller can keep it for as long as it likes.
const StatementSide& statementSide(const QString& type)
{
    static const StatementSide ghs{"ghs", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs_forbid"};
    static const StatementSide kh{"kh", "jxc_khxx", "kh_sn", "kh_name", "kh_forbid"};
    return type == QLatin1String("kh") ? kh : ghs;
}

// Returns a condition starting with " and ", to be appended to an existing where clause, and adds
// its parameters to the caller's list. A keyword with nothing left after trimming and filterStr
// gives empty text and leaves the list untouched.
QString statementKeyCondition(const QString& keyword, const QStringList& columns, QVariantList* params)
{
    const QString typed = filterStr(keyword.trimmed());
    if (typed.isEmpty())
        return {};
    const QString pattern = likeContains(typed.toUpper());
    QStringList parts;
    // Each column needs its own placeholder and its own copy of the pattern: with k.gl_djh and
    // k.k_note the result is two like tests joined by "or" and two parameters.
    for (const QString& c : columns) {
        parts << QStringLiteral("upper(coalesce(%1,'')) like ? escape '\\'").arg(c);
        *params << pattern;
    }
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

namespace {

bool allHandlers(const QString& uSn) { return uSn.isEmpty() || uSn == QLatin1String("-1"); }
// Without the time, rows of the last day that carry a time of day would lie after the bound and
// drop out of the period.
QString periodEnd(const QString& to) { return to + QStringLiteral(" 23:59:59"); }
QString openingText(const QString& type) { return type == QLatin1String("kh") ? QStringLiteral("期初应收") : QStringLiteral("期初应付"); }

}  // namespace

PagedSelect ysyfkDetailSelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    QString sql = QStringLiteral("select * from (");
    // A handler's rows alone have no opening: the balance before them is everybody's.
    if (allHandlers(f.uSn)) {
        const PartnerBalancesSql b = partnerBalancesBeforeSql(PartnerLedger::Ysyfk, f.type, f.from);
        const QString text = openingText(f.type);
        // A union matches columns by position, so this list and the one of the period rows must
        // keep the same 20 columns in the same order. The opening line shows its balance both as
        // k_qcje and as k_ljje, with zero movement between.
        sql += QStringLiteral("select b.partner as k_ghskh, p.%1 as partner_name, '' as gl_djh, cast(? as varchar(32)) as k_rq, "
                              "cast(? as varchar(32)) as k_fkfs, cast(? as varchar(16)) as k_djtxt, b.balance as k_qcje, 0 as k_yfje, "
                              "0 as k_sfje, b.balance as k_ljje, '' as u_name, '' as k_note, b.row_id as id, '' as a_name, '' as u_sn, "
                              "0 as k_yhje, cast(? as varchar(4)) as k_type, cast(? as varchar(4)) as k_djlx, 0 as k_flag, 1 as dsort from ")
               + b.sql + QStringLiteral(" b join %2 p on p.%3=b.partner where coalesce(p.%4,0)=0");
        // arg() runs over everything collected so far, including b.sql, so that text must not
        // contain %1 to %4 of its own.
        sql = sql.arg(s.name, s.table, s.key, s.forbid);
        // The order follows the question marks: five in the column list, then those inside b.sql,
        // then the optional partner.
        out.params << f.from << text << text << f.type << text << b.params;
        if (!f.partner.isEmpty()) {
            sql += QStringLiteral(" and b.partner=?");
            out.params << f.partner;
        }
        // Opening lines and period rows never coincide (dsort differs): no merging needed.
        sql += QStringLiteral(" union all ");
    }
    sql += QStringLiteral("select k.k_ghskh, p.%1 as partner_name, k.gl_djh, k.k_rq, k.k_fkfs, k.k_djtxt, k.k_qcje, k.k_yfje, k.k_sfje, "
                          "k.k_ljje, u.u_name, k.k_note, k.id, k.a_name, k.u_sn, k.k_yhje, k.k_type, k.k_djlx, k.k_flag, 2 as dsort "
                          "from jxc_ysyfk k join %2 p on p.%3=k.k_ghskh join jxc_user u on u.u_sn=k.u_sn "
                          "where k.k_type=? and k.k_rq>=? and k.k_rq<=? and coalesce(p.%4,0)=0")
               .arg(s.name, s.table, s.key, s.forbid);
    out.params << f.type << f.from << periodEnd(f.to);
    if (!allHandlers(f.uSn)) {
        sql += QStringLiteral(" and k.u_sn=?");
        out.params << f.uSn;
    }
    if (!f.partner.isEmpty()) {
        sql += QStringLiteral(" and k.k_ghskh=?");
        out.params << f.partner;
    }
    // The keyword narrows the period rows only; the opening lines stay in the list.
    sql += statementKeyCondition(f.keyword, {QStringLiteral("k.gl_djh"), QStringLiteral("k.k_note")}, &out.params);
    out.select = sql + QStringLiteral(") s");
    // An opening line is dated with the bare first day, so a row of that day at 09:30 sorts after
    // it by k_rq alone. If a row has exactly the same k_rq, dsort puts the opening first.
    out.orderBy = QStringLiteral("k_ghskh, k_rq, dsort, id");
    return out;
}

PagedSelect ysyfkSummarySelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    // The opening of a handler's summary is the partner's balance after the last day that handler
    // booked on before the period. Looked up per partner that moved: the planner, expecting one
    // enabled partner, would otherwise rebuild every partner's balance for each one it joins.
    const PartnerBalancesSql open = partnerBalanceBeforeSql(PartnerLedger::Ysyfk, f.type, f.from, QStringLiteral("k.k_ghskh"),
                                                            allHandlers(f.uSn) ? QString() : f.uSn);
    QString moved = QStringLiteral("select k_ghskh, sum(coalesce(k_yfje,0)) as yfje, sum(coalesce(k_sfje,0)) as sfje, ") + open.sql
                    + QStringLiteral(" as qcje from jxc_ysyfk k where k.k_type=? and k.k_rq>=? and k.k_rq<=?");
    // The opening balance is a subquery in the column list, ahead of the where clause, so its
    // parameters have to come first.
    QVariantList movedParams = open.params;
    movedParams << f.type << f.from << periodEnd(f.to);
    if (!allHandlers(f.uSn)) {
        moved += QStringLiteral(" and k.u_sn=?");
        movedParams << f.uSn;
    }
    if (!f.partner.isEmpty()) {
        moved += QStringLiteral(" and k.k_ghskh=?");
        movedParams << f.partner;
    }
    moved += statementKeyCondition(f.keyword, {QStringLiteral("k.gl_djh"), QStringLiteral("k.k_note")}, &movedParams);
    moved += QStringLiteral(" group by k_ghskh");

    // The closing balance is computed here: an opening of 100, 50 booked and 30 settled give 120.
    // A partner without an earlier balance has a null qcje, which counts as 0.
    QString sql = QStringLiteral("select * from (select m.k_ghskh, p.%1 as partner_name, coalesce(m.qcje,0) as qcje, m.yfje, m.sfje, "
                                 "m.yfje+coalesce(m.qcje,0)-m.sfje as wfje from (")
                      .arg(s.name)
                  + moved + QStringLiteral(") m join %1 p on p.%2=m.k_ghskh where coalesce(p.%3,0)=0").arg(s.table, s.key, s.forbid);
    out.params << movedParams;
    // With a single handler chosen, the flag has no effect.
    if (f.allPartners && allHandlers(f.uSn)) {
        // Idle partners keep their balance; disabled ones too, as they still owe or are owed.
        const PartnerBalancesSql idle = partnerBalancesBeforeSql(PartnerLedger::Ysyfk, f.type, f.from);
        // The "not exists" test keeps partners with movement in the period out of this half, so
        // "union all" cannot list a partner in both. It ignores the keyword: a partner whose
        // movements all miss the keyword appears in neither half.
        sql += QStringLiteral(" union all select b.partner, p.%1, b.balance, 0, 0, b.balance from ").arg(s.name) + idle.sql
               + QStringLiteral(" b join %1 p on p.%2=b.partner where not exists (select 1 from jxc_ysyfk x where x.k_type=? "
                                "and x.k_ghskh=b.partner and x.k_rq>=? and x.k_rq<=?)")
                     .arg(s.table, s.key);
        out.params << idle.params << f.type << f.from << periodEnd(f.to);
        if (!f.partner.isEmpty()) {
            sql += QStringLiteral(" and b.partner=?");
            out.params << f.partner;
        }
    }
    out.select = sql + QStringLiteral(") s");
    out.orderBy = QStringLiteral("k_ghskh");
    return out;
}

FinanceOutcome recalcPartnerLedgers(PartnerLedger ledger, const QString& type, const QString& partner, const QString& date,
                                    const Progress& progress)
{
    const StatementSide& s = statementSide(type);
    try {
        QStringList partners;
        if (!partner.isEmpty()) {
            partners << partner;
        } else {
            // The codes are collected and the query finished before the first recalculation, so no
            // cursor is open while the ledgers change. There is no condition on the disabled flag,
            // so disabled partners are included.
            QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 order by id").arg(s.key, s.table));
            while (q.next())
                partners << q.value(0).toString();
            q.finish();
        }
        tell(progress, 0, int(partners.size()));
        for (int i = 0; i < partners.size(); ++i) {
            if (ledger == PartnerLedger::Fp)
                reCalcFp(partners[i], type, date);
            else
                reCalcYsyfk(partners[i], type, date);
            tell(progress, i + 1, int(partners.size()));
        }
    } catch (const DbError& e) {
        // The first database error ends the loop, and the partners after the failing one are not
        // reached.
        return {false, e.message(), {}};
    }
    return {true, {}, {}};
}
