#include "core/ledger/yhsp.h"

#include <QSqlQuery>
#include <vector>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

// Where the two document kinds keep their lines and header.
struct LineShape {
    QString lines, number, total, price, quantity;
    QString giftFilter;  // condition that leaves gift lines out of the spreading, or ''
    QString header, headerNumber, payable, paid;
};

const LineShape kReceipt = {QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("jh_zje"), QStringLiteral("jh_dj"),
                            QStringLiteral("jh_sl"), QString(), QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"),
                            QStringLiteral("j_yfje"), QStringLiteral("j_sfje")};
const LineShape kSale = {QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("ls_zje"), QStringLiteral("ls_dj"),
                         QStringLiteral("ls_sl"), QStringLiteral(" and t_zp=''"), QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"),
                         QStringLiteral("ls_yfje"), QStringLiteral("ls_sfje")};

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Returns true when the document already has its discount line, whose total then becomes x.
bool updateDiscountLine(const LineShape& s, const QString& djh, double x)
{
    if (getSqlVariant(QStringLiteral("select g_sn from %1 where g_sn='00000000' and %2=?").arg(s.lines, s.number), {djh}).isNull())
        return false;
    execSql(QStringLiteral("update %1 set %2=? where g_sn='00000000' and %3=?").arg(s.lines, s.total, s.number), {x, djh});
    return true;
}

void spread(const LineShape& s, const QString& djh, double paid, double payable)
{
    const double count = num(getSqlVariant(
        QStringLiteral("select count(*) from %1 where %2>0 and %3=?%4").arg(s.lines, s.quantity, s.number, s.giftFilter), {djh}));
    if (count <= 0)
        return;
    const double share = round3((payable - paid) / count);

    // Lines too small to give up the share keep their total and price.
    struct Line {
        qint64 id;
        double total, quantity;
    };
    std::vector<Line> lines;
    QSqlQuery& q = openSelect(
        QStringLiteral("select id, %1, %2 from %3 where %2>0 and %4=?%5 order by id").arg(s.total, s.quantity, s.lines, s.number, s.giftFilter),
        {djh});
    while (q.next())
        lines.push_back({q.value(0).toLongLong(), num(q.value(1)), num(q.value(2))});
    q.finish();

    PreparedSql update(QStringLiteral("update %1 set %2=?, %3=? where id=?").arg(s.lines, s.total, s.price));
    for (const Line& l : lines) {
        if (l.total < share - 5e-7)
            continue;
        const double total = roundStored(l.total - share);
        update.exec({total, roundHalfAway(total / l.quantity, jeDigits), l.id});
    }

    const double sum = num(getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(s.total, s.lines, s.number), {djh}));
    execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(s.header, s.payable, s.paid, s.headerNumber), {sum, sum, djh});
}

}  // namespace

void setJhYhsp(const QString& jSn, double paid, double payable)
{
    runInTransaction([&] {
        const double x = roundStored(paid - payable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(kReceipt, jSn, x))
                execSql(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl,"
                                       "jh_zsl,jh_dzl,dw_name,g_sptm,t_yxq,t_ph,t_scrq) "
                                       "values (?,0,0,?,'00000000',?,?,0,0,0,0,0,1,'','','','','')"),
                        {jSn, x, adminName, x});
        } else if (csXsjgts == QLatin1String("0")) {
            spread(kReceipt, jSn, paid, payable);
        }
    });
}

void setXsYhsp(const QString& djh, double received, double receivable)
{
    runInTransaction([&] {
        const double x = roundStored(received - receivable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(kSale, djh, x))
                execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ghs_sn,ls_je,"
                                       "ls_tax,ls_taxdj,ls_taxje,ls_cksl,ls_lsj,ls_cbj,ls_zcb,ls_zsl,g_zhxs,dw_name,g_sptm,t_yxq,t_ph,"
                                       "t_scrq) values (?,0,0,?,'00000000',?,1,0,'',?,?,0,0,0,0,0,0,0,0,1,'','','','','')"),
                        {djh, x, adminName, getDefaultGhsSn(), x});
        } else if (csXsjgts == QLatin1String("0")) {
            spread(kSale, djh, received, receivable);
        }
    });
}
