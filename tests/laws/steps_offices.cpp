#include "tests/laws/counterkit.h"

namespace laws {

namespace {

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
        o.doc.lines.push_back(scanIntoEntry(spxsKind(), o.entry, s.picks[i], codeOf(m_e, s.picks[i]), m_e.customer, m_today));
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
