#include "core/doc/pendingpaid.h"

#include <QSqlQuery>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/rounding.h"
#include "core/values.h"

namespace {

// Cents as the clerk sees them, halves away from zero: from the stored six decimals, so 19.575
// shows as 19.58 although its double lies just below.
qint64 cents(double amount)
{
    const qint64 micro = std::llround(amount * 1e6);
    return (micro + (micro < 0 ? -5000 : 5000)) / 10000;
}

}  // namespace

double paidAfterLineChange(double oldTotal, double paid, double newTotal)
{
    // A debt never turns into cash by a line change: cash follows the total only where the clerk
    // took or paid the whole. The comparison is the clerk's, in cents: a whole of 107.65652 shown
    // and paid as 107.66 was paid whole.
    if (cents(paid) == 0)
        return 0;
    if (cents(paid) == cents(oldTotal))
        return newTotal;
    return newTotal >= 0 ? std::min(paid, newTotal) : std::max(paid, newTotal);
}

void docFollowLines(const DocKind& kind, const QString& number)
{
    runInTransaction([&] {
        docEnsurePending(kind, number);
        const DocColumns& c = kind.head;
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), coalesce(%2,0), "
                                                 "(select sum(%3) from %4 where g_sn<>? and %5=?), (select sum(%3) from %4 where %5=?) "
                                                 "from %6 where %7=? and %8=0")
                                      .arg(c.payable, c.paid, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header, kind.number,
                                           kind.status),
                                  {kDifferenceGoods, number, number, number});
        if (!q.next()) {
            q.finish();
            return;
        }
        const double payable = num(q.value(0)), paid = num(q.value(1)), goods = num(q.value(2)), all = num(q.value(3));
        q.finish();
        // The whole was the goods the header stated with the difference line beside them, which no
        // change of a goods line touches.
        const double wasDue = payable + (all - goods);
        execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=? and %5=0").arg(kind.header, c.payable, c.paid, kind.number, kind.status),
                {roundStored(goods), roundStored(paidAfterLineChange(wasDue, paid, all)), number});
    });
}
