#include "statistics/jxctjrules.h"

#include <QStringList>

#include "core/db/dcomm.h"
#include "core/ledger/ledgerdate.h"
#include "statistics/statpattern.h"

namespace {

// Kinds that move both ways and show their side by the sign of the quantity. The stocktake is one
// of them: its difference is signed.
const QString kSigned = QStringLiteral("('db','cf','kb','bh','pd')");

// In and out of the summary, each counted with the size of its quantity and amount.
const QString kInRows = QStringLiteral(
    "(gl_flag in ('cj','xt','qc','by','lt','sc','jg','ws') or (gl_flag in ") + kSigned
    + QStringLiteral(" and gl_sl>0) or (gl_flag='xs' and gl_sl<0))");
const QString kOutRows = QStringLiteral(
    "(gl_flag in ('ct','bs','dh','xh','ly','st','pl','wp','wt','bf') or (gl_flag in ") + kSigned
    + QStringLiteral(" and gl_sl<0) or (gl_flag='xs' and gl_sl>0))");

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

void insertMovements(const MovementFilter& f, const QString& op, const QString& rows, bool in)
{
    QVariantList p{op};
    QStringList c{rows, QStringLiteral("g_sn<>'00000000'")};
    // Over a long period the goods index carrying quantity and amount is read in goods order,
    // already grouped, rather than each row fetched through the date index.
    c << periodCondition(ledgerDateColumn(QStringLiteral("gl_kdrq"), f.from, f.to), f.from, f.to, p) << goodsKey(QString(), f, p) << warehouse(QStringLiteral("ck_sn"), f, p);
    execSql(QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name) "
                           "select g_sn,0,0,")
                + (in ? QStringLiteral("sum(abs(gl_sl)),sum(abs(gl_je)),0,0,") : QStringLiteral("0,0,sum(abs(gl_sl)),sum(abs(gl_je)),"))
                + QStringLiteral("0,0,? from jxc_goodslist where ") + joinConditions(c) + QStringLiteral(" group by g_sn"),
            p);
}

// The balance of the last row of each goods and warehouse among the rows dated from `from` (when
// set) up to `upTo`: the latest date, and on it the greatest id.
void insertBalances(const MovementFilter& f, const QString& op, const QString& from, const QString& upTo, bool strictlyBefore,
                    bool closing, bool onlyWorked)
{
    QVariantList p{op};
    const QString upToTest = strictlyBefore ? QStringLiteral("<?") : QStringLiteral("<=?");
    QString pairs;
    if (statKey(f.goodsKey).isEmpty()) {
        // Every goods in every warehouse, each sought at the end of its stretch of the
        // goods-and-warehouse index: a few seeks a pair instead of a walk of the whole index. A
        // warehouse with ledger rows is never deleted, and only listed goods are shown.
        QStringList c{QStringLiteral("g.g_sn<>'00000000'")};
        c << warehouse(QStringLiteral("w.ck_sn"), f, p);
        if (onlyWorked) {
            c << QStringLiteral("g.g_sn in (select g_sn from jxc_jxchz where a_name=?)");
            p << op;
        }
        pairs = QStringLiteral("select g.g_sn,w.ck_sn from jxc_goods g, jxc_ckxx w where ") + joinConditions(c);
    } else {
        // The key is sought in the rows' own copies of the goods' names, so the pairs come from them.
        const QString day = from.isEmpty() ? QStringLiteral("(gl_kdrq||'')") : ledgerDateColumn(QStringLiteral("gl_kdrq"), f.from, f.to);
        QStringList c{QStringLiteral("g_sn<>'00000000'"), day + upToTest};
        p << upTo;
        if (!from.isEmpty()) {
            c << day + QStringLiteral(">=?");
            p << from;
        }
        c << goodsKey(QString(), f, p) << warehouse(QStringLiteral("ck_sn"), f, p);
        if (onlyWorked) {
            c << QStringLiteral("g_sn in (select g_sn from jxc_jxchz where a_name=?)");
            p << op;
        }
        pairs = QStringLiteral("select g_sn,ck_sn from jxc_goodslist where ") + joinConditions(c) + QStringLiteral(" group by g_sn,ck_sn");
    }
    QString last = QStringLiteral("select b.id from jxc_goodslist b where b.g_sn=s.g_sn and b.ck_sn=s.ck_sn and b.gl_kdrq") + upToTest;
    QVariantList lastParams{upTo};
    if (!from.isEmpty()) {
        last += QStringLiteral(" and b.gl_kdrq>=?");
        lastParams << from;
    }
    last += QStringLiteral(" order by b.gl_kdrq desc, b.id desc limit 1");
    // The last row's id is found per pair first and the row fetched by it after, so both engines
    // join on the id's index rather than test every ledger row against the subquery.
    execSql(QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name) "
                           "select l.g_sn,")
                + (closing ? QStringLiteral("0,0,0,0,0,0,l.gl_kc,l.gl_kczje,?") : QStringLiteral("l.gl_kc,l.gl_kczje,0,0,0,0,0,0,?"))
                + QStringLiteral(" from (select (") + last + QStringLiteral(") as lid from (") + pairs
                + QStringLiteral(") s) x, jxc_goodslist l where l.id=x.lid"),
            QVariantList{op} + lastParams + p.mid(1));
}

}  // namespace

PagedSelect movementDetailQuery(const MovementFilter& f)
{
    PagedSelect q;
    // The side of each row: in or out, and what it shows there.
    const QString in = QStringLiteral(
        "(c.gl_flag in ('qc','cj','xt','by') or (c.gl_flag in ('db','cf','kb','bh','pd') and c.gl_sl>0))");
    const QString byAmount = QStringLiteral("c.gl_flag in ('cj','ct','xs','xt','dh','xh')");
    const QString negated = QStringLiteral("c.gl_flag in ('ct','xt','bs') or (c.gl_flag in ('db','cf','kb','bh','pd') and c.gl_sl<0)");
    const QString qty = QStringLiteral("case when ") + negated + QStringLiteral(" then -c.gl_sl else c.gl_sl end");
    const QString amount = QStringLiteral("case when ") + byAmount + QStringLiteral(" then (case when ") + negated
                           + QStringLiteral(" then -c.gl_je else c.gl_je end) else (case when ") + negated
                           + QStringLiteral(" then -c.gl_zje else c.gl_zje end) end");
    const QString dnote = QStringLiteral(
        "case c.gl_flag when 'qc' then '期初数' when 'cj' then '采购入库单' when 'ct' then '采购退货单' when 'xs' then '商品销售单' "
        "when 'xt' then '顾客退货单' when 'pd' then '库存盘点单' when 'bs' then '商品报损' when 'by' then '商品报溢' "
        "when 'dh' then '积分换赠品' when 'xh' then '药品销毁单' "
        "when 'db' then (case when c.gl_sl>0 then '库存调拨入库' else '库存调拨出库' end) "
        "when 'cf' then (case when c.gl_sl>0 then '拆分入库' else '被拆分出库' end) "
        "when 'kb' then (case when c.gl_sl>0 then '捆绑入库' else '被捆绑出库' end) "
        "else (case when c.gl_sl>0 then '不合格药品入库' else '不合格药品出库' end) end");
    auto side = [&](const QString& value, bool inSide) {
        return QStringLiteral("case when ") + in + (inSide ? QStringLiteral(" then ") : QStringLiteral(" then 0 else ")) + value
               + (inSide ? QStringLiteral(" else 0 end") : QStringLiteral(" end"));
    };
    QStringList c{QStringLiteral("a.g_sn=c.g_sn"), QStringLiteral("a.gc_sn=m.gc_sn"), QStringLiteral("a.g_jy=0"),
                  QStringLiteral("(c.gl_flag in ('cj','ct','xs','xt','bs','by','dh','xh') or (c.gl_flag='qc' and c.gl_sl<>0) "
                                 "or (c.gl_flag in ('db','cf','kb','bh','pd') and c.gl_sl<>0))")};
    // Through the date index even over a year: rows are stored about in date order, so their
    // fetches stay near each other, where the goods index would scatter them.
    c << periodCondition(QStringLiteral("c.gl_kdrq"), f.from, f.to, q.params);
    c << warehouse(QStringLiteral("c.ck_sn"), f, q.params);
    c << goodsKey(QStringLiteral("a."), f, q.params);
    c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Equals, q.params);
    q.select = QStringLiteral("select * from (select c.gl_djh,c.gl_kdrq,c.ghs_name,c.g_sn,c.g_name,m.gc_name,a.dw_name,a.gg_name,")
               + dnote + QStringLiteral(" as dnote,c.ck_name,c.gl_sqsl,c.gl_sqje,") + side(qty, true) + QStringLiteral(" as rksl,")
               + side(QStringLiteral("c.gl_dj"), true) + QStringLiteral(" as rkdj,") + side(amount, true) + QStringLiteral(" as rkje,")
               + side(qty, false) + QStringLiteral(" as cksl,") + side(QStringLiteral("c.gl_dj"), false) + QStringLiteral(" as ckdj,")
               + side(amount, false)
               + QStringLiteral(" as ckje,c.gl_kc,c.gl_pjjj,c.gl_kczje,c.gl_chkrq,c.a_name,c.gl_checker,c.gl_note,a.color_name,"
                                "c.gl_flag,c.id from jxc_goods a, jxc_goodsclass m, jxc_goodslist c where ")
               + joinConditions(c) + QStringLiteral(") t");
    q.orderBy = QStringLiteral("ck_name, g_sn, gl_kdrq, id");
    return q;
}

void runMovementSummary(const MovementFilter& f, const QString& operatorName)
{
    runInTransaction([&] {
        execSql(QStringLiteral("delete from jxc_jxchz where a_name=?"), {operatorName});
        insertMovements(f, operatorName, kInRows, true);
        insertMovements(f, operatorName, kOutRows, false);
        const QString start = statDate(f.from);
        insertBalances(f, operatorName, f.periodOnly ? start : QString(), endOf(f.to), false, true, false);
        insertBalances(f, operatorName, QString(), start, true, false, f.periodOnly);
    });
}

PagedSelect movementSummaryQuery(const MovementFilter& f, const QString& operatorName)
{
    PagedSelect q;
    q.params << operatorName;
    QStringList c{QStringLiteral("t.g_sn=a.g_sn"), QStringLiteral("a.gc_sn=m.gc_sn"), QStringLiteral("a.g_jy=0")};
    c << goodsKey(QStringLiteral("a."), f, q.params);
    c << classCondition(QStringLiteral("a.gc_sn"), f.classSn, ClassTest::Equals, q.params);
    q.select = QStringLiteral("select a.g_sn as g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,m.gc_name,t.gl_kc,t.gl_kczje,t.rksl,t.rkzje,"
                              "t.cksl,t.ckzje,t.glkc,t.glkczje from (select g_sn,sum(hz_kc) as gl_kc,sum(hz_kczje) as gl_kczje,"
                              "sum(hz_rksl) as rksl,sum(hz_rkzje) as rkzje,sum(hz_cksl) as cksl,sum(hz_ckzje) as ckzje,"
                              "sum(hz_glkc) as glkc,sum(hz_glkczje) as glkczje from jxc_jxchz where a_name=? group by g_sn) t, "
                              "jxc_goods a, jxc_goodsclass m");
    q.where = QStringLiteral(" where ") + joinConditions(c);
    q.orderBy = QStringLiteral("g_sn");
    return q;
}
