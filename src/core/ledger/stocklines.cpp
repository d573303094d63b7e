/*
 * Reads a posted document's rows in jxc_goodslist back as stock lines. The purchase and sale
 * readers each build a select with the same eight column positions, and readLines turns its rows
 * into StockLine values, adding the caller's warehouse to each batch. From those lines stockKeys
 * derives the goods and warehouse pairs.
 */
#include "core/ledger/stocklines.h"

#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "core/values.h"

QString unitFactorSql(const QString& a)
{
    // Null and 0 both become 1.0, so a quantity multiplied by the factor is never wiped out and a
    // division by it never fails.
    return QStringLiteral("(case when coalesce(%1g_zhxs,0)=0 then 1.0 else %1g_zhxs*1.0 end)").arg(a);
}

namespace {

// `sql` selects g_sn, gl_sl, two figures (gl_je and gl_dj of a purchase; gl_cbj and the quantity that
// moved physically of a sale), then t_yxq, t_ph, t_mjph, t_scrq.
std::vector<StockLine> readLines(const QString& sql, const QVariantList& params, const QString& ckSn, bool sale)
{
    std::vector<StockLine> lines;
    QSqlQuery& q = openSelect(sql, params);
    while (q.next()) {
        StockLine l;
        l.gSn = q.value(0).toString();
        l.sl = num(q.value(1));
        if (sale) {
            l.cbj = num(q.value(2));
            l.shipped = num(q.value(3));
        } else {
            l.je = num(q.value(2));
            l.dj = num(q.value(3));
        }
        // Filled by position: columns 4 to 7 must stay in the order expiry, batch number, mjph,
        // production date in every select passed here.
        l.batch = {l.gSn, ckSn, q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
        lines.push_back(l);
    }
    q.finish();
    return lines;
}

}  // namespace

std::vector<StockLine> purchaseStockLines(const QString& djh, const QString& ckSn, const QString& flag)
{
    QString sql = QStringLiteral("select g_sn, gl_sl, gl_je, gl_dj, t_yxq, t_ph, t_mjph, t_scrq from jxc_goodslist "
                                 "where g_sn<>'00000000' and gl_djh=?");
    QVariantList params{djh};
    if (!flag.isEmpty()) {
        sql += QStringLiteral(" and gl_flag=?");
        params << flag;
    }
    return readLines(sql + QStringLiteral(" order by id"), params, ckSn, false);
}

// Only `shipped` differs from the base quantity: a sale row of 10 gives 0 while ls_cksl is 0, else
// 10, and a null ls_cksl counts as shipped. A return row of 10 with gl_qxsl 4 gives 6. The join
// drops a sale row whose jxc_lsxssp line is gone.
std::vector<StockLine> saleStockLines(const QString& djh, const QString& ckSn, bool sale)
{
    if (sale)
        return readLines(QStringLiteral("select a.g_sn, a.gl_sl, a.gl_cbj, case when c.ls_cksl=0 then 0 else a.gl_sl end, a.t_yxq, a.t_ph, "
                                        "a.t_mjph, a.t_scrq from jxc_goodslist a, jxc_lsxssp c "
                                        "where a.g_sn<>'00000000' and a.gl_djh=? and a.gl_flag='xs' and c.id=a.id2 order by a.id"),
                         {djh}, ckSn, true);
    // A return's rows keep in gl_qxsl what took a rest that never shipped.
    return readLines(QStringLiteral("select g_sn, gl_sl, gl_cbj, gl_sl-coalesce(gl_qxsl,0), t_yxq, t_ph, t_mjph, t_scrq from jxc_goodslist "
                                    "where g_sn<>'00000000' and gl_djh=? and gl_flag='xt' order by id"),
                     {djh}, ckSn, true);
}

// Goods standing on two lines appear twice, as nothing is merged here.
std::vector<LedgerKey> stockKeys(const std::vector<StockLine>& lines, const QString& ckSn)
{
    std::vector<LedgerKey> keys;
    keys.reserve(lines.size());
    for (const StockLine& l : lines)
        keys.push_back({l.gSn, ckSn});
    return keys;
}
