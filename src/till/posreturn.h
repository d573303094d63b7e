#pragma once
#include <QString>
#include <QVariantList>

// The till's customer return: lines of a paid till ticket copied under a new "XT" number into
// jxc_xsthsp (each carrying its sale gl_djh2 and sale line id2, and the till session's mark in
// pos_mark, which every routine here binds as `mark`), lowered or removed by the cashier,
// then posted in one transaction as a negative ticket, an approved sales return, the member's
// reversal and the stock and money postings. A sale line can be returned only as far as what was
// sold less what every return of it took back, the back office's too (core/ledger/salereturns.h).

// The paid ticket the return is about.
struct PosReturnSale {
    QString djh;
    QString xsrq, hyBh;            // shown
    QString hySn, khSn, ckSn, uSn;  // booked with the return
    bool found() const { return !djh.isEmpty(); }
};

// A fresh return number; the till's lines left under it from before are dropped.
QString newReturnNumber(int mark);

// The paid ticket of that number; held sales and unknown numbers give an empty sale.
PosReturnSale findReturnSale(const QString& typed);

// Why the sale has nothing left to return (its goods all came back, at the till or through the
// back office, naming the return that took them when one names the sale); empty while something is left.
QString nothingLeftToReturn(const QString& saleDjh);

// Copies the sale's lines that still have something to return, each at what is left, under the
// return number (which moves on when a posted return, another till or the back office holds it).
// Returns how many lines.
int copyReturnLines(QString& returnNo, const PosReturnSale& sale, int mark);

// Sets a return line's quantity: a whole number above 0 and within what the line may return.
// Returns the refusal, or the empty text when done.
QString changeReturnQuantity(int lineId, const QString& typed, int mark);

void deleteReturnLine(int lineId, int mark);
// Drops the till's own unposted lines under the number; the back office's and other tills' stay.
void dropReturnLines(const QString& returnNo, int mark);

// The refund proposed for the lines: their total rounded up to the payment decimals, never more
// than what is left of what the ticket took (saleRefundLeft), and all of that when the lines take
// everything left of the ticket.
QString proposedRefund(const QString& returnNo, int mark);
// The typed refund as a number, refused when it is no number, below 0 or above the proposal.
QString checkRefund(const QString& typed, const QString& proposed, double* refund);

struct PosReturnResult {
    QString djh;           // the number posted; empty when nothing was
    QString refusal;       // why nothing was posted
    double shortfall = 0;  // stored value the member's reversal could not take back
};

// Posts the till's return lines under the number as one transaction, the bound of every line
// tested again inside it; the lines are brought to the refund (setReturnYhsp).
PosReturnResult postPosReturn(const QString& returnNo, const PosReturnSale& sale, const QString& refundText, int mark);

// The return lines of the number, cashier and till (Q_Posth), filtered by goods code, name, mnemonic or
// model: g_sn, g_name, dw_name, gg_name, th_dj, th_zhje, th_sl, th_zje, color_name, t_ph, t_scrq,
// t_yxq, t_mjph, id.
QString returnLinesSql(const QString& returnNo, const QString& filter, QVariantList& params, int mark);
