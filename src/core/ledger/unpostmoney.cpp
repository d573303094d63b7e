#include "core/ledger/unpostmoney.h"

#include <QMap>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/preparedsql.h"
#include "core/ledger/ledgers.h"

namespace {

QString earlier(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    return !b.isEmpty() && b < a ? b : a;
}

// The document's own rows and those of the payments or collections registered against it.
void reverseCash(const QString& djh, const QString& date)
{
    const QString where =
        QStringLiteral("gl_djh=? or gl_djh in (select gl_djh from jxc_ysyfk_dj where gl_djh2=? and coalesce(gl_djh,'')<>'')");
    const QVariantList params{djh, djh};
    QMap<QString, QString> accounts;  // account -> earliest date removed
    QSqlQuery& q = openSelect(QStringLiteral("select xj_kmmc, min(xj_rq) from jxc_xjyh where ") + where
                                  + QStringLiteral(" group by xj_kmmc"),
                              params);
    while (q.next())
        accounts.insert(sqlStr(q.value(0).toString()), sqlStr(q.value(1).toString()));
    q.finish();
    if (accounts.isEmpty())
        return;
    execSql(QStringLiteral("delete from jxc_xjyh where ") + where, params);
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        reCalcXjyh(it.key(), earlier(date, it.value()));
}

}  // namespace

void reverseDocumentMoney(const QString& djh, const QString& partnerSn, const QString& partnerType, const QString& date)
{
    execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=?"), {djh});
    reverseCash(djh, date);

    const QString from =
        earlier(date, getSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk where gl_djh=? or gl_djh2=?"), {djh, djh}));
    execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=? or gl_djh2=?"), {djh, djh});
    reCalcYsyfk(partnerSn, partnerType, from);
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?"), {djh, djh});
    execSql(QStringLiteral("delete from jxc_fpdjb where gl_djh=?"), {djh});
    // Later invoice balances counted the removed row.
    reCalcFp(partnerSn, partnerType, date);
}
