/*
 * Turns a month range and a warehouse into one paged select. A derived table of month-end stock
 * drives the result, and the monthly sums of purchases and of sales are left-joined to it on the
 * month text. The lambdas append their bound values to one shared list as they build each piece,
 * so the pieces must be built in the order in which they stand in the final statement.
 */
#include "statistics/kccbrules.h"

#include "statistics/statpattern.h"

namespace {

// Zero padding makes text order equal time order: 2026 and 3 give "2026-03", which sorts before
// "2026-11". The range test on js_rq and the joins on yf rely on this form.
QString month(int y, int m) { return QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')); }

}  // namespace

PagedSelect stockCostQuery(const StockCostFilter& f)
{
    PagedSelect q;
    const bool valid = f.y1 >= 1900 && f.y1 <= 2100 && f.y2 >= 1900 && f.y2 <= 2100 && f.m1 >= 1 && f.m1 <= 12 && f.m2 >= 1 && f.m2 <= 12;
    const QString from = month(f.y1, f.m1), to = month(f.y2, f.m2);
    const bool all = f.warehouseSn == QLatin1String("-1");
    // Rows count only where their warehouse exists; one warehouse or every one.
    auto scope = [&](const QString& column) {
        if (all)
            return QStringLiteral(" and ") + column + QStringLiteral(" in (select ck_sn from jxc_ckxx)");
        // Binds one value per call, so scope() may run only at the point where its text comes next
        // in the statement.
        q.params << f.warehouseSn;
        return QStringLiteral(" and ") + column + QStringLiteral("=? and ") + column + QStringLiteral(" in (select ck_sn from jxc_ckxx)");
    };
    q.params << f.warehouseName;
    QString stock = QStringLiteral("(select js_rq,sum(js_sl) as sl,round(sum(js_zje),2) as zje from jxc_kcjs where js_rq>=? and js_rq<=?");
    q.params << from << to;
    stock += scope(QStringLiteral("ck_sn")) + QStringLiteral(" group by js_rq) a");
    auto moves = [&](const QString& flags, const QList<QPair<QString, QString>>& sums) {
        // Day 31 serves as the end of any month: February 2026 ends at "2026-02-31 23:59:59",
        // which as text sorts after each real day of that month. The dates are bound before
        // scope() runs in the call below, matching the order of the placeholders.
        q.params << from + QStringLiteral("-01") << to + QStringLiteral("-31 23:59:59");
        return ledgerMonthSums(sums, QStringLiteral("jxc_glday x"),
                               QStringLiteral("x.gl_flag in ") + flags + QStringLiteral(" and x.gl_kdrq>=? and x.gl_kdrq<=?")
                                   + scope(QStringLiteral("x.ck_sn")));
    };
    const QString buys = moves(QStringLiteral("('cj','ct')"), {{QStringLiteral("x.gl_sl"), QStringLiteral("cgsl")},
                                                               {QStringLiteral("x.gl_je"), QStringLiteral("cgje3")},
                                                               {QStringLiteral("x.gl_taxje"), QStringLiteral("cgtaxje3")},
                                                               {QStringLiteral("x.gl_zje"), QStringLiteral("cgje")}});
    const QString sales = moves(QStringLiteral("('xs','xt')"), {{QStringLiteral("x.gl_sl"), QStringLiteral("xssl")},
                                                                {QStringLiteral("x.gl_je"), QStringLiteral("xsje3")},
                                                                {QStringLiteral("x.gl_taxje"), QStringLiteral("xstaxje3")},
                                                                {QStringLiteral("x.gl_zje"), QStringLiteral("xsje")},
                                                                {QStringLiteral("x.gl_lr"), QStringLiteral("xslr")}});
    q.select = QStringLiteral("select a.js_rq,cast(? as varchar(64)) as ckname,a.sl,a.zje,b.cgsl,b.cgje3,b.cgtaxje3,b.cgje,d.xssl,d.xsje3,d.xstaxje3,d.xsje,d.xslr from ")
               + stock + QStringLiteral(" left join ") + buys + QStringLiteral(" b on b.yf=a.js_rq left join ") + sales
               + QStringLiteral(" d on d.yf=a.js_rq");
    // The values are already bound here, so bad bounds only add a false condition, and
    // placeholders and values stay in step.
    if (!valid)
        q.where = QStringLiteral(" where 1=0");
    q.orderBy = QStringLiteral("a.js_rq desc");
    return q;
}

QString stockCostMonthText(int year, int month)
{
    return QStringLiteral("%1年 %2月").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}
