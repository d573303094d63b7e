/*
 * Sets up a small shop in the database, plays a drawn sequence of steps against it and checks the
 * books after each step. The constructor writes every opening quantity of the sequence's goods
 * twice, as table rows and as batches in m_model, and then reads the opening books. run() hands
 * each step to its handler, reads the books again and passes them to checkLaws with the model and
 * the opening books. The helpers at the end let the handlers pick model documents and read their
 * goods lines back from the tables. A step that cannot be taken or a broken law ends the run by an
 * exception, after which story() can still be told from the model's log.
 */
#include "tests/laws/counterkit.h"

namespace laws {

// The order matters: settings first, then goods with stock, then parties and cards, and the
// opening books last. Master data goes through the saving routines and throws Stuck when one
// refuses, so a constructed Counter has all its entities.
Counter::Counter(const Sequence& seq, int serial, int tillMark) : m_seq(seq), m_mark(tillMark)
{
    m_today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The second warehouse, which the stock steps send goods to and from.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) select ?,'分仓库','100001,' where not exists "
                           "(select 1 from jxc_ckxx where ck_sn=?)"),
            {kSecondWarehouse, kSecondWarehouse});
    m_model.decimals = seq.decimals;
    m_model.spread = seq.spread;
    m_model.outbound = seq.outbound;
    // The cs settings live outside the counter, so building another Counter changes them for one
    // already built. They must say the same as the model's decimals, spread and outbound above.
    csSpck = seq.outbound ? QStringLiteral("1") : QStringLiteral("0");
    // A sales order records what the clerk typed as received.
    csXsje = QStringLiteral("1");
    csPosfkws = QString::number(seq.decimals);
    // The flag runs the other way from csSpck: spread on gives "0", spread off gives "1".
    csXsjgts = seq.spread ? QStringLiteral("0") : QStringLiteral("1");

    // The sequence's own goods with their batches (as the till fixtures lay them down), a customer
    // and a member card at 0.9 through the master-data routines, and the walk-in customer.
    for (int i = 0; i < 3; ++i) {
        // Three codes per serial keep sequences apart: serial 4 owns 60000012 to 60000014 and
        // serial 5 starts at 60000015. Adding a fourth goods needs a wider step here as well.
        const QString g = QString::number(60000000 + serial * 3 + i);
        const QString code = QStringLiteral("69") + g;
        // In the default class, as the goods window files a goods no class was chosen for.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sptm,g_jm,dw_name,g_sj,g_lsj,g_jy,g_dzll,g_pjjj,g_kc,g_cgpl,g_xspl,gc_sn,gc_cid) "
                               "values (?,?,?,'','盒',?,?,0,1,5,0,0,0,'1000',2)"),
                {g, QStringLiteral("药品") + g, code, kPrices[i], kPrices[i] + 2});
        // Each goods gets a zero row in each warehouse up front. The update in the batch step
        // below adds to an existing row and would change nothing without it.
        for (int w = 0; w < kWarehouses; ++w)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,0,0,5,0)"), {g, warehouseCode(w)});
        // One quantity goes to four places that must agree: the batch row, the warehouse row, the
        // goods total and the model's batch. Goods 0 gets 300 twice and so opens at 600
        // everywhere, the other two at 300.
        const auto batch = [&](const char* ph, const char* yxq, double sl) {
            execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_scrq,t_yxq,t_mjph,t_sl,t_jhrq) values (?,?,?,'2025-01-01',?,'',?,'2025-01-01')"),
                    {g, kWarehouse, QLatin1String(ph), QLatin1String(yxq), sl});
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?"), {sl, sl, g, kWarehouse});
            execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {sl, g});
            m_model.batches.push_back({i, 0, QLatin1String(ph), QLatin1String(yxq), QStringLiteral("2025-01-01"), sl});
        };
        batch("A1", "2099-06", 300);
        // The first goods has a second batch that is laid down later but expires earlier, 2098-12
        // against 2099-06, so entry order and expiry order differ for it.
        if (i == 0)
            batch("A2", "2098-12", 300);
        m_e.goods << g;
        m_e.barcodes << code;
        // The boxed goods are the first ones, so position i in boxBarcodes is the same goods as
        // position i in goods.
        if (i < kBoxedGoods) {
            const QString box = QStringLiteral("68") + g;
            execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,g_scjj,g_cbj,g_pjjj) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {g, kBoxUnit, box, kBoxFactor, kBoxCost, kBoxPrices[i], kBoxPrices[i], kBoxPrices[i], kBoxPrices[i], kBoxPrices[i],
                     kBoxPrices[i], kBoxPrices[i] + 15, kBoxCost, 50, 50});
            m_e.boxBarcodes << box;
        }
    }
    CustomerInput c;
    c.name = QStringLiteral("客户%1").arg(serial);
    // An empty text means the customer was saved and its code is in the entity; any other text is
    // the refusal.
    if (const QString r = saveCustomer(c, {}, &m_e.customer); !r.isEmpty())
        throw Stuck("customer: " + r.toStdString());
    SupplierInput sup;
    sup.name = QStringLiteral("供货商%1").arg(serial);
    if (const QString r = saveSupplier(sup, {}, &m_e.supplier); !r.isEmpty())
        throw Stuck("supplier: " + r.toStdString());
    CustomerInput c2;
    c2.name = QStringLiteral("客户%1乙").arg(serial);
    if (const QString r = saveCustomer(c2, {}, &m_e.otherCustomer); !r.isEmpty())
        throw Stuck("second customer: " + r.toStdString());
    SupplierInput sup2;
    sup2.name = QStringLiteral("供货商%1乙").arg(serial);
    if (const QString r = saveSupplier(sup2, {}, &m_e.otherSupplier); !r.isEmpty())
        throw Stuck("second supplier: " + r.toStdString());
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
    m_e.level = f.level;
    // Copied once the first form is complete, so both cards start with the same level, 100 points
    // and joining date; only card number and name differ.
    MemberForm second = f;
    second.card = QStringLiteral("HY%1B").arg(serial);
    second.name = QStringLiteral("会员%1乙").arg(serial);
    if (const MemberOutcome o = addMember(second); !o.ok())
        throw Stuck("second member: " + o.message.toStdString());
    // members is filled in the order of cards, so the same index gives a card and its member code.
    m_e.cards = {f.card, second.card};
    for (const QString& c : m_e.cards)
        m_e.members << getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?"), {c});
    // A gift of 10 points a unit with 20 in stock, redeemed at the member desk.
    m_e.gift = QString::number(69000000 + serial);
    // The gift stays out of m_e.goods and the model's batches, so goodsIndex() throws for it. Its
    // 20 pieces must match in the goods, warehouse and batch rows.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jy,g_iszp,g_sy,g_zpjf,gc_sn,gc_cid) "
                           "values (?,?,'ZP','个',20,2,0,1,1,10,'1000',2)"),
            {m_e.gift, QStringLiteral("赠品") + m_e.gift});
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values (?,?,20,20,2,0)"), {m_e.gift, kWarehouse});
    execSql(QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_ph,t_yxq,t_mjph,t_scrq,t_jhrq,t_sl) values (?,?,'','0000-00','','','2026-01-01',20)"),
            {m_e.gift, kWarehouse});
    // Two items of the till's gift stock, five pieces each.
    for (int i = 0; i < 2; ++i) {
        // Two codes per serial: serial 4 gives 7000008 and 7000009, serial 5 starts at 7000010.
        const QString zp = QString::number(7000000 + serial * 2 + i);
        execSql(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values (?,?,?,5,0)"),
                {zp, QStringLiteral("赠送品") + zp, QStringLiteral("ZS") + zp});
        m_e.giftItems << zp;
    }
    m_e.walkIn = QStringLiteral("100001");
    for (int w = 0; w < kWarehouses; ++w)
        m_e.warehouses << warehouseCode(w);
    // Read after the last insert, so that the set-up stock counts as opening balance and not as
    // something the steps moved.
    m_opening = readBooks(m_e);
    m_statsOpening = readStatisticsOpening(m_e.warehouses);
}

void Counter::note(const std::string& text) { m_model.log.push_back(text); }

// The dead-end check comes before the early return, so it also sees the empty text of a step that
// went through. True tells the caller that the step was refused.
bool Counter::refusedAsAllowed(const std::string& what, bool allowed, const QString& refusal)
{
    noDeadEnd(what, allowed, refusal);
    if (refusal.isEmpty())
        return false;
    refusedWithAText(what, refusal);
    note("   refused: " + refusal.toStdString());
    return true;
}

std::string Counter::story() const
{
    std::ostringstream s;
    s << "POS端结账小数位数 " << m_seq.decimals << ", " << (m_seq.spread ? "平摊法" : "差额商品") << (m_seq.outbound ? ", 销售与出库分开" : "") << "; goods";
    for (int i = 0; i < int(m_e.goods.size()); ++i)
        s << " g" << i << "=" << m_e.goods[i].toStdString() << "@" << money(kPrices[i])
          << (i < kBoxedGoods ? " (中包装 of " + std::to_string(int(kBoxFactor)) + " @" + money(kBoxPrices[i]) + ")" : std::string());
    s << "\n";
    for (const std::string& l : m_model.log)
        s << "  " << l << "\n";
    return s.str();
}

void Counter::run()
{
    Books before = m_opening;
    for (const Step& s : m_seq.steps) {
        std::ostringstream shown;
        show(s, shown);
        // Noted before the step runs, so the story of a run that throws ends with the step that
        // threw. The number is one ahead because m_steps rises only when the handler has returned.
        note(std::to_string(m_steps + 1) + ". " + shown.str());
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
        case StepKind::Stock: stock(s); break;
        case StepKind::Member: desk(s); break;
        case StepKind::Plan: plan(s); break;
        case StepKind::Tender: tender(s); break;
        case StepKind::Newcomer: newcomer(s); break;
        case StepKind::Restart: restart(s); break;
        case StepKind::Ship: ship(s); break;
        case StepKind::CancelRest: cancelRest(s); break;
        case StepKind::Collect: collect(s); break;
        case StepKind::Slip: slip(s); break;
        case StepKind::TwoOffices: twoOffices(s); break;
        case StepKind::YearEnd: yearEnd(s); break;
        case StepKind::Earlier: earlier(s); break;
        case StepKind::PurchaseOrder: purchaseOrder(s); break;
        case StepKind::Handout: handout(s); break;
        case StepKind::OrderSale: orderSale(s); break;
        case StepKind::StockCost: stockCost(s); break;
        case StepKind::Chain: chain(s); break;
        // A kind without a handler is still counted, and the laws are still checked after it.
        default: note("   (not drawn in this build)"); break;
        }
        ++m_steps;
        // The books as the step left them: every law reads them, and the next step starts from them.
        const Books after = readBooks(m_e);
        // Measured from the opening books, not from the previous step, because the model holds the
        // whole sequence so far.
        checkLaws(m_model, m_e, m_opening, after);
        // The reversal law compares the card only where nothing else moved it meanwhile.
        if (after.points != before.points || after.spend != before.spend || after.visits != before.visits)
            for (Doc& d : m_model.docs)
                if (d.beforeReversal)
                    for (const char* k : {"member points", "member spend", "member visits"})
                        d.beforeReversal->erase(k);
        // Must follow the card comparison, which would otherwise find no change. If a step adds 10
        // points, each snapshot held at that moment loses its three member figures; a step that
        // leaves the card alone keeps them.
        before = after;
    }
    // Reached only when each step and its law check has passed.
    statisticsThroughTheirWindows(m_model, m_e, m_opening, m_statsOpening);
}

// Returns positions in m_model.docs, which stay valid when a step appends a document, as pointers
// might not. Documents that are gone or settled are dropped before the predicate is asked; the
// result may be empty.
std::vector<int> Counter::docsWhere(const std::function<bool(const Doc&)>& ok) const
{
    std::vector<int> v;
    for (int i = 0; i < int(m_model.docs.size()); ++i)
        if (m_model.docs[i].exists && !m_model.docs[i].settled && ok(m_model.docs[i]))
            v.push_back(i);
    return v;
}

// goodsRows() compares the address of the result, so this has to return the kind objects
// themselves and not copies. Types not listed fall to the sales return kind.
const DocKind& Counter::kindOf(const Doc& d) const
{
    switch (d.type) {
    case DocType::Sale:
    case DocType::Ticket: return spxsKind();
    case DocType::Order: return spddKind();
    case DocType::Receipt: return cgjhKind();
    case DocType::PurchaseReturn: return cgthKind();
    default: return xsthKind();
    }
}

int Counter::goodsIndex(const QString& gSn) const
{
    // The index also selects the price and the model's batches, so a missing goods must throw here
    // and not travel on as -1.
    const int i = int(m_e.goods.indexOf(gSn));
    if (i < 0)
        throw Stuck("a line of goods " + gSn.toStdString() + " the sequence does not own");
    return i;
}

std::vector<Counter::Row> Counter::goodsRows(const Doc& d) const
{
    const DocKind& k = kindOf(d);
    // Picks the column prefix of the line table. A receipt reads jh_sl, jh_zje and jh_zsl; both
    // kinds of return share th and are the only ones with a real id2, the others select 0.
    const QString p = &k == &spxsKind() || &k == &spddKind() ? QStringLiteral("ls") : &k == &cgjhKind() ? QStringLiteral("jh") : QStringLiteral("th");
    // Ordering by id gives the lines a stable position to be matched by. Rows under goods 00000000
    // are left out, since no goods of the sequence has that code.
    const QString sql = QStringLiteral("select id,%1,g_sn,%2_sl,%2_zje,%2_zsl from %3 where %4=? and g_sn<>'00000000' order by id")
                            .arg(p == QLatin1String("th") ? QStringLiteral("id2") : QStringLiteral("0"), p, k.lines, k.lineColumn());
    std::vector<Row> rows;
    QSqlQuery& q = openSelect(sql, {d.number});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toDouble(), q.value(4).toDouble(),
                        q.value(5).toDouble()});
    q.finish();
    return rows;
}

}  // namespace laws
