#include <cmath>
#include <string>

#include "core/db/dcomm.h"
#include "tests/laws/laws.h"

namespace laws {

namespace {

void near(const std::string& what, double expected, double actual, double tolerance)
{
    if (std::abs(expected - actual) > tolerance + 1e-9)
        throw Broken("memberCardByTheClerk", what, expected, actual);
}

void within(const std::string& what, double lo, double hi, double actual, double tolerance)
{
    if (actual < lo - tolerance - 1e-9)
        throw Broken("memberCardByTheClerk", what + " (at least)", lo, actual);
    if (actual > hi + tolerance + 1e-9)
        throw Broken("memberCardByTheClerk", what + " (at most)", hi, actual);
}

}  // namespace

// The fixture's point rule: a point a whole yuan the ticket took, stored value included, no
// birthday, no double points, no offer. A ticket of less than a yuan books nothing, not even the
// visit. Each member ticket with no approved return counts whole; one with returns lies between
// nothing and what it took (memberCard weighs it once every goods came back). The level was set by
// hand and does not follow the points. Every card the sequence's tickets showed is weighed by its
// own tickets alone, so a ticket credited to the wrong card breaks both.
void memberCardByTheClerk(const Model& m, const Entities& e, const Books& opening, const Books& now)
{
    for (int c = 0; c < 2 && c < e.cards.size(); ++c) {
        // The member desk redeems gifts on the sequence's card.
        double pointsLo = c == 0 ? -m.pointsRedeemed() : 0, pointsHi = pointsLo, spendLo = 0, spendHi = 0, visitsLo = 0, visitsHi = 0;
        for (int s = 0; s < int(m.docs.size()); ++s) {
            const Doc& d = m.docs[s];
            if (!d.member || d.type != DocType::Ticket || d.card != c)
                continue;
            const double took = d.tillTook;
            const double earned = std::trunc(took + 1e-9);
            const bool books = earned >= 1;
            // Taken back in the back office, a ticket gives its points, spend and visit back and
            // stays an ordinary sale there: approved again it earns the card nothing.
            if (!d.tillKnows)
                continue;
            if (m.returnsOf(s, false) == 0) {
                if (d.exists && d.approved && books) {
                    pointsLo += earned;
                    pointsHi += earned;
                    spendLo += took;
                    spendHi += took;
                    visitsLo += 1;
                    visitsHi += 1;
                }
                continue;
            }
            if (books) {
                pointsHi += earned;
                spendHi += std::max(took, d.due);
                visitsHi += 1;
            }
        }
        const std::string card = "card " + e.cards[c].toStdString() + ": ";
        within(card + "points against the opening", pointsLo, pointsHi, now.points[c] - opening.points[c], 1e-6);
        within(card + "spend (消费金额) against the opening", spendLo, spendHi, now.spend[c] - opening.spend[c], 0.005);
        within(card + "visits (次数) against the opening", visitsLo, visitsHi, now.visits[c] - opening.visits[c], 1e-6);
        const QString level = getSqlValue(QStringLiteral("select hl_sn from jxc_hyxx where hy_bh=?"), {e.cards[c]});
        if (level != e.level)
            throw Broken("memberCardByTheClerk", card + "level (等级) " + level.toStdString() + " where the clerk set " + e.level.toStdString(),
                         e.level.toDouble(), level.toDouble());
    }
}

}  // namespace laws
