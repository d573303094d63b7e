#include "core/ledger/yhsp.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

#include "core/ui/combos.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/doc/docsource.h"
#include "core/doc/stationlines.h"
#include "core/doc/tilllines.h"
#include "core/db/preparedsql.h"
#include "core/ledger/purchasereturns.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/stocklines.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

namespace {

// The two document kinds with the line columns the spreading needs beyond the kind's own.
struct LineShape {
    const DocKind& kind;
    QString column;      // the line columns' prefix: jh_, ls_, th_
    QString giftFilter;  // condition that leaves gift lines out of the spreading, or ''
    QString spreadColumn = {};  // where a line keeps what the spread added to it (th_ftje), or ''
    // Where a customer return's line keeps the part of that a cashier's lowering took (th_mlft), or ''.
    QString loweringColumn = {};
    QString col(const char* name) const { return column + QLatin1String(name); }
};

LineShape receiptShape() { return {cgjhKind(), QStringLiteral("jh_"), QString()}; }
LineShape saleShape() { return {spxsKind(), QStringLiteral("ls_"), QStringLiteral(" and t_zp=''")}; }
// A return spreads over its goods; a difference line it copied from its source keeps its own.
LineShape returnShape(const DocKind& kind)
{
    const bool customer = kind.header == xsthKind().header;
    return {kind, QStringLiteral("th_"), QStringLiteral(" and g_sn<>'00000000'"), QStringLiteral("th_ftje"),
            customer ? QStringLiteral("th_mlft") : QString()};
}

// Returns true when the document already has its discount line, whose total then becomes x.
bool updateDiscountLine(const LineShape& s, const QString& djh, double x)
{
    const DocKind& k = s.kind;
    if (getSqlVariant(QStringLiteral("select g_sn from %1 where g_sn='00000000' and %2=?").arg(k.lines, k.lineColumn()), {djh}).isNull())
        return false;
    execSql(QStringLiteral("update %1 set %2=? where g_sn='00000000' and %3=?").arg(k.lines, k.lineTotal, k.lineColumn()), {x, djh});
    return true;
}

// What each line gives up of the difference `d` (a negative share raises it), to the cent, the
// last line taking the rounding so the shares add up to `d` exactly. A line smaller than the equal
// share keeps its total and the share is taken again over the others; a difference that equal
// shares cannot carry takes the smaller lines down to zero and the rest from the larger ones.
std::vector<double> sharesOf(const std::vector<double>& totals, double d)
{
    const auto toCent = [](double v) { return roundHalfAway(v, 2); };
    const size_t n = totals.size();
    std::vector<double> out(n, 0.0);
    std::vector<size_t> taking(n);
    std::iota(taking.begin(), taking.end(), size_t{0});
    for (;;) {
        if (taking.empty())
            break;
        const double share = d / double(taking.size());
        std::vector<size_t> able;
        for (size_t i : taking)
            if (totals[i] >= share - 5e-7)
                able.push_back(i);
        if (able.size() == taking.size())
            break;
        taking = std::move(able);
    }
    if (!taking.empty()) {
        const double share = toCent(d / double(taking.size()));
        double given = 0;
        for (size_t k = 0; k + 1 < taking.size(); ++k) {
            out[taking[k]] = share;
            given += share;
        }
        out[taking.back()] = roundStored(d - given);
        if (std::all_of(taking.begin(), taking.end(), [&](size_t i) { return totals[i] - out[i] >= -5e-7; }))
            return out;
        std::fill(out.begin(), out.end(), 0.0);
    }
    std::vector<size_t> bySize(n);
    std::iota(bySize.begin(), bySize.end(), size_t{0});
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return totals[a] < totals[b]; });
    double rest = d;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = bySize[k];
        out[i] = k + 1 == n ? rest : roundStored(std::min(totals[i], toCent(rest / double(n - k))));
        rest = roundStored(rest - out[i]);
    }
    return out;
}

// sharesOf for lines of goods brought back (negative totals), mirrored: such a line gives up a
// share by growing, and takes one back no further than to zero, as a sold line does.
std::vector<double> returnedSharesOf(const std::vector<double>& totals, double d)
{
    std::vector<double> mirrored;
    for (double t : totals)
        mirrored.push_back(-t);
    std::vector<double> out = sharesOf(mirrored, -d);
    for (double& x : out)
        x = -x;
    return out;
}

struct SpreadLine {
    qint64 id;
    double total, quantity, rate, amount, tax, taxPrice;
};

// What each line of the document gives up of the difference `d` as the spread states it: the
// sold lines take it; lines only of goods brought back take it themselves, and a sold part too
// small for it goes to zero and leaves the rest to the lines brought back.
void shareOut(const LineShape& s, const QString& djh, double d, std::vector<SpreadLine>& lines, std::vector<double>& shares)
{
    const DocKind& k = s.kind;
    std::vector<SpreadLine> sold, back;
    QSqlQuery& q = openSelect(QStringLiteral("select id, %1, %2, %6, %7, %8, %9 from %3 where %2<>0 and %4=?%5 order by id")
                                  .arg(k.lineTotal, s.col("sl"), k.lines, k.lineColumn(), s.giftFilter, s.col("dzl"), s.col("je"),
                                       s.col("taxje"), s.col("taxdj")),
                              {djh});
    while (q.next()) {
        const double rate = num(q.value(3));
        (num(q.value(2)) > 0 ? sold : back)
            .push_back({q.value(0).toLongLong(), num(q.value(1)), num(q.value(2)), std::fabs(rate) < 5e-7 ? 1.0 : rate, num(q.value(4)),
                        num(q.value(5)), num(q.value(6))});
    }
    q.finish();
    const auto totalsOf = [](const std::vector<SpreadLine>& ls) {
        std::vector<double> t;
        for (const SpreadLine& l : ls)
            t.push_back(l.total);
        return t;
    };
    if (back.empty()) {
        lines = sold;
        shares = sharesOf(totalsOf(sold), d);
    } else if (sold.empty()) {
        lines = back;
        shares = returnedSharesOf(totalsOf(back), d);
    } else {
        double soldPart = 0;
        for (const SpreadLine& l : sold)
            soldPart += l.total;
        soldPart = roundStored(soldPart);
        lines = sold;
        if (d <= soldPart + 5e-7) {
            shares = sharesOf(totalsOf(sold), d);
        } else {
            shares = totalsOf(sold);
            const std::vector<double> rest = returnedSharesOf(totalsOf(back), roundStored(d - soldPart));
            lines.insert(lines.end(), back.begin(), back.end());
            shares.insert(shares.end(), rest.begin(), rest.end());
        }
    }
}

// The lines the spread moves stand at whole cents once it has moved them: a goods' returns, each
// paid to the cent, then come to exactly its line. Lines in `fixed` keep their figure; the cents the
// others' rounding leaves over go a cent at a time to the lines rounded furthest from their figure,
// never taking a line across zero, and what no cent carries stays on the last of them.
void centsOnLines(const std::vector<SpreadLine>& lines, std::vector<double>& shares, const std::vector<bool>& fixed)
{
    std::vector<size_t> free;
    std::vector<double> exact(lines.size()), to(lines.size());
    double over = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        exact[i] = to[i] = roundStored(lines[i].total - shares[i]);
        if (fixed[i])
            continue;
        free.push_back(i);
        to[i] = roundStored(roundHalfAway(exact[i], 2));
        over += exact[i] - to[i];
    }
    if (free.empty())
        return;
    over = roundStored(over);
    const long long cents = std::llround(std::trunc(over * 100 + (over < 0 ? -1e-6 : 1e-6)));
    std::vector<size_t> order = free;
    std::vector<double> rounded(lines.size());
    for (size_t i : free)
        rounded[i] = roundStored(exact[i] - to[i]);
    // A cent up goes first to the lines rounded down most, a cent down to those rounded up most;
    // between lines rounded alike the later first, as the last line takes the rounding above.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (!sameAmount(rounded[a], rounded[b]))
            return cents > 0 ? rounded[a] > rounded[b] : rounded[a] < rounded[b];
        return a > b;
    });
    const double step = cents > 0 ? 0.01 : -0.01;
    for (long long k = 0, n = std::llabs(cents); k < n; ++k) {
        bool placed = false;
        for (size_t j = 0; j < order.size() && !placed; ++j) {
            const size_t i = order[(size_t(k) + j) % order.size()];
            const double next = roundStored(to[i] + step);
            if ((lines[i].quantity > 0 && next < -5e-7) || (lines[i].quantity < 0 && next > 5e-7))
                continue;
            to[i] = next;
            placed = true;
        }
        if (!placed)
            to[order.front()] = roundStored(to[order.front()] + step);
    }
    to[free.back()] = roundStored(to[free.back()] + over - double(cents) / 100);
    for (size_t i : free)
        shares[i] = roundStored(lines[i].total - to[i]);
}

// The header column that keeps what the approval added to a document's lines to bring them to the
// cent (in the lines' sign): ls_wcje, j_wcje, th_wcje.
QString centColumn(const DocKind& kind) { return kind.head.payable.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_wcje"); }

// The lines then add up to what was paid, and the header owes and has paid exactly that. The
// difference is taken from the lines' own sum, so a due cut to the till's decimals ends there too.
// Lines given in `targets` (by id) come to their target; the rest of the difference goes over the
// others as above, or over all of them when every line has one.
// With `lowering` the move is a cashier's lowering of a return's refund: each line keeps what it
// took of it besides.
// `cents` (yhsp.h): what each line keeps in its cent column of what bringing it to whole cents
// moved, so its reversal can give the line back its figure.
void spread(const LineShape& s, const QString& djh, double paid, const std::map<qint64, double>& targets = {}, bool lowering = false,
            SpreadCents cents = SpreadCents::Dropped)
{
    const DocKind& k = s.kind;
    paid = roundStored(paid);
    const double sum = num(getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {djh}));
    std::vector<SpreadLine> lines;
    std::vector<double> shares;
    shareOut(s, djh, roundStored(sum - paid), lines, shares);
    if (lines.empty())
        return;
    std::vector<bool> fixed(lines.size(), false);
    if (!targets.empty()) {
        double d = sum - paid;
        std::vector<size_t> others;
        std::vector<double> totals;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (const auto t = targets.find(lines[i].id); t != targets.end()) {
                // Unrounded: a line at a fraction of a cent would leave its rounding to the others,
                // and the lines would miss what was paid by it.
                shares[i] = lines[i].total - t->second;
                d -= shares[i];
                fixed[i] = true;
            } else {
                others.push_back(i);
                totals.push_back(lines[i].total);
            }
        }
        d = roundStored(d);
        if (others.empty()) {
            // Every line has its target: what is left goes over them all, at no whole cents.
            std::fill(fixed.begin(), fixed.end(), true);
            for (size_t i = 0; i < lines.size(); ++i)
                totals.push_back(roundStored(lines[i].total - shares[i]));
            const std::vector<double> more = sharesOf(totals, d);
            for (size_t i = 0; i < lines.size(); ++i)
                shares[i] += more[i];
        } else {
            const std::vector<double> more = sharesOf(totals, d);
            for (size_t j = 0; j < others.size(); ++j)
                shares[others[j]] = more[j];
        }
    }

    const std::vector<double> beforeCents = shares;
    centsOnLines(lines, shares, fixed);
    if (cents != SpreadCents::Dropped) {
        // Paid above the lines, the till rounded their half cent up: that is a cent too, not a cut,
        // so each line keeps all it moved and the header what it added, as an approval's cent.
        const bool roundedUp = cents == SpreadCents::TillRounding && roundStored(sum - paid) < -5e-7;
        PreparedSql keep(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where id=?").arg(k.lines, s.col("wcft")));
        for (size_t i = 0; i < lines.size(); ++i) {
            const double moved = roundStored((roundedUp ? 0 : beforeCents[i]) - shares[i]);
            if (std::fabs(moved) >= 5e-7)
                keep.exec({moved, lines[i].id});
        }
        if (roundedUp)
            execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(k.header, centColumn(k), k.number), {roundStored(paid - sum), djh});
    }

    // Each line's price follows its own total under its rate, rounded as the ledgers round it, so
    // a part of the line taken back later is worth its share; the amount before tax and the tax
    // the readers sum follow the total in proportion.
    // A return's line keeps what the spread added, so the clerk's figure stays readable beside it.
    const bool lowered = lowering && !s.spreadColumn.isEmpty() && !s.loweringColumn.isEmpty();
    QString kept = s.spreadColumn.isEmpty() ? QString() : QStringLiteral(", %1=coalesce(%1,0)+?").arg(s.spreadColumn);
    if (lowered)
        kept += QStringLiteral(", %1=coalesce(%1,0)+?").arg(s.loweringColumn);
    PreparedSql update(QStringLiteral("update %1 set %2=?, %3=?, %4=?, %5=?, %6=?%7 where id=?")
                           .arg(k.lines, k.lineTotal, s.col("dj"), s.col("je"), s.col("taxje"), s.col("taxdj"), kept));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::fabs(shares[i]) < 5e-7)
            continue;
        const SpreadLine& l = lines[i];
        const double total = roundStored(l.total - shares[i]);
        const bool scalable = std::fabs(l.total) > 5e-7;
        const double ratio = scalable ? total / l.total : 1.0;
        // The price is before tax: a line with tax keeps its price at the total less the tax.
        const double tax = roundStored(l.tax * ratio);
        QVariantList values{total, roundHalfAway((total - tax) / (l.quantity * l.rate), jeDigits),
                            scalable ? roundStored(l.amount * ratio) : roundStored(l.amount + total - l.total), tax,
                            roundHalfAway(l.taxPrice * ratio, jeDigits)};
        if (!kept.isEmpty())
            values << roundStored(-shares[i]);
        if (lowered)
            values << roundStored(-shares[i]);
        update.exec(values << l.id);
    }
    // A return's header, stored negated, is written after its lines by its writer.
    if (!k.negated)
        execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(k.header, k.head.payable, k.head.paid, k.number), {paid, paid, djh});
}

// The workstation a difference line belongs to: that of the lines it states, so an unsaved entry's
// line stays that station's; the writer's own where those lines carry none.
QVariant stationOfLines(const DocKind& kind, const QString& number)
{
    const QVariant station = getSqlVariant(QStringLiteral("select a_station from %1 where id=(select min(id) from %1 where %2=? and g_sn<>?)")
                                               .arg(kind.lines, kind.lineColumn()),
                                           {number, kDifferenceGoods});
    return station.isNull() || station.toInt() == 0 ? docStationValue() : station;
}

void insertReceiptDifference(const QString& jSn, double x)
{
    execSql(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl,"
                           "jh_zsl,jh_dzl,dw_name,g_sptm,t_yxq,t_ph,t_scrq,a_station) "
                           "values (?,0,0,?,'00000000',?,?,0,0,0,0,0,1,'','','','','',?)"),
            {jSn, x, adminName, x, stationOfLines(cgjhKind(), jSn)});
}

void insertSaleDifference(const QString& djh, double x)
{
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ghs_sn,ls_je,"
                           "ls_tax,ls_taxdj,ls_taxje,ls_cksl,ls_lsj,ls_cbj,ls_zcb,ls_zsl,g_zhxs,dw_name,g_sptm,t_yxq,t_ph,"
                           "t_scrq,a_station) values (?,0,0,?,'00000000',?,1,0,'',?,?,0,0,0,0,0,0,0,0,1,'','','','','',?)"),
            {djh, x, adminName, getDefaultGhsSn(), x, stationOfLines(spxsKind(), djh)});
}

double toCent(double v) { return roundStored(roundHalfAway(v, 2)); }

// Brings the lines of a sale, a receipt or a return to `target` as its settlement's difference is
// stated: spread with csXsjgts "0", else in its difference line, the one it has or one of its own.
// A sale's or a receipt's spread rewrites its header too; the caller writes it after.
void stateLinesAt(const DocKind& kind, const QString& number, double target)
{
    if (kind.negated) {
        setReturnYhsp(kind, number, target);
        return;
    }
    const bool sale = &kind == &spxsKind();
    if (csXsjgts == QLatin1String("0")) {
        spread(sale ? saleShape() : receiptShape(), number, target);
        return;
    }
    const double all = num(getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(kind.lineTotal, kind.lines, kind.lineColumn()), {number}));
    const double d = roundStored(target - all);
    if (sameAmount(d, 0))
        return;
    const QVariant line =
        getSqlVariant(QStringLiteral("select min(id) from %1 where g_sn=? and %2=?").arg(kind.lines, kind.lineColumn()), {kDifferenceGoods, number});
    if (!line.isNull()) {
        const QString je = sale ? QStringLiteral("ls_je") : QStringLiteral("jh_je");
        execSql(QStringLiteral("update %1 set %2=%2+?, %3=%3+? where id=?").arg(kind.lines, kind.lineTotal, je), {d, d, line});
    } else if (sale) {
        insertSaleDifference(number, d);
    } else {
        insertReceiptDifference(number, d);
    }
}

// Whether a goods line of the document stands at a fraction of a cent.
bool subCentLines(const DocKind& kind, const QString& number)
{
    QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 where %3=? and g_sn<>?").arg(kind.lineTotal, kind.lines, kind.lineColumn()),
                              {number, kDifferenceGoods});
    bool found = false;
    while (!found && q.next())
        found = !sameAmount(toCent(num(q.value(0))), num(q.value(0)));
    q.finish();
    return found;
}

// The cent a document's lines of `lines` are brought to: the nearest, a return's no higher than
// what its source has left to give it while its lines are within that.
double centOf(const DocKind& kind, const QString& number, double lines)
{
    const double cent = toCent(lines);
    if (!kind.negated || cent <= lines)
        return cent;
    const SourceRefund r = &kind == &xsthKind() ? returnSourceRefund(spxsKind(), kind, number, saleRefundLeft)
                                                : returnSourceRefund(cgjhKind(), kind, number, receiptRefundLeft);
    if (r.source.isEmpty() || cent <= r.left + 5e-7 || lines > r.left + 5e-7)
        return cent;
    return roundStored(std::floor(lines * 100 + 5e-7) / 100);
}

}  // namespace

std::map<qint64, double> sourceLineShares(const DocKind& kind, const QString& number, double d)
{
    std::vector<SpreadLine> lines;
    std::vector<double> shares;
    shareOut(kind.header == spxsKind().header ? saleShape() : receiptShape(), number, d, lines, shares);
    std::map<qint64, double> out;
    for (size_t i = 0; i < lines.size(); ++i)
        out[lines[i].id] = shares[i];
    return out;
}

void setJhYhsp(const QString& jSn, double paid, double payable, SpreadCents cents)
{
    runInTransaction([&] {
        const double x = roundStored(paid - payable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(receiptShape(), jSn, x))
                insertReceiptDifference(jSn, x);
        } else if (csXsjgts == QLatin1String("0")) {
            spread(receiptShape(), jSn, paid, {}, false, cents);
        }
    });
}

void setXsYhsp(const QString& djh, double received, double receivable, SpreadCents cents)
{
    runInTransaction([&] {
        const double x = roundStored(received - receivable);
        if (csXsjgts == QLatin1String("1")) {
            if (!updateDiscountLine(saleShape(), djh, x))
                insertSaleDifference(djh, x);
        } else if (csXsjgts == QLatin1String("0")) {
            spread(saleShape(), djh, received, {}, false, cents);
        }
    });
}

void stateStoredTill(const DocKind& kind, const QString& number)
{
    // Reached with a window's own copy of the kind: known by its header.
    const bool sale = kind.header == spxsKind().header;
    if (!sale && kind.header != xsthKind().header)
        return;
    // Only the till's own, also once taken back into the back office: a ticket's header carries its
    // tender, a till return's lines their session's mark.
    if (!getSqlVariant(sale ? QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? and pos_zffs is not null")
                            : QStringLiteral("select 1 from jxc_xsthsp where gl_djh=? and ") + tillReturnLine() + QStringLiteral(" limit 1"),
                       {number})
             .isValid())
        return;
    const DocColumns& c = kind.head;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), coalesce(%2,0), (select sum(%3) from %4 where g_sn<>? and %5=?), "
                                             "(select sum(%3) from %4 where %5=?) from %6 where %7=?")
                                  .arg(c.payable, c.paid, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header, kind.number),
                              {kDifferenceGoods, number, number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double sign = kind.negated ? -1 : 1;
    const double payable = sign * num(q.value(0)), paid = sign * num(q.value(1));
    const double goods = roundStored(num(q.value(2))), all = roundStored(num(q.value(3)));
    q.finish();
    if (sameAmount(payable, goods) || sameAmount(payable, all))
        return;
    // What changed hands stays: the ticket owes its goods and took its due, the return gave back
    // its refund, and the lines state the cut or rounding as the till writes them now.
    if (sale) {
        execSql(QStringLiteral("update %1 set %2=?, ls_yhje=? where %3=?").arg(kind.header, c.payable, kind.number),
                {goods, roundStored(goods - paid), number});
        setXsYhsp(number, paid, goods);
    } else {
        setReturnYhsp(kind, number, paid);
    }
}

void settleYhsp(const DocKind& kind, const QString& number)
{
    const bool sale = &kind == &spxsKind();
    if (!sale && &kind != &cgjhKind())
        return;
    const DocColumns& c = kind.head;
    QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, %3, (select count(*) from %4 where g_sn=? and %5=?), "
                                             "(select sum(%6) from %4 where g_sn<>? and %5=?) from %7 where %8=?")
                                  .arg(c.settlement, c.payable, c.paid, kind.lines, kind.lineColumn(), kind.lineTotal, kind.header, kind.number),
                              {kDifferenceGoods, number, kDifferenceGoods, number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const bool atPaid = !q.value(0).isNull() && q.value(0).toInt() == 0;
    const double payable = num(q.value(1)), paid = num(q.value(2));
    const bool hasLine = q.value(3).toLongLong() > 0;
    const double goods = roundStored(num(q.value(4)));
    q.finish();
    if (atPaid && !sameAmount(paid, payable)) {
        // The difference line is written anew beside the goods lines: it states paid less those, not
        // less a payable that may still carry the line's old figure (a cent an earlier version kept).
        // Its whole cents keep what they moved beyond the difference, so 取消审核 gives each line
        // back its figure; a paid only the lines' own cent away is that cent, as the till's rounding.
        const SpreadCents cents = std::fabs(paid - goods) < 0.01 - 5e-7 ? SpreadCents::TillRounding : SpreadCents::Kept;
        if (sale)
            setXsYhsp(number, paid, goods, cents);
        else
            setJhYhsp(number, paid, goods, cents);
        // A payable that took the old line's figure in no longer states the lines: it owes the
        // goods, as when the line is written at this approval, so 取消审核 leaves a document the
        // next approval accepts.
        if (csXsjgts == QLatin1String("1") && hasLine && !sameAmount(payable, goods))
            execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(kind.header, c.payable, kind.number), {goods, number});
        return;
    }
    // The rest stays owed (or nothing is short): a discount line the save wrote beside a payable of
    // the goods alone would count it twice. A payable that already takes the line in keeps it.
    if (hasLine && sameAmount(goods, payable))
        execSql(QStringLiteral("delete from %1 where g_sn=? and %2=?").arg(kind.lines, kind.lineColumn()), {kDifferenceGoods, number});
}

namespace {

// The goods lines of a return that take the last of the source line they name, as the source sold
// them (the clerk left their figure), with what the other returns' spread took off that line
// given back, a cashier's lowering of them aside: so each goods nets to nothing over its source and
// all its returns, less what a cashier kept back on it.
std::map<qint64, double> lastOfSourceLines(const DocKind& kind, const QString& djh)
{
    const bool customer = kind.header == xsthKind().header;
    const DocKind& src = customer ? spxsKind() : cgjhKind();
    const QString qty = customer ? QStringLiteral("ls_sl") : QStringLiteral("jh_sl");
    const QString l = QStringLiteral("l."), o = QStringLiteral("o."), x = QStringLiteral("x.");
    const QString others = QStringLiteral("coalesce((select sum(%1) from %2 o where o.id2=l.id and o.gl_djh2=l.%3 and o.gl_djh<>x.gl_djh and "
                                          "exists (select 1 from %4 h where h.gl_djh=o.gl_djh)),0)");
    // A cashier's lowering on another return stays on its goods: only the rest of its spread is given back.
    const QString otherSpread = others.arg(customer ? QStringLiteral("coalesce(o.th_ftje,0)-coalesce(o.th_mlft,0)") : QStringLiteral("coalesce(o.th_ftje,0)"),
                                           kind.lines, src.lineColumn(), kind.header);
    const QString otherBase = others.arg(QStringLiteral("o.th_sl*") + unitFactorSql(o), kind.lines, src.lineColumn(), kind.header);
    QSqlQuery& q = openSelect(QStringLiteral("select x.id, %1, coalesce(l.%2,0)*%3, %4, coalesce(x.th_sl,0)*%5, coalesce(l.%6,0), "
                                             "coalesce(x.th_zje,0)-coalesce(x.th_ftje,0) from %7 x join %8 l on l.id=x.id2 and l.%9=x.gl_djh2 "
                                             "where x.gl_djh=? and x.g_sn<>? and coalesce(x.th_sl,0)>0")
                                  .arg(otherSpread, qty, unitFactorSql(l), otherBase, unitFactorSql(x), src.lineTotal, kind.lines, src.lines,
                                       src.lineColumn()),
                              {djh, kDifferenceGoods});
    std::map<qint64, double> out;
    while (q.next()) {
        const double lineBase = num(q.value(2)), restBase = roundStored(lineBase - num(q.value(3))), base = num(q.value(4));
        const double lineTotal = num(q.value(5)), clerk = num(q.value(6));
        if (lineBase <= 5e-7 || restBase <= 5e-7 || base < restBase - 5e-7)
            continue;
        // As sold: the clerk did not price it.
        if (returnLinePriced(clerk, base, lineTotal, lineBase))
            continue;
        out[q.value(0).toLongLong()] = roundStored(clerk - num(q.value(1)));
    }
    q.finish();
    return out;
}

}  // namespace

void setReturnYhsp(const DocKind& kind, const QString& djh, double amount, std::optional<double> lowering)
{
    const double all = num(getSqlVariant(QStringLiteral("select sum(th_zje) from %1 where gl_djh=?").arg(kind.lines), {djh}));
    const double d = roundStored(amount - all);
    if (csXsjgts == QLatin1String("0")) {
        const bool customer = kind.header == xsthKind().header;
        const double cut = !customer ? 0.0
                           : lowering ? *lowering
                                      : num(getSqlVariant(QStringLiteral("select coalesce(th_mlje,0) from jxc_xsthd where gl_djh=?"), {djh}));
        // The refund before the lowering first, then the lowering on its own, so each line keeps
        // what the cashier took off it apart from what the rest of the spread moved.
        if (customer)
            execSql(QStringLiteral("update jxc_xsthsp set th_mlft=0 where gl_djh=? and coalesce(th_mlft,0)<>0"), {djh});
        const std::map<qint64, double> last = lastOfSourceLines(kind, djh);
        const double before = roundStored(amount - cut);
        if (!sameAmount(roundStored(before - all), 0) || !last.empty())
            spread(returnShape(kind), djh, before, last);
        if (!sameAmount(cut, 0))
            spread(returnShape(kind), djh, amount, {}, true);
        return;
    }
    if (sameAmount(d, 0))
        return;
    // The difference line the return copied from its source takes the rest of the difference too;
    // else one of its own, the writer's as the return's other lines are.
    const QVariant line = getSqlVariant(QStringLiteral("select min(id) from %1 where g_sn=? and gl_djh=?").arg(kind.lines), {kDifferenceGoods, djh});
    if (!line.isNull()) {
        execSql(QStringLiteral("update %1 set th_zje=th_zje+?, th_je=th_je+? where id=?").arg(kind.lines), {d, d, line});
        return;
    }
    // A customer return's lines carry the till's columns besides.
    const bool sale = kind.header == xsthKind().header;
    execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,th_dj,th_sl,th_zje,th_je,th_dzl,th_tax,th_taxdj,th_taxje,th_zsl,g_zhxs,dw_name,g_sptm,"
                           "t_yxq,t_ph,t_scrq,t_mjph,id2,gl_djh2,a_name,a_station%2) select gl_djh,?,0,0,?,?,1,0,0,0,0,1,'','','','','','',0,'',"
                           "a_name,cast(? as integer)%3 from %1 where id=(select min(id) from %1 where gl_djh=?)")
                .arg(kind.lines, sale ? QStringLiteral(",th_zhje,th_lsj,th_cbj,th_zcb,t_cfsm,pos_mark") : QString(),
                     sale ? QStringLiteral(",0,0,0,0,'',pos_mark") : QString()),
            {kDifferenceGoods, d, d, stationOfLines(kind, djh), djh});
}

namespace {

// Under 平摊法 the cent an approval brings a sale's or receipt's lines to moves each line on its
// own; each keeps what it moved (ls_wcft, jh_wcft), so the reversal gives every line back its
// figure, not just their sum.
bool centsPerLine(const DocKind& kind) { return !kind.negated && csXsjgts == QLatin1String("0"); }
QString lineCentColumn(const DocKind& kind) { return kind.lineTotal.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_wcft"); }

std::map<qint64, double> lineTotals(const DocKind& kind, const QString& number)
{
    std::map<qint64, double> out;
    QSqlQuery& q = openSelect(QStringLiteral("select id, %1 from %2 where %3=?").arg(kind.lineTotal, kind.lines, kind.lineColumn()), {number});
    while (q.next())
        out[q.value(0).toLongLong()] = num(q.value(1));
    q.finish();
    return out;
}

}  // namespace

void settleCents(const DocKind& kind, const QString& number)
{
    const DocColumns& c = kind.head;
    const double sign = kind.negated ? -1 : 1;
    QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, %3, (select sum(%4) from %5 where %6=?) from %7 where %8=?")
                                  .arg(c.settlement, c.payable, c.paid, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header, kind.number),
                              {number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const bool atPaid = !q.value(0).isNull() && q.value(0).toInt() == 0;
    const double payable = sign * num(q.value(1)), paid = sign * num(q.value(2)), lines = roundStored(num(q.value(3)));
    q.finish();
    double toPayable = payable, toPaid = toCent(paid), added = 0;
    // Only lines the header states: a till ticket stored with its due cut below its lines reads as it stands.
    const bool stated = sameAmount(payable, lines) || (atPaid && sameAmount(paid, lines));
    // Under 平摊法 a sale's or receipt's lines stand at whole cents even where their sum does.
    const bool restated = stated && (!sameAmount(toCent(lines), lines) || (!kind.negated && csXsjgts == QLatin1String("0") && subCentLines(kind, number)));
    if (restated) {
        const double to = centOf(kind, number, lines);
        const std::map<qint64, double> was = centsPerLine(kind) ? lineTotals(kind, number) : std::map<qint64, double>{};
        stateLinesAt(kind, number, to);
        if (centsPerLine(kind)) {
            PreparedSql keep(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where id=?").arg(kind.lines, lineCentColumn(kind)));
            for (const auto& [id, total] : lineTotals(kind, number))
                if (const auto w = was.find(id); w != was.end() && !sameAmount(total, w->second))
                    keep.exec({roundStored(total - w->second), id});
        }
        added = roundStored(to - lines);
        if (sameAmount(payable, lines))
            toPayable = to;
        if (sameAmount(paid, lines))
            toPaid = to;
    }
    if (!restated && sameAmount(toPaid, paid))
        return;
    execSql(QStringLiteral("update %1 set %2=?, %3=?, %4=? where %5=?").arg(kind.header, c.payable, c.paid, centColumn(kind), kind.number),
            {sign * toPayable, sign * toPaid, added, number});
}

void unsettleCents(const DocKind& kind, const QString& number)
{
    const DocColumns& c = kind.head;
    const double sign = kind.negated ? -1 : 1;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), %2, %3, (select sum(%4) from %5 where %6=?) from %7 where %8=?")
                                  .arg(centColumn(kind), c.payable, c.paid, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header,
                                       kind.number),
                              {number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double added = num(q.value(0)), payable = sign * num(q.value(1)), paid = sign * num(q.value(2)), lines = roundStored(num(q.value(3)));
    q.finish();
    // Each line the approval moved goes back to its own figure, whatever 平摊法 says now; the
    // others stay as they are.
    std::map<qint64, double> moved;
    if (!kind.negated) {
        QSqlQuery& m = openSelect(QStringLiteral("select id, %1-%2 from %3 where %4=? and coalesce(%2,0)<>0")
                                      .arg(kind.lineTotal, lineCentColumn(kind), kind.lines, kind.lineColumn()),
                                  {number});
        while (m.next())
            moved[m.value(0).toLongLong()] = num(m.value(1));
        m.finish();
    }
    if (sameAmount(added, 0) && moved.empty())
        return;
    const double before = roundStored(lines - added);
    if (moved.empty()) {
        stateLinesAt(kind, number, before);
    } else {
        std::map<qint64, double> targets = lineTotals(kind, number);
        double back = 0;
        for (auto& [id, total] : targets)
            if (const auto m = moved.find(id); m != moved.end()) {
                back += total - m->second;
                total = m->second;
            }
        spread(kind.header == spxsKind().header ? saleShape() : receiptShape(), number, roundStored(lines - back), targets);
        execSql(QStringLiteral("update %1 set %2=null where %3=?").arg(kind.lines, lineCentColumn(kind), kind.lineColumn()), {number});
    }
    // A difference line the approval wrote for the cent alone goes with it.
    if (csXsjgts != QLatin1String("0"))
        execSql(QStringLiteral("delete from %1 where g_sn=? and %2=? and abs(%3)<?").arg(kind.lines, kind.lineColumn(), kind.lineTotal),
                {kDifferenceGoods, number, 5e-7});
    execSql(QStringLiteral("update %1 set %2=?, %3=?, %4=0 where %5=?").arg(kind.header, c.payable, c.paid, centColumn(kind), kind.number),
            {sign * (sameAmount(payable, lines) ? before : payable), sign * (sameAmount(paid, lines) ? before : paid), number});
}
