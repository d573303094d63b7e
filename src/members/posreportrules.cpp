/*
 * Builds the SQL behind the till reports and carries out the writes beside them: closing tickets
 * into a day-end, entering cash in and out, ending or reopening till shifts. The report functions
 * run nothing; they fill a PagedSelect with text and bound values, and since placeholders are
 * positional, values must be added in the order their question marks appear. Shared fragments
 * decide which tickets count and how much cash stayed in the drawer, so the reports agree. A
 * day-end stamps its number on tickets first and reads them back by that stamp. The reprint
 * functions return a template name, its variables and a line query.
 */
#include "members/posreportrules.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/db/figures.h"
#include "core/db/stationhold.h"
#include "core/doc/tilllines.h"
#include "core/ledger/settledyear.h"
#include "platform/dberror.h"
#include "core/sysvars.h"
#include "statistics/statpattern.h"

namespace {

// Thrown inside the numbering callback to abandon a day-end that would hold nothing; postPosRj
// catches it and hands the text back as an ordinary result.
struct Refused {
    QString text;
};

const QString kNoNewSales = QStringLiteral("系统中没有新的POS销售，不能进行日结！");

// Writes the keyword whatever the list holds, so a caller whose only condition may turn out empty
// has to test it first, as posPhClassQuery does.
QString where(const QStringList& conditions) { return QStringLiteral(" where ") + joinConditions(conditions); }

// Null and the empty string both mean that no day-end has taken the row. The outer brackets keep
// the "or" together when more conditions are joined on with "and".
QString unclosed(const QString& column) { return QStringLiteral("(") + column + QStringLiteral(" is null or ") + column + QStringLiteral("='')"); }

}  // namespace

// The coalesce lets a ticket without a note count: null<>'gd' gives null, which a where clause
// treats as not matching, and the ticket would drop out of the totals.
QString posCountedTicket(const QString& alias) { return QStringLiteral("coalesce(") + alias + QStringLiteral(".pos_note,'')<>'gd'"); }

QString posCashKept(const QString& alias)
{
    // Not the stored change: a stored-value tender typed above the due is charged the due only,
    // so the change the till worked out for it never left the drawer.
    const QString a = alias + QLatin1Char('.');
    // Cash is what remains of the amount due after the three other tenders: due 100 with pos_yhk
    // 60 leaves 40. Each column has its own coalesce, because one null would turn the whole
    // difference null.
    return QStringLiteral("(coalesce(%1pos_yfje,0)-coalesce(%1pos_czk,0)-coalesce(%1pos_yhk,0)-coalesce(%1pos_djq,0))").arg(a);
}

QString posChangeGiven(const QString& alias)
{
    // Change is the cash handed over less the cash kept: pos_xj 50 against 40 kept gives 10. It is
    // built on posCashKept, so in a report showing both, the two always add up to pos_xj.
    return QStringLiteral("(coalesce(%1.pos_xj,0)-").arg(alias) + posCashKept(alias) + QLatin1Char(')');
}

QString posSearchKey(const QString& typed) { return filterStr(typed.trimmed()); }

QString posContainsAny(const QStringList& columns, const QString& key, QVariantList& params)
{
    // Upper case on both sides, so the engines agree on letters whatever their LIKE does with case.
    return containsAnyCondition(columns, key, params);
}

// ---- Day-end ----

bool hasUnclosedTickets()
{
    // One row from either table is enough, so a period with returns and no sales still counts as
    // unclosed. The tests match those postPosRj stamps by; if they drift apart, this could
    // announce a day-end that is then refused.
    return getSqlVariant(QStringLiteral("select 1 from jxc_posxsd b where ") + unclosed(QStringLiteral("b.pos_rjid")) + QStringLiteral(" and ")
                             + posCountedTicket() + QStringLiteral(" limit 1"))
               .isValid()
           || getSqlVariant(QStringLiteral("select 1 from jxc_posthd where ") + unclosed(QStringLiteral("pos_rjid")) + QStringLiteral(" limit 1"))
                  .isValid();
}

// Closes the open sales and returns under one new number. Lines are summed per sale date and goods
// with returns negative: 5 sold for 50 and 2 returned for 20 on one date give one line of 3 and
// 30. Tickets left over from earlier dates are included and keep their own date on the lines. The
// steps depend on each other in order: stamp, lines, header, back-office copies.
PosRjResult postPosRj(const QString& shown)
{
    PosRjResult result;
    // Read once, so the number's date and the header's rj_rq stay equal even when the save runs
    // across midnight.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    try {
        DjhTarget target{QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"), today,
                         QStringLiteral("jxc_rjsp"), QStringLiteral("gl_djh"), shown};
        // The day-end's lines are written with it: no line under the shown number is this writer's
        // to carry along, and any keeps the number from it.
        target.ownLines = QStringLiteral("1=0");
        result.djh = saveWithNewDjh(target, [&](const QString& djh) {
            // The stamp decides which tickets this day-end holds; everything after reads by it, so a
            // ticket a till commits meanwhile waits whole for the next day-end.
            const int tickets = execSql(QStringLiteral("update jxc_posxsd set pos_rjid=? where ") + unclosed(QStringLiteral("pos_rjid"))
                                            + QStringLiteral(" and coalesce(pos_note,'')<>'gd'"),
                                        {djh});
            // Returns are stamped on the missing day-end number alone, with no test of a note. The
            // row count is kept because the check below needs both counts.
            const int returns = execSql(QStringLiteral("update jxc_posthd set pos_rjid=? where ") + unclosed(QStringLiteral("pos_rjid")), {djh});
            // Only when neither table gave a row is the day-end refused. Returns alone are enough
            // to close, and then the totals come out negative.
            if (tickets + returns == 0)
                throw Refused{kNoNewSales};
            // Every line counts, two alike included.
            execSql(QStringLiteral("insert into jxc_rjsp (gl_djh,rj_xsrq,g_sn,rj_sl,rj_je,a_name) "
                                   "select ?,t.rq,t.g_sn,sum(t.sl),sum(t.je),? from ("
                                   "select substr(b.pos_xsrq,1,10) as rq,a.g_sn,a.pos_sl as sl,a.pos_zje as je "
                                   "from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh where b.pos_rjid=? "
                                   "union all "
                                   "select substr(b.pos_xsrq,1,10),a.g_sn,-a.pos_sl,-a.pos_zje "
                                   "from jxc_posthsp a join jxc_posthd b on a.gl_djh=b.gl_djh where b.pos_rjid=?"
                                   ") t group by t.rq,t.g_sn order by t.rq,t.g_sn"),
                    {djh, adminName, djh, djh});
            // The header adds up the lines just written, so it has to follow them, and it cannot
            // differ from them. Without the coalesce, stamped tickets that have no lines would
            // give null sums instead of 0.
            execSql(QStringLiteral("insert into jxc_rjd (gl_djh,rj_rq,rj_sl,rj_je,a_name) "
                                   "select ?,?,coalesce(sum(rj_sl),0),coalesce(sum(rj_je),0),? from jxc_rjsp where gl_djh=?"),
                    {djh, today, adminName, djh});
            // The back office's copies: the retail sale of an "XS" ticket, the sales return of an "XT".
            execSql(QStringLiteral("update jxc_lsxsd set pos_rjid=? where gl_djh in (select gl_djh from jxc_posxsd where pos_rjid=?)"),
                    {djh, djh});
            // This table is matched against ticket numbers from both till tables, while the retail
            // sales above are matched against jxc_posxsd alone. Both updates find their tickets by
            // the stamp set at the start of the callback.
            execSql(QStringLiteral("update jxc_xsthd set pos_rjid=? where gl_djh in (select gl_djh from jxc_posxsd where pos_rjid=?) "
                                   "or gl_djh in (select gl_djh from jxc_posthd where pos_rjid=?)"),
                    {djh, djh, djh});
        });
    } catch (const Refused& r) {
        // The number stays empty and the text says why. Only Refused is turned into a result; a
        // database error passes through to the caller.
        result = {{}, r.text};
    }
    return result;
}

PagedSelect posRjListQuery(const QDate& d1, const QDate& d2, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select gl_djh,rj_rq,rj_sl,rj_je,a_name from jxc_rjd");
    // Entries of a braced list are evaluated left to right, so the period's values enter q.params
    // before the key's, matching the order of the conditions in the text. Reordering the entries
    // is fine; moving a call out of the list can bind values to the wrong placeholders.
    q.where = where({periodCondition(QStringLiteral("rj_rq"), d1, d2, q.params),
                     posContainsAny({QStringLiteral("gl_djh"), QStringLiteral("a_name")}, key, q.params)});
    q.orderBy = QStringLiteral("rj_rq desc,gl_djh desc");
    return q;
}

PagedSelect posRjLinesQuery(const QString& djh)
{
    PagedSelect q;
    // The left join keeps a day-end line whose goods is no longer in jxc_goods; its name is then
    // null.
    q.select = QStringLiteral("select a.gl_djh,a.rj_xsrq,a.g_sn,b.g_name,a.rj_sl,a.rj_je,a.a_name from jxc_rjsp a "
                              "left join jxc_goods b on a.g_sn=b.g_sn");
    q.where = QStringLiteral(" where a.gl_djh=?");
    q.params << djh;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

PagedSelect posRjTicketLinesQuery(const QString& djh, const QString& gSn, const QString& day)
{
    // Shows the ticket lines behind one day-end line, for one goods on one date. Returns carry the
    // same negative signs as in the day-end's sums. Both halves sit inside a derived table so that
    // the sort applies to sales and returns together.
    PagedSelect q;
    // Sale times are compared as text. The bare date sorts before any time on it, "2024-05-01"
    // before "2024-05-01 08:00:00", so it serves as the lower bound, and this value takes in the
    // last second of the day.
    const QString to = day + QStringLiteral(" 23:59:59");
    // The two halves of the union have the same four placeholders, so the four values are bound
    // twice in the same order.
    q.params << djh << gSn << day << to << djh << gSn << day << to;
    q.select = QStringLiteral(
        "select * from ("
        "select a.gl_djh,b.pos_xsrq,a.g_sn,g.g_name,a.pos_dj,a.pos_dzl,a.pos_sl,a.pos_zje,b.a_name,u.u_name,a.id "
        "from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh join jxc_user u on b.u_sn=u.u_sn "
        "left join jxc_goods g on a.g_sn=g.g_sn where b.pos_rjid=? and a.g_sn=? and b.pos_xsrq>=? and b.pos_xsrq<=? "
        "union all "
        "select a.gl_djh,b.pos_xsrq,a.g_sn,g.g_name,a.pos_dj,a.pos_dzl,-a.pos_sl,-a.pos_zje,b.a_name,u.u_name,a.id "
        "from jxc_posthsp a join jxc_posthd b on a.gl_djh=b.gl_djh join jxc_user u on b.u_sn=u.u_sn "
        "left join jxc_goods g on a.g_sn=g.g_sn where b.pos_rjid=? and a.g_sn=? and b.pos_xsrq>=? and b.pos_xsrq<=?"
        ") t");
    q.orderBy = QStringLiteral("pos_xsrq desc,gl_djh desc,id");
    return q;
}

// ---- Journal ----

PagedSelect posLszTicketsQuery(const QDate& d1, const QDate& d2, const QString& cashier, const QString& staffSn)
{
    PagedSelect q;
    // The column returned as pos_xj is the cash kept, not the stored pos_xj, which is what the
    // customer handed over. With due 100, pos_yhk 60 and 50 handed over, the row shows 40 and a
    // change of 10.
    q.select = QStringLiteral("select b.pos_xsrq,b.gl_djh,b.pos_sfje,") + posCashKept() + QStringLiteral(" as pos_xj,") + posChangeGiven()
               + QStringLiteral(" as pos_zlje,b.pos_czk,b.pos_yhk,b.pos_djq,b.pos_mlje,b.pos_yhzkje,b.a_name,u.u_name from jxc_posxsd b "
                                "join jxc_user u on b.u_sn=u.u_sn");
    q.where = where({periodCondition(QStringLiteral("b.pos_xsrq"), d1, d2, q.params), posCountedTicket(),
                     posContainsAny({QStringLiteral("b.a_name")}, cashier, q.params),
                     posContainsAny({QStringLiteral("b.u_sn")}, staffSn, q.params)});
    q.orderBy = QStringLiteral("b.pos_xsrq desc,b.gl_djh desc");
    return q;
}

PagedSelect posLszLinesQuery(const QDate& d1, const QDate& d2, const QString& key)
{
    PagedSelect q;
    // The test for a blank hy_sn stands in the join and not in the where clause, so a ticket
    // without a member keeps its lines and merely has null member fields.
    q.select = QStringLiteral("select b.pos_xsrq,a.gl_djh,h.hy_bh,h.hy_name,a.g_sn,g.g_name,a.pos_dj,a.pos_dzl,a.pos_sl,a.pos_zje,"
                              "a.dw_name,g.gg_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,g.color_name,a.id "
                              "from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh left join jxc_goods g on a.g_sn=g.g_sn "
                              "left join jxc_hyxx h on b.hy_sn=h.hy_sn and b.hy_sn<>''");
    // One key searches the ticket number and the member's number and name. On a ticket without a
    // member those last two are null, so only the ticket number can match.
    q.where = where({periodCondition(QStringLiteral("b.pos_xsrq"), d1, d2, q.params), posCountedTicket(),
                     posContainsAny({QStringLiteral("b.gl_djh"), QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name")}, key, q.params)});
    q.orderBy = QStringLiteral("b.pos_xsrq desc,a.gl_djh desc,a.id");
    return q;
}

// ---- Ranking ----

namespace {

// lrl is selected as a constant 0. The order below works out its own ratio from lr and zje, so lr
// 20 on zje 80 ranks as 25, and a zero zje ranks as 0 instead of dividing by zero.
const QString kRankSums = QStringLiteral("sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,sum(a.gl_lr) as lr,0 as lrl");
// The lists are counted with their first page, so they are ordered by their own fields.
const QString kRankByMargin = QStringLiteral("case when zje<>0 then lr*100/zje else 0 end desc");

// The row filter shared by the three rankings, which keeps them on the same set of ledger rows. It
// adds the period's values to params, so call it before any condition that stands later in the
// text.
QStringList tillLedger(const QDate& d1, const QDate& d2, QVariantList& params)
{
    return {QStringLiteral("a.gl_flag in ('xs','xt')"), QStringLiteral("a.gl_fdmc='99'"), periodCondition(QStringLiteral("a.gl_kdrq"), d1, d2, params)};
}

}  // namespace

PagedSelect posPhGoodsQuery(const QDate& d1, const QDate& d2, const QString& key)
{
    PagedSelect q;
    // Ledger rows carry their own copy of the goods name, and one goods may have several; max
    // picks one so that grouping by g_sn alone gives a single row per goods.
    q.select = QStringLiteral("select a.g_sn,max(a.g_name) as gname,") + kRankSums + QStringLiteral(" from jxc_goodslist a");
    QStringList c = tillLedger(d1, d2, q.params);
    c << containsAnyCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm")}, key, q.params);
    // The grouping travels at the end of the where text, so no further condition may be appended
    // after it. The key is tested on ledger rows before they are summed.
    q.where = where(c) + QStringLiteral(" group by a.g_sn");
    q.orderBy = QStringLiteral("g_sn");
    return q;
}

PagedSelect posPhCashierQuery(const QDate& d1, const QDate& d2, const QString& cashier)
{
    PagedSelect q;
    // An operator name may be stored more than once in jxc_admin. Taking the largest a_sn in a
    // subselect, and testing the name with exists, keeps a second entry from doubling the sums as
    // a join would.
    q.select = QStringLiteral("select (select max(c.a_sn) from jxc_admin c where c.a_name=a.a_name) as a_sn,a.a_name,") + kRankSums
               + QStringLiteral(" from jxc_goodslist a");
    QStringList c = tillLedger(d1, d2, q.params);
    c << QStringLiteral("exists (select 1 from jxc_admin c where c.a_name=a.a_name)")
      << posContainsAny({QStringLiteral("a.a_name")}, cashier, q.params);
    q.where = where(c) + QStringLiteral(" group by a.a_name");
    q.orderBy = kRankByMargin + QStringLiteral(",a_name");
    return q;
}

PagedSelect posPhClassQuery(const QDate& d1, const QDate& d2, const QString& classSn)
{
    PagedSelect q;
    // The ledger is summed per goods first, so each goods is looked up once rather than per row.
    q.select = QStringLiteral("select c.gc_sn,max(c.gc_name) as gcname,sum(t.sl) as sl,sum(t.zje) as zje,sum(t.lr) as lr,0 as lrl from "
                              "(select a.g_sn,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,sum(a.gl_lr) as lr from jxc_goodslist a")
               + where(tillLedger(d1, d2, q.params))
               + QStringLiteral(" group by a.g_sn) t join jxc_goods b on t.g_sn=b.g_sn join jxc_goodsclass c on b.gc_sn=c.gc_sn");
    // Called after tillLedger because the period's placeholders stand in the inner select, ahead
    // of this one. With no class condition the where keyword must be left out too, or the text
    // would run into "group by" with nothing between.
    const QString inClass = classCondition(QStringLiteral("c.gc_sn"), classSn, ClassTest::Contains, q.params);
    q.where = (inClass.isEmpty() ? QString() : where({inClass})) + QStringLiteral(" group by c.gc_sn");
    q.orderBy = kRankByMargin + QStringLiteral(",gc_sn");
    return q;
}

// ---- Goods statistics ----

PagedSelect posTjQuery(const QDate& d1, const QDate& d2, const QString& key)
{
    PagedSelect q;
    // Sums the till's own ticket lines, not the ledger the rankings use. The goods join is an
    // inner one, so lines whose goods is not in jxc_goods are left out.
    q.select = QStringLiteral("select a.g_sn,max(g.g_name) as gname,sum(a.pos_sl) as sl,sum(a.pos_zje) as zje "
                              "from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh join jxc_goods g on a.g_sn=g.g_sn");
    q.where = where({periodCondition(QStringLiteral("b.pos_xsrq"), d1, d2, q.params), posCountedTicket(),
                     containsAnyCondition({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("a.g_sn")}, key, q.params)})
              + QStringLiteral(" group by a.g_sn");
    q.orderBy = QStringLiteral("g_sn");
    return q;
}

PagedSelect posTjLinesQuery(const QString& gSn, const QDate& d1, const QDate& d2, const QString& cashier)
{
    PagedSelect q;
    q.select = QStringLiteral("select b.pos_xsrq,a.gl_djh,a.pos_dj,a.dw_name,a.pos_dzl,a.pos_sl,a.pos_zje,a.a_name,a.t_ph,a.t_scrq,"
                              "a.t_yxq,a.t_mjph,a.id from jxc_posxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh");
    // The goods condition is the first in the text and has a plain placeholder, so its value must
    // go in before the period's and the cashier's are added below.
    q.params << gSn;
    q.where = where({QStringLiteral("a.g_sn=?"), periodCondition(QStringLiteral("b.pos_xsrq"), d1, d2, q.params), posCountedTicket(),
                     posContainsAny({QStringLiteral("a.a_name")}, cashier, q.params)});
    q.orderBy = QStringLiteral("b.pos_xsrq desc,a.id desc");
    return q;
}

// ---- Takings per cashier ----

QString posMoment(const QDate& date, const QTime& time)
{
    // Gives a moment the fixed, zero-padded shape in which sale times are compared as text.
    // Because of the padding, text order is time order: "09:05:00" sorts before "10:00:00".
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
}

PagedSelect posSytjQuery(const QString& from, const QString& to, const QString& cashier)
{
    PagedSelect q;
    // Operators are matched by name, and a name may be stored twice: a semi-join sums each ticket once.
    q.select = QStringLiteral("select (select max(c.a_sn) from jxc_admin c where c.a_name=b.a_name) as sn,b.a_name,"
                              "sum(b.pos_yfje) as yfje,sum(b.pos_sfje) as sfje from jxc_posxsd b");
    // Both ends are inclusive, and both values go in before the cashier's, which is added while
    // the condition list is built.
    q.params << from << to;
    q.where = where({QStringLiteral("b.pos_xsrq>=? and b.pos_xsrq<=?"), posCountedTicket(),
                     QStringLiteral("exists (select 1 from jxc_admin c where c.a_name=b.a_name)"),
                     posContainsAny({QStringLiteral("b.a_name")}, cashier, q.params)})
              + QStringLiteral(" group by b.a_name");
    q.orderBy = QStringLiteral("b.a_name");
    return q;
}

PagedSelect posSytjTicketsQuery(const QString& from, const QString& to, const QString& cashier)
{
    PagedSelect q;
    // Lists the tickets behind one cashier's sums, with cash and change worked out by the same two
    // fragments as the journal, so the same ticket shows the same figures in both.
    q.select = QStringLiteral("select b.gl_djh,b.pos_xsrq,b.pos_yfje,b.pos_sfje,b.pos_mlje,") + posCashKept() + QStringLiteral(" as pos_xj,")
               + posChangeGiven() + QStringLiteral(" as pos_zlje,b.pos_czk,b.pos_yhk,b.pos_djq from jxc_posxsd b");
    q.params << from << to;
    q.where = where({QStringLiteral("b.pos_xsrq>=? and b.pos_xsrq<=?"), posCountedTicket(),
                     posContainsAny({QStringLiteral("b.a_name")}, cashier, q.params)});
    q.orderBy = QStringLiteral("b.pos_xsrq desc,b.gl_djh desc");
    return q;
}

// ---- Member till purchases ----

namespace {

// Adds the values for the key, then the level, then the kind, so a caller must add the values of
// its own earlier conditions first. The text expects the ticket as b and the member as h, which
// kMemberJoin supplies.
QStringList memberConditions(const PosHyFilter& f, QVariantList& params)
{
    QStringList c{posCountedTicket()};
    c << posContainsAny({QStringLiteral("h.hy_bh"), QStringLiteral("h.hy_name"), QStringLiteral("h.hy_jm")}, f.key, params);
    c << equalsCondition(QStringLiteral("h.hl_sn"), f.levelSn, params);
    // The kind is the start of a document number: "XT" is bound as "XT%". An empty kind adds no
    // condition, so all numbers pass.
    if (!f.kind.isEmpty()) {
        c << QStringLiteral("b.gl_djh like ?");
        params << f.kind + QLatin1Char('%');
    }
    return c;
}

// Both are inner joins, so a ticket is listed only when its member and that member's level are
// both found.
const QString kMemberJoin = QStringLiteral(" join jxc_hyxx h on b.hy_sn=h.hy_sn join jxc_hyfl l on h.hl_sn=l.hl_sn");

}  // namespace

PagedSelect posHyTicketsQuery(const PosHyFilter& f)
{
    PagedSelect q;
    // The label follows the number's prefix, so a row of jxc_posxsd numbered "XT" shows as a
    // return and any other as a sale. pos_xj is given here as stored, the cash handed over, unlike
    // in the journal.
    q.select = QStringLiteral("select b.gl_djh,b.pos_xsrq,case when b.gl_djh like 'XT%' then '销售退货单' else '商品销售单' end as dlx,"
                              "h.hy_bh,h.hy_name,l.hl_name,b.pos_yfje,b.pos_sfje,b.pos_mlje,b.pos_xj,b.pos_czk,b.pos_yhk,b.pos_djq,"
                              "b.pos_bcjf,b.a_name,b.pos_jfye,b.pos_note,h.hy_zhje from jxc_posxsd b")
               + kMemberJoin;
    QStringList c{periodCondition(QStringLiteral("b.pos_xsrq"), f.d1, f.d2, q.params)};
    c << memberConditions(f, q.params);
    q.where = where(c);
    q.orderBy = QStringLiteral("b.pos_xsrq desc,b.gl_djh desc");
    return q;
}

PagedSelect posHyTicketLinesQuery(const QString& djh)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn,g.g_name,g.gg_name,a.dw_name,a.pos_dj,a.pos_dzl,a.pos_sl,a.pos_zje,a.t_ph,a.t_scrq,a.t_yxq,"
                              "g.color_name,a.id from jxc_posxssp a left join jxc_goods g on a.g_sn=g.g_sn");
    q.where = QStringLiteral(" where a.gl_djh=?");
    q.params << djh;
    q.orderBy = QStringLiteral("a.id");
    return q;
}

PagedSelect posHyLedgerQuery(const PosHyFilter& f)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.gg_name,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,a.gl_lr,0 as lrl,"
                              "h.hy_bh,h.hy_name,l.hl_name,a.u_name,a.ck_name,a.t_ph,a.t_scrq,a.t_yxq,a.id "
                              "from jxc_goodslist a join jxc_posxsd b on a.gl_djh=b.gl_djh")
               + kMemberJoin;
    // A ticket the back office took back keeps its till row, but the ledger rows of its number are
    // the back office's own from then on.
    QStringList c{QStringLiteral("a.gl_flag in ('xs','xt')"), tillTicketStands(QStringLiteral("b.")),
                  periodCondition(QStringLiteral("a.gl_kdrq"), f.d1, f.d2, q.params)};
    c << memberConditions(f, q.params);
    q.where = where(c);
    q.orderBy = QStringLiteral("a.gl_kdrq desc,a.id desc");
    return q;
}

// ---- Cash in and out ----

QString posEntryDrawerSql(const QString& alias)
{
    // Builds an expression that gives an entry's drawer, or 0 when none can be told. The first
    // match wins: the station on the entry, then its till, then the station of the shift it names,
    // and last the shifts of its cashier that were open at the time.
    const QString a = alias + QLatin1Char('.');
    // A shift covers entries by id, above sh_first and up to sh_last, or without end while sh_last
    // is null: first 10 and last 20 cover 11 to 20. When the cashier had shifts open on two
    // stations at once, the distinct count is 2 and the entry gets no drawer.
    const QString openAtEntry = QStringLiteral(" from jxc_posshift s where s.a_name=") + a + QStringLiteral("a_name and s.sh_first<") + a
                                + QStringLiteral("id and (s.sh_last is null or s.sh_last>=") + a + QStringLiteral("id)");
    // A printed slip's entry stays in its drawer; the one shift open at the entry holds it while it
    // runs or once it printed, never when it ended without its slip (the cashier's next lists it).
    return QStringLiteral("(case when coalesce(") + a + QStringLiteral("crk_station,0)<>0 then ") + a + QStringLiteral("crk_station when coalesce(")
           + a + QStringLiteral("crk_till,0)<>0 then ") + a + QStringLiteral("crk_till when coalesce(") + a
           + QStringLiteral("crk_shift,0)<>0 then coalesce((select p.sh_station from jxc_posshift p where p.id=") + a
           + QStringLiteral("crk_shift),0) when (select count(distinct s.sh_station)") + openAtEntry
           + QStringLiteral(")=1 then coalesce((select max(s.sh_station)") + openAtEntry
           + QStringLiteral(" and (s.sh_last is null or coalesce(s.sh_handed,1)=1)),0) else 0 end)");
}

void posEndShiftsOfGoneTills()
{
    // Judged by this program's own clock watching the tills' beats: a till paused past the stale
    // time, or stamping by a clock set apart from this one, keeps its shift once it beats again.
    const QList<int> running = StationHold::runningMarks(QStringLiteral("tillvel"));
    // The 0 keeps the "in" list from being empty when no till runs, which SQL would reject. It
    // also means that a shift on station 0 counts as held and is not ended here.
    QStringList marks{QStringLiteral("0")};
    for (int m : running)
        marks << QString::number(m);
    // The same condition picks the shifts to give back and, negated, those to end, so one call
    // cannot do both to the same shift.
    const QString held = QStringLiteral("jxc_posshift.sh_station in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // One transaction, so others do not see half of the change. A shift ended here gets the
    // largest entry id as sh_last: at 57 it keeps entries up to 57, and 58 falls outside it. The
    // mark in sh_handed is what later lets posGiveBackShifts tell it from a shift that ended
    // another way.
    runInTransaction([&] {
        posGiveBackShifts(held);
        execSql(QStringLiteral("update jxc_posshift set sh_last=(select coalesce(max(id),0) from jxc_crk),sh_handed=? where sh_last is null "
                               "and not ")
                    + held,
                {kShiftEndedByOthers});
    });
}

// Reopens shifts that were ended on a till's behalf, and only the newest of a station: once a
// later shift exists there, the older one stays ended, or the station would have two running. The
// text in "which" goes straight into the statement, so its values belong in params, where they are
// bound after the mark.
void posGiveBackShifts(const QString& which, const QVariantList& params)
{
    execSql(QStringLiteral("update jxc_posshift set sh_last=null,sh_handed=0 where sh_handed=? and ") + which
                + QStringLiteral(" and not exists (select 1 from jxc_posshift n where n.sh_station=jxc_posshift.sh_station and "
                                 "n.id>jxc_posshift.id)"),
            QVariantList{kShiftEndedByOthers} + params);
}

PagedSelect posCrkQuery(const QDate& d1, const QDate& d2, const QString& cashier)
{
    PagedSelect q;
    // The amount goes into one of two columns by its flag: an entry of 50 flagged 'c' shows 0 in
    // rkje and 50 in ckje. A drawer of 0 means unknown, and nullif turns it into null so that no
    // station 0 is displayed.
    q.select = QStringLiteral("select gl_djh,crk_rq,case when crk_flag='r' then crk_je else 0 end as rkje,"
                              "case when crk_flag='c' then crk_je else 0 end as ckje,"
                              "case when crk_flag='r' then 'POS 入款' else 'POS 出款' end as dnote,a_name,a_name2,"
                              "cast(nullif(")
               + posEntryDrawerSql(QStringLiteral("jxc_crk")) + QStringLiteral(",0) as varchar(16)) as syt,id from jxc_crk");
    q.where = where({QStringLiteral("crk_flag in ('r','c')"), periodCondition(QStringLiteral("crk_rq"), d1, d2, q.params),
                     posContainsAny({QStringLiteral("a_name")}, cashier, q.params)});
    q.orderBy = QStringLiteral("id desc");
    return q;
}

QList<PosTill> posCashierTills(const QString& cashier, const QDate& day)
{
    // Must come before the select, whose third part lists stations with an open shift; otherwise a
    // till that has stopped running would still be offered.
    posEndShiftsOfGoneTills();
    const QString d = day.toString(QStringLiteral("yyyy-MM-dd"));
    QList<PosTill> tills;
    // Gathers stations from the day's tickets, the day's cash entries and the cashier's open
    // shifts, each station once. Only tickets bring a time; the others bring an empty one, which
    // sorts lowest, so the station with the latest sale comes first and those without a sale come
    // last.
    QSqlQuery& q = openSelect(QStringLiteral("select station,max(last) from ("
                                             "select pos_station as station,pos_xsrq as last from jxc_posxsd "
                                             "where a_name=? and pos_xsrq>=? and pos_xsrq<? and coalesce(pos_station,0)<>0 "
                                             "union all select crk_station,'' from jxc_crk where a_name=? and crk_rq=? "
                                             "and coalesce(crk_station,0)<>0 union all select sh_station,'' from jxc_posshift "
                                             "where a_name=? and sh_last is null) t group by station order by max(last) desc,station"),
                              {cashier, d, day.addDays(1).toString(QStringLiteral("yyyy-MM-dd")), cashier, d, cashier});
    while (q.next())
        tills << PosTill{q.value(0).toInt(), q.value(1).toString()};
    q.finish();
    return tills;
}

// Returns the refusal text, or an empty string when the amount is good. The amount is written only
// in that case, and the pointer may be null when just the check is wanted.
QString checkPosCrkAmount(const QString& typed, double* amount)
{
    QString t = typed.trimmed();
    // Thousands commas and the full-width yen sign are dropped before parsing, so "￥1,200.50" is
    // read as 1200.5.
    t.remove(QLatin1Char(',')).remove(QChar(0xFFE5));
    bool ok = false;
    // Blank input becomes 0 without being parsed, so it is refused by the zero check below and not
    // as something that is no number.
    const double v = t.isEmpty() ? 0 : t.toDouble(&ok);
    if (!t.isEmpty() && !ok)
        return QStringLiteral("金额必须是数字，请重新输入！");
    // The absolute value is tested, so negative amounts pass; anything closer to zero than 5e-7
    // counts as zero.
    if (qAbs(v) < 5e-7)
        return QStringLiteral("金额不能为0，请重新输入！");
    if (!figureFits(v))
        return QStringLiteral("金额必须在正负") + QString::number(qint64(kFigureLimit)) + QStringLiteral("之间，请重新输入！");
    if (amount)
        *amount = v;
    return {};
}

QString writePosCrk(const QString& flag, const QString& shown, double amount, const QString& cashier, const QString& enteredBy,
                    int station, int till)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Any flag other than "r" gets the CK prefix, but posCrkQuery lists only 'r' and 'c', so an
    // entry with another flag would be numbered and never shown there.
    const QString prefix = flag == QLatin1String("r") ? QStringLiteral("RK") : QStringLiteral("CK");
    DjhTarget target{QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefix, today, {}, {}, shown};
    // The till's own entries come here without the typed check: an absurd figure stops at the writer.
    refuseUnfitFigures({amount});
    return saveWithNewDjh(target, [&](const QString& djh) {
        // A settled year keeps no cash entries: they would vanish with its documents.
        if (const RuleCheck c = checkSettledYear(today, QStringLiteral("保存")); !c.passes())
            throw DbError(c.text);
        // A gone till's drawer takes no entry written from now on.
        posEndShiftsOfGoneTills();
        // Written after the gone tills' shifts have ended, so its id lies above their sh_last and
        // the entry cannot fall into one of them.
        insertRow(QStringLiteral("jxc_crk"), {{"gl_djh", djh},       {"crk_rq", today}, {"crk_flag", flag},
                                              {"crk_je", amount},    {"crk_note", QString()},
                                              {"a_name", fitText(QStringLiteral("jxc_crk"), QStringLiteral("a_name"), cashier)},
                                              {"a_name2", enteredBy},  {"crk_station", station}, {"crk_till", till}});
    });
}

PosCrkResult savePosCrk(const QString& flag, const QString& shown, const QString& typed, const QString& cashier, int till)
{
    PosCrkResult result;
    double amount = 0;
    // The amount stays 0 on a refusal, and the early return below makes sure that no number is
    // taken for an entry that is not saved.
    result.refusal = checkPosCrkAmount(typed, &amount);
    if (!result.refusal.isEmpty())
        return result;
    // A typed entry has station 0 and carries its drawer as the till, so posEntryDrawerSql finds
    // it in the second branch; with till 0 as well, it falls back on the cashier's shifts.
    result.djh = writePosCrk(flag, shown, amount, cashier, adminName, 0, till);
    return result;
}

// ---- Reprint ----

QString PosTicketPrint::variable(const QString& name) const
{
    // The first pair with the name wins, and an unknown name gives an empty string, so a caller
    // cannot tell a missing variable from an empty one.
    for (const auto& v : variables)
        if (v.first == name)
            return v.second;
    return {};
}

namespace {

// The amount is fixed to two decimals before it is turned into words, so 12.5 goes in as "12.50"
// and binary remainders of the double do not reach the text.
QString capitals(const QVariant& amount) { return getDxje(QString::number(amount.toDouble(), 'f', 2)); }

// A reprint shows the goods as the receipt did: the copy's 优惠商品 line is the header's cut.
const QString kTicketLines = QStringLiteral(
    "select a.*,b.g_name from jxc_posxssp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? and a.g_sn<>'00000000' order by a.id");

// How the registry's receipt names the payment.
QString paidBy(int zffs)
{
    // A code outside 1 to 5 prints as blank. A null column also ends up there, since toInt makes
    // it 0.
    switch (zffs) {
    case 1: return QStringLiteral("现金支付");
    case 2: return QStringLiteral("储值卡支付");
    case 3: return QStringLiteral("银行卡支付");
    case 4: return QStringLiteral("代金券支付");
    case 5: return QStringLiteral("联合结账");
    default: return {};
    }
}

// Blank text stays blank, so an unused heading or footer does not print as two bare stars.
QString starred(const QString& text) { return text.trimmed().isEmpty() ? QString() : QStringLiteral("*") + text.trimmed() + QStringLiteral("*"); }

}  // namespace

PosTicketPrint posTicketPrint(const QString& djh)
{
    // Returned untouched, with an empty template name, when the number has another prefix or no
    // counted ticket is found; that is how a caller can tell there is nothing to print.
    PosTicketPrint p;
    const QString kind = djh.left(2);
    if (kind != QLatin1String("XS") && kind != QLatin1String("XT"))
        return p;
    // The table has no alias here, so its own name is passed to the fragment. Sales and "XT"
    // returns are both looked up in jxc_posxsd; the prefix only selects the template.
    QSqlQuery& q = openSelect(QStringLiteral("select pos_xsrq,pos_yfje,pos_sfje from jxc_posxsd where gl_djh=? and ")
                                  + posCountedTicket(QStringLiteral("jxc_posxsd")),
                              {djh});
    if (!q.next()) {
        q.finish();
        return p;
    }
    p.variables = {{QStringLiteral("kdrq"), q.value(0).toString()},
                   {QStringLiteral("yf"), capitals(q.value(1))},
                   {QStringLiteral("sf"), capitals(q.value(2))}};
    q.finish();
    p.templateName = kind == QLatin1String("XS") ? QStringLiteral("posxsd") : QStringLiteral("posthd");
    p.linesSql = kTicketLines;
    p.params = {djh};
    return p;
}

PosTicketPrint memberDocumentPrint(const QString& djh)
{
    // Only "DH" numbers are handled here. Everything else goes to posTicketPrint, which itself
    // turns away prefixes it does not know.
    if (!djh.startsWith(QLatin1String("DH")))
        return posTicketPrint(djh);
    PosTicketPrint p;
    QSqlQuery& q = openSelect(QStringLiteral("select dh_dhrq from jxc_dhd where gl_djh=?"), {djh});
    if (!q.next()) {
        q.finish();
        return p;
    }
    p.variables = {{QStringLiteral("kdrq"), q.value(0).toString()}};
    q.finish();
    p.templateName = QStringLiteral("posdhd");
    // Goods fields come through a left join, so a line whose goods is gone still prints, without
    // name or unit.
    p.linesSql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name from jxc_dhzp a left join jxc_goods b on a.g_sn=b.g_sn "
                                "where a.gl_djh=? order by a.id");
    p.params = {djh};
    return p;
}

PosTicketPrint memberReceiptPrint(const QString& djh)
{
    PosTicketPrint p;
    // Left joins: a ticket whose member has gone since still prints.
    QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh,a.pos_xsrq,b.hy_bh,b.hy_name,a.pos_yfje,a.pos_zffs,a.a_name "
                                             "from jxc_posxsd a left join jxc_hyxx b on a.hy_sn=b.hy_sn where a.gl_djh=? and ")
                                  + posCountedTicket(QStringLiteral("a")),
                              {djh});
    if (!q.next()) {
        q.finish();
        return p;
    }
    // The values are taken by position, so this list must follow the column order of the select.
    // The amount in figures and the one in words both come from column 4 and therefore agree.
    p.variables = {{QStringLiteral("gl_djh"), q.value(0).toString()}, {QStringLiteral("xsrq"), q.value(1).toString()},
                   {QStringLiteral("hybh"), q.value(2).toString()},   {QStringLiteral("hyname"), q.value(3).toString()},
                   {QStringLiteral("yfje"), QString::number(q.value(4).toDouble(), 'f', 2)},
                   {QStringLiteral("dxje"), capitals(q.value(4))},     {QStringLiteral("zffs"), paidBy(q.value(5).toInt())},
                   {QStringLiteral("aname"), q.value(6).toString()}};
    q.finish();
    // Four empty texts are there from the start, so the template finds its heading and footer
    // variables even when jxc_posprint has no row.
    QStringList texts(4);
    QSqlQuery& t = openSelect(QStringLiteral("select pp_bt1,pp_bt2,pp_jz1,pp_jz2 from jxc_posprint order by id limit 1"));
    if (t.next())
        for (int i = 0; i < 4; ++i)
            texts[i] = starred(t.value(i).toString());
    t.finish();
    // The names are paired with the texts by index, so their order has to match the select above:
    // pp_bt1 fills bt1, and pp_jz2 fills jz2.
    for (int i = 0; i < 4; ++i)
        p.variables.append({QStringList{"bt1", "bt2", "jz1", "jz2"}.at(i), texts.at(i)});
    p.templateName = QStringLiteral("hyxp");
    p.linesSql = kTicketLines;
    p.params = {djh};
    return p;
}
