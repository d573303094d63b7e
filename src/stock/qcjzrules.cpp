/*
 * Keeps the opening stock of a goods in one warehouse in step across five tables: the stock row,
 * the batches, the ledger, the goods' total and prices, and the month's figures. Adding, changing
 * and deleting each run in one transaction: they take the posting lock first, then run their
 * tests, then write, so a refusal thrown as DbError comes before the business tables are touched.
 * Quantities and amounts reach the totals as differences, while the rows of the goods itself are
 * set outright. The rest serves the dialogs: dates suggested or read back from stored texts, and
 * the two list queries, whose parameters must be added in the order their question marks stand.
 */
#include "stock/qcjzrules.h"

#include <QSqlQuery>
#include <algorithm>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/combos.h"
#include "platform/dberror.h"
#include "core/values.h"

namespace {

QString thisMonth() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM")); }
// A null QString binds as SQL NULL, so it is turned into an empty text before it goes into a
// column.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// The batch as stored: cleaned texts, and no expiry without a batch number.
struct StoredBatch {
    QString ph, mjph, scrq, yxq;
};

StoredBatch storedBatch(const OpeningEntry& e)
{
    StoredBatch b;
    b.ph = s(filterStr(e.ph.trimmed()));
    b.mjph = s(filterStr(e.mjph.trimmed()));
    b.scrq = e.scrq.isValid() ? e.scrq.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("");
    // The cleaned batch number is tested, so one typed as blanks counts as none. An expiry in June
    // 2025 is stored as "2025-06" with batch "A1", but as "0000-00" without a batch.
    b.yxq = b.ph.isEmpty() || !e.yxq.isValid() ? QStringLiteral("0000-00") : e.yxq.toString(QStringLiteral("yyyy-MM"));
    return b;
}

bool hasStockRow(const QString& gSn, const QString& ckSn)
{
    return getSqlVariant(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}).isValid();
}

// Adds a difference, which may be negative, to the warehouse's row of the current month. It only
// updates: without such a row nothing changes and no error comes, so callers run initKcjs first.
void moveMonth(const QString& ckSn, double sl, double je)
{
    execSql(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? where js_rq=? and ck_sn=?"),
            {roundStored(sl), roundStored(je), thisMonth(), ckSn});
}

// The total g_kc moves by a difference because it is kept per goods, not per warehouse; setting it
// outright would lose the stock held elsewhere. The three prices are replaced by the cost.
void setGoodsPrices(const QString& gSn, double kcDelta, double cbj)
{
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? where g_sn=?"),
            {roundStored(kcDelta), cbj, cbj, cbj, gSn});
}

const char* kGoodsColumns = "a.g_sn, a.g_name, a.dw_name, a.gg_name, a.g_sccs, a.g_jj, a.g_bzq";

// The condition starts with "and", so q.where must already hold a condition. Its values are
// appended to q.params, so call this after the parameters of earlier question marks are in. A
// blank key leaves the query as it is.
void addKey(PagedSelect& q, const QString& key)
{
    const QString k = key.trimmed().toUpper();
    if (k.isEmpty())
        return;
    q.where += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn")}, k, q.params);
}

// An entry is booked today; a change or deletion also rewrites the goods' ledger rows without a
// number, dated when they were entered: none of them may lie in a settled year, whose carried rows
// the balances start from.
void refuseSettledOpening(const QString& gSn, const QString& ckSn, const QString& action)
{
    const QString entered =
        getSqlValue(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? and ck_sn=? and gl_djh=''"), {gSn, ckSn});
    // Dates in yyyy-MM-dd order correctly as text, so the smaller text is the earlier day: entered
    // 2023-12-30 and changed on 2024-01-05, the test is made for 2023-12-30. Without a ledger row,
    // today alone is tested.
    refuseSettledYear(entered.isEmpty() ? today() : std::min(entered, today()), action);
}

// A negative or absurd opening would start the goods' every balance from it.
void refuseOpeningFigures(const OpeningEntry& e)
{
    refuseTypedFigure(QStringLiteral("期初数量"), e.sl, true);
    refuseTypedFigure(QStringLiteral("成本价"), e.cbj, true);
    // Two figures that each fit can still give an amount that does not, so the product is tested
    // on its own.
    if (!figureFits(e.sl * e.cbj))
        throw DbError(QStringLiteral("期初金额必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("！"));
}

}  // namespace

// Opening rows carry an empty gl_djh, so they do not count as business; one row with a number is
// enough.
bool openingHadBusiness(const QString& gSn, const QString& ckSn)
{
    return getSqlVariant(QStringLiteral("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and gl_djh<>'' limit 1"), {gSn, ckSn})
        .isValid();
}

void addOpening(const OpeningEntry& e)
{
    refuseOpeningFigures(e);
    const StoredBatch b = storedBatch(e);
    runInTransaction([&] {
        // Under the lock a second workstation's entry of the same goods is seen, not duplicated.
        lockPostings();
        if (hasStockRow(e.gSn, e.ckSn))
            throw DbError(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        refuseSettledYear(today(), QStringLiteral("保存"));
        initKcjs(thisMonth());
        moveMonth(e.ckSn, e.sl, e.sl * e.cbj);
        execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,0,?,?,?)"),
                {e.sl, e.cbj, e.gSn, e.ckSn, e.sl});
        // Must come before the ledger insert below, which takes its prices and amounts from g_jj
        // in jxc_goods; in the other order the row would carry the goods' previous price.
        setGoodsPrices(e.gSn, e.sl, e.cbj);
        insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", e.gSn}, {"t_jhrq", today()}, {"t_scrq", b.scrq}, {"t_ph", b.ph},
                                             {"t_mjph", b.mjph}, {"t_yxq", b.yxq}, {"t_sl", e.sl}, {"ck_sn", e.ckSn}});
        // The six e.sl fill gl_sl, gl_sysl and gl_kc, then multiply g_jj for gl_zje, gl_kczje and
        // gl_je: 10 pieces at 2.5 give three quantities of 10 and three amounts of 25. Keep the
        // bound list in step with the question marks. Being an insert from a select, it writes no
        // row if the goods is not in jxc_goods.
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,gl_chkrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                    "gl_dj,gl_pjjj,gl_taxdj,gl_sl,gl_sysl,gl_kc,gl_zje,gl_kczje,gl_je,gl_lr,gl_dqkc,gl_sqsl,gl_sqje,gl_tax,gl_taxje,"
                    "gl_lsj,gl_dzl,u_name,a_name,gl_checker,ck_sn,ck_name,ghs_sn,ghs_name,gl_fdmc,t_yxq,t_ph,t_mjph,t_scrq,gl_note) "
                    "select 'qc','',?,?,g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_jj,g_jj,?,?,?,g_jj*?,g_jj*?,g_jj*?,"
                    "0,0,0,0,0,0,0,1,?,?,?,?,?,'','期初建账','',?,?,?,?,g_bz from jxc_goods where g_sn=?"),
                {today(), today(), e.sl, e.sl, e.sl, e.sl, e.sl, e.sl, s(getDefaultUser()), s(adminName), s(adminName), e.ckSn,
                 s(e.ckName), b.yxq, b.ph, b.mjph, b.scrq, e.gSn});
    });
}

void changeOpening(const OpeningEntry& e)
{
    refuseOpeningFigures(e);
    const StoredBatch b = storedBatch(e);
    runInTransaction([&] {
        lockPostings();
        // Tested after the lock is taken, so a document posted while the dialog was open is
        // noticed.
        if (openingHadBusiness(e.gSn, e.ckSn))
            throw DbError(QStringLiteral("该商品发生过业务，不能修改建账信息！"));
        // The figures replaced are read here, not taken from what the dialog showed.
        QSqlQuery& q = openSelect(QStringLiteral("select kc_sl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {e.gSn, e.ckSn});
        if (!q.next()) {
            q.finish();
            throw DbError(QStringLiteral("该商品已不在当前仓库中，不能修改建账信息！"));
        }
        // Both figures are copied out before finish, which releases the result; the differences at
        // the end need them after the stock row has been overwritten.
        const double oldSl = q.value(0).toDouble(), oldCbj = q.value(1).toDouble();
        q.finish();
        refuseSettledOpening(e.gSn, e.ckSn, QStringLiteral("保存"));
        initKcjs(thisMonth());
        // All batches are set to zero and the one with the lowest id then takes the whole
        // quantity, so the batches again add up to the stock row. With batches of 4 and 6 and a
        // new quantity of 12, they become 12 and 0.
        execSql(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn=? and ck_sn=?"), {e.gSn, e.ckSn});
        const QVariant first = getSqlVariant(QStringLiteral("select id from jxc_tkc where g_sn=? and ck_sn=? order by id limit 1"),
                                             {e.gSn, e.ckSn});
        if (first.isValid())
            execSql(QStringLiteral("update jxc_tkc set t_jhrq=?, t_scrq=?, t_ph=?, t_mjph=?, t_yxq=?, t_sl=? where id=?"),
                    {today(), b.scrq, b.ph, b.mjph, b.yxq, e.sl, first});
        else
            insertRow(QStringLiteral("jxc_tkc"), {{"g_sn", e.gSn}, {"t_jhrq", today()}, {"t_scrq", b.scrq}, {"t_ph", b.ph},
                                                 {"t_mjph", b.mjph}, {"t_yxq", b.yxq}, {"t_sl", e.sl}, {"ck_sn", e.ckSn}});
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=?, kc_sl=?, kc_zsl=? where g_sn=? and ck_sn=?"),
                {e.cbj, e.sl, e.sl, e.gSn, e.ckSn});
        // Rounded once, so the ledger amounts and the month's movement start from the same figure.
        const double je = roundStored(e.cbj * e.sl);
        execSql(QStringLiteral("update jxc_goodslist set gl_dj=?, gl_sl=?, gl_sysl=?, gl_taxdj=?, gl_zje=?, gl_je=?, gl_pjjj=?, gl_kc=?, "
                               "gl_kczje=?, t_yxq=?, t_mjph=?, t_ph=?, t_scrq=? where g_sn=? and ck_sn=? and gl_djh=''"),
                {e.cbj, e.sl, e.sl, e.cbj, je, je, e.cbj, e.sl, je, b.yxq, b.mjph, b.ph, b.scrq, e.gSn, e.ckSn});
        setGoodsPrices(e.gSn, e.sl - oldSl, e.cbj);
        // Only the difference goes to the month: from 10 at 2 to 12 at 3, the quantity moves by 2
        // and the amount by 36 - 20 = 16.
        moveMonth(e.ckSn, e.sl - oldSl, je - oldSl * oldCbj);
    });
}

void deleteOpening(const QString& gSn, const QString& ckSn)
{
    runInTransaction([&] {
        lockPostings();
        QSqlQuery& q = openSelect(QStringLiteral("select kc_sl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
        const bool found = q.next();
        // A missing stock row is no error here: both figures count as 0, the totals stay as they
        // are, and leftover batches and opening ledger rows are still deleted.
        const double sl = found ? q.value(0).toDouble() : 0, cbj = found ? q.value(1).toDouble() : 0;
        q.finish();
        refuseSettledOpening(gSn, ckSn, QStringLiteral("删除"));
        const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {gSn});
        // The log takes the quantity read above, since the stock row is gone after the next
        // statement.
        writeLog(QStringLiteral("删除期初建账商品数据商品编号：") + gSn + QStringLiteral("，商品名称：") + name + QStringLiteral("，操作员：")
                 + adminName + QStringLiteral("，仓库编号：") + ckSn + QStringLiteral("，库存数量：") + QString::number(sl));
        execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
        execSql(QStringLiteral("delete from jxc_tkc where g_sn=? and ck_sn=?"), {gSn, ckSn});
        initKcjs(thisMonth());
        if (sl != 0)
            execSql(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)-?, js_cgsl=coalesce(js_cgsl,0)-?, "
                                   "js_zje=coalesce(js_zje,0)-?, js_cgje=coalesce(js_cgje,0)-? where js_rq=? and ck_sn=?"),
                    {sl, sl, roundStored(sl * cbj), roundStored(sl * cbj), thisMonth(), ckSn});
        execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"), {sl, gSn});
        // The rows are found by the party text that addOpening writes, so the two texts must stay
        // the same.
        execSql(QStringLiteral("delete from jxc_goodslist where g_sn=? and ck_sn=? and ghs_name='期初建账'"), {gSn, ckSn});
    });
}

QDate openingExpiry(const QDate& scrq, int bzqMonths)
{
    const QDate d = scrq.isValid() ? scrq : QDate::currentDate();
    // Going to the first of the month before adding keeps the day from mattering: 2024-01-31 with
    // 18 months gives 2025-07-01. An invalid production date counts as today.
    return QDate(d.year(), d.month(), 1).addMonths(bzqMonths);
}

QDate openingProductionDate(const QString& scrq)
{
    // Only the first ten characters are read, so a time after the date does no harm: "2024-03-15
    // 00:00:00" gives 2024-03-15.
    const QDate d = QDate::fromString(scrq.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::currentDate();
}

QDate openingExpiryDate(const QString& yxq)
{
    // The stored month gets a first day to be readable as a date: "2025-06" gives 2025-06-01,
    // while "0000-00" is no valid date and gives today.
    const QDate d = QDate::fromString(yxq.left(7) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate::currentDate();
}

PagedSelect openingGoodsQuery(const QString& ckSn, const QString& key)
{
    PagedSelect q;
    // The warehouse is tested in the join, not in the where clause, so goods without stock there
    // stay in the list with an empty gsn. Its question mark comes first in the text, hence ckSn is
    // the first parameter.
    q.select = QStringLiteral("select ") + QLatin1String(kGoodsColumns)
               + QStringLiteral(", b.g_sn as gsn from jxc_goods a left join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=?");
    q.params << ckSn;
    q.where = QStringLiteral(" where a.g_jy=0 and a.g_sn<>'00000000'");
    addKey(q, key);
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}

PagedSelect openingStockQuery(const QString& ckSn, const QString& key, const QString& classSn)
{
    PagedSelect q;
    // Inner joins: a goods without a class, a stock row or a batch in this warehouse is not
    // listed, and one with three batches gives three rows that repeat the same kc_sl, so that
    // column must not be summed over the rows.
    q.select = QStringLiteral(
        "select a.g_sn, a.g_name, n.gc_sn, n.gc_name, a.dw_name, a.gg_name, p.kc_sl, p.kc_cbj, t.t_ph, t.t_scrq, t.t_yxq, t.t_mjph, "
        "a.g_jj, a.g_bzq, case when exists (select 1 from jxc_goodslist l where l.g_sn=a.g_sn and l.ck_sn=p.ck_sn and l.gl_djh<>'') "
        "then a.g_sn end as ggsn, t.id "
        "from jxc_goods a join jxc_goodsclass n on n.gc_sn=a.gc_sn join jxc_kcsp p on p.g_sn=a.g_sn "
        "join jxc_tkc t on t.g_sn=a.g_sn and t.ck_sn=p.ck_sn");
    q.where = QStringLiteral(" where a.g_jy=0 and a.g_sn<>'00000000' and p.ck_sn=?");
    q.params << ckSn;
    addKey(q, key);
    if (!classSn.isEmpty()) {
        q.where += QStringLiteral(" and n.gc_sn like ? escape '\\'");
        q.params << likePrefix(classSn);
    }
    // Within a goods the lowest batch id comes first, the same batch that changeOpening refills.
    q.orderBy = QStringLiteral("n.gc_sn, a.id, t.id");
    return q;
}
