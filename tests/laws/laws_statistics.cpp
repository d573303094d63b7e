#include <QSqlQuery>
#include <cmath>
#include <array>
#include <functional>
#include <map>
#include <tuple>
#include <sstream>

#include "core/db/dcomm.h"
#include "sales/xsdjcxrules.h"
#include "statistics/jxctjrules.h"
#include "statistics/kccbrules.h"
#include "statistics/spxstjrules.h"
#include "statistics/statpattern.h"
#include "statistics/ywytjrules.h"
#include "statistics/yyfxrules.h"
#include "tests/laws/laws.h"

namespace laws {

namespace {

constexpr double kCent = 0.005;

bool saleSide(DocType t) { return t == DocType::Ticket || t == DocType::Sale || t == DocType::TillReturn || t == DocType::Return; }
bool saleOut(DocType t) { return t == DocType::Ticket || t == DocType::Sale; }

void near(const char* law, const std::string& what, double expected, double actual, double tolerance)
{
    if (std::abs(expected - actual) > tolerance + 1e-9)
        throw Broken(law, what, expected, actual);
}

// Every row of a statistics list as its window reads it.
void eachRow(const PagedSelect& q, const std::function<void(StatModel&, int)>& row)
{
    StatModel m;
    m.setQuery(q);
    m.loadAll();
    for (int r = 0; r < m.rowCount(); ++r)
        row(m, r);
}

// What the clerk's documents sold of each goods net of what came back (quantity exactly), and what
// that comes to: a source with every goods back at its sold price nets to nothing within a unit of
// the payment decimals per return, as statisticsNet allows; any other document at its lines as the
// clerk set them, give or take what its cut, rounding or refund share moved between them.
struct Expected {
    std::vector<double> qty, amount, tolerance;
    double qtyOut = 0, qtyBack = 0;
};
Expected expectedSales(const Model& m, int goods)
{
    Expected x;
    x.qty.assign(goods, 0);
    x.amount.assign(goods, 0);
    x.tolerance.assign(goods, kCent);
    std::vector<bool> netted(m.docs.size(), false);
    for (int s = 0; s < int(m.docs.size()); ++s) {
        const Doc& src = m.docs[s];
        if (!saleOut(src.type) || !src.exists || !src.approved || src.lastYear || m.returnsOf(s, false) == 0 || !m.allBack(s))
            continue;
        bool lowered = false;
        int n = 0;
        for (const Doc& r : m.docs) {
            if (r.source != s || !r.exists || !r.approved)
                continue;
            ++n;
            lowered = lowered || r.lowering > 1e-9;
            for (const Line& l : r.lines)
                lowered = lowered || std::abs(l.soldUnit - l.unit) > 1e-9;
        }
        if (lowered)
            continue;
        netted[s] = true;
        const double u = src.type == DocType::Ticket ? m.unit() : 0.01;
        for (int i = 0; i < int(m.docs.size()); ++i)
            if (m.docs[i].source == s && m.docs[i].exists && m.docs[i].approved)
                netted[i] = true;
        for (double& t : x.tolerance)
            t += u * n;
    }
    for (int i = 0; i < int(m.docs.size()); ++i) {
        const Doc& d = m.docs[i];
        if (!saleSide(d.type) || !d.exists || !d.approved || d.lastYear)
            continue;
        const double sign = saleOut(d.type) ? 1 : -1;
        // Under 平摊法 the till's cut stays on the lines it spread over; an approval paying it back
        // spreads it evenly over every line, so it may move between goods.
        const double slack = std::abs(d.linesTotal() - d.due) + (m.spread ? d.cut : 0)
                             + (d.type == DocType::Ticket || d.type == DocType::TillReturn ? m.unit() : 0.01);
        std::vector<bool> touches(goods, false);
        for (const Line& l : d.lines) {
            if (l.goods < 0 || l.goods >= goods)
                continue;
            x.qty[l.goods] += sign * l.base();
            (saleOut(d.type) ? x.qtyOut : x.qtyBack) += l.base();
            touches[l.goods] = true;
            if (!netted[i])
                x.amount[l.goods] += sign * l.qty * l.unit;
        }
        if (!netted[i])
            for (int g = 0; g < goods; ++g)
                if (touches[g])
                    x.tolerance[g] += slack;
    }
    return x;
}

// What the approved documents moved of a goods on the books over every warehouse.
double bookMoved(const Model& m, int g, bool lastYearToo)
{
    double v = 0;
    for (const Doc& d : m.docs)
        if (d.exists && d.approved && (lastYearToo || !d.lastYear) && d.type != DocType::Order)
            for (const Line& l : d.lines)
                if (l.goods == g)
                    v -= (goodsOut(d.type) ? 1 : -1) * l.base();
    for (const StockDoc& d : m.stockDocs)
        for (int w = 0; w < kWarehouses; ++w)
            v += d.moves(g, w);
    return v;
}

// Whether an approved document or a stock document of today moved a goods at all, or wrote it a
// ledger row: an approved stocktake does so for every goods it counted, found off or not.
bool movedToday(const Model& m, int g)
{
    for (const Doc& d : m.docs)
        if (d.exists && d.approved && !d.lastYear && d.type != DocType::Order)
            for (const Line& l : d.lines)
                if (l.goods == g && std::abs(l.qty) > 1e-9)
                    return true;
    for (const StockDoc& d : m.stockDocs) {
        if (d.mode == StockMode::Count && d.approved && d.goods == g)
            return true;
        for (int w = 0; w < kWarehouses; ++w)
            if (std::abs(d.moves(g, w)) > 1e-9)
                return true;
    }
    return false;
}

// The movement summary's money of a goods: its in side (入库金额) holds what its sale returns refunded
// and its receipts booked, its out side (出库金额) what its sales and purchase returns booked, each
// line without its tax, at the lines as the clerk set them give or take what a cut, a settlement or
// a refund's share moved between them, a return's lines also their source's share. A stock document moves its goods at their cost, which the
// model does not know: where one moved the goods today, each side holds at least the documents'.
void movementMoneyByTheClerk(const Model& m, int g, const std::string& what, double in, double out)
{
    double expectedIn = 0, expectedOut = 0, slackIn = kCent, slackOut = kCent;
    for (const Doc& d : m.docs) {
        if (!d.exists || !d.approved || d.lastYear || d.type == DocType::Order)
            continue;
        const bool isIn = d.type == DocType::Return || d.type == DocType::TillReturn || d.type == DocType::Receipt;
        const double unit = d.type == DocType::Ticket || d.type == DocType::TillReturn ? m.unit() : 0.01;
        bool touches = false;
        for (const Line& l : d.lines)
            if (l.goods == g && std::abs(l.qty) > 1e-9) {
                (isIn ? expectedIn : expectedOut) += l.qty * l.net();
                touches = true;
            }
        if (!touches)
            continue;
        // A return's lines come back at what their source's lines booked, which carry their share
        // of the source's cut or settlement: the return's lines as the clerk set them (the
        // source's prices) stand off the books by that share, at most the source's whole one.
        const bool sourced = d.source >= 0 && d.source < int(m.docs.size());
        const double sourceShare = sourced ? std::abs(m.docs[d.source].linesTotal() - m.docs[d.source].due) : 0;
        // The till's cut left on a spread ticket's lines may move between goods as its sale's does.
        (isIn ? slackIn : slackOut) += std::abs(d.linesTotal() - d.due) + (m.spread ? d.cut : 0) + sourceShare + unit;
    }
    bool stockDocs = false;
    for (const StockDoc& d : m.stockDocs)
        for (int w = 0; w < kWarehouses; ++w)
            stockDocs = stockDocs || std::abs(d.moves(g, w)) > 1e-9;
    const char* law = "movementMoneyByTheClerk";
    if (stockDocs) {
        if (in < expectedIn - slackIn - 1e-9)
            throw Broken(law, what + " 入库金额 (at least, a stock document moved it too)", expectedIn, in);
        if (out < expectedOut - slackOut - 1e-9)
            throw Broken(law, what + " 出库金额 (at least, a stock document moved it too)", expectedOut, out);
        return;
    }
    near(law, what + " 入库金额", expectedIn, in, slackIn);
    near(law, what + " 出库金额", expectedOut, out, slackOut);
}

// 库存成本's row of this month, one warehouse or every one ("-1"): sl, zje, cgsl, cgje, xssl, xsje,
// and whether the month has a row.
struct MonthRow {
    std::array<double, 6> v{};
    bool listed = false;
};
MonthRow stockCostOfTheMonth(const QString& warehouse)
{
    const QDate today = QDate::currentDate();
    StockCostFilter f{today.year(), today.month(), today.year(), today.month()};
    f.warehouseSn = warehouse;
    MonthRow m;
    eachRow(stockCostQuery(f), [&](StatModel& s, int r) {
        int i = 0;
        m.listed = true;
        for (const char* c : {"sl", "zje", "cgsl", "cgje", "xssl", "xsje"})
            m.v[i++] += s.number(r, QLatin1String(c));
    });
    return m;
}
// A warehouse's stock rows: their quantity and their value at the cost each holds.
std::pair<double, double> stockRows(const QString& warehouse)
{
    const QVariantList p{warehouse};
    return {getSqlValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where ck_sn=?"), p).toDouble(),
            getSqlValue(QStringLiteral("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?"), p).toDouble()};
}

// Each warehouse's month-end stock in 库存成本 moves as its stock rows move, at the cost each row
// holds. The fixture lays its stock rows down outside the month rows, so only the moves since the
// opening are weighed.
void stockCostMeetsTheStock(const Entities& e, const StatisticsOpening& before, bool madeRows)
{
    const char* law = "stockCostMeetsTheStock";
    for (int w = 0; w < kWarehouses && w < e.warehouses.size(); ++w) {
        const MonthRow row = stockCostOfTheMonth(e.warehouses[w]);
        const auto [qty, cost] = stockRows(e.warehouses[w]);
        const std::string what = "库存成本 of warehouse " + e.warehouses[w].toStdString() + " this month: ";
        if (!row.listed) {
            if (madeRows)
                throw Broken(law, what + "no row after the back office's start made it", 1, 0);
            continue;
        }
        near(law, what + "stock (数量) against its stock rows, beyond the opening", qty - before.rowsQty[w], row.v[0] - before.monthQty[w], 1e-6);
        // The window rounds the month's value to the cent; the rows hold each goods' cost.
        near(law, what + "stock value (金额) against its stock rows at their cost, beyond the opening", cost - before.rowsValue[w],
             row.v[1] - before.monthValue[w], 2 * kCent);
    }
}

}  // namespace

StatisticsOpening readStatisticsOpening(const QStringList& warehouses)
{
    const QDate today = QDate::currentDate();
    const OverviewFigures o = businessOverview({today, today});
    const auto c = stockCostOfTheMonth(QStringLiteral("-1")).v;
    StatisticsOpening s{o.xssl, o.xsthsl, c[2], c[3], c[4], c[5]};
    // A month with no row yet takes its stock as the stock rows hold it, as its first posting makes it.
    for (int w = 0; w < kWarehouses && w < warehouses.size(); ++w) {
        const MonthRow row = stockCostOfTheMonth(warehouses[w]);
        std::tie(s.rowsQty[w], s.rowsValue[w]) = stockRows(warehouses[w]);
        s.monthQty[w] = row.listed ? row.v[0] : s.rowsQty[w];
        s.monthValue[w] = row.listed ? row.v[1] : s.rowsValue[w];
    }
    return s;
}

void stockCostMonthByTheClerk(const Model& m, const Entities& e, const StatisticsOpening& before, bool madeRows)
{
    stockCostMeetsTheStock(e, before, madeRows);
    const char* law = "stockCostMonthByTheClerk";
    // The month's purchases and sales over every warehouse grow by what the sequence's approved
    // documents of today moved: a purchase at what it booked to its supplier (a settlement at the
    // amount paid takes its difference off), a sale at its lines as the clerk set them.
    double boughtQty = 0, bought = 0, boughtSlack = 0;
    for (const Doc& d : m.docs) {
        if (!d.exists || !d.approved || d.lastYear || (d.type != DocType::Receipt && d.type != DocType::PurchaseReturn))
            continue;
        const double sign = d.type == DocType::Receipt ? 1 : -1;
        for (const Line& l : d.lines)
            boughtQty += sign * l.base();
        bought += sign * d.due;
        boughtSlack += kCent;
    }
    const Expected x = expectedSales(m, int(e.goods.size()));
    double sold = 0, soldSlack = 0;
    for (size_t g = 0; g < x.amount.size(); ++g) {
        sold += x.amount[g];
        soldSlack += x.tolerance[g];
    }
    const auto c = stockCostOfTheMonth(QStringLiteral("-1")).v;
    near(law, "库存成本 this month: 进货数量 beyond the opening", boughtQty, c[2] - before.boughtQty, 1e-6);
    near(law, "库存成本 this month: 进货金额 beyond the opening", bought, c[3] - before.boughtAmount, boughtSlack);
    near(law, "库存成本 this month: 销售数量 beyond the opening", x.qtyOut - x.qtyBack, c[4] - before.soldQty, 1e-6);
    near(law, "库存成本 this month: 销售金额 beyond the opening", sold, c[5] - before.soldAmount, soldSlack);
}

void statisticsThroughTheirWindows(const Model& m, const Entities& e, const Books& opening, const StatisticsOpening& before)
{
    const Books now = readBooks(e);
    const QDate today = QDate::currentDate();
    const int n = int(e.goods.size());
    const Expected x = expectedSales(m, n);
    const auto perGoods = [&](const char* list, const PagedSelect& q, const char* qtyField, const char* amountField) {
        std::map<QString, std::pair<double, double>> read;
        eachRow(q, [&](StatModel& s, int r) {
            auto& v = read[s.text(r, QStringLiteral("g_sn"))];
            v.first += s.number(r, QLatin1String(qtyField));
            v.second += s.number(r, QLatin1String(amountField));
        });
        for (int g = 0; g < n; ++g) {
            const auto v = read[e.goods[g]];
            const std::string what = std::string(list) + ": goods " + e.goods[g].toStdString() + " sold net of returns";
            near("statisticsThroughTheirWindows", what + " (quantity)", x.qty[g], v.first, 1e-6);
            near("statisticsThroughTheirWindows", what + " (amount)", x.amount[g], v.second, x.tolerance[g]);
        }
    };
    // Each list as the window pages it and as it prints or exports it whole.
    for (const bool whole : {false, true}) {
        perGoods(whole ? "销售统计 per goods (whole)" : "销售统计 per goods", saleGoodsQuery({.from = today, .to = today}, whole), "sl", "zje");
        perGoods(whole ? "业务员销售统计 per goods (whole)" : "业务员销售统计 per goods", staffSalesGoodsQuery({.from = today, .to = today}, whole), "sl",
                 "zje");
    }

    // The movement summary moves each goods by what the stock laws see the documents move.
    const QString op = QStringLiteral("laws");
    MovementFilter f{.from = today, .to = today};
    runMovementSummary(f, op);
    std::map<QString, std::array<double, 6>> moved;
    eachRow(movementSummaryQuery(f, op), [&](StatModel& s, int r) {
        auto& v = moved[s.text(r, QStringLiteral("g_sn"))];
        v[0] += s.number(r, QStringLiteral("gl_kc"));
        v[1] += s.number(r, QStringLiteral("rksl"));
        v[2] += s.number(r, QStringLiteral("cksl"));
        v[3] += s.number(r, QStringLiteral("glkc"));
        v[4] += s.number(r, QStringLiteral("rkzje"));
        v[5] += s.number(r, QStringLiteral("ckzje"));
    });
    for (int g = 0; g < n; ++g) {
        const auto v = moved[e.goods[g]];
        const std::string what = "进销存统计: goods " + e.goods[g].toStdString();
        near("statisticsThroughTheirWindows", what + " in less out", bookMoved(m, g, false), v[1] - v[2], 1e-6);
        // The fixture laid its stock down outside the ledger, whose balance column so starts at
        // nothing: the goods closes at what the sequence moved of its book stock, last year's too.
        // 统计本期 lists only goods the period moved; one moved only last year has no row.
        const bool listed = movedToday(m, g);
        near("statisticsThroughTheirWindows", what + " closing", listed ? bookMoved(m, g, true) : 0, v[3], 1e-6);
        near("statisticsThroughTheirWindows", what + " closing against the book stock's change", listed ? now.book[g] - opening.book[g] : 0, v[3], 1e-6);
        movementMoneyByTheClerk(m, g, what, v[4], v[5]);
    }

    // The sales query's chart of one goods counts what its day's sales took in base units, whatever
    // unit each line was sold in.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    for (int g = 0; g < n; ++g) {
        double sold = 0;
        for (const Doc& d : m.docs)
            if (saleOut(d.type) && d.exists && d.approved && !d.lastYear)
                for (const Line& l : d.lines)
                    if (l.goods == g)
                        sold += l.base();
        QVariantList params;
        const QString sql = xsChartSql(day, day, {}, e.goods[g], &params);
        double charted = 0;
        QSqlQuery& q = openSelect(sql, params);
        while (q.next())
            charted += q.value(1).toDouble();
        q.finish();
        near("statisticsThroughTheirWindows", "销售查询 chart of goods " + e.goods[g].toStdString() + ": 销售数量", sold, charted, 1e-6);
    }
    stockCostMonthByTheClerk(m, e, before, false);

    // The business analysis counts the day's sales and returns of every goods: beyond the opening,
    // the sequence's.
    const OverviewFigures o = businessOverview({today, today});
    near("statisticsThroughTheirWindows", "营业分析: 销售数量 beyond the opening", x.qtyOut, o.xssl - before.sold, 1e-6);
    near("statisticsThroughTheirWindows", "营业分析: 销售退货数量 beyond the opening", x.qtyBack, o.xsthsl - before.returned, 1e-6);
}

}  // namespace laws
