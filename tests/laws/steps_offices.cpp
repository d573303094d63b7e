#include "tests/laws/counterkit.h"

namespace laws {

namespace {

// A goods scanned into a back-office sale entry as the sale window scans it, at the pick's
// quantity, price and rate typed in the line editor; gives the line as the model keeps it.
Line scanIntoEntry(QString& n, const Pick& p, const Entities& e, const QString& today)
{
    const DocKind& kind = spxsKind();
    const QString code = e.barcodes[p.goods];
    const ScannedSaleGoods found = findSaleGoods(code, kWarehouse);
    noDeadEnd("scanning " + code.toStdString(), true, found.refusal);
    SaleScan g;
    QString refusal;
    if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, code, kWarehouse, e.customer, agreed, &g); }, yes,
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
        v.price = p.cents / 100.0;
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
    l.unit = v.price * v.dzl;
    return l;
}

// Puts the sequence's own station back however the step ends.
struct StationBack {
    int mark;
    ~StationBack() { setStationMark(mark); }
};

}  // namespace

// Two back offices of one login at two workstations, each typing a sale into its own entry, the
// scans interleaved; each saves what its station wrote, and no other.
void Counter::twoOffices(const Step& s)
{
    const StationBack back{stationMark()};
    struct Office {
        int mark = 0;
        QString entry;
        Doc doc;
    };
    std::array<Office, 2> offices;
    offices[0].mark = back.mark;
    // The second workstation's own number: a station's marks are positive, the till's negative.
    offices[1].mark = back.mark + 1000;
    for (size_t i = 0; i < s.picks.size(); ++i) {
        Office& o = offices[(s.stations >> i) & 1];
        setStationMark(o.mark);
        if (o.entry.isEmpty())
            o.entry = docOpeningNumber(spxsKind());
        o.doc.lines.push_back(scanIntoEntry(o.entry, s.picks[i], m_e, m_today));
    }
    // The second station saves first when the step says so.
    for (int k = 0; k < 2; ++k) {
        Office& o = offices[s.approveNow ? 1 - k : k];
        if (o.doc.lines.empty())
            continue;
        setStationMark(o.mark);
        Doc& d = o.doc;
        d.type = DocType::Sale;
        d.partner = m_e.customer;
        const std::string who = std::string(&o == &offices[0] ? "the first" : "the second") + " station's sale " + o.entry.toStdString();
        SpxsHeader h;
        const double total = setHeader(d, h, s, m_e.customer, m_today, m_model.spread);
        // The entry the save reads is the station's own: its lines at what its clerk typed.
        const EntryFigures f = docEntryFigures(spxsKind(), o.entry);
        entryHoldsItsStationsLines(who + ": its entry's lines", int(d.lines.size()), total, f.lines, f.all);
        try {
            d.number = saveSpxs(o.entry, f, h, false);
        } catch (const DbError& e) {
            noDeadEnd("saving " + who, true, e.message());
        }
        std::vector<Row> rows = goodsRows(d);
        double saved = 0;
        bool same = rows.size() == d.lines.size();
        for (const Row& r : rows) {
            saved += r.total;
            same = same && std::any_of(d.lines.begin(), d.lines.end(), [&](const Line& l) { return l.id == r.id; });
        }
        // Under 平摊法 a save settled at a part paid lowers the prices to it.
        entryHoldsItsStationsLines(who + " saved as " + d.number.toStdString() + (same ? "" : ", other lines among its own"), int(d.lines.size()),
                                   d.pricedAtPaid ? h.sfje : total, same ? int(rows.size()) : -1, saved);
        note("   station " + std::to_string(o.mark) + ": sale " + d.number.toStdString() + ", lines " + money(total) + ", paid " + money(h.sfje));
        m_model.docs.push_back(d);
    }
}

}  // namespace laws
