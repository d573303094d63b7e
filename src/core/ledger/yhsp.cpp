#include "core/ledger/yhsp.h"

#include <QSqlQuery>
#include <vector>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/db/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The two document kinds with the line columns the spreading needs beyond the kind's own.
struct LineShape {
    const DocKind& kind;
    QString price, quantity;
    QString giftFilter;  // condition that leaves gift lines out of the spreading, or ''
};

LineShape receiptShape() { return {cgjhKind(), QStringLiteral("jh_dj"), QStringLiteral("jh_sl"), QString()}; }
LineShape saleShape() { return {spxsKind(), QStringLiteral("ls_dj"), QStringLiteral("ls_sl"), QStringLiteral(" and t_zp=''")}; }

// Returns true when the document already has its discount line, whose total then becomes x.
bool updateDiscountLine(const LineShape& s, const QString& djh, double x)
{
    const DocKind& k = s.kind;
    if (getSqlVariant(QStringLiteral("select g_sn from %1 where g_sn='00000000' and %2=?").arg(k.lines, k.lineColumn()), {djh}).isNull())
        return false;
    execSql(QStringLiteral("update %1 set %2=? where g_sn='00000000' and %3=?").arg(k.lines, k.lineTotal, k.lineColumn()), {x, djh});
    return true;
}

void spread(const LineShape& s, const QString& djh, double paid, double payable)
{
    const DocKind& k = s.kind;
    const double count = num(getSqlVariant(
        QStringLiteral("select count(*) from %1 where %2>0 and %3=?%4").arg(k.lines, s.quantity, k.lineColumn(), s.giftFilter), {djh}));
    if (count <= 0)
        return;
    const double share = round3((payable - paid) / count);

    // Lines too small to give up the share keep their total and price.
    struct Line {
        qint64 id;
        double total, quantity;
    };
    std::vector<Line> lines;
    QSqlQuery& q = openSelect(QStringLiteral("select id, %1, %2 from %3 where %2>0 and %4=?%5 order by id")
                                  .arg(k.lineTotal, s.quantity, k.lines, k.lineColumn(), s.giftFilter),
                              {djh});
    while (q.next())
        lines.push_back({q.value(0).toLongLong(), num(q.value(1)), num(q.value(2))});
    q.finish();

    PreparedSql update(QStringLiteral("update %1 set %2=?, %3=? where id=?").arg(k.lines, k.lineTotal, s.price));
    for (const Line& l : lines) {
        if (l.total < share - 5e-7)
            continue;
        const double total = roundStored(l.total - share);
        update.exec({total, roundHalfAway(total / l.quantity, jeDigits), l.id});
    }

    const double sum = num(getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {djh}));
    execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(k.header, k.head.payable, k.head.paid, k.number), {sum, sum, djh});
}

}  // namespace

void setJhYhsp(const QString& jSn, double paid, double payable)
{
    runInTransaction([&] {
        const double x = roundStored(paid - payable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(receiptShape(), jSn, x))
                execSql(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl,"
                                       "jh_zsl,jh_dzl,dw_name,g_sptm,t_yxq,t_ph,t_scrq) "
                                       "values (?,0,0,?,'00000000',?,?,0,0,0,0,0,1,'','','','','')"),
                        {jSn, x, adminName, x});
        } else if (csXsjgts == QLatin1String("0")) {
            spread(receiptShape(), jSn, paid, payable);
        }
    });
}

void setXsYhsp(const QString& djh, double received, double receivable)
{
    runInTransaction([&] {
        const double x = roundStored(received - receivable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(saleShape(), djh, x))
                execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ghs_sn,ls_je,"
                                       "ls_tax,ls_taxdj,ls_taxje,ls_cksl,ls_lsj,ls_cbj,ls_zcb,ls_zsl,g_zhxs,dw_name,g_sptm,t_yxq,t_ph,"
                                       "t_scrq) values (?,0,0,?,'00000000',?,1,0,'',?,?,0,0,0,0,0,0,0,0,1,'','','','','')"),
                        {djh, x, adminName, getDefaultGhsSn(), x});
        } else if (csXsjgts == QLatin1String("0")) {
            spread(saleShape(), djh, received, receivable);
        }
    });
}

void settleYhsp(const DocKind& kind, const QString& number)
{
    const bool sale = &kind == &spxsKind();
    if (!sale && &kind != &cgjhKind())
        return;
    const DocColumns& c = kind.head;
    QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, %3, (select count(*) from %4 where g_sn=? and %5=?), "
                                             "(select sum(%6) from %4 where g_sn<>? and %5=?) from %7 where %8=?")
                                  .arg(c.settlement, c.payable, c.paid, kind.lines, kind.lineColumn(), kind.lineTotal, kind.header, kind.number),
                              {kDifferenceGoods, number, kDifferenceGoods, number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const bool atPaid = !q.value(0).isNull() && q.value(0).toInt() == 0;
    const double payable = num(q.value(1)), paid = num(q.value(2));
    const bool hasLine = q.value(3).toLongLong() > 0;
    const double goods = roundStored(num(q.value(4)));
    q.finish();
    if (atPaid && !sameAmount(paid, payable)) {
        if (sale)
            setXsYhsp(number, paid, payable);
        else
            setJhYhsp(number, paid, payable);
        return;
    }
    // The rest stays owed (or nothing is short): a discount line the save wrote beside a payable of
    // the goods alone would count it twice. A payable that already takes the line in keeps it.
    if (hasLine && sameAmount(goods, payable))
        execSql(QStringLiteral("delete from %1 where g_sn=? and %2=?").arg(kind.lines, kind.lineColumn()), {kDifferenceGoods, number});
}
