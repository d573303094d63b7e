/*
 * Computes the operating statement and the balance sheet and supplies the SQL behind the finance
 * window. Each build deletes the current owner's rows in jxc_tempspxf and writes new ones in one
 * transaction, with g_sn codes whose text order is the order of the report. Group lines are
 * written after their parts, since their amounts are the sums of those parts. statementLinesSql
 * reads the result back, and cwbbLineDetailSql goes from a line's caption or code to the ledger
 * rows it was summed from, so captions, codes and document kinds must agree between the two.
 */
#include "finance/cwbbrules.h"

#include <QSqlQuery>
#include <QVector>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

// Turns a DbError into a failed outcome with its message, so callers test ok instead of catching.
// Other exceptions pass through.
FinanceOutcome transact(const std::function<void()>& work)
{
    try {
        runInTransaction(work);
    } catch (const DbError& e) {
        return {false, e.message(), {}};
    }
    return {true, {}, {}};
}

// Makes the last day count in full: a row stamped 15:20 on that day is still within the upper
// bound, which it would not be against the bare date.
QString endOfDay(const QString& date) { return date + QStringLiteral(" 23:59:59"); }

// The all-time amount goes to ts_zje and the period amount to ts_dj; balance sheet lines leave the
// period at 0. Callers add up unrounded values and rounding happens here, so a stored total can
// differ in its last digit from the sum of its stored parts.
void addLine(const QString& gSn, const QString& caption, double total, double period = 0)
{
    insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", gSn}, {"ts_note", caption}, {"ts_zje", roundStored(total)},
                                               {"ts_dj", roundStored(period)}}));
}

struct Amounts {
    double total = 0, period = 0;
};

// All-time and period sums in one pass over the ledger.
Amounts ledgerSums(const QString& kinds, const QString& from, const QString& to)
{
    // The kinds are pasted in as a quoted list because one placeholder cannot stand for several
    // values, so pass literals from the code and never typed text. The coalesce turns the null sum
    // of an empty ledger into 0.
    QSqlQuery& q = openSelect(QStringLiteral("select coalesce(sum(k_sfje),0), coalesce(sum(case when k_rq>=? and k_rq<=? then k_sfje else 0 end),0) "
                                             "from jxc_ysyfk where k_djlx in (%1)")
                                  .arg(kinds),
                              {from, endOfDay(to)});
    Amounts a;
    if (q.next())
        a = {q.value(0).toDouble(), q.value(1).toDouble()};
    q.finish();
    return a;
}

struct TypeLine {
    QString type;
    Amounts amounts;
};

// Per type in name order; expenses are stored negative and shown positive.
QVector<TypeLine> typeSums(const QString& side, const QString& from, const QString& to)
{
    // With side 费用 a stored -50 becomes 50, so the statement can subtract expenses from income
    // like any other cost.
    const double sign = side == QStringLiteral("费用") ? -1 : 1;
    QVector<TypeLine> out;
    // Parameters are positional: the two dates come before side because the case expression stands
    // ahead of the where clause.
    QSqlQuery& q = openSelect(QStringLiteral("select fy_lx, coalesce(sum(fy_je),0), coalesce(sum(case when fy_rq>=? and fy_rq<=? then fy_je else 0 end),0) "
                                             "from jxc_yyfy where fy_sc=? group by fy_lx order by fy_lx"),
                              {from, endOfDay(to), side});
    while (q.next())
        out.append({q.value(0).toString(), {sign * q.value(1).toDouble(), sign * q.value(2).toDouble()}});
    q.finish();
    return out;
}

// Writes one line per type and returns their sum for the group line. With head 102 the first type
// gets 102101 and the second 102102, which sort after 102 and before 200. The six characters are
// also how cwbbLineDetailSql tells a type line from its group.
Amounts addTypeLines(const QString& head, const QVector<TypeLine>& lines)
{
    Amounts sum;
    for (int i = 0; i < lines.size(); ++i) {
        addLine(head + QString::number(101 + i), QStringLiteral("    ") + lines[i].type, lines[i].amounts.total, lines[i].amounts.period);
        sum.total += lines[i].amounts.total;
        sum.period += lines[i].amounts.period;
    }
    return sum;
}

double number(const QString& sql, const QVariantList& params) { return getSqlValue(sql, params).toDouble(); }

// Reads the running balance from the last row marked xj_chk='1' up to the cut-off, instead of
// adding up movements. The id decides between rows with the same time.
double accountAt(const QString& account, const QString& end)
{
    return number(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_chk='1' and xj_rq<=? order by xj_rq desc, id desc limit 1"),
                  {account, end});
}

// Adds up the partners' balances as of the cut-off, while cwbbPartnersSql reads the balance stored
// on each partner and knows no date.
double partnersAt(const QString& type, const QString& end)
{
    const PartnerBalancesSql b = partnerBalancesBeforeSql(PartnerLedger::Ysyfk, type, end);
    return number(QStringLiteral("select coalesce(sum(balance),0) from ") + b.sql + QStringLiteral(" b"), b.params);
}

}  // namespace

// Unlike the two build functions this lets a DbError out, so the caller must catch it.
void clearStatementLines()
{
    runInTransaction([] { execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner()); });
}

FinanceOutcome buildOperatingStatement(const QString& from, const QString& to)
{
    return transact([&] {
        // The delete shares the transaction with the inserts below. Without it a second build
        // would add its lines to those of the first.
        execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
        const Amounts sales = ledgerSums(QStringLiteral("'XS','XT','SK'"), from, to);
        const Amounts cost = ledgerSums(QStringLiteral("'CJ','CT','FK'"), from, to);
        // The detail query recognises this caption by its text after trimming, so a changed
        // wording must be changed in cwbbLineDetailSql as well. The leading spaces are just
        // indentation.
        addLine(QStringLiteral("101"), QStringLiteral("  销售收入"), sales.total, sales.period);
        const Amounts other = addTypeLines(QStringLiteral("102"), typeSums(QStringLiteral("收入"), from, to));
        addLine(QStringLiteral("102"), QStringLiteral("  其他收入"), other.total, other.period);
        const Amounts income{sales.total + other.total, sales.period + other.period};
        addLine(QStringLiteral("100"), QStringLiteral("[收入类]"), income.total, income.period);
        addLine(QStringLiteral("201"), QStringLiteral("  采购成本"), cost.total, cost.period);
        const Amounts spent = addTypeLines(QStringLiteral("202"), typeSums(QStringLiteral("费用"), from, to));
        addLine(QStringLiteral("202"), QStringLiteral("  其他费用"), spent.total, spent.period);
        const Amounts out{cost.total + spent.total, cost.period + spent.period};
        addLine(QStringLiteral("200"), QStringLiteral("[支出类]"), out.total, out.period);
        addLine(QStringLiteral("300"), QStringLiteral("[总利润]"), income.total - out.total, income.period - out.period);
    });
}

FinanceOutcome buildBalanceSheet(const QString& date)
{
    return transact([&] {
        execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
        const QString end = endOfDay(date);
        const double stock = number(QStringLiteral("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp"), {});
        const double assets = number(QStringLiteral("select coalesce(sum(zc_je),0) from jxc_zcmx where zc_rq<=?"), {end});
        const double cash = accountAt(QStringLiteral("现金"), end);
        addLine(QStringLiteral("101"), QStringLiteral("  库存商品总值"), stock);
        addLine(QStringLiteral("102"), QStringLiteral("  固定资产总值"), assets);
        addLine(QStringLiteral("103"), QStringLiteral("  现金"), cash);
        QStringList accounts;
        QSqlQuery& q = openSelect(QStringLiteral("select xj_kmmc from jxc_xjyh where xj_chk='1' and xj_kmmc<>? and xj_rq<=? "
                                                 "group by xj_kmmc order by xj_kmmc"),
                                  {QStringLiteral("现金"), end});
        // The names are copied and the query finished before the loop below, where accountAt runs
        // a query of its own for each account.
        while (q.next())
            accounts << q.value(0).toString();
        q.finish();
        double banks = 0;
        for (int i = 0; i < accounts.size(); ++i) {
            const double b = accountAt(accounts[i], end);
            addLine(QStringLiteral("104") + QString::number(1 + i), QStringLiteral("    ") + accounts[i], b);
            banks += b;
        }
        addLine(QStringLiteral("104"), QStringLiteral("  全部银行合计"), banks);
        const double receivable = partnersAt(QStringLiteral("kh"), end);
        const double payable = partnersAt(QStringLiteral("ghs"), end);
        addLine(QStringLiteral("109"), QStringLiteral("  应收款合计"), receivable);
        // Payables are not deducted here; they appear as the liabilities group 200. Stock 500,
        // fixed assets 200, cash 100, banks 150 and receivables 50 give assets of 1000.
        addLine(QStringLiteral("100"), QStringLiteral("[资产合计]"), stock + assets + cash + banks + receivable);
        addLine(QStringLiteral("201"), QStringLiteral("  应付款合计"), payable);
        addLine(QStringLiteral("200"), QStringLiteral("[负债合计]"), payable);
    });
}

// The window depends on this order: amounts in columns 1 and 2, and the code in column 3, which
// showLineDetail reads.
SqlText statementLinesSql()
{
    return {QStringLiteral("select ts_note, ts_dj, ts_zje, g_sn from jxc_tempspxf where ") + basketRows() + QStringLiteral(" order by g_sn"), basketOwner()};
}

// Customers carry their balance in ysje and suppliers in yfje, each with 0 in the other column, so
// both fit one list and each column can be summed. Partners with a zero balance or marked
// forbidden are left out.
SqlText cwbbPartnersSql(const QString& typedKey)
{
    const QString key = likePrefix(filterStr(typedKey.trimmed()));
    return {QStringLiteral("select dwname, dwlx, ysje, yfje, dwsn, jm from ("
                           "select kh_sn as dwsn, kh_name as dwname, kh_jm as jm, kh_lwje as ysje, 0 as yfje, '客户' as dwlx from jxc_khxx "
                           "where kh_lwje<>0 and kh_forbid=0 and (kh_sn like ? escape '\\' or kh_name like ? escape '\\' or kh_jm like ? escape '\\') "
                           "union all "
                           "select ghs_sn, ghs_name, ghs_jm, 0, ghs_lwje, '供货商' from jxc_ghsxx "
                           "where ghs_lwje<>0 and ghs_forbid=0 and (ghs_sn like ? escape '\\' or ghs_name like ? escape '\\' or ghs_jm like ? escape '\\')"
                           ") t order by dwlx, dwsn"),
            {key, key, key, key, key, key}};
}

// Lists a partner's ordinary documents and returns in one result. The two kinds live in tables
// with different column names, so each becomes a select with common aliases and the two are joined
// by union all.
SqlText cwbbDocumentsSql(bool supplier, const QString& partner, const QString& from, const QString& to, DocFilter filter)
{
    struct Src {
        const char *table, *number, *date, *payable, *paid, *word, *note, *status, *partner;
    };
    // a describes the ordinary document and b the return, for a supplier or a customer; the loop
    // below relies on b being the return.
    const Src a = supplier ? Src{"jxc_jhd", "j_sn", "j_jhrq", "j_yfje", "j_sfje", "进货支付", "j_note", "j_status", "ghs_sn"}
                           : Src{"jxc_lsxsd", "gl_djh", "ls_xsrq", "ls_yfje", "ls_sfje", "商品销售付款", "ls_note", "ls_status", "kh_sn"};
    const Src b = supplier ? Src{"jxc_thd", "gl_djh", "th_thrq", "th_yfje", "th_sfje", "退货返还", "th_note", "th_status", "ghs_sn"}
                           : Src{"jxc_xsthd", "gl_djh", "th_xsrq", "th_yfje", "th_sfje", "销售退货支出", "th_note", "th_status", "kh_sn"};
    const QString partnerTable = supplier ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    SqlText t;
    QStringList parts;
    for (const Src& s : {a, b}) {
        const bool isReturn = QLatin1String(s.table) == QLatin1String(b.table);
        // A return owes payable minus paid: 80 to give back with 30 paid leaves 50. Ordinary
        // documents take their expression from owedSql, given the column prefix of the table.
        const QString owed = isReturn ? QStringLiteral("d.%1-d.%2").arg(QLatin1String(s.payable), QLatin1String(s.paid))
                                      : owedSql(QStringLiteral("d."), supplier ? QStringLiteral("j_") : QStringLiteral("ls_"));
        // The first arg call fills %1 to %9 in one pass and the second fills %10 and %11, status
        // and owed amount. Adding a marker means keeping this split.
        parts << QStringLiteral("select d.%2 as rq, d.%1 as djh, '%3' as zflx, d.%4 as yfje, d.%5 as sfje, %11 as wfje, d.a_name, "
                                "u.u_name, d.%6 as dnote from %7 d join jxc_user u on d.u_sn=u.u_sn join %8 p on d.%9=p.%9 "
                                "where d.%10=1 and d.%9=? and d.%2>=? and d.%2<=?")
                     .arg(QLatin1String(s.number), QLatin1String(s.date), QString::fromUtf8(s.word), QLatin1String(s.payable),
                          QLatin1String(s.paid), QLatin1String(s.note), QLatin1String(s.table), partnerTable, QLatin1String(s.partner))
                     .arg(QLatin1String(s.status), owed);
        // Three values per select, appended in the order of the union, so the finished statement
        // has six.
        t.params << partner << from << endOfDay(to);
    }
    t.sql = QStringLiteral("select rq, djh, zflx, yfje, sfje, wfje, a_name, u_name, dnote from (") + parts.join(QStringLiteral(" union all "))
            + QStringLiteral(") t");
    // The filter sits on the outer query because wfje is an alias of the inner selects and cannot
    // be used in their own where clauses.
    if (filter == DocFilter::Owing)
        t.sql += QStringLiteral(" where wfje<>0");
    else if (filter == DocFilter::Settled)
        t.sql += QStringLiteral(" where wfje=0");
    t.sql += QStringLiteral(" order by rq desc");
    return t;
}

// Finds the rows behind a statement line, first by caption and then by code. Both kinds of query
// return the same six columns, so one set of captions fits the detail grid.
SqlText cwbbLineDetailSql(const QString& gSn, const QString& caption, const QString& from, const QString& to)
{
    const QString name = caption.trimmed();
    // The kinds passed in below must equal those given to ledgerSums in buildOperatingStatement,
    // or the rows listed would not belong to the amount clicked.
    auto ledger = [&](const QString& kinds) {
        return SqlText{QStringLiteral("select a.k_rq as rq, a.k_djtxt as lx, a.k_sfje as je, a.gl_djh, b.u_name, a.k_note as dnote from jxc_ysyfk a "
                                      "join jxc_user b on a.u_sn=b.u_sn where a.k_djlx in (%1) and a.k_rq>=? and a.k_rq<=? order by a.id desc")
                           .arg(kinds),
                       {from, to}};
    };
    // A column name cannot be bound, so it is pasted in and has to be a literal from this
    // function; the value is bound.
    auto yyfy = [&](const QString& column, const QString& value) {
        return SqlText{QStringLiteral("select a.fy_rq as rq, a.fy_lx as lx, a.fy_je as je, '' as gl_djh, b.u_name, a.fy_note as dnote from jxc_yyfy a "
                                      "join jxc_user b on a.u_sn=b.u_sn where a.%1=? and a.fy_rq>=? and a.fy_rq<=? order by a.fy_rq desc, a.id desc")
                           .arg(column),
                       {value, from, to}};
    };
    if (name == QStringLiteral("销售收入"))
        return ledger(QStringLiteral("'XS','XT','SK'"));
    if (name == QStringLiteral("采购成本"))
        return ledger(QStringLiteral("'CJ','CT','FK'"));
    if (name == QStringLiteral("其他收入"))
        return yyfy(QStringLiteral("fy_sc"), QStringLiteral("收入"));
    if (name == QStringLiteral("其他费用"))
        return yyfy(QStringLiteral("fy_sc"), QStringLiteral("费用"));
    // Code 102101 passes and the group code 102 does not, having three characters. The trimmed
    // caption is then the type name that addTypeLines wrote.
    if (gSn.size() == 6 && (gSn.startsWith(QStringLiteral("102")) || gSn.startsWith(QStringLiteral("202"))))
        return yyfy(QStringLiteral("fy_lx"), name);
    // Group headings and the profit line end here; the empty SQL tells the window not to query.
    return {};
}
