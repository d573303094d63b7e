#pragma once
#include <QString>

// The stored-value card part of a member's sale (pos_czk) and whether the till posted it as its
// ticket (ls_dhbz 1); a sale without a member paid nothing by card.
struct TicketCard {
    bool till = false;
    QString member;
    double paid = 0;
};
TicketCard ticketCard(const QString& djh);

// Moves the member's stored value by `amount` (negative: the card pays), refusing with
// ApprovalRefusal when the balance would fall below zero; money given back is never refused.
void moveCard(const TicketCard& card, double amount);
