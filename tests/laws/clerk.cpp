#include "tests/laws/clerk.h"

#include <cmath>

namespace laws {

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
    case StepKind::Slip: return "slip";
    case StepKind::Count: break;
    }
    return "?";
}

namespace {
const char* payName(Pay p) { return p == Pay::Whole ? "paid whole" : p == Pay::Part ? "paid in part" : "on account"; }
const char* editName(Edit e)
{
    switch (e) {
    case Edit::QtyUp: return "quantity up";
    case Edit::QtyDown: return "quantity down";
    case Edit::Price: return "price";
    case Edit::Delete: return "delete";
    case Edit::Add: return "add";
    case Edit::Unchanged: return "written back unchanged";
    }
    return "?";
}
void showPicks(const std::vector<Pick>& picks, std::ostream& os)
{
    for (const Pick& p : picks) {
        os << " g" << p.goods << "×" << p.qty;
        if (p.cents > 0)
            os << "@" << p.cents / 100 << "." << (p.cents % 100 < 10 ? "0" : "") << p.cents % 100;
        if (p.rate != 100)
            os << " at " << p.rate << "%";
    }
}
}  // namespace

void show(const Step& s, std::ostream& os)
{
    os << stepName(s.kind);
    switch (s.kind) {
    case StepKind::Ticket:
        showPicks(s.picks, os);
        os << (s.member ? ", member" : "") << (s.cut ? ", 抹零" : "");
        break;
    case StepKind::TillReturn:
        os << " of ticket #" << s.target << ": "
           << (s.till == TillMode::OneBox ? "one box at its proposal"
               : s.till == TillMode::OneBoxLowered ? "one box lowered to " : "the rest");
        if (s.till == TillMode::OneBoxLowered)
            os << s.percent << "% of the proposal";
        if (s.till != TillMode::Rest)
            os << " (line " << s.line << ")";
        break;
    case StepKind::Notice: showPicks(s.picks, os); break;
    case StepKind::Sale:
    case StepKind::Receipt:
        showPicks(s.picks, os);
        os << ", " << payName(s.pay);
        if (s.pay == Pay::Part)
            os << " " << s.percent << "%" << (s.settle == 0 ? " 按实付款结算" : " rest owed");
        break;
    case StepKind::Approve:
        os << " #" << s.target << (s.by == Approval::AsShown ? " by the dialog as shown" : s.by == Approval::All ? " by 审核全部" : " by the dialog, typed ");
        if (s.by == Approval::Typed)
            os << s.percent << "% " << (s.settle == 0 ? "按实付款结算" : "rest owed");
        break;
    case StepKind::Unapprove: os << " #" << s.target; break;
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
        }
        break;
    case StepKind::LineEdit:
        os << " #" << s.target << " line " << s.line << ": " << editName(s.edit);
        if (s.edit == Edit::Price)
            os << " to " << s.percent << "%";
        if (s.edit == Edit::Add)
            showPicks(s.picks, os);
        break;
    case StepKind::WholeReturn:
    case StepKind::PurchaseReturn:
        os << " of #" << s.target << (s.dropLine ? ", line deleted" : "") << (s.lowerQty ? ", quantity lowered" : "")
           << (s.lowerPrice ? ", price lowered to " : "");
        if (s.lowerPrice)
            os << s.percent << "%";
        if (s.dropLine || s.lowerQty || s.lowerPrice)
            os << " (line " << s.line << ")";
        os << (s.approveNow ? ", approved on saving" : "");
        break;
    case StepKind::Slip: {
        static const char* where[] = {"a till line's quantity", "期初建账's quantity", "期初建账's cost", "a top-up", "a sale line", "a receipt line"};
        os << ": " << where[int(s.slip)] << " typed wrong (#" << s.percent << ")";
        break;
    }
    case StepKind::Count: break;
    }
}

bool isReturn(DocType t) { return t == DocType::TillReturn || t == DocType::Return || t == DocType::PurchaseReturn; }
bool goodsOut(DocType t) { return t == DocType::Ticket || t == DocType::Sale || t == DocType::PurchaseReturn; }

double clerkCents(double amount)
{
    const qint64 micro = std::llround(amount * 1e6);
    return double((micro + (micro < 0 ? -5000 : 5000)) / 10000) / 100;
}

double Doc::linesTotal() const
{
    double t = 0;
    for (const Line& l : lines)
        t += l.qty * l.unit;
    return t;
}

double Doc::qtyOf(int line) const
{
    double q = 0;
    for (const Line& l : lines)
        if (l.source == line)
            q += l.qty;
    return q;
}

double Model::returned(int source, int line, bool pendingToo) const
{
    double q = 0;
    for (const Doc& d : docs)
        if (d.source == source && d.exists && (d.approved || pendingToo))
            q += d.qtyOf(line);
    return q;
}

bool Model::allBack(int source) const
{
    const Doc& s = docs[source];
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (returned(source, int(i)) < s.lines[i].qty - 1e-9)
            return false;
    return true;
}

int Model::returnsOf(int source, bool pendingToo) const
{
    int n = 0;
    for (const Doc& d : docs)
        if (d.source == source && d.exists && (d.approved || pendingToo))
            ++n;
    return n;
}

}  // namespace laws
