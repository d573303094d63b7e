/*
 * Writes a step out as readable text and answers questions about the model's documents: what has
 * been returned, shipped, still owed or left of a batch. The answers are summed afresh from the
 * stored lists at each call, so a change to a document shows at once and no running total can
 * drift. Documents point to one another by index into docs, and a line's source is an index into
 * the lines of the document it came from, so entries must not be removed or reordered. The batch
 * questions rest on the simpler ones: pickBatch and batchShort use batchLeft and owedOfBatch,
 * which go through batchOf, physical and openRest.
 */
#include "tests/laws/clerk.h"

#include <cmath>

namespace laws {

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// kind without a name. Count is the end marker, not a step, and falls through to the question
// mark.
const char* stepName(StepKind k)
{
    switch (k) {
    case StepKind::Ticket: return "ticket";
    case StepKind::TillReturn: return "till return";
    case StepKind::Sale: return "sale";
    case StepKind::Approve: return "approve";
    case StepKind::Unapprove: return "取消审核";
    case StepKind::LineEdit: return "pending line";
    case StepKind::WholeReturn: return "整单退货";
    case StepKind::Receipt: return "receipt";
    case StepKind::PurchaseReturn: return "purchase return";
    case StepKind::Notice: return "销售退货通知单";
    case StepKind::Drawer: return "drawer";
    case StepKind::Stock: return "stock";
    case StepKind::Member: return "member desk";
    case StepKind::Plan: return "purchase plan";
    case StepKind::Tender: return "tender";
    case StepKind::Newcomer: return "second till";
    case StepKind::Restart: return "till restart";
    case StepKind::Ship: return "出库";
    case StepKind::CancelRest: return "取消出库";
    case StepKind::Collect: return "单据收款";
    case StepKind::Slip: return "slip";
    case StepKind::TwoOffices: return "two back offices";
    case StepKind::YearEnd: return "年终结算";
    case StepKind::Earlier: return "earlier rows";
    case StepKind::PurchaseOrder: return "采购订单";
    case StepKind::Handout: return "赠送赠品";
    case StepKind::OrderSale: return "销售订单出货";
    case StepKind::StockCost: return "库存成本";
    case StepKind::Chain: return "chain";
    case StepKind::Count: break;
    }
    return "?";
}

namespace {
const char* payName(Pay p) { return p == Pay::Whole ? "paid whole" : p == Pay::Part ? "paid in part" : "on account"; }
}  // namespace
const char* editName(Edit e)
{
    switch (e) {
    case Edit::QtyUp: return "quantity up";
    case Edit::QtyDown: return "quantity down";
    case Edit::Price: return "price";
    case Edit::Delete: return "delete";
    case Edit::Add: return "add";
    case Edit::Unchanged: return "written back unchanged";
    case Edit::Tax: return "tax rate";
    case Edit::Unit: return "unit changed to its 中包装";
    }
    return "?";
}
void showPicks(const std::vector<Pick>& picks, std::ostream& os)
{
    for (const Pick& p : picks) {
        os << " g" << p.goods << "×" << p.qty << (p.box ? "中包装" : "");
        // Cents below ten need the padding zero: 1205 gives 12 and 5, which without it would read
        // as 12.5.
        if (p.cents > 0)
            os << "@" << p.cents / 100 << "." << (p.cents % 100 < 10 ? "0" : "") << p.cents % 100;
        if (p.rate != 100)
            os << " at " << p.rate << "%";
    }
}

// The tax rate is drawn from the step's percent by its remainder, so no extra field is needed: 90
// leaves 2 and gives 17, 95 leaves 3 and gives 0. percent must not be negative, or the index would
// be too.
int taxRateOf(const Step& s)
{
    static const int rates[] = {13, 3, 17, 0};
    return rates[s.percent % 4];
}

// Describes a step in one line from the fields its kind uses. Several fields serve more than one
// purpose: percent may be a percentage, an amount of money, or a number whose remainder picks a
// variant. The arithmetic here therefore has to match the code that carries the step out, or the
// text would describe something else.
void show(const Step& s, std::ostream& os)
{
    os << stepName(s.kind);
    switch (s.kind) {
    case StepKind::Ticket:
        showPicks(s.picks, os);
        os << (s.member ? (s.card == 1 ? ", member of the second card" : ", member") : "") << (s.cut ? ", 抹零" : "");
        break;
    case StepKind::TillReturn:
        // Some of these phrases end in an open "to " and are completed by the conditions that
        // follow, so a new mode with a percentage needs a branch in both places.
        os << " of ticket #" << s.target << ": "
           << (s.till == TillMode::OneBox ? "one box at its proposal"
               : s.till == TillMode::OneBoxLowered ? "one box lowered to "
               : s.till == TillMode::OneBoxRaised  ? "one box, a payment unit above its proposal typed first"
               : s.till == TillMode::OneThenRest   ? (s.percent % 2 ? "one line whole at its proposal, then the rest" : "one box at its proposal, then the rest")
               : s.till == TillMode::WholeLine     ? "one line whole at its proposal"
               : s.till == TillMode::RestAfterRaise ? "the rest, after a box returned in the back office raised to "
               : s.till == TillMode::RestAfterLowered ? "the rest, after a box returned in the back office lowered to "
               : s.till == TillMode::RestBeforeRaiseApproved ? "the rest, while a box returned in the back office raised to "
                                                   : "the rest");
        // A lowered price is capped at 95 so that it stays below the original: percent 98 is shown
        // as 95, percent 60 as 60.
        if (s.till == TillMode::RestAfterRaise || s.till == TillMode::RestAfterLowered)
            os << (s.till == TillMode::RestAfterRaise ? raisedPercent(s) : std::min(s.percent, 95)) << "% and approved (line " << s.line
               << ")";
        if (s.till == TillMode::RestBeforeRaiseApproved)
            os << raisedPercent(s) << "% waits pending, then that return approved (line " << s.line << ")";
        if (s.till == TillMode::OneBoxLowered)
            os << s.percent << "% of the proposal";
        // The modes left out here have either printed their line already or, for the plain rest,
        // concern no single line.
        if (s.till != TillMode::Rest && s.till != TillMode::RestAfterRaise && s.till != TillMode::RestAfterLowered
            && s.till != TillMode::RestBeforeRaiseApproved)
            os << " (line " << s.line << ")";
        break;
    case StepKind::Notice:
        showPicks(s.picks, os);
        os << (s.toSupplier ? ", to the supplier" : "") << (s.second ? ", the second partner" : "");
        break;
    case StepKind::Sale:
    case StepKind::Receipt:
    case StepKind::Plan:
        if (s.order)
            os << " (销售订单)";
        showPicks(s.picks, os);
        os << ", " << payName(s.pay);
        // Percent and settlement mean something only for a part payment, so they are not shown for
        // the other two.
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        os << (s.second ? (s.kind == StepKind::Sale ? ", the second customer" : ", the second supplier") : "");
        break;
    case StepKind::Approve:
        os << " #" << s.target << (s.by == Approval::AsShown ? " by the dialog as shown" : s.by == Approval::All ? " by 审核全部" : " by the dialog, typed ");
        if (s.by == Approval::Typed)
            os << s.percent << "% " << (s.settle == 0 ? "按实付款结算" : "rest owed");
        break;
    case StepKind::Unapprove: os << " #" << s.target; break;
    case StepKind::Ship:
        os << " of #" << s.target << (s.oneBox ? ": one box" : ": the whole rest");
        if (s.oneBox)
            os << " (line " << s.line << ")";
        break;
    case StepKind::CancelRest: os << " of #" << s.target; break;
    case StepKind::Collect: os << " of #" << s.target << ": " << s.percent << "% of what is owed, " << (s.registered ? "approved" : "left pending")
                                  << (s.thenUnapprove ? ", then 取消审核 of the document" : ""); break;
    case StepKind::Drawer:
        switch (s.drawer) {
        case DrawerMode::TillOut: os << ": the till's 出款 " << s.percent; break;
        case DrawerMode::BackOffice: os << ": the back office's 出款 " << s.percent << " naming no till"; break;
        case DrawerMode::BackOfficeNamed: os << ": the back office's 出款 " << s.percent << " naming the till"; break;
        case DrawerMode::Held: os << ": the till held up past the stale time, the back office's 出款 " << s.percent << " meanwhile"; break;
        case DrawerMode::ClockBehind:
            os << ": the till's clock far behind the back office's, the back office's 出款 " << s.percent << " meanwhile";
            break;
        case DrawerMode::Handover: os << ": 交班"; break;
        case DrawerMode::SecondTill:
            os << ": a second till of the login at work, the till held up, the back office's 出款 " << s.percent
               << " meanwhile, the second's 交班, the till beating again";
            break;
        case DrawerMode::OtherStation: os << ": the cashier's second till runs, the back office's 出款 " << s.percent << " naming no till"; break;
        case DrawerMode::BeforeShift:
            // percent is both the amount and the choice of variant: 7 is odd, so 7 is paid out
            // naming no till, while 8 names it.
            os << ": 交班 and the till closed, the back office's 出款 " << s.percent << (s.percent % 2 ? " naming no till" : " naming the till")
               << ", then the next shift's 交班";
            break;
        }
        break;
    case StepKind::Tender:
        showPicks(s.picks, os);
        os << (s.member ? ", member" : "");
        switch (s.tender) {
        case TenderMode::Change: os << ": cash with " << s.percent << " over, given back as change"; break;
        case TenderMode::Bank: os << ": bank card"; break;
        case TenderMode::Card: os << ": the member's stored value, the rest in cash"; break;
        case TenderMode::Split: os << ": cash " << s.percent << "%, the rest by bank card"; break;
        case TenderMode::HoldPay: os << ": held, recalled and paid in cash"; break;
        case TenderMode::HoldDelete: os << ": held and deleted"; break;
        }
        break;
    case StepKind::Member:
        switch (s.desk) {
        case MemberMode::TopUp: os << ": top-up " << s.percent; break;
        case MemberMode::TakeOut: os << ": top-up of −" << s.percent; break;
        case MemberMode::Transfer: os << ": " << s.percent << " moved to the second card"; break;
        case MemberMode::Redeem: os << ": a gift ×" << s.line % 3 + 1 << " redeemed"; break;
        case MemberMode::Unredeem: os << ": redeemed line #" << s.target << " taken back"; break;
        case MemberMode::TransferBack: {
            // The cents of the fallback amount are derived from the line: 6 gives 102, remainder
            // 2, written as "02"; 3 gives 51.
            const int fen = s.line * 17 % 100;
            os << ": transfer #" << s.target << " moved back from the second card (none: " << s.percent << "." << (fen < 10 ? "0" : "") << fen << ")";
            break;
        }
        }
        break;
    case StepKind::Stock:
        switch (s.stock) {
        case StockMode::Loss: os << ": 报损 g" << s.line % 3 << "×" << s.percent % 5 + 1; break;
        case StockMode::Overflow: os << ": 报溢 g" << s.line % 3 << "×" << s.percent % 5 + 1; break;
        case StockMode::Transfer: os << ": transfer g" << s.line % 3 << "×" << s.percent % 5 + 1 << " from warehouse " << s.target % 2; break;
        case StockMode::Split: os << ": split of g" << s.line % 3 << "×" << s.percent % 5 + 1 << " into g" << (s.line + 1) % 3; break;
        case StockMode::Bundle: os << ": bundle of g" << (s.line + 1) % 3 << "×" << s.percent % 5 + 1 << " into g" << s.line % 3; break;
        // The difference runs from -2 to 2: percent 14 gives 2 above the book, percent 10 gives 2
        // below, percent 12 none.
        case StockMode::Count: os << ": stocktake of g" << s.line % 3 << " in warehouse " << s.target % 2 << ", counted " << s.percent % 5 - 2 << " off the book"; break;
        case StockMode::Toggle: os << ": stock document #" << s.target << " approved or taken back"; break;
        case StockMode::Drain: os << ": 报损 of g0's batch the till offers first, all but " << s.percent % 3 << ", approved"; break;
        }
        os << (s.approveNow ? ", approved on saving" : "");
        break;
    case StepKind::LineEdit:
        os << " #" << s.target << " line " << s.line << ": " << editName(s.edit);
        if (s.edit == Edit::Price)
            os << " to " << s.percent << "%";
        if (s.edit == Edit::Tax)
            os << " to " << taxRateOf(s) << "%" << (s.settle == 0 ? ", the price with tax typed back" : ", the price kept");
        if (s.edit == Edit::Add)
            showPicks(s.picks, os);
        break;
    case StepKind::WholeReturn:
    case StepKind::PurchaseReturn:
        os << " of #" << s.target << (s.dropLine ? (s.restatedBySave ? ", line deleted, its refund left to the save" : ", line deleted") : "") << (s.lowerQty ? ", quantity lowered" : "")
           << (s.lowerPrice ? ", price lowered to " : "");
        if (s.lowerPrice)
            os << s.percent << "%";
        if (s.raiseTo > 0)
            os << ", price raised to " << s.raiseTo << "%";
        // The line number is printed only when some change applies to a line; a plain whole return
        // has none to name.
        if (s.dropLine || s.lowerQty || s.lowerPrice || s.raiseTo > 0)
            os << " (line " << s.line << ")";
        os << (s.approveNow ? ", approved on saving" : "");
        break;
    case StepKind::Newcomer:
        showPicks(s.picks, os);
        os << " open at the till, a second till started on its cloned station file, ";
        switch (s.newcomer) {
        case NewcomerMode::Ahead30s: os << "its clock 30 s ahead"; break;
        case NewcomerMode::Ahead10min: os << "its clock 10 min ahead"; break;
        case NewcomerMode::Behind30s: os << "its clock 30 s behind"; break;
        case NewcomerMode::Behind10min: os << "its clock 10 min behind"; break;
        case NewcomerMode::Paused: os << "the till paused past the stale time"; break;
        }
        os << "; the till pays";
        break;
    case StepKind::Restart:
        switch (s.restart) {
        case RestartMode::Lines:
            os << ": killed with";
            showPicks(s.picks, os);
            os << (s.member ? " of a member" : "") << " open";
            break;
        case RestartMode::AfterTicket:
            os << ": killed after a ticket";
            showPicks(s.picks, os);
            break;
        case RestartMode::MidReturn: os << ": killed with a return of ticket #" << s.target << " copied (a ticket"; showPicks(s.picks, os); os << " first if none)"; break;
        }
        break;
    case StepKind::Slip: {
        // Indexed by the numeric value of slip, so the texts must stand in the order of its
        // enumerators, and a new enumerator needs its text at the same position.
        static const char* where[] = {"a till line's quantity", "期初建账's quantity", "期初建账's cost", "a top-up", "a sale line", "a receipt line",
                                      "a purchase order line", "a stock's average cost", "a finance entry's amount",
                                      "a new goods' price", "a stock document line's price",
                                      "a stocktake's count"};
        os << ": " << where[int(s.slip)] << " typed wrong (#" << s.percent << ")";
        break;
    }
    case StepKind::TwoOffices:
        os << ":";
        // stations is a bit mask with one bit per pick. The value 5, binary 101, gives the first
        // and third picks to B and the second to A.
        for (size_t i = 0; i < s.picks.size(); ++i) {
            const Pick& p = s.picks[i];
            os << " " << ((s.stations >> i) & 1 ? "B" : "A") << ":g" << p.goods << "×" << p.qty;
            if (p.cents > 0)
                os << "@" << p.cents / 100 << "." << (p.cents % 100 < 10 ? "0" : "") << p.cents % 100;
            if (p.rate != 100)
                os << " at " << p.rate << "%";
        }
        os << ", " << (s.pay == Pay::Whole ? "paid whole" : s.pay == Pay::Part ? "paid in part" : "on account");
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        os << (s.approveNow ? ", B saves first" : "");
        break;
    case StepKind::StockCost: os << " of this month"; break;
    case StepKind::YearEnd:
        os << " of last year, its sale";
        showPicks(s.picks, os);
        os << ", " << payName(s.pay);
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        os << ", its receipt " << (s.approveNow ? "approved" : "left pending") << ", a collection on the sale " << (s.registered ? "approved" : "left pending");
        break;
    case StepKind::Earlier:
        os << ": a sale";
        showPicks(s.picks, os);
        os << " approved, its whole return saved pending by the earlier version, line " << s.line << " at " << s.percent << "%, then the upgrade";
        break;
    case StepKind::PurchaseOrder:
        // With orderRest the step takes what is open on an existing order, so there are no picks
        // to list, only the order's number.
        if (s.orderRest)
            os << ": the open lines of order #" << s.target;
        else
            showPicks(s.picks, os);
        os << " into a receipt, line " << s.line << ": " << editName(s.edit);
        if (s.edit == Edit::Price)
            os << " to " << s.priceTo << "%";
        os << ", " << payName(s.pay);
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        os << (s.second && !s.orderRest ? ", the second supplier" : "");
        break;
    case StepKind::Handout:
        // The pieces are counted from 0 in the array but shown as item 1 and item 2; the second is
        // left out when none are given.
        os << " for ticket #" << s.target << ": item 1 ×" << s.pieces[0];
        if (s.pieces[1] > 0)
            os << ", item 2 ×" << s.pieces[1];
        os << (s.agreeShort ? ", going on where short" : ", stopping where short");
        break;
    case StepKind::OrderSale:
        if (s.orderRest)
            os << ": the open lines of order #" << s.target;
        else {
            os << ": an order";
            showPicks(s.picks, os);
            os << " approved,";
        }
        os << " into a sale, line " << s.line << ": " << editName(s.edit);
        if (s.edit == Edit::Price)
            os << " to " << s.priceTo << "%";
        os << ", " << payName(s.pay);
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        break;
    case StepKind::Chain: showChain(s, os); break;
    case StepKind::Count: break;
    }
}

// The signed change this document makes to goods g in a warehouse. A pending document counts as 0
// unless approvedOrNot asks what it would do, and a negative warehouse gives 0. A loss of 3 from
// warehouse 0 gives -3 there and 0 elsewhere.
double StockDoc::moves(int g, int warehouse, bool approvedOrNot) const
{
    if ((!approved && !approvedOrNot) || warehouse < 0)
        return 0;
    // For goods the document does not name both amounts are 0, so every mode below yields 0
    // without a separate check.
    const double own = g == goods ? qty : 0, theOther = g == other ? otherQty : 0;
    switch (mode) {
    case StockMode::Loss: return warehouse == from ? -own : 0;
    case StockMode::Overflow:
    // The quantity of a count is added as it stands, so a shortage has to be stored as a negative
    // number.
    case StockMode::Count: return warehouse == from ? own : 0;
    // Any warehouse other than the one goods leave is taken as the destination, which is right
    // only as long as there are two.
    case StockMode::Transfer: return warehouse == from ? -own : own;
    // Splitting 2 of the goods into 20 of the other gives -2 for the first and +20 for the second,
    // both in the same warehouse. A bundle has the signs reversed.
    case StockMode::Split: return warehouse == from ? theOther - own : 0;
    case StockMode::Bundle: return warehouse == from ? own - theOther : 0;
    case StockMode::Drain: return warehouse == from ? -own : 0;
    case StockMode::Toggle: break;
    }
    return 0;
}

// Finds the first approved receipt with a line that came from this order line, through cameFrom,
// which is keyed by line id. The document at except is passed over, so a receipt can ask whether
// another one took the line. Returns its index in docs, or -1.
int Model::receivedBy(qint64 orderLine, int except) const
{
    for (int i = 0; i < int(docs.size()); ++i)
        if (i != except && docs[i].type == DocType::Receipt && docs[i].exists && docs[i].approved)
            for (const Line& l : docs[i].lines)
                if (const auto f = cameFrom.find(l.id); f != cameFrom.end() && f->second == orderLine)
                    return i;
    return -1;
}

// The counterpart of receivedBy for sales orders, going through deliveredFrom and approved sales.
int Model::deliveredBy(qint64 orderLine, int except) const
{
    for (int i = 0; i < int(docs.size()); ++i)
        if (i != except && docs[i].type == DocType::Sale && docs[i].exists && docs[i].approved)
            for (const Line& l : docs[i].lines)
                if (const auto f = deliveredFrom.find(l.id); f != deliveredFrom.end() && f->second == orderLine)
                    return i;
    return -1;
}

// item is the 0-based position in pieces, and it is not checked here.
double Model::handedOut(int item) const
{
    double q = 0;
    for (const Handout& h : handouts)
        q += h.pieces[item];
    return q;
}

bool Model::handedOutFor(int ticket) const
{
    for (const Handout& h : handouts)
        if (h.ticket == ticket)
            return true;
    return false;
}

// Redemptions taken back stay in the list with back set, so they are skipped here rather than
// removed.
double Model::pointsRedeemed() const
{
    double p = 0;
    for (const Redeemed& r : redeemed)
        if (!r.back)
            p += r.points;
    return p;
}

// True as soon as one stocktake is approved, and false again if that approval is withdrawn, since
// it is worked out from the list.
bool Model::fenced() const
{
    for (const StockDoc& d : stockDocs)
        if (d.mode == StockMode::Count && d.approved)
            return true;
    return false;
}

// Sums the stored value used on documents of any type, as long as they exist and are approved;
// pending ones have not touched the card.
double Model::cardPaid() const
{
    double p = 0;
    for (const Doc& d : docs)
        if (d.exists && d.approved)
            p += d.storedPaid;
    return p;
}

double Model::giftsOut() const
{
    double q = 0;
    for (const Redeemed& r : redeemed)
        if (!r.back)
            q += r.qty;
    return q;
}

bool isReturn(DocType t) { return t == DocType::TillReturn || t == DocType::Return || t == DocType::PurchaseReturn; }
// A purchase return is both a return and goods going out, so the two tests overlap and neither is
// the opposite of the other.
bool goodsOut(DocType t) { return t == DocType::Ticket || t == DocType::Sale || t == DocType::PurchaseReturn; }

// Rounds to whole cents, halves away from zero. Going through millionths first absorbs the binary
// error: 1.005 is stored slightly low, but becomes 1005000, plus 5000 is 1010000, divided by 10000
// is 101, so 1.01.
double clerkCents(double amount)
{
    const qint64 micro = std::llround(amount * 1e6);
    // Integer division cuts towards zero, so the half must carry the sign of the amount: -1.005
    // becomes -1010000 and then -1.01.
    return double((micro + (micro < 0 ? -5000 : 5000)) / 10000) / 100;
}

// Gives back the raise recorded on a line and returns its amount. The entry is erased, so a second
// call for the same line returns 0 and cannot release it twice.
double Doc::releaseRaiseOn(int line)
{
    const auto on = raiseOn.find(line);
    if (on == raiseOn.end())
        return 0;
    // Copied out first, because erasing the entry invalidates the iterator.
    const double amount = on->second;
    // Held at 0 so that a rounding remainder cannot leave a negative total.
    raiseTaken = std::max(0.0, raiseTaken - amount);
    raiseOn.erase(on);
    return amount;
}

// The plain sum, not rounded to cents; comparisons with stored money need clerkCents or a
// tolerance.
double Doc::linesTotal() const
{
    double t = 0;
    for (const Line& l : lines)
        t += l.qty * l.unit;
    return t;
}

// line is the index of a line in the source document, not in this one. Several lines here may go
// back to the same one, so they are added up.
double Doc::qtyOf(int line) const
{
    double q = 0;
    for (const Line& l : lines)
        if (l.source == line)
            q += l.qty;
    return q;
}

// The quantity that returns of document source hold of one of its lines. With 2 on an approved
// return and 1 on a pending one it is 2, or 3 when pendingToo is set.
double Model::returned(int source, int line, bool pendingToo) const
{
    double q = 0;
    for (const Doc& d : docs)
        if (d.source == source && d.exists && (d.approved || pendingToo))
            q += d.qtyOf(line);
    return q;
}

// The net amount by which the other returns of a sale, pending ones included, go above the sold
// prices. Lowered prices offset raised ones: 2 pieces at 12 sold for 10 give -4, one at 9 gives
// +1, so the result is 3.
double Model::raisedOnOthers(int source, int except) const
{
    double off = 0;
    for (int i = 0; i < int(docs.size()); ++i)
        if (i != except && docs[i].source == source && docs[i].exists)
            for (const Line& l : docs[i].lines)
                off += l.qty * (l.soldUnit - l.unit);
    // off is negative when the raises prevail. If the lowered prices outweigh them, the result is
    // 0 and not a negative raise.
    return std::max(0.0, -off);
}

// Counts approved returns only, so a pending one does not complete a sale. The small tolerance
// keeps sums of fractional quantities from missing equality, and a document without lines counts
// as fully returned.
bool Model::allBack(int source) const
{
    const Doc& s = docs[source];
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (returned(source, int(i)) < s.lines[i].qty - 1e-9)
            return false;
    return true;
}

// What an approved sale still has to ship of a line, in the line's own unit. Of 10 sold with 4
// shipped, an approved return that took 2 from the unshipped rest leaves 4.
double Model::openRest(int sale, int line) const
{
    const Doc& s = docs[sale];
    // Other document types, pending ones and the mode without separate shipping owe nothing, so
    // callers can ask about any document without checking its type.
    if (!outbound || (s.type != DocType::Sale && s.type != DocType::Ticket) || !s.approved)
        return 0;
    double rest = s.lines[line].qty - s.lines[line].shipped;
    for (const Doc& d : docs)
        if (d.source == sale && d.exists && d.approved)
            for (const Line& l : d.lines)
                if (l.source == line)
                    rest -= l.restTaken;
    return rest;
}

// Approval is not asked for: a whole return that is still pending holds the line as well.
bool Model::held(int sale, int line) const
{
    for (const Doc& d : docs)
        if (d.source == sale && d.exists && d.whole)
            for (const Line& l : d.lines)
                if (l.source == line)
                    return true;
    return false;
}

// The quantity that really passes through the warehouse, in base units. With separate shipping a
// sale counts just what was shipped, and a return leaves out what never went out: 5 boxes of 10
// returned, 2 of them from the unshipped rest, bring back 30.
double Model::physical(const Doc& d, const Line& l) const
{
    if (!outbound)
        return l.base();
    if (d.type == DocType::Sale || d.type == DocType::Ticket)
        return l.shipped * l.factor;
    // A return without a source sale has no unshipped rest to draw on, so it falls through to its
    // full quantity.
    if (d.type == DocType::Return && d.source >= 0)
        return (l.qty - l.restTaken) * l.factor;
    return l.base();
}

// Counts documents, not quantities, so a return of a single piece weighs as much as a whole one.
int Model::returnsOf(int source, bool pendingToo) const
{
    int n = 0;
    for (const Doc& d : docs)
        if (d.source == source && d.exists && (d.approved || pendingToo))
            ++n;
    return n;
}

}  // namespace laws

namespace laws {

// The batch a line gets when none was recorded: among the opening batches of warehouse 0, the
// earliest scrq for the till and the earliest yxq otherwise. Received batches are ignored, and so
// is the quantity left. On equal dates the first in the list stays, as the comparison is strict.
std::optional<OpeningBatch> Model::pickedBatch(int goods, bool till) const
{
    std::optional<OpeningBatch> best;
    for (const OpeningBatch& b : batches)
        if (b.goods == goods && b.warehouse == 0 && !b.received && (!best || (till ? b.scrq < best->scrq : b.yxq < best->yxq)))
            best = b;
    return best;
}

// Works out a line's batch by climbing from a return to the line it came from until one has a
// batch recorded. If the first line of that chain has none and belongs to a ticket, sale or order,
// pickedBatch decides. An empty result means the batch is unknown, so callers must not take it for
// a shortage.
std::optional<QString> Model::batchOf(const Doc& d, const Line& l) const
{
    const Doc* doc = &d;
    const Line* line = &l;
    // The limit ends the climb even if documents should refer to each other in a circle.
    for (int depth = 0; depth < 8; ++depth) {
        if (!line->batch.isEmpty())
            return line->batch;
        if (line->source < 0)
            break;
        if (doc->source < 0 || doc->source >= int(docs.size()))
            return std::nullopt;
        const Doc& s = docs[doc->source];
        // If the source line is out of range or holds other goods, its batch says nothing about
        // this line, so the search gives up instead of guessing.
        if (line->source >= int(s.lines.size()) || s.lines[line->source].goods != line->goods)
            return std::nullopt;
        doc = &s;
        line = &s.lines[line->source];
    }
    if (line->source < 0 && (doc->type == DocType::Ticket || doc->type == DocType::Sale || doc->type == DocType::Order))
        if (const std::optional<OpeningBatch> b = pickedBatch(line->goods, line->tillPick))
            return b->ph;
    return std::nullopt;
}

// The stock of one batch in a warehouse: opening quantity, then approved documents, then stock
// documents. An opening of 20, a ticket of 3, a return of 1 and a loss of 2 leave 16.
double Model::batchLeft(int goods, int warehouse, const QString& ph) const
{
    double left = 0;
    for (const OpeningBatch& b : batches)
        if (b.goods == goods && b.warehouse == warehouse && b.ph == ph)
            left += b.qty;
    // Documents carry no warehouse of their own and are counted against warehouse 0. Orders are
    // skipped because they move no goods.
    if (warehouse == 0)
        for (const Doc& d : docs)
            if (d.exists && d.approved && d.type != DocType::Order)
                for (const Line& l : d.lines)
                    if (l.goods == goods && batchOf(d, l) == std::optional<QString>(ph))
                        left += (goodsOut(d.type) ? -1 : 1) * physical(d, l);
    // No test for approval is needed, since moves() gives 0 for a pending document.
    for (const StockDoc& s : stockDocs)
        if (s.batch == ph)
            left += s.moves(goods, warehouse);
    return left;
}

// What approved sales still have to ship of a batch, in base units: an open rest of 2 boxes of 10
// counts as 20. except leaves out one document, so that it does not compete with itself.
double Model::owedOfBatch(int goods, const QString& ph, int except) const
{
    double owed = 0;
    for (int i = 0; i < int(docs.size()); ++i)
        if (i != except)
            for (int k = 0; k < int(docs[i].lines.size()); ++k)
                if (docs[i].lines[k].goods == goods && batchOf(docs[i], docs[i].lines[k]) == std::optional<QString>(ph))
                    owed += openRest(i, k) * docs[i].lines[k].factor;
    return owed;
}

// Tells whether approving a pending document, or taking back an approved one, would need more of
// some batch than is free in warehouse 0.
bool Model::batchShort(int doc) const
{
    const Doc& d = docs[doc];
    // Pending it takes what goods out its lines hold; approved, taken back, what goods in brought.
    if (goodsOut(d.type) == d.approved || d.type == DocType::Order)
        return false;
    // Summed per batch before comparing, since lines can share one: 3 and 4 each fit into 5 left,
    // but together they do not. Lines whose batch is unknown are left out.
    std::map<std::pair<int, QString>, double> wanted;
    for (const Line& l : d.lines)
        if (const std::optional<QString> b = batchOf(d, l))
            wanted[{l.goods, *b}] += d.approved ? physical(d, l) : l.base();
    for (const auto& [key, q] : wanted) {
        // What other sales still owe is deducted first, so goods already promised do not count as
        // free.
        if (batchLeft(key.first, 0, key.second) - owedOfBatch(key.first, key.second, doc) < q - 1e-9)
            return true;
    }
    return false;
}

// Foresees which batch the program will offer now, from the current stock, unlike pickedBatch,
// which ignores quantities. If the older batch has 2 free and the next 5, a till scan of 3 goes to
// the next one, while the back office, ordering by expiry, accepts any remainder. Returns nothing
// when no batch qualifies or when the order cannot be foreseen.
std::optional<QString> Model::pickBatch(int goods, bool till, const std::map<QString, double>& held, double need) const
{
    const OpeningBatch* best = nullptr;
    bool tied = false;
    for (const OpeningBatch& b : batches) {
        if (b.goods != goods || b.warehouse != 0)
            continue;
        const auto h = held.find(b.ph);
        // held is what the open till sale already has of each batch, which the documents do not
        // show yet; it is ignored for the back office.
        double free = batchLeft(goods, 0, b.ph) - (till && h != held.end() ? h->second : 0);
        // The till sets aside what approved sales still owe their 出库 of the batch, as their payment does.
        if (till)
            free -= owedOfBatch(goods, b.ph);
        // The till offers a batch holding what is scanned beyond what its sale holds of it; the back office any in stock.
        if (till ? free < need - 1e-9 : free <= 1e-9)
            continue;
        const QString& key = till ? b.scrq : b.yxq;
        const QString* bestKey = best ? (till ? &best->scrq : &best->yxq) : nullptr;
        // A strictly earlier date also clears the tie, because a tie among later dates no longer
        // matters.
        if (!best || key < *bestKey) {
            best = &b;
            tied = false;
        } else if (key == *bestKey && (!till || (best->received && b.received))) {
            // The till's rows of a production date come in the order they were made; the back office keeps no order among an expiry's.
            tied = true;
        }
    }
    // With a tie either batch may come up, so no answer is given rather than one that might be
    // wrong.
    if (!best || tied)
        return std::nullopt;
    return best->ph;
}

}  // namespace laws
