#include "core/doc/docsource.h"

#include "core/db/dcomm.h"
#include "core/rounding.h"

void markReturnSource(const ReturnSource& s, const QString& sourceNumber, const QString& returnNumber)
{
    // Only while unmarked: of two workstations returning the same document, the second saves nothing.
    if (execSql(QStringLiteral("update %1 set %2=1, %3=? where %4=? and coalesce(%2,0)=0").arg(s.table, s.flag, s.link, s.number),
                {returnNumber, sourceNumber})
            == 0
        && getSqlVariant(QStringLiteral("select 1 from %1 where %2=?").arg(s.table, s.number), {sourceNumber}).isValid())
        throw DbError(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
}

namespace {

void releaseSource(const ReturnSource& s, const QString& returnNumber)
{
    execSql(QStringLiteral("update %1 set %2=0, %3='' where %3=?").arg(s.table, s.flag, s.link), {returnNumber});
}

}  // namespace

void docNegateLineTotal(const DocKind& k, const QString& number, const QString& payableColumn, const QString& paidColumn)
{
    const QVariant sum = getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.lineTotal, k.lines, k.lineColumn()), {number});
    const double total = sum.isNull() ? 0.0 : sum.toDouble();
    execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=? and %5=0").arg(k.header, payableColumn, paidColumn, k.number, k.status),
            {roundStored(-total), roundStored(-total), number});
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
