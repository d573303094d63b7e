#include "stock/bsby_importrules.h"

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/doc/dockinds.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

PagedSelect lossSheetsQuery(const QString& from, const QString& to, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh, a.t_rq, a.t_zsl, a.t_yfje, a.t_bsyy, b.ck_name, c.u_name, a.t_yjyj, a.t_yjr, a.t_zlyj, "
                              "a.t_zlr, a.t_glyj, a.t_glr, a.t_jlyj, a.t_jlr, a.t_checker, a.t_chkrq, a.a_name from jxc_bsspd a "
                              "left join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c on c.u_sn=a.u_sn");
    q.where = QStringLiteral(" where a.t_status=1 and a.t_rq>=? and a.t_rq<=? and a.gl_djh like ? escape '\\'");
    q.params << from << to << likeContains(filterStr(key.trimmed()));
    q.orderBy = QStringLiteral("a.id desc");
    return q;
}

PagedSelect lossSheetLinesQuery(const QString& number)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn, b.g_name, b.dw_name, b.gg_name, b.g_yjlx, a.t_dj, a.t_sl, a.t_zje, a.t_bhgyy, c.ghs_name, a.id "
                              "from jxc_bsspsp a left join jxc_goods b on b.g_sn=a.g_sn left join jxc_ghsxx c on c.ghs_sn=a.ghs_sn");
    q.where = QStringLiteral(" where a.gl_djh=?");
    q.params << number;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

QString importLossSheets(const QString& shown, const QString& date, const QStringList& sheets)
{
    const QString operatorName = adminName.isNull() ? QStringLiteral("") : adminName;
    return docAddLines(lossKind(), shown, date, [&](const QString& djh) {
        for (const QString& sheet : sheets) {
            // Tested inside the transaction: a sheet taken back since it was listed is not copied.
            if (getSqlValue(QStringLiteral("select t_status from jxc_bsspd where gl_djh=?"), {sheet}).toInt() != 1)
                throw DbError(QStringLiteral("报损审批单“") + sheet + QStringLiteral("”不是已审核的单据，不能导入！"));
            // A loss line of a negative quantity would add stock.
            const QString bad = getSqlValue(
                QStringLiteral("select g_sn from jxc_bsspsp where gl_djh=? and coalesce(t_sl,0)<=0 order by id limit 1"), {sheet});
            if (!bad.isEmpty())
                throw DbError(QStringLiteral("报损审批单“") + sheet + QStringLiteral("”中的商品（编号：") + bad
                              + QStringLiteral("）数量不能为0或负数，不能导入！"));
            execSql(QStringLiteral("delete from jxc_bssp where gl_djh=? and a_name=? and gl_djh2=?"), {djh, operatorName, sheet});
            execSql(QStringLiteral("insert into jxc_bssp (gl_djh,bs_sl,bs_dj,bs_zje,bs_note,g_sn,t_yxq,t_ph,t_scrq,t_mjph,a_name,gl_djh2) "
                                   "select ?,t_sl,t_dj,t_zje,t_bhgyy,g_sn,t_yxq,t_ph,t_scrq,t_mjph,?,gl_djh from jxc_bsspsp "
                                   "where gl_djh=? order by id"),
                    {djh, operatorName, sheet});
        }
    });
}
