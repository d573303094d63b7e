#include <QSqlQuery>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/db/dcomm.h"
#include "tests/laws/laws.h"

namespace laws {

namespace {

using BatchKey = std::tuple<int, int, QString>;

double movedSign(DocType t) { return goodsOut(t) ? -1 : 1; }

void expectNear(const char* law, const std::string& what, double expected, double actual, double tolerance)
{
    if (std::abs(expected - actual) > tolerance + 1e-9)
        throw Broken(law, what, expected, actual);
}

}  // namespace

void readBatches(const Entities& e, Books& b)
{
    QString in;
    QVariantList params;
    for (const QString& g : e.goods) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << g;
    }
    if (in.isEmpty())
        return;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,ck_sn,coalesce(t_ph,''),coalesce(t_yxq,''),coalesce(t_sl,0) from jxc_tkc where g_sn in (%1)").arg(in),
                              params);
    while (q.next()) {
        const int g = int(e.goods.indexOf(q.value(0).toString()));
        const int w = int(e.warehouses.indexOf(q.value(1).toString()));
        const double sl = q.value(4).toDouble();
        b.perBatch[{g, w, q.value(2).toString()}] += sl;
        if (sl < b.lowestBatchRow) {
            b.lowestBatchRow = sl;
            b.lowestBatchName = "goods " + q.value(0).toString().toStdString() + " in warehouse " + q.value(1).toString().toStdString() + ", batch "
                                + q.value(2).toString().toStdString() + " " + q.value(3).toString().toStdString();
        }
    }
    q.finish();
}

// Per goods, warehouse and batch the stock moves by what the approved documents moved of that
// batch, and no batch row goes below nothing. A line typed where the model could not follow the
// picking order as it stood (a back-office line, a till line whose batches tie) is taken to be on
// the fixture batch that order puts first; the goods are followed in the trade warehouse only while
// that batch held more than all that may have left it, pending and taken back too, so no pick can
// have fallen elsewhere. A line whose batch the model cannot tell at all leaves its goods unfollowed.
void stockPerBatchByTheClerk(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    const char* law = "stockPerBatchByTheClerk";
    if (now.lowestBatchRow < -1e-9)
        throw Broken(law, now.lowestBatchName + " below nothing", 0, now.lowestBatchRow);
    const int n = int(e.goods.size());
    std::map<BatchKey, double> expected;
    std::vector<std::array<bool, kWarehouses>> followed(static_cast<size_t>(n), {true, true});
    // Per goods: the batches taken on trust of the picking order, and what may have left each batch
    // (a line of a batch the model cannot tell may have left any).
    std::vector<std::set<QString>> trusted(static_cast<size_t>(n));
    std::vector<std::map<QString, double>> mayHaveLeft(static_cast<size_t>(n));
    std::vector<double> leftSomewhere(static_cast<size_t>(n), 0.0);
    for (const Doc& d : m.docs) {
        if (d.type == DocType::Order)
            continue;
        for (const Line& l : d.lines) {
            if (l.goods < 0 || l.goods >= n)
                continue;
            const std::optional<QString> b = m.batchOf(d, l);
            if (!b) {
                followed[l.goods][0] = false;
                continue;
            }
            if (l.batch.isEmpty() && l.source < 0)
                trusted[l.goods].insert(*b);
            if (goodsOut(d.type))
                mayHaveLeft[l.goods][*b] += l.base();
            if (d.exists && d.approved)
                expected[{l.goods, 0, *b}] += movedSign(d.type) * m.physical(d, l);
        }
    }
    for (const StockDoc& d : m.stockDocs)
        for (const int g : {d.goods, d.other})
            if (g >= 0 && g < n)
                for (int w = 0; w < kWarehouses; ++w) {
                    const double all = d.moves(g, w, true);
                    if (d.batch.isEmpty()) {
                        followed[g][w] = followed[g][w] && all == 0;
                        if (w == 0 && all < 0)
                            leftSomewhere[g] -= all;
                        continue;
                    }
                    if (w == 0 && all < 0)
                        mayHaveLeft[g][d.batch] -= all;
                    expected[{g, w, d.batch}] += d.moves(g, w);
                }
    for (int g = 0; g < n; ++g)
        for (const QString& ph : trusted[g]) {
            double laid = 0;
            for (const OpeningBatch& b : m.batches)
                if (b.goods == g && b.warehouse == 0 && b.ph == ph)
                    laid += b.qty;
            if (laid - mayHaveLeft[g][ph] - leftSomewhere[g] < 1)
                followed[g][0] = false;
        }
    std::set<BatchKey> keys;
    for (const auto& [k, v] : expected)
        keys.insert(k);
    for (const auto& [k, v] : now.perBatch)
        keys.insert(k);
    for (const auto& [k, v] : opening.perBatch)
        keys.insert(k);
    for (const BatchKey& k : keys) {
        const auto& [g, w, ph] = k;
        if (g < 0 || w < 0 || !followed[g][w])
            continue;
        const auto at = [&](const std::map<BatchKey, double>& from) {
            const auto it = from.find(k);
            return it == from.end() ? 0.0 : it->second;
        };
        expectNear(law,
                   "goods " + e.goods[g].toStdString() + " in warehouse " + e.warehouses.value(w).toStdString() + ", batch " + ph.toStdString()
                       + ": its change",
                   at(expected), at(now.perBatch) - at(opening.perBatch), 1e-6);
    }
}

}  // namespace laws
