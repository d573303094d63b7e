#include "core/printvars.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <initializer_list>
#include <utility>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/sysvars.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrender.h"

namespace {

// The first row of a header query, read on QuerySelect and closed again. A missing row reads
// as empty texts.
class HeaderRow {
public:
    HeaderRow(const QString& sql, const QVariantList& params)
    {
        QSqlQuery& q = openSelect(sql, params);
        if (q.next()) {
            m_record = q.record();
            m_found = true;
        }
        q.finish();
    }
    QString text(const QString& column) const { return m_found ? sqlText(m_record.value(column)) : QString(); }
    double number(const QString& column) const { return m_found ? m_record.value(column).toDouble() : 0; }

private:
    QSqlRecord m_record;
    bool m_found = false;
};

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// variable <- column, for each pair.
void setFromRow(Report& report, const HeaderRow& row, Pairs pairs)
{
    for (const auto& [variable, column] : pairs)
        report.setVariable(QLatin1String(variable), row.text(QLatin1String(column)));
}

void setSupplier(Report& report, const QString& ghsSn)
{
    const HeaderRow g(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {ghsSn});
    setFromRow(report, g, {{"ghsName", "ghs_name"}, {"ghsLxr", "ghs_lxr"}, {"ghsTele", "ghs_tele"}, {"ghsAddress", "ghs_address"}});
}

void setCustomer(Report& report, const QString& khSn)
{
    const HeaderRow k(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {khSn});
    setFromRow(report, k, {{"khName", "kh_name"}, {"khLxr", "kh_lxr"}, {"khTele", "kh_tele"}, {"khAddress", "kh_address"}});
}

// A number as a decimal text with as many digits as it needs (150, 150.5).
QString decimalText(double value) { return reportNumber(value); }

// Header joins are outer joins: a document whose warehouse or handler row is gone still prints
// its own fields instead of coming out blank.
const QString kJoinCkUser = QStringLiteral(" left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn ");

void setSplitOrBundle(Report& report, const QString& djh, bool split)
{
    const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
    const QString sql = QStringLiteral("select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,a.%1_cbj*a.%1_sl as zje,"
                                       "d.u_name,b.g_sccs from %2 a left join jxc_goods b on a.g_sn=b.g_sn "
                                       "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                       "where a.gl_djh=? order by a.id desc")
                            .arg(p, split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"));
    const HeaderRow h(sql, {djh});
    report.setVariable(QStringLiteral("jhDate"), h.text(split ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq")));
    setFromRow(report, h, {{"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"gName", "g_name"},
                           {"gSn", "g_sn"}, {"dwName", "dw_name"}, {"ggName", "gg_name"}, {"colorName", "color_name"},
                           {"tYxq", "t_yxq"}, {"tPh", "t_ph"}, {"cfZje", "zje"}, {"tSccs", "g_sccs"}});
    report.setVariable(QStringLiteral("cfCbj"), h.text(p + QStringLiteral("_cbj")));
    report.setVariable(QStringLiteral("cfSl"), h.text(p + QStringLiteral("_sl")));
    report.setVariable(QStringLiteral("cfNote"), h.text(p + QStringLiteral("_note")));
}

void setLossOrOverflow(Report& report, const QString& djh, bool loss)
{
    report.setVariable(QStringLiteral("title"), loss ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单"));
    const QString sql = loss ? QStringLiteral("select a.bs_bsrq as rq,a.bs_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_bsd a")
                             : QStringLiteral("select a.by_byrq as rq,a.by_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_byd a");
    const HeaderRow h(sql + kJoinCkUser + QStringLiteral("where a.gl_djh=?"), {djh});
    setFromRow(report, h, {{"jhDate", "rq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "dnote"}});
}

}  // namespace

void setCompanyVariables(Report& report)
{
    report.setVariable(QStringLiteral("comName"), companyName);
    report.setVariable(QStringLiteral("comTele"), companyTele);
    report.setVariable(QStringLiteral("comAddress"), companyAddress);
}

void setFrxPara(Report& report, const QString& djh, const QString& kind)
{
    if (kind == QLatin1String("cgjh")) {
        report.clearVariables();
        setCompanyVariables(report);
        const HeaderRow h(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_jhd a") + kJoinCkUser
                              + QStringLiteral("where a.j_sn=?"),
                          {djh});
        setFromRow(report, h, {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Note", "j_note"},
                               {"gldjh2", "j_sn2"}, {"yunfei", "j_yf"}, {"baozfei", "j_bzf"}, {"checker", "j_checker"},
                               {"xxyf", "j_yfje"}, {"xxsf", "j_sfje"}});
        setSupplier(report, h.text(QStringLiteral("ghs_sn")));
        report.setVariable(QStringLiteral("yf"), getDxje(h.text(QStringLiteral("j_yfje"))));
        report.setVariable(QStringLiteral("sf"), getDxje(h.text(QStringLiteral("j_sfje"))));
    } else if (kind == QLatin1String("cgth")) {
        report.clearVariables();
        setCompanyVariables(report);
        const HeaderRow h(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_thd a") + kJoinCkUser
                              + QStringLiteral("where a.gl_djh=?"),
                          {djh});
        setFromRow(report, h, {{"ckName", "ck_name"}, {"jhDate", "th_thrq"}, {"uName", "u_name"}, {"Note", "th_note"}});
        setSupplier(report, h.text(QStringLiteral("ghs_sn")));
        // Stored negative, so the words begin with 负.
        report.setVariable(QStringLiteral("yf"), getDxje(h.text(QStringLiteral("th_yfje"))));
        report.setVariable(QStringLiteral("sf"), getDxje(h.text(QStringLiteral("th_sfje"))));
    } else if (kind == QLatin1String("spxs")) {
        report.clearVariables();
        setCompanyVariables(report);
        const HeaderRow h(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_lsxsd a") + kJoinCkUser
                              + QStringLiteral("where a.gl_djh=?"),
                          {djh});
        setFromRow(report, h, {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"gldjh2", "gl_djh2"},
                               {"yunfei", "ls_yf"}, {"baozfei", "ls_bzf"}, {"checker", "ls_checker"}, {"uName", "u_name"},
                               {"xxyf", "ls_yfje"}, {"xxsf", "ls_sfje"}});
        const QString khSn = h.text(QStringLiteral("kh_sn"));
        const double balance = getYsyfkLastJe(khSn, QStringLiteral("kh"));
        report.setVariable(QStringLiteral("khqk"), decimalText(balance));
        report.setVariable(QStringLiteral("ljqkje"), decimalText(balance + h.number(QStringLiteral("ls_yfje"))));
        setCustomer(report, khSn);
        report.setVariable(QStringLiteral("yf"), getDxje(h.text(QStringLiteral("ls_yfje"))));
        report.setVariable(QStringLiteral("sf"), getDxje(h.text(QStringLiteral("ls_sfje"))));
    } else if (kind == QLatin1String("xsth")) {
        report.clearVariables();
        setCompanyVariables(report);
        const HeaderRow h(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_xsthd a") + kJoinCkUser
                              + QStringLiteral("where a.gl_djh=?"),
                          {djh});
        setFromRow(report, h, {{"ckName", "ck_name"}, {"jhDate", "th_xsrq"}, {"Note", "th_note"}, {"uName", "u_name"}});
        // Stored negative; the customer is handed the amounts as positive words.
        report.setVariable(QStringLiteral("yf"), getDxje(decimalText(-h.number(QStringLiteral("th_yfje")))));
        report.setVariable(QStringLiteral("sf"), getDxje(decimalText(-h.number(QStringLiteral("th_sfje")))));
        setCustomer(report, h.text(QStringLiteral("kh_sn")));
    } else if (kind == QLatin1String("kcdb")) {
        report.setVariable(QStringLiteral("yf"),
                           getDxje(getSqlValue(QStringLiteral("select sum(a.db_sl*b.g_sj) as zje from jxc_dbsp a,jxc_goods b "
                                                              "where a.g_sn=b.g_sn and a.gl_djh=?"),
                                               {djh})));
        const HeaderRow h(QStringLiteral("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from jxc_kcdbd a "
                                         "left join jxc_ckxx b on a.ck_out=b.ck_sn left join jxc_ckxx c on a.ck_in=c.ck_sn "
                                         "left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=?"),
                          {djh});
        setFromRow(report, h, {{"jhDate", "db_dbrq"}, {"uName", "u_name"}, {"ckOut", "dcck"}, {"ckIn", "drck"}, {"Note", "db_note"}});
    } else if (kind == QLatin1String("spcf") || kind == QLatin1String("spkb")) {
        setSplitOrBundle(report, djh, kind == QLatin1String("spcf"));
    } else if (kind == QLatin1String("spbs") || kind == QLatin1String("spby")) {
        setLossOrOverflow(report, djh, kind == QLatin1String("spbs"));
    } else if (kind == QLatin1String("kcpd")) {
        const HeaderRow h(QStringLiteral("select * from jxc_kcpd where gl_djh=?"), {djh});
        setFromRow(report, h, {{"jhDate", "pd_rq"}, {"Note", "pd_note"}});
    }
}

PrinSql getPrinSql(const QString& djh, const QString& type)
{
    // Goods columns most templates print beside the line's own.
    const QString goods = QStringLiteral("b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym");
    QString sql;
    if (type == QLatin1String("XS")) {
        if (csEmployts == QLatin1String("1")) {
            sql = QStringLiteral(
                "select distinct a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_sptm,"
                "b.g_bzq,b.g_sccs,b.g_bz,b.g_yjlx,a.sl as ls_sl,a.je as ls_je,a.zje as ls_zje,a.taxje as ls_taxje,"
                "a.ls_dzl,a.ls_dj,a.ls_taxdj,a.ls_tax,a.a_name,a.gl_djh,b.g_jc,b.g_tym from (select g_sn,sum(ls_sl) as sl,"
                "sum(ls_je) as je,sum(ls_zje) as zje,sum(ls_taxje) as taxje,max(ls_dzl) as ls_dzl,max(ls_dj) as ls_dj,"
                "max(ls_taxdj) as ls_taxdj,max(ls_tax) as ls_tax,max(a_name) as a_name,max(gl_djh) as gl_djh,"
                "max(dw_name) as dw_name from jxc_lsxssp where gl_djh=? and ls_dzl>0 group by g_sn) a,jxc_goods b "
                "where a.g_sn=b.g_sn order by a.g_sn");
        } else {
            // A line without a gift mark keeps its goods name (text joined with a null is null).
            sql = QStringLiteral("select a.*,(COALESCE(b.g_name,'')||COALESCE(a.t_zp,'')) as g_name,b.gg_name,b.color_name,"
                                 "a.ls_taxdj*a.ls_dzl as sj,")
                + goods
                + QStringLiteral(" from jxc_lsxssp a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
        }
    } else if (type == QLatin1String("XT") || type == QLatin1String("CT")) {
        sql = QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,") + goods + QStringLiteral(" from ")
            + (type == QLatin1String("XT") ? QStringLiteral("jxc_xsthsp") : QStringLiteral("jxc_thsp"))
            + QStringLiteral(" a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
    } else if (type == QLatin1String("CJ")) {
        sql = QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,") + goods
            + QStringLiteral(" from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.j_sn=? order by a.id");
    } else if (type == QLatin1String("DB")) {
        sql = QStringLiteral("select b.*,a.g_name,a.gg_name,a.color_name,a.g_bzq,a.g_sccs,a.g_yjlx,a.g_bz,a.g_jc,a.g_tym "
                             "from jxc_goods a,jxc_dbsp b where a.g_sn=b.g_sn and b.gl_djh=? order by b.id");
    } else if (type == QLatin1String("BS") || type == QLatin1String("BY")) {
        const QString p = type == QLatin1String("BS") ? QStringLiteral("bs") : QStringLiteral("by");
        sql = QStringLiteral("select a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_note as dnote,a.gl_djh,b.g_name,"
                             "b.dw_name,b.gg_name,b.color_name,a.g_sn,b.g_bzq,b.g_sccs,a.t_ph,a.t_yxq,b.g_jc,b.g_tym "
                             "from jxc_%1sp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                  .arg(p);
    } else if (type == QLatin1String("CF")) {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_bzq,b.g_sccs "
                             "from jxc_cfsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=? "
                             "order by a.id");
    } else if (type == QLatin1String("KB")) {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_bzq,b.g_sccs,b.g_jc,b.g_tym "
                             "from jxc_kbsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=? "
                             "order by a.id");
    } else if (type == QLatin1String("PD")) {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,b.g_jc,b.g_tym "
                             "from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc");
    } else {
        return {};
    }
    return {sql, {djh}};
}

void openPrinData(Report& report, const QString& djh, const QString& type)
{
    report.data = ReportData();
    const PrinSql prin = getPrinSql(djh, type);
    if (prin.isEmpty())
        return;
    QSqlQuery q(dm()->ADOConn());
    openQuery(q, prin.sql, prin.params);
    report.data = ReportData::fromQuery(q);
}

bool prepareDocumentReport(Report& report, const QString& templateBase, const QString& djh, const QString& kind,
                           const QString& type)
{
    if (!loadReportTemplate(report, templateBase))
        return false;
    setFrxPara(report, djh, kind);
    openPrinData(report, djh, type);
    return true;
}
