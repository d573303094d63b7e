/*
 * Holds the rules, queries and writes of purchase returns, from the picker and basket to the lines
 * of an entry or a pending return. Most document steps go to shared functions, which get the
 * return's kind from `cgthKind()` and the receipt it draws on from `receipt()`. Goods reach the
 * basket by `quickAddReturnBasket` or `writeReturnBasketRow`, and the two copy functions turn the
 * basket into document lines and empty it. Each change to lines is followed by a restatement of
 * the refund in the same transaction, and for pending returns also of the header totals.
 */
#include "purchase/cgthrules.h"

#include "core/doc/linefigures.h"

#include <QSqlQuery>
#include <cmath>

#include "core/doc/pendingmoney.h"
#include "core/doc/approval.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/ui/combos.h"
#include "core/ui/goodschoice.h"
#include "core/doc/docsource.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/purchasereturns.h"
#include "core/ledger/stockbatch.h"
#include "platform/dberror.h"
#include "core/values.h"
#include "purchase/purchaserules.h"
#include "core/doc/stationlines.h"

namespace {

// Turns a null string into an empty one, so that it isn't bound as SQL NULL, which an equality
// test matches with no row.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Describes the receipt side of a return: its header table and number column, two further columns
// and the three refusals. The static is built at the first call, so `cgjhKind()` isn't run during
// program start-up.
const ReturnSource& receipt()
{
    static const ReturnSource source{cgjhKind().header, cgjhKind().number, QStringLiteral("j_th"), QStringLiteral("j_dhdid"),
                                     receiptWholeReturnRefusal, receiptReturnLinesRefusal, receiptReturnRefundRefusal};
    return source;
}

}  // namespace

const ReturnSource& receiptReturnSource() { return receipt(); }

QString cgthSaveRefusal(int lineCount, const QString& supplierText, const QString& userText, const QString& warehouseText)
{
    return docReturnSaveRefusal(cgthKind(), lineCount, supplierText, userText, warehouseText);
}

// Looks for the first stock problem of the lines this operator entered at this station. `csKc`
// decides whether the notice is a question the user may accept or a plain refusal; an empty text
// means there is nothing to report.
StockNotice cgthSaveStockNotice(const QString& djh, const QString& ckSn)
{
    StockNotice n;
    n.question = isTrue(csKc);
    // Finds the first line, in order of entry, whose goods have no stock row at all in the
    // warehouse. The comparison of quantities below is reached only when there is no such line.
    const QVariant missing = getSqlVariant(
        QStringLiteral("select b.g_name from jxc_thsp a, jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? and ") + docStationLine(QStringLiteral("a."))
            + QStringLiteral(" and not exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by a.id limit 1"),
        {djh, s(adminName), docStationValue(), ckSn});
    if (missing.isValid()) {
        const QString name = sqlText(missing);
        n.text = n.question ? QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，\r\n\r\n退货将会出现负库存，是否继续？")
                            : QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，\r\n\r\n不能退货。");
        return n;
    }
    n.text = checkTkcsl(djh, ckSn, QStringLiteral("CT"));
    return n;
}

QString saveCgth(const QString& shownNumber, const EntryFigures& seen, const CgthHeader& h, bool approveNow, const QString& sourceReceipt)
{
    return docSaveReturn(cgthKind(), receipt(), shownNumber, seen, h, approveNow, sourceReceipt);
}

// Empties the caller's list before the filter adds its values, so the returned text must be run
// with exactly this list. The last three columns are codes for the program. The joins are inner
// ones: a return whose supplier, warehouse or user row is gone isn't listed.
QString cgthPendingListSql(const QString& supplierText, const QString& keyText, QVariantList* params)
{
    params->clear();
    return QStringLiteral("select a.gl_djh,a.th_thrq,b.ghs_name,c.ck_name,") + pendingMoney(cgthKind(), GridColumn::Shown::Cost).select
           + QStringLiteral(",d.u_name,a.a_name,a.th_note,"
                          "a.ghs_sn,a.ck_sn,a.u_sn from jxc_thd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
                          "where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn")
           + docPendingFilter(cgthKind(), supplierText, keyText, params) + QStringLiteral(" order by a.id desc");
}

// Takes one parameter, the document number. The line's id comes last and also sorts the lines in
// the order they were added.
QString cgthPendingLinesSql()
{
    return QStringLiteral("select a.gl_djh,a.g_sn,b.g_name,a.dw_name,b.gg_name,b.g_yjlx,a.th_dj,a.th_sl,a.th_je,a.th_tax,a.th_taxdj,"
                          "a.th_taxje,a.th_zje,a.t_scrq,a.t_ph,a.t_yxq,a.t_mjph,a.id from jxc_thsp a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

// The order matters: the refund is spread over the lines first, the header then takes the new line
// total, and the check against the receipt comes last, on the final figures. Since all three share
// a transaction, a refusal also undoes the first two.
void updateCgthAmounts(const QString& djh)
{
    runInTransaction([&] {
        restateReturnRefund(cgthKind(), djh);
        docNegateLineTotal(cgthKind(), djh, QStringLiteral("th_yfje"), QStringLiteral("th_sfje"));
        docRefuseReturnRefund(receipt(), djh);
    });
}

// Hands over `updateCgthAmounts` so that the header can be brought in line once the line is gone.
bool deleteCgthPendingLine(qint64 id, const QString& djh) { return docDeleteReturnLine(cgthKind(), receipt(), id, djh, updateCgthAmounts); }

void deletePendingCgth(const QString& djh) { docDeleteReturn(cgthKind(), receipt(), djh); }

QString redatePendingCgth(const QString& oldNumber, const QString& shownNumber, const QString& date)
{
    return docRedateReturn(cgthKind(), receipt(), oldNumber, shownNumber, date, QStringLiteral("th_thrq"));
}

// ---- Lines, picker and basket ----

double returnBatchStock(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq)
{
    // Only batch number and expiry date are compared here; if several batches share both, the one
    // with the lowest id answers. `returnLineCheck` compares all four batch values.
    return num(getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? order by id limit 1"),
                             {gSn, ckSn, s(ph), s(yxq)}));
}

// Checks the figures, then the stock, then the batch. A question is returned as long as its text
// isn't in `agreed`; the caller asks it and calls again with the text added, and the checks then
// go past it.
RuleCheck returnLineCheck(const QString& gSn, const QString& ckSn, const LineValues& v, double batchStock, const QStringList& agreed)
{
    if (const QString r = lineFiguresRefusal(v.calc.q, {v.calc.p, v.calc.pt}, supplierReturnWords()); !r.isEmpty())
        return RuleCheck::refused(r);
    // Batch stock is kept in the base unit, so the quantity is converted first: 3 boxes of 10 are
    // 30, too many for a batch of 25. The small margin absorbs floating-point noise, as 3 * 0.1
    // gives slightly more than 0.3.
    const double inBase = v.calc.q * goodsUnitFactor(gSn, v.unit);
    if (inBase > batchStock + 1e-9) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于退货数量，不能退货！"));
        if (const QString q = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"); !agreed.contains(q))
            return RuleCheck::ask(q, Prompt::Answer::No);
    }
    // Also runs after the user has agreed to negative stock, because that consent doesn't cover a
    // batch that doesn't exist.
    if (!getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? and t_mjph=? and t_scrq=? "
                               "limit 1"), {gSn, ckSn, filterStr(v.ph.trimmed()), s(v.yxq), filterStr(v.mjph.trimmed()), s(v.scrq)}).isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期、生产日期不匹配！"));
    return RuleCheck::pass();
}

// Checks and writes one line, then restates the amounts that depend on it. An empty
// `pendingNumber` means a line of the entry.
void writeReturnLine(qint64 id, const QString& gSn, const LineValues& typed, const QString& pendingNumber)
{
    refuseLineFigures(typed.calc.q, {typed.calc.p, typed.calc.pt}, supplierReturnWords());
    const LineValues v = fittedLine(typed);
    const LineCalc& c = v.calc;
    const double f = goodsUnitFactor(gSn, v.unit);
    // A price kept as it stands is the clerk's unit of the line, without what a spread of the
    // refund added to it; the restatement spreads the refund anew.
    double total = c.pt * c.q, net = c.p * c.q;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(th_zje,0), coalesce(th_ftje,0), coalesce(th_je,0), coalesce(th_sl,0), "
                                                 "coalesce(th_dj,0), coalesce(th_taxdj,0), coalesce(dw_name,'') from jxc_thsp where id=?"),
                                  {id});
        // The stored amounts are used only if the line carries a spread, has a quantity, and its
        // price, taxed price and unit equal the typed ones. Prices are rounded as stored before
        // comparing; otherwise a mere rounding difference would look like a new price.
        if (q.next() && std::abs(num(q.value(1))) > 5e-7 && std::abs(num(q.value(3))) > 5e-7 && sameAmount(num(q.value(4)), roundStored(c.p))
            && sameAmount(num(q.value(5)), roundStored(c.pt)) && sqlText(q.value(6)) == v.unit) {
            const double zje = num(q.value(0)), sl = num(q.value(3));
            if (std::abs(zje) > 5e-7) {
                // The share of the total that isn't spread. With a total of 110, of which 10
                // spread, a net of 100 and quantity 10, it is 100/110; a new quantity of 5 gives a
                // total of 50 and a net of about 45.45.
                const double clerk = (zje - num(q.value(1))) / zje;
                total = zje * clerk / sl * c.q;
                net = num(q.value(2)) * clerk / sl * c.q;
            }
        }
        q.finish();
    }
    // For an entry line the document number is read from the line itself and only the refund is
    // restated. For a pending one `updateCgthAmounts` opens a transaction inside this one, so
    // `runInTransaction` has to allow nesting.
    runInTransaction([&] {
        // The values must stay in the order of the placeholders; `th_dzl` and `th_ftje` are
        // constants and take none. The tax amount is the total less the net, so the three amounts
        // agree before rounding.
        docWriteLine(cgthKind(), id, pendingNumber,
                     QStringLiteral("th_dj=?,th_sl=?,th_zje=?,t_ph=?,t_mjph=?,t_yxq=?,t_scrq=?,th_je=?,th_tax=?,th_taxdj=?,th_taxje=?,th_zsl=?,"
                                    "dw_name=?,g_sptm=?,th_dzl=1,g_zhxs=?,th_ftje=0"),
                     {roundStored(c.p), roundStored(c.q), roundStored(total), filterStr(v.ph.trimmed()), filterStr(v.mjph.trimmed()),
                      s(v.yxq), s(v.scrq), roundStored(net), roundStored(c.t), roundStored(c.pt), roundStored(total - net),
                      roundStored(c.q * f), s(v.unit), s(getSptm(gSn, v.unit)), f});
        // The header follows the line in its transaction, so a refund above the receipt's writes nothing.
        if (!pendingNumber.isEmpty())
            updateCgthAmounts(pendingNumber);
        else
            restateReturnRefund(cgthKind(), getSqlValue(QStringLiteral("select gl_djh from jxc_thsp where id=?"), {id}));
    });
}

// Id 0 means a new basket row, any other id an existing one. The figures are checked before either
// write.
void writeReturnBasketRow(qint64 id, const QString& gSn, const LineValues& v)
{
    refuseLineFigures(v.calc.q, {v.calc.p, v.calc.pt}, supplierReturnWords());
    if (id != 0)
        writeBasketRow(id, gSn, v);
    else
        appendBasketRow(gSn, v);
}

PickerQuery returnPickerGoodsQuery(const QString& ckSn, const QString& ghsSn, const QString& classSn, const QString& search,
                                   const QString& orderBy, bool descending)
{
    PickerQuery pq;
    const QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,d.kc_sl,a.g_kc,a.g_sccs,a.g_jm,a.g_sptm,a.color_name,a.id");
    // With `csCt` on, only goods received from this supplier into this warehouse are offered. The
    // inner `distinct` keeps goods found on several receipts from appearing more than once.
    if (isTrue(csCt)) {
        pq.sql = QStringLiteral("select ") + cols
                 + QStringLiteral(" from jxc_goods a,(select distinct x.g_sn from jxc_jhsp x,jxc_jhd y where x.j_sn=y.j_sn and "
                                  "y.ck_sn=? and y.ghs_sn=?) b,jxc_kcsp d where a.g_sn=b.g_sn and a.g_sn=d.g_sn and a.g_jy=0 and "
                                  "a.g_sn<>'00000000' and d.ck_sn=?");
        // Bound by position: the receipt's warehouse, the supplier, then the warehouse of the
        // stock row. Later conditions append text and value together to keep the two in step.
        pq.params << ckSn << s(ghsSn) << ckSn;
    } else {
        pq.sql = QStringLiteral("select distinct ") + cols
                 + QStringLiteral(" from jxc_goods a,jxc_kcsp d where a.g_sn=d.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and ")
                 + firstBusinessPassedSql(QStringLiteral("a.")) + QStringLiteral(" and d.ck_sn=?");
        pq.params << ckSn;
    }
    // Null means no class filter. An empty but non-null code does filter, for goods whose class
    // code is empty.
    if (!classSn.isNull()) {
        pq.sql += QStringLiteral(" and a.gc_sn=?");
        pq.params << classSn;
    }
    // Where negative stock isn't allowed, goods without stock in this warehouse can't be returned
    // and are left out.
    if (!isTrue(csKc))
        pq.sql += QStringLiteral(" and d.kc_sl>0");
    if (const QString key = search.trimmed(); !key.isEmpty())
        pq.sql += QStringLiteral(" and ") + containsAnyCondition(pickerSearchColumns(), key, pq.params);
    static const QStringList sortable = {QStringLiteral("g_sn"),  QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                         QStringLiteral("gg_name"), QStringLiteral("g_jj"),  QStringLiteral("kc_sl"),
                                         QStringLiteral("g_kc"),  QStringLiteral("g_sccs")};
    // A column name can't be bound as a parameter, so only names from the list enter the text.
    // `kc_sl` belongs to the stock table: with `descending` it gives "order by d.kc_sl desc". Any
    // other name sorts the newest goods first.
    if (sortable.contains(orderBy))
        pq.sql += QStringLiteral(" order by ") + (orderBy == QLatin1String("kc_sl") ? QStringLiteral("d.") : QStringLiteral("a."))
                  + orderBy + (descending ? QStringLiteral(" desc") : QString());
    else
        pq.sql += QStringLiteral(" order by a.id desc");
    return pq;
}

// Looks in this owner's basket first and then among the lines of the document, so goods picked but
// not yet copied count as well.
bool isGoodsOnReturn(const QString& gSn, const QString& djh)
{
    return getSqlVariant(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and ") + basketRows() + QStringLiteral(" limit 1"),
                         QVariantList{gSn} + basketOwner())
               .isValid()
           || getSqlVariant(QStringLiteral("select g_sn from jxc_thsp where g_sn=? and gl_djh=? limit 1"), {gSn, djh}).isValid();
}

// Adds one unit of the goods to the basket without a dialog, taken from the batch
// `firstBatchInStock` gives. Unknown goods add nothing and raise no message.
void quickAddReturnBasket(const QString& gSn, const QString& ckSn)
{
    QSqlQuery& g = openSelect(QStringLiteral("select %1, dw_name, g_sptm from jxc_goods where g_sn=?").arg(purchasePriceColumn()), {gSn});
    if (!g.next()) {
        g.finish();
        return;
    }
    // The values are copied out before `finish()`, which discards the result they are read from.
    const double price = roundStored(num(g.value(0)));
    const QString unit = sqlText(g.value(1)), barcode = sqlText(g.value(2));
    g.finish();
    const std::optional<StockBatch> b = firstBatchInStock(gSn, ckSn);
    QVariantMap row{{"g_sn", gSn}, {"ts_sl", 1}, {"ts_dzl", 1}, {"ts_tax", 0}, {"ts_taxje", 0}, {"ts_zsl", 1},
                    {"dw_name", s(unit)}, {"g_sptm", s(barcode)}, {"ts_note", QStringLiteral("")}, {"ts_zhdj", 1}};
    // With quantity 1 and tax 0 the four money fields are equal: a price of 12.5 fills them all
    // with 12.5. Without a batch in stock the row is still added, but with neither batch values
    // nor prices.
    if (b) {
        row.insert(QStringLiteral("t_ph"), b->ph);
        row.insert(QStringLiteral("t_yxq"), b->yxq);
        row.insert(QStringLiteral("t_mjph"), b->mjph);
        row.insert(QStringLiteral("t_scrq"), b->scrq);
        for (const char* c : {"ts_dj", "ts_zje", "ts_je", "ts_taxdj"})
            row.insert(QLatin1String(c), price);
    }
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow(row));
}

namespace {

// Copies the basket into document lines in basket order, then empties it, and returns the number
// of lines. It must run within the caller's transaction, or a later failure would leave the lines
// written and the basket empty. The document number fills the first placeholder, so it is bound
// before the basket owner's values.
int insertReturnBasketLines(const QString& djh)
{
    const int copied = execSql(QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,th_je,th_tax,"
                                              "th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,th_dzl,t_mjph,g_zhxs,gl_djh2,id2) "
                                              "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,t_yxq,t_ph,t_scrq,ts_je,ts_tax,ts_taxdj,ts_taxje,"
                                              "ts_zsl,dw_name,g_sptm,ts_dzl,t_mjph,ts_zhdj,'',0 from jxc_tempspxf2 where ")
                                   + basketRows() + QStringLiteral(" order by id"),
                               QVariantList{djh} + basketOwner());
    clearTempSpxf();
    return copied;
}

}  // namespace

// Adds the basket to a pending return. `docEnsurePending` comes before the insert, and a refund
// refused at the end takes the new lines back and restores the basket.
int copyReturnBasket(const QString& djh)
{
    int copied = 0;
    runInTransaction([&] {
        docEnsurePending(cgthKind(), djh);
        copied = insertReturnBasketLines(djh);
        // In the lines' transaction: an approval between the two would book the old header.
        updateCgthAmounts(djh);
    });
    return copied;
}

// Adds the basket to the entry. The lines get the number `docAddLines` passes in, which need not
// be the one shown, so the caller has to go on with the returned number. Only the refund is
// restated, not the header totals.
QString copyReturnBasketToEntry(const QString& shown, const QString& date, int* copied)
{
    int n = 0;
    const QString number = docAddLines(cgthKind(), shown, date, [&](const QString& djh) {
        n = insertReturnBasketLines(djh);
        restateReturnRefund(cgthKind(), djh);
    });
    // The count is optional; callers that don't need it pass null.
    if (copied)
        *copied = n;
    return number;
}
