#pragma once
#include <QString>

// Member bookkeeping of a till ticket (jxc_posxsd): points hy_jf, total spent hy_zje, visits hy_cs,
// stored value hy_zhje and the level hl_sn follow each sale and return, and the ticket records the
// points (pos_bcjf), the member's points after it (pos_zjf) and the stored-value credit of the
// member's offer (pos_jfye). The till books with "XS" after a sale and the back office's sales
// query undoes a ticket with "unXS" before it deletes it; "XT" and "unXT" book a return ticket by its
// own amount alone, while a return of a ticket books as below.
//
// The ticket also records how much was booked (pos_hyjz), so a reversal takes back only that.
//
// A customer return naming a member's ticket, the till's or the back office's, books through
// bookReturnMember when it is posted and gives it back through unbookReturnMember when its
// approval is taken back; the return records what it took (th_hyjf, th_hyje, th_hycs, th_hyzhje).

// What the ticket booked for its member.
enum HyBooking {
    kHyUnmarked = 0,  // tickets of older versions: a reversal undoes the whole of the ticket
    kHyBooked = 1,    // points, total, visit, card payment and credit
    kHyCardOnly = 2,  // nothing earned points: only the card payment and the visit
    kHyNothing = 3,   // nothing at all, or reversed already
};

struct HyJfResult {
    enum class Status {
        Booked,         // done (a ticket that earns nothing is done too)
        UnknownTicket,  // no such ticket: nothing changed
        UnknownMember,  // no such member: nothing changed
        CardRefused,    // the card payment exceeds the stored value: nothing changed
    };
    Status status = Status::Booked;
    // Stored value a take-back could not take because the balance stopped at zero (the member
    // spent the credit meanwhile); the caller shows it.
    double shortfall = 0;
};

// Mode "XS", "XT", "unXS" or "unXT". One transaction, joining the caller's (the till's payment),
// so a refused card payment rolls the whole sale back when the caller throws. Throws DbError when
// a statement fails.
HyJfResult updateHyJf(const QString& ticket, const QString& member, const QString& mode);

// The member of the till ticket the return names (its lines' gl_djh2) gives back what the return's
// amount (-th_yfje) earns, as a till return books it, never more than the ticket booked less what
// the other approved returns of it took; the last return (the ticket's goods all returned, no other
// return of it pending) takes all that is left, the ticket's visit included: no other return takes
// a visit. Nothing for a return naming no member's ticket. In the posting's transaction, under the
// posting lock; throws DbError when a statement fails.
HyJfResult bookReturnMember(const QString& returnDjh);

// Gives the member back what the return recorded taking, and forgets it.
HyJfResult unbookReturnMember(const QString& returnDjh);
