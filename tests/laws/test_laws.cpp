/*
 * Plays random and fixed sequences of clerk steps against the program and turns a broken law into
 * a test failure. Generation runs from genSequence through genStep to genPick, and the finished
 * Sequence goes to a Counter, whose run reports trouble by throwing. runSequences catches the
 * exception, hands its text to RapidCheck so the sequence can be shrunk, and then reports the
 * result to GoogleTest. The rows of shrunkSequences are replayed as they stand by their own test
 * and also serve named runs as starting points for new sequences. Both paths rely on the
 * ClerkSequences fixture: SetUp stores a prepared database once, and startAfresh has to come
 * before a Counter is built, as a sequence expects untouched books.
 */
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <QDate>
#include <QSet>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/stationhold.h"
#include "core/doc/tilllines.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/sqldialect_runtime.h"
#include "purchase/thtzdrules.h"
#include "tests/laws/counter.h"
#include "tests/support/testdb.h"

// Ordinary clerk work drawn at random: tickets and their returns at the till, sales, returns and
// their approvals and reversals in the back office, checked after every step against laws that
// follow from what changed hands. Each sequence starts on a fresh copy of the prepared database and
// owns its goods, customer and card; the laws look at what changed since the sequence began.
//
// PHARVEL_LAW_SEQUENCES=n runs n sequences from seed PHARVEL_LAW_SEED (default: today's) on;
// without it a fixed list of seeds and today's run. PHARVEL_LAW_SKIP names step kinds to leave out
// ("till return,整单退货"), PHARVEL_LAW_SHRINK=0 reports a failure unshrunk, PHARVEL_LAW_STOP=1 stops at
// the first failing sequence.

namespace laws {

// RapidCheck prints a counterexample through a showValue it finds by argument-dependent lookup, so
// these two overloads have to stay in the namespace of Step and Sequence. Moved into the unnamed
// namespace below, they would no longer be found and a report would lose its readable steps.
void showValue(const Step& s, std::ostream& os) { show(s, os); }
// The settings come first because the same steps can pass under one setting and break under
// another: decimals, the way a cut is spread, and whether selling and shipping are apart. A reader
// needs the three together with the steps to write the sequence down as a row of shrunkSequences.
void showValue(const Sequence& q, std::ostream& os)
{
    os << "POS端结账小数位数 " << q.decimals << ", " << (q.spread ? "平摊法" : "差额商品") << (q.outbound ? ", 销售与出库分开" : "") << ", "
       << q.steps.size() << " steps:\n";
    // Steps are numbered from 1 for the reader, so the step at index 0 prints as "1.".
    for (size_t i = 0; i < q.steps.size(); ++i) {
        os << "  " << i + 1 << ". ";
        show(q.steps[i], os);
        os << "\n";
    }
}

}  // namespace laws

namespace {

using namespace laws;

// The clerk's steps, each drawing its own arguments.
rc::Gen<Pick> genPick(bool typedPrice)
{
    // The star draws a value inside gen::exec, and RapidCheck records these draws so it can shrink
    // them one by one. typedPrice separates back-office lines, where the clerk may type a price or
    // a discount, from till lines, which keep the price and rate a Pick starts with.
    return rc::gen::exec([typedPrice] {
        Pick p;
        // inRange leaves out its upper end, here and in the draws below, so this gives goods 0, 1
        // or 2.
        p.goods = *rc::gen::inRange(0, 3);
        // At the till now and then seven boxes: a line's part then ends in a third of a cent or less.
        p.qty = typedPrice ? *rc::gen::inRange(1, 4) : *rc::gen::element(1, 2, 3, 1, 2, 3, 7);
        // One typed line in three gets its own price, 5.00 to 19.99. The test of typedPrice stands
        // first, so a till line does not spend a draw here.
        if (typedPrice && *rc::gen::inRange(0, 3) == 0)
            p.cents = *rc::gen::inRange(500, 2000);
        // A discount the clerk gives on a sale line: its total then often ends in half a cent.
        if (typedPrice && *rc::gen::inRange(0, 2) == 0)
            p.rate = *rc::gen::element(50, 85, 90, 95);
        return p;
    });
}

// Now and then a goods that has a 中包装 scanned by its barcode, a line of boxes.
void drawBoxes(std::vector<Pick>& picks)
{
    // A barcode of a 中包装 exists only for goods below kBoxedGoods, so the goods is tested before
    // the draw; of those lines about one in four becomes a line of boxes. The draw needs a
    // surrounding gen::exec, so this may be called only from inside a generator. An empty list is
    // left as it is.
    for (Pick& p : picks)
        p.box = p.goods < kBoxedGoods && *rc::gen::inRange(0, 4) == 0;
}

// Draws one step in two stages: first the kind, by weight, then only the fields that kind uses, so
// other fields keep the defaults of Step. StepKind::Earlier is missing from the weights on
// purpose, since genSequence puts it in front of a sequence itself. A new kind has to be added to
// the weights here, and to the switch if it takes arguments of its own, or random runs will not
// reach it properly.
rc::Gen<Step> genStep(const QSet<int>& skipped, bool outbound)
{
    // The number is a share and not a percentage. The entries of this list add up to 68, so
    // LineEdit with 6 comes up in about 9 of 100 steps and YearEnd with 1 in about 1.5. Raising
    // one weight therefore makes the other kinds rarer.
    std::vector<std::pair<std::size_t, StepKind>> weights = {
        {4, StepKind::Ticket},    {4, StepKind::TillReturn}, {3, StepKind::Sale},       {5, StepKind::Approve},
        {4, StepKind::Unapprove}, {6, StepKind::LineEdit},   {3, StepKind::WholeReturn}, {2, StepKind::Receipt},
        {2, StepKind::PurchaseReturn}, {1, StepKind::Notice}, {3, StepKind::Drawer}, {3, StepKind::Stock}, {3, StepKind::Member},
        {2, StepKind::Plan}, {2, StepKind::PurchaseOrder}, {2, StepKind::Handout}, {2, StepKind::OrderSale}, {3, StepKind::Tender}, {1, StepKind::Newcomer}, {2, StepKind::Restart}, {2, StepKind::Collect}, {1, StepKind::Slip},
        {2, StepKind::TwoOffices}, {1, StepKind::YearEnd}, {1, StepKind::StockCost}, {4, StepKind::Chain},
    };
    // 出库 and 取消出库 exist only where selling and shipping are kept apart.
    if (outbound) {
        // The two shipping kinds raise the sum of the weights from 68 to 74, so with 出库 the other
        // kinds come up slightly less often.
        weights.push_back({3, StepKind::Ship});
        weights.push_back({3, StepKind::CancelRest});
    }
    // A kind is repeated as often as its weight says, so an even draw of an index below gives the
    // weighted choice. Skipped kinds are left out here, which spreads their share over the rest in
    // proportion. At least one kind has to remain, because the draw picks from this list.
    std::vector<StepKind> kinds;
    for (const auto& [w, k] : weights)
        if (!skipped.contains(int(k)))
            for (std::size_t i = 0; i < w; ++i)
                kinds.push_back(k);
    // The list is captured by value because the generator runs after genStep has returned, when
    // the local vector is gone.
    return rc::gen::exec([kinds, outbound] {
        Step s;
        s.kind = kinds[*rc::gen::inRange<std::size_t>(0, kinds.size())];
        // target and line are drawn before the switch and without knowing how many documents or
        // lines exist at that moment, as the books are only built when the sequence is played.
        // They are plain choices, 0 to 7 and 0 to 3, which the step has to map onto what it finds.
        // This also keeps a step meaningful when shrinking removes the steps before it.
        s.target = *rc::gen::inRange(0, 8);
        s.line = *rc::gen::inRange(0, 4);
        switch (s.kind) {
        case StepKind::Ticket:
            // The inner star fixes the length first, 1 to 3 lines, and the container then draws
            // that many picks. Without a given length the container would take it from the current
            // size, which is 100 here, and tickets would grow far longer than a clerk's.
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 4), genPick(false));
            drawBoxes(s.picks);
            s.member = *rc::gen::inRange(0, 2) == 1;
            // The cut is drawn apart from the member, so a member's ticket may be cut as well: one
            // ticket in three is cut, one in two is a member's.
            s.cut = *rc::gen::inRange(0, 3) == 0;
            // Now and then the second card, so each card's figures follow its own tickets.
            s.card = s.member && *rc::gen::inRange(0, 3) == 0 ? 1 : 0;
            break;
        case StepKind::TillReturn:
            // Repeating a value in element raises its chance, here and in the lists below.
            // OneThenRest stands twice among nine entries and so takes two returns in nine, the
            // other modes one in nine.
            s.till = *rc::gen::element(TillMode::OneBox, TillMode::OneBoxLowered, TillMode::Rest, TillMode::OneBoxRaised, TillMode::OneThenRest,
                                       TillMode::OneThenRest, TillMode::RestAfterRaise, TillMode::RestAfterLowered,
                                       TillMode::RestBeforeRaiseApproved);
            // From 30 to 95, so a price lowered to this percentage stays below the one it started
            // from.
            s.percent = *rc::gen::inRange(30, 96);
            break;
        case StepKind::Drawer:
            // BeforeShift fills two of the ten places and comes up in a fifth of the drawer steps.
            s.drawer = *rc::gen::element(DrawerMode::TillOut, DrawerMode::BackOffice, DrawerMode::BackOfficeNamed, DrawerMode::Held,
                                         DrawerMode::ClockBehind, DrawerMode::Handover, DrawerMode::SecondTill,
                                         DrawerMode::OtherStation, DrawerMode::BeforeShift, DrawerMode::BeforeShift);
            // In a drawer step percent carries an amount of money, not a share: drawerStep stores
            // its amount in the same field, and a row with 6 tells of a drawer at -6.00. The range
            // starts at 1 so that some money moves.
            s.percent = *rc::gen::inRange(1, 100);
            break;
        case StepKind::Tender:
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 4), genPick(false));
            s.member = *rc::gen::inRange(0, 2) == 1;
            // The way of paying is drawn apart from the member flag, so Card may be drawn on a
            // ticket whose member flag is off. The step has to cope with that pairing, and the
            // rows built by tenderOf leave the flag alone too.
            s.tender = *rc::gen::element(TenderMode::Change, TenderMode::Bank, TenderMode::Card, TenderMode::Split, TenderMode::HoldPay,
                                         TenderMode::HoldDelete);
            drawBoxes(s.picks);
            s.percent = *rc::gen::inRange(1, 100);
            break;
        case StepKind::Member:
            // Redeem stands twice, which gives Unredeem something to take back more often;
            // Unredeem itself is one draw in seven.
            s.desk = *rc::gen::element(MemberMode::TopUp, MemberMode::TakeOut, MemberMode::Transfer, MemberMode::Redeem, MemberMode::Redeem,
                                       MemberMode::Unredeem, MemberMode::TransferBack);
            s.percent = *rc::gen::inRange(1, 100);
            break;
        case StepKind::Stock:
            // Three of the twelve places are Drain and two each are Transfer and Toggle. Draining
            // a batch is what sets up a shortage for later steps, and Toggle needs an earlier
            // stock document to act on, so both would seldom meet their conditions at an even
            // share.
            s.stock = *rc::gen::element(StockMode::Loss, StockMode::Overflow, StockMode::Transfer, StockMode::Transfer, StockMode::Count, StockMode::Split, StockMode::Bundle, StockMode::Toggle,
                                        StockMode::Toggle, StockMode::Drain, StockMode::Drain, StockMode::Drain);
            // For stock steps percent holds the quantity less one, as stockStepOf writes it, so a
            // 0 is a valid draw and stands for a single box. The shared line field picks the
            // goods.
            s.percent = *rc::gen::inRange(0, 100);
            s.approveNow = *rc::gen::inRange(0, 2) == 1;
            break;
        case StepKind::Newcomer:
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 3), genPick(false));
            // The clock offsets and the pause are separate modes rather than drawn figures, so a
            // failure names exactly which condition was met. The picks are till picks, without a
            // typed price.
            s.newcomer = *rc::gen::element(NewcomerMode::Ahead30s, NewcomerMode::Ahead10min, NewcomerMode::Behind30s,
                                           NewcomerMode::Behind10min, NewcomerMode::Paused);
            break;
        case StepKind::Slip:
            s.slip = *rc::gen::element(SlipMode::TillQuantity, SlipMode::OpeningQuantity, SlipMode::OpeningCost, SlipMode::TopUp,
                                       SlipMode::SaleLine, SlipMode::ReceiptLine, SlipMode::OrderLine, SlipMode::AverageCost,
                                       SlipMode::FinanceAmount, SlipMode::GoodsPrice, SlipMode::StockLinePrice,
                                       SlipMode::StocktakeCount);
            // Here percent is neither a share nor an amount but chooses among up to three places
            // of the same kind. The rows show it for FinanceAmount: 0 is an expense, 1 an invoice
            // and 2 a fixed asset.
            s.percent = *rc::gen::inRange(0, 3);
            break;
        case StepKind::Notice:
            // These lines carry back-office prices but are not passed through drawBoxes, so a
            // notice is drawn in single boxes only.
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 3), genPick(true));
            s.toSupplier = *rc::gen::inRange(0, 2) == 1;
            s.second = *rc::gen::inRange(0, 3) == 0;
            break;
        case StepKind::Restart:
            // Lines holds two of four places, so half of the restarts happen with an unfinished
            // ticket open; the other half is split between a ticket just paid and a return under
            // way.
            s.restart = *rc::gen::element(RestartMode::Lines, RestartMode::Lines, RestartMode::AfterTicket, RestartMode::MidReturn);
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 3), genPick(false));
            s.member = *rc::gen::inRange(0, 2) == 1;
            break;
        case StepKind::Sale:
        case StepKind::Receipt:
        case StepKind::Plan:
            // Sale, Receipt and Plan share their fields. percent and settle are drawn whatever pay
            // says, which keeps the number of draws the same for the three ways of paying; settle
            // 0 is 按实付款结算 and 1 leaves the rest owed.
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 4), genPick(true));
            s.pay = *rc::gen::element(Pay::Whole, Pay::Part, Pay::Account);
            s.percent = *rc::gen::inRange(10, 100);
            s.settle = *rc::gen::inRange(0, 2);
            // The order flag belongs to sales only, one in four. The kind is tested first, so
            // receipts and plans make no draw for it.
            s.order = s.kind == StepKind::Sale && *rc::gen::inRange(0, 4) == 0;
            // A plan keeps to single boxes, so its picks are not offered to drawBoxes.
            if (s.kind != StepKind::Plan)
                drawBoxes(s.picks);
            s.second = *rc::gen::inRange(0, 3) == 0;
            break;
        case StepKind::Approve:
            // AsShown takes half of the approvals, as it does in daily work. percent and settle
            // count for Typed, and the range ends at 100 inclusive, so typing the whole amount is
            // among the cases.
            s.by = *rc::gen::element(Approval::AsShown, Approval::AsShown, Approval::All, Approval::Typed);
            s.percent = *rc::gen::inRange(10, 101);
            s.settle = *rc::gen::inRange(0, 2);
            break;
        case StepKind::LineEdit:
            // Delete has two of the nine places. Unchanged is an edit too: it saves a line as it
            // stood, which must not move any money.
            s.edit = *rc::gen::element(Edit::QtyUp, Edit::QtyDown, Edit::Price, Edit::Delete, Edit::Delete, Edit::Add, Edit::Unchanged, Edit::Tax,
                                       Edit::Unit);
            // The range runs from 30 to 149, so a typed price may go up as well as down: at 30 a
            // line of 5.00 becomes 1.50, at 140 it becomes 7.00.
            s.percent = *rc::gen::inRange(30, 150);
            // settle is reused by the tax edit with another meaning: 1 keeps the line's price and
            // 0 types the price with tax back. taxTyped sets it the same way.
            if (s.edit == Edit::Tax)
                s.settle = *rc::gen::inRange(0, 2);
            // Only Add needs goods of its own. The other edits work on a line that already exists
            // and leave picks empty.
            if (s.edit == Edit::Add)
                s.picks = {*genPick(false)};
            break;
        case StepKind::WholeReturn:
        case StepKind::PurchaseReturn:
            s.dropLine = *rc::gen::inRange(0, 3) == 0;
            // A line can only be left for the save to restate if a line was dropped at all, so
            // this depends on dropLine: one whole return in three drops a line, and half of those
            // are restated by the save. Returns to a supplier do not take this path.
            s.restatedBySave = s.kind == StepKind::WholeReturn && s.dropLine && *rc::gen::inRange(0, 2) == 0;
            s.lowerQty = *rc::gen::inRange(0, 3) == 0;
            s.lowerPrice = *rc::gen::inRange(0, 3) == 0;
            s.percent = *rc::gen::inRange(30, 96);
            // One whole return in four has a price raised to between 101 and 124 percent. The
            // lowering above is drawn on its own, so a step may carry both a lowered and a raised
            // price.
            if (s.kind == StepKind::WholeReturn && *rc::gen::inRange(0, 4) == 0)
                s.raiseTo = *rc::gen::inRange(101, 125);
            break;
        case StepKind::OrderSale:
        case StepKind::PurchaseOrder:
            // One step in three takes up the open rest of an earlier order. Its lines then come
            // from that order, so picks stay empty and drawBoxes below has nothing to do.
            s.orderRest = *rc::gen::inRange(0, 3) == 0;
            if (!s.orderRest)
                s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 4), genPick(true));
            drawBoxes(s.picks);
            s.edit = *rc::gen::element(Edit::QtyUp, Edit::QtyDown, Edit::Price, Edit::Delete, Edit::Unchanged);
            // An order step uses two figures at once, which is why it has two fields: priceTo is
            // the percentage for the price edit and percent the share that is paid.
            s.priceTo = *rc::gen::inRange(30, 150);
            s.percent = *rc::gen::inRange(10, 100);
            s.pay = *rc::gen::element(Pay::Whole, Pay::Part, Pay::Account);
            s.settle = *rc::gen::inRange(0, 2);
            s.second = *rc::gen::inRange(0, 3) == 0;
            break;
        case StepKind::Handout:
            // The first entry is 1 to 6. The second is 0 in half of the draws, then 1 or 3, so an
            // empty second entry is as common as a filled one.
            s.pieces = {*rc::gen::inRange(1, 7), *rc::gen::element(0, 0, 1, 3)};
            // The answer is yes in two steps of three, which leaves a third in which the clerk
            // turns the short handout down.
            s.agreeShort = *rc::gen::inRange(0, 3) > 0;
            break;
        case StepKind::Ship: s.oneBox = *rc::gen::inRange(0, 2) == 1; break;
        case StepKind::Chain:
            // TicketRedone, ReturnRedone and WholeYuanLast each hold two of the ten places, the
            // other modes one. CentLineRedone is not listed, because it needs particular goods and
            // is set up at the end of this case.
            s.chain = *rc::gen::element(ChainMode::TicketRedone, ChainMode::TicketRedone, ChainMode::CardRedone, ChainMode::ReturnRedone,
                                        ChainMode::ReturnRedone, ChainMode::EarlierUnapproved, ChainMode::CancelledAtPaid,
                                        ChainMode::WholeYuanLast, ChainMode::WholeYuanLast, ChainMode::EarlierChanged);
            // CancelledAtPaid cancels goods still to ship, and those exist only with 出库. Elsewhere
            // it becomes EarlierUnapproved instead of being drawn again, so without 出库 that mode
            // takes two places of ten. This has to stand before the picks, since the mode decides
            // whether they carry typed prices.
            if (s.chain == ChainMode::CancelledAtPaid && !outbound)
                s.chain = ChainMode::EarlierUnapproved;
            // The three modes named here start from a back-office sale, so their lines may have a
            // typed price or discount. The others start at the till, where the price is the goods'
            // own.
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 4),
                                                             genPick(s.chain == ChainMode::EarlierUnapproved || s.chain == ChainMode::CancelledAtPaid
                                                                     || s.chain == ChainMode::EarlierChanged));
            s.member = *rc::gen::inRange(0, 2) == 1;
            s.cut = *rc::gen::inRange(0, 2) == 1;
            s.edit = *rc::gen::element(Edit::QtyUp, Edit::QtyDown, Edit::Price, Edit::Delete, Edit::Add);
            // A return taken back may be repriced, shortened or lose a line, but is not given more
            // goods. The second draw replaces the first, so the list above can hold edits that
            // make no sense for a return.
            if (s.chain == ChainMode::ReturnRedone)
                s.edit = *rc::gen::element(Edit::Price, Edit::Delete, Edit::QtyDown);
            // Up to two changes, and 0 is a case of its own: the document is taken back and
            // approved again as it stood, which has to leave the books where they were.
            s.edits = *rc::gen::inRange(0, 3);
            s.dropLine = *rc::gen::inRange(0, 3) == 0;
            s.till = *rc::gen::element(TillMode::OneBox, TillMode::OneBoxLowered, TillMode::Rest);
            s.percent = *rc::gen::inRange(30, 96);
            // This share is apart from percent because a chain can edit a price and type a payment
            // in the same step. The range includes 100, the whole amount typed by hand.
            s.priceTo = *rc::gen::inRange(10, 101);
            s.by = *rc::gen::element(Approval::AsShown, Approval::All, Approval::Typed);
            // Typed at what it received: a typed rest owed after 取消审核 is the Approve step's to draw.
            s.settle = 0;
            s.approveNow = *rc::gen::inRange(0, 2) == 1;
            s.pay = *rc::gen::element(Pay::Part, Pay::Account);
            s.stations = *rc::gen::inRange(0, 64);
            // One chain in eight is turned into a cent-line chain after everything else is drawn.
            // It has to come last, since it overrides the mode, member, cut, edit and approval
            // drawn above.
            if (*rc::gen::inRange(0, 8) == 0) {
                // 12.35 at the member's 90% is 11.115 a box: an odd count leaves the ticket a cent line.
                s.chain = ChainMode::CentLineRedone;
                s.member = true;
                s.cut = false;
                // The drawn 0 to 3 gives 1, 3, 5 or 7 boxes. Three boxes at 11.115 come to 33.345,
                // which ends in half a cent as every odd count does, while two boxes give 22.23
                // and would leave nothing to round. Put at the front, the line is the ticket's
                // first whatever other picks were drawn.
                s.picks.insert(s.picks.begin(), Pick{2, 1 + 2 * *rc::gen::inRange(0, 4)});
                s.edit = Edit::Price;
                s.edits = *rc::gen::inRange(1, 3);
                // Typed is left out here, so the approval follows the lines and a stray cent
                // cannot be hidden behind an amount the clerk typed.
                s.by = *rc::gen::element(Approval::AsShown, Approval::All);
            }
            break;
        case StepKind::YearEnd:
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(1, 3), genPick(true));
            s.pay = *rc::gen::element(Pay::Whole, Pay::Part, Pay::Account);
            s.percent = *rc::gen::inRange(10, 100);
            s.settle = *rc::gen::inRange(0, 2);
            // Two flags steer Counter::yearEnd. approveNow decides whether it approves last year's
            // receipt before settling, and registered is passed on to the collection it makes on
            // the sale. A collection left pending is open work, so the first attempt to settle
            // must then be refused and the clerk has to clear it. pay applies to the sale alone,
            // because yearEnd makes its receipt Pay::Whole.
            s.approveNow = *rc::gen::inRange(0, 2) == 1;
            s.registered = *rc::gen::inRange(0, 2) == 1;
            break;
        case StepKind::TwoOffices:
            // At least two lines are drawn, up to four, so that two offices working on the same
            // document have more than one line between them.
            s.picks = *rc::gen::container<std::vector<Pick>>(*rc::gen::inRange<std::size_t>(2, 5), genPick(true));
            s.stations = *rc::gen::inRange(0, 16);
            drawBoxes(s.picks);
            s.approveNow = *rc::gen::inRange(0, 2) == 1;
            s.pay = *rc::gen::element(Pay::Whole, Pay::Part, Pay::Account);
            s.percent = *rc::gen::inRange(10, 100);
            s.settle = *rc::gen::inRange(0, 2);
            break;
        case StepKind::Collect:
            s.percent = *rc::gen::inRange(10, 101);
            s.registered = *rc::gen::inRange(0, 3) > 0;
            // Only an approved collection can have its approval taken back, so the draw is made
            // for registered ones alone: a third of those, or two collections in nine.
            s.thenUnapprove = s.registered && *rc::gen::inRange(0, 3) == 0;
            break;
        // Unapprove, CancelRest and StockCost end here. The target and line drawn before the
        // switch are the only arguments they get.
        default: break;
        }
        return s;
    });
}

// A sequence that once broke a law, with a sentence on what went wrong. The text is a string
// literal, so the plain pointer stays valid for the whole run. It is printed when the row fails
// again and is often the quickest hint at the cause.
struct Shrunk {
    const char* fault;
    Sequence seq;
};

// Declared ahead because the generators draw from the rows, while the rows need the step builders
// that are defined after the generators.
std::vector<Shrunk> shrunkSequences();

// The rows are written by hand and do not know PHARVEL_LAW_SKIP, so a row has to be checked before
// it is used as a start. Only the kind of a step counts: a Chain step that sells and returns at
// the till passes even when tickets are skipped.
bool usesSkipped(const Sequence& q, const QSet<int>& skipped)
{
    for (const Step& s : q.steps)
        if (skipped.contains(int(s.kind)))
            return true;
    return false;
}

// In a run of many sequences a third start from a chain that once broke a law (the shrunk rows
// below), with now and then a step of its own put in or a figure drawn again, and more drawn steps
// after it: the chains that found the rare faults are four to six steps long, and drawn from
// nothing they come about once in ten thousand sequences. The test pass replays the rows
// themselves, so its fixed seeds draw from nothing.
std::optional<Sequence> drawFromAFoundChain(const QSet<int>& skipped)
{
    // Built once at the first use and then kept, as a long run would otherwise build the whole
    // table again for its sequences.
    static const std::vector<Shrunk> rows = shrunkSequences();
    // RapidCheck narrows inRange at small sizes and favours its low end. resize(100) gives the
    // full range whatever size the case runs at, and the same holds for the other resized draws
    // here. Two draws in three end with nothing, and genSequence then draws from scratch.
    if (*rc::gen::resize(100, rc::gen::inRange(0, 3)) != 0)
        return std::nullopt;
    // The row is copied, so the changes below do not reach the shared table.
    Sequence q = rows[*rc::gen::resize(100, rc::gen::inRange<std::size_t>(0, rows.size()))].seq;
    if (usesSkipped(q, skipped))
        return std::nullopt;
    // 0 and 1 fall to the default, so half of the chosen rows are kept as they are and only get
    // further steps. The other half is divided evenly between a changed figure and an inserted
    // step.
    switch (*rc::gen::resize(100, rc::gen::inRange(0, 4))) {
    case 2: {
        Step& s = q.steps[*rc::gen::resize(100, rc::gen::inRange<std::size_t>(0, q.steps.size()))];
        // Moves the figure by at most 20 either way and keeps it within 1 to 99: 30 may become 10
        // to 50, and 10 may become 1 to 30. The added 1 makes the upper end reachable. The range
        // holds a value only while percent is below 120, which a new row has to respect.
        s.percent = *rc::gen::resize(100, rc::gen::inRange(std::max(1, s.percent - 20), std::min(99, s.percent + 20) + 1));
        break;
    }
    case 3:
        // The position may be the one after the last step as well, hence size + 1. The step is
        // drawn with the row's own 出库 setting, so a shipping step cannot land in a sequence where
        // shipping is not apart.
        q.steps.insert(q.steps.begin() + std::ptrdiff_t(*rc::gen::resize(100, rc::gen::inRange<std::size_t>(0, q.steps.size() + 1))),
                       *rc::gen::resize(100, genStep(skipped, q.outbound)));
        break;
    default:
        break;
    }
    // Fills the sequence up to at most 16 steps: a row of five leaves room for eleven. The outer
    // resize limits only how many steps the container may draw, down to none for a room of 0. The
    // inner one gives the steps themselves their full range again, as they would otherwise be
    // drawn at the small size of the room.
    const std::size_t room = q.steps.size() < 16 ? 16 - q.steps.size() : 0;
    const auto more = *rc::gen::resize(int(room), rc::gen::container<std::vector<Step>>(rc::gen::resize(100, genStep(skipped, q.outbound))));
    q.steps.insert(q.steps.end(), more.begin(), more.end());
    return q;
}

// Tries a found chain first if allowed, and otherwise draws the settings and then the steps. The
// order matters: the 出库 setting has to be known before genStep can offer shipping kinds, and the
// 平摊法 setting decides whether upgraded rows may come first.
rc::Gen<Sequence> genSequence(const QSet<int>& skipped, bool fromFoundChains)
{
    // Up to 16 steps, each drawn at full size; shrinking drops any step, not only the last ones.
    return rc::gen::exec([skipped, fromFoundChains] {
        // The flag is tested before anything is drawn, so with it off the fixed seeds give the
        // same sequences however many rows are added. With it on, the number of rows is part of
        // the draw, and a new row can change what a seed leads to.
        if (fromFoundChains)
            if (std::optional<Sequence> found = drawFromAFoundChain(skipped))
                return *found;
        Sequence q;
        // Only 0 and 2 decimals are drawn: whole yuan, where rounding moves the most money, and
        // cents, where half cents show up.
        q.decimals = *rc::gen::resize(100, rc::gen::element(0, 2));
        q.spread = *rc::gen::resize(100, rc::gen::inRange(0, 2)) == 1;
        q.outbound = *rc::gen::resize(100, rc::gen::inRange(0, 3)) == 0;
        // Size 16 sets the longest sequence and nonEmpty the shortest, a single step. As with the
        // found chains, the inner resize(100) keeps the steps' own draws at full range.
        q.steps = *rc::gen::resize(16, rc::gen::nonEmpty(rc::gen::container<std::vector<Step>>(rc::gen::resize(100, genStep(skipped, q.outbound)))));
        // Now and then the sequence starts on the earlier version's rows, upgraded.
        if (!skipped.contains(int(StepKind::Earlier)) && !q.spread && *rc::gen::resize(100, rc::gen::inRange(0, 8)) == 0) {
            // Comes up in one sequence of eight among those without 平摊法. It is built here instead
            // of in genStep because it makes sense only as the first step.
            Step s;
            s.kind = StepKind::Earlier;
            s.picks = *rc::gen::resize(100, rc::gen::container<std::vector<Pick>>(*rc::gen::resize(100, rc::gen::inRange<std::size_t>(1, 4)), genPick(true)));
            s.line = *rc::gen::resize(100, rc::gen::inRange(0, 4));
            s.percent = *rc::gen::resize(100, rc::gen::inRange(30, 96));
            // It has to be at the very front, because the sequence goes on from the upgraded
            // books. It is added to what was drawn, so such a sequence may have 17 steps.
            q.steps.insert(q.steps.begin(), s);
        }
        return q;
    });
}

// Compares the names in the environment with stepName for the kinds up to StepKind::Count, which
// marks the end of the enum. Spaces around a name are ignored, but the rest has to match exactly,
// and a name that matches no kind leaves nothing out. Unset, the variable gives an empty set.
QSet<int> skippedKinds()
{
    QSet<int> s;
    const QStringList names = qEnvironmentVariable("PHARVEL_LAW_SKIP").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int k = 0; k < int(StepKind::Count); ++k)
        for (const QString& n : names)
            if (n.trimmed() == QString::fromUtf8(stepName(StepKind(k))))
                s.insert(k);
    return s;
}

// A run of the number of sequences the environment names, not the test pass's own seeds.
bool namedRun()
{
    // An unset variable, a text that is not a number, 0 and negative counts all mean the ordinary
    // test pass. runSequences also uses this answer to decide whether found chains may be drawn.
    bool ok = false;
    const int n = qEnvironmentVariable("PHARVEL_LAW_SEQUENCES").toInt(&ok);
    return ok && n > 0;
}

// The seeds a run takes: a fixed list and today's, or the range the environment names.
std::vector<uint64_t> seeds()
{
    // The Julian day times 100,000 gives a day a block of seeds that does not run into the next
    // day's. The product passes what 32 bits can hold, so it is computed in uint64_t.
    const uint64_t today = uint64_t(QDate::currentDate().toJulianDay());
    const int n = qEnvironmentVariable("PHARVEL_LAW_SEQUENCES").toInt();
    if (namedRun()) {
        bool given = false;
        // given tells a seed of 0 from a missing or unreadable one, which toULongLong alone
        // reports as 0 too. With PHARVEL_LAW_SEED=7 and three sequences the seeds are 7, 8 and 9;
        // without a seed the run starts at today's block.
        const uint64_t first = qEnvironmentVariable("PHARVEL_LAW_SEED").toULongLong(&given);
        std::vector<uint64_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back((given ? first : today * 100000) + uint64_t(i));
        return v;
    }
    // Within a minute per engine on two processors, PostgreSQL's fresh start of each sequence
    // included: a hundred, as most faults of tests/laws/mutants break a law within them.
    std::vector<uint64_t> v;
    // The fixed hundred make two passes comparable, while the ten of today let new sequences in
    // over time. Together the test pass plays 110.
    for (uint64_t s = 1; s <= 100; ++s)
        v.push_back(s);
    for (uint64_t i = 0; i < 10; ++i)
        v.push_back(today * 100000 + i);
    return v;
}

// Holds the prepared shop that the sequences are played in. What SetUp writes to the database
// becomes the template, whereas the system variables and the StationHold settings live in the
// process and are shared by the sequences of a test, so a step that changes them has to put them
// back.
class ClerkSequences : public DbTest {
protected:
    // The order is part of the setup: own database, tables, rows, and keepAsTemplate at the very
    // end. Whatever is written to the database after that call is missing from the copies the
    // sequences start on.
    void SetUp() override
    {
        DbTest::SetUp();
        useOwnDatabase();
        createAllTablesFromTemplate();
        adminName = QStringLiteral("admin");
        adminSn = QStringLiteral("100001");
        roleSn = QStringLiteral("100001");
        // Second units are on (辅助单位): a 中包装's barcode scans the goods in that unit at its own price.
        execSql(QStringLiteral("update jxc_xtcs set cs_posdj=1, cs_xsws=2, cs_cbjs=2, cs_fzdw=1"));
        // The cashier may take the jiao and fen off a ticket (抹零).
        execSql(QStringLiteral("update jxc_admin set a_zreoje=1"));
        // A member earns a point a yuan, so the points a ticket earned and its returns give back move.
        execSql(QStringLiteral("update jxc_jfsz set jf_mfje=1"));
        loadSysPara();
        // Assigned after loadSysPara, so these values stand whatever it has read from the tables.
        csKc = QStringLiteral("0");
        csShdj = QStringLiteral("0");
        rightSj = rightCbj = true;
        // The rate 0.9 is where the members' prices in the rows come from: 12.50 becomes 11.25,
        // 8.80 becomes 7.92 and 12.35 becomes 11.115. Changing it would take away the half cents
        // that many of those rows depend on.
        execSql(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values ('100002','金卡会员',0.9,200,9999)"));
        registerNoticeKinds();
        tillMark = drawTillMark();
        // The till the sequences play holds its station's mark without beating.
        StationHold::setTiming(0, 0, 600);
        // The back office watches the till's beats by a clock the drawer steps move.
        StationHold::setWatchClock([] { return Counter::watchMs(); });
        // The statement is put together because the expression for the current seconds differs
        // between SQLite and PostgreSQL, so SqlDialect supplies it for the engine in use.
        execSql(QStringLiteral("insert into jxc_station (st_mark,st_program,st_token,st_machine,st_boot,st_host,st_pid,st_seen) "
                               "values (1,'tillvel','till-1','test','test','test',0,")
                + SqlDialect::nowSecondsSql(module->engine()) + QLatin1Char(')'));
        // Has to stay the last step here, so that the copies hold the settings, the member class
        // and the station row written above.
        keepAsTemplate();
    }
    void TearDown() override
    {
        // Undoes what SetUp changed outside the database. The timing and the clock would otherwise
        // carry over into the next test of the same process. GoogleTest calls TearDown even if
        // SetUp ended in a skip, so these calls have to work when nothing was set up.
        clearSysVars();
        StationHold::setTiming(0, 0, 0);
        StationHold::setWatchClock({});
        DbTest::TearDown();
    }

public:
    // Each sequence starts on a copy of the database as SetUp left it: what the sequences before it
    // wrote never slows it, and a shrunk replay meets the books its first run met.
    void startAfresh() { startFromTemplate(); }

    int tillMark = 0;
};

// steps adds up the steps of the last run for a seed. When a failing sequence was shrunk, that is
// the final shrink attempt and not the sequence as first drawn.
struct Tally {
    int sequences = 0, steps = 0, failures = 0;
};

// Runs one RapidCheck case for a seed and goes on after a failure, so a single pass reports as
// many broken seeds as it finds. The environment switches are read once at the start and hold for
// the whole run. It is a free function so that the two engines' tests can share it.
void runSequences(ClerkSequences& fixture, int tillMark)
{
    const QSet<int> skipped = skippedKinds();
    const std::vector<uint64_t> list = seeds();
    const bool fromFoundChains = namedRun();
    const bool shrink = qEnvironmentVariable("PHARVEL_LAW_SHRINK") != QLatin1String("0");
    // A run that only asks whether the laws catch something stops at the first failure.
    const bool stopAtFirst = qEnvironmentVariable("PHARVEL_LAW_STOP") == QLatin1String("1");
    // Reading the first and last seed needs a list that is not empty, which seeds() grants: a
    // named run has at least one, the test pass 110.
    std::cout << "[laws] " << list.size() << " sequences, seeds " << list.front() << " to " << list.back() << " (today's from "
              << uint64_t(QDate::currentDate().toJulianDay()) * 100000 << ")" << std::endl;
    // Counts the runs of Counter across seeds and shrink attempts, so no two of them here get the
    // same number. Being static, it also goes on if the function is called again in the same
    // process.
    static int serial = 0;
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    auto lap = started;
    const bool verbose = qEnvironmentVariable("PHARVEL_LAW_VERBOSE") == QLatin1String("1");
    for (const uint64_t seed : list) {
        if (verbose)
            std::cout << "[laws] seed " << seed << std::endl;
        int steps = 0;
        bool told = false;
        // RapidCheck calls this once for the drawn sequence and again for a candidate while
        // shrinking. Exceptions are gathered as text first and raised as a RapidCheck failure only
        // at the end, so that RapidCheck sees an ordinary failed case it can shrink.
        const auto property = [&](const Sequence& seq) {
            std::string failure;
            // Two levels of try tell two sorts of trouble apart. The inner one lies where the
            // Counter exists, so its story can be added to the message; the outer one catches what
            // goes wrong in preparing the database or building the Counter, when there is no story
            // yet.
            try {
                fixture.startAfresh();
                Counter c(seq, ++serial, tillMark);
                try {
                    c.run();
                } catch (const DbError& e) {
                    // DbError is caught ahead of std::exception because its text comes from
                    // message() and the wording names a routine of the program rather than a law.
                    failure = "a step's routine failed: " + e.message().toStdString() + "\nas it went:\n" + c.story();
                } catch (const std::exception& e) {
                    failure = std::string(e.what()) + "\nas it went:\n" + c.story();
                }
                // Stands after the inner handlers, so a run that broke off is counted with the
                // steps it got through.
                steps = c.stepsRun();
            } catch (const DbError& e) {
                failure = "the fixture: " + e.message().toStdString();
            } catch (const std::exception& e) {
                failure = std::string("the fixture: ") + e.what();
            }
            // Only the first failure of a seed is printed here; shrinking would otherwise repeat
            // the line for its failing candidates. The output is cut at the first line break, and
            // if there is none, find returns npos and substr takes the whole text.
            if (!failure.empty()) {
                // The report shows the last run of the failing case; one that passes on its re-run
                // (a fault of timing) would leave no word of what broke without this first one.
                if (!told)
                    std::cout << "[laws] seed " << seed << " first broke " << failure.substr(0, failure.find('\n')) << std::endl;
                told = true;
                // RC_FAIL leaves the function by throwing, which is why it stands outside the try
                // blocks above.
                RC_FAIL(failure);
            }
        };
        // Goes through rc::detail because the seed, the number of cases and the shrinking are set
        // anew for a seed in the list. That part of RapidCheck is internal, so an update of the
        // library may need changes here.
        rc::detail::TestMetadata meta;
        meta.id = "laws";
        meta.description = "clerk sequence, seed " + std::to_string(seed);
        rc::detail::TestParams params;
        params.seed = seed;
        // One case per seed, so that a seed stands for exactly one sequence and names it in the
        // output. With more cases, the tally and the seed in a report would no longer point at a
        // single sequence.
        params.maxSuccess = 1;
        params.maxSize = 100;
        params.disableShrinking = !shrink;
        const rc::detail::TestResult result =
            rc::detail::checkTestable([&] { property(*genSequence(skipped, fromFoundChains)); }, meta, params);
        ++tally.sequences;
        tally.steps += steps;
        rc::detail::FailureResult failure;
        // match copies the result into failure and answers true only if the case failed, so the
        // fields of failure must not be read otherwise.
        if (result.match(failure)) {
            ++tally.failures;
            const std::string& text = failure.description;
            // Picks the first line of the message out of RapidCheck's description, which puts the
            // macro's text in front. For "RC_FAIL(failure)", an empty line and "law X broke", it
            // goes to the end of the macro line, skips the line breaks and prints "law X broke".
            // The search depends on the variable above being called failure; if it is renamed, the
            // search finds nothing and the first line of the description is printed instead.
            size_t at = text.find("RC_FAIL(failure)");
            at = at == std::string::npos ? 0 : text.find_first_not_of('\n', text.find('\n', at));
            std::cout << "[laws] seed " << seed << " broke " << text.substr(at, text.find('\n', at) - at) << std::endl;
            std::ostringstream s;
            rc::detail::printResultMessage(result, s);
            // ADD_FAILURE marks the test as failed without leaving the loop, so the seeds after
            // this one still run.
            ADD_FAILURE() << s.str() << "\nreplay: PHARVEL_LAW_SEED=" << seed << " PHARVEL_LAW_SEQUENCES=1";
        } else if (!result.template is<rc::detail::SuccessResult>()) {
            // Neither a success nor a failed case: RapidCheck gave up or reported an error of its
            // own. It counts as a failure, because a seed whose sequence was not checked must not
            // look like one that passed.
            ++tally.failures;
            std::ostringstream s;
            rc::detail::printResultMessage(result, s);
            ADD_FAILURE() << s.str() << "\nseed " << seed;
        }
        // The break leaves the closing summary in place, which then counts only the sequences that
        // were run.
        if (stopAtFirst && tally.failures > 0)
            break;
        // A long run shows that each thousand costs what the first did.
        if (tally.sequences % 1000 == 0) {
            // lap is set to the same reading that was printed, so the time spent on printing falls
            // into the next thousand and no time is lost between laps.
            const auto now = std::chrono::steady_clock::now();
            std::cout << "[laws] " << tally.sequences << " sequences done, the last 1,000 in "
                      << std::chrono::duration<double>(now - lap).count() << " s" << std::endl;
            lap = now;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[laws] " << tally.sequences << " sequences, " << tally.steps << " steps, " << tally.failures << " failing, " << seconds
              << " s" << std::endl;
}

// ---- Sequences the drawn runs found, shrunk: each broke a law before its fault was mended ----

Step ticketOf(std::vector<Pick> picks, bool member, bool cut)
{
    // The builders from here on set the fields their parameters name and leave the others at the
    // defaults of Step. A row thus depends on those defaults, and changing one in Step can change
    // what a row plays without the row failing to compile.
    Step s;
    s.kind = StepKind::Ticket;
    s.picks = std::move(picks);
    s.member = member;
    s.cut = cut;
    return s;
}
// A pick of a goods' 中包装, scanned by its barcode.
Pick boxesOf(int goods, int qty)
{
    // Boxes are priced apart from single pieces, so a row has to name goods that have a 中包装; the
    // rows use goods 0 for it.
    Pick p{goods, qty};
    p.box = true;
    return p;
}
Step tillReturnOf(TillMode mode, int line = 0)
{
    // percent stays at its default. A mode that lowers or raises a price to a certain figure is
    // better built with loweredAtTheTill, restAfterLowered or restBeforeRaiseApproved, which set
    // it.
    Step s;
    s.kind = StepKind::TillReturn;
    s.till = mode;
    s.line = line;
    return s;
}
// The till's rest while a box raised to `raisedTo` % in the back office waits pending, then that return approved.
Step restBeforeRaiseApproved(int raisedTo, int line = 0)
{
    Step s = tillReturnOf(TillMode::RestBeforeRaiseApproved, line);
    // For this mode percent holds what lies above 101, so raising to 112 is stored as 11 and
    // raising to 101 as 0. Writing the percentage itself would raise the box much further than the
    // row says.
    s.percent = raisedTo - 101;
    return s;
}
// The till's rest after a box returned in the back office lowered to `percent` % and approved.
Step restAfterLowered(int percent, int line = 0)
{
    Step s = tillReturnOf(TillMode::RestAfterLowered, line);
    s.percent = percent;
    return s;
}
Step wholeReturnOf(bool dropLine, bool lowerQty, int lowerPriceTo, int line)
{
    // A lowerPriceTo of 0 means that no price is lowered. percent is then written as 0 and does
    // not keep its default, so a row that needs another percent has to set it afterwards.
    Step s;
    s.kind = StepKind::WholeReturn;
    s.dropLine = dropLine;
    s.lowerQty = lowerQty;
    s.lowerPrice = lowerPriceTo > 0;
    s.percent = lowerPriceTo;
    s.line = line;
    return s;
}
Step raisedReturnOf(int raiseTo, int line)
{
    // Built on a whole return with nothing dropped or lowered, so the raise is the only change.
    // For a box of 12.50, 112 gives 14.00 and 101 gives 12.625, which the rows quote as 12.63.
    Step s = wholeReturnOf(false, false, 0, line);
    s.raiseTo = raiseTo;
    return s;
}
Step loweredAtTheTill(int percent, int line = 0)
{
    // The percentage applies to what the till offers at that moment, not to the list price: 30 for
    // a box offered at 12.37 gives 3.71.
    Step s = tillReturnOf(TillMode::OneBoxLowered, line);
    s.percent = percent;
    return s;
}
// A ticket, a till return of it taken back, its line priced to `percent` % and approved again,
// then one box more at the till.
Step returnRepriced(std::vector<Pick> picks, bool member, bool cut, TillMode till, int percent)
{
    // The edit is fixed to Price, so percent is the share of the return line's price that remains.
    // A row that needs another edit changes it on the returned step and passes any percent.
    Step s;
    s.kind = StepKind::Chain;
    s.chain = ChainMode::ReturnRedone;
    s.picks = std::move(picks);
    s.member = member;
    s.cut = cut;
    s.till = till;
    s.edit = Edit::Price;
    s.percent = percent;
    return s;
}
Step savedAtAPart(StepKind kind, std::vector<Pick> picks, int percent, int settle = 0)
{
    // percent is the share paid at the save: a receipt of 15.00 at 34 is saved with 5.10 paid, and
    // with settle 0 the other 9.90 are let go as a discount. Much of what the rows test is how
    // that 9.90 fares when lines change later.
    Step s;
    s.kind = kind;
    s.picks = std::move(picks);
    s.pay = Pay::Part;
    s.percent = percent;
    s.settle = settle;  // 0 按实付款结算, 1 the rest owed
    return s;
}
Step lineEditOf(Edit edit, int line, int target = 0)
{
    // line chooses the line and target the document, both counted from 0. Most rows edit the first
    // document the step finds, so target may be left out.
    Step s;
    s.kind = StepKind::LineEdit;
    s.edit = edit;
    s.line = line;
    s.target = target;
    return s;
}
// A pending line's tax rate typed (taxRateOf `percent`), its price kept (settle 1) or its price with tax typed back (0).
Step taxTyped(int percent, int settle, int line = 0)
{
    // percent is passed on as an index into the rates and is not the rate itself: the rows pass 1
    // for 3 % and 2 for 17 %.
    Step s = lineEditOf(Edit::Tax, line);
    s.percent = percent;
    s.settle = settle;
    return s;
}
Step goodsAdded(int goods)
{
    // One box at the goods' own price. The line number is of no use for adding, so it is given as
    // 0.
    Step s = lineEditOf(Edit::Add, 0);
    s.picks = {{goods, 1}};
    return s;
}
Step lineLeftToTheSave(bool lowerQty, int lowerPriceTo, int line)
{
    // Sets dropLine together with restatedBySave, the only pairing genStep draws as well, since a
    // save has nothing to restate unless a line was dropped.
    Step s = wholeReturnOf(true, lowerQty, lowerPriceTo, line);
    s.restatedBySave = true;
    return s;
}
Step saleOf(std::vector<Pick> picks, Pay pay = Pay::Whole)
{
    Step s;
    s.kind = StepKind::Sale;
    s.picks = std::move(picks);
    s.pay = pay;
    return s;
}
Step slipOf(SlipMode where, int which)
{
    // which goes into percent and picks the place within the kind. For StockLinePrice the rows use
    // 0 for a transfer line, 1 for a split line and 2 for changing a line already in the basket.
    Step s;
    s.kind = StepKind::Slip;
    s.slip = where;
    s.percent = which;
    return s;
}
Step approvalBy(Approval by)
{
    Step s;
    s.kind = StepKind::Approve;
    s.by = by;
    return s;
}
Step unapproval(int target = 0)
{
    // target counts from 0 among the documents that can be taken back. After a ticket and one
    // return of it, 0 takes back the ticket and 1 the return.
    Step s;
    s.kind = StepKind::Unapprove;
    s.target = target;
    return s;
}

Step tenderOf(TenderMode mode, std::vector<Pick> picks)
{
    Step s;
    s.kind = StepKind::Tender;
    s.tender = mode;
    s.picks = std::move(picks);
    return s;
}
Step typedApproval(int percent, int settle)
{
    // The typed share comes with the choice of what happens to the rest: settle 0 lets it go as
    // 按实付款结算, 1 leaves it owed. Approving 5.00 at 10 with settle 0 takes 0.50 and gives up 4.50.
    Step s = approvalBy(Approval::Typed);
    s.percent = percent;
    s.settle = settle;
    return s;
}

Step newcomerOf(NewcomerMode mode)
{
    // One box of goods 0 serves the rows about the newcomer itself. raisedBoxPendingThen puts its
    // own lines in place of it.
    Step s;
    s.kind = StepKind::Newcomer;
    s.picks = {{0, 1}};
    s.newcomer = mode;
    return s;
}
Step restartOf(RestartMode mode, std::vector<Pick> picks = {}, bool member = false)
{
    Step s;
    s.kind = StepKind::Restart;
    s.restart = mode;
    s.picks = std::move(picks);
    s.member = member;
    return s;
}
Step handover()
{
    Step s;
    s.kind = StepKind::Drawer;
    s.drawer = DrawerMode::Handover;
    return s;
}

Step restCancelled()
{
    // Belongs only in a sequence with 出库 on, as genStep offers CancelRest nowhere else.
    Step s;
    s.kind = StepKind::CancelRest;
    return s;
}

Step collectionOf(int percent, bool approved)
{
    // approved is stored in registered, the field yearEnd passes to its collection as well.
    Step s;
    s.kind = StepKind::Collect;
    s.percent = percent;
    s.registered = approved;
    return s;
}

Step orderAtAPart(std::vector<Pick> picks, int percent)
{
    // The order flag turns the sale step into a sales order, and settle stays 0. An order of 5.00
    // at 10 therefore holds 0.50 received and 4.50 let go.
    Step s = savedAtAPart(StepKind::Sale, std::move(picks), percent);
    s.order = true;
    return s;
}
Step priceTo(int percent, int line)
{
    // The percentage is taken of the price the line has when the step runs: 30 brings 5.00 down to
    // 1.50. The document is the first one, as no target is passed on.
    Step s = lineEditOf(Edit::Price, line);
    s.percent = percent;
    return s;
}

// A receipt of 15.00 settled at 5.10 paid, the line deleted that takes its goods below the discount,
// approved `first` at the nothing it then pays, taken back, and its last line raised to its 中包装.
std::vector<Step> belowItsDiscountThenRaised(Approval first)
{
    return {savedAtAPart(StepKind::Receipt, {{0, 2, 500}, {0, 1, 500}}, 34), lineEditOf(Edit::Delete, 0), approvalBy(first), unapproval(0),
            lineEditOf(Edit::Unit, 0), approvalBy(Approval::All)};
}

// A 整单退货 of a ticket's first line down to a box raised to 101 %, the rest of the ticket kept.
Step raisedBoxReturn()
{
    // raiseTo is set on the finished step, because wholeReturnOf has no parameter for it. 101 % of
    // 12.50 is 12.625, the 12.63 the rows speak of.
    Step s = wholeReturnOf(false, true, 30, 0);
    s.raiseTo = 101;
    return s;
}
// A ticket of two lines of two boxes at 12.50 paid at a till paused past the stale time, and that
// return of it pending (the first line's box at 12.63, the second line's two), then `then`.
std::vector<Step> raisedBoxPendingThen(std::vector<Step> then)
{
    // The ticket comes from a newcomer step and not from ticketOf, so the pause of the running
    // till is part of these rows. The two steps stay in front in this order, as the return needs
    // the ticket and the steps in `then` count on both documents being there.
    Step paused = newcomerOf(NewcomerMode::Paused);
    paused.picks = {{0, 2}, {0, 2}};
    std::vector<Step> steps{paused, raisedBoxReturn()};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

Step drawerStep(DrawerMode mode, int amount)
{
    // The amount goes into percent, as genStep draws it for this kind. For a handover the amount
    // has no part in the story, and the rows pass 0.
    Step s;
    s.kind = StepKind::Drawer;
    s.drawer = mode;
    s.percent = amount;
    return s;
}

Step deskOf(MemberMode mode, int amount)
{
    // As with the drawer, percent holds an amount: the rows top a card up with 60 and then move 25
    // of it.
    Step s;
    s.kind = StepKind::Member;
    s.desk = mode;
    s.percent = amount;
    return s;
}

Step stockStepOf(StockMode mode, int goods, int qty, bool approveNow)
{
    // Two fields are used for something other than their names say: line holds the goods, and
    // percent the quantity less one. A loss of three boxes is stored as 2, which matches the draw
    // in genStep, where 0 is one box.
    Step s;
    s.kind = StepKind::Stock;
    s.stock = mode;
    s.line = goods;
    s.percent = qty - 1;
    s.approveNow = approveNow;
    return s;
}
// The earlier version's rows: a sale of `pick` approved, its whole return saved pending with line 0
// priced at `percent`, then the upgrade.
Step earlierRowsOf(Pick pick, int percent = 30)
{
    // Goes first in a sequence without 平摊法, as genSequence places it, because the later steps work
    // on the upgraded books.
    Step s;
    s.kind = StepKind::Earlier;
    s.picks = {pick};
    s.percent = percent;
    return s;
}
// A ticket taken back, `edits` changes from `line` (`edit` at `percent`, then goods added), approved
// again `by` (typed: `priceTo` and `settle`).
Step redoneOf(ChainMode mode, std::vector<Pick> picks, bool member, Edit edit, int edits, int line, int percent, Approval by,
              int priceTo = 100, int settle = 1)
{
    // dropLine is fixed to true, and cut keeps its default because there is no parameter for it; a
    // row about a cut ticket sets it on the returned step. priceTo and settle count only when the
    // approval is typed.
    Step s;
    s.kind = StepKind::Chain;
    s.chain = mode;
    s.picks = std::move(picks);
    s.member = member;
    s.edit = edit;
    s.edits = edits;
    s.line = line;
    s.dropLine = true;
    s.percent = percent;
    s.by = by;
    s.priceTo = priceTo;
    s.settle = settle;
    return s;
}
Step yearEndOf(std::vector<Pick> picks, Pay pay)
{
    // approveNow and registered keep their defaults. They decide whether yearEnd approves its
    // receipt and its collection, so a row that depends on open work at the settlement has to set
    // them.
    Step s;
    s.kind = StepKind::YearEnd;
    s.picks = std::move(picks);
    s.pay = pay;
    return s;
}
Step stockCostStep()
{
    Step s;
    s.kind = StepKind::StockCost;
    return s;
}

// A row reads: what went wrong, then decimals, 平摊法, the steps and, if given, 出库. Rows marked as a
// fault of the model record a mistake in the laws' own reckoning and not in the program, and are
// kept so that it does not return. A new row joins the replay test and the starting points of
// named runs by being added here; it should have at least one step and stay as short as shrinking
// left it.
std::vector<Shrunk> shrunkSequences()
{
    // The third row shows the kind of sum at stake: 12.50 and twice 8.80 make 30.10, the ticket
    // takes 30, and part returns of 12, 8 and 9 give back 29. The returns of a ticket have to add
    // up to what it took, so rounding works on the running total and not on a return alone.
    return {
        {"part returns of a whole-yuan ticket each rounded down, and the last gave back all they kept: 12 + 8 + 10 for "
         "lines of 12.50, 8.80 and 8.80",
         {0, true,
          {ticketOf({{0, 1}, {1, 2}}, false, true), wholeReturnOf(true, true, 30, 1), tillReturnOf(TillMode::OneBox),
           tillReturnOf(TillMode::Rest)}}},
        {"part returns of a whole-yuan ticket of four boxes of 8.80 cut to 35, box by box: each floored on its own, 8 + 8 where the "
         "two boxes took 17.50 and the running total gives back 17",
         {0, false,
          {ticketOf({{1, 4}}, false, true), tillReturnOf(TillMode::OneBox, 0), tillReturnOf(TillMode::OneBox, 0),
           tillReturnOf(TillMode::OneBox, 0)}}},
        {"part returns of a whole-yuan ticket each rounded on their own lines: 12 + 8 + 9 for a ticket of 30.10 that took 30",
         {0, false,
          {ticketOf({{0, 1}, {1, 2}}, false, true), tillReturnOf(TillMode::OneBox, 0), tillReturnOf(TillMode::OneBox, 1),
           tillReturnOf(TillMode::Rest)}}},
        {"the till refused the refund it proposed for a ticket's last goods, above its line by more than a yuan",
         {0, true,
          {ticketOf({{0, 2}, {1, 1}, {1, 1}}, true, true), wholeReturnOf(false, true, 30, 1), lineEditOf(Edit::Delete, 2),
           tillReturnOf(TillMode::Rest)}}},
        {"a sale settled at a part paid, one of its lines deleted, paid 4.00 out at its approval",
         {2, false, {savedAtAPart(StepKind::Sale, {{0, 1, 500}, {0, 1, 500}}, 10), lineEditOf(Edit::Delete, 0), approvalBy(Approval::All)}}},
        {"a receipt settled at a part paid, the line deleted that took its goods below the discount: its supplier paid money back at "
         "its approval",
         {2, false, {savedAtAPart(StepKind::Receipt, {{0, 2, 500}, {0, 1, 500}}, 34), lineEditOf(Edit::Delete, 0), approvalBy(Approval::All)}}},
        {"a receipt settled at a part paid, a line deleted and a box added, followed nothing paid instead of its lines less the discount",
         {2, false,
          {savedAtAPart(StepKind::Receipt, {{0, 2, 500}, {0, 1, 500}}, 34), lineEditOf(Edit::Delete, 0), lineEditOf(Edit::QtyUp, 0),
           approvalBy(Approval::All)}}},
        {"a member's ticket taken back and a box added asked the old half cent again: 33.49 for 33.48",
         {2, false, {ticketOf({{0, 1}, {2, 1}}, true, false), unapproval(), lineEditOf(Edit::QtyUp, 1), approvalBy(Approval::AsShown)}}},
        {"a member's ticket cut to the yuan, taken back, a box added and then other goods: the second change took the paid for a part "
         "(22.12 of 34.73)",
         {0, false, {ticketOf({{2, 1}}, true, true), unapproval(), lineEditOf(Edit::QtyUp, 0), goodsAdded(0), approvalBy(Approval::All)}}},
        {"a till return taken back and its line deleted kept its till row, and the next till return drew its number: the till refused "
         "it on the number's uniqueness",
         {2, false, {ticketOf({{0, 1}}, false, true), tillReturnOf(TillMode::Rest), unapproval(1), lineEditOf(Edit::Delete, 0),
                     tillReturnOf(TillMode::OneBox)}}},
        {"a till killed after a ticket sold in the second its shift began went on with that shift and put the ticket before it on "
         "its slip: 应出款额 23.00 for a drawer of 11.00",
         {0, false, {ticketOf({{0, 1}}, false, true), drawerStep(DrawerMode::BackOfficeNamed, 1), restartOf(RestartMode::AfterTicket, {{0, 1}}),
                     drawerStep(DrawerMode::Handover, 0)}}},
        {"a ticket the member's card paid, taken back and approved at a tenth received, took the whole card part again and paid "
         "10.12 out of the drawer",
         {2, false, {tenderOf(TenderMode::Card, {{0, 1}}), unapproval(), typedApproval(10, 0)}}},
        {"a second till started on a cloned station file, its clock 30 s ahead, took the running till's mark and its open sale",
         {0, false, {newcomerOf(NewcomerMode::Ahead30s)}}},
        {"a second till started on a cloned station file, its clock 10 min behind, took the running till's mark and its open sale",
         {0, false, {newcomerOf(NewcomerMode::Behind10min)}}},
        {"a second till started beside a till paused past the stale time took its mark and its open sale",
         {2, false, {newcomerOf(NewcomerMode::Paused)}}},
        {"a till killed with two lines open and started again asked 0.00 for their 21.30",
         {2, false, {restartOf(RestartMode::Lines, {{0, 1}, {1, 1}})}}},
        {"a till killed with a member's line open started again at the member's prices without the member: the card was credited "
         "nothing",
         {0, false, {restartOf(RestartMode::Lines, {{0, 1}}, true)}}},
        {"a till killed after a ticket of 25.00 started a new shift: the ticket was on no 交班 slip",
         {2, false, {handover(), restartOf(RestartMode::AfterTicket, {{0, 2}}), handover()}}},
        {"a till killed with a return copied left its line without a header for good",
         {0, false, {restartOf(RestartMode::MidReturn, {{0, 1}})}}},
        {"a box of two returned in the back office at a price raised to 14.00: the till refused the 11.00 it proposed for the other",
         {2, false, {ticketOf({{0, 2}}, false, false), raisedReturnOf(112, 0), approvalBy(Approval::AsShown), tillReturnOf(TillMode::Rest)}}},
        {"a lowered till return taken back and repriced under 平摊法: the lowering taken off the clerk's price again, approved at 0.00",
         {2, true, {ticketOf({{0, 1}}, false, false), loweredAtTheTill(30), unapproval(1), lineEditOf(Edit::Price, 0), approvalBy(Approval::AsShown)}}},
        {"a lowered till return taken back and repriced under 差额商品: the lowering taken off the clerk's price",
         {2, false, {ticketOf({{0, 1}}, false, false), loweredAtTheTill(30), unapproval(1), lineEditOf(Edit::Price, 0), approvalBy(Approval::AsShown)}}},
        {"a member's whole-yuan ticket of three boxes spread to 11.005, 11.005 and 10.99 of 33, returned box by box from the last "
         "line: 10 + 11 + 12",
         {0, true,
          {ticketOf({{2, 1}, {2, 1}, {2, 1}}, true, false), tillReturnOf(TillMode::OneBox, 2), tillReturnOf(TillMode::OneBox, 0),
           tillReturnOf(TillMode::Rest)}}},
        {"a member's ticket of 3 × 11.115 and 2 × 11.25 under 平摊法, paid 55.85: its 板蓝根 line returned whole gave back 33.34, the "
         "rest 22.51 for a 阿莫西林 line of 22.505",
         {2, true, {ticketOf({{2, 3}, {0, 2}}, true, false), tillReturnOf(TillMode::WholeLine, 0), tillReturnOf(TillMode::Rest)}}},
        {"a member's ticket of 11.115 twice and 2 × 7.92 under 平摊法: a box of the first line back at 11.11, the rest's 26.96 put "
         "维生素C at 15.845 for its line of 15.84",
         {2, true, {ticketOf({{2, 1}, {2, 1}, {1, 2}}, true, false), tillReturnOf(TillMode::OneThenRest, 0)}}},
        {"a member's ticket of 11.115 and 3 × 11.25 cut to the yuan under 平摊法: a box of 板蓝根 back, then the rest, put 阿莫西林 at "
         "33.32 for its line of 33.315",
         {2, true, {ticketOf({{2, 1}, {0, 3}}, true, true), tillReturnOf(TillMode::OneThenRest, 0)}, true}},
        {"a whole-yuan ticket of 7 and 3 × 12.35 cut to 123 under 平摊法, a box of each back at 12, then the rest at 99: its lines "
         "came to 98.999999",
         {0, true,
          {ticketOf({{2, 7}, {2, 3}}, false, true), tillReturnOf(TillMode::OneBoxRaised, 0), tillReturnOf(TillMode::OneThenRest, 1)}, true}},
        {"a ticket of 3 × 8.80 and 3 × 12.50 under 平摊法, a box of 维生素C lowered at the till to 2.64, then the rest: 3.08 of "
         "the lowering moved onto 阿莫西林, which came back whole",
         {2, true, {ticketOf({{1, 3}, {0, 3}}, false, false), loweredAtTheTill(30, 0), tillReturnOf(TillMode::Rest)}}},
        {"the same with the lowered return taken back and approved again in the back office before the rest",
         {2, true, {ticketOf({{1, 3}, {0, 3}}, false, false), loweredAtTheTill(30, 0), unapproval(1), approvalBy(Approval::AsShown),
                    tillReturnOf(TillMode::Rest)}}},
        {"a box raised in a pending return: the till refused the refund it proposed for the other box, lowered by the cashier",
         {2, false, {ticketOf({{0, 2}}, false, true), raisedReturnOf(101, 0), loweredAtTheTill(30)}}},
        {"a box of two returned at a price raised to 12.63 and approved at a tenth, the other lowered at the till to 30% of the "
         "12.37 the ticket had left: the model took the raise off the lowering as well, 16.47 for the 16.34 that changed hands",
         {2, false, {ticketOf({{0, 2}}, false, true), raisedReturnOf(101, 0), typedApproval(10, 0), loweredAtTheTill(30)}, true}},
        {"a box of two returned at a price raised to 12.63, the other lowered at the till to 3.71 of the 12.37 the ticket had left, "
         "then the raised box taken back and priced down to half: the model gave the lowered box the raise's 0.13 back, 10.16 "
         "for the 10.04 that changed hands",
         {2, false, {ticketOf({{0, 2}}, false, true), raisedReturnOf(101, 0), approvalBy(Approval::AsShown), loweredAtTheTill(30), unapproval(1),
                     priceTo(50, 0), approvalBy(Approval::AsShown)}}},
        {"a whole return of four boxes, one raised to 12.63, the till taking back the fourth at the 12.37 left, then a box less on "
         "the pending return: approved at 25.26 for its lines of 25.13, the raise given back twice",
         {2, false, {ticketOf({{0, 2}, {0, 2}}, false, true), raisedReturnOf(101, 3), tillReturnOf(TillMode::Rest), lineEditOf(Edit::QtyDown, 0),
                     typedApproval(10, 0)}}},
        {"a whole-yuan ticket's second line put in its 中包装 at 118.00 and the ticket approved at a tenth, 20.55: the model held "
         "a 整单退货 with a box of the first raised to 12.63 due, though the box and the 中包装 coming back asked more than the "
         "ticket took",
         {0, false, {ticketOf({{0, 7}, {0, 1}}, false, false), unapproval(0), lineEditOf(Edit::Unit, 1), typedApproval(10, 0), raisedBoxReturn()}}},
        {"a whole-yuan ticket of two boxes at 12.50, one in a pending return raised to 14.00, the other back at the till at the 11 "
         "left, then the pending return's line deleted: the till took the last box back at 13, 24 given back for the 25 taken",
         {0, false, {ticketOf({{0, 2}}, false, false), raisedReturnOf(112, 0), tillReturnOf(TillMode::Rest), lineEditOf(Edit::Delete, 0),
                     tillReturnOf(TillMode::Rest)}}},
        {"the same at cents, the pending box raised to 12.63: the last box back at 12.51, 24.88 given back for the 25.00 taken",
         {2, false, {ticketOf({{0, 2}}, false, false), raisedReturnOf(101, 0), tillReturnOf(TillMode::Rest), lineEditOf(Edit::Delete, 0),
                     tillReturnOf(TillMode::Rest)}}},
        {"取消出库 of a sale approved at 10% 按实付款结算 credited its lines, 5.00 for a sale that took 0.50",
         {0, false, {saleOf({{0, 1, 500}}, Pay::Account), typedApproval(10, 0), restCancelled()}, true}},
        {"取消审核 of a receipt deleted the approved payment made on it: 0.45 out of the drawer in no book",
         {0, false, {savedAtAPart(StepKind::Receipt, {{0, 1, 500}}, 10, 1), approvalBy(Approval::AsShown), collectionOf(10, true), unapproval()}}},
        {"a sales order saved at 0.50 of 5.00 按实付款结算 lost the 4.50 let go once its price came down to 1.50: received 0.50 of 1.50",
         {0, false, {orderAtAPart({{0, 1, 500}}, 10), priceTo(30, 0), approvalBy(Approval::AsShown)}}},
        {"a sales order saved at 0.50 of 5.00 按实付款结算 and a box added was approved at 0.50, 17.00 let go instead of 4.50",
         {0, false, {orderAtAPart({{0, 1, 500}}, 10), goodsAdded(0), approvalBy(Approval::AsShown)}}},
        {"the till's copy of a ticket cut to the yuan held its goods at 12.50 where the counter took 12.00",
         {0, false, {ticketOf({{0, 1}}, false, true)}}},
        {"the till's copy of a return lowered to 6.25 paid out the proposed 12.50",
         {2, false, {ticketOf({{0, 1}}, false, false), tillReturnOf(TillMode::OneBoxLowered)}}},
        {"a ticket taken back in the back office, then its one line deleted, left the till's reports and slip without it",
         {2, false, {ticketOf({{0, 1}}, false, false), unapproval(), lineEditOf(Edit::Delete, 0)}}},
        {"a ticket sold in the second the till's shift began was on that shift's slip too: 应出款额 7.50 for a drawer of -5.00",
         {2, false, {ticketOf({{0, 1}}, false, false), drawerStep(DrawerMode::TillOut, 5), drawerStep(DrawerMode::Handover, 0)}}},
        {"an 出款 naming the till the back office wrote while the till had no shift open counted in the drawer of the shift begun "
         "next: -6.00 for an empty drawer",
         {2, false, {drawerStep(DrawerMode::BeforeShift, 6)}}},
        {"an 出款 the second till's printed slip counted, the till held up meanwhile beating again: the 入款/出款 list named no till and "
         "the till's slip listed it again",
         {0, false, {drawerStep(DrawerMode::SecondTill, 1)}}},
        {"a whole return of a whole-yuan ticket, a line deleted by the entry and saved as it stood, asked 12.50 for a box of 12.50",
         {0, false, {ticketOf({{0, 1}, {0, 1}}, false, true), lineLeftToTheSave(true, 30, 0)}}},
        {"a sale at half price approved a cent short: 18.52 for lines of 18.525", {2, false, {saleOf({{2, 3, 0, 50}}), approvalBy(Approval::All)}}},
        {"the till took a line of quantity -2: the ticket paid cash out and took the goods in", {2, false, {slipOf(SlipMode::TillQuantity, 0)}}},
        {"期初建账 stored a quantity of -5", {2, false, {slipOf(SlipMode::OpeningQuantity, 0)}}},
        {"期初建账 stored a cost of -3", {2, false, {slipOf(SlipMode::OpeningCost, 0)}}},
        {"a top-up of 50 credited 1e12 to the card", {2, false, {slipOf(SlipMode::TopUp, 0)}}},
        {"a back-office sale line of quantity -2 was written", {2, false, {slipOf(SlipMode::SaleLine, 0)}}},
        {"a receipt line at -5.00 was written", {2, false, {slipOf(SlipMode::ReceiptLine, 0)}}},
        {"a purchase order line at -5.00 was written", {2, false, {slipOf(SlipMode::OrderLine, 0)}}},
        {"修改均价 set a cost of 1e12", {2, false, {slipOf(SlipMode::AverageCost, 0)}}},
        {"an expense of 1e12 was saved", {2, false, {slipOf(SlipMode::FinanceAmount, 0)}}},
        {"an invoice of 1e12 was saved", {2, false, {slipOf(SlipMode::FinanceAmount, 1)}}},
        {"a fixed asset was added at 1e12", {2, false, {slipOf(SlipMode::FinanceAmount, 2)}}},
        {"a goods was added at a purchase price of 1e12", {2, false, {slipOf(SlipMode::GoodsPrice, 0)}}},
        {"a goods' unit of ten boxes was added at -5.00", {2, false, {slipOf(SlipMode::GoodsPrice, 2)}}},
        {"a transfer line at -5.00 was put in the basket", {2, false, {slipOf(SlipMode::StockLinePrice, 0)}}},
        {"a transfer basket line was changed to 1e12 a box", {2, false, {slipOf(SlipMode::StockLinePrice, 2)}}},
        {"a split line at -5.00 was put in the basket", {2, false, {slipOf(SlipMode::StockLinePrice, 1)}}},
        {"a stocktake sheet counting 1e12 was imported", {2, false, {slipOf(SlipMode::StocktakeCount, 0)}}},
        {"a stocktake count of 1e12 was typed into the basket", {2, false, {slipOf(SlipMode::StocktakeCount, 2)}}},
        {"a box raised to 14.00 waited pending while the till took back the last box at 11.00, then its approval was refused though "
         "the ticket that took 25.00 had 14.00 left",
         {2, false, {ticketOf({{0, 2}}, false, false), restBeforeRaiseApproved(112)}}},
        {"the same at whole yuan, 14 refused where the ticket that took 25 had 14 left after the till's 11",
         {0, false, {ticketOf({{0, 2}}, false, false), restBeforeRaiseApproved(112)}}},
        {"the same on a ticket cut to 24.00, a box raised to 12.97 refused where the ticket had 12.97 left after the till's 11.03",
         {2, false, {ticketOf({{2, 2}}, false, true), restBeforeRaiseApproved(105)}}},
        {"a member's ticket of a 中包装 and three boxes at 11.115 that took 139.55 for 139.545, the rest returned with a box raised "
         "to 11.34 left pending while the till took back two boxes at 22.01: refused at 117.54 where the ticket had 117.54 left",
         {2, false, {[] { Step t = ticketOf({boxesOf(0, 1), {2, 3}}, true, false); t.card = 1; return t; }(), restBeforeRaiseApproved(102, 3)}}},
        {"the same under 平摊法, the raised box at the member's 8.235, spread to 8.23: refused at 147.78 where the ticket had 147.78 "
         "left after the till's 15.53",
         {2, true, {ticketOf({{2, 3}, boxesOf(0, 1), {1, 3}}, true, false), restBeforeRaiseApproved(104, 2)}}},
        {"with 出库: a ticket of two boxes taken back, a box more and other goods added, approved again; the rest returned a box "
         "less with a box raised, left pending: refused for the rest the back office's lines left unshipped, which the laws took "
         "for a bound of money",
         {0, false, {[] {
              // Some steps are written out in a lambda that is called on the spot. The nearest
              // builder would also set fields the shrunk step left alone: redoneOf, for one,
              // writes line, priceTo and settle.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::TicketRedone;
              s.picks = {{0, 2}};
              s.edits = 1;
              s.edit = Edit::QtyUp;
              s.percent = 30;
              s.dropLine = true;
              s.by = Approval::All;
              return s;
          }(), restBeforeRaiseApproved(106)}, true}},
        {"the last box of a whole-yuan member's ticket, after a return lowered on purpose floored 86.75 to 86, came back at 9 for its "
         "line of 7.92: 95 given back for the 95.48 the ticket took less the lowering",
         {0, false, {ticketOf({{1, 3}, {0, 7}}, true, false), restAfterLowered(53)}}},
        {"the same with the lowered return left pending: the last box back at 9 for its line of 7.92 beside the pending 35",
         {0, false, {ticketOf({{1, 2}, {0, 2}, {0, 1}}, true, false), wholeReturnOf(false, true, 31, 0), tillReturnOf(TillMode::OneBox)}}},
        {"a whole return of a ticket cut to 17.00 under 平摊法, its line's rate typed to 3% with the price kept, was taken for no raise: "
         "17.51 for two boxes that took 17.00",
         {2, true, {ticketOf({{1, 2}}, false, true), wholeReturnOf(false, false, 0, 0), taxTyped(1, 1)}}},
        {"six boxes of a ticket's line spread to 8.7943 returned lowered to 2.64 from the 8.79 shown, the seventh at the till: "
         "the model took 36.90 off where the boxes took 36.93",
         {2, true, {ticketOf({{0, 1}, {0, 2}, {1, 7}}, false, true), restAfterLowered(30, 2)}, true}},
        {"a sale approved at 0.70 of its 7.00 按实付款结算, taken back and a box of 12.50 added, was approved again at 0.70: the "
         "added box given away where 13.20 was due",
         {2, false, {[] { Step s = savedAtAPart(StepKind::Sale, {{0, 1, 500, 90}, {0, 1, 500, 50}}, 10, 1); s.second = true; return s; }(),
                     typedApproval(10, 0), unapproval(), goodsAdded(0), approvalBy(Approval::All)}}},
        {"a member's ticket spread to 15.80 and 22.20, taken back and a box added to the line stored at 12.33 × 90%: the model "
         "took 0.036 of the cut off that line for the 0.03 it held and asked 49.097 for lines of 49.091",
         {2, true, {ticketOf({{1, 2}, {2, 2}}, true, true), unapproval(), lineEditOf(Edit::QtyUp, 1), approvalBy(Approval::All)}, true}},
        {"seven boxes of a ticket spread to 12.2857 returned whole at 3.69 each: the model took 60.20 off the 86.00 for the 25.83 the "
         "clerk's price gives back",
         {2, true, {ticketOf({{2, 7}}, false, true), wholeReturnOf(false, false, 30, 0), approvalBy(Approval::AsShown)}}},
        {"a member's whole-yuan ticket of 7.00, its box lowered at the till to 2.00, taken back and priced at 0.603: refunded 0.603, "
         "not in whole yuan",
         {0, true, {[] {
              // With 0 decimals the member's 7.92, which is 8.80 at 90 %, is taken as 7. The
              // clerk's 0.603 may stand on the line, but the money refunded has to be a whole
              // number of yuan.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::ReturnRedone;
              s.picks = {{1, 1}};
              s.member = true;
              s.till = TillMode::OneBoxLowered;
              s.edit = Edit::Price;
              s.percent = 30;
              return s;
          }()}}},
        {"a member's whole-yuan ticket of 3 × 7.92 spread to 23.00, a box back at the till for 7 and priced at 2.097 in the back "
         "office, then the rest: the model took the 7.00 the editor showed for what the box sold at, 18.10 for the 17.00 given back",
         {0, true, {returnRepriced({{1, 3}}, true, false, TillMode::OneBox, 30), tillReturnOf(TillMode::Rest)}}},
        {"a ticket of 12.50 and 3 × 8.80 cut to 38.00 under 平摊法, its 12.50 box lowered at the till and priced at 1.08, then the "
         "rest: the model spread the cut by value (12.21 a box), 26.87 for the 27.03 its ticket line of 12.05 gives back",
         {2, true, {returnRepriced({{0, 1}, {1, 3}}, false, true, TillMode::OneBoxLowered, 30), tillReturnOf(TillMode::Rest)}}},
        {"营业分析 counted a ticket's 中包装 of ten and a piece as two sold", {2, false, {ticketOf({boxesOf(0, 1), {0, 1}}, false, false)}}},
        {"a member's ticket of two boxes and a 中包装 at the member's price, 128.70 cut to 128.00, earned the card 127 points: the "
         "whole yuan taken of a sum that came to 127.99999",
         {2, false, {[] { Step t = ticketOf({{0, 2}, boxesOf(0, 1)}, true, true); t.card = 1; return t; }()}}},
        {"the sales query's chart of one goods counted a sale saved pending as sold",
         {2, false, {savedAtAPart(StepKind::Sale, {{0, 1, 500, 90}}, 10, 1)}}},
        {"a till return of 8.80 taken back and approved again at 5.63: the model asked the shift's slip for the 5.63, where "
         "the drawer paid 8.80",
         {2, false, {handover(), [] {
              // 64 % of 8.80 is 5.632, approved as 5.63. The handover before the chain opens a
              // fresh shift and the one after it prints its slip, so the slip covers just this
              // work and has to follow the 8.80 that left the drawer.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::ReturnRedone;
              s.picks = {{1, 1}, {2, 3}};
              s.edit = Edit::Price;
              s.percent = 64;
              return s;
          }(), handover()}}},
        {"a member's ticket of 7 × 11.115 the card paid, taken back and priced to 30% (23.373, paid 23.37), then a box more and other "
         "goods: the second change took the paid for a part, approved at 23.37 of 39.06",
         {2, false,
          {tenderOf(TenderMode::Card, {{2, 7}}), unapproval(), priceTo(30, 0), lineEditOf(Edit::QtyUp, 0), goodsAdded(2), approvalBy(Approval::All)},
          true}},
        {"a member's ticket of 7 × 11.115 and a box of 11.25, taken back and priced to 30% (34.623, paid 34.62), then other goods: "
         "the dialog showed 34.62 of 46.97",
         {2, false, {ticketOf({{2, 7}, {0, 1}}, true, false), unapproval(), priceTo(30, 0), goodsAdded(2), approvalBy(Approval::AsShown)}}},
        {"a receipt of an order's open lines, paid whole at 13.50, typed 10% at an approval refused for the order line another "
         "receipt held: the model kept the 1.35 typed, the dialog showing the 13.50 saved",
         {2, false, {[] {
              // The first of two order steps leaves an order and, through second, a further
              // receipt that holds its line. The next step takes up the rest of that order with
              // orderRest and therefore has no picks of its own.
              Step s;
              s.kind = StepKind::PurchaseOrder;
              s.picks = {{0, 1, 500, 50, true}};
              s.edit = Edit::Delete;
              s.pay = Pay::Account;
              s.second = true;
              return s;
          }(),
                     [] {
                         Step s;
                         s.kind = StepKind::PurchaseOrder;
                         s.orderRest = true;
                         s.edit = Edit::Price;
                         s.priceTo = 30;
                         return s;
                     }(),
                     approvalBy(Approval::AsShown), typedApproval(10, 0), approvalBy(Approval::AsShown)}}},
        {"a sale of 20.995, 6.25 and 8.636 under 平摊法, spread to 21.00 and 8.63 at its approval and taken back: the cent went "
         "back onto 8.63, not 21.00, and a box more on the first line was approved at 46.37 for lines of 46.3785",
         {0, true, {[] {
              // The discounts make the odd sums: 2 × 12.35 at 85 % is 20.995, 12.50 at 50 % is
              // 6.25, and 2 × 5.08 at 85 % is 8.636. A third box on the first line makes it
              // 31.4925 and the whole 46.3785, so a cent put back on the wrong line shows in the
              // total.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::EarlierUnapproved;
              s.picks = {{2, 2, 0, 85}, {0, 1, 0, 50}, {0, 2, 508, 85}};
              s.pay = Pay::Account;
              return s;
          }(),
                     lineEditOf(Edit::QtyUp, 0), typedApproval(10, 1)}}},
        {"a till return of 12.50, a second after the shift began, taken back in the back office and repriced to 3.75: the model "
         "weighed the 交班 slip against the 3.75 its approval paid, not the 12.50 the drawer paid out",
         {2, false, {handover(), restartOf(RestartMode::Lines, {{0, 2}}), [] {
              // 30 % of 12.50 is the 3.75 of the new approval. The restart with an open ticket
              // comes first, so that the shift already has takings when the return is paid out.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::ReturnRedone;
              s.picks = {{0, 1}};
              s.till = TillMode::Rest;
              s.edit = Edit::Price;
              s.percent = 30;
              return s;
          }(),
                     handover()}}},
        {"报损 of three boxes at cost 5.00 took them off 库存成本's stock of the month but left their 15.00 in its value",
         {0, false, {stockStepOf(StockMode::Loss, 1, 3, true), stockCostStep()}}},
        {"a sale dated last year took its box off the stock, and 库存成本 of this month still held it",
         {2, false, {ticketOf({{0, 1}}, false, false), yearEndOf({{0, 1, 500}}, Pay::Account), stockCostStep()}}},
        {"a return to the supplier of three boxes pending, its batch lost to the last box, then asked a box less: the model took "
         "the refusal for a dead end, the batch holding none of the two",
         {2, false, {[] {
              // toSupplier turns the notice into a return to the supplier. The drain that follows
              // takes the batch down while the return still waits, so the later change to a box
              // less meets a batch that cannot cover it.
              Step s;
              s.kind = StepKind::Notice;
              s.picks = {{0, 3, 500, 90}};
              s.toSupplier = true;
              s.second = true;
              return s;
          }(),
                     stockStepOf(StockMode::Drain, 0, 1, false),
                     lineEditOf(Edit::QtyDown, 0)}}},
        {"a member's ticket taken back, changed and approved again with its goods left for 出库, the batch the till offers first "
         "lost to all but what that sale owes, then a ticket of three boxes: the till offered that batch and its payment was "
         "refused for it",
         {0, false, {earlierRowsOf({0, 1, 500, 90}),
                     redoneOf(ChainMode::TicketRedone, {{2, 1}, {0, 2}, {0, 2}}, true, Edit::Price, 2, 0, 30, Approval::All),
                     stockStepOf(StockMode::Drain, 0, 1, false),
                     ticketOf({{0, 3}}, false, true)},
          true}},
        {"with 出库: last year's sale shipped and settled, then a stocktake of its goods counted at the book: the stocktake's "
         "ledger row lists the goods in 进销存统计 at what last year left, which the laws took for no row",
         {0, false, {yearEndOf({{0, 1, 500, 50}, {1, 1, 500, 85}}, Pay::Whole), stockStepOf(StockMode::Count, 0, 3, true)}, true}},
        {"under 平摊法 a ticket cut to 192 taken back, a box more and a box added, approved at 100% of its lines at their prices "
         "按实付款结算: the cut paid back went evenly over every line, which the laws held to the lines it came off",
         {2, true, {[] {
              // 14 × 12.50 and 2 × 8.80 come to 192.60, so the cut is 0.60. priceTo 100 with
              // settle 0 types the whole value of the lines as paid, which gives that 0.60 back,
              // and the question is over which lines it is spread.
              Step s;
              s.kind = StepKind::Chain;
              s.chain = ChainMode::TicketRedone;
              s.picks = {{0, 7}, {0, 7}, {1, 2}};
              s.cut = true;
              s.edits = 1;
              s.line = 0;
              s.edit = Edit::QtyUp;
              s.percent = 30;
              s.dropLine = true;
              s.by = Approval::Typed;
              s.priceTo = 100;
              s.settle = 0;
              return s;
          }()}}},
        {"a till return deleted after a later one of the same whole-yuan ticket was rounded on it: 9.00 stood alone for one "
         "box of a ticket that took 8.71 a box",
         {0, false,
          {[] {
               // The percent of 0 has no effect, because the edit is changed from Price to QtyDown
               // right after. 7 × 8.80 is 61.60, taken as 61, which makes the 8.71 a box the text
               // speaks of.
               Step s = returnRepriced({{1, 7}}, false, false, TillMode::OneBox, 0);
               s.edit = Edit::QtyDown;
               return s;
           }(),
           unapproval(4), lineEditOf(Edit::Delete, 0)},
          true}},
        {"a member's ticket taken back, changed and approved again with its goods left for 出库, the batch the till offers "
         "first lost whole and the loss taken back, then the loss approved again: the batch held what that sale owes, "
         "which the laws did not set aside",
         {2, false, {earlierRowsOf({0, 1, 500, 85}),
                     stockStepOf(StockMode::Drain, 0, 1, true), stockStepOf(StockMode::Toggle, 0, 1, false),
                     redoneOf(ChainMode::TicketRedone, {{2, 1}, {0, 3}}, true, Edit::Price, 2, 0, 30, Approval::All),
                     stockStepOf(StockMode::Toggle, 0, 1, false)},
          true}},
        {"the batch the till offers first lost to all but what a sale had taken, the sale taken back, then a ticket of three "
         "中包装: the till offered the batch for one 中包装 and refused three, which the laws took for a dead end",
         {2, false,
          {redoneOf(ChainMode::TicketRedone, {{2, 1}, {0, 2}, {0, 7}, {0, 1}}, true, Edit::Price, 1, 0, 30, Approval::AsShown),
           stockStepOf(StockMode::Drain, 0, 1, true), unapproval(0), ticketOf({boxesOf(0, 3)}, false, true)}}},
        {"under 平摊法 a member's ticket taken back, a line priced down and goods added, approved as shown, taken back again "
         "and approved by the dialog: booked a cent off its lines",
         {2, true,
          {redoneOf(ChainMode::TicketRedone, {{2, 3}, {2, 3}, {1, 3}}, true, Edit::Price, 2, 2, 31, Approval::AsShown),
           unapproval(0), typedApproval(10, 1)}}},
        {"with 出库: a batch lost to all but one box, a ticket paid by the card taken back with a box of that batch added and "
         "approved again, then a bundle of that box: the laws took the box owed for the sale's 出库 for one to bundle",
         {2, false,
          {earlierRowsOf({0, 1, 500, 95}),
           stockStepOf(StockMode::Drain, 0, 2, true),
           redoneOf(ChainMode::CardRedone, {{0, 7}}, true, Edit::Price, 1, 0, 30, Approval::Typed, 10, 0),
           stockStepOf(StockMode::Bundle, 2, 1, true)},
          true}},
        {"a ticket paid by the member's card whose half cent the till rounded up, taken back and the line that made the half cent deleted: the "
         "laws still asked the rest at the old total's cent, 318.61 for goods of 318.60",
         {2, false,
          {tenderOf(TenderMode::Card, {{2, 3}, boxesOf(0, 3)}), unapproval(0), lineEditOf(Edit::Delete, 0), typedApproval(10, 1)}}},
        {"whole yuan: a ticket paid by the member's card taken back and approved again at a part, then a till killed with the "
         "member's goods open and started again: the payment window showed the card's balance rounded up to the whole yuan "
         "and offered it for the due, which the payment refused",
         {0, false,
          {earlierRowsOf({0, 1, 500, 50}),
           redoneOf(ChainMode::CardRedone, {{1, 3}, {1, 2}, {0, 2}}, false, Edit::QtyDown, 0, 0, 30, Approval::Typed, 40, 0),
           restartOf(RestartMode::Lines, {{0, 2}}, true)}}},
        {"an earlier version's approved sale of 10.625 kept at 10.63 by its difference line, taken back and approved at 10 % "
         "按实付款结算: the difference line was written as paid less 10.63, so the statistics rows came to 1.055",
         {2, false,
          {earlierRowsOf({0, 1, 0, 85}),
           lineEditOf(Edit::Delete, 0), unapproval(0), typedApproval(10, 0)}}},
        {"under 平摊法 a member's ticket of 67.365 the till rounded up to 67.37, taken back with goods added and approved, taken "
         "back again with a box more on the line that took the half cent: that line kept the till's half cent, booked 90.99 for 90.98",
         {2, true,
          {redoneOf(ChainMode::TicketRedone, {{0, 2}, {2, 1}, {0, 3}}, true, Edit::Price, 0, 0, 30, Approval::AsShown),
           unapproval(0), lineEditOf(Edit::QtyUp, 1), typedApproval(10, 1)}}},
        {"whole yuan: a ticket of 7 × 12.50 that took 87, six boxes back in the back office at 74, the rate typed 17 % with the "
         "price with tax typed back as it showed: the line took the shown 12.33 as the clerk's price, so the last box came back at 12 "
         "and all seven at 86",
         {0, true,
          {restartOf(RestartMode::Lines, {{0, 7}}), lineLeftToTheSave(true, 0, 0), taxTyped(2, 0), approvalBy(Approval::AsShown),
           restAfterLowered(30)}}},
        {"a ticket of four boxes at 12.50, a back-office return of two with a box raised to 12.63 and the other lowered to one box "
         "left pending while the till takes back a box and then the rest at 12.37, then the raised line deleted and the return "
         "approved: it gave back the 0.13 the raise had kept from the till, as its goods net to their line, which the laws held "
         "to its lines",
         {2, true,
          raisedBoxPendingThen({lineEditOf(Edit::QtyDown, 3), tillReturnOf(TillMode::OneThenRest, 0), lineEditOf(Edit::Delete, 0), approvalBy(Approval::All)})}},
        {"a stocktake counted a box above the book and approved, a loss of the whole batch, then the stocktake taken back the "
         "same day: its fence saw no later date and the batch went a box below nothing",
         {0, false,
          {earlierRowsOf({0, 1, 500, 95}), stockStepOf(StockMode::Count, 0, 4, true), stockStepOf(StockMode::Drain, 0, 1, true),
           stockStepOf(StockMode::Toggle, 0, 1, false)}}},
        {"平摊法: a ticket cut to 192.00, taken back with a box more and goods added, its lines at 216.96 with the cut's shares kept "
         "on them, approved 按实付款结算 at the model's 217.36: the spread lifted each line 0.10 where the model kept its prices, and "
         "the raised whole return came to 143.20 against the model's lines of 143.10 (a fault of the model)",
         {2, true, {[] {
              // The same goods as the row of the 192 ticket further up, this time through redoneOf
              // with the cut set afterwards. What matters here is the raised return that follows
              // the typed approval.
              Step s = redoneOf(ChainMode::TicketRedone, {{0, 7}, {0, 7}, {1, 2}}, false, Edit::QtyUp, 1, 0, 30, Approval::Typed, 100, 0);
              s.cut = true;
              return s;
          }(), restBeforeRaiseApproved(106, 1)}}},
        {"the same, that return taken back and its raised line deleted, then a box of the ticket's first line at the till, a unit "
         "above its proposal typed first: 8.23 for its line of 7.92",
         {2, true,
          {ticketOf({{2, 3}, boxesOf(0, 1), {1, 3}}, true, false), restBeforeRaiseApproved(104, 2), unapproval(4), lineEditOf(Edit::Delete, 2, 0),
           tillReturnOf(TillMode::OneBoxRaised, 0)}}},
        {"差额商品: a sale at 10.625 an earlier version approved at 10.63 with a difference line of its cent, taken back, approved "
         "at 1.06 按实付款结算 and taken back again: the line now stated the paid, the header still owed 10.63, and the next "
         "approval refused it as 合计与商品明细不符",
         {2, false,
          {earlierRowsOf({0, 1, 0, 85}, 30), lineEditOf(Edit::Delete, 0, 0), unapproval(0), typedApproval(10, 0), unapproval(0), typedApproval(10, 0)}}},
        {"差额商品: a receipt of 15.00 settled at 5.10 paid, the line deleted that took its goods below the discount, approved at "
         "nothing paid and taken back: its difference line now let go of the goods' 5.00, and with the last line changed to its "
         "中包装 it asked 58.00 where the model kept the clerk's 9.90 off (a fault of the model)",
         {2, false,
          belowItsDiscountThenRaised(Approval::All)}},
        {"whole yuan, 平摊法: a return of six boxes of a ticket's seven, its rate typed to 17 % with the price with tax typed back, "
         "approved, the last box at the till, the return taken back and its price lowered to 87 %: refused as above what the "
         "goods had left, since the spread had written the line's price before tax at its price with tax",
         {0, true,
          {restartOf(RestartMode::Lines, {{0, 7}}), lineLeftToTheSave(true, 0, 0), taxTyped(2, 0), approvalBy(Approval::AsShown),
           restAfterLowered(30), unapproval(4), priceTo(87, 0)}}},
        {"差额商品: the same receipt approved in the dialog at the nothing it showed, taken back, the last line changed to its "
         "中包装: nothing paid for 63.00 of goods, the nothing the program had shown kept as the clerk's paid",
         {2, false,
          belowItsDiscountThenRaised(Approval::AsShown)}},
        {"whole yuan, 差额商品: a sales order of 5.00 at 0.50 received, priced down to 1.50 below its discount, approved in the "
         "dialog at the nothing it showed, taken back, a box of 12.50 added: nothing received, where the goods less the discount "
         "the approval let go ask 12.50",
         {0, false,
          {orderAtAPart({{0, 1, 500}}, 10),
           priceTo(30, 0), approvalBy(Approval::AsShown), unapproval(0),
           goodsAdded(0), approvalBy(Approval::AsShown)}}},
        {"stored value moved from one card to the other was listed on the card it left only: the card it reached showed no 转入",
         {2, false, {deskOf(MemberMode::TopUp, 60), deskOf(MemberMode::Transfer, 25)}}},
        {"whole yuan, 平摊法: a member's ticket of 49.455 that took 49, taken back with a line priced down, a box more and goods "
         "added, approved at 61.52 按实付款结算, taken back again and its priced line deleted: the approval's whole cents stayed on "
         "the lines, booked 58.23 under the clerk's 58.239",
         {0, true,
          {redoneOf(ChainMode::TicketRedone, {{2, 1}, {1, 2}, {0, 2}}, true, Edit::Price, 2, 0, 30, Approval::All), unapproval(0),
           lineEditOf(Edit::Delete, 0), typedApproval(10, 1)}}},
        {"whole yuan, 平摊法: the same member's ticket, its line priced to 12 %, approved by 审核全部 at 59.55 按实付款结算 for "
         "lines of 59.553, taken back, its priced line deleted and approved at 10 % with the rest owed (58.24 of lines of 58.236), "
         "taken back, a line changed to its 中包装: booked 265.00 for lines of 265.002, where the model had let go of the 0.003 "
         "the first approval left on the lines and of the 0.004 the header rounded up (a fault of the model)",
         {0, true,
          {redoneOf(ChainMode::TicketRedone, {{2, 1}, {1, 2}, {0, 2}}, true, Edit::Price, 2, 0, 12, Approval::All), unapproval(0),
           lineEditOf(Edit::Delete, 0), typedApproval(10, 1), unapproval(0), lineEditOf(Edit::Unit, 0), typedApproval(10, 1)}}},
        {"a sale approved 按实付款结算 at its whole typed, taken back and a box more: the approval dialog showed the new whole "
         "as the program's stated rule has it, where the model kept the typed 22.50 as a part (a fault of the model)",
         {2, false,
          {saleOf({{0, 1, 500, 50, true}}), typedApproval(100, 0), unapproval(0), lineEditOf(Edit::QtyUp, 0), approvalBy(Approval::AsShown)}}},
        {"the same ticket of four boxes, the till taking back the first line's other box at 12.37 before the pending return's "
         "second line went down to one box and the till took that line's other at 12.49: the raised line deleted, the last box "
         "of the first line came back at 12.63, the 0.13 its line gave, where the model had given it to the pending return (a "
         "fault of the model)",
         {2, true,
          raisedBoxPendingThen({tillReturnOf(TillMode::OneThenRest, 0), lineEditOf(Edit::QtyDown, 3), tillReturnOf(TillMode::OneThenRest, 0),
           lineEditOf(Edit::Delete, 0), approvalBy(Approval::All), tillReturnOf(TillMode::OneThenRest, 0)})}},
        {"the same, the raised line deleted at once after the till took the first line's other box at 12.37: the till's next "
         "return took that line's last box at 12.63 and the other line's at 12.49, its line's last goods taking back what the "
         "raise had taken, where the model gave it only to the return that took the ticket's last goods (a fault of the model)",
         {2, true,
          raisedBoxPendingThen({tillReturnOf(TillMode::OneThenRest, 0), lineEditOf(Edit::Delete, 0), lineEditOf(Edit::QtyDown, 3),
           tillReturnOf(TillMode::OneThenRest, 0)})}},
        {"whole yuan, 平摊法: the return of six boxes whose rate was typed, approved at 74, the last box at the till at 13, the "
         "return taken back and priced to 69 % of the 12.33 its line showed after the approval's spread, approved: 50 for lines "
         "of 51.06, 63 in all, where the model weighed the "
         "clerk's lowering against the shown price, which holds the refund's spread the program does not count as the clerk's "
         "(a fault of the model)",
         {0, true,
          {restartOf(RestartMode::Lines, {{0, 7}}), lineLeftToTheSave(true, 0, 0), taxTyped(2, 0), approvalBy(Approval::AsShown),
           restAfterLowered(30), unapproval(4), priceTo(69, 0), approvalBy(Approval::All)}}},
        {"差额商品: a box of two returned at a price raised to 12.63 and approved at a tenth, the other lowered at the till to 3.71 "
         "of the 12.37 the ticket had left, then that till return taken back and priced to 3.75: its refund was its line, well "
         "within what the ticket had left, where the model kept the 0.13 the raise had taken of the till's offer (a fault of the "
         "model)",
         {2, false, {ticketOf({{0, 2}}, false, true), raisedReturnOf(101, 0), typedApproval(10, 0), loweredAtTheTill(30), unapproval(2),
                     priceTo(30, 0), approvalBy(Approval::All)}, true}},
        {"a ticket of two lines of two boxes at 12.50, a pending return of the first line's box raised to 12.63 and the second "
         "line's two, the first line's other box lowered at the till to 3.71 of the 12.37 offered, the raised line deleted and "
         "the second line down to a box: the first line's last box came back at 12.51 and the ticket's last goods at 12.61, as "
         "with another return lowered the raise's take comes back with the source's last goods, where the model gave it to the "
         "line's last box (a fault of the model)",
         {2, true,
          raisedBoxPendingThen({loweredAtTheTill(30, 0), tillReturnOf(TillMode::OneThenRest, 0), lineEditOf(Edit::Delete, 0), lineEditOf(Edit::QtyDown, 3),
           tillReturnOf(TillMode::OneThenRest, 0)})}},
    };
}

// Replays the rows unchanged and without RapidCheck, so a failure names its row directly and
// nothing is drawn or shrunk. It uses ClerkSequences itself, not one of the engine classes, and so
// runs on whichever engine the environment selects.
TEST_F(ClerkSequences, ShrunkSequencesKeepTheLaws)
{
    // Starts far above the count in runSequences, which begins at 1, so that the two do not hand
    // out the same numbers in one process.
    int serial = 900000;
    for (const Shrunk& c : shrunkSequences()) {
        startAfresh();
        // Built outside the try so that its story is still at hand in the handler.
        Counter counter(c.seq, ++serial, tillMark);
        try {
            counter.run();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.fault << ":\n" << e.what() << "\nas it went:\n" << counter.story();
            // Goes on with the next row, so one broken row does not hide the state of the others.
            continue;
        }
        if (qEnvironmentVariable("PHARVEL_LAW_VERBOSE") == QLatin1String("1"))
            std::cout << c.fault << ":\n" << counter.story() << std::endl;
    }
}

// One entry per engine, so a run on each names the engine its failures came from; the other
// engine's entry is skipped.
class LawsOnSqlite : public ClerkSequences {
protected:
    // GTEST_SKIP returns from SetUp at once. The check has to come before the base class, as no
    // database should be prepared for an engine this entry does not run on. An unset PHARVEL_DB
    // counts as SQLite.
    void SetUp() override
    {
        if (qEnvironmentVariable("PHARVEL_DB").startsWith(QLatin1String("postgresql:")))
            GTEST_SKIP() << "runs on SQLite";
        ClerkSequences::SetUp();
    }
};
// Tests the same prefix the other way round, so for any value of PHARVEL_DB exactly one of the two
// entries runs and the other is reported as skipped.
class LawsOnPostgres : public ClerkSequences {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariable("PHARVEL_DB").startsWith(QLatin1String("postgresql:")))
            GTEST_SKIP() << "runs on PostgreSQL";
        ClerkSequences::SetUp();
    }
};

// The fixture passes itself, because the property has to reset the database between the runs of a
// single test and not only at its start.
TEST_F(LawsOnSqlite, ClerkSequencesKeepTheLaws) { runSequences(*this, tillMark); }
TEST_F(LawsOnPostgres, ClerkSequencesKeepTheLaws) { runSequences(*this, tillMark); }

}  // namespace
