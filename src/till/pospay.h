#pragma once
#include <QString>
#include <QStringList>

// Payment and posting of a till sale.

// gl_fdmc of the ledger rows the till's tickets and returns book, which its reports pick.
inline const QString kTillLedgerMark = QStringLiteral("99");

// The amount due: the total cut (never rounded) to `decimals` places after the point; "0" cuts
// to the whole number; a total without a point stays whole.
QString cutDue(const QString& total, const QString& decimals);
// A refund: the total rounded up to `decimals` places ("0": a fraction makes the next whole
// number), so the customer never gets back less than the lines are worth.
QString roundRefundUp(double total, const QString& decimals);

// The till's own copy of ticket or return `djh` (jxc_posxssp), its goods lines as the receipt shows
// them, comes to `total`, what changed hands at the counter: a cut, a rounding or a cashier's
// lowering is one 优惠商品 line beside them. The till's reports read the copy alone.
void stateTillCopy(const QString& djh, double total);

// Why the operator may not give that rounding-off, or the empty text.
QString checkRoundingOff(double amount);

// Tender kinds as the ticket stores them.
enum PosTender { kTenderCash = 1, kTenderCard = 2, kTenderBank = 3, kTenderVoucher = 4, kTenderSplit = 5 };

// What the payment window hands to the posting.
struct PosPayment {
    QString djh;     // sale number on the screen
    int mark = 0;    // the till session's mark its lines carry (PosSale::mark)
    QString ckSn;    // warehouse
    QString uSn;     // salesperson; "-1" (the all item) counts as none
    QString hyBh;    // card number of the member shown; empty without one
    double due = 0;  // amount due before rounding-off
    double ml = 0;   // rounding-off
    int zffs = kTenderCash;
    // Amount tendered of a single tender, or the parts of a split.
    double amount = 0;
    double xj = 0, yhk = 0, djq = 0, czk = 0;
    double zlje = 0;  // change
    QString note;
    // The stock questions the cashier said yes to (negative stock allowed).
    QStringList answered;
};

struct PosPostResult {
    bool posted = false;
    QString djh;      // number the sale was booked under (another till may have taken the shown one)
    QString refusal;  // why nothing was written
    // The refusal is a stock question: paying again with it answered goes ahead.
    bool question = false;
};

// Books the open sale as one transaction: completes the lines, writes the ticket and its lines,
// books the member, writes the approved retail sale, balances the rounding-off on the lines and
// posts stock, ledgers and the cash journal. A failure rolls everything back and keeps the sale
// open. A stored-value payment is checked against the balance inside the transaction, and so are
// the batches under the posting lock (checkTkcsl): short, it is refused, or asked where negative
// stock is allowed and the question is not in `answered`.
PosPostResult postPosSale(const PosPayment& payment);
