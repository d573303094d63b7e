#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

// Rules of the open sale at the till: finding goods and batches, adding and changing lines,
// pricing them for the member of the sale. The lines are rows of jxc_lsxssp under the sale number
// and the cashier (adminName) with the till session's mark in id2 (tilllines.h): the back office and
// other tills, under the same login too, may keep lines under the same number.

// The open sale as the sale screen holds it and the payment takes it; its lines are the till's open
// rows of jxc_lsxssp under the number, the cashier and the mark.
struct PosSale {
    QString djh;            // sale number
    int mark = 0;           // the till session's mark (drawTillMark)
    QString ckSn;           // warehouse
    QString hyBh;           // card number of the member shown; empty without one
    QString hlZk;           // that member's level rate as text
    QString uSn;            // salesperson; "-1" (the all item) counts as none
    QString total;          // what the lines come to, as the database sums it (posTotal)
    QString memberBalance;  // the member's stored value; empty without a card that holds one
};

// A goods with one of its batches, as the lookup found it.
struct PosGoods {
    QString gSn, gName, dwname, sptm, ggName, colorName, sccs;
    double sj = 0, lsj = 0, tSl = 0;
    QString tPh, tScrq, tYxq, tMjph;
};

// The lookup of the code box: an exact barcode or code, then (extra units on) a unit barcode or an
// extra barcode, then a text search over code, name, mnemonic and barcode. The exact kinds give
// the batch to sell first (earliest production date; rows that tie all come back), the text
// search every batch with stock. Empty: nothing found.
std::vector<PosGoods> findPosGoods(const PosSale& sale, const QString& key);

// Is the batch past its expiry month? A batch that expires this month is not.
bool isExpired(const PosGoods& goods);

// Appends the goods as a line of quantity 1, priced for the member. When a saved sale, a ticket or
// lines the till did not write carry the sale number, the sale moves to a new number first
// (sale.djh changes); the test and the insert hold the number lock.
void addPosLine(PosSale& sale, const PosGoods& goods);

// The condition that picks the open sale's lines in jxc_lsxssp, binding the number, the cashier
// and the mark in that order; `alias` qualifies the columns ("a.").
QString posLinesWhere(const QString& alias = {});
QVariantList posLinesOf(const PosSale& sale);

// The open lines a till session of this station and cashier left unposted (killed, its machine
// off; the station's mark is held by one running till at a time) become the session `mark`'s: the
// newest number's are the sale the screen opens on again, with the member card they were priced
// for (a card gone since leaves them at the shelf's prices), and those of any older number go, as
// do the return lines such a session copied and never posted, each number noted in the log.
struct PosMember;
struct PosLeftSale;
PosLeftSale posTakeLeftLines(int mark);

// The number a till's sale screen opens with: the next of today past every saved sale, ticket and
// anybody's lines, so no other till's open sale is joined.
QString posOpeningNumber();

// A saved sale, a ticket, the numbering scratch table or lines the till did not write (another
// cashier's, another till's, the back office's) carry the number.
bool isPosNumberTaken(const PosSale& sale);
// The sale's number, or a new one that the till's own open lines move to when it is taken. Holds
// the number lock in the caller's transaction, or in one of its own.
QString ownPosNumber(const PosSale& sale);

// Changes a line to unit price p, rate d and quantity q. When the line's batch cannot cover the
// quantity, the rest goes to the goods' other batches by earliest expiry as new lines at the same
// price. Returns the refusal to show, or the empty text when done: a price or quantity that is no
// number, at or below 0 or beyond the figures' limit, a rate outside 0..1, or an amount beyond it.
QString changePosLine(const PosSale& sale, int lineId, double p, double d, double q);

// Panel values out of range: a rate above 1 or below 0 becomes 1, a quantity below 0 becomes 1.
double normaliseRate(double d);
double normaliseQuantity(double q);

// The member chosen in the member dialog.
struct PosMember {
    QString refusal;  // empty when chosen or removed
    bool removed = false;
    QString hyBh, hyName, hlName, hlZk, hyJf, hyZhje;
};

// Finds the member by card, telephone or mobile with the card password, refuses disabled and
// expired cards, and reprices the sale's lines; an empty card removes the member.
PosMember choosePosMember(const PosSale& sale, const QString& card, const QString& password);
// Reprices the sale's lines with the level rate (empty: no member), the goods' own rate where that
// is 1, and resets the base-unit prices to the goods' sale price.
void repricePosLines(const PosSale& sale, const QString& hlZk);

// Total of the sale's lines rounded to 2 decimals as the database gives it; empty without lines.
QString posTotal(const PosSale& sale);
// Number of the sale's lines.
int posLineCount(const PosSale& sale);

// The sale a killed session of the till left (posTakeLeftLines): its number, empty when none, and
// the member its lines are priced for, hyBh empty without one.
struct PosLeftSale {
    QString djh;
    PosMember member;
};

// The member of a card as the sale screen shows it; hyBh empty when no card has the number.
PosMember posSaleMember(const QString& card);
