#pragma once
#include <QStringList>
#include <stdexcept>
#include <string>

#include "tests/laws/clerk.h"

// The laws every step is checked against, each a short function named as the failure names it.
// They compare the books with the clerk's arithmetic of the model; where the model cannot decide a
// figure (a spread's cents, a share of a source's rounding) they bound it.

namespace laws {

// A law broken: its name, what the clerk's arithmetic gives, what the books hold.
struct Broken : std::runtime_error {
    Broken(const std::string& law, const std::string& what, double expected, double actual);
    std::string law;
};
// A harness step that could not be taken as the clerk takes it (not a law).
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a sequence owns: its goods (codes), its customer, the walk-in customer and its card.
struct Entities {
    QStringList goods, barcodes;
    QStringList boxBarcodes;  // the 中包装 barcodes of the goods that have one
    QString customer, walkIn, supplier, card;
    QStringList cards, members;  // the sequence's card and a second, their card numbers and member codes
    QString gift;                // a goods redeemed for points
    QString level;               // the level the clerk gave the sequence's card, which follows no points
    QStringList warehouses;  // the trade documents' warehouse first, then the second
    // A second customer and supplier, so the per-partner laws weigh each partner's own documents.
    QString otherCustomer, otherSupplier;
    QStringList giftItems;  // two items of the till's gift stock (jxc_zpxx), not goods
};

// The supplier as the model and the books name it beside the customers.
QString supplierKey(const Entities& e);
QString supplierKeyOf(const QString& supplier);
// Every partner the sequence's documents name: the customers, the walk-in, the suppliers (by key).
QStringList partnerKeys(const Entities& e);

Books readBooks(const Entities& e);
// Each batch's stock of the sequence's goods into `b` (perBatch, the lowest row).
void readBatches(const Entities& e, Books& b);
void stockPerBatchByTheClerk(const Model& m, const Entities& e, const Books& opening, const Books& now);

// Every law over the whole model, after a step: on the books as they stand, or as `now` read them.
void checkLaws(const Model& m, const Entities& e, const Books& opening);
void checkLaws(const Model& m, const Entities& e, const Books& opening, const Books& now);

// The laws a single step checks on its way.
void noDeadEnd(const std::string& step, bool allowed, const QString& refusal);
void refusedWithAText(const std::string& step, const QString& refusal);
void approvalPaysWhatTheClerkSet(const std::string& doc, double lo, double hi, double actual);
// A ticket the member's card paid, approved again unchanged after 取消审核: the card pays the same.
void cardPaysWhatItPaid(const std::string& doc, double before, double now);
// A sale approved whole books its lines less what its till took off, to the clerk's cent.
void bookedAtTheClerksCent(const std::string& doc, double exact, double booked);
void dialogShowsWhatWasPaid(const std::string& doc, double lo, double hi, double shown);
// A return the clerk raised on purpose whose lines (`asked`) come to no more than what its source
// took less what its other returns gave back (`left`) is approved: room is room, whoever took the rest.
void raisedReturnApprovedWithinItsSource(const std::string& doc, double asked, double left, bool approved);
// A return of a source's goods asks and pays its refund in the source's payment decimals (`unit`).
void refundInThePaymentDecimals(const std::string& doc, double unit, double refund);
void lineDeletionRemovesThatLine(const std::string& doc, int goodsLinesBefore, bool exists, int goodsLinesAfter, bool othersKept);
// At 交班: the cash entries (入款 less 出款) the slip counts in the till's drawer.
void drawerHoldsItsEntries(double expected, double onTheSlip);
// A second till started beside a running one: the running till's open sale keeps the boxes the
// clerk scanned, and the newcomer's screen opens on none of them.
void openSaleStaysWithItsTill(const std::string& what, double scanned, double stillOpen, double onTheNewcomer);
// A line copied from a source line in a 中包装 (a return's of its sale or receipt, a sale's or
// receipt's of its order): the base units the books count for it are its boxes at that unit's factor.
void copiedLineKeepsItsSourcesUnit(const std::string& line, double expected, double booked);
// At 交班: the slip's sales less returns are the tickets the till took in the shift, within those
// sold in the second the shift began.
void shiftSlipHoldsItsTickets(double took, double onTheSlip, double sameSecond);
// A till started again asks what the lines its killed session left come to (cut to the payment
// decimals); a member's ticket so paid is the member's visit; a killed return leaves no line.
void restartedTillAsksItsLines(double expected, double asked);
void restartedTicketCreditsTheCard(double expectedVisits, double visits);
void noReturnLineLeftWithoutItsDocument(double lines);
// What a printed 交班小票 counted is listed on no other slip and named by the 入款/出款 list as the
// drawer of the till that printed it.
void printedEntryListedOnce(double listedBefore, double listedAfter);
void entryNamesTheDrawerThatCountedIt(const QString& expected, const QString& listed);
// At 交班: 应出款额 against the cash the till took since its shift began, entries included.
void drawerHoldsWhatChangedHands(double expected, double onTheSlip);
// A return line's figures as stored: its total (th_zje), what the refund's spread added to it
// (th_ftje), its net (th_je) and its tax (th_taxje).
struct ReturnLineState {
    double total = 0, spread = 0, net = 0, tax = 0;
};
ReturnLineState stateOfTheLine(const QString& table, qint64 id);
// A return line whose tax rate the clerk typed: the clerk's part of its total is its quantity at the
// price with tax, and (no spread on it) its net and tax split that total at the rate.
void returnLineAtItsTaxedPrice(const std::string& line, double total, double net, const ReturnLineState& stored);
// Two back offices of one login: a station's entry, and the sale saved from it, hold the lines that
// station wrote (their count; -1: other lines among them) at what its clerk typed.
void entryHoldsItsStationsLines(const std::string& what, int written, double typed, int lines, double total);
// A year-end takes its year's documents out of the books: headers left of one.
void settledDocumentLeavesTheBooks(const std::string& doc, double headers);
// The ledger rows dated in the settled year (cash journal, partner ledger, stock ledger), each by
// its id: its amount and running balance.
std::map<std::string, double> carriedRows(int year);
// The upgrade states a pending return the earlier version stated by this version's rule: its
// header's refund as its lines state it, and at most its goods lines (plus a unit).
void upgradeStatesTheReturnByItsLines(const std::string& doc, double lines, double unit, double refund, double stated);
void reversalRestores(const std::string& doc, const std::map<std::string, double>& before, const std::map<std::string, double>& after);

// The per-document figures the reversal law compares: its cash, its partner ledger, its goods
// moved, its member figures and its statistics rows.
std::map<std::string, double> documentFigures(const Doc& d, const Entities& e);

// The sequence's card, per step: points, spend, visits and level by the clerk's arithmetic.
void memberCardByTheClerk(const Model& m, const Entities& e, const Books& opening, const Books& now);

// The cash journal per account and each of the sequence's partners' ledger, row by row: each
// running balance is the one before plus its row, in the order their windows list them.
void runningBalancesRowByRow(const Entities& e, const Books& now);

// The statistics windows' own routines at the end of a sequence (销售统计 and 业务员销售统计 per goods,
// 进销存统计, 营业分析): each sale side nets over a source and its returns, the movement summary meets
// the stock the stock laws see. The business analysis is read beyond what the day held at the opening.
struct StatisticsOpening {
    double sold = 0, returned = 0;
    // 库存成本 of this month over every warehouse: purchases (quantity, amount) and sales.
    double boughtQty = 0, boughtAmount = 0, soldQty = 0, soldAmount = 0;
    // Per warehouse of the sequence: its month row's stock and value (as its stock rows held them
    // where the month had no row yet, which the first posting makes from them), and its stock rows'.
    std::array<double, kWarehouses> monthQty{}, monthValue{}, rowsQty{}, rowsValue{};
};
StatisticsOpening readStatisticsOpening(const QStringList& warehouses);
// 库存成本 of this month: each warehouse's month-end stock is the stock its rows hold, at the cost
// the program holds for each goods; the month's purchases and sales grow by the sequence's documents.
// `madeRows`: the back office's start made the month's rows, so each warehouse has one.
void stockCostMonthByTheClerk(const Model& m, const Entities& e, const StatisticsOpening& before, bool madeRows);
void statisticsThroughTheirWindows(const Model& m, const Entities& e, const Books& opening, const StatisticsOpening& before);

}  // namespace laws
