#include "statistics/spxsphrules.h"

#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "statistics/statpattern.h"

namespace {

const QString kSaleFlags = QStringLiteral("(gl_flag='xs' or gl_flag='xt')");

QString warehouseCondition(const QString& column, const QString& ckSn, QVariantList& params)
{
    if (ckSn == QStringLiteral("-1"))
        return {};
    params << ckSn;
    return column + QStringLiteral("=?");
}

QString goodsKeyCondition(const QString& alias, const QString& key, QVariantList& params)
{
    return containsAnyCondition({alias + QStringLiteral(".g_sn"), alias + QStringLiteral(".g_jm"), alias + QStringLiteral(".g_name"),
                                 alias + QStringLiteral(".gg_name")},
                                statKey(key), params);
}

// Sums per goods of the period's rows of the flags, in the tab's warehouse.
QString sumsPerGoods(const RankingFilter& f, const QString& flags, const QString& columns, QVariantList& params, bool withKey)
{
    QStringList c{flags};
    c << periodCondition(QStringLiteral("gl_kdrq"), f.from, f.to, params);
    if (withKey)
        c << goodsKeyCondition(QStringLiteral("jxc_goodslist"), f.goodsKey, params);
    c << warehouseCondition(QStringLiteral("ck_sn"), f.warehouseSn, params);
    return QStringLiteral("(select g_sn,") + columns + QStringLiteral(" from jxc_goodslist where ") + joinConditions(c)
           + QStringLiteral(" group by g_sn)");
}

PagedSelect ranking(const RankingFilter& f, bool byClass)
{
    PagedSelect q;
    QStringList c{QStringLiteral("a.g_sn=b.g_sn"), QStringLiteral("a.g_jy=0"), QStringLiteral("a.g_sn<>'00000000'")};
    const QString sums = sumsPerGoods(f, kSaleFlags,
                                      QStringLiteral("sum(gl_sl) as xssl,sum(gl_zje) as xsje,sum(gl_lr) as xslr,sum(gl_je) as je,"
                                                     "sum(gl_taxje) as taxje"),
                                      q.params, false);
    c << goodsKeyCondition(QStringLiteral("a"), f.goodsKey, q.params);
    if (byClass) {
        c << QStringLiteral("a.gc_sn=c.gc_sn");
        c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Prefix, q.params);
    }
    q.select = QStringLiteral("select * from (select a.g_sn,a.g_name,")
               + (byClass ? QStringLiteral("c.gc_name,b.xssl,b.je,b.taxje,b.xsje,a.g_kc,b.xslr,0 as lrl")
                          : QStringLiteral("a.g_kc,b.xssl,b.je,b.taxje,b.xsje,b.xslr,0 as lrl"))
               + QStringLiteral(" from jxc_goods a, ") + sums + QStringLiteral(" b")
               + (byClass ? QStringLiteral(", jxc_goodsclass c") : QString()) + QStringLiteral(" where ") + joinConditions(c)
               + QStringLiteral(") t");
    q.orderBy = QStringLiteral("xssl desc, g_sn");
    return q;
}

}  // namespace

PagedSelect salesRankingQuery(const RankingFilter& f) { return ranking(f, false); }

PagedSelect classRankingQuery(const RankingFilter& f) { return ranking(f, true); }

PagedSelect goodsByCustomerQuery(const RankingFilter& f, CustomerBreakdown by)
{
    PagedSelect q;
    // Code and name exactly as typed, the specification by part, as the goods edit promises.
    const QString k = filterStr(f.goodsKey.trimmed()).trimmed();
    QStringList c{QStringLiteral("a.ck_sn=w.ck_sn"), QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')")};
    if (by != CustomerBreakdown::Name)
        c << QStringLiteral("a.ghs_sn=b.kh_sn");
    c << warehouseRestriction(QStringLiteral("w"), q.params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, q.params);
    c << QStringLiteral("(a.g_sn=? or a.g_name=? or a.gg_name like ? escape '\\')");
    q.params << k << k << likeContains(k);
    QString group, columns;
    if (by == CustomerBreakdown::Name) {
        group = QStringLiteral("a.ghs_name");
        columns = QStringLiteral("a.ghs_name as khname,sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,"
                                 "sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,0 as lrl");
    } else {
        group = by == CustomerBreakdown::Type ? QStringLiteral("b.kt_name") : QStringLiteral("b.z_name");
        columns = group + QStringLiteral(" as kt_name,sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje");
    }
    q.select = QStringLiteral("select * from (select ") + columns + QStringLiteral(" from jxc_goodslist a, jxc_ckxx w")
               + (by == CustomerBreakdown::Name ? QString() : QStringLiteral(", jxc_khxx b")) + QStringLiteral(" where ")
               + joinConditions(c) + QStringLiteral(" group by ") + group + QStringLiteral(") t");
    q.orderBy = QStringLiteral("xssl desc, ") + (by == CustomerBreakdown::Name ? QStringLiteral("khname") : QStringLiteral("kt_name"));
    return q;
}

PagedSelect goodsCustomerRankingQuery(const RankingFilter& f)
{
    PagedSelect q;
    QStringList c{QStringLiteral("a.ck_sn=w.ck_sn"), QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')")};
    c << warehouseRestriction(QStringLiteral("w"), q.params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, q.params);
    c << goodsKeyCondition(QStringLiteral("a"), f.goodsKey, q.params);
    // Grouped by the two codes apart: joined as one text, goods "A1"+customer "2" would meet "A"+"12".
    q.select = QStringLiteral("select * from (select a.g_sn as gsn,max(a.g_name) as gname,max(a.ghs_name) as khname,"
                              "sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje,"
                              "sum(a.gl_lr) as xslr,0 as lrl,a.ghs_sn as khsn from jxc_goodslist a, jxc_ckxx w where ")
               + joinConditions(c) + QStringLiteral(" group by a.g_sn,a.ghs_sn) t");
    q.orderBy = QStringLiteral("xssl desc, gsn, khsn");
    return q;
}

PagedSelect slowMoverQuery(const RankingFilter& f)
{
    PagedSelect q;
    const QString bought = sumsPerGoods(f, QStringLiteral("(gl_flag='cj' or gl_flag='ct')"), QStringLiteral("sum(gl_sl) as cgsl"), q.params, true);
    const QString sold = sumsPerGoods(f, kSaleFlags, QStringLiteral("sum(gl_sl) as xssl"), q.params, true);
    q.select = QStringLiteral("select * from (select a.g_sn,a.g_name,b.cgsl,c.xssl,a.g_kc,0 as zzbl,b.cgsl+a.g_kc as zzjs,"
                              "case when b.cgsl+a.g_kc<>0 then c.xssl*1.0/(b.cgsl+a.g_kc) else 0 end as zzpx from jxc_goods a, ")
               + bought + QStringLiteral(" b, ") + sold
               + QStringLiteral(" c where a.g_sn=b.g_sn and a.g_sn=c.g_sn and a.g_jy=0 and a.g_sn<>'00000000') t");
    q.orderBy = QStringLiteral("zzpx, g_sn");
    return q;
}
