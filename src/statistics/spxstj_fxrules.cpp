/*
 * Computes the comparison table of one goods and builds the selects that the analysis dialog
 * opens. initFxValue gets quantities and amounts from figures for three scopes, derives shares,
 * cost and profit from them, and stores 13 rows in jxc_tempspxf. fxTableSql reads part of those
 * rows back, so it has to follow initFxValue. The daily and monthly selects do not use that table;
 * they sum the ledger jxc_goodslist directly.
 */
#include "statistics/spxstj_fxrules.h"

#include <array>

#include "core/db/dataclear.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "statistics/statpattern.h"

namespace {

// A date prefix as a range of texts, so an index on the date serves it: every text that begins
// with the prefix lies between the prefix and the prefix followed by '~' (dates hold only digits,
// '-', ' ' and ':', all below it).
QString prefixEnd(const QString& prefix) { return prefix + QLatin1Char('~'); }

// Which lines figures adds up: those of all goods, of the goods' class, or of the one goods.
enum class Scope { All, Class, Goods };

// Quantity and amount of one scope for the year, month and day: sales lines minus return lines.
std::array<std::array<double, 3>, 2> figures(Scope scope, const QString& gSn, const QString& classSn, const QString periods[3])
{
    // out[0] holds quantities and out[1] amounts; the second index is 0 for the year, 1 for the
    // month and 2 for the day.
    std::array<std::array<double, 3>, 2> out{};
    struct Side {
        const char *lines, *header, *date, *sl, *zje;
        double sign;
    };
    // Sales and returns have the same shape under different table and column names, so one loop
    // serves both. The sign nets them: 10 sold and 2 returned give 10 - 2 = 8.
    const Side sides[] = {{"jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "ls_sl", "ls_zje", 1},
                          {"jxc_xsthsp", "jxc_xsthd", "th_xsrq", "th_sl", "th_zje", -1}};
    for (const Side& s : sides) {
        const QString date = QStringLiteral("y.") + QLatin1String(s.date);
        QVariantList p;
        QString sums;
        for (int i = 0; i < 3; ++i) {
            // Sums per period as cases over the year's rows: one pass reads them all.
            for (const char* col : {s.sl, s.zje}) {
                // Values bind by position, so these twelve, two for each of six sums, must enter p
                // before those of the where clause. coalesce turns the null sum of an empty period
                // into 0.
                sums += QStringLiteral("coalesce(sum(case when %1>=? and %1<? then x.%2 else 0 end),0),").arg(date, QLatin1String(col));
                p << periods[i] << prefixEnd(periods[i]);
            }
        }
        sums.chop(1);
        // The class's goods lead, so only their lines are read, not every line of the year.
        QString sql = QStringLiteral("select ") + sums + QStringLiteral(" from ")
                      + (scope == Scope::Class ? QStringLiteral("jxc_goods z cross join ") : QString()) + QLatin1String(s.lines)
                      + QStringLiteral(" x, ") + QLatin1String(s.header) + QStringLiteral(" y");
        // Reading only the year loses nothing, since the month and the day lie inside it.
        sql += QStringLiteral(" where x.gl_djh=y.gl_djh and ") + date + QStringLiteral(">=? and ") + date + QStringLiteral("<?");
        p << periods[0] << prefixEnd(periods[0]);
        if (scope == Scope::Class) {
            sql += QStringLiteral(" and x.g_sn=z.g_sn and ") + classCondition(QStringLiteral("z.gc_sn"), classSn, ClassTest::Prefix, p);
            // Takes off the five characters of the trailing " and ". This relies on classCondition
            // giving an empty text for an empty class code; the join to jxc_goods then remains as
            // the only limit.
            if (classSn.isEmpty())
                sql.chop(5);
        } else if (scope == Scope::Goods) {
            sql += QStringLiteral(" and x.g_sn=?");
            p << gSn;
        }
        QSqlQuery& q = openSelect(sql, p);
        if (q.next()) {
            // The columns come in pairs, quantity then amount: the month, i = 1, is read from
            // columns 2 and 3.
            for (int i = 0; i < 3; ++i) {
                out[0][i] += s.sign * q.value(i * 2).toDouble();
                out[1][i] += s.sign * q.value(i * 2 + 1).toDouble();
            }
        }
        q.finish();
    }
    return out;
}

}  // namespace

void initFxValue(const QString& gSn, const QDate& today)
{
    // For 17 May 2024 these are 2024, 2024-05 and 2024-05-17, each a prefix of the dates it
    // covers. figures relies on the year standing first.
    const QString periods[3] = {today.toString(QStringLiteral("yyyy")), today.toString(QStringLiteral("yyyy-MM")),
                                today.toString(QStringLiteral("yyyy-MM-dd"))};
    const QString classSn = getSqlValue(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {gSn});
    // rows[code - 1][period]
    std::array<std::array<double, 3>, 13> rows{};
    const auto all = figures(Scope::All, gSn, classSn, periods);
    const auto cls = figures(Scope::Class, gSn, classSn, periods);
    const auto one = figures(Scope::Goods, gSn, classSn, periods);
    rows[0] = all[0];
    rows[1] = all[1];
    rows[2] = cls[0];
    rows[3] = cls[1];
    rows[4] = one[0];
    rows[5] = one[1];
    // One cost price, from the goods' first stock row by id, serves all three periods. A null
    // price counts as 0, which makes the profit equal to the amount.
    const double cost = getSqlVariant(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? order by id limit 1"), {gSn}).toDouble();
    // Cost comes before profit and profit before its rate, as each needs the one before. With
    // quantity 8, amount 100 and cost price 9, the cost is 72 and the profit 28, and statRate gets
    // 28 and 100.
    for (int i = 0; i < 3; ++i) {
        rows[6][i] = statRate(rows[4][i], rows[0][i]);
        rows[7][i] = statRate(rows[5][i], rows[1][i]);
        rows[8][i] = statRate(rows[4][i], rows[2][i]);
        rows[9][i] = statRate(rows[5][i], rows[3][i]);
        rows[12][i] = rows[4][i] * cost;
        rows[10][i] = rows[5][i] - rows[12][i];
        rows[11][i] = statRate(rows[10][i], rows[5][i]);
    }
    // The order must match rows: notes[code - 1] names the figures in rows[code - 1].
    static const char* const notes[13] = {"全部数量", "全部金额", "本类数量", "本类金额", "销售数量", "销售金额(元)",
                                          "销售量占全部商品的百分比(%)", "销售额占全部商品的百分比(%)",
                                          "销售量占本类商品的百分比(%)", "销售额占本类商品的百分比(%)",
                                          "销售毛利(元)", "销售毛利率(%)", "销售成本(元)"};
    // Rows of an earlier run go first, or fxTableSql would list them beside the new ones. The 13
    // inserts share one transaction, so a half-filled table is not left behind.
    clearTempSpxf();
    runInTransaction([&] {
        for (int code = 1; code <= 13; ++code) {
            const auto& r = rows[code - 1];
            insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", gSn}, {"ts_dzl", code}, {"ts_note", QString::fromUtf8(notes[code - 1])},
                                                      {"ts_dj", r[0]}, {"ts_sl", r[1]}, {"ts_zje", r[2]}}));
        }
    });
}

StatSelect fxTableSql()
{
    // Codes 1 to 4, the totals of all goods and of the class, served only to work out the shares
    // and stay out. basketOwner supplies the values for the condition from basketRows.
    return {QStringLiteral("select ts_note, ts_dj, ts_sl, ts_zje from jxc_tempspxf where ts_dzl>4 and ") + basketRows() + QStringLiteral(" order by ts_dzl"),
            basketOwner()};
}

StatSelect goodsDailySalesSql(const QString& gSn, const QDate& from, const QDate& to)
{
    // The goods code is the first value because its placeholder stands first; periodCondition then
    // appends its own values to the same list.
    StatSelect out{{}, {gSn}};
    const QString period = periodCondition(QStringLiteral("gl_kdrq"), from, to, out.params);
    // Both flags are summed as stored, so returns lower the total only through the sign they carry
    // in the ledger. A day without lines gives no row, not a zero.
    out.sql = QStringLiteral("select gl_kdrq, sum(gl_sl) as sl from jxc_goodslist where g_sn=? and (gl_flag='xs' or gl_flag='xt') and ") + period
              + QStringLiteral(" group by gl_kdrq order by gl_kdrq");
    return out;
}

StatSelect goodsMonthlySalesSql(const QString& gSn, int fromYear, int fromMonth, int toYear, int toMonth)
{
    // The zero before a single digit keeps text order equal to month order: 2024-03 sorts before
    // 2024-12, while 2024-3 would sort after it. For a last month of 2024-05 the upper bound is
    // 2024-05~, which takes in the whole of May.
    const QString from = QStringLiteral("%1-%2").arg(fromYear).arg(fromMonth, 2, 10, QLatin1Char('0'));
    const QString to = QStringLiteral("%1-%2").arg(toYear).arg(toMonth, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("select substr(gl_kdrq,1,7) as kdrq, sum(gl_sl) as sl from jxc_goodslist where g_sn=? "
                           "and (gl_flag='xs' or gl_flag='xt') and gl_kdrq>=? and gl_kdrq<? "
                           "group by substr(gl_kdrq,1,7) order by substr(gl_kdrq,1,7)"),
            {gSn, from, prefixEnd(to)}};
}
