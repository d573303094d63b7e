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

// The batch a document's line moves by the clerk's arithmetic: the one it names, its source line's
// for a return, the picking order's for a sale; none where the model cannot tell.
std::optional<QString> batchOf(const Model& m, const Doc& d, const Line& l, int depth = 0)
{
    if (!l.batch.isEmpty())
        return l.batch;
    if (l.source >= 0) {
        if (d.source < 0 || d.source >= int(m.docs.size()) || depth > 8)
            return std::nullopt;
        const Doc& s = m.docs[d.source];
        if (l.source >= int(s.lines.size()) || s.lines[l.source].goods != l.goods)
            return std::nullopt;
        return batchOf(m, s, s.lines[l.source], depth + 1);
    }
    if (d.type == DocType::Ticket || d.type == DocType::Sale || d.type == DocType::Order)
        if (const std::optional<OpeningBatch> b = m.pickedBatch(l.goods, l.tillPick))
            return b->ph;
    return std::nullopt;
}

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
// batch, and no batch row goes below nothing. The model follows a goods in the trade warehouse
// only while the picking order can have put every sale line on the batch it offers first: that
// batch holding more than everything the sequence took out of the goods, pending and taken back
// too. A line whose batch the model cannot tell leaves its goods unfollowed there as well.
void stockPerBatchByTheClerk(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    const char* law = "stockPerBatchByTheClerk";
    if (now.lowestBatchRow < -1e-9)
        throw Broken(law, now.lowestBatchName + " below nothing", 0, now.lowestBatchRow);
    const int n = int(e.goods.size());
    std::map<BatchKey, double> expected;
    std::vector<std::array<bool, kWarehouses>> followed(static_cast<size_t>(n), {true, true});
    std::vector<double> takenOut(static_cast<size_t>(n), 0.0);
    for (const Doc& d : m.docs) {
        if (d.type == DocType::Order)
            continue;
        for (const Line& l : d.lines) {
            if (l.goods < 0 || l.goods >= n)
                continue;
            if (goodsOut(d.type))
                takenOut[l.goods] += l.base();
            const std::optional<QString> b = batchOf(m, d, l);
            if (!b) {
                followed[l.goods][0] = false;
                continue;
            }
            if (d.exists && d.approved)
                expected[{l.goods, 0, *b}] += movedSign(d.type) * m.physical(d, l);
        }
    }
    for (const StockDoc& d : m.stockDocs)
        for (const int g : {d.goods, d.other})
            if (g >= 0 && g < n)
                for (int w = 0; w < kWarehouses; ++w) {
                    const double all = d.moves(g, w, true);
                    if (w == 0 && all < 0)
                        takenOut[g] -= all;
                    if (d.batch.isEmpty())
                        followed[g][w] = followed[g][w] && all == 0;
                    else
                        expected[{g, w, d.batch}] += d.moves(g, w);
                }
    for (int g = 0; g < n; ++g)
        for (const bool till : {false, true})
            if (const std::optional<OpeningBatch> b = m.pickedBatch(g, till); !b || b->qty - takenOut[g] < 1)
                followed[g][0] = false;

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
