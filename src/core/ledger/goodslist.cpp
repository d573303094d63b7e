#include "core/ledger/goodslist.h"

#include <QSet>
#include <vector>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"

namespace {

const QSet<QString> kAdds = {
    QStringLiteral("cj"), QStringLiteral("pd"), QStringLiteral("ct"), QStringLiteral("db"), QStringLiteral("bh"),
    QStringLiteral("cf"), QStringLiteral("kb"), QStringLiteral("bs"), QStringLiteral("by"), QStringLiteral("sc"),
    QStringLiteral("st"), QStringLiteral("jg"), QStringLiteral("pl"), QStringLiteral("bf"), QStringLiteral("wp"),
    QStringLiteral("ws"), QStringLiteral("wt"),
};
// Gift redemption ("dh") leaves stock like a sale: it is stored with the positive quantity.
const QSet<QString> kSubtracts = {
    QStringLiteral("xs"), QStringLiteral("xt"), QStringLiteral("xh"), QStringLiteral("dh"), QStringLiteral("lt"),
    QStringLiteral("ly"),
};

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

LedgerEffect ledgerEffect(const QString& flag)
{
    if (kAdds.contains(flag))
        return LedgerEffect::Add;
    if (kSubtracts.contains(flag))
        return LedgerEffect::Subtract;
    if (flag == QLatin1String("qc"))
        return LedgerEffect::Set;
    return LedgerEffect::None;
}

bool isIncomingCost(const QString& flag, double quantity)
{
    if (flag == QLatin1String("cj") || flag == QLatin1String("ct"))
        return true;
    return (flag == QLatin1String("db") || flag == QLatin1String("bh")) && quantity > 0;
}

void applyLedgerMove(LedgerBalance& b, const LedgerMove& m)
{
    switch (ledgerEffect(m.flag)) {
    case LedgerEffect::Add: b.quantity += m.quantity; break;
    case LedgerEffect::Subtract: b.quantity -= m.quantity; break;
    case LedgerEffect::Set:
    case LedgerEffect::None: break;
    }
    const bool incoming = isIncomingCost(m.flag, m.quantity);
    // Zero or negative stock, or a stock value not above zero, never changes the average.
    if (incoming && b.quantity > 0 && m.amount + b.value > 0) {
        b.quantity = round3(b.quantity);
        if (b.quantity > 0)
            b.cost = (m.amount + b.value) / b.quantity;
    }
    if (ledgerEffect(m.flag) == LedgerEffect::Set)
        b.quantity = m.storedKc;
    b.cost = round3(b.cost);
    b.quantity = round3(b.quantity);
    b.value = roundStored(incoming ? b.value + m.amount : b.cost * b.quantity);
}

GoodsListRecalc::GoodsListRecalc()
    : m_row(QStringLiteral("select gl_kdrq, g_sn, ck_sn from jxc_goodslist where id=?")),
      m_prior(QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
                             "order by gl_kdrq desc, id desc limit 1")),
      m_goodsCost(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?")),
      m_rows(QStringLiteral("select id, gl_flag, gl_sl, gl_je, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist "
                            "where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id")),
      m_update(dm()->ADOConn(), QStringLiteral("jxc_goodslist"),
               {QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kc"),
                QStringLiteral("gl_kczje")})
{
}

int GoodsListRecalc::recalc(const QString& gSn, const QString& ckSn, const QString& fromDate, qint64 excludeId)
{
    LedgerBalance balance;
    {
        QSqlQuery& q = m_prior.run({gSn, ckSn, fromDate});
        if (q.next()) {
            balance.quantity = num(q.value(0));
            balance.cost = num(q.value(1));
            balance.value = num(q.value(2));
            q.finish();
        } else {
            q.finish();
            // No earlier row: the goods' own average cost, 0 when the goods has none.
            balance.cost = m_goodsCost.number({gSn});
        }
    }

    struct Row {
        qint64 id;
        LedgerMove move;
        double sqsl, sqje, kc, pjjj, kczje;
    };
    std::vector<Row> rows;
    {
        QSqlQuery& q = m_rows.run({gSn, ckSn, fromDate});
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (id == excludeId)
                continue;
            rows.push_back({id,
                            {q.value(1).toString(), num(q.value(2)), num(q.value(3)), num(q.value(6))},
                            num(q.value(4)), num(q.value(5)), num(q.value(6)), num(q.value(7)), num(q.value(8))});
        }
        q.finish();
    }

    for (const Row& r : rows) {
        const double sqsl = balance.quantity, sqje = balance.value;
        applyLedgerMove(balance, r.move);
        if (sameAmount(sqsl, r.sqsl) && sameAmount(sqje, r.sqje) && sameAmount(balance.cost, r.pjjj)
            && sameAmount(balance.quantity, r.kc) && sameAmount(balance.value, r.kczje))
            continue;
        m_update.add(r.id, {roundStored(sqsl), roundStored(sqje), roundStored(balance.cost), roundStored(balance.quantity),
                            balance.value});
    }
    const int written = m_update.pending();
    m_update.run();
    return written;
}

int GoodsListRecalc::recalcFromRow(qint64 rowId, bool excludeRow)
{
    QSqlQuery& q = m_row.run({rowId});
    if (!q.next()) {
        q.finish();
        return 0;
    }
    const QString date = q.value(0).toString(), gSn = q.value(1).toString(), ckSn = q.value(2).toString();
    q.finish();
    return recalc(gSn, ckSn, date, excludeRow ? rowId : 0);
}

void reCalcGoodsList(const QString& rowId, const QString& excludeFlag)
{
    runInTransaction([&] {
        lockPostings();
        GoodsListRecalc recalc;
        recalc.recalcFromRow(rowId.toLongLong(), excludeFlag == QLatin1String("1"));
    });
}
