/*
 * Ships what sales still have open and cancels rests that will not ship, in sequences that keep
 * the outbound step apart. Shipping goes through the picker's basket for one box or through a
 * staged copy of the whole sale, and raises the shipped quantities once the save went through.
 * Cancelling lets the program write a return for the open rest, then rebuilds that return in the
 * model and compares it line by line. Both take the open rest from the model and treat lines held
 * by a whole return apart.
 */
#include "core/db/dataclear.h"
#include "stock/spckrules.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- The outbound step (销售与出库分开) ----

void Counter::ship(const Step& s)
{
    if (!m_model.outbound) {
        note("   (出库 is not kept apart in this sequence)");
        return;
    }
    const std::vector<int> sales = docsWhere([](const Doc& d) { return (d.type == DocType::Sale || d.type == DocType::Ticket) && d.approved; });
    if (sales.empty()) {
        note("   nothing approved to ship");
        return;
    }
    const int si = sales[s.target % sales.size()];
    // A reference, since the shipped quantities of this very document are raised at the end.
    Doc& d = m_model.docs[si];
    std::vector<int> open;
    for (int i = 0; i < int(d.lines.size()); ++i)
        if (m_model.openRest(si, i) > 1e-9)
            open.push_back(i);
    note("   of " + d.number.toStdString());
    if (open.empty()) {
        note("   nothing left to ship");
        return;
    }
    const std::string what = "出库 of " + d.number.toStdString();
    std::vector<std::pair<int, double>> taken;
    if (s.oneBox) {
        const int i = open[s.line % open.size()];
        taken.push_back({i, 1});
    } else {
        // With rests of 2 and 3 on two lines, the whole sale takes both in full, while one box
        // takes 1 from a single line.
        for (const int i : open)
            taken.push_back({i, m_model.openRest(si, i)});
    }
    // A line its sale's whole return holds never ships: that return books it.
    bool allowed = true;
    for (const auto& [i, q] : taken)
        allowed = allowed && !m_model.held(si, i);
    QString number, refusal;
    try {
        // The two ways refuse differently: staging a whole sale gives back a text, while the
        // basket reports through DbError. Both end up in refusal, so the clean-up and the check
        // below serve either.
        if (s.oneBox) {
            writeSpckBasketRow(0, readSaleLine(d.lines[taken.front().first].id), 1);
            number = copySpckBasketToEntry(docOpeningNumber(spckKind()), m_today, nullptr);
        } else {
            refusal = stageWholeSale(docOpeningNumber(spckKind()), m_today, d.number, &number);
        }
        if (refusal.isEmpty())
            saveSpck(number, docEntryFigures(spckKind(), number), {kWarehouse, d.partner, kHandler, m_today, {}}, true);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    // A refusal that came before an entry was numbered has nothing to discard.
    if (!refusal.isEmpty() && !number.isEmpty())
        docDiscardEntry(spckKind(), number);
    // Refused, the picker keeps its basket for another try; the clerk closes it and lets it go.
    if (!refusal.isEmpty())
        clearTempSpxf();
    if (refusedAsAllowed(what, allowed, refusal))
        return;
    // Reached when the shipment was saved; raising shipped earlier would make the model count
    // goods that a refusal kept in the shop.
    for (const auto& [i, q] : taken) {
        d.lines[i].shipped += q;
        note("   shipped g" + std::to_string(d.lines[i].goods) + " × " + money(q));
    }
}

// Sales that are still pending are offered too, unlike in ship, so a refusal can be the right
// answer. It is judged after the call: a refusal needs a text, and a failure is a dead end when a
// rest was open and no whole return stands.
void Counter::cancelRest(const Step& s)
{
    if (!m_model.outbound) {
        note("   (出库 is not kept apart in this sequence)");
        return;
    }
    const std::vector<int> sales = docsWhere([](const Doc& d) { return d.type == DocType::Sale || d.type == DocType::Ticket; });
    if (sales.empty()) {
        note("   nothing sold");
        return;
    }
    const int si = sales[s.target % sales.size()];
    const Doc src = m_model.docs[si];
    const std::string what = "取消出库 of " + src.number.toStdString();
    note("   of " + src.number.toStdString());
    // What the clerk sees still to ship, the lines a whole return holds left to that return.
    std::vector<int> open;
    bool wholeReturn = false;
    for (const Doc& r : m_model.docs)
        wholeReturn = wholeReturn || (r.source == si && r.exists && r.whole);
    for (int i = 0; i < int(src.lines.size()); ++i)
        if (m_model.openRest(si, i) > 1e-9 && !m_model.held(si, i))
            open.push_back(i);
    QString number;
    const DocOutcome o = cancelUnshipped(src.number, &number);
    if (o.result != DocResult::Done) {
        if (o.result == DocResult::Refused)
            refusedWithAText(what, o.message);
        // An approved sale with a rest no whole return holds has it cancelled.
        if (!open.empty() && !wholeReturn)
            noDeadEnd(what, true, o.message.isEmpty() ? QStringLiteral("(nothing cancelled)") : o.message);
        note("   not cancelled: " + o.message.toStdString());
        return;
    }
    // A cancelling that succeeds although the model sees nothing open is reported as well.
    if (open.empty())
        noDeadEnd(what, false, {});
    Doc d;
    d.type = DocType::Return;
    d.partner = src.partner;
    d.source = si;
    d.number = number;
    d.approved = true;
    d.cancelsRest = true;
    d.intent = Pay::Account;
    const std::vector<Row> rows = goodsRows(d);
    // Rows and rests are paired by position below, so their counts have to agree first; the
    // comparison of goods and quantity then catches a different order.
    if (rows.size() != open.size())
        throw Stuck(what + ": the return holds " + std::to_string(rows.size()) + " goods lines for " + std::to_string(open.size())
                    + " rests");
    for (size_t k = 0; k < open.size(); ++k) {
        const Line& sold = src.lines[open[k]];
        Line l;
        l.id = rows[k].id;
        l.goods = sold.goods;
        // Measured before the return joins the model, so it is the rest as it stood when the clerk
        // cancelled it.
        l.qty = m_model.openRest(si, open[k]);
        l.factor = sold.factor;
        copiedLineKeepsItsSourcesUnit(what + ": line " + std::to_string(l.id), l.base(), rows[k].base);
        l.soldUnit = l.unit = sold.unit;
        l.source = open[k];
        l.restTaken = l.qty;
        if (goodsIndex(rows[k].gSn) != l.goods || std::abs(rows[k].qty - l.qty) > 1e-6)
            throw Stuck(what + ": a return line is not the rest of its sale line");
        d.lines.push_back(l);
    }
    // The return's header carries its amounts negative and the model carries them positive: a
    // stored -40 becomes 40 due.
    d.paid = -cashOf(number);
    d.due = -value(QStringLiteral("select th_yfje from jxc_xsthd where gl_djh=?"), {number});
    note("   return " + number.toStdString() + ": lines " + money(d.linesTotal()) + ", credited " + money(d.due) + ", paid " + money(d.paid));
    m_model.docs.push_back(d);
}

}  // namespace laws
