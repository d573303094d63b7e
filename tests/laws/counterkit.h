#pragma once
// What the counter's steps share: the sequence's warehouse, handler and shelf prices, the reading
// of a line as its editor reads it, and the header as the clerk fills it.
#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/doc/rulecheck.h"
#include "core/sysvars.h"
#include "masterdata/partnerrules.h"
#include "members/memberrules.h"
#include "platform/dberror.h"
#include "sales/salesrules.h"
#include "sales/xsddrules.h"
#include "sales/xsthrules.h"
#include "till/posreturn.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "till/poscrk.h"
#include "members/posreportrules.h"
#include "core/db/stationhold.h"
#include "platform/sqldialect_runtime.h"
#include "platform/station.h"
#include "core/doc/sourcelines.h"
#include "purchase/cgthrules.h"
#include "purchase/jthrules.h"
#include "purchase/purchaserules.h"
#include "purchase/thtzdrules.h"
#include "tests/laws/counter.h"

namespace laws {

// The goods lines an import copied into `number`, each with the key of the source line it names,
// as `sql` (id, source line id, g_sn) reads them.
struct CopiedLine {
    qint64 id = 0, from = 0;
    QString gSn;
};
inline std::vector<CopiedLine> copiedLines(const QString& sql, const QString& number)
{
    std::vector<CopiedLine> rows;
    QSqlQuery& q = openSelect(sql, {number});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    q.finish();
    return rows;
}

inline const QString kWarehouse = QStringLiteral("100001");
inline const QString kSecondWarehouse = QStringLiteral("100003");
inline const QString kHandler = QStringLiteral("1001");
inline const QString kCash = QStringLiteral("现金");
// The goods every sequence sells, each its own code: prices as the shelf shows them.
inline constexpr double kPrices[] = {12.50, 8.80, 12.35};
// The 中包装 of the boxed goods: kBoxFactor base units at a price of its own, below the factor
// times the shelf price, so a line that takes one for the other shows.
inline constexpr double kBoxPrices[] = {118.00, 85.30};
inline constexpr double kBoxCost = 63.00;  // what a receipt pays for one 中包装 unless the clerk types a price
inline const QString kBoxUnit = QStringLiteral("中包装");
// The barcode the clerk scans for a pick: its 中包装's where the pick counts boxes.
inline const QString& codeOf(const Entities& e, const Pick& p) { return p.box && p.goods < kBoxedGoods ? e.boxBarcodes[p.goods] : e.barcodes[p.goods]; }
inline double factorOf(const Pick& p) { return p.box && p.goods < kBoxedGoods ? kBoxFactor : 1.0; }
// The price the clerk types for a pick: a 中包装 at about nine times the piece's.
inline double typedPrice(const Pick& p) { return p.cents / 100.0 * (factorOf(p) > 1 ? 9 : 1); }

inline double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
// What the clerk types of an amount: its cent, half a cent up.
inline double cents(double v) { return clerkCents(v); }
inline std::string money(double v)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << v;
    return s.str();
}
inline bool yes(const QString&) { return true; }

// A customer return's line as its line editor reads it; none when the line is gone.
inline std::optional<XsthLineValues> xsthValues(qint64 id)
{
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name,th_dj,th_sl,th_dzl,th_tax,th_taxdj,th_zje,th_lsj,th_je,th_taxje,t_ph,t_yxq,t_scrq,"
                                             "t_mjph from jxc_xsthsp where id=?"),
                              {id});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    XsthLineValues v;
    v.unit = q.value(0).toString();
    v.price = q.value(1).toDouble();
    v.quantity = q.value(2).toDouble();
    v.discount = q.value(3).toDouble();
    v.tax = q.value(4).toDouble();
    v.taxPrice = q.value(5).toDouble();
    v.retail = q.value(7).toDouble();
    v.ph = q.value(10).toString();
    v.yxq = q.value(11).toString();
    v.scrq = q.value(12).toString();
    v.mjph = q.value(13).toString();
    if (std::abs(v.quantity) > 5e-7)
        v.read = XsthLineValues::Read{.unit = v.unit, .price = v.price, .discount = v.discount, .tax = v.tax, .taxPrice = v.taxPrice,
                                      .total = q.value(6).toDouble() / v.quantity, .net = q.value(8).toDouble() / v.quantity,
                                      .taxAmount = q.value(9).toDouble() / v.quantity};
    q.finish();
    return v;
}

// A purchase line as the receipt and return editors read it.
inline LineValues purchaseValues(const DocKind& k, qint64 id)
{
    const QString p = &k == &cgjhKind() ? QStringLiteral("jh") : QStringLiteral("th");
    LineValues v;
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name,%1_dj,%1_sl,%1_dzl,%1_tax,%1_taxdj,%1_zje,t_ph,t_yxq,t_scrq,t_mjph from %2 where id=?")
                                  .arg(p, k.lines),
                              {id});
    if (!q.next()) {
        q.finish();
        throw Stuck("a purchase line " + std::to_string(id) + " is not in the books");
    }
    v.unit = q.value(0).toString();
    v.calc.p = q.value(1).toDouble();
    v.calc.q = q.value(2).toDouble();
    v.calc.d = q.value(3).toDouble();
    v.calc.t = q.value(4).toDouble();
    v.calc.pt = q.value(5).toDouble();
    v.calc.z = q.value(6).toDouble();
    v.ph = q.value(7).toString();
    v.yxq = q.value(8).toString();
    v.scrq = q.value(9).toString();
    v.mjph = q.value(10).toString();
    q.finish();
    return v;
}

// The purchase return editor's checks before it writes.
inline QString purchaseReturnRefusal(const QString& gSn, const LineValues& v)
{
    QString refusal;
    if (!settleRule([&](const QStringList& agreed) {
            return returnLineCheck(gSn, kWarehouse, v, returnBatchStock(gSn, kWarehouse, v.ph, v.yxq), agreed);
        },
                    yes, [&](const QString& t) { refusal = t; }))
        return refusal.isEmpty() ? QStringLiteral("(no)") : refusal;
    return {};
}

// The cash journal rows of one document.
inline double cashOf(const QString& number) { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {number}); }

// ---- The back office ----

// A header as the clerk fills it: the partner, warehouse, handler, day and due, paid in cash.
template <class Header>
void fillHeader(Header& h, const QString& partner, double due, const QString& today)
{
    h.partnerSn = partner;
    h.ckSn = kWarehouse;
    h.uSn = kHandler;
    h.date = today;
    h.yfje = due;
    h.kmmc = kCash;
}

// A return entry's header: the refund as its lines state it, all of it paid.
template <class Header>
Header returnHeader(const QString& partner, double refund, const QString& today)
{
    Header h;
    fillHeader(h, partner, refund, today);
    h.sfje = refund;
    return h;
}

// A sale's or receipt's header as the clerk fills it, the paid as the step sets it, and what the
// model keeps of it; gives the lines' total.
template <class Header>
double setHeader(Doc& d, Header& h, const Step& s, const QString& partner, const QString& today, bool spread)
{
    // The header states its lines as the window sums them, a discount's fraction of a cent too.
    const double total = std::llround(d.linesTotal() * 1e6) / 1e6;
    fillHeader(h, partner, total, today);
    d.intent = s.pay;
    switch (s.pay) {
    case Pay::Whole: h.sfje = total; break;
    case Pay::Part:
        h.sfje = d.part = cents(total * s.percent / 100);
        h.jsfs = s.settle;
        break;
    case Pay::Account: h.sfje = 0; break;
    }
    d.settle = h.jsfs;
    d.pricedAtPaid = spread && s.pay == Pay::Part && h.jsfs == 0 && std::fabs(h.sfje - total) > 0.005;
    d.discount = s.pay == Pay::Part && h.jsfs == 0 && !d.pricedAtPaid ? std::max(0.0, total - h.sfje) : 0.0;
    d.partIsWhole = d.pricedAtPaid;
    return total;
}

// The code of the sequence's warehouse w (0 the trade documents' own, 1 the second).
const QString& warehouseCode(int w);

// A goods scanned into a back-office sale or order entry as its window scans it, at the pick's
// quantity, price and rate; the line this station wrote, as the model keeps it.
Line scanIntoEntry(const DocKind& kind, QString& n, const Pick& p, const QString& code, const QString& partner, const QString& today);

}  // namespace laws
