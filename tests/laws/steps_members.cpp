/*
 * Plays one step at the member desk against the program's own rules: stored value put in, taken
 * out or moved between two cards, and points redeemed for a gift or given back. For stored value,
 * each case works out from the opening balance and the model whether the rules should agree, and
 * leaves the model alone when they refuse. Transfers and redeemed lines are kept in lists, from
 * which later steps choose what to undo.
 */
#include "members/dhzprules.h"
#include "members/hygl_zzrules.h"
#include "members/memberrules.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- The member desk ----

void Counter::desk(const Step& s)
{
    const double amount = s.percent;
    switch (s.desk) {
    case MemberMode::TopUp:
    case MemberMode::TakeOut: {
        // A take-out is a top-up with its sign turned, so one balance formula serves both: with 50
        // on the card, taking out 60 leaves -10 and has to be refused.
        const double signedAmount = s.desk == MemberMode::TopUp ? amount : -amount;
        // Stored value never goes below nothing: a take-out beyond the balance is refused.
        const bool allowed = m_opening.stored[0] + m_model.stored[0] - m_model.cardPaid() + signedAmount >= -1e-9;
        const TopUpResult r = topUpMember(m_e.members[0], signedAmount, signedAmount, {Tender::Cash, signedAmount});
        if (refusedAsAllowed("top-up of " + money(signedAmount), allowed, r.message))
            return;
        m_model.stored[0] += signedAmount;
        m_model.deskCash += signedAmount;
        note("   card " + m_e.cards[0].toStdString() + " " + money(signedAmount));
        return;
    }
    case MemberMode::Transfer: {
        const double balance = m_opening.stored[0] + m_model.stored[0] - m_model.cardPaid();
        const TransferResult r = transferStoredValue(m_e.members[0], m_e.cards[1], amount);
        if (refusedAsAllowed("transfer of " + money(amount), balance >= amount - 1e-9, r.message))
            return;
        m_model.stored[0] -= amount;
        m_model.stored[1] += amount;
        // A transfer is entered twice, in stored for the balance and in transferred for the part
        // that moved between the cards; a top-up changes stored but not transferred.
        m_model.transferred[0] -= amount;
        m_model.transferred[1] += amount;
        m_model.moves.push_back(amount);
        note("   " + money(amount) + " to card " + m_e.cards[1].toStdString());
        return;
    }
    case MemberMode::TransferBack: {
        // The clerk undoes a transfer by moving its amount back; with none to undo, an amount in
        // yuan and fen, which the second card holds only from transfers.
        const bool undo = !m_model.moves.empty();
        const int which = undo ? s.target % int(m_model.moves.size()) : -1;
        const double back = undo ? m_model.moves[which] : s.percent + (s.line * 17 % 100) / 100.0;
        const double balance = m_opening.stored[1] + m_model.stored[1];
        const TransferResult r = transferStoredValue(m_e.members[1], m_e.cards[0], back);
        if (refusedAsAllowed("moving " + money(back) + " back", balance >= back - 1e-9, r.message))
            return;
        m_model.stored[1] -= back;
        m_model.stored[0] += back;
        m_model.transferred[1] -= back;
        m_model.transferred[0] += back;
        // The move is forgotten after the rules accepted it, so a refused undo stays in the list
        // for a later step.
        if (undo)
            m_model.moves.erase(m_model.moves.begin() + which);
        note("   " + money(back) + " back to card " + m_e.cards[0].toStdString());
        return;
    }
    case MemberMode::Redeem: {
        const double qty = s.line % 3 + 1, points = qty * 10;
        const int mark = stationMark();
        const GiftCustomer member{false, m_e.cards[0]};
        QString djh = redemptionOpeningNumber(mark);
        for (int i = 0; i < int(qty); ++i) {
            const GiftOutcome o = addGiftLine(djh, member, m_e.gift, kWarehouse, mark);
            // With 18 of the 20 gifts out, the condition holds for the first two pieces and fails
            // for the third.
            noDeadEnd("a gift line", 20 - m_model.giftsOut() >= i + 1, o.message);
            djh = o.djh;
        }
        // The points the card holds now: tickets may have raised them, never the desk's figures.
        const double held = value(QStringLiteral("select coalesce(hy_jf,0) from jxc_hyxx where hy_bh=?"), {m_e.cards[0]});
        const GiftOutcome o = postRedemption(djh, member, kWarehouse, mark);
        noDeadEnd("redemption of " + money(points) + " points", held >= points - 1e-9, o.message);
        if (!o.ok()) {
            refusedWithAText("redemption", o.message);
            // The gift lines were written before the posting was tried, so a refusal has to
            // discard them.
            discardGiftLines(djh, mark);
            note("   refused: " + o.message.toStdString());
            return;
        }
        Model::Redeemed r;
        r.line = qint64(value(QStringLiteral("select max(id) from jxc_dhzp where gl_djh=?"), {o.djh}));
        r.qty = qty;
        r.points = points;
        m_model.redeemed.push_back(r);
        note("   " + o.djh.toStdString() + ": " + money(qty) + " of the gift for " + money(points) + " points");
        return;
    }
    case MemberMode::Unredeem: {
        std::vector<int> open;
        for (int i = 0; i < int(m_model.redeemed.size()); ++i)
            if (!m_model.redeemed[i].back)
                open.push_back(i);
        if (open.empty()) {
            note("   no redeemed line");
            return;
        }
        // A reference, so that setting back marks the model's own entry; on a copy the line would
        // stay open and could be chosen again.
        Model::Redeemed& r = m_model.redeemed[open[s.target % open.size()]];
        const GiftOutcome o = reverseRedeemedLine(r.line);
        noDeadEnd("taking back a redeemed line", true, o.message);
        r.back = true;
        note("   line " + std::to_string(r.line) + " taken back: " + money(r.points) + " points back");
        return;
    }
    }
}

}  // namespace laws
