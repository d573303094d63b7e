/*
 * Turns the figures of customer return lines into rows of the entry, pending-return and basket
 * tables, and builds the SQL for the lists and pickers around them. Typed values arrive as an
 * XsthLineValues, pass a check, become a column map in lineFields() and are written by the line,
 * basket or quick-add functions; basket rows are later copied into jxc_xsthsp. Whatever changes
 * those lines ends by restating the refund, because the line amounts depend on the return as a
 * whole. Numbering, saving, deleting and redating go to the shared doc functions, which are told
 * apart by xsthKind() and sale().
 */
#include "sales/xsthrules.h"

#include "core/doc/linefigures.h"

#include <QSqlQuery>
#include <cmath>

#include "core/doc/pendingmoney.h"
#include "core/doc/approval.h"
#include "core/ledger/posting.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/stockbatch.h"
#include "core/ledger/yhsp.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/docsource.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "sales/salesrules.h"
#include "core/values.h"

namespace {

// A text as a bound value: a null QString would reach SQL as NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }


bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// Base units in one `unit` of the goods: 1 unless extra units are on.
double factorOf(const QString& gSn, const QString& unit) { return isTrue(csFzdw) ? getZhxs(gSn, unit) : 1.0; }

// What a line writes, under the line table's prefix "th" or the basket's "ts".
QVariantMap lineFields(const QString& p, const QString& gSn, const QString& ckSn, const XsthLineValues& v)
{
    // getCbj() is multiplied by the factor to get the cost of one `unit`. With a factor of 12, a
    // base cost of 3 and quantity 2, the cost column gets 36, the total cost 72 and the base
    // quantity 24.
    const double f = factorOf(gSn, v.unit);
    const double cost = getCbj(gSn, ckSn) * f;
    const double q = v.quantity;
    // The amounts come unrounded per unit and are rounded only after the multiplication by the
    // quantity, so a rounding difference is not multiplied along with it.
    const XsthUnitAmounts u = xsthUnitAmounts(v);
    QVariantMap m{{p + QStringLiteral("_dj"), roundStored(v.price)},
                  {p + QStringLiteral("_sl"), roundStored(q)},
                  {p + QStringLiteral("_zje"), roundStored(u.total * q)},
                  {p + QStringLiteral("_je"), roundStored(u.net * q)},
                  {p + QStringLiteral("_dzl"), v.discount},
                  {p + QStringLiteral("_tax"), roundStored(v.tax)},
                  {p + QStringLiteral("_taxdj"), roundStored(v.taxPrice)},
                  {p + QStringLiteral("_taxje"), roundStored(u.tax * q)},
                  {p + QStringLiteral("_lsj"), roundStored(v.retail)},
                  {p + QStringLiteral("_zsl"), roundStored(f * q)},
                  {p + QStringLiteral("_cbj"), roundStored(cost)},
                  {p + QStringLiteral("_zcb"), roundStored(cost * q)},
                  {QStringLiteral("dw_name"), s(v.unit)},
                  {QStringLiteral("g_sptm"), s(getSptm(gSn, v.unit))},
                  {QStringLiteral("t_yxq"), s(v.yxq)},
                  {QStringLiteral("t_scrq"), s(v.scrq)},
                  {QStringLiteral("t_ph"), filterStr(v.ph.trimmed())},
                  {QStringLiteral("t_mjph"), filterStr(v.mjph.trimmed())}};
    // The two tables keep the factor under different names, so this column cannot be built from
    // the prefix like the others.
    m.insert(p == QLatin1String("th") ? QStringLiteral("g_zhxs") : QStringLiteral("ts_zhdj"), f);
    // The line is the clerk's again; the restatement spreads the refund over it anew.
    if (p == QLatin1String("th")) {
        m.insert(QStringLiteral("th_ftje"), 0);
        m.insert(QStringLiteral("th_mlft"), 0);
    }
    return m;
}

// Column names are joined into the statement text, so the keys of `values` must come from code;
// only the values are bound. One pass over the map fills both lists, which keeps each placeholder
// beside its value, and the id goes last because its placeholder is in the where clause. An empty
// map would give invalid SQL.
void updateRow(const QString& table, qint64 id, const QVariantMap& values)
{
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    params << id;
    execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"),
            params);
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const ReturnSource& sale()
{
    static const ReturnSource source{spxsKind().header, spxsKind().number, QStringLiteral("ls_th"), QStringLiteral("ls_fdmc"),
                                     saleWholeReturnRefusal, returnLinesRefusal, returnRefundRefusal};
    return source;
}

// Copies the owner's basket rows to the return `djh` in basket order and gives back how many were
// copied. The column lists are matched by position, so a column added to one must be added at the
// same place in the other. `djh` is bound first because its placeholder stands in the select list,
// ahead of those of basketRows(). These lines carry no link to a sale: id2 is 0 and gl_djh2 is
// empty, unlike the lines of a whole-sale return.
int insertBasketLines(const QString& djh)
{
    const int copied = execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,th_dj,th_sl,th_zje,th_dzl,th_zhje,g_sn,a_name,t_yxq,t_ph,"
                                              "t_scrq,th_je,th_tax,th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,th_lsj,t_mjph,th_cbj,th_zcb,"
                                              "g_zhxs,id2,gl_djh2,t_cfsm) select ?,ts_dj,ts_sl,ts_zje,ts_dzl,ts_zje,g_sn,a_name,t_yxq,t_ph,"
                                              "t_scrq,ts_je,ts_tax,ts_taxdj,ts_taxje,ts_zsl,dw_name,g_sptm,ts_lsj,t_mjph,ts_cbj,ts_zcb,"
                                              "ts_zhdj,0,'','' from jxc_tempspxf2 where ") + basketRows() + QStringLiteral(" order by id"),
                               QVariantList{djh} + basketOwner());
    clearTempSpxf();
    return copied;
}

}  // namespace

// ---- Entry ----

double xsthEntryReceivable(const QString& djh) { return docEntryTotal(xsthKind(), djh); }

QString xsthSaveRefusal(int lineCount, const QString& customerText, const QString& userText, const QString& warehouseText)
{
    return docReturnSaveRefusal(xsthKind(), lineCount, customerText, userText, warehouseText);
}

QString saveXsth(const QString& shownNumber, const EntryFigures& seen, const XsthHeader& h, bool approveNow, const QString& sourceSale)
{
    return docSaveReturn(xsthKind(), sale(), shownNumber, seen, h, approveNow, sourceSale);
}

// ---- Whole-sale return ----

QString wholeXsthRefusal(const QString& saleDjh)
{
    // A number starting with XT gets its own message before the general check is asked.
    if (saleDjh.startsWith(QLatin1String("XT")))
        return QStringLiteral("单据") + saleDjh + QStringLiteral("不能退货，只有“XS”开头的单据才能退货！");
    return saleWholeReturnRefusal(saleDjh);
}

// Two outcomes leave `found` false: with an empty `refusal` the sale was not read, with a text in
// it the return was refused. The header is read through inner joins, so a sale whose customer,
// warehouse or user row is missing also counts as not found.
XsthWholeSale prepareWholeXsth(const QString& saleDjh, const QString& shownNumber, const QString& date)
{
    XsthWholeSale w;
    QSqlQuery& q = openSelect(QStringLiteral("select a.ls_yfje,a.ls_sfje,a.ls_note,a.ls_fpno,a.ls_fpje,a.kh_sn,b.kh_name,c.ck_name,d.u_name "
                                             "from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,jxc_user d where a.kh_sn=b.kh_sn and "
                                             "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=?"),
                              {saleDjh});
    if (q.next()) {
        w.found = true;
        w.yfje = num(q.value(0));
        w.sfje = num(q.value(1));
        w.note = sqlText(q.value(2));
        w.fpno = sqlText(q.value(3));
        w.fpje = num(q.value(4));
        w.khSn = sqlText(q.value(5));
        w.khName = sqlText(q.value(6));
        w.ckName = sqlText(q.value(7));
        w.uName = sqlText(q.value(8));
    }
    // All header values are already copied into `w`, so the query can be closed before the entry
    // below runs its own statements.
    q.finish();
    if (!w.found)
        return w;
    const WholeReturnEntry e = docEnterWholeReturn(
        xsthKind(), sale(), saleDjh, shownNumber, date, [&](const QString& djh) {
            // The lines go in before the refund is worked out, since the refund is asked for by
            // the number of the return they now belong to. Each line keeps the sale line's id in
            // id2 and the sale's number in gl_djh2. A sale line without a factor counts as 1.
            execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_zje,a_name,t_ph,t_scrq,t_yxq,th_je,th_tax,"
                                   "th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,t_mjph,th_lsj,th_cbj,th_zcb,g_zhxs,th_zhje,id2,gl_djh2,t_cfsm) "
                                   "select ?,g_sn,ls_dj,ls_sl,ls_dzl,ls_zje,?,t_ph,t_scrq,t_yxq,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zsl,"
                                   "dw_name,g_sptm,t_mjph,ls_lsj,ls_cbj,ls_zcb,coalesce(g_zhxs,1),0,id,gl_djh,'' from jxc_lsxssp "
                                   "where gl_djh=? order by id"),
                    {djh, s(adminName), saleDjh});
            // The return gives back what the sale booked, a till ticket's rounded or cut 实收 too,
            // and its lines state it.
            w.yfje = saleReturnRefund(saleDjh, djh, QStringLiteral("x.gl_djh=?"), {djh});
            // `w` is captured by reference, so the amount read from the sale header is replaced by
            // the refund just computed, and the caller gets the same figure that is handed on
            // here.
            setReturnYhsp(xsthKind(), djh, w.yfje);
        });
    w.number = e.number;
    // On a refusal the header fields read earlier stay filled, so a caller has to look at `found`
    // or `refusal` before using them.
    if (!e.refusal.isEmpty()) {
        w.found = false;
        w.refusal = e.refusal;
    }
    return w;
}

// ---- Approval ----

// ---- Pending returns ----

QString xsthPendingListSql(const QString& customerText, const QString& keyText, QVariantList* params)
{
    // The list is emptied first, so a caller can reuse it between searches without old values
    // shifting the placeholders.
    params->clear();
    return QStringLiteral("select a.gl_djh,a.th_xsrq,b.kh_name,c.ck_name,") + pendingMoney(xsthKind(), GridColumn::Shown::SalePrice).select
           + QStringLiteral(",d.u_name,a.a_name,a.th_note,a.kh_sn,a.ck_sn,"
                          "a.u_sn from jxc_xsthd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
                          "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn")
           + docPendingFilter(xsthKind(), customerText, keyText, params) + QStringLiteral(" order by a.id desc");
}

// Takes one bound value, the return's number. The inner join leaves out a line whose goods has no
// row in jxc_goods.
QString xsthPendingLinesSql()
{
    return QStringLiteral("select a.id,a.gl_djh,a.g_sn,b.g_name,b.gg_name,a.dw_name,a.th_cbj,a.th_lsj,a.th_dj,a.th_sl,a.th_zcb,a.th_je,"
                          "a.th_tax,a.th_taxdj,a.th_taxje,a.th_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph from jxc_xsthsp a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

void restateXsthRefund(const QString& djh) { restateReturnRefund(xsthKind(), djh); }

// The order matters: the lines are restated first, the header amounts follow from them, and the
// refund check comes last so that it judges the new figures. writeXsthLine() and
// transferXsthBasket() call this from inside a transaction of their own, so runInTransaction() is
// entered nested here.
void updateXsthAmounts(const QString& djh)
{
    runInTransaction([&] {
        restateXsthRefund(djh);
        docNegateLineTotal(xsthKind(), djh, QStringLiteral("th_yfje"), QStringLiteral("th_sfje"));
        docRefuseReturnRefund(sale(), djh);
    });
}

bool deleteXsthPendingLine(qint64 id, const QString& djh) { return docDeleteReturnLine(xsthKind(), sale(), id, djh, updateXsthAmounts); }

void deletePendingXsth(const QString& djh) { docDeleteReturn(xsthKind(), sale(), djh); }

QString redatePendingXsth(const QString& oldNumber, const QString& shownNumber, const QString& date)
{
    return docRedateReturn(xsthKind(), sale(), oldNumber, shownNumber, date, QStringLiteral("th_xsrq"));
}

// ---- Line editor ----

XsthUnitAmounts xsthUnitAmounts(const XsthLineValues& v)
{
    // Figures less than 5e-7 apart count as equal, so a value that went through a text field or a
    // stored decimal is not taken for a change.
    const auto same = [](double a, double b) { return std::abs(a - b) < 5e-7; };
    // As long as unit, discount and price with tax are those the line was read with, the amounts
    // read are used instead of being recomputed. That preserves a total which is not exactly price
    // times discount.
    if (const auto& r = v.read; r && r->unit == v.unit && same(r->discount, v.discount) && same(r->taxPrice, v.taxPrice)) {
        if (same(r->price, v.price) && same(r->tax, v.tax))
            return {r->total, r->net, r->taxAmount};
        // The price with tax typed back as it showed under another rate: the customer's figure
        // stands, only its split into net and tax follows the rate.
        const double net = std::abs(v.taxPrice) > 5e-7 ? r->total * v.price / v.taxPrice : r->total;
        // The tax is the remainder, so net and tax add up to the total. With a total of 90.4 read,
        // a price with tax of 113 and a new net price of 100, net is 90.4 * 100 / 113 = 80 and tax
        // 10.4. A price with tax of about zero would divide by zero, so there the whole total
        // counts as net.
        return {r->total, net, r->total - net};
    }
    // The discount is a multiplier, 1 meaning none. Price 100, price with tax 113 and discount 0.9
    // give a total of 101.7, net 90 and tax 11.7.
    return {v.taxPrice * v.discount, v.price * v.discount, (v.taxPrice - v.price) * v.discount};
}

// The index alone picks the table: 0 or below reads the goods' own row and ignores `unit`,
// anything higher looks the unit up by name, and the lowest id wins if a name occurs twice. The
// price column depends on the customer and is put into the text because a column name cannot be
// bound. Without a matching row the result stays as constructed.
XsthUnitPrice xsthUnitPrice(const QString& gSn, const QString& khSn, const QString& unit, int unitIndex)
{
    const QString column = salePriceColumn(khSn);
    XsthUnitPrice p;
    QSqlQuery& q = unitIndex <= 0
                       ? openSelect(QStringLiteral("select %1, g_lsj from jxc_goods where g_sn=?").arg(column), {gSn})
                       : openSelect(QStringLiteral("select %1, g_lsj from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1")
                                        .arg(column),
                                    {gSn, s(unit)});
    if (q.next()) {
        p.price = num(q.value(0));
        p.retail = num(q.value(1));
    }
    q.finish();
    return p;
}

// Lists the goods' batches in one warehouse whose batch number appears on a sale line of the same
// goods. With csXt on, that sale must also be this customer's. Using exists rather than a join
// keeps a batch sold several times to one row.
QString xsthBatchesSql(const QString& gSn, const QString& ckSn, const QString& khSn, QVariantList* params)
{
    params->clear();
    QString sold = QStringLiteral("select 1 from jxc_lsxssp c");
    if (isTrue(csXt))
        sold += QStringLiteral(",jxc_lsxsd d where c.gl_djh=d.gl_djh and d.kh_sn=? and ");
    else
        sold += QStringLiteral(" where ");
    sold += QStringLiteral("c.g_sn=a.g_sn and c.t_ph=a.t_ph");
    const QString sql = QStringLiteral("select a.g_sn,b.g_name,a.t_sl,a.t_jhrq,a.t_ph,a.t_yxq,a.t_scrq,a.t_mjph,b.g_lsj from jxc_tkc a,jxc_goods b "
                                       "where a.g_sn=b.g_sn and a.g_sn=? and a.ck_sn=? and exists (")
                        + sold + QStringLiteral(") order by a.id desc");
    *params << gSn << ckSn;
    // The customer's placeholder sits in the exists part, behind those of goods and warehouse, so
    // its value goes last, and only under the same switch that added the placeholder.
    if (isTrue(csXt))
        *params << s(khSn);
    return sql;
}

DocOutcome xsthLineCheck(const QString& gSn, const QString& ckSn, const XsthLineValues& v, const QStringList&)
{
    const auto refused = [](const QString& text) { return DocOutcome{DocResult::Refused, text}; };
    if (const QString r = lineFiguresRefusal(v.quantity, {v.price, v.taxPrice}, customerReturnWords()); !r.isEmpty())
        return refused(r);
    // This comes before the batch lookup, so a line without an expiry text is refused even when
    // its batch number is blank.
    if (v.yxq.isEmpty())
        return refused(QStringLiteral("该批号在库存中不存在，请确认批号是否正确！"));
    // The number is trimmed and filtered just as lineFields() does it, so the value looked up is
    // the value that gets written. A blank number skips the lookup; otherwise goods, warehouse,
    // batch number and expiry must all match one stock row.
    const QString ph = filterStr(v.ph.trimmed());
    if (!ph.isEmpty()
        && !hasRow(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? limit 1"),
                   {gSn, ckSn, ph, s(v.yxq)}))
        return refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    return {DocResult::Done, {}};
}

// Writes one line of jxc_xsthsp. An empty `pendingNumber` means a line of the return being
// entered, otherwise the line belongs to that pending return.
void writeXsthLine(qint64 id, const QString& gSn, const QString& ckSn, const XsthLineValues& typed, const QString& pendingNumber)
{
    // Applies the same figure rules as xsthLineCheck(), so the write does not rely on the caller
    // having run that check.
    refuseLineFigures(typed.quantity, {typed.price, typed.taxPrice}, customerReturnWords());
    // A unit kept as read is the clerk's unit: what a spread of the refund added to the line is not.
    // A line confirmed as it was read keeps its figures, what a spread added to it too.
    XsthLineValues v = typed;
    bool unchanged = false;
    if (v.read) {
        const auto same = [](double a, double b) { return std::abs(a - b) < 5e-7; };
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(th_zje,0), coalesce(th_ftje,0), coalesce(th_sl,0) from jxc_xsthsp where id=?"), {id});
        if (q.next()) {
            const XsthLineValues::Read& r = *v.read;
            // Price, discount, tax and unit are compared with what was read, but the quantity with
            // what the table holds now. A change of batch or dates alone still counts as
            // unchanged.
            unchanged = r.unit == v.unit && same(r.price, v.price) && same(r.discount, v.discount) && same(r.tax, v.tax)
                        && same(r.taxPrice, v.taxPrice) && same(num(q.value(2)), v.quantity);
            if (!unchanged && std::abs(num(q.value(1))) > 5e-7 && std::abs(num(q.value(0))) > 5e-7) {
                // Scales the amounts read down to the share without the spread. If the line holds
                // 110, of which 10 were spread onto it, the share is 100 / 110, and a unit total
                // of 55 goes back to 50. The guard above keeps a zero line total out of the
                // division.
                const double clerk = (num(q.value(0)) - num(q.value(1))) / num(q.value(0));
                v.read->total *= clerk;
                v.read->net *= clerk;
                v.read->taxAmount *= clerk;
            }
        }
        q.finish();
    }
    QStringList sets;
    QVariantList values;
    QVariantMap fields = lineFields(QStringLiteral("th"), gSn, ckSn, v);
    // Leaving the amounts, the spread and the cost out of the update keeps them as stored, so
    // confirming an untouched line does not revalue it at the present cost. Batch, dates, unit and
    // base quantity are still written.
    if (unchanged)
        for (const char* kept : {"th_zje", "th_je", "th_taxje", "th_ftje", "th_mlft", "th_cbj", "th_zcb"})
            fields.remove(QLatin1String(kept));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        values << it.value();
    }
    runInTransaction([&] {
        docWriteLine(xsthKind(), id, pendingNumber, sets.join(QLatin1Char(',')), values);
        // The number is read back from the line because `pendingNumber` is empty for a line still
        // in entry.
        const QString djh = getSqlValue(QStringLiteral("select gl_djh from jxc_xsthsp where id=?"), {id});
        // Taken before the check, so that the check and the restatement after it both run under
        // the lock.
        lockPostings();
        // Checked after the write, so the rule sees the line with its new quantity. The exception
        // carries the refusal out of the transaction, whose changes must not be kept.
        if (const QString refused = returnLinesRefusal(djh); !refused.isEmpty())
            throw DbError(refused);
        // A pending return has header amounts to bring into line as well; for one still in entry
        // only the refund on the lines is restated.
        if (!pendingNumber.isEmpty())
            updateXsthAmounts(pendingNumber);
        else
            restateXsthRefund(djh);
    });
}

// A `rowId` of 0 adds a row, any other value updates that row. An update touches only the columns
// from lineFields(), so the goods number and the note of the row stay as they were.
void writeXsthBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const XsthLineValues& v)
{
    refuseLineFigures(v.quantity, {v.price, v.taxPrice}, customerReturnWords());
    QVariantMap row = lineFields(QStringLiteral("ts"), gSn, ckSn, v);
    if (rowId != 0) {
        updateRow(QStringLiteral("jxc_tempspxf2"), rowId, row);
        return;
    }
    row.insert(QStringLiteral("g_sn"), gSn);
    row.insert(QStringLiteral("ts_dzl"), 1);
    row.insert(QStringLiteral("ts_note"), QStringLiteral(""));
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow(row));
}

// ---- Goods picker ----

QString xsthPickerGoodsSql(const QString& ckSn, const QString& khSn, const QString& classSn, const QString& search,
                           QVariantList* params, const QString& orderBy, bool descending)
{
    // Both forms below must call the goods `a` and the warehouse stock `d`, because the conditions
    // and the sort order added afterwards use these names. Values are appended in the order their
    // placeholders appear in the text. Goods without a stock row for the warehouse do not show up.
    params->clear();
    const QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_sj,d.kc_sl,a.g_sccs,a.g_jm,a.g_sptm,a.color_name");
    QString sql;
    if (isTrue(csXt)) {
        // One customer's sales are few: read them by customer and gather their goods.
        sql = QStringLiteral("select ") + cols
              + QStringLiteral(" from jxc_goods a,(select distinct x.g_sn from jxc_lsxsd y,jxc_lsxssp x where x.gl_djh=y.gl_djh and "
                               "y.kh_sn=? and y.ck_sn=?) b,jxc_kcsp d where a.g_sn=b.g_sn and a.g_sn=d.g_sn and d.ck_sn=?");
        *params << s(khSn) << ckSn << ckSn;
    } else {
        // Everyone's sales are many: ask per goods of the warehouse whether any sale line has it.
        sql = QStringLiteral("select ") + cols
              + QStringLiteral(" from jxc_goods a,jxc_kcsp d where a.g_sn=d.g_sn and d.ck_sn=? and exists (select 1 from jxc_lsxssp x,"
                               "jxc_lsxsd y where x.g_sn=a.g_sn and x.gl_djh=y.gl_djh and y.ck_sn=?)");
        *params << ckSn << ckSn;
    }
    sql += QStringLiteral(" and a.g_jy=0 and a.g_sn<>?");
    *params << kDifferenceGoods;
    // A null class means no class filter, while an empty but non-null text does filter, on an
    // empty class number.
    if (!classSn.isNull()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    const QString key = search.trimmed();
    if (!key.isEmpty()) {
        QStringList columns;
        for (const char* c : {"a.g_name", "a.g_jm", "a.g_sn", "a.g_sptm", "a.gg_name", "a.color_name"})
            columns << QLatin1String(c);
        sql += QStringLiteral(" and ") + containsAnyCondition(columns, key, *params);
    }
    // The sort column goes into the statement as text, so only names from this list are accepted;
    // anything else sorts by id and ignores `descending`. The table prefix is needed because g_sn
    // exists in both tables, and kc_sl is the one sortable column taken from the stock table.
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                                         QStringLiteral("gg_name"), QStringLiteral("g_sj"), QStringLiteral("kc_sl"),
                                         QStringLiteral("g_sccs")};
    if (sortable.contains(orderBy))
        sql += QStringLiteral(" order by ") + (orderBy == QLatin1String("kc_sl") ? QStringLiteral("d.") : QStringLiteral("a.")) + orderBy
               + (descending ? QStringLiteral(" desc") : QString());
    else
        sql += QStringLiteral(" order by a.id");
    return sql;
}

// Puts one base unit of the goods into the basket without opening the line editor. The result is
// empty on success, otherwise it is the message to show.
QString quickAddXsthBasket(const QString& gSn, const QString& ckSn, const QString& khSn)
{
    XsthLineValues v;
    const std::optional<StockBatch> b = firstBatchInStock(gSn, ckSn);
    if (!b)
        return QStringLiteral("当前仓库中没有该商品的库存批次，不能退货！");
    v.ph = b->ph;
    v.mjph = b->mjph;
    v.yxq = b->yxq;
    v.scrq = b->scrq;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {gSn});
        if (q.next())
            v.unit = sqlText(q.value(0));
        q.finish();
    }
    const XsthUnitPrice p = xsthUnitPrice(gSn, khSn, v.unit, 0);
    // With csXsdj at "1" the price comes from getKhsj() for this customer and goods; a value that
    // is not a number becomes 0. The retail price comes from the goods row in both cases.
    v.price = csXsdj == QLatin1String("1") ? getKhsj(khSn, gSn).toDouble() : p.price;
    v.retail = p.retail;
    v.quantity = 1;
    v.tax = 0;
    v.taxPrice = v.price;
    // The quick add always takes the goods' own unit, whatever extra units exist.
    QVariantMap row = lineFields(QStringLiteral("ts"), gSn, ckSn, v);
    // These inserts replace what lineFields() derived from the unit factor. Had that been 12, it
    // would have put 12 into ts_zsl and twelve times the cost into ts_cbj.
    const double cost = getCbj(gSn, ckSn);
    row.insert(QStringLiteral("ts_zsl"), 1);
    row.insert(QStringLiteral("ts_zhdj"), 1);
    row.insert(QStringLiteral("ts_cbj"), roundStored(cost));
    row.insert(QStringLiteral("ts_zcb"), roundStored(cost));
    row.insert(QStringLiteral("g_sn"), gSn);
    row.insert(QStringLiteral("ts_dzl"), 1);
    row.insert(QStringLiteral("ts_note"), QStringLiteral(""));
    insertRow(QStringLiteral("jxc_tempspxf2"), basketRow(row));
    return {};
}

// Moves the basket into the given pending return, or into the return being entered when
// `pendingDjh` is empty. The result is the number the lines went to, which can differ from
// `shown`. With an empty basket and no pending number nothing is written, `shown` comes back and
// the count is 0. `copied` may be null.
QString transferXsthBasket(const QString& shown, const QString& date, const QString& pendingDjh, int* copied)
{
    int n = 0;
    QString number = shown;
    if (!pendingDjh.isEmpty()) {
        runInTransaction([&] {
            // Asked inside the transaction and before the copy, so the lines are added only once
            // the return has passed this check.
            docEnsurePending(xsthKind(), pendingDjh);
            n = insertBasketLines(pendingDjh);
            updateXsthAmounts(pendingDjh);
        });
        number = pendingDjh;
    } else if (getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2 where ") + basketRows(), basketOwner()).toInt() > 0) {
        number = docAddLines(xsthKind(), shown, date, [&](const QString& djh) {
            n = insertBasketLines(djh);
            restateXsthRefund(djh);
        });
    }
    if (copied)
        *copied = n;
    return number;
}
