#include <QSqlQuery>
#include <cmath>
#include <string>

#include "core/db/dcomm.h"
#include "tests/laws/laws.h"

namespace laws {

namespace {

// The balances are kept to six places, each the one before plus its row: any slip is a real one.
constexpr double kStored = 1e-5;

// Walks `sql`'s rows (key, amount, balance) in the ledger window's order: within a key each
// balance is the one before plus the row's amount; the first row of a key stands on its own.
void eachBalanceFollows(const char* law, const std::string& ledger, const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = openSelect(sql, params);
    QString key;
    double balance = 0;
    bool first = true;
    int row = 0;
    std::string broken;
    double expected = 0, held = 0;
    while (q.next()) {
        ++row;
        const QString k = q.value(0).toString();
        const double amount = q.value(1).toDouble(), b = q.value(2).toDouble();
        if (!first && k == key && broken.empty() && std::abs(balance + amount - b) > kStored) {
            broken = ledger + " " + k.toStdString() + ", row " + std::to_string(row) + " (" + q.value(3).toString().toStdString()
                     + "): its running balance against the row before plus its amount";
            expected = balance + amount;
            held = b;
        }
        key = k;
        balance = b;
        first = false;
    }
    q.finish();
    if (!broken.empty())
        throw Broken(law, broken, expected, held);
}

}  // namespace

void runningBalancesRowByRow(const Entities& e)
{
    // The cash journal per account, approved rows as 现金银行 lists them: by date, then entry.
    eachBalanceFollows("cashJournalRowByRow", "cash journal account",
                       QStringLiteral("select xj_kmmc,coalesce(xj_je,0),coalesce(xj_ljje,0),coalesce(gl_djh,'') from jxc_xjyh where xj_chk='1' "
                                      "order by xj_kmmc,xj_rq,id"),
                       {});
    // Each partner's ledger as its account lists it, its last balance the partner's own.
    const auto partner = [&](const QString& type, const QString& sn, double own) {
        const QString sql = QStringLiteral("select k_ghskh,coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0),coalesce(k_ljje,0),"
                                           "coalesce(gl_djh,'') from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq,id");
        eachBalanceFollows("partnerLedgerRowByRow", (type == QLatin1String("kh") ? "customer" : "supplier"), sql, {type, sn});
        const QVariant last = getSqlVariant(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc, id desc limit 1"),
                                            {type, sn});
        if (last.isValid() && std::abs(last.toDouble() - own) > 0.005 + 1e-9)
            throw Broken("partnerLedgerRowByRow", (type == QLatin1String("kh") ? "customer " : "supplier ") + sn.toStdString()
                                                      + ": its ledger's last balance against the partner's balance",
                         own, last.toDouble());
    };
    for (const QString& c : {e.customer, e.walkIn})
        partner(QStringLiteral("kh"), c, getSqlValue(QStringLiteral("select coalesce(kh_lwje,0) from jxc_khxx where kh_sn=?"), {c}).toDouble());
    if (!e.supplier.isEmpty())
        partner(QStringLiteral("ghs"), e.supplier,
                getSqlValue(QStringLiteral("select coalesce(ghs_lwje,0) from jxc_ghsxx where ghs_sn=?"), {e.supplier}).toDouble());
}

}  // namespace laws
