#include "statistics/spxsphrules.h"

#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgerdate.h"
#include "statistics/statpattern.h"

namespace {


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

// The period's ledger rows of the flags summed per goods before any goods row joins them: over a
// long period the goods index carrying the sums is read in goods order, already grouped.
QString ledgerSums(const RankingFilter& f, const QString& flags, const QString& sums, QVariantList& params, const QString& extra = {})
{
    QStringList c{QStringLiteral("l.gl_flag in ") + flags};
    c << periodCondition(ledgerDateColumn(QStringLiteral("l.gl_kdrq"), f.from, f.to), f.from, f.to, params);
    c << warehouseCondition(QStringLiteral("l.ck_sn"), f.warehouseSn, params);
    c << extra;
    return QStringLiteral("(select l.g_sn,") + sums + QStringLiteral(" from jxc_goodslist l where ") + joinConditions(c)
           + QStringLiteral(" group by l.g_sn)");
}

PagedSelect ranking(const RankingFilter& f, bool byClass)
{
    PagedSelect q;
    const QString l = ledgerSums(f, QStringLiteral("('xs','xt')"),
                                 QStringLiteral("sum(l.gl_sl) as xssl,sum(l.gl_je) as je,sum(l.gl_taxje) as taxje,sum(l.gl_zje) as xsje,"
                                                "sum(l.gl_lr) as xslr"),
                                 q.params);
    QStringList c{QStringLiteral("l.g_sn=a.g_sn"), QStringLiteral("a.g_jy=0"), QStringLiteral("a.g_sn<>'00000000'")};
    c << goodsKeyCondition(QStringLiteral("a"), f.goodsKey, q.params);
    if (byClass) {
        c << QStringLiteral("a.gc_sn=c.gc_sn");
        c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Prefix, q.params);
    }
    const QString cols = QStringLiteral("l.xssl,l.je,l.taxje,l.xsje");
    q.select = QStringLiteral("select * from (select a.g_sn,a.g_name,")
               + (byClass ? QStringLiteral("c.gc_name,") + cols + QStringLiteral(",a.g_kc,l.xslr,0 as lrl")
                          : QStringLiteral("a.g_kc,") + cols + QStringLiteral(",l.xslr,0 as lrl"))
               // By class, SQLite walks the small class table and its goods by the goods' class index;
               // asked the other way round it would scan the class table once a goods.
               + (byClass ? QStringLiteral(" from jxc_goodsclass c cross join jxc_goods a cross join ") + l + QStringLiteral(" l")
                          : QStringLiteral(" from ") + l + QStringLiteral(" l, jxc_goods a"))
               + QStringLiteral(" where ") + joinConditions(c) + QStringLiteral(") t");
    q.orderBy = QStringLiteral("xssl desc, g_sn");
    return q;
}

}  // namespace

PagedSelect salesRankingQuery(const RankingFilter& f) { return ranking(f, false); }

PagedSelect classRankingQuery(const RankingFilter& f) { return ranking(f, true); }

PagedSelect goodsByCustomerQuery(const RankingFilter& f, CustomerBreakdown by)
{
    PagedSelect q;
    // Code and name exactly as typed, the model by part, as the goods edit promises.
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

namespace {

// The sale rows of the goods-and-customer ranking as `alias` names them, dated by `day`. For the
// grouping, the condition of the sale rows' goods-and-customer index word for word, so it reads
// that index in its order instead of sorting a year of rows. Over a long period SQLite is kept
// from the date index; PostgreSQL, told the date plainly, then expects most rows and reads its
// own copy of the index alone.
QString pairRows(const RankingFilter& f, const QString& alias, const QString& day, QVariantList& params)
{
    QStringList c{alias + QStringLiteral(".gl_flag in ('xs','xt')")};
    c << ledgerWarehouseRestriction(alias + QStringLiteral(".ck_sn"), params);
    c << periodCondition(day, f.from, f.to, params);
    c << goodsKeyCondition(alias, f.goodsKey, params);
    return joinConditions(c);
}

QString pairGrouping(const RankingFilter& f, const QString& sums, QVariantList& params)
{
    return QStringLiteral("select a.g_sn as gsn,a.ghs_sn as khsn,") + sums + QStringLiteral(" from jxc_goodslist a where ")
           + pairRows(f, QStringLiteral("a"), ledgerDateColumnSqliteUnindexed(QStringLiteral("a.gl_kdrq"), f.from, f.to), params)
           + QStringLiteral(" group by a.g_sn,a.ghs_sn");
}

}  // namespace

PagedSelect goodsCustomerRankingQuery(const RankingFilter& f)
{
    PagedSelect q;
    // Grouped by the two codes apart: joined as one text, goods "A1"+customer "2" would meet "A"+"12".
    // Ranked by quantity alone, the grouping sums only that; the other sums, like the names, are
    // sought for the rows shown, a pair's few rows each.
    q.select = QStringLiteral("select * from (select gsn,'' as gname,'' as khname,xssl,0 as je,0 as taxje,0 as xsje,0 as xslr,"
                              "0 as lrl,khsn from (")
               + pairGrouping(f, QStringLiteral("sum(a.gl_sl) as xssl"), q.params) + QStringLiteral(") g) t");
    q.orderBy = QStringLiteral("xssl desc, gsn, khsn");
    const auto pairSum = [&](const char* column, const char* as) {
        return QStringLiteral("(select sum(x.%1) from jxc_goodslist x where x.g_sn=r.gsn and x.ghs_sn=r.khsn and ").arg(QLatin1String(column))
               + pairRows(f, QStringLiteral("x"), QStringLiteral("x.gl_kdrq"), q.pageParams) + QStringLiteral(") as ")
               + QLatin1String(as);
    };
    // The names from the goods and the customer: a partner's name on its ledger rows follows a
    // rename, and neither is deleted once it has rows.
    q.pageColumns = QStringLiteral("r.gsn,(select g.g_name from jxc_goods g where g.g_sn=r.gsn) as gname,"
                                   "(select k.kh_name from jxc_khxx k where k.kh_sn=r.khsn) as khname,r.xssl,")
                    + pairSum("gl_je", "je") + QLatin1Char(',') + pairSum("gl_taxje", "taxje") + QLatin1Char(',')
                    + pairSum("gl_zje", "xsje") + QLatin1Char(',') + pairSum("gl_lr", "xslr") + QStringLiteral(",r.lrl,r.khsn");
    return q;
}

void showGoodsCustomerRanking(StatModel& model, const RankingFilter& f)
{
    // Ranked by its sums, the first page waits for the whole grouping whatever is asked with it;
    // counted along with it, the grouping was also copied whole and summed before the page showed.
    model.setCountedWithFirstPage(false);
    model.setSummaryDeferred(true);
    // The footer sums what the page seeks row by row: the list's columns xssl, je, taxje, xsje, xslr.
    PagedSummaryStatement footer;
    if (statKey(f.goodsKey).isEmpty()) {
        // The pairs' sums are the period's sale sums, which the per-day sums hold; only the count
        // of pairs groups the ledger, without a sum to carry.
        footer.sql = QStringLiteral("select c.n,d.* from (select count(*) as n from (") + pairGrouping(f, QStringLiteral("1 as n"), footer.params)
                     + QStringLiteral(") t) c cross join ");
        footer.sql += daySaleSums(pairRows(f, QStringLiteral("d"), QStringLiteral("d.gl_kdrq"), footer.params)) + QStringLiteral(" d");
    } else {
        footer.sql = QStringLiteral("select count(*),sum(xssl),sum(je),sum(taxje),sum(xsje),sum(xslr) from (")
                     + pairGrouping(f,
                                    QStringLiteral("sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje,"
                                                   "sum(a.gl_lr) as xslr"),
                                    footer.params)
                     + QStringLiteral(") t");
    }
    footer.columns = {3, 4, 5, 6, 7};
    footer.ownSums = true;
    model.setSummaryStatement(footer);
    model.setQuery(goodsCustomerRankingQuery(f));
}

PagedSelect slowMoverQuery(const RankingFilter& f)
{
    PagedSelect q;
    // The key is sought in the ledger rows' own goods columns, so it sits with the rows.
    QVariantList keyParams;
    const QString key = goodsKeyCondition(QStringLiteral("l"), f.goodsKey, keyParams);
    const QString l = ledgerSums(f, QStringLiteral("('cj','ct','xs','xt')"),
                                 QStringLiteral("sum(case when l.gl_flag in ('cj','ct') then l.gl_sl else 0 end) as cgsl,"
                                                "sum(case when l.gl_flag in ('xs','xt') then l.gl_sl else 0 end) as xssl,"
                                                "count(case when l.gl_flag in ('cj','ct') then 1 end) as cgn,"
                                                "count(case when l.gl_flag in ('xs','xt') then 1 end) as xsn"),
                                 q.params, key);
    q.params << keyParams;
    // Listed only with purchase rows and sale rows both in the period.
    q.select = QStringLiteral("select * from (select a.g_sn,a.g_name,l.cgsl,l.xssl,a.g_kc,0 as zzbl,l.cgsl+a.g_kc as zzjs,"
                              "case when l.cgsl+a.g_kc<>0 then l.xssl*1.0/(l.cgsl+a.g_kc) else 0 end as zzpx from ")
               + l + QStringLiteral(" l, jxc_goods a where l.g_sn=a.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and l.cgn>0 and l.xsn>0) t");
    q.orderBy = QStringLiteral("zzpx, g_sn");
    return q;
}
