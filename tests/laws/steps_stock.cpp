/*
 * Plays the stock steps of a test sequence: a step either writes a new document through the
 * program's basket, confirm and save calls, or flips the approval of one written before. Each
 * saved document is kept as a StockDoc in m_model.stockDocs, which the toggle step later picks
 * from. Quantities that leave stock are first held to what freeOfBatch gives, so a refusal the
 * model sees no cause for goes to noDeadEnd. The shared setting csShdj is "1" only around the
 * saving of a document approved at once, and goes back to "0" afterwards.
 */
#include "core/doc/approval.h"
#include "core/ledger/poststock.h"
#include "stock/bsbyrules.h"
#include "stock/cfkbrules.h"
#include "stock/kcdbrules.h"
#include "stock/kcpdrules.h"
#include "tests/laws/counterkit.h"

namespace laws {

namespace {

// The batch every sequence's goods keep in both warehouses.
const char* const kBatch = "A1";

// A drain is written as a loss and so posts as one. Transfer takes the default; a Count never gets
// here, since stock() approves and reverses stocktakes by their own calls.
const StockPostingKind& postingOf(StockMode m)
{
    switch (m) {
    case StockMode::Loss:
    case StockMode::Drain: return lossPosting();
    case StockMode::Overflow: return overflowPosting();
    case StockMode::Split: return cfPosting();
    case StockMode::Bundle: return kbPosting();
    default: return transferPosting();
    }
}

// A batch without rows sums to 0, just like one that is used up. Where the difference matters, as
// in the stocktake, the rows must be counted separately.
double batchStock(const QString& gSn, const QString& ckSn)
{
    return value(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?"),
                 {gSn, ckSn, QLatin1String(kBatch)});
}

}  // namespace

// The index is not checked: w must lie from 0 to kWarehouses - 1, and 0 is the trade warehouse.
// The array is static, so the returned reference stays valid.
const QString& warehouseCode(int w)
{
    static const QString codes[kWarehouses] = {kWarehouse, kSecondWarehouse};
    return codes[w];
}

// What the clerk may take of the batch in a warehouse: what approved sales have still to ship of
// the trade warehouse's stays in it.
double Counter::freeOfBatch(int goods, int warehouse) const
{
    // With 10 of the batch in warehouse 0 and 3 owed, 7 are free; in the second warehouse all 10
    // would be.
    return batchStock(m_e.goods[goods], warehouseCode(warehouse)) - (warehouse == 0 ? m_model.owedOfBatch(goods, QLatin1String(kBatch)) : 0);
}

// ---- Stock ----

void Counter::stock(const Step& s)
{
    if (s.stock == StockMode::Toggle) {
        std::vector<int> docs;
        for (int i = 0; i < int(m_model.stockDocs.size()); ++i)
            docs.push_back(i);
        if (docs.empty()) {
            note("   no stock document yet");
            return;
        }
        // The remainder keeps any target within the list: target 7 with three documents picks
        // index 1. It is a reference, so flipping approved below changes the model itself.
        StockDoc& d = m_model.stockDocs[docs[s.target % docs.size()]];
        DocOutcome o;
        if (d.mode == StockMode::Count) {
            // A stocktake is approved and taken back behind its own fence, which may refuse with a text.
            o.message = d.approved ? reverseStocktake(d.number) : approveStocktake(d.number);
            o.result = o.message.isEmpty() ? DocResult::Done : DocResult::Refused;
            if (!o.message.isEmpty()) {
                refusedWithAText(d.number.toStdString(), o.message);
                note("   " + d.number.toStdString() + " refused: " + o.message.toStdString());
                return;
            }
        } else {
            o = d.approved ? unapproveStockDoc(postingOf(d.mode), d.number, {.answeredAll = true})
                           : approveStockDoc(postingOf(d.mode), d.number, {.answeredAll = true});
        }
        // Approving or taking back what would take a batch below nothing is refused with a text;
        // anything else goes through.
        bool shortOf = false;
        for (int g = 0; g < int(m_e.goods.size()); ++g)
            for (int w = 0; w < kWarehouses; ++w) {
                // The model gives the move of an approval; taking back turns its sign. An approved
                // move of +4 becomes -4, and with 2 free the batch would end at -2, so a refusal
                // is due. The tolerance lets a batch go down to exactly zero.
                const double move = d.moves(g, w, true) * (d.approved ? -1 : 1);
                if (move < 0 && freeOfBatch(g, w) + move < -1e-9)
                    shortOf = true;
            }
        // A refusal needs a cause the model knows: a short batch, or a fence when an approval is
        // taken back. Even then it must carry a text, and the model's document keeps its state.
        if (o.result != DocResult::Done) {
            if (!shortOf && !(d.approved && m_model.fenced()))
                noDeadEnd(std::string(d.approved ? "取消审核 of " : "approval of ") + d.number.toStdString(), true, o.message);
            refusedWithAText(d.number.toStdString(), o.message);
            note("   " + d.number.toStdString() + " refused: " + o.message.toStdString());
            return;
        }
        d.approved = !d.approved;
        note("   " + d.number.toStdString() + (d.approved ? " approved" : " taken back"));
        return;
    }

    StockDoc d;
    d.mode = s.stock;
    d.batch = QLatin1String(kBatch);
    const bool drain = s.stock == StockMode::Drain;
    d.goods = drain ? 0 : s.line % 3;
    // One to five: a percent of 37 gives 3. This is a first figure only; a stocktake, a short
    // batch, a drain or a bundle replaces it below.
    d.qty = s.percent % 5 + 1;
    // Only transfers and stocktakes may start from the second warehouse; the other modes work in
    // the trade warehouse.
    d.from = s.stock == StockMode::Transfer || s.stock == StockMode::Count ? s.target % 2 : 0;
    const QString& gSn = m_e.goods[d.goods];
    const QString ck = warehouseCode(d.from);
    if (s.stock == StockMode::Count) {
        // The clerk counts the batch the picker shows at its book quantity, a few boxes off.
        const double book = batchStock(gSn, ck);
        // The count is off by -2 to +2 and never below zero: a book of 1 with percent 5 would give
        // -1, so 0 is counted and the difference is -1.
        const double counted = std::max(0.0, book + s.percent % 5 - 2);
        if (value(QStringLiteral("select count(*) from jxc_tkc where g_sn=? and ck_sn=? and t_ph=?"), {gSn, ck, QLatin1String(kBatch)}) < 1) {
            note("   no such batch in warehouse " + std::to_string(d.from));
            return;
        }
        // For a stocktake the quantity is the signed difference, not the number counted; it may be
        // negative or zero.
        d.qty = counted - book;
        csShdj = s.approveNow ? QStringLiteral("1") : QStringLiteral("0");
        addStocktakeBasketRow({gSn, QLatin1String(kBatch), QStringLiteral("2099-06"), QStringLiteral("2025-01-01"), {}, book, counted}, ck);
        const QString n = confirmStocktakeBasket(docOpeningNumber(stocktakeKind()), m_today, false);
        // A refused save leaves no document in the model, and csShdj has to be reset on this way
        // out too, or the next save would run with this step's setting.
        if (const QString r = stocktakeSaveRefusal(1, n, m_today); !r.isEmpty()) {
            refusedWithAText("saving " + n.toStdString(), r);
            note("   refused: " + r.toStdString());
            csShdj = QStringLiteral("0");
            return;
        }
        d.number = saveStocktake(n, docEntryFigures(stocktakeKind(), n), {ck, m_today, kHandler, {}});
        csShdj = QStringLiteral("0");
        d.approved = s.approveNow;
        note("   " + d.number.toStdString() + ": counted " + money(counted) + " against " + money(book) + (d.approved ? ", approved" : ""));
        m_model.stockDocs.push_back(d);
        return;
    }
    // These two touch two goods, so split() makes its own stock check, saves and adds the document
    // to the model.
    if (s.stock == StockMode::Split || s.stock == StockMode::Bundle) {
        split(s, d);
        return;
    }
    // An overflow brings goods in, so it needs no free stock. Loss, drain and transfer are cut
    // down to what is free.
    if (s.stock != StockMode::Overflow) {
        const double left = freeOfBatch(d.goods, d.from);
        if (left < 1) {
            note("   nothing of it in warehouse " + std::to_string(d.from));
            return;
        }
        d.qty = std::min(d.qty, left);
        if (drain) {
            // Leaves 0, 1 or 2 of the free quantity: with 10 free and percent 5, 8 are taken and 2
            // stay.
            d.qty = left - s.percent % 3;
            if (d.qty < 1) {
                note("   no more than " + money(left) + " of it left");
                return;
            }
        }
    }
    // A drain is approved with its save whatever approveNow says; d.approved below follows the
    // same condition and must stay in step with it.
    csShdj = s.approveNow || drain ? QStringLiteral("1") : QStringLiteral("0");
    if (s.stock == StockMode::Transfer) {
        const QString shown = docOpeningNumber(transferKind());
        TransferLine l;
        l.gSn = gSn;
        l.sl = d.qty;
        l.dwName = QStringLiteral("盒");
        l.dj = 5;
        l.sj = kPrices[d.goods];
        l.ph = QLatin1String(kBatch);
        l.yxq = QStringLiteral("2099-06");
        l.scrq = QStringLiteral("2025-01-01");
        addTransferBasketRow(l);
        const QString n = confirmTransferBasket(shown, m_today, false);
        // Turns 0 into 1 and 1 into 0, which holds only for two warehouses.
        const int to = 1 - d.from;
        const TransferHeader h{ck, {}, warehouseCode(to), {}, m_today, kHandler, QStringLiteral("默认员工"), {}};
        d.number = saveTransfer(n, docEntryFigures(transferKind(), n), h);
    } else {
        // The kind chosen here must match postingOf(), which a later toggle of this document goes
        // by.
        const DocKind& k = bsbyKind(s.stock == StockMode::Loss || drain);
        const QString shown = docOpeningNumber(k);
        addBsbyBasketRow({gSn, d.qty, {}, QLatin1String(kBatch), {}, QStringLiteral("2025-01-01"), QStringLiteral("2099-06")});
        const QString n = confirmBsbyBasket(k, shown, m_today, false);
        const BsbyHeader h{ck, QStringLiteral("主仓库"), kHandler, QStringLiteral("默认员工"), m_today, {}};
        if (const QString r = bsbySaveRefusal(1, h); !r.isEmpty())
            noDeadEnd("saving " + n.toStdString(), true, r);
        d.number = saveBsby(k, n, docEntryFigures(k, n), h);
    }
    csShdj = QStringLiteral("0");
    d.approved = s.approveNow || drain;
    note("   " + d.number.toStdString() + ": " + money(d.qty) + " of goods " + std::to_string(d.goods) + (d.approved ? ", approved" : ""));
    m_model.stockDocs.push_back(d);
}

// Takes the half-filled document by value and completes it. d.goods is the header's goods and
// d.other the line's; on an early return nothing reaches the model.
void Counter::split(const Step& s, StockDoc d)
{
    const bool isSplitting = s.stock == StockMode::Split;
    const DocKind& k = isSplitting ? cfKind() : kbKind();
    // The next of the three goods, so never the same one: 0 goes with 1, 2 with 0.
    d.other = (d.goods + 1) % 3;
    const QString& gSn = m_e.goods[d.goods];
    const QString& otherSn = m_e.goods[d.other];
    // What leaves stock: the split's source, the bundle's component; never more than its batch.
    const int out = isSplitting ? d.goods : d.other;
    const double left = freeOfBatch(out, 0);
    if (left < 1) {
        note("   nothing of goods " + std::to_string(out) + " to take");
        return;
    }
    const double q = std::min<double>(s.percent % 5 + 1, left);
    CfkbHeader h{kWarehouse, kHandler, QStringLiteral("默认员工"), m_today, {}, gSn, isSplitting ? q : 1, cfkbHeaderCost(gSn, kWarehouse),
                 QLatin1String(kBatch), {}, QStringLiteral("2025-01-01"), QStringLiteral("2099-06")};
    if (const QString r = cfkbNextRefusal(k, h); !r.isEmpty()) {
        noDeadEnd("the first page of " + std::string(isSplitting ? "a split" : "a bundle"), false, r);
        return;
    }
    const double factor = splitFactor(gSn);
    const double lineQty = isSplitting ? splitLineQuantity(q, factor) : q;
    CfkbLine line{otherSn, kWarehouse, 5, lineQty, QLatin1String(kBatch), {}, QStringLiteral("2025-01-01"), QStringLiteral("2099-06")};
    if (const QString r = cfkbLineRefusal(k, lineQty, batchStock(otherSn, kWarehouse)); !r.isEmpty())
        noDeadEnd("a line of " + std::string(isSplitting ? "a split" : "a bundle"), true, r);
    // Set only after the early returns above, so those need no reset.
    csShdj = s.approveNow ? QStringLiteral("1") : QStringLiteral("0");
    addCfkbBasketRow(k, line);
    const QString n = confirmCfkbBasket(k, docOpeningNumber(k), m_today, false, h.sl, factor);
    if (const QString r = cfkbSaveRefusal(h); !r.isEmpty())
        noDeadEnd("saving " + n.toStdString(), true, r);
    d.number = saveCfkb(k, n, docEntryFigures(k, n), h);
    csShdj = QStringLiteral("0");
    // The clerk's figures: the header's quantity and the line's as typed.
    d.qty = h.sl;
    d.otherQty = lineQty;
    d.approved = s.approveNow;
    note("   " + d.number.toStdString() + ": " + money(d.qty) + " of goods " + std::to_string(d.goods) + (isSplitting ? " into " : " from ")
         + money(d.otherQty) + " of goods " + std::to_string(d.other) + (d.approved ? ", approved" : ""));
    m_model.stockDocs.push_back(d);
}

}  // namespace laws
