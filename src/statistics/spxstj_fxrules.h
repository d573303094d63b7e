#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// The single goods analysis: its comparison table and the sold quantities its chart draws.

// The comparison table of one goods: its sales this year, month and day (columns ts_dj, ts_sl,
// ts_zje) against all goods and against its class, as the operator's rows 1 to 13 of
// jxc_tempspxf (rows 1 to 4 are working rows). Sales and customer returns count whether approved
// or not; `today` fixes the periods.
void initFxValue(const QString& gSn, const QDate& today);

// A select with its values, opened as it stands.
struct StatSelect {
    QString sql;
    QVariantList params;
};

// The operator's table rows 5 to 13 as initFxValue left them: note, year, month, day.
StatSelect fxTableSql();
// Sales minus customer returns of the goods per day of the period, by day.
StatSelect goodsDailySalesSql(const QString& gSn, const QDate& from, const QDate& to);
// The same per month, from the first month to the last inclusive.
StatSelect goodsMonthlySalesSql(const QString& gSn, int fromYear, int fromMonth, int toYear, int toMonth);
