/*
 * Keeps a summary table in step with the ledger it is drawn from: triggers carry single writes
 * over, and one grouped select refills the table where they were made anew or set aside. The key
 * and summed column lists fix the column order for triggers, inserts and the check alike, so the
 * parts agree by position. A bulk removal must drop the triggers first and make them again last,
 * inside one transaction.
 */
#include "core/db/ledgerdays.h"

#include <QStringList>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/sqldialect_runtime.h"

namespace LedgerDays {

namespace {

const QString kRows = QStringLiteral("gd_rows");
constexpr int kDayLength = 10;  // "yyyy-MM-dd" of a date that may carry its time

// gl_kdrq must stay first: freshSums() cuts that column to the day and takes the others with
// mid(1).
std::vector<SqlDialect::SummaryKey> keys()
{
    return {{QStringLiteral("gl_kdrq"), kDayLength}, {QStringLiteral("gl_flag")}, {QStringLiteral("ck_sn")}, {QStringLiteral("ghs_sn")},
            {QStringLiteral("u_name")}};
}

void makeTriggers()
{
    for (const QString& sql : SqlDialect::keptSummaryTriggersSql(dm()->engine(), kLedgerTable, kSummaryTable, keys(), kRows, summedColumns()))
        execSql(sql);
}

// The ledger's rows meeting `where` grouped by the summary's key: the key's columns, the count and
// the sums, named as the summary names them.
QString freshSums(const QString& where)
{
    QStringList picked, grouped{keyColumns()}, summed;
    // Cut to ten characters, '2024-03-05 14:20' and '2024-03-05' fall into one group; a null key
    // part becomes ''.
    picked << QStringLiteral("coalesce(substr(gl_kdrq,1,%1),'') as gl_kdrq").arg(kDayLength);
    for (const QString& k : keyColumns().mid(1))
        picked << QStringLiteral("coalesce(%1,'') as %1").arg(k);
    for (const QString& s : summedColumns()) {
        picked << s;
        // A group holding nothing but nulls sums to null, which the outer coalesce turns into 0.
        summed << QStringLiteral("coalesce(sum(%1),0) as %1").arg(s);
    }
    return QStringLiteral("select %1,count(*) as %2,%3 from (select %4 from %5%6) x group by %1")
        .arg(grouped.join(QLatin1Char(',')), kRows, summed.join(QLatin1Char(',')), picked.join(QLatin1Char(',')), kLedgerTable,
             where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
}

QString summaryColumns() { return keyColumns().join(QLatin1Char(',')) + QLatin1Char(',') + kRows + QLatin1Char(',') + summedColumns().join(QLatin1Char(',')); }

}  // namespace

QStringList keyColumns()
{
    QStringList names;
    for (const SqlDialect::SummaryKey& k : keys())
        names << k.column;
    return names;
}

QStringList summedColumns()
{
    return {QStringLiteral("gl_sl"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"), QStringLiteral("gl_zje"), QStringLiteral("gl_lr"),
            QStringLiteral("gl_zcb")};
}

void rebuild()
{
    runInTransaction([] {
        makeTriggers();
        execSql(QStringLiteral("delete from ") + kSummaryTable);
        execSql(QStringLiteral("insert into %1 (%2) ").arg(kSummaryTable, summaryColumns()) + freshSums({}));
    });
}

void removeBefore(const QString& day, const std::function<void()>& removal, const Progress& progress)
{
    // The steps counted are triggers dropped, rows removed, old sums deleted and days summed
    // again; making the triggers comes after the last.
    constexpr int kStatements = 4;
    runInTransaction([&] {
        progress.step(kRemovingStep);
        for (const QString& sql : SqlDialect::keptSummaryTriggersDropSql(dm()->engine(), kLedgerTable, kSummaryTable))
            execSql(sql);
        tellOrStop(progress, 1, kStatements);
        removal();
        tellOrStop(progress, 2, kStatements);
        progress.step(kSummingStep);
        // Dates compare as text, so with a ten-character `day` of '2024-01-01' a ledger row of
        // '2024-01-01 08:00' is not below it and its day stays, as it does in the summary.
        execSql(QStringLiteral("delete from %1 where gl_kdrq<?").arg(kSummaryTable), {day});
        tellOrStop(progress, 3, kStatements);
        execSql(QStringLiteral("insert into %1 (%2) ").arg(kSummaryTable, summaryColumns()) + freshSums(QStringLiteral("gl_kdrq<?")), {day});
        tellOrStop(progress, 4, kStatements);
        makeTriggers();
    });
}

int mismatches()
{
    // The ledger's sums less the summary's, per key: a key that holds nets to nothing.
    QStringList negated{keyColumns()}, off{QStringLiteral("sum(%1)<>0").arg(kRows)};
    // The summary's rows enter the union negated: 3 rows and 12.50 in the ledger meet -3 and
    // -12.50 and cancel. A key found on one side keeps its count and so is reported.
    negated << QStringLiteral("-%1").arg(kRows);
    for (const QString& s : summedColumns()) {
        negated << QStringLiteral("-coalesce(%1,0)").arg(s);
        // Sums may differ by a rounding, so they get a tolerance; the row count must match
        // exactly.
        off << QStringLiteral("abs(sum(%1))>0.005").arg(s);
    }
    return getSqlValue(QStringLiteral("select count(*) from (select %1 from (%2 union all select %3 from %4) u group by %1 having %5) m")
                           .arg(keyColumns().join(QLatin1Char(',')), freshSums({}), negated.join(QLatin1Char(',')), kSummaryTable,
                                off.join(QStringLiteral(" or "))))
        .toInt();
}

}  // namespace LedgerDays
