/*
 * Holds the rules and SQL shared by losses and overflows. Both kinds run through the same
 * functions: DocKind supplies the tables and header columns, and col() builds the line columns
 * with the prefix bs or by. Picked goods go through addBsbyBasketRow into the basket,
 * confirmBsbyBasket turns the basket into priced lines, and saveBsby writes the header and, if the
 * setting asks for it, approves. The queries at the end list pending documents of both kinds
 * together, and approved ones of one kind at a time.
 */
#include "stock/bsbyrules.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/ledger/stockbatch.h"
#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/ledger/poststock.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {

// Turns a null string into an empty one, because Qt would bind the null string as SQL NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
QString p(const DocKind& k) { return isLoss(k) ? QStringLiteral("bs") : QStringLiteral("by"); }
// A column of the kind's header or line table: "bs_sl", "by_sl".
QString col(const DocKind& k, const char* field) { return p(k) + QStringLiteral("_") + QLatin1String(field); }

// Fitted to 64 after trimming and filtering, so the limit applies to the text that is stored.
QString note(const QString& typed) { return s(fitText(filterStr2(typed.trimmed()), 64)); }

}  // namespace

const DocKind& bsbyKind(bool loss) { return loss ? lossKind() : overflowKind(); }

// A number that does not start with "BY" counts as a loss, an empty one included: "BY0001" gives
// the overflow, "BS0001" and "" give the loss.
const DocKind& bsbyKindOf(const QString& number) { return bsbyKind(!number.startsWith(QLatin1String("BY"))); }

bool isLoss(const DocKind& kind) { return kind.prefix == QLatin1String("BS"); }

const StockPostingKind& bsbyPosting(const DocKind& kind) { return isLoss(kind) ? lossPosting() : overflowPosting(); }

QString bsbyWord(const DocKind& kind) { return isLoss(kind) ? QStringLiteral("商品报损") : QStringLiteral("商品报溢"); }

QString bsbySaveRefusal(int lineCount, const BsbyHeader& h)
{
    if (lineCount <= 0)
        return QStringLiteral("请选择商品！");
    // A name without its code is refused as well, since the header stores the codes only. The same
    // holds for the warehouse below.
    if (h.uName.trimmed().isEmpty() || h.uSn.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (h.ckName.trimmed().isEmpty() || h.ckSn.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

QString saveBsby(const DocKind& kind, const QString& shown, const EntryFigures& seen, const BsbyHeader& h)
{
    // Run by docSave with the number it passes in, so the header must use djh and not the shown
    // number. The status starts at 0, which is pending; approval is a separate step.
    const auto writeHeader = [&](const QString& djh) {
        insertRow(kind.header, {{"gl_djh", djh}, {"ck_sn", h.ckSn}, {kind.head.date, h.date}, {"u_sn", h.uSn},
                                {kind.head.note, s(fitText(filterStr2(h.note.trimmed()), kDocNoteWidth))},
                                {"a_name", s(adminName)}, {kind.status, 0}, {kind.checker, ""}, {kind.checkDate, ""}});
    };
    // Stays an empty function unless csShdj is true, and the document is then saved without
    // approveOnSaving.
    std::function<void(const QString&)> approve;
    if (isTrue(csShdj))
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shown, h.date, seen, writeHeader, approve);
}

QString bsbyLineRefusal(double sl)
{
    // Written as !(sl > 0) and not as sl <= 0, because comparisons with NaN are false: this form
    // refuses NaN too.
    if (!(sl > 0))
        return QStringLiteral("数量不能为0或负数，重新输入！");
    return typedFigureRefusal(QStringLiteral("数量"), sl, false);
}

namespace {

// Called first by each function that writes a single basket row or line, so a bad quantity stops
// as DbError before any SQL runs, whichever window it came from.
void refuseBsbyLine(const BsbyLine& l)
{
    if (const QString refused = bsbyLineRefusal(l.sl); !refused.isEmpty())
        throw DbError(refused);
}

}  // namespace

void addBsbyBasketRow(const BsbyLine& l)
{
    refuseBsbyLine(l);
    // Price and amount stay 0 in the basket; confirmBsbyBasket takes the price from the goods
    // record when the rows become lines.
    insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", l.gSn}, {"ts_dj", 0}, {"ts_sl", l.sl}, {"ts_zje", 0}, {"ts_dzl", 0},
                                               {"ts_note", note(l.note)}, {"t_yxq", s(l.yxq)},
                                               {"t_ph", s(l.ph)}, {"t_mjph", s(l.mjph)}, {"t_scrq", s(l.scrq)}}));
}

void updateBsbyBasketRow(qint64 id, const BsbyLine& l)
{
    refuseBsbyLine(l);
    // The basket condition beside the id keeps the update within the owner's rows. Its values are
    // appended after the id because its placeholders come last in the statement.
    execSql(QStringLiteral("update jxc_tempspxf set ts_sl=?, ts_note=?, t_yxq=?, t_ph=?, t_mjph=?, t_scrq=? where id=? and ") + basketRows(),
            QVariantList{l.sl, note(l.note), s(l.yxq), s(l.ph), s(l.mjph), s(l.scrq), id} + basketOwner());
}

void updateBsbyLine(const DocKind& kind, qint64 id, const BsbyLine& l, const QString& pendingNumber)
{
    refuseBsbyLine(l);
    // The quantity is bound twice, for its own column and for the amount, which is worked out
    // again from the price already in the line. With a price of 2.5, a new quantity of 4 gives an
    // amount of 10; a line without a price gets 0. The bound values must keep the order of the
    // placeholders.
    docWriteLine(kind, id, pendingNumber,
                 QStringLiteral("%1=?, %2=round(coalesce(%3,0)*?,6), %4=?, t_yxq=?, t_scrq=?, t_ph=?, t_mjph=?")
                     .arg(col(kind, "sl"), col(kind, "zje"), col(kind, "dj"), col(kind, "note")),
                 {l.sl, l.sl, note(l.note), s(l.yxq), s(l.scrq), s(l.ph), s(l.mjph)});
}

QString confirmBsbyBasket(const DocKind& kind, const QString& shown, const QString& date, bool pending)
{
    const auto insert = [&kind](const QString& djh) {
        // The price is the goods' g_jj at this moment, and later changes to the goods record do
        // not reach the line. With g_jj 3.2 and quantity 5 the amount is 16; goods without a g_jj
        // go in at price 0. The number comes from docAddOrAppendLines and can differ from the one
        // shown.
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,%5,g_sn,a_name,t_yxq,t_ph,t_scrq,t_mjph) "
                               "select ?,a.ts_sl,coalesce(b.g_jj,0),round(coalesce(b.g_jj,0)*a.ts_sl,6),a.ts_note,a.g_sn,a.a_name,"
                               "a.t_yxq,a.t_ph,a.t_scrq,a.t_mjph from jxc_tempspxf a join jxc_goods b on b.g_sn=a.g_sn "
                               "where %6 order by a.id")
                    .arg(kind.lines, col(kind, "sl"), col(kind, "dj"), col(kind, "zje"), col(kind, "note"), basketRows(QStringLiteral("a."))),
                QVariantList{djh} + basketOwner());
        // Cleared only after the copy, which reads from the basket, and in the same callback, so a
        // failed insert throws before the basket is touched.
        clearTempSpxf();
    };
    return docAddOrAppendLines(kind, shown, date, pending, insert);
}

void quickAddBsby(const QString& gSn, const QString& ckSn)
{
    BsbyLine l;
    l.gSn = gSn;
    l.sl = 1;
    // With no batch in stock the row is still added, with quantity 1 and empty batch fields.
    if (const std::optional<StockBatch> b = firstBatchInStock(gSn, ckSn)) {
        l.ph = b->ph;
        l.mjph = b->mjph;
        l.yxq = b->yxq;
        l.scrq = b->scrq;
    }
    addBsbyBasketRow(l);
}

PagedSelect bsbyGoodsQuery(const QString& ckSn, const QString& key, const QString& classSn)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, b.kc_sl, a.g_sccs, a.g_jj "
                              "from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn");
    // The join and the warehouse test ask for a stock row, not for stock: goods whose kc_sl is 0
    // stay in the list and can still be picked for an overflow.
    q.where = QStringLiteral(" where b.ck_sn=? and a.g_jy=0 and a.g_sn<>'00000000'");
    q.params << ckSn;
    if (!classSn.isEmpty()) {
        // Matches by prefix, so a chosen class brings in the classes below it: "01" also finds
        // goods of class "0102". From here on each condition must append its value in the order of
        // the placeholders, the warehouse being first.
        q.where += QStringLiteral(" and a.gc_sn like ? escape '\\'");
        q.params << likePrefix(classSn);
    }
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"),
                                           QStringLiteral("a.gg_name")},
                                          k, q.params);
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}

QString bsbyPendingListSql(const QString& key, QVariantList* params)
{
    // Emptied first, as the values must match the placeholders of this SQL alone, the loss half
    // before the overflow half.
    params->clear();
    QStringList parts;
    for (const bool loss : {true, false}) {
        const DocKind& k = bsbyKind(loss);
        // The inner join supplies b.ck_asn for the warehouse restriction below. The handler is
        // joined loosely, so a document whose handler no longer exists is still listed, with an
        // empty name.
        QString part = QStringLiteral("select a.gl_djh, a.%1 as rq, '%2' as djlx, b.ck_name, coalesce(c.u_name,'') as u_name, a.a_name, "
                                      "a.%3 as dnote, a.ck_sn from %4 a join jxc_ckxx b on b.ck_sn=a.ck_sn "
                                      "left join jxc_user c on c.u_sn=a.u_sn where a.%5=0")
                           .arg(k.head.date, bsbyWord(k), k.head.note, k.header, k.status);
        // Added to each half separately, together with its values, because both halves carry their
        // own placeholders. An empty condition means no restriction and must not leave a dangling
        // "and".
        if (const QString bound = boundWarehouseCondition(QStringLiteral("b.ck_asn"), *params); !bound.isEmpty())
            part += QStringLiteral(" and ") + bound;
        const QString key2 = filterStr(key.trimmed()).toUpper();
        if (!key2.isEmpty())
            part += QStringLiteral(" and ") + containsAnyCondition({QStringLiteral("a.gl_djh"), QStringLiteral("a.") + k.head.note}, key2, *params);
        parts << part;
    }
    // Sorted over both kinds by number, descending, so numbers beginning with BY stand before
    // those beginning with BS.
    return QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") u order by gl_djh desc");
}

namespace {

// Expects the caller's SQL to name the header a and jxc_ckxx b. It appends its values in
// placeholder order, so a caller adds its own conditions after this one. stocktakeOnly is not
// looked at here; only the goods totals use it.
QString approvedWhere(const DocKind& k, const QString& from, const QString& to, const BsbyQueryCriteria& c, QVariantList& params)
{
    QString where = QStringLiteral(" where a.%1=1 and a.%2>=? and a.%2<=?").arg(k.status, k.head.date);
    // With a bare date as the upper bound, a document stamped 14:30 on that day would sort after
    // it and drop out; the added time takes in the whole last day.
    params << from << to + QStringLiteral(" 23:59:59");
    if (const QString bound = boundWarehouseCondition(QStringLiteral("b.ck_asn"), params); !bound.isEmpty())
        where += QStringLiteral(" and ") + bound;
    if (!c.ckSn.isEmpty()) {
        where += QStringLiteral(" and a.ck_sn=?");
        params << c.ckSn;
    }
    if (!c.uSn.isEmpty()) {
        where += QStringLiteral(" and a.u_sn=?");
        params << c.uSn;
    }
    return where;
}

QString headerFrom(const DocKind& k)
{
    // The aliases a, b and d are the ones headerColumns and approvedWhere refer to, so the three
    // must be changed together.
    return QStringLiteral(" from %1 a join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user d on d.u_sn=a.u_sn").arg(k.header);
}

QString headerColumns(const DocKind& k)
{
    return QStringLiteral("a.%1 as rq, b.ck_name, a.%2 as checker, a.%3 as chkrq, coalesce(d.u_name,'') as u_name, a.a_name, "
                          "a.%4 as dnote")
        .arg(k.head.date, k.checker, k.checkDate, k.head.note);
}

}  // namespace

PagedSelect bsbyDocumentsQuery(const DocKind& k, const QString& from, const QString& to, const BsbyQueryCriteria& c)
{
    PagedSelect q;
    // Unlike the pending list, which renames its columns to fit two tables into one union, this
    // reads one kind's header table; the shared aliases rq, checker, chkrq and dnote let the same
    // grid columns serve either kind.
    q.select = QStringLiteral("select a.gl_djh, ") + headerColumns(k) + QStringLiteral(", a.id") + headerFrom(k);
    q.where = approvedWhere(k, from, to, c, q.params);
    q.orderBy = QStringLiteral("a.gl_djh desc, a.id");
    return q;
}

PagedSelect bsbyDocumentLinesQuery(const DocKind& k, const QString& number)
{
    PagedSelect q;
    // The class is joined loosely, so goods without a class record keep their line and show an
    // empty class name.
    q.select = QStringLiteral("select e.g_sn, g.g_name, n.gc_name, e.%1 as dj, e.%2 as sl, e.%3 as zje, g.dw_name, g.gg_name, "
                              "e.%4 as dnote, e.t_ph, e.t_scrq, e.t_yxq, e.t_mjph, e.id from %5 e join jxc_goods g on g.g_sn=e.g_sn "
                              "left join jxc_goodsclass n on n.gc_sn=g.gc_sn")
                   .arg(col(k, "dj"), col(k, "sl"), col(k, "zje"), col(k, "note"), k.lines);
    q.where = QStringLiteral(" where e.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("e.id");
    return q;
}

PagedSelect bsbyGoodsTotalsQuery(const DocKind& k, const QString& from, const QString& to, const BsbyQueryCriteria& c)
{
    PagedSelect q;
    // Kept apart from q.params until the end because these values belong to the condition inside
    // the subselect; q.where stays empty, since filtering has to happen before the quantities are
    // summed.
    QVariantList inner;
    QString where = approvedWhere(k, from, to, c, inner);
    // The stocktake's losses are told by their note only; overflows carry no such mark.
    if (isLoss(k)) {
        where += c.stocktakeOnly ? QStringLiteral(" and a.bs_note=?") : QStringLiteral(" and coalesce(a.bs_note,'')<>?");
        // One value serves both forms of the condition. Left unticked, the box does not mean
        // everything: the stocktake's losses are then excluded, so 3 pieces lost at a stocktake
        // and 2 otherwise give 3 when ticked and 2 when not. coalesce keeps documents without a
        // note in the second case, where NULL<>? would drop them.
        inner << QStringLiteral("盘点库存报损");
    }
    q.select = QStringLiteral("select g.g_sn, g.g_name, t.sl, g.dw_name, g.gg_name, g.g_bz from (select e.g_sn, sum(e.%1) as sl "
                              "from %2 e join %3 a on a.gl_djh=e.gl_djh join jxc_ckxx b on b.ck_sn=a.ck_sn "
                              "left join jxc_user d on d.u_sn=a.u_sn%4 group by e.g_sn) t join jxc_goods g on g.g_sn=t.g_sn")
                   .arg(col(k, "sl"), k.lines, k.header, where);
    q.params = inner;
    q.orderBy = QStringLiteral("g.g_sn");
    return q;
}

PagedSelect bsbyLinesQuery(const DocKind& k, const QString& from, const QString& to, const BsbyQueryCriteria& c, const QString& gSn)
{
    PagedSelect q;
    // Goods are joined loosely here, so a line whose goods record is gone still appears with its
    // code from the line and no name; the totals above leave such goods out.
    q.select = QStringLiteral("select a.gl_djh, ") + headerColumns(k)
               + QStringLiteral(", e.g_sn, g.g_name, e.%1 as dj, e.%2 as sl, e.%3 as zje, e.%4 as linenote from %5 e join %6 a on "
                                "a.gl_djh=e.gl_djh join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user d on d.u_sn=a.u_sn "
                                "left join jxc_goods g on g.g_sn=e.g_sn")
                     .arg(col(k, "dj"), col(k, "sl"), col(k, "zje"), col(k, "note"), k.lines, k.header);
    q.where = approvedWhere(k, from, to, c, q.params);
    // An empty code lists the lines of all goods; otherwise the value follows those that
    // approvedWhere has already appended.
    if (!gSn.isEmpty()) {
        q.where += QStringLiteral(" and e.g_sn=?");
        q.params << gSn;
    }
    q.orderBy = QStringLiteral("a.gl_djh desc, e.id");
    return q;
}
