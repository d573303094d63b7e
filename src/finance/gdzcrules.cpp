/*
 * Records fixed asset movements and keeps the totals row in step with them. The opening sets both
 * totals, later movements add a signed amount to the running one, and each writes a row to
 * jxc_zcmx in the same transaction. Input is checked before the transaction starts.
 */
#include "finance/gdzcrules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/rounding.h"

namespace {

FinanceOutcome refused(const QString& message) { return {false, message, {}}; }

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

FinanceOutcome openFixedAssets(double amount)
{
    if (const QString r = unfitFiguresRefusal({amount}); !r.isEmpty())
        return refused(r);
    const double je = roundStored(amount);
    return financeTransaction([&]() -> FinanceOutcome {
        // Changed before the test so that the totals row is held while the movements are looked
        // at. The refusal below therefore relies on financeTransaction undoing this update.
        execSql(QStringLiteral("update jxc_gdzc set zc_qcje=?, zc_ljje=?"), {je, je});
        if (!getSqlValue(QStringLiteral("select id from jxc_zcmx limit 1")).isEmpty())
            return refused(QStringLiteral("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！"));
        // The opening is itself a movement, so a second opening finds this row and is refused.
        insertRow(QStringLiteral("jxc_zcmx"), {{"zc_rq", today()}, {"zc_je", je}, {"zc_lx", QStringLiteral("期初资产")},
                                               {"zc_note", QString()}, {"u_name", QString()}, {"a_name", QString()}});
        return {true, {}, {}};
    });
}

FinanceOutcome moveFixedAssets(bool addition, double amount, const QString& uName, const QString& typedNote)
{
    if (std::fabs(amount) < 0.005)
        return refused(QStringLiteral("金额必须填写！"));
    // Either sign moves the total as typed; a figure no money column holds is refused.
    if (const QString r = unfitFiguresRefusal({amount}); !r.isEmpty())
        return refused(r);
    if (uName.isEmpty())
        return refused(QStringLiteral("请选择经办人！"));
    const QString note = filterStr(typedNote.trimmed());
    if (note.size() > kGdzcNoteWidth)
        return refused(QStringLiteral("附加说明不能超过%1个字！").arg(kGdzcNoteWidth));
    // A reduction typed as 500 becomes -500, one typed as -500 raises the total by 500.
    const double je = roundStored(addition ? amount : -amount);
    return financeTransaction([&]() -> FinanceOutcome {
        // The database adds to its current value, so two workstations both count: 1000 with +200
        // and -50 ends at 1150.
        execSql(QStringLiteral("update jxc_gdzc set zc_ljje=zc_ljje+?"), {je});
        insertRow(QStringLiteral("jxc_zcmx"), {{"zc_rq", today()}, {"zc_je", je},
                                               {"zc_lx", addition ? QStringLiteral("资产增加") : QStringLiteral("资产减少")},
                                               {"zc_note", note}, {"u_name", uName}, {"a_name", QString()}});
        return {true, {}, {}};
    });
}

GdzcTotals fixedAssetTotals()
{
    GdzcTotals t;
    QSqlQuery& q = openSelect(QStringLiteral("select zc_qcje, zc_ljje from jxc_gdzc order by id limit 1"));
    // Without a totals row both figures stay 0.
    if (q.next()) {
        t.opening = q.value(0).toDouble();
        t.total = q.value(1).toDouble();
    }
    q.finish();
    return t;
}
