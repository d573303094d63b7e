/*
 * Keeps the monthly stock summary in step with current stock, and decides whether stocktakes or
 * later ledger rows stand in the way of a document. The summary needs its month rows created
 * before a single warehouse's row can be refreshed, since the refresh is a plain update. The
 * barrier checks only read: they compare dates as text and, where a date alone cannot tell the
 * order, the ledger's row ids. Their answer is a message for the user, with "ok" or an empty
 * string meaning go ahead.
 */
#include "core/ledger/kcjs.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

#include "core/db/dcomm.h"
#include "core/values.h"

namespace {

// Sums quantity and quantity times cost per warehouse: 3 pieces at 2.5 and 4 at 1 give js_sl 7 and
// js_zje 11.5. A warehouse without stock rows would be absent from the grouping and keep its old
// figures, so the placeholders must be inserted first.
void refreshAllMonthRows(const QString& month)
{
    struct Sum {
        QString ckSn;
        double sl, zje;
    };
    QList<Sum> sums;
    QSqlQuery& q = openSelect(QStringLiteral("select ck_sn, sum(kc_sl) as sl, sum(kc_sl*kc_cbj) as zje from jxc_kcsp group by ck_sn"));
    while (q.next())
        sums.append({q.value(0).toString(), num(q.value(1)), num(q.value(2))});
    q.finish();
    for (const Sum& s : sums)
        execSql(QStringLiteral("update jxc_kcjs set js_sl=?, js_zje=? where js_rq=? and ck_sn=?"), {s.sl, s.zje, month, s.ckSn});
}

}  // namespace

void initKcjs(const QString& month)
{
    runInTransaction([&] {
        // One read for both kinds of row: every posting passes here, and once they exist it writes nothing.
        QStringList noPlaceholder, missing;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select c.ck_sn, case when exists (select 1 from jxc_kcsp k where k.g_sn='00000000' and "
                                                     "k.ck_sn=c.ck_sn) then 1 else 0 end, case when exists (select 1 from jxc_kcjs j where "
                                                     "j.js_rq=? and j.ck_sn=c.ck_sn) then 1 else 0 end from jxc_ckxx c order by c.ck_sn"),
                                      {month});
            while (q.next()) {
                if (q.value(1).toInt() == 0)
                    noPlaceholder << q.value(0).toString();
                if (q.value(2).toInt() == 0)
                    missing << q.value(0).toString();
            }
            q.finish();
        }
        // The zero quantities leave the sums unchanged, yet give an empty warehouse a group of its
        // own.
        for (const QString& ck : noPlaceholder)
            execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,ck_sn,g_sn,kc_zsl) values (0,0,0,?,'00000000',0)"),
                    {ck});
        // This leaves only the lambda, so placeholders inserted above stay part of the
        // transaction.
        if (missing.isEmpty())
            return;
        for (const QString& ck : missing)
            execSql(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
                                   "select ?,0,0,ck_sn,0,0,0,0,0,0 from jxc_ckxx where ck_sn=?"),
                    {month, ck});
        refreshAllMonthRows(month);
    });
}

void updateKcjs(const QString& ckSn, const QString& month)
{
    // The warehouse's totals, which triggers on jxc_kcsp keep as its stock rows change: the sum
    // over them without reading them.
    execSql(QStringLiteral("update jxc_kcjs set js_sl=coalesce((select c.ck_kcsl from jxc_ckxx c where c.ck_sn=jxc_kcjs.ck_sn),0), "
                           "js_zje=coalesce((select c.ck_kczje from jxc_ckxx c where c.ck_sn=jxc_kcjs.ck_sn),0) where js_rq=? and ck_sn=?"),
            {month, ckSn});
}

QString checkPdForCheck(const QString& djh)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Pending sheets are looked for first because they get their own message; the second query has
    // no status condition. A sheet dated exactly today blocks neither way.
    if (!getSqlVariant(QStringLiteral("select pd_status from jxc_kcpd where pd_status=0 and pd_rq>? limit 1"), {today}).isNull())
        return QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    if (!getSqlVariant(QStringLiteral("select pd_status from jxc_kcpd where pd_rq>? limit 1"), {today}).isNull())
        return QStringLiteral("在单据‘") + djh + QStringLiteral("’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！");
    return QStringLiteral("ok");
}

QString checkPdForUnCheck(const QString& djh)
{
    // The document's highest ledger id marks when it was posted. Without ledger rows there is
    // nothing a stocktake could have counted, so the answer is "ok".
    QSqlQuery& q = openSelect(QStringLiteral("select id, gl_kdrq from jxc_goodslist where gl_djh=? order by id desc limit 1"), {djh});
    if (!q.next()) {
        q.finish();
        return QStringLiteral("ok");
    }
    const qint64 id = q.value(0).toLongLong();
    const QString date = q.value(1).toString();
    q.finish();
    // Both conditions must hold: if the document's last row is id 50, a same-day stocktake row
    // with id 40 does not block, while one with id 60 does.
    const QString pd = getSqlValue(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag='pd' and gl_kdrq>=? and id>? order by id limit 1"), {date, id});
    if (pd.isEmpty())
        return QStringLiteral("ok");
    return QStringLiteral("在此单据‘") + djh + QStringLiteral("’之后已做过库存盘点单，\r\n\r\n单号为：【") + pd
           + QStringLiteral("】，\r\n\r\n在库存盘点单之前的单据不能取消审核！");
}

namespace {

// The goods counted on a sheet, whoever took them.
const char* kCountedGoods = "g_sn in (select distinct g_sn from jxc_kcpdsp where gl_djh=?)";

// As text, "2024-05-10 14:30:00" sorts after "2024-05-10" but before "2024-05-10 23:59:59", so
// business within the day itself does not count as later.
QString endOfDay(const QString& date) { return date + QStringLiteral(" 23:59:59"); }

}  // namespace

QString checkPdForSave(const QString& djh, const QString& date)
{
    if (getSqlVariant(QStringLiteral("select 1 from jxc_kcpd where pd_rq>? limit 1"), {date}).isValid())
        return QStringLiteral("在【") + date + QStringLiteral("】日期之后已有盘点单，不能再次盘点！");
    // The goods condition is inserted after the date condition, so its sheet number must be bound
    // second.
    if (getSqlVariant(QStringLiteral("select 1 from jxc_goodslist where gl_kdrq>? and %1 limit 1").arg(QLatin1String(kCountedGoods)),
                      {endOfDay(date), djh})
            .isValid())
        return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！");
    return {};
}

QString getPdMsg(const QString& djh, const QString& date)
{
    // Rows without a document number are passed over because the message has to name one; the
    // lowest id gives the earliest posted.
    const QString later = getSqlValue(QStringLiteral("select gl_djh from jxc_goodslist where gl_djh<>'' and gl_kdrq>? and %1 "
                                                     "order by id limit 1")
                                          .arg(QLatin1String(kCountedGoods)),
                                      {endOfDay(date), djh});
    if (later.isEmpty())
        return {};
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【") + later
           + QStringLiteral("】，\r\n\r\n不能盘点，该盘点单 ") + djh + QStringLiteral(" 已作废！");
}

QString getPdMsg2(const QString& djh, const QString& date)
{
    const QVariant last = getSqlVariant(QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"), {djh});
    // With no ledger rows for the sheet the bound is 0, so the date alone decides.
    const qint64 lastId = last.isNull() ? 0 : last.toLongLong();
    const QString later = getSqlValue(QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=? and id>? and %1 "
                                                     "and gl_djh<>'' order by id limit 1")
                                          .arg(QLatin1String(kCountedGoods)),
                                      {endOfDay(date), lastId, djh});
    if (later.isEmpty())
        return {};
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，\r\n\r\n单号为：【") + later
           + QStringLiteral("】，\r\n\r\n该盘点单 ") + djh + QStringLiteral(" 不能撤销！");
}
