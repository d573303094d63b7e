/*
 * Gives a report its data from the database: the supplier's contact as variables and the
 * document's lines as rows, two calls that do not depend on each other.
 */
#include "core/doc/printdata.h"

#include <QSqlQuery>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/report/report.h"

void setSupplierPrintVariables(Report& report, const QString& ghsSn)
{
    QSqlQuery& g = openSelect(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    const bool found = g.next();
    report.setVariable(QStringLiteral("ghsName"), found ? sqlText(g.value(0)) : QString());
    report.setVariable(QStringLiteral("ghsLxr"), found ? sqlText(g.value(1)) : QString());
    report.setVariable(QStringLiteral("ghsTele"), found ? sqlText(g.value(2)) : QString());
    report.setVariable(QStringLiteral("ghsAddress"), found ? sqlText(g.value(3)) : QString());
    // openSelect returns a reference, not a query of our own, so its result is released here.
    g.finish();
}

void setPrintLines(Report& report, const QString& linesTable, const QString& number)
{
    QSqlQuery lines(dm()->ADOConn());
    // The join drops lines without a goods code or whose goods are not in jxc_goods.
    openQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym from %1 a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? order by a.id")
                  .arg(linesTable),
              {number});
    report.data = ReportData::fromQuery(lines);
}
