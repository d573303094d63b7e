/*
 * Prepares a document for printing: header values become report variables and the lines become the
 * report's data rows. prepareDocumentReport loads the template, then has setFrxPara fill the
 * variables and openPrinData run the line query that getPrinSql builds. Two separate codes steer
 * this: kind, such as "spbs", picks the variables, and type, such as "BS", picks the lines, so a
 * caller must pass two that belong together. The variables come after the template because partner
 * documents clear those already set, while transfers and stocktakes add to them.
 */
#include "core/printvars.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <initializer_list>
#include <utility>

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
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
    // The record is copied out so that several HeaderRows can be in use at once:
    // setPartnerDocument still reads its header after setCustomer or setSupplier has opened a
    // query of its own.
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
    // If the supplier's row is gone, all four variables are still set, to empty text.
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
    // The prefix builds the column names for both tables (cf_sl or kb_sl), while the variables
    // keep their cf names, so a template finds a bundle's figures in cfCbj and cfSl too. zje is
    // the product of the two: 12 times 3 gives 36.
    const QString p = split ? QStringLiteral("cf") : QStringLiteral("kb");
    const QString sql = QStringLiteral("select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,a.%1_cbj*a.%1_sl as zje,"
                                       "d.u_name,b.g_sccs from %2 a left join jxc_goods b on a.g_sn=b.g_sn "
                                       "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                       "where a.gl_djh=? order by a.id desc")
                            .arg(p, split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd"));
    // Only the first row is kept, so if several rows share the number, the one with the highest id
    // prints.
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
    // Date and note are renamed to rq and dnote so that one list of pairs serves both tables. The
    // joins appended below count on the header having the alias a.
    const QString sql = loss ? QStringLiteral("select a.bs_bsrq as rq,a.bs_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_bsd a")
                             : QStringLiteral("select a.by_byrq as rq,a.by_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_byd a");
    const HeaderRow h(sql + kJoinCkUser + QStringLiteral("where a.gl_djh=?"), {djh});
    setFromRow(report, h, {{"jhDate", "rq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "dnote"}});
}

// The described kind whose documents print with these variables ("cgjh"), if any.
const DocKind* kindPrinting(const QString& variables)
{
    // Kinds without a variables code are passed over, so an empty text finds none; otherwise the
    // first match wins.
    for (const DocKind* k : docKinds())
        if (!k->print.variables.isEmpty() && k->print.variables == variables)
            return k;
    return nullptr;
}

// variable <- header column, for each pair whose column the kind has.
void setFromHead(Report& report, const HeaderRow& row, std::initializer_list<std::pair<const char*, QString>> pairs)
{
    // An empty column name means the kind has no such field; its variable is then left as it was,
    // not blanked.
    for (const auto& [variable, column] : pairs)
        if (!column.isEmpty())
            report.setVariable(QLatin1String(variable), row.text(column));
}

// A document made out to a supplier or customer: only its own variables remain.
void setPartnerDocument(Report& report, const DocKind& k, const QString& djh)
{
    const DocColumns& c = k.head;
    // The clearing has to come first, since it would also wipe the company variables, which are
    // therefore set right after it.
    report.clearVariables();
    setCompanyVariables(report);
    const HeaderRow h(QStringLiteral("select a.*,b.ck_name,c.u_name from %1 a left join jxc_ckxx b on a.%2=b.ck_sn "
                                     "left join jxc_user c on a.%3=c.u_sn where a.%4=?")
                          .arg(k.header, c.warehouse, c.handler, k.number),
                      {djh});
    setFromRow(report, h, {{"ckName", "ck_name"}, {"uName", "u_name"}});
    // A kind without a source, freight or packing column leaves those variables unset, as they
    // were cleared above.
    setFromHead(report, h, {{"jhDate", c.date}, {"Note", c.note}, {"gldjh2", c.source}, {"yunfei", c.freight}, {"baozfei", c.packing}});
    // Returns, stored negated, print their amounts in words only.
    if (!k.negated)
        setFromHead(report, h, {{"checker", k.checker}, {"xxyf", c.payable}, {"xxsf", c.paid}});
    const QString partnerSn = h.text(k.partnerKey());
    const bool customer = k.partner == DocPartner::Customer;
    customer ? setCustomer(report, partnerSn) : setSupplier(report, partnerSn);
    if (customer && !k.negated) {
        // A sale shows what the customer owed before it and owes with it.
        const double balance = getYsyfkLastJe(partnerSn, QStringLiteral("kh"));
        report.setVariable(QStringLiteral("khqk"), decimalText(balance));
        report.setVariable(QStringLiteral("ljqkje"), decimalText(balance + h.number(c.payable)));
    }
    // A customer's refund stored as -35.5 is negated to 35.5 and then put into words; the other
    // branch passes the stored text on as it is, sign included.
    if (customer && k.negated) {
        // The customer is handed the amounts as positive words; a supplier's return keeps 负.
        report.setVariable(QStringLiteral("yf"), getDxje(decimalText(-h.number(c.payable))));
        report.setVariable(QStringLiteral("sf"), getDxje(decimalText(-h.number(c.paid))));
    } else {
        report.setVariable(QStringLiteral("yf"), getDxje(h.text(c.payable)));
        report.setVariable(QStringLiteral("sf"), getDxje(h.text(c.paid)));
    }
}

// A transfer adds to the template's variables, its worth at the goods' preset sale prices.
void setTransfer(Report& report, const DocKind& k, const QString& djh)
{
    const DocColumns& c = k.head;
    // Lines of 3 at a g_sj of 10 and 2 at 4.5 come to 39, which is put into words. The plain join
    // leaves out lines whose goods row is gone.
    report.setVariable(QStringLiteral("yf"), getDxje(getSqlValue(QStringLiteral("select sum(a.db_sl*b.g_sj) as zje from jxc_dbsp a,jxc_goods b "
                                                                                "where a.g_sn=b.g_sn and a.gl_djh=?"),
                                                                 {djh})));
    // The warehouse table is joined twice, once for each end of the transfer, and the renamed
    // columns dcck and drck keep the two names apart.
    const HeaderRow h(QStringLiteral("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from %1 a "
                                     "left join jxc_ckxx b on a.%2=b.ck_sn left join jxc_ckxx c on a.%3=c.ck_sn "
                                     "left join jxc_user d on a.%4=d.u_sn where a.%5=?")
                          .arg(k.header, c.warehouse, c.warehouse2, c.handler, k.number),
                      {djh});
    setFromRow(report, h, {{"uName", "u_name"}, {"ckOut", "dcck"}, {"ckIn", "drck"}});
    setFromHead(report, h, {{"jhDate", c.date}, {"Note", c.note}});
}

// A stocktake adds its date and note to the template's variables.
void setStockDocument(Report& report, const DocKind& k, const QString& djh)
{
    const HeaderRow h(QStringLiteral("select * from %1 where %2=?").arg(k.header, k.number), {djh});
    setFromHead(report, h, {{"jhDate", k.head.date}, {"Note", k.head.note}});
}

}  // namespace

void setCompanyVariables(Report& report)
{
    report.setVariable(QStringLiteral("comName"), companyName);
    report.setVariable(QStringLiteral("comTele"), companyTele);
    report.setVariable(QStringLiteral("comAddress"), companyAddress);
}

// A kind that fits no branch changes nothing, so the report keeps the variables it had.
void setFrxPara(Report& report, const QString& djh, const QString& kind)
{
    // Losses and overflows print their own variables (operator, note) though they are described kinds.
    if (kind == QLatin1String("spbs") || kind == QLatin1String("spby")) {
        setLossOrOverflow(report, djh, kind == QLatin1String("spbs"));
    } else if (const DocKind* k = kindPrinting(kind)) {
        // The order of these tests matters: having a partner decides first, then a second
        // warehouse column marks a transfer, and what is left gets only its date and note.
        if (k->partner != DocPartner::None)
            setPartnerDocument(report, *k, djh);
        else if (!k->head.warehouse2.isEmpty())
            setTransfer(report, *k, djh);
        else
            setStockDocument(report, *k, djh);
    } else if (kind == QLatin1String("spcf") || kind == QLatin1String("spkb")) {
        setSplitOrBundle(report, djh, kind == QLatin1String("spcf"));
    }
}

// Each query has exactly one question mark, for the document number bound in the last line, and a
// new branch must keep to that. Goods are joined by plain joins, so a line whose goods row is gone
// does not print. An unknown type gives an empty result, which openPrinData takes as no data.
PrinSql getPrinSql(const QString& djh, const QString& type)
{
    // Goods columns most templates print beside the line's own.
    const QString goods = QStringLiteral("b.g_bzq,b.g_sccs,b.g_yjlx,b.g_bz,b.g_jc,b.g_tym");
    QString sql;
    if (type == QLatin1String("XS")) {
        // Lines of the same goods are merged into one here: 2 for 20 and 3 for 30 print as 5 for
        // 50. Prices and ls_dzl cannot be summed, so the highest of the group is taken. The rows
        // come out by goods number, not in line order as in the other branch.
        if (csEmployts == QLatin1String("1")) {
            // sj is the taxed price times ls_dzl: 20 at 0.9 gives 18. Lines whose ls_dzl is 0 or
            // null are left out, here and in the other branch.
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
        // Both prefixes have to belong to described kinds, since k is used straight away for the
        // line table and its document number column.
        const DocKind* k = kindByPrefix(type);
        sql = QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,%1 from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.%3=? order by a.id")
                  .arg(goods, k->lines, k->lineColumn());
    } else if (type == QLatin1String("CJ")) {
        // Receipt lines carry their document number in j_sn, and lines with an empty goods number
        // are left out.
        sql = QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,") + goods
            + QStringLiteral(" from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.j_sn=? order by a.id");
    } else if (type == QLatin1String("DB")) {
        sql = QStringLiteral("select b.*,a.g_name,a.gg_name,a.color_name,a.g_bzq,a.g_sccs,a.g_yjlx,a.g_bz,a.g_jc,a.g_tym "
                             "from jxc_goods a,jxc_dbsp b where a.g_sn=b.g_sn and b.gl_djh=? order by b.id");
    } else if (type == QLatin1String("BS") || type == QLatin1String("BY")) {
        // The prefix fills in both the column names and the table name (jxc_bssp or jxc_bysp); the
        // neutral names sl, dj, zje and dnote give both types the same fields to print.
        const QString p = type == QLatin1String("BS") ? QStringLiteral("bs") : QStringLiteral("by");
        sql = QStringLiteral("select a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_note as dnote,a.gl_djh,b.g_name,"
                             "b.dw_name,b.gg_name,b.color_name,a.g_sn,b.g_bzq,b.g_sccs,a.t_ph,a.t_yxq,b.g_jc,b.g_tym "
                             "from jxc_%1sp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                  .arg(p);
    } else if (type == QLatin1String("CF")) {
        // Unlike the header queries, this one joins the warehouse by a plain join, so a line whose
        // warehouse row is gone does not print.
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_bzq,b.g_sccs "
                             "from jxc_cfsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=? "
                             "order by a.id");
    } else if (type == QLatin1String("KB")) {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_bzq,b.g_sccs,b.g_jc,b.g_tym "
                             "from jxc_kbsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=? "
                             "order by a.id");
    } else if (type == QLatin1String("PD")) {
        // cysl is pd_sl less kc_sl, so 8 against 10 gives -2. The lines print with the highest id
        // first.
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,b.g_jc,b.g_tym "
                             "from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc");
    } else {
        return {};
    }
    return {sql, {djh}};
}

void openPrinData(Report& report, const QString& djh, const QString& type)
{
    // Emptying the data first makes sure that a type without a query leaves no rows of an earlier
    // document in the report.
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
    // When the template cannot be loaded, neither variables nor data are filled in, and the caller
    // learns of it only from the false returned.
    if (!loadReportTemplate(report, templateBase))
        return false;
    setFrxPara(report, djh, kind);
    openPrinData(report, djh, type);
    return true;
}
