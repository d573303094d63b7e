#include "tests/laws/counterkit.h"

namespace laws {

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
    d.lowering = lowering;
    takeReturnLines(d, src, 0, -1, 0, what);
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
    case DrawerMode::SecondTill: {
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
        posShiftHandedOver(second);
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
