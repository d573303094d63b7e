/*
 * Finds and deletes the expense, cash, partner, registration and invoice rows tied to a document
 * number, then has the affected balances recomputed. The shared row conditions serve both the
 * settled-year check and the deletions, so a change to one changes what is tested and what is
 * removed alike. Both refusal functions only read and return a text, empty when nothing stands in
 * the way; reverseDocumentMoney calls neither, so the caller must ask them first.
 */
#include "core/ledger/unpostmoney.h"

#include <QMap>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/settledyear.h"

namespace {

// The rows the reversal removes, every mark taking the document's number: the payable or
// receivable rows of the document and of the payments registered against it, the cash journal
// rows of the document and of those payments, the document's invoice rows.
const QString kPartnerRows = QStringLiteral("gl_djh=? or gl_djh2=?");
// Takes the number twice. Without the test for an empty gl_djh, a registration lacking a number
// would also match cash rows whose gl_djh is ''.
const QString kCashRows =
    QStringLiteral("gl_djh=? or gl_djh in (select gl_djh from jxc_ysyfk_dj where gl_djh2=? and coalesce(gl_djh,'')<>'')");
const QString kInvoiceRows = QStringLiteral("gl_djh=?");

// Empty means no date and loses to the other. Dates compare as text, which needs year-first,
// zero-padded values: "2024-02-28" beats "2024-03-05".
QString earlier(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    return !b.isEmpty() && b < a ? b : a;
}

void reverseCash(const QString& djh, const QString& date)
{
    const QVariantList params{djh, djh};
    QMap<QString, QString> accounts;  // account -> earliest date removed
    // Accounts and their first dates must be read before the delete, which leaves nothing to find
    // them by.
    QSqlQuery& q = openSelect(QStringLiteral("select xj_kmmc, min(xj_rq) from jxc_xjyh where ") + kCashRows
                                  + QStringLiteral(" group by xj_kmmc"),
                              params);
    while (q.next())
        accounts.insert(sqlStr(q.value(0).toString()), sqlStr(q.value(1).toString()));
    q.finish();
    if (accounts.isEmpty())
        return;
    execSql(QStringLiteral("delete from jxc_xjyh where ") + kCashRows, params);
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        reCalcXjyh(it.key(), earlier(date, it.value()));
}

}  // namespace

QString settledMoneyRefusal(const QString& djh, const QString& action)
{
    // Five bindings of the number: two for the partner rows, two for cash, one for invoices.
    const QString earliest = getSqlValue(QStringLiteral("select min(d) from (select min(k_rq) as d from jxc_ysyfk where %1 "
                                                        "union all select min(xj_rq) from jxc_xjyh where %2 "
                                                        "union all select min(fp_rq) from jxc_fpdjb where %3) m")
                                             .arg(kPartnerRows, kCashRows, kInvoiceRows),
                                         {djh, djh, djh, djh, djh});
    const RuleCheck c = checkSettledYear(earliest, action);
    return c.passes() ? QString() : c.text;
}

void reverseDocumentMoney(const QString& djh, const QString& partnerSn, const QString& partnerType, const QString& date)
{
    execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=?"), {djh});
    // Must precede the delete from jxc_ysyfk_dj, through which the cash rows of registered
    // payments are found.
    reverseCash(djh, date);

    // Read before the delete: a payment may be dated ahead of the document, and the recalculation
    // has to start there.
    const QString from =
        earlier(date, getSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk where ") + kPartnerRows, {djh, djh}));
    execSql(QStringLiteral("delete from jxc_ysyfk where ") + kPartnerRows, {djh, djh});
    reCalcYsyfk(partnerSn, partnerType, from);
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?"), {djh, djh});
    execSql(QStringLiteral("delete from jxc_fpdjb where ") + kInvoiceRows, {djh});
    // Later invoice balances counted the removed row.
    reCalcFp(partnerSn, partnerType, date);
}

QString registeredPaymentRefusal(const QString& djh)
{
    // Smallest number as text, so an approved FK is named before any SK.
    const QString r = getSqlValue(QStringLiteral("select min(gl_djh) from jxc_ysyfk_dj where gl_djh2=? and k_djlx in ('FK','SK') and "
                                                 "coalesce(k_check,0)<>0"),
                                  {djh});
    if (r.isEmpty())
        return {};
    const QString word = r.startsWith(QLatin1String("FK")) ? QStringLiteral("付款") : QStringLiteral("收款");
    return QStringLiteral("单据“") + djh + QStringLiteral("”已有审核过的单据") + word + QStringLiteral("“") + r + QStringLiteral("”，\r\n\r\n请先取消该")
           + word + QStringLiteral("的审核，然后再取消审核！");
}
