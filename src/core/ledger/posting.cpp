#include "core/ledger/posting.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/ledgers.h"
#include "core/db/preparedsql.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool exists(const QString& table, const QString& key, const QString& value)
{
    return !getSqlVariant(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(table, key), {value}).isNull();
}

[[noreturn]] void refuseMissing(const DocShape& s, const QString& djh)
{
    QSqlQuery& q = openSelect(QStringLiteral("select u_sn, %1, ck_sn from %2 where %3=?").arg(s.partnerKey, s.header, s.number), {djh});
    if (!q.next()) {
        q.finish();
        throw PostingError(s.docName + QStringLiteral("“") + djh + QStringLiteral("”不存在！"));
    }
    const QString uSn = q.value(0).toString(), partner = q.value(1).toString(), ck = q.value(2).toString();
    q.finish();
    QStringList missing;
    if (!exists(QStringLiteral("jxc_user"), QStringLiteral("u_sn"), uSn))
        missing << QStringLiteral("经办人（编号：") + uSn + QStringLiteral("）");
    if (!exists(s.partnerTable, s.partnerKey, partner))
        missing << s.partnerWord + QStringLiteral("（编号：") + partner + QStringLiteral("）");
    if (!exists(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ck))
        missing << QStringLiteral("仓库（编号：") + ck + QStringLiteral("）");
    throw PostingError(s.docName + QStringLiteral("“") + djh + QStringLiteral("”的") + missing.join(QStringLiteral("、"))
                       + QStringLiteral("已不存在，不能记账！"));
}

void insertFreight(const PostingHeader& h, const QString& docWord)
{
    if (h.yffs != QStringLiteral("我方付运费"))
        return;
    const struct {
        QString kind;
        double amount;
    } fees[] = {{QStringLiteral("运费"), h.yf}, {QStringLiteral("包装费"), h.bzf}};
    for (const auto& fee : fees) {
        if (!(fee.amount > 0))
            continue;
        const QString note = docWord + h.djh + QStringLiteral("产生的") + fee.kind;
        // The expense always books on cash and the default department; the journal row on the
        // account that paid.
        execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,de_sn,fy_kmmc,fy_chk,fy_flag) "
                               "values (?,?,?,?,?,?,?,'费用','100001','现金','1','1')"),
                {h.djh, h.date, fee.kind, -fee.amount, h.uSn, note, adminName});
        execSql(QStringLiteral("insert into jxc_xjyh (gl_djh,ghs_sn,ghs_name,xj_rq,xj_dlx,u_name,xj_je,xj_kmmc,xj_note,a_name,xj_chk,"
                               "xj_ljje) values (?,?,?,?,'费用付款',?,?,?,?,?,'1',0)"),
                {h.djh, h.partnerSn, h.partnerName, h.date, h.uName, -fee.amount, h.kmmc, note, adminName});
    }
}

}  // namespace

void lockPostings()
{
    SqlDialect::lockUntilCommit(dm()->ADOConn(), kPostingLockKey);
}

PostingHeader readPostingHeader(const DocShape& s, const QString& djh)
{
    const QString sql = QStringLiteral("select a.ck_sn, d.ck_name, a.u_sn, b.u_name, a.%1, c.%2, %3 from %4 a, jxc_user b, %5 c, "
                                       "jxc_ckxx d where a.u_sn=b.u_sn and a.%1=c.%1 and a.ck_sn=d.ck_sn and a.%6=?")
                            .arg(s.partnerKey, s.partnerName, s.fields.join(QStringLiteral(", ")), s.header, s.partnerTable,
                                 s.number);
    QSqlQuery& q = openSelect(sql, {djh});
    if (!q.next()) {
        q.finish();
        refuseMissing(s, djh);
    }
    PostingHeader h;
    h.djh = djh;
    h.ckSn = q.value(0).toString();
    h.ckName = q.value(1).toString();
    h.uSn = q.value(2).toString();
    h.uName = q.value(3).toString();
    h.partnerSn = q.value(4).toString();
    h.partnerName = q.value(5).toString();
    h.date = q.value(6).toString();
    h.yfje = num(q.value(7));
    h.sfje = num(q.value(8));
    h.settledAtPaid = !q.value(9).isNull() && q.value(9).toInt() == 0;
    h.kmmc = sqlStr(q.value(10).toString());
    h.fpje = num(q.value(11));
    h.fpno = q.value(12).toString();
    h.yf = num(q.value(13));
    h.bzf = num(q.value(14));
    h.yffs = q.value(15).toString();
    h.note = q.value(16).toString();
    h.djh2 = q.value(17).toString();
    q.finish();
    return h;
}

void postCashJournal(const PostingHeader& h, const QString& kind, double amount, const QString& freightWord)
{
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,xj_note,a_name,"
                           "xj_chk,xj_ljje) values (?,?,?,?,?,?,?,?,?,?,?,'1',0)"),
            {h.date, h.djh, kind, amount, h.uName, h.partnerName, h.partnerSn, h.ckName, h.kmmc, h.note, adminName});
    if (!freightWord.isEmpty())
        insertFreight(h, freightWord);
    // One pass for the payment and the fees: all rows share the account and the date.
    reCalcXjyh(h.kmmc, h.date);
}

void postPartnerLedger(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje,
                       double sfje)
{
    const double before = getYsyfkJe(h.partnerSn, type, QStringLiteral("0"), h.date);
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,"
                           "k_note,k_flag,k_rq,gl_djh,k_ljje) values (?,?,?,?,?,0,0,?,?,?,?,?,1,?,?,?)"),
            {h.partnerSn, adminName, h.uSn, h.kmmc, sfje, yfje, type, djlx, djtxt, h.note, h.date, h.djh, before + yfje - sfje});
    reCalcYsyfk(h.partnerSn, type, h.date);
}

void postInvoice(const PostingHeader& h, const QString& type, const QString& djlx, const QString& djtxt, double yfje, double sfje)
{
    if (!isTrue(csKp))
        return;
    const double before = getFpJe(h.partnerSn, type, QStringLiteral("0"), h.date);
    execSql(QStringLiteral("insert into jxc_fpdjb (fp_ghskh,a_name,u_sn,fp_sfje,fp_qcje,fp_yfje,fp_kpje,fp_no,fp_type,fp_djlx,"
                           "fp_djtxt,fp_note,fp_flag,fp_rq,gl_djh,fp_check,fp_checker,fp_chkrq,fp_ljje) "
                           "values (?,?,?,?,0,?,?,?,?,?,?,?,1,?,?,1,?,?,?)"),
            {h.partnerSn, adminName, h.uSn, sfje, yfje, h.fpje, h.fpno, type, djlx, djtxt, h.note, h.date, h.djh, adminName, h.date,
             before + yfje - h.fpje});
    reCalcFp(h.partnerSn, type, h.date);
}

void postMonthRows(const QString& ckSn, const QString& date)
{
    const QString month = date.left(7);
    initKcjs(month);
    updateKcjs(ckSn, month);
}

void PurchaseStock::receive(const QString& gSn, const QString& ckSn, double sl, double je, double dj)
{
    QSqlQuery& q = m_stock.run({ckSn, gSn});
    if (!q.next()) {
        q.finish();
        m_insertStock.exec({sl, dj, gSn, ckSn, sl});
        return;
    }
    const double zsl = num(q.value(0)), cbj = num(q.value(1));
    q.finish();
    const double cost = zsl + sl > 0 ? roundHalfAway((zsl * cbj + je) / (zsl + sl), jeDigits) : dj;
    m_updateStock.exec({sl, sl, roundStored(cost), ckSn, gSn});
}

double PurchaseStock::goodsAverage(const QString& gSn, double fallback)
{
    QSqlQuery& q = m_average.run({gSn});
    double value = 0, quantity = 0;
    if (q.next()) {
        value = num(q.value(0));
        quantity = num(q.value(1));
    }
    q.finish();
    return quantity > 0 ? roundHalfAway(value / quantity, jeDigits) : fallback;
}

void PurchaseStock::receiptGoods(const QString& gSn, double sl, double dj, const QString& ghsSn)
{
    const double average = goodsAverage(gSn, dj);
    m_receiptGoods.exec({sl, dj, ghsSn, roundStored(average), gSn});
}

void PurchaseStock::returnGoods(const QString& gSn, double sl, double dj)
{
    const double average = goodsAverage(gSn, dj);
    m_returnGoods.exec({sl, roundStored(average), gSn});
}

void SaleStock::sell(const QString& gSn, const QString& ckSn, double sl, double shipped, double cbj)
{
    if (m_updateStock.exec({sl, shipped, sl, ckSn, gSn}) == 0)
        m_insertStock.exec({-shipped, roundStored(cbj), sl, gSn, ckSn, -sl});
}

void SaleStock::saleGoods(const QString& gSn, double shipped) { m_saleGoods.exec({shipped, gSn}); }
