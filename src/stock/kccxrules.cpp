/*
 * Builds the SQL and the bound values behind the stock screens: the stock list and its footer,
 * batches, history, movements, low stock, costs and goods. Most functions only fill a
 * StockListQuery, where text and params must grow in step because each ? is bound by position.
 * Small helpers add the optional class and key tests and add nothing when the choice is empty.
 * openKccxStock and openKccxSearchList pass a statement to a paged model, with the summary
 * settings made before setQuery; a few functions run their SQL at once.
 */
#include "stock/kccxrules.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"

namespace {

// Kept out of the stock, search, history, cost and goods lists and out of the footer sums. The
// batch, movement and low stock queries do not test for it.
const QString kPseudoGoods = QStringLiteral("00000000");

// The key matched in any of the columns, letters compared upper-case; nothing for an empty key.
QString keyCondition(const QString& typed, const QStringList& columns, QVariantList& params)
{
    // The empty test comes after filterStr, so a key that the filter reduces to nothing also adds
    // no condition and no value.
    const QString key = filterStr(typed.trimmed()).toUpper();
    if (key.isEmpty())
        return {};
    return QStringLiteral(" and ") + containsAnyCondition(columns, key, params);
}

// Matches the start of the class code, so class 01 also takes in 0102. The pattern is appended to
// params here, so the returned text must go into the statement before any later ? is added.
QString classCondition(const QString& column, const QString& classSn, QVariantList& params)
{
    if (classSn.isEmpty())
        return {};
    params << likePrefix(classSn);
    return QStringLiteral(" and ") + column + QStringLiteral(" like ? escape '\\'");
}

// An empty code and kAllWarehouses mean the same. Queries that ask here first leave out their
// ck_sn test and its bound value together.
bool allWarehouses(const QString& ckSn) { return ckSn.isEmpty() || ckSn == kAllWarehouses; }

// Each entry starts with the two characters "a.", which stockTotals and countAndTotals cut off
// with mid(2) to put "b." in their place. A new entry needs a prefix of the same length.
const QStringList kGoodsKeyColumns = {QStringLiteral("a.g_sn"),   QStringLiteral("a.g_jm"),   QStringLiteral("a.g_name"),
                                      QStringLiteral("a.gg_name"), QStringLiteral("a.g_sptm"), QStringLiteral("a.color_name")};

// The list's columns a sort may name.
const QSet<QString> kStockColumns = {
    QStringLiteral("g_sn"),    QStringLiteral("g_name"),  QStringLiteral("kcsl"),    QStringLiteral("kczsl"),
    QStringLiteral("xssl"),    QStringLiteral("g_scjj"),  QStringLiteral("cbjj"),    QStringLiteral("g_sj"),
    QStringLiteral("xszje"),   QStringLiteral("kczje"),   QStringLiteral("dw_name"), QStringLiteral("gg_name"),
    QStringLiteral("color_name"), QStringLiteral("g_sccs"), QStringLiteral("g_jy"),  QStringLiteral("g_bz"),
};

QString stockOrder(const QString& orderBy, bool descending)
{
    // A column name cannot be bound as a value and goes into the SQL text itself, so only names
    // from the set are let through. Any other name sorts by g_sn, still in the asked direction.
    const QString column = kStockColumns.contains(orderBy) ? orderBy : QStringLiteral("g_sn");
    // The goods code settles ties, so pages neither repeat nor skip rows.
    if (column == QLatin1String("g_sn"))
        return descending ? QStringLiteral("g_sn desc") : QStringLiteral("g_sn");
    // The direction belongs to the named column alone: kcsl with descending set gives "kcsl desc,
    // g_sn", so goods with equal stock still run upwards by code.
    return column + (descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", g_sn");
}

}  // namespace

// Both branches must yield the same twenty columns under the same names, since one outer select
// reads either of them. All filters sit inside the inner text, so q.where stays empty. Over all
// warehouses a goods is one row with summed stock; for one warehouse each row is a stock row of
// jxc_kcsp.
StockListQuery kccxStockQuery(const KccxFilter& f, const QString& orderBy, bool descending)
{
    StockListQuery q;
    QString inner;
    if (allWarehouses(f.ckSn)) {
        // Sums per goods as subqueries of the goods row: a page of the list reads the stock rows
        // of its own hundred goods, not of all goods.
        QString goods = QStringLiteral(
            "select a.g_sn, a.g_name, a.g_scjj, a.g_sj, a.dw_name, a.gg_name, a.color_name, a.g_sccs, a.g_jy, a.g_bz, a.g_zdkc, "
            "a.g_kc, a.g_pjjj, a.gc_sn, a.ghs_sn, (select sum(k.kc_sl) from jxc_kcsp k where k.g_sn=a.g_sn) as kcsl, "
            "(select sum(k.kc_zsl) from jxc_kcsp k where k.g_sn=a.g_sn) as kczsl, "
            "(select sum(k.kc_xssl) from jxc_kcsp k where k.g_sn=a.g_sn) as xssl, "
            "(select sum(k.kc_zsl*k.kc_cbj) from jxc_kcsp k where k.g_sn=a.g_sn) as zje "
            "from jxc_goods a where a.g_sn<>? and exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn)");
        // Collected apart from q.params because the text wrapped around this select has a ? of its
        // own that comes earlier.
        QVariantList goodsParams{kPseudoGoods};
        goods += classCondition(QStringLiteral("a.gc_sn"), f.classSn, goodsParams);
        goods += keyCondition(f.key, kGoodsKeyColumns, goodsParams);
        if (!f.showDisabled)
            goods += QStringLiteral(" and a.g_jy=0");
        // The average cost is value over kczsl: a value of 10 over 3 with two digits gives 3.33.
        // The factor 1.0 keeps whole numbers from being divided as integers. When kczsl is zero or
        // null the goods' own g_pjjj stands in, which also avoids the division by zero.
        inner = QStringLiteral(
                    "select g_sn, g_name, kcsl, kczsl, xssl, g_scjj, "
                    "case when kczsl<>0 then round(zje*1.0/kczsl, cast(? as integer)) else g_pjjj end as cbjj, g_sj, "
                    "g_sj*kcsl as xszje, dw_name, gg_name, color_name, g_sccs, g_jy, g_bz, g_zdkc, g_kc, g_pjjj, gc_sn, ghs_sn from (")
                + goods + QStringLiteral(") s");
        // The digits of round() stand in the outer select list, ahead of the nested goods select,
        // so their value has to be bound first.
        q.params << jeDigits << goodsParams;
        // Tests the sum over the warehouses, so a goods with 5 in one and -5 in another is hidden.
        // It can be a plain where because the goods' other tests are inside the nested select.
        if (f.hideZero)
            inner += QStringLiteral(" where kcsl<>0");
    } else {
        // The cost here is the stock row's own kc_cbj, taken without rounding or fallback. The
        // text already has a where, so the tests below all begin with "and".
        inner = QStringLiteral(
            "select a.g_sn, a.g_name, b.kc_sl as kcsl, b.kc_zsl as kczsl, b.kc_xssl as xssl, a.g_scjj, b.kc_cbj as cbjj, a.g_sj, "
            "a.g_sj*b.kc_sl as xszje, a.dw_name, a.gg_name, a.color_name, a.g_sccs, a.g_jy, a.g_bz, a.g_zdkc, a.g_kc, a.g_pjjj, "
            "a.gc_sn, a.ghs_sn from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn where b.ck_sn=? and a.g_sn<>?");
        q.params << f.ckSn << kPseudoGoods;
        if (f.hideZero)
            inner += QStringLiteral(" and b.kc_sl<>0");
        // These calls append to q.params directly: the warehouse and the excluded goods are bound
        // already, and the class and the key follow in the order of the text.
        inner += classCondition(QStringLiteral("a.gc_sn"), f.classSn, q.params);
        inner += keyCondition(f.key, kGoodsKeyColumns, q.params);
        if (!f.showDisabled)
            inner += QStringLiteral(" and a.g_jy=0");
    }
    // The extra level lets kczje use the name cbjj, which the inner select has only just computed,
    // and lets stockOrder name columns without a table prefix. With a cost of 3.33 and a stock of
    // 3, kczje is 9.99. The added column stands at index 9, and the enum used for the footer
    // counts on these positions.
    q.select = QStringLiteral(
                   "select g_sn, g_name, kcsl, kczsl, xssl, g_scjj, cbjj, g_sj, xszje, cbjj*kcsl as kczje, dw_name, gg_name, "
                   "color_name, g_sccs, g_jy, g_bz, g_zdkc, g_kc, g_pjjj, gc_sn, ghs_sn from (")
               + inner + QStringLiteral(") t");
    q.orderBy = stockOrder(orderBy, descending);
    return q;
}

namespace {

// The list's columns of kcsl, kczsl, xssl, xszje and kczje.
enum { kKcsl = 2, kKczsl = 3, kXssl = 4, kXszje = 8, kKczje = 9 };

// The stock rows' sums of kcsl, kczsl, xssl, kczje and xszje in that order.
PagedSummaryStatement stockTotals(const KccxFilter& f)
{
    // Bound in the order of the text: the excluded goods, then the warehouse if one is chosen,
    // then the class, then the key.
    QVariantList params{kPseudoGoods};
    // Goods first (SQLite keeps the order of a cross join): the class and key tests run once per
    // goods, and each goods' stock rows come by index, instead of a goods lookup per stock row.
    QString sql = QStringLiteral("select sum(a.kc_sl), sum(a.kc_zsl), sum(a.kc_xssl), sum(a.kc_sl*a.kc_cbj), sum(a.kc_sl*b.g_sj) "
                                 "from jxc_goods b cross join jxc_kcsp a where a.g_sn=b.g_sn and b.g_sn<>?");
    if (!allWarehouses(f.ckSn)) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params << f.ckSn;
    }
    sql += classCondition(QStringLiteral("b.gc_sn"), f.classSn, params);
    // In this statement a is the stock table and b the goods, the reverse of the list, so a.g_name
    // has to become b.g_name.
    QStringList keyColumns;
    for (const QString& c : kGoodsKeyColumns)
        keyColumns << QStringLiteral("b.") + c.mid(2);
    sql += keyCondition(f.key, keyColumns, params);
    if (!f.showDisabled)
        sql += QStringLiteral(" and b.g_jy=0");
    // Tested on each stock row, not on the goods' sum. A row left out would add nothing to kcsl,
    // but its kc_zsl and kc_xssl drop out of the footer with it.
    if (f.hideZero)
        sql += QStringLiteral(" and a.kc_sl<>0");
    // The columns are named in the order of the sums above: the fourth sum is the cost value, so
    // kKczje comes before kXszje although its index is higher.
    return {sql, params, {kKcsl, kKczsl, kXssl, kKczje, kXszje}, false};
}

}  // namespace

// Reads the footer sums at once, without a model, from the same statement that openKccxSearchList
// uses.
KccxTotals kccxStockTotals(const KccxFilter& f)
{
    const PagedSummaryStatement s = stockTotals(f);
    KccxTotals t;
    QSqlQuery& q = openSelect(s.sql, s.params);
    if (q.next()) {
        t.kcsl = q.value(0).toDouble();
        t.kczsl = q.value(1).toDouble();
        t.xssl = q.value(2).toDouble();
        t.kczje = q.value(3).toDouble();
        t.xszje = q.value(4).toDouble();
    }
    q.finish();
    return t;
}

namespace {

// Over all warehouses: the goods the list shows, counted in the same read that sums the footer over
// their stock rows. Grouped per goods, so the zero filter can test each goods' summed stock as the
// list does while the footer still sums every stock row that is not zero.
PagedSummaryStatement countAndTotals(const KccxFilter& f)
{
    // With the zero filter on, the case gives null for a stock row of zero, and sum() skips nulls.
    // The row stays in the group all the same, so the goods can still be judged by its whole
    // stock.
    const auto summed = [&](const QString& value) {
        return f.hideZero ? QStringLiteral("sum(case when a.kc_sl<>0 then %1 end)").arg(value) : QStringLiteral("sum(%1)").arg(value);
    };
    QVariantList params{kPseudoGoods};
    // "listed" is the plain sum that decides whether a goods counts; the other five feed the
    // footer. With the zero filter on, rows of 5 and -5 give listed 0, so the goods is not
    // counted, yet both rows add their cost value to the footer. Rows of 7 and 0 count as one
    // goods, and only the row of 7 is summed.
    QString goods = QStringLiteral("select sum(a.kc_sl) as listed, %1 as kcsl, %2 as kczsl, %3 as xssl, %4 as kczje, %5 as xszje "
                                   "from jxc_goods b cross join jxc_kcsp a where a.g_sn=b.g_sn and b.g_sn<>?")
                        .arg(summed(QStringLiteral("a.kc_sl")), summed(QStringLiteral("a.kc_zsl")), summed(QStringLiteral("a.kc_xssl")),
                             summed(QStringLiteral("a.kc_sl*a.kc_cbj")), summed(QStringLiteral("a.kc_sl*b.g_sj")));
    goods += classCondition(QStringLiteral("b.gc_sn"), f.classSn, params);
    QStringList keyColumns;
    for (const QString& c : kGoodsKeyColumns)
        keyColumns << QStringLiteral("b.") + c.mid(2);
    goods += keyCondition(f.key, keyColumns, params);
    if (!f.showDisabled)
        goods += QStringLiteral(" and b.g_jy=0");
    // Has to follow the last condition. A goods without stock rows forms no group, which agrees
    // with the exists test in kccxStockQuery.
    goods += QStringLiteral(" group by b.g_sn");
    // Each row of the grouped select is one goods, so counting rows counts goods. The zero filter
    // counts only those whose summed stock differs from zero, the same test as the list's kcsl<>0.
    const QString count = f.hideZero ? QStringLiteral("sum(case when listed<>0 then 1 else 0 end)") : QStringLiteral("count(*)");
    // The count comes first and the five sums follow in the order of the column list below.
    // stockTotals has no such leading count and sets one more field, to false; here it keeps its
    // default.
    return {QStringLiteral("select %1, sum(kcsl), sum(kczsl), sum(xssl), sum(kczje), sum(xszje) from (").arg(count) + goods
                + QStringLiteral(") t"),
            params,
            {kKcsl, kKczsl, kXssl, kKczje, kXszje}};
}

}  // namespace


void openKccxStock(PagedQueryModel& model, const KccxFilter& f, const QString& orderBy, bool descending)
{
    const StockListQuery q = kccxStockQuery(f, orderBy, descending);
    // The summary settings are all made before setQuery at the end, so the model has them when it
    // receives the new statement.
    model.setSummaryDeferred(true);
    if (allWarehouses(f.ckSn)) {
        // Summed per goods the list rounds each goods' cost; the footer sums the stock rows. One
        // read gives the count and the footer.
        model.setSummedColumns({});
        model.setSummaryStatement(countAndTotals(f));
    } else {
        // The model may still hold the statement of an earlier opening over all warehouses, so it
        // is cleared before the summed columns are named. The other branch clears the columns in
        // the same way; just one of the two is in force at a time.
        model.setSummaryStatement({});
        // For one warehouse a list row is a stock row with its unrounded cost, so adding up the
        // list's own columns gives the same as summing the stock rows.
        model.setSummedColumns({kKcsl, kKczsl, kXssl, kXszje, kKczje});
    }
    model.setQuery(q);
}

// The footer is worked out from f through stockTotals, not from the rows of q. Whoever calls this
// has to pass an f that describes the same choice as q.
void openKccxSearchList(PagedQueryModel& model, const StockListQuery& q, const KccxFilter& f)
{
    model.setSummaryDeferred(true);
    model.setSummedColumns({});
    model.setSummaryStatement(stockTotals(f));
    model.setQuery(q);
}

// Takes the sums from the model by column position, so the model has to hold a statement with the
// stock list's column order. The qualified calls run PagedQueryModel's own columnSum even where a
// derived model overrides it.
KccxTotals kccxListTotals(const PagedQueryModel& model)
{
    KccxTotals t;
    t.kcsl = model.PagedQueryModel::columnSum(kKcsl);
    t.kczsl = model.PagedQueryModel::columnSum(kKczsl);
    t.xssl = model.PagedQueryModel::columnSum(kXssl);
    t.xszje = model.PagedQueryModel::columnSum(kXszje);
    t.kczje = model.PagedQueryModel::columnSum(kKczje);
    return t;
}

namespace {

// Shared by the batch list and its total so that both see the same rows. The caller's SQL has to
// name the batch table a and the goods b, and any values of its own that stand earlier must be
// bound before this call.
QString batchWhere(const QString& key, const QString& ckSn, const QString& classSn, QVariantList& params)
{
    // A condition that is always true, so each optional test can start with "and" whichever of
    // them is present.
    QString where = QStringLiteral(" where 1=1");
    where += classCondition(QStringLiteral("b.gc_sn"), classSn, params);
    where += keyCondition(key, {QStringLiteral("a.g_sn"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_name")}, params);
    if (!allWarehouses(ckSn)) {
        where += QStringLiteral(" and a.ck_sn=?");
        params << ckSn;
    }
    return where;
}

}  // namespace

// All three joins are inner, so a batch whose goods, class or warehouse has no row is left out.
// The batch id ends the sort and keeps the batches of one goods in a fixed order from page to
// page.
StockListQuery kccxBatchQuery(const QString& key, const QString& ckSn, const QString& classSn)
{
    StockListQuery q;
    q.select = QStringLiteral(
        "select a.g_sn, b.g_name, c.gc_name, b.dw_name, b.gg_name, b.color_name, b.g_sccs, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, "
        "a.t_sl, d.ck_name, b.g_bz, a.id from jxc_tkc a join jxc_goods b on b.g_sn=a.g_sn join jxc_goodsclass c on c.gc_sn=b.gc_sn "
        "join jxc_ckxx d on d.ck_sn=a.ck_sn");
    q.where = batchWhere(key, ckSn, classSn, q.params);
    q.orderBy = QStringLiteral("a.g_sn, a.id");
    return q;
}

// No column of the class or the warehouse is read, but their joins have to stay: they drop the
// same batches as in kccxBatchQuery, so the total agrees with the list. With no batch the sum is
// null and the result 0.
double kccxBatchTotal(const QString& key, const QString& ckSn, const QString& classSn)
{
    QVariantList params;
    const QString where = batchWhere(key, ckSn, classSn, params);
    return getSqlVariant(QStringLiteral("select sum(a.t_sl) from jxc_tkc a join jxc_goods b on b.g_sn=a.g_sn join jxc_goodsclass c "
                                        "on c.gc_sn=b.gc_sn join jxc_ckxx d on d.ck_sn=a.ck_sn")
                             + where,
                         params)
        .toDouble();
}

// Runs at once over every goods and warehouse, whatever a screen has filtered. Batches whose t_sl
// is null are not touched, since null does not equal 0.
int deleteZeroBatches() { return execSql(QStringLiteral("delete from jxc_tkc where t_sl=0")); }

// One row per stock row of the warehouse, with the figures its history row had on the given day. A
// stock row without history up to then does not appear. Unlike the other lists this one has no
// case for all warehouses: ckSn is always compared, so it must be the code of a single one.
StockListQuery kccxHistoryQuery(const QString& date, const QString& key, const QString& ckSn, const QString& classSn)
{
    StockListQuery q;
    q.select = QStringLiteral(
        "select a.g_sn, a.g_name, c.gc_name, a.dw_name, a.gg_name, a.color_name, d.gl_pjjj, d.gl_kc, d.gl_kczje "
        "from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn join jxc_goodsclass c on c.gc_sn=a.gc_sn "
        "join jxc_goodslist d on d.g_sn=b.g_sn and d.ck_sn=b.ck_sn");
    // The latest row up to the end of the day; of rows of one date the one written last.
    q.where = QStringLiteral(
        " where d.id=(select x.id from jxc_goodslist x where x.g_sn=b.g_sn and x.ck_sn=b.ck_sn and x.gl_kdrq<=? "
        "order by x.gl_kdrq desc, x.id desc limit 1) and a.g_jy=0 and a.g_sn<>? and b.ck_sn=?");
    // The date has to come without a time, because the last second of the day is appended to keep
    // rows written during that day. The order is that of the text: day, excluded goods, warehouse,
    // and then the class and the key.
    q.params << date + QStringLiteral(" 23:59:59") << kPseudoGoods << ckSn;
    q.where += classCondition(QStringLiteral("a.gc_sn"), classSn, q.params);
    q.where += keyCondition(key,
                            {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.gg_name"),
                             QStringLiteral("a.color_name"), QStringLiteral("d.ck_name")},
                            q.params);
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}

StockListQuery kccxSearchQuery(const QString& ckSn, const QString& ghsSn, const QString& comparison, double quantity)
{
    StockListQuery q;
    // The average is weighted by kc_sl, while the stock list over all warehouses weights by
    // kc_zsl. Adding 0.0005 before rounding to two places lifts some values: 1.2346 becomes 1.2351
    // and then 1.24, where plain rounding gives 1.23. A stock of zero gives a cost of 0 instead of
    // a division by zero.
    QString sums = QStringLiteral(
        "select g_sn, sum(kc_sl) as kcsl, sum(kc_xssl) as xssl, "
        "case when sum(kc_sl)<>0 then round(sum(kc_sl*kc_cbj)*1.0/sum(kc_sl)+0.0005, 2) else 0 end as cbjj from jxc_kcsp");
    // The warehouse has to be tested before the grouping, inside the subquery. That text comes
    // ahead of the outer conditions, so its value is bound first.
    if (!allWarehouses(ckSn)) {
        sums += QStringLiteral(" where ck_sn=?");
        q.params << ckSn;
    }
    sums += QStringLiteral(" group by g_sn");
    // A null ghs_sn would fail any like test. Turned into an empty text it still matches the open
    // pattern of an empty ghsSn, so goods without a supplier code stay in the list.
    QString inner = QStringLiteral(
                        "select a.g_sn, a.g_name, b.kcsl, b.xssl, a.g_scjj, b.cbjj, a.g_sj, a.g_sj*b.kcsl as xszje, a.dw_name, "
                        "a.gg_name, a.color_name, a.g_sccs, a.g_jy, a.g_bz, a.g_zdkc, a.g_kc, a.g_pjjj, a.gc_sn, a.ghs_sn "
                        "from jxc_goods a join (")
                    + sums + QStringLiteral(") b on b.g_sn=a.g_sn where a.g_sn<>? and coalesce(a.ghs_sn,'') like ? escape '\\'");
    q.params << kPseudoGoods << likePrefix(ghsSn);
    // An operator cannot be bound, so only these four may enter the SQL text: ">=" with 10 adds "
    // and b.kcsl>=?" and binds 10. With anything else there is no quantity test, and the quantity
    // must not be bound either.
    static const QSet<QString> comparisons = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    if (comparisons.contains(comparison)) {
        inner += QStringLiteral(" and b.kcsl") + comparison + QStringLiteral("?");
        q.params << quantity;
    }
    // The null column holds the place of kczsl, so every column keeps the index it has in
    // kccxStockQuery and the footer positions stay valid.
    q.select = QStringLiteral(
                   "select g_sn, g_name, kcsl, null as kczsl, xssl, g_scjj, cbjj, g_sj, xszje, cbjj*kcsl as kczje, dw_name, gg_name, "
                   "color_name, g_sccs, g_jy, g_bz, g_zdkc, g_kc, g_pjjj, gc_sn, ghs_sn from (")
               + inner + QStringLiteral(") t");
    q.orderBy = QStringLiteral("g_sn");
    return q;
}

// The batches of a single goods, for one warehouse or for all. TF_Kccx_Pc lays its columns over
// this select list in the same order.
StockListQuery kccxGoodsBatchQuery(const QString& gSn, const QString& ckSn)
{
    StockListQuery q;
    q.select = QStringLiteral("select a.g_sn, b.g_name, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, a.t_jhrq, a.t_sl, a.id "
                              "from jxc_tkc a join jxc_goods b on b.g_sn=a.g_sn");
    q.where = QStringLiteral(" where a.g_sn=?");
    q.params << gSn;
    if (!allWarehouses(ckSn)) {
        q.where += QStringLiteral(" and a.ck_sn=?");
        q.params << ckSn;
    }
    // The batch recorded last comes first, going by the id and not by the purchase date.
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

namespace {

// One source of the card: its tables and the expressions of its row.
struct MovementSource {
    // Leads the sort of the card, so rows are grouped by kind of document. It need not be unique:
    // 13 stands on two sources.
    int xh;
    // Has to end in a where clause, because movementQuery appends its tests with "and".
    QString from;  // header h, lines l (or the header alone), joined
    // SQL expressions, pasted into the text and not bound. The spelling of two of them also steers
    // movementQuery: warehouse decides which alias gives the name, and goods decides whether the
    // row's id is the header's or the line's.
    QString date, number, note, party, in, out, price, amount, warehouse, handler, goods;
};

// The warehouses are left joined, so the name can be null; it is shown as an empty text then.
QString warehouseName(const QString& alias) { return QStringLiteral("coalesce(%1.ck_name,'')").arg(alias); }

// Gives the sixteen sources of the goods card, or only the first four, with the quantity in the
// line's own unit, when lineUnits is set. Each source fills either in or out and puts 0 in the
// other, so a row moves stock in one direction.
std::vector<MovementSource> movementSources(bool lineUnits)
{
    // Picks the quantity column for the four sources that have two of them: a purchase line gives
    // jh_sl with lineUnits and jh_zsl without.
    const auto q = [lineUnits](const QString& base, const QString& whole) { return lineUnits ? base : whole; };
    const QString user = QStringLiteral(" left join jxc_user u on u.u_sn=h.u_sn");
    const QString ck = QStringLiteral(" left join jxc_ckxx c on c.ck_sn=h.ck_sn");
    // In SQL, joining a null with || makes the whole text null, so each name is wrapped in
    // coalesce. The aliases o and i come from inOut, which any source using this note has to join.
    const QString transfer = QStringLiteral("'从(' || coalesce(o.ck_name,'') || ')调拨到(' || coalesce(i.ck_name,'') || ')'");
    const QString move = QStringLiteral("'从(' || coalesce(o.ck_name,'') || ')转移到(' || coalesce(i.ck_name,'') || ')'");
    const QString inOut = QStringLiteral(" left join jxc_ckxx o on o.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in");
    const QString uName = QStringLiteral("coalesce(u.u_name,'')");
    std::vector<MovementSource> s = {
        {1, QStringLiteral("jxc_jhd h join jxc_jhsp l on l.j_sn=h.j_sn left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn") + ck + user
                + QStringLiteral(" where h.j_status=1"),
         QStringLiteral("h.j_jhrq"), QStringLiteral("h.j_sn"), QStringLiteral("'进货入库'"), QStringLiteral("coalesce(p.ghs_name,'')"),
         q(QStringLiteral("l.jh_sl"), QStringLiteral("l.jh_zsl")), QStringLiteral("0"), QStringLiteral("l.jh_dj"),
         QStringLiteral("l.jh_zje"), QStringLiteral("h.ck_sn"), uName, QStringLiteral("l.g_sn")},
        {2, QStringLiteral("jxc_thd h join jxc_thsp l on l.gl_djh=h.gl_djh left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn") + ck + user
                + QStringLiteral(" where h.th_status=1"),
         QStringLiteral("h.th_thrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'退货出库'"), QStringLiteral("coalesce(p.ghs_name,'')"),
         QStringLiteral("0"), q(QStringLiteral("l.th_sl"), QStringLiteral("l.th_zsl")), QStringLiteral("l.th_dj"),
         QStringLiteral("l.th_zje"), QStringLiteral("h.ck_sn"), uName, QStringLiteral("l.g_sn")},
        {3, QStringLiteral("jxc_lsxsd h join jxc_lsxssp l on l.gl_djh=h.gl_djh left join jxc_khxx p on p.kh_sn=h.kh_sn") + ck + user
                + QStringLiteral(" where h.ls_status=1"),
         QStringLiteral("h.ls_xsrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'销售出库'"), QStringLiteral("coalesce(p.kh_name,'')"),
         QStringLiteral("0"), q(QStringLiteral("l.ls_sl"), QStringLiteral("l.ls_zsl")), QStringLiteral("l.ls_dj"),
         QStringLiteral("l.ls_zje"), QStringLiteral("h.ck_sn"), uName, QStringLiteral("l.g_sn")},
        {4, QStringLiteral("jxc_xsthd h join jxc_xsthsp l on l.gl_djh=h.gl_djh left join jxc_khxx p on p.kh_sn=h.kh_sn") + ck + user
                + QStringLiteral(" where h.th_status=1"),
         QStringLiteral("h.th_xsrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'退货入库'"), QStringLiteral("coalesce(p.kh_name,'')"),
         q(QStringLiteral("l.th_sl"), QStringLiteral("l.th_zsl")), QStringLiteral("0"), QStringLiteral("l.th_dj"),
         QStringLiteral("l.th_zje"), QStringLiteral("h.ck_sn"), uName, QStringLiteral("l.g_sn")},
    };
    // The kinds that follow have one quantity column each and take no part in the line unit form.
    if (lineUnits)
        return s;
    // Used by two sources: a transfer line of 20 gives one row with 20 out of ck_out and one with
    // 20 into ck_in. Filtered by one of the two warehouses, only that side's row remains.
    const QString dbFrom = QStringLiteral("jxc_kcdbd h join jxc_dbsp l on l.gl_djh=h.gl_djh") + inOut + user
                           + QStringLiteral(" where h.db_status=1");
    const QString bhFrom = QStringLiteral("jxc_bhgd h join jxc_bhgyp l on l.gl_djh=h.gl_djh left join jxc_ghsxx p on p.ghs_sn=h.ghs_sn")
                           + inOut + QStringLiteral(" where h.t_status=1");
    // The goods being split stands on the header, so the lines are not joined here; joined, its
    // quantity would come once per line. The amount is computed as cf_sl*cf_cbj from the header
    // itself.
    const QString cfHead = QStringLiteral("jxc_cfd h left join jxc_ckxx c on c.ck_sn=h.ck_sn") + user + QStringLiteral(" where h.cf_status=1");
    // The goods gained by the split stand on the lines, each with a warehouse of its own, so the
    // name is joined through l.ck_sn and not through the header.
    const QString cfLine = QStringLiteral("jxc_cfd h join jxc_cfsp l on l.gl_djh=h.gl_djh left join jxc_ckxx c on c.ck_sn=l.ck_sn") + user
                           + QStringLiteral(" where h.cf_status=1");
    // The mirror image of a split: the header holds the goods that is gained, and the lines in
    // kbLine the goods used up.
    const QString kbHead = QStringLiteral("jxc_kbd h left join jxc_ckxx c on c.ck_sn=h.ck_sn") + user + QStringLiteral(" where h.kb_status=1");
    const QString kbLine = QStringLiteral("jxc_kbd h join jxc_kbsp l on l.gl_djh=h.gl_djh left join jxc_ckxx c on c.ck_sn=l.ck_sn") + user
                           + QStringLiteral(" where h.kb_status=1");
    // A document that changes stock on two sides has two entries, one for each direction: 5 and 6,
    // 9 and 10, 11 and 12, and the moves 13 and 14.
    std::vector<MovementSource> more = {
        {5, dbFrom, QStringLiteral("h.db_dbrq"), QStringLiteral("h.gl_djh"), transfer, QStringLiteral("''"), QStringLiteral("0"),
         QStringLiteral("l.db_zsl"), QStringLiteral("l.db_dj"), QStringLiteral("l.db_zje"), QStringLiteral("h.ck_out"), uName,
         QStringLiteral("l.g_sn")},
        {6, dbFrom, QStringLiteral("h.db_dbrq"), QStringLiteral("h.gl_djh"), transfer, QStringLiteral("''"), QStringLiteral("l.db_zsl"),
         QStringLiteral("0"), QStringLiteral("l.db_dj"), QStringLiteral("l.db_zje"), QStringLiteral("h.ck_in"), uName,
         QStringLiteral("l.g_sn")},
        {7, QStringLiteral("jxc_bsd h join jxc_bssp l on l.gl_djh=h.gl_djh") + ck + user + QStringLiteral(" where h.bs_status=1"),
         QStringLiteral("h.bs_bsrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'报损:' || coalesce(h.bs_note,'')"), QStringLiteral("''"),
         QStringLiteral("0"), QStringLiteral("l.bs_sl"), QStringLiteral("l.bs_dj"), QStringLiteral("l.bs_zje"), QStringLiteral("h.ck_sn"),
         uName, QStringLiteral("l.g_sn")},
        {8, QStringLiteral("jxc_byd h join jxc_bysp l on l.gl_djh=h.gl_djh") + ck + user + QStringLiteral(" where h.by_status=1"),
         QStringLiteral("h.by_byrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'报溢:' || coalesce(h.by_note,'')"), QStringLiteral("''"),
         QStringLiteral("l.by_sl"), QStringLiteral("0"), QStringLiteral("l.by_dj"), QStringLiteral("l.by_zje"), QStringLiteral("h.ck_sn"),
         uName, QStringLiteral("l.g_sn")},
        {9, cfHead, QStringLiteral("h.cf_cfrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'拆分减少'"), QStringLiteral("''"),
         QStringLiteral("0"), QStringLiteral("h.cf_sl"), QStringLiteral("h.cf_cbj"), QStringLiteral("h.cf_sl*h.cf_cbj"),
         QStringLiteral("h.ck_sn"), uName, QStringLiteral("h.g_sn")},
        {10, cfLine, QStringLiteral("h.cf_cfrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'拆分增加'"), QStringLiteral("''"),
         QStringLiteral("l.cf_sl"), QStringLiteral("0"), QStringLiteral("l.cf_dj"), QStringLiteral("l.cf_zje"), QStringLiteral("l.ck_sn"),
         uName, QStringLiteral("l.g_sn")},
        {11, kbHead, QStringLiteral("h.kb_kbrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'捆绑增加'"), QStringLiteral("''"),
         QStringLiteral("h.kb_sl"), QStringLiteral("0"), QStringLiteral("h.kb_cbj"), QStringLiteral("h.kb_sl*h.kb_cbj"),
         QStringLiteral("h.ck_sn"), uName, QStringLiteral("h.g_sn")},
        {12, kbLine, QStringLiteral("h.kb_kbrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'捆绑减少'"), QStringLiteral("''"),
         QStringLiteral("0"), QStringLiteral("l.kb_sl"), QStringLiteral("l.kb_dj"), QStringLiteral("l.kb_zje"), QStringLiteral("l.ck_sn"),
         uName, QStringLiteral("l.g_sn")},
        {13, bhFrom, QStringLiteral("h.t_rq"), QStringLiteral("h.gl_djh"), move, QStringLiteral("coalesce(p.ghs_name,'')"),
         QStringLiteral("0"), QStringLiteral("l.t_sl"), QStringLiteral("l.t_dj"), QStringLiteral("l.t_zje"), QStringLiteral("h.ck_out"),
         QStringLiteral("coalesce(h.t_tjr,'')"), QStringLiteral("l.g_sn")},
        {14, bhFrom, QStringLiteral("h.t_rq"), QStringLiteral("h.gl_djh"), move, QStringLiteral("coalesce(p.ghs_name,'')"),
         QStringLiteral("l.t_sl"), QStringLiteral("0"), QStringLiteral("l.t_dj"), QStringLiteral("l.t_zje"), QStringLiteral("h.ck_in"),
         QStringLiteral("coalesce(h.t_tjr,'')"), QStringLiteral("l.g_sn")},
        {15, QStringLiteral("jxc_xhd h join jxc_xhsp l on l.gl_djh=h.gl_djh") + ck + QStringLiteral(" where h.t_status=1"),
         QStringLiteral("h.t_rq"), QStringLiteral("h.gl_djh"), QStringLiteral("'药品销毁'"), QStringLiteral("''"), QStringLiteral("0"),
         QStringLiteral("l.t_sl"), QStringLiteral("l.t_dj"), QStringLiteral("l.t_zje"), QStringLiteral("h.ck_sn"),
         QStringLiteral("coalesce(h.t_zxr,'')"), QStringLiteral("l.g_sn")},
        // A points exchange has no approval: it counts once recorded.
        {13, QStringLiteral("jxc_dhd h join jxc_dhzp l on l.gl_djh=h.gl_djh left join jxc_hyxx p on p.hy_sn=h.hy_sn") + ck
                 + QStringLiteral(" where 1=1"),
         QStringLiteral("h.dh_dhrq"), QStringLiteral("h.gl_djh"), QStringLiteral("'积分兑换'"), QStringLiteral("coalesce(p.hy_name,'')"),
         QStringLiteral("0"), QStringLiteral("l.dh_sl"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("h.ck_sn"),
         QStringLiteral("''"), QStringLiteral("l.g_sn")},
    };
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

// Each source filtered on its own (goods, dates, warehouse), so each reads the goods' lines by
// index; UNION ALL keeps two equal lines of one document as two rows.
StockListQuery movementQuery(bool lineUnits, const QString& gSn, const QString& fromDate, const QString& toDate, const QString& ckSn,
                             const QString& numberPart = {})
{
    StockListQuery out;
    QStringList selects;
    // Makes the last day count in full, so toDate has to be a bare day. fromDate is bound as it is
    // and starts at the beginning of its day.
    const QString to = toDate + QStringLiteral(" 23:59:59");
    for (const MovementSource& s : movementSources(lineUnits)) {
        // The row's own warehouse name: the side's, for transfers and moves.
        QString ckName = s.warehouse == QLatin1String("h.ck_out")  ? warehouseName(QStringLiteral("o"))
                         : s.warehouse == QLatin1String("h.ck_in") ? warehouseName(QStringLiteral("i"))
                                                                   : warehouseName(QStringLiteral("c"));
        // Sources that read the header alone have no alias l, so their row id has to be the
        // header's. Their goods expression begins with "h." and tells them apart.
        const QString id = s.goods.startsWith(QLatin1String("h.")) ? QStringLiteral("h.id") : QStringLiteral("l.id");
        // Two templates, each numbered from %1 and filled on its own before + joins them. Every
        // source must give the same fifteen columns in the same order, because a union matches
        // columns by position.
        QString sql = QStringLiteral("select %1 as id, %2 as rq, %3 as djh, %4 as dnote, %5 as ghskh, %6 as rksl, %7 as cksl, "
                                     "%8 as dj, %9 as zje, ")
                          .arg(id, s.date, s.number, s.note, s.party, s.in, s.out, s.price, s.amount)
                      + QStringLiteral("%1 as ck_sn, %2 as ck_name, %3 as u_name, coalesce(h.a_name,'') as a_name, %4 as g_sn, %5 as xh from ")
                            .arg(s.warehouse, ckName, s.handler, s.goods)
                            .arg(s.xh)
                      + s.from + QStringLiteral(" and %1=? and %2>=? and %2<=?").arg(s.goods, s.date);
        // Each source adds its own three values, and a fourth when a warehouse is chosen, in the
        // order of its tests. Sixteen sources thus bind 48 values, or 64 with a warehouse; with
        // lineUnits it is 12 or 16.
        out.params << gSn << fromDate << to;
        if (!allWarehouses(ckSn)) {
            // Compares the warehouse of the row's own side, so a transfer's outgoing row is tested
            // on ck_out and its incoming row on ck_in.
            sql += QStringLiteral(" and %1=?").arg(s.warehouse);
            out.params << ckSn;
        }
        selects << sql;
    }
    // Wrapped as one table so that the number test and the sort apply to the whole union and can
    // use the shared column names.
    out.select = QStringLiteral("select id, rq, djh, dnote, ghskh, rksl, cksl, dj, zje, ck_sn, ck_name, u_name, a_name, g_sn, xh from (")
                 + selects.join(QStringLiteral(" union all ")) + QStringLiteral(") m");
    // Stands after the union in the text, so its value is bound after those of all sources. Both
    // sides are upper-cased, which makes the match ignore the case of letters.
    if (!numberPart.isEmpty()) {
        out.where = QStringLiteral(" where upper(djh) like ? escape '\\'");
        out.params << likeContains(numberPart.toUpper());
    }
    // Runs by kind of document first and by date only within a kind. The id settles the order of
    // lines that agree in everything before it.
    out.orderBy = QStringLiteral("xh, rq, djh, ck_sn, id");
    return out;
}

}  // namespace

StockListQuery kccxMovementQuery(const QString& gSn, const QString& fromDate, const QString& toDate, const QString& ckSn,
                                 const QString& numberPart)
{
    return movementQuery(false, gSn, fromDate, toDate, ckSn, numberPart);
}

// The goods' stock row by row, one for each warehouse, with no test for zero stock, so warehouses
// that hold none are listed too.
StockListQuery kccxMovementStockQuery(const QString& gSn)
{
    StockListQuery q;
    q.select = QStringLiteral("select a.g_sn, a.g_name, b.ck_name, c.kc_sl, a.dw_name, a.gg_name, a.color_name, c.ck_sn from jxc_kcsp c "
                              "join jxc_goods a on a.g_sn=c.g_sn join jxc_ckxx b on b.ck_sn=c.ck_sn");
    q.where = QStringLiteral(" where c.g_sn=?");
    q.params << gSn;
    // Both conditions have to hold: with the setting on, any role but 100001 sees only the
    // warehouses whose ck_asn contains adminSn. Otherwise all of the goods' warehouses are shown.
    if (csCgyh == QLatin1String("1") && roleSn != QLatin1String("100001")) {
        q.where += QStringLiteral(" and b.ck_asn like ? escape '\\'");
        q.params << likeContains(adminSn);
    }
    q.orderBy = QStringLiteral("c.ck_sn");
    return q;
}

// Expects just the two letters, in either case. A whole document number is not in the set and
// gives false.
bool kccxCardPreviews(const QString& prefix)
{
    static const QSet<QString> kPreviewed = {QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("CJ"),
                                             QStringLiteral("CT"), QStringLiteral("DB"), QStringLiteral("BS"),
                                             QStringLiteral("BY"), QStringLiteral("CF"), QStringLiteral("KB")};
    return kPreviewed.contains(prefix.toUpper());
}

// Lists goods strictly below their minimum: with g_zdkc at 10, a stock of 9 is listed and 10 is
// not. Over all warehouses the goods row's own g_kc is compared; for one warehouse it is kc_sl of
// the stock row. The lowest stock comes first.
StockListQuery kcbjAlarmQuery(const QString& ckSn, const QString& key)
{
    StockListQuery q;
    QVariantList params;
    const QString k = filterStr(key.trimmed()).toUpper();
    // Built once for both branches, with its values held in params until the branch knows what
    // stands before them.
    const QString keyTest = k.isEmpty() ? QString()
                                        : QStringLiteral(" and ")
                                              + containsAnyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"),
                                                                      QStringLiteral("a.g_jm")},
                                                                     k, params);
    if (allWarehouses(ckSn)) {
        q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, a.color_name, a.g_zdkc, a.g_kc as kc, a.g_sccs "
                                  "from jxc_goods a");
        q.where = QStringLiteral(" where a.g_kc<a.g_zdkc") + keyTest;
        q.params = params;
        q.orderBy = QStringLiteral("kc, a.g_sn");
    } else {
        q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, a.color_name, a.g_zdkc, b.kc_sl as kc, a.g_sccs "
                                  "from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn");
        q.where = QStringLiteral(" where b.kc_sl<a.g_zdkc and b.ck_sn=?") + keyTest;
        // The warehouse's ? comes ahead of the key test in the text, so its value is put in front
        // of the key's values.
        q.params = QVariantList{ckSn} + params;
        q.orderBy = QStringLiteral("kc, a.g_sn");
    }
    return q;
}

// The line unit form of the goods card: purchases, sales and the returns of both, without a filter
// on the document number.
StockListQuery kcbjHistoryQuery(const QString& gSn, const QString& fromDate, const QString& toDate, const QString& ckSn)
{
    return movementQuery(true, gSn, fromDate, toDate, ckSn);
}

// Writes one minimum per goods, and kcbjAlarmQuery holds it against the stock of a single
// warehouse as well. A minimum of 0 leaves only negative stock to be reported.
void setMinimumStock(const QString& gSn, int minimum)
{
    execSql(QStringLiteral("update jxc_goods set g_zdkc=? where g_sn=?"), {minimum, gSn});
}

// One row per stock row, since the cost is kept per goods and warehouse. The row's id and ck_sn
// are selected along with it, so a row can be told from the same goods in another warehouse.
StockListQuery spjjxgQuery(const QString& ckSn, const QString& key, bool zeroOnly)
{
    StockListQuery q;
    q.select = QStringLiteral("select a.id, a.g_sn, b.g_name, b.gg_name, b.dw_name, c.ck_name, a.kc_cbj, a.kc_sl, a.kc_xssl, a.ck_sn "
                              "from jxc_kcsp a join jxc_goods b on b.g_sn=a.g_sn join jxc_ckxx c on c.ck_sn=a.ck_sn");
    q.where = QStringLiteral(" where b.g_jy=0 and b.g_sn<>?");
    q.params << kPseudoGoods;
    q.where += keyCondition(key, {QStringLiteral("b.g_sn"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_name")}, q.params);
    if (!allWarehouses(ckSn)) {
        q.where += QStringLiteral(" and a.ck_sn=?");
        q.params << ckSn;
    }
    // Only a cost of exactly 0 passes; a null cost does not equal 0 and is left out.
    if (zeroOnly)
        q.where += QStringLiteral(" and a.kc_cbj=0");
    q.orderBy = QStringLiteral("a.g_sn, a.ck_sn");
    return q;
}

StockListQuery spcxGoodsQuery(const QString& classSn, const QString& key)
{
    StockListQuery q;
    q.select = QStringLiteral("select a.g_sn, a.g_name, b.gc_name, a.dw_name, a.gg_name, a.g_bzq, a.g_zdkc, a.g_jy, a.g_tjsp, a.g_jj, "
                              "a.g_sj, a.g_jm, a.g_sptm, a.g_clxs, a.g_sccs, a.g_bz, a.id from jxc_goods a "
                              "join jxc_goodsclass b on b.gc_sn=a.gc_sn");
    q.where = QStringLiteral(" where a.g_sn<>?");
    q.params << kPseudoGoods;
    // The key and the class exclude each other: a typed key searches all classes, and the class
    // counts only while the key is blank.
    if (!key.trimmed().isEmpty())
        q.where += keyCondition(key, {QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"), QStringLiteral("a.g_sn")}, q.params);
    else
        q.where += classCondition(QStringLiteral("a.gc_sn"), classSn, q.params);
    q.orderBy = QStringLiteral("a.id");
    return q;
}
