#include "core/doc/docsource.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
#include "core/doc/dockinds.h"
#include "core/doc/sourcelines.h"
#include "core/ledger/purchasereturns.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/stocklines.h"
#include "core/ledger/yhsp.h"
#include "core/doc/pendingpaid.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/values.h"

bool sourceGone(const DocKind& source, const QString& number)
{
    return number.startsWith(source.prefix)
           && !getSqlVariant(QStringLiteral("select 1 from %1 where %2=?").arg(source.header, source.number), {number}).isValid()
           && !settledAway(number);
}

QString goneSourceOfLines(const DocKind& ret, const DocKind& source, const QString& returnNumber)
{
    // From the return's own lines to the source header by key: the cost follows the return.
    QSqlQuery& q = openSelect(QStringLiteral("select distinct b.gl_djh2 from %1 b where b.%2=? and %3 and not exists "
                                             "(select 1 from %4 h where h.%5=b.gl_djh2) order by b.gl_djh2")
                                  .arg(ret.lines, ret.lineColumn(), linkNamesSql(QStringLiteral("b.")), source.header, source.number),
                              {returnNumber, linkPrefix(source)});
    QStringList missing;
    while (q.next())
        missing << sqlText(q.value(0));
    q.finish();
    for (const QString& number : missing)
        if (!settledAway(number))
            return number;
    return {};
}

QString sourceGoneText(const DocKind& source, const QString& number)
{
    return source.docWord + QStringLiteral("“") + number + QStringLiteral("”已经删除，\r\n\r\n不能退货！");
}

void markReturnSource(const ReturnSource& s, const QString& sourceNumber, const QString& returnNumber)
{
    if (s.refusal) {
        lockPostings();
        if (const QString refused = s.refusal(sourceNumber); !refused.isEmpty())
            throw DbError(refused);
    }
    // Only while unmarked: of two workstations returning the same document, the second saves nothing.
    if (execSql(QStringLiteral("update %1 set %2=1, %3=? where %4=? and coalesce(%2,0)=0").arg(s.table, s.flag, s.link, s.number),
                {returnNumber, sourceNumber})
            == 0
        && getSqlVariant(QStringLiteral("select 1 from %1 where %2=?").arg(s.table, s.number), {sourceNumber}).isValid())
        throw DbError(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
}

WholeReturnEntry docEnterWholeReturn(const DocKind& kind, const ReturnSource& source, const QString& sourceNumber, const QString& shown,
                                     const QString& date, const std::function<void(const QString& number)>& copy)
{
    struct Refused {
        QString text;
    };
    WholeReturnEntry e;
    try {
        e.number = docAddLines(kind, shown, date, [&](const QString& number) {
            // Under the lock every return's save takes: a list or a check read before may offer a
            // source another station has returned or taken back since.
            lockPostings();
            if (QString refused = source.refusal ? source.refusal(sourceNumber) : QString(); !refused.isEmpty())
                throw Refused{std::move(refused)};
            docDiscardEntry(kind, number);
            copy(number);
        });
    } catch (const Refused& r) {
        e.refusal = r.text;
    }
    return e;
}

LinkNames linkNames(const QString& djh2, qint64 id2)
{
    if (id2 <= 0 || djh2.isEmpty())
        return LinkNames::Nothing;
    if (djh2.startsWith(spxsKind().prefix))
        return LinkNames::Sale;
    if (djh2.startsWith(cgjhKind().prefix))
        return LinkNames::Receipt;
    if (djh2.startsWith(customerNoticeSource().prefix) || djh2.startsWith(purchaseNoticeSource().prefix))
        return LinkNames::Notice;
    return LinkNames::Nothing;
}

const DocKind* linkedKind(LinkNames names)
{
    return names == LinkNames::Sale ? &spxsKind() : names == LinkNames::Receipt ? &cgjhKind() : nullptr;
}

QString linkNamesSql(const QString& alias)
{
    return QStringLiteral("(coalesce(%1id2,0)>0 and substr(%1gl_djh2,1,2)=?)").arg(alias);
}

QString linkPrefix(const DocKind& source) { return source.prefix; }

ReturnLink returnLinkOf(const DocKind& kind, const QString& returnNumber)
{
    ReturnLink link;
    link.number = getSqlValue(QStringLiteral("select min(gl_djh2) from %1 where %2=? and coalesce(id2,0)>0 and coalesce(gl_djh2,'')<>''")
                                  .arg(kind.lines, kind.lineColumn()),
                              {returnNumber});
    link.names = linkNames(link.number);
    return link;
}

QString returnSourceOfLines(const DocKind& kind, const QString& returnNumber, const DocKind& source)
{
    const ReturnLink link = returnLinkOf(kind, returnNumber);
    return linkedKind(link.names) == &source ? link.number : QString();
}

QString docReturnSaveRefusal(const DocKind& kind, int lineCount, const QString& partnerText, const QString& userText,
                             const QString& warehouseText)
{
    if (lineCount <= 0)
        return QStringLiteral("单据中没有业务发生，不能保存！");
    if (partnerText.trimmed().isEmpty())
        return kind.partner == DocPartner::Customer ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
    if (userText.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (warehouseText.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

QString docSaveReturn(const DocKind& kind, const ReturnSource& source, const QString& shownNumber, const EntryFigures& seen, const DocEntryHeader& h,
                      bool approveNow, const QString& sourceNumber)
{
    // A null text would reach SQL as NULL.
    const auto s = [](const QString& text) { return text.isNull() ? QStringLiteral("") : text; };
    const QString fpno = fitText(kind.header, kind.head.invoiceNo, h.fpno.trimmed());
    auto writeHeader = [&](const QString& djh) {
        // Before the header: the return's own lines, which may name the source's lines, are no
        // return of it yet.
        // A notice's lines name no document to mark.
        const ReturnLink link = returnLinkOf(kind, djh);
        const DocKind* named = linkedKind(link.names);
        const QString whole = named ? (named->header == source.table ? link.number : QString())
                                    : link.names == LinkNames::Nothing ? sourceNumber : QString();
        if (!whole.isEmpty())
            markReturnSource(source, whole, djh);
        if (source.linesRefusal) {
            lockPostings();
            if (const QString refused = source.linesRefusal(djh); !refused.isEmpty())
                throw DbError(refused);
        }
        // The lines give back what the refund rule states for them, whichever writer left them
        // (a line deleted without the window's restatement); the header then follows them below.
        const double shown = docEntryFigures(kind, djh).all;
        restateReturnRefund(kind, djh);
        const bool restated = std::fabs(docEntryFigures(kind, djh).all - shown) > 5e-7;
        insertRow(kind.header, {{kind.number, djh},
                                {kind.head.partner, s(h.partnerSn)},
                                {kind.head.warehouse, s(h.ckSn)},
                                {kind.head.date, s(h.date)},
                                {kind.head.payable, roundStored(-h.yfje)},
                                {kind.head.paid, roundStored(-h.sfje)},
                                {kind.head.paidSince, 0},
                                {kind.head.handler, s(h.uSn)},
                                {kind.head.note, fitText(h.note.trimmed(), kDocNoteWidth)},
                                {kind.status, 0},
                                {kind.checker, QStringLiteral("")},
                                {kind.checkDate, QStringLiteral("")},
                                {kind.head.settlement, 1},
                                {kind.head.account, s(h.kmmc)},
                                {kind.head.invoiceNo, fpno},
                                {kind.head.invoiceAmount, roundStored(-h.fpje)},
                                {QStringLiteral("a_name"), s(adminName)},
                                {QStringLiteral("th_qk"), 0}});  // both return headers' open-debt flag
        // As a line change has it: a whole refund follows the lines, a part is kept within them.
        if (restated)
            docNegateLineTotal(kind, djh, kind.head.payable, kind.head.paid);
        // Whatever lines the clerk deleted, the header gives back no more than the source has left.
        docRefuseReturnRefund(source, djh);
    };
    std::function<void(const QString&)> approve;
    if (approveNow)
        approve = [&kind](const QString& djh) { approveOnSaving(kind, djh); };
    return docSave(kind, shownNumber, h.date, seen, writeHeader, approve);
}

namespace {

void releaseSource(const ReturnSource& s, const QString& returnNumber)
{
    execSql(QStringLiteral("update %1 set %2=0, %3='' where %3=?").arg(s.table, s.flag, s.link), {returnNumber});
}

}  // namespace

void docNegateLineTotal(const DocKind& k, const QString& number, const QString& payableColumn, const QString& paidColumn)
{
    // The refund follows from the header as it stands: read under the lock every line writer takes.
    runInTransaction([&] {
        lockPostings();
        const QVariant sum =
            getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {number});
        const double total = sum.isNull() ? 0.0 : sum.toDouble();
        const double payable =
            -getSqlVariant(QStringLiteral("select coalesce(%1,0) from %2 where %3=?").arg(payableColumn, k.header, k.number), {number}).toDouble();
        docWritePaidAfterLineChange(k, number, payableColumn, paidColumn, -1, total, payable, total);
    });
}

void docRefuseReturnRefund(const ReturnSource& source, const QString& returnNumber)
{
    if (!source.refundRefusal)
        return;
    lockPostings();
    if (const QString refused = source.refundRefusal(returnNumber); !refused.isEmpty())
        throw DbError(refused);
}

namespace {

// A part return of a source is rounded on its running total with the source's returns written
// before it, so an earlier one going would leave the later ones above their boxes' share: it
// stays while one written after it names the same source.
void refuseReturnHeldByLater(const DocKind& kind, const QString& number)
{
    lockPostings();
    const QString later = getSqlValue(
        QStringLiteral("select min(b.%1) from %2 b where b.%1<>? and coalesce(b.id2,0)>0 and b.gl_djh2 in "
                       "(select c.gl_djh2 from %2 c where c.%1=? and coalesce(c.id2,0)>0 and c.g_sn<>?) and "
                       "(select min(h.id) from %3 h where h.%4=b.%1)>(select min(h2.id) from %3 h2 where h2.%4=?)")
            .arg(kind.lineColumn(), kind.lines, kind.header, kind.number),
        {number, number, kDifferenceGoods, number});
    if (!later.isEmpty())
        throw DbError(QStringLiteral("其后的") + kind.docWord + QStringLiteral("“") + later + QStringLiteral("”退的是同一单据，不能删除") + kind.docWord
                      + QStringLiteral("“") + number + QStringLiteral("”！请先删除“") + later + QStringLiteral("”。"));
}

}  // namespace

bool docDeleteReturnLine(const DocKind& kind, const ReturnSource& source, qint64 id, const QString& number,
                         const std::function<void(const QString& number)>& recompute)
{
    bool gone = false;
    runInTransaction([&] {
        // Only the last of its goods takes the return with it: asked under the lock, so a line
        // another station writes meanwhile is counted.
        lockPostings();
        if (!getSqlVariant(QStringLiteral("select 1 from %1 where %2=? and id<>? and g_sn<>?").arg(kind.lines, kind.lineColumn()),
                           {number, id, kDifferenceGoods})
                 .isValid())
            refuseReturnHeldByLater(kind, number);
        gone = docDeletePendingLine(kind, id, number, recompute);
        if (gone)
            releaseSource(source, number);
    });
    return gone;
}

void docDeleteReturn(const DocKind& kind, const ReturnSource& source, const QString& number)
{
    runInTransaction([&] {
        refuseReturnHeldByLater(kind, number);
        docDeletePending(kind, number);
        releaseSource(source, number);
    });
}

QString docRedateReturn(const DocKind& kind, const ReturnSource& source, const QString& oldNumber, const QString& shownNumber,
                        const QString& date, const QString& dateColumn)
{
    return docRedatePending(kind, oldNumber, shownNumber, date, [&](const QString& old, const QString& number) {
        execSql(QStringLiteral("update %1 set %2=?, %3=? where %2=? and %4=0").arg(kind.header, kind.number, dateColumn, kind.status),
                {number, date, old});
        // The source stays marked by the return under its new number, so deleting it gives the source back.
        if (number != old)
            execSql(QStringLiteral("update %1 set %2=? where %2=?").arg(source.table, source.link), {number, old});
    });
}

double sourceBooked(const DocKind& source, const QString& number)
{
    // Settled at the amount paid, the source booked that amount, whatever its lines came to.
    const DocColumns& c = source.head;
    QSqlQuery& q = openSelect(QStringLiteral("select %1, coalesce(%2,0), coalesce(%3,0) from %4 where %5=?")
                                  .arg(c.settlement, c.payable, c.paid, source.header, source.number),
                              {number});
    double booked = 0;
    if (q.next())
        booked = !q.value(0).isNull() && q.value(0).toInt() == 0 ? q.value(2).toDouble() : q.value(1).toDouble();
    q.finish();
    // In the cents that changed hands: an earlier version approved a payable of 7.987971 as 7.99.
    booked = shownCents(booked) / 100.0;
    return booked;
}

double sourceRefundLeft(const DocKind& source, const DocKind& ret, const QString& number, const QString& names)
{
    const double booked = sourceBooked(source, number);
    // From the lines naming the source to their headers, each return once and its header asked by
    // its number: an exists per header would read every return the database ever held, and a
    // plan PostgreSQL keeps from while the return tables were small probes the lines per header.
    const double given = getSqlVariant(QStringLiteral("select coalesce(sum((select -h.%1 from %2 h where h.%3=o.%4)),0) from (select distinct "
                                                      "b.%4 from %5 b where ")
                                           .arg(ret.head.payable, ret.header, ret.number, ret.lineColumn(), ret.lines)
                                           + names + QStringLiteral(") o"),
                                       {number})
                             .toDouble();
    return roundStored(booked - given);
}

SourceRefund returnSourceRefund(const DocKind& source, const DocKind& ret, const QString& returnNumber,
                                const std::function<double(const QString& sourceNumber)>& leftOf)
{
    SourceRefund r;
    // Only a document of the source's kind that is still there: a return notice's number names no
    // sale, and a source a year-end took leaves its returns as they stand.
    r.source = returnSourceOfLines(ret, returnNumber, source);
    if (r.source.isEmpty()
        || !getSqlVariant(QStringLiteral("select 1 from %1 where %2=?").arg(source.header, source.number), {r.source}).isValid()) {
        r.source.clear();
        return r;
    }
    // Once written, the return's own header is among those the source's refund left takes off.
    const double own =
        -num(getSqlVariant(QStringLiteral("select %1 from %2 where %3=?").arg(ret.head.payable, ret.header, ret.number), {returnNumber}));
    r.left = roundStored(leftOf(r.source) + own);
    return r;
}

QString sourceRefundRefusal(const DocKind& source, const DocKind& ret, const QString& returnNumber,
                            const std::function<double(const QString& sourceNumber)>& leftOf)
{
    const SourceRefund r = returnSourceRefund(source, ret, returnNumber, leftOf);
    if (r.source.isEmpty())
        return {};
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), coalesce(%2,0) from %3 where %4=?")
                                  .arg(ret.head.payable, ret.head.paid, ret.header, ret.number),
                              {returnNumber});
    double refund = 0;
    if (q.next())
        refund = std::max(-q.value(0).toDouble(), -q.value(1).toDouble());
    q.finish();
    // Weighed in the cents the clerk sees, so a refusal never names an amount above itself.
    const qint64 asked = shownCents(refund), left = std::max<qint64>(0, shownCents(r.left));
    if (asked <= left)
        return {};
    // Goods the source never had come back at their lines, while its own are held within its lines
    // (the lines refusal): those goods are what takes the return over.
    const QString foreign = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.id=(select min(c.id) from %1 c where c.%2=? and "
                                                       "c.g_sn<>? and not exists (select 1 from %3 s where s.%4=? and s.g_sn=c.g_sn))")
                                            .arg(ret.lines, ret.lineColumn(), source.lines, source.lineColumn()),
                                        {returnNumber, kDifferenceGoods, r.source});
    if (!foreign.isEmpty())
        return QStringLiteral("商品“") + foreign + QStringLiteral("”不在") + source.docWord + QStringLiteral("“") + r.source
               + QStringLiteral("”中，不能退货！");
    return QStringLiteral("退货金额") + QString::number(asked / 100.0, 'f', 2) + QStringLiteral("元超过了") + source.docWord + QStringLiteral("“")
           + r.source + QStringLiteral("”还可退的") + QString::number(left / 100.0, 'f', 2) + QStringLiteral("元，不能退货！");
}

QString sourceHeldText(const DocKind& ret, const QString& returnNumber, const QString& what)
{
    // An approved return goes only once its approval is taken back.
    const bool approved =
        getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(ret.status, ret.header, ret.number), {returnNumber}).toInt() == 1;
    return QStringLiteral("该单据已有退货信息，不能") + what + (approved ? QStringLiteral("！请先取消审核并删除") : QStringLiteral("！请先删除"))
           + ret.docWord + QStringLiteral("“") + returnNumber + QStringLiteral("”，然后再") + what + QStringLiteral("！");
}

namespace {

// The other returns of the source: those with a header whose lines name it, each once. Binds the
// return's number, then the source's. Found from the source's lines by their index, each one's
// header asked by its number: as a join or an exists, statistics of empty return tables have
// PostgreSQL read every header ever written to match a handful of lines.
QString otherReturns(const DocKind& k)
{
    return QStringLiteral("select distinct b.%3 from %4 b where b.%3<>? and b.gl_djh2=? and coalesce(b.id2,0)>0 and "
                          "(select count(*) from %2 h where h.%1=b.%3)>0")
        .arg(k.number, k.header, k.lineColumn(), k.lines);
}

// What the other returns of the source took of its rounding: all their refunds' own writing (their
// difference lines and what their spread added to their goods), less the lowering a clerk kept
// back of a refund, which is the clerk's figure and no rounding. Returns with a header only. Each
// return's lines and header are asked by its number, for the same reason as its header above.
double roundingTakenByOthers(const ReturnRefundRule& r, const QString& sourceNumber, const QString& returnNumber)
{
    const DocKind& k = r.ret;
    const QString others = otherReturns(k);
    double taken = num(getSqlVariant(QStringLiteral("select sum((select sum(case when x.g_sn=? then x.%1 else coalesce(x.th_ftje,0) end) "
                                                    "from %2 x where x.%3=o.%3)) from (")
                                         .arg(k.lineTotal, k.lines, k.lineColumn())
                                         + others + QStringLiteral(") o"),
                                     {kDifferenceGoods, returnNumber, sourceNumber}));
    if (!r.lowering.isEmpty())
        taken -= num(getSqlVariant(QStringLiteral("select sum((select coalesce(h2.%1,0) from %2 h2 where h2.%3=o.%4)) from (")
                                           .arg(r.lowering, k.header, k.number, k.lineColumn())
                                       + others + QStringLiteral(") o"),
                                   {returnNumber, sourceNumber}));
    return roundStored(taken);
}

}  // namespace

bool returnLinePriced(double clerk, double base, double sourceTotal, double sourceBase)
{
    if (sourceBase <= 5e-7)
        return false;
    return std::fabs(clerk - sourceTotal * base / sourceBase) > 0.005 * std::max(1.0, base) + 5e-7;
}

double returnRefund(const ReturnRefundRule& r, const QString& sourceNumber, const QString& returnNumber, const QString& lines,
                    const QVariantList& params, double* priced, double* raised)
{
    const DocKind& s = r.source;
    struct SourceLine {
        double base, rest, total;
    };
    std::map<qint64, SourceLine> source;
    double goods = 0;
    {
        const QString l = QStringLiteral("l.");
        QSqlQuery& q = openSelect(QStringLiteral("select l.id, coalesce(l.%1,0), coalesce(l.%2,0)*%3, (%4)*%3 from %5 l where l.%6=? and l.g_sn<>?")
                                      .arg(s.lineTotal, r.quantity, unitFactorSql(l), r.rest(l), s.lines, s.lineColumn()),
                                  {returnNumber, sourceNumber, kDifferenceGoods});
        while (q.next()) {
            source[q.value(0).toLongLong()] = {num(q.value(2)), num(q.value(3)), num(q.value(1))};
            goods += num(q.value(1));
        }
        q.finish();
    }
    // The source's rounding, shared over its lines as its spread would state it, so a part return
    // carries the same share whichever way the source stated it.
    const double rounding = roundStored(goods - sourceBooked(s, sourceNumber));
    const std::map<qint64, double> shares = sourceLineShares(s, sourceNumber, rounding);
    // A line's share of the rounding for `base` base units of it; none for a line the clerk priced.
    const auto shareOf = [&](qint64 id2, double clerk, double base) {
        const auto line = source.find(id2);
        const auto a = shares.find(id2);
        if (line == source.end() || a == shares.end() || line->second.base <= 5e-7
            || returnLinePriced(clerk, base, line->second.total, line->second.base))
            return 0.0;
        return -a->second * base / line->second.base;
    };
    double named = 0, free = 0, share = 0, clerkPriced = 0, raise = 0;
    std::map<qint64, double> taken, clerkOf;
    bool anyPriced = false;
    const QString x = QStringLiteral("x.");
    // Each line as the clerk set it: what a spread of this return's refund added to it is no figure of the clerk's.
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(x.id2,0), coalesce(x.gl_djh2,''), coalesce(x.%1,0)-coalesce(x.th_ftje,0), "
                                             "coalesce(x.th_sl,0)*%2 from %3 x where ")
                                      .arg(r.ret.lineTotal, unitFactorSql(x), r.ret.lines)
                                  + lines + QStringLiteral(" and x.g_sn<>?"),
                              QVariantList(params) << kDifferenceGoods);
    while (q.next()) {
        const qint64 id2 = q.value(0).toLongLong();
        double total = num(q.value(2));
        const double base = num(q.value(3));
        const auto line = source.find(id2);
        if (linkNames(sqlText(q.value(1)), id2) == LinkNames::Nothing || sqlText(q.value(1)) != sourceNumber || line == source.end()) {
            free += total;
            continue;
        }
        taken[id2] += base;
        clerkOf[id2] += total;
        if (returnLinePriced(total, base, line->second.total, line->second.base)) {
            anyPriced = true;
            const double sold = roundStored(line->second.total * base / line->second.base);
            if (total > sold)
                raise += total - sold;
            if (r.atSoldParts && total > sold)
                total = sold;
            else
                clerkPriced += total;
        }
        named += total;
        share += shareOf(id2, total, base);
    }
    q.finish();
    if (priced)
        *priced = roundStored(clerkPriced);
    if (raised)
        *raised = roundStored(raise);
    bool last = true;
    for (const auto& [id, line] : source) {
        if (line.rest - taken[id] > 5e-7)
            last = false;
    }
    const double unit = std::pow(10.0, r.places);
    if (last) {
        // The last goods take what is left of the source's rounding, whatever the earlier returns
        // gave back below or above their lines; never more than the source has left, rounded toward it.
        const double taken = roundingTakenByOthers(r, sourceNumber, returnNumber);
        // A raise and what the others gave back below their lines both lift these goods above
        // their sold part, and a raise left pending is why the till offered the others less: the
        // goods take the larger of the two, not both. At sold parts the raise is counted here, so
        // the whole is rounded once, and handed back apart.
        const double overlap = std::min(raise, std::max(0.0, -taken));
        const double apart = r.atSoldParts ? raise : 0.0;
        const double exact = roundStored(named + apart - rounding - taken - overlap);
        double refund = roundHalfAway(exact, r.places);
        const double bound = std::floor(roundStored(r.left) * unit + 1e-6) / unit;
        if (r.atSoldParts) {
            // Weighed against what the source has left by the caller, within a unit above the
            // lines as the clerk set them.
            refund = std::min(refund, std::floor(roundStored(named + apart) * unit + 1 + 1e-6) / unit);
            return roundStored(std::max(0.0, refund) - apart + free);
        }
        if (refund > bound + 5e-7)
            refund = bound;
        // Nor more above its own lines than one unit of the payment decimals, which is all earlier
        // returns that rounded down leave, or, goods at the rule's price, than what they gave back
        // below their lines when that is more: a raise that took it from them and no longer stands
        // left it to these goods (one still standing keeps it out of what the source has left). A
        // price the clerk set stands: what a raise took stays taken.
        const double caughtUp = anyPriced ? 1.0 : std::max(1.0, -taken * unit);
        refund = std::min(refund, std::floor(roundStored(named) * unit + caughtUp + 1e-6) / unit);
        // Goods of no source line come back at their lines.
        return roundStored(std::max(0.0, refund) + free);
    }
    // Part returns are rounded on their running total with the other returns' goods of the source,
    // each with its share of the rounding, so a run of them never drifts from their lines: each
    // gives back its running total's rounding less what the others gave back before any lowering.
    // Never above what their boxes took, their lines with their shares, floored to the unit; a
    // spread puts its cents on lines a cent a box off their share, so a hundredth of the unit a box
    // is allowed before flooring: a box spread to 10.99 of a member's 33 for three comes back as 11
    // at whole yuan, while 11.1167 at cents comes back as 11.11.
    double others = 0, othersShare = 0, boxes = 0;
    for (const auto& [id, base] : taken)
        boxes += base;
    std::map<qint64, double> othersSpread;
    QSqlQuery& o = openSelect(QStringLiteral("select coalesce(x.id2,0), coalesce(x.%1,0)-coalesce(x.th_ftje,0), coalesce(x.th_sl,0)*%2, "
                                             "coalesce(x.%1,0) from %3 x where x.gl_djh2=? and coalesce(x.id2,0)>0 and x.g_sn<>? and x.%4 in (")
                                  .arg(r.ret.lineTotal, unitFactorSql(x), r.ret.lines, r.ret.lineColumn())
                                  + otherReturns(r.ret) + QStringLiteral(")"),
                              {sourceNumber, kDifferenceGoods, returnNumber, sourceNumber});
    while (o.next()) {
        const qint64 id2 = o.value(0).toLongLong();
        if (source.find(id2) == source.end())
            continue;
        others += num(o.value(1));
        boxes += num(o.value(2));
        othersShare += shareOf(id2, num(o.value(1)), num(o.value(2)));
        othersSpread[id2] += num(o.value(3)) - num(o.value(1));
    }
    o.finish();
    // Under 平摊法 a return's lines carry its refund. One whose every goods takes the last of its
    // source line, as sold, gives back those lines as the clerk left them with what the other
    // returns' spread took off them given back (as setReturnYhsp states them), so each goods nets to
    // its line: the running total's floor would leave other goods' cents on them. At cents only:
    // whole yuan cannot carry a line's cents.
    if (csXsjgts == QLatin1String("0") && r.places >= 2 && !taken.empty() && !anyPriced && std::fabs(free) < 5e-7 && sameAmount(rounding, 0)) {
        bool allLast = true;
        double rest = 0;
        for (const auto& [id, base] : taken) {
            if (base <= 5e-7)
                continue;  // a source line this return takes nothing of
            const SourceLine& line = source.at(id);
            allLast = allLast && line.rest - base <= 5e-7;
            rest += clerkOf[id] - othersSpread[id];
        }
        const double lowered = r.lowering.isEmpty()
                                   ? 0.0
                                   : num(getSqlVariant(QStringLiteral("select sum(coalesce(h2.%1,0)) from (").arg(r.lowering) + otherReturns(r.ret)
                                                           + QStringLiteral(") o join %1 h2 on h2.%2=o.%3").arg(r.ret.header, r.ret.number, r.ret.lineColumn()),
                                                       {returnNumber, sourceNumber}));
        if (allLast && sameAmount(lowered, 0)) {
            const double bound = std::floor(roundStored(std::max(0.0, r.left)) * unit + 1e-6) / unit;
            return roundStored(std::max(0.0, std::min(roundHalfAway(rest, r.places), bound)));
        }
    }
    const double given = roundStored(others + roundingTakenByOthers(r, sourceNumber, returnNumber));
    const double took = roundStored(named + share + free + others + othersShare);
    const double running = std::floor((took + boxes / unit / 100) * unit + 1e-6) / unit;
    const double bound = std::floor(roundStored(std::max(0.0, r.left)) * unit + 1e-6) / unit;
    // As the last goods: no more than one unit above its own lines. What an earlier return gave
    // below its share because a raise on this one left it no more is no rounding to catch up.
    const double own = std::floor(roundStored(named + free) * unit + 1 + 1e-6) / unit;
    return roundStored(std::max(0.0, std::min({roundStored(running - given), bound, own})));
}

void restateReturnRefund(const DocKind& kind, const QString& number)
{
    runInTransaction([&] {
        // The return's status and lines are read under the lock another station's approval takes.
        lockPostings();
        // A window holds its own copy of the kind: known by its lines.
        const bool customer = kind.lines == xsthKind().lines;
        if (getSqlVariant(QStringLiteral("select 1 from %1 where %2=? and coalesce(%3,0)<>0").arg(kind.header, kind.number, kind.status),
                          {number})
                .isValid())
            return;
        const ReturnLink link = returnLinkOf(kind, number);
        if (link.names != (customer ? LinkNames::Sale : LinkNames::Receipt)) {
            // Goods of no sale or receipt come back at their lines: a difference line left from a
            // source the return no longer names, or from an earlier rule, would take from them.
            execSql(QStringLiteral("delete from %1 where %2=? and g_sn=?").arg(kind.lines, kind.lineColumn()), {number, kDifferenceGoods});
            return;
        }
        if (!docHasGoodsLine(kind, number, false, false))
            return;
        // A cashier's lowering of the refund the till offered stays below what the rule offers now
        // for the lines the clerk left as the till offered them. A line the clerk priced since
        // stands at that price, the lowering in it or not: the lowering is taken off once, off the
        // other lines, and kept as what it still takes off.
        const double kept =
            customer ? num(getSqlVariant(QStringLiteral("select coalesce(th_mlje,0) from jxc_xsthd where gl_djh=?"), {number})) : 0.0;
        double priced = 0;
        int places = 2;
        const auto offer = [&] {
            return customer ? saleReturnRefund(link.number, number, QStringLiteral("x.gl_djh=?"), {number}, &priced, &places)
                            : receiptReturnRefund(link.number, number);
        };
        double offered = offer(), lowering = kept;
        if (kept < -5e-7 && priced > 5e-7) {
            // Taken off in whole units of the payment decimals, so the refund stays in them and
            // never below the clerk's price.
            const double unit = std::pow(10.0, places);
            lowering = std::min(0.0, std::max(kept, -std::floor(roundStored(offered - priced) * unit + 1e-6) / unit));
            if (!sameAmount(lowering, kept)) {
                execSql(QStringLiteral("update jxc_xsthd set th_mlje=? where gl_djh=?"), {roundStored(lowering), number});
                offered = offer();
            }
        }
        const double refund = std::max(0.0, roundStored(offered + lowering));
        setReturnYhsp(customer ? xsthKind() : cgthKind(), number, refund, std::min(0.0, roundStored(refund - offered)));
    });
}

QStringList storedReturns(const DocKind& kind)
{
    // A number holding a line another program keeps (the till's) is left to it.
    const QString foreign = kind.ownLines.isEmpty()
                                ? QString()
                                : QStringLiteral(" and not exists (select 1 from %1 t where t.%2=l.%2 and not (%3))")
                                      .arg(kind.lines, kind.lineColumn(), kind.ownLines);
    // A pending return dated in a settled year stays as it stands, as everything of that year does.
    const QString settled = QStringLiteral(" and (h.%1 is null or not exists (select 1 from jxc_nj n where n.nj_year>=substr(h.%2,1,4)))")
                                .arg(kind.number, kind.head.date);
    QStringList numbers;
    QSqlQuery& q = openSelect(QStringLiteral("select distinct l.%1 from %2 l left join %3 h on h.%4=l.%1 where l.g_sn<>? and "
                                             "substr(l.%1,1,2)=? and (h.%4 is null or coalesce(h.%5,0)=0)")
                                      .arg(kind.lineColumn(), kind.lines, kind.header, kind.number, kind.status)
                                  + settled + foreign + QStringLiteral(" order by l.") + kind.lineColumn(),
                              QVariantList{kDifferenceGoods, kind.prefix} + kind.ownValues);
    while (q.next())
        numbers << sqlText(q.value(0));
    q.finish();
    return numbers;
}

void restateStoredReturns(const DocKind& kind, const QStringList& numbers)
{
    runInTransaction([&] {
        for (const QString& number : numbers) {
            restateReturnRefund(kind, number);
            docNegateLineTotal(kind, number, kind.head.payable, kind.head.paid);
        }
    });
}
