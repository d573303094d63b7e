#include "statistics/jxctjrules.h"

#include <QStringList>

#include "core/db/basketrows.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgerdate.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"
#include "statistics/statpattern.h"

namespace {

// The summary's side of a row: 1 in, 0 out, each counted with the size of its quantity and amount.
// The stocktake moves both ways, its difference signed, so it falls to the signed kinds of the
// last branch. One switch on the kind per row costs less than testing lists of kinds per side.
const QString kSummaryIn = QStringLiteral(
    "case gl_flag when 'xs' then (case when gl_sl<0 then 1 else 0 end) when 'xt' then 1 when 'cj' then 1 when 'ct' then 0 "
    "when 'qc' then 1 when 'by' then 1 when 'bs' then 0 when 'dh' then 0 when 'xh' then 0 when 'lt' then 1 when 'sc' then 1 "
    "when 'jg' then 1 when 'ws' then 1 when 'ly' then 0 when 'st' then 0 when 'pl' then 0 when 'wp' then 0 when 'wt' then 0 "
    "when 'bf' then 0 else (case when gl_sl>0 then 1 else 0 end) end");
const QString kSummaryKinds = QStringLiteral(
    "gl_flag in ('xs','xt','cj','ct','qc','by','bs','dh','xh','db','cf','kb','bh','pd','lt','sc','jg','ws','ly','st','pl','wp','wt','bf')");

// The detail's kinds of one side whatever the sign, in the order of their frequency: the flag,
// whether it is in, whether its amount is gl_je (else gl_zje), and whether quantity and amount
// show negated. The kinds that move both ways show their side by the sign of the quantity.
struct DetailKind {
    const char* flag;
    bool in, byJe, negated;
};
const DetailKind kDetailKinds[] = {{"xs", false, true, false}, {"xt", true, true, true},   {"cj", true, true, false},
                                   {"ct", false, true, true},  {"qc", true, false, false}, {"by", true, false, false},
                                   {"bs", false, false, true}, {"dh", false, true, false}, {"xh", false, true, false}};

enum class Shown { Quantity, Price, Amount };

// A column of the detail's in or out side: the row's figure there, 0 on the other side.
QString sideColumn(Shown what, bool inSide)
{
    auto figure = [what](bool byJe, bool negated) {
        const QString v = what == Shown::Quantity ? QStringLiteral("c.gl_sl")
                          : what == Shown::Price  ? QStringLiteral("c.gl_dj")
                          : byJe                  ? QStringLiteral("c.gl_je")
                                                  : QStringLiteral("c.gl_zje");
        return negated && what != Shown::Price ? QStringLiteral("-") + v : v;
    };
    QString sql = QStringLiteral("case c.gl_flag");
    for (const DetailKind& k : kDetailKinds)
        sql += QStringLiteral(" when '") + QLatin1String(k.flag) + QStringLiteral("' then ")
               + (k.in == inSide ? figure(k.byJe, k.negated) : QStringLiteral("0"));
    // Both ways: in when positive, out with the size of a negative quantity.
    sql += inSide ? QStringLiteral(" else (case when c.gl_sl>0 then ") + figure(false, false) + QStringLiteral(" else 0 end) end")
                  : QStringLiteral(" else (case when c.gl_sl>0 then 0 else ") + figure(false, true) + QStringLiteral(" end) end");
    return sql;
}

const QString kDetailRows = QStringLiteral(
    "c.gl_flag in ('xs','xt','cj','ct','bs','by','dh','xh','qc','db','cf','kb','bh','pd') "
    "and (c.gl_sl<>0 or c.gl_flag in ('xs','xt','cj','ct','bs','by','dh','xh'))");

QString goodsKey(const QString& alias, const MovementFilter& f, QVariantList& params)
{
    return containsAnyCondition({alias + QStringLiteral("g_sn"), alias + QStringLiteral("g_jm"), alias + QStringLiteral("g_name"),
                                 alias + QStringLiteral("gg_name")},
                                statKey(f.goodsKey), params);
}

QString warehouse(const QString& column, const MovementFilter& f, QVariantList& params)
{
    return f.warehouseSn == QStringLiteral("-1") ? QString() : equalsCondition(column, f.warehouseSn, params);
}

QString endOf(const QDate& d) { return statDate(d) + QStringLiteral(" 23:59:59"); }

bool allGoods(const MovementFilter& f) { return statKey(f.goodsKey).isEmpty() && f.classSn.isEmpty(); }

// The operator's work rows at this station, as every basket's: two stations under one login each
// keep their summary.
QString ownRows(const QString& alias, const QString& op, QVariantList& params)
{
    params << op << stationMark();
    return basketRows(alias);
}

// In and out of every goods in one pass, into one work row per goods. The pass reads the whole
// period, which PostgreSQL shares among its workers only when the select fills a table of its own.
void insertMovements(const MovementFilter& f, const QString& op)
{
    QVariantList p{op, stationMark()};
    QStringList c{kSummaryKinds, QStringLiteral("g_sn<>'00000000'")};
    // Over a long period the goods index carrying quantity and amount is read in goods order,
    // already grouped, rather than each row fetched through the date index.
    c << periodCondition(ledgerDateColumn(QStringLiteral("gl_kdrq"), f.from, f.to), f.from, f.to, p) << goodsKey(QString(), f, p)
      << warehouse(QStringLiteral("ck_sn"), f, p);
    const auto steps = SqlDialect::insertSelectStatements(
        SqlDialect::engineOf(dm()->ADOConn()),
        QStringLiteral("jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name,a_station)"),
        // A side's sum skips the other side's rows rather than adding them times 0: half the
        // decimal arithmetic of a pass over every row.
        QStringLiteral("select g_sn,0 as hz_kc,0 as hz_kczje,coalesce(sum(case when k=1 then abs(gl_sl) end),0) as hz_rksl,"
                       "coalesce(sum(case when k=1 then abs(gl_je) end),0) as hz_rkzje,coalesce(sum(case when k=0 then abs(gl_sl) end),0) as hz_cksl,"
                       "coalesce(sum(case when k=0 then abs(gl_je) end),0) as hz_ckzje,0 as hz_glkc,0 as hz_glkczje,"
                       "? as a_name,cast(? as integer) as a_station from (select g_sn,gl_sl,gl_je,")
            + kSummaryIn + QStringLiteral(" as k from jxc_goodslist where ") + joinConditions(c) + QStringLiteral(") x group by g_sn"),
        p);
    for (const SqlDialect::BoundStatement& s : steps)
        execSql(s.sql, s.params);
}

// The opening and closing balance of every goods, summed over its warehouses, as one work row:
// each the balance of the last row of a goods and warehouse (the latest date, and on it the
// greatest id), the closing one among the rows up to the period's end (from its start when only
// the period counts), the opening one among the rows before the start (only of goods moved in the
// period when only the period counts). Both are sought for each pair in one pass.
void insertBalances(const MovementFilter& f, const QString& op)
{
    const QString start = statDate(f.from);
    const QString end = endOf(f.to);
    QVariantList p{op, stationMark()};
    QString pairs;
    if (f.periodOnly) {
        // Under 统计本期 only goods moved in the period have balances: those the in/out pass gave a
        // work row, each sought in every warehouse rather than every goods.
        QStringList c{ownRows(QStringLiteral("h."), op, p)};
        c << warehouse(QStringLiteral("w.ck_sn"), f, p);
        pairs = QStringLiteral("select h.g_sn,w.ck_sn from jxc_jxchz h, jxc_ckxx w where ") + joinConditions(c);
    } else if (statKey(f.goodsKey).isEmpty()) {
        // Every goods in every warehouse, each sought at the end of its stretch of the
        // goods-and-warehouse index: a few seeks a pair instead of a walk of the whole index. A
        // warehouse with ledger rows is never deleted, and only listed goods are shown.
        QStringList c{QStringLiteral("g.g_sn<>'00000000'")};
        c << warehouse(QStringLiteral("w.ck_sn"), f, p);
        pairs = QStringLiteral("select g.g_sn,w.ck_sn from jxc_goods g, jxc_ckxx w where ") + joinConditions(c);
    } else {
        // The key is sought in the rows' own copies of the goods' names, so the pairs come from them.
        QStringList c{QStringLiteral("g_sn<>'00000000'"), ledgerDateColumnUnindexed(QStringLiteral("gl_kdrq")) + QStringLiteral("<=?")};
        p << end;
        c << goodsKey(QString(), f, p) << warehouse(QStringLiteral("ck_sn"), f, p);
        pairs = QStringLiteral("select g_sn,ck_sn from jxc_goodslist where ") + joinConditions(c) + QStringLiteral(" group by g_sn,ck_sn");
    }
    const QString pair = QStringLiteral("b.g_sn=s.g_sn and b.ck_sn=s.ck_sn");
    // A period that starts before the ledger's first row (the first year, or "from the start")
    // has no opening balance anywhere: one probe of the date index spares a seek per pair.
    const bool opened = getSqlVariant(QStringLiteral("select 1 from jxc_goodslist where gl_kdrq<? limit 1"), {start}).isValid();
    const QString opening = pair + QStringLiteral(" and b.gl_kdrq<?");
    if (opened)
        p << start;
    QString closing = pair + QStringLiteral(" and b.gl_kdrq<=?");
    p << end;
    if (f.periodOnly) {
        closing += QStringLiteral(" and b.gl_kdrq>=?");
        p << start;
    }
    const SqlEngine engine = SqlDialect::engineOf(dm()->ADOConn());
    const QString order = QStringLiteral("b.gl_kdrq desc, b.id desc");
    const QString table = QStringLiteral("jxc_goodslist");
    execSql(QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name,a_station) "
                           "select s.g_sn,")
                + (opened ? QStringLiteral("sum(o.gl_kc),sum(o.gl_kczje)") : QStringLiteral("0,0"))
                + QStringLiteral(",0,0,0,0,sum(c.gl_kc),sum(c.gl_kczje),?,? from (") + pairs + QStringLiteral(") s")
                + (opened ? SqlDialect::firstRowJoin(engine, table, QStringLiteral("o"), opening, order) : QString())
                + SqlDialect::firstRowJoin(engine, table, QStringLiteral("c"), closing, order)
                + (opened ? QStringLiteral(" where o.id is not null or c.id is not null") : QStringLiteral(" where c.id is not null"))
                + QStringLiteral(" group by s.g_sn"),
            p);
}

// The goods condition and the ledger's conditions of the detail, in the order of their values.
QString detailConditions(const MovementFilter& f, const QString& dateColumn, QVariantList& params)
{
    QStringList c{kDetailRows};
    c << periodCondition(dateColumn, f.from, f.to, params);
    c << warehouse(QStringLiteral("c.ck_sn"), f, params);
    return joinConditions(c);
}

QString detailGoods(const MovementFilter& f, QVariantList& params)
{
    QStringList c{QStringLiteral("a.gc_sn=m.gc_sn"), QStringLiteral("a.g_jy=0")};
    c << goodsKey(QStringLiteral("a."), f, params);
    c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Equals, params);
    return joinConditions(c);
}

}  // namespace

PagedSelect movementDetailQuery(const MovementFilter& f)
{
    PagedSelect q;
    const QString dnote = QStringLiteral(
        "case c.gl_flag when 'qc' then '期初数' when 'cj' then '采购入库单' when 'ct' then '采购退货单' when 'xs' then '商品销售单' "
        "when 'xt' then '顾客退货单' when 'pd' then '库存盘点单' when 'bs' then '商品报损' when 'by' then '商品报溢' "
        "when 'dh' then '积分换赠品' when 'xh' then '药品销毁单' "
        "when 'db' then (case when c.gl_sl>0 then '库存调拨入库' else '库存调拨出库' end) "
        "when 'cf' then (case when c.gl_sl>0 then '拆分入库' else '被拆分出库' end) "
        "when 'kb' then (case when c.gl_sl>0 then '捆绑入库' else '被捆绑出库' end) "
        "else (case when c.gl_sl>0 then '不合格药品入库' else '不合格药品出库' end) end");
    // All goods over a long period: the rows are read in the list's own order from the
    // warehouse-name index, so the first page needs no sort of the period; a goods key or a class
    // picks few goods, whose rows their own index finds.
    const bool ordered = allGoods(f);
    const QString goods = detailGoods(f, q.params);
    const QString rows =
        detailConditions(f, ordered ? ledgerDateColumn(QStringLiteral("c.gl_kdrq"), f.from, f.to) : QStringLiteral("c.gl_kdrq"), q.params);
    q.select = QStringLiteral("select * from (select c.gl_djh,c.gl_kdrq,c.ghs_name,c.g_sn,c.g_name,m.gc_name,a.dw_name,a.gg_name,")
               + dnote + QStringLiteral(" as dnote,c.ck_name,c.gl_sqsl,c.gl_sqje,") + sideColumn(Shown::Quantity, true)
               + QStringLiteral(" as rksl,") + sideColumn(Shown::Price, true) + QStringLiteral(" as rkdj,") + sideColumn(Shown::Amount, true)
               + QStringLiteral(" as rkje,") + sideColumn(Shown::Quantity, false) + QStringLiteral(" as cksl,")
               + sideColumn(Shown::Price, false) + QStringLiteral(" as ckdj,") + sideColumn(Shown::Amount, false)
               + QStringLiteral(" as ckje,c.gl_kc,c.gl_pjjj,c.gl_kczje,c.gl_chkrq,c.a_name,c.gl_checker,c.gl_note,a.color_name,c.gl_flag,c.id from ")
               // SQLite takes a cross join's left table as the outer loop; PostgreSQL orders it freely.
               + (ordered ? QStringLiteral("jxc_goodslist c cross join jxc_goods a cross join jxc_goodsclass m")
                          : QStringLiteral("jxc_goods a, jxc_goodsclass m, jxc_goodslist c"))
               + QStringLiteral(" where a.g_sn=c.g_sn and ") + goods + QStringLiteral(" and ") + rows + QStringLiteral(") t");
    q.orderBy = QStringLiteral("ck_name, g_sn, gl_kdrq, id");
    return q;
}

QString movementDetailSums(const MovementFilter& f)
{
    QVariantList params;
    // The same rows as movementDetailQuery and its values in the same order, the goods tested as a
    // set: the ledger is read once, each row tried against the set rather than fetching its goods.
    // With all goods the goods index is kept out of it; over a long period SQLite keeps the date index
    // out of it too, as it reads the rows whole in their own order faster than it fetches each one the index finds.
    return QStringLiteral("select c.gl_sqsl,c.gl_sqje,") + sideColumn(Shown::Quantity, true) + QStringLiteral(" as rksl,")
           + sideColumn(Shown::Amount, true) + QStringLiteral(" as rkje,") + sideColumn(Shown::Quantity, false) + QStringLiteral(" as cksl,")
           + sideColumn(Shown::Amount, false) + QStringLiteral(" as ckje from jxc_goodslist c where ")
           + (allGoods(f) ? SqlDialect::unindexedColumn(SqlDialect::engineOf(dm()->ADOConn()), QStringLiteral("c.g_sn")) : QStringLiteral("c.g_sn"))
           + QStringLiteral(" in (select a.g_sn from jxc_goods a, jxc_goodsclass m where ") + detailGoods(f, params) + QStringLiteral(") and ")
           + detailConditions(f, ledgerDateColumnSqliteUnindexed(QStringLiteral("c.gl_kdrq"), f.from, f.to), params);
}

void showMovementDetail(StatModel& model, const MovementFilter& f)
{
    // The first page comes straight off the list's index; the footer sums every row of the
    // period, so it follows on the side connection once the page shows.
    model.setSummaryDeferred(true);
    model.setSummarySelect(movementDetailSums(f));
    model.setQuery(movementDetailQuery(f));
}

void runMovementSummary(const MovementFilter& f, const QString& operatorName)
{
    runInTransaction([&] {
        QVariantList own;
        const QString rows = ownRows({}, operatorName, own);
        execSql(QStringLiteral("delete from jxc_jxchz where ") + rows, own);
        insertMovements(f, operatorName);
        insertBalances(f, operatorName);
    });
}

PagedSelect movementSummaryQuery(const MovementFilter& f, const QString& operatorName)
{
    PagedSelect q;
    const QString rows = ownRows({}, operatorName, q.params);
    QStringList c{QStringLiteral("t.g_sn=a.g_sn"), QStringLiteral("a.gc_sn=m.gc_sn"), QStringLiteral("a.g_jy=0")};
    c << goodsKey(QStringLiteral("a."), f, q.params);
    c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Equals, q.params);
    q.select = QStringLiteral("select a.g_sn as g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,m.gc_name,t.gl_kc,t.gl_kczje,t.rksl,t.rkzje,"
                              "t.cksl,t.ckzje,t.glkc,t.glkczje from (select g_sn,sum(hz_kc) as gl_kc,sum(hz_kczje) as gl_kczje,"
                              "sum(hz_rksl) as rksl,sum(hz_rkzje) as rkzje,sum(hz_cksl) as cksl,sum(hz_ckzje) as ckzje,"
                              "sum(hz_glkc) as glkc,sum(hz_glkczje) as glkczje from jxc_jxchz where ")
               + rows + QStringLiteral(" group by g_sn) t, jxc_goods a, jxc_goodsclass m");
    q.where = QStringLiteral(" where ") + joinConditions(c);
    q.orderBy = QStringLiteral("g_sn");
    return q;
}
