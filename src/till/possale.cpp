/*
 * Keeps the open till sale as rows of jxc_lsxssp and changes them in place, so lines left by an
 * interrupted session can be taken up by the next. A scanned or typed key is turned into stock
 * batches, the chosen batch becomes a line of quantity 1, and later calls change that line, spread
 * it over further batches or reprice the sale for a member. One filter of sale number, cashier and
 * session mark selects the sale's rows throughout. Lines are inserted under the number lock, and
 * adding one may move the sale to another number, which is written back into the caller's sale.
 */
#include "till/possale.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/ui/combos.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/doc/dockinds.h"
#include "core/doc/tilllines.h"
#include "core/ledger/tkc.h"
#include "core/doc/wholedocs.h"
#include "core/ui/password.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/values.h"
#include "platform/station.h"

namespace {

// Slack for comparing quantities and rates held as doubles: 0.1 + 0.2 is slightly more than 0.3,
// and without the slack such a sum would count as exceeding a stock of 0.3.
constexpr double kEps = 5e-7;


// %1 and %2 take the unit name and barcode, which come from the goods, the unit or the extra
// barcode table depending on the search. readGoods reads these columns by position, so a column
// added or moved here must be moved there too.
const QString kGoodsColumns = QStringLiteral(
    "g.g_sn,g.g_name,%1,%2,g.gg_name,g.color_name,g.g_sccs,g.g_sj,g.g_lsj,t.t_sl,t.t_ph,t.t_scrq,t.t_yxq,t.t_mjph");

// The same batch on a line (l) and in the batch stock (t).
const QString kSameBatch = QStringLiteral(
    "coalesce(l.t_yxq,'')=coalesce(t.t_yxq,'') and coalesce(l.t_ph,'')=coalesce(t.t_ph,'') and "
    "coalesce(l.t_scrq,'')=coalesce(t.t_scrq,'') and coalesce(l.t_mjph,'')=coalesce(t.t_mjph,'')");

// Base units of the batch this sale of the cashier already holds.
QString heldOfBatch()
{
    // Correlated on t, so it fits only into a select that names the batch stock t. It brings the
    // three placeholders of posLinesWhere with it, and their values must stand in the parameter
    // list at the place where this text lands. The coalesce turns the NULL sum of a batch with no
    // lines into 0.
    return QStringLiteral("coalesce((select sum(l.ls_zsl) from jxc_lsxssp l where ") + posLinesWhere(QStringLiteral("l."))
           + QStringLiteral(" and l.g_sn=t.g_sn and ") + kSameBatch + QStringLiteral("),0)");
}

// Base units of the batch t that approved sales still owe their outbound documents: the payment
// sets them aside (销售与出库分开), so the till offers and splits onto only what it may sell.
QString owedOfBatch()
{
    // With the setting off nothing is set aside, and the constant keeps the sums built around this
    // text valid. Neither branch binds a value here, unlike heldOfBatch.
    if (!isTrue(csSpck))
        return QStringLiteral("0");
    // The batch comparison is written for lines called l; here the sale lines are s, so the prefix
    // is swapped on a copy and kSameBatch stays as it is.
    QString same = kSameBatch;
    same.replace(QStringLiteral("l.t_"), QStringLiteral("s.t_"));
    // The open rest is in the line's own unit and is multiplied up to base units: 2 left of a unit
    // with g_zhxs 12 owe 24. A missing or zero g_zhxs counts as 1. The exists test limits it to
    // approved sales from the warehouse of batch t.
    return QStringLiteral("coalesce((select sum(") + spckOpenRest(QStringLiteral("s"))
           + QStringLiteral("*case when coalesce(s.g_zhxs,0)=0 then 1.0 else s.g_zhxs*1.0 end) from jxc_lsxssp s where ")
           + spckIsOpen(QStringLiteral("s")) + QStringLiteral(" and s.g_sn=t.g_sn and ") + same
           + QStringLiteral(" and exists (select 1 from jxc_lsxsd h where h.gl_djh=s.gl_djh and h.ls_status=1 and h.ck_sn=t.ck_sn)),0)");
}

// What the batch t must hold beyond what is scanned: this sale's own lines of it and what approved
// sales owe of it.
QString takenOfBatch()
{
    // Carries the three placeholders of heldOfBatch and none from owedOfBatch.
    return heldOfBatch() + QLatin1Char('+') + owedOfBatch();
}

// Runs a select built on kGoodsColumns and copies all its rows out, so the statement is finished
// before the caller runs another.
std::vector<PosGoods> readGoods(const QString& sql, const QVariantList& params)
{
    std::vector<PosGoods> rows;
    QSqlQuery& q = openSelect(sql, params);
    while (q.next()) {
        PosGoods r;
        r.gSn = q.value(0).toString();
        r.gName = q.value(1).toString();
        r.dwname = q.value(2).toString();
        r.sptm = q.value(3).toString();
        r.ggName = q.value(4).toString();
        r.colorName = q.value(5).toString();
        r.sccs = q.value(6).toString();
        r.sj = num(q.value(7));
        r.lsj = num(q.value(8));
        r.tSl = num(q.value(9));
        r.tPh = q.value(10).toString();
        r.tScrq = q.value(11).toString();
        r.tYxq = q.value(12).toString();
        r.tMjph = q.value(13).toString();
        rows.push_back(r);
    }
    q.finish();
    return rows;
}

// The first row with the rows that tie with it on the production date.
std::vector<PosGoods> firstWithTies(std::vector<PosGoods> rows)
{
    // front() on an empty vector is undefined, so an empty result has to leave here.
    if (rows.empty())
        return rows;
    // A copy, not a reference: erase_if moves rows within the vector while the lambda is still
    // comparing with this date. Rows dated 2024-01, 2024-01 and 2024-03 leave the first two,
    // between which the date cannot decide.
    const QString first = rows.front().tScrq;
    std::erase_if(rows, [&](const PosGoods& r) { return r.tScrq != first; });
    return rows;
}

// Empty or unreadable text means no discount, 1.0; a readable "0" stays 0.
double rateOf(const QString& text)
{
    bool ok = false;
    const double r = text.trimmed().toDouble(&ok);
    return ok ? r : 1.0;
}

// What changePosLine needs of a stored line: the goods, the four fields that together identify its
// batch, and zhxs, the base units in one unit of the line.
struct Line {
    QString gSn, yxq, ph, scrq, mjph;
    double zhxs = 1;
};

// An id with no row leaves gSn empty, which changePosLine takes as nothing to change. A missing,
// zero or negative g_zhxs is read as 1, so quantities can be multiplied by it.
Line readLine(int id)
{
    Line l;
    QSqlQuery& q = openSelect(QStringLiteral("select g_sn,t_yxq,t_ph,t_scrq,t_mjph,g_zhxs from jxc_lsxssp where id=?"), {id});
    if (q.next()) {
        l = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
             num(q.value(5))};
        if (l.zhxs <= 0)
            l.zhxs = 1;
    }
    q.finish();
    return l;
}

}  // namespace

// The alias is given with its dot, as in "l.", or empty for a statement on one table. The text
// holds placeholders for number, cashier and mark, in that order.
QString posLinesWhere(const QString& alias)
{
    return QStringLiteral("%1gl_djh=? and %1a_name=? and ").arg(alias) + tillOwnSaleLine(alias);
}

// The values for posLinesWhere in the order of its placeholders; both must be changed together.
QVariantList posLinesOf(const PosSale& sale) { return {sale.djh, adminName, sale.mark}; }

// Works in three steps inside one transaction: the open sale with the highest number is taken over
// under the new mark, the cashier's other open sales left at this station are deleted, then
// unposted return lines are. An empty djh in the result means there was no sale to resume.
PosLeftSale posTakeLeftLines(int mark)
{
    PosLeftSale left;
    runInTransaction([&] {
        // Under the number lock, as every writer of lines under a number is.
        lockDjhDrawing(spxsKind().prefix, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // tillOpenLine word for word: the open lines' own index serves it among years of sale lines.
        const QString leftOpen = QStringLiteral(" from jxc_lsxssp where a_name=? and ") + tillOpenLine()
                              + QStringLiteral(" and coalesce(a_station,0)=? and id2<>?");
        // Ordered as the placeholders of leftOpen. The mark comes last and shuts out lines that
        // already belong to the running session.
        const QVariantList of{adminName, stationMark(), mark};
        QList<std::pair<QString, int>> numbers;
        {
            // The numbers are collected and the query finished before the update and deletes below
            // change the rows it reads.
            QSqlQuery& q = openSelect(QStringLiteral("select gl_djh,count(*)") + leftOpen + QStringLiteral(" group by gl_djh order by gl_djh desc"), of);
            while (q.next())
                numbers.append({q.value(0).toString(), q.value(1).toInt()});
            q.finish();
        }
        if (!numbers.isEmpty()) {
            // The list runs downwards, so the first number is the highest, and takeFirst also
            // removes it from the list. Of numbers ending 0003, 0002 and 0001, 0003 is resumed and
            // the other two are left for the delete loop.
            left.djh = numbers.takeFirst().first;
            // Must be read before the update below: once the lines carry the new mark, leftOpen no
            // longer matches them. max prefers a card number over the empty text of lines without
            // one.
            const QString card = getSqlValue(QStringLiteral("select max(coalesce(ls_hybh,''))") + leftOpen + QStringLiteral(" and gl_djh=?"),
                                             of + QVariantList{left.djh});
            // Writing the new mark makes the lines this session's own, so posLinesWhere finds them
            // from here on. The mark is bound first because the set clause stands before the
            // subselect.
            execSql(QStringLiteral("update jxc_lsxssp set id2=? where id in (select id") + leftOpen + QStringLiteral(" and gl_djh=?)"),
                    QVariantList{mark} + of + QVariantList{left.djh});
            // Number and mark are enough here: the repricing below removes the card, so it needs
            // neither a member nor a warehouse.
            const PosSale sale{left.djh, mark};
            if (!card.isEmpty()) {
                left.member = posSaleMember(card);
                // A card gone since is no member's: its prices go with it.
                if (left.member.hyBh.isEmpty()) {
                    repricePosLines(sale, {});
                    writeLog(QStringLiteral("收银台中断时留下的销售单%1的会员%2已不存在，按零售价重新计价").arg(left.djh, card));
                }
            }
        }
        // Only the numbers that were not resumed are still in the list.
        for (const auto& [djh, lines] : numbers) {
            execSql(QStringLiteral("delete from jxc_lsxssp where id in (select id") + leftOpen + QStringLiteral(" and gl_djh=?)"),
                    of + QVariantList{djh});
            writeLog(QStringLiteral("删除收银台中断时留下的销售单%1的%2行商品").arg(djh).arg(lines));
        }
        // A return the killed session had copied and not posted has no header and never will.
        // Its numbers are of the days it ran: a month of return numbers is read, and the few with
        // no header found from the two number indexes alone before any line is.
        const QString returns = QStringLiteral(" from jxc_xsthsp where gl_djh in (select n.gl_djh from (select distinct gl_djh from "
                                               "jxc_xsthsp where gl_djh>=? and gl_djh<?) n where not exists (select 1 from jxc_xsthd h "
                                               "where h.gl_djh=n.gl_djh)) and a_name=? and ")
                                + tillReturnLine() + QStringLiteral(" and coalesce(pos_mark,0)<>? and coalesce(a_station,0)=?");
        const QString prefix = xsthKind().prefix;
        // Numbers are compared as text on prefix and date. On 10 March 2025 the range runs from
        // 250207 up to but not including 250311, so today's numbers are covered whatever follows
        // their date. The mark is bound before the station here, the reverse of the sale query
        // above.
        const QVariantList on{prefix + QDate::currentDate().addDays(-31).toString(QStringLiteral("yyMMdd")),
                              prefix + QDate::currentDate().addDays(1).toString(QStringLiteral("yyMMdd")), adminName, mark, stationMark()};
        QList<std::pair<QString, int>> orphans;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select gl_djh,count(*)") + returns + QStringLiteral(" group by gl_djh order by gl_djh"), on);
            while (q.next())
                orphans.append({q.value(0).toString(), q.value(1).toInt()});
            q.finish();
        }
        // Each delete repeats the whole condition, the test for a missing header included, and so
        // removes just the lines that were counted.
        for (const auto& [djh, lines] : orphans) {
            execSql(QStringLiteral("delete from jxc_xsthsp where id in (select id") + returns + QStringLiteral(" and gl_djh=?)"),
                    on + QVariantList{djh});
            writeLog(QStringLiteral("删除收银台中断时留下的退货单%1的%2行商品").arg(djh).arg(lines));
        }
    });
    return left;
}

// Looks the member up again by card number alone, with no password. An unknown card returns an
// empty hyBh, by which posTakeLeftLines knows it must remove the member prices. A member without a
// level row gets the rate "1", as in choosePosMember.
PosMember posSaleMember(const QString& card)
{
    PosMember m;
    // The card was chosen for the sale with its password: status and expiry were looked at then.
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh,a.hy_name,a.hy_jf,b.hl_name,b.hl_zk,a.hy_zhje from jxc_hyxx a "
                                             "left join jxc_hyfl b on a.hl_sn=b.hl_sn where a.hy_bh=? order by a.id"),
                              {card});
    if (q.next()) {
        m.hyBh = q.value(0).toString();
        m.hyName = q.value(1).toString();
        m.hyJf = sqlText(q.value(2));
        m.hlName = q.value(3).toString();
        m.hlZk = q.value(4).isNull() ? QStringLiteral("1") : sqlText(q.value(4));
        m.hyZhje = sqlText(q.value(5));
        if (m.hyZhje.isEmpty())
            m.hyZhje = QStringLiteral("0");
    }
    q.finish();
    return m;
}

// Only a proposal: no line is written under the number here, so another till may be given the same
// one. ownPosNumber settles that when a line is inserted.
QString posOpeningNumber() { return docNextFreeNumber(spxsKind(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))); }

// The sale's own lines do not make its number taken, otherwise each further scan would move the
// sale to a new number. The answer holds only as long as the caller keeps the number lock.
bool isPosNumberTaken(const PosSale& sale)
{
    // A saved sale or ticket holds the number, or lines the till did not write under it: another
    // cashier's, even while this cashier has lines there too, another till's of this cashier, or
    // the back office's of this operator.
    const QString& djh = sale.djh;
    // The number is bound three times, once for each table, before the cashier and mark of the
    // last branch. Only whether a row exists matters, hence limit 1.
    return isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), djh)
           || getSqlVariant(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? union all select 1 from jxc_posxsd where gl_djh=? "
                                           "union all select 1 from jxc_lsxssp where gl_djh=? and (a_name<>? or not (")
                                + tillOwnSaleLine() + QStringLiteral(")) limit 1"),
                            {djh, djh, djh, adminName, sale.mark})
                  .isValid();
}

// Call it inside the transaction that writes the line, and use the number it returns: the sale
// passed in is not changed. If two tills opened with the same number, the first to insert keeps it
// and the other is moved to the next free one.
QString ownPosNumber(const PosSale& sale)
{
    QString number = sale.djh;
    runInTransaction([&] {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Everything that writes lines or documents under a number tests it under this lock, so
        // the number stays the sale's own until the caller's transaction ends.
        lockDjhDrawing(spxsKind().prefix, today);
        // Leaves the lambda only; number still holds the sale's present one and is returned as it
        // is.
        if (!isPosNumberTaken(sale))
            return;
        // Only the lines this till typed so far go with the sale to its new number.
        number = docNextFreeNumber(spxsKind(), today);
        // posLinesOf(sale) still names the old number, which is how the lines to be moved are
        // found.
        execSql(QStringLiteral("update jxc_lsxssp set gl_djh=? where ") + posLinesWhere(), QVariantList{number} + posLinesOf(sale));
    });
    return number;
}

// Searches from the most exact to the loosest: the goods' own barcode or code, then unit and extra
// barcodes if csFzdw is on, then a text search. Each step runs only when those before it gave
// nothing.
std::vector<PosGoods> findPosGoods(const PosSale& sale, const QString& key)
{
    const QString goodsSql = QStringLiteral(" from jxc_goods g join jxc_tkc t on t.g_sn=g.g_sn ");
    const QString sellable = QStringLiteral(" t.ck_sn=? and g.g_sn<>'00000000' and g.g_jy=0 ");

    const QString exact = getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sptm=? or g_sn=? limit 1"), {key, key});
    // A key that is a goods' own barcode or code ends the search here even when no batch has
    // enough left. The result is then empty, and the key is not tried as text against other goods.
    if (!exact.isEmpty()) {
        // The +1 is the unit about to be scanned. A batch of 5 with 3 on this sale and 1 owed is
        // offered, since 5 >= 3 + 1 + 1; with 2 owed it is not. The oldest production date comes
        // first, which firstWithTies relies on.
        return firstWithTies(readGoods(
            QStringLiteral("select ") + kGoodsColumns.arg(QStringLiteral("g.dw_name"), QStringLiteral("g.g_sptm")) + goodsSql
                + QStringLiteral("where") + sellable + QStringLiteral("and (g.g_sptm=? or g.g_sn=?) and t.t_sl>=")
                + takenOfBatch() + QStringLiteral("+1 order by t.t_scrq, t.id"),
            {sale.ckSn, key, key, sale.djh, adminName, sale.mark}));
    }

    std::vector<PosGoods> rows;
    // The room needed is the unit's g_zhxs. With 12 to the unit, a batch of 30 that already has 12
    // on the sale passes (30 >= 24), but with 24 on it no longer does (30 < 36).
    if (isTrue(csFzdw)) {
        // A unit barcode sells a whole unit of base units.
        rows = firstWithTies(readGoods(
            QStringLiteral("select ") + kGoodsColumns.arg(QStringLiteral("d.dw_name"), QStringLiteral("d.g_sptm")) + goodsSql
                + QStringLiteral("join jxc_goodsdw d on d.g_sn=g.g_sn where") + sellable
                + QStringLiteral("and d.g_sptm=? and t.t_sl>=") + takenOfBatch()
                + QStringLiteral("+coalesce(d.g_zhxs,1) order by t.t_scrq, t.id"),
            {sale.ckSn, key, sale.djh, adminName, sale.mark}));
        // Extra barcodes stand for the same goods in their base unit, so one base unit of room is
        // enough. The row keeps the barcode that was scanned, not the main one.
        if (rows.empty())
            rows = firstWithTies(readGoods(
                QStringLiteral("select ") + kGoodsColumns.arg(QStringLiteral("g.dw_name"), QStringLiteral("m.g_sptm")) + goodsSql
                    + QStringLiteral("join jxc_goodstm m on m.g_sn=g.g_sn where") + sellable
                    + QStringLiteral("and m.g_sptm=? and t.t_sl>=") + takenOfBatch() + QStringLiteral("+1 order by t.t_scrq, t.id"),
                {sale.ckSn, key, sale.djh, adminName, sale.mark}));
    }
    // Upper case on both sides makes the match ignore case. Ties are not reduced here: the rows
    // may be of different goods, and every batch found is returned for a choice.
    if (rows.empty()) {
        const QString like = likeContains(key.toUpper());
        rows = readGoods(QStringLiteral("select distinct ") + kGoodsColumns.arg(QStringLiteral("g.dw_name"), QStringLiteral("g.g_sptm"))
                             + goodsSql + QStringLiteral("where") + sellable
                             + QStringLiteral("and t.t_sl>0 and (upper(g.g_sn) like ? escape '\\' or upper(g.g_name) like ? escape '\\' "
                                              "or upper(g.g_jm) like ? escape '\\' or upper(g.g_sptm) like ? escape '\\') "
                                              "order by g.g_sn, t.t_yxq"),
                         {sale.ckSn, like, like, like, like});
    }
    return rows;
}

// Compares year and month as text, so goods last through their whole expiry month: "2025-03" is
// still good on 31 March and expired on 1 April. An empty date or "0000-00" counts as no expiry.
bool isExpired(const PosGoods& goods)
{
    if (goods.tYxq.isEmpty() || goods.tYxq == QLatin1String("0000-00"))
        return false;
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM")) > goods.tYxq;
}

// Adds one unit of the chosen batch as a new line. The sale is changed as well: its djh may hold a
// new number afterwards, and later calls must use that one.
void addPosLine(PosSale& sale, const PosGoods& r)
{
    const QString g = r.gSn;
    // Base units in the unit being sold, which is always 1 while csFzdw is off.
    const double f = isTrue(csFzdw) ? getZhxs(g, r.dwname) : 1.0;

    // Three sources in rising order of weight: the goods' price, then the last price found if
    // csXsdj is "1", then the unit's own price. The last one wins because a price for a single
    // base unit would be wrong for a larger unit.
    double p = r.sj, l = r.lsj;
    if (csXsdj == QLatin1String("1")) {
        const QString last = getKhsj(QStringLiteral("100001"), g);
        if (!last.isEmpty())
            p = last.toDouble();
    }
    if (std::abs(f - 1) > kEps) {
        QSqlQuery& q = openSelect(QStringLiteral("select g_sj,g_lsj from jxc_goodsdw where dw_name=? and g_sn=?"), {r.dwname, g});
        if (q.next()) {
            p = num(q.value(0));
            l = num(q.value(1));
        }
        q.finish();
    }
    // The level rate counts only with a card on the sale; a leftover hlZk without one gives no
    // discount.
    const double d = sale.hyBh.isEmpty() ? 1.0 : rateOf(sale.hlZk);
    // Cost is kept per base unit, so it is multiplied up to the unit sold, as the price is.
    const double c = getCbj(g, sale.ckSn) * f;
    // The number is tested and the line inserted under the number lock, so no other till or
    // workstation takes the number in between.
    runInTransaction([&] {
        sale.djh = ownPosNumber(sale);
        // With a quantity of 1 the line amounts equal the discounted price, and total cost equals
        // unit cost. A price of 20 at rate 0.9 puts 18 in ls_dhdj, ls_je, ls_zje and ls_zhje. Both
        // ls_zsl and g_zhxs take f, since one unit is f base units.
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dhdj,ls_sl,ls_je,ls_zje,ls_zhje,ls_dzl,ls_tax,ls_taxdj,"
                               "ls_taxje,ls_cksl,ls_lsj,ls_zsl,g_zhxs,dw_name,g_sptm,ls_cbj,ls_zcb,t_yxq,t_ph,t_scrq,t_mjph,t_zp,a_name,id2,a_station,"
                               "ls_hybh) values (?,?,?,?,1,?,?,?,?,0,?,0,1,?,?,?,?,?,?,?,?,?,?,?,'',?,?,?,?)"),
                {sale.djh, g, p, p * d, p * d, p * d, p * d, d, p, l, f, f, r.dwname, r.sptm, c, c, r.tYxq, r.tPh, r.tScrq,
                 r.tMjph, adminName, sale.mark, stationMark(), sale.hyBh});
    });
}

// A rate outside 0 to 1 becomes 1, full price; 0 and 1 themselves are kept.
double normaliseRate(double d) { return (d > 1 || d < 0) ? 1.0 : d; }
// Only a negative quantity is replaced by 1; 0 passes through.
double normaliseQuantity(double q) { return q < 0 ? 1.0 : q; }

// Sets price, rate and quantity of one line. If its batch has room the line is simply rewritten;
// otherwise the line keeps what its batch can give, and new lines take the rest from other
// batches. Returns the refusal text, or empty text when nothing was refused, which includes a line
// id that no longer exists.
QString changePosLine(const PosSale& sale, int lineId, double p, double d, double q)
{
    if (p <= 0)
        return QStringLiteral("单价必须大于0，请重新输入！");
    // A negative quantity would post cash out and goods in as a sale.
    for (const QString& refused : {typedFigureRefusal(QStringLiteral("单价"), p, false), typedFigureRefusal(QStringLiteral("数量"), q, false)})
        if (!refused.isEmpty())
            return refused;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(d >= 0 && d <= 1))
        return QStringLiteral("折扣率必须在0到1之间！");
    // Price and quantity may each be within the limit while their product is not, so the amount is
    // tested by itself.
    if (!figureFits(p * d * q))
        return QStringLiteral("金额必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("！");
    const QString shortage = QStringLiteral("库存数量不足，不能出库！");
    const Line line = readLine(lineId);
    if (line.gSn.isEmpty())
        return {};

    // The returns inside the lambda leave only the lambda, so the refusal is carried out through
    // this variable. Both refusals come before the first write, so ending the transaction then
    // changes no line.
    QString refusal;
    runInTransaction([&] {
        // Lines spread to other batches go under the number as a scan's do.
        lockDjhDrawing(spxsKind().prefix, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QString lineBatch = QStringLiteral(
            " and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and coalesce(t_scrq,'')=? and coalesce(t_mjph,'')=?");
        // In the order of the placeholders in lineBatch: expiry, batch number, production date,
        // mjph.
        const QVariantList key{line.yxq, line.ph, line.scrq, line.mjph};
        // Stock is counted in base units, whatever unit the lines are in.
        const double heldOthers =
            getSqlValue(QStringLiteral("select sum(ls_zsl) from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" and g_sn=? and id<>?") + lineBatch,
                        QVariantList{sale.djh, adminName, sale.mark, line.gSn, lineId} + key)
                .toDouble();
        // If the batch has no stock row, both stay 0: nothing counts as free in it, and no batch
        // is left out of the search below.
        int batchId = 0;
        double s = 0;
        {
            QSqlQuery& bq = openSelect(QStringLiteral("select t.id,t.t_sl-") + owedOfBatch()
                                           + QStringLiteral(" from jxc_tkc t where t.ck_sn=? and t.g_sn=? and t.t_sl>0") + lineBatch
                                           + QStringLiteral(" order by t.id limit 1"),
                                       QVariantList{sale.ckSn, line.gSn} + key);
            if (bq.next()) {
                batchId = bq.value(0).toInt();
                s = num(bq.value(1));
            }
            bq.finish();
        }
        // The entered quantity is in the line's unit and ls_zsl in base units: 2 of a unit of 12
        // store ls_sl 2 and ls_zsl 24. Amounts follow the entered quantity.
        auto setLine = [&](double qty) {
            execSql(QStringLiteral("update jxc_lsxssp set ls_dhdj=?,ls_sl=?,ls_cksl=?,ls_zsl=?,ls_dzl=?,ls_dj=?,ls_zje=?,ls_zhje=? "
                                   "where id=?"),
                    {p * d, qty, qty, qty * line.zhxs, d, p, p * d * qty, p * d * qty, lineId});
        };
        // Tests the new quantity together with the sale's other lines of this batch. With 10
        // available and 4 on other lines, 6 fits and 7 goes on to the spreading below.
        if (s + kEps >= heldOthers + q * line.zhxs) {
            setLine(q);
            return;
        }
        // The other batches are counted in base units; a line in a larger unit cannot be split
        // into them.
        if (std::abs(line.zhxs - 1) > kEps) {
            refusal = shortage;
            return;
        }
        const double wanted =
            getSqlValue(QStringLiteral("select sum(ls_zsl) from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" and g_sn=? and id<>?"),
                        {sale.djh, adminName, sale.mark, line.gSn, lineId})
                .toDouble()
            + q;
        const double stock =
            getSqlValue(QStringLiteral("select sum(t_sl) from jxc_tkc where ck_sn=? and g_sn=? and t_sl>0"), {sale.ckSn, line.gSn})
                .toDouble();
        if (stock + kEps < wanted) {
            refusal = shortage;
            return;
        }
        // What the line's own batch can still give. With 5 available, 2 on other lines and 8
        // wanted, the line keeps 3 and 5 go elsewhere. The lower bound of 0 matters when other
        // lines or owed goods already exceed the batch, as the line would otherwise go negative.
        const double own = std::max(s - heldOthers, 0.0);
        setLine(own);
        double rest = q - own;

        // Another batch that can take part of the line; free is in base units.
        struct Batch {
            double free;
            QString yxq, ph, scrq, mjph;
        };
        std::vector<Batch> batches;
        {
            // Batches that expire first are used first. The placeholders inside the select list
            // come before those of the where clause, so the sale's values and lineId are bound
            // ahead of warehouse, goods and batch. batchId is left out because its share was given
            // to the line above.
            QSqlQuery& tq = openSelect(
                QStringLiteral("select t.t_sl-coalesce((select sum(l.ls_zsl) from jxc_lsxssp l where ") + posLinesWhere(QStringLiteral("l."))
                    + QStringLiteral(" and l.g_sn=t.g_sn and l.id<>? and ") + kSameBatch
                    + QStringLiteral("),0)-") + owedOfBatch()
                    + QStringLiteral(",t.t_yxq,t.t_ph,t.t_scrq,t.t_mjph from jxc_tkc t where t.ck_sn=? and t.g_sn=? and t.id<>? "
                                     "and t.t_sl>0 order by t.t_yxq, t.id"),
                {sale.djh, adminName, sale.mark, lineId, sale.ckSn, line.gSn, batchId});
            while (tq.next())
                batches.push_back({num(tq.value(0)), tq.value(1).toString(), tq.value(2).toString(), tq.value(3).toString(),
                                   tq.value(4).toString()});
            tq.finish();
        }
        // The new lines are in base units, so unit name, barcode and retail price come from the
        // goods themselves.
        QString dwName, sptm;
        double lsj = 0;
        {
            QSqlQuery& gq = openSelect(QStringLiteral("select dw_name,g_sptm,g_lsj from jxc_goods where g_sn=?"), {line.gSn});
            if (gq.next()) {
                dwName = gq.value(0).toString();
                sptm = gq.value(1).toString();
                lsj = num(gq.value(2));
            }
            gq.finish();
        }
        const double cbj = getCbj(line.gSn, sale.ckSn);
        // Fills the batches in turn: with 5 to place and 3 and 4 free, the first takes 3 and the
        // second 2. Batches with nothing free are passed over.
        for (const Batch& b : batches) {
            if (rest <= kEps)
                break;
            if (b.free <= kEps)
                continue;
            const double take = std::min(rest, b.free);
            // The new lines repeat the price and rate just entered and the session mark, so they
            // belong to the same sale. g_zhxs is 1, which makes ls_sl and ls_zsl equal.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dhdj,ls_sl,ls_zje,ls_zhje,ls_je,ls_dzl,ls_tax,ls_taxdj,"
                                   "ls_taxje,ls_cksl,ls_zsl,g_zhxs,dw_name,g_sptm,ls_lsj,ls_cbj,ls_zcb,t_scrq,t_yxq,t_ph,t_mjph,t_zp,"
                                   "a_name,id2,a_station,ls_hybh) values (?,?,?,?,?,?,?,?,?,0,?,0,?,?,1,?,?,?,?,?,?,?,?,?,'',?,?,?,?)"),
                    {sale.djh, line.gSn, p, d * p, take, take * p * d, take * p * d, take * p * d, d, p, take, take, dwName, sptm,
                     lsj, cbj, cbj * take, b.scrq, b.yxq, b.ph, b.mjph, adminName, sale.mark, stationMark(), sale.hyBh});
            rest -= take;
        }
    });
    return refusal;
}

// Gives all lines of the sale the prices of a member rate, or with an empty hlZk removes the card
// from them. Base-unit lines go back to the goods' list price, so a price entered by hand on them
// is lost; lines in a larger unit keep their ls_dj and change only in rate.
void repricePosLines(const PosSale& sale, const QString& hlZk)
{
    runInTransaction([&] {
        // The card goes with the prices, so a till started again on these lines prices as they do.
        execSql(QStringLiteral("update jxc_lsxssp set ls_hybh=? where ") + posLinesWhere(),
                QVariantList{hlZk.isEmpty() ? QString() : sale.hyBh} + posLinesOf(sale));
        // Each goods once: the updates below reach all its lines together, however many batches
        // they are spread over.
        QStringList goods;
        {
            QSqlQuery& q = openSelect(QStringLiteral("select g_sn from jxc_lsxssp where ") + posLinesWhere() + QStringLiteral(" order by id"),
                                      posLinesOf(sale));
            while (q.next())
                if (!goods.contains(q.value(0).toString()))
                    goods << q.value(0).toString();
            q.finish();
        }
        for (const QString& g : goods) {
            double price = 0, own = 1;
            {
                QSqlQuery& q = openSelect(QStringLiteral("select g_sj,g_dzll from jxc_goods where g_sn=?"), {g});
                if (q.next()) {
                    price = num(q.value(0));
                    // No own rate stored counts as none; a rate of 0 would give the goods away.
                    own = num(q.value(1));
                    if (own <= 0 || own > 1)
                        own = 1;
                }
                q.finish();
            }
            // A member rate below 1 wins over the goods' own rate, and the two are never
            // multiplied. Rates 0.9 and 0.8 give 0.9, while a member rate of 1, or no member, with
            // an own rate of 0.8 gives 0.8.
            double r = hlZk.isEmpty() ? 1.0 : rateOf(hlZk);
            if (std::abs(r - 1) < kEps && std::abs(own - 1) > kEps)
                r = own;
            execSql(QStringLiteral("update jxc_lsxssp set ls_dj=?,ls_dzl=?,ls_dhdj=?,ls_zje=ls_sl*?,ls_zhje=ls_sl*? "
                                   "where ") + posLinesWhere() + QStringLiteral(" and g_sn=? and coalesce(g_zhxs,1)=1"),
                    QVariantList{price, r, price * r, price * r, price * r} + posLinesOf(sale) + QVariantList{g});
            // Works from the line's stored price because the one read above is for a base unit.
            // Two units at 100 with rate 0.9 get ls_dhdj 90 and totals of 180.
            execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=?,ls_dhdj=ls_dj*?,ls_zje=ls_sl*ls_dj*?,ls_zhje=ls_sl*ls_dj*? "
                                   "where ") + posLinesWhere() + QStringLiteral(" and g_sn=? and g_zhxs>1"),
                    QVariantList{r, r, r, r} + posLinesOf(sale) + QVariantList{g});
        }
    });
}

// Ends in one of three ways: removed is set for an empty card, refusal holds a text, or the
// member's data is filled in. The lines are repriced in the first and last case and stay untouched
// on a refusal. The sale itself is const, so the caller has to take the card and rate into it for
// later scans.
PosMember choosePosMember(const PosSale& sale, const QString& cardTyped, const QString& passwordTyped)
{
    PosMember m;
    // Telephone numbers keep their hyphens; the value is bound, never part of the statement.
    const QString card = filterStr2(cardTyped.trimmed());
    if (card.isEmpty()) {
        m.removed = true;
        repricePosLines(sale, {});
        return m;
    }
    // Card passwords are hashes: every usable card the number, telephone or mobile names is tried.
    QString found;
    {
        // Two lists in step: hashes.at(i) belongs to cards.at(i).
        QStringList cards, hashes;
        QSqlQuery& q = openSelect(QStringLiteral("select hy_bh,hy_mm from jxc_hyxx where hy_status<>0 and "
                                                 "(hy_bh=? or hy_tele=? or hy_mobile=?) order by id"),
                                  {card, card, card});
        while (q.next()) {
            cards << q.value(0).toString();
            hashes << q.value(1).toString();
        }
        q.finish();
        // One telephone number may name several cards, so the password decides; if it fits more
        // than one, the lowest id wins.
        for (int i = 0; i < cards.size() && found.isEmpty(); ++i)
            if (checkPassword(passwordTyped, hashes.at(i)))
                found = cards.at(i);
    }
    // Covers both a card that was not found and a password that fits none.
    if (found.isEmpty()) {
        m.refusal = QStringLiteral("会员不存在或密码错误，请重新输入！");
        return m;
    }
    QString dqrq;
    {
        QSqlQuery& q = openSelect(QStringLiteral("select a.hy_bh,a.hy_name,a.hy_jf,a.hy_zhje,a.hy_dqrq,b.hl_zk,b.hl_name from jxc_hyxx a "
                                                 "left join jxc_hyfl b on a.hl_sn=b.hl_sn where a.hy_bh=? order by a.id"),
                                  {found});
        if (q.next()) {
            m.hyBh = q.value(0).toString();
            m.hyName = q.value(1).toString();
            m.hyJf = sqlText(q.value(2));
            m.hyZhje = sqlText(q.value(3));
            dqrq = q.value(4).toString().trimmed();
            // A member whose level is gone pays full price.
            m.hlZk = q.value(5).isNull() ? QStringLiteral("1") : sqlText(q.value(5));
            m.hlName = q.value(6).toString();
        }
        q.finish();
    }
    // ISO dates compare correctly as text. The card still works on its last day, and an empty date
    // means it does not expire.
    if (!dqrq.isEmpty() && QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) > dqrq) {
        // Clears the fields already read, so a refused card hands back no member or rate.
        m = {};
        m.refusal = QStringLiteral("该会员已到期，不能使用！");
        return m;
    }
    if (m.hyZhje.isEmpty())
        m.hyZhje = QStringLiteral("0");
    // repricePosLines stores the card of the sale it is given in the lines, so it needs a copy
    // that already carries the new one.
    PosSale priced = sale;
    priced.hyBh = m.hyBh;
    repricePosLines(priced, m.hlZk);
    return m;
}

// Rounds once, after summing: three lines of 0.333 give 1.00, where rounding each first would give
// 0.99. For a sale without lines SQL's sum is NULL, not 0.
QString posTotal(const PosSale& sale)
{
    return getSqlValue(QStringLiteral("select round(sum(ls_zje),2) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
}

// Counts rows, not goods or pieces, so a quantity change that spreads a line over other batches
// raises it.
int posLineCount(const PosSale& sale)
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale)).toInt();
}
