/*
 * Copies the lines of approved loss sheets into a loss entry and hands the two list queries on to
 * the sheets' own rules. importLossSheets works in the callback of docAddLines, sheet by sheet:
 * approval test, quantity test, removal of what the sheet brought before, copy. A DbError from one
 * sheet ends the whole import.
 */
#include "stock/bsby_importrules.h"

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/sysvars.h"
#include "gsp/bssprules.h"
#include "platform/dberror.h"
#include "core/doc/stationlines.h"

PagedSelect lossSheetsQuery(const QString& from, const QString& to, const QString& key) { return approvedBsspQuery(from, to, key); }

PagedSelect lossSheetLinesQuery(const QString& number) { return bsspLinesQuery(number); }

QString importLossSheets(const QString& shown, const QString& date, const QStringList& sheets)
{
    // Qt binds a null string as SQL NULL, and a_name=NULL matches no row: the delete below would
    // then leave the old lines and the insert would double them.
    const QString operatorName = adminName.isNull() ? QStringLiteral("") : adminName;
    return docAddLines(lossKind(), shown, date, [&](const QString& djh) {
        for (const QString& sheet : sheets) {
            // Tested inside the transaction: a sheet taken back since it was listed is not copied.
            if (getSqlValue(QStringLiteral("select t_status from jxc_bsspd where gl_djh=?"), {sheet}).toInt() != 1)
                throw DbError(QStringLiteral("报损审批单“") + sheet + QStringLiteral("”不是已审核的单据，不能导入！"));
            // A loss line of a negative quantity would add stock.
            const QString bad = getSqlValue(
                QStringLiteral("select g_sn from jxc_bsspsp where gl_djh=? and coalesce(t_sl,0)<=0 order by id limit 1"), {sheet});
            // A line without a quantity ends up here too, since coalesce reads it as 0.
            if (!bad.isEmpty())
                throw DbError(QStringLiteral("报损审批单“") + sheet + QStringLiteral("”中的商品（编号：") + bad
                              + QStringLiteral("）数量不能为0或负数，不能导入！"));
            // Must run before the insert, whose rows it would otherwise remove. The test on
            // gl_djh2 spares lines from the basket and from other sheets.
            execSql(QStringLiteral("delete from jxc_bssp where gl_djh=? and a_name=? and gl_djh2=? and ") + docStationLine(),
                    {djh, operatorName, sheet, docStationValue()});
            // The sheet's number goes into gl_djh2, where the delete above finds it at the next
            // import.
            execSql(QStringLiteral("insert into jxc_bssp (gl_djh,bs_sl,bs_dj,bs_zje,bs_note,g_sn,t_yxq,t_ph,t_scrq,t_mjph,a_name,gl_djh2) "
                                   "select ?,t_sl,t_dj,t_zje,t_bhgyy,g_sn,t_yxq,t_ph,t_scrq,t_mjph,?,gl_djh from jxc_bsspsp "
                                   "where gl_djh=? order by id"),
                    {djh, operatorName, sheet});
        }
    });
}
