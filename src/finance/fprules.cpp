/*
 * Keeps the invoice entries of suppliers and customers in jxc_fpdjb and builds the lists that show
 * them. An entry is saved as pending or already approved, and approval and exclusion then switch
 * fp_check between 0 and 1. Pending entries stay out of the running balance, so each change to
 * what is approved ends in reCalcFp from that row's own date. The writing functions run inside
 * financeTransaction and report through FinanceOutcome, which carries the entry's number on
 * success and a message on refusal. The select builders execute nothing: they return SQL text with
 * its bound values, and the two must stay in the same order.
 */
#include "finance/fprules.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

// Any type other than "kh" is treated as the supplier side. The references stay valid because both
// sides are static.
const FpSide& fpSide(const QString& type)
{
    static const FpSide ghs{"ghs", "CP", "供货商"};
    static const FpSide kh{"kh", "XP", "客户"};
    return type == QLatin1String("kh") ? kh : ghs;
}

namespace {

FinanceOutcome refused(const QString& message) { return {false, message, {}}; }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
// Dates are compared with their time part, so an entry stamped 14:30 on the last day of the period
// is still included.
QString periodEnd(const QString& to) { return to + QStringLiteral(" 23:59:59"); }

struct FpRow {
    QString djh, partner, type, date, djlx;
    int check = 0;
};

// Empty when the id has no row, which callers answer with kGone. The values are copied out before
// the query is finished, because the query object belongs to openSelect and not to this function.
std::optional<FpRow> readRow(qint64 id)
{
    QSqlQuery& q = openSelect(QStringLiteral("select gl_djh, fp_ghskh, fp_type, fp_rq, fp_djlx, coalesce(fp_check,0) from jxc_fpdjb where id=?"), {id});
    std::optional<FpRow> row;
    if (q.next())
        row = FpRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toInt()};
    q.finish();
    return row;
}

QString partnerName(const QString& type, const QString& sn)
{
    // Table and column names cannot be bound, so they come from statementSide; only the partner's
    // code is a parameter.
    const StatementSide& s = statementSide(type);
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(s.name, s.table, s.key), {sn});
}

QString amountText(double v) { return sqlText(QVariant(roundStored(v))); }

const QString kGone = QStringLiteral("该发票已不存在！");

}  // namespace

FinanceOutcome saveFpEntry(const FpEntry& e)
{
    const FpSide& side = fpSide(e.type);
    // The sign does not matter here: 0.004 is refused as zero, while -0.01 goes on to the next
    // check.
    if (std::fabs(e.amount) < 0.005)
        return refused(QStringLiteral("开票金额不能为0！"));
    // A negative invoice is a figure the books keep; one no money column holds is none.
    if (const QString r = unfitFiguresRefusal({e.amount}); !r.isEmpty())
        return refused(r);
    if (e.uSn.isEmpty())
        return refused(QStringLiteral("经办人不能为空！"));
    // Trimming comes before the length checks, so surrounding blanks neither count against the
    // width nor get stored.
    const QString no = e.invoiceNo.trimmed(), note = e.note.trimmed();
    if (no.size() > kFpNoWidth)
        return refused(QStringLiteral("发票号码不能超过%1个字！").arg(kFpNoWidth));
    if (note.size() > kFpNoteWidth)
        return refused(QStringLiteral("备注不能超过%1个字！").arg(kFpNoteWidth));
    // Rounded once, so that the invoice column, the running balance and the log all work from the
    // same figure.
    const double amount = roundStored(e.amount);

    return financeTransaction([&]() -> FinanceOutcome {
        if (const RuleCheck c = checkSettledYear(e.date, QStringLiteral("保存")); !c.passes())
            return refused(c.text);
        // A nonzero id modifies that row, and zero adds a new one. Modifying keeps the row's
        // partner, side and number, even when the date changes.
        if (e.id != 0) {
            const std::optional<FpRow> row = readRow(e.id);
            if (!row)
                return refused(kGone);
            // The table also carries rows of other kinds; only those with this side's own prefix
            // may be edited as invoice entries.
            if (row->djlx != side.prefix)
                return refused(QStringLiteral("只能修改“%1”开头的发票！").arg(side.prefix));
            // Only while pending: an approval on another workstation wins.
            if (execSql(QStringLiteral("update jxc_fpdjb set a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_rq=? "
                                       "where id=? and coalesce(fp_check,0)=0"),
                        {adminName, e.uSn, amount, no, note, e.date, e.id})
                == 0)
                return refused(QStringLiteral("该发票已审核，不能修改！"));
            // The name comes from the stored row because the update never writes e.partner.
            writeLog(QStringLiteral("修改开票，") + side.partnerWord + QStringLiteral("：") + partnerName(e.type, row->partner)
                     + QStringLiteral("，金额：") + amountText(amount));
            return {true, {}, row->djh};
        }
        // With this setting on, a new entry is approved as it is saved, and its approval date is
        // the entry's date rather than today.
        const bool approved = isTrue(csShdj);
        // Both locks are taken before the number is drawn and the balance read, so that a
        // concurrent save cannot slip in between these reads and the insert.
        lockPostings();
        lockDjhDrawing(side.prefix, e.date);
        const QString djh = getNewDjhByDate(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"), side.prefix, e.date);
        // An invoice lowers the balance still to be invoiced: 500 before and an amount of 120
        // store 380 in fp_ljje, and an amount of -120 stores 620.
        const double before = getFpJe(e.partner, e.type, QStringLiteral("0"), e.date);
        insertRow(QStringLiteral("jxc_fpdjb"),
                  {{"fp_ghskh", e.partner}, {"a_name", adminName}, {"u_sn", e.uSn}, {"fp_sfje", 0}, {"fp_qcje", 0}, {"fp_yfje", 0},
                   {"fp_kpje", amount}, {"fp_ljje", roundStored(before - amount)}, {"fp_no", no}, {"fp_type", e.type},
                   {"fp_djlx", side.prefix}, {"fp_djtxt", QStringLiteral("增加发票")}, {"fp_note", note}, {"fp_flag", 1},
                   {"fp_rq", e.date}, {"gl_djh", djh}, {"fp_check", approved ? 1 : 0},
                   {"fp_checker", approved ? adminName : QString()}, {"fp_chkrq", approved ? e.date : QString()}});
        writeLog(QStringLiteral("增加开票，") + side.partnerWord + QStringLiteral("：") + partnerName(e.type, e.partner)
                 + QStringLiteral("，金额：") + amountText(amount));
        // A pending entry changes no balance, so only an approved one needs the recalculation.
        if (approved)
            reCalcFp(e.partner, e.type, e.date);
        return {true, {}, djh};
    });
}

FinanceOutcome approveFp(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        // Read after the lock, so the partner, side and date used below are those of the row as it
        // stands once other postings are done.
        const std::optional<FpRow> row = readRow(id);
        if (!row)
            return refused(kGone);
        // The year that counts is that of the entry's own date, not the day of approval.
        refuseSettledYear(row->date, QStringLiteral("审核"));
        // The pending test is part of the update itself, so a second approval changes no row and
        // is refused instead of replacing the first approver.
        if (execSql(QStringLiteral("update jxc_fpdjb set fp_check=1, fp_checker=?, fp_chkrq=? where id=? and coalesce(fp_check,0)=0"),
                    {adminName, today(), id})
            == 0)
            return refused(QStringLiteral("该单据已审核！"));
        reCalcFp(row->partner, row->type, row->date);
        return {true, {}, row->djh};
    });
}

FinanceOutcome deleteFpEntry(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        // The row is read before it is deleted, since its number, partner, side and date are still
        // needed afterwards.
        const std::optional<FpRow> row = readRow(id);
        if (!row)
            return refused(kGone);
        // Only an id is passed in, so the expected prefix follows from the side stored in the row.
        if (row->djlx != fpSide(row->type).prefix)
            return refused(QStringLiteral("只能删除“%1”开头的发票！").arg(fpSide(row->type).prefix));
        if (execSql(QStringLiteral("delete from jxc_fpdjb where id=? and coalesce(fp_check,0)=0"), {id}) == 0)
            return refused(QStringLiteral("该发票已审核，不能删除！"));
        // A pending row moved no balance; recompute anyway so a stale one cannot stay.
        reCalcFp(row->partner, row->type, row->date);
        return {true, {}, row->djh};
    });
}

// Undoes an approval: the row is kept, loses its approver and approval date, and returns to the
// pending list. A row that is already pending is refused.
FinanceOutcome excludeFp(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        lockPostings();
        const std::optional<FpRow> row = readRow(id);
        if (!row)
            return refused(kGone);
        refuseSettledYear(row->date, QStringLiteral("取消审核"));
        if (execSql(QStringLiteral("update jxc_fpdjb set fp_check=0, fp_checker='', fp_chkrq='' where id=? and coalesce(fp_check,0)<>0"),
                    {id})
            == 0)
            return refused(QStringLiteral("该单据已排除！"));
        // From the row's own date: an opening line stands for a row before the period.
        reCalcFp(row->partner, row->type, row->date);
        return {true, {}, row->djh};
    });
}

namespace {

// The conditions of a list of one side within the period, partner and keyword applied.
QString periodConditions(const StatementFilter& f, QVariantList* params)
{
    // The conditions expect jxc_fpdjb under the alias f. Values are appended in the order of their
    // marks, so a caller must place this text after everything whose values are already in params.
    QString where = QStringLiteral("f.fp_type=? and f.fp_rq>=? and f.fp_rq<=?");
    *params << f.type << f.from << periodEnd(f.to);
    if (!f.partner.isEmpty()) {
        where += QStringLiteral(" and f.fp_ghskh=?");
        *params << f.partner;
    }
    where += statementKeyCondition(f.keyword, {QStringLiteral("f.gl_djh"), QStringLiteral("f.fp_note")}, params);
    return where;
}

}  // namespace

PagedSelect fpPendingSelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    out.select = QStringLiteral("select f.gl_djh, f.fp_rq, f.fp_no, f.fp_yfje, f.fp_kpje, f.fp_djtxt, p.%1 as partner_name, u.u_name, "
                                "f.a_name, f.fp_note, f.id, f.fp_ghskh, f.fp_djlx, f.u_sn, f.fp_check, f.fp_type from jxc_fpdjb f join %2 p on p.%3=f.fp_ghskh "
                                "join jxc_user u on u.u_sn=f.u_sn")
                     .arg(s.name, s.table, s.key);
    // Entries of partners flagged as forbidden are left out. The inner joins also drop an entry
    // whose partner or handler has no record.
    out.where = QStringLiteral(" where coalesce(f.fp_check,0)=0 and coalesce(p.%1,0)=0 and ").arg(s.forbid) + periodConditions(f, &out.params);
    out.orderBy = QStringLiteral("f.id desc");
    return out;
}

PagedSelect fpPendingSummarySelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    // The total is taken from fp_yfje, not fp_kpje, so an entry added by saveFpEntry, which stores
    // 0 there, adds nothing to it. The left join keeps a partner without a record in the list.
    // Grouping is by code alone, hence max() around the name.
    out.select = QStringLiteral("select * from (select f.fp_ghskh, max(p.%1) as partner_name, sum(coalesce(f.fp_yfje,0)) as wkpje "
                                "from jxc_fpdjb f left join %2 p on p.%3=f.fp_ghskh where coalesce(f.fp_check,0)=0 and ")
                     .arg(s.name, s.table, s.key)
                 + periodConditions(f, &out.params) + QStringLiteral(" group by f.fp_ghskh) s");
    out.orderBy = QStringLiteral("fp_ghskh");
    return out;
}

PagedSelect fpDetailSelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    const PartnerBalancesSql b = partnerBalancesBeforeSql(PartnerLedger::Fp, f.type, f.from);
    // The first half of the union gives each partner an opening line with the balance before the
    // period, and the second half gives the approved rows within it. Both halves must list their
    // columns in the same order, as the names come from the first. The casts give the two bound
    // values a definite text type.
    QString sql = QStringLiteral("select * from (select b.partner as fp_ghskh, p.%1 as partner_name, cast(? as varchar(32)) as fp_rq, "
                                 "'' as gl_djh, '' as fp_no, b.balance as fp_qcje, 0 as fp_yfje, 0 as fp_kpje, b.balance as fp_ljje, "
                                 "cast(? as varchar(16)) as fp_djtxt, u.u_name, '' as fp_note, b.row_id as id, '' as a_name, '' as u_sn, "
                                 "'' as fp_type, '' as fp_checker, '' as fp_chkrq, 1 as dsort from ")
                          .arg(s.name)
                  + b.sql
                  + QStringLiteral(" b join jxc_fpdjb o on o.id=b.row_id join %1 p on p.%2=b.partner join jxc_user u on u.u_sn=o.u_sn "
                                   "where coalesce(p.%3,0)=0")
                        .arg(s.table, s.key, s.forbid);
    // The order follows the marks in the text: opening date, label, the balance query's own
    // values, then the partner. The keyword is not applied to opening lines, so they appear even
    // when no row in the period matches.
    out.params << f.from << QStringLiteral("期初应开") << b.params;
    if (!f.partner.isEmpty()) {
        sql += QStringLiteral(" and b.partner=?");
        out.params << f.partner;
    }
    sql += QStringLiteral(" union all select f.fp_ghskh, p.%1, f.fp_rq, f.gl_djh, f.fp_no, f.fp_qcje, f.fp_yfje, f.fp_kpje, f.fp_ljje, "
                          "f.fp_djtxt, u.u_name, f.fp_note, f.id, f.a_name, f.u_sn, f.fp_type, f.fp_checker, f.fp_chkrq, 2 "
                          "from jxc_fpdjb f join %2 p on p.%3=f.fp_ghskh join jxc_user u on u.u_sn=f.u_sn "
                          "where coalesce(f.fp_check,0)<>0 and coalesce(p.%4,0)=0 and ")
               .arg(s.name, s.table, s.key, s.forbid)
           + periodConditions(f, &out.params);
    out.select = sql + QStringLiteral(") s");
    // The opening line bears the period's first date, so dsort puts it ahead of rows with that
    // same date.
    out.orderBy = QStringLiteral("fp_ghskh, fp_rq, dsort, id");
    return out;
}

PagedSelect fpSummarySelect(const StatementFilter& f)
{
    const StatementSide& s = statementSide(f.type);
    PagedSelect out;
    const PartnerBalancesSql open = partnerBalancesBeforeSql(PartnerLedger::Fp, f.type, f.from);
    // Kept in a list of its own until the statement is assembled, because these values must come
    // before those of the opening balances.
    QVariantList moved;
    const QString movedSql = QStringLiteral("select f.fp_ghskh, sum(coalesce(f.fp_yfje,0)) as yfje, sum(coalesce(f.fp_kpje,0)) as kpje "
                                            "from jxc_fpdjb f where coalesce(f.fp_check,0)<>0 and ")
                             + periodConditions(f, &moved) + QStringLiteral(" group by f.fp_ghskh");
    // The rows moved in the period drive this list, so a partner with only an opening balance does
    // not appear, and one without an opening counts as 0. With an opening of 1000, 300 added and
    // 200 invoiced, wfje is 1100.
    out.select = QStringLiteral("select * from (select m.fp_ghskh, p.%1 as partner_name, coalesce(o.balance,0) as qcje, m.yfje, m.kpje, "
                                "m.yfje+coalesce(o.balance,0)-m.kpje as wfje from (")
                     .arg(s.name)
                 + movedSql + QStringLiteral(") m join %1 p on p.%2=m.fp_ghskh left join ").arg(s.table, s.key) + open.sql
                 + QStringLiteral(" o on o.partner=m.fp_ghskh where coalesce(p.%1,0)=0) s").arg(s.forbid);
    out.params << moved << open.params;
    out.orderBy = QStringLiteral("fp_ghskh");
    return out;
}
