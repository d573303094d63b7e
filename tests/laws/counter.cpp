#include "tests/laws/counter.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>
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

namespace laws {

namespace {

const QString kWarehouse = QStringLiteral("100001");
const QString kHandler = QStringLiteral("1001");
const QString kCash = QStringLiteral("现金");
// The goods every sequence sells, each its own code: prices as the shelf shows them.
const double kPrices[] = {12.50, 8.80, 12.35};

double value(const QString& sql, const QVariantList& params = {}) { return getSqlValue(sql, params).toDouble(); }
double cents(double v) { return std::round(v * 100) / 100; }
std::string money(double v)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << v;
    return s.str();
}
bool yes(const QString&) { return true; }

// A customer return's line as its line editor reads it; none when the line is gone.
std::optional<XsthLineValues> xsthValues(qint64 id)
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
LineValues purchaseValues(const DocKind& k, qint64 id)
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
QString purchaseReturnRefusal(const QString& gSn, const LineValues& v)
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
double cashOf(const QString& number) { return value(QStringLiteral("select coalesce(sum(xj_je),0) from jxc_xjyh where gl_djh=?"), {number}); }

}  // namespace

Counter::Counter(const Sequence& seq, int serial, int tillMark) : m_seq(seq), m_mark(tillMark)
{
    m_today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_model.decimals = seq.decimals;
    m_model.spread = seq.spread;
    csPosfkws = QString::number(seq.decimals);
    csXsjgts = seq.spread ? QStringLiteral("0") : QStringLiteral("1");

    // The sequence's own goods with their batches (as the till fixtures lay them down), a customer
    // and a member card at 0.9 through the master-data routines, and the walk-in customer.
    for (int i = 0; i < 3; ++i) {
        const QString g = QString::number(60000000 + serial * 3 + i);
        const QString code = QStringLiteral("69") + g;
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sptm,g_jm,dw_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl) "
                               "values (?,?,?,'','盒',?,?,0,1,5,0,0,0)"),
                {g, QStringLiteral("药品") + g, code, kPrices[i], kPrices[i] + 2});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,0,0,5,0)"), {g, kWarehouse});
        const auto batch = [&](const char* ph, const char* yxq, double sl) {
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) values (?,?,?,'2025-01-01',?,'',?,'2025-01-01')"),
                    {g, kWarehouse, QLatin1String(ph), QLatin1String(yxq), sl});
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?"), {sl, sl, g, kWarehouse});
            execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
        };
        batch("A1", "2099-06", 300);
        if (i == 0)
            batch("A2", "2098-12", 300);
        m_e.goods << g;
        m_e.barcodes << code;
    }
    CustomerInput c;
    c.name = QStringLiteral("客户%1").arg(serial);
    if (const QString r = saveCustomer(c, {}, &m_e.customer); !r.isEmpty())
        throw Stuck("customer: " + r.toStdString());
    SupplierInput sup;
    sup.name = QStringLiteral("供货商%1").arg(serial);
    if (const QString r = saveSupplier(sup, {}, &m_e.supplier); !r.isEmpty())
        throw Stuck("supplier: " + r.toStdString());
    MemberForm f;
    f.card = QStringLiteral("HY%1").arg(serial);
    f.name = QStringLiteral("会员%1").arg(serial);
    f.level = QStringLiteral("100002");
    f.levelByPoints = false;
    f.points = 100;
    f.joined = QDate::currentDate();
    if (const MemberOutcome o = addMember(f); !o.ok())
        throw Stuck("member: " + o.message.toStdString());
    m_e.card = f.card;
    m_e.walkIn = QStringLiteral("100001");
    m_opening = readBooks(m_e);
}

void Counter::note(const std::string& text) { m_model.log.push_back(text); }

std::string Counter::story() const
{
    std::ostringstream s;
    s << "POS端结账小数位数 " << m_seq.decimals << ", " << (m_seq.spread ? "平摊法" : "差额商品") << "; goods";
    for (int i = 0; i < int(m_e.goods.size()); ++i)
        s << " g" << i << "=" << m_e.goods[i].toStdString() << "@" << money(kPrices[i]);
    s << "\n";
    for (const std::string& l : m_model.log)
        s << "  " << l << "\n";
    return s.str();
}

void Counter::run()
{
    for (const Step& s : m_seq.steps) {
        std::ostringstream shown;
        show(s, shown);
        note(std::to_string(m_steps + 1) + ". " + shown.str());
        const Books before = readBooks(m_e);
        switch (s.kind) {
        case StepKind::Ticket: ticket(s); break;
        case StepKind::TillReturn: tillReturn(s); break;
        case StepKind::Sale: sale(s); break;
        case StepKind::Approve: approve(s); break;
        case StepKind::Unapprove: unapprove(s); break;
        case StepKind::LineEdit: lineEdit(s); break;
        case StepKind::WholeReturn: wholeReturn(s); break;
        case StepKind::Receipt: receipt(s); break;
        case StepKind::PurchaseReturn: purchaseReturn(s); break;
        case StepKind::Notice: notice(s); break;
        case StepKind::Drawer: drawer(s); break;
        default: note("   (not drawn in this build)"); break;
        }
        ++m_steps;
        checkLaws(m_model, m_e, m_opening);
        // The reversal law compares the card only where nothing else moved it meanwhile.
        const Books after = readBooks(m_e);
        if (after.points != before.points || after.spend != before.spend || after.visits != before.visits)
            for (Doc& d : m_model.docs)
                if (d.beforeReversal)
                    for (const char* k : {"member points", "member spend", "member visits"})
                        d.beforeReversal->erase(k);
    }
}

std::vector<int> Counter::docsWhere(const std::function<bool(const Doc&)>& ok) const
{
    std::vector<int> v;
    for (int i = 0; i < int(m_model.docs.size()); ++i)
        if (m_model.docs[i].exists && ok(m_model.docs[i]))
            v.push_back(i);
    return v;
}

const DocKind& Counter::kindOf(const Doc& d) const
{
    switch (d.type) {
    case DocType::Sale:
    case DocType::Ticket: return spxsKind();
    case DocType::Receipt: return cgjhKind();
    case DocType::PurchaseReturn: return cgthKind();
    default: return xsthKind();
    }
}

int Counter::goodsIndex(const QString& gSn) const
{
    const int i = int(m_e.goods.indexOf(gSn));
    if (i < 0)
        throw Stuck("a line of goods " + gSn.toStdString() + " the sequence does not own");
    return i;
}

std::vector<Counter::Row> Counter::goodsRows(const Doc& d) const
{
    const DocKind& k = kindOf(d);
    const QString p = &k == &spxsKind() ? QStringLiteral("ls") : &k == &cgjhKind() ? QStringLiteral("jh") : QStringLiteral("th");
    const QString sql = QStringLiteral("select id,%1,g_sn,%2_zsl,%2_zje from %3 where %4=? and g_sn<>'00000000' order by id")
                            .arg(p == QLatin1String("th") ? QStringLiteral("id2") : QStringLiteral("0"), p, k.lines, k.lineColumn());
    std::vector<Row> rows;
    QSqlQuery& q = openSelect(sql, {d.number});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toDouble()});
    q.finish();
    return rows;
}

// ---- The till ----

void Counter::ticket(const Step& s)
{
    PosSale sale;
    sale.djh = posOpeningNumber();
    sale.mark = m_mark;
    sale.ckSn = kWarehouse;
    sale.uSn = kHandler;
    if (s.member) {
        const PosMember pm = choosePosMember(sale, m_e.card, {});
        noDeadEnd("the member's card", true, pm.refusal);
        sale.hyBh = pm.hyBh;
        sale.hlZk = pm.hlZk;
    }
    for (const Pick& p : s.picks) {
        const std::vector<PosGoods> found = findPosGoods(sale, m_e.barcodes[p.goods]);
        if (found.empty())
            throw Stuck("the till finds no goods " + m_e.barcodes[p.goods].toStdString());
        addPosLine(sale, found.front());
        const qint64 id = value(QStringLiteral("select max(id) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
        const double dj = value(QStringLiteral("select ls_dj from jxc_lsxssp where id=?"), {id});
        const double dzl = value(QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"), {id});
        noDeadEnd("a ticket line of " + std::to_string(p.qty), true, changePosLine(sale, int(id), dj, dzl, p.qty));
    }
    Doc d;
    d.type = DocType::Ticket;
    d.member = s.member;
    d.tillWritten = d.tillKnows = true;
    QSqlQuery& q = openSelect(QStringLiteral("select id,g_sn,ls_zsl,ls_zje from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" order by id"),
                              posLinesOf(sale));
    while (q.next()) {
        Line l;
        l.id = q.value(0).toLongLong();
        l.goods = goodsIndex(q.value(1).toString());
        l.qty = q.value(2).toDouble();
        l.unit = q.value(3).toDouble() / l.qty;
        d.lines.push_back(l);
    }
    q.finish();
    const QString total = posTotal(sale);
    PosPayment p;
    p.djh = sale.djh;
    p.mark = m_mark;
    p.ckSn = kWarehouse;
    p.uSn = kHandler;
    p.hyBh = sale.hyBh;
    p.due = cutDue(total, csPosfkws).toDouble();
    if (s.cut && m_seq.decimals == 2)
        p.ml = cents(p.due - std::floor(p.due));
    p.amount = cents(p.due - p.ml);
    const PosPostResult r = postPosSale(p);
    noDeadEnd("the ticket's payment of " + money(p.amount), true, r.refusal);
    d.number = r.djh;
    d.partner = getSqlValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), {d.number});
    d.approved = true;
    d.paid = d.due = p.amount;
    d.cut = d.linesTotal() - p.amount;
    for (const Line& l : d.lines)
        if (value(QStringLiteral("select count(*) from jxc_lsxssp where id=? and gl_djh=?"), {l.id, d.number}) != 1)
            throw Stuck("the ticket's line " + std::to_string(l.id) + " is not under its number after payment");
    note("   ticket " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", paid " + money(p.amount));
    m_model.docs.push_back(d);
}

void Counter::tillReturn(const Step& s)
{
    const std::vector<int> tickets = docsWhere([](const Doc& d) { return d.type == DocType::Ticket; });
    if (tickets.empty()) {
        note("   no ticket: nothing done");
        return;
    }
    const int si = tickets[s.target % tickets.size()];
    const Doc src = m_model.docs[si];
    bool pendingReturn = false;
    for (const Doc& d : m_model.docs)
        pendingReturn = pendingReturn || (d.source == si && d.exists && !d.approved);
    std::vector<double> left;
    bool anyLeft = false;
    for (int i = 0; i < int(src.lines.size()); ++i) {
        left.push_back(src.lines[i].qty - m_model.returned(si, i));
        anyLeft = anyLeft || left.back() > 1e-9;
    }
    // A ticket taken back in the back office is a back-office sale from then on: its 取消审核
    // removes the till's ticket, so the till no longer finds it (the back office returns it).
    const bool allowed = src.approved && anyLeft && src.tillKnows;
    const std::string what = "the till's return of " + src.number.toStdString();
    note("   of ticket " + src.number.toStdString());

    QString refusal;
    const PosReturnSale sale = findReturnSale(src.number);
    QString no = newReturnNumber(m_mark);
    if (!sale.found())
        refusal = QStringLiteral("该销售单不存在！");
    else if (refusal = nothingLeftToReturn(sale.djh); refusal.isEmpty())
        copyReturnLines(no, sale, m_mark);
    std::vector<Row> rows;
    if (refusal.isEmpty()) {
        QSqlQuery& q = openSelect(QStringLiteral("select id,id2,g_sn,th_zsl,th_zje from jxc_xsthsp where gl_djh=? and pos_mark=? and g_sn<>'00000000' order by id"),
                                  {no, m_mark});
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toDouble()});
        q.finish();
        if (rows.empty())
            refusal = QStringLiteral("(the till shows no line to return and says nothing)");
    }
    if (pendingReturn) {
        // A return of the ticket waits in the back office: whether the till may return the rest
        // meanwhile is the program's to say; a refusal must say why.
        if (!refusal.isEmpty()) {
            refusedWithAText(what, refusal);
            note("   refused: " + refusal.toStdString());
            dropReturnLines(no, m_mark);
            return;
        }
    } else {
        noDeadEnd(what, allowed, refusal);
        if (!refusal.isEmpty()) {
            refusedWithAText(what, refusal);
            note("   refused: " + refusal.toStdString());
            dropReturnLines(no, m_mark);
            return;
        }
    }
    if (s.till != TillMode::Rest) {
        const Row keep = rows[s.line % rows.size()];
        noDeadEnd(what + ": quantity 1", true, changeReturnQuantity(int(keep.id), QStringLiteral("1"), m_mark));
        for (const Row& r : rows)
            if (r.id != keep.id)
                deleteReturnLine(int(r.id), m_mark);
        rows = {keep};
        rows.front().qty = 1;
    }
    const QString proposed = proposedRefund(no, m_mark);
    QString typed = proposed;
    double lowering = 0;
    if (s.till == TillMode::OneBoxLowered) {
        const double u = m_model.unit();
        const double t = std::floor(proposed.toDouble() * s.percent / 100 / u + 1e-9) * u;
        typed = QString::number(t, 'f', m_seq.decimals);
        lowering = proposed.toDouble() - t;
    }
    double refund = 0;
    noDeadEnd(what + ": refund " + typed.toStdString() + " of " + proposed.toStdString() + " proposed", true, checkRefund(typed, proposed, &refund));
    const PosReturnResult r = postPosReturn(no, sale, typed, m_mark);
    noDeadEnd(what, true, r.refusal);
    Doc d;
    d.type = DocType::TillReturn;
    d.number = r.djh;
    d.partner = src.partner;
    d.source = si;
    d.approved = true;
    d.tillWritten = true;
    d.member = false;
    d.paid = d.due = refund;
    d.lowering = lowering;
    takeReturnLines(d, src, 0, -1, 0, what);
    note("   till return " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", proposed " + proposed.toStdString() + ", paid "
         + money(refund));
    m_model.docs.push_back(d);
}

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
    const double total = cents(d.linesTotal());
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

void Counter::sale(const Step& s)
{
    QString n = docOpeningNumber(spxsKind());
    Doc d;
    d.type = DocType::Sale;
    d.partner = m_e.customer;
    for (const Pick& p : s.picks) {
        const QString code = m_e.barcodes[p.goods];
        const ScannedSaleGoods found = findSaleGoods(code, kWarehouse);
        noDeadEnd("scanning " + code.toStdString(), true, found.refusal);
        SaleScan g;
        QString refusal;
        if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, kWarehouse, m_e.customer, agreed, &g); }, yes,
                        [&](const QString& t) { refusal = t; }))
            noDeadEnd("scanning " + code.toStdString(), true, refusal.isEmpty() ? QStringLiteral("(no)") : refusal);
        n = addSaleScannedLine(n, m_today, g);
        const qint64 id = value(QStringLiteral("select max(id) from jxc_lsxssp where gl_djh=?"), {n});
        SaleLineValues v;
        QSqlQuery& q = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph from jxc_lsxssp where id=?"), {id});
        q.next();
        v.unit = q.value(0).toString();
        v.price = q.value(1).toDouble();
        v.dzl = q.value(2).toDouble();
        v.tax = q.value(3).toDouble();
        v.lsj = q.value(4).toDouble();
        v.ph = q.value(5).toString();
        v.yxq = q.value(6).toString();
        v.scrq = q.value(7).toString();
        v.mjph = q.value(8).toString();
        q.finish();
        v.sl = p.qty;
        if (p.cents > 0)
            v.price = p.cents / 100.0;
        deriveFromPrice(v);
        const double stock = saleBatchStock(found.gSn, kWarehouse, v.ph, v.yxq);
        if (!settleRule([&](const QStringList& agreed) { return checkSaleLine(spxsKind(), found.gSn, kWarehouse, n, id, stock, v, agreed); }, yes,
                        [&](const QString& t) { refusal = t; }))
            noDeadEnd("the sale line", true, refusal.isEmpty() ? QStringLiteral("(no)") : refusal);
        writeSaleLine(spxsKind(), id, found.gSn, kWarehouse, v, false);
        Line l;
        l.id = id;
        l.goods = p.goods;
        l.qty = p.qty;
        l.unit = v.price * v.dzl;
        d.lines.push_back(l);
    }
    SpxsHeader h;
    const double total = setHeader(d, h, s, m_e.customer, m_today, m_model.spread);
    try {
        d.number = saveSpxs(n, docEntryFigures(spxsKind(), n), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the sale", true, e.message());
    }
    // Saving may move the entry to another number; its lines go with it.
    for (const Line& l : d.lines)
        if (value(QStringLiteral("select count(*) from jxc_lsxssp where id=? and gl_djh=?"), {l.id, d.number}) != 1)
            throw Stuck("a sale line is not under its saved number");
    note("   sale " + d.number.toStdString() + ": lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

void Counter::approve(const Step& s)
{
    const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
    if (pending.empty()) {
        note("   nothing pending");
        return;
    }
    const int di = pending[s.target % pending.size()];
    Doc& d = m_model.docs[di];
    const DocKind& k = kindOf(d);
    const std::string what = "approving " + d.number.toStdString();
    const bool ret = isReturn(d.type);
    note("   " + d.number.toStdString());

    // What the model allows: a return within what its source has left beside its other returns.
    bool allowed = true;
    if (ret && d.source >= 0) {
        const Doc& src = m_model.docs[d.source];
        allowed = src.exists && src.approved;
        for (int i = 0; i < int(src.lines.size()); ++i)
            if (m_model.returned(d.source, i) + d.qtyOf(i) > src.lines[i].qty + 1e-9)
                allowed = false;
    }
    // What it books to the partner: a sale or receipt its lines as the clerk set them, a return
    // its refund (which the source laws bound).
    const auto headerPayable = [&] {
        return (k.negated ? -1 : 1) * value(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.payable, k.header, k.number), {d.number});
    };
    const double lines = d.pricedAtPaid ? headerPayable() : d.linesTotal();
    const double payable = ret ? headerPayable() : lines;
    const double u = d.type == DocType::Ticket ? m_model.unit() : 0.01;
    double lo = 0, hi = 0;
    switch (d.intent) {
    case Pay::Whole:
        // A ticket's spread keeps its rounding's cents on its lines, which the model cannot place:
        // within one unit of the payment decimals.
        hi = payable + (m_model.spread && d.type == DocType::Ticket ? u : 0);
        lo = ret ? payable : payable - (d.type == DocType::Ticket || d.cut > 0 ? std::max(d.cut, u) : 0);
        break;
    case Pay::Part:
        // Priced at the part, the document stands at its prices: the part is its whole.
        lo = hi = d.partIsWhole                                    ? payable
                  : !ret && d.settle == 0 && d.discount > 0 ? std::clamp(payable - d.discount, 0.0, payable)
                                                             : std::min(d.part, payable);
        break;
    case Pay::Account: break;
    }
    const double cashBefore = cashOf(d.number);
    int settle = d.settle;
    DocOutcome o;
    if (s.by == Approval::All) {
        const ApproveAllOutcome all = approveAllDocuments(k, {d.number}, yes);
        o.result = all.approved == 1 ? DocResult::Done : DocResult::Refused;
        for (const auto& m : all.messages)
            o.message += m.text;
        if (!k.head.settlement.isEmpty())
            settle = getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(k.head.settlement, k.header, k.number), {d.number}).toInt();
    } else {
        const DocReading r = readDocument(k, d.number);
        if (!r.pending)
            throw Stuck(what + ": the dialog finds it not pending");
        DocApproval a{r.settlement, r.paid, kCash, {}};
        if (s.by == Approval::AsShown) {
            dialogShowsWhatWasPaid(what, lo, hi, r.paid);
        } else {
            // A return's dialog shows its settlement fixed (余款记入应收帐款 / 应付帐款).
            a.jsfs = ret ? r.settlement : s.settle;
            a.sfje = cents(payable * s.percent / 100);
            lo = hi = a.sfje;
            d.intent = Pay::Part;  // the clerk typed it
            d.part = a.sfje;
            // Under 平摊法 an approval at a part settled at the amount paid spreads the prices down
            // to it, as the save does: the document then stands at its prices.
            const bool spreadToPaid = m_model.spread && !ret && s.settle == 0 && a.sfje < payable - 0.005;
            d.discount = !ret && s.settle == 0 && !spreadToPaid ? std::max(0.0, payable - a.sfje) : 0.0;
            d.partIsWhole = spreadToPaid;
            d.pricedAtPaid = d.pricedAtPaid || spreadToPaid;
        }
        settle = a.jsfs;
        o = approveDocument(k, d.number, {.confirmed = &a, .read = &r, .answeredAll = true});
    }
    const QString refusal = o.result == DocResult::Done ? QString() : (o.message.isEmpty() ? QStringLiteral("(refused without a text)") : o.message);
    noDeadEnd(what, allowed, refusal);
    if (!refusal.isEmpty()) {
        note("   refused: " + refusal.toStdString());
        return;
    }
    const double paid = (goodsOut(d.type) ? 1 : -1) * (cashOf(d.number) - cashBefore);
    if (ret)
        settle = 1;  // the rest of a return stays on account, whatever the header says
    approvalPaysWhatTheClerkSet(what, lo, hi, paid);
    d.approved = true;
    d.paid = paid;
    d.settle = settle;
    d.due = settle == 0 ? paid : payable;
    if (!ret && settle != 0) {
        // The header keeps the cents of lines that come to a fraction of one.
        const double booked = headerPayable();
        approvalPaysWhatTheClerkSet(what + ": its payable", lines - std::max(d.cut, 0.01), lines + 0.01, booked);
        d.due = booked;
    }
    if (d.intent == Pay::Part && settle == 0)
        d.settle = 0;
    note("   approved: paid " + money(paid) + ", booked " + money(d.due) + (settle == 0 ? " 按实付款结算" : ""));
    if (d.beforeReversal && !d.touched && s.by != Approval::Typed) {
        const auto before = *d.beforeReversal;
        d.beforeReversal.reset();
        std::map<std::string, double> after = documentFigures(d, m_e);
        for (auto it = after.begin(); it != after.end();)
            it = before.count(it->first) ? std::next(it) : after.erase(it);
        reversalRestores(d.number.toStdString(), before, after);
    }
    d.beforeReversal.reset();
}

void Counter::unapprove(const Step& s)
{
    const std::vector<int> approved = docsWhere([](const Doc& d) { return d.approved; });
    if (approved.empty()) {
        note("   nothing approved");
        return;
    }
    const int di = approved[s.target % approved.size()];
    Doc& d = m_model.docs[di];
    note("   " + d.number.toStdString());
    const std::map<std::string, double> before = documentFigures(d, m_e);
    const DocOutcome o = unapproveDocument(kindOf(d), d.number, {.answeredAll = true});
    if (o.result != DocResult::Done) {
        // A source its returns name keeps its approval; anything else may be taken back.
        if (m_model.returnsOf(di, true) == 0)
            noDeadEnd("取消审核 of " + d.number.toStdString(), true, o.message.isEmpty() ? QStringLiteral("(refused without a text)") : o.message);
        refusedWithAText("取消审核 of " + d.number.toStdString(), o.message);
        note("   refused: " + o.message.toStdString());
        return;
    }
    d.approved = false;
    d.touched = false;
    d.tillKnows = false;
    d.beforeReversal = before;
}

void Counter::lineEdit(const Step& s)
{
    const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved && !d.lines.empty(); });
    if (pending.empty()) {
        note("   nothing pending");
        return;
    }
    const int di = pending[s.target % pending.size()];
    Doc& d = m_model.docs[di];
    const DocKind& k = kindOf(d);
    const bool ret = isReturn(d.type);
    const int li = s.line % int(d.lines.size());
    Line& l = d.lines[li];
    const QString gSn = m_e.goods[l.goods];
    const std::string what = "the pending line " + std::to_string(l.id) + " of " + d.number.toStdString();
    note("   " + d.number.toStdString() + " line " + std::to_string(l.id) + " (g" + std::to_string(l.goods) + " × " + money(l.qty) + " at "
         + money(l.unit) + ")");

    if (s.edit == Edit::Delete) {
        const std::vector<Row> before = goodsRows(d);
        QString refusal;
        try {
            switch (d.type) {
            case DocType::Receipt: deletePendingLine(l.id, d.number); break;
            case DocType::PurchaseReturn: deleteCgthPendingLine(l.id, d.number); break;
            default: ret ? deleteXsthPendingLine(l.id, d.number) : deleteSalePendingLine(l.id, d.number);
            }
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("deleting " + what, true, refusal);
        const bool exists = value(QStringLiteral("select count(*) from %1 where %2=?").arg(k.header, k.number), {d.number}) > 0;
        const std::vector<Row> after = goodsRows(d);
        bool othersKept = true;
        for (const Line& other : d.lines)
            if (other.id != l.id)
                othersKept = othersKept && std::any_of(after.begin(), after.end(), [&](const Row& r) { return r.id == other.id; });
        lineDeletionRemovesThatLine(d.number.toStdString(), int(before.size()), exists, int(after.size()), othersKept);
        d.lines.erase(d.lines.begin() + li);
        d.touched = true;
        if (d.lines.empty())
            d.exists = false;
        return;
    }

    if (s.edit == Edit::Add) {
        if (ret) {
            note("   (goods added to a return are not drawn)");
            return;
        }
        const int g = s.picks.empty() ? 0 : s.picks.front().goods;
        QString refusal;
        try {
            if (d.type == DocType::Receipt) {
                quickAddToBasket(m_e.goods[g], m_today);
                copyBasket(d.number, true);
                // The clerk gives the goods received its batch in the line editor.
                const qint64 id = value(QStringLiteral("select max(id) from jxc_jhsp where j_sn=? and g_sn=?"), {d.number, m_e.goods[g]});
                LineValues v = purchaseValues(cgjhKind(), id);
                v.ph = QStringLiteral("R%1").arg(m_model.docs.size() * 10 + 9);
                v.yxq = QStringLiteral("2099-12");
                v.scrq = QStringLiteral("2025-01-01");
                refusal = lineRefusal(m_e.goods[g], v);
                if (refusal.isEmpty())
                    writeReceiptLine(id, m_e.goods[g], v, d.number);
            } else
            settleRule([&](const QStringList& agreed) { return quickAddSaleBasket(m_e.goods[g], kWarehouse, d.partner, agreed); }, yes,
                       [&](const QString& t) { refusal = t; });
            if (refusal.isEmpty() && d.type != DocType::Receipt)
                transferSaleBasket(spxsKind(), QString(), m_today, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("adding goods to " + d.number.toStdString(), true, refusal);
        Line n;
        const QString p = d.type == DocType::Receipt ? QStringLiteral("jh") : QStringLiteral("ls");
        n.id = value(QStringLiteral("select max(id) from %1 where %2=? and g_sn=?").arg(k.lines, k.lineColumn()), {d.number, m_e.goods[g]});
        n.goods = g;
        QSqlQuery& q = openSelect(QStringLiteral("select %1_zsl,%1_dj*%1_dzl from %2 where id=?").arg(p, k.lines), {n.id});
        q.next();
        n.qty = q.value(0).toDouble();
        n.unit = q.value(1).toDouble();
        q.finish();
        d.lines.push_back(n);
        d.touched = true;
        note("   added g" + std::to_string(g) + " × " + money(n.qty) + " at " + money(n.unit));
        return;
    }

    QString refusal;
    bool allowed = true;
    if (d.type == DocType::Receipt || d.type == DocType::PurchaseReturn) {
        LineValues v = purchaseValues(k, l.id);
        const double shown = v.calc.p * v.calc.d;
        switch (s.edit) {
        case Edit::QtyUp:
            if (d.type == DocType::PurchaseReturn) {
                const Doc& src = m_model.docs[d.source];
                if (src.lines[l.source].qty - m_model.returned(d.source, l.source, true) < 1 - 1e-9 || !src.exists || !src.approved) {
                    note("   (nothing left of its receipt line: not raised)");
                    return;
                }
            }
            v.calc.q += 1;
            break;
        case Edit::QtyDown:
            if (v.calc.q <= 1) {
                note("   (one box: not lowered)");
                return;
            }
            v.calc.q -= 1;
            break;
        case Edit::Price:
            v.calc.p = cents(v.calc.p * (d.type == DocType::PurchaseReturn ? std::min(s.percent, 95) : s.percent) / 100);
            break;
        default: break;
        }
        if (s.edit != Edit::Unchanged)
            v.calc.priceChanged();
        try {
            refusal = d.type == DocType::Receipt ? lineRefusal(gSn, v) : purchaseReturnRefusal(gSn, v);
            if (refusal.isEmpty())
                d.type == DocType::Receipt ? writeReceiptLine(l.id, gSn, v, d.number) : writeReturnLine(l.id, gSn, v, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("changing " + what, true, refusal);
        if (s.edit == Edit::Price && d.type == DocType::PurchaseReturn && std::abs(l.unit - l.soldUnit) < 1e-9)
            l.soldUnit = shown;
        l.qty = v.calc.q;
        if (s.edit == Edit::Price)
            l.unit = v.calc.p * v.calc.d;
    } else if (!ret) {
        SaleLineValues v;
        QSqlQuery& q = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_taxdj,ls_sl,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph,ls_xm,ls_cardno "
                                                 "from jxc_lsxssp where id=?"),
                                  {l.id});
        if (!q.next())
            throw Stuck(what + " is not in the books");
        v.unit = q.value(0).toString();
        v.price = q.value(1).toDouble();
        v.dzl = q.value(2).toDouble();
        v.tax = q.value(3).toDouble();
        v.taxdj = q.value(4).toDouble();
        v.sl = q.value(5).toDouble();
        v.lsj = q.value(6).toDouble();
        v.ph = q.value(7).toString();
        v.yxq = q.value(8).toString();
        v.scrq = q.value(9).toString();
        v.mjph = q.value(10).toString();
        v.xm = q.value(11).toString();
        v.cardno = q.value(12).toString();
        q.finish();
        switch (s.edit) {
        case Edit::QtyUp: v.sl += 1; break;
        case Edit::QtyDown:
            if (v.sl <= 1) {
                note("   (one box: not lowered)");
                return;
            }
            v.sl -= 1;
            break;
        case Edit::Price: v.price = cents(v.price * s.percent / 100); break;
        default: break;
        }
        deriveFromPrice(v);
        const double stock = saleBatchStock(gSn, kWarehouse, v.ph, v.yxq);
        try {
            if (settleRule([&](const QStringList& agreed) { return checkSaleLine(spxsKind(), gSn, kWarehouse, d.number, l.id, stock, v, agreed); },
                           yes, [&](const QString& t) { refusal = t; }))
                writeSaleLine(spxsKind(), l.id, gSn, kWarehouse, v, true);
            else if (refusal.isEmpty())
                refusal = QStringLiteral("(no)");
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("changing " + what, true, refusal);
        l.qty = v.sl;
        // The editor shows the line's price as stored, a spread's share in it, and the clerk keeps it.
        l.unit = v.price * v.dzl;
    } else {
        std::optional<XsthLineValues> read = xsthValues(l.id);
        if (!read)
            throw Stuck(what + " is not in the books");
        XsthLineValues v = *read;
        switch (s.edit) {
        case Edit::QtyUp: {
            if (d.source < 0) {
                note("   (a notice's return: not raised past its notice)");
                return;
            }
            // Within what the source has left beside every other return of it.
            const Doc& src = m_model.docs[d.source];
            const double left = src.lines[l.source].qty - m_model.returned(d.source, l.source, true);
            allowed = left >= 1 - 1e-9 && src.exists && src.approved;
            if (!allowed) {
                note("   (nothing left of its source line: not raised)");
                return;
            }
            v.quantity += 1;
            break;
        }
        case Edit::QtyDown:
            if (v.quantity <= 1) {
                note("   (one box: not lowered)");
                return;
            }
            v.quantity -= 1;
            break;
        case Edit::Price:
            // A return's price comes down only: the clerk takes off for damage.
            v.price = cents(v.price * std::min(s.percent, 95) / 100);
            v.priceChanged();
            break;
        default: break;
        }
        try {
            const DocOutcome c = xsthLineCheck(gSn, kWarehouse, v, {});
            if (c.result != DocResult::Done)
                refusal = c.message.isEmpty() ? QStringLiteral("(refused without a text)") : c.message;
            else
                writeXsthLine(l.id, gSn, kWarehouse, v, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("changing " + what, allowed, refusal);
        l.qty = v.quantity;
        if (s.edit == Edit::Price) {
            if (std::abs(l.unit - l.soldUnit) < 1e-9 && v.read)
                l.soldUnit = v.read->price * v.read->discount;
            l.unit = v.price * v.discount;
        }
    }
    d.touched = true;
}

void Counter::wholeReturn(const Step& s)
{
    const std::vector<int> sources = docsWhere([](const Doc& d) { return d.type == DocType::Sale || d.type == DocType::Ticket; });
    if (sources.empty()) {
        note("   nothing sold");
        return;
    }
    const int si = sources[s.target % sources.size()];
    const Doc src = m_model.docs[si];
    const std::string what = "整单退货 of " + src.number.toStdString();
    note("   of " + src.number.toStdString());
    const bool allowed = src.approved && m_model.returnsOf(si, true) == 0;
    QString refusal = wholeXsthRefusal(src.number);
    XsthWholeSale w;
    if (refusal.isEmpty()) {
        w = prepareWholeXsth(src.number, docOpeningNumber(xsthKind()), m_today);
        if (!w.found)
            refusal = w.refusal.isEmpty() ? QStringLiteral("(refused without a text)") : w.refusal;
    }
    noDeadEnd(what, allowed, refusal);
    if (!refusal.isEmpty()) {
        refusedWithAText(what, refusal);
        note("   refused: " + refusal.toStdString());
        return;
    }
    Doc d;
    d.type = DocType::Return;
    d.partner = src.partner;
    d.source = si;
    d.number = w.number;
    std::vector<Row> rows = goodsRows(d);
    if (rows.empty())
        throw Stuck(what + ": no goods copied");
    const Row chosen = rows[s.line % rows.size()];
    QString changed;
    // A lowered price: what the editor showed one unit at, and what the clerk made of it.
    double loweredUnit = -1, shownUnit = 0;
    try {
        if (s.dropLine && rows.size() > 1) {
            // As the return window's 删除商品 does: what is left gives back its lines with their share.
            docDeleteEntryLine(xsthKind(), chosen.id);
            restateXsthRefund(w.number);
            changed += " line deleted";
        } else if (s.lowerQty || s.lowerPrice) {
            XsthLineValues v = *xsthValues(chosen.id);
            if (s.lowerQty && v.quantity > 1) {
                v.quantity -= 1;
                changed += " quantity lowered";
            }
            if (s.lowerPrice) {
                shownUnit = v.price * v.discount;
                v.price = cents(v.price * std::min(s.percent, 95) / 100);
                v.priceChanged();
                changed += " price lowered to " + QString::number(v.price, 'f', 2);
                loweredUnit = v.price * v.discount;
            }
            const DocOutcome c = xsthLineCheck(chosen.gSn, kWarehouse, v, {});
            if (c.result != DocResult::Done)
                noDeadEnd(what + ": the line editor", true, c.message.isEmpty() ? QStringLiteral("(refused)") : c.message);
            writeXsthLine(chosen.id, chosen.gSn, kWarehouse, v);
        }
    } catch (const DbError& e) {
        noDeadEnd(what + ":" + changed.toStdString(), true, e.message());
    }
    const EntryFigures f = docEntryFigures(xsthKind(), w.number);
    const auto h = returnHeader<XsthHeader>(w.khSn, f.all, m_today);
    try {
        d.number = saveXsth(w.number, f, h, false, src.number);
    } catch (const DbError& e) {
        docDiscardEntry(xsthKind(), w.number);
        noDeadEnd(what + ": saving", true, e.message());
    }
    takeReturnLines(d, src, chosen.id, loweredUnit, shownUnit, what);
    note("   return " + d.number.toStdString() + ":" + changed.toStdString() + ", lines " + money(d.linesTotal()) + ", 应退 "
         + money(-value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {d.number})));
    m_model.docs.push_back(d);
}

}  // namespace laws

namespace laws {

void Counter::receipt(const Step& s)
{
    QString n = docOpeningNumber(cgjhKind());
    Doc d;
    d.type = DocType::Receipt;
    d.partner = supplierKey(m_e);
    int i = 0;
    for (const Pick& p : s.picks) {
        const QString code = m_e.barcodes[p.goods];
        const std::optional<ScannedGoods> g = findGoodsByBarcode(code);
        if (!g)
            throw Stuck("the receipt finds no goods " + code.toStdString());
        n = addScannedLine(n, m_today, *g, code);
        const qint64 id = value(QStringLiteral("select max(id) from jxc_jhsp where j_sn=?"), {n});
        LineValues v;
        v.unit = QStringLiteral("盒");
        v.calc.p = p.cents > 0 ? p.cents / 100.0 : 7;
        v.calc.q = p.qty;
        v.calc.priceChanged();
        // A batch of its own that expires last, so the till sells the sequence's older ones first.
        v.ph = QStringLiteral("R%1").arg(m_model.docs.size() * 10 + i++);
        v.yxq = QStringLiteral("2099-12");
        v.scrq = QStringLiteral("2025-01-01");
        noDeadEnd("the receipt line", true, lineRefusal(g->gSn, v));
        writeReceiptLine(id, g->gSn, v);
        Line l;
        l.id = id;
        l.goods = p.goods;
        l.qty = p.qty;
        l.unit = v.calc.p;
        d.lines.push_back(l);
    }
    CgjhHeader h;
    const double total = setHeader(d, h, s, m_e.supplier, m_today, m_model.spread);
    try {
        d.number = saveCgjh(n, docEntryFigures(cgjhKind(), n), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the receipt", true, e.message());
    }
    note("   receipt " + d.number.toStdString() + ": lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

void Counter::purchaseReturn(const Step& s)
{
    const std::vector<int> sources = docsWhere([](const Doc& d) { return d.type == DocType::Receipt; });
    if (sources.empty()) {
        note("   no receipt");
        return;
    }
    const int si = sources[s.target % sources.size()];
    const Doc src = m_model.docs[si];
    const std::string what = "the purchase return of " + src.number.toStdString();
    note("   of " + src.number.toStdString());
    const bool allowed = src.approved && m_model.returnsOf(si, true) == 0;
    const ZdthPrepared w = prepareZdth(src.number, docOpeningNumber(cgthKind()), m_today);
    const QString refusal = w.found ? QString() : (w.refusal.isEmpty() ? QStringLiteral("(refused without a text)") : w.refusal);
    noDeadEnd(what, allowed, refusal);
    if (!refusal.isEmpty()) {
        refusedWithAText(what, refusal);
        note("   refused: " + refusal.toStdString());
        return;
    }
    Doc d;
    d.type = DocType::PurchaseReturn;
    d.partner = src.partner;
    d.source = si;
    d.number = w.number;
    const std::vector<Row> rows = goodsRows(d);
    if (rows.empty())
        throw Stuck(what + ": no goods copied");
    const Row chosen = rows[s.line % rows.size()];
    double loweredUnit = -1, shownUnit = 0;
    try {
        if (s.dropLine && rows.size() > 1) {
            docDeleteEntryLine(cgthKind(), chosen.id);
            note("   line " + std::to_string(chosen.id) + " deleted");
        } else if (s.lowerQty || s.lowerPrice) {
            LineValues v = purchaseValues(cgthKind(), chosen.id);
            if (s.lowerQty && v.calc.q > 1)
                v.calc.q -= 1;
            if (s.lowerPrice) {
                shownUnit = v.calc.p * v.calc.d;
                v.calc.p = cents(v.calc.p * std::min(s.percent, 95) / 100);
                loweredUnit = v.calc.p * v.calc.d;
            }
            v.calc.priceChanged();
            noDeadEnd(what + ": the line editor", true, purchaseReturnRefusal(chosen.gSn, v));
            writeReturnLine(chosen.id, chosen.gSn, v);
        }
    } catch (const DbError& e) {
        noDeadEnd(what + ": changing a line", true, e.message());
    }
    const EntryFigures f = docEntryFigures(cgthKind(), w.number);
    const auto h = returnHeader<CgthHeader>(w.ghsSn, f.all, m_today);
    try {
        d.number = saveCgth(w.number, f, h, false, w.source);
    } catch (const DbError& e) {
        docDiscardEntry(cgthKind(), w.number);
        noDeadEnd(what + ": saving", true, e.message());
    }
    takeReturnLines(d, src, chosen.id, loweredUnit, shownUnit, what);
    note("   purchase return " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", 应退 "
         + money(-value(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {d.number})));
    m_model.docs.push_back(d);
}

void Counter::notice(const Step& s)
{
    const DocKind& k = xsthtzdKind();
    std::map<int, Pick> picks;  // a goods once on a notice
    for (const Pick& p : s.picks)
        if (!picks.count(p.goods))
            picks[p.goods] = p;
    for (const auto& [g, p] : picks) {
        NoticeLineValues v;
        v.price = p.cents > 0 ? p.cents / 100.0 : kPrices[g];
        v.quantity = p.qty;
        v.ph = QStringLiteral("A1");
        v.yxq = QStringLiteral("2099-06");
        v.scrq = QStringLiteral("2025-01-01");
        v.reason = QStringLiteral("破损");
        noDeadEnd("the notice line", true, noticeLineRefusal(k, m_e.goods[g], v));
        writeNoticeBasketRow(k, 0, m_e.goods[g], v);
    }
    const QString entry = copyNoticeBasketToEntry(k, docOpeningNumber(k), m_today, nullptr);
    NoticeHeader h;
    h.partnerSn = m_e.customer;
    h.ckSn = kWarehouse;
    h.date = m_today;
    h.tjr = QStringLiteral("王经理");
    h.tjyj = QStringLiteral("同意退货");
    QString notice;
    try {
        notice = saveNotice(k, entry, docEntryFigures(k, entry), h, true);
    } catch (const DbError& e) {
        noDeadEnd("approving the notice", true, e.message());
    }
    const SourceTaken t = copySourceLines(noticeIntoXsth(), notice, docOpeningNumber(xsthKind()), m_today);
    DocEntryHeader rh;
    rh.partnerSn = t.partnerSn;
    rh.ckSn = kWarehouse;
    rh.uSn = kHandler;
    rh.date = m_today;
    rh.yfje = rh.sfje = t.yfje;
    rh.kmmc = kCash;
    Doc d;
    d.type = DocType::Return;
    d.partner = m_e.customer;
    try {
        d.number = saveXsth(t.number, docEntryFigures(xsthKind(), t.number), rh, false, {});
    } catch (const DbError& e) {
        noDeadEnd("saving the return of notice " + notice.toStdString(), true, e.message());
    }
    for (const Row& row : goodsRows(d)) {
        Line l;
        l.id = row.id;
        l.goods = goodsIndex(row.gSn);
        l.qty = row.qty;
        const Pick& p = picks.at(l.goods);
        l.unit = l.soldUnit = p.cents > 0 ? p.cents / 100.0 : kPrices[l.goods];
        d.lines.push_back(l);
    }
    note("   notice " + notice.toStdString() + " imported into " + d.number.toStdString() + ": lines " + money(d.linesTotal()));
    m_model.docs.push_back(d);
}

// A saved return's goods lines into the model, each at what its source line sold one unit at; the
// line the clerk lowered at the price typed.
void Counter::takeReturnLines(Doc& d, const Doc& src, qint64 lowered, double loweredUnit, double shownUnit, const std::string& what)
{
    for (const Row& row : goodsRows(d)) {
        Line l;
        l.id = row.id;
        l.goods = goodsIndex(row.gSn);
        l.qty = row.qty;
        for (int i = 0; i < int(src.lines.size()); ++i)
            if (src.lines[i].id == row.id2)
                l.source = i;
        if (l.source < 0)
            throw Stuck(what + ": a return line names no line of its source");
        l.soldUnit = l.unit = src.lines[l.source].unit;
        if (row.id == lowered && loweredUnit >= 0) {
            l.soldUnit = shownUnit;
            l.unit = loweredUnit;
        }
        d.lines.push_back(l);
    }
}

// ---- The drawer ----

qint64& Counter::watchMs()
{
    static qint64 ms = 0;
    return ms;
}

void Counter::tillBeats(int offset, int beats)
{
    // The till runs on another machine: its beat is that machine's write, not a clerk's step.
    execSql(QStringLiteral("update jxc_station set st_seen=") + SqlDialect::nowSecondsSql(dm()->engine())
                + QStringLiteral("+?,st_beats=coalesce(st_beats,0)+? where st_program='tillvel' and st_mark=?"),
            {offset, beats, stationMark()});
}

void Counter::drawer(const Step& s)
{
    if (!m_model.shiftOpen) {
        // The till begins its shift: its drawer counts from here.
        tillBeats(0, 1);
        m_shift = posShiftStartNow();
        m_model.shiftOpen = true;
        m_model.drawerEntries = 0;
        note("   the till begins its shift");
    }
    const QString amount = QString::number(s.percent);
    const auto backOfficeOut = [&](int till) {
        const PosCrkResult r = savePosCrk(QStringLiteral("c"), {}, amount, adminName, till);
        noDeadEnd("the back office's 出款", true, r.refusal);
        // The cashier's one till runs: what is taken out for the cashier comes out of its drawer.
        m_model.drawerEntries -= s.percent;
    };
    const int stale = StationHold::staleSeconds();
    switch (s.drawer) {
    case DrawerMode::TillOut: {
        const PosCashResult r = saveCashEntry(PosCashKind::Out, amount, adminName);
        noDeadEnd("the till's 出款", true, r.refusal);
        m_model.drawerEntries -= s.percent;
        break;
    }
    case DrawerMode::BackOffice: backOfficeOut(0); break;
    case DrawerMode::BackOfficeNamed: backOfficeOut(stationMark()); break;
    case DrawerMode::Held:
        // The back office's window looks at the tills, then the till stops beating past the stale
        // time while the back office writes an 出款; then it beats again.
        posCashierTills(adminName, QDate::currentDate());
        watchMs() += (stale + 5) * 1000LL;
        tillBeats(-(stale + 5), 0);
        backOfficeOut(0);
        watchMs() += 5000;
        tillBeats(0, 1);
        posCashierTills(adminName, QDate::currentDate());
        break;
    case DrawerMode::ClockBehind:
        // The till beats all along, stamping by a clock set far behind the back office's.
        posCashierTills(adminName, QDate::currentDate());
        for (int t = 0; t < 3; ++t) {
            watchMs() += (stale / 2 + 1) * 1000LL;
            tillBeats(-(stale + 5), 1);
            posCashierTills(adminName, QDate::currentDate());
        }
        backOfficeOut(0);
        tillBeats(-(stale + 5), 1);
        break;
    case DrawerMode::Handover: {
        tillBeats(0, 1);
        const PosHandover h =
            posHandover(m_shift, adminName, QDateTime::currentDateTime().addSecs(1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        drawerHoldsItsEntries(m_model.drawerEntries, h.rkje - h.ckje + h.htrkDrawer - h.htckDrawer);
        posShiftHandedOver(m_shift);
        note("   handed over: entries " + money(m_model.drawerEntries));
        m_shift = posShiftStartNow();
        m_model.drawerEntries = 0;
        return;
    }
    }
    note("   the drawer's entries " + money(m_model.drawerEntries));
}

}  // namespace laws
