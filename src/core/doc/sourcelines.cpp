/*
 * Moves open lines of a source document into another document and keeps track of which are taken.
 * sourceListSql finds approved sources with open lines, openLinesSql shows those lines, and
 * copySourceLines puts them into the entry in place of the operator's lines there. Copying leaves
 * the source's flag alone, so two entries may hold the same line; the flag is set when
 * takeSourceLines or the hook runs, and the second document is then refused. Releasing clears it
 * again.
 */
#include "core/doc/sourcelines.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/statementcache.h"
#include "core/doc/approval.h"
#include "core/doc/dockind.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "core/doc/stationlines.h"

namespace {

// The source's number prefix picks the take, whatever its case: a number starting with xd finds
// the take for XD. The first match wins, and a number that fits no take gives null, which
// markLines skips.
const SourceTake* takeFor(const QList<const SourceTake*>& takes, const QString& sourceNumber)
{
    for (const SourceTake* t : takes)
        if (!t->source->prefix.isEmpty() && sourceNumber.startsWith(t->source->prefix, Qt::CaseInsensitive))
            return t;
    return nullptr;
}

struct Link {
    QString number;
    qint64 key = 0;
    QString gSn;
};

// The source lines the document's lines came from, each once.
QList<Link> linksOf(const QSqlDatabase& db, const SourceTake& take, const QString& number)
{
    QSqlQuery& q = openSelectOn(db,
        QStringLiteral("select %1, %2, g_sn from %3 where %4=? and %1<>'' and %1 is not null order by id")
            .arg(take.linkNumber, take.linkKey, take.target->lines, take.target->lineColumn()),
        {number});
    QList<Link> links;
    while (q.next()) {
        const Link l{sqlText(q.value(0)), q.value(1).isNull() ? 0 : q.value(1).toLongLong(), sqlText(q.value(2))};
        // Two lines of a document from the same source line count once. Otherwise the second
        // update in markLines would find the flag already set by the first and refuse the document
        // against itself.
        if (std::none_of(links.cbegin(), links.cend(), [&](const Link& o) { return o.number == l.number && o.key == l.key; }))
            links.append(l);
    }
    q.finish();
    return links;
}

void markLines(QSqlDatabase db, const QList<const SourceTake*>& takes, const QString& number, bool taking)
{
    if (takes.isEmpty())
        return;
    // The link columns are read through the first take only, so takes passed together must share
    // target, linkNumber and linkKey.
    for (const Link& l : linksOf(db, *takes.first(), number)) {
        const SourceTake* t = takeFor(takes, l.number);
        if (!t)
            continue;
        const SourceKind& src = *t->source;
        // The old flag value is part of the where clause, so test and change are one statement: of
        // two documents taking the same line, one updates a row and the other none. Releasing goes
        // from 1 back to 0, and finding nothing to release is no error.
        const int taken = execSqlOn(db, QStringLiteral("update %1 set %2=? where %3=? and %4=? and %2=?").arg(src.lines, t->taken, src.number, src.key),
            {taking ? 1 : 0, l.number, l.key, taking ? 0 : 1});
        if (!taking || taken > 0)
            continue;
        // No row updated means the line is taken or gone. A source line that no longer exists
        // holds nothing back; only one still there leads to the refusal.
        QSqlQuery& q = openSelectOn(db, QStringLiteral("select 1 from %1 where %2=? and %3=?").arg(src.lines, src.number, src.key), {l.number, l.key});
        const bool exists = q.next();
        q.finish();
        if (!exists)
            continue;
        QSqlQuery& n = openSelectOn(db, QStringLiteral("select g_name from jxc_goods where g_sn=?"), {l.gSn});
        const QString name = n.next() ? sqlText(n.value(0)) : QString();
        n.finish();
        // Lines marked earlier in the loop are undone only by the caller's transaction, which must
        // roll back on this exception.
        throw ApprovalRefusal(src.docWord + QStringLiteral("“") + l.number + QStringLiteral("”中的商品“") + name + QStringLiteral("”（编号：")
                              + l.gSn + QStringLiteral("）已被其他单据取用，") + t->target->docWord + QStringLiteral("“") + number
                              + QStringLiteral("”不能审核！"));
    }
}

}  // namespace

QString sourceListSql(const SourceTake& take, const QString& ckSn, const QString& key, QVariantList* params)
{
    const SourceKind& k = *take.source;
    params->clear();
    // A handler named in the header needs no staff row; a coded one is listed with its staff.
    const bool named = !k.handlerName.isEmpty();
    QString fields = QStringLiteral("a.%1,b.%2,a.%3,c.ck_name,a.%4,a.%5,a.%6,%7,a.%8,a.%9")
                         .arg(k.number, k.partnerName, k.date, k.amount, k.checker, k.checkDate,
                              named ? QStringLiteral("a.") + k.handlerName : QStringLiteral("d.u_name"), k.operatorName, k.note);
    if (!k.listColumns.isEmpty()) {
        QStringList own;
        for (const GridColumn& c : k.listColumns)
            own << c.field;
        fields = own.join(QLatin1Char(','));
    }
    // The subselect e lists a source once, however many of its lines are open; status 1 keeps the
    // approved ones. Inserted fragments have their own %1 filled beforehand, because the second
    // arg call would otherwise fill that instead of %10.
    QString sql = QStringLiteral("select %1 from %2 a,%3 b,jxc_ckxx c%4,(select distinct %5 from %6 where %7=0) e "
                                 "where a.%8=c.ck_sn%9 and a.%10=b.%10 and a.%5=e.%5 and a.%11=1")
                      .arg(fields, k.header, k.partnerTable, named ? QString() : QStringLiteral(",jxc_user d"), k.number, k.lines, take.taken,
                           k.warehouse, named ? QString() : QStringLiteral(" and a.%1=d.u_sn").arg(k.handler))
                      .arg(k.partnerKey, k.status);
    if (ckSn != QLatin1String("-1")) {
        sql += QStringLiteral(" and a.%1=?").arg(k.warehouse);
        *params << ckSn;
    }
    const QString typed = filterStr(key.trimmed());
    if (!typed.isEmpty()) {
        const QString pattern = likeContains(typed.toUpper());
        sql += QStringLiteral(" and upper(a.%1) like ? escape '\\' and (upper(b.%2) like ? escape '\\' or "
                              "upper(b.%3) like ? escape '\\' or upper(b.%4) like ? escape '\\')")
                   .arg(k.number, k.partnerName, k.partnerMnemonic, k.partnerKey);
        *params << pattern << pattern << pattern << pattern;
    }
    return sql + QStringLiteral(" order by a.id desc");
}

// The join with jxc_goods leaves out lines whose goods have no row there.
QString openLinesSql(const SourceTake& take, const QString& source, QVariantList* params)
{
    const SourceKind& k = *take.source;
    QStringList fields;
    for (const GridColumn& c : k.lineColumns)
        fields << c.field;
    *params = {source};
    return QStringLiteral("select %1 from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.%3=? and a.%4=0 order by a.id")
        .arg(fields.join(QLatin1Char(',')), k.lines, k.number, take.taken);
}

SourceTaken copySourceLines(const SourceTake& take, const QString& source, const QString& shown, const QString& date)
{
    const SourceKind& k = *take.source;
    const DocKind& target = *take.target;
    SourceTaken h;
    h.source = source;
    const bool named = !k.handlerName.isEmpty();
    // Left joins keep the head when its partner, warehouse or staff row is gone; the name then
    // comes back empty. A source without a settlement column gives 1.
    QSqlQuery& q = openSelect(QStringLiteral("select a.%1,b.%2,c.ck_name,%3,a.%4,%5 from %6 a "
                                             "left join %7 b on a.%1=b.%1 left join jxc_ckxx c on a.%8=c.ck_sn%9 where a.%10=?")
                                  .arg(k.partnerKey, k.partnerName, named ? QStringLiteral("a.") + k.handlerName : QStringLiteral("d.u_name"),
                                       k.note, k.settlement.isEmpty() ? QStringLiteral("1") : QStringLiteral("a.") + k.settlement, k.header,
                                       k.partnerTable, k.warehouse,
                                       named ? QString() : QStringLiteral(" left join jxc_user d on a.%1=d.u_sn").arg(k.handler))
                                  .arg(k.number),
                              {source});
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("单据“") + source + QStringLiteral("”已不存在！"));
    }
    h.partnerSn = sqlText(q.value(0));
    h.partnerName = sqlText(q.value(1));
    h.ckName = sqlText(q.value(2));
    h.uName = sqlText(q.value(3));
    h.note = sqlText(q.value(4));
    h.jsfs = q.value(5).isNull() ? 1 : q.value(5).toInt();
    q.finish();

    QStringList columns{target.lineColumn(), take.operatorColumn, take.linkNumber, take.linkKey};
    QStringList values{QStringLiteral("?"), QStringLiteral("?"), k.number, k.key};
    for (const SourceCopy& c : take.copy) {
        columns << c.column;
        values << (c.from == SourceCopy::Expression ? c.expression : QStringLiteral("?"));
    }
    const QString insertSql = QStringLiteral("insert into %1 (%2) select %3 from %4 where %5=0 and %6=?%7 order by id")
                                  .arg(target.lines, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), k.lines, take.taken,
                                       k.number, take.condition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(take.condition));
    // docAddLines settles the number and passes it in, so the line count and amounts in `h` are
    // known only after that call.
    auto insert = [&](const QString& number) {
        // Only the entry's own lines are replaced: the number is this operator's and station's alone by now.
        execSql(QStringLiteral("delete from %1 where %2=? and %3=? and %4").arg(target.lines, target.lineColumn(), take.operatorColumn, docStationLine()),
                {number, adminName, docStationValue()});
        // Parameters of the select list come before those of the where clause, so `source` goes
        // last; a take whose copies are all expressions binds just number, operator and source.
        QVariantList params{number, adminName};
        for (const SourceCopy& c : take.copy)
            if (c.from != SourceCopy::Expression)
                params << (c.from == SourceCopy::Number ? number : date);
        params << source;
        h.lines = execSql(insertSql, params);
        // The payable is what came over, not the whole source: lines already taken stay behind.
        const QVariant sum = getSqlVariant(
            QStringLiteral("select sum(%1) from %2 where %3=? and %4=? and %5")
                .arg(target.lineTotal, target.lines, target.lineColumn(), take.operatorColumn, docStationLine()),
            {number, adminName, docStationValue()});
        // Open lines of 100 and 30 beside a taken one of 50 give 130. The sum is null when nothing
        // came over, and 0 is used then.
        h.yfje = roundStored(sum.isNull() ? 0.0 : sum.toDouble());
        h.sfje = h.yfje;
    };
    h.number = docAddLines(target, shown, date, insert);
    return h;
}

void takeSourceLines(QSqlDatabase db, const QList<const SourceTake*>& takes, const QString& number)
{
    markLines(db, takes, number, true);
}

void releaseSourceLines(QSqlDatabase db, const QList<const SourceTake*>& takes, const QString& number)
{
    markLines(db, takes, number, false);
}

// `takes` is called on each run and not when the hook is made, so the settings and kinds it refers
// to are looked up late. Flag "1" marks the lines; any other value releases them.
std::function<void(const QString&, const QString&)> sourceLinesHook(std::function<QList<const SourceTake*>()> takes)
{
    return [takes = std::move(takes)](const QString& number, const QString& flag) {
        markLines(dm()->ADOConn(), takes(), number, flag == QLatin1String("1"));
    };
}
