#include "core/db/figures.h"

#include <cmath>

#include "platform/dberror.h"

bool figureFits(double v) { return std::isfinite(v) && std::abs(v) < kFigureLimit; }

QString figureFault(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("无效");
    return QStringLiteral("超出允许的范围（须小于") + QString::number(qint64(kFigureLimit)) + QStringLiteral("）");
}

QString unfitFiguresRefusal(const QVariantList& values)
{
    for (const QVariant& v : values) {
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
            continue;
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
