/*
 * Checks figures before they are stored. The refusal functions return the message to show, empty
 * when the figure passes, and the throwing variants wrap that same text in a DbError.
 */
#include "core/db/figures.h"

#include <cmath>

#include "platform/dberror.h"

// The limit itself is out: 999999999.999999 fits, 1000000000 and -1000000000 do not.
bool figureFits(double v) { return std::isfinite(v) && std::abs(v) < kFigureLimit; }

QString figureFault(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("无效");
    return QStringLiteral("超出允许的范围（须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("）");
}

QString typedFigureRefusal(const QString& what, double v, bool zeroAllowed)
{
    // Tested first because NaN compares false with 0 and would otherwise get the limit's message.
    if (!std::isfinite(v))
        return what + QStringLiteral("不是有效的数字！");
    // A negative figure books goods or money going the other way in every reader of the rows.
    if (v < 0)
        return what + QStringLiteral("不能为负数！");
    // Less than half the sixth decimal rounds to 0 when stored: 0.0000004 is refused, 0.0000006
    // passes.
    if (!zeroAllowed && v < 5e-7)
        return what + QStringLiteral("必须大于0！");
    if (!figureFits(v))
        return what + QStringLiteral("必须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("！");
    return {};
}

void refuseTypedFigure(const QString& what, double v, bool zeroAllowed)
{
    if (const QString refused = typedFigureRefusal(what, v, zeroAllowed); !refused.isEmpty())
        throw DbError(refused);
}

QString unfitFiguresRefusal(const QVariantList& values)
{
    for (const QVariant& v : values) {
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
            continue;
        // Stops at the first misfit; 17 digits show 1000000000.5 in full, not as 1e+09.
        if (const double d = v.toDouble(); !figureFits(d))
            return QStringLiteral("数字“") + QString::number(d, 'g', 17) + QStringLiteral("”") + figureFault(d) + QStringLiteral("，不能保存！");
    }
    return {};
}

void refuseUnfitFigures(const QVariantList& values)
{
    if (const QString refused = unfitFiguresRefusal(values); !refused.isEmpty())
        throw DbError(refused);
}
