/*
 * Rings up a sale, pays it in the way the step's tender names, and may first hold it and then
 * recall or delete it. scanSale fills the screen, saleOnScreen reads it into a Doc, the switch
 * divides the payment and bookTicket posts it. The Doc is read after the recall because the sale
 * then goes by its held number and its lines' unit factors have been entered again in m_scanned.
 */
#include "members/memberrules.h"
#include "till/posheld.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- The till's tenders and held sales ----

void Counter::tender(const Step& s)
{
    Step scan = s;
    // Paying by card draws on a member's stored value, so the sale is scanned with a member even
    // if the step names none.
    scan.member = s.member || s.tender == TenderMode::Card;
    PosSale sale = scanSale(scan);
    if (s.tender == TenderMode::HoldPay || s.tender == TenderMode::HoldDelete) {
        // The clerk knows the recalled lines by their order on the screen: each in the unit it was scanned in.
        const auto screenLines = [&] {
            std::vector<qint64> ids;
            QSqlQuery& q = openSelect(QStringLiteral("select id from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" order by id"),
                                      posLinesOf(sale));
            while (q.next())
                ids.push_back(q.value(0).toLongLong());
            q.finish();
            return ids;
        };
        std::vector<double> factors;
        // Read before the hold, while the line ids are still those in m_scanned. A line not found
        // there counts in base units, factor 1.
        for (const qint64 id : screenLines())
            factors.push_back(m_scanned.count(id) ? m_scanned[id] : 1.0);
        const PosHoldResult held = holdPosSale({sale.djh, kWarehouse, kHandler, sale.hyBh, m_mark});
        noDeadEnd("holding the sale", true, held.refusal);
        if (value(QStringLiteral("select count(*) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale)) != 0)
            throw Broken("heldSaleLeavesTheScreen", "open lines of the till after 挂单", 0, 1);
        if (s.tender == TenderMode::HoldDelete) {
            noDeadEnd("deleting the held sale " + held.djh.toStdString(), true, deleteHeldSale(held.djh));
            note("   held as " + held.djh.toStdString() + " and deleted");
            return;
        }
        const PosRecallResult back = recallHeldSale(held.djh, m_mark);
        noDeadEnd("recalling the held sale " + held.djh.toStdString(), true, back.refusal);
        sale.djh = held.djh;
        const std::vector<qint64> recalled = screenLines();
        // The sizes must agree before factors are handed back by position, or the loop could read
        // past the end.
        if (recalled.size() != factors.size())
            throw Broken("heldSaleComesBackWhole", "lines of the recalled sale " + held.djh.toStdString(), double(factors.size()), double(recalled.size()));
        for (size_t i = 0; i < recalled.size(); ++i)
            m_scanned[recalled[i]] = factors[i];
        note("   held as " + held.djh.toStdString() + " and recalled");
    }
    Doc d = saleOnScreen(sale, scan.member);
    PosPayment p = paymentOf(sale);
    const double net = cents(p.due);
    switch (s.tender) {
    case TenderMode::Change:
        // The customer hands over more; the drawer keeps what is due.
        p.amount = net + s.percent;
        p.zlje = s.percent;
        break;
    case TenderMode::Bank:
        p.zffs = kTenderBank;
        p.amount = net;
        break;
    case TenderMode::Card: {
        double balance = m_opening.stored[0] + m_model.stored[0] - m_model.cardPaid();
        if (balance < 1) {
            const TopUpResult r = topUpMember(m_e.members[0], 50, 50, {Tender::Cash, 50});
            noDeadEnd("a top-up before paying by card", true, r.message);
            // The top-up is booked in the model by hand: its cash goes to the desk, not to the
            // till's drawer.
            m_model.stored[0] += 50;
            m_model.deskCash += 50;
            balance += 50;
        }
        p.zffs = kTenderSplit;
        // With 30 on the card and 45.50 due, the card pays 30 and cash 15.50; with 80 on it, cash
        // pays nothing.
        p.czk = cents(std::min(balance, net));
        p.xj = cents(net - p.czk);
        // The card pays its part out of the stored value, which came into the cash journal when it
        // was topped up; the ticket receives the whole.
        break;
    }
    case TenderMode::Split:
        p.zffs = kTenderSplit;
        p.xj = cents(net * s.percent / 100);
        // The bank part is the remainder, so both add up to net: 10.01 at 33 percent gives 3.30
        // and 6.71.
        p.yhk = cents(net - p.xj);
        break;
    case TenderMode::HoldPay:
    case TenderMode::HoldDelete: p.amount = net; break;
    }
    d.storedPaid = p.czk;
    // Passes net, not p.amount, so change handed back never counts as received.
    bookTicket(d, p, net);
}

}  // namespace laws
