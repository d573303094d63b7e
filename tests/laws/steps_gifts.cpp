#include "till/zszprules.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- The till's gift handout (赠送赠品) ----

void Counter::handout(const Step& s)
{
    const std::vector<int> tickets = docsWhere([](const Doc& d) { return d.type == DocType::Ticket; });
    if (tickets.empty()) {
        note("   no ticket");
        return;
    }
    const int ti = tickets[s.target % tickets.size()];
    const Doc& t = m_model.docs[ti];
    const std::string what = "赠送赠品 for " + t.number.toStdString();
    note("   for " + t.number.toStdString());
    // The till finds a ticket it still keeps, once, while some of its goods have not come back
    // (a pending return holds what it names as well).
    bool allBack = true;
    for (int i = 0; i < int(t.lines.size()); ++i)
        if (m_model.returned(ti, i, true) < t.lines[i].qty - 1e-9)
            allBack = false;
    const bool allowed = t.tillKnows && !m_model.handedOutFor(ti) && !allBack;
    const HandoutSaleLookup found = findHandoutSale(t.number);
    if (refusedAsAllowed(what, allowed, found.refusal))
        return;
    // Each item scanned once, its pieces typed; an item at no stock asks before its line.
    QString number = newHandoutNumber(m_mark);
    QSet<QString> takenShort;
    Model::Handout h{ti, {}};
    for (int i = 0; i < 2; ++i) {
        if (s.pieces[i] <= 0)
            continue;
        const GiftItem g = findGiftItem(m_e.giftItems[i]);
        if (!g.found())
            throw Stuck("the handout finds no gift item " + m_e.giftItems[i].toStdString());
        const double stock = 5 - m_model.handedOut(i);
        if (std::abs(stock - g.stock) > 1e-6)
            throw Broken("handoutShowsItsItemsStock", what + ": the stock shown of item " + g.sn.toStdString(), stock, g.stock);
        if (stock <= 5e-7) {
            if (!s.agreeShort) {
                note("   item " + g.sn.toStdString() + " at no stock: not taken");
                continue;
            }
            takenShort.insert(g.sn);
        }
        number = addHandoutLine(number, g.sn, m_mark);
        const qint64 id = value(QStringLiteral("select max(id) from jxc_zszp where gl_djh=? and pos_mark=?"), {number, m_mark});
        if (s.pieces[i] != 1)
            noDeadEnd(what + ": the pieces typed", true, changeHandoutQuantity(id, QString::number(s.pieces[i]), m_mark));
        h.pieces[i] = s.pieces[i];
    }
    if (h.pieces[0] + h.pieces[1] < 0.5) {
        dropHandoutLines(number, m_mark);
        note("   nothing to hand out");
        return;
    }
    // Saving asks where an item's stock does not cover its pieces and the cashier did not take it short already.
    bool asks = false;
    for (int i = 0; i < 2; ++i)
        if (h.pieces[i] > 0 && !takenShort.contains(m_e.giftItems[i]) && h.pieces[i] > 5 - m_model.handedOut(i) + 1e-9)
            asks = true;
    bool asked = false;
    QString saved, refusal;
    const bool done = settleRule(
        [&](const QStringList& agreed) { return saveHandout(number, m_mark, handoutFigures(number, m_mark), t.number, takenShort, agreed, &saved); },
        [&](const QString&) {
            asked = true;
            return s.agreeShort;
        },
        [&](const QString& text) { refusal = text; });
    if (asked != asks)
        throw Broken("handoutAsksWhereShort", what + ": asked before the stock goes below nothing", asks ? 1 : 0, asked ? 1 : 0);
    if (!done) {
        dropHandoutLines(number, m_mark);
        if (!(asks && !s.agreeShort))
            noDeadEnd(what + ": saving", true, refusal.isEmpty() ? QStringLiteral("(refused without a text)") : refusal);
        note("   the cashier stops: nothing handed out");
        return;
    }
    note("   " + saved.toStdString() + ": " + QString::number(h.pieces[0]).toStdString() + " + " + QString::number(h.pieces[1]).toStdString()
         + " pieces");
    m_model.handouts.push_back(h);
}

}  // namespace laws
