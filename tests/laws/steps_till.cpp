#include <algorithm>

#include "tests/laws/counterkit.h"

#include <QDateTime>
#include <QLabel>
#include <QThread>
#include <QLineEdit>

#include "core/doc/tilllines.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"

namespace laws {

// ---- The till ----

PosSale Counter::scanSale(const Step& s)
{
    PosSale sale;
    sale.djh = posOpeningNumber();
    sale.mark = m_mark;
    sale.ckSn = kWarehouse;
    sale.uSn = kHandler;
    if (s.member) {
        const PosMember pm = choosePosMember(sale, m_e.cards.value(s.card, m_e.card), {});
        noDeadEnd("the member's card", true, pm.refusal);
        sale.hyBh = pm.hyBh;
        sale.hlZk = pm.hlZk;
    }
    for (const Pick& p : s.picks) {
        const double f = factorOf(p);
        // A line in a larger unit stays in the batch its scan was offered: more than that batch
        // has free is refused, never spread.
        const std::map<QString, double> held = heldOnScreen(sale)[p.goods];
        const std::optional<QString> batch = m_model.pickBatch(p.goods, true, held, f);
        bool allowed = true;
        if (batch && f > 1 + 1e-9) {
            const auto h = held.find(*batch);
            allowed = m_model.batchLeft(p.goods, 0, *batch) - m_model.owedOfBatch(p.goods, *batch) - (h == held.end() ? 0 : h->second)
                      >= p.qty * f - 1e-9;
        }
        const std::vector<PosGoods> found = findPosGoods(sale, codeOf(m_e, p));
        if (found.empty())
            throw Stuck("the till finds no goods " + codeOf(m_e, p).toStdString());
        addPosLine(sale, found.front());
        const qint64 id = value(QStringLiteral("select max(id) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
        m_scanned[id] = f;
        const double dj = value(QStringLiteral("select ls_dj from jxc_lsxssp where id=?"), {id});
        const double dzl = value(QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"), {id});
        noDeadEnd("a ticket line of " + std::to_string(p.qty), allowed, changePosLine(sale, int(id), dj, dzl, p.qty));
    }
    return sale;
}

std::map<int, std::map<QString, double>> Counter::heldOnScreen(const PosSale& sale)
{
    std::map<int, std::map<QString, double>> held;
    for (const Line& l : saleOnScreen(sale, false).lines)
        if (!l.batch.isEmpty())
            held[l.goods][l.batch] += l.base();
    return held;
}

Doc Counter::saleOnScreen(const PosSale& sale, bool member)
{
    Doc d;
    d.type = DocType::Ticket;
    d.member = member;
    d.tillWritten = d.tillKnows = true;
    // What the screen shows of a line: its quantity in the unit scanned (a line the till split to
    // another batch is in base units).
    QSqlQuery& q = openSelect(QStringLiteral("select id,g_sn,ls_sl,ls_zje,t_ph from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" order by id"),
                              posLinesOf(sale));
    // What the lines before a line hold of each batch of its goods, as the till weighs it at the scan.
    std::map<int, std::map<QString, double>> held;
    while (q.next()) {
        Line l;
        l.id = q.value(0).toLongLong();
        l.goods = goodsIndex(q.value(1).toString());
        l.qty = q.value(2).toDouble();
        // A scanned line takes the batch the till offers first; a split's the batch its column shows.
        if (const auto f = m_scanned.find(l.id); f != m_scanned.end()) {
            l.factor = f->second;
            l.tillPick = true;
            l.batch = m_model.pickBatch(l.goods, true, held[l.goods], l.factor).value_or(QString());
        } else {
            l.batch = q.value(4).toString();
        }
        if (!l.batch.isEmpty())
            held[l.goods][l.batch] += l.base();
        l.unit = q.value(3).toDouble() / l.qty;
        l.shipped = l.qty;  // handed over the counter
        d.lines.push_back(l);
    }
    q.finish();
    return d;
}

void Counter::ticket(const Step& s, const std::function<void(const PosSale&)>& whileOpen)
{
    const PosSale sale = scanSale(s);
    Doc d = saleOnScreen(sale, s.member);
    d.card = s.member ? s.card : 0;
    if (whileOpen)
        whileOpen(sale);
    PosPayment p = paymentOf(sale);
    if (s.cut && m_seq.decimals == 2)
        p.ml = cents(p.due - std::floor(p.due));
    p.amount = cents(p.due - p.ml);
    bookTicket(d, p, p.amount);
}

PosPayment Counter::paymentOf(const PosSale& sale) const
{
    PosPayment p;
    p.djh = sale.djh;
    p.mark = m_mark;
    p.ckSn = kWarehouse;
    p.uSn = kHandler;
    p.hyBh = sale.hyBh;
    p.due = cutDue(posTotal(sale), csPosfkws).toDouble();
    return p;
}

void Counter::bookTicket(Doc d, const PosPayment& p, double received)
{
    const PosPostResult r = postPosSale(p);
    noDeadEnd("the ticket's payment of " + money(received), true, r.refusal);
    d.number = r.djh;
    d.partner = getSqlValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), {d.number});
    d.approved = true;
    d.paid = d.due = d.tillTook = received;
    d.cut = d.linesTotal() - received;
    // The drawer holds the cash part: a bank card or the member's stored value paid the rest.
    if (m_model.shiftOpen)
        m_model.drawerTill += received - p.czk - p.yhk - (p.zffs == kTenderBank ? received : 0);
    for (const Line& l : d.lines)
        if (value(QStringLiteral("select count(*) from jxc_lsxssp where id=? and gl_djh=?"), {l.id, d.number}) != 1)
            throw Stuck("the ticket's line " + std::to_string(l.id) + " is not under its number after payment");
    note("   ticket " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", received " + money(received));
    m_model.docs.push_back(d);
}

void Counter::tillReturn(const Step& s)
{
    if (s.till == TillMode::OneThenRest) {
        Step part = s, rest = s;
        part.till = s.percent % 2 ? TillMode::WholeLine : TillMode::OneBox;
        rest.till = TillMode::Rest;
        tillReturn(part);
        tillReturn(rest);
        return;
    }
    const std::vector<int> tickets = docsWhere([](const Doc& d) { return d.type == DocType::Ticket; });
    if (tickets.empty()) {
        note("   no ticket: nothing done");
        return;
    }
    const int si = tickets[s.target % tickets.size()];
    if (s.till == TillMode::RestBeforeRaiseApproved) {
        // A box of the ticket raised on purpose waits pending in the back office while the till
        // takes back the rest (its last box), offering no more than the pending one leaves; then
        // the clerk approves the pending return.
        const std::vector<int> sources = docsWhere([](const Doc& d) { return d.type == DocType::Sale || d.type == DocType::Ticket; });
        Step w;
        w.kind = StepKind::WholeReturn;
        w.target = int(std::find(sources.begin(), sources.end(), si) - sources.begin());
        w.line = s.line;
        w.raiseTo = raisedPercent(s);
        const size_t held = m_model.docs.size();
        wholeReturn(w);
        const bool saved = m_model.docs.size() > held;
        Step rest = s;
        rest.till = TillMode::Rest;
        tillReturn(rest);
        if (!saved || m_model.docs[held].approved || !m_model.docs[held].exists)
            return;
        // What the ticket took less what its other returns gave back: what the pending one may have.
        const Doc& src = m_model.docs[si];
        double left = src.due;
        for (const Doc& d : m_model.docs)
            if (d.source == si && d.exists && d.approved)
                left -= d.due;
        const double asked = m_model.docs[held].linesTotal();
        // With the outbound step a return takes the whole unshipped rest of each line it names (a
        // line the back office wrote ships with 出库): short of it, the refusal is no bound of money.
        bool takesRests = true;
        if (m_model.outbound)
            for (int i = 0; i < int(src.lines.size()); ++i)
                if (const double q = m_model.docs[held].qtyOf(i); q > 1e-9 && m_model.openRest(si, i) > q + 1e-9)
                    takesRests = false;
        const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
        Step a;
        a.kind = StepKind::Approve;
        a.by = Approval::AsShown;
        a.target = int(std::find(pending.begin(), pending.end(), int(held)) - pending.begin());
        approve(a);
        if (takesRests)
            raisedReturnApprovedWithinItsSource(m_model.docs[held].number.toStdString(), asked, left, m_model.docs[held].approved);
        else
            note("   (short of a line's unshipped rest: refused whatever it asks)");
        return;
    }
    if (s.till == TillMode::RestAfterRaise || s.till == TillMode::RestAfterLowered) {
        // The back office first: 整单退货 of the ticket, a box less and its price raised or lowered,
        // approved as shown.
        const std::vector<int> sources = docsWhere([](const Doc& d) { return d.type == DocType::Sale || d.type == DocType::Ticket; });
        Step w;
        w.kind = StepKind::WholeReturn;
        w.target = int(std::find(sources.begin(), sources.end(), si) - sources.begin());
        w.line = s.line;
        if (s.till == TillMode::RestAfterRaise) {
            w.raiseTo = raisedPercent(s);
        } else {
            w.lowerQty = w.lowerPrice = true;
            w.percent = s.percent;
        }
        const size_t docs = m_model.docs.size();
        wholeReturn(w);
        if (m_model.docs.size() > docs) {
            const std::vector<int> pending = docsWhere([](const Doc& d) { return !d.approved; });
            Step a;
            a.kind = StepKind::Approve;
            a.by = Approval::AsShown;
            a.target = int(std::find(pending.begin(), pending.end(), int(docs)) - pending.begin());
            if (a.target < int(pending.size()))
                approve(a);
        }
        Step rest = s;
        rest.till = TillMode::Rest;
        tillReturn(rest);
        return;
    }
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
    // A ticket taken back in the back office is a back-office sale from then on: the till no
    // longer finds it (the back office returns it), though its rows stay what the counter took.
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
        QSqlQuery& q = openSelect(QStringLiteral("select id,id2,g_sn,th_sl,th_zje,th_zsl from jxc_xsthsp where gl_djh=? and pos_mark=? and g_sn<>'00000000' order by id"),
                                  {no, m_mark});
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toDouble(),
                            q.value(5).toDouble()});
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
        if (s.till != TillMode::WholeLine)
            noDeadEnd(what + ": quantity 1", true, changeReturnQuantity(int(keep.id), QStringLiteral("1"), m_mark));
        for (const Row& r : rows)
            if (r.id != keep.id)
                deleteReturnLine(int(r.id), m_mark);
        rows = {keep};
        if (s.till != TillMode::WholeLine)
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
    if (s.till == TillMode::OneBoxRaised) {
        // The cashier types a payment unit above the proposal first: the till refuses it, saying why.
        const QString raised = QString::number(proposed.toDouble() + m_model.unit(), 'f', m_seq.decimals);
        const PosReturnResult over = postPosReturn(no, sale, raised, m_mark);
        noDeadEnd(what + ": refund " + raised.toStdString() + " above its proposal " + proposed.toStdString(), false, over.refusal);
        refusedWithAText(what + ": refund above its proposal", over.refusal);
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
    d.tillTook = -refund;
    d.lowering = lowering;
    if (m_model.shiftOpen)
        m_model.drawerTill -= refund;
    takeReturnLines(d, src, 0, -1, 0, what);
    if (s.till == TillMode::OneBoxLowered && d.lines.size() == 1)
        d.lines.front().offered = proposed.toDouble() / d.lines.front().qty;
    d.tookLast = true;
    for (int i = 0; i < int(src.lines.size()); ++i)
        if (m_model.returned(si, i, true) + d.qtyOf(i) < src.lines[i].qty - 1e-9)
            d.tookLast = false;
    // The last goods of a line take back what a raise no longer standing on that line took of an
    // earlier offer, as each goods nets to its line where no other return was lowered (the
    // project's stated rule); else the source's last goods take it back with the rest.
    bool othersLowered = false;
    for (const Doc& other : m_model.docs)
        if (other.source == si && other.exists) {
            othersLowered = othersLowered || std::abs(other.lowering) > 1e-9;
            for (const Line& l : other.lines)
                othersLowered = othersLowered || l.unit < l.soldUnit - 1e-9;
        }
    if (!d.tookLast && !othersLowered)
        for (const Line& mine : d.lines) {
            const int line = mine.source;
            if (line < 0 || m_model.returned(si, line, true) + d.qtyOf(line) < src.lines[line].qty - 1e-9)
                continue;
            bool standing = false;
            for (const Doc& other : m_model.docs)
                if (other.source == si && other.exists)
                    for (const Line& l : other.lines)
                        standing = standing || (l.source == line && l.unit > l.soldUnit + 1e-9);
            if (standing)
                continue;
            for (Doc& other : m_model.docs)
                if (other.source == si && other.exists)
                    d.caughtUp += other.releaseRaiseOn(line);
        }
    if (d.tookLast) {
        // The last goods take what is left: what a raise took of an earlier last return's offer
        // comes back with them, and only the raises still standing keep what they took.
        double released = 0;
        std::map<int, double> wasOn;
        for (Doc& other : m_model.docs)
            if (other.source == si && other.exists) {
                released += other.raiseTaken;
                for (const auto& [line, amount] : other.raiseOn)
                    wasOn[line] += amount;
                other.dropRaise();
            }
        d.raiseTaken = m_model.raisedOnOthers(si, -1);
        d.caughtUp = std::max(0.0, released - d.raiseTaken);
        // What stays taken stays on the lines that gave it; a new take is on this return's goods.
        double left = d.raiseTaken;
        for (const auto& [line, amount] : wasOn)
            if (const double kept = std::min(left, amount); kept > 1e-9) {
                d.raiseOn[line] += kept;
                left -= kept;
            }
        if (left > 1e-9 && d.linesTotal() > 1e-9)
            for (const Line& l : d.lines)
                d.raiseOn[l.source] += left * l.qty * l.unit / d.linesTotal();
    }
    note("   till return " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", proposed " + proposed.toStdString() + ", paid "
         + money(refund));
    m_model.docs.push_back(d);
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
    if (s.drawer == DrawerMode::BeforeShift) {
        // The till hands over and closes; the back office writes an 出款 for the cashier (naming the
        // till or none) while no shift is open; the till begins its next shift and hands it over at
        // once. That slip lists the 出款, its drawer never held it.
        Step h = s;
        h.drawer = DrawerMode::Handover;
        if (m_model.shiftOpen) {
            drawer(h);
            posShiftEnd(m_shift);
            m_model.shiftOpen = false;
            note("   the till closes");
        }
        const PosCrkResult r = savePosCrk(QStringLiteral("c"), {}, QString::number(s.percent), adminName, s.percent % 2 ? 0 : stationMark());
        noDeadEnd("the back office's 出款 while the till has no shift", true, r.refusal);
        drawer(h);
        return;
    }
    if (!m_model.shiftOpen) {
        // The till begins its shift: its drawer counts from here.
        tillBeats(0, 1);
        m_shift = posShiftStartNow();
        m_model.shiftOpen = true;
        m_model.drawerEntries = m_model.drawerTill = 0;
        m_model.shiftFirstDoc = m_model.docs.size();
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
    case DrawerMode::SecondTill: {
        // A second till of the login begins its shift on the next station and beats; the till is
        // held up past the stale time meanwhile.
        const int first = stationMark(), second = first + 1;
        const QString end = QDateTime::currentDateTime().addSecs(1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const double listedBefore = posHandover(m_shift, adminName, end).htck;
        execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=?"), {second});
        execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_seen) "
                               "values (?,'tillvel','till-2','test','test','test',0,")
                    + SqlDialect::nowSecondsSql(dm()->engine()) + QLatin1Char(')'),
                {second});
        setStationMark(second);
        const PosShiftStart other = posShiftStartNow();
        setStationMark(first);
        posCashierTills(adminName, QDate::currentDate());
        watchMs() += (stale + 5) * 1000LL;
        tillBeats(-(stale + 5), 0);
        execSql(QStringLiteral("update jxc_station set st_beats=coalesce(st_beats,0)+1 where st_program='tillvel' and st_mark=?"), {second});
        const PosCrkResult r = savePosCrk(QStringLiteral("c"), {}, amount, adminName, 0);
        noDeadEnd("the back office's 出款", true, r.refusal);
        // The one till at work took it out of its drawer: its slip prints it, and it closes.
        setStationMark(second);
        const PosHandover h = posHandover(other, adminName, end);
        drawerHoldsItsEntries(-s.percent, h.rkje - h.ckje + h.htrkDrawer - h.htckDrawer);
        posShiftHandedOver(other, h);
        setStationMark(first);
        execSql(QStringLiteral("delete from jxc_station where st_program='tillvel' and st_mark=?"), {second});
        // The till beats again and keeps its shift; the 出款 stays where the slip counted it.
        watchMs() += 5000;
        tillBeats(0, 1);
        posCashierTills(adminName, QDate::currentDate());
        const PagedSelect listed = posCrkQuery(QDate::currentDate(), QDate::currentDate(), adminName);
        QSqlQuery& q = openSelect(listed.select + listed.where + QStringLiteral(" and gl_djh=?"), listed.params + QVariantList{r.djh});
        const QString at = q.next() ? q.value(QStringLiteral("syt")).toString() : QStringLiteral("?");
        q.finish();
        printedEntryListedOnce(listedBefore, posHandover(m_shift, adminName, end).htck);
        entryNamesTheDrawerThatCountedIt(QString::number(second), at);
        break;
    }
    case DrawerMode::OtherStation: {
        // The cashier's other till, a program at another station, begins its shift: an 出款 the back
        // office writes for the cashier naming no till now counts in neither drawer, each slip
        // listing it apart. That till then hands over, its slip holding none of this till's entries.
        const int own = stationMark(), other = own + 7;
        execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_seen) "
                               "values (?,'tillvel','till-2','test','test','test',0,")
                    + SqlDialect::nowSecondsSql(dm()->engine()) + QLatin1Char(')'),
                {other});
        setStationMark(other);
        const PosShiftStart second = posShiftStartNow();
        setStationMark(own);
        const PosCrkResult r = savePosCrk(QStringLiteral("c"), {}, amount, adminName, 0);
        noDeadEnd("the back office's 出款 while two tills run", true, r.refusal);
        setStationMark(other);
        const PosHandover h =
            posHandover(second, adminName, QDateTime::currentDateTime().addSecs(1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        posShiftHandedOver(second, h);
        setStationMark(own);
        execSql(QStringLiteral("delete from jxc_station where st_mark=? and st_program='tillvel'"), {other});
        drawerHoldsItsEntries(0, h.rkje - h.ckje + h.htrkDrawer - h.htckDrawer);
        break;
    }
    case DrawerMode::Handover: {
        tillBeats(0, 1);
        const PosHandover h =
            posHandover(m_shift, adminName, QDateTime::currentDateTime().addSecs(1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        drawerHoldsItsEntries(m_model.drawerEntries, h.rkje - h.ckje + h.htrkDrawer - h.htckDrawer);
        slipHoldsTheShiftsTickets(m_model, m_shift, h);
        drawerHoldsWhatChangedHands(m_model.drawerEntries + m_model.drawerTill, h.ycke());
        posShiftHandedOver(m_shift, h);
        note("   handed over: entries " + money(m_model.drawerEntries) + ", tickets and returns " + money(m_model.drawerTill));
        m_shift = posShiftStartNow();
        m_model.drawerEntries = m_model.drawerTill = 0;
        m_model.shiftFirstDoc = m_model.docs.size();
        return;
    }
    }
    note("   the drawer's entries " + money(m_model.drawerEntries));
}

// ---- The till killed and started again ----

void Counter::slipHoldsTheShiftsTickets(const Model& m, const PosShiftStart& shift, const PosHandover& h)
{
    // What the till took since the shift began: its tickets less its refunds, as they changed hands
    // at the counter, whatever the back office did with them since (taken back, changed, deleted).
    double took = 0;
    for (size_t i = m.shiftFirstDoc; i < m.docs.size(); ++i)
        if (m.docs[i].tillWritten)
            took += m.docs[i].tillTook;
    // A shift that knows its last earlier ticket counts from it; one that does not counts by the
    // second, so tickets of the second it began in may be on it too.
    const double sameSecond = shift.lastTicket >= 0 ? 0
        : value(QStringLiteral("select coalesce(sum(abs(pos_yfje)),0) from jxc_posxsd where a_name=? and pos_xsrq=?"), {adminName, shift.time});
    shiftSlipHoldsItsTickets(took, h.xsje + h.thje, sameSecond);
}

void Counter::restart(const Step& s)
{
    // Lines earlier sequences left on this station are not this sequence's sale.
    execSql(QStringLiteral("delete from jxc_lsxssp where a_name=? and coalesce(a_station,0)=? and ") + tillOpenLine()
                + QStringLiteral(" and id2<>?"),
            {adminName, stationMark(), m_mark});
    const int killed = m_mark;
    Doc open;
    open.type = DocType::Ticket;
    open.member = s.member;
    open.tillWritten = open.tillKnows = true;
    switch (s.restart) {
    case RestartMode::Lines: {
        // The lines as the screen showed them when the till went down.
        open.lines = saleOnScreen(scanSale(s), s.member).lines;
        note("   killed with lines of " + money(open.linesTotal()) + (s.member ? " at the member's prices" : ""));
        break;
    }
    case RestartMode::AfterTicket:
    case RestartMode::MidReturn: {
        const auto returnable = [&] {
            return docsWhere([](const Doc& d) { return d.type == DocType::Ticket && d.approved && d.tillKnows; });
        };
        if (s.restart == RestartMode::AfterTicket || returnable().empty()) {
            Step t = s;
            t.kind = StepKind::Ticket;
            t.cut = false;
            ticket(t);
        }
        if (s.restart == RestartMode::AfterTicket) {
            note("   killed after it");
            break;
        }
        const std::vector<int> tickets = returnable();
        const Doc& src = m_model.docs[tickets[s.target % tickets.size()]];
        const PosReturnSale sale = findReturnSale(src.number);
        QString no = newReturnNumber(m_mark);
        const int copied = sale.found() && nothingLeftToReturn(sale.djh).isEmpty() ? copyReturnLines(no, sale, m_mark) : 0;
        note("   killed with " + std::to_string(copied) + " lines of " + src.number.toStdString() + " copied into return " + no.toStdString());
        break;
    }
    }

    // The till starts again on its station, the clerk logged in: its screen as the start-up leaves it.
    // Starting takes it past the second it went down in, which tickets count by on the slip.
    if (m_model.shiftOpen) {
        const QString down = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        while (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) == down)
            QThread::msleep(20);
    }
    const QString decimals = csPosfkws, spread = csXsjgts, kc = csKc, shdj = csShdj, outbound = csSpck,
                  orderPaid = csXsje;
    const bool sj = rightSj, cbj = rightCbj;
    TF_PosMainForm screen;
    screen.runModal = [](QDialog&) {};
    screen.FormActivate();
    // The start-up reads the parameters again; the sequence's stay.
    csPosfkws = decimals;
    csXsjgts = spread;
    csKc = kc;
    csShdj = shdj;
    csSpck = outbound;
    csXsje = orderPaid;
    rightSj = sj;
    rightCbj = cbj;
    m_mark = screen.sale().mark;
    if (m_model.shiftOpen)
        m_shift = screen.shift();

    const double leftReturnLines = value(QStringLiteral("select count(*) from jxc_xsthsp where pos_mark=? and g_sn in (?,?,?) and not exists "
                                                        "(select 1 from jxc_xsthd h where h.gl_djh=jxc_xsthsp.gl_djh)"),
                                         {killed, m_e.goods[0], m_e.goods[1], m_e.goods[2]});
    noReturnLineLeftWithoutItsDocument(leftReturnLines);
    if (open.lines.empty())
        return;

    // Paid as the screen asks: the payment window's 应付金额 in cash, F5.
    const Books before = readBooks(m_e);
    QString asked, paidAs;
    screen.runFk = [&](TF_Posxs_Fk& fk) {
        fk.printXp = [](const QString&, int, QString*) { return true; };
        fk.FormActivate();
        asked = fk.yfje->text();
        fk.tfkje->setText(asked);
        fk.btnSaveClick();
        paidAs = fk.paid().djh;
    };
    screen.posFk();
    const double u = m_model.unit();
    // The screen shows the lines' total to the cent, the payment cuts it to the payment decimals.
    restartedTillAsksItsLines(std::floor(cents(open.linesTotal() + 1e-7) / u + 1e-7) * u, asked.toDouble());
    if (paidAs.isEmpty())
        throw Stuck("the restarted till's payment of " + asked.toStdString() + " booked nothing");
    const Books after = readBooks(m_e);
    restartedTicketCreditsTheCard(s.member ? 1 : 0, after.visits[0] - before.visits[0]);
    open.number = paidAs;
    open.partner = getSqlValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), {open.number});
    open.approved = true;
    open.paid = open.due = asked.toDouble();
    open.cut = open.linesTotal() - open.paid;
    // A member with stored value is paid from the card first, as the payment window proposes it.
    open.storedPaid = before.stored[0] - after.stored[0];
    open.tillTook = open.paid;
    if (m_model.shiftOpen)
        m_model.drawerTill += open.paid - open.storedPaid;
    note("   started again, paid " + asked.toStdString() + " as asked: ticket " + paidAs.toStdString()
         + (open.storedPaid > 0 ? ", " + money(open.storedPaid) + " of it from the card" : ""));
    m_model.docs.push_back(open);
}

}  // namespace laws
