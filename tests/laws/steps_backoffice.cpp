#include "tests/laws/counterkit.h"
#include <algorithm>
#include <tuple>

namespace laws {

// ---- The back office ----

namespace {

// A return one of whose lines the clerk priced above what its source sold it at.
bool raisedOnPurpose(const Doc& d)
{
    return isReturn(d.type) && std::any_of(d.lines.begin(), d.lines.end(), [](const Line& l) { return l.unit > l.soldUnit + 1e-9; });
}

// What one unit of a ticket's line took under 平摊法: the line less its even share of what the
// ticket took off (or on), the share left to the lines whose total carries it.
double spreadUnitOf(const Doc& src, int line)
{
    const double cut = src.linesTotal() - src.due;
    std::vector<int> taking;
    for (int i = 0; i < int(src.lines.size()); ++i)
        if (src.lines[i].qty > 1e-9)
            taking.push_back(i);
    for (;;) {
        std::vector<int> able;
        for (int i : taking)
            if (src.lines[i].qty * src.lines[i].unit >= cut / taking.size() - 1e-9)
                able.push_back(i);
        if (able.size() == taking.size() || able.empty())
            break;
        taking = able;
    }
    const Line& l = src.lines[line];
    const bool takes = std::find(taking.begin(), taking.end(), line) != taking.end();
    return l.unit - (takes ? cut / taking.size() / l.qty : 0.0);
}

}  // namespace

// A goods scanned into a back-office sale or order entry as its window scans it, at the pick's
// quantity, price and rate typed in the line editor; gives the line as the model keeps it.
Line scanIntoEntry(const DocKind& kind, QString& n, const Pick& p, const QString& code, const QString& partner, const QString& today)
{
    const ScannedSaleGoods found = findSaleGoods(code, kWarehouse);
    noDeadEnd("scanning " + code.toStdString(), true, found.refusal);
    SaleScan g;
    QString refusal;
    if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, kWarehouse, partner, agreed, &g); }, yes,
                    [&](const QString& t) { refusal = t; }))
        noDeadEnd("scanning " + code.toStdString(), true, refusal.isEmpty() ? QStringLiteral("(no)") : refusal);
    n = addSaleScannedLine(kind, n, today, g, {}, {});
    // The station's newest line of the entry: the other station's lines share no number with it.
    const qint64 id = value(QStringLiteral("select max(id) from %1 where gl_djh=? and a_station=?").arg(kind.lines), {n, stationMark()});
    SaleLineValues v;
    QSqlQuery& q = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph from %1 where id=?").arg(kind.lines), {id});
    if (!q.next()) {
        q.finish();
        throw Stuck("the scanned line of " + n.toStdString() + " is not in the books");
    }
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
        v.price = typedPrice(p);
    if (p.rate != 100)
        v.dzl = p.rate / 100.0;
    deriveFromPrice(v);
    const double stock = saleBatchStock(found.gSn, kWarehouse, v.ph, v.yxq);
    if (!settleRule([&](const QStringList& agreed) { return checkSaleLine(kind, found.gSn, kWarehouse, n, id, stock, v, agreed); }, yes,
                    [&](const QString& t) { refusal = t; }))
        noDeadEnd("the sale line", true, refusal.isEmpty() ? QStringLiteral("(no)") : refusal);
    writeSaleLine(kind, id, found.gSn, kWarehouse, v, false);
    Line l;
    l.id = id;
    l.goods = p.goods;
    l.qty = p.qty;
    l.factor = factorOf(p);
    l.unit = v.price * v.dzl;
    return l;
}

void Counter::sale(const Step& s)
{
    const DocKind& kind = s.order ? spddKind() : spxsKind();
    QString n = docOpeningNumber(kind);
    Doc d;
    d.type = s.order ? DocType::Order : DocType::Sale;
    d.partner = s.second ? m_e.otherCustomer : m_e.customer;
    for (const Pick& p : s.picks)
        d.lines.push_back(scanIntoEntry(kind, n, p, codeOf(m_e, p), d.partner, m_today));
    SpxsHeader h;
    const double total = setHeader(d, h, s, d.partner, m_today, m_model.spread);
    if (s.order) {
        // An order spreads nothing into its prices: settled at what it received, the rest is let go.
        d.pricedAtPaid = d.partIsWhole = false;
        d.discount = s.pay == Pay::Part && h.jsfs == 0 ? std::max(0.0, total - h.sfje) : 0.0;
    }
    try {
        d.number = s.order ? saveSpdd(n, docEntryFigures(kind, n), h, false) : saveSpxs(n, docEntryFigures(kind, n), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the sale", true, e.message());
    }
    // Saving may move the entry to another number; its lines go with it.
    for (const Line& l : d.lines)
        if (value(QStringLiteral("select count(*) from %1 where id=? and gl_djh=?").arg(kind.lines), {l.id, d.number}) != 1)
            throw Stuck("a sale line is not under its saved number");
    note("   sale " + d.number.toStdString() + ": lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

void Counter::orderSale(const Step& s)
{
    // The approved orders with a line no approved sale holds, as the import's list offers them.
    const std::vector<int> orders = docsWhere([&](const Doc& d) {
        if (d.type != DocType::Order || !d.approved)
            return false;
        for (const Line& l : d.lines)
            if (m_model.deliveredBy(l.id) < 0)
                return true;
        return false;
    });
    int oi = -1;
    if (orders.empty() || !s.orderRest) {
        // The clerk types the order first and approves it as its dialog shows it.
        if (s.picks.empty()) {
            note("   no approved order with open lines");
            return;
        }
        Step typed = s;
        typed.order = true;
        typed.pay = Pay::Whole;
        sale(typed);
        const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
        Step approval;
        approval.kind = StepKind::Approve;
        approval.target = int(pending.size()) - 1;
        approve(approval);
        oi = int(m_model.docs.size()) - 1;
        if (!m_model.docs[oi].approved)
            return;
    } else
        oi = orders[s.target % orders.size()];
    const Doc o = m_model.docs[oi];
    std::vector<Line> open;
    for (const Line& l : o.lines)
        if (m_model.deliveredBy(l.id) < 0)
            open.push_back(l);
    const SourceTaken t = copySourceLines(orderIntoSale(), o.number, docOpeningNumber(spxsKind()), m_today);
    // A sale line names its order line by the order line's key (id2) in its ls_dhbz.
    const std::vector<CopiedLine> rows = copiedLines(QStringLiteral("select a.id,b.id,a.g_sn from jxc_lsxssp a left join jxc_xssp b on b.gl_djh=a.gl_djh2 and b.id2=a.ls_dhbz "
                                             "where a.gl_djh=? and a.g_sn<>'00000000' order by a.id"), t.number);
    const std::string what = "order " + o.number.toStdString() + " into " + t.number.toStdString();
    if (rows.size() != open.size())
        throw Broken("importCopiesTheOrdersOpenLines", what + ": lines", double(open.size()), double(rows.size()));
    const size_t changed = size_t(s.line) % rows.size();
    Doc d;
    d.type = DocType::Sale;
    d.partner = t.partnerSn;
    std::string edit;
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            const CopiedLine& r = rows[i];
            const auto ol = std::find_if(open.begin(), open.end(), [&](const Line& l) { return l.id == r.from; });
            if (ol == open.end())
                throw Broken("importCopiesTheOrdersOpenLines", what + ": a line of goods " + r.gSn.toStdString() + " of no open order line", 0, 1);
            SaleLineValues v;
            QSqlQuery& lq = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph,ls_sl,ls_zje,ls_zsl from jxc_lsxssp where id=?"), {r.id});
            lq.next();
            v.unit = lq.value(0).toString();
            v.price = lq.value(1).toDouble();
            v.dzl = lq.value(2).toDouble();
            v.tax = lq.value(3).toDouble();
            v.lsj = lq.value(4).toDouble();
            v.ph = lq.value(5).toString();
            v.yxq = lq.value(6).toString();
            v.scrq = lq.value(7).toString();
            v.mjph = lq.value(8).toString();
            v.sl = lq.value(9).toDouble();
            const double copiedTotal = lq.value(10).toDouble();
            copiedLineKeepsItsSourcesUnit(what + ": goods " + r.gSn.toStdString(), ol->base(), lq.value(11).toDouble());
            lq.finish();
            if (std::abs(v.sl - ol->qty) > 1e-9 || std::abs(copiedTotal - ol->qty * ol->unit) > 0.005)
                throw Broken("importCopiesTheOrdersOpenLines", what + ": goods " + r.gSn.toStdString() + " amount", ol->qty * ol->unit, copiedTotal);
            if (i == changed) {
                if (s.edit == Edit::Delete && rows.size() > 1) {
                    docDeleteEntryLine(spxsKind(), r.id);
                    edit = " line deleted";
                    continue;
                }
                if (s.edit == Edit::QtyUp)
                    v.sl += 1;
                else if (s.edit == Edit::QtyDown && v.sl > 1)
                    v.sl -= 1;
                else if (s.edit == Edit::Price)
                    v.price = cents(v.price * s.priceTo / 100);
                edit = " line " + std::to_string(i) + " at " + QString::number(v.sl).toStdString() + "×" + money(v.price * v.dzl);
            }
            deriveFromPrice(v);
            const double stock = saleBatchStock(r.gSn, kWarehouse, v.ph, v.yxq);
            QString refusal;
            if (!settleRule([&](const QStringList& agreed) { return checkSaleLine(spxsKind(), r.gSn, kWarehouse, t.number, r.id, stock, v, agreed); }, yes,
                            [&](const QString& text) { refusal = text; }))
                noDeadEnd(what + ": the sale line", true, refusal.isEmpty() ? QStringLiteral("(no)") : refusal);
            writeSaleLine(spxsKind(), r.id, r.gSn, kWarehouse, v, false);
            Line l;
            l.id = r.id;
            l.goods = goodsIndex(r.gSn);
            l.qty = v.sl;
            l.factor = ol->factor;
            l.unit = v.price * v.dzl;
            d.lines.push_back(l);
            m_model.deliveredFrom[r.id] = r.from;
        }
    } catch (const DbError& e) {
        noDeadEnd(what + ": changing a line", true, e.message());
    }
    SpxsHeader h;
    const double total = setHeader(d, h, s, d.partner, m_today, m_model.spread);
    try {
        d.number = saveSpxs(t.number, docEntryFigures(spxsKind(), t.number), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the sale of order " + o.number.toStdString(), true, e.message());
    }
    for (const Line& l : d.lines)
        if (value(QStringLiteral("select count(*) from jxc_lsxssp where id=? and gl_djh=?"), {l.id, d.number}) != 1)
            throw Stuck("a sale line is not under its saved number");
    note("   " + what + ":" + edit + ", lines " + money(total) + ", paid " + money(h.sfje));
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
    // An order's approval keeps what the order recorded: its dialog's figures are not drawn.
    const Approval by = d.type == DocType::Order && s.by == Approval::Typed ? Approval::AsShown : s.by;

    // What the model allows: a return within what its source has left beside its other returns.
    bool allowed = true;
    if (ret && d.source >= 0) {
        const Doc& src = m_model.docs[d.source];
        allowed = src.exists && src.approved;
        for (int i = 0; i < int(src.lines.size()); ++i)
            if (m_model.returned(d.source, i) + d.qtyOf(i) > src.lines[i].qty + 1e-9)
                allowed = false;
    }
    // A receipt's line of an order line another approved receipt holds is refused: a line is received once.
    if (d.type == DocType::Receipt)
        for (const Line& l : d.lines)
            if (const auto f = m_model.cameFrom.find(l.id); f != m_model.cameFrom.end() && m_model.receivedBy(f->second, di) >= 0)
                allowed = false;
    // A sale's line of an order line another approved sale holds is refused: a line is delivered once.
    if (d.type == DocType::Sale)
        for (const Line& l : d.lines)
            if (const auto f = m_model.deliveredFrom.find(l.id); f != m_model.deliveredFrom.end() && m_model.deliveredBy(f->second, di) >= 0)
                allowed = false;
    // With the outbound step a return of a sale takes first what of each line it names has not
    // shipped, and all of it: a rest left behind would have no way out.
    std::map<int, double> rests;
    if (ret && d.source >= 0 && m_model.outbound)
        for (int i = 0; i < int(m_model.docs[d.source].lines.size()); ++i)
            if (const double q = d.qtyOf(i); q > 1e-9) {
                rests[i] = m_model.openRest(d.source, i);
                if (rests[i] > q + 1e-9)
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
    // A ticket the member's card paid in part is paid from the card again.
    const auto card = [&] { return value(QStringLiteral("select coalesce(hy_zhje,0) from jxc_hyxx where hy_bh=?"), {m_e.cards.value(0)}); };
    const double cardBefore = card();
    int settle = d.settle;
    const std::tuple<Pay, double, double, bool, bool> asSaved{d.intent, d.part, d.discount, d.partIsWhole, d.pricedAtPaid};
    DocOutcome o;
    if (by == Approval::All) {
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
        if (by == Approval::AsShown) {
            dialogShowsWhatWasPaid(what, lo, hi, r.paid);
        } else {
            // A return's dialog shows its settlement fixed (余款记入应收帐款 / 应付帐款).
            a.jsfs = ret ? r.settlement : s.settle;
            a.sfje = cents(payable * s.percent / 100);
            // A share of what the dialog shows owed, never above it: a ticket taken back keeps its
            // cut's shares on its lines, below the model's, and paid above them the spread would
            // lift each line by a share the model cannot place.
            if (m_model.spread && !ret && s.settle == 0)
                a.sfje = std::min(a.sfje, std::floor(r.payable * 100 + 1e-6) / 100);
            lo = hi = a.sfje;
            d.intent = Pay::Part;  // the clerk typed it
            d.part = a.sfje;
            // Under 平摊法 an approval at a part settled at the amount paid spreads the prices down
            // to it, as the save does: the document then stands at its prices.
            const bool spreadToPaid = m_model.spread && !ret && d.type != DocType::Order && s.settle == 0 && a.sfje < payable - 0.005;
            d.discount = !ret && s.settle == 0 && !spreadToPaid ? std::max(0.0, payable - a.sfje) : 0.0;
            d.partIsWhole = spreadToPaid;
            d.pricedAtPaid = d.pricedAtPaid || spreadToPaid;
            // The project's stated rule: a paid typed at what the document comes to is its whole, and
            // a line changed after 取消审核 is paid whole again.
            const auto same = [](double x, double y) { return std::abs(cents(x) - cents(y)) < 0.005; };
            if (!spreadToPaid && !same(a.sfje, 0) && (same(a.sfje, payable) || same(a.sfje, lines)))
                d.intent = Pay::Whole;
        }
        settle = a.jsfs;
        o = approveDocument(k, d.number, {.confirmed = &a, .read = &r, .answeredAll = true});
    }
    const QString refusal = o.result == DocResult::Done ? QString() : (o.message.isEmpty() ? QStringLiteral("(refused without a text)") : o.message);
    // A price the clerk raised counts on top of what the source has left: the program may find it
    // over, and says so; the clerk lowers it again.
    // A ticket the member's card paid is refused again while the card holds less than that part
    // (the card spent meanwhile): the project's stated refusal, with its text.
    const bool cardShort = d.storedPaid > cardBefore + 0.005;
    // So is one whose lines take more of a batch than it holds.
    const bool batchShort = m_model.batchShort(di);
    if ((raisedOnPurpose(d) || cardShort || batchShort) && !refusal.isEmpty())
        refusedWithAText(what, refusal);
    else
        noDeadEnd(what, allowed, refusal);
    if (!refusal.isEmpty()) {
        // A refused approval keeps nothing the clerk typed in its dialog: the document stays as saved.
        std::tie(d.intent, d.part, d.discount, d.partIsWhole, d.pricedAtPaid) = asSaved;
        note("   refused: " + refusal.toStdString());
        return;
    }
    // An order moves no money: what it records as received is what its approval keeps. A ticket
    // the member's card paid in part is paid from the card again.
    const double fromCard = d.type == DocType::Order ? 0 : cardBefore - card();
    const double paid = d.type == DocType::Order ? value(QStringLiteral("select ls_sfje from jxc_xsd where gl_djh=?"), {d.number})
                                                 : (goodsOut(d.type) ? 1 : -1) * (cashOf(d.number) - cashBefore) + fromCard;
    // Approved again unchanged at what it received, the card pays what it paid at the till; never
    // more than the whole, so no cash leaves the drawer for it.
    if (!d.touched && s.by != Approval::Typed)
        cardPaysWhatItPaid(what, d.storedPaid, fromCard);
    approvalPaysWhatTheClerkSet(what + ": from the member's card", 0, std::max(paid, 0.0), fromCard);
    d.storedPaid = fromCard;
    if (ret)
        settle = 1;  // the rest of a return stays on account, whatever the header says
    approvalPaysWhatTheClerkSet(what, lo, hi, paid);
    for (Line& l : d.lines) {
        l.restTaken = 0;
        if (const auto r = rests.find(l.source); r != rests.end()) {
            l.restTaken = std::min(std::max(0.0, r->second), l.qty);
            r->second -= l.restTaken;
        }
    }
    d.approved = true;
    d.paid = paid;
    d.settle = settle;
    d.due = settle == 0 ? paid : payable;
    if (!ret && settle != 0) {
        // The header keeps the cents of lines that come to a fraction of one.
        const double booked = headerPayable();
        approvalPaysWhatTheClerkSet(what + ": its payable", lines - std::max(d.cut, 0.01), lines + 0.01, booked);
        // A paid typed anew at the approval may let a ticket's cut go with its difference line; an
        // order books nothing and keeps its lines' figures.
        if (d.type != DocType::Order && !d.pricedAtPaid && lines - d.cut > 0 && (d.cut < 1e-9 || s.by != Approval::Typed))
            bookedAtTheClerksCent(what, lines - d.cut, booked);
        // What a typed approval let go of the cut stays gone at the next approval; a header at the
        // cents of the lines less their cut let go of nothing, the lines keeping it.
        if (s.by == Approval::Typed && std::abs(booked - (lines - d.cut)) > 0.005 + 1e-9)
            d.cut = std::max(0.0, lines - booked);
        d.due = booked;
    }
    if (d.intent == Pay::Part && settle == 0)
        d.settle = 0;
    // 平摊法 settled at what was paid a fraction of a cent under the lines spreads that fraction onto
    // them as the till's rounding, and there it stays once taken back: a cut, as the till's. A cent
    // or more goes back to each line at 取消审核.
    if (const double under = lines - d.cut - paid; !ret && settle == 0 && m_model.spread && d.type != DocType::Order && s.by != Approval::Typed
                                                     && !d.pricedAtPaid && under > 1e-9 && under < 0.01 - 1e-9)
        d.cut += under;
    // Goods below the discount the clerk let go are paid nothing: the discount the approval let go
    // is the goods, and it stays so once taken back, as the window then shows it.
    if (!ret && settle == 0 && d.intent == Pay::Part && d.discount > lines - paid + 0.005)
        d.discount = std::max(0.0, lines - paid);
    note("   approved: paid " + money(paid) + ", booked " + money(d.due) + (settle == 0 ? " 按实付款结算" : ""));
    if (d.type == DocType::Order)
        d.paid = d.due = 0;  // booked to nobody
    if (d.beforeReversal && !d.touched && by != Approval::Typed) {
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
        // A source its returns name keeps its approval, a sale that shipped too, and so does the
        // return 取消出库 booked, and what an approved stocktake counted after it; anything else may
        // be taken back.
        bool shipped = false;
        for (const Line& l : d.lines)
            shipped = shipped || l.shipped > 1e-9;
        // Nor does one with money collected or paid against it in the books: the clerk takes that back first.
        bool collected = false;
        for (const Collection& c : m_model.collections)
            collected = collected || (c.doc == di && c.exists && c.approved);
        // Nor one whose goods its batches no longer hold.
        if (m_model.returnsOf(di, true) == 0 && !shipped && !d.cancelsRest && !collected && !m_model.fenced() && !m_model.batchShort(di))
            noDeadEnd("取消审核 of " + d.number.toStdString(), true, o.message.isEmpty() ? QStringLiteral("(refused without a text)") : o.message);
        refusedWithAText("取消审核 of " + d.number.toStdString(), o.message);
        note("   refused: " + o.message.toStdString());
        return;
    }
    d.approved = false;
    d.touched = false;
    d.tillKnows = false;
    d.beforeReversal = before;
    // A collection still pending goes with the approval; one in the books stays the clerk's.
    for (Collection& c : m_model.collections)
        if (c.doc == di && c.exists && !c.approved)
            c.exists = false;
}

void Counter::lineEdit(const Step& s)
{
    // A tax rate is typed on a return's line: customer returns and purchase returns.
    const bool tax = s.edit == Edit::Tax;
    const std::vector<int> pending = docsWhere([tax](const Doc& d) { return !d.approved && !d.lines.empty() && (!tax || isReturn(d.type)); });
    if (pending.empty()) {
        note(tax ? "   no return pending" : "   nothing pending");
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

    if (s.edit == Edit::Unit && (ret || l.goods >= kBoxedGoods || l.factor > 1 || m_model.returnsOf(di, true) > 0)) {
        note("   (no 中包装 to change to)");
        return;
    }
    if (s.edit == Edit::Delete) {
        const std::vector<Row> before = goodsRows(d);
        QString refusal;
        try {
            switch (d.type) {
            case DocType::Receipt: deletePendingLine(l.id, d.number); break;
            case DocType::PurchaseReturn: deleteCgthPendingLine(l.id, d.number); break;
            case DocType::Order: docDeletePendingLine(spddKind(), l.id, d.number, [](const QString& n) { updateOrderAmounts(n); }); break;
            default: ret ? deleteXsthPendingLine(l.id, d.number) : deleteSalePendingLine(l.id, d.number);
            }
        } catch (const DbError& e) {
            refusal = e.message();
        }
        // The clerk took later returns of the same source on the strength of this one: its last
        // goods stay while one of them does.
        bool heldByLater = false;
        if (ret && d.source >= 0 && d.lines.size() == 1)
            for (int r = di + 1; r < int(m_model.docs.size()); ++r)
                heldByLater = heldByLater || (m_model.docs[r].exists && m_model.docs[r].source == d.source && isReturn(m_model.docs[r].type));
        noDeadEnd("deleting " + what, !heldByLater, refusal);
        if (heldByLater) {
            refusedWithAText("deleting " + what, refusal);
            note("   refused: " + refusal.toStdString());
            return;
        }
        const bool exists = value(QStringLiteral("select count(*) from %1 where %2=?").arg(k.header, k.number), {d.number}) > 0;
        const std::vector<Row> after = goodsRows(d);
        bool othersKept = true;
        for (const Line& other : d.lines)
            if (other.id != l.id)
                othersKept = othersKept && std::any_of(after.begin(), after.end(), [&](const Row& r) { return r.id == other.id; });
        lineDeletionRemovesThatLine(d.number.toStdString(), int(before.size()), exists, int(after.size()), othersKept);
        // A raised line gone no longer stands: what it took of a till's offer on the source's other
        // returns comes back with the goods of the line that gave it, as each goods nets to its
        // line: here where this return holds more of that line, else with the last of it later.
        if (ret && d.source >= 0 && l.unit > l.soldUnit + 1e-9) {
            double released = 0;
            for (Doc& other : m_model.docs)
                if (&other != &d && other.source == d.source && other.exists)
                    for (const Line& mine : d.lines)
                        if (mine.id != l.id)
                            released += other.releaseRaiseOn(mine.source);
            d.caughtUp += std::min(released, l.qty * (l.unit - l.soldUnit));
        }
        d.lines.erase(d.lines.begin() + li);
        d.touched = true;
        // As for a changed line: what the till rounded the old total's half cent up by goes with it.
        d.cut = std::max(0.0, d.cut);
        // Goods of its source are left again: it no longer takes the last of them.
        d.tookLast = false;
        d.dropRaise();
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
                transferSaleBasket(k, QString(), m_today, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        noDeadEnd("adding goods to " + d.number.toStdString(), true, refusal);
        Line n;
        const QString p = d.type == DocType::Receipt ? QStringLiteral("jh") : QStringLiteral("ls");
        n.id = value(QStringLiteral("select max(id) from %1 where %2=? and g_sn=?").arg(k.lines, k.lineColumn()), {d.number, m_e.goods[g]});
        n.goods = g;
        QSqlQuery& q = openSelect(QStringLiteral("select %1_sl,%1_dj*%1_dzl from %2 where id=?").arg(p, k.lines), {n.id});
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
        const double shown = v.calc.pt * v.calc.d;
        switch (s.edit) {
        case Edit::QtyUp:
            if (d.type == DocType::PurchaseReturn && d.source < 0) {
                note("   (a notice's return: not raised past its notice)");
                return;
            }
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
        case Edit::Unit:
            // The chooser shows the unit's own purchase price.
            v.unit = kBoxUnit;
            v.calc.p = kBoxCost;
            break;
        case Edit::Tax: {
            if (std::abs(v.calc.t - taxRateOf(s)) < 1e-9) {
                note("   (the rate it holds: nothing typed)");
                return;
            }
            const double shownWithTax = v.calc.pt;
            v.calc.t = taxRateOf(s);
            v.calc.taxChanged();
            if (s.settle == 0) {
                v.calc.pt = shownWithTax;
                v.calc.taxPriceTyped();
            }
            break;
        }
        default: break;
        }
        if (s.edit != Edit::Unchanged && s.edit != Edit::Tax)
            v.calc.priceChanged();
        try {
            refusal = d.type == DocType::Receipt ? lineRefusal(gSn, v) : purchaseReturnRefusal(gSn, v);
            if (refusal.isEmpty())
                d.type == DocType::Receipt ? writeReceiptLine(l.id, gSn, v, d.number) : writeReturnLine(l.id, gSn, v, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        // A tax rate that raises a return's line above what its receipt booked may take its refund
        // past what the receipt has left: the program says so.
        const bool raising = tax && v.calc.pt * v.calc.d > l.soldUnit + 1e-9;
        // A return to the supplier takes its boxes out of the line's batch: the editor refuses a
        // line its batch no longer holds.
        bool batchShort = false;
        if (const std::optional<QString> b = m_model.batchOf(d, l); b && d.type == DocType::PurchaseReturn) {
            double wanted = v.calc.q * (s.edit == Edit::Unit ? kBoxFactor : l.factor);
            for (const Line& o : d.lines)
                if (&o != &l && o.goods == l.goods && m_model.batchOf(d, o) == b)
                    wanted += o.base();
            batchShort = m_model.batchLeft(l.goods, 0, *b) < wanted - 1e-9;
        }
        if ((raising || raisedOnPurpose(d) || batchShort) && !refusal.isEmpty()) {
            refusedWithAText("changing " + what, refusal);
            note("   refused: " + refusal.toStdString());
            return;
        }
        noDeadEnd("changing " + what, true, refusal);
        if ((s.edit == Edit::Price || tax) && d.type == DocType::PurchaseReturn && std::abs(l.unit - l.soldUnit) < 1e-9)
            l.soldUnit = shown;
        l.qty = v.calc.q;
        if (s.edit == Edit::Unit)
            l.factor = kBoxFactor;
        if (s.edit == Edit::Price || s.edit == Edit::Unit || tax) {
            l.unit = v.calc.pt * v.calc.d;
            l.netUnit = v.calc.p * v.calc.d;
        }
        if (tax)
            returnLineAtItsTaxedPrice(what, l.qty * l.unit, l.qty * v.calc.p * v.calc.d, stateOfTheLine(k.lines, l.id));
    } else if (!ret) {
        SaleLineValues v;
        QSqlQuery& q = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_taxdj,ls_sl,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph,ls_xm,ls_cardno,"
                                                 "ls_zje from %1 where id=?").arg(k.lines),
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
        const double stated = q.value(13).toDouble();
        q.finish();
        // A box the clerk cannot lower leaves the line and its document as they stood.
        if (s.edit == Edit::QtyDown && v.sl <= 1) {
            note("   (one box: not lowered)");
            return;
        }
        // Under 平摊法 the line holds its share of the cut: the clerk edits its stored price, so the
        // share leaves the model's cut as it enters the line. The share is what the line came down
        // by, not by what its price did: a price rounded to the cent (22.20 for two boxes stored at
        // 12.33 × 90%) would put a fraction of a cent of the other lines' share on it.
        const double cutBefore = d.cut;
        const double spreadShare = l.unit * l.qty - stated;
        if (m_model.spread && spreadShare > 1e-9)
            d.cut = std::max(0.0, d.cut - spreadShare);
        // What the till rounded a member's half cent up by belongs to the old total: a changed
        // line is asked at its own cents.
        d.cut = std::max(0.0, d.cut);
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
        case Edit::Unit:
            // The chooser shows the unit's own price for the customer; the rate stays.
            v.unit = kBoxUnit;
            v.price = kBoxPrices[l.goods];
            break;
        default: break;
        }
        deriveFromPrice(v);
        const double stock = saleBatchStock(gSn, kWarehouse, v.ph, v.yxq);
        try {
            if (settleRule([&](const QStringList& agreed) { return checkSaleLine(k, gSn, kWarehouse, d.number, l.id, stock, v, agreed); },
                           yes, [&](const QString& t) { refusal = t; }))
                writeSaleLine(k, l.id, gSn, kWarehouse, v, true);
            else if (refusal.isEmpty())
                refusal = QStringLiteral("(no)");
        } catch (const DbError& e) {
            refusal = e.message();
        }
        // The editor weighs the line's batch against what the document's lines take of it: the
        // clerk cannot confirm a line its batch no longer holds.
        if (const std::optional<QString> b = m_model.batchOf(d, l); b && !refusal.isEmpty()) {
            double wanted = v.sl * (s.edit == Edit::Unit ? kBoxFactor : l.factor);
            for (const Line& o : d.lines)
                if (&o != &l && o.goods == l.goods && m_model.batchOf(d, o) == b)
                    wanted += o.base();
            if (m_model.batchLeft(l.goods, 0, *b) < wanted - 1e-9) {
                refusedWithAText("changing " + what, refusal);
                note("   refused: " + refusal.toStdString());
                d.cut = cutBefore;
                return;
            }
        }
        noDeadEnd("changing " + what, true, refusal);
        l.qty = v.sl;
        if (s.edit == Edit::Unit)
            l.factor = kBoxFactor;
        // Written in the back office with the outbound step, the line ships with 出库.
        l.shipped = 0;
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
        case Edit::Tax: {
            if (std::abs(v.tax - taxRateOf(s)) < 1e-9) {
                note("   (the rate it holds: nothing typed)");
                return;
            }
            const double shownWithTax = v.taxPrice;
            v.tax = taxRateOf(s);
            v.priceChanged();
            if (s.settle == 0) {
                v.taxPrice = shownWithTax;
                v.taxPriceTyped();
            }
            break;
        }
        default: break;
        }
        // A line as its source stated it shows what one box took there, a spread's share of a cut
        // in it: a rate typed above that raises the box above what the customer paid for it.
        const double stated = std::abs(l.unit - l.soldUnit) < 1e-9 && v.read ? std::min(l.soldUnit, v.read->total) : l.soldUnit;
        // The price with tax typed back as it showed: the box keeps its figure, only the rate moves.
        const bool typedBack = tax && s.settle == 0;
        const bool raising = tax && !typedBack && v.taxPrice * v.discount > stated + 1e-9;
        const ReturnLineState was = stateOfTheLine(k.lines, l.id);
        try {
            const DocOutcome c = xsthLineCheck(gSn, kWarehouse, v, {});
            if (c.result != DocResult::Done)
                refusal = c.message.isEmpty() ? QStringLiteral("(refused without a text)") : c.message;
            else
                writeXsthLine(l.id, gSn, kWarehouse, v, d.number);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        if ((raising || raisedOnPurpose(d)) && !refusal.isEmpty())
            refusedWithAText("changing " + what, refusal);
        else
            noDeadEnd("changing " + what, allowed, refusal);
        if (!refusal.isEmpty()) {
            note("   refused: " + refusal.toStdString());
            return;
        }
        l.qty = v.quantity;
        if (typedBack) {
            l.netUnit = std::abs(v.taxPrice) > 1e-9 ? l.unit * v.price / v.taxPrice : l.unit;
            const double figure = was.total - was.spread;
            returnLineAtItsTaxedPrice(what, figure, std::abs(v.taxPrice) > 1e-9 ? figure * v.price / v.taxPrice : figure,
                                      stateOfTheLine(k.lines, l.id));
        } else if (s.edit == Edit::Price || tax) {
            // A line the clerk prices after the cashier's lowering stands at the clerk's price: what
            // is taken off it is what the box sold at less that price, the lowering no more (a
            // price stands apart from the source's rounding, and a spread may show the lowered
            // refund on the line), and what a raise took of the till's proposal stays taken.
            const bool afterLowering = l.offered >= 0 && std::abs(d.lowering) > 1e-9;
            // 平摊法 puts a till return's refund on its line, lowered or floored to the payment
            // decimals, so the editor no longer shows what the box sold at: the ticket's line as
            // its spread stated it, the cut shared evenly over the ticket's lines.
            const bool tillSpread = m_model.spread && d.type == DocType::TillReturn && d.source >= 0 && l.source >= 0;
            if (tillSpread && (afterLowering || std::abs(l.unit - l.soldUnit) < 1e-9))
                l.soldUnit = spreadUnitOf(m_model.docs[d.source], l.source);
            // Else what the editor showed one unit at, its tax on it, less what a spread of the
            // refund put on the line: that is not the clerk's (the project's stated rule), so the
            // price typed stands against the box's own.
            else if (std::abs(l.unit - l.soldUnit) < 1e-9 && v.read && !afterLowering)
                l.soldUnit = v.read->price * (1 + v.read->tax / 100) * v.read->discount - (l.qty > 1e-9 ? was.spread / l.qty : 0.0);
            if (afterLowering) {
                d.lowering = 0;
            } else if (std::abs(l.soldUnit - l.offered) > 1e-9) {
                d.dropRaise();
            }
            l.unit = v.taxPrice * v.discount;
            l.netUnit = v.price * v.discount;
            // Priced by the clerk the line is its refund, within what the source has left: a raise
            // takes of it only what it stands above the till's offer.
            if (afterLowering && d.raiseTaken > 1e-9 && l.offered >= 0) {
                const double over = std::clamp(l.qty * (l.unit - l.offered), 0.0, d.raiseTaken);
                for (auto& [line, amount] : d.raiseOn)
                    amount *= over / d.raiseTaken;
                d.raiseTaken = over;
            }
            if (tax)
                returnLineAtItsTaxedPrice(what, l.qty * l.unit, l.qty * v.price * v.discount, stateOfTheLine(k.lines, l.id));
        }
    }
    if (s.edit == Edit::QtyDown) {
        d.tookLast = false;
        d.dropRaise();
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
    if (refusedAsAllowed(what, allowed, refusal))
        return;
    Doc d;
    d.type = DocType::Return;
    d.partner = src.partner;
    d.source = si;
    d.number = w.number;
    d.whole = true;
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
            if (!s.restatedBySave)
                restateXsthRefund(w.number);
            changed += " line deleted";
        } else if (s.lowerQty || s.lowerPrice || s.raiseTo > 0) {
            XsthLineValues v = *xsthValues(chosen.id);
            // A price raised on purpose (the customer once paid more for the box) on a box of a
            // ticket's line, another box of it staying sold: within what the ticket took.
            const bool raise = s.raiseTo > 0 && src.type == DocType::Ticket && v.quantity > 1;
            if ((s.lowerQty || raise) && v.quantity > 1) {
                // The raised box alone comes back: the line's other boxes stay sold.
                v.quantity = raise ? 1 : v.quantity - 1;
                changed += " quantity lowered";
            }
            if (raise) {
                shownUnit = v.price * v.discount;
                v.price = cents(v.price * s.raiseTo / 100);
                v.priceChanged();
                changed += " price raised to " + QString::number(v.price, 'f', 2);
                loweredUnit = v.price * v.discount;
            } else if (s.lowerPrice) {
                shownUnit = v.price * v.discount;
                v.price = cents(v.price * std::min(s.percent, 95) / 100);
                v.priceChanged();
                changed += " price lowered to " + QString::number(v.price, 'f', 2);
                loweredUnit = v.price * v.discount;
            }
            // The raised box and the rest of the ticket at the prices sold: within what the ticket
            // took, nothing may refuse it; above, a ticket cut below its lines may have no room.
            bool room = true;
            if (raise) {
                double asked = v.quantity * loweredUnit;
                for (const Row& r : rows)
                    for (const Line& sl : src.lines)
                        if (r.id != chosen.id && sl.id == r.id2)
                            asked += sl.qty * sl.unit;
                room = asked <= src.due + 1e-9;
            }
            const DocOutcome c = xsthLineCheck(chosen.gSn, kWarehouse, v, {});
            if (c.result != DocResult::Done)
                noDeadEnd(what + ": the line editor", true, c.message.isEmpty() ? QStringLiteral("(refused)") : c.message);
            try {
                writeXsthLine(chosen.id, chosen.gSn, kWarehouse, v);
            } catch (const DbError& e) {
                if (room)
                    throw;
                refusedWithAText(what + ":" + changed.toStdString(), e.message());
                note("   refused: " + e.message().toStdString());
                // The line stays as copied: the whole ticket comes back at its figures.
                changed.clear();
                loweredUnit = -1;
            }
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
    const double asked = -value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {d.number});
    note("   return " + d.number.toStdString() + ":" + changed.toStdString() + ", lines " + money(d.linesTotal()) + ", 应退 " + money(asked));
    // Saved, it asks its refund as its approval will pay it.
    refundInThePaymentDecimals(d.number.toStdString() + " saved", src.type == DocType::Ticket && src.tillKnows ? m_model.unit() : 0.01, asked);
    m_model.docs.push_back(d);
}

}  // namespace laws
