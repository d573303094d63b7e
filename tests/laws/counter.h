#pragma once
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/laws/clerk.h"
#include "till/pospay.h"
#include "till/possale.h"
#include "till/posshift.h"
#include "tests/laws/laws.h"

struct DocKind;
struct PosSale;

// The counter: runs a drawn sequence's steps through the rule routines the windows' buttons call,
// keeps the clerk's arithmetic in the model and checks the laws after every step.

namespace laws {

class Counter {
public:
    // `serial` makes the sequence's codes its own; `tillMark` is the till session the tickets use.
    Counter(const Sequence& seq, int serial, int tillMark);
    // Runs every step; throws Broken at the first law broken, Stuck where a step could not be taken.
    void run();
    // The steps as they went, for the failure text.
    std::string story() const;
    int stepsRun() const { return m_steps; }
    // The back office's own clock watching the till's beats (milliseconds): the drawer steps move it.
    static qint64& watchMs();

private:
    void tender(const Step& s);
    // The till's open sale as the clerk scans the step's goods (with its member), and the lines
    // the screen then shows, as the model's ticket.
    PosSale scanSale(const Step& s);
    Doc saleOnScreen(const PosSale& sale, bool member);
    // What the sale's lines so far hold of each batch per goods, as the till weighs the next scan.
    std::map<int, std::map<QString, double>> heldOnScreen(const PosSale& sale);
    // The payment window's figures for the open sale: its number, mark, member and what it is due.
    PosPayment paymentOf(const PosSale& sale) const;
    // Pays the open sale and keeps the ticket in the model at what it received.
    void bookTicket(Doc d, const PosPayment& p, double received);
    // `whileOpen` runs with the ticket's lines scanned, before the till takes the payment.
    void ticket(const Step& s, const std::function<void(const PosSale&)>& whileOpen = {});
    void tillReturn(const Step& s);
    void sale(const Step& s);
    void approve(const Step& s);
    void unapprove(const Step& s);
    void lineEdit(const Step& s);
    void wholeReturn(const Step& s);
    void receipt(const Step& s);
    void plan(const Step& s);
    void purchaseReturn(const Step& s);
    void notice(const Step& s);
    void drawer(const Step& s);
    void stock(const Step& s);
    void split(const Step& s, StockDoc d);
    double freeOfBatch(int goods, int warehouse) const;
    void desk(const Step& s);
    void newcomer(const Step& s);
    void restart(const Step& s);
    // At 交班: the slip's sales and returns against the tickets the till wrote in the shift.
    void slipHoldsTheShiftsTickets(const Model& m, const PosShiftStart& shift, const PosHandover& h);
    void ship(const Step& s);
    void cancelRest(const Step& s);
    void collect(const Step& s);
    void slip(const Step& s);
    void twoOffices(const Step& s);
    void yearEnd(const Step& s);
    void earlier(const Step& s);
    void purchaseOrder(const Step& s);
    void handout(const Step& s);
    void orderSale(const Step& s);
    void stockCost(const Step& s);
    void chain(const Step& s);

    // The documents a step may act on, by type and state.
    std::vector<int> docsWhere(const std::function<bool(const Doc&)>& ok) const;
    const DocKind& kindOf(const Doc& d) const;
    int goodsIndex(const QString& gSn) const;
    void note(const std::string& text);
    // Whether the step's routine refused, where the model allows it or not (noDeadEnd); a refusal
    // has a text, which the story notes.
    bool refusedAsAllowed(const std::string& what, bool allowed, const QString& refusal);
    // Reads the goods lines of the document back into the model's line ids (by position).
    struct Row {
        qint64 id = 0, id2 = 0;
        QString gSn;
        double qty = 0, total = 0;  // in the line's unit, and its money
        double base = 0;            // its base units as the books count them
    };
    std::vector<Row> goodsRows(const Doc& d) const;
    void takeReturnLines(Doc& d, const Doc& src, qint64 lowered, double loweredUnit, double shownUnit, const std::string& what);

    // The till's machine beats (its count up by `beats`) and stamps its row by its own clock,
    // `offset` seconds from the database's.
    void tillBeats(int offset, int beats);

    // The factor of the unit each till line was scanned in, by its row.
    std::map<qint64, double> m_scanned;
    Sequence m_seq;
    PosShiftStart m_shift;
    Entities m_e;
    Model m_model;
    Books m_opening;
    StatisticsOpening m_statsOpening;
    int m_mark = 0, m_steps = 0;
    QString m_today;
};

}  // namespace laws
