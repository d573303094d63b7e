#include "statistics/spxstjrules.h"

#include <QStringList>

#include "core/db/dcomm.h"
#include "statistics/statpattern.h"

namespace {

// A customer return's ledger row keeps its cost unsigned while quantity, amounts and profit are
// negated; the lists show it with the return's sign so the cost sums net a sale and its return.
#define SIGNED_COST "case when a.gl_flag='xt' then -a.gl_zcb else a.gl_zcb end as gl_zcb"

const QString kDetailSelect = QStringLiteral(
    "select a.gl_djh,a.gl_kdrq,a.ghs_name,a.g_sn,a.g_name,a.dw_name,a.gl_cbj,a.gl_dj,a.gl_sl," SIGNED_COST ",a.gl_je,a.gl_tax,a.gl_taxdj,"
    "a.gl_taxje,a.gl_zje,a.gl_lr,0 as lrl,a.u_name,a.ck_name,a.gg_name,a.color_name,a.id");

const QString kSubSelect = QStringLiteral(
    "select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.gl_cbj,a.gl_dj,a.gl_sl," SIGNED_COST ",a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,"
    "a.gl_lr,0 as lrl,a.dw_name,a.gg_name,a.color_name,a.ck_name,a.u_name,a.ghs_name,a.id");

const QString kNewestFirst = QStringLiteral("a.gl_kdrq desc, a.id desc");

QString where(const QStringList& conditions) { return QStringLiteral(" where ") + joinConditions(conditions); }

QStringList firstTabConditions(const SaleStatFilter& f, QVariantList& params, bool withClassJoin)
{
    QStringList c{QStringLiteral("a.g_sn=b.g_sn")};
    if (withClassJoin)
        c << QStringLiteral("b.gc_sn=c.gc_sn");
    c << QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')");
    c << classCondition(QStringLiteral("b.gc_sn"), f.classSn, ClassTest::Contains, params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, params);
    c << containsAnyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"), QStringLiteral("a.gg_name"),
                               QStringLiteral("b.g_jc")},
                              statKey(f.goodsKey), params);
    if (f.warehouse != QStringLiteral("所有仓库")) {
        // An operator bound to no warehouse has an empty box, which matches no row.
        c << QStringLiteral("a.ck_name=?");
        params << f.warehouse;
    }
    c << equalsCondition(QStringLiteral("a.ghs_sn"), f.customerSn, params);
    c << equalsCondition(QStringLiteral("a.ck_name"), f.warehouseName, params);
    c << equalsCondition(QStringLiteral("a.u_name"), f.handler, params);
    if (f.kind == QStringLiteral("销售单"))
        c << QStringLiteral("a.gl_flag='xs'");
    else if (f.kind == QStringLiteral("退货单"))
        c << QStringLiteral("a.gl_flag='xt'");
    return c;
}

QString firstTabWhere(const SaleStatFilter& f, QVariantList& params, bool withClassJoin)
{
    return where(firstTabConditions(f, params, withClassJoin));
}

// A customer or a handler picks few rows, which the grouping finds at once where a walk through
// the goods would ask every goods in vain.
bool salesWalkedByGoods(const SaleStatFilter& f) { return f.customerSn.isEmpty() && f.handler.isEmpty(); }

PagedSelect groupedSaleGoods(const SaleStatFilter& f)
{
    PagedSelect q;
    // Summed goods by goods first, then each goods' supplier named once.
    q.select = QStringLiteral("select t.g_sn,t.gname,s.ghs_name as ghsname,t.sl,t.je,t.taxje,t.zje,t.lr,0 as lrl,t.ghs_sn from "
                              "(select b.g_sn,max(b.ghs_sn) as ghs_sn,max(a.g_name) as gname,sum(a.gl_sl) as sl,"
                              "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as zje,sum(a.gl_lr) as lr "
                              "from jxc_goods b cross join jxc_goodslist a")
               + firstTabWhere(f, q.params, false) + QStringLiteral(" group by b.g_sn) t left join jxc_ghsxx s on s.ghs_sn=t.ghs_sn");
    q.orderBy = QStringLiteral("t.g_sn");
    return q;
}

// The rows of one partner's goods: the flags, the partner test, the class, the period and the
// operator's warehouses over jxc_goodslist a, jxc_goods b and jxc_ckxx d.
QStringList partnerRowConditions(const PartnerStatFilter& f, const QString& flags, const QString& partnerTest, const QString& partnerSn,
                                 QVariantList& params)
{
    QStringList c{QStringLiteral("a.g_sn=b.g_sn"), QStringLiteral("a.ck_sn=d.ck_sn"), flags, partnerTest};
    params << partnerSn;
    c << classCondition(QStringLiteral("b.gc_sn"), f.classSn, ClassTest::Contains, params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, params);
    c << warehouseRestriction(QStringLiteral("d"), params);
    return c;
}

}  // namespace

PagedSelect saleDetailQuery(const SaleStatFilter& f)
{
    PagedSelect q;
    q.select = kDetailSelect + QStringLiteral(" from jxc_goodslist a, jxc_goods b");
    q.where = firstTabWhere(f, q.params, false);
    q.orderBy = kNewestFirst;
    return q;
}

QString saleDetailSummarySelect() { return kDetailSelect + QStringLiteral(" from jxc_goods b cross join jxc_goodslist a"); }

namespace {

GoodsRows saleGoodsRows(const SaleStatFilter& f)
{
    return {QStringLiteral("jxc_goods b cross join jxc_goodslist a"), QStringLiteral("b.g_sn"),
            [f](QVariantList& p) { return firstTabConditions(f, p, false); }};
}

}  // namespace

PagedSelect saleGoodsQuery(const SaleStatFilter& f, bool whole)
{
    if (whole || !salesWalkedByGoods(f))
        return groupedSaleGoods(f);
    // Every goods with rows in code order, summed for the page's goods only.
    const GoodsRows rows = saleGoodsRows(f);
    PagedSelect q;
    q.select = QStringLiteral("select g.g_sn as g_sn,'' as gname,'' as ghsname,0 as sl,0 as je,0 as taxje,0 as zje,0 as lr,0 as lrl,"
                              "g.ghs_sn as ghs_sn from jxc_goods g");
    q.where = QStringLiteral(" where ") + rows.exists(QStringLiteral("g.g_sn"), q.params);
    q.orderBy = QStringLiteral("g_sn");
    QStringList columns{QStringLiteral("r.g_sn"), rows.sum(QStringLiteral("max(a.g_name)"), QStringLiteral("gname"), QStringLiteral("r.g_sn"), q.pageParams),
                        QStringLiteral("(select s.ghs_name from jxc_ghsxx s where s.ghs_sn=r.ghs_sn) as ghsname")};
    for (const char* field : {"sl", "je", "taxje", "zje", "lr"})
        columns << rows.sum(QStringLiteral("sum(a.gl_%1)").arg(QLatin1String(field)), QLatin1String(field), QStringLiteral("r.g_sn"),
                            q.pageParams);
    columns << QStringLiteral("0 as lrl,r.ghs_sn");
    q.pageColumns = columns.join(QLatin1Char(','));
    return q;
}

void showSaleGoods(StatModel& model, const SaleStatFilter& f, bool whole)
{
    // Grouped, the list is read whole at once; found goods by goods, its count and footer group
    // the period afterwards, from the event loop.
    const bool grouped = whole || !salesWalkedByGoods(f);
    model.setReadWhole(grouped);
    model.setSummaryDeferred(!grouped);
    PagedSummaryStatement s;
    if (!grouped && f.classSn.isEmpty() && statKey(f.goodsKey).isEmpty() && f.warehouse == QStringLiteral("所有仓库")
        && f.warehouseName.isEmpty()) {
        // Every goods sold in the period is listed, so the footer holds the period's sale sums,
        // which the per-day sums keep (a goods with ledger rows is never deleted); only the count
        // asks the goods.
        s = listedGoodsDaySummary(saleGoodsRows(f), {},
                                  [&f](QVariantList& p) {
                                      return QStringList{QStringLiteral("d.gl_flag in ") + saleKindFlags(f.kind),
                                                         periodCondition(QStringLiteral("d.gl_kdrq"), f.from, f.to, p)};
                                  },
                                  {3, 4, 5, 6, 7});
    } else if (!grouped) {
        // sl, je, taxje, zje and lr of the list's columns.
        s = groupedSummary(groupedSaleGoods(f), {QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("taxje"), QStringLiteral("zje"),
                                                 QStringLiteral("lr")},
                           {3, 4, 5, 6, 7});
    }
    s.ownSums = !grouped;
    model.setSummaryStatement(s);
    model.setQuery(saleGoodsQuery(f, whole));
}

PagedSelect saleClassQuery(const SaleStatFilter& f)
{
    PagedSelect q;
    q.select = QStringLiteral("select max(c.gc_name) as gcname,sum(a.gl_sl) as sl,sum(a.gl_je) as je,"
                              "sum(a.gl_taxje) as taxje,sum(a.gl_zje) as zje,sum(a.gl_lr) as lr,0 as lrl "
                              "from jxc_goods b cross join jxc_goodslist a, jxc_goodsclass c");
    q.where = firstTabWhere(f, q.params, true) + QStringLiteral(" group by b.gc_sn");
    q.orderBy = QStringLiteral("b.gc_sn");
    return q;
}

PagedSelect supplierSalesQuery(const PartnerStatFilter& f)
{
    PagedSelect q;
    auto sideWhere = [&](const QString& flags) {
        QStringList c{QStringLiteral("x.g_sn=y.g_sn"), QStringLiteral("y.ghs_sn=z.ghs_sn"), QStringLiteral("x.ck_sn=w.ck_sn"), flags};
        c << classCondition(QStringLiteral("y.gc_sn"), f.classSn, ClassTest::Contains, q.params);
        c << periodCondition(QStringLiteral("x.gl_kdrq"), f.from, f.to, q.params);
        c << warehouseRestriction(QStringLiteral("w"), q.params);
        return where(c);
    };
    // Purchases are found by their own rows' supplier and kind, a tenth of the year's rows: walked
    // goods by goods instead, SQLite sought every goods' purchases twice.
    const QString bought = QStringLiteral("(select x.ghs_sn as ghs_sn,sum(x.gl_sl) as jhsl2,sum(x.gl_zje) as jhje2 "
                                          "from jxc_goodslist x cross join jxc_goods y, jxc_ghsxx z, jxc_ckxx w")
                           + sideWhere(QStringLiteral("x.gl_flag in ('cj','ct')")) + QStringLiteral(" group by x.ghs_sn)");
    // Sales go supplier by supplier through the supplier's goods, so their sums come in order.
    const QString sold = QStringLiteral("(select z.ghs_sn as ghs_sn,sum(x.gl_sl) as xssl2,sum(x.gl_zje) as xsje2,sum(x.gl_lr) as xslr2 "
                                        "from jxc_ghsxx z cross join jxc_goods y cross join jxc_goodslist x, jxc_ckxx w")
                         + sideWhere(QStringLiteral("(x.gl_flag='xs' or x.gl_flag='xt')")) + QStringLiteral(" group by z.ghs_sn)");
    q.select = QStringLiteral("select a.ghs_name,coalesce(b.jhsl2,0) as jhsl,coalesce(b.jhje2,0) as jhje,"
                              "coalesce(c.xssl2,0) as xssl,coalesce(c.xsje2,0) as xsje,0 as xswcl,coalesce(c.xslr2,0) as xslr,"
                              "0 as lrl,a.ghs_sn from jxc_ghsxx a left join ")
               + bought + QStringLiteral(" b on a.ghs_sn=b.ghs_sn left join ") + sold + QStringLiteral(" c on a.ghs_sn=c.ghs_sn");
    const QString narrowed = joinConditions({equalsCondition(QStringLiteral("a.ghs_sn"), f.partnerSn, q.params),
                                             equalsCondition(QStringLiteral("a.z_name"), f.zone, q.params),
                                             equalsCondition(QStringLiteral("a.gt_name"), f.type, q.params)});
    if (!narrowed.isEmpty())
        q.where = QStringLiteral(" where ") + narrowed;
    q.orderBy = QStringLiteral("a.ghs_sn");
    return q;
}

PagedSelect supplierLinesQuery(const PartnerStatFilter& f, const QString& ghsSn)
{
    PagedSelect q;
    // Through the supplier's goods: a supplier with few rows would otherwise search the whole
    // period for its first page.
    q.select = kSubSelect + QStringLiteral(" from jxc_goods b cross join jxc_goodslist a cross join jxc_ckxx d");
    q.where = where(partnerRowConditions(f, QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt' or a.gl_flag='cj' or a.gl_flag='ct')"),
                                         QStringLiteral("b.ghs_sn=?"), ghsSn, q.params));
    q.orderBy = kNewestFirst;
    return q;
}

PagedSelect customerSalesQuery(const PartnerStatFilter& f)
{
    PagedSelect q;
    // Without a class the goods do not matter: the period's days of the ledger's per-day summary
    // are summed per customer and warehouse in one pass, and a goods with ledger rows is never
    // deleted. With a class, customer by customer through the ledger's per-partner index.
    const bool perDay = f.classSn.isEmpty();
    QStringList c{QStringLiteral("a.ghs_sn=c.kh_sn"), QStringLiteral("a.ck_sn=d.ck_sn")};
    QString rows;
    if (perDay) {
        rows = QStringLiteral("(select ghs_sn,ck_sn,sum(gl_sl) as gl_sl,sum(gl_je) as gl_je,sum(gl_taxje) as gl_taxje,sum(gl_zje) as gl_zje,"
                              "sum(gl_lr) as gl_lr from jxc_glday where gl_flag in ('xs','xt') and ")
               + periodCondition(QStringLiteral("gl_kdrq"), f.from, f.to, q.params) + QStringLiteral(" group by ghs_sn,ck_sn) a, jxc_ckxx d");
    } else {
        rows = QStringLiteral("jxc_goodslist a, jxc_goods b, jxc_ckxx d");
        c << QStringLiteral("a.g_sn=b.g_sn") << QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')");
        c << classCondition(QStringLiteral("b.gc_sn"), f.classSn, ClassTest::Contains, q.params);
        c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, q.params);
    }
    c << warehouseRestriction(QStringLiteral("d"), q.params);
    c << equalsCondition(QStringLiteral("a.ghs_sn"), f.partnerSn, q.params);
    c << equalsCondition(QStringLiteral("c.z_name"), f.zone, q.params);
    c << equalsCondition(QStringLiteral("c.kt_name"), f.type, q.params);
    q.select = QStringLiteral("select max(") + (perDay ? QStringLiteral("c.kh_name") : QStringLiteral("a.ghs_name"))
               + QStringLiteral(") as khname,sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje,"
                                "sum(a.gl_lr) as xslr,0 as lrl,c.kh_sn as ghs_sn from ")
               + (perDay ? rows + QStringLiteral(", jxc_khxx c") : QStringLiteral("jxc_khxx c cross join ") + rows);
    q.where = where(c) + QStringLiteral(" group by c.kh_sn");
    q.orderBy = QStringLiteral("c.kh_sn");
    return q;
}

PagedSelect customerLinesQuery(const PartnerStatFilter& f, const QString& khSn)
{
    PagedSelect q;
    q.select = kSubSelect + QStringLiteral(" from jxc_goodslist a, jxc_goods b, jxc_ckxx d");
    q.where = where(partnerRowConditions(f, QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')"), QStringLiteral("a.ghs_sn=?"), khSn, q.params));
    q.orderBy = kNewestFirst;
    return q;
}

PagedSelect customerGoodsQuery(const PartnerStatFilter& f, const QString& khSn)
{
    PagedSelect q;
    QStringList c = partnerRowConditions(f, QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')"), QStringLiteral("a.ghs_sn=?"), khSn, q.params);
    c << QStringLiteral("b.ghs_sn=s.ghs_sn");
    q.select = QStringLiteral("select a.g_sn,max(a.g_name) as gname,max(s.ghs_name) as ghsname,sum(a.gl_sl) as xssl,"
                              "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,0 as lrl "
                              "from jxc_goodslist a, jxc_goods b, jxc_ckxx d, jxc_ghsxx s");
    q.where = where(c) + QStringLiteral(" group by a.g_sn");
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}
