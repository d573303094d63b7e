/*
 * Validates, stores, approves, reverses and deletes the expense and income rows of jxc_yyfy, and
 * builds the selects and voucher values that present them. Writes run inside financeTransaction
 * and answer with a FinanceOutcome: a refusal carries the text to show, a success the number. The
 * state column fy_chk ties the steps together: '0' waits, '1' is approved, and the updates and
 * deletes name the state they expect in their where clause, so the count of changed rows tells
 * whether another workstation came first. Amounts are stored signed, expenses negated, and the
 * voucher turns that sign back.
 */
#include "finance/fyjsrrules.h"

#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ledger/settledyear.h"
#include "core/rounding.h"
#include "core/sysvars.h"

namespace {

FinanceOutcome refused(const QString& message) { return {false, message, {}}; }
FinanceOutcome done(const QString& djh) { return {true, {}, djh}; }

// A row counts as found when its first column reads as non-empty text, so the query should select
// a constant such as 1.
bool exists(const QString& sql, const QVariantList& params) { return !getSqlValue(sql, params).isEmpty(); }

// Approving is one conditional switch over every row of the number.
int approveRows(const QString& djh)
{
    return execSql(QStringLiteral("update jxc_yyfy set fy_chk='1' where gl_djh=? and fy_chk='0'"), {djh});
}

QString endOfDay(const QString& date) { return date + QStringLiteral(" 23:59:59"); }

// Nothing is dated in a settled year: approving and reversing test the number's rows again under
// the posting lock, which a settlement under way holds.
void refuseSettledRows(const QString& djh, const QString& action)
{
    // The earliest date among the rows decides for the whole number, so one row in an older year
    // is enough.
    refuseSettledYear(getSqlValue(QStringLiteral("select min(fy_rq) from jxc_yyfy where gl_djh=?"), {djh}), action);
}

// Rows whose handler or department is gone drop out, as do the postings' rows while no
// department carries their code.
SqlText listSql(const FyjsrFilter& f, const QString& state, const QString& order)
{
    // state and order are pasted into the SQL, so they have to be fixed text from the callers in
    // this file. The filter values go through placeholders, which fill by position: each value is
    // pushed together with its condition.
    SqlText t;
    t.sql = QStringLiteral("select a.gl_djh, a.fy_rq, a.fy_je, c.de_name, a.fy_lx, b.u_name, a.a_name, a.fy_note, a.fy_kmmc, a.fy_flag, a.id, a.fy_sc "
                           "from jxc_yyfy a join jxc_user b on a.u_sn=b.u_sn join jxc_dept c on a.de_sn=c.de_sn "
                           "where ")
            + state + QStringLiteral(" and a.fy_rq>=? and a.fy_rq<=?");
    // Without the time, a row stamped at noon on the last day would compare greater than the bare
    // date and drop out of the list.
    t.params << f.from << endOfDay(f.to);
    if (!f.type.isEmpty()) {
        t.sql += QStringLiteral(" and a.fy_lx=?");
        t.params << f.type;
    }
    if (!f.deSn.isEmpty()) {
        t.sql += QStringLiteral(" and a.de_sn=?");
        t.params << f.deSn;
    }
    t.sql += QStringLiteral(" order by ") + order;
    return t;
}

}  // namespace

FinanceOutcome saveFyjsr(const FyjsrEntry& e)
{
    // What would show as 0.00 counts as not filled in, whatever its sign: 0.004 and -0.004 are
    // refused, 0.01 passes.
    if (std::fabs(e.amount) < 0.005)
        return refused(QStringLiteral("金额必须填写！"));
    // A negative amount is taken as typed; one no money column holds is refused.
    if (const QString r = unfitFiguresRefusal({e.amount}); !r.isEmpty())
        return refused(r);
    if (e.type.isEmpty())
        return refused(e.income ? QStringLiteral("请选择收入类型！") : QStringLiteral("请选择费用类型！"));
    if (e.uSn.isEmpty())
        return refused(QStringLiteral("请选择经办人！"));
    // The combo's "add a department" entry can arrive here in place of a code and counts as no
    // choice.
    if (e.deSn.isEmpty() || e.deSn == kNewDeptItem)
        return refused(QStringLiteral("请选择部门！"));
    // Trimmed and filtered before it is measured, so the limit applies to the text that is stored.
    const QString note = filterStr(e.note.trimmed());
    if (note.size() > kFyjsrNoteWidth)
        return refused(QStringLiteral("备注不能超过%1个字！").arg(kFyjsrNoteWidth));
    // An expense typed as 120.50 is stored as -120.50, and one typed as -30 as +30; income keeps
    // its sign.
    const double je = roundStored(e.income ? e.amount : -e.amount);
    const QString prefix = e.income ? QStringLiteral("SR") : QStringLiteral("FY");

    return financeTransaction([&]() -> FinanceOutcome {
        if (const RuleCheck c = checkSettledYear(e.date, QStringLiteral("保存")); !c.passes())
            return refused(c.text);
        // A given number means a change. The number, a_name and the direction columns fy_sc and
        // fy_flag stay as first written, and a count of 0 is answered as approved or deleted
        // meanwhile.
        if (!e.djh.isEmpty()) {
            if (execSql(QStringLiteral("update jxc_yyfy set fy_rq=?, fy_lx=?, u_sn=?, de_sn=?, fy_kmmc=?, fy_je=?, fy_note=? "
                                       "where gl_djh=? and fy_chk='0'"),
                        {e.date, e.type, e.uSn, e.deSn, e.account, je, note, e.djh})
                == 0)
                return refused(QStringLiteral("该信息已审核或已删除，不能修改！"));
            return done(e.djh);
        }
        // The table has no unique number index (one number, several rows): the lock alone keeps
        // two workstations from drawing the same number.
        lockDjhDrawing(prefix, e.date);
        const QString djh = getNewDjhByDate(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh"), prefix, e.date);
        // The row starts as waiting even when it is approved right below, so both ways of
        // approving pass through the same switch. fy_flag '2' is income and '1' expense, the two
        // values that the detail list, the summary and the reversal accept.
        insertRow(QStringLiteral("jxc_yyfy"),
                  {{"gl_djh", djh}, {"fy_rq", e.date}, {"fy_lx", e.type}, {"u_sn", e.uSn}, {"de_sn", e.deSn}, {"fy_kmmc", e.account},
                   {"fy_chk", "0"}, {"fy_je", je}, {"fy_note", note}, {"a_name", adminName},
                   {"fy_sc", e.income ? QStringLiteral("收入") : QStringLiteral("费用")}, {"fy_flag", e.income ? "2" : "1"}});
        // Has to follow the insert, because the year test and the switch both find the rows by
        // their number.
        if (isTrue(csShdj)) {
            refuseSettledRows(djh, QStringLiteral("审核"));
            approveRows(djh);
        }
        return done(djh);
    });
}

FinanceOutcome deleteFyjsr(const QString& djh)
{
    return financeTransaction([&]() -> FinanceOutcome {
        // The waiting rows go first, then what is left is looked at. A refusal after this delete
        // relies on financeTransaction undoing it when the outcome is not ok.
        if (execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=? and fy_chk='0'"), {djh}) == 0)
            return refused(QStringLiteral("该信息已审核或已删除，不能删除！"));
        // A number approved meanwhile on another row keeps all its rows.
        if (exists(QStringLiteral("select 1 from jxc_yyfy where gl_djh=? limit 1"), {djh}))
            return refused(QStringLiteral("该信息已审核，不能删除！"));
        return done(djh);
    });
}

FinanceOutcome approveFyjsr(const QString& djh)
{
    return financeTransaction([&]() -> FinanceOutcome {
        refuseSettledRows(djh, QStringLiteral("审核"));
        // A second approval of the same number finds no waiting row and is refused here.
        if (approveRows(djh) == 0)
            return refused(QStringLiteral("该信息已审核或已删除！"));
        return done(djh);
    });
}

FinanceOutcome reverseFyjsr(const QString& djh)
{
    return financeTransaction([&]() -> FinanceOutcome {
        refuseSettledRows(djh, QStringLiteral("取消审核"));
        // Rows whose fy_flag is neither '1' nor '2' are left alone, and a number made up of such
        // rows is answered as not approved.
        if (execSql(QStringLiteral("update jxc_yyfy set fy_chk='0' where gl_djh=? and fy_chk='1' and fy_flag in ('1','2')"), {djh}) == 0)
            return refused(QStringLiteral("该信息未审核或已删除，不能取消审核！"));
        return done(djh);
    });
}

// Waiting rows are listed oldest first and whatever their fy_flag; the detail list below runs
// newest first and is limited to the two flags.
SqlText fyjsrPendingSql(const FyjsrFilter& f) { return listSql(f, QStringLiteral("a.fy_chk='0'"), QStringLiteral("a.id")); }

SqlText fyjsrDetailSql(const FyjsrFilter& f)
{
    return listSql(f, QStringLiteral("a.fy_chk='1' and a.fy_flag in ('1','2')"), QStringLiteral("a.id desc"));
}

SqlText fyjsrSummarySql(const FyjsrFilter& f)
{
    SqlText t;
    QString where = QStringLiteral("fy_chk='1' and fy_flag in ('1','2') and fy_rq>=? and fy_rq<=?");
    t.params << f.from << endOfDay(f.to);
    if (!f.type.isEmpty()) {
        where += QStringLiteral(" and fy_lx=?");
        t.params << f.type;
    }
    if (!f.deSn.isEmpty()) {
        where += QStringLiteral(" and de_sn=?");
        t.params << f.deSn;
    }
    // The sums are formed before the joins, so the names and the type's note need no grouping:
    // -100 and -50 of one type and department give one line of -150. Types or departments missing
    // from their tables drop out with their sums.
    t.sql = QStringLiteral("select c.de_name, b.fy_lx, s.fyje, b.fy_note from "
                           "(select fy_lx, de_sn, sum(fy_je) as fyje from jxc_yyfy where %1 group by fy_lx, de_sn) s "
                           "join jxc_fylx b on s.fy_lx=b.fy_lx join jxc_dept c on s.de_sn=c.de_sn order by b.id, c.id")
                .arg(where);
    return t;
}

QMap<QString, QString> fyjsrVoucher(bool income, double amount, const QString& aName, const QString& uName, const QString& type,
                                    const QString& account, const QString& note)
{
    QMap<QString, QString> v = voucherBoxes(amount);
    v.insert(QStringLiteral("bTitle"), companyJc + (income ? QStringLiteral("收款单") : QStringLiteral("付款单")));
    v.insert(QStringLiteral("aname"), aName);
    v.insert(QStringLiteral("uname"), uName);
    v.insert(QStringLiteral("fymc"), type);
    v.insert(QStringLiteral("fkfs"), account);
    v.insert(QStringLiteral("pnote"), note);
    // getDxje takes text, so the amount is fixed at two decimals first: 120.5 goes in as "120.50".
    v.insert(QStringLiteral("sf"), getDxje(QString::number(amount, 'f', 2)));
    return v;
}

QMap<QString, QString> fyjsrVoucherOf(qint64 id)
{
    QSqlQuery& q = openSelect(QStringLiteral("select a.fy_sc, a.fy_je, a.a_name, b.u_name, a.fy_lx, a.fy_note from jxc_yyfy a "
                                             "join jxc_user b on a.u_sn=b.u_sn where a.id=?"),
                              {id});
    if (!q.next()) {
        q.finish();
        return {};
    }
    const bool income = q.value(0).toString() == QStringLiteral("收入");
    const double je = q.value(1).toDouble();
    // Undoes the sign of storage, so an expense stored as -80 prints as 80. The account is not
    // selected and stays empty on this voucher. The values are read before finish() ends the
    // query's result.
    auto v = fyjsrVoucher(income, income ? je : -je, q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), QString(),
                          q.value(5).toString());
    q.finish();
    return v;
}
