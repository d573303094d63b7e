#include "core/doc/approval.h"
#include "core/doc/approvalquestions.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/pendingpaid.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/settledyear.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "core/ledger/tkc.h"
#include "core/ledger/unpostmoney.h"
#include "core/ledger/yhsp.h"
#include "core/rounding.h"
#include "core/values.h"
#include "platform/asknofirst.h"

namespace {

QString quoted(const DocKind& kind, const QString& number) { return kind.docWord + QStringLiteral("“") + number + QStringLiteral("”"); }

QString failedText(const DocKind& kind, const QString& number, const QString& what, const QString& why)
{
    return quoted(kind, number) + what + QStringLiteral("失败，单据、库存和账务都没有改变：\r\n\r\n") + why;
}

bool exists(const DocKind& kind, const QString& number)
{
    return getSqlVariant(QStringLiteral("select 1 from %1 where %2=?").arg(kind.header, kind.number), {number}).isValid();
}

// A document dated in a settled year is refused under the lock the caller holds.
void passSettledYear(const DocKind& kind, const QString& number, const QString& action)
{
    if (kind.head.date.isEmpty())
        return;
    const QString date = getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(kind.head.date, kind.header, kind.number), {number});
    const RuleCheck c = checkSettledYear(date, action);
    if (!c.passes())
        throw ApprovalRefusal(c.text);
}

// A barrier answers "ok" or its refusal.
void passBarrier(const QString& answer)
{
    if (!answer.isEmpty() && answer != QLatin1String("ok"))
        throw ApprovalRefusal(answer);
}

void passNotice(const StockNotice& notice, const ApprovalRequest& request)
{
    if (notice.text.isEmpty())
        return;
    if (!notice.question)
        throw ApprovalRefusal(notice.text);
    if (!request.answeredAll && !request.answered.contains(notice.text))
        throw ApprovalRefusal(notice.text, true);
}

DocOutcome outcomeOf(const DocKind& kind, const QString& number, const QString& what, const std::function<DocResult()>& run)
{
    try {
        return {run(), {}};
    } catch (const ApprovalRefusal& e) {
        return {e.question() ? DocResult::Question : DocResult::Refused, e.message()};
    } catch (const DbError& e) {
        return {DocResult::Failed, failedText(kind, number, what, e.message())};
    }
}

}  // namespace

bool DocReading::sameAs(const DocReading& o) const
{
    return pending == o.pending && date == o.date && partner == o.partner && warehouse == o.warehouse && handler == o.handler
           && source == o.source && account == o.account && note == o.note && sameAmount(payable, o.payable) && sameAmount(paid, o.paid)
           && settlement == o.settlement && lines == o.lines;
}

DocReading readDocument(const DocKind& kind, const QString& number)
{
    const DocColumns& h = kind.head;
    const auto column = [](const QString& c, const char* none) { return c.isEmpty() ? QString::fromLatin1(none) : c; };
    const QStringList columns{column(h.date, "''"),    column(h.partner, "''"), column(h.warehouse, "''"), column(h.handler, "''"),
                              column(h.source, "''"),  column(h.account, "''"), column(h.note, "''"),      column(h.payable, "0"),
                              column(h.paid, "0"),     column(h.settlement, "1")};
    DocReading r;
    QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 where %3=? and coalesce(%4,0)=0")
                                  .arg(columns.join(QLatin1Char(',')), kind.header, kind.number, kind.status),
                              {number});
    if (q.next()) {
        r.pending = true;
        for (auto [field, i] : std::initializer_list<std::pair<QString*, int>>{
                 {&r.date, 0}, {&r.partner, 1}, {&r.warehouse, 2}, {&r.handler, 3}, {&r.source, 4}, {&r.account, 5}, {&r.note, 6}})
            *field = sqlText(q.value(i));
        const double sign = kind.negated ? -1 : 1;
        r.payable = sign * num(q.value(7));
        r.paid = sign * num(q.value(8));
        r.settlement = q.value(9).toInt();
    }
    q.finish();
    if (!r.pending || kind.lines.isEmpty())
        return r;
    QSqlQuery& l = openSelect(QStringLiteral("select * from %1 where %2=? order by id").arg(kind.lines, kind.lineColumn()), {number});
    const int width = l.record().count();
    while (l.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << l.value(i);
        r.lines << row;
    }
    l.finish();
    return r;
}

StockNotice batchNotice(const DocKind& kind, const QString& number)
{
    const QString ckSn =
        getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(kind.head.warehouse, kind.header, kind.number), {number});
    return {checkTkcsl(number, ckSn, kind.prefix), isTrue(csKc)};
}

QString shortfallQuestion(int settlement, double owed, double paid, bool received)
{
    const double shortfall = roundStored(owed - paid);
    if (settlement != 0 || shortfall < 0.005)
        return {};
    return (received ? QStringLiteral("未收的") : QStringLiteral("未付的")) + QString::number(shortfall, 'f', 2)
           + QStringLiteral("元将作为优惠金额，是否继续？");
}

QString shortfallQuestion(const DocKind& kind, const QString& number)
{
    const DocColumns& c = kind.head;
    QSqlQuery& q = openSelect(QStringLiteral("select %1, %2, %3 from %4 where %5=?").arg(c.settlement, c.payable, c.paid, kind.header, kind.number),
                              {number});
    if (!q.next()) {
        q.finish();
        return {};
    }
    const int settlement = q.value(0).isNull() ? 1 : q.value(0).toInt();
    const double sign = kind.negated ? -1 : 1;
    const double owed = sign * num(q.value(1)), paid = sign * num(q.value(2));
    q.finish();
    return shortfallQuestion(settlement, owed, paid, kind.partner == DocPartner::Customer);
}

QString untracedLinesQuestion(const DocKind& kind, const QString& number)
{
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(b.g_name, a.g_sn) from %1 a left join jxc_goods b on b.g_sn=a.g_sn "
                                             "where a.%2=? and a.g_sn<>? and (trim(coalesce(a.t_ph,''))='' or "
                                             "coalesce(a.t_yxq,'') in ('','0000-00')) order by a.id")
                                  .arg(kind.lines, kind.lineColumn()),
                              {number, kDifferenceGoods});
    QStringList names;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!names.contains(name))
            names << name;
    }
    q.finish();
    if (names.isEmpty())
        return {};
    // A long copy names its first goods and counts the rest.
    constexpr int kNamed = 10;
    QString list = names.mid(0, kNamed).join(QStringLiteral("、"));
    if (names.size() > kNamed)
        list += QStringLiteral("等") + QString::number(names.size()) + QStringLiteral("种商品");
    return QStringLiteral("以下商品没有批号或有效期：") + list + QStringLiteral("，是否继续？");
}

StockNotice alsoAsking(const StockNotice& notice, const QString& question)
{
    if (question.isEmpty() || (!notice.text.isEmpty() && !notice.question))
        return notice;
    if (notice.text.isEmpty())
        return {question, true};
    return {notice.text + QStringLiteral("\r\n\r\n") + question, true};
}

QString reversalQuestion(const QString& number)
{
    return QStringLiteral("您的操作将取消当前选中的已审核单据：") + number + QStringLiteral("，确认吗？");
}

QString approvalBarrier(const DocKind& kind, const QString& number)
{
    const QString answer = kind.posting.barrier ? kind.posting.barrier(number) : checkPdForCheck(number);
    return answer == QLatin1String("ok") ? QString() : answer;
}

DocResult approveInTransaction(const DocKind& kind, const QString& number, const ApprovalRequest& request)
{
    const DocPosting& p = kind.posting;
    DocResult result = DocResult::Done;
    runInTransaction([&] {
        lockPostings();
        // Compared before the marking writes what the approver confirmed over the header. A document
        // no longer pending is left to the marking, which tells approved from gone.
        if (request.read) {
            if (const DocReading now = readDocument(kind, number); now.pending && !now.sameAs(*request.read))
                throw ApprovalRefusal(quoted(kind, number) + QStringLiteral("已被修改，请核对修改后的金额和商品再审核！"));
        }
        const int marked = p.mark ? p.mark(number, adminName, today(), request.confirmed)
                                  : execSql(QStringLiteral("update %1 set %2=1, %3=?, %4=? where %5=? and coalesce(%2,0)=0")
                                                .arg(kind.header, kind.status, kind.checker, kind.checkDate, kind.number),
                                            {adminName, today(), number});
        if (marked != 1) {
            if (!exists(kind, number))
                throw PostingError(quoted(kind, number) + QStringLiteral("不存在！"));
            result = DocResult::AlreadyDone;
            return;
        }
        passSettledYear(kind, number, QStringLiteral("审核"));
        // A difference line alone (an older version kept one when the goods went) books a discount on nothing.
        if (!kind.lines.isEmpty() && !docHasGoodsLine(kind, number, false, false)
            && getSqlVariant(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(kind.lines, kind.lineColumn()), {number}).isValid())
            throw ApprovalRefusal(quoted(kind, number) + QStringLiteral("中没有商品，不能审核！"));
        // A till's ticket or return an earlier version stored states what changed hands in its header alone.
        stateStoredTill(kind, number);
        // A writer that left the header to another transaction, or died before it, would have the
        // goods booked to the partner at a header that is not theirs. Refreshing changes nothing
        // here: a change of its lines restates it.
        if (!kind.head.payable.isEmpty() && !docUnstatedTotalRefusal(kind, number, QStringLiteral("审核"), false).isEmpty())
            throw ApprovalRefusal(quoted(kind, number) + QStringLiteral("的合计与商品明细不符，请在待审核单据中修改其商品明细（合计随之重算）后再审核！"));
        // Read under the lock, so a posting committed while this one waited for it is seen.
        if (!request.skipBarrier)
            passBarrier(approvalBarrier(kind, number));
        if (p.notice)
            passNotice(p.notice(number), request);
        // Before the posting: a source line another document took first refuses at once.
        if (p.sourceLines)
            p.sourceLines(number, QStringLiteral("1"));
        if (p.post)
            p.post(number, request.confirmed);
        else
            writeLog(QStringLiteral("审核") + kind.docWord + number);
        // The paid the approver typed is what the clerk set now, read once the settlement stated it
        // in the lines: settled at a paid short of the goods it is their whole less the discount, so
        // a line added after 取消审核 is paid on top of it. One confirmed as the dialog showed it
        // leaves what the clerk set as it was: a paid the program brought to nothing is no clerk's.
        const bool asShown = request.read && request.confirmed && sameAmount(request.confirmed->sfje, request.read->paid)
                             && request.confirmed->jsfs == request.read->settlement;
        if (request.confirmed && !asShown)
            docKeepPaidSet(kind, number);
    });
    return result;
}

void approveOnSaving(const DocKind& kind, const QString& number)
{
    if (approveInTransaction(kind, number, {.skipBarrier = true, .answeredAll = true}) != DocResult::Done)
        throw DbError(quoted(kind, number) + QStringLiteral("审核失败！"));
}

DocOutcome approveDocument(const DocKind& kind, const QString& number, const ApprovalRequest& request)
{
    return outcomeOf(kind, number, QStringLiteral("审核"), [&] { return approveInTransaction(kind, number, request); });
}

DocOutcome unapproveDocument(const DocKind& kind, const QString& number, const ApprovalRequest& request)
{
    const DocPosting& p = kind.posting;
    if (p.post && !p.reverse)
        return {DocResult::Refused, quoted(kind, number) + QStringLiteral("不能取消审核！")};
    return outcomeOf(kind, number, QStringLiteral("取消审核"), [&] {
        DocResult result = DocResult::Done;
        runInTransaction([&] {
            lockPostings();
            const QVariant status =
                getSqlVariant(QStringLiteral("select coalesce(%1,0) from %2 where %3=?").arg(kind.status, kind.header, kind.number), {number});
            if (!status.isValid())
                throw PostingError(quoted(kind, number) + QStringLiteral("不存在！"));
            if (status.toInt() != 1) {
                result = DocResult::AlreadyDone;
                return;
            }
            passSettledYear(kind, number, QStringLiteral("取消审核"));
            // A document paid against later takes the rows of those payments with it, whatever
            // their date: refused before the confirmation, as its own date is.
            if (!kind.head.paidSince.isEmpty()) {
                passBarrier(settledMoneyRefusal(number, QStringLiteral("取消审核")));
                passBarrier(registeredPaymentRefusal(number));
            }
            if (!request.skipBarrier)
                passBarrier(p.reversalBarrier ? p.reversalBarrier(number) : checkPdForUnCheck(number));
            if (p.reversalRefusal)
                passBarrier(p.reversalRefusal(number));
            if (p.confirmReversal)
                passNotice({reversalQuestion(number), true}, request);
            // What was paid against it since goes with the approval.
            const QString reset = kind.head.paidSince.isEmpty() ? QString() : QStringLiteral(", %1=0").arg(kind.head.paidSince);
            if (execSql(QStringLiteral("update %1 set %2=0, %3='', %4=''%5 where %6=? and %2=1")
                            .arg(kind.header, kind.status, kind.checker, kind.checkDate, reset, kind.number),
                        {number})
                != 1) {
                result = DocResult::AlreadyDone;
                return;
            }
            if (p.reversalNotice)
                passNotice(p.reversalNotice(number), request);
            if (p.reverse)
                p.reverse(number);
            else
                writeLog(QStringLiteral("取消审核") + kind.docWord + number);
            // A till's ticket or return an earlier version stored goes pending with its lines
            // stating what changed hands, so a line change weighs its paid against that.
            stateStoredTill(kind, number);
            if (p.sourceLines)
                p.sourceLines(number, QStringLiteral("0"));
        });
        return result;
    });
}

DocOutcome answering(const std::function<DocOutcome(const ApprovalRequest&)>& step, ApprovalRequest request,
                     const std::function<bool(const QString&)>& ask)
{
    for (;;) {
        const DocOutcome o = step(request);
        if (o.result != DocResult::Question)
            return o;
        // A question asked again (the same text) was not answered by the last yes: stop there.
        if (request.answered.contains(o.message) || !ask)
            return {DocResult::Cancelled, {}};
        // Every question here goes ahead despite a notice (negative stock, a shortfall written
        // off, lines without batch): Enter answers 否.
        if (const Prompt::NoFirst asking; !ask(o.message))
            return {DocResult::Cancelled, {}};
        request.answered << o.message;
    }
}

ApproveAllOutcome approveAllDocuments(const DocKind& kind, const QStringList& numbers, const std::function<bool(const QString&)>& ask)
{
    ApproveAllOutcome out;
    for (const QString& n : numbers) {
        const DocOutcome o = answering([&](const ApprovalRequest& r) { return approveDocument(kind, n, r); }, {}, ask);
        switch (o.result) {
        case DocResult::Done:
            ++out.approved;
            break;
        case DocResult::AlreadyDone:
            break;
        case DocResult::Cancelled:
            out.messages.append({quoted(kind, n) + QStringLiteral("未审核。"), false});
            break;
        case DocResult::Refused:
        case DocResult::Question:
            out.messages.append({o.message, false});
            break;
        case DocResult::Failed:
            out.messages.append({o.message, true});
            break;
        }
    }
    return out;
}
