#include "core/ledger/salereturns.h"

#include <QSqlQuery>
#include <QStringList>

#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/ledger/posting.h"
#include "core/ledger/tkc.h"
#include "core/values.h"

namespace {

// Returns written (pending or approved) whose lines name the sale line.
QString namedReturns(const QString& a)
{
    return QStringLiteral("select %2 from jxc_xsthsp ry join jxc_xsthd rh on rh.gl_djh=ry.gl_djh "
                          "where ry.gl_djh2=%1gl_djh and ry.id2=%1id")
        .arg(a);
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

const QString kWholeRefusal = QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
const QString kPartRefusal = QStringLiteral("该单据已经进行过退货，不能再整单退货！");

}  // namespace

QString saleLineReturnRest(const QString& alias)
{
    const QString a = prefix(alias);
    // What the whole return holding the line cancelled of its rest is part of what that return names.
    return QStringLiteral("(case when %1 then 0 else coalesce(%2ls_sl,0)-(case when %4 then 0 else coalesce(%2ls_qxsl,0) end)"
                          "-coalesce((%3),0) end)")
        .arg(returnedWhole(a), a, namedReturns(a).arg(QStringLiteral("sum(ry.th_sl)")), held(a));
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

QString saleWholeReturnRefusal(const QString& saleDjh)
{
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

QString saleLineRestFree(const QString& alias) { return QStringLiteral("(%1 and not %2)").arg(spckIsOpen(alias), saleLineHeld(alias)); }

QString heldSaleText(const QString& saleDjh)
{
    return QStringLiteral("商品销售单【") + saleDjh + QStringLiteral("】已经进行过整单退货，\r\n\r\n不能再出库、取消出库或取消出库单的审核！");
}

QString returnLineTakesRest(const QString& alias)
{
    const QString b = prefix(alias);
    const QString rest = spckOpenRest(QStringLiteral("s"));
    return QStringLiteral("coalesce((select case when %2<coalesce(%1th_sl,0) then %2 else coalesce(%1th_sl,0) end from jxc_lsxssp s "
                          "where s.id=%1id2 and s.gl_djh=%1gl_djh2 and %1g_sn<>'00000000' and %2>0),0)")
        .arg(b, rest);
}

void moveRestsTaken(const QString& returnDjh, int sign)
{
    // The ledger keeps the base quantity; the sale line counts in its unit, as the return line does.
    const QString taken = QStringLiteral("from jxc_goodslist g where g.gl_djh=? and g.gl_flag='xt' and coalesce(g.id2,0)>0 and "
                                         "coalesce(g.gl_qxsl,0)<>0 and g.gl_sl<>0");
    execSql(QStringLiteral("update jxc_lsxssp set ls_qxsl=coalesce(ls_qxsl,0)+?*coalesce((select sum(round(g.gl_qxsl*g.gl_sysl/g.gl_sl,6)) ")
                + taken + QStringLiteral(" and g.id2=jxc_lsxssp.id and g.gl_djh2=jxc_lsxssp.gl_djh),0) where id in (select g.id2 ") + taken
                + QStringLiteral(")"),
            {sign, returnDjh, returnDjh});
    if (sign < 0)
        return;
    QSqlQuery& open = openSelect(QStringLiteral("select s.gl_djh, s.g_sn from jxc_xsthsp b join jxc_lsxssp s on s.id=b.id2 and "
                                                "s.gl_djh=b.gl_djh2 where b.gl_djh=? and b.g_sn<>'00000000' and ")
                                     + spckIsOpen(QStringLiteral("s")) + QStringLiteral(" order by b.id limit 1"),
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
