#include "core/doc/pendingpaid.h"

#include <QSqlQuery>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/rounding.h"
#include "core/values.h"

qint64 shownCents(double amount)
{
    const qint64 micro = std::llround(amount * 1e6);
    return (micro + (micro < 0 ? -5000 : 5000)) / 10000;
}

namespace {

qint64 cents(double amount) { return shownCents(amount); }

bool wholeCents(double amount) { return std::llround(amount * 1e6) % 10000 == 0; }

// The discount a header keeps for its lines (DocColumns::discount) while settled at the amount
// paid, read from the header's own row; 0 for a kind keeping none.
QString heldDiscount(const DocKind& kind)
{
    const DocColumns& c = kind.head;
    if (c.discount.isEmpty() || c.settlement.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("(case when coalesce(%1,1)=0 then coalesce(%2,0) else 0 end)").arg(c.settlement, c.discount);
}

// A part never beyond the total, on the side the total lies.
double capped(double part, double total) { return total >= 0 ? std::min(part, total) : std::max(part, total); }

}  // namespace

double paidAfterLineChange(double oldTotal, double paid, double newTotal, std::optional<PaidSet>& set)
{
    // A debt never turns into cash by a line change: cash follows the total only where the clerk
    // took or paid the whole. Once a change caps a part, the paid equals the total and tells the
    // two apart no more: what the clerk set, kept beside it, does. The comparison is the clerk's, in
    // cents: a whole of 107.65652 shown and paid as 107.66 was paid whole.
    if (set && cents(paid) != cents(set->whole ? oldTotal : capped(set->part, oldTotal)))
        set.reset();
    if (!set) {
        if (cents(paid) == 0)
            set = PaidSet{};
        else
            set = PaidSet{paid, cents(paid) == cents(oldTotal)};
    }
    return set->whole ? newTotal : capped(set->part, newTotal);
}

void docWritePaidAfterLineChange(const DocKind& kind, const QString& number, const QString& payableColumn, const QString& paidColumn,
                                 double sign, double payable, double oldTotal, double newTotal)
{
    const DocColumns& c = kind.head;
    const bool kept = !c.paidSet.isEmpty() && !c.paidWhole.isEmpty();
    QSqlQuery& q = openSelect(kept ? QStringLiteral("select coalesce(%1,0), coalesce(%2,0), %3 from %4 where %5=? and %6=0")
                                         .arg(paidColumn, c.paidSet, c.paidWhole, kind.header, kind.number, kind.status)
                                   : QStringLiteral("select coalesce(%1,0) from %2 where %3=? and %4=0")
                                         .arg(paidColumn, kind.header, kind.number, kind.status),
                              {number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double paid = sign * num(q.value(0));
    std::optional<PaidSet> set;
    // Nothing kept (a header an earlier version wrote): read from the paid against the total, as
    // paidAfterLineChange reads a paid set again.
    if (kept && !q.value(2).isNull())
        set = PaidSet{sign * num(q.value(1)), q.value(2).toInt() == 1};
    q.finish();
    const double after = paidAfterLineChange(oldTotal, paid, newTotal, set);
    QString sql = QStringLiteral("update %1 set %2=?, %3=?").arg(kind.header, payableColumn, paidColumn);
    QVariantList params{roundStored(sign * payable), roundStored(sign * after)};
    if (kept) {
        sql += QStringLiteral(", %1=?, %2=?").arg(c.paidSet, c.paidWhole);
        params << roundStored(sign * set->part) << (set->whole ? 1 : 0);
    }
    execSql(sql + QStringLiteral(" where %1=? and %2=0").arg(kind.number, kind.status), params << number);
}

void docFollowLines(const DocKind& kind, const QString& number)
{
    runInTransaction([&] {
        docEnsurePending(kind, number);
        const DocColumns& c = kind.head;
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), "
                                                 "(select sum(%2) from %3 where g_sn<>? and %4=?), (select sum(%2) from %3 where %4=?), "
                                                 "coalesce(%8,0), %9 from %5 where %6=? and %7=0")
                                      .arg(c.payable, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header, kind.number, kind.status, c.paid,
                                           heldDiscount(kind)),
                                  {kDifferenceGoods, number, number, number});
        if (!q.next()) {
            q.finish();
            return;
        }
        // A discount the header keeps stands where a difference line would.
        const double payable = num(q.value(0)), goods = num(q.value(1)), all = num(q.value(2)) - num(q.value(4)), paid = num(q.value(3));
        q.finish();
        // The whole was the goods the header stated with the difference line beside them, which no
        // change of a goods line touches. A header in whole cents over lines that are not already
        // took in a line that brought them to the cent: that line counts once.
        const double line = all - goods;
        // The discount a save at the amount paid kept goes no further than the goods: a sale never
        // pays out, nor a receipt takes in, for a line change.
        const auto owed = [](double goods, double due) { return goods >= 0 ? std::max(0.0, due) : due; };
        // A header an earlier line change wrote holds the goods alone, which may come to whole cents
        // too: a paid that is the whole of them with the line was paid whole against that.
        const double withLine = owed(payable, payable + line);
        // A line under a cent only brought the old goods to the cent: the new goods are brought to it
        // afresh, and so were the goods an earlier change wrote (23.373 paid whole as 23.37, not as
        // the 23.38 they come to with a line of 0.005).
        const bool underACent = std::abs(line) < 0.01 - 1e-9;
        const double wasDue = cents(paid) == cents(withLine)            ? withLine
                              : underACent && cents(paid) == cents(payable) ? payable
                                                                            : owed(payable, wholeCents(payable) && !wholeCents(payable + line) ? payable : payable + line);
        const double due = underACent ? roundHalfAway(goods, 2) : owed(goods, all);
        docWritePaidAfterLineChange(kind, number, c.payable, c.paid, 1, goods, wasDue, due);
    });
}

void docKeepPaidSet(const DocKind& kind, const QString& number, PaidTaken taken)
{
    const DocColumns& c = kind.head;
    if (c.paidSet.isEmpty() || c.paidWhole.isEmpty())
        return;
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(%1,0), coalesce(%2,0), (select sum(%3) from %4 where %5=?), %8 from %6 where %7=?")
                                  .arg(c.payable, c.paid, kind.lineTotal, kind.lines, kind.lineColumn(), kind.header, kind.number, heldDiscount(kind)),
                              {number, number});
    if (!q.next()) {
        q.finish();
        return;
    }
    const double sign = kind.negated ? -1 : 1;
    const double payable = sign * num(q.value(0)), paid = sign * num(q.value(1)), all = num(q.value(2)) - num(q.value(3));
    q.finish();
    const bool whole =
        taken == PaidTaken::Whole || (cents(paid) != 0 && (cents(paid) == cents(payable) || cents(paid) == cents(all)));
    execSql(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(kind.header, c.paidSet, c.paidWhole, kind.number),
            {roundStored(sign * paid), whole ? 1 : 0, number});
}
