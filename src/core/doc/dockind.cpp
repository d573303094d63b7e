#include "core/doc/dockind.h"
#include "core/db/figures.h"
#include "core/doc/tradecolumns.h"

#include "core/doc/dockinds.h"
#include "core/doc/pendingpaid.h"
#include "core/doc/wholedocs.h"
#include "core/doc/sourcelines.h"
#include "core/doc/stationlines.h"

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/ledger/kcjs.h"
#include "core/ledger/settledyear.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/station.h"

#include <QDate>

namespace {

// A text as a bound value: a null QString would reach SQL as NULL.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

const DocKind* kindByPrefixIn(const QList<const DocKind*>& kinds, const QString& prefix)
{
    for (const DocKind* k : kinds)
        if (k->prefix == prefix)
            return k;
    return nullptr;
}

bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

bool hasHeader(const DocKind& k, const QString& number)
{
    return hasRow(QStringLiteral("select 1 from ") + k.header + QStringLiteral(" where ") + k.number + QStringLiteral("=? limit 1"),
                  {number});
}

// The writer's own lines among the operator's: this station's, not those another program keeps
// under the number. Its values (k.ownValues, then the station) follow the statement's others.
QString ownCondition(const DocKind& k)
{
    return k.ownLines.isEmpty() ? docStationLine() : QLatin1Char('(') + k.ownLines + QStringLiteral(") and ") + docStationLine();
}

QVariantList ownBindings(const DocKind& k) { return k.ownValues + QVariantList{stationMark()}; }

QString andOwnLines(const DocKind& k) { return QStringLiteral(" and (") + ownCondition(k) + QLatin1Char(')'); }

QVariantList withOwn(const DocKind& k, QVariantList params) { return params + ownBindings(k); }

// The operator's own lines under the number, of this writer and station.
bool hasOwnLines(const DocKind& k, const QString& number)
{
    return hasRow(QStringLiteral("select 1 from ") + k.lines + QStringLiteral(" where ") + k.lineColumn() + QStringLiteral("=? and a_name=?")
                      + andOwnLines(k) + QStringLiteral(" limit 1"),
                  withOwn(k, {number, s(adminName)}));
}

// One of the operator's own entry lines: under a number no saved header holds, whoever saved it.
// Binds adminName, then the own lines' values, so it ends a statement's conditions.
QString entryLineWhere(const DocKind& k)
{
    return QStringLiteral("a_name=? and not exists (select 1 from %1 h where h.%2=%3.%4)").arg(k.header, k.number, k.lines, k.lineColumn())
           + andOwnLines(k);
}

QVariantList entryLineValues(const DocKind& k, QVariantList params)
{
    params << s(adminName);
    return withOwn(k, params);
}

// Lines under the number that are not the writer's: another operator's, another station's, or
// another program's.
bool hasForeignLines(const DocKind& k, const QString& number)
{
    return hasRow(QStringLiteral("select 1 from ") + k.lines + QStringLiteral(" where ") + k.lineColumn()
                      + QStringLiteral("=? and (a_name<>? or not (") + ownCondition(k) + QStringLiteral(")) limit 1"),
                  withOwn(k, {number, s(adminName)}));
}

void moveOwnLines(const DocKind& k, const QString& from, const QString& to)
{
    execSql(QStringLiteral("update ") + k.lines + QStringLiteral(" set ") + k.lineColumn() + QStringLiteral("=? where ")
                + k.lineColumn() + QStringLiteral("=? and a_name=?") + andOwnLines(k),
            withOwn(k, {to, from, s(adminName)}));
}

// "yymmdd" of a "yyyy-MM-dd" date, as numbers carry it.
QString dayOf(const QString& date) { return date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2); }

// The next number of the date that neither a saved document nor anybody's lines carry.
QString nextFreeNumber(const DocKind& k, const QString& date)
{
    const QString byLines = getNewDjhByDate(k.lines, k.lineColumn(), k.prefix, date);
    const QString byHeaders = getNewDjhByDate(k.header, k.number, k.prefix, date);
    return qMax(byLines, byHeaders);
}

// The kit's numbering of a document written under the number lock: `current` is kept while free;
// lines under a number that has a saved header belong to that document and are never carried off.
DjhTarget numberTarget(const DocKind& k, const QString& date, const QString& current)
{
    return {k.header, k.number, k.prefix, date, k.lines, k.lineColumn(), hasHeader(k, current) ? QString() : current, ownCondition(k),
            ownBindings(k)};
}

// "yyyy-MM-dd" of the day a number carries, for the lock of its drawing; empty when it carries none.
QString dateOfNumber(const DocKind& k, const QString& number)
{
    if (number.size() != 13 || !number.startsWith(k.prefix))
        return {};
    const QDate d = QDate::fromString(QStringLiteral("20") + number.mid(2, 6), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Takes the number lock of the date and, where the shown number is of another day, of that day too:
// a save of the shown number elsewhere then waits for this transaction, whatever its date. Two
// days are locked in one order everywhere, so two writers never wait on each other.
void lockNumbers(const DocKind& k, const QString& date, const QString& shown)
{
    QStringList days{date.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : date};
    if (const QString day = dateOfNumber(k, shown); !day.isEmpty() && !days.contains(day))
        days << day;
    days.sort();
    for (const QString& day : days)
        lockDjhDrawing(k.prefix, day);
}

// The number an entry line is under, with the number lock of its day: saving takes the same lock,
// so a save of that number waits for the caller's write, or the write sees the header it left.
QString lockLineNumber(const DocKind& k, qint64 id)
{
    const auto numberNow = [&] {
        return sqlText(getSqlVariant(QStringLiteral("select ") + k.lineColumn() + QStringLiteral(" from ") + k.lines + QStringLiteral(" where id=?"),
                                     {id}));
    };
    QString number = numberNow();
    // A save that moved the line to a number of its own while this waited: that number's lock too.
    for (QStringList locked; !locked.contains(number);) {
        locked << number;
        if (const QString date = dateOfNumber(k, number); !date.isEmpty())
            lockDjhDrawing(k.prefix, date);
        number = numberNow();
    }
    return number;
}

// The header just written states what its lines come to, as every window and list shows it: one
// written from a figure its window never filled (a footer left at 0.00) would book the goods at it.
void refuseUnstatedTotal(const DocKind& k, const QString& number)
{
    if (const QString refused = docUnstatedTotalRefusal(k, number, QStringLiteral("保存")); !refused.isEmpty())
        throw DbError(refused);
}

// A number whose header exists holds that document's lines: the writer's entry under it was
// saved, by this window or by another of the same operator and station.
void refuseSavedNumber(const DocKind& k, const QString& shown)
{
    if (shown.isEmpty() || !hasHeader(k, shown))
        return;
    if (hasOwnLines(k, shown)
        || hasRow(QStringLiteral("select 1 from ") + k.header + QStringLiteral(" where ") + k.number + QStringLiteral("=? and a_name=? limit 1"),
                  {shown, s(adminName)}))
        throw DbError(QStringLiteral("单据“") + shown + QStringLiteral("”已经保存，不能重复保存！"));
}

}  // namespace

QString DocKind::partnerTable() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("jxc_ghsxx");
    case DocPartner::Customer: return QStringLiteral("jxc_khxx");
    case DocPartner::None: break;
    }
    return {};
}

DocColumns tradeColumns(const QString& prefix, const QString& date, const QString& partner, const QString& source, bool freight)
{
    const auto c = [&](const char* column) { return prefix + QLatin1Char('_') + QLatin1String(column); };
    DocColumns h{.date = date, .partner = partner, .payable = c("yfje"), .paid = c("sfje"), .settlement = c("jsfs"), .account = c("kmmc"),
                 .paidSince = c("hkje"), .note = c("note"), .source = source, .invoiceNo = c("fpno"), .invoiceAmount = c("fpje"),
                 .paidSet = c("sfsd"), .paidWhole = c("sfqe")};
    if (freight) {
        h.freight = c("yf");
        h.packing = c("bzf");
        h.whoPays = c("yffs");
    }
    return h;
}

QString DocKind::partnerKey() const { return head.partner; }

QString DocKind::partnerName() const
{
    QString name = head.partner;
    return name.replace(QStringLiteral("_sn"), QStringLiteral("_name"));
}

QString DocKind::partnerWord() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("供货商");
    case DocPartner::Customer: return QStringLiteral("客户");
    case DocPartner::None: break;
    }
    return {};
}

QString DocKind::printTemplate(bool showCost) const
{
    if (print.setting && !print.setting->isEmpty())
        return *print.setting;
    return showCost || print.costless.isEmpty() ? print.base : print.costless;
}

QString DocKind::allPartners() const { return partner == DocPartner::None ? QString() : QStringLiteral("全部") + partnerWord(); }

QString DocKind::currentPartner() const { return partner == DocPartner::None ? QString() : QStringLiteral("当前") + partnerWord(); }

DocShape DocKind::shape() const
{
    // A column the kind lacks reads as the constant the postings expect of it.
    const auto col = [](const QString& c, const char* none) { return c.isEmpty() ? QString::fromLatin1(none) : QStringLiteral("a.") + c; };
    return DocShape{docWord, header, number, partnerTable(), partnerKey(), partnerName(), partnerWord(),
                    {col(head.date, "''"), col(head.payable, "0"), col(head.paid, "0"), col(head.settlement, "1"),
                     col(head.account, "''"), col(head.invoiceAmount, "0"), col(head.invoiceNo, "''"), col(head.freight, "0"),
                     col(head.packing, "0"), col(head.whoPays, "''"), col(head.note, "''"), col(head.source, "''")}};
}

namespace {

QList<const DocKind*>& registeredKinds()
{
    static QList<const DocKind*> kinds;
    return kinds;
}

}  // namespace

void registerDocKind(const DocKind& kind)
{
    QList<const DocKind*>& kinds = registeredKinds();
    for (const DocKind* k : kinds)
        if (k->prefix == kind.prefix)
            return;
    kinds.append(&kind);
}

QList<const DocKind*> docKinds()
{
    QList<const DocKind*> all{&cgjhKind(), &cgthKind(), &spxsKind(), &xsthKind(), &transferKind(), &stocktakeKind(), &lossKind(), &overflowKind(),
                              &cgplanKind(), &cgdKind()};
    for (const DocKind* k : registeredKinds())
        if (!kindByPrefixIn(all, k->prefix))
            all.append(k);
    return all;
}

const DocKind* kindByPrefix(const QString& prefix)
{
    return kindByPrefixIn(docKinds(), prefix);
}

const DocKind* kindOfNumber(const QString& number)
{
    const DocKind* kind = kindByPrefix(number.left(2).toUpper());
    if (!kind)
        return nullptr;
    if (hasHeader(*kind, number)
        || hasRow(QStringLiteral("select 1 from ") + kind->lines + QStringLiteral(" where ") + kind->lineColumn()
                      + QStringLiteral("=? limit 1"),
                  {number}))
        return kind;
    return nullptr;
}

QString docStationLine(const QString& alias) { return stationRowsCondition(alias); }

QVariant docStationValue() { return stationMark(); }

void docGiveEntryLinesTheirStation(const DocKind& kind)
{
    const QString l = kind.lines, n = kind.lineColumn();
    const QString stated = QStringLiteral("from %1 s where s.%2=%1.%2 and coalesce(s.a_station,0)<>0").arg(l, n);
    execSql(QStringLiteral("update %1 set a_station=(select o.a_station from %1 o where o.id=(select min(s.id) %2)) where "
                           "coalesce(a_station,0)=0 and substr(%3,1,2)=? and not exists (select 1 from %4 h where h.%5=%1.%3) and "
                           "exists (select 1 %2)")
                .arg(l, stated, n, kind.header, kind.number),
            {kind.prefix});
}

QString docOpeningNumber(const DocKind& kind)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString stem = kind.prefix + dayOf(today);
    // The station's own unsaved entry of today comes back, wherever other saves have gone since.
    // The day's numbers are walked down one index step each, the highest first, so the cost follows
    // the day's documents, never their lines.
    const QString first = stem + QStringLiteral("00000");
    const QString own = getSqlValue(
        QStringLiteral("with recursive n(djh) as (select max(%1) from %2 where %1>=? and %1<=? union all select (select max(x.%1) from %2 x "
                       "where x.%1>=? and x.%1<n.djh) from n where n.djh is not null) select n.djh from n where n.djh is not null and "
                       "not exists (select 1 from %3 h where h.%4=n.djh) and exists (select 1 from %2 where %2.%1=n.djh and a_name=?")
                .arg(kind.lineColumn(), kind.lines, kind.header, kind.number)
            + andOwnLines(kind) + QStringLiteral(") limit 1"),
        withOwn(kind, {first, QString(stem + QStringLiteral("99999")), first, s(adminName)}));
    if (own.size() == 13)
        return own;
    const QString next = getNewDjh(kind.header, kind.number, kind.prefix);
    // A number another station or operator typed lines under is theirs: open past it.
    return hasForeignLines(kind, next) ? nextFreeNumber(kind, today) : next;
}

QString docNextFreeNumber(const DocKind& kind, const QString& date) { return nextFreeNumber(kind, date); }

QString docAddLines(const DocKind& kind, const QString& shown, const QString& date,
                    const std::function<void(const QString& number)>& insert)
{
    QString number;
    runInTransaction([&] {
        // Saving takes the same lock, so no document is saved between the test and the insert.
        lockDjhDrawing(kind.prefix, date);
        number = shown;
        const bool ofDate = shown.size() == 13 && shown.startsWith(kind.prefix) && shown.mid(2, 6) == dayOf(date);
        if (!ofDate || hasHeader(kind, shown) || hasForeignLines(kind, shown)) {
            number = nextFreeNumber(kind, date);
            // Lines the operator typed before go along, so the entry stays one document; lines of a
            // saved document stay in it.
            if (!shown.isEmpty() && !hasHeader(kind, shown))
                moveOwnLines(kind, shown, number);
        }
        insert(number);
        // Every line of an entry is written here, so here each takes the station that typed it.
        execSql(QStringLiteral("update ") + kind.lines + QStringLiteral(" set a_station=? where ") + kind.lineColumn()
                    + QStringLiteral("=? and a_name=? and coalesce(a_station,0)=0")
                    + (kind.ownLines.isEmpty() ? QString() : QStringLiteral(" and (") + kind.ownLines + QLatin1Char(')')),
                QVariantList{stationMark(), number, s(adminName)} + kind.ownValues);
    });
    return number;
}

QString docAddOrAppendLines(const DocKind& kind, const QString& shown, const QString& date, bool pending,
                            const std::function<void(const QString& number)>& insert,
                            const std::function<void(const QString& number)>& pendingTotals)
{
    if (!pending)
        return docAddLines(kind, shown, date, insert);
    runInTransaction([&] {
        docEnsurePending(kind, shown);
        insert(shown);
        if (pendingTotals)
            pendingTotals(shown);
    });
    return shown;
}

bool docHasGoodsLine(const DocKind& kind, const QString& number, bool entry, bool ownOnly)
{
    QString sql = QStringLiteral("select 1 from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=?");
    QVariantList params{number};
    if (kind.shownTotal.isEmpty()) {
        sql += QStringLiteral(" and g_sn<>?");
        params << kDifferenceGoods;
    }
    if (entry) {
        sql += QStringLiteral(" and a_name=?") + andOwnLines(kind);
        params = withOwn(kind, params << s(adminName));
    } else if (ownOnly && !kind.ownLines.isEmpty()) {
        sql += QStringLiteral(" and (") + kind.ownLines + QLatin1Char(')');
        params += kind.ownValues;
    }
    return hasRow(sql + QStringLiteral(" limit 1"), params);
}

int docEntryLineCount(const DocKind& kind, const QString& number)
{
    return getSqlValue(QStringLiteral("select count(*) from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn()
                           + QStringLiteral("=? and a_name=?") + andOwnLines(kind),
                       withOwn(kind, {number, s(adminName)}))
        .toInt();
}

double docEntryTotal(const DocKind& kind, const QString& number)
{
    const QVariant v = getSqlVariant(QStringLiteral("select sum(") + kind.lineTotal + QStringLiteral(") from ") + kind.lines
                                         + QStringLiteral(" where g_sn<>? and ") + kind.lineColumn()
                                         + QStringLiteral("=? and a_name=?") + andOwnLines(kind),
                                     withOwn(kind, {kDifferenceGoods, number, s(adminName)}));
    return v.isNull() ? 0.0 : v.toDouble();
}

EntryFigures docEntryFigures(const DocKind& kind, const QString& number)
{
    // Counted and summed in one statement, so the two figures are of one moment.
    QVariantList params;
    QString total = kind.shownTotal, all = kind.shownTotal;
    if (total.isEmpty()) {
        total = QStringLiteral("case when g_sn<>? then ") + kind.lineTotal + QStringLiteral(" end");
        all = kind.lineTotal;
        params << kDifferenceGoods;
    }
    params << number << s(adminName);
    QSqlQuery& q = openSelect(QStringLiteral("select count(*), sum(") + total + QStringLiteral("), sum(") + all + QStringLiteral(") from ")
                                  + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=? and a_name=?")
                                  + andOwnLines(kind),
                              withOwn(kind, params));
    EntryFigures f;
    if (q.next()) {
        f.lines = q.value(0).toInt();
        f.total = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
        f.all = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
    }
    q.finish();
    return f;
}

QString docUnstatedTotalRefusal(const DocKind& k, const QString& number, const QString& action, bool ownOnly)
{
    const QString column = k.totalColumn();
    if (column.isEmpty())
        return {};
    double stated = getSqlVariant(QStringLiteral("select coalesce(") + column + QStringLiteral(",0) from ") + k.header + QStringLiteral(" where ")
                                      + k.number + QStringLiteral("=?"),
                                  {number})
                        .toDouble();
    if (k.negated)
        stated = -stated;
    const LinesTotal lines = docLinesTotal(k, number, ownOnly);
    if (qAbs(stated - lines.goods) > 0.0005 && qAbs(stated - lines.all) > 0.0005)
        return QStringLiteral("单据合计与商品明细不符，请刷新后再") + action + QStringLiteral("！");
    return {};
}

LinesTotal docLinesTotal(const DocKind& kind, const QString& number, bool ownOnly)
{
    QVariantList params;
    QString goods = kind.shownTotal, all = kind.shownTotal;
    if (goods.isEmpty()) {
        goods = QStringLiteral("case when g_sn<>? then ") + kind.lineTotal + QStringLiteral(" end");
        all = kind.lineTotal;
        params << kDifferenceGoods;
    }
    params << number;
    // Another program's lines under the number (the till's) are no part of the document.
    const bool own = ownOnly && !kind.ownLines.isEmpty();
    QSqlQuery& q = openSelect(QStringLiteral("select sum(") + goods + QStringLiteral("), sum(") + all + QStringLiteral(") from ") + kind.lines
                                  + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=?")
                                  + (own ? QStringLiteral(" and (") + kind.ownLines + QLatin1Char(')') : QString()),
                              own ? params + kind.ownValues : params);
    LinesTotal t;
    if (q.next()) {
        t.goods = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
        t.all = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
    }
    q.finish();
    return t;
}

QString docRenumberEntry(const DocKind& kind, const QString& number, const QString& newDate)
{
    QString next;
    runInTransaction([&] {
        lockNumbers(kind, newDate, number);
        // Numbers come from the saved documents, so going back to a day gives its number back; one
        // that somebody's unsaved lines hold is passed over.
        next = getNewDjhByDate(kind.header, kind.number, kind.prefix, newDate);
        if (next != number
            && hasRow(QStringLiteral("select 1 from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn()
                          + QStringLiteral("=? limit 1"),
                      {next}))
            next = nextFreeNumber(kind, newDate);
        if (next != number && !hasHeader(kind, number))
            moveOwnLines(kind, number, next);
    });
    return next;
}

void docDeleteEntryLine(const DocKind& kind, qint64 id)
{
    runInTransaction([&] {
        const QString number = lockLineNumber(kind, id);
        // The row is found by id; a line with no number yet compares as ''.
        execSql(QStringLiteral("delete from ") + kind.lines + QStringLiteral(" where id=? and coalesce(") + kind.lineColumn()
                    + QStringLiteral(",'')=? and ") + entryLineWhere(kind),
                entryLineValues(kind, {id, number}));
        // A difference line left alone would state a discount on nothing.
        if (!number.isEmpty() && !docHasGoodsLine(kind, number, true))
            execSql(QStringLiteral("delete from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=? and ")
                        + entryLineWhere(kind),
                    entryLineValues(kind, {number}));
    });
}

void docDropEntryLines(const DocKind& kind, const QString& number, const QString& condition, const QVariantList& values)
{
    runInTransaction([&] {
        // A save of the number waits for the drop, or the drop finds the header the save left and
        // leaves the saved document's lines alone: a save never ends with a header and no lines.
        if (const QString date = dateOfNumber(kind, number); !date.isEmpty())
            lockDjhDrawing(kind.prefix, date);
        execSql(QStringLiteral("delete from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=? and ")
                    + (condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QStringLiteral(") and ")) + entryLineWhere(kind),
                entryLineValues(kind, QVariantList{number} + values));
    });
}

void docDiscardEntry(const DocKind& kind, const QString& number) { docDropEntryLines(kind, number, {}, {}); }

QString docSaveQuestion(const DocKind& kind)
{
    if (isTrue(csShdj))
        return kind.approvedHint.isEmpty() ? QStringLiteral("单据保存后将直接审核，是否确认保存？")
                                           : QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n") + kind.approvedHint;
    return kind.pendingHint;
}

QString docSave(const DocKind& kind, const QString& shown, const QString& date, const EntryFigures& seen,
                const std::function<void(const QString& number)>& writeHeader, const std::function<void(const QString& number)>& approve)
{
    QString saved;
    // The tests and the move to a fresh number run under the number lock, in the save's one
    // transaction: another station's save of the number cannot come between them.
    runInTransaction([&] {
        lockNumbers(kind, date, shown);
        // Lines under a number this operator saved already belong to that document; saving them
        // again would take them away from it.
        refuseSavedNumber(kind, shown);
        QString current = shown;
        // Another operator's or station's unsaved lines under the number would become part of this
        // document: the operator's own lines move to a number of their own first.
        if (hasForeignLines(kind, shown)) {
            current = nextFreeNumber(kind, date);
            moveOwnLines(kind, shown, current);
        }
        saved = saveWithNewDjh(numberTarget(kind, date, current), [&](const QString& djh) {
            // Read without the posting lock, which a save that does not approve has no need of: an
            // approval checks again under it.
            if (const RuleCheck c = checkSettledYear(date, QStringLiteral("保存")); !c.passes())
                throw DbError(c.text);
            const EntryFigures now = docEntryFigures(kind, djh);
            const int lines = now.lines;
            if (lines == 0 || !docHasGoodsLine(kind, djh, true))
                throw DbError(QStringLiteral("单据中没有业务发生，不能保存！"));
            // A line another program of the station put under the number, or changed, since the
            // window showed its lines would be saved unseen, and the header the window computed
            // would not be these lines.
            if (lines != seen.lines || qAbs(now.total - seen.total) > 0.0005)
                throw DbError(QStringLiteral("单据内容已被修改，请刷新后再保存！"));
            writeHeader(djh);
            refuseUnstatedTotal(kind, djh);
            docKeepPaidSet(kind, djh);
            if (approve)
                approve(djh);
            else
                writeLog(QStringLiteral("增加未审核") + (kind.logWord.isEmpty() ? kind.docWord : kind.logWord) + djh + QStringLiteral("，共") + QString::number(lines)
                         + QStringLiteral("种商品"));
        });
    });
    return saved;
}

QString docWriteWhole(const DocKind& kind, const QString& shown, const QString& date,
                      const std::function<void(const QString& number)>& write)
{
    QString saved;
    runInTransaction([&] {
        lockNumbers(kind, date, shown);
        refuseSavedNumber(kind, shown);
        saved = saveWithNewDjh(numberTarget(kind, date, shown), write);
    });
    return saved;
}

QString docPendingFilter(const DocKind& kind, const QString& partnerText, const QString& keyText, QVariantList* params)
{
    QString partner = filterStr(partnerText.trimmed());
    if (!partner.isEmpty() && (partner == kind.allPartners() || partner == kind.currentPartner()))
        partner.clear();
    const QString key = filterStr(keyText.trimmed());
    const DocShape sh = kind.shape();
    QString jm = sh.partnerKey;
    jm.replace(QStringLiteral("_sn"), QStringLiteral("_jm"));
    QString sql = QStringLiteral(" and a.") + kind.status + QStringLiteral("=0");
    if (const QString bound = boundWarehouseCondition(QStringLiteral("c.ck_asn"), *params); !bound.isEmpty())
        sql += QStringLiteral(" and ") + bound;
    if (!partner.isEmpty())
        sql += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("b.") + sh.partnerName, QStringLiteral("b.") + jm, QStringLiteral("b.") + sh.partnerKey},
                                      partner, *params);
    if (!key.isEmpty())
        sql += QStringLiteral(" and ")
               + containsAnyCondition({QStringLiteral("a.") + kind.number, QStringLiteral("c.ck_name"), QStringLiteral("c.ck_sn"),
                                       QStringLiteral("a.") + kind.head.note},
                                      key, *params);
    return sql;
}

namespace {

QString approvedText(const QString& number)
{
    return QStringLiteral("单据“") + number + QStringLiteral("”已经审核，不能再修改！");
}

}  // namespace

namespace {

// Why a line write changed nothing: the line went, or its number is a saved document's now.
QString lineWriteRefusal(const DocKind& k, qint64 id, const QString& pendingNumber)
{
    const QVariant number = getSqlVariant(QStringLiteral("select ") + k.lineColumn() + QStringLiteral(" from ") + k.lines
                                              + QStringLiteral(" where id=?"),
                                          {id});
    const QString n = number.isValid() ? sqlText(number) : QString();
    if (!number.isValid() || (!pendingNumber.isEmpty() && n != pendingNumber))
        return pendingNumber.isEmpty() ? QStringLiteral("该商品已不存在，可能已被其他用户删除！")
                                       : QStringLiteral("单据“") + pendingNumber + QStringLiteral("”中的该商品已不存在，请刷新后再操作！");
    // A kind without a status (the till's handouts) is posted as it is saved.
    const QVariant status = getSqlVariant(QStringLiteral("select ") + (k.status.isEmpty() ? QStringLiteral("0") : k.status)
                                              + QStringLiteral(" from ") + k.header + QStringLiteral(" where ") + k.number
                                              + QStringLiteral("=?"),
                                          {n});
    if (status.isValid() && status.toInt() != 0)
        return approvedText(n);
    if (status.isValid())
        return QStringLiteral("单据“") + n + QStringLiteral("”已经保存，请刷新后再操作！");
    if (!pendingNumber.isEmpty())
        return QStringLiteral("单据“") + n + QStringLiteral("”已不存在，请刷新后再操作！");
    return QStringLiteral("该商品已不存在，可能已被其他用户删除！");
}

}  // namespace

void docWriteLine(const DocKind& kind, qint64 id, const QString& pendingNumber, const QString& assignments, const QVariantList& values,
                  const QString& also, const QVariantList& alsoValues)
{
    // Every line editor writes here: a figure no line can carry is refused before anything changes.
    refuseUnfitFigures(values);
    runInTransaction([&] {
        QString sql = QStringLiteral("update ") + kind.lines + QStringLiteral(" set ") + assignments + QStringLiteral(" where id=?");
        QVariantList params = values;
        params << id;
        if (!also.isEmpty()) {
            sql += QStringLiteral(" and (") + also + QLatin1Char(')');
            params += alsoValues;
        }
        if (pendingNumber.isEmpty()) {
            const QString number = lockLineNumber(kind, id);
            // The row is found by id; a line with no number yet compares as ''.
            sql += QStringLiteral(" and coalesce(") + kind.lineColumn() + QStringLiteral(",'')=? and ") + entryLineWhere(kind);
            params = entryLineValues(kind, params << number);
        } else {
            docEnsurePending(kind, pendingNumber);
            sql += QStringLiteral(" and %1=? and exists (select 1 from %2 h where h.%3=%4.%1 and coalesce(h.%5,0)=0)")
                       .arg(kind.lineColumn(), kind.header, kind.number, kind.lines, kind.status);
            params << pendingNumber;
        }
        if (execSql(sql, params) == 0)
            throw DbError(lineWriteRefusal(kind, id, pendingNumber));
    });
}

int docWriteEntryLines(const DocKind& kind, const QString& number, const QString& assignments, const QVariantList& values)
{
    refuseUnfitFigures(values);
    int changed = 0;
    runInTransaction([&] {
        if (const QString date = dateOfNumber(kind, number); !date.isEmpty())
            lockDjhDrawing(kind.prefix, date);
        changed = execSql(QStringLiteral("update ") + kind.lines + QStringLiteral(" set ") + assignments + QStringLiteral(" where ")
                              + kind.lineColumn() + QStringLiteral("=? and ") + entryLineWhere(kind),
                          entryLineValues(kind, values + QVariantList{number}));
    });
    return changed;
}

void docEnsurePending(const DocKind& kind, const QString& number)
{
    // Approvals mark a document under the posting lock: holding it until the caller's transaction
    // ends, the status read here stays true for every change that follows in it.
    if (!inTransaction())
        throw DbError(QStringLiteral("单据“") + number + QStringLiteral("”的状态只能在事务中检查！"));
    lockPostings();
    const QVariant status = getSqlVariant(QStringLiteral("select ") + kind.status + QStringLiteral(" from ") + kind.header
                                              + QStringLiteral(" where ") + kind.number + QStringLiteral("=?"),
                                          {number});
    if (!status.isValid())
        throw DbError(QStringLiteral("单据“") + number + QStringLiteral("”已不存在，请刷新后再操作！"));
    if (status.toInt() != 0)
        throw DbError(approvedText(number));
    if (kind.pendingHold)
        if (const QString held = kind.pendingHold(number); !held.isEmpty())
            throw DbError(held);
}

bool docDeletePendingLine(const DocKind& kind, qint64 id, const QString& number,
                          const std::function<void(const QString& number)>& recompute)
{
    bool gone = false;
    runInTransaction([&] {
        docEnsurePending(kind, number);
        execSql(QStringLiteral("delete from %1 where id=? and %2=? and exists (select 1 from %3 h where h.%4=%1.%2 and coalesce(h.%5,0)=0)")
                    .arg(kind.lines, kind.lineColumn(), kind.header, kind.number, kind.status),
                {id, number});
        // Every line of a saved document counts, whichever program wrote it: a till's return lines
        // keep their session's mark after posting, and a return taken back is still the till's.
        if (docHasGoodsLine(kind, number, false, false)) {
            if (recompute)
                recompute(number);
        } else {
            // The difference line goes with the goods it stated a discount on.
            execSql(QStringLiteral("delete from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=?"), {number});
            execSql(QStringLiteral("delete from ") + kind.header + QStringLiteral(" where ") + kind.number + QStringLiteral("=? and ")
                        + kind.status + QStringLiteral("=0"),
                    {number});
            gone = true;
        }
    });
    return gone;
}

void docDeletePending(const DocKind& kind, const QString& number)
{
    runInTransaction([&] {
        docEnsurePending(kind, number);
        // The lines go only with their pending header, never from under an approved one.
        if (execSql(QStringLiteral("delete from %1 where %2=? and coalesce(%3,0)=0").arg(kind.header, kind.number, kind.status), {number})
            == 0)
            throw DbError(approvedText(number));
        execSql(QStringLiteral("delete from ") + kind.lines + QStringLiteral(" where ") + kind.lineColumn() + QStringLiteral("=?"),
                {number});
    });
}

QString docRedatePending(const DocKind& kind, const QString& oldNumber, const QString& shown, const QString& date,
                         const std::function<void(const QString& oldNumber, const QString& number)>& writeHeader)
{
    auto write = [&](const QString& number) {
        docEnsurePending(kind, oldNumber);
        // Moving a document out of a settled year is allowed: it is how a pending one left there is rescued.
        refuseSettledYear(date, QStringLiteral("修改日期"));
        writeHeader(oldNumber, number);
        // The lines follow only a header that moved, still pending, to the new number.
        if (number != oldNumber)
            execSql(QStringLiteral("update %1 set %2=? where %2=? and exists (select 1 from %3 h where h.%4=? and coalesce(h.%5,0)=0)")
                        .arg(kind.lines, kind.lineColumn(), kind.header, kind.number, kind.status),
                    {number, oldNumber, number});
    };
    if (shown == oldNumber) {
        runInTransaction([&] { write(oldNumber); });
        return oldNumber;
    }
    // A new number is taken under the numbers' lock, so two workstations cannot both move to it.
    // The lines under the shown number are nobody's of this document: they never move with it,
    // and the number is free only while nobody's lines are under it.
    DjhTarget target{kind.header, kind.number, kind.prefix, date, kind.lines, kind.lineColumn(), shown, QStringLiteral("1=0")};
    return saveWithNewDjh(target, write);
}

void docMarkSourceLines(const QString& lineTable, const QString& numberColumn, const QString& keyColumn, const QString& number,
                        const QString& flag, const std::function<QString(const QString& sourceNumber)>& updateSql)
{
    struct Source {
        QString number;
        qint64 key;
    };
    QList<Source> sources;
    QSqlQuery& q = openSelect(QStringLiteral("select gl_djh2, %1 from %2 where gl_djh2<>'' and gl_djh2 is not null and %3=? order by id")
                                  .arg(keyColumn, lineTable, numberColumn),
                              {number});
    while (q.next())
        sources.append({sqlText(q.value(0)), q.value(1).isNull() ? 0 : q.value(1).toLongLong()});
    q.finish();
    const int f = flag.toInt();
    runInTransaction([&] {
        for (const Source& src : sources)
            execSql(updateSql(src.number), {f, src.number, src.key});
    });
}

