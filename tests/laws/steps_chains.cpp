#include <algorithm>

#include "tests/laws/counterkit.h"

namespace laws {

// ---- Chains: several clerk steps on one document in a row ----
//
// Some faults show only where the clerk comes back to the same document: a ticket taken back,
// changed and approved again; a return of it taken back and changed; an earlier of two approvals
// taken back. Drawn one step at a time such a chain is rare, so one step runs it whole, each link
// the step of its kind on the document the link before made, the laws checked after each.

void showChain(const Step& s, std::ostream& os)
{
    switch (s.chain) {
    case ChainMode::TicketRedone:
    case ChainMode::CardRedone:
    case ChainMode::CentLineRedone:
        os << ": a ticket";
        showPicks(s.picks, os);
        os << (s.member ? ", member" : "") << (s.cut ? ", 抹零" : "") << (s.chain == ChainMode::CardRedone ? ", paid by the member's stored value" : "")
           << ", taken back, " << s.edits << " change(s) from line " << s.line << " (" << editName(s.edit) << " " << s.percent << "%"
           << (s.dropLine ? ", then goods added" : "") << "), approved again "
           << (s.by == Approval::Typed ? "typed " + std::to_string(s.priceTo) + "%" + (s.settle == 0 ? " 按实付款结算" : " rest owed")
                                       : s.by == Approval::All ? std::string("by 审核全部") : std::string("as shown"));
        break;
    case ChainMode::ReturnRedone:
        os << ": a ticket";
        showPicks(s.picks, os);
        os << (s.member ? ", member" : "") << (s.cut ? ", 抹零" : "") << ", a till return ("
           << (s.till == TillMode::OneBoxLowered ? "one box lowered to " + std::to_string(s.percent) + "%"
               : s.till == TillMode::Rest        ? std::string("the rest")
                                                 : std::string("one box"))
           << ") taken back, its line: " << editName(s.edit) << ", approved again (unless gone), then one box more at the till";
        break;
    case ChainMode::EarlierUnapproved:
        os << ": two sales";
        showPicks(s.picks, os);
        os << ", the first " << (s.pay == Pay::Part ? "paid in part" : "on account") << ", both approved, the first taken back"
           << (s.approveNow ? " and approved again" : "");
        break;
    case ChainMode::EarlierChanged:
        os << ": two sales";
        showPicks(s.picks, os);
        os << ", the first " << (s.pay == Pay::Part ? "paid in part" : "on account") << ", both approved, the first taken back, a box more on "
           << "its line " << s.line << ", approved again as shown";
        break;
    case ChainMode::CancelledAtPaid:
        os << ": a sale";
        showPicks(s.picks, os);
        os << " on account approved typed " << s.priceTo << "% 按实付款结算, then 取消出库";
        break;
    case ChainMode::WholeYuanLast:
        os << ": a ticket";
        showPicks(s.picks, os);
        os << (s.member ? ", member" : "") << " cut to the yuan, its lines back one by one, then the rest (modes " << s.stations << ")";
        break;
    }
}

void Counter::chain(const Step& s)
{
    // Each link acts on the document the chain made: its place among those the link's step may take.
    const auto placeAmong = [&](int di, const std::function<bool(const Doc&)>& ok) {
        const std::vector<int> v = docsWhere(ok);
        return int(std::find(v.begin(), v.end(), di) - v.begin());
    };
    const auto link = [&](const std::string& what, const std::function<void()>& run) {
        note("   · " + what);
        const Books before = readBooks(m_e);
        run();
        checkLaws(m_model, m_e, m_opening);
        // As between steps: the reversal law compares the card only where nothing else moved it meanwhile.
        const Books after = readBooks(m_e);
        if (after.points != before.points || after.spend != before.spend || after.visits != before.visits)
            for (Doc& d : m_model.docs)
                if (d.beforeReversal)
                    for (const char* k : {"member points", "member spend", "member visits"})
                        d.beforeReversal->erase(k);
    };
    const auto pending = [](const Doc& d) { return !d.approved; };
    const auto approved = [](const Doc& d) { return d.approved; };
    const auto tickets = [](const Doc& d) { return d.type == DocType::Ticket; };
    const auto editable = [](const Doc& d) { return !d.approved && !d.lines.empty(); };
    const auto alive = [&](int di) { return di < int(m_model.docs.size()) && m_model.docs[di].exists && !m_model.docs[di].settled; };
    // A ticket of the step's goods, paid cash or by the member's stored value; -1 where none was made.
    const auto sell = [&](bool card, bool cut) {
        const size_t before = m_model.docs.size();
        Step t;
        t.picks = s.picks;
        t.member = s.member;
        t.cut = cut;
        if (card) {
            t.kind = StepKind::Tender;
            t.tender = TenderMode::Card;
            link("the ticket, paid by the card", [&] { tender(t); });
        } else {
            t.kind = StepKind::Ticket;
            link("the ticket", [&] { ticket(t); });
        }
        return m_model.docs.size() > before ? int(m_model.docs.size()) - 1 : -1;
    };
    const auto takeBack = [&](int di) {
        Step u;
        u.kind = StepKind::Unapprove;
        u.target = placeAmong(di, approved);
        link("取消审核", [&] { unapprove(u); });
        return alive(di) && !m_model.docs[di].approved;
    };
    const auto approveAgain = [&](int di, Approval by) {
        if (!alive(di) || m_model.docs[di].approved)
            return;
        Step a;
        a.kind = StepKind::Approve;
        a.by = by;
        a.percent = s.priceTo;
        a.settle = s.settle;
        a.target = placeAmong(di, pending);
        link("approved again", [&] { approve(a); });
    };
    const auto change = [&](int di, Edit e, int line, int percent, std::vector<Pick> picks = {}) {
        if (!alive(di) || m_model.docs[di].approved || m_model.docs[di].lines.empty())
            return;
        Step l;
        l.kind = StepKind::LineEdit;
        l.edit = e;
        l.line = line;
        l.percent = percent;
        l.picks = std::move(picks);
        l.target = placeAmong(di, editable);
        link(std::string("its line changed: ") + editName(e), [&] { lineEdit(l); });
    };
    const auto tillTakes = [&](int ticketDoc, TillMode mode, int line, int percent) {
        const size_t before = m_model.docs.size();
        Step r;
        r.kind = StepKind::TillReturn;
        r.till = mode;
        r.line = line;
        r.percent = percent;
        r.target = placeAmong(ticketDoc, tickets);
        if (r.target >= int(docsWhere(tickets).size()))
            return -1;
        link("the till takes goods back", [&] { tillReturn(r); });
        return m_model.docs.size() > before ? int(m_model.docs.size()) - 1 : -1;
    };

    switch (s.chain) {
    case ChainMode::TicketRedone:
    case ChainMode::CardRedone:
    case ChainMode::CentLineRedone: {
        // CentLineRedone: a member's ticket of an odd number of boxes at a member price of half
        // cents holds a difference line under a cent; priced down, its goods come to a fraction of
        // a cent again, and each change after that weighs what was paid against them.
        const int t = sell(s.chain == ChainMode::CardRedone, s.cut);
        if (t < 0 || !takeBack(t))
            return;
        for (int i = 0; i < s.edits; ++i)
            change(t, i == 0 ? s.edit : Edit::QtyUp, s.line + i, s.percent);
        if (s.dropLine)
            change(t, Edit::Add, 0, 100, {s.picks.front()});
        approveAgain(t, s.by);
        // A ticket whose lines all went is gone: the next one draws a number of the till's series.
        if (!alive(t))
            sell(false, false);
        break;
    }
    case ChainMode::ReturnRedone: {
        const int t = sell(false, s.cut);
        if (t < 0)
            return;
        const int r = tillTakes(t, s.till, s.line, s.percent);
        if (r < 0 || !takeBack(r))
            return;
        change(r, s.edit, 0, s.percent);
        approveAgain(r, Approval::AsShown);
        tillTakes(t, TillMode::OneBox, s.line + 1, s.percent);
        break;
    }
    case ChainMode::EarlierUnapproved:
    case ChainMode::EarlierChanged: {
        // The first sale owes the customer's ledger a row the second's balance counts.
        const size_t before = m_model.docs.size();
        Step first;
        first.kind = StepKind::Sale;
        first.picks = s.picks;
        first.pay = s.pay == Pay::Part ? Pay::Part : Pay::Account;
        first.percent = s.percent;
        first.settle = 1;
        link("the first sale", [&] { sale(first); });
        if (m_model.docs.size() == before)
            return;
        const int a = int(before);
        approveAgain(a, Approval::AsShown);
        Step second = first;
        second.pay = Pay::Account;
        std::reverse(second.picks.begin(), second.picks.end());
        const size_t mid = m_model.docs.size();
        link("the second sale", [&] { sale(second); });
        if (m_model.docs.size() > mid)
            approveAgain(int(mid), Approval::AsShown);
        if (!alive(a) || !m_model.docs[a].approved || !takeBack(a))
            return;
        // The approval brought its lines to the cent; taken back, each stands at the clerk's figure
        // again, which a line changed now is priced beside.
        if (s.chain == ChainMode::EarlierChanged)
            change(a, Edit::QtyUp, s.line, s.percent);
        if (s.approveNow || s.chain == ChainMode::EarlierChanged)
            approveAgain(a, Approval::AsShown);
        break;
    }
    case ChainMode::CancelledAtPaid: {
        if (!m_model.outbound) {
            note("   (出库 is not kept apart in this sequence)");
            return;
        }
        const size_t before = m_model.docs.size();
        Step sl;
        sl.kind = StepKind::Sale;
        sl.picks = s.picks;
        sl.pay = Pay::Account;
        link("the sale", [&] { sale(sl); });
        if (m_model.docs.size() == before)
            return;
        const int a = int(before);
        Step typed;
        typed.kind = StepKind::Approve;
        typed.by = Approval::Typed;
        typed.percent = s.priceTo;
        typed.settle = 0;
        typed.target = placeAmong(a, pending);
        link("approved at what it received", [&] { approve(typed); });
        if (!alive(a) || !m_model.docs[a].approved)
            return;
        Step c;
        c.kind = StepKind::CancelRest;
        c.target = placeAmong(a, [](const Doc& d) { return d.type == DocType::Sale || d.type == DocType::Ticket; });
        link("取消出库", [&] { cancelRest(c); });
        break;
    }
    case ChainMode::WholeYuanLast: {
        if (m_model.spread) {
            note("   (平摊法: the till return steps draw these returns)");
            return;
        }
        const int t = sell(false, true);
        if (t < 0)
            return;
        const int lines = int(m_model.docs[t].lines.size());
        // The lines but the last come back one by one, a box, the whole line or a box the cashier
        // lowers as two bits each say; then the rest, at the till or after a box the back office
        // lowered or raised.
        static const TillMode part[] = {TillMode::OneBox, TillMode::WholeLine, TillMode::OneBoxLowered, TillMode::OneBox};
        static const TillMode last[] = {TillMode::Rest, TillMode::Rest, TillMode::RestAfterLowered, TillMode::RestAfterRaise};
        for (int i = 0; i + 1 < lines && i < 2; ++i)
            tillTakes(t, part[(s.stations >> (2 * i)) & 3], i, s.percent);
        tillTakes(t, last[(s.stations >> 4) & 3], lines - 1, s.percent);
        break;
    }
    }
}

}  // namespace laws
