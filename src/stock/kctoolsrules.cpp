/*
 * Compares the stock rows in jxc_kcsp with the closing rows of the ledger jxc_goodslist and
 * repairs either side. Each repair runs in one transaction and takes the postings' lock before it
 * reads or writes a stock figure. Where kc_sl changes, the goods' total g_kc is summed again
 * afterwards, since it is derived from those rows. stockStepsSeparate decides which stock figure
 * is compared and what a sync choice means, so the check, the choice list and syncStock all have
 * to follow it.
 */
#include "stock/kctoolsrules.h"

#include <QSet>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/db/ledgerdays.h"
#include "core/rights.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

const QString kPseudoGoods = QStringLiteral("00000000");

// An empty code and "-1" both mean no warehouse filter. Test with this before binding a code,
// since "-1" in a where clause would be looked up as a real warehouse code.
bool allWarehouses(const QString& ckSn) { return ckSn.isEmpty() || ckSn == QLatin1String("-1"); }

// The separator keeps the two codes apart in a set: without it goods "1" in warehouse "23" and
// goods "12" in warehouse "3" would both become "123".
QString keyOf(const QString& g, const QString& ck) { return g + QChar(0x1f) + ck; }

// Every goods' total stock from its stock rows; only goods whose total differs are written.
void resetGoodsStock(const QString& gSn = {})
{
    // The sum is tied to the jxc_goods row being updated. The coalesce gives goods without a stock
    // row a total of 0 instead of null.
    const QString sum = QStringLiteral("coalesce((select sum(k.kc_sl) from jxc_kcsp k where k.g_sn=jxc_goods.g_sn),0)");
    // In SQL null<>x is not true, so goods whose total is still null need the extra test to be
    // written at all. With a goods code given, its row is written without comparing.
    if (gSn.isEmpty())
        execSql(QStringLiteral("update jxc_goods set g_kc=%1 where g_kc<>%1 or g_kc is null").arg(sum));
    else
        execSql(QStringLiteral("update jxc_goods set g_kc=%1 where g_sn=?").arg(sum), {gSn});
}

}  // namespace

// One of the two settings is enough to switch the compared figure from kc_sl to kc_zsl.
bool stockStepsSeparate() { return isTrue(csSprk) || isTrue(csSpck); }

// Works through inner joins: a stock row without a goods row, or without a ledger row for its
// warehouse, is not listed, and so syncStock does not reach it either.
std::vector<StockMismatch> stockMismatches(const QString& key, const QString& ckSn)
{
    QVariantList params;
    // The subquery picks the closing row by date first and id second: a row entered later but
    // dated yesterday loses to one dated today, although its id is greater. The warehouse name
    // falls back to the one stored in the ledger row when jxc_ckxx has none.
    QString sql = QStringLiteral(
        "select a.g_sn, a.g_name, a.g_jm, a.dw_name, a.gg_name, a.color_name, b.ck_sn, coalesce(c.ck_name, d.ck_name), "
        "a.g_pjjj, b.kc_sl, b.kc_zsl, d.gl_kc, d.gl_kczje from jxc_kcsp b join jxc_goods a on a.g_sn=b.g_sn "
        "join jxc_goodslist d on d.id=(select x.id from jxc_goodslist x where x.g_sn=b.g_sn and x.ck_sn=b.ck_sn "
        "order by x.gl_kdrq desc, x.id desc limit 1) left join jxc_ckxx c on c.ck_sn=b.ck_sn where ");
    // The comparison is exact, and a null on either side does not count as a difference.
    sql += stockStepsSeparate() ? QStringLiteral("b.kc_zsl<>d.gl_kc") : QStringLiteral("b.kc_sl<>d.gl_kc");
    // The warehouse value enters params before the search condition is built, because the values
    // are bound in the order of the question marks in the text.
    if (!allWarehouses(ckSn)) {
        sql += QStringLiteral(" and b.ck_sn=?");
        params << ckSn;
    }
    // A key that is blank after trimming and filtering adds no condition, so the whole list comes
    // back.
    const QString k = filterStr(key.trimmed()).toUpper();
    if (!k.isEmpty())
        sql += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                                       QStringLiteral("a.gg_name"), QStringLiteral("a.color_name"),
                                       QStringLiteral("coalesce(c.ck_name, d.ck_name)")},
                                      k, params);
    sql += QStringLiteral(" order by a.g_sn, b.ck_sn");
    std::vector<StockMismatch> out;
    // openSelect lends a reference to a query it does not hand over. The rows are therefore copied
    // into the result and the query finished before returning, so syncStock can run its own
    // statements while walking the list.
    QSqlQuery& q = openSelect(sql, params);
    while (q.next()) {
        StockMismatch m;
        // The positions follow the select list above; a column inserted there shifts the numbers
        // after it.
        m.gSn = q.value(0).toString();
        m.gName = q.value(1).toString();
        m.gJm = q.value(2).toString();
        m.dwName = q.value(3).toString();
        m.ggName = q.value(4).toString();
        m.colorName = q.value(5).toString();
        m.ckSn = q.value(6).toString();
        m.ckName = q.value(7).toString();
        m.gPjjj = num(q.value(8));
        m.kcSl = num(q.value(9));
        m.kcZsl = num(q.value(10));
        m.glKc = num(q.value(11));
        m.glKczje = num(q.value(12));
        out.push_back(m);
    }
    q.finish();
    return out;
}

// The balances are rewritten first and the totals derived afterwards, all in one transaction, so a
// stop or an error at any step undoes the steps before it.
int recomputeLedger(const QString& fromDate, const QString& ckSn, const Progress& progress)
{
    int written = 0;
    runInTransaction([&] {
        tellOrStop(progress, 0, 1000);
        lockPostings();
        execSql(QStringLiteral("delete from jxc_goodslist where (ghs_name=? or ghs_name=?) and gl_flag=?"),
                {QStringLiteral("期初结转"), QStringLiteral("库存同步"), QStringLiteral("qc")});
        tellOrStop(progress, 50, 1000);
        GoodsListRecalc recalc;
        // recalcStock is given an empty code for all warehouses, so "-1" is translated here.
        written = recalc.recalcStock(allWarehouses(ckSn) ? QString() : ckSn, fromDate, progressPart(progress, 50, 900));
        resetGoodsStock();
        tellOrStop(progress, 950, 1000);
        // Sale rows carry positive, return rows negative quantities: their sum is the net sold.
        const QString sold = QStringLiteral("(select sum(x.gl_sl) from jxc_goodslist x where x.g_sn=jxc_kcsp.g_sn and "
                                            "x.ck_sn=jxc_kcsp.ck_sn and x.gl_flag in (?,?))");
        // The sum stands twice in the statement, hence the two flags are bound twice. Sales of 5
        // and a return of -2 give 3. A pair without sale or return rows has a null sum; the
        // coalesce then compares kc_xssl with itself and the row stays as it is.
        execSql(QStringLiteral("update jxc_kcsp set kc_xssl=%1 where kc_xssl<>coalesce(%1, kc_xssl)").arg(sold),
                {QStringLiteral("xs"), QStringLiteral("xt"), QStringLiteral("xs"), QStringLiteral("xt")});
        // The ledger's per-day summary is checked against the ledger while postings wait, and
        // summed afresh where it is off.
        if (LedgerDays::mismatches() > 0)
            LedgerDays::rebuild();
        // Asked last before the commit: a stop now still leaves everything as it was.
        tellOrStop(progress, 1000, 1000);
    });
    return written;
}

// The position in the list is the choice number syncStock receives, so reordering the texts would
// change what they do. Without separate steps, 0 writes the closing balance into the stock and 1
// the stock into the ledger. With them, 0 writes closing to book, 1 book to closing, 2 current to
// book and 3 book to current.
QStringList stockSyncChoices()
{
    if (!stockStepsSeparate())
        return {QStringLiteral("用结存数量替换当前库存数量"), QStringLiteral("用当前库存数量替换结存数量")};
    return {QStringLiteral("用结存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换结存数量"),
            QStringLiteral("用当前库存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换当前库存数量")};
}

namespace {

// The ledger row that carries the difference between the book stock and the closing balance.
void insertSyncRow(const StockMismatch& m)
{
    // Book stock 12 against a closing balance of 10 gives 2, and 8 against 10 gives -2. The row
    // then reads 10 before, 2 moved, 12 after, so the running balance stays continuous.
    const double diff = m.kcZsl - m.glKc;
    const QString now = today();
    QSqlQuery& q = openSelect(QStringLiteral("select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj from jxc_goods where g_sn=?"),
                              {m.gSn});
    if (!q.next()) {
        q.finish();
        return;
    }
    // The values are copied out before the query is finished, since the insert comes after that.
    const QVariantMap goods{{QStringLiteral("g_name"), q.value(0)}, {QStringLiteral("g_jm"), q.value(1)},
                            {QStringLiteral("dw_name"), q.value(2)}, {QStringLiteral("gg_name"), q.value(3)},
                            {QStringLiteral("color_name"), q.value(4)}};
    const double pjjj = num(q.value(5));
    q.finish();
    // The closing figures found go into gl_sqsl and gl_sqje as the state before the row. The new
    // value is not carried on from gl_sqje but computed afresh: 12 at an average of 3 gives 36.
    QVariantMap row{{QStringLiteral("gl_flag"), QStringLiteral("qc")}, {QStringLiteral("gl_djh"), QString()},
                    {QStringLiteral("gl_kdrq"), now}, {QStringLiteral("g_sn"), m.gSn},
                    {QStringLiteral("gl_dj"), pjjj}, {QStringLiteral("gl_sl"), diff},
                    {QStringLiteral("gl_zje"), pjjj * diff}, {QStringLiteral("gl_lr"), 0},
                    {QStringLiteral("u_name"), QString()}, {QStringLiteral("a_name"), adminName},
                    {QStringLiteral("ck_sn"), m.ckSn}, {QStringLiteral("ck_name"), m.ckName},
                    {QStringLiteral("ghs_sn"), QString()}, {QStringLiteral("ghs_name"), QStringLiteral("同步")},
                    {QStringLiteral("gl_sysl"), diff}, {QStringLiteral("gl_fdmc"), QString()},
                    {QStringLiteral("gl_dqkc"), 0}, {QStringLiteral("gl_sqsl"), m.glKc},
                    {QStringLiteral("gl_sqje"), m.glKczje}, {QStringLiteral("gl_pjjj"), pjjj},
                    {QStringLiteral("gl_kc"), m.kcZsl}, {QStringLiteral("gl_kczje"), roundStored(pjjj * m.kcZsl)},
                    {QStringLiteral("gl_checker"), QString()}, {QStringLiteral("gl_chkrq"), now},
                    {QStringLiteral("gl_note"), QStringLiteral("库存同步")}, {QStringLiteral("gl_dzl"), 1},
                    {QStringLiteral("gl_tax"), 0}, {QStringLiteral("gl_taxdj"), pjjj},
                    {QStringLiteral("gl_taxje"), 0}, {QStringLiteral("gl_je"), roundStored(pjjj * diff)},
                    {QStringLiteral("gl_lsj"), 0}};
    row.insert(goods);
    insertRow(QStringLiteral("jxc_goodslist"), row);
}

}  // namespace

// Returns the number of goods and warehouse pairs changed, each counted once.
int syncStock(int choice, const std::vector<LedgerKey>& listed)
{
    const bool separate = stockStepsSeparate();
    int changed = 0;
    runInTransaction([&] {
        lockPostings();
        // Only the ledger side writes rows, dated today: never into a settled year.
        if (choice == 1)
            refuseSettledYear(today(), QStringLiteral("保存"));
        // Without separate steps the check compares kc_sl, while insertSyncRow books kc_zsl. The
        // two are made equal here, before stockMismatches reads them, or the ledger would be
        // brought to a stale book stock.
        if (!separate && choice == 1)
            execSql(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where kc_zsl<>kc_sl"));
        QSet<QString> wanted;
        for (const LedgerKey& k : listed)
            wanted.insert(keyOf(k.first, k.second));
        QSet<QString> goodsToTotal;
        // The list is read without a filter and under the lock, then narrowed to the wanted pairs.
        // A listed pair that no longer differs is missing here and so is left alone.
        for (const StockMismatch& m : stockMismatches()) {
            if (!wanted.contains(keyOf(m.gSn, m.ckSn)))
                continue;
            // Warehouse first, then goods: the order of the question marks in each where clause
            // below. The values to set are put in front of it.
            const QVariantList where{m.ckSn, m.gSn};
            int n = 0;
            if (!separate && choice == 0) {
                // With no separate steps both stock figures take the closing balance, so they stay
                // equal.
                n = execSql(QStringLiteral("update jxc_kcsp set kc_sl=?, kc_zsl=? where ck_sn=? and g_sn=?"),
                            QVariantList{m.glKc, m.glKc} + where);
                goodsToTotal.insert(m.gSn);
            } else if (choice == 1) {
                // The SQL check is exact, so it may list a pair that sameAmount holds equal; such
                // a pair gets no ledger row and is not counted.
                if (!sameAmount(m.kcZsl, m.glKc)) {
                    insertSyncRow(m);
                    n = 1;
                }
            } else if (separate && choice == 0) {
                n = execSql(QStringLiteral("update jxc_kcsp set kc_zsl=? where ck_sn=? and g_sn=?"), QVariantList{m.glKc} + where);
            } else if (separate && choice == 2) {
                n = execSql(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where ck_sn=? and g_sn=?"), where);
            } else if (separate && choice == 3) {
                n = execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_zsl where ck_sn=? and g_sn=?"), where);
                // g_kc sums kc_sl, so just the choices that write kc_sl note the goods for a new
                // total.
                goodsToTotal.insert(m.gSn);
            }
            changed += n > 0 ? 1 : 0;
        }
        // Runs after the loop, so goods changed in several warehouses are totalled once, from
        // their final rows.
        for (const QString& g : goodsToTotal)
            resetGoodsStock(g);
    });
    return changed;
}

CorrectionOutcome setAverageCost(const QString& gSn, const QString& ckSn, double cost)
{
    // A refused cost returns before the transaction starts, so nothing is locked or written.
    if (const QString refused = typedFigureRefusal(QStringLiteral("商品均价"), cost, true); !refused.isEmpty())
        return {refused};
    runInTransaction([&] {
        lockPostings();
        // The closing row (latest date, then id) is what the next posting continues from; a
        // back-dated document's row may carry the greatest id without being it.
        const QString closing = QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn=w.g_sn and x.ck_sn=w.ck_sn "
                                               "order by x.gl_kdrq desc, x.id desc limit 1)");
        if (allWarehouses(ckSn)) {
            execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=?"), {cost, gSn});
            execSql(QStringLiteral("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?"), {cost, cost, gSn});
            // The inner select yields one w row for each warehouse in the goods' ledger, and the
            // closing subquery, which refers to w, finds that warehouse's row. With gl_kc 10 and a
            // cost of 3 its value becomes 30.
            execSql(QStringLiteral("update jxc_goodslist set gl_pjjj=?, gl_kczje=gl_kc*? where id in (select %1 from "
                                   "(select distinct g_sn, ck_sn from jxc_goodslist where g_sn=?) w)")
                        .arg(closing),
                    {cost, cost, gSn});
            // Leaves just the lambda; the transaction still ends normally and the method returns
            // an empty outcome.
            return;
        }
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"), {cost, gSn, ckSn});
        const QString closingId = getSqlValue(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? "
                                                             "order by gl_kdrq desc, id desc limit 1"),
                                              {gSn, ckSn});
        // Without a ledger row in this warehouse there is no closing value to correct, and the
        // stock row alone takes the cost.
        if (!closingId.isEmpty())
            execSql(QStringLiteral("update jxc_goodslist set gl_pjjj=?, gl_kczje=gl_kc*? where id=?"),
                    {cost, cost, closingId.toLongLong()});
        // Read after the update above, so the new cost is already weighed in. Book stock of 10 at
        // 2 and 30 at 4 gives 140 / 40 = 3.5.
        QSqlQuery& q = openSelect(QStringLiteral("select sum(kc_zsl), sum(kc_zsl*kc_cbj) from jxc_kcsp where g_sn=?"), {gSn});
        double book = 0, value = 0;
        if (q.next()) {
            book = num(q.value(0));
            value = num(q.value(1));
        }
        q.finish();
        // Without book stock anywhere there is nothing to weigh: the goods keeps its average.
        const double average = book > 0 ? roundHalfAway(value / book, jeDigits) : 0;
        if (average != 0)
            execSql(QStringLiteral("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?"), {average, average, gSn});
    });
    return {};
}

void setBatchQuantity(qint64 batchId, double quantity)
{
    runInTransaction([&] {
        lockPostings();
        QSqlQuery& q = openSelect(QStringLiteral("select t.g_sn, t.ck_sn, t.t_ph, t.t_yxq, t.t_sl, g.g_name from jxc_tkc t "
                                                 "left join jxc_goods g on g.g_sn=t.g_sn where t.id=?"),
                                  {batchId});
        // An unknown batch id ends the work with nothing written and nothing logged.
        if (!q.next()) {
            q.finish();
            return;
        }
        const QString gSn = q.value(0).toString(), ckSn = q.value(1).toString(), ph = q.value(2).toString(), yxq = q.value(3).toString();
        // The old quantity has to be read before the update overwrites it, because the log names
        // both.
        const double old = num(q.value(4));
        const QString name = q.value(5).toString();
        q.finish();
        execSql(QStringLiteral("update jxc_tkc set t_sl=? where id=?"), {quantity, batchId});
        // A hand correction of stock leaves its trace as the postings do.
        writeLog(QStringLiteral("单品核对商品编号：") + gSn + QStringLiteral("，商品名称：") + name + QStringLiteral("，仓库编号：") + ckSn
                 + QStringLiteral("，批号：") + ph + QStringLiteral("，有效期：") + yxq + QStringLiteral("，原数量：") + QString::number(old)
                 + QStringLiteral("，新数量：") + QString::number(quantity));
        // kc_sl is summed afresh, not shifted by the difference: with batches of 5 and 7, setting
        // the first to 4 gives 11 whatever kc_sl held before. The book stock kc_zsl is not
        // touched.
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce((select sum(t.t_sl) from jxc_tkc t where t.g_sn=jxc_kcsp.g_sn "
                               "and t.ck_sn=jxc_kcsp.ck_sn),0) where g_sn=? and ck_sn=?"),
                {gSn, ckSn});
        // Has to follow the update of kc_sl, which it sums.
        resetGoodsStock(gSn);
    });
}
