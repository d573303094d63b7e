#include "core/ledger/salereturns.h"
#include "core/ledger/stocklines.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/doc/tilllines.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/doc/pendingpaid.h"
#include "core/ledger/posting.h"
#include "core/ledger/tkc.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The decimals a refund of the sale is paid in: a till ticket's payment decimals, else cents.
int refundPlaces(bool ticket) { return ticket ? std::clamp(csPosfkws.trimmed().isEmpty() ? 2 : csPosfkws.trimmed().toInt(), 0, 2) : 2; }

// Returns written (pending or approved) whose lines name the sale line, but the return `except`
// (an SQL expression; none when empty).
QString namedReturns(const QString& a, const QString& except = {})
{
    return QStringLiteral("select %2 from jxc_xsthsp ry join jxc_xsthd rh on rh.gl_djh=ry.gl_djh "
                          "where ry.gl_djh2=%1gl_djh and ry.id2=%1id")
               .arg(a)
           + (except.isEmpty() ? QString() : QStringLiteral(" and ry.gl_djh<>") + except);
}

// The sale's whole return names none of its lines: saved before they named any, it took the sale
// whole.
QString returnedWhole(const QString& a)
{
    return QStringLiteral("exists (select 1 from jxc_lsxsd rs where rs.gl_djh=%1gl_djh and rs.ls_th=1 and not exists "
                          "(select 1 from jxc_xsthsp rw where rw.gl_djh=rs.ls_fdmc and rw.gl_djh2=rs.gl_djh))")
        .arg(a);
}

QString held(const QString& a)
{
    return QStringLiteral("exists (select 1 from jxc_lsxsd rs where rs.gl_djh=%1gl_djh and rs.ls_th=1 and (exists (select 1 from "
                          "jxc_xsthsp rw where rw.gl_djh=rs.ls_fdmc and rw.gl_djh2=rs.gl_djh and rw.id2=%1id) or not exists "
                          "(select 1 from jxc_xsthsp rw where rw.gl_djh=rs.ls_fdmc and rw.gl_djh2=rs.gl_djh)))")
        .arg(a);
}

QString prefix(const QString& alias) { return alias.isEmpty() ? QString() : alias + QLatin1Char('.'); }

// Why a price the clerk raised on a line of the return takes it above what the sale has left.
QString raisedRefusal(const QString& returnDjh);

const QString kWholeRefusal = QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
const QString kPartRefusal = QStringLiteral("该单据已经进行过退货，不能再整单退货！");

}  // namespace

namespace {

// The returns 取消出库 booked: what they name of a line is its cancelled rest (ls_qxsl), counted there.
const QString kNotCancelling = QStringLiteral(" and coalesce(rh.th_qxdjh,'')=''");

// What is left to return of the sale line `a` (with its dot) in its unit, leaving out the return
// `except`. Returns may count in other units than the sale: each is weighed in base units.
QString restOf(const QString& a, const QString& except)
{
    // What the whole return holding the line cancelled of its rest is part of what that return names.
    return QStringLiteral("(case when %1 then 0 else coalesce(%2ls_sl,0)-(case when %4 then 0 else coalesce(%2ls_qxsl,0) end)"
                          "-round(coalesce((%3),0)/%5,6) end)")
        .arg(returnedWhole(a), a,
             namedReturns(a, except).arg(QStringLiteral("sum(ry.th_sl*") + unitFactorSql(QStringLiteral("ry.")) + QStringLiteral(")"))
                 + kNotCancelling,
             held(a), unitFactorSql(a));
}

}  // namespace

QString saleLineReturnRest(const QString& alias) { return restOf(prefix(alias), {}); }

QString returnLineOverRest(const QString& lineAlias, const QString& saleAlias)
{
    const QString b = prefix(lineAlias), a = prefix(saleAlias);
    return QStringLiteral("(%1th_sl*%2>%3*%4+0.0000005)").arg(b, unitFactorSql(b), restOf(a, {}), unitFactorSql(a));
}

QString saleLineUntouched(const QString& alias)
{
    const QString a = prefix(alias);
    return QStringLiteral("(not %1 and coalesce(%2ls_qxsl,0)=0 and not exists (%3))")
        .arg(returnedWhole(a), a, namedReturns(a).arg(QStringLiteral("1")));
}

bool saleFullyReturned(const QString& saleDjh)
{
    return !getSqlVariant(QStringLiteral("select 1 from jxc_lsxssp l where l.gl_djh=? and l.g_sn<>'00000000' and ")
                              + saleLineReturnRest(QStringLiteral("l")) + QStringLiteral(">0.0000005 limit 1"),
                          {saleDjh})
                .isValid();
}

namespace {

// The sale number of the first sale line by id among those `where` (over alias "a") picks. The
// least id is taken over the lines the condition finds first: `order by a.id limit 1` lets
// PostgreSQL walk the sale lines' whole key in id order instead, testing every line ever sold.
QString firstSaleLine(const QString& where)
{
    return QStringLiteral("select f.gl_djh from jxc_lsxssp f where f.id=(select min(a.id) from jxc_lsxssp a where ") + where
           + QStringLiteral(")");
}

QString notApprovedText(const QString& sale, SaleTaker taker)
{
    const QString verb = taker == SaleTaker::Return     ? QStringLiteral("退货")
                         : taker == SaleTaker::Outbound ? QStringLiteral("出库")
                                                        : QStringLiteral("取消出库");
    return QStringLiteral("商品销售单【") + sale + QStringLiteral("】没有审核或已经取消审核，\r\n\r\n不能") + verb + QStringLiteral("！");
}

}  // namespace

QString saleLineTakeable(const QString& alias, bool outbound)
{
    const QString a = prefix(alias);
    const QString approved =
        QStringLiteral("exists (select 1 from jxc_lsxsd ts where ts.gl_djh=%1gl_djh and coalesce(ts.ls_status,0)=1)").arg(a);
    return outbound ? QStringLiteral("(%1 and not %2)").arg(approved, held(a)) : QStringLiteral("(%1)").arg(approved);
}

QString saleTakeRefusal(const QString& ids, const QVariantList& params, SaleTaker taker)
{
    // 取消出库 still cancels the lines a whole return left out of the sale: it asks of each line.
    const bool outbound = taker == SaleTaker::Outbound;
    const QString sale = getSqlValue(firstSaleLine(QStringLiteral("a.id in (") + ids + QStringLiteral(") and not ")
                                                   + saleLineTakeable(QStringLiteral("a"), false)),
                                     params);
    if (!sale.isEmpty())
        return notApprovedText(sale, taker);
    if (!outbound)
        return {};
    const QString heldSale =
        getSqlValue(firstSaleLine(QStringLiteral("a.id in (") + ids + QStringLiteral(") and ") + saleLineHeld(QStringLiteral("a"))), params);
    return heldSale.isEmpty() ? QString() : heldSaleText(heldSale);
}

QString returnLinesRefusal(const QString& returnDjh)
{
    // A sale deleted since its lines were copied is no sale to take from; one a year-end took with
    // its year leaves its returns as they stand.
    if (const QString gone = goneSourceOfLines(xsthKind(), spxsKind(), returnDjh); !gone.isEmpty())
        return sourceGoneText(spxsKind(), gone);
    // A line keeps naming a sale line the sale lost when it was taken back and edited. Here and
    // below the first row is the least id among the return's own lines, as in firstSaleLine.
    QSqlQuery& gone = openSelect(QStringLiteral("select b.gl_djh2, b.g_sn, coalesce(h.ls_status,0) from jxc_xsthsp b join jxc_lsxsd h on "
                                                "h.gl_djh=b.gl_djh2 where b.id=(select min(g.id) from jxc_xsthsp g join jxc_lsxsd h on "
                                                "h.gl_djh=g.gl_djh2 where g.gl_djh=? and coalesce(g.id2,0)>0 and (coalesce(h.ls_status,0)<>1 "
                                                "or not exists (select 1 from jxc_lsxssp s where s.id=g.id2 and s.gl_djh=g.gl_djh2)))"),
                                 {returnDjh});
    QString sale, gSn;
    bool approved = false;
    if (gone.next()) {
        sale = sqlText(gone.value(0));
        gSn = sqlText(gone.value(1));
        approved = gone.value(2).toInt() == 1;
    }
    gone.finish();
    if (!sale.isEmpty())
        return approved ? QStringLiteral("销售单“") + sale + QStringLiteral("”的商品“") + gSn
                              + QStringLiteral("”已经不在该销售单中，\r\n\r\n不能退货，请重新整单退货！")
                        : notApprovedText(sale, SaleTaker::Return);
    // What this return takes of each sale line it names, against what the other returns left of
    // it, in base units. Money is no bound of a line: what a line gives back is the refund rule's,
    // which the whole is held to against what the sale has left.
    const QString s = QStringLiteral("s."), ry = QStringLiteral("ry.");
    // One pass over the lines naming the sale lines this return names, grouped by sale line: what
    // this return takes of it, what the other saved returns took, and whether the sale's whole
    // return holds it. The sale's whole return took it whole when it names none of its lines; it
    // holds the lines it names, and every line when it took the sale whole, and then what it
    // cancelled of a line's rest is part of what it names. The marks are read once per sale
    // (materialized, else PostgreSQL asks them again for every line). Each named line is reached by
    // its sale and id on the index of both: by its sale alone, statistics of empty return tables
    // have PostgreSQL hash every return line ever written.
    const QString mine = QStringLiteral("ry.gl_djh=?"), theirs = QStringLiteral("ry.gl_djh<>? and rh.gl_djh is not null");
    const QString theirQty = theirs + kNotCancelling;
    const QString rest = QStringLiteral("(case when m.whole=1 then 0 else coalesce(s.ls_sl,0)-(case when m.whole=1 or m.held=1 then 0 else "
                                        "coalesce(s.ls_qxsl,0) end)-round(coalesce(m.otherqty,0)/%1,6) end)")
                             .arg(unitFactorSql(s));
    const QString over = QStringLiteral("m.qty>%1*%2+0.0000005").arg(rest, unitFactorSql(s));
    const QString base = QStringLiteral("ry.th_sl*") + unitFactorSql(ry);
    QSqlQuery& q = openSelect(
        QStringLiteral("with mine as (select distinct b.gl_djh2 as sale, b.id2 as line from jxc_xsthsp b where b.gl_djh=? and "
                       "coalesce(b.id2,0)>0), "
                       "marks as materialized (select rs.gl_djh as sale, rs.ls_fdmc as holder, case when exists (select 1 from jxc_xsthsp rw "
                       "where rw.gl_djh=rs.ls_fdmc and rw.gl_djh2=rs.gl_djh) then 0 else 1 end as whole from jxc_lsxsd rs where "
                       "rs.ls_th=1 and rs.gl_djh in (select p.sale from mine p)), "
                       "named as (select ry.gl_djh2 as sale, ry.id2 as line, sum(case when %1 then %3 end) as qty, "
                       "max(case when %1 and ry.g_sn<>'00000000' then 1 else 0 end) as goods, sum(case when %2 "
                       "then %3 end) as otherqty, max(case when ry.gl_djh=k.holder "
                       "then 1 else 0 end) as held, max(coalesce(k.whole,0)) as whole from mine p join jxc_xsthsp ry on ry.gl_djh2=p.sale and "
                       "ry.id2=p.line left join jxc_xsthd rh on rh.gl_djh=ry.gl_djh left join marks k on k.sale=ry.gl_djh2 "
                       "group by ry.gl_djh2, ry.id2) "
                       "select s.gl_djh, s.g_sn from named m join jxc_lsxssp s on s.id=m.line and "
                       "s.gl_djh=m.sale where m.goods=1 and %4 order by s.id limit 1")
            .arg(mine, theirQty, base, over),
        {returnDjh, returnDjh, returnDjh, returnDjh});
    if (q.next()) {
        sale = sqlText(q.value(0));
        gSn = sqlText(q.value(1));
    }
    q.finish();
    if (sale.isEmpty())
        return raisedRefusal(returnDjh);
    return QStringLiteral("销售单“") + sale + QStringLiteral("”的商品“") + gSn + QStringLiteral("”的退货数量超过了可退数量，不能退货！");
}

QString saleWholeReturnRefusal(const QString& saleDjh)
{
    if (sourceGone(spxsKind(), saleDjh))
        return sourceGoneText(spxsKind(), saleDjh);
    if (QString refused = saleTakeRefusal(QStringLiteral("select a.id from jxc_lsxssp a where a.gl_djh=?"), {saleDjh}, SaleTaker::Return);
        !refused.isEmpty())
        return refused;
    // A return of part of the sale leaves it open to further returns of what is left, never to a
    // whole one, which would bring back and refund those goods a second time.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? and ls_th=1"), {saleDjh}).isValid())
        return kWholeRefusal;
    if (getSqlVariant(QStringLiteral("select 1 from jxc_lsxssp l where l.gl_djh=? and not ") + saleLineUntouched(QStringLiteral("l"))
                          + QStringLiteral(" limit 1"),
                      {saleDjh})
            .isValid())
        return kPartRefusal;
    return {};
}

QString returnNamingSale(const QString& saleDjh)
{
    QStringList found;
    found << getSqlValue(QStringLiteral("select min(ry.gl_djh) from jxc_xsthsp ry join jxc_xsthd rh on rh.gl_djh=ry.gl_djh "
                                        "where ry.gl_djh2=?"),
                         {saleDjh});
    found << getSqlValue(QStringLiteral("select ls_fdmc from jxc_lsxsd where gl_djh=? and ls_th=1"), {saleDjh});
    if (getSqlVariant(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and coalesce(ls_qxsl,0)<>0 limit 1"), {saleDjh}).isValid())
        found << restCancellingReturn(saleDjh);
    found.removeAll(QString());
    found.sort();
    return found.isEmpty() ? QString() : found.first();
}

// The note 取消出库 gives its return, around the sale's number.
const QString kRestNoteHead = QStringLiteral("单据");
const QString kRestNoteTail = QStringLiteral("取消出库");

QString cancelledRestNote(const QString& saleDjh) { return kRestNoteHead + saleDjh + kRestNoteTail; }

QString saleLineHeld(const QString& alias) { return held(prefix(alias)); }

QString saleLineRestFree(const QString& alias) { return QStringLiteral("(%1 and %2)").arg(spckIsOpen(alias), saleLineTakeable(alias, true)); }

QString heldSaleText(const QString& saleDjh)
{
    return QStringLiteral("商品销售单【") + saleDjh + QStringLiteral("】已经进行过整单退货，\r\n\r\n不能再出库、取消出库或取消出库单的审核！");
}

QString returnLineTakesRest(const QString& alias)
{
    const QString b = prefix(alias);
    const QString rest = spckOpenRest(QStringLiteral("s"));
    // Both sides in base units: the return may count in another unit than the sale.
    const QString restBase = rest + QStringLiteral("*") + unitFactorSql(QStringLiteral("s."));
    const QString own = QStringLiteral("coalesce(%1th_sl,0)*").arg(b) + unitFactorSql(b);
    return QStringLiteral("coalesce((select case when %2<%3 then %2 else %3 end from jxc_lsxssp s "
                          "where s.id=%1id2 and s.gl_djh=%1gl_djh2 and %1g_sn<>'00000000' and %4>0),0)")
        .arg(b, restBase, own, rest);
}

void moveRestsTaken(const QString& returnDjh, int sign)
{
    // The ledger keeps the base quantity (signed as the return's, negative); the sale line counts
    // in its own unit, whichever unit the return line took.
    const QString taken = QStringLiteral("from jxc_goodslist g where g.gl_djh=? and g.gl_flag='xt' and coalesce(g.id2,0)>0 and "
                                         "coalesce(g.gl_qxsl,0)<>0");
    execSql(QStringLiteral("update jxc_lsxssp set ls_qxsl=coalesce(ls_qxsl,0)+?*coalesce((select round(sum(-g.gl_qxsl)/")
                + unitFactorSql(QStringLiteral("jxc_lsxssp.")) + QStringLiteral(",6) ") + taken
                + QStringLiteral(" and g.id2=jxc_lsxssp.id and g.gl_djh2=jxc_lsxssp.gl_djh),0) where id in (select g.id2 ") + taken
                + QStringLiteral(")"),
            {sign, returnDjh, returnDjh});
    if (sign < 0)
        return;
    QSqlQuery& open = openSelect(QStringLiteral("select s.gl_djh, s.g_sn from jxc_xsthsp b join jxc_lsxssp s on s.id=b.id2 where "
                                                "b.id=(select min(b.id) from jxc_xsthsp b join jxc_lsxssp s on s.id=b.id2 and "
                                                "s.gl_djh=b.gl_djh2 where b.gl_djh=? and b.g_sn<>'00000000' and ")
                                     + spckIsOpen(QStringLiteral("s")) + QStringLiteral(")"),
                                 {returnDjh});
    QString sale, gSn;
    if (open.next()) {
        sale = sqlText(open.value(0));
        gSn = sqlText(open.value(1));
    }
    open.finish();
    if (!sale.isEmpty())
        throw ApprovalRefusal(QStringLiteral("销售单“") + sale + QStringLiteral("”的商品“") + gSn
                           + QStringLiteral("”还有未出库的数量，\r\n\r\n退货数量不能小于未出库的数量！"));
}

bool returnCancelsRest(const QString& returnDjh)
{
    return getSqlVariant(QStringLiteral("select 1 from jxc_xsthd where gl_djh=? and coalesce(th_qxdjh,'')<>''"), {returnDjh}).isValid();
}

QString restCancellingReturn(const QString& saleDjh)
{
    return getSqlValue(QStringLiteral("select min(gl_djh) from jxc_xsthd where th_qxdjh=?"), {saleDjh});
}

QString strandedRestRefusal(const QString& returnDjh)
{
    // A rest the return took never left the warehouse; with its sale line gone (a year-end deletes
    // the settled years' sales) nothing could ship or cancel it once it came back open.
    const QString sale = getSqlValue(QStringLiteral("select min(g.gl_djh2) from jxc_goodslist g where g.gl_djh=? and g.gl_flag='xt' and "
                                                    "coalesce(g.id2,0)>0 and coalesce(g.gl_qxsl,0)<>0 and g.gl_sl<>0 and not exists "
                                                    "(select 1 from jxc_lsxssp s where s.id=g.id2 and s.gl_djh=g.gl_djh2)"),
                                     {returnDjh});
    if (sale.isEmpty())
        return {};
    return QStringLiteral("该退货单冲减了销售单“") + sale + QStringLiteral("”未出库的数量，而该销售单已经年终结算，\r\n\r\n")
           + QStringLiteral("未出库的数量无法恢复，不能取消审核！");
}

QString cancelledRestRefusal(const QString& saleDjh)
{
    const QString r = restCancellingReturn(saleDjh);
    if (r.isEmpty())
        return {};
    return QStringLiteral("该单据未出库的商品已经取消出库（销售退货单“") + r + QStringLiteral("”），\r\n\r\n")
           + QStringLiteral("取消出库生成的退货单不能取消审核，该单据也不能取消审核！");
}

double saleRefundLeft(const QString& saleDjh)
{
    // A cashier's lowering of a till refund (its 抹零, never above the offer) was kept back, not
    // left to give: the customer took it as given. The return keeps it through its reversal.
    // Each return found once from the sale's lines, its header asked by its number (as sourceRefundLeft).
    const double kept = getSqlValue(QStringLiteral("select coalesce(sum((select h.th_mlje from jxc_xsthd h where h.gl_djh=o.gl_djh)),0) "
                                                   "from (select distinct b.gl_djh from jxc_xsthsp b where b.gl_djh2=?) o"),
                                    {saleDjh})
                            .toDouble();
    return roundStored(sourceRefundLeft(spxsKind(), xsthKind(), saleDjh, QStringLiteral("b.gl_djh2=?")) + kept);
}

QString returnRefundRefusal(const QString& returnDjh) { return sourceRefundRefusal(spxsKind(), xsthKind(), returnDjh, saleRefundLeft); }

namespace {

ReturnRefundRule saleRefundRule(const QString& saleDjh, const QString& returnDjh)
{
    // What the sale may still give back, this return's own refund (and what a cashier kept back of
    // it) not counted as given.
    const double offered = getSqlValue(QStringLiteral("select coalesce(sum(-h.th_yfje-coalesce(h.th_mlje,0)),0) from jxc_xsthd h "
                                                      "where h.gl_djh=? and h.gl_djh in (select b.gl_djh from jxc_xsthsp b where b.gl_djh2=?)"),
                                       {returnDjh, saleDjh})
                               .toDouble();
    const double left = roundStored(saleRefundLeft(saleDjh) + offered);
    const bool ticket = getSqlVariant(QStringLiteral("select 1 from jxc_posxsd where gl_djh=? and ") + tillTicketStands(), {saleDjh}).isValid();
    return ReturnRefundRule{spxsKind(), xsthKind(), QStringLiteral("ls_sl"),
                            [](const QString& l) { return restOf(l, QStringLiteral("?")); }, refundPlaces(ticket),
                            std::max(0.0, std::floor(left * 100 + 1e-6) / 100), QStringLiteral("th_mlje")};
}

QString raisedRefusal(const QString& returnDjh)
{
    // The first goods line whose own figure is above its part of the sale line by more than a
    // copy's rounding: only then is the rule asked again.
    const QString b = QStringLiteral("b."), l = QStringLiteral("l.");
    const QString base = QStringLiteral("coalesce(b.th_sl,0)*") + unitFactorSql(b);
    QSqlQuery& q = openSelect(QStringLiteral("select b.gl_djh2, b.g_sn from jxc_xsthsp b join jxc_lsxssp l on l.id=b.id2 and l.gl_djh=b.gl_djh2 "
                                             "where b.gl_djh=? and b.g_sn<>'00000000' and coalesce(l.ls_sl,0)<>0 and coalesce(b.th_zje,0)-"
                                             "coalesce(b.th_ftje,0)>coalesce(l.ls_zje,0)*%1/(l.ls_sl*%2)+0.005*(case when %1>1 then %1 else 1 end)"
                                             "+0.0000005 order by b.id limit 1")
                                  .arg(base, unitFactorSql(l)),
                              {returnDjh});
    QString sale, gSn;
    if (q.next()) {
        sale = sqlText(q.value(0));
        gSn = sqlText(q.value(1));
    }
    q.finish();
    if (sale.isEmpty())
        return {};
    // What the rule would give the return with its lines at their part of the sale, and the raise
    // on top, against what the sale has left in all.
    ReturnRefundRule rule = saleRefundRule(sale, returnDjh);
    rule.atSoldParts = true;
    double raised = 0;
    const double sold = returnRefund(rule, sale, returnDjh, QStringLiteral("x.gl_djh=?"), {returnDjh}, nullptr, &raised);
    const qint64 left = shownCents(rule.left);
    if (shownCents(roundStored(sold + raised)) <= left)
        return {};
    // Nor is a return refused whose lines, as the clerk set them, fit in what the sale has left:
    // the rule's catch-up of the sale's rounding on its last goods is bounded by that, never the
    // clerk's raise. Weighed in the whole cents a refund is paid in: the part of a cent a member's
    // price leaves on a line is no raise above what is left.
    const double lines = getSqlValue(QStringLiteral("select coalesce(sum(coalesce(th_zje,0)-coalesce(th_ftje,0)),0) from jxc_xsthsp "
                                                    "where gl_djh=? and g_sn<>'00000000'"),
                                     {returnDjh})
                             .toDouble();
    if (qint64(std::floor(roundStored(lines) * 100 + 1e-6)) <= left)
        return {};
    return QStringLiteral("销售单“") + sale + QStringLiteral("”的商品“") + gSn + QStringLiteral("”的退货金额超过了可退金额，不能退货！");
}

}  // namespace

double saleReturnRefund(const QString& saleDjh, const QString& returnDjh, const QString& lines, const QVariantList& params,
                        double* priced, int* places)
{
    const ReturnRefundRule rule = saleRefundRule(saleDjh, returnDjh);
    if (places)
        *places = rule.places;
    return returnRefund(rule, saleDjh, returnDjh, lines, params, priced);
}
