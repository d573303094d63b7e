#include "core/ledger/salereturns.h"

#include <QStringList>

#include "core/db/dcomm.h"

namespace {

// Returns written (pending or approved) whose lines name the sale line.
QString namedReturns(const QString& a)
{
    return QStringLiteral("select %2 from jxc_xsthsp ry join jxc_xsthd rh on rh.gl_djh=ry.gl_djh "
                          "where ry.gl_djh2=%1gl_djh and ry.id2=%1id")
        .arg(a);
}

QString returnedWhole(const QString& a)
{
    return QStringLiteral("(coalesce((select rs.ls_th from jxc_lsxsd rs where rs.gl_djh=%1gl_djh),0)=1)").arg(a);
}

QString prefix(const QString& alias) { return alias.isEmpty() ? QString() : alias + QLatin1Char('.'); }

const QString kWholeRefusal = QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
const QString kPartRefusal = QStringLiteral("该单据已经进行过退货，不能再整单退货！");

}  // namespace

QString saleLineReturnRest(const QString& alias)
{
    const QString a = prefix(alias);
    return QStringLiteral("(case when %1 then 0 else coalesce(%2ls_sl,0)-coalesce(%2ls_qxsl,0)-coalesce((%3),0) end)")
        .arg(returnedWhole(a), a, namedReturns(a).arg(QStringLiteral("sum(ry.th_sl)")));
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
        found << getSqlValue(QStringLiteral("select min(gl_djh) from jxc_xsthd where th_note=?"), {cancelledRestNote(saleDjh)});
    found.removeAll(QString());
    found.sort();
    return found.isEmpty() ? QString() : found.first();
}

QString cancelledRestNote(const QString& saleDjh) { return QStringLiteral("单据") + saleDjh + QStringLiteral("取消出库"); }
