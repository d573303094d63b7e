/*
 * Enters one absurd figure through one of the program's writers and records whether it was taken
 * or refused. The step picks the writer, the figure and the goods; the chosen case builds an entry
 * that is otherwise ordinary, so the answer turns on that figure. One string, refusal, carries the
 * outcome: a check's message, a database error's text, or a marker set here when the figure did
 * not arrive. Trial documents and baskets are discarded afterwards, while an opening, top-up,
 * finance entry, average cost or new goods that was accepted is not undone here. Both outcomes end
 * in the log and in noDeadEnd.
 */
#include "finance/fprules.h"
#include "finance/fyjsrrules.h"
#include "finance/gdzcrules.h"
#include "masterdata/goodsrules.h"
#include "purchase/cgplanrules.h"
#include "core/db/dataclear.h"
#include "stock/cfkbrules.h"
#include "stock/kcdbrules.h"
#include "stock/kctoolsrules.h"
#include "stock/kcpdrules.h"
#include "platform/excel.h"
#include "stock/qcjzrules.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- Slips: figures no clerk means, typed where they are written ----

void Counter::slip(const Step& s)
{
    // Each writer's slips: a negative figure, nought where it is none, or one past any pharmacy's.
    static const double quantities[] = {-2, 0, 1e12};
    // Paired by index with the costs below: one i serves both tables, and the case decides which
    // of the two is read.
    static const double openings[] = {-5, 1e12, -0.5};
    static const double costs[] = {-3, 1e12, -0.01};
    // A top-up's amount and what it credits: credit without limit, a refund credited, both absurd.
    static const std::pair<double, double> topUps[] = {{50, 1e12}, {-50, 50}, {1e12, 1e12}};
    // Picks one of three figures, so the tables read with a bare i need three entries. A percent
    // of 47 gives 47 % 3 = 2, which is 1e12 for a till quantity and -0.5 for an opening quantity.
    // A negative percent would give a negative index.
    const int i = s.percent % 3;
    // Wraps the step's target onto the goods list: with 4 goods, target 10 gives goods 2. The list
    // must not be empty, as the remainder by zero is undefined. The same g also indexes
    // m_e.barcodes and kPrices, so those have to run parallel to the goods.
    const int g = s.target % int(m_e.goods.size());
    // Empty means the figure was taken; any text means it was refused. Each case has to keep to
    // this, because the closing note reads nothing else.
    QString refusal;
    std::string what;
    try {
        switch (s.slip) {
        case SlipMode::TillQuantity: {
            what = "a till line of " + std::to_string(quantities[i]);
            PosSale sale;
            sale.djh = posOpeningNumber();
            sale.mark = m_mark;
            sale.ckSn = kWarehouse;
            sale.uSn = kHandler;
            const std::vector<PosGoods> found = findPosGoods(sale, m_e.barcodes[g]);
            if (found.empty())
                throw Stuck("the till finds no goods " + m_e.barcodes[g].toStdString());
            addPosLine(sale, found.front());
            // The newest id among this sale's own lines is the one just added, which changePosLine
            // needs to address it.
            const qint64 id = value(QStringLiteral("select max(id) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
            refusal = changePosLine(sale, int(id), kPrices[g], 1, quantities[i]);
            // Whatever the till took, the clerk pays it as the line stands, then the sale is cleared.
            if (refusal.isEmpty()) {
                PosPayment p;
                p.djh = sale.djh;
                p.mark = m_mark;
                p.ckSn = kWarehouse;
                p.uSn = kHandler;
                // Amount equals due, so the clerk pays exactly what the line comes to and no
                // change arises. For quantity -2 the sum is worked out from the line as it stands,
                // not corrected here.
                p.due = p.amount = cutDue(posTotal(sale), csPosfkws).toDouble();
                postPosSale(p);
            }
            // Clears the lines after a refusal as well as after a payment, so the next ticket does
            // not open on them.
            execSql(QStringLiteral("delete from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
            break;
        }
        case SlipMode::OpeningQuantity:
        // Two modes share one body: one figure is absurd and the other is held at an ordinary
        // value. With i = 0 that is quantity -5 at cost 5, or quantity 10 at cost -3.
        case SlipMode::OpeningCost: {
            // A warehouse the sequence's goods were never entered in.
            const bool qty = s.slip == SlipMode::OpeningQuantity;
            what = std::string("期初建账 at ") + (qty ? "quantity " : "cost ") + std::to_string(qty ? openings[i] : costs[i]);
            // No message is read back here, so for an opening only the DbError catch at the end
            // can fill refusal.
            addOpening({m_e.goods[g], QStringLiteral("100009"), QStringLiteral("分店"), qty ? openings[i] : 10, qty ? 5 : costs[i],
                        QStringLiteral("Q1"), {}, QDate(2025, 1, 1), QDate(2099, 1, 1)});
            break;
        }
        case SlipMode::SaleLine: {
            // The back office's line editor on a new sale: a quantity or price below nothing, or past any.
            static const std::pair<double, double> lines[] = {{-2, 0}, {1, -5}, {1, 1e12}};
            // A price of 0 stands for "keep the scanned price", not for a free line. So {-2, 0}
            // tries quantity -2 at the price the scan gave, and {1, -5} tries one at -5.
            const auto [qty, price] = lines[i];
            what = "a sale line of " + std::to_string(qty) + (price != 0 ? " at " + std::to_string(price) : std::string());
            const ScannedSaleGoods found = findSaleGoods(m_e.barcodes[g], kWarehouse);
            SaleScan scan;
            QString asked;
            // Each question is answered yes while the line is being set up; asked keeps the last
            // text so that a failed scan can say why.
            if (!settleRule([&](const QStringList& agreed) { return saleScanOf(found.gSn, m_e.barcodes[g], kWarehouse, m_e.customer, agreed, &scan); },
                            yes, [&](const QString& t) { asked = t; }))
                throw Stuck("scanning " + m_e.barcodes[g].toStdString() + ": " + asked.toStdString());
            const QString n = addSaleScannedLine(docOpeningNumber(spxsKind()), m_today, scan);
            const qint64 id = value(QStringLiteral("select max(id) from jxc_lsxssp where gl_djh=?"), {n});
            SaleLineValues v;
            // The values below are read by position, so the column order here and the indexes 0 to
            // 8 must change together. The line is read back so that all but the quantity and price
            // stay as the scan wrote them.
            QSqlQuery& q = openSelect(QStringLiteral("select dw_name,ls_dj,ls_dzl,ls_tax,ls_lsj,t_ph,t_yxq,t_scrq,t_mjph from jxc_lsxssp where id=?"), {id});
            q.next();
            v.unit = q.value(0).toString();
            v.price = price != 0 ? price : q.value(1).toDouble();
            v.dzl = q.value(2).toDouble();
            v.tax = q.value(3).toDouble();
            v.lsj = q.value(4).toDouble();
            v.ph = q.value(5).toString();
            v.yxq = q.value(6).toString();
            v.scrq = q.value(7).toString();
            v.mjph = q.value(8).toString();
            // Releases the cursor before other statements run; the fields have already been copied
            // into v.
            q.finish();
            v.sl = qty;
            // Comes after both price and quantity are set, since the figures that depend on them
            // are worked out from v as it stands at this call.
            deriveFromPrice(v);
            // The stock is that of the line's own batch and expiry, not of the goods as a whole.
            // If the check below fails without giving a text, "(no)" is recorded, because an empty
            // refusal would read as taken.
            const double stock = saleBatchStock(found.gSn, kWarehouse, v.ph, v.yxq);
            // The clerk agrees to every question: only a refusal keeps the figure out.
            if (settleRule([&](const QStringList& agreed) { return checkSaleLine(spxsKind(), found.gSn, kWarehouse, n, id, stock, v, agreed); },
                           yes, [&](const QString& t) { refusal = t; }))
                writeSaleLine(spxsKind(), id, found.gSn, kWarehouse, v, false);
            else if (refusal.isEmpty())
                refusal = QStringLiteral("(no)");
            // Throws the trial sale away whether or not the line was written, so only the answer
            // outlives it.
            docDiscardEntry(spxsKind(), n);
            break;
        }
        case SlipMode::ReceiptLine: {
            // The receipt's line editor on a new receipt: a price below nothing, or a figure past any.
            static const std::pair<double, double> lines[] = {{1, -5}, {1, 1e12}, {1e12, 7}};
            const auto [qty, price] = lines[i];
            what = "a receipt line of " + std::to_string(qty) + " at " + std::to_string(price);
            const std::optional<ScannedGoods> found = findGoodsByBarcode(m_e.barcodes[g]);
            if (!found)
                throw Stuck("the receipt finds no goods " + m_e.barcodes[g].toStdString());
            const QString n = addScannedLine(docOpeningNumber(cgjhKind()), m_today, *found, m_e.barcodes[g]);
            const qint64 id = value(QStringLiteral("select max(id) from jxc_jhsp where j_sn=?"), {n});
            LineValues v;
            v.unit = QStringLiteral("盒");
            v.calc.p = price;
            v.calc.q = qty;
            // Price and quantity must be in v.calc before this call; setting either one afterwards
            // would leave the dependent figures out of date.
            v.calc.priceChanged();
            // The batch number carries the step count, S17 at step 17, so receipts from different
            // steps do not share a batch.
            v.ph = QStringLiteral("S%1").arg(m_steps);
            v.yxq = QStringLiteral("2099-12");
            v.scrq = QStringLiteral("2025-01-01");
            // Caught here and not at the end of the function, because the outer catch would skip
            // docDiscardEntry and leave the trial receipt behind.
            try {
                // The first part assigns the outer refusal and does not declare a new one, so the
                // check's message survives the if. The write is tried only when the check has no
                // objection.
                if (refusal = lineRefusal(found->gSn, v); refusal.isEmpty())
                    writeReceiptLine(id, found->gSn, v);
            } catch (const DbError& e) {
                refusal = e.message();
            }
            docDiscardEntry(cgjhKind(), n);
            break;
        }
        case SlipMode::TopUp: {
            const auto [amount, credited] = topUps[i];
            what = "a top-up of " + std::to_string(amount) + " crediting " + std::to_string(credited);
            // The top-up works by the member's hy_sn, so the card number is first looked up.
            const QString sn = getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?"), {m_e.card});
            // The cash tendered equals the amount, which leaves the credit as the odd figure in
            // {50, 1e12}; in {-50, 50} money goes out while credit goes in.
            refusal = topUpMember(sn, amount, credited, {Tender::Cash, amount}).message;
            break;
        }
        case SlipMode::OrderLine: {
            // The purchase order's line editor on a new order: a price below nothing, or a figure past any.
            static const std::pair<double, double> lines[] = {{1, -5}, {1e12, 7}, {1, 1e12}};
            const auto [qty, price] = lines[i];
            what = "a purchase order line of " + std::to_string(qty) + " at " + std::to_string(price);
            const std::optional<ScannedGoods> found = findGoodsByBarcode(m_e.barcodes[g]);
            if (!found)
                throw Stuck("the order finds no goods " + m_e.barcodes[g].toStdString());
            const DocKind& k = orderFamily().kind();
            const QString n = addScannedPlanLine(orderFamily(), docOpeningNumber(k), m_today, *found, m_e.barcodes[g]);
            // Table and column names come from the document kind, since they cannot be bound as
            // parameters; the document number is bound.
            const qint64 id = value(QStringLiteral("select max(id) from %1 where %2=?").arg(k.lines, k.lineColumn()), {n});
            PlanLineValues v;
            v.unit = QStringLiteral("盒");
            v.calc.p = price;
            v.calc.q = qty;
            v.calc.priceChanged();
            // As with the receipt, a database error has to be caught before the discard below, or
            // the trial order would remain.
            try {
                if (refusal = planLineRefusal(v); refusal.isEmpty())
                    writePlanLine(orderFamily(), id, found->gSn, v);
            } catch (const DbError& e) {
                refusal = e.message();
            }
            docDiscardEntry(k, n);
            break;
        }
        case SlipMode::AverageCost: {
            // 修改均价 typed past any price, or below nothing.
            static const double averages[] = {1e12, -3, std::nan("")};
            what = "an average cost of " + std::to_string(averages[i]);
            // The NaN case matters because it compares false with every bound: a test for "below 0
            // or above the limit" lets it through, and only a test for being inside the range, or
            // for NaN itself, stops it.
            refusal = setAverageCost(m_e.goods[g], kWarehouse, averages[i]).refusal;
            break;
        }
        case SlipMode::FinanceAmount: {
            // A finance entry's amount past any pharmacy's money; a negative one is a figure those entries keep.
            const double amount = 1e12;
            // Here i chooses the kind of entry, not the figure: 0 an expense, 1 an invoice, 2 a
            // fixed asset, all at the same amount.
            if (i == 0) {
                what = "an expense of 1e12";
                refusal = saveFyjsr({false, {}, m_today, QStringLiteral("办公费"), amount, kHandler, QStringLiteral("1001"),
                                     QStringLiteral("现金"), {}})
                              .message;
            } else if (i == 1) {
                what = "an invoice of 1e12";
                FpEntry e;
                e.partner = m_e.supplier;
                e.date = m_today;
                e.amount = amount;
                e.uSn = kHandler;
                refusal = saveFpEntry(e).message;
            } else {
                what = "a fixed asset added at 1e12";
                refusal = moveFixedAssets(true, amount, QStringLiteral("经办人"), {}).message;
            }
            break;
        }
        case SlipMode::GoodsPrice: {
            // A new goods in the sequence goods' class, its purchase or retail price typed past any, or
            // a goods' extra unit at a purchase price below nothing.
            if (i == 2) {
                what = "a unit of ten boxes at -5.00";
                GoodsUnitInput u;
                u.dw = QStringLiteral("错价箱");
                u.zhxs = 10;
                // Only this purchase price is wrong; the factor of ten and the selling prices of
                // 80 are plausible, so they should not be what draws a refusal.
                u.jj = -5;
                u.sj = u.lsj = 80;
                GoodsExtraContext ctx;
                ctx.goodsSn = m_e.goods[g];
                ctx.baseUnit = QStringLiteral("盒");
                refusal = saveGoodsUnit(GoodsExtraMode::StoredAdd, ctx, u);
                break;
            }
            // Two entries are enough, because i = 2 has already left the switch. With i = 0 the
            // purchase price becomes 1e12; with i = 1 the retail price becomes NaN.
            static const double prices[] = {1e12, std::nan("")};
            what = "a new goods priced " + std::to_string(prices[i]);
            GoodsInput in;
            // Class id and class number are borrowed from an existing goods, so the new one falls
            // in a class that is already there.
            QSqlQuery& q = openSelect(QStringLiteral("select gc_cid, gc_sn from jxc_goods where g_sn=?"), {m_e.goods[g]});
            if (!q.next())
                throw Stuck("no goods " + m_e.goods[g].toStdString());
            in.gcCid = q.value(0).toInt();
            in.gcSn = q.value(1).toString();
            q.finish();
            in.className = QStringLiteral("默认类别");
            // A code is typed; the class's next free one is drawn in its place.
            in.sn = QStringLiteral("7%1").arg(m_steps, 7, 10, QLatin1Char('0'));
            // The step count keeps names apart between steps. The typed code above is padded to
            // seven digits after the 7, so step 42 types 70000042.
            in.name = QStringLiteral("错价药品%1").arg(m_steps);
            in.dw = QStringLiteral("盒");
            in.zczrq = in.pzwhrq = in.gmprq = QDate(2030, 1, 31);
            (i == 0 ? in.jj : in.lsj) = prices[i];
            refusal = addGoods(in, true, nullptr);
            break;
        }
        case SlipMode::StockLinePrice: {
            // The transfer's and the split's line editors let the clerk type the line's price: below
            // nothing, or past any once the line is in the basket.
            try {
                if (i == 1) {
                    what = "a split line at -5.00";
                    // Takes the goods after g, wrapping at the end: with 4 goods and g = 3 it is
                    // goods 0.
                    const CfkbLine l{m_e.goods[(g + 1) % int(m_e.goods.size())], kWarehouse, -5, 1, {}, {}, {}, {}};
                    // The check is handed the quantity but not the price, so the -5 is first met
                    // when the row is added; a DbError from there becomes the refusal.
                    if (refusal = cfkbLineRefusal(cfKind(), l.sl, 0); refusal.isEmpty())
                        addCfkbBasketRow(cfKind(), l);
                } else {
                    what = i == 0 ? "a transfer line at -5.00" : "a transfer line changed to 1e12 a box";
                    TransferLine l;
                    l.gSn = m_e.goods[g];
                    l.sl = 1;
                    l.dwName = QStringLiteral("盒");
                    // For i = 2 the line goes in at an ordinary 5, so that it is the later change,
                    // not the adding, that carries 1e12.
                    l.dj = i == 0 ? -5 : 5;
                    l.sj = kPrices[g];
                    if (refusal = transferLineCheck(l.sl, l.factor, 1e6).refusal; refusal.isEmpty())
                        addTransferBasketRow(l);
                    if (i == 2 && refusal.isEmpty()) {
                        l.dj = 1e12;
                        // The highest id is the row just added, so the change lands on this step's
                        // line.
                        updateTransferBasketRow(qint64(value(QStringLiteral("select max(id) from jxc_tempspxf2"))), l);
                    }
                }
            } catch (const DbError& e) {
                refusal = e.message();
            }
            // Must be read before the baskets are cleared. It looks for the absurd price itself:
            // -5 and 1e12 both match, while a line left at 5 does not, so a change that was
            // silently dropped is not counted as taken.
            const bool staged = value(QStringLiteral("select count(*) from jxc_tempspxf where ts_dj<0 or ts_dj>=1e9")) > 0
                                || value(QStringLiteral("select count(*) from jxc_tempspxf2 where ts_dj<0 or ts_dj>=1e9")) > 0;
            clearTempSpxf();
            // Taken is what reached the basket; a slip refused there leaves nothing behind.
            if (refusal.isEmpty() && !staged)
                refusal = QStringLiteral("(not staged)");
            break;
        }
        case SlipMode::StocktakeCount: {
            // A count past any stock: in the sheet the stocktake imports, or typed over a batch taken at its book.
            what = i < 2 ? "a stocktake sheet counting " + std::string(i == 0 ? "1e12" : "2e9") : std::string("a count of 1e12 typed");
            try {
                if (i < 2) {
                    ExcelSheet sheet;
                    // The count is handed over as text, in scientific notation, so the import has
                    // to turn it into a number itself. Both sheet figures lie above the 1e9 looked
                    // for below.
                    sheet.rows.append(QVariantList{QString::fromLatin1(i == 0 ? "1e12" : "2e9"), m_e.goods[g]});
                    stageStocktakeSheet(sheet, kWarehouse);
                    const QString n = importStocktakeRows(docOpeningNumber(stocktakeKind()), m_today);
                    // Counts what actually reached the document, as the import may drop a row
                    // without an error. It has to run before the discard, which would remove the
                    // evidence.
                    if (value(QStringLiteral("select count(*) from jxc_kcpdsp where gl_djh=? and pd_sl>=1e9"), {n}) == 0)
                        refusal = QStringLiteral("(not imported)");
                    docDiscardEntry(stocktakeKind(), n);
                } else {
                    // Takes the goods' oldest row by id in this warehouse. The coalesce turns a
                    // null batch or expiry into an empty string, so both can be passed on as plain
                    // text.
                    QSqlQuery& b = openSelect(QStringLiteral("select coalesce(t_ph,''), coalesce(t_yxq,'') from jxc_tkc where g_sn=? and ck_sn=? "
                                                             "order by id limit 1"),
                                              {m_e.goods[g], kWarehouse});
                    const bool found = b.next();
                    // Copied out before finish, after which the query no longer stands on a row.
                    // The missing-batch test waits until then too, so the cursor is closed before
                    // anything is thrown.
                    const QString ph = found ? b.value(0).toString() : QString(), yxq = found ? b.value(1).toString() : QString();
                    b.finish();
                    if (!found)
                        throw Stuck("no batch of goods " + m_e.goods[g].toStdString());
                    quickTakeStocktake(m_e.goods[g], kWarehouse, ph, yxq);
                    // The stocktake has just put its row in the basket, so the highest id is that
                    // row; the count is typed over it only if the id is positive.
                    const qint64 row = qint64(value(QStringLiteral("select max(id) from jxc_tempspxf")));
                    if (refusal = stocktakeCountRefusal(1e12); refusal.isEmpty() && row > 0)
                        updateStocktakeBasketRow(row, 1e12);
                    // An accepted count that is not found in the basket is recorded as not staged,
                    // so "taken" means the figure really arrived.
                    if (refusal.isEmpty() && value(QStringLiteral("select count(*) from jxc_tempspxf where ts_sl>=1e9")) == 0)
                        refusal = QStringLiteral("(not staged)");
                }
            } catch (const DbError& e) {
                refusal = e.message();
            }
            // Reached after a caught database error too, so neither the sheet's rows nor the typed
            // count stay in the basket for a later step.
            clearTempSpxf();
            break;
        }
        }
    } catch (const DbError& e) {
        // A database error that a case did not catch itself counts as a refusal, with the error's
        // text as the reason.
        refusal = e.message();
    }
    note("   " + what + (refusal.isEmpty() ? ": taken" : ": refused: " + refusal.toStdString()));
    // Called for taken and refused figures alike, with the refusal text empty when the figure was
    // taken.
    noDeadEnd(what, false, refusal);
}

}  // namespace laws
