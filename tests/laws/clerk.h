#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// The clerk's side of a drawn sequence: the steps as the clerk takes them, and what the clerk
// typed or the till took, per document, partner, goods and member card. Nothing here asks the
// program's rules what a figure should be.

namespace laws {

enum class StepKind {
    Ticket,          // the till sells
    TillReturn,      // the till takes goods of a ticket back
    Sale,            // the back office saves a sale pending
    Approve,         // a pending document approved by the dialog or by 审核全部
    Unapprove,       // 取消审核
    LineEdit,        // a pending document's line changed on its pending tab
    WholeReturn,     // 整单退货 of a sale or ticket, its lines changed before saving
    Receipt,         // a purchase receipt saved pending
    PurchaseReturn,  // a purchase return of a receipt, whole or in part
    Notice,          // a 退货通知单 of a customer's or to the supplier approved and imported into a return saved pending
    Drawer,          // cash in or out of the till's drawer, a till held up or stamping by another clock, 交班
    Tender,          // a ticket paid by bank card, stored-value card, split tenders or with change given; or held, then recalled and paid or deleted
    Plan,            // a purchase plan approved and imported into a receipt saved pending
    Member,          // a stored-value top-up (also negative) or transfer, a gift redeemed for points or its line taken back
    Stock,           // 报损, 报溢 or a transfer between the two warehouses, approved or not; or one of them approved or taken back
    Newcomer,        // a second till started on a cloned station file while the till holds an open sale
    Restart,         // the till killed and started again, then its open sale paid as the screen asks
    Ship,            // 出库 of an approved sale's rest, whole or one box (with the outbound step)
    CancelRest,      // 取消出库 of an approved sale's unshipped rest (with the outbound step)
    Collect,         // 单据收款 / 单据付款 against an approved sale or receipt, its registration approved or left pending
    Slip,            // a figure no clerk means typed where it is written: refused, nothing booked
    TwoOffices,      // two back offices of one login at two workstations type sales into their entries, interleaved, and save them
    YearEnd,         // last year's late documents typed, then 年终结算 of last year: refused while its work stands open, then carried
    Earlier,         // the earlier version's rows the sequence starts on (a sale and its whole return as that version stated it), upgraded
    PurchaseOrder,   // a 采购订单 approved, or an earlier one's open lines, imported into a receipt saved pending, one line changed
    Handout,         // 赠送赠品 at the till: gift items handed out against a ticket, the cashier agreeing or not where stock is short
    OrderSale,       // a 销售订单 approved, or an earlier one's open lines, imported into a sale saved pending, one line changed
    StockCost,       // 库存成本 of this month queried as its window does, after the month's rows are made as the back office's start makes them
    Chain,           // several steps on one document in a row, the clerk coming back to it (ChainMode)
    Count
};
const char* stepName(StepKind k);

// The second unit (中包装) the first goods carry: base units in one, which the clerk reads on its
// label, and the goods that have it.
constexpr double kBoxFactor = 10;
constexpr int kBoxedGoods = 2;

struct Pick {
    int goods = 0;  // which of the sequence's goods
    int qty = 1;    // in the unit scanned
    int cents = 0;  // a price typed in the back office (0: the goods' price)
    int rate = 100;  // a sale line's discount typed in the back office's line editor, in percent
    bool box = false;  // scanned by its 中包装 barcode (a goods that has one): qty counts boxes
};

enum class Pay { Whole, Part, Account };
enum class Approval { AsShown, Typed, All };
// Tax: a return line's tax rate typed on its pending tab (the price kept, or the price with tax
// typed back as it showed). Unit: a sale's, order's or receipt's line of a goods that has a 中包装
// changed to it in the editor's unit chooser, its quantity kept as boxes at that unit's price.
enum class Edit { QtyUp, QtyDown, Price, Delete, Add, Unchanged, Tax, Unit };
// OneThenRest: one box of a line (its whole line when the step's percent is odd) at its proposal,
// then the rest of the ticket at its proposal, two returns. WholeLine: one line, all of it.
// RestAfterRaise, RestAfterLowered: the back office returns a box of the ticket at a raised (a
// lowered) price and approves it, then the till takes back the rest. RestBeforeRaiseApproved: the
// back office saves such a raised box pending, the till takes back the rest, then the pending
// return is approved.
enum class TillMode { OneBox, OneBoxLowered, Rest, OneBoxRaised, OneThenRest, WholeLine, RestAfterRaise, RestAfterLowered,
                      RestBeforeRaiseApproved };
// The drawer's steps: the till's own 出款, the back office's 出款 for the cashier naming the till or
// none, the till's beat held past the stale time or stamped by a clock far behind while the back
// office writes an 出款, and the handover; a second till of the login at work while the till is
// held up, whose 交班 prints the back office's 出款 before the till beats again; the cashier's
// second till at another station running while the back office writes an 出款 naming none.
// BeforeShift: the back office's 出款 while the till, handed over, has no shift open, then the till's next shift handed over.
enum class DrawerMode { TillOut, BackOffice, BackOfficeNamed, Held, ClockBehind, Handover, SecondTill, OtherStation, BeforeShift };
// The stock steps: a loss, an overflow, a transfer, a stocktake of one batch, a split of one goods
// into another or a bundle of one into another saved (approved at once when the step says
// so), or an earlier one of them approved while pending or taken back while approved.
// Drain: a loss, approved, of all but a unit or two of the first goods' batch the till offers
// first, so its next tickets fall to, or split across, its other batch (the first-expiring one).
enum class StockMode { Loss, Overflow, Transfer, Count, Split, Bundle, Toggle, Drain };
// How the till's ticket is paid or put aside.
enum class TenderMode { Change, Bank, Card, Split, HoldPay, HoldDelete };
// The member desk's steps on the sequence's card: stored value topped up or taken out, moved to the
// second card, a gift redeemed for points, a redeemed line taken back; stored value moved back from
// the second card to the first (the program keeps no reversal of a transfer: the clerk moves it back).
enum class MemberMode { TopUp, TakeOut, Transfer, Redeem, Unredeem, TransferBack };
// The second till's start beside the running one: its clock 30 s or 10 min ahead of or behind the
// running till's, or the running till paused past the stale time on this same machine.
enum class NewcomerMode { Ahead30s, Ahead10min, Behind30s, Behind10min, Paused };
// Where the till is killed: with lines open (of a member when the step says so), after a paid
// ticket, or with a ticket's return copied and not yet posted.
enum class RestartMode { Lines, AfterTicket, MidReturn };
// Where the slip is typed: a till line's quantity, an opening stock's quantity or cost, a top-up, a
// back-office sale line's quantity or price, a receipt line's, a purchase order line's, a stock
// average cost set by hand, a finance entry's amount (费用, 开票, 固定资产), a goods' or its unit's price, a
// transfer's or a split's line price, a stocktake's count (imported or typed).
enum class SlipMode { TillQuantity, OpeningQuantity, OpeningCost, TopUp, SaleLine, ReceiptLine, OrderLine, AverageCost, FinanceAmount,
                      GoodsPrice, StockLinePrice, StocktakeCount };

// A chain's links: a ticket (or one the member's stored value paid) taken back, changed and approved
// again; a till return of a ticket taken back and changed, then another box back at the till; two
// sales on account approved and the first taken back; a sale approved at what it received, then
// 取消出库; a ticket cut to the yuan whose lines come back one by one, then the rest; the two sales
// with the first taken back, a box more on one of its lines and approved again.
enum class ChainMode { TicketRedone, CardRedone, ReturnRedone, EarlierUnapproved, CancelledAtPaid, WholeYuanLast, CentLineRedone,
                       EarlierChanged };

struct Step {
    StepKind kind = StepKind::Ticket;
    std::vector<Pick> picks;  // ticket, sale and receipt lines; the goods added by an edit
    bool member = false;      // a member's ticket
    int card = 0;             // which of the sequence's two cards the member's ticket shows
    bool cut = false;         // 抹零 at the till
    Pay pay = Pay::Whole;
    int percent = 50;         // the part paid, the price lowered to, of the refund typed
    int settle = 1;           // 0 settled at the amount paid (按实付款结算), 1 the rest owed
    Approval by = Approval::AsShown;
    Edit edit = Edit::Unchanged;
    TillMode till = TillMode::OneBox;
    DrawerMode drawer = DrawerMode::TillOut;
    StockMode stock = StockMode::Loss;
    MemberMode desk = MemberMode::TopUp;
    TenderMode tender = TenderMode::Change;
    NewcomerMode newcomer = NewcomerMode::Ahead30s;
    RestartMode restart = RestartMode::Lines;
    SlipMode slip = SlipMode::TillQuantity;
    int target = 0;           // which document (counted among those the step may act on)
    int line = 0;             // which of its lines
    bool dropLine = false, lowerQty = false, lowerPrice = false;  // a whole return's changes
    bool approveNow = false;  // a whole return saved and approved at once
    bool toSupplier = false;  // a 退货通知单 of the shop's to its supplier (else the customer's)
    // 整单退货 of a ticket: a box less and that line's price raised on purpose to this % of the
    // price shown (0: not raised).
    int raiseTo = 0;
    bool oneBox = false;      // 出库 of one box of a line, else the sale's whole rest
    bool registered = false;  // a document's collection or payment approved, else left pending
    bool thenUnapprove = false;  // 单据收款 approved, then 取消审核 of its document at once
    bool order = false;       // a sale step saving a 销售订单 instead
    // A whole return's line deleted by the entry's own 删除商品, its refund left for the save to state.
    bool restatedBySave = false;
    // Two back offices: the picks the second workstation scans (bit i: pick i), the rest the first's.
    int stations = 0;
    // A back-office document (sale, order, receipt, plan, notice) for the second customer or supplier.
    bool second = false;
    // A purchase or sales order step importing an earlier order's open lines, else a new order's.
    bool orderRest = false;
    int priceTo = 100;  // the order's imported line repriced to this % of its price
    // A handout's pieces of the first gift item and of the second (0: none), and whether the
    // cashier goes on where an item's stock is short.
    std::array<int, 2> pieces{1, 0};
    bool agreeShort = true;
    ChainMode chain = ChainMode::TicketRedone;
    int edits = 1;  // a chain's line changes
};
// The price a RestAfterRaise return raises its box to, in % of the price shown.
inline int raisedPercent(const Step& s) { return 101 + s.percent % 25; }
void show(const Step& s, std::ostream& os);
void showChain(const Step& s, std::ostream& os);
void showPicks(const std::vector<Pick>& picks, std::ostream& os);
const char* editName(Edit e);
// The tax rate a return line's edit types, in percent.
int taxRateOf(const Step& s);

struct Sequence {
    int decimals = 2;  // POS端结账小数位数
    bool spread = false;  // 平摊法 (else 差额商品)
    std::vector<Step> steps;
    bool outbound = false;  // 销售与出库分开: a back-office sale's goods leave the shelf with 出库
};

// ---- The model: the counter's arithmetic ----

// The sequence's two warehouses: every trade document uses the first.
constexpr int kWarehouses = 2;

// A loss, overflow or transfer: one goods, one batch, from one warehouse (into the other).
struct StockDoc {
    StockMode mode = StockMode::Loss;
    QString number;
    int goods = 0;
    double qty = 0;  // a stocktake: what the count found over the book quantity it showed (below: negative)
    int from = 0;  // the warehouse written off, found over, sent from or counted
    // A split's result or a bundle's component, and its quantity.
    int other = -1;
    double otherQty = 0;
    QString batch;  // the batch it names (the split's or bundle's other goods too)
    bool approved = false;
    // What it moves of a goods in a warehouse once approved (`approvedOrNot` as if it were).
    double moves(int goods, int warehouse, bool approvedOrNot = false) const;
};

// An order (销售订单) books nothing: what it records as received is checked at its approval.
enum class DocType { Ticket, TillReturn, Sale, Return, Receipt, PurchaseReturn, Order };
bool isReturn(DocType t);
bool goodsOut(DocType t);  // goods leave stock on approval

struct Line {
    int goods = 0;
    double qty = 0;       // in the line's unit, as the clerk set them
    double factor = 1;    // base units in one of the line's unit (中包装: kBoxFactor)
    double unit = 0;      // what one of the line's unit comes to as the clerk set or the till showed it
    double soldUnit = 0;  // a return line: what its source sold one unit at
    int source = -1;      // a return line: the source's line it names
    double offered = -1;  // a lowered till return's line: what the till proposed for one unit
    qint64 id = 0;        // its row in the books
    double shipped = 0;   // a sale line with the outbound step: what 出库 took off the shelf (line's unit)
    double restTaken = 0; // an approved return line of such a sale: what of it never left the shelf (line's unit)
    // A line priced on its pending tab: what one unit comes to without its tax, as the editor split
    // the price the clerk typed (-1: never priced there, no tax on it).
    double netUnit = -1;
    double net() const { return netUnit >= 0 ? netUnit : unit; }
    double base() const { return qty * factor; }
    // The batch number it moves as the clerk named or saw it (a receipt's typed batch, a line the till
    // split to another batch as its batch column shows it); empty: a return line takes its source
    // line's, a sale line the picking order's (`pickedBatch`), the till's where the till scanned it.
    QString batch;
    bool tillPick = false;
};

struct Doc {
    DocType type = DocType::Sale;
    QString number;
    QString partner;
    int source = -1;  // a return: its source document
    bool exists = true, approved = false;
    std::vector<Line> lines;
    Pay intent = Pay::Whole;  // what the clerk set as paid when saving, or the till's whole
    double part = 0;          // the part typed
    int settle = 1;           // the settlement saved
    // 平摊法 saved at a part settled at the amount paid: the save lowered the prices to it, the
    // clerk's 优惠 on purpose, and the document stands (and its dialog shows it) at them.
    bool pricedAtPaid = false;
    // 按实付款结算 at a part under 差额商品: what the clerk let go below the lines. The project keeps
    // it through a pending line change (the received follows the lines less it), never below nothing.
    double discount = 0;
    bool partIsWhole = false;  // priced at the part when saved, until the clerk types another at approval
    // At its approval: what changed hands and what it booked to its partner (a return's refund).
    double paid = 0, due = 0;
    double cut = 0;       // a ticket: what the till took off its lines (cut, 抹零)
    double storedPaid = 0;  // a ticket: what the member's stored value paid of it, no cash
    double lowering = 0;  // a return: money the clerk took off below its lines' share
    bool member = false;
    int card = 0;  // a member's ticket: which of the sequence's two cards it showed
    bool touched = false;  // lines changed since it was taken back
    bool tillWritten = false;
    // A till document: what changed hands at the counter (a ticket's paid, a return's refund
    // negative), whatever the back office does with the document afterwards.
    double tillTook = 0;
    bool tillKnows = false;  // a ticket the till can still find to take goods back
    bool tookLast = false;   // a till return that took every box its source had left
    // Such a return: what the prices the clerk raised on the source's other returns took of its
    // offer, the source having no more left than what it took.
    double raiseTaken = 0;
    // Where it was taken, by source line: the line whose goods gave less, to which it comes back,
    // as each goods nets to its line.
    std::map<int, double> raiseOn;
    // What its take lay on source line `line`, given back: out of its take, and how much it was.
    double releaseRaiseOn(int line);
    void dropRaise()
    {
        raiseTaken = 0;
        raiseOn.clear();
    }
    // Such a return: what raises no longer standing had taken of the earlier last returns' offers,
    // given back with it.
    double caughtUp = 0;
    bool whole = false;        // a return made by 整单退货
    // Approved in a year a year-end settled: gone from the books, what it moved kept in every
    // balance, no step reaches it any more.
    bool settled = false;
    // Dated in last year (the year-end step's late business): outside today's statistics.
    bool lastYear = false;
    bool cancelsRest = false;  // the return 取消出库 booked
    // The figures the reversal law compares, read just before 取消审核 of an unchanged document.
    std::optional<std::map<std::string, double>> beforeReversal;

    double linesTotal() const;
    double qtyOf(int line) const;
};

// Money collected from a customer or paid to a supplier against one document (单据收款, 单据付款).
struct Collection {
    int doc = 0;
    QString number;
    double amount = 0;
    bool approved = false, exists = true;
};
// What the clerk writes down of an amount: the cent of its decimal value as the books keep it (six
// places), a half cent going away from zero.
double clerkCents(double amount);

// A batch the sequence knows, in the order its rows come: the fixture's with what it lays down,
// then those a receipt line named as the clerk typed them (nothing in them until approved).
struct OpeningBatch {
    int goods = 0, warehouse = 0;
    QString ph, yxq, scrq;
    double qty = 0;
    bool received = false;
};

struct Model {
    int decimals = 2;
    bool spread = false;
    bool outbound = false;
    std::vector<Doc> docs;
    std::vector<Collection> collections;
    // The till's drawer: whether its shift began in this sequence, and the cash entries (入款 less
    // 出款) the till and the back office wrote into it since.
    bool shiftOpen = false;
    double drawerEntries = 0;
    size_t shiftFirstDoc = 0;  // the first document the till wrote in its shift
    // What the till's tickets and returns left in the drawer since its shift began: every tender is cash.
    double drawerTill = 0;
    std::vector<std::string> log;  // what the steps did, as the failure shows it
    std::vector<StockDoc> stockDocs;
    // The member desk: what it moved of each card's stored value (the sequence's card, the second)
    // and of the cash journal; the gift lines redeemed, each with its points and whether taken back.
    std::array<double, 2> stored{};
    double deskCash = 0;
    // What the transfers moved into (out of: negative) each card, as its 会员转帐 records list them;
    // the amounts moved to the second card, each of which the clerk may move back.
    std::array<double, 2> transferred{};
    std::vector<double> moves;
    // The year a 年终结算 settled (0: none), and the ledger rows it carried as it left them.
    int settledYear = 0;
    std::map<std::string, double> carried;
    struct Redeemed {
        qint64 line = 0;
        double qty = 0, points = 0;
        bool back = false;
    };
    std::vector<Redeemed> redeemed;
    double pointsRedeemed() const;
    // The purchase orders approved in the sequence, each line as the clerk typed it, and which
    // order line each receipt line came over from (by row). An order line is received while an
    // approved receipt holds a line of it, whatever quantity that line took.
    struct OrderLine {
        qint64 id = 0;
        int goods = 0;
        double qty = 0, unit = 0;  // in its unit, which holds `factor` base units
        double factor = 1;
    };
    struct PurchaseOrder {
        QString number;
        std::vector<OrderLine> lines;
    };
    std::vector<PurchaseOrder> orders;
    std::map<qint64, qint64> cameFrom;
    // The till's gift handouts: per ticket (by document) the pieces of each gift item handed out.
    struct Handout {
        int ticket = 0;
        std::array<double, 2> pieces{};
    };
    std::vector<Handout> handouts;
    double handedOut(int item) const;
    // Which 销售订单 line (by row) each sale line came over from; an order line is delivered while
    // an approved sale holds a line of it (-1: none), leaving out the document `except`.
    std::map<qint64, qint64> deliveredFrom;
    int deliveredBy(qint64 orderLine, int except = -1) const;
    bool handedOutFor(int ticket) const;
    // The receipt holding the order line approved (-1: none), leaving out the document `except`.
    int receivedBy(qint64 orderLine, int except = -1) const;
    // An approved stocktake stands: the stocktake fence keeps what came before it approved.
    bool fenced() const;
    double giftsOut() const;
    // What the approved tickets took out of the sequence's card.
    double cardPaid() const;

    std::vector<OpeningBatch> batches;
    // The picking order, the stated decision of which batch a sale line takes: the back office's
    // scan and quick add take the batch in stock that expires first (`order by t_yxq`, saleScanOf);
    // the till offers the batches made first (`order by t_scrq, id`, findPosGoods) and the cashier
    // takes the first row offered, splitting to the first-expiring others only when it runs short.
    // Among the fixture's batches of a goods in the trade warehouse: the one each order puts first.
    std::optional<OpeningBatch> pickedBatch(int goods, bool till) const;
    // The same orders over what the approved documents left in each batch of the trade warehouse as
    // a line is typed, the till's leaving out what its open sale holds of a batch (`held`) and
    // offering only a batch with `need` more base units (one, a box's scan a box); none
    // where two batches the receipts named tie, whose rows' order the model does not keep.
    std::optional<QString> pickBatch(int goods, bool till, const std::map<QString, double>& held = {}, double need = 1) const;
    // The batch a line moves: the one it names, its source line's for a return, else the fixture
    // batch the picking order puts first; none where the model cannot tell.
    std::optional<QString> batchOf(const Doc& d, const Line& l) const;
    double batchLeft(int goods, int warehouse, const QString& ph) const;
    // With the outbound step: what approved sales have still to ship of a batch of the trade
    // warehouse, in base units, all but the document `except`'s lines.
    double owedOfBatch(int goods, const QString& ph, int except = -1) const;
    // A document taking goods out whose lines take more of a batch than the approved documents left
    // in it (with the outbound step, less what approved sales have still to ship of it).
    // Approved, one bringing goods in taken back: the same for what its lines brought into each batch.
    bool batchShort(int doc) const;

    double unit() const { return decimals == 0 ? 1.0 : 0.01; }
    // What the source's approved returns took of its line.
    double returned(int source, int line, bool pendingToo = false) const;
    // What the clerk raised the prices of the source's returns (pending too) by, beyond what the
    // clerk lowered them by, all but the document `except`.
    double raisedOnOthers(int source, int except) const;
    bool allBack(int source) const;
    int returnsOf(int source, bool pendingToo) const;
    double took(int source) const { return docs[source].due; }
    // With the outbound step: what of a sale line has neither shipped nor been taken by an
    // approved return; whether a whole return of the sale (pending or approved) holds the line.
    double openRest(int sale, int line) const;
    bool held(int sale, int line) const;
    // What of the line left or came back over the shelf (the physical stock and the batches).
    double physical(const Doc& d, const Line& l) const;
};

// The figures read from the books that the laws compare with the model.
struct Books {
    double cash = 0;
    std::map<QString, double> partner;  // balances
    std::vector<double> stock, batches, book;  // per goods: jxc_kcsp kc_sl, Σ jxc_tkc, kc_zsl
    // Per goods and warehouse the same figures; per goods jxc_goods.g_kc.
    std::vector<std::array<double, kWarehouses>> whStock, whBatches, whBook;
    std::vector<double> goodsTotal;
    std::array<double, 2> stored{};  // the two cards' stored value
    double giftStock = 0, giftBatches = 0, giftTotal = 0;  // the gift goods' kc_sl, Σ jxc_tkc, g_kc
    std::array<double, 2> points{}, spend{}, visits{};  // per card: hy_jf, hy_zje, hy_cs
    std::array<double, 2> giftItems{};  // the gift items' stock (jxc_zpxx zp_sl)
    // Per goods, warehouse and batch number Σ jxc_tkc t_sl; the lowest single batch row of them.
    std::map<std::tuple<int, int, QString>, double> perBatch;
    double lowestBatchRow = 0;
    std::string lowestBatchName;
};

}  // namespace laws
