/*
 * Decides whether the figures of a return's line may stand: in C++ for one line being typed or
 * written, in SQL for the stored lines of a document. Both checks answer with the text to show,
 * empty when nothing is wrong, and both look for figures below 0 and for figures or amounts that
 * reach kFigureLimit. refuseLineFigures turns the first answer into a DbError, for callers that
 * must stop before writing.
 */
#include "core/doc/linefigures.h"

#include <QSqlQuery>
#include <cmath>

#include "core/db/dcomm.h"
#include "platform/dberror.h"

namespace {

// The cast keeps the limit in plain digits: QString::number on a double would write 1000000 as
// 1e+06.
QString limitText() { return QString::number(qint64(kFigureLimit)); }

}  // namespace

const LineFigureWords& customerReturnWords()
{
    static const LineFigureWords words{QStringLiteral("退货数量不能小于0！"), QStringLiteral("退货单价不能小于0！"),
                                        QStringLiteral("退货数量必须大于0！")};
    return words;
}

const LineFigureWords& supplierReturnWords()
{
    static const LineFigureWords words{QStringLiteral("数量不能为0或负数！"), QStringLiteral("单价不能为负数！"),
                                        QStringLiteral("数量不能为0或负数！")};
    return words;
}

QString lineFiguresRefusal(double quantity, std::initializer_list<double> prices, const LineFigureWords& words)
{
    // NaN has to be caught before the comparisons below: it is neither below 0 nor below 5e-7 and
    // would pass both.
    if (!std::isfinite(quantity))
        return QStringLiteral("数量不是有效的数字！");
    for (const double p : prices) {
        if (!std::isfinite(p))
            return QStringLiteral("单价不是有效的数字！");
    }
    // A negative line books goods going the other way in every reader of the lines.
    if (quantity < 0)
        return words.quantity;
    for (const double p : prices) {
        if (p < 0)
            return words.price;
    }
    // Anything under 5e-7 counts as no quantity: 0.0000004 is refused, 0.000001 goes on. Prices
    // have no such floor, so a price of 0 is allowed.
    if (quantity < 5e-7)
        return words.zero;
    if (!figureFits(quantity))
        return QStringLiteral("数量必须小于") + limitText() + QStringLiteral("！");
    for (const double p : prices) {
        if (!figureFits(p))
            return QStringLiteral("单价必须小于") + limitText() + QStringLiteral("！");
    }
    // Two figures that each fit can still multiply to an amount that does not.
    for (const double p : prices) {
        if (!figureFits(quantity * p))
            return QStringLiteral("金额必须小于") + limitText() + QStringLiteral("！");
    }
    return {};
}

void refuseLineFigures(double quantity, std::initializer_list<double> prices, const LineFigureWords& words)
{
    if (const QString refused = lineFiguresRefusal(quantity, prices, words); !refused.isEmpty())
        throw DbError(refused);
}

QString returnLinesFiguresRefusal(const DocKind& kind, const QString& number, const QString& quantity, const QStringList& prices)
{
    const QString q = QStringLiteral("coalesce(a.%1,0)").arg(quantity);
    // `limits` must grow in step with the question marks in `unfit`: one for the quantity and two
    // for each price column, its own and the amount's, so two price columns give five. A null
    // figure reads as 0 and by itself refuses nothing.
    QStringList negative{q + QStringLiteral("<0")}, unfit{QStringLiteral("abs(") + q + QStringLiteral(")>=?")};
    QVariantList limits{kFigureLimit};
    for (const QString& column : prices) {
        const QString p = QStringLiteral("coalesce(a.%1,0)").arg(column);
        negative << p + QStringLiteral("<0");
        unfit << QStringLiteral("abs(") + p + QStringLiteral(")>=?") << QStringLiteral("abs(") + q + QLatin1Char('*') + p
                                                                         + QStringLiteral(")>=?");
        limits << kFigureLimit << kFigureLimit;
    }
    // PostgreSQL's NaN and infinity compare above every number, so the limit finds them too.
    const QString isNegative = QLatin1Char('(') + negative.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // The least id among the document's own lines, found by its number: `order by a.id limit 1`,
    // or a bare min(a.id) PostgreSQL turns into it, walks every line ever written in id order.
    QSqlQuery& r = openSelect(QStringLiteral("select coalesce(b.g_name,a.g_sn), case when %1 then 1 else 0 end from %2 a left join jxc_goods b "
                                             "on b.g_sn=a.g_sn where a.id=(select min(a.id+0) from %2 a where a.%3=? and a.g_sn<>? and (%1 or %4))")
                                  .arg(isNegative, kind.lines, kind.lineColumn(), unfit.join(QStringLiteral(" or "))),
                              QVariantList{number, kDifferenceGoods} + limits);
    if (!r.next()) {
        r.finish();
        return {};
    }
    // Both values are read before finish() gives up the row.
    const QString name = r.value(0).toString();
    const bool below = r.value(1).toInt() == 1;
    r.finish();
    return kind.docWord + QStringLiteral("“") + number + QStringLiteral("”中商品“") + name
           + (below ? QStringLiteral("”的数量或单价小于0，不能审核！") : QStringLiteral("”的数量、单价或金额超出允许的范围，不能审核！"));
}
