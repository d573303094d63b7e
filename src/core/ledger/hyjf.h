#pragma once
#include <QString>

// Member bookkeeping of a till ticket (jxc_posxsd): points hy_jf, total spent hy_zje, visits hy_cs,
// stored value hy_zhje and the level hl_sn follow each sale and return, and the ticket records the
// points (pos_bcjf), the member's points after it (pos_zjf) and the stored-value credit of the
// member's offer (pos_jfye). The till books with "XS" after a sale and "XT" after a return; the
// back office's sales query undoes a ticket with "unXS" or "unXT" before it deletes it.
//
// The ticket also records how much was booked (pos_hyjz), so a reversal takes back only that.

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
