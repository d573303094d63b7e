#include "core/doc/docsource.h"

#include <QSqlQuery>
#include <algorithm>
#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/approval.h"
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
    QSqlQuery& q = openSelect(QStringLiteral("select distinct b.gl_djh2 from %1 b where b.%2=? and coalesce(b.id2,0)>0 and "
                                             "substr(b.gl_djh2,1,2)=? and not exists (select 1 from %3 h where h.%4=b.gl_djh2) "
                                             "order by b.gl_djh2")
                                  .arg(ret.lines, ret.lineColumn(), source.header, source.number),
                              {returnNumber, source.prefix});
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

QString returnSourceOfLines(const DocKind& kind, const QString& returnNumber)
{
    return getSqlValue(QStringLiteral("select min(gl_djh2) from %1 where %2=? and coalesce(id2,0)>0 and coalesce(gl_djh2,'')<>''")
                           .arg(kind.lines, kind.lineColumn()),
                       {returnNumber});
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
        const QString named = returnSourceOfLines(kind, djh);
        if (const QString whole = named.isEmpty() ? sourceNumber : named; !whole.isEmpty())
            markReturnSource(source, whole, djh);
        if (source.linesRefusal) {
            lockPostings();
            if (const QString refused = source.linesRefusal(djh); !refused.isEmpty())
                throw DbError(refused);
        }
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

bool docDeleteReturnLine(const DocKind& kind, const ReturnSource& source, qint64 id, const QString& number,
                         const std::function<void(const QString& number)>& recompute)
{
    bool gone = false;
    runInTransaction([&] {
        gone = docDeletePendingLine(kind, id, number, recompute);
        if (gone)
            releaseSource(source, number);
    });
    return gone;
}

void docDeleteReturn(const DocKind& kind, const ReturnSource& source, const QString& number)
{
    runInTransaction([&] {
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

double sourceRefundLeft(const DocKind& source, const DocKind& ret, const QString& number, const QString& names)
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
    // From the lines naming the source to their headers: an exists per header would read every
    // return the database ever held.
    const double given = getSqlVariant(QStringLiteral("select coalesce(sum(-h.%1),0) from %2 h where h.%3 in (select b.%4 from %5 b where ")
                                           .arg(ret.head.payable, ret.header, ret.number, ret.lineColumn(), ret.lines)
                                           + names + QStringLiteral(")"),
                                       {number})
                             .toDouble();
    return roundStored(booked - given);
}

SourceRefund returnSourceRefund(const DocKind& source, const DocKind& ret, const QString& returnNumber,
                                const std::function<double(const QString& sourceNumber)>& leftOf)
{
    SourceRefund r;
    // Only a number the source's kind has: a return notice's number in gl_djh2 names no sale.
    r.source = getSqlValue(QStringLiteral("select min(b.gl_djh2) from %1 b where b.%2=? and coalesce(b.id2,0)>0 and exists "
                                          "(select 1 from %3 s where s.%4=b.gl_djh2)")
                               .arg(ret.lines, ret.lineColumn(), source.header, source.number),
                           {returnNumber});
    if (r.source.isEmpty())
        return r;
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
    const double left = std::max(0.0, r.left);
    if (refund <= left + 5e-7)
        return {};
    return QStringLiteral("退货金额") + QString::number(refund, 'f', 2) + QStringLiteral("元超过了") + source.docWord + QStringLiteral("“")
           + r.source + QStringLiteral("”还可退的") + QString::number(left, 'f', 2) + QStringLiteral("元，不能退货！");
}

QString sourceHeldText(const DocKind& ret, const QString& returnNumber, const QString& what)
{
    // An approved return goes only once its approval is taken back.
    const bool approved =
        getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(ret.status, ret.header, ret.number), {returnNumber}).toInt() == 1;
    return QStringLiteral("该单据已有退货信息，不能") + what + (approved ? QStringLiteral("！请先取消审核并删除") : QStringLiteral("！请先删除"))
           + ret.docWord + QStringLiteral("“") + returnNumber + QStringLiteral("”，然后再") + what + QStringLiteral("！");
}
