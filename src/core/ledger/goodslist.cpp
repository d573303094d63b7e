#include "core/ledger/goodslist.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/statementcache.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"
#include "core/values.h"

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

namespace {

// The rewrite of the running columns, prepared once per connection: one of its own per
// recalculation paid a prepare and a plan on every posting. It goes with the helpers' statements.
SqlDialect::RowUpdate& ledgerUpdate()
{
    struct Held {
        quint64 serial = 0;
        std::unique_ptr<SqlDialect::RowUpdate> update;
    };
    // Never destroyed, as the statement caches: the drivers may be gone at exit.
    static Held* held = [] {
        auto* h = new Held;
        StatementCache::keepWith([h] { h->update.reset(); });
        return h;
    }();
    TF_DataModule* m = dm();
    if (!held->update || held->serial != m->connectionSerial()) {
        held->update = std::make_unique<SqlDialect::RowUpdate>(
            m->ADOConn(), QStringLiteral("jxc_goodslist"),
            QStringList{QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kc"),
                        QStringLiteral("gl_kczje")});
        held->serial = m->connectionSerial();
    }
    return *held->update;
}

// The greatest settled year, beside every opening row: read with them, it costs no statement.
const QString kSettledYear = QStringLiteral("(select max(nj_year) from jxc_nj)");

}  // namespace

GoodsListRecalc::GoodsListRecalc() = default;

int GoodsListRecalc::recalc(const QString& gSn, const QString& ckSn, const QString& fromDate, qint64 excludeId)
{
    return recalcAll({{gSn, ckSn}}, fromDate, excludeId);
}

int GoodsListRecalc::recalcAll(const std::vector<LedgerKey>& keys, const QString& fromDate, qint64 excludeId)
{
    using Kind = SqlDialect::ValueRows::Kind;
    SqlDialect::ValueRows values(SqlDialect::engineOf(dm()->ADOConn()), {{QStringLiteral("g_sn"), Kind::Text},
                                                                          {QStringLiteral("ck_sn"), Kind::Text}});
    QSet<QString> seen;
    for (const LedgerKey& k : keys) {
        if (seen.contains(k.first + QChar(0x1f) + k.second))
            continue;
        seen.insert(k.first + QChar(0x1f) + k.second);
        values.add({sqlStr(k.first), sqlStr(k.second)});
    }
    if (values.isEmpty())
        return 0;
    QVariantList params = values.params();
    params << fromDate;
    const QString table = values.table(QStringLiteral("v"));
    return rewrite(QStringLiteral("select v.g_sn, v.ck_sn, p.id, p.gl_kc, p.gl_pjjj, p.gl_kczje, d.g_pjjj, %2 from %1 "
                                  "left join jxc_goodslist p on p.id=(select x.id from jxc_goodslist x where "
                                  "x.g_sn=v.g_sn and x.ck_sn=v.ck_sn and x.gl_kdrq<? order by x.gl_kdrq desc, x.id desc "
                                  "limit 1) left join jxc_goods d on d.g_sn=v.g_sn")
                       .arg(table, kSettledYear),
                   params,
                   QStringLiteral("select g.id, g.g_sn, g.ck_sn, g.gl_flag, g.gl_sl, g.gl_je, g.gl_sqsl, g.gl_sqje, g.gl_kc, "
                                  "g.gl_pjjj, g.gl_kczje, g.gl_kdrq from %1 cross join jxc_goodslist g where g.g_sn=v.g_sn and "
                                  "g.ck_sn=v.ck_sn and g.gl_kdrq>=?")
                       .arg(table),
                   params, excludeId);
}

int GoodsListRecalc::recalcStock(const QString& ckSn, const QString& fromDate, const Progress& progress)
{
    // Every stock row of the warehouse (or of all) but the pseudo-goods; their ledger rows in one
    // read, the rows of goods without a stock row passed over as they come.
    QVariantList openingParams{fromDate, QStringLiteral("00000000")};
    QString opening = QStringLiteral("select k.g_sn, k.ck_sn, p.id, p.gl_kc, p.gl_pjjj, p.gl_kczje, d.g_pjjj, %1 from jxc_kcsp k "
                                     "left join jxc_goodslist p on p.id=(select x.id from jxc_goodslist x where "
                                     "x.g_sn=k.g_sn and x.ck_sn=k.ck_sn and x.gl_kdrq<? order by x.gl_kdrq desc, x.id desc "
                                     "limit 1) left join jxc_goods d on d.g_sn=k.g_sn where k.g_sn<>?")
                          .arg(kSettledYear);
    QVariantList rowParams{fromDate};
    QString rows = QStringLiteral("select g.id, g.g_sn, g.ck_sn, g.gl_flag, g.gl_sl, g.gl_je, g.gl_sqsl, g.gl_sqje, g.gl_kc, "
                                  "g.gl_pjjj, g.gl_kczje, g.gl_kdrq from jxc_goodslist g where g.gl_kdrq>=?");
    if (!ckSn.isEmpty() && ckSn != QLatin1String("-1")) {
        opening += QStringLiteral(" and k.ck_sn=?");
        openingParams << ckSn;
        rows += QStringLiteral(" and g.ck_sn=?");
        rowParams << ckSn;
    }
    return rewrite(opening, openingParams, rows, rowParams, 0, progress);
}

int GoodsListRecalc::rewrite(const QString& openingSql, const QVariantList& openingParams, const QString& rowsSql,
                             const QVariantList& rowsParams, qint64 excludeId, const Progress& progress)
{
    const auto keyOf = [](const QString& g, const QString& ck) { return g + QChar(0x1f) + ck; };
    // Each goods and warehouse by its place in `balances`.
    QHash<QString, int> keys;
    std::vector<LedgerBalance> balances;
    std::vector<char> firstRow;  // no row before the date: an opening row sets its own cost
    QString settled;             // the greatest settled year, empty for none

    // The row before the date of each, or the goods' own average cost (0 without one).
    {
        QSqlQuery& q = openSelect(openingSql, openingParams);
        while (q.next()) {
            settled = q.value(7).toString();
            const QString key = keyOf(q.value(0).toString(), q.value(1).toString());
            int k = keys.value(key, -1);
            if (k < 0) {
                k = int(balances.size());
                keys.insert(key, k);
                balances.emplace_back();
                firstRow.push_back(0);
            }
            if (!q.value(2).isNull()) {
                balances[k] = {num(q.value(3)), num(q.value(4)), num(q.value(5))};
                firstRow[k] = 0;
            } else {
                balances[k] = {0, num(q.value(6)), 0};
                firstRow[k] = 1;
            }
        }
        q.finish();
    }

    struct Row {
        qint64 id;
        int key;
        QString date;
        LedgerMove move;
        double sqsl, sqje, kc, pjjj, kczje;
    };
    std::vector<Row> rows;
    {
        QSqlQuery& q = openSelect(rowsSql, rowsParams);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (id == excludeId)
                continue;
            const int k = keys.value(keyOf(q.value(1).toString(), q.value(2).toString()), -1);
            if (k < 0)
                continue;
            rows.push_back({id,
                            k,
                            q.value(11).toString(),
                            {q.value(3).toString(), num(q.value(4)), num(q.value(5)), num(q.value(8))},
                            num(q.value(6)), num(q.value(7)), num(q.value(8)), num(q.value(9)), num(q.value(10))});
        }
        q.finish();
    }
    // In ledger order, date text then id, sorted here rather than by the database: the rows come
    // key by key off the index, and a sort there cost PostgreSQL a fifth of the read.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.date != b.date ? a.date < b.date : a.id < b.id; });

    SqlDialect::RowUpdate& update = ledgerUpdate();
    // In twentieths only when someone watches: a posting's rewrite stays one statement.
    const int total = int(rows.size());
    const int part = std::max(1, total / 20);
    int done = 0, written = 0;
    tellOrStop(progress, 0, total);
    for (const Row& r : rows) {
        if (progress && done > 0 && done % part == 0) {
            written += update.pending();
            update.run();
            tellOrStop(progress, done, total);
        }
        ++done;
        LedgerBalance& balance = balances[r.key];
        if (firstRow[r.key]) {
            firstRow[r.key] = 0;
            // A first row in a settled year is the balance a year-end settlement carried, its
            // documents gone: the balance goes on from it as it stands.
            if (!settled.isEmpty() && r.date.left(4) <= settled) {
                balance = {r.kc, r.pjjj, r.kczje};
                continue;
            }
            // A warehouse opened with its own cost keeps it: the goods' average is that of every
            // warehouse and of the last opening entered.
            if (r.move.flag == QLatin1String("qc"))
                balance.cost = r.pjjj;
        }
        const double sqsl = balance.quantity, sqje = balance.value;
        applyLedgerMove(balance, r.move);
        if (sameAmount(sqsl, r.sqsl) && sameAmount(sqje, r.sqje) && sameAmount(balance.cost, r.pjjj)
            && sameAmount(balance.quantity, r.kc) && sameAmount(balance.value, r.kczje))
            continue;
        update.add(r.id, {roundStored(sqsl), roundStored(sqje), roundStored(balance.cost), roundStored(balance.quantity),
                          balance.value});
    }
    written += update.pending();
    update.run();
    tellOrStop(progress, total, total);
    return written;
}

int GoodsListRecalc::recalcFromRow(qint64 rowId, bool excludeRow)
{
    QSqlQuery& q = openSelect(QStringLiteral("select gl_kdrq, g_sn, ck_sn from jxc_goodslist where id=?"), {rowId});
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
