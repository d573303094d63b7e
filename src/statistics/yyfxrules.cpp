/*
 * Gathers the totals behind a business summary and writes the SQL for its daily and monthly lists.
 * businessOverview runs one small query after another and fills a plain struct, which
 * overviewTexts then turns into label texts without reading the database. The daily and monthly
 * functions return SQL text with its parameters for a caller to run. Values are bound by position
 * in all of them, so a condition that appends to the parameter list has to be built in the order
 * in which its placeholder appears in the finished statement.
 */
#include "statistics/yyfxrules.h"

#include <QStringList>
#include <cmath>

#include "core/db/dcomm.h"
#include "core/rights.h"
#include "statistics/statpattern.h"
#include "core/rounding.h"

namespace {

// For "-1" the condition is empty and params stays untouched. Any other number goes to
// equalsCondition with the same list, so call this at the point where the condition stands in the
// text.
QString warehouseOf(const QString& column, const OverviewFilter& f, QVariantList& params)
{
    return f.warehouseSn == QLatin1String("-1") ? QString() : equalsCondition(column, f.warehouseSn, params);
}

// Count of approved headers of the period and warehouse, and the sums of their lines.
struct DocTotals {
    int count = 0;
    double qty = 0, amount = 0;
};

// Works in two steps: it counts the matching headers, then sums the lines whose key is among those
// headers. Keeping the count apart from the lines means a document with five lines still counts
// once. An empty amount name sums a literal 0 instead of a column.
DocTotals docTotals(const OverviewFilter& f, const QString& header, const QString& key, const QString& status, const QString& date,
                    const QString& warehouse, const QString& lines, const QString& lineKey, const QString& qty, const QString& amount)
{
    QVariantList p;
    // A braced list is evaluated left to right, so the period's values enter p before the
    // warehouse's, matching the placeholders.
    const QString where = joinConditions({status + QStringLiteral("=1"), periodCondition(date, f.from, f.to, p), warehouseOf(warehouse, f, p)});
    DocTotals t;
    t.count = getSqlValue(QStringLiteral("select count(*) from ") + header + QStringLiteral(" where ") + where, p).toInt();
    // Without a header no line can match, so the second query is skipped and the sums stay 0.
    if (t.count == 0)
        return t;
    // The header condition is reused word for word inside the subselect and holds the only
    // placeholders, so p serves both queries unchanged. The alias l keeps line columns apart from
    // header columns of the same name.
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(l.") + qty + QStringLiteral("),0), coalesce(sum(")
                                  + (amount.isEmpty() ? QStringLiteral("0") : QStringLiteral("l.") + amount)
                                  + QStringLiteral("),0) from ") + lines + QStringLiteral(" l where l.") + lineKey
                                  + QStringLiteral(" in (select ") + key + QStringLiteral(" from ") + header + QStringLiteral(" where ")
                                  + where + QStringLiteral(")"),
                              p);
    if (q.next()) {
        t.qty = q.value(0).toDouble();
        t.amount = q.value(1).toDouble();
    }
    // openSelect returns a reference to a query this function does not own, so the result is
    // closed here once its single row has been read.
    q.finish();
    return t;
}

// Anything closer to zero than 0.005 becomes a plain 0, so -0.004 gives "0.00" and not "-0.00",
// while -0.006 still gives "-0.01".
QString twoDecimals(double v) { return QString::number(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2); }

}  // namespace

// Rounds to six decimals, prints in fixed notation, so large values never turn into exponents, and
// then trims the text.
QString plainNumber(double value)
{
    QString s = QString::number(std::round(value * 1e6) / 1e6, 'f', 6);
    // The six printed decimals guarantee a point, which stops this loop before it reaches the
    // integer part: "100.000000" becomes "100." and not "1".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    // A whole number has lost all its decimals by now, so its bare point goes too; 12.5 ends as
    // "12.5" and skips this.
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.0000001 rounds to negative zero and can leave "-0" after
    // trimming.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// The variable t is overwritten by each docTotals call, so its values must be copied into v before
// the next one. Returns are kept as figures of their own here; overviewTexts does the netting.
OverviewFigures businessOverview(const OverviewFilter& f)
{
    OverviewFigures v;
    const auto sn = QStringLiteral("ck_sn");
    // Quantities in base units (the lines' _zsl, as the stock moved): a 中包装 line counts its pieces.
    DocTotals t = docTotals(f, "jxc_jhd", "j_sn", "j_status", "j_jhrq", sn, "jxc_jhsp", "j_sn", "jh_zsl", "jh_zje");
    v.cgds = t.count, v.cgsl = t.qty, v.cgje = t.amount;
    t = docTotals(f, "jxc_thd", "gl_djh", "th_status", "th_thrq", sn, "jxc_thsp", "gl_djh", "th_zsl", "th_zje");
    v.cgthds = t.count, v.cgthsl = t.qty, v.cgthje = t.amount;
    t = docTotals(f, "jxc_lsxsd", "gl_djh", "ls_status", "ls_xsrq", sn, "jxc_lsxssp", "gl_djh", "ls_zsl", "ls_zje");
    v.xsds = t.count, v.xssl = t.qty, v.xsje = t.amount;
    t = docTotals(f, "jxc_xsthd", "gl_djh", "th_status", "th_xsrq", sn, "jxc_xsthsp", "gl_djh", "th_zsl", "th_zje");
    v.xsthds = t.count, v.xsthsl = t.qty, v.xsthje = t.amount;
    // A transfer counts under the warehouse it leaves.
    t = docTotals(f, "jxc_kcdbd", "gl_djh", "db_status", "db_dbrq", "ck_out", "jxc_dbsp", "gl_djh", "db_zsl", "");
    // The amount column was passed empty, so t.amount is 0 and only the count and quantity are
    // taken.
    v.djzs = t.count, v.dbsl = t.qty;
    t = docTotals(f, "jxc_bsd", "gl_djh", "bs_status", "bs_bsrq", sn, "jxc_bssp", "gl_djh", "bs_sl", "bs_zje");
    v.bsds = t.count, v.bssl = t.qty, v.bsje = t.amount;
    t = docTotals(f, "jxc_byd", "gl_djh", "by_status", "by_byrq", sn, "jxc_bysp", "gl_djh", "by_sl", "by_zje");
    v.byds = t.count, v.bysl = t.qty, v.byje = t.amount;

    // The stock now, whatever the period.
    {
        QVariantList p;
        // The goods table is joined for its g_jy flag alone: stock rows count only where it is 0.
        // Rows under goods number 00000000 are left out as well.
        const QString where = joinConditions({QStringLiteral("a.g_sn=b.g_sn"), QStringLiteral("b.g_jy=0"), QStringLiteral("a.g_sn<>'00000000'"),
                                              warehouseOf(QStringLiteral("a.ck_sn"), f, p)});
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(a.kc_sl),0), coalesce(sum(a.kc_sl*a.kc_cbj),0) from jxc_kcsp a, jxc_goods b where ")
                                      + where,
                                  p);
        if (q.next()) {
            v.kczl = q.value(0).toDouble();
            // The value is rounded once, after summing, so row errors do not add up: three rows
            // worth 0.333 give 1.00, where rounding each first would give 0.99.
            v.kczj = roundHalfAway(q.value(1).toDouble(), 2);
        }
        q.finish();
    }

    // Money owed and paid of partners not marked forbidden; the warehouse does not apply.
    auto money = [&](const QString& type, const QString& partner, const QString& key, const QString& forbid, const QString& kind, int& count,
                     double& owed, double& paid) {
        // The list starts with type because its placeholder precedes those that periodCondition
        // adds.
        QVariantList p{type};
        const QString where = QStringLiteral(" from jxc_ysyfk k, ") + partner + QStringLiteral(" g where k.k_type=? and k.k_ghskh=g.")
                              + key + QStringLiteral(" and g.") + forbid + QStringLiteral("=0 and ")
                              + periodCondition(QStringLiteral("k.k_rq"), f.from, f.to, p);
        // The case expression's placeholder sits in the select list, ahead of the where clause, so
        // kind is put in front: kind, type, then the period's values. The coalesce calls turn the
        // null sums of an empty result into 0.
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(k.k_yfje),0), coalesce(sum(k.k_sfje),0), "
                                                 "coalesce(sum(case when k.k_djlx=? then 1 else 0 end),0)")
                                      + where,
                                  QVariantList{kind} + p);
        if (q.next()) {
            owed = q.value(0).toDouble();
            paid = q.value(1).toDouble();
            count = q.value(2).toInt();
        }
        q.finish();
    };
    money(QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_forbid"), QStringLiteral("FK"),
          v.ghsds, v.yfghs, v.sfghs);
    money(QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), QStringLiteral("kh_forbid"), QStringLiteral("SK"),
          v.khds, v.yskh, v.sskh);

    {
        QVariantList p;
        const QString where = joinConditions({QStringLiteral("gl_flag in ('xs','xt')"), periodCondition(QStringLiteral("gl_kdrq"), f.from, f.to, p),
                                              warehouseOf(QStringLiteral("ck_sn"), f, p)});
        // Cost is derived per row as gl_je less gl_lr. A sale of 100 with a profit of 30 costs 70;
        // a return row of -50 and -15 adds -35, leaving 35.
        QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(gl_je-gl_lr),0), coalesce(sum(gl_lr),0), coalesce(sum(gl_zje),0) "
                                                 "from jxc_glday where ")
                                      + where,
                                  p);
        if (q.next()) {
            v.xscb = q.value(0).toDouble();
            v.xslr = q.value(1).toDouble();
            v.xszje = q.value(2).toDouble();
        }
        q.finish();
    }
    return v;
}

// Values sent through plainNumber keep up to six decimals without padding, those sent through
// twoDecimals show exactly two: 1200.5 reads "1200.5" or "1200.50". The keys are label names, so
// renaming one breaks the lookup by that name.
QMap<QString, QString> overviewTexts(const OverviewFigures& v)
{
    const QString yuan = QStringLiteral("元");
    QMap<QString, QString> t;
    t[QStringLiteral("cgds")] = QString::number(v.cgds);
    t[QStringLiteral("cgthds")] = QString::number(v.cgthds);
    t[QStringLiteral("cgsl")] = plainNumber(v.cgsl);
    t[QStringLiteral("cgje")] = plainNumber(v.cgje) + yuan;
    t[QStringLiteral("cgthsl")] = plainNumber(v.cgthsl);
    t[QStringLiteral("cgthje")] = plainNumber(v.cgthje) + yuan;
    // Net figures are purchases less returns, and go negative when more was returned than bought
    // in the period.
    t[QStringLiteral("cgzsl")] = plainNumber(v.cgsl - v.cgthsl);
    t[QStringLiteral("cgzje")] = twoDecimals(v.cgje - v.cgthje);
    t[QStringLiteral("xsds")] = QString::number(v.xsds);
    t[QStringLiteral("xsthds")] = QString::number(v.xsthds);
    t[QStringLiteral("xssl")] = plainNumber(v.xssl);
    t[QStringLiteral("xsje")] = plainNumber(v.xsje) + yuan;
    t[QStringLiteral("xsthsl")] = plainNumber(v.xsthsl);
    t[QStringLiteral("xsthje")] = plainNumber(v.xsthje) + yuan;
    t[QStringLiteral("xszsl")] = plainNumber(v.xssl - v.xsthsl);
    t[QStringLiteral("xszje")] = twoDecimals(v.xsje - v.xsthje);
    t[QStringLiteral("djzs")] = QString::number(v.djzs);
    t[QStringLiteral("dczl")] = plainNumber(v.dbsl);
    t[QStringLiteral("drzl")] = plainNumber(v.dbsl);
    t[QStringLiteral("bsds")] = QString::number(v.bsds);
    t[QStringLiteral("byds")] = QString::number(v.byds);
    t[QStringLiteral("bssl")] = plainNumber(v.bssl);
    t[QStringLiteral("bsje")] = plainNumber(v.bsje) + yuan;
    t[QStringLiteral("bysl")] = plainNumber(v.bysl);
    t[QStringLiteral("byje")] = plainNumber(v.byje) + yuan;
    t[QStringLiteral("kczl")] = plainNumber(v.kczl);
    t[QStringLiteral("kczj")] = plainNumber(v.kczj) + yuan;
    t[QStringLiteral("ghsds")] = QString::number(v.ghsds);
    t[QStringLiteral("khds")] = QString::number(v.khds);
    t[QStringLiteral("yfghs")] = twoDecimals(v.yfghs) + yuan;
    t[QStringLiteral("sfghs")] = twoDecimals(v.sfghs) + yuan;
    t[QStringLiteral("yskh")] = twoDecimals(v.yskh) + yuan;
    t[QStringLiteral("sskh")] = twoDecimals(v.sskh) + yuan;
    t[QStringLiteral("xscb")] = plainNumber(v.xscb) + yuan;
    t[QStringLiteral("xslr")] = plainNumber(v.xslr) + yuan;
    // v.xszje is the ledger's sum, not the text stored above under the key xszje, which is xsje
    // less xsthje from the documents. Profit and its divisor thus come from the same ledger rows.
    t[QStringLiteral("xsmll")] = plainNumber(statRate(v.xslr, v.xszje)) + QStringLiteral("%");
    return t;
}

PagedSelect dailyAnalysisQuery(const QDate& from, const QDate& to)
{
    PagedSelect q;
    // Summed per kind and day first from the ledger's per-day summary, in the order of its
    // kind-and-date key; then per day.
    auto side = [](bool purchase, const char* column) {
        return QStringLiteral("sum(case when gl_flag in ") + (purchase ? QStringLiteral("('cj','ct')") : QStringLiteral("('xs','xt')"))
               + QStringLiteral(" then ") + QLatin1String(column) + QStringLiteral(" else 0 end)");
    };
    const QString inner = QStringLiteral("select gl_kdrq,") + side(true, "gl_sl") + QStringLiteral(" as cgsl,") + side(true, "gl_je")
                          + QStringLiteral(" as cgje,") + side(true, "gl_taxje") + QStringLiteral(" as cgtaxje,") + side(true, "gl_zje")
                          + QStringLiteral(" as cgzje,") + side(false, "gl_sl") + QStringLiteral(" as xssl,") + side(false, "gl_je")
                          + QStringLiteral(" as xsje,") + side(false, "gl_taxje") + QStringLiteral(" as xstaxje,") + side(false, "gl_zje")
                          + QStringLiteral(" as xszje,") + side(false, "gl_lr")
                          + QStringLiteral(" as xslr from jxc_glday where gl_flag in ('cj','ct','xs','xt') and ")
                          + periodCondition(QStringLiteral("gl_kdrq"), from, to, q.params) + QStringLiteral(" group by gl_flag,gl_kdrq");
    q.select = QStringLiteral("select gl_kdrq,sum(cgsl) as cgsl,sum(cgje) as cgje,sum(cgtaxje) as cgtaxje,sum(cgzje) as cgzje,"
                              "sum(xssl) as xssl,sum(xsje) as xsje,sum(xstaxje) as xstaxje,sum(xszje) as xszje,"
                              "sum(xsje)-sum(xslr) as xscb,sum(xslr) as xslr,0 as lrl from (")
               + inner + QStringLiteral(") t");
    // The period is already applied inside the subselect, so this slot carries only the outer
    // grouping, with a leading space because it is appended to the select text.
    q.where = QStringLiteral(" group by gl_kdrq");
    q.orderBy = QStringLiteral("gl_kdrq");
    return q;
}

// Joins three derived tables by month: month-end stock as a, purchases as b, sales as d. The left
// joins keep a stock month without movements, and coalesce shows its missing sums as 0.
PagedSelect monthlyAnalysisQuery(int y1, int m1, int y2, int m2)
{
    PagedSelect q;
    const bool valid = y1 >= 1900 && y1 <= 2100 && y2 >= 1900 && y2 <= 2100 && m1 >= 1 && m1 <= 12 && m2 >= 1 && m2 <= 12;
    // Zero padding makes text order follow the calendar: "2024-03" sorts before "2024-11", whereas
    // "2024-3" would sort after it.
    const QString from = QStringLiteral("%1-%2").arg(y1, 4, 10, QLatin1Char('0')).arg(m1, 2, 10, QLatin1Char('0'));
    const QString to = QStringLiteral("%1-%2").arg(y2, 4, 10, QLatin1Char('0')).arg(m2, 2, 10, QLatin1Char('0'));
    QVariantList p;
    // The restriction is built once, and its values stay in p so that they can be appended again
    // for each derived table that repeats its text.
    const QString bound = warehouseRestriction(QStringLiteral("c"), p);
    const QString restriction = bound.isEmpty() ? QString() : QStringLiteral(" and ") + bound;
    // The ledger's movements per month, each side apart; the restriction's values repeat per part.
    auto moves = [&](const QString& flags, const QList<QPair<QString, QString>>& sums) {
        // Day 31 closes any month, because as text "2024-02-31 23:59:59" sorts after every real
        // February day.
        q.params << p << from + QStringLiteral("-01") << to + QStringLiteral("-31 23:59:59");
        return ledgerMonthSums(sums, QStringLiteral("jxc_glday x, jxc_ckxx c"),
                               QStringLiteral("x.ck_sn=c.ck_sn") + restriction + QStringLiteral(" and x.gl_flag in ") + flags
                                   + QStringLiteral(" and x.gl_kdrq>=? and x.gl_kdrq<=?"));
    };
    // The stock table is first in the from clause, so its values go in before either call of
    // moves.
    q.params << p << from << to;
    const QString stock = QStringLiteral("(select j.js_rq,sum(j.js_sl) as sl,round(sum(j.js_zje),2) as zje from jxc_kcjs j, jxc_ckxx c "
                                         "where j.ck_sn=c.ck_sn")
                          + restriction + QStringLiteral(" and j.js_rq>=? and j.js_rq<=? group by j.js_rq) a");
    // Here cgje sums gl_zje and cgje3 sums gl_je, while the daily query gives the name cgje to
    // gl_je. The sales columns xsje and xsje3 differ in the same way. Kept as a separate statement
    // from the sales call, since operands of one expression have no fixed order of evaluation.
    const QString buys = moves(QStringLiteral("('cj','ct')"), {{QStringLiteral("x.gl_sl"), QStringLiteral("cgsl")},
                                                               {QStringLiteral("x.gl_zje"), QStringLiteral("cgje")},
                                                               {QStringLiteral("x.gl_je"), QStringLiteral("cgje3")},
                                                               {QStringLiteral("x.gl_taxje"), QStringLiteral("cgtaxje3")}});
    const QString sales = moves(QStringLiteral("('xs','xt')"), {{QStringLiteral("x.gl_sl"), QStringLiteral("xssl")},
                                                                {QStringLiteral("x.gl_zje"), QStringLiteral("xsje")},
                                                                {QStringLiteral("x.gl_je"), QStringLiteral("xsje3")},
                                                                {QStringLiteral("x.gl_taxje"), QStringLiteral("xstaxje3")},
                                                                {QStringLiteral("x.gl_je-x.gl_lr"), QStringLiteral("xscb")},
                                                                {QStringLiteral("x.gl_lr"), QStringLiteral("xslr")}});
    q.select = QStringLiteral("select a.js_rq,a.sl,a.zje,coalesce(b.cgsl,0) as cgsl,coalesce(b.cgje3,0) as cgje3,"
                              "coalesce(b.cgtaxje3,0) as cgtaxje3,coalesce(b.cgje,0) as cgje,coalesce(d.xssl,0) as xssl,"
                              "coalesce(d.xsje3,0) as xsje3,coalesce(d.xstaxje3,0) as xstaxje3,coalesce(d.xsje,0) as xsje,"
                              "coalesce(d.xscb,0) as xscb,coalesce(d.xslr,0) as xslr,0 as lrl from ")
               + stock + QStringLiteral(" left join ") + buys + QStringLiteral(" b on b.yf=a.js_rq left join ") + sales
               + QStringLiteral(" d on d.yf=a.js_rq");
    // The placeholders remain in the text for an invalid range, so their parameters stay too; the
    // false condition alone empties the result and leaves the columns intact.
    if (!valid)
        q.where = QStringLiteral(" where 1=0");
    q.orderBy = QStringLiteral("a.js_rq desc");
    return q;
}

// With a negative net amount two minus signs would cancel: a loss of 20 on -100 would look like a
// positive margin, so 0 is returned instead.
double monthlyMargin(double profit, double netAmount) { return netAmount > 0 ? statRate(profit, netAmount) : 0; }

const QList<AnalysisLink>& analysisLinks()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. Group and position go to checkRight as they stand, and must stay in step with the
    // rights they name.
    static const QList<AnalysisLink> links{
        {QStringLiteral("采购情况"), QStringLiteral("TF_Spcgtj"), QStringLiteral("tjgl"), 2, QStringLiteral("商品采购统计")},
        {QStringLiteral("销售情况"), QStringLiteral("TF_Spxstj"), QStringLiteral("tjgl"), 5, QStringLiteral("商品销售统计")},
        {QStringLiteral("库存调拨情况"), QStringLiteral("TF_Kcdb"), QStringLiteral("kcgl"), 1, QStringLiteral("库存调拨")},
        {QStringLiteral("报损报溢情况"), QStringLiteral("TF_Bsby"), QStringLiteral("kcgl"), 3, QStringLiteral("库存报损报溢")},
        {QStringLiteral("库存状况"), QStringLiteral("TF_Kccx"), QStringLiteral("tjgl"), 7, QStringLiteral("库存变动查询")},
        {QStringLiteral("付款收款情况"), QStringLiteral("TF_Cwbb"), QStringLiteral("rcgl"), 9, QStringLiteral("财务报表")},
        {QStringLiteral("财务分析"), QStringLiteral("TF_Spxsph"), QStringLiteral("tjgl"), 10, QStringLiteral("商品销售排行")},
    };
    return links;
}

QString analysisLinkRefusal(const AnalysisLink& link)
{
    return checkRight(link.group, link.position) ? QString() : noRightText(link.functionName);
}
