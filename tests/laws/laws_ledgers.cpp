#include <QSqlQuery>
#include <cmath>
#include <map>
#include <string>

#include "core/db/dcomm.h"
#include "tests/laws/laws.h"

namespace laws {

namespace {

// The balances are kept to six places, each the one before plus its row: any slip is a real one.
constexpr double kStored = 1e-5;

// Walks `sql`'s rows (key, amount, balance, document) in the ledger window's order: within a key
// each balance is the one before plus the row's amount; the first row of a key stands on its own.
// Returns each key's last balance.
std::map<QString, double> eachBalanceFollows(const char* law, const std::string& ledger, const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = openSelect(sql, params);
    std::map<QString, double> last;
    QString key;
    double balance = 0;
    bool first = true;
    int row = 0;
    std::string broken;
    double expected = 0, held = 0;
    while (q.next()) {
        const QString k = q.value(0).toString();
        row = k == key ? row + 1 : 1;
        const double amount = q.value(1).toDouble(), b = q.value(2).toDouble();
        if (!first && k == key && broken.empty() && std::abs(balance + amount - b) > kStored) {
            broken = ledger + " " + k.toStdString() + ", row " + std::to_string(row) + " (" + q.value(3).toString().toStdString()
                     + "): its running balance against the row before plus its amount";
            expected = balance + amount;
            held = b;
        }
        key = k;
        balance = last[k] = b;
        first = false;
    }
    q.finish();
    if (!broken.empty())
        throw Broken(law, broken, expected, held);
    return last;
}

}  // namespace

void runningBalancesRowByRow(const Entities& e, const Books& now)
{
    // The cash journal per account, approved rows as 现金银行 lists them: by date, then entry.
    eachBalanceFollows("cashJournalRowByRow", "cash journal account",
                       QStringLiteral("select xj_kmmc,coalesce(xj_je,0),coalesce(xj_ljje,0),coalesce(gl_djh,'') from jxc_xjyh where xj_chk='1' "
                                      "order by xj_kmmc,xj_rq,id"),
                       {});
    // The sequence's partners' ledgers as their accounts list them, each last balance the
    // partner's own. A year-end's carried row starts its ledger.
    QStringList customers, suppliers;
    QVariantList params;
    for (const QString& p : partnerKeys(e))
        (p.startsWith(QLatin1String("ghs:")) ? suppliers : customers) << p;
    const auto marks = [&](const QStringList& keys, bool supplier) {
        QStringList m;
        for (const QString& k : keys) {
            m << QStringLiteral("?");
            params << (supplier ? k.mid(4) : k);
        }
        return m.isEmpty() ? QStringLiteral("null") : m.join(QLatin1Char(','));
    };
    const QString kh = marks(customers, false), ghs = marks(suppliers, true);
    const std::map<QString, double> last = eachBalanceFollows(
        "partnerLedgerRowByRow", "partner",
        QStringLiteral("select k_type||':'||k_ghskh,coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0),coalesce(k_ljje,0),"
                       "coalesce(gl_djh,'') from jxc_ysyfk where (k_type='kh' and k_ghskh in (%1)) or (k_type='ghs' and k_ghskh in (%2)) "
                       "order by k_type,k_ghskh,k_rq,id")
            .arg(kh, ghs),
        params);
    for (const QString& p : partnerKeys(e)) {
        const QString key = p.startsWith(QLatin1String("ghs:")) ? p : QStringLiteral("kh:") + p;
        const auto it = last.find(key);
        if (it != last.end() && std::abs(it->second - now.partner.at(p)) > 0.005 + 1e-9)
            throw Broken("partnerLedgerRowByRow", key.toStdString() + ": its ledger's last balance against the partner's balance", now.partner.at(p),
                         it->second);
    }
}

}  // namespace laws
