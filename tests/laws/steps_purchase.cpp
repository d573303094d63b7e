/*
 * Plays the purchase side: receipts typed by hand, plans and orders imported into receipts,
 * returns to suppliers, and notices imported into returns. Each step follows the clerk's path
 * through the program's own rules, from an entry or a basket over copying and editing to the save,
 * and appends the resulting document to the model at the end. Expected quantities and prices come
 * from what was picked or from the source document, so a copy that alters them shows up. Receipt
 * batches are named from the number of documents, which must not grow while lines are being
 * written.
 */
#include "core/db/dataclear.h"
#include "purchase/cgplanrules.h"
#include "tests/laws/counterkit.h"
#include <algorithm>

namespace laws {

namespace {

// A plan or an order as the clerk types it into its picker's basket: a goods once, at the price
// typed (else 7.00 a box, or the second unit's cost where `units` lets a pick name it).
std::map<int, Pick> typePlanLines(const Entities& e, const Step& s, const char* what, bool units)
{
    // Keyed by goods, so the first pick of a goods wins and lines are typed in goods order: picks
    // of goods 2, 0 and 2 give a line for 0, then one for 2 with the first pick's quantity.
    // Callers look up the expected values in the returned map.
    std::map<int, Pick> picks;
    for (const Pick& p : s.picks)
        if (!picks.count(p.goods))
            picks[p.goods] = p;
    for (const auto& [g, p] : picks) {
        PlanLineValues v;
        // Where units is false, a pick of the second unit is still typed in the base unit, with
        // its cents taken as they are and 7 as the price when none was picked.
        const bool box = units && factorOf(p) > 1;
        v.unit = box ? kBoxUnit : QStringLiteral("盒");
        v.calc.p = p.cents > 0 ? (units ? typedPrice(p) : p.cents / 100.0) : box ? kBoxCost : 7;
        v.calc.q = p.qty;
        // Both price and quantity have to be set before this call, and the refusal check and the
        // basket row after it use the resulting values.
        v.calc.priceChanged();
        noDeadEnd(what, true, planLineRefusal(v));
        writePlanBasketRow(0, e.goods[g], v);
    }
    return picks;
}

}  // namespace

// Builds a receipt as a scan followed by the line editor for each pick. A goods picked twice gives
// two lines here, where a plan or an order would keep the first pick alone.
void Counter::receipt(const Step& s)
{
    QString n = docOpeningNumber(cgjhKind());
    const QString supplier = s.second ? m_e.otherSupplier : m_e.supplier;
    Doc d;
    d.type = DocType::Receipt;
    // The model keeps the supplier's key, while the header below takes the supplier as it was
    // chosen.
    d.partner = supplierKeyOf(supplier);
    // Numbers the batches within this receipt: with 4 documents in the model the lines get R40,
    // R41, R42. Ten numbers belong to each document count, so longer receipts would run into the
    // next one's names.
    int i = 0;
    for (const Pick& p : s.picks) {
        const QString code = codeOf(m_e, p);
        const std::optional<ScannedGoods> g = findGoodsByBarcode(code);
        if (!g)
            throw Stuck("the receipt finds no goods " + code.toStdString());
        // The call takes the entry's number and gives one back, which has to be carried into the
        // next scan so that the lines gather in one entry.
        n = addScannedLine(n, m_today, *g, code);
        // The line just scanned is found as the highest id of the entry, so this has to run before
        // another line is added.
        const qint64 id = value(QStringLiteral("select max(id) from jxc_jhsp where j_sn=?"), {n});
        LineValues v;
        const bool box = factorOf(p) > 1;
        v.unit = box ? kBoxUnit : QStringLiteral("盒");
        v.calc.p = p.cents > 0 ? typedPrice(p) : box ? kBoxCost : 7;
        v.calc.q = p.qty;
        v.calc.priceChanged();
        // A batch of its own that expires last, so the till sells the sequence's older ones first.
        v.ph = QStringLiteral("R%1").arg(m_model.docs.size() * 10 + i++);
        v.yxq = QStringLiteral("2099-12");
        v.scrq = QStringLiteral("2025-01-01");
        noDeadEnd("the receipt line", true, lineRefusal(g->gSn, v));
        writeReceiptLine(id, g->gSn, v);
        Line l;
        l.id = id;
        l.goods = p.goods;
        l.qty = p.qty;
        l.factor = factorOf(p);
        l.unit = v.calc.p;
        l.batch = v.ph;
        m_model.batches.push_back({l.goods, 0, v.ph, v.yxq, v.scrq, 0, true});
        d.lines.push_back(l);
    }
    CgjhHeader h;
    // Comes after the last line was added to d, since the total it returns is that of the lines.
    const double total = setHeader(d, h, s, supplier, m_today, m_model.spread);
    try {
        d.number = saveCgjh(n, docEntryFigures(cgjhKind(), n), h, false);
    } catch (const DbError& e) {
        // The model expects this save to succeed, so the database's message is passed on as a dead
        // end and not as a permitted refusal.
        noDeadEnd("saving the receipt", true, e.message());
    }
    note("   receipt " + d.number.toStdString() + ": lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

// Types and approves a plan, imports it into a receipt, gives the copied lines their batches and
// saves. The model's quantities and prices are taken from the picks and compared with the copied
// values, so a faulty import cannot set its own expectation.
void Counter::plan(const Step& s)
{
    const QString supplier = s.second ? m_e.otherSupplier : m_e.supplier;
    // The plan's picker opens on an empty basket; a plan is typed in base units.
    clearTempSpxf();
    const std::map<int, Pick> picks = typePlanLines(m_e, s, "the plan line", false);
    int copied = 0;
    const QString entry = copyPlanBasketToEntry(planFamily(), docOpeningNumber(cgplanKind()), m_today, &copied);
    DocEntryHeader ph;
    fillHeader(ph, supplier, 0, m_today);
    QString planNumber;
    try {
        planNumber = savePlan(planFamily(), entry, docEntryFigures(cgplanKind(), entry), ph, true);
    } catch (const DbError& e) {
        noDeadEnd("approving the plan", true, e.message());
    }
    // Imported into a receipt, each line given a batch of its own in its line editor.
    const SourceTaken t = copySourceLines(planIntoReceipt(), planNumber, docOpeningNumber(cgjhKind()), m_today);
    Doc d;
    d.type = DocType::Receipt;
    d.partner = supplierKeyOf(supplier);
    int i = 0;
    // Lines of goods 00000000 are difference lines, which the clerk did not plan; they would upset
    // the comparison of counts below.
    QSqlQuery& q = openSelect(QStringLiteral("select id,g_sn from jxc_jhsp where j_sn=? and g_sn<>'00000000' order by id"), {t.number});
    std::vector<std::pair<qint64, QString>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
    // The rows are gathered and the query finished before the loop, because the loop reads and
    // writes the same table through further statements.
    q.finish();
    if (rows.size() != picks.size())
        throw Broken("importCopiesTheSourceLines", "plan " + planNumber.toStdString() + " into " + t.number.toStdString() + ": lines",
                     double(picks.size()), double(rows.size()));
    for (const auto& [id, gSn] : rows) {
        // The copied values are read first and only batch and dates are filled in, so quantity and
        // amount are still the import's own when they are compared below.
        LineValues v = purchaseValues(cgjhKind(), id);
        v.ph = QStringLiteral("P%1").arg(m_model.docs.size() * 10 + i++);
        v.yxq = QStringLiteral("2099-12");
        v.scrq = QStringLiteral("2025-01-01");
        noDeadEnd("the imported receipt line", true, lineRefusal(gSn, v));
        writeReceiptLine(id, gSn, v);
        Line l;
        l.id = id;
        l.goods = goodsIndex(gSn);
        l.batch = v.ph;
        m_model.batches.push_back({l.goods, 0, v.ph, v.yxq, v.scrq, 0, true});
        // Fails with an exception if the import brought a goods that was not planned, which equal
        // line counts alone would not reveal.
        const Pick& p = picks.at(l.goods);
        l.qty = p.qty;
        // A pick of 3 at 250 cents expects a unit price of 2.50 and an amount of 7.50; the copied
        // amount may differ by up to 0.005.
        l.unit = p.cents > 0 ? p.cents / 100.0 : 7;
        // What the import copied is what the clerk planned.
        if (std::abs(v.calc.q - l.qty) > 1e-9 || std::abs(v.calc.z - l.qty * l.unit) > 0.005)
            throw Broken("importCopiesTheSourceLines", "plan " + planNumber.toStdString() + " into " + t.number.toStdString() + ": goods "
                                                           + gSn.toStdString() + " amount",
                         l.qty * l.unit, v.calc.z);
        d.lines.push_back(l);
    }
    CgjhHeader h;
    const double total = setHeader(d, h, s, supplier, m_today, m_model.spread);
    try {
        d.number = saveCgjh(t.number, docEntryFigures(cgjhKind(), t.number), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the receipt of plan " + planNumber.toStdString(), true, e.message());
    }
    note("   plan " + planNumber.toStdString() + " imported into " + d.number.toStdString() + ": lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

// Has the program prepare the return of a whole receipt, then deletes one line, lowers one or
// changes nothing, saves, and reads the saved rows back into the model. Pending receipts can be
// chosen too, which puts the refusal to the test.
void Counter::purchaseReturn(const Step& s)
{
    const std::vector<int> sources = docsWhere([](const Doc& d) { return d.type == DocType::Receipt; });
    if (sources.empty()) {
        note("   no receipt");
        return;
    }
    const int si = sources[s.target % sources.size()];
    const Doc src = m_model.docs[si];
    const std::string what = "the purchase return of " + src.number.toStdString();
    note("   of " + src.number.toStdString());
    // Taken from the model before the rule is asked: the receipt must be approved and have no
    // return counted against it.
    const bool allowed = src.approved && m_model.returnsOf(si, true) == 0;
    const ZdthPrepared w = prepareZdth(src.number, docOpeningNumber(cgthKind()), m_today);
    // A refusal without a text is given one, because an empty string means acceptance to the check
    // below.
    const QString refusal = w.found ? QString() : (w.refusal.isEmpty() ? QStringLiteral("(refused without a text)") : w.refusal);
    if (refusedAsAllowed(what, allowed, refusal))
        return;
    Doc d;
    d.type = DocType::PurchaseReturn;
    d.partner = src.partner;
    d.source = si;
    d.number = w.number;
    const std::vector<Row> rows = goodsRows(d);
    if (rows.empty())
        throw Stuck(what + ": no goods copied");
    const Row chosen = rows[s.line % rows.size()];
    // loweredUnit stays at -1 unless a price is typed, and that is how takeReturnLines knows to
    // leave the chosen line at its source's price.
    double loweredUnit = -1, shownUnit = 0;
    try {
        // A return of a single line keeps it, since deleting it would leave nothing to save; such
        // a step goes on to the edits below if it asks for them.
        if (s.dropLine && rows.size() > 1) {
            docDeleteEntryLine(cgthKind(), chosen.id);
            note("   line " + std::to_string(chosen.id) + " deleted");
        } else if (s.lowerQty || s.lowerPrice) {
            LineValues v = purchaseValues(cgthKind(), chosen.id);
            // A quantity of 1 or less is left alone, so the edit cannot bring the line down to
            // nothing.
            if (s.lowerQty && v.calc.q > 1)
                v.calc.q -= 1;
            if (s.lowerPrice) {
                // The shown price has to be taken before p is overwritten. With p 10, d 0.9 and 80
                // percent, 9 is shown, p becomes 8 and the lowered price is 7.20. The percentage
                // is capped at 95 so that a step asking for 100 or more still lowers the price.
                shownUnit = v.calc.p * v.calc.d;
                v.calc.p = cents(v.calc.p * std::min(s.percent, 95) / 100);
                loweredUnit = v.calc.p * v.calc.d;
            }
            v.calc.priceChanged();
            noDeadEnd(what + ": the line editor", true, purchaseReturnRefusal(chosen.gSn, v));
            writeReturnLine(chosen.id, chosen.gSn, v);
        }
    } catch (const DbError& e) {
        noDeadEnd(what + ": changing a line", true, e.message());
    }
    // Read after the edit, because the header's amounts are built from these figures and would
    // otherwise state the untouched copy.
    const EntryFigures f = docEntryFigures(cgthKind(), w.number);
    const auto h = returnHeader<CgthHeader>(w.ghsSn, f.all, m_today);
    try {
        d.number = saveCgth(w.number, f, h, false, w.source);
    } catch (const DbError& e) {
        // The entry is discarded before the failure is reported, so it does not stay behind if the
        // report ends the step.
        docDiscardEntry(cgthKind(), w.number);
        noDeadEnd(what + ": saving", true, e.message());
    }
    // By now d.number is the saved return's number and no longer the entry's, and the rows are
    // read by it.
    takeReturnLines(d, src, chosen.id, loweredUnit, shownUnit, what);
    note("   purchase return " + d.number.toStdString() + ": lines " + money(d.linesTotal()) + ", 应退 "
         + money(-value(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {d.number})));
    m_model.docs.push_back(d);
}

// Types a notice into its basket, approves it, and copies it into the matching return, which is
// saved as copied. One flag selects the document kinds, the partner, the default price and the
// save, so these choices have to stay in step.
void Counter::notice(const Step& s)
{
    // A customer's notice comes back into a customer return, the shop's to its supplier goes out
    // into a purchase return; either names no sale or receipt.
    const bool toSupplier = s.toSupplier;
    const DocKind& k = toSupplier ? cgthtzdKind() : xsthtzdKind();
    // Serves both the typed notice line and the model's return line, so the two cannot drift
    // apart. A pick at 450 cents gives 4.50; without a price it is 5 towards the supplier and the
    // goods' entry in kPrices for a customer.
    const auto priceOf = [&](const Pick& p) { return p.cents > 0 ? p.cents / 100.0 : toSupplier ? 5 : kPrices[p.goods]; };
    std::map<int, Pick> picks;  // a goods once on a notice
    for (const Pick& p : s.picks)
        if (!picks.count(p.goods))
            picks[p.goods] = p;
    for (const auto& [g, p] : picks) {
        NoticeLineValues v;
        v.price = priceOf(p);
        v.quantity = p.qty;
        // The same batch name is given to the model's lines at the end, so the two have to be
        // changed together.
        v.ph = QStringLiteral("A1");
        v.yxq = QStringLiteral("2099-06");
        v.scrq = QStringLiteral("2025-01-01");
        v.reason = QStringLiteral("破损");
        noDeadEnd("the notice line", true, noticeLineRefusal(k, m_e.goods[g], v));
        writeNoticeBasketRow(k, 0, m_e.goods[g], v);
    }
    const QString entry = copyNoticeBasketToEntry(k, docOpeningNumber(k), m_today, nullptr);
    NoticeHeader h;
    h.partnerSn = toSupplier ? (s.second ? m_e.otherSupplier : m_e.supplier) : (s.second ? m_e.otherCustomer : m_e.customer);
    h.ckSn = kWarehouse;
    h.date = m_today;
    h.tjr = QStringLiteral("王经理");
    h.tjyj = QStringLiteral("同意退货");
    QString notice;
    try {
        notice = saveNotice(k, entry, docEntryFigures(k, entry), h, true);
    } catch (const DbError& e) {
        noDeadEnd("approving the notice", true, e.message());
    }
    const DocKind& into = toSupplier ? cgthKind() : xsthKind();
    const SourceTaken t = copySourceLines(toSupplier ? noticeIntoCgth() : noticeIntoXsth(), notice, docOpeningNumber(into), m_today);
    DocEntryHeader rh;
    rh.partnerSn = t.partnerSn;
    rh.ckSn = kWarehouse;
    rh.uSn = kHandler;
    rh.date = m_today;
    // The return is settled in full: the amount stated by the copied lines is entered both as due
    // and as paid.
    rh.yfje = rh.sfje = t.yfje;
    rh.kmmc = kCash;
    Doc d;
    d.type = toSupplier ? DocType::PurchaseReturn : DocType::Return;
    // A supplier is kept by its key, a customer by the number the header carries.
    d.partner = toSupplier ? supplierKeyOf(h.partnerSn) : h.partnerSn;
    try {
        d.number = toSupplier ? saveCgth(t.number, docEntryFigures(into, t.number), rh, false)
                              : saveXsth(t.number, docEntryFigures(into, t.number), rh, false, {});
    } catch (const DbError& e) {
        noDeadEnd("saving the return of notice " + notice.toStdString(), true, e.message());
    }
    // Read from the saved return for ids and quantities. No source is set on these lines, as there
    // is no sale or receipt line to point at, so the price comes from the pick.
    for (const Row& row : goodsRows(d)) {
        Line l;
        l.id = row.id;
        l.goods = goodsIndex(row.gSn);
        l.qty = row.qty;
        l.unit = l.soldUnit = priceOf(picks.at(l.goods));
        l.batch = QStringLiteral("A1");  // as the notice's lines named it
        d.lines.push_back(l);
    }
    note("   notice " + notice.toStdString() + " imported into " + d.number.toStdString() + ": lines " + money(d.linesTotal()));
    m_model.docs.push_back(d);
}

// A saved return's goods lines into the model, each at what its source line sold one unit at; the
// line the clerk lowered at the price typed.
void Counter::takeReturnLines(Doc& d, const Doc& src, qint64 lowered, double loweredUnit, double shownUnit, const std::string& what)
{
    for (const Row& row : goodsRows(d)) {
        Line l;
        l.id = row.id;
        l.goods = goodsIndex(row.gSn);
        l.qty = row.qty;
        // The row's id2 is the id of the line it was copied from; it is turned into that line's
        // position in src. The check below relies on source being negative while nothing has
        // matched.
        for (int i = 0; i < int(src.lines.size()); ++i)
            if (src.lines[i].id == row.id2)
                l.source = i;
        if (l.source < 0)
            throw Stuck(what + ": a return line names no line of its source");
        // A return counts in the unit its source line sold in: its boxes are that line's boxes.
        l.factor = src.lines[l.source].factor;
        // The quantity comes from the row and the factor from the source line: 2 boxes of 10 have
        // to stand as 20 base units in the row.
        copiedLineKeepsItsSourcesUnit(what + ": line " + std::to_string(row.id), l.base(), row.base);
        l.soldUnit = l.unit = src.lines[l.source].unit;
        // For the lowered line, soldUnit is the price the editor showed and unit the one that was
        // typed, such as 9 and 7.20. The chosen id is passed in even when no price changed, so the
        // sign of loweredUnit has to be tested too.
        if (row.id == lowered && loweredUnit >= 0) {
            l.soldUnit = shownUnit;
            l.unit = loweredUnit;
        }
        d.lines.push_back(l);
    }
}

}  // namespace laws

namespace laws {

// Picks up an earlier order that still has open lines, or types and approves a new one, then
// imports the open lines into a receipt. The copy is checked against the order before one line may
// be edited, so the clerk's change is not mistaken for a copying error.
void Counter::purchaseOrder(const Step& s)
{
    int oi = -1;
    QString supplier = s.second ? m_e.otherSupplier : m_e.supplier;
    if (s.orderRest) {
        std::vector<int> open;
        for (int i = 0; i < int(m_model.orders.size()); ++i)
            for (const Model::OrderLine& l : m_model.orders[i].lines)
                if (m_model.receivedBy(l.id) < 0) {
                    open.push_back(i);
                    // Leaves the inner loop at the first open line, so an order is listed once
                    // however many of its lines are open.
                    break;
                }
        if (open.empty()) {
            note("   no order with open lines");
            return;
        }
        oi = open[s.target % open.size()];
        // The rest of an order is received from the order's own supplier, which replaces the one
        // the step chose.
        supplier = getSqlValue(QStringLiteral("select ghs_sn from jxc_cgd where gl_djh=?"), {m_model.orders[oi].number});
    } else {
        const std::map<int, Pick> picks = typePlanLines(m_e, s, "the order line", true);
        int copied = 0;
        const QString entry = copyPlanBasketToEntry(orderFamily(), docOpeningNumber(cgdKind()), m_today, &copied);
        DocEntryHeader oh;
        fillHeader(oh, supplier, 0, m_today);
        Model::PurchaseOrder o;
        try {
            o.number = savePlan(orderFamily(), entry, docEntryFigures(cgdKind(), entry), oh, true);
        } catch (const DbError& e) {
            noDeadEnd("approving the order", true, e.message());
        }
        QSqlQuery& q = openSelect(QStringLiteral("select id,g_sn from jxc_cgsp where gl_djh=? and g_sn<>'00000000' order by id"), {o.number});
        while (q.next())
            o.lines.push_back({q.value(0).toLongLong(), goodsIndex(q.value(1).toString())});
        q.finish();
        // A goods stands once on an order, so its pick can be found by goods alone. Quantity,
        // factor and price come from what was typed, not from the saved rows: 2 boxes of 10
        // without a price give quantity 2, factor 10 and kBoxCost.
        for (Model::OrderLine& l : o.lines) {
            const Pick& p = picks.at(l.goods);
            l.qty = p.qty;
            l.factor = factorOf(p);
            l.unit = p.cents > 0 ? typedPrice(p) : l.factor > 1 ? kBoxCost : 7;
        }
        if (o.lines.size() != picks.size())
            throw Broken("importCopiesTheSourceLines", "the order " + o.number.toStdString() + "'s lines", double(picks.size()), double(o.lines.size()));
        note("   order " + o.number.toStdString() + " approved");
        m_model.orders.push_back(o);
        oi = int(m_model.orders.size()) - 1;
    }
    const Model::PurchaseOrder o = m_model.orders[oi];
    // What the clerk finds open of it: the lines no approved receipt holds.
    std::vector<Model::OrderLine> open;
    // A negative answer means that no receipt counts as holding the line. Lines on a pending
    // receipt are therefore still expected in the copy.
    for (const Model::OrderLine& l : o.lines)
        if (m_model.receivedBy(l.id) < 0)
            open.push_back(l);
    const SourceTaken t = copySourceLines(orderIntoReceipt(), o.number, docOpeningNumber(cgjhKind()), m_today);
    // A receipt line names its order line by the order line's key (id3), kept on both.
    const std::vector<CopiedLine> rows = copiedLines(QStringLiteral("select a.id,b.id,a.g_sn from jxc_jhsp a left join jxc_cgsp b on b.gl_djh=a.gl_djh2 and b.id3=a.id3 "
                                             "where a.j_sn=? and a.g_sn<>'00000000' order by a.id"), t.number);
    const std::string what = "order " + o.number.toStdString() + " into " + t.number.toStdString();
    if (rows.size() != open.size())
        throw Broken("importCopiesTheOrdersOpenLines", what + ": lines", double(open.size()), double(rows.size()));
    // The counts agree at this point, so an empty copy is accepted just when the model saw nothing
    // open either.
    if (rows.empty()) {
        note("   nothing open");
        return;
    }
    const size_t changed = size_t(s.line) % rows.size();
    Doc d;
    d.type = DocType::Receipt;
    d.partner = supplierKeyOf(supplier);
    std::string edit;
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            const CopiedLine& r = rows[i];
            const auto ol = std::find_if(open.begin(), open.end(), [&](const Model::OrderLine& l) { return l.id == r.from; });
            if (ol == open.end())
                throw Broken("importCopiesTheOrdersOpenLines", what + ": a line of goods " + r.gSn.toStdString() + " of no open order line", 0, 1);
            LineValues v = purchaseValues(cgjhKind(), r.id);
            // Compared before the edit, while the values are still those the import copied.
            if (std::abs(v.calc.q - ol->qty) > 1e-9 || std::abs(v.calc.z - ol->qty * ol->unit) > 0.005)
                throw Broken("importCopiesTheOrdersOpenLines", what + ": goods " + r.gSn.toStdString() + " amount", ol->qty * ol->unit, v.calc.z);
            copiedLineKeepsItsSourcesUnit(what + ": goods " + r.gSn.toStdString(), ol->qty * ol->factor,
                                          value(QStringLiteral("select jh_zsl from jxc_jhsp where id=?"), {r.id}));
            if (i == changed) {
                // A sole line is not deleted but written as copied. For a deleted line, continue
                // skips the editor, the model line and the link to the order, so nothing here
                // marks its order line as received.
                if (s.edit == Edit::Delete && rows.size() > 1) {
                    docDeleteEntryLine(cgjhKind(), r.id);
                    edit = " line deleted";
                    continue;
                }
                if (s.edit == Edit::QtyUp)
                    v.calc.q += 1;
                else if (s.edit == Edit::QtyDown && v.calc.q > 1)
                    v.calc.q -= 1;
                else if (s.edit == Edit::Price)
                    v.calc.p = cents(v.calc.p * s.priceTo / 100);
                edit = " line " + std::to_string(i) + " at " + QString::number(v.calc.q).toStdString() + "×" + money(v.calc.p);
            }
            // Runs for edited and untouched lines alike, after quantity and price are final and
            // before the line is checked and written.
            v.calc.priceChanged();
            v.ph = QStringLiteral("D%1").arg(m_model.docs.size() * 10 + int(i));
            v.yxq = QStringLiteral("2099-12");
            v.scrq = QStringLiteral("2025-01-01");
            noDeadEnd("the order's receipt line", true, lineRefusal(r.gSn, v));
            writeReceiptLine(r.id, r.gSn, v);
            Line l;
            l.id = r.id;
            l.goods = goodsIndex(r.gSn);
            // Quantity and price are taken after the edit: an order line of 3 raised by one is
            // expected as 4. The factor still comes from the order line, since no edit here
            // changes the unit.
            l.qty = v.calc.q;
            l.factor = ol->factor;
            l.unit = v.calc.p;
            l.batch = v.ph;
            m_model.batches.push_back({l.goods, 0, v.ph, v.yxq, v.scrq, 0, true});
            d.lines.push_back(l);
            // Links the receipt line's id to the order line's id. It is set after the line was
            // written, so a line the editor failed on leaves no link.
            m_model.cameFrom[r.id] = r.from;
        }
    } catch (const DbError& e) {
        noDeadEnd(what + ": changing a line", true, e.message());
    }
    CgjhHeader h;
    // The total covers the lines as edited, without a deleted one, because d holds just the lines
    // that were written.
    const double total = setHeader(d, h, s, supplier, m_today, m_model.spread);
    try {
        d.number = saveCgjh(t.number, docEntryFigures(cgjhKind(), t.number), h, false);
    } catch (const DbError& e) {
        noDeadEnd("saving the receipt of order " + o.number.toStdString(), true, e.message());
    }
    note("   " + what + ":" + edit + ", lines " + money(total) + ", paid " + money(h.sfje));
    m_model.docs.push_back(d);
}

}  // namespace laws
