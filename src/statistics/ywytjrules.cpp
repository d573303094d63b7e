#include "statistics/ywytjrules.h"

#include <QStringList>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgerdate.h"
#include "core/ledger/posting.h"
#include "platform/sqldialect.h"
#include "statistics/statpattern.h"

namespace {

QString unindexed(const QString& column) { return SqlDialect::unindexedColumn(SqlDialect::engineOf(dm()->ADOConn()), column); }

QString where(const QStringList& c)
{
    const QString joined = joinConditions(c);
    return joined.isEmpty() ? QString() : QStringLiteral(" where ") + joined;
}

PurchaseStatFilter purchaseFilter(const StaffPurchaseFilter& f)
{
    PurchaseStatFilter p;
    p.from = f.from;
    p.to = f.to;
    p.handler = f.staff;
    p.handler2 = f.advancedStaff;
    p.supplierSn = f.supplierSn;
    p.kind = f.kind;
    p.warehouseSn = f.warehouseSn;
    return p;
}

// Approved sales or returns of the period per handler (`by` = u_sn) or customer (kh_sn), in the
// operator's warehouses.
QString salesPart(const QDate& from, const QDate& to, const QString& by, const QString& uSn, QVariantList& p)
{
    QStringList c{QStringLiteral("x.ck_sn=w.ck_sn"), QStringLiteral("x.ls_status=1")};
    c << warehouseRestriction(QStringLiteral("w"), p);
    c << periodCondition(QStringLiteral("x.ls_xsrq"), from, to, p);
    c << equalsCondition(QStringLiteral("x.u_sn"), uSn, p);
    return QStringLiteral("(select x.") + by
           + QStringLiteral(" as sn,sum(x.ls_yfje) as yfje,sum(x.ls_sfje) as xssfje,"
                            "sum(")
           + owedSql(QStringLiteral("x."), QStringLiteral("ls_"))
           + QStringLiteral(") as wfje from jxc_lsxsd x, jxc_ckxx w")
           + where(c) + QStringLiteral(" group by x.") + by + QStringLiteral(")");
}

QString returnsPart(const QDate& from, const QDate& to, const QString& by, const QString& uSn, QVariantList& p)
{
    QStringList c{QStringLiteral("x.ck_sn=w.ck_sn"), QStringLiteral("x.th_status=1")};
    c << warehouseRestriction(QStringLiteral("w"), p);
    c << periodCondition(QStringLiteral("x.th_xsrq"), from, to, p);
    c << equalsCondition(QStringLiteral("x.u_sn"), uSn, p);
    return QStringLiteral("(select x.") + by + QStringLiteral(" as sn,-sum(x.th_yfje) as thje,sum(x.th_sfje) as thsfje from jxc_xsthd x, jxc_ckxx w")
           + where(c) + QStringLiteral(" group by x.") + by + QStringLiteral(")");
}

// Later collections ('SK') per handler or customer (`by` = u_sn or k_ghskh); no warehouse.
QString collectionsPart(const QDate& from, const QDate& to, const QString& by, const QString& uSn, QVariantList& p)
{
    QStringList c{QStringLiteral("k_djlx='SK'")};
    c << periodCondition(QStringLiteral("k_rq"), from, to, p);
    c << equalsCondition(QStringLiteral("u_sn"), uSn, p);
    return QStringLiteral("(select ") + by + QStringLiteral(" as sn,sum(k_sfje) as skje from jxc_ysyfk") + where(c)
           + QStringLiteral(" group by ") + by + QStringLiteral(")");
}

// A sale's amount before its discount. Settled at the amount received, the discount is what was
// not received: the receivable is either kept whole (a discount line, or no line at all) or
// lowered to the amount received with the lines, so received plus discount is the amount before
// it either way. Any other sale keeps its receivable whole.
const QString kSaleBeforeDiscount = QStringLiteral(
    "case when b.ls_jsfs=0 then coalesce(b.ls_sfje,0)+coalesce(b.ls_yhje,0) else b.ls_yfje end");

// A return's cost is kept unsigned in the ledger; shown with the return's sign so sums net out.
const QString kSaleLineColumns = QStringLiteral(
    "a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gl_cbj,a.gl_dj,a.gl_sl,"
    "case when a.gl_flag='xt' then -a.gl_zcb else a.gl_zcb end as gl_zcb,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,"
    "a.gl_lr,0 as lrl,a.gg_name,a.color_name,a.ghs_name,a.u_name,a.ck_name,a.id");

}  // namespace

// ---- Purchases ----

PagedSelect staffPurchaseDocsQuery(const StaffPurchaseFilter& f)
{
    PagedSelect q;
    auto part = [&](const QString& table, const QString& number, const QString& date, const QString& prefix, const QString& zflx) {
        QStringList c{QStringLiteral("a.ghs_sn=b.ghs_sn"), QStringLiteral("a.u_sn=c.u_sn"), QStringLiteral("a.ck_sn=d.ck_sn"),
                      QStringLiteral("a.") + prefix + QStringLiteral("_status=1")};
        c << warehouseRestriction(QStringLiteral("d"), q.params);
        const QString n = prefix == QStringLiteral("j") ? QStringLiteral("a.j_") : QStringLiteral("a.th_");
        return QStringLiteral("select a.") + date + QStringLiteral(" as rq,c.u_name,'") + zflx + QStringLiteral("' as zflx,a.") + number
               + QStringLiteral(" as djh,") + n + QStringLiteral("yfje as yfje,") + n + QStringLiteral("sfje as sfje,d.ck_name,b.ghs_name,a.a_name,")
               + n + QStringLiteral("note as dnote,a.ghs_sn,a.ck_sn,a.u_sn from ") + table
               + QStringLiteral(" a, jxc_ghsxx b, jxc_user c, jxc_ckxx d") + where(c);
    };
    const QString receipts = part(QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("j_jhrq"), QStringLiteral("j"),
                                  QStringLiteral("采购进货"));
    const QString returns = part(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("th_thrq"), QStringLiteral("th"),
                                 QStringLiteral("采购退货"));
    q.select = QStringLiteral("select * from (") + receipts + QStringLiteral(" union all ") + returns + QStringLiteral(") t");
    QStringList c{periodCondition(QStringLiteral("rq"), f.from, f.to, q.params)};
    c << equalsCondition(QStringLiteral("u_name"), f.staff, q.params);
    c << equalsCondition(QStringLiteral("ghs_sn"), f.supplierSn, q.params);
    c << equalsCondition(QStringLiteral("u_name"), f.advancedStaff, q.params);
    if (f.kind == QStringLiteral("进货单"))
        c << QStringLiteral("djh like 'CJ%'");
    else if (f.kind == QStringLiteral("退货单"))
        c << QStringLiteral("djh like 'CT%'");
    c << equalsCondition(QStringLiteral("ck_sn"), f.warehouseSn, q.params);
    q.where = where(c);
    q.orderBy = QStringLiteral("rq desc, djh desc");
    return q;
}

PagedSelect staffPurchaseDocLinesQuery(const QString& djh)
{
    PagedSelect q;
    const bool receipt = djh.startsWith(QStringLiteral("CJ"));
    const QString p = receipt ? QStringLiteral("a.jh_") : QStringLiteral("a.th_");
    q.select = QStringLiteral("select a.g_sn,b.g_name,b.dw_name,") + p + QStringLiteral("dj as dj,") + p + QStringLiteral("sl as sl,") + p
               + QStringLiteral("je as je,") + p + QStringLiteral("tax as tax,") + p + QStringLiteral("taxdj as taxdj,") + p
               + QStringLiteral("taxje as taxje,") + p + QStringLiteral("zje as zje,b.gg_name,a.id from ")
               + (receipt ? QStringLiteral("jxc_jhsp") : QStringLiteral("jxc_thsp")) + QStringLiteral(" a, jxc_goods b");
    q.where = QStringLiteral(" where a.g_sn=b.g_sn and a.") + (receipt ? QStringLiteral("j_sn") : QStringLiteral("gl_djh")) + QStringLiteral("=?");
    q.params << djh;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

PagedSelect staffPurchaseLedgerQuery(const StaffPurchaseFilter& f)
{
    PagedSelect q = purchaseDetailQuery(purchaseFilter(f));
    q.orderBy = QStringLiteral("a.gl_kdrq, a.id");
    return q;
}

PagedSelect staffPurchaseGoodsQuery(const StaffPurchaseFilter& f) { return purchaseGoodsQuery(purchaseFilter(f)); }

// ---- Sales ----

namespace {

// The whole period's documents, not narrowed by name, kind or the operator's warehouses: their
// newest are found by walking the ledger back from the period's end, and their count and footer
// come from the approved headers of the period and the ledger's per-day sums.
bool walkedBack(const StaffSalesFilter& f, bool byStaff)
{
    QVariantList bound;
    return !byStaff && f.staff.isEmpty() && f.customerSn.isEmpty() && f.warehouseName.isEmpty() && f.kind.isEmpty()
           && warehouseRestriction(QStringLiteral("w"), bound).isEmpty();
}

// A document's figures and names for the page's rows `r` only; `walked` rows carry none of them.
QString docPageColumns(const StaffSalesFilter& f, bool walked, QVariantList& params)
{
    const auto lines = [&](const QString& aggregate, const char* as) {
        QStringList c{QStringLiteral("x.gl_flag=(case r.fktype when '销售付款' then 'xs' else 'xt' end)"), QStringLiteral("x.gl_djh=r.djh")};
        c << periodCondition(QStringLiteral("x.gl_kdrq"), f.from, f.to, params);
        return QStringLiteral("(select ") + aggregate + QStringLiteral(" from jxc_goodslist x") + where(c) + QStringLiteral(") as ")
               + QLatin1String(as);
    };
    const auto looked = [&](const char* column, const char* as) {
        return lines(QStringLiteral("max(x.%1)").arg(QLatin1String(column)), as);
    };
    // Each number has one header.
    const auto header = [](const QString& sale, const QString& ret, const char* as) {
        return QStringLiteral("case when r.fktype='销售付款' then (select ") + sale
               + QStringLiteral(" from jxc_lsxsd b where b.gl_djh=r.djh) else (select ") + ret
               + QStringLiteral(" from jxc_xsthd b where b.gl_djh=r.djh) end as ") + QLatin1String(as);
    };
    QStringList c{QStringLiteral("r.djh"), QStringLiteral("r.rq"), looked("u_name", "uname"), looked("ck_name", "ckname"),
                  QStringLiteral("r.fktype")};
    if (walked)
        c << header(kSaleBeforeDiscount, QStringLiteral("b.th_yfje"), "yfje") << header(QStringLiteral("b.ls_sfje"), QStringLiteral("b.th_sfje"), "sfje")
          << lines(QStringLiteral("sum(x.gl_lr)"), "lr");
    else
        c << QStringLiteral("r.yfje") << QStringLiteral("r.sfje") << QStringLiteral("r.lr");
    c << QStringLiteral("r.lrl") << looked("a_name", "aname") << looked("ghs_name", "khname")
      << (walked ? header(QStringLiteral("b.ls_note"), QStringLiteral("b.th_note"), "dnote") : QStringLiteral("r.dnote"))
      << looked("ghs_sn", "khsn");
    return c.join(QLatin1Char(','));
}

}  // namespace

PagedSelect staffSalesDocsQuery(const StaffSalesFilter& f, bool byStaff, bool whole)
{
    PagedSelect q;
    if (!whole && walkedBack(f, byStaff)) {
        // A document's row is its newest line of the period, the last of that day; walked in date
        // order, the first hundred such lines with a header are the first page.
        QStringList newer{QStringLiteral("m.gl_flag=l.gl_flag"), QStringLiteral("m.gl_djh=l.gl_djh"),
                          QStringLiteral("(m.gl_kdrq>l.gl_kdrq or (m.gl_kdrq=l.gl_kdrq and m.id>l.id))")};
        newer << periodCondition(QStringLiteral("m.gl_kdrq"), f.from, f.to, q.params);
        // The kind kept out of the index, so the date's index gives the order.
        QStringList c{unindexed(QStringLiteral("l.gl_flag")) + QStringLiteral(" in ('xs','xt')")};
        c << periodCondition(QStringLiteral("l.gl_kdrq"), f.from, f.to, q.params);
        c << QStringLiteral("not exists (select 1 from jxc_goodslist m") + where(newer) + QLatin1Char(')');
        c << QStringLiteral("(exists (select 1 from jxc_lsxsd b, jxc_ckxx c where l.gl_flag='xs' and b.gl_djh=l.gl_djh and b.ck_sn=c.ck_sn) "
                            "or exists (select 1 from jxc_xsthd b, jxc_ckxx c where l.gl_flag='xt' and b.gl_djh=l.gl_djh and b.ck_sn=c.ck_sn))");
        q.select = QStringLiteral("select l.gl_djh as djh,l.gl_kdrq as rq,'' as uname,'' as ckname,"
                                  "case when l.gl_flag='xs' then '销售付款' else '退货支出' end as fktype,0 as yfje,0 as sfje,0 as lr,"
                                  "0 as lrl,'' as aname,'' as khname,'' as dnote,'' as khsn from jxc_goodslist l");
        q.where = where(c);
        q.orderBy = QStringLiteral("rq desc, djh desc");
        q.pageColumns = docPageColumns(f, true, q.pageParams);
        return q;
    }
    // A document's names are the same on all its lines: the grouping takes those the list is
    // narrowed by, and the rest are sought for the rows shown only, a few index entries each.
    const auto grouped = [](bool needed, const char* column) {
        return needed ? QStringLiteral("max(%1)").arg(QLatin1String(column)) : QStringLiteral("''");
    };
    auto part = [&](const QString& table, const QString& flag, const QString& yfje, const QString& sfje, const QString& note,
                    const QString& fktype) {
        // The ledger's lines are summed per document before the header joins them, so each
        // header is sought once a document rather than once a line; the header is unique per number.
        QStringList lines{QStringLiteral("gl_flag='") + flag + "'"};
        // Over a long period the kind's numbers are walked in order, grouped as they come.
        lines << periodCondition(ledgerDateColumn(QStringLiteral("gl_kdrq"), f.from, f.to), f.from, f.to, q.params);
        QStringList c{QStringLiteral("a.gl_djh=b.gl_djh"), QStringLiteral("b.ck_sn=c.ck_sn")};
        c << warehouseRestriction(QStringLiteral("c"), q.params);
        return QStringLiteral("select a.gl_djh as djh,a.rq,a.uname,a.ckname,'") + fktype + QStringLiteral("' as fktype,") + yfje
               + QStringLiteral(" as yfje,") + sfje + QStringLiteral(" as sfje,a.lr,0 as lrl,'' as aname,'' as khname,") + note
               + QStringLiteral(" as dnote,a.khsn from (select gl_djh,max(gl_kdrq) as rq,") + grouped(byStaff || !f.staff.isEmpty(), "u_name")
               + QStringLiteral(" as uname,") + grouped(!f.warehouseName.isEmpty(), "ck_name") + QStringLiteral(" as ckname,sum(gl_lr) as lr,")
               + grouped(!f.customerSn.isEmpty(), "ghs_sn") + QStringLiteral(" as khsn from jxc_goodslist") + where(lines)
               + QStringLiteral(" group by gl_djh) a, ") + table + QStringLiteral(" b, jxc_ckxx c") + where(c);
    };
    const QString sales = part(QStringLiteral("jxc_lsxsd"), QStringLiteral("xs"), kSaleBeforeDiscount,
                               QStringLiteral("b.ls_sfje"), QStringLiteral("b.ls_note"), QStringLiteral("销售付款"));
    const QString returns = part(QStringLiteral("jxc_xsthd"), QStringLiteral("xt"), QStringLiteral("b.th_yfje"), QStringLiteral("b.th_sfje"),
                                 QStringLiteral("b.th_note"), QStringLiteral("退货支出"));
    q.select = QStringLiteral("select * from (") + sales + QStringLiteral(" union all ") + returns + QStringLiteral(") t");
    QStringList c{equalsCondition(QStringLiteral("uname"), f.staff, q.params), equalsCondition(QStringLiteral("khsn"), f.customerSn, q.params),
                  equalsCondition(QStringLiteral("ckname"), f.warehouseName, q.params)};
    if (f.kind == QStringLiteral("销售单"))
        c << QStringLiteral("djh like 'XS%'");
    else if (f.kind == QStringLiteral("退货单"))
        c << QStringLiteral("djh like 'XT%'");
    else if (f.kind == QStringLiteral("付款单"))
        c << QStringLiteral("djh like 'KF%'");  // no document has that prefix: an empty list
    q.where = where(c);
    q.orderBy = byStaff ? QStringLiteral("uname, rq desc, djh desc") : QStringLiteral("rq desc, djh desc");
    q.pageColumns = docPageColumns(f, false, q.pageParams);
    return q;
}

std::optional<PagedSummaryStatement> staffSalesDocsSummary(const StaffSalesFilter& f)
{
    if (!walkedBack(f, false))
        return std::nullopt;
    // A year-end keeps the last ledger row of every goods without its document: before the year
    // settled last, the ledger's sums hold rows the list does not.
    if (getSqlValue(QStringLiteral("select count(*) from jxc_nj where nj_year>=?"), {QString::number(f.from.year())}).toInt() > 0)
        return std::nullopt;
    // An approved document has its lines in the ledger, on its own date and in its own warehouse.
    PagedSummaryStatement s;
    QStringList sales{QStringLiteral("b.ls_status=1")}, returns{QStringLiteral("b.th_status=1")},
        days{QStringLiteral("gl_flag in ('xs','xt')")};
    sales << periodCondition(QStringLiteral("b.ls_xsrq"), f.from, f.to, s.params);
    returns << periodCondition(QStringLiteral("b.th_xsrq"), f.from, f.to, s.params);
    days << periodCondition(QStringLiteral("gl_kdrq"), f.from, f.to, s.params);
    s.sql = QStringLiteral("select sum(n),sum(yfje),sum(sfje),sum(lr) from (select count(*) as n,sum(") + kSaleBeforeDiscount
            + QStringLiteral(") as yfje,sum(b.ls_sfje) as sfje,0 as lr from jxc_lsxsd b") + where(sales)
            + QStringLiteral(" union all select count(*),sum(b.th_yfje),sum(b.th_sfje),0 from jxc_xsthd b") + where(returns)
            + QStringLiteral(" union all select 0,0,0,sum(gl_lr) from jxc_glday") + where(days) + QStringLiteral(") t");
    // The list's columns djh, rq, uname, ckname, fktype, yfje, sfje, lr.
    s.columns = {5, 6, 7};
    return s;
}

void showStaffSalesDocs(StatModel& model, const StaffSalesFilter& f, bool whole)
{
    // Counted along with the first page, the documents would be copied whole before it showed.
    model.setCountedWithFirstPage(false);
    model.setSummaryDeferred(true);
    model.setSummaryStatement(whole ? PagedSummaryStatement{} : staffSalesDocsSummary(f).value_or(PagedSummaryStatement{}));
    model.setQuery(staffSalesDocsQuery(f, false, whole));
}

namespace {

// A goods' sale and return rows the per-goods list sums: over `alias` joined to its warehouse `y`.
QStringList goodsLineConditions(const StaffSalesFilter& f, const QString& alias, bool unindexedDate, QVariantList& params)
{
    const QString col = alias + QStringLiteral(".gl_kdrq");
    QStringList c{alias + QStringLiteral(".ck_sn=y.ck_sn"),
                  QStringLiteral("(%1.gl_flag='xs' or %1.gl_flag='xt')").arg(alias)};
    c << periodCondition(unindexedDate ? ledgerDateColumn(col, f.from, f.to) : col, f.from, f.to, params);
    c << warehouseRestriction(QStringLiteral("y"), params);
    c << equalsCondition(alias + QStringLiteral(".u_name"), f.staff, params);
    return c;
}

PagedSelect groupedGoodsQuery(const StaffSalesFilter& f)
{
    PagedSelect q;
    const QStringList c = goodsLineConditions(f, QStringLiteral("x"), true, q.params);
    q.select = QStringLiteral("select a.g_sn as g_sn,a.g_name,a.dw_name,b.sl,b.je,b.taxje,b.zje,b.lr,a.g_kc,a.gg_name,a.color_name,a.g_bz,a.g_sccs "
                              "from jxc_goods a, (select x.g_sn,sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr,"
                              "sum(x.gl_je) as je,sum(x.gl_taxje) as taxje from jxc_goodslist x, jxc_ckxx y")
               + where(c) + QStringLiteral(" group by x.g_sn) b");
    q.where = QStringLiteral(" where a.g_sn=b.g_sn");
    q.orderBy = QStringLiteral("g_sn");
    return q;
}

GoodsRows staffGoodsRows(const StaffSalesFilter& f)
{
    return {QStringLiteral("jxc_goodslist x, jxc_ckxx y"), QStringLiteral("x.g_sn"),
            [f](QVariantList& p) { return goodsLineConditions(f, QStringLiteral("x"), false, p); }};
}

}  // namespace

PagedSelect staffSalesGoodsQuery(const StaffSalesFilter& f, bool whole)
{
    // One staff member's goods are found by grouping his rows; everybody's are found in the goods'
    // order, each goods asked for a row of the period, and summed for the page's rows only.
    if (whole || !f.staff.isEmpty())
        return groupedGoodsQuery(f);
    const GoodsRows rows = staffGoodsRows(f);
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn as g_sn,a.g_name,a.dw_name,0 as sl,0 as je,0 as taxje,0 as zje,0 as lr,a.g_kc,a.gg_name,"
                              "a.color_name,a.g_bz,a.g_sccs from jxc_goods a");
    q.where = QStringLiteral(" where ") + rows.exists(QStringLiteral("a.g_sn"), q.params);
    q.orderBy = QStringLiteral("g_sn");
    QStringList columns{QStringLiteral("r.g_sn"), QStringLiteral("r.g_name"), QStringLiteral("r.dw_name")};
    for (const char* field : {"sl", "je", "taxje", "zje", "lr"})
        columns << rows.sum(QStringLiteral("sum(x.gl_%1)").arg(QLatin1String(field)), QLatin1String(field), QStringLiteral("r.g_sn"),
                            q.pageParams);
    columns << QStringLiteral("r.g_kc,r.gg_name,r.color_name,r.g_bz,r.g_sccs");
    q.pageColumns = columns.join(QLatin1Char(','));
    return q;
}

void showStaffSalesGoods(StatModel& model, const StaffSalesFilter& f, bool whole)
{
    // Grouped, the list is counted and summed along with its first page; found goods by goods, the
    // count and the footer group the period's rows afterwards, from the event loop.
    const bool grouped = whole || !f.staff.isEmpty();
    model.setCountedWithFirstPage(grouped);
    model.setSummaryDeferred(!grouped);
    // Every goods sold in the operator's warehouses is listed, so the footer's figures are the
    // period's sale sums there, which the per-day sums keep; the count and the stock (g_kc, the
    // list's column 8 before sl, je, taxje, zje and lr) ask the goods.
    model.setSummaryStatement(grouped ? PagedSummaryStatement{}
                                      : listedGoodsDaySummary(staffGoodsRows(f), QStringLiteral("sum(g.g_kc) as kc"),
                                                              [&f](QVariantList& p) {
                                                                  return QStringList{QStringLiteral("d.gl_flag in ('xs','xt')"),
                                                                                     periodCondition(QStringLiteral("d.gl_kdrq"), f.from, f.to, p),
                                                                                     ledgerWarehouseRestriction(QStringLiteral("d.ck_sn"), p)};
                                                              },
                                                              {8, 3, 4, 5, 6, 7}));
    model.setQuery(staffSalesGoodsQuery(f, whole));
}

PagedSelect staffSalesLinesQuery(const StaffSalesFilter& f)
{
    PagedSelect q;
    // The kind kept out of the index, so the newest lines come in the date's order, not sorted
    // out of the whole period.
    QStringList c{QStringLiteral("a.ck_sn=w.ck_sn"), unindexed(QStringLiteral("a.gl_flag")) + QStringLiteral(" in ") + saleKindFlags(f.kind)};
    c << warehouseRestriction(QStringLiteral("w"), q.params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, q.params);
    c << equalsCondition(QStringLiteral("a.u_name"), f.staff, q.params);
    c << equalsCondition(QStringLiteral("a.ghs_sn"), f.customerSn, q.params);
    c << equalsCondition(QStringLiteral("a.ck_name"), f.warehouseName, q.params);
    q.select = QStringLiteral("select ") + kSaleLineColumns + QStringLiteral(" from jxc_goodslist a, jxc_ckxx w");
    q.where = where(c);
    q.orderBy = QStringLiteral("a.gl_kdrq desc, a.gl_djh, a.id");
    return q;
}

std::optional<PagedSummaryStatement> staffSalesLinesSummary(const StaffSalesFilter& f)
{
    // The per-day sums have no warehouse names.
    if (!f.warehouseName.isEmpty())
        return std::nullopt;
    PagedSummaryStatement s;
    QStringList c{QStringLiteral("x.ck_sn=w.ck_sn"), QStringLiteral("x.gl_flag in ") + saleKindFlags(f.kind)};
    c << warehouseRestriction(QStringLiteral("w"), s.params);
    c << periodCondition(QStringLiteral("x.gl_kdrq"), f.from, f.to, s.params);
    c << equalsCondition(QStringLiteral("x.u_name"), f.staff, s.params);
    c << equalsCondition(QStringLiteral("x.ghs_sn"), f.customerSn, s.params);
    s.sql = QStringLiteral("select sum(x.gd_rows),sum(x.gl_sl),sum(case when x.gl_flag='xt' then -x.gl_zcb else x.gl_zcb end),"
                           "sum(x.gl_je),sum(x.gl_taxje),sum(x.gl_zje),sum(x.gl_lr) from jxc_glday x, jxc_ckxx w")
            + where(c);
    // gl_sl, gl_zcb, gl_je, gl_taxje, gl_zje and gl_lr of the lines' columns.
    s.columns = {7, 8, 9, 12, 13, 14};
    return s;
}

void showStaffSalesLines(StatModel& model, const StaffSalesFilter& f)
{
    model.setSummaryStatement(staffSalesLinesSummary(f).value_or(PagedSummaryStatement{}));
    model.setQuery(staffSalesLinesQuery(f));
}

PagedSelect staffSalesDocLinesQuery(const QString& djh)
{
    PagedSelect q;
    const bool sale = djh.startsWith(QStringLiteral("XS"));
    const QString p = sale ? QStringLiteral("a.ls_") : QStringLiteral("a.th_");
    QStringList cols;
    for (const char* c : {"cbj", "dj", "sl", "zcb", "je", "tax", "taxdj", "taxje", "zje"})
        cols << p + QLatin1String(c) + QStringLiteral(" as ") + QLatin1String(c);
    q.select = QStringLiteral("select a.g_sn,b.g_name,a.dw_name,") + cols.join(QLatin1Char(',')) + QStringLiteral(",b.gg_name,a.id from ")
               + (sale ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_xsthsp")) + QStringLiteral(" a, jxc_goods b");
    q.where = QStringLiteral(" where a.g_sn=b.g_sn and a.gl_djh=?");
    q.params << djh;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

PagedSelect staffGoodsLinesQuery(const QString& gSn)
{
    PagedSelect q;
    QStringList c{QStringLiteral("a.ck_sn=w.ck_sn"), QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')"), QStringLiteral("a.g_sn=?")};
    q.params << gSn;
    c << warehouseRestriction(QStringLiteral("w"), q.params);
    q.select = QStringLiteral("select ") + kSaleLineColumns + QStringLiteral(" from jxc_goodslist a, jxc_ckxx w");
    q.where = where(c);
    q.orderBy = QStringLiteral("a.gl_djh, a.id");
    return q;
}

PagedSelect staffPerformanceQuery(const QDate& from, const QDate& to, const QString& uSn)
{
    PagedSelect q;
    const QString sales = salesPart(from, to, QStringLiteral("u_sn"), QString(), q.params);
    const QString returns = returnsPart(from, to, QStringLiteral("u_sn"), QString(), q.params);
    // Goods with a commission kind of their own, summed per handler name first, then given to every
    // staff member of that name: a name two staff members share counts for both.
    QStringList k{QStringLiteral("x.ck_sn=w.ck_sn"), QStringLiteral("x.gl_flag in ('xs','xt')")};
    // SQLite reads the sale rows' handler-and-goods index whole over a long period, already grouped,
    // rather than every row fetched through the date index and sorted; PostgreSQL hashes the rows.
    k << periodCondition(ledgerDateColumnSqliteUnindexed(QStringLiteral("x.gl_kdrq"), from, to), from, to, q.params);
    k << warehouseRestriction(QStringLiteral("w"), q.params);
    // Where the index carries the figures, the ledger is summed per handler name and goods first,
    // so each goods' kind and rate are looked up once a goods rather than once a line. Without it,
    // the goods are joined to the rows and summed per kind and rate: a few groups instead of one a
    // goods. The rate multiplies exact decimal sums there, so the figures are the same.
    const bool perGoods = SqlDialect::indexesCarryColumns(SqlDialect::engineOf(dm()->ADOConn()));
    const QString summed =
        perGoods ? QStringLiteral("(select x.u_name,x.g_sn,sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr from jxc_goodslist x, jxc_ckxx w")
                       + where(k) + QStringLiteral(" group by x.u_name,x.g_sn) x, jxc_goods g where x.g_sn=g.g_sn and g.g_tclb in (1,2,3)")
                 : QStringLiteral("(select x.u_name,g.g_tclb,g.g_tc,sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr "
                                  "from jxc_goodslist x, jxc_ckxx w, jxc_goods g")
                       + where(k + QStringList{QStringLiteral("x.g_sn=g.g_sn"), QStringLiteral("g.g_tclb in (1,2,3)")})
                       + QStringLiteral(" group by x.u_name,g.g_tclb,g.g_tc) x");
    // The goods' kind and rate as the summed rows carry them.
    const QString kind = perGoods ? QStringLiteral("g.g_tclb") : QStringLiteral("x.g_tclb");
    const QString rate = perGoods ? QStringLiteral("g.g_tc") : QStringLiteral("x.g_tc");
    const auto when = [&](int kindNo, const QString& figure) {
        return QStringLiteral("sum(case when %1=%2 then %3 else 0 end)").arg(kind, QString::number(kindNo), figure);
    };
    const QString kinds = QStringLiteral("(select u.u_sn as sn,n.xstcjea,n.xstcjeb,n.xstcjec,n.xstca,n.xstcb,n.xstcc from jxc_user u, (select x.u_name,")
                          + when(1, QStringLiteral("x.zje")) + QStringLiteral(" as xstcjea,") + when(2, QStringLiteral("x.zje"))
                          + QStringLiteral(" as xstcjeb,") + when(3, QStringLiteral("x.zje")) + QStringLiteral(" as xstcjec,")
                          + when(1, QStringLiteral("x.sl*") + rate) + QStringLiteral(" as xstca,")
                          + when(2, QStringLiteral("x.zje*") + rate + QStringLiteral("*0.01")) + QStringLiteral(" as xstcb,")
                          + when(3, QStringLiteral("x.lr*") + rate + QStringLiteral("*0.01")) + QStringLiteral(" as xstcc from ") + summed
                          + QStringLiteral(" group by x.u_name) n where n.u_name=u.u_name)");
    const QString collections = collectionsPart(from, to, QStringLiteral("u_sn"), QString(), q.params);
    auto z = [](const QString& e) { return QStringLiteral("coalesce(") + e + QStringLiteral(",0)"); };
    q.select = QStringLiteral("select * from (select a.u_sn,a.u_name,") + z("b.yfje") + QStringLiteral(" as yfje,") + z("c.thje")
               + QStringLiteral(" as thje,") + z("b.yfje") + "-" + z("c.thje") + QStringLiteral(" as hjje,") + z("b.xssfje") + "+"
               + z("c.thsfje") + "+" + z("f.skje") + QStringLiteral(" as sfje,") + z("b.wfje") + QStringLiteral(" as wfje,")
               + z("a.u_tc") + QStringLiteral(" as u_tc,0 as tcje,") + z("b.xssfje") + QStringLiteral(" as xssfje,") + z("c.thsfje")
               + QStringLiteral(" as thsfje,") + z("f.skje") + QStringLiteral(" as skje,") + z("d.xstcjea") + QStringLiteral(" as xstcjea,")
               + z("d.xstcjeb") + QStringLiteral(" as xstcjeb,") + z("d.xstcjec") + QStringLiteral(" as xstcjec,") + z("d.xstca")
               + QStringLiteral(" as xstca,") + z("d.xstcb") + QStringLiteral(" as xstcb,") + z("d.xstcc")
               + QStringLiteral(" as xstcc from jxc_user a left join ") + sales + QStringLiteral(" b on a.u_sn=b.sn left join ") + returns
               + QStringLiteral(" c on a.u_sn=c.sn left join ") + kinds + QStringLiteral(" d on a.u_sn=d.sn left join ") + collections
               + QStringLiteral(" f on a.u_sn=f.sn where a.u_name<>''");
    if (!uSn.isEmpty() && uSn != QStringLiteral("-1")) {
        q.select += QStringLiteral(" and a.u_sn=?");
        q.params << uSn;
    }
    q.select += QStringLiteral(") t");
    q.orderBy = QStringLiteral("u_sn");
    return q;
}

PagedSelect staffCustomerQuery(const QDate& from, const QDate& to, const QString& uSn)
{
    PagedSelect q;
    const QString sales = salesPart(from, to, QStringLiteral("kh_sn"), uSn, q.params);
    const QString returns = returnsPart(from, to, QStringLiteral("kh_sn"), uSn, q.params);
    const QString collections = collectionsPart(from, to, QStringLiteral("k_ghskh"), uSn, q.params);
    auto z = [](const QString& e) { return QStringLiteral("coalesce(") + e + QStringLiteral(",0)"); };
    // In the staff row's terms, so a staff member's customers add up to the staff row.
    q.select = QStringLiteral("select * from (select k.kh_name,") + z("b.yfje") + "-" + z("c.thje") + QStringLiteral(" as hjje,")
               + z("b.xssfje") + "+" + z("c.thsfje") + "+" + z("f.skje") + QStringLiteral(" as sfje,") + z("b.wfje")
               + QStringLiteral(" as wfje,") + z("b.yfje") + QStringLiteral(" as yfje,") + z("c.thje")
               + QStringLiteral(" as thje,k.kh_sn from jxc_khxx k left join ") + sales + QStringLiteral(" b on k.kh_sn=b.sn left join ")
               + returns + QStringLiteral(" c on k.kh_sn=c.sn left join ") + collections + QStringLiteral(" f on k.kh_sn=f.sn) t");
    q.orderBy = QStringLiteral("kh_sn");
    return q;
}

double staffCommission(const CommissionTerms& t)
{
    return (t.collected - t.ownKindSales) * t.staffRate * 0.01 + t.ownCommission;
}

void addCommission(StatModel& model)
{
    model.addComputed(model.record().indexOf(QStringLiteral("tcje")), [](const StatModel& m, int row) {
        auto v = [&](const char* field) { return m.number(row, QLatin1String(field)); };
        CommissionTerms t;
        t.collected = v("xssfje") + v("thsfje") + v("skje");
        t.ownKindSales = v("xstcjea") + v("xstcjeb") + v("xstcjec");
        t.staffRate = v("u_tc");
        t.ownCommission = v("xstca") + v("xstcb") + v("xstcc");
        return staffCommission(t);
    });
}
