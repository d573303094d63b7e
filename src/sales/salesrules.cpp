/*
 * Holds the rules by which goods become sale lines and lines become a saved sale. A line arrives
 * by a scan, through the line editor or from the basket; each way checks stock, batch, expiry and
 * purchase limit, and computes cost and amounts before writing. saveSpxs turns the entry into a
 * sale, and further functions list, change or delete pending ones. The checks change nothing in
 * the database: they refuse, or return a question that the caller repeats in the agreed list.
 * Overloads taking a DocKind run the same rules on the tables of another kind of document.
 */
#include "sales/salesrules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/doc/pendingmoney.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/approval.h"
#include "core/doc/saleheader.h"
#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ui/goodschoice.h"
#include "core/ledger/kcjs.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/yhsp.h"
#include "platform/dberror.h"
#include "core/values.h"

namespace {

// A text as a bound value: a null QString would reach SQL as NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }


// An order line has no cancelled quantity, and its delivery mark waits for the order's approval.
bool isSale(const DocKind& kind) { return kind.lines == QLatin1String("jxc_lsxssp"); }

// The zero-padded month lets expiry dates be compared as text: "2023-12" is less than "2024-01",
// and '0000-00' is less than both, which is why some tests below name that mark separately.
QString currentMonth() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM")); }

// Either amount is enough for a text: with yf 0 and bzf 5 the payer is still named. With both at 0
// or below the result is empty, whatever wePay says.
QString yffsText(double yf, double bzf, bool wePay)
{
    if (yf <= 0 && bzf <= 0)
        return QStringLiteral("");
    return wePay ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
}

}  // namespace

// Maps the customer's type to a price column: "1003" gives g_sj3, while "1007", "100" or an empty
// type give the plain g_sj. Callers put the result into their SQL as text, so it must stay one of
// these six names.
QString salePriceColumn(const QString& khSn)
{
    const QString type = getKhType(khSn);
    // Only the five known levels name a column; the type's text never reaches SQL.
    if (type.size() == 4 && type.startsWith(QLatin1String("100")) && type[3] >= QLatin1Char('1') && type[3] <= QLatin1Char('5'))
        return QStringLiteral("g_sj") + type[3];
    return QStringLiteral("g_sj");
}

// ---- Entry ----

ScannedSaleGoods findSaleGoods(const QString& code, const QString& ckSn)
{
    // Two ways out give neither goods nor refusal: a blank code, and a choice the user cancelled.
    // An empty gSn alone is therefore no error; the caller has to look at the refusal as well.
    ScannedSaleGoods out;
    const QString tm = code.trimmed();
    if (tm.isEmpty())
        return out;
    QString inner = QStringLiteral("select g_sn from jxc_goods where g_sptm=?");
    QVariantList params{tm};
    // With auxiliary units on, a barcode may also belong to another unit or be an additional one.
    // The union drops duplicates, so a goods found in several tables is offered once; the code is
    // bound once for each table.
    if (isTrue(csFzdw)) {
        inner += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=? union select g_sn from jxc_goodstm where g_sptm=?");
        params << tm << tm;
    }
    QString sql = QStringLiteral("select a.g_sn from (") + inner + QStringLiteral(") a, jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=?");
    params << ckSn;
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    sql += QStringLiteral(" order by a.g_sn");
    out.gSn = chooseScannedGoods(sql, params);
    if (out.gSn.isEmpty() && !scanChoiceCancelled())
        out.refusal = QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！");
    return out;
}

// Collects everything a scanned line needs in a local value and copies it to *scan only on
// passing, so a question or refusal leaves the caller's scan untouched. After an answer the whole
// function runs again with the question added to agreed.
RuleCheck saleScanOf(const QString& gSn, const QString& code, const QString& ckSn, const QString& khSn, const QStringList& agreed, SaleScan* scan)
{
    const QString tm = code.trimmed();
    SaleScan g;
    g.gSn = gSn;
    g.code = tm;
    const QString priceColumn = salePriceColumn(khSn);
    double xzsl = 0;
    bool prescription = false;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select %1, dw_name, g_lsj, g_xzsl, g_iscf from jxc_goods where g_sn=?").arg(priceColumn),
                                  {gSn});
        if (q.next()) {
            g.price = num(q.value(0));
            g.unit = sqlText(q.value(1));
            g.lsj = num(q.value(2));
            xzsl = num(q.value(3));
            prescription = !q.value(4).isNull() && q.value(4).toInt() != 0;
        }
        q.finish();
    }
    {
        // Picks the batch that expires first among those in stock and not yet expired; one marked
        // '0000-00' also qualifies and sorts first. When no batch qualifies, the batch fields keep
        // their initial values and go into the comparison below as they are.
        QSqlQuery& q = openSelect(QStringLiteral("select t_yxq, t_ph, t_scrq, t_mjph from jxc_tkc where t_sl>0 and g_sn=? and ck_sn=? "
                                                 "and (t_yxq>=? or t_yxq='0000-00') order by t_yxq limit 1"),
                                  {gSn, ckSn, currentMonth()});
        if (q.next()) {
            g.yxq = sqlText(q.value(0));
            g.ph = sqlText(q.value(1));
            g.scrq = sqlText(q.value(2));
            g.mjph = sqlText(q.value(3));
        }
        q.finish();
    }
    const QString expired = QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    if (g.yxq != QLatin1String("0000-00") && g.yxq < currentMonth() && !agreed.contains(expired))
        return RuleCheck::ask(expired);
    // The price is settled in layers, later ones winning: the column of the customer's level, then
    // the customer's own price if csXsdj is "1", then the price of the unit the barcode belongs
    // to. Changing the order changes what the customer pays.
    if (csXsdj == QLatin1String("1"))
        g.price = getKhsj(khSn, gSn).toDouble();
    if (isTrue(csFzdw)) {
        QSqlQuery& q = openSelect(QStringLiteral("select dw_name, g_zhxs, %1, g_lsj from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1")
                                      .arg(priceColumn),
                                  {gSn, tm});
        if (q.next()) {
            g.unit = sqlText(q.value(0));
            // A missing, zero or negative factor counts as 1, because the factor multiplies the
            // cost and is what the stock is measured against.
            g.factor = q.value(1).isNull() || q.value(1).toDouble() <= 0 ? 1.0 : q.value(1).toDouble();
            g.price = num(q.value(2));
            g.lsj = num(q.value(3));
        }
        q.finish();
    }
    // One scanned unit takes as many base units as its factor. A carton of 12 needs a stock of 12:
    // with 11 it is refused, or asked about when negative stock is allowed.
    if (getKcsl(ckSn, gSn).toDouble() < g.factor - 5e-7) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于销售数量，不能出库！"));
        const QString negative = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
        if (!agreed.contains(negative))
            return RuleCheck::ask(negative, Prompt::Answer::No);
    }
    // A limit of 0 means none is set. The limit counts base units, so a limit of 10 refuses a
    // carton of 12 although only one carton was scanned.
    if (xzsl > 0 && xzsl < g.factor - 5e-7)
        return RuleCheck::refused(QStringLiteral("当前药品每次最多销售数量为“") + QString::number(xzsl) + QStringLiteral("”，不能超过这个数量！"));
    if (isTrue(csBarcode) && prescription) {
        const QString prescribed = QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?");
        if (!agreed.contains(prescribed))
            return RuleCheck::ask(prescribed);
        g.cfsm = QStringLiteral("已出具处方，可以销售。");
    }
    // The cost is per unit sold, not per base unit: a cost of 2 and a factor of 12 give 24.
    g.cost = roundStored(getCbj(gSn, ckSn) * g.factor);
    *scan = g;
    return RuleCheck::pass();
}

QString addSaleScannedLine(const QString& shown, const QString& date, const SaleScan& g, const QString& buyer, const QString& cardNo)
{
    return addSaleScannedLine(spxsKind(), shown, date, g, buyer, cardNo);
}

QString addSaleScannedLine(const DocKind& kind, const QString& shown, const QString& date, const SaleScan& g, const QString& buyer,
                           const QString& cardNo)
{
    const double price = roundStored(g.price);
    // Without a separate outbound step the line ships as it is sold.
    const double shipped = isTrue(csSpck) ? 0 : 1;
    return docAddLines(kind, shown, date, [&](const QString& djh) {
        // The line is for one unit as scanned, while ls_zsl counts base units: a carton of 12 at
        // 60 stores ls_sl 1, ls_zsl 12 and ls_zje 60. With discount 1 and tax 0 the amounts all
        // equal the price, and cost per unit equals total cost.
        QVariantMap row{{"gl_djh", djh},
                        {"g_sn", g.gSn},
                        {"ls_dj", price},
                        {"ls_sl", 1},
                        {"ls_zje", price},
                        {"ls_dzl", 1},
                        {"ls_zhje", price},
                        {"a_name", s(adminName)},
                        {"t_ph", s(g.ph)},
                        {"t_mjph", s(g.mjph)},
                        {"t_yxq", s(g.yxq)},
                        {"t_scrq", s(g.scrq)},
                        {"gl_djh2", QStringLiteral("")},
                        {"t_zp", QStringLiteral("")},
                        {"ls_je", price},
                        {"ls_tax", 0},
                        {"ls_taxdj", price},
                        {"ls_taxje", 0},
                        {"ls_lsj", roundStored(g.lsj)},
                        {"ls_cksl", shipped},
                        {"ls_zsl", g.factor},
                        {"dw_name", s(g.unit)},
                        {"g_sptm", s(g.code)},
                        {"ls_cbj", g.cost},
                        {"ls_zcb", g.cost},
                        {"g_zhxs", g.factor},
                        {"t_cfsm", s(g.cfsm)},
                        {"ls_xm", s(buyer)},
                        {"ls_cardno", s(cardNo)}};
        if (isSale(kind)) {
            row.insert(QStringLiteral("ls_qxsl"), 0);
            row.insert(QStringLiteral("ls_dhbz"), 0);
        }
        insertRow(kind.lines, row);
    });
}

double saleReceivable(const QString& djh) { return docEntryTotal(spxsKind(), djh); }
int saleLineCount(const QString& djh) { return docEntryLineCount(spxsKind(), djh); }


// The first rule broken decides the message, and an empty result means the sale may be saved. The
// customer needs both a text and a code, so a typed name that was not resolved to a customer is
// refused.
QString saleSaveRefusal(int lineCount, const QString& customerText, const QString& khSn, const QString& userText,
                        const QString& warehouseText)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    if (customerText.trimmed().isEmpty() || khSn.isEmpty())
        return QStringLiteral("请选择客户！");
    if (userText.trimmed().isEmpty())
        return QStringLiteral("请选择经办人！");
    if (warehouseText.trimmed().isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

StockNotice saleSaveStockNotice(const QString& djh, const QString& ckSn) { return saleSaveStockNotice(spxsKind(), djh, ckSn); }

// Looks for one problem at a time: first a goods the warehouse has no stock row for, then a batch
// that holds too little. An empty text means neither was found. The question flag tells whether
// the user may go on or the text is final; it follows csKc in both cases.
StockNotice saleSaveStockNotice(const DocKind& kind, const QString& djh, const QString& ckSn)
{
    StockNotice n;
    n.question = isTrue(csKc);
    // Takes the earliest line with such a goods. The goods code kDifferenceGoods is left out here
    // and in the batch test, so it never raises a stock notice.
    const QVariant missing = getSqlVariant(
        QStringLiteral("select b.g_name from %1 a, jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and a.g_sn<>? "
                       "and not exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by a.id limit 1").arg(kind.lines),
        {djh, kDifferenceGoods, ckSn});
    if (missing.isValid()) {
        const QString name = sqlText(missing);
        n.text = n.question ? QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，\r\n\r\n销售将会出现负库存，是否继续？")
                            : QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，\r\n\r\n不能销售。");
        return n;
    }
    // The lines are summed per goods and batch before the comparison, since each alone could fit:
    // two lines of 6 and 5 from a batch holding 10 add up to 11 and are reported. ls_zsl is used
    // because it counts base units.
    const QVariant short_ = getSqlVariant(
        QStringLiteral("select a.g_sn from (select g_sn, sum(ls_zsl) as sl, t_ph, t_yxq, t_scrq, t_mjph from %1 "
                       "where gl_djh=? and g_sn<>? group by g_sn, t_ph, t_yxq, t_scrq, t_mjph) a, jxc_tkc b "
                       "where a.g_sn=b.g_sn and a.t_ph=b.t_ph and a.t_scrq=b.t_scrq and a.t_yxq=b.t_yxq and a.t_mjph=b.t_mjph "
                       "and a.sl>b.t_sl and b.ck_sn=? order by a.g_sn limit 1").arg(kind.lines),
        {djh, kDifferenceGoods, ckSn});
    if (short_.isValid()) {
        const QString gSn = sqlText(short_);
        n.text = n.question ? QStringLiteral("当前仓库中商品‘") + gSn + QStringLiteral("’库存不足，\r\n\r\n销售将会出现负库存，是否继续？")
                            : QStringLiteral("当前仓库中商品‘") + gSn + QStringLiteral("’库存不足，\r\n\r\n不能销售。");
    }
    return n;
}

StockNotice saleApprovalStockNotice(const QString& djh, const QString& ckSn)
{
    return {checkTkcsl(djh, ckSn, QStringLiteral("XS")), isTrue(csKc)};
}


// Prepares the header and leaves the saving to docSave, which receives the header writer and the
// approval as callbacks. The figures the user saw travel along in `seen`.
QString saveSpxs(const QString& shownNumber, const EntryFigures& seen, const SpxsHeader& h, bool approveNow)
{
    const auto typed = [](const char* column, const QString& text) {
        return fitText(spxsKind().header, QLatin1String(column), text.trimmed());
    };
    const double receivable = roundStored(h.yfje);
    const double received = roundStored(h.sfje);
    // Settled at the amount received with the difference spread over the lines, the header is owed what was received.
    const double storedReceivable = (h.jsfs == 0 && csXsjgts == QLatin1String("0")) ? received : receivable;
    // The row takes the number that docSave hands in, not shownNumber, so header and lines carry
    // the same one.
    auto writeHeader = [&](const QString& djh) {
        SaleHeaderRow row;
        row.djh = djh;
        row.khSn = h.partnerSn;
        row.ckSn = h.ckSn;
        row.uSn = h.uSn;
        row.date = h.date;
        row.note = fitText(h.note.trimmed(), kDocNoteWidth);
        row.yfje = storedReceivable;
        row.sfje = received;
        row.jsfs = h.jsfs;
        row.kmmc = h.kmmc;
        row.fpno = typed("ls_fpno", h.fpno);
        row.fpje = roundStored(h.fpje);
        row.yf = roundStored(h.yf);
        row.bzf = roundStored(h.bzf);
        row.djh2 = typed("gl_djh2", h.djh2);
        row.yffs = yffsText(h.yf, h.bzf, h.wePay);
        writeSaleHeader(row);
        // Passes the original receivable, not storedReceivable, which may already equal the amount
        // received and would hide the difference. With 100 owed, 95 received, jsfs 0 and csXsjgts
        // "0", the header stores 95 and this call gets 95 and 100.
        if (h.jsfs == 0 && !sameAmount(received, receivable))
            setXsYhsp(djh, received, receivable);
    };
    // Stays an empty function unless the sale is to be approved at once; docSave is given it
    // either way.
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [](const QString& djh) { approveOnSaving(spxsKind(), djh); };
    return docSave(spxsKind(), shownNumber, h.date, seen, writeHeader, approve);
}

// ---- Pending sales ----

QString salePendingListSql(const QString& customerText, const QString& keyText, QVariantList* params)
{
    // The filter appends its conditions and values after the fixed ones, so the list starts empty.
    // The joins are inner: a sale is listed only while its customer, warehouse and handler all
    // exist.
    params->clear();
    return QStringLiteral("select a.gl_djh,a.ls_xsrq,b.kh_name,c.ck_name,") + pendingMoney(spxsKind(), GridColumn::Shown::SalePrice).select
           + QStringLiteral(",a.ls_yf,a.ls_bzf,a.ls_yffs,d.u_name,a.a_name,a.gl_djh2,a.ls_note,a.kh_sn,a.ck_sn,a.u_sn,a.ls_fpno,a.ls_fpje "
                          "from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
                          "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ls_dhbz=0")
           + docPendingFilter(spxsKind(), customerText, keyText, params)
           + QStringLiteral(" order by a.id desc");
}

QString salePendingLinesSql()
{
    // The gift mark is appended to the name for display. Its coalesce matters, because in SQL
    // joining a text with NULL gives NULL and the name would disappear.
    return QStringLiteral("select a.id,a.gl_djh,a.g_sn,b.g_name || coalesce(a.t_zp,'') as g_name,b.gg_name,b.color_name,a.dw_name,a.ls_dzl,"
                          "a.ls_cbj,a.ls_zcb,a.ls_lsj,a.ls_dj,a.ls_sl,a.ls_je,a.ls_tax,a.ls_taxdj,a.ls_taxje,a.ls_zje,b.g_iscf,a.t_ph,"
                          "a.t_scrq,a.t_yxq,a.t_mjph,a.t_cfsm,a.ls_xm,a.ls_cardno,a.t_zp "
                          "from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

void ensureSalePending(const QString& djh) { docEnsurePending(spxsKind(), djh); }

void updateSaleAmounts(const QString& djh) { recomputeSaleAmounts(spxsKind(), djh); }

void recomputeSaleAmounts(const DocKind& kind, const QString& djh) { docFollowLines(kind, djh); }

bool deleteSalePendingLine(qint64 id, const QString& djh)
{
    // The callback recomputes the sale's amounts for the number it is given, so the totals follow
    // the lines that remain.
    return docDeletePendingLine(spxsKind(), id, djh, [](const QString& n) { updateSaleAmounts(n); });
}

void deletePendingSale(const QString& djh) { docDeletePending(spxsKind(), djh); }

QString saleWarehouseRefusal(const QString& djh, const QString& ckSn)
{
    // Names only the first line, by id, whose goods has no stock row in the new warehouse. A row
    // with a stock of 0 is enough to pass; quantities are not looked at here.
    const QString gSn = getSqlValue(QStringLiteral("select g_sn from jxc_lsxssp a where gl_djh=? and not exists "
                                                   "(select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by id limit 1"),
                                    {djh, ckSn});
    if (gSn.isEmpty())
        return {};
    return QStringLiteral("当前仓库中不存在商品：“") + gSn + QStringLiteral("”，不能更换仓库！");
}

QString changeSaleHeader(const QString& oldNumber, const QString& shownNumber, const SaleHeaderChange& c)
{
    const QString fpno = fitText(spxsKind().header, spxsKind().head.invoiceNo, c.fpno.trimmed());
    return docRedatePending(spxsKind(), oldNumber, shownNumber, c.date, [&](const QString& old, const QString& number) {
        // Checked again inside the transaction: another workstation may have added a line meanwhile.
        const QString refusal = saleWarehouseRefusal(old, c.ckSn);
        // The callback returns nothing, so the refusal leaves it as an exception, and the update
        // below is not reached.
        if (!refusal.isEmpty())
            throw DbError(refusal);
        // `old` finds the sale and `number` becomes its new number, which may be the same. The
        // condition ls_status=0 keeps the update away from a sale that is no longer pending.
        execSql(QStringLiteral("update jxc_lsxsd set gl_djh=?,kh_sn=?,ck_sn=?,ls_xsrq=?,ls_fpno=?,ls_fpje=?,ls_yf=?,ls_bzf=?,ls_yffs=? "
                               "where gl_djh=? and ls_status=0"),
                {number, s(c.partnerSn), s(c.ckSn), s(c.date), fpno, roundStored(c.fpje), roundStored(c.yf),
                 roundStored(c.bzf), yffsText(c.yf, c.bzf, c.wePay), old});
    });
}

// ---- Line editor ----

void deriveFromPrice(SaleLineValues& v)
{
    // The tax is a percentage and dzl a factor. Price 100, tax 13, dzl 0.9 and quantity 2 give a
    // taxed price of 113 and a total of 203.4. Nothing is rounded here; that happens when the line
    // is written.
    v.taxdj = (v.tax / 100 + 1) * v.price;
    v.total = v.dzl * v.taxdj * v.sl;
}

void deriveFromTotal(SaleLineValues& v)
{
    // A typed total is worked back into the line in one of two ways. Without csJhzk it sets the
    // price and drops the tax: 90 for 3 pieces gives 30. With it the price stays and the discount
    // gives way: 180 for 2 pieces at a taxed price of 100 gives dzl 0.9. A divisor near 0 skips
    // the division and leaves the old value.
    if (!isTrue(csJhzk)) {
        if (std::abs(v.sl) > 5e-7)
            v.price = v.total / v.sl;
        v.tax = 0;
        v.taxdj = v.price;
    } else if (std::abs(v.taxdj) > 5e-7 && std::abs(v.sl) > 5e-7) {
        v.dzl = v.total / (v.taxdj * v.sl);
    }
}

double saleBatchStock(const QString& gSn, const QString& ckSn, const QString& ph, const QString& yxq)
{
    // Batch and expiry go through s() because a comparison with NULL matches no row in SQL,
    // whereas '' finds the batches stored without a number.
    return num(getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? limit 1"),
                             {gSn, ckSn, s(ph), s(yxq)}));
}

namespace {

// The editor's checks; `taken` gives what other lines or basket rows already take of the batch.
RuleCheck checkLine(const QString& gSn, const QString& ckSn, double stock, SaleLineValues& out, const QStringList& agreed,
                    const std::function<double(const SaleLineValues&)>& taken)
{
    // Worked on a copy: asked again after an answer, the rule starts from the values typed.
    SaleLineValues v = out;
    // The negated comparison refuses NaN as well as 0 and negative discounts.
    if (!(v.dzl > 0) || !figureFits(v.dzl))
        return RuleCheck::refused(QStringLiteral("打折率错误，重新输入！"));
    if (std::abs(v.sl) < 5e-7)
        return RuleCheck::refused(QStringLiteral("数量不能为0，重新输入！"));
    // A negative line would book goods coming back and money going out as a sale.
    for (const QString& refused : {typedFigureRefusal(QStringLiteral("数量"), v.sl, false), typedFigureRefusal(QStringLiteral("单价"), v.price, true),
                                   typedFigureRefusal(QStringLiteral("含税单价"), v.taxdj, true)})
        if (!refused.isEmpty())
            return RuleCheck::refused(refused);
    // Both amounts are tested because they can differ: the total includes tax and may have been
    // typed, while the second product is the amount before tax.
    if (!figureFits(v.total) || !figureFits(v.dzl * v.price * v.sl))
        return RuleCheck::refused(QStringLiteral("金额必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("！"));
    // Stock and limits are kept in base units, so the typed quantity is converted first: 3 cartons
    // of 12 make 36. Without auxiliary units the factor is 1 and the quantity stands as typed.
    const double factor = isTrue(csFzdw) ? getZhxs(gSn, v.unit) : 1.0;
    v.factor = factor;
    const double base = v.sl * factor;
    // Remembers that the user has already agreed to negative stock for this line alone, so that
    // the test that includes the other lines does not ask about it a second time.
    bool negativeAccepted = false;
    if (base > stock + 5e-7) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于销售数量，不能出库！"));
        if (const QString q = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"); !agreed.contains(q))
            return RuleCheck::ask(q, Prompt::Answer::No);
        negativeAccepted = true;
    }
    const QString ph = filterStr(v.ph.trimmed());
    v.ph = ph;
    // A batch is identified by number, expiry, mjph and production date together; the right number
    // with another expiry is refused. A blank batch number skips this test.
    if (!ph.isEmpty()
        && !getSqlVariant(QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph=? and t_yxq=? and t_mjph=? and t_scrq=? "
                                         "limit 1"),
                          {gSn, ckSn, ph, s(v.yxq), s(v.mjph), s(v.scrq)})
                .isValid())
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    // A line may fit alone and still overdraw its batch together with the others: with a stock of
    // 40, 36 here and 6 elsewhere make 42. `taken` must run after v.ph has been filtered, since it
    // looks for the batch under the filtered text.
    if (!negativeAccepted) {
        // The edited line is excluded by its id, with or without a batch number, so it never
        // counts twice against its own batch.
        if (base + taken(v) > stock + 5e-7) {
            if (!isTrue(csKc))
                return RuleCheck::refused(QStringLiteral("当前仓库中商品‘") + gSn + QStringLiteral("’库存不足，\r\n\r\n不能销售。"));
            if (const QString q = QStringLiteral("当前仓库中商品‘") + gSn + QStringLiteral("’库存不足，\r\n\r\n销售将会出现负库存，是否继续？"); !agreed.contains(q))
                return RuleCheck::ask(q, Prompt::Answer::No);
        }
    }
    double jj = 0, xzsl = 0;
    bool prescription = false;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select g_jj, g_xzsl, g_iscf from jxc_goods where g_sn=?"), {gSn});
        if (q.next()) {
            jj = num(q.value(0));
            xzsl = num(q.value(1));
            prescription = !q.value(2).isNull() && q.value(2).toInt() != 0;
        }
        q.finish();
    }
    // Compared in base units, so the unit chosen makes no difference to the limit: with a limit of
    // 30, 3 cartons of 12 are refused just like 36 single pieces.
    if (xzsl > 0 && base > xzsl + 5e-7)
        return RuleCheck::refused(QStringLiteral("当前药品每次最多销售数量为“") + QString::number(xzsl) + QStringLiteral("”，不能超过这个数量！"));
    // From here on each question returns at once. The caller asks it and runs the check again, and
    // a question already agreed to is passed over, so several come up one after another in this
    // order.
    if (v.yxq != QLatin1String("0000-00") && v.yxq < currentMonth() && !agreed.contains(QStringLiteral("该批次商品已经过期，确定继续销售吗?")))
        return RuleCheck::ask(QStringLiteral("该批次商品已经过期，确定继续销售吗?"));
    if (v.dzl * v.price <= jj + 5e-7 && !agreed.contains(QStringLiteral("打折后售价小于进价，继续销售吗?")))
        return RuleCheck::ask(QStringLiteral("打折后售价小于进价，继续销售吗?"));
    // The base-unit cost is scaled to the unit sold before comparing, and equality asks as well. A
    // cost of 0.75 with a factor of 12 gives 9, so a price of 10 at a discount of 0.9 brings up
    // the question.
    if (v.dzl * v.price <= getCbj(gSn, ckSn) * factor + 5e-7 && !agreed.contains(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
        return RuleCheck::ask(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?"));
    // A total typed without a price yields the price: 50 for 4 pieces gives 12.5, with discount 1
    // and no tax so that the total is kept. The test for a zero quantity above keeps the division
    // defined.
    if (v.total > 0 && std::abs(v.price) < 5e-7) {
        v.dzl = 1;
        v.tax = 0;
        v.price = v.total / v.sl;
        v.taxdj = v.price;
    }
    if (isTrue(csBarcode) && prescription) {
        if (const QString q = QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?"); !agreed.contains(q))
            return RuleCheck::ask(q);
        v.cfsm = QStringLiteral("已出具处方，可以销售。");
    }
    v.xm = filterStr(v.xm.trimmed());
    v.cardno = filterStr(v.cardno.trimmed());
    // The caller's values change only here, once all tests have passed; a refusal or question
    // leaves them as typed.
    out = v;
    return RuleCheck::pass();
}

}  // namespace

RuleCheck checkSaleLine(const QString& gSn, const QString& ckSn, const QString& djh, qint64 lineId, double stock, SaleLineValues& v,
                        const QStringList& agreed)
{
    return checkSaleLine(spxsKind(), gSn, ckSn, djh, lineId, stock, v, agreed);
}

RuleCheck checkSaleLine(const DocKind& kind, const QString& gSn, const QString& ckSn, const QString& djh, qint64 lineId, double stock,
                        SaleLineValues& v, const QStringList& agreed)
{
    return checkLine(gSn, ckSn, stock, v, agreed, [&](const SaleLineValues& x) {
        // Adds up the base units that the other lines of this document take from the same batch.
        // The coalesce calls let a stored NULL match the empty text bound for it. A sum over no
        // rows is NULL in SQL, hence the num around it.
        return num(getSqlVariant(QStringLiteral("select sum(ls_zsl) from %1 where g_sn=? and gl_djh=? and coalesce(t_ph,'')=? "
                                                "and coalesce(t_yxq,'')=? and coalesce(t_mjph,'')=? and coalesce(t_scrq,'')=? and id<>?").arg(kind.lines),
                                 {gSn, djh, x.ph, s(x.yxq), s(x.mjph), s(x.scrq), lineId}));
    });
}

RuleCheck checkSaleBasketRow(const QString& gSn, const QString& ckSn, qint64 rowId, double stock, SaleLineValues& v,
                             const QStringList& agreed)
{
    // The same check for a basket row: what is already taken comes from jxc_tempspxf2, with the
    // edited row left out by its id. ts_zsl holds base units and so adds directly to the quantity
    // being checked.
    return checkLine(gSn, ckSn, stock, v, agreed, [&](const SaleLineValues& x) {
        return num(getSqlVariant(QStringLiteral("select sum(ts_zsl) from jxc_tempspxf2 where g_sn=? and coalesce(t_ph,'')=? "
                                                "and coalesce(t_yxq,'')=? and coalesce(t_mjph,'')=? and coalesce(t_scrq,'')=? and id<>?"),
                                 {gSn, x.ph, s(x.yxq), s(x.mjph), s(x.scrq), rowId}));
    });
}

void writeSaleLine(qint64 id, const QString& gSn, const QString& ckSn, const SaleLineValues& v, bool pending)
{
    writeSaleLine(spxsKind(), id, gSn, ckSn, v, pending);
}

void writeSaleLine(const DocKind& kind, qint64 id, const QString& gSn, const QString& ckSn, const SaleLineValues& v, bool pending)
{
    runInTransaction([&] {
        // The number is read inside the transaction and only for a pending document; an entry line
        // passes a null string to docWriteLine.
        const QString djh = pending ? getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(kind.lines), {id}) : QString();
        // The factor comes from the unit, whatever the caller computed.
        const double factor = isTrue(csFzdw) ? getZhxs(gSn, v.unit) : 1.0;
        // Cost per unit sold: a base cost of 2 and a factor of 12 give 24, and 3 cartons then
        // store ls_zcb 72.
        const double cbj = roundStored(getCbj(gSn, ckSn) * factor);
        const double dj = roundStored(v.price);
        // The values must follow the order of the column list. With price 100, taxed price 113,
        // discount 0.9 and quantity 2, ls_je is 180, ls_taxje 23.4 and ls_zje 203.4, so amount and
        // tax add up to the total. The total is taken from v, not computed again.
        docWriteLine(kind, id, djh,
                     QStringLiteral("ls_dj=?,ls_sl=?,ls_je=?,ls_cbj=?,ls_zcb=?,ls_tax=?,ls_taxdj=?,ls_taxje=?,ls_lsj=?,ls_zje=?,ls_cksl=?,"
                                    "ls_dzl=?,ls_zhje=?,ls_zsl=?,dw_name=?,g_sptm=?,g_zhxs=?,t_cfsm=?,ls_xm=?,ls_cardno=?,t_ph=?,t_mjph=?,"
                                    "t_scrq=?,t_yxq=?"),
                     {dj, v.sl, roundStored(dj * v.sl * v.dzl), cbj, roundStored(cbj * v.sl), v.tax, roundStored(v.taxdj),
                      roundStored((v.taxdj - dj) * v.dzl * v.sl), roundStored(v.lsj), roundStored(v.total), isTrue(csSpck) ? 0.0 : v.sl,
                      v.dzl, roundStored(dj * v.dzl), v.sl * factor, s(v.unit), getSptm(gSn, v.unit), factor, s(v.cfsm), s(v.xm),
                      s(v.cardno), s(v.ph), s(v.mjph), s(v.scrq), s(v.yxq)});
        if (pending)
            recomputeSaleAmounts(kind, djh);
    });
}

void writeSaleBasketRow(qint64 rowId, const QString& gSn, const QString& ckSn, const SaleLineValues& v)
{
    const double factor = isTrue(csFzdw) ? getZhxs(gSn, v.unit) : 1.0;
    const double cbj = roundStored(getCbj(gSn, ckSn) * factor);
    const double dj = roundStored(v.price);
    // One map serves both the insert and the update, so a value added here reaches both. The
    // columns mirror those of the sale line under ts_ names, with ts_zhdj holding the factor.
    const QVariantMap values{{"ts_dj", dj},
                             {"ts_sl", v.sl},
                             {"ts_zje", roundStored(v.total)},
                             {"ts_dzl", v.dzl},
                             {"ts_je", roundStored(dj * v.sl * v.dzl)},
                             {"ts_tax", v.tax},
                             {"ts_taxdj", roundStored(v.taxdj)},
                             {"ts_taxje", roundStored((v.taxdj - dj) * v.dzl * v.sl)},
                             {"ts_lsj", roundStored(v.lsj)},
                             {"ts_zsl", v.sl * factor},
                             {"ts_cbj", cbj},
                             {"ts_zcb", roundStored(cbj * v.sl)},
                             {"ts_zhdj", factor},
                             {"ts_xm", s(v.xm)},
                             {"ts_cardno", s(v.cardno)},
                             {"t_ph", s(v.ph)},
                             {"t_yxq", s(v.yxq)},
                             {"t_scrq", s(v.scrq)},
                             {"t_mjph", s(v.mjph)},
                             {"dw_name", s(v.unit)},
                             {"g_sptm", getSptm(gSn, v.unit)}};
    // A new row also needs its goods and an empty gift mark, which tells it apart from the gifts
    // that share this table.
    if (rowId == 0) {
        QVariantMap row = values;
        row.insert(QStringLiteral("g_sn"), gSn);
        row.insert(QStringLiteral("t_zp"), QStringLiteral(""));
        row.insert(QStringLiteral("t_cfsm"), s(v.cfsm));
        insertRow(QStringLiteral("jxc_tempspxf2"), basketRow(row));
        return;
    }
    QStringList sets;
    QVariantList params;
    // Column names and values are collected in the same pass over the map, so each placeholder
    // meets its own value whatever order the map keeps.
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    // The id and the owner's values follow the column values, because the where clause comes after
    // the set list.
    params << rowId << basketOwner();
    execSql(QStringLiteral("update jxc_tempspxf2 set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=? and ") + basketRows(), params);
}

namespace {

}  // namespace

QString salePickerGoodsSql(const QString& ckSn, const QString& khSn, bool customerOnly, const QString& search, QVariantList* params,
                           const QString& classSn, const QString& orderBy, bool descending)
{
    return salePickerGoodsSql(spxsKind(), ckSn, khSn, customerOnly, search, params, classSn, orderBy, descending);
}

QString salePickerGoodsSql(const DocKind& kind, const QString& ckSn, const QString& khSn, bool customerOnly, const QString& search,
                           QVariantList* params, const QString& classSn, const QString& orderBy, bool descending)
{
    params->clear();
    QString sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_jj,a.g_sj,b.kc_sl,a.g_sccs,a.g_xspl from jxc_goods a, jxc_kcsp b "
                                 "where a.g_sn=b.g_sn and coalesce(a.g_jy,0)=0 and a.g_sn<>? and b.ck_sn=?");
    *params << kDifferenceGoods << ckSn;
    // Narrows the list to goods this customer has on a document with ls_status 1 from the same
    // warehouse. Using exists instead of a join shows a goods once, however often it was bought.
    if (customerOnly) {
        sql += QStringLiteral(" and exists (select 1 from %1 c, %2 d where c.g_sn=a.g_sn and c.gl_djh=d.gl_djh "
                              "and d.ck_sn=b.ck_sn and d.ls_status=1 and d.kh_sn=?)").arg(kind.lines, kind.header);
        *params << khSn;
    }
    // Only a null class means all classes; an empty one that is not null still filters.
    if (!classSn.isNull()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        *params << classSn;
    }
    if (!isTrue(csKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    const QString key = search.trimmed().toUpper();
    if (!key.isEmpty()) {
        QStringList columns;
        for (const char* c : {"a.g_sn", "a.g_name", "a.g_jm", "a.g_sptm", "a.gg_name", "a.g_jc", "a.color_name"})
            columns << QLatin1String(c);
        sql += QStringLiteral(" and ") + containsAnyCondition(columns, key, *params);
    }
    static const QStringList sortable = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                                         QStringLiteral("g_jj"), QStringLiteral("g_sj"), QStringLiteral("kc_sl"), QStringLiteral("g_sccs")};
    // Only a known column reaches the order clause; the code breaks ties so pages stay stable.
    if (sortable.contains(orderBy)) {
        // The stock column belongs to jxc_kcsp and the other sortable ones to jxc_goods, so the
        // prefix differs. Sorting by g_jj downwards gives "order by a.g_jj desc, a.g_sn". A name
        // outside the list, or none, falls back to the order by g_xspl.
        const QString column = orderBy == QLatin1String("kc_sl") ? QStringLiteral("b.kc_sl") : QStringLiteral("a.") + orderBy;
        return sql + QStringLiteral(" order by ") + column + (descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", a.g_sn");
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

RuleCheck quickAddSaleBasket(const QString& gSn, const QString& ckSn, const QString& khSn, const QStringList& agreed,
                             const QString& buyer, const QString& cardNo)
{
    // Adds one base unit, so the stock only has to reach 1, less the margin for rounding. Unlike a
    // scan, no other unit or factor plays a part here.
    if (getKcsl(ckSn, gSn).toDouble() < 1 - 5e-7) {
        if (!isTrue(csKc))
            return RuleCheck::refused(QStringLiteral("库存数量小于销售数量，不能销售！"));
        if (!agreed.contains(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")))
            return RuleCheck::ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), Prompt::Answer::No);
    }
    SaleLineValues v;
    double xzsl = 0;
    bool prescription = false;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select %1, g_lsj, dw_name, g_xzsl, g_iscf from jxc_goods where g_sn=?").arg(salePriceColumn(khSn)),
                                  {gSn});
        if (q.next()) {
            v.price = num(q.value(0));
            v.lsj = num(q.value(1));
            v.unit = sqlText(q.value(2));
            xzsl = num(q.value(3));
            prescription = !q.value(4).isNull() && q.value(4).toInt() != 0;
        }
        q.finish();
    }
    {
        // Takes the batch expiring first even if that date is past; the expiry question below then
        // decides. A scan differs: it passes over expired batches when it chooses.
        QSqlQuery& q = openSelect(QStringLiteral("select t_ph, t_yxq, t_scrq, t_mjph from jxc_tkc where t_sl>0 and g_sn=? and ck_sn=? "
                                                 "order by t_yxq limit 1"),
                                  {gSn, ckSn});
        if (q.next()) {
            v.ph = sqlText(q.value(0));
            v.yxq = sqlText(q.value(1));
            v.scrq = sqlText(q.value(2));
            v.mjph = sqlText(q.value(3));
        }
        q.finish();
    }
    // One base unit is being added, so only a limit between 0 and 1 can refuse it; a limit of 0
    // means none.
    if (xzsl > 0 && xzsl < 1 - 5e-7)
        return RuleCheck::refused(QStringLiteral("当前药品每次最多销售数量为“") + QString::number(xzsl) + QStringLiteral("”，不能超过这个数量！"));
    if (v.yxq != QLatin1String("0000-00") && v.yxq < currentMonth() && !agreed.contains(QStringLiteral("该批次商品已经过期，确定继续销售吗?")))
        return RuleCheck::ask(QStringLiteral("该批次商品已经过期，确定继续销售吗?"));
    if (isTrue(csBarcode) && prescription) {
        if (!agreed.contains(QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?")))
            return RuleCheck::ask(QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?"));
        v.cfsm = QStringLiteral("已出具处方，可以销售。");
    }
    // Replaces the price of the customer's level read above, so it has to come before the amounts
    // are derived.
    if (csXsdj == QLatin1String("1"))
        v.price = getKhsj(khSn, gSn).toDouble();
    v.sl = 1;
    v.xm = buyer;
    v.cardno = cardNo;
    // The total is computed from price and quantity, so both must be final by now; the row written
    // next stores that total.
    deriveFromPrice(v);
    writeSaleBasketRow(0, gSn, ckSn, v);
    return RuleCheck::pass();
}

QString transferSaleBasket(const QString& shown, const QString& date, const QString& pendingDjh, int* copied)
{
    return transferSaleBasket(spxsKind(), shown, date, pendingDjh, copied);
}

// Moves the operator's basket into a document: a new or running entry when pendingDjh is empty,
// otherwise the pending document of that number. Both ways use the same insert step, and the
// result is the number the lines went to.
QString transferSaleBasket(const DocKind& kind, const QString& shown, const QString& date, const QString& pendingDjh, int* copied)
{
    // Becomes part of the SQL text, either the constant 0 or the column ts_sl, so that each row
    // ships nothing yet or its own quantity.
    const QString shipped = isTrue(csSpck) ? QStringLiteral("0") : QStringLiteral("ts_sl");
    const bool sale = isSale(kind);
    int n = 0;
    auto insert = [&](const QString& djh) {
        // Copies the rows in one statement, ordered by id to keep the order in which they were
        // added. The select list must match the column list position by position. A sale has two
        // more columns, both filled with 0, so name list and value list have to grow together.
        n = execSql(QStringLiteral("insert into %1 (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_yxq,t_ph,t_scrq,ls_lsj,t_zp,"
                                   "ls_je,ls_tax,ls_taxdj,ls_taxje,ls_cksl,ls_zsl,dw_name,g_sptm,ls_cbj,ls_zcb,g_zhxs,t_cfsm,ls_xm,"
                                   "ls_cardno,t_mjph,gl_djh2%2) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,ts_dzl,ts_zje,t_yxq,t_ph,t_scrq,"
                                   "ts_lsj,coalesce(t_zp,''),ts_je,ts_tax,ts_taxdj,ts_taxje,")
                            .arg(kind.lines, sale ? QStringLiteral(",ls_qxsl,ls_dhbz") : QString())
                        + shipped
                        + QStringLiteral(",ts_zsl,dw_name,g_sptm,ts_cbj,ts_zcb,ts_zhdj,t_cfsm,ts_xm,ts_cardno,t_mjph,''%1 "
                                         "from jxc_tempspxf2 where %2 order by id").arg(sale ? QStringLiteral(",0,0") : QString(), basketRows()),
                    QVariantList{djh} + basketOwner());
        // Emptying the basket belongs to the same step as the copy; left to a later call, a
        // failure in between could bring the same rows into a document twice.
        execSql(QStringLiteral("delete from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    };
    QString number = pendingDjh;
    if (pendingDjh.isEmpty()) {
        number = docAddLines(kind, shown, date, insert);
    } else {
        runInTransaction([&] {
            // The document must still be pending before lines go in, and its amounts can be
            // recomputed only after they are there; the transaction holds all three steps
            // together.
            docEnsurePending(kind, pendingDjh);
            insert(pendingDjh);
            recomputeSaleAmounts(kind, pendingDjh);
        });
    }
    // The caller may pass null when the number of copied lines is of no interest.
    if (copied)
        *copied = n;
    return number;
}
