/*
 * Books a pending row of jxc_ysyfk_dj as one row in the partner ledger jxc_ysyfk and one in the
 * cash journal jxc_xjyh. Both directions run through the same routine, and a constant record
 * supplies the tables, words and sign in which they differ. The registration is read first, then
 * claimed by a conditional update, and only a successful claim leads to the inserts. Each insert
 * is followed by a recomputation from the document date, so that order has to stay.
 */
#include "core/ledger/postskdj.h"

#include <QDate>
#include <QSqlQuery>

#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/db/preparedsql.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The table and column names are spliced into SQL text, where identifiers cannot be bound, so they
// must remain fixed constants and never carry input.
struct VoucherKind {
    QString type;          // ledger type: "kh" or "ghs"
    QString partnerTable;  // jxc_khxx or jxc_ghsxx
    QString partnerKey, partnerName;
    QString partnerWord;   // "客户" or "供货商"
    QString journalKind;   // "收款单" or "付款单"
    double journalSign;    // money in (+1) or out (-1)
    QString logText;       // "审核收款，客户：" ...
};

const VoucherKind kCollection = {QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), QStringLiteral("kh_name"),
                                 QStringLiteral("客户"), QStringLiteral("收款单"), 1, QStringLiteral("审核收款，客户：")};
const VoucherKind kPayment = {QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_name"),
                              QStringLiteral("供货商"), QStringLiteral("付款单"), -1, QStringLiteral("审核付款，供货商：")};

// Runs after the joined read found no row and looks up each part separately to learn which one is
// gone. It always leaves by throwing, so the caller needs no return after it.
[[noreturn]] void refuseMissing(const VoucherKind& k, const QString& djh)
{
    QSqlQuery& q = openSelect(QStringLiteral("select u_sn, k_ghskh from jxc_ysyfk_dj where gl_djh=?"), {djh});
    if (!q.next()) {
        q.finish();
        throw PostingError(QStringLiteral("单据“") + djh + QStringLiteral("”不存在！"));
    }
    // Values are copied out before finish(), because the query gives none afterwards.
    const QString uSn = q.value(0).toString(), partner = q.value(1).toString();
    q.finish();
    QStringList missing;
    if (getSqlVariant(QStringLiteral("select 1 from jxc_user where u_sn=? limit 1"), {uSn}).isNull())
        missing << QStringLiteral("经办人（编号：") + uSn + QStringLiteral("）");
    if (getSqlVariant(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(k.partnerTable, k.partnerKey), {partner}).isNull())
        missing << k.partnerWord + QStringLiteral("（编号：") + partner + QStringLiteral("）");
    // With both gone, the message names them together, for example 经办人（编号：7）、客户（编号：K3）.
    throw PostingError(QStringLiteral("单据“") + djh + QStringLiteral("”的") + missing.join(QStringLiteral("、"))
                       + QStringLiteral("已不存在，不能记账！"));
}

DocResult postVoucher(const VoucherKind& k, const QString& djh)
{
    DocResult result = DocResult::Done;
    runInTransaction([&] {
        lockPostings();
        // These are inner joins: a registration whose staff member or partner was deleted yields
        // no row, just like an unknown number.
        QSqlQuery& q = openSelect(QStringLiteral("select a.k_ghskh, a.k_rq, a.a_name, a.u_sn, a.k_fkfs, a.k_sfje, a.k_yhje, a.k_qcje, "
                                                 "a.k_yfje, a.k_djlx, a.k_djtxt, a.k_note, a.k_flag, a.gl_djh2, b.u_name, c.%1 "
                                                 "from jxc_ysyfk_dj a, jxc_user b, %2 c where a.u_sn=b.u_sn and a.k_ghskh=c.%3 "
                                                 "and a.gl_djh=?")
                                      .arg(k.partnerName, k.partnerTable, k.partnerKey),
                                  {djh});
        if (!q.next()) {
            q.finish();
            refuseMissing(k, djh);
        }
        const QString partner = q.value(0).toString(), date = q.value(1).toString(), aName = sqlStr(q.value(2).toString());
        const QString uSn = q.value(3).toString(), account = sqlStr(q.value(4).toString());
        // Kept as read for the log text; the arithmetic uses the converted number.
        const QVariant amount = q.value(5);
        const double sfje = num(amount), yhje = num(q.value(6)), qcje = num(q.value(7)), yfje = num(q.value(8));
        const QString djlx = q.value(9).toString(), djtxt = q.value(10).toString(), note = q.value(11).toString();
        const QVariant flag = q.value(12);
        const QString djh2 = q.value(13).toString(), uName = q.value(14).toString(), partnerName = q.value(15).toString();
        q.finish();

        // Only a registration still pending is booked: two workstations approving it book it once.
        if (execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=1, k_checker=?, k_chkrq=? where gl_djh=? and coalesce(k_check,0)=0"),
                    {adminName, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), djh})
            == 0) {
            // The row was found above, so zero updated rows means it is no longer pending. The
            // return leaves only the lambda, before anything is inserted.
            result = DocResult::AlreadyDone;
            return;
        }

        // Taken before the insert, so the new row cannot count in it. With 500 here and 200 in
        // k_sfje, the row starts with k_ljje 300.
        const double before = getYsyfkJe(partner, k.type, QStringLiteral("0"), date);
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,"
                               "k_note,k_flag,gl_djh2,k_rq,gl_djh,k_ljje) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {partner, aName, uSn, account, sfje, yhje, qcje, yfje, k.type, djlx, djtxt, note, flag.isNull() ? QVariant(0) : flag,
                 djh2, date, djh, before - sfje});
        reCalcYsyfk(partner, k.type, date);

        // The amount carries the direction: a payment of 200 is stored as -200, a collection as
        // 200. The running total xj_ljje starts at 0 and depends on the account recomputation
        // below.
        execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,xj_note,a_name,"
                               "xj_chk,xj_ljje) values (?,?,?,?,?,?,?,'',?,?,?,'1',0)"),
                {date, djh, k.journalKind, k.journalSign * sfje, uName, partnerName, partner, account, note, aName});
        writeLog(k.logText + partnerName + QStringLiteral("，金额：") + sqlText(amount));
        reCalcXjyh(account, date);
    });
    return result;
}

}  // namespace

// Both kinds subtract k_sfje in the partner ledger; only the journal sign turns.
DocResult postSkdj(const QString& djh) { return postVoucher(kCollection, djh); }
DocResult postFkdj(const QString& djh) { return postVoucher(kPayment, djh); }
