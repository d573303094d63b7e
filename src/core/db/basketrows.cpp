#include "core/db/basketrows.h"

#include "core/db/figures.h"

#include "core/sysvars.h"
#include "platform/station.h"

QString stationRowsCondition(const QString& alias) { return QStringLiteral("coalesce(%1a_station,0) in (0,?)").arg(alias); }

QString basketRows(const QString& alias) { return QStringLiteral("%1a_name=? and ").arg(alias) + stationRowsCondition(alias); }

QVariantList basketOwner() { return {adminName.isNull() ? QStringLiteral("") : adminName, stationMark()}; }

QVariantMap basketRow(QVariantMap row)
{
    // Every basket writer builds its row here, and the basket's rows become lines as they stand.
    refuseUnfitFigures(row.values());
    row.insert(QStringLiteral("a_name"), basketOwner().at(0));
    row.insert(QStringLiteral("a_station"), stationMark());
    return row;
}
