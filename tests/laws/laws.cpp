#include "tests/laws/laws.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <cmath>
#include <sstream>

#include "core/db/dcomm.h"

namespace laws {

namespace {

// Money is compared to half a cent: the books keep cents, the model the clerk's exact arithmetic.
constexpr double kCent = 0.005;

std::string figure(double v)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(std::abs(v - std::round(v * 100) / 100) > 1e-7 ? 4 : 2);
    s << v;
    return s.str();
}

double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }

void expectNear(const char* law, const std::string& what, double expected, double actual, double tolerance = kCent)
{
    if (std::abs(expected - actual) > tolerance + 1e-9)
        throw Broken(law, what, expected, actual);
}

void expectAtMost(const char* law, const std::string& what, double bound, double actual)
{
    if (actual > bound + kCent + 1e-9)
        throw Broken(law, what + " (at most)", bound, actual);
}

double sign(DocType t) { return goodsOut(t) ? 1 : -1; }
// What a document adds to its partner's balance: a customer owes for goods out, the shop owes a
// supplier for goods in.
double partnerSign(DocType t) { return t == DocType::Receipt || t == DocType::PurchaseReturn ? -sign(t) : sign(t); }
std::string name(const Doc& d) { return d.number.toStdString(); }

// The source's payment decimals: a till ticket's are the till's, a back office's the cent.
double unitOf(const Model& m, const Doc& source) { return source.type == DocType::Ticket ? m.unit() : 0.01; }

// What a source pays in: a ticket the till can still find in the till's decimals; a ticket taken
// back and approved again is a back-office sale, paid to the cent.
double paymentUnit(const Model& m, const Doc& source) { return source.type == DocType::Ticket && source.tillKnows ? m.unit() : 0.01; }

// A return naming no source (imported from a 销售退货通知单) gives back its lines as the clerk set them.
void returnOfNoSourceAtItsLines(const Model& m)
{
    for (const Doc& r : m.docs)
        if (isReturn(r.type) && r.source < 0 && r.exists && r.approved)
            expectNear("returnOfNoSourceAtItsLines", name(r) + " refund against its lines", r.linesTotal(), r.due);
}

// ---- The laws ----

// The cash journal moves by what changed hands at the approved documents, no more, no less.
void cashJournal(const Model& m, const Books& opening, const Books& now)
{
    double expected = 0;
    for (const Doc& d : m.docs)
        if (d.exists && d.approved)
            expected += sign(d.type) * (d.paid - d.storedPaid);
    expected += m.deskCash;
    // A collection brings money in, a payment to a supplier takes it out.
    for (const Collection& c : m.collections)
        if (c.exists && c.approved)
            expected += (m.docs[c.doc].type == DocType::Receipt ? -1 : 1) * c.amount;
    expectNear("cashJournal", "the cash journal's change", expected, now.cash - opening.cash);
}

// Each partner's balance moves by what its approved documents booked less what was paid.
void partnerBalances(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (const QString& p : partnerKeys(e)) {
        double expected = 0;
        for (const Doc& d : m.docs)
            if (d.exists && d.approved && d.partner == p)
                expected += partnerSign(d.type) * (d.due - d.paid);
        for (const Collection& c : m.collections)
            if (c.exists && c.approved && m.docs[c.doc].partner == p)
                expected -= c.amount;
        expectNear("partnerBalances", (p.startsWith(QLatin1String("ghs:")) ? "supplier " : "customer ") + p.toStdString() + "'s balance change", expected,
                   now.partner.at(p) - opening.partner.at(p));
    }
}

// What the approved documents moved of a goods in a warehouse (-1: all of them), on the books and,
// with the outbound step, on the shelf by what shipped and what came back over it. The trade
// documents all use the first warehouse.
struct Moved {
    double book = 0, shelf = 0;
};
Moved movedOf(const Model& m, int g, int warehouse)
{
    Moved v;
    if (warehouse <= 0)
        for (const Doc& d : m.docs)
            if (d.exists && d.approved && d.type != DocType::Order)
                for (const Line& l : d.lines)
                    if (l.goods == g) {
                        v.book -= sign(d.type) * l.base();
                        v.shelf -= sign(d.type) * m.physical(d, l);
                    }
    for (const StockDoc& d : m.stockDocs)
        for (int w = 0; w < kWarehouses; ++w)
            if (warehouse < 0 || w == warehouse) {
                v.book += d.moves(g, w);
                v.shelf += d.moves(g, w);
            }
    return v;
}

// Each goods' stock (book, physical, its batches) moves by the approved goods out and in.
void stockFollowsGoods(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (int g = 0; g < int(e.goods.size()); ++g) {
        const Moved v = movedOf(m, g, -1);
        const std::string goods = "goods " + e.goods[g].toStdString();
        expectNear("stockFollowsGoods", goods + " stock", v.shelf, now.stock[g] - opening.stock[g], 1e-6);
        expectNear("stockFollowsGoods", goods + " book stock", v.book, now.book[g] - opening.book[g], 1e-6);
        expectNear("stockFollowsGoods", goods + " batches", v.shelf, now.batches[g] - opening.batches[g], 1e-6);
    }
}

// Per goods and warehouse the stock, book stock and batches move by what the documents of that
// warehouse moved.
void stockPerWarehouse(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (int g = 0; g < int(e.goods.size()); ++g)
        for (int w = 0; w < kWarehouses; ++w) {
            const Moved v = movedOf(m, g, w);
            const std::string where = "goods " + e.goods[g].toStdString() + " in warehouse " + e.warehouses.value(w).toStdString();
            expectNear("stockPerWarehouse", where + ": stock", v.shelf, now.whStock[g][w] - opening.whStock[g][w], 1e-6);
            expectNear("stockPerWarehouse", where + ": book stock", v.book, now.whBook[g][w] - opening.whBook[g][w], 1e-6);
            expectNear("stockPerWarehouse", where + ": batches", v.shelf, now.whBatches[g][w] - opening.whBatches[g][w], 1e-6);
        }
}

// Each card's stored value moves by what the member desk topped up, took out or moved and what
// the approved tickets paid with it, no more.
void storedValuePerCard(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (int c = 0; c < 2; ++c)
        expectNear("storedValuePerCard", "card " + e.cards.value(c).toStdString() + "'s stored value change", m.stored[c] - (c == 0 ? m.cardPaid() : 0),
                   now.stored[c] - opening.stored[c]);
}

// Each card's 会员转帐 records list what the transfers moved into and out of it, no more.
void transfersListedPerCard(const Model& m, const Entities& e)
{
    for (int c = 0; c < 2 && c < e.members.size(); ++c)
        expectNear("transfersListedPerCard", "card " + e.cards.value(c).toStdString() + "'s 会员转帐 records", m.transferred[c],
                   value(QStringLiteral("select coalesce(sum(xf_je),0) from jxc_hyxf where hy_sn=? and xf_zt='会员转帐'"), {e.members[c]}));
}

// Nothing rewrites a settled year: the rows it carried stay as the year-end left them.
void settledYearStaysAsCarried(const Model& m)
{
    if (m.settledYear <= 0)
        return;
    const std::map<std::string, double> now = carriedRows(m.settledYear);
    for (const auto& [row, v] : m.carried) {
        const auto it = now.find(row);
        if (it == now.end())
            throw Broken("settledYearStaysAsCarried", row + " of the settled year gone", v, 0);
        expectNear("settledYearStaysAsCarried", row + " of the settled year", v, it->second, 1e-6);
    }
    if (now.size() != m.carried.size())
        throw Broken("settledYearStaysAsCarried", "rows dated in the settled year", double(m.carried.size()), double(now.size()));
}

// The gift goods leave stock (its row, its batches, its total) by the gifts redeemed and not taken back.
void giftsLeaveStock(const Model& m, const Books& opening, const Books& now)
{
    const double out = m.giftsOut();
    expectNear("giftsLeaveStock", "the gift's stock change", -out, now.giftStock - opening.giftStock, 1e-6);
    expectNear("giftsLeaveStock", "the gift's batches change", -out, now.giftBatches - opening.giftBatches, 1e-6);
    expectNear("giftsLeaveStock", "the gift's total change", -out, now.giftTotal - opening.giftTotal, 1e-6);
}

// A goods' total stock (jxc_goods.g_kc) is the sum of its warehouses' stock.
void goodsTotalIsItsWarehouses(const Entities& e, const Books& now)
{
    for (int g = 0; g < int(e.goods.size()); ++g)
        expectNear("goodsTotalIsItsWarehouses", "goods " + e.goods[g].toStdString() + " g_kc against its stock rows", now.stock[g],
                   now.goodsTotal[g], 1e-6);
}

// A source and its returns: never more back than it took; each return at most its lines (plus a
// unit of the payment decimals); all goods back at their sold prices
// gives back exactly what it took, and a lowering the clerk made on one return stays taken off.
void returnsWithinSource(const Model& m)
{
    for (int s = 0; s < int(m.docs.size()); ++s) {
        const Doc& src = m.docs[s];
        if (isReturn(src.type) || m.returnsOf(s, false) == 0)
            continue;
        const double took = src.due, u = unitOf(m, src);
        double back = 0, lowered = 0, raiseTaken = 0, pricedBoxes = 0;
        int loweredReturns = 0;
        for (const Doc& r : m.docs) {
            if (r.source != s || !r.exists || !r.approved)
                continue;
            back += r.due;
            raiseTaken += r.raiseTaken;
            double lines = 0, off = r.lowering;
            for (const Line& l : r.lines) {
                lines += l.qty * l.unit;
                off += l.qty * (l.soldUnit - l.unit);
                if (std::abs(l.soldUnit - l.unit) > 1e-9)
                    pricedBoxes += l.qty;
            }
            lowered += off;
            // Where the clerk took something off, the refund is paid in the payment decimals.
            if (std::abs(off) > 1e-9)
                ++loweredReturns;
            // What the program offered before the clerk took anything off: a till's proposal. A
            // return takes its share of the source's rounding as 平摊法 would spread it, evenly over
            // the source's lines and per box returned, not by value (sourceLineShares, yhsp.h), under
            // either way, so that a part return carries the same share whichever way the source
            // stated it: a box may carry more or less of it than its value's share, and a price the
            // clerk raised comes back whole. The bound is its lines, and what a raise no longer
            // standing had kept back of an earlier return that the last goods give back. The last
            // goods also take what the part returns floored off, under a unit in all, and round
            // what is left to the unit: half a unit more.
            const double rounded = r.tookLast ? u / 2 : 0.0;
            expectAtMost("returnWithinItsLines", name(r) + " refund (before the cashier's lowering) against its lines (" + figure(lines) + " + "
                                                     + figure(u + rounded) + (r.caughtUp > 1e-9 ? " + " + figure(r.caughtUp) + " caught up" : std::string()) + ")",
                         lines + u + rounded + r.caughtUp, r.due + r.lowering);
        }
        expectAtMost("returnsNeverAboveSource", "the approved returns of " + name(src) + " against what it took", took, back);
        // Every goods back: the source's rounding is shared out whole among its returns, so they give
        // back what it took less what the clerk took off their lines or the cashier off a refund.
        // A lowering beyond what the source took leaves nothing to give back: a return never
        // charges the partner for goods coming back. A price the clerk raised on purpose comes back,
        // within what the source took: the till offers the last goods no more than is left, so what
        // a raise took of that offer stays taken, whatever the clerk made of the raise since.
        // The clerk priced a box against the price the editor showed, which is what the box took
        // to the cent: a box the spread left at 8.7943 shows 8.79, so what the clerk took off is
        // known to half a cent a box priced.
        if (m.allBack(s))
            expectNear(lowered < 1e-9 ? "allBackGivesWhatItTook" : "loweringStaysTakenOff",
                       "every goods of " + name(src) + " back" + (lowered < 1e-9 ? std::string(" at its sold price") : ", " + figure(lowered) + " taken off by the clerk"),
                       std::clamp(took - lowered - raiseTaken, 0.0, took), back, kCent + u * loweredReturns + 0.005 * pricedBoxes);
    }
}

// A ticket of identical boxes (its lines of one price and one quantity each) that took no more
// than its lines: the clerk's share of what it took is the same for every box. Taken back a part at
// a time at the till, each at its proposal, what its part returns gave back in all is that share
// per box floored to the unit of the payment decimals: never above it, never a unit below, within
// a cent a box for where the spread put its cents. The return that took the last box takes what is
// left and is not counted.
void identicalBoxesComeBackAtTheirShare(const Model& m)
{
    for (int s = 0; s < int(m.docs.size()); ++s) {
        const Doc& src = m.docs[s];
        if (isReturn(src.type) || !src.exists || !src.approved || src.lines.empty() || src.due > src.linesTotal() + kCent)
            continue;
        bool identical = true;
        double boxes = 0;
        for (const Line& l : src.lines) {
            identical = identical && std::abs(l.unit - src.lines.front().unit) < 1e-9 && std::abs(l.qty - src.lines.front().qty) < 1e-9
                        && l.factor == src.lines.front().factor;
            boxes += l.qty;
        }
        bool plain = identical && boxes > 0;
        double back = 0, taken = 0;
        for (const Doc& r : m.docs) {
            if (r.source != s || !r.exists)
                continue;
            plain = plain && r.type == DocType::TillReturn && r.approved && std::abs(r.lowering) < 1e-9;
            for (const Line& l : r.lines)
                plain = plain && std::abs(l.soldUnit - l.unit) < 1e-9;
            if (!plain)
                break;
            if (r.tookLast)
                continue;
            for (const Line& l : r.lines)
                taken += l.qty;
            back += r.due;
        }
        if (!plain || taken < 1e-9)
            continue;
        const double share = src.due / boxes * taken, u = unitOf(m, src);
        const std::string what = figure(taken) + " of the " + figure(boxes) + " identical boxes of " + name(src) + " taken back a part at a time";
        expectAtMost("identicalBoxesComeBackAtTheirShare", what, share + 0.01 * taken, back);
        const double floored = std::floor((share + kCent) / u + 1e-9) * u;
        if (back < floored - 0.01 * taken - kCent - 1e-9)
            throw Broken("identicalBoxesComeBackAtTheirShare", what + " (at least, floored to the unit)", floored, back);
    }
}

// Every return of a source's goods, approved, pays in the source's payment decimals.
void approvedRefundsInThePaymentDecimals(const Model& m)
{
    for (const Doc& r : m.docs) {
        if (!isReturn(r.type) || r.source < 0 || !r.exists || !r.approved || r.lines.empty())
            continue;
        bool named = true;
        for (const Line& l : r.lines)
            named = named && l.source >= 0;
        if (named)
            refundInThePaymentDecimals(name(r), paymentUnit(m, m.docs[r.source]), r.due);
    }
}

// Goods never leave for nothing: an approved sale books at least its lines (less the till's cut,
// within a unit), unless the clerk settled it lower on purpose.
void nothingForNothing(const Model& m)
{
    for (const Doc& d : m.docs) {
        if (!d.exists || !d.approved || !goodsOut(d.type) || d.type == DocType::PurchaseReturn)
            continue;
        if ((d.intent == Pay::Part && d.settle == 0) || d.pricedAtPaid)
            continue;  // 按实付款结算 on purpose, spread into the prices at the save whatever the approval settles
        const double lines = d.linesTotal();
        const double floor = lines - std::max(d.cut, d.type == DocType::Ticket ? m.unit() : 0.01);
        if (d.due < floor - kCent)
            throw Broken("nothingForNothing", name(d) + " booked (paid and owed) against its goods lines " + figure(lines), floor, d.due);
    }
}

// Each member card never falls below its opening, and is back there once every ticket of it came back.
void memberCard(const Model& m, const Books& opening, const Books& now)
{
    for (int c = 0; c < 2; ++c) {
        // Gifts redeemed (the desk redeems on the sequence's card) take their points off; nothing
        // else takes points below the opening.
        const double redeemed = c == 0 ? m.pointsRedeemed() : 0;
        const std::string card = "card " + std::to_string(c + 1) + ": ";
        expectAtMost("memberCard", card + "points fall below the opening less the gifts redeemed (opening minus now)", redeemed,
                     opening.points[c] - now.points[c]);
        expectAtMost("memberCard", card + "spend falls below the opening (opening minus now)", 0, opening.spend[c] - now.spend[c]);
        expectAtMost("memberCard", card + "visits fall below the opening (opening minus now)", 0, opening.visits[c] - now.visits[c]);
        bool any = false, open = false;
        for (int s = 0; s < int(m.docs.size()) && !open; ++s) {
            const Doc& d = m.docs[s];
            if (!d.member || !d.exists || d.card != c)
                continue;
            open = (d.approved && !m.allBack(s)) || (!d.approved && m.returnsOf(s, true) > 0);
            any = true;  // taken back, or every goods of it back
        }
        if (!any || open)
            continue;
        expectNear("memberCard", card + "points once every member ticket came back", opening.points[c] - redeemed, now.points[c], 1e-6);
        expectNear("memberCard", card + "spend once every member ticket came back", opening.spend[c], now.spend[c]);
        expectNear("memberCard", card + "visits once every member ticket came back", opening.visits[c], now.visits[c], 1e-6);
    }
}

// What the statistics read per goods (sales and their returns in the stock ledger's sale rows)
// nets to 0 over a source and all its returns at their sold prices.
void statisticsNet(const Model& m, const Entities& e)
{
    for (int s = 0; s < int(m.docs.size()); ++s) {
        const Doc& src = m.docs[s];
        if (isReturn(src.type) || src.type == DocType::Receipt || !src.exists || !src.approved || m.returnsOf(s, false) == 0
            || !m.allBack(s))
            continue;
        QStringList numbers{src.number};
        bool lowered = false;
        int n = 0;
        for (const Doc& r : m.docs) {
            if (r.source != s || !r.exists || !r.approved)
                continue;
            numbers << r.number;
            ++n;
            lowered = lowered || r.lowering > 1e-9;
            for (const Line& l : r.lines)
                lowered = lowered || std::abs(l.soldUnit - l.unit) > 1e-9;
        }
        if (lowered)
            continue;
        QStringList marks;
        QVariantList params;
        for (const QString& number : numbers) {
            marks << QStringLiteral("?");
            params << number;
        }
        for (const QString& g : e.goods) {
            QVariantList p = params;
            p << g;
            // A return's rows are stored negative: read as they lie, a sign written the wrong way shows.
            QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(gl_zje),0),coalesce(sum(gl_sl),0) "
                                                     "from jxc_goodslist where gl_flag in ('xs','xt') and gl_djh in (%1) and g_sn=?")
                                          .arg(marks.join(QLatin1Char(','))),
                                      p);
            q.next();
            const double amount = q.value(0).toDouble(), qty = q.value(1).toDouble();
            q.finish();
            const std::string what = "goods " + g.toStdString() + " over " + name(src) + " and its returns";
            expectNear("statisticsNet", what + ": quantity", 0, qty, 1e-6);
            // Where a share of the source's rounding lands among its goods is the program's to say:
            // each return may place a unit of the payment decimals on another goods. A part return
            // of a whole-yuan ticket pays whole yuan, and under 平摊法 its line holds what it paid, so
            // what its goods sold for above that is given back with other goods.
            expectNear("statisticsNet", what + ": amount", 0, amount, kCent + unitOf(m, src) * n);
        }
    }
}

// Under 平摊法 a goods' return lines carry their refund: once every goods of a ticket or sale paid
// to the cent is back at its sold price, each goods' return lines, summed over all the returns,
// come to what its lines on the source stand at, to the stored decimals, however the parts were cut.
void returnsNetTheirSourceLinesPerGoods(const Model& m, const Entities& e)
{
    if (!m.spread)
        return;
    for (int s = 0; s < int(m.docs.size()); ++s) {
        const Doc& src = m.docs[s];
        if ((src.type != DocType::Ticket && src.type != DocType::Sale) || !src.exists || !src.approved || paymentUnit(m, src) > 0.011
            || m.returnsOf(s, false) == 0 || m.returnsOf(s, true) != m.returnsOf(s, false) || !m.allBack(s))
            continue;
        QStringList marks;
        QVariantList params;
        bool lowered = false;
        for (const Doc& r : m.docs) {
            if (r.source != s || !r.exists || !r.approved)
                continue;
            marks << QStringLiteral("?");
            params << r.number;
            lowered = lowered || std::abs(r.lowering) > 1e-9;
            for (const Line& l : r.lines)
                lowered = lowered || std::abs(l.soldUnit - l.unit) > 1e-9;
        }
        if (lowered)
            continue;
        for (const QString& g : e.goods) {
            const double sold = value(QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where gl_djh=? and g_sn=?"), {src.number, g});
            const double back = value(QStringLiteral("select coalesce(sum(th_zje),0) from jxc_xsthsp where g_sn=? and gl_djh in (%1)")
                                          .arg(marks.join(QLatin1Char(','))),
                                      QVariantList{g} + params);
            expectNear("returnsNetTheirSourceLinesPerGoods", "goods " + g.toStdString() + ": the return lines of " + name(src) + " against its lines",
                       sold, back, 1e-6);
        }
    }
}

// Money changes hands in cents: what the statistics read of an approved sale or return (its rows
// of the stock ledger) comes to whole cents, however its lines' discounts fell.
void statisticsInWholeCents(const Model& m)
{
    for (const Doc& d : m.docs) {
        // A year-end keeps of a settled year only each ledger's last row, which carries the rows
        // before it: a settled document's rows no longer stand for it.
        if (!d.exists || !d.approved || d.settled || d.type == DocType::Order || d.type == DocType::Receipt || d.type == DocType::PurchaseReturn)
            continue;
        const double amount = value(QStringLiteral("select coalesce(sum(gl_zje),0) from jxc_goodslist where gl_flag in ('xs','xt') and gl_djh=?"),
                                    {d.number});
        const double cents = std::round(amount * 100) / 100;
        if (std::abs(amount - cents) > 5e-7)
            throw Broken("statisticsInWholeCents", name(d) + ": its statistics rows (gl_zje)", cents, amount);
    }
}

// The till's own copy of a ticket or return, which its reports (收款统计, 商品统计, 收银员日结) and the
// 交班 slip read, holds what changed hands at the counter, whatever the back office did with the
// document since: its header and its lines both.
void tillCopyIsWhatChangedHands(const Model& m)
{
    for (const Doc& d : m.docs) {
        if (!d.tillWritten)
            continue;
        const QVariantList n{d.number};
        expectNear("tillCopyIsWhatChangedHands", name(d) + ": the till's ticket row (pos_yfje)", d.tillTook,
                   value(QStringLiteral("select coalesce(sum(pos_yfje),0) from jxc_posxsd where gl_djh=?"), n));
        expectNear("tillCopyIsWhatChangedHands", name(d) + ": the till's lines (pos_zje)", d.tillTook,
                   value(QStringLiteral("select coalesce(sum(pos_zje),0) from jxc_posxssp where gl_djh=?"), n));
    }
}

// An order line is taken (cg_sele) exactly while an approved receipt holds a line of it: a line
// deleted from the receipt, or the receipt taken back, leaves it open for the next receipt.
void orderLineOpenUntilReceived(const Model& m)
{
    for (const Model::PurchaseOrder& o : m.orders)
        for (const Model::OrderLine& l : o.lines) {
            const int by = m.receivedBy(l.id);
            const double mark = value(QStringLiteral("select coalesce(cg_sele,0) from jxc_cgsp where id=?"), {l.id});
            expectNear("orderLineOpenUntilReceived",
                       o.number.toStdString() + "'s line " + std::to_string(l.id) + " taken" +
                           (by >= 0 ? " by " + name(m.docs[by]) : std::string(", no approved receipt holding it")),
                       by >= 0 ? 1 : 0, mark, 1e-9);
        }
}

// A gift item's stock goes down by the pieces the till handed out, and by nothing else.
void handoutsLowerTheirItems(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (int i = 0; i < 2 && i < e.giftItems.size(); ++i)
        expectNear("handoutsLowerTheirItems", "gift item " + e.giftItems[i].toStdString() + "'s stock change", -m.handedOut(i),
                   now.giftItems[i] - opening.giftItems[i], 1e-6);
}

// A 销售订单 line is delivered (ls_dhbz) exactly while an approved sale holds a line of it.
void orderLineDeliveredOnce(const Model& m)
{
    for (const Doc& o : m.docs)
        if (o.type == DocType::Order && o.exists)
            for (const Line& l : o.lines) {
                const int by = m.deliveredBy(l.id);
                const double mark = value(QStringLiteral("select coalesce(ls_dhbz,0) from jxc_xssp where id=?"), {l.id});
                expectNear("orderLineDeliveredOnce",
                           name(o) + "'s line " + std::to_string(l.id) + " delivered" +
                               (by >= 0 ? " by " + name(m.docs[by]) : std::string(", no approved sale holding it")),
                           by >= 0 ? 1 : 0, mark, 1e-9);
            }
}

}  // namespace

Broken::Broken(const std::string& l, const std::string& what, double expected, double actual)
    : std::runtime_error(l + ": " + what + ": the clerk's arithmetic gives " + figure(expected) + ", the books hold " + figure(actual)),
      law(l)
{
}

QString supplierKeyOf(const QString& supplier) { return QStringLiteral("ghs:") + supplier; }
QString supplierKey(const Entities& e) { return supplierKeyOf(e.supplier); }

QStringList partnerKeys(const Entities& e)
{
    QStringList keys{e.customer, e.walkIn};
    if (!e.otherCustomer.isEmpty())
        keys << e.otherCustomer;
    for (const QString& s : {e.supplier, e.otherSupplier})
        if (!s.isEmpty())
            keys << supplierKeyOf(s);
    return keys;
}

namespace {

// The figures of the books asked in one statement, each its own scalar subquery as a statement
// of its own would ask it: a step reads the books three times, and on a server each statement
// is a round trip. A row missing reads as 0.
class BooksRead {
public:
    // `sql` yields one value; `slot` receives it once run() has read them all.
    void ask(double& slot, const QString& sql, const QVariantList& params = {}, bool asText = true)
    {
        m_parts << QStringLiteral("(") + sql + QStringLiteral(")");
        m_params += params;
        m_slots.push_back({&slot, asText});
    }
    void run()
    {
        QSqlQuery& q = openSelect(QStringLiteral("select ") + m_parts.join(QLatin1Char(',')), m_params);
        if (q.next())
            for (int i = 0; i < int(m_slots.size()); ++i)
                *m_slots[i].first = m_slots[i].second ? sqlText(q.value(i)).toDouble() : q.value(i).toDouble();
        q.finish();
    }

private:
    QStringList m_parts;
    QVariantList m_params;
    std::vector<std::pair<double*, bool>> m_slots;
};

}  // namespace

Books readBooks(const Entities& e)
{
    Books b;
    BooksRead r;
    // A year-end keeps of its years each account's last row, whose running balance carries what
    // the rows gone before it held: the journal's cash is its rows and what the carried ones carry.
    double rows = 0, carried = 0;
    r.ask(rows, QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh"));
    r.ask(carried, QStringLiteral("select coalesce(sum(xj_ljje-xj_je),0) from jxc_xjyh where xj_chk='1' and "
                                  "substr(xj_rq,1,4)<=(select coalesce(max(nj_year),'0') from jxc_nj)"));
    for (const QString& p : partnerKeys(e))
        r.ask(b.partner[p], p.startsWith(QLatin1String("ghs:")) ? QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=? limit 1")
                                                                 : QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=? limit 1"),
              {p.startsWith(QLatin1String("ghs:")) ? p.mid(4) : p});
    const int n = int(e.goods.size());
    b.stock.resize(n);
    b.book.resize(n);
    b.batches.resize(n);
    b.goodsTotal.resize(n);
    b.whStock.resize(n);
    b.whBook.resize(n);
    b.whBatches.resize(n);
    for (int i = 0; i < n; ++i) {
        const QString& g = e.goods[i];
        r.ask(b.stock[i], QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=?"), {g});
        r.ask(b.book[i], QStringLiteral("select coalesce(sum(kc_zsl),0) from jxc_kcsp where g_sn=?"), {g});
        r.ask(b.batches[i], QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=?"), {g});
        r.ask(b.goodsTotal[i], QStringLiteral("select coalesce(g_kc,0) from jxc_goods where g_sn=? limit 1"), {g});
        for (int w = 0; w < kWarehouses; ++w) {
            const QVariantList p{g, e.warehouses.value(w)};
            r.ask(b.whStock[i][w], QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"), p);
            r.ask(b.whBook[i][w], QStringLiteral("select coalesce(sum(kc_zsl),0) from jxc_kcsp where g_sn=? and ck_sn=?"), p);
            r.ask(b.whBatches[i][w], QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=?"), p);
        }
    }
    for (int c = 0; c < 2 && c < e.cards.size(); ++c)
        r.ask(b.stored[c], QStringLiteral("select coalesce(hy_zhje,0) from jxc_hyxx where hy_bh=? limit 1"), {e.cards[c]});
    if (!e.gift.isEmpty()) {
        r.ask(b.giftStock, QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=?"), {e.gift});
        r.ask(b.giftBatches, QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=?"), {e.gift});
        r.ask(b.giftTotal, QStringLiteral("select coalesce(g_kc,0) from jxc_goods where g_sn=? limit 1"), {e.gift});
    }
    for (int i = 0; i < 2 && i < e.giftItems.size(); ++i)
        r.ask(b.giftItems[i], QStringLiteral("select coalesce(sum(zp_sl),0) from jxc_zpxx where zp_sn=?"), {e.giftItems[i]});
    for (int c = 0; c < 2 && c < e.cards.size(); ++c) {
        r.ask(b.points[c], QStringLiteral("select hy_jf from jxc_hyxx where hy_bh=? limit 1"), {e.cards[c]}, false);
        r.ask(b.spend[c], QStringLiteral("select hy_zje from jxc_hyxx where hy_bh=? limit 1"), {e.cards[c]}, false);
        r.ask(b.visits[c], QStringLiteral("select hy_cs from jxc_hyxx where hy_bh=? limit 1"), {e.cards[c]}, false);
    }
    r.run();
    readBatches(e, b);
    b.cash = rows + carried;
    return b;
}


void checkLaws(const Model& m, const Entities& e, const Books& opening) { checkLaws(m, e, opening, readBooks(e)); }

void checkLaws(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    cashJournal(m, opening, now);
    partnerBalances(m, e, opening, now);
    stockFollowsGoods(m, e, opening, now);
    stockPerWarehouse(m, e, opening, now);
    stockPerBatchByTheClerk(m, e, opening, now);
    goodsTotalIsItsWarehouses(e, now);
    storedValuePerCard(m, e, opening, now);
    transfersListedPerCard(m, e);
    settledYearStaysAsCarried(m);
    giftsLeaveStock(m, opening, now);
    returnsWithinSource(m);
    identicalBoxesComeBackAtTheirShare(m);
    returnOfNoSourceAtItsLines(m);
    approvedRefundsInThePaymentDecimals(m);
    nothingForNothing(m);
    memberCard(m, opening, now);
    memberCardByTheClerk(m, e, opening, now);
    statisticsNet(m, e);
    returnsNetTheirSourceLinesPerGoods(m, e);
    tillCopyIsWhatChangedHands(m);
    orderLineOpenUntilReceived(m);
    handoutsLowerTheirItems(m, e, opening, now);
    orderLineDeliveredOnce(m);
    statisticsInWholeCents(m);
    runningBalancesRowByRow(e, now);
}

void refundInThePaymentDecimals(const std::string& doc, double unit, double refund)
{
    // Cents are the books' own unit: only a till's whole yuan is weighed here.
    if (unit < 0.5)
        return;
    expectNear("refundInThePaymentDecimals", doc + ": its refund to the " + figure(unit) + " its source pays in", std::round(refund / unit) * unit,
               refund, 1e-6);
}

void noDeadEnd(const std::string& step, bool allowed, const QString& refusal)
{
    if (allowed && !refusal.isEmpty())
        throw Broken("noDeadEnd", step + " refused: " + refusal.toStdString(), 0, 1);
    if (!allowed && refusal.isEmpty())
        throw Broken("noDeadEnd", step + " taken where the model refuses it", 1, 0);
}

void refusedWithAText(const std::string& step, const QString& refusal)
{
    if (refusal.trimmed().isEmpty())
        throw Broken("noDeadEnd", step + " refused without a text", 1, 0);
}

void approvalPaysWhatTheClerkSet(const std::string& doc, double lo, double hi, double actual)
{
    if (actual < lo - kCent - 1e-9)
        throw Broken("approvalPaysWhatTheClerkSet", doc + ": what changed hands at its approval (at least)", lo, actual);
    if (actual > hi + kCent + 1e-9)
        throw Broken("approvalPaysWhatTheClerkSet", doc + ": what changed hands at its approval (at most)", hi, actual);
}

void cardPaysWhatItPaid(const std::string& doc, double before, double now)
{
    expectNear("cardPaysWhatItPaid", doc + ": what the member's card paid", before, now);
}

void bookedAtTheClerksCent(const std::string& doc, double exact, double booked)
{
    expectNear("bookedAtTheClerksCent", doc + ": its payable against its lines less the cut " + figure(exact), clerkCents(exact), booked, 1e-6);
}

void dialogShowsWhatWasPaid(const std::string& doc, double lo, double hi, double shown)
{
    if (shown < lo - kCent - 1e-9)
        throw Broken("dialogShowsWhatWasPaid", doc + ": 实收 the approval dialog shows (at least)", lo, shown);
    if (shown > hi + kCent + 1e-9)
        throw Broken("dialogShowsWhatWasPaid", doc + ": 实收 the approval dialog shows (at most)", hi, shown);
}

void raisedReturnApprovedWithinItsSource(const std::string& doc, double asked, double left, bool approved)
{
    if (!approved && asked <= left + 1e-9)
        throw Broken("raisedReturnApprovedWithinItsSource", doc + ": raised lines of " + figure(asked) + " refused where its source has " + figure(left) + " left: approved",
                     1, 0);
}

void lineDeletionRemovesThatLine(const std::string& doc, int before, bool exists, int after, bool othersKept)
{
    if (before > 1 && !exists)
        throw Broken("lineDeletionRemovesThatLine", doc + " gone with one of its " + std::to_string(before) + " goods lines deleted: goods lines left",
                     before - 1, 0);
    if (before > 1 && (after != before - 1 || !othersKept))
        throw Broken("lineDeletionRemovesThatLine", doc + ": goods lines left after one was deleted", before - 1, after);
    if (before == 1 && exists)
        throw Broken("lineDeletionRemovesThatLine", doc + " stays without goods lines: documents left", 0, 1);
}

void drawerHoldsItsEntries(double expected, double onTheSlip)
{
    expectNear("drawerHoldsItsEntries", "交班: the cash entries in the till's drawer", expected, onTheSlip);
}

void openSaleStaysWithItsTill(const std::string& what, double scanned, double stillOpen, double onTheNewcomer)
{
    expectNear("openSaleStaysWithItsTill", what + ": boxes left on the running till's open sale", scanned, stillOpen, 1e-6);
    expectNear("openSaleStaysWithItsTill", what + ": boxes the newcomer opened on", 0, onTheNewcomer, 1e-6);
}

void copiedLineKeepsItsSourcesUnit(const std::string& line, double expected, double booked)
{
    expectNear("copiedLineKeepsItsSourcesUnit", line + ": base units", expected, booked, 1e-6);
}

void shiftSlipHoldsItsTickets(double took, double onTheSlip, double sameSecond)
{
    expectNear("shiftSlipHoldsItsTickets", "交班: the slip's sales less returns", took, onTheSlip, kCent + sameSecond);
}

void restartedTillAsksItsLines(double expected, double asked)
{
    expectNear("restartedTillAsksItsLines", "the till started again: 应付金额 of its killed session's lines", expected, asked);
}

void restartedTicketCreditsTheCard(double expectedVisits, double visits)
{
    expectNear("restartedTicketCreditsTheCard", "the till started again: the member's visits at its ticket", expectedVisits, visits, 1e-6);
}

void noReturnLineLeftWithoutItsDocument(double lines)
{
    expectNear("noReturnLineLeftWithoutItsDocument", "the till started again: return lines its killed session left without a header", 0,
               lines, 1e-6);
}

void printedEntryListedOnce(double listedBefore, double listedAfter)
{
    expectNear("printedEntryListedOnce", "the till's 交班小票: 后台录入 出款 listed, an 出款 another till's printed slip counted since", listedBefore,
               listedAfter);
}

void entryNamesTheDrawerThatCountedIt(const QString& expected, const QString& listed)
{
    if (listed != expected)
        throw Broken("entryNamesTheDrawerThatCountedIt", "the 入款/出款 list's 收银台 of the 出款 the second till's slip counted (listed " +
                                                             (listed.isEmpty() ? std::string("none") : listed.toStdString()) + ")",
                     expected.toDouble(), listed.toDouble());
}

void drawerHoldsWhatChangedHands(double expected, double onTheSlip)
{
    // A sequence sells many tickets in the second its shift begins or is handed over.
    expectNear("drawerHoldsWhatChangedHands", "交班: 应出款额, the cash the till took since its shift began", expected, onTheSlip);
}

ReturnLineState stateOfTheLine(const QString& table, qint64 id)
{
    ReturnLineState st;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(th_zje,0),coalesce(th_ftje,0),coalesce(th_je,0),coalesce(th_taxje,0) from %1 where id=?").arg(table),
                              {id});
    if (q.next())
        st = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
    q.finish();
    return st;
}

void returnLineAtItsTaxedPrice(const std::string& line, double total, double net, const ReturnLineState& stored)
{
    expectNear("returnLineAtItsTaxedPrice", line + ": its total at the price with tax, less what a spread added", total, stored.total - stored.spread);
    if (std::abs(stored.spread) > 1e-9)
        return;
    expectNear("returnLineAtItsTaxedPrice", line + ": its net", net, stored.net);
    expectNear("returnLineAtItsTaxedPrice", line + ": its tax", total - net, stored.tax);
}

void entryHoldsItsStationsLines(const std::string& what, int written, double typed, int lines, double total)
{
    expectNear("entryHoldsItsStationsLines", what + ": goods lines", written, lines, 1e-9);
    expectNear("entryHoldsItsStationsLines", what + ": their total", typed, total);
}

void settledDocumentLeavesTheBooks(const std::string& doc, double headers)
{
    expectNear("settledDocumentLeavesTheBooks", doc + ", dated in the settled year: its header", 0, headers, 1e-9);
}

std::map<std::string, double> carriedRows(int year)
{
    std::map<std::string, double> rows;
    const QString y = QString::number(year);
    const struct {
        const char *table, *date, *figures;
    } ledgers[] = {{"jxc_xjyh", "xj_rq", "xj_je,xj_ljje"}, {"jxc_ysyfk", "k_rq", "k_yfje-k_sfje,k_ljje"}, {"jxc_goodslist", "gl_kdrq", "gl_sl,gl_kc"}};
    for (const auto& l : ledgers) {
        QSqlQuery& q = openSelect(QStringLiteral("select id,%1 from %2 where substr(%3,1,4)<=?").arg(QLatin1String(l.figures), QLatin1String(l.table), QLatin1String(l.date)),
                                  {y});
        while (q.next()) {
            const std::string row = std::string(l.table) + " row " + q.value(0).toString().toStdString();
            rows[row + ": its amount"] = q.value(1).toDouble();
            rows[row + ": its balance"] = q.value(2).toDouble();
        }
        q.finish();
    }
    return rows;
}

void upgradeStatesTheReturnByItsLines(const std::string& doc, double lines, double unit, double refund, double stated)
{
    expectNear("upgradeStatesTheReturnByItsLines", doc + " upgraded: its refund against what its lines state", stated, refund);
    expectAtMost("upgradeStatesTheReturnByItsLines", doc + " upgraded: its refund against its goods lines " + figure(lines) + " + " + figure(unit), lines + unit,
                 refund);
}

void reversalRestores(const std::string& doc, const std::map<std::string, double>& before, const std::map<std::string, double>& after)
{
    for (const auto& [what, v] : before)
        expectNear("reversalRestores", doc + " approved again unchanged after 取消审核: " + what, v, after.at(what));
}

std::map<std::string, double> documentFigures(const Doc& d, const Entities& e)
{
    std::map<std::string, double> f;
    const QVariantList n{d.number};
    f["its cash"] = value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), n);
    f["its partner ledger"] = value(QStringLiteral("select coalesce(sum(k_yfje-k_sfje),0) from jxc_ysyfk where gl_djh=?"), n);
    f["its goods moved"] = value(QStringLiteral("select coalesce(sum(gl_sl),0) from jxc_goodslist where gl_djh=?"), n);
    f["its statistics amount"] = value(QStringLiteral("select coalesce(sum(gl_zje),0) from jxc_goodslist where gl_djh=?"), n);
    f["its statistics profit"] = value(QStringLiteral("select coalesce(sum(gl_lr),0) from jxc_goodslist where gl_djh=?"), n);
    const Books b = readBooks(e);
    f["member points"] = b.points[d.card];
    f["member spend"] = b.spend[d.card];
    f["member visits"] = b.visits[d.card];
    return f;
}

}  // namespace laws
