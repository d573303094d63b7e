#pragma once
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <ostream>
#include <string>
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
    Notice,          // a 销售退货通知单 approved and imported into a return saved pending
    Drawer,          // cash in or out of the till's drawer, a till held up or stamping by another clock, 交班
    Slip,            // a figure no clerk means typed where it is written: refused, nothing booked
    Count
};
const char* stepName(StepKind k);

struct Pick {
    int goods = 0;  // which of the sequence's goods
    int qty = 1;    // base units
    int cents = 0;  // a price typed in the back office (0: the goods' price)
    int rate = 100;  // a sale line's discount typed in the back office's line editor, in percent
};

enum class Pay { Whole, Part, Account };
enum class Approval { AsShown, Typed, All };
enum class Edit { QtyUp, QtyDown, Price, Delete, Add, Unchanged };
enum class TillMode { OneBox, OneBoxLowered, Rest };
// The drawer's steps: the till's own 出款, the back office's 出款 for the cashier naming the till or
// none, the till's beat held past the stale time or stamped by a clock far behind while the back
// office writes an 出款, and the handover.
enum class DrawerMode { TillOut, BackOffice, BackOfficeNamed, Held, ClockBehind, Handover };
// Where the slip is typed: a till line's quantity, an opening stock's quantity or cost, a top-up, a
// back-office sale line's quantity or price, a receipt line's.
enum class SlipMode { TillQuantity, OpeningQuantity, OpeningCost, TopUp, SaleLine, ReceiptLine };

struct Step {
    StepKind kind = StepKind::Ticket;
    std::vector<Pick> picks;  // ticket, sale and receipt lines; the goods added by an edit
    bool member = false;      // a member's ticket
    bool cut = false;         // 抹零 at the till
    Pay pay = Pay::Whole;
    int percent = 50;         // the part paid, the price lowered to, of the refund typed
    int settle = 1;           // 0 settled at the amount paid (按实付款结算), 1 the rest owed
    Approval by = Approval::AsShown;
    Edit edit = Edit::Unchanged;
    TillMode till = TillMode::OneBox;
    DrawerMode drawer = DrawerMode::TillOut;
    SlipMode slip = SlipMode::TillQuantity;
    int target = 0;           // which document (counted among those the step may act on)
    int line = 0;             // which of its lines
    bool dropLine = false, lowerQty = false, lowerPrice = false;  // a whole return's changes
    bool approveNow = false;  // a whole return saved and approved at once
};
void show(const Step& s, std::ostream& os);

struct Sequence {
    int decimals = 2;  // POS端结账小数位数
    bool spread = false;  // 平摊法 (else 差额商品)
    std::vector<Step> steps;
};

// ---- The model: the counter's arithmetic ----

enum class DocType { Ticket, TillReturn, Sale, Return, Receipt, PurchaseReturn };
bool isReturn(DocType t);
bool goodsOut(DocType t);  // goods leave stock on approval

struct Line {
    int goods = 0;
    double qty = 0;       // base units as the clerk set them
    double unit = 0;      // what one base unit comes to as the clerk set or the till showed it
    double soldUnit = 0;  // a return line: what its source sold one unit at
    int source = -1;      // a return line: the source's line it names
    qint64 id = 0;        // its row in the books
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
    double lowering = 0;  // a return: money the clerk took off below its lines' share
    bool member = false;
    bool touched = false;  // lines changed since it was taken back
    bool tillWritten = false;
    bool tillKnows = false;  // a ticket the till can still find to take goods back
    // The figures the reversal law compares, read just before 取消审核 of an unchanged document.
    std::optional<std::map<std::string, double>> beforeReversal;

    double linesTotal() const;
    double qtyOf(int line) const;
};

// What the clerk writes down of an amount: the cent of its decimal value as the books keep it (six
// places), a half cent going away from zero.
double clerkCents(double amount);

struct Model {
    int decimals = 2;
    bool spread = false;
    std::vector<Doc> docs;
    // The till's drawer: whether its shift began in this sequence, and the cash entries (入款 less
    // 出款) the till and the back office wrote into it since.
    bool shiftOpen = false;
    double drawerEntries = 0;
    std::vector<std::string> log;  // what the steps did, as the failure shows it

    double unit() const { return decimals == 0 ? 1.0 : 0.01; }
    // What the source's approved returns took of its line.
    double returned(int source, int line, bool pendingToo = false) const;
    bool allBack(int source) const;
    int returnsOf(int source, bool pendingToo) const;
    double took(int source) const { return docs[source].due; }
};

// The figures read from the books that the laws compare with the model.
struct Books {
    double cash = 0;
    std::map<QString, double> partner;  // balances
    std::vector<double> stock, batches, book;  // per goods: jxc_kcsp kc_sl, Σ jxc_tkc, kc_zsl
    double points = 0, spend = 0, visits = 0;
};

}  // namespace laws
