/*
 * Builds the three purchase selects: ledger rows, sums per goods and sums per class. The first two
 * share one from-clause and one where-clause builder, so a filter field added there reaches both.
 * The class select builds its own shorter list of conditions. In all of them the values are bound
 * in the order in which the conditions are written, because the placeholders are positional.
 */
#include "statistics/spcgtjrules.h"

#include <QStringList>

#include "core/db/dcomm.h"
#include "statistics/statpattern.h"

namespace {

// goodsWhere() depends on these aliases. In purchaseClassQuery() the letter c stands for the goods
// classes instead, so conditions cannot be moved between the two unchanged.
const QString kFrom = QStringLiteral(" from jxc_goodslist a, jxc_goods b, jxc_ghsxx c, jxc_ckxx d");

// Returns the text and appends its values to p. A new condition must add its text and its value at
// the same place in the sequence.
QString goodsWhere(const PurchaseStatFilter& f, QVariantList& p)
{
    // The supplier joins by value only: through the ledger's supplier index PostgreSQL would walk
    // every kind's rows in supplier order to merge twenty suppliers.
    QStringList c{QStringLiteral("a.g_sn=b.g_sn"), QStringLiteral("(a.ghs_sn||'')=c.ghs_sn"), QStringLiteral("a.ck_sn=d.ck_sn")};
    c << warehouseRestriction(QStringLiteral("d"), p);
    c << QStringLiteral("a.gl_flag in ('cj','ct')");
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p);
    c << classCondition(QStringLiteral("b.gc_sn"), f.classSn, ClassTest::Contains, p);
    c << containsAnyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"), QStringLiteral("a.gg_name")},
                              statKey(f.goodsKey), p);
    // A picked supplier wins over typed text: with both set, the code alone is tested and the key
    // is ignored.
    if (!f.supplierSn.isEmpty()) {
        c << QStringLiteral("a.ghs_sn=?");
        p << f.supplierSn;
    } else {
        c << containsAnyCondition({QStringLiteral("c.ghs_sn"), QStringLiteral("c.ghs_jm"), QStringLiteral("c.ghs_name")}, statKey(f.supplierKey), p);
    }
    c << equalsCondition(QStringLiteral("a.u_name"), f.handler, p);
    // Both handler conditions are joined with "and", so two different names match no row, while
    // the same name twice acts like one.
    c << equalsCondition(QStringLiteral("a.u_name"), f.handler2, p);
    // Narrows the pair of flags demanded above. Any other text, the empty one included, leaves
    // receipts and returns both in.
    if (f.kind == QStringLiteral("进货单"))
        c << QStringLiteral("a.gl_flag='cj'");
    else if (f.kind == QStringLiteral("退货单"))
        c << QStringLiteral("a.gl_flag='ct'");
    c << equalsCondition(QStringLiteral("a.ck_sn"), f.warehouseSn, p);
    return QStringLiteral(" where ") + joinConditions(c);
}

}  // namespace

PagedSelect purchaseDetailQuery(const PurchaseStatFilter& f)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.ghs_name,a.g_sn,a.g_name,a.g_jm,a.ck_name,a.dw_name,a.gl_dj,a.gl_sl,a.gl_je,"
                              "a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,a.gg_name,a.color_name,a.u_name,a.a_name,a.id")
               + kFrom;
    q.where = goodsWhere(f, q.params);
    // The id settles the order of rows with the same date, so a row cannot drift between pages
    // from one read to the next.
    q.orderBy = QStringLiteral("a.gl_kdrq desc, a.id desc");
    return q;
}

PagedSelect purchaseGoodsQuery(const PurchaseStatFilter& f)
{
    PagedSelect q;
    // Grouping is by goods number alone, so max() picks one text for each other column. A goods
    // bought from suppliers "A" and "B" shows "B", while its sums cover both.
    q.select = QStringLiteral("select a.g_sn,max(a.g_name) as gname,max(a.dw_name) as dwname,max(a.gg_name) as ggname,"
                              "max(a.color_name) as colorname,sum(a.gl_sl) as sl,sum(a.gl_je) as je,"
                              "sum(a.gl_taxje) as taxje,sum(a.gl_zje) as zje,max(a.ghs_name) as ghsname")
               + kFrom;
    q.where = goodsWhere(f, q.params) + QStringLiteral(" group by a.g_sn");
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}

PagedSelect purchaseClassQuery(const PurchaseStatFilter& f)
{
    PagedSelect q;
    // The supplier table is not joined here, which is why a row counts whether or not its supplier
    // still exists.
    QStringList c{QStringLiteral("a.g_sn=b.g_sn"), QStringLiteral("b.gc_sn=c.gc_sn"), QStringLiteral("a.ck_sn=d.ck_sn"),
                  QStringLiteral("(a.gl_flag='cj' or a.gl_flag='ct')")};
    c << warehouseRestriction(QStringLiteral("d"), q.params);
    c << periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, q.params);
    c << classCondition(QStringLiteral("b.gc_sn"), f.classSn, ClassTest::Contains, q.params);
    q.select = QStringLiteral("select max(c.gc_name) as gcname,sum(a.gl_sl) as sl,sum(a.gl_je) as je,"
                              "sum(a.gl_taxje) as taxje,sum(a.gl_zje) as zje "
                              "from jxc_goodslist a, jxc_goods b, jxc_goodsclass c, jxc_ckxx d");
    // Grouped by the class code, so two classes with the same name stay two rows.
    q.where = QStringLiteral(" where ") + joinConditions(c) + QStringLiteral(" group by b.gc_sn");
    q.orderBy = QStringLiteral("b.gc_sn");
    return q;
}
