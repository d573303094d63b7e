/*
 * Builds the queries behind the supplier and customer account books and the finance charts, and
 * decides which grid columns and print buttons the rights allow. Most functions run nothing: they
 * return SQL text with positional placeholders, plus a value list that must be filled in the same
 * order as the placeholders appear. The caller adds paging and executes the result. Balances,
 * statements and the pie builders do reach the database; the pie builders store their slices in a
 * work table that pieLinesSql then selects from, so a build comes before that read. The column and
 * print rules depend solely on their arguments, mainly a WlzwSettings snapshot.
 */
#include "finance/wlzwrules.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/db/dataclear.h"
#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "statistics/statpattern.h"

namespace {

// A condition with its values, appended in the order the text names them.
struct Cond {
    // Conditions are joined later with " and ", so a part that contains an "or" has to bring its
    // own brackets, as anyContains does.
    QStringList parts;
    QVariantList params;
    // Empty text is dropped, so an unrestricted warehouse condition can be added blindly without
    // leaving a dangling "and" in the joined text.
    void add(const QString& text) { if (!text.isEmpty()) parts << text; }
    QString where() const { return parts.isEmpty() ? QString() : QStringLiteral(" and ") + parts.join(QStringLiteral(" and ")); }
};

// Returns empty text when nothing has to be restricted, and otherwise may append values to params.
// Call it exactly when its text's turn comes, because a later or earlier call would shift the
// values against the placeholders.
QString binding(const QString& alias, QVariantList& params) { return warehouseRestriction(alias, params); }

// Any of the columns contains the key (compared upper-case, as statKey gives it).
QString anyContains(const QStringList& columns, const QString& key, QVariantList& params)
{
    // One placeholder and one value are produced per column, so three columns bind the same key
    // three times. The columns are upper-cased here but the key is not, so callers must pass it in
    // upper case.
    QStringList tests;
    for (const QString& c : columns) {
        // The coalesce makes a missing value compare as empty text, which gives a plain false
        // instead of null. The escape clause names the backslash as the character that makes a
        // wildcard literal.
        tests << QStringLiteral("upper(coalesce(") + c + QStringLiteral(",'')) like ? escape '\\'");
        params << likeContains(key);
    }
    return QStringLiteral("(") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// One branch of the document union: `a` the header, `b` the partner, `c` the handler, `d` the warehouse.
QString documentBranch(const WlzwFilter& f, bool returns, QVariantList& params)
{
    // The two branches of a side are joined by a union, which matches columns by position. A
    // column added to one case must be added at the same place in its sibling.
    QString cols, from, status, day, number;
    if (!f.customer && !returns) {
        // The open amount comes from the shared owedSql expression for receipts, while the returns
        // compute theirs in place from the amounts due, paid and settled.
        cols = "a.j_sn as djh,a.ghs_sn,a.ck_sn,a.u_sn,a.a_name,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
               + owedSql("a.", "j_")
               + " as wfje,a.j_yhje as yhje,'进货支付' as zflx,a.j_note as dnote,"
               "b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'1' as dsort,a.j_checker as checker,a.j_chkrq as chkrq,"
               "a.j_hkje as hkje,a.j_yf,a.j_bzf,a.j_yffs";
        from = "jxc_jhd a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn";
        // The status test, the day column and the number column differ by table, so they are set
        // together with the column list and used by the common code below.
        status = "a.j_status=1", day = "a.j_jhrq", number = "a.j_sn";
    } else if (!f.customer) {
        // Returns have no discount or freight here, so constants keep those positions filled. As
        // yhje is 0, the Discounted rows can never include a return. The open amount is due minus
        // paid minus hkje: 100, 30 and 20 leave 50.
        cols = "a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.u_sn,a.a_name,a.th_thrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
               "(a.th_yfje-a.th_sfje-a.th_hkje) as wfje,0 as yhje,'退货还款' as zflx,a.th_note as dnote,"
               "b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'2' as dsort,a.th_checker as checker,a.th_chkrq as chkrq,"
               "a.th_hkje as hkje,0 as j_yf,0 as j_bzf,'' as j_yffs";
        from = "jxc_thd a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn";
        status = "a.th_status=1", day = "a.th_thrq", number = "a.gl_djh";
    } else if (!returns) {
        // Customer documents take their number from gl_djh, whereas supplier receipts use j_sn;
        // both are renamed djh so that the outer filters work on one name.
        cols = "a.gl_djh as djh,a.kh_sn,a.ck_sn,a.u_sn,a.a_name,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,"
               + owedSql("a.", "ls_")
               + " as wfje,a.ls_yhje as yhje,'商品销售付款' as fktype,a.ls_note as dnote,"
               "b.kh_name,b.kh_jm,c.u_name,d.ck_name,'1' as dsort,a.ls_checker as checker,a.ls_chkrq as chkrq,"
               "a.ls_hkje as hkje,a.ls_yf,a.ls_bzf,a.ls_yffs";
        from = "jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn";
        status = "a.ls_status=1", day = "a.ls_xsrq", number = "a.gl_djh";
    } else {
        // Keeps the column order of the sales case above, with zeros and an empty text standing
        // for the fields a sales return does not have.
        cols = "a.gl_djh as djh,a.kh_sn,a.ck_sn,a.u_sn,a.a_name,a.th_xsrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
               "(a.th_yfje-a.th_sfje-a.th_hkje) as wfje,0 as yhje,'销售退货支出' as fktype,a.th_note as dnote,"
               "b.kh_name,b.kh_jm,c.u_name,d.ck_name,'2' as dsort,a.th_checker as checker,a.th_chkrq as chkrq,"
               "a.th_hkje as hkje,0 as ls_yf,0 as ls_bzf,'' as ls_yffs";
        from = "jxc_xsthd a join jxc_khxx b on a.kh_sn=b.kh_sn";
        status = "a.th_status=1", day = "a.th_xsrq", number = "a.gl_djh";
    }
    // These are inner joins, so a document whose user, warehouse or partner row is missing does
    // not appear in the list.
    QString sql = QStringLiteral("select ") + cols + QStringLiteral(" from ") + from
                  + QStringLiteral(" join jxc_user c on a.u_sn=c.u_sn join jxc_ckxx d on a.ck_sn=d.ck_sn where ") + status;
    // From here the values go in as period, warehouse, partner, number. Moving one of these blocks
    // means moving its text and its values together.
    sql += QStringLiteral(" and ") + periodCondition(day, f.from, f.to, params);
    const QString bound = binding(QStringLiteral("d"), params);
    if (!bound.isEmpty())
        sql += QStringLiteral(" and ") + bound;
    // The flag decides, not the number: with onePartner set and an empty partnerSn the query looks
    // for documents with an empty partner number rather than showing everyone.
    if (f.onePartner) {
        sql += f.customer ? QStringLiteral(" and a.kh_sn=?") : QStringLiteral(" and a.ghs_sn=?");
        params << f.partnerSn;
    }
    // Both sides are upper-cased, so a number typed in lower case still finds its document.
    if (!f.number.isEmpty()) {
        sql += QStringLiteral(" and upper(") + number + QStringLiteral(") like ? escape '\\'");
        params << likeContains(f.number.toUpper());
    }
    return sql;
}

}  // namespace

// The two document kinds are merged in an inner select, and the row choice is applied outside it,
// where the common names djh, wfje and yhje exist.
PagedSelect wlzwDocumentsSelect(const WlzwFilter& f)
{
    PagedSelect s;
    // Both calls append to the same value list, so they stand in separate statements in the order
    // of the union. Inside one concatenation the compiler could evaluate them in either order.
    const QString receipts = documentBranch(f, false, s.params);
    const QString returns = documentBranch(f, true, s.params);
    // A plain union merges identical rows, but a receipt and a return can never merge because
    // dsort is '1' in one branch and '2' in the other.
    s.select = QStringLiteral("select * from (") + receipts + QStringLiteral(" union ") + returns + QStringLiteral(") t");
    const QString prefixIn = f.customer ? QStringLiteral("XS") : QStringLiteral("CJ");
    const QString prefixOut = f.customer ? QStringLiteral("XT") : QStringLiteral("CT");
    switch (f.rows) {
    case WlzwRows::All:
        break;
    // Receipts and returns are told apart by letters inside the document number, not by dsort: a
    // supplier receipt must contain CJ somewhere, a customer one XS.
    case WlzwRows::Receipts:
        s.where = QStringLiteral(" where djh like ?");
        s.params << QString(QLatin1Char('%') + prefixIn + QLatin1Char('%'));
        break;
    case WlzwRows::Returns:
        s.where = QStringLiteral(" where djh like ?");
        s.params << QString(QLatin1Char('%') + prefixOut + QLatin1Char('%'));
        break;
    // Unequal to zero rather than above it, so documents with a negative open amount stay in the
    // list as well.
    case WlzwRows::Owing:
        s.where = QStringLiteral(" where wfje<>0");
        break;
    case WlzwRows::Discounted:
        s.where = QStringLiteral(" where yhje<>0");
        break;
    }
    // Newest first; at the same date and time receipts come before returns, and the higher number
    // comes first within a kind.
    s.orderBy = QStringLiteral("rq desc,dsort,djh desc");
    return s;
}

// Works in three layers: the quantity per document, then the sums per partner and yffs value, then
// the partner's name joined on the outside.
PagedSelect wlzwFreightSelect(const WlzwFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    const bool kh = f.customer;
    // The two sides share one query shape and differ only in table and column names, so these
    // names are filled in as text while user input stays in bound values.
    const QString head = kh ? "jxc_lsxsd" : "jxc_jhd", lines = kh ? "jxc_lsxssp" : "jxc_jhsp";
    const QString key = kh ? "gl_djh" : "j_sn", sl = kh ? "ls_sl" : "jh_sl", pre = kh ? "ls_" : "j_";
    const QString status = kh ? "ls_status" : "j_status", day = kh ? "ls_xsrq" : "j_jhrq";
    const QString partner = kh ? "kh_sn" : "ghs_sn", table = kh ? "jxc_khxx" : "jxc_ghsxx", name = kh ? "kh_name" : "ghs_name";
    // Lines are summed to one row per document before the header amounts are joined. Joined
    // directly, a document of 100 with three lines would count as 300. Documents without goods
    // lines drop out.
    QString inner = QStringLiteral("select x.%1,sum(y.%2) as sl2 from %3 x join %4 y on x.%1=y.%1 join jxc_ckxx w on x.ck_sn=w.ck_sn "
                                   "where x.%5=1 and ")
                        .arg(key, sl, head, lines, status);
    inner += periodCondition(QStringLiteral("x.") + day, f.from, f.to, p);
    // A document takes part when either of its two charges is above zero, so one with only a bzf
    // amount is still counted.
    inner += QStringLiteral(" and (x.%1yf>0 or x.%1bzf>0)").arg(pre);
    // Under the warehouse binding only the documents of the operator's warehouses count.
    const QString bound = binding(QStringLiteral("w"), p);
    if (!bound.isEmpty())
        inner += QStringLiteral(" and ") + bound;
    inner += QStringLiteral(" group by x.") + key;
    // Grouping by partner and yffs gives a partner one row for each yffs value used, so the same
    // name can appear more than once.
    s.select = QStringLiteral("select a.%1,b.* from %2 a join (select m.%3,m.%4yffs,sum(m.%4yfje) as yfje,sum(m.%4sfje) as sfje,"
                              "sum(m.%4yhje) as yhje,sum(m.%4yf) as yf,sum(m.%4bzf) as bzf,sum(n.sl2) as sl from (")
                   .arg(name, table, partner, pre)
               + inner
               + QStringLiteral(") n join %1 m on m.%2=n.%2 group by m.%3,m.%4yffs) b on a.%3=b.%3").arg(head, key, partner, pre);
    // The conditions here belong to the outer select, whose text follows the inner one, so their
    // values are rightly added after the period and warehouse values.
    Cond c;
    if (f.onePartner) {
        c.add(QStringLiteral("a.") + partner + QStringLiteral("=?"));
        p << f.partnerSn;
    }
    // In this list the number field is a partner key: it is matched against the partner's sn, jm
    // and name, not against document numbers.
    if (!f.number.isEmpty()) {
        const QString pfx = kh ? "a.kh_" : "a.ghs_";
        c.add(anyContains({pfx + "sn", pfx + "jm", pfx + "name"}, f.number.toUpper(), p));
    }
    if (!c.parts.isEmpty())
        s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    s.orderBy = QStringLiteral("a.") + partner + QStringLiteral(",b.") + pre + QStringLiteral("yffs");
    return s;
}

// Lists the goods lines of one document in the order of their ids, with sl and zje as common names
// for both sides.
PagedSelect wlzwLinesSelect(bool customer, const QString& djh)
{
    PagedSelect s;
    QString cols = QStringLiteral("a.g_sn,a.g_name,a.dw_name,a.gl_cbj,a.gl_lsj,a.gl_dj,a.gl_dzl,%1,a.gl_zcb,a.gl_je,a.gl_tax,a.gl_taxdj,"
                                  "a.gl_taxje,%2,a.gg_name,a.color_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.id");
    // Customer return lines are shown with the sign turned, so a stored quantity of -3 reads as 3.
    // The other amount columns keep their stored sign.
    if (customer)
        cols = cols.arg(QStringLiteral("case when a.gl_flag='xt' then -1*a.gl_sl else a.gl_sl end as sl"),
                        QStringLiteral("case when a.gl_flag='xt' then -1*a.gl_zje else a.gl_zje end as zje"));
    else
        cols = cols.arg(QStringLiteral("a.gl_sl as sl"), QStringLiteral("a.gl_zje as zje"));
    s.select = QStringLiteral("select ") + cols + QStringLiteral(" from jxc_goodslist a");
    s.where = QStringLiteral(" where a.gl_djh=?");
    s.params << djh;
    s.orderBy = QStringLiteral("a.id");
    return s;
}

// Sums the balances of one partner, or of the whole side when partnerSn is empty. A caller with a
// missing partner number must therefore not pass it on by accident.
double wlzwClosingBalance(bool customer, const QString& partnerSn, const QDate& end)
{
    // The shared routine takes the rows before a day: the day after the end counts the end's rows.
    const PartnerBalancesSql b = partnerBalancesBeforeSql(PartnerLedger::Ysyfk, customer ? QStringLiteral("kh") : QStringLiteral("ghs"),
                                                          statDate(end.addDays(1)));
    // The shared routine's values come first because its text stands before the partner test. With
    // no matching rows the coalesce gives 0 instead of null.
    QVariantList params = b.params;
    QString sql = QStringLiteral("select coalesce(sum(balance),0) from ") + b.sql + QStringLiteral(" b");
    if (!partnerSn.isEmpty()) {
        sql += QStringLiteral(" where partner=?");
        params << partnerSn;
    }
    return roundStored(getSqlValue(sql, params).toDouble());
}

// Blank text, including spaces, means the whole side. The two captions count only for customers;
// for suppliers they are ordinary names.
bool wlzwCoversAll(bool customer, const QString& nameBox)
{
    const QString t = nameBox.trimmed();
    return t.isEmpty() || (customer && (t == QStringLiteral("全部客户") || t == QStringLiteral("当前客户")));
}

// The name box only decides between everyone and one partner. For one partner the printed name is
// read by number, so it does not depend on what was typed.
WlzwStatement wlzwStatement(bool customer, const QString& nameBox, const QString& partnerSn, const QDate& end)
{
    WlzwStatement s;
    const QString suffix = customer ? QStringLiteral("客户对账单") : QStringLiteral("供货商对账单");
    if (wlzwCoversAll(customer, nameBox)) {
        s.name = QStringLiteral("所有");
        s.balance = wlzwClosingBalance(customer, {}, end);
    } else {
        s.name = getSqlValue(customer ? QStringLiteral("select kh_name from jxc_khxx where kh_sn=?")
                                      : QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?"),
                             {partnerSn});
        // An empty number would make wlzwClosingBalance add up the whole side, so an unknown
        // partner gets 0 instead.
        s.balance = partnerSn.isEmpty() ? 0 : wlzwClosingBalance(customer, partnerSn, end);
    }
    // For the whole customer side this gives "所有客户对账单".
    s.title = s.name + suffix;
    return s;
}

// ---- columns ----

WlzwSettings wlzwCurrentSettings(bool customer)
{
    // The rights and parameters are copied into one value, so the column and print rules can be
    // evaluated for a given set without reading the globals.
    WlzwSettings s;
    s.cbj = rightCbj;
    s.sj = rightSj;
    s.kddy = isTrue(csKddy);
    s.hs = isTrue(csHs);
    // Two tax switches are kept: hsCj governs the supplier grids, while the customer grids use hs.
    s.hsCj = isPriceVisible(csHs, QStringLiteral("cj"));
    s.jhzk = isTrue(csJhzk);
    s.lsj = isTrue(csLsj);
    // The switch for the hkje column comes from a different parameter on each side.
    s.settle = isTrue(customer ? csZerocost : csBarunique);
    return s;
}

// The first matching test wins, so special columns must be tested before the general lists. A
// column that no test names is shown, which means a new sensitive field stays visible until a rule
// is added here.
bool wlzwColumnShown(bool customer, const QString& grid, const QString& field, const WlzwSettings& s)
{
    // Both sides' freight names share one list, since a field name of one side does not occur in
    // the other side's documents.
    static const QStringList freight{"j_yf", "j_bzf", "j_yffs", "ls_yf", "ls_bzf", "ls_yffs"};
    // The amount before tax counts as a tax column too, so gl_je and je disappear together with
    // the tax rate and the tax amount.
    static const QStringList taxes{"gl_tax", "gl_taxdj", "gl_je", "gl_taxje", "je", "taxje"};
    const bool docs = grid == QLatin1String("docs");
    if (docs && freight.contains(field))
        return s.kddy;
    if (docs && field == QLatin1String("hkje"))
        return s.settle;
    // The supplier part returns in every case, so the code after it deals with customers alone.
    if (!customer) {
        if (docs && QStringList{"yfje", "sfje", "wfje", "yhje"}.contains(field))
            return s.cbj;
        if (grid == QLatin1String("lines")) {
            if (field == QLatin1String("gl_dzl"))
                return s.jhzk;
            if (taxes.contains(field))
                return s.hsCj;
            if (field == QLatin1String("gl_dj") || field == QLatin1String("zje"))
                return s.cbj;
            // Hidden on the supplier lines whatever the rights are; gl_dj and zje carry the cost
            // there and follow cbj.
            if (QStringList{"gl_cbj", "gl_lsj", "gl_zcb"}.contains(field))
                return false;
            return true;
        }
        // The supply grids show purchase amounts, so zje, gl_zje and gl_dj need the cbj right
        // here, while gl_zje and gl_dj in the sales grids below need sj.
        if (grid == QLatin1String("supply") || grid == QLatin1String("supplyLedger")) {
            if (taxes.contains(field))
                return s.hsCj;
            if (field == QLatin1String("zje") || field == QLatin1String("gl_zje") || field == QLatin1String("gl_dj"))
                return s.cbj;
            return true;
        }
        if (grid == QLatin1String("sales") || grid == QLatin1String("salesLedger")) {
            if (taxes.contains(field))
                return s.hsCj;
            // Profit together with the sales amount would reveal the cost, so both rights are
            // required.
            if (QStringList{"xslr", "lrl", "gl_lr"}.contains(field))
                return s.cbj && s.sj;
            if (QStringList{"xsje", "gl_zje", "gl_dj"}.contains(field))
                return s.sj;
            return true;
        }
        return true;
    }
    // Customers: the tax columns follow the tax parameter alone.
    if (docs && QStringList{"yfje", "sfje", "wfje", "yhje"}.contains(field))
        return s.sj;
    const bool lines = grid == QLatin1String("lines"), detail = grid == QLatin1String("goodsDetail"),
               ledger = grid == QLatin1String("ledger"), goods = grid == QLatin1String("goods");
    const bool group = grid == QLatin1String("byGroup") || grid == QLatin1String("groupCustomers");
    if (lines || detail || ledger || goods) {
        // Cost columns can appear only in the lines and ledger grids, and then only with the cbj
        // right; in the goods and detail grids they are hidden for everyone.
        if (field == QLatin1String("gl_cbj") || field == QLatin1String("gl_zcb"))
            return (lines || ledger) && s.cbj;
        if (field == QLatin1String("gl_lsj"))
            return s.lsj;
        if ((field == QLatin1String("lr") || field == QLatin1String("lrl")) && ledger)
            return s.cbj && s.sj;
        // Tested before the amount list, and stricter than it: these columns need the sj right as
        // well as the hs parameter.
        if (taxes.contains(field))
            return s.sj && s.hs;
        if (QStringList{"gl_dj", "zje", "gl_zje"}.contains(field))
            return s.sj;
        if (field == QLatin1String("gl_dzl"))
            return false;
        return true;
    }
    // The group and lost-customer grids have no cost columns to rule on; profit still needs both
    // rights.
    if (group || grid == QLatin1String("lost") || grid == QLatin1String("lostHistory")) {
        if (field == QLatin1String("xslr"))
            return s.cbj && s.sj;
        if (taxes.contains(field))
            return s.sj && s.hs;
        if (QStringList{"xsje", "gl_zje", "gl_dj"}.contains(field))
            return s.sj;
        return true;
    }
    return true;
}

// Customers need both rights on whatever tab. For suppliers tab 1 is open, tab 2 needs cbj because
// it shows purchase amounts, and other numbers need both rights.
bool wlzwPrintEnabled(bool customer, int tab, const WlzwSettings& s)
{
    if (customer)
        return s.cbj && s.sj;
    if (tab == 1)
        return true;
    return tab == 2 ? s.cbj : s.cbj && s.sj;
}

// ---- supplier tabs ----

namespace {
// The alias is passed with its dot, as "a.", and may stand for the goods master or the ledger,
// which share these three column names.
QString goodsTest(const QString& alias, const QString& goods, QVariantList& p)
{
    return anyContains({alias + "g_name", alias + "g_jm", alias + "g_sn"}, goods, p);
}
}  // namespace

// Sums the period's supplier rows per goods first, then joins the goods master for the names and
// the present stock.
PagedSelect wlzwSupplySelect(const WlzwGoodsFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    // Rows flagged cj and ct go into the same sums, and rq is the latest date of either kind.
    QString inner = QStringLiteral("select c.g_sn,max(c.gl_kdrq) as rq,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,"
                                   "sum(c.gl_taxje) as taxje from jxc_goodslist c join jxc_ghsxx d on c.ghs_sn=d.ghs_sn "
                                   "join jxc_ckxx e on c.ck_sn=e.ck_sn where c.gl_flag in ('cj','ct') and ");
    inner += periodCondition(QStringLiteral("c.gl_kdrq"), f.from, f.to, p);
    const QString bound = binding(QStringLiteral("e"), p);
    if (!bound.isEmpty())
        inner += QStringLiteral(" and ") + bound;
    // Without a supplier key the test is left out and the figures cover the whole supplier side.
    if (!f.partnerKey.isEmpty())
        inner += QStringLiteral(" and ") + anyContains({"d.ghs_sn", "d.ghs_jm", "d.ghs_name"}, f.partnerKey, p);
    inner += QStringLiteral(" group by c.g_sn");
    s.select = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,b.sl,b.je,b.taxje,b.zje,a.g_kc,a.gg_name,a.color_name,a.g_bz,"
                              "a.g_sccs,a.g_jm,b.rq from jxc_goods a join (")
               + inner + QStringLiteral(") b on a.g_sn=b.g_sn");
    // Goods number 00000000 and goods with g_jy other than 0 are left out here but not in the
    // supply ledger, so the two lists can give different totals for one period.
    s.where = QStringLiteral(" where a.g_sn<>'00000000' and a.g_jy=0");
    if (!f.goods.isEmpty())
        s.where += QStringLiteral(" and ") + goodsTest(QStringLiteral("a."), f.goods, p);
    s.orderBy = QStringLiteral("a.g_sn");
    return s;
}

// The single ledger rows behind the supply figures. The goods key is tested against the names
// stored in the rows, whereas the summary tests the goods master, so a renamed goods can match in
// one and not the other.
PagedSelect wlzwSupplyLedgerSelect(const WlzwGoodsFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    s.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.gl_dj,a.gl_sl,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,"
                              "a.dw_name,a.gg_name,a.color_name,a.ck_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.gl_checker,a.gl_chkrq,"
                              "a.u_name,a.ghs_name,a.gl_note,a.id from jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn "
                              "join jxc_ghsxx c on a.ghs_sn=c.ghs_sn");
    Cond c;
    c.add(QStringLiteral("a.gl_flag in ('cj','ct')"));
    // Adding the text and appending its values happen in one step, so the order of these calls is
    // the order of the bound values.
    c.add(periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p));
    if (!f.partnerKey.isEmpty())
        c.add(anyContains({"c.ghs_sn", "c.ghs_jm", "c.ghs_name"}, f.partnerKey, p));
    c.add(binding(QStringLiteral("b"), p));
    if (!f.goods.isEmpty())
        c.add(goodsTest(QStringLiteral("a."), f.goods, p));
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    s.orderBy = QStringLiteral("a.id");
    return s;
}

PagedSelect wlzwSalesSelect(const WlzwGoodsFilter& f, PagedSelect* summary)
{
    PagedSelect s;
    QVariantList& p = s.params;
    // One grouping, goods outside and the ledger read through its goods index, ordered as grouped:
    // the first page ends after fifty goods. Wrapped in an outer join instead, the grouping was
    // built whole for the first page and again for the count and footers.
    // Each goods is named as its latest row of the period names it, looked up for the rows shown only.
    QVariantList lookup;
    // This text is repeated inside several columns, so its values are collected in a list of their
    // own and copied for each use.
    QString latest = QStringLiteral("(select max(l.id) from jxc_goodslist l where l.g_sn=b.g_sn and l.gl_flag in ('xs','xt')");
    const QString lookupBound = ledgerWarehouseRestriction(QStringLiteral("l.ck_sn"), lookup);
    if (!lookupBound.isEmpty())
        latest += QStringLiteral(" and ") + lookupBound;
    latest += QStringLiteral(" and ") + periodCondition(QStringLiteral("l.gl_kdrq"), f.from, f.to, lookup) + QLatin1Char(')');
    int lookups = 0;
    // Each use of the text needs its own copy of the values, because placeholders are filled by
    // position. The counter records how many copies stand at the front of the list.
    const auto lastRow = [&](const char* column, const char* as) {
        p << lookup;
        ++lookups;
        return QStringLiteral("(select x.%1 from jxc_goodslist x where x.id=%2) as %3").arg(QLatin1String(column), latest, QLatin1String(as));
    };
    const auto goods = [](const char* column, const char* as) {
        return QStringLiteral("(select g.%1 from jxc_goods g where g.g_sn=b.g_sn) as %2").arg(QLatin1String(column), QLatin1String(as));
    };
    // The goods' present master supplier, not the one a batch came from.
    const auto supplier = [](const char* column, const char* as) {
        return QStringLiteral("(select c.%1 from jxc_goods g join jxc_ghsxx c on c.ghs_sn=g.ghs_sn where g.g_sn=b.g_sn) as %2")
            .arg(QLatin1String(column), QLatin1String(as));
    };
    const QString sums = QStringLiteral("sum(a.gl_sl) as xssl,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_zje) as xsje,"
                                        "sum(a.gl_lr) as xslr");
    // The calls within this expression may run in any order, which does no harm because each
    // lastRow adds the same values. They must all finish before the values of the from part are
    // added.
    s.select = QStringLiteral("select b.g_sn as g_sn,") + lastRow("g_name", "gname") + QLatin1Char(',') + lastRow("dw_name", "dwname")
               + QLatin1Char(',') + sums + QStringLiteral(",0 as lrl,") + goods("g_kc", "gkc") + QLatin1Char(',')
               + lastRow("gg_name", "ggname") + QLatin1Char(',') + goods("g_sccs", "gsccs") + QLatin1Char(',') + goods("g_bz", "gbz")
               + QLatin1Char(',') + lastRow("color_name", "colorname") + QLatin1Char(',') + supplier("ghs_name", "ghsname")
               + QLatin1Char(',') + supplier("ghs_jm", "ghsjm");
    // The cross join is tied by a.g_sn=b.g_sn in the where clause; without that test each goods
    // would be paired with the whole ledger.
    QString from = QStringLiteral(" from jxc_goods b cross join jxc_goodslist a where a.g_sn=b.g_sn and a.gl_flag in ('xs','xt')");
    const QString bound = ledgerWarehouseRestriction(QStringLiteral("a.ck_sn"), p);
    if (!bound.isEmpty())
        from += QStringLiteral(" and ") + bound;
    // Suppliers are matched through the goods master, because the ghs_sn of a sales row in the
    // ledger holds the customer's number.
    from += QStringLiteral(" and b.ghs_sn in (select c.ghs_sn from jxc_ghsxx c where ")
            + anyContains({"c.ghs_name", "c.ghs_jm", "c.ghs_sn"}, f.partnerKey, p) + QStringLiteral(") and ");
    from += periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p);
    if (!f.goods.isEmpty())
        from += QStringLiteral(" and ") + goodsTest(QStringLiteral("b."), f.goods, p);
    from += QStringLiteral(" group by b.g_sn");
    if (summary) {
        // The count and footers sum the grouping alone, without the lookups' values.
        summary->select = QStringLiteral("select b.g_sn as g_sn,") + sums + from;
        // Cuts off the lookup copies and keeps the from part's values. With four lookups of two
        // values each, the first eight are skipped. This relies on the lookups being the first
        // values added.
        summary->params = p.mid(lookups * int(lookup.size()));
    }
    // The conditions and the grouping travel inside the select text, so the where member stays
    // empty for this query.
    s.select += from;
    s.orderBy = QStringLiteral("g_sn");
    return s;
}

// Lists the sales rows of goods whose master supplier matches. The ghs_name shown is the one
// stored in the ledger row, not the supplier that was searched for.
PagedSelect wlzwSalesLedgerSelect(const WlzwGoodsFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    s.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.gl_dj,a.gl_sl,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,"
                              "a.gl_lr,0 as lrl,a.dw_name,a.gg_name,a.color_name,a.ck_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,"
                              "a.gl_checker,a.gl_chkrq,a.u_name,a.ghs_name,a.id from jxc_goodslist a join jxc_goods c on a.g_sn=c.g_sn "
                              "join jxc_ghsxx b on b.ghs_sn=c.ghs_sn join jxc_ckxx d on a.ck_sn=d.ck_sn");
    Cond c;
    c.add(binding(QStringLiteral("d"), p));
    c.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    c.add(periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p));
    // The ledger matches names and mnemonics only, as it always did.
    c.add(anyContains({"b.ghs_name", "b.ghs_jm"}, f.partnerKey, p));
    if (!f.goods.isEmpty())
        c.add(goodsTest(QStringLiteral("c."), f.goods, p));
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    // Newest first; the id settles the order of rows with the same time, so it stays the same from
    // one page to the next.
    s.orderBy = QStringLiteral("a.gl_kdrq desc,a.id desc");
    return s;
}

// ---- customer tab 2 ----

PagedSelect wlzwConsumptionSelect(const WlzwGoodsFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    // For sales rows the ledger's ghs_sn is the customer's number, hence the join to kh_sn. Rows
    // of customers missing from the master are not counted.
    QString inner = QStringLiteral("select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,sum(c.gl_taxje) as taxje "
                                   "from jxc_goodslist c join jxc_khxx e on c.ghs_sn=e.kh_sn join jxc_ckxx d on c.ck_sn=d.ck_sn "
                                   "where c.gl_flag in ('xs','xt') and ");
    inner += periodCondition(QStringLiteral("c.gl_kdrq"), f.from, f.to, p);
    const QString bound = binding(QStringLiteral("d"), p);
    if (!bound.isEmpty())
        inner += QStringLiteral(" and ") + bound;
    inner += QStringLiteral(" and ") + anyContains({"e.kh_sn", "e.kh_name", "e.kh_jm"}, f.partnerKey, p);
    // The goods key is tested inside the grouping against the names stored in the rows, unlike the
    // supply tab, which tests the goods master outside.
    if (!f.goods.isEmpty())
        inner += QStringLiteral(" and ") + goodsTest(QStringLiteral("c."), f.goods, p);
    inner += QStringLiteral(" group by c.g_sn");
    s.select = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,b.sl,b.je,b.taxje,b.zje,a.g_kc,a.gg_name,a.g_sccs,a.g_bz,a.color_name,a.g_jm,a.id "
                              "from jxc_goods a join (")
               + inner + QStringLiteral(") b on a.g_sn=b.g_sn");
    s.orderBy = QStringLiteral("id");
    return s;
}

// Lists the ledger rows behind one goods of the consumption list, so it should get the same filter
// as that list plus the goods number.
PagedSelect wlzwConsumptionDetailSelect(const WlzwGoodsFilter& f, const QString& gSn)
{
    PagedSelect s;
    QVariantList& p = s.params;
    s.select = QStringLiteral("select a.ghs_name,a.gl_djh,a.gl_kdrq,a.gl_lsj,a.gl_dj,a.gl_sl,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,"
                              "a.dw_name,a.gg_name,a.color_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.gl_checker,a.gl_chkrq,a.id "
                              "from jxc_goodslist a join jxc_khxx b on a.ghs_sn=b.kh_sn join jxc_ckxx c on a.ck_sn=c.ck_sn");
    Cond c;
    c.add(binding(QStringLiteral("c"), p));
    c.add(QStringLiteral("a.gl_flag in ('xs','xt') and a.g_sn=?"));
    // Added right after its text and before the period's values, because its placeholder comes
    // between the warehouse and period conditions.
    p << gSn;
    c.add(periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p));
    c.add(anyContains({"a.gl_djh", "b.kh_name", "b.kh_jm"}, f.partnerKey, p));
    if (!f.goods.isEmpty())
        c.add(goodsTest(QStringLiteral("a."), f.goods, p));
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    s.orderBy = QStringLiteral("a.id");
    return s;
}

// The customers' sales and return rows one by one, with cost and profit columns; wlzwColumnShown
// decides which of them are seen.
PagedSelect wlzwConsumptionLedgerSelect(const WlzwGoodsFilter& f)
{
    PagedSelect s;
    QVariantList& p = s.params;
    s.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.gl_cbj,a.gl_lsj,a.gl_dj,a.gl_sl,a.gl_zcb,a.gl_je,a.gl_tax,"
                              "a.gl_taxdj,a.gl_taxje,a.gl_zje,a.gl_lr as lr,0 as lrl,a.dw_name,a.gg_name,a.ck_name,a.color_name,a.t_ph,"
                              "a.t_scrq,a.t_yxq,a.t_mjph,a.gl_checker,a.gl_chkrq,a.u_name,a.ghs_name,a.gl_note,a.id "
                              "from jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn join jxc_khxx c on a.ghs_sn=c.kh_sn");
    Cond c;
    c.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    c.add(binding(QStringLiteral("b"), p));
    c.add(periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p));
    c.add(anyContains({"c.kh_sn", "c.kh_jm", "c.kh_name"}, f.partnerKey, p));
    if (!f.goods.isEmpty())
        c.add(goodsTest(QStringLiteral("a."), f.goods, p));
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    s.orderBy = QStringLiteral("a.id");
    return s;
}

// Gives one row per month with sales, newest first. Months without rows are missing rather than
// zero. Only xs rows are summed, so returns do not reduce a month here.
SqlText wlzwMonthlySql(const WlzwGoodsFilter& f)
{
    SqlText t;
    QVariantList& p = t.params;
    // Dates are stored as text, so the first seven characters are the month: 2024-03-15 gives
    // 2024-03.
    t.sql = QStringLiteral("select substr(a.gl_kdrq,1,7) as kdrq,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr "
                           "from jxc_goodslist a join jxc_khxx b on a.ghs_sn=b.kh_sn join jxc_ckxx c on a.ck_sn=c.ck_sn "
                           "where a.gl_flag='xs' and ");
    t.sql += periodCondition(QStringLiteral("a.gl_kdrq"), f.from, f.to, p);
    const QString bound = binding(QStringLiteral("c"), p);
    if (!bound.isEmpty())
        t.sql += QStringLiteral(" and ") + bound;
    t.sql += QStringLiteral(" and ") + anyContains({"a.ghs_name", "b.kh_jm"}, f.partnerKey, p);
    t.sql += QStringLiteral(" group by substr(a.gl_kdrq,1,7) order by substr(a.gl_kdrq,1,7) desc");
    return t;
}

// ---- customer tab 3 ----

namespace {
QString groupColumn(WlzwGroup by) { return by == WlzwGroup::Type ? QStringLiteral("kt_name") : QStringLiteral("z_name"); }
// These captions are also compared in wlzwGroupCustomersSelect to recognise the empty group, so
// both queries must take them from here.
QString noGroup(WlzwGroup by) { return by == WlzwGroup::Type ? QStringLiteral("无类型") : QStringLiteral("无地区"); }
// The alias b must stand for jxc_goodslist in a query that uses these sums.
const QString kFigures = QStringLiteral("sum(b.gl_sl) as xssl,sum(b.gl_je) as je,sum(b.gl_taxje) as taxje,sum(b.gl_zje) as xsje,sum(b.gl_lr) as xslr");
}  // namespace

// Sums sales and returns per customer type or region. An empty group argument means no
// restriction, so each group gets its row.
PagedSelect wlzwGroupSelect(WlzwGroup by, const QDate& from, const QDate& to, const QString& group)
{
    PagedSelect s;
    QVariantList& p = s.params;
    const QString col = groupColumn(by);
    // The caption of the empty group is part of the grouping, so it stays in the text.
    const QString label = QStringLiteral("case when coalesce(a.%1,'')='' then '%2' else a.%1 end").arg(col, noGroup(by));
    s.select = QStringLiteral("select ") + label + QStringLiteral(" as khtype,") + kFigures
               + QStringLiteral(" from jxc_khxx a join jxc_goodslist b on a.kh_sn=b.ghs_sn join jxc_ckxx c on b.ck_sn=c.ck_sn");
    // The customer table supplies the group, so sales count under the customer's present type or
    // region, not the one held at the time of the sale.
    Cond c;
    c.add(binding(QStringLiteral("c"), p));
    c.add(QStringLiteral("b.gl_flag in ('xs','xt')"));
    c.add(periodCondition(QStringLiteral("b.gl_kdrq"), from, to, p));
    if (!group.isEmpty()) {
        c.add(QStringLiteral("a.") + col + QStringLiteral("=?"));
        p << group;
    }
    // An empty and a missing group are one: both are "无类型".
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and ")) + QStringLiteral(" group by ") + label;
    // The expression, not its name: the list's row search numbers rows in this order.
    s.orderBy = label;
    return s;
}

// Breaks one row of the group list down by customer. The group argument is the caption shown
// there, including the one for customers without a group.
PagedSelect wlzwGroupCustomersSelect(WlzwGroup by, const QDate& from, const QDate& to, const QString& group)
{
    PagedSelect s;
    QVariantList& p = s.params;
    const QString col = groupColumn(by);
    s.select = QStringLiteral("select a.kh_name,") + kFigures + QStringLiteral(",a.kh_sn from jxc_khxx a join jxc_goodslist b on a.kh_sn=b.ghs_sn "
                                                                               "join jxc_ckxx c on b.ck_sn=c.ck_sn");
    Cond c;
    c.add(binding(QStringLiteral("c"), p));
    c.add(QStringLiteral("b.gl_flag in ('xs','xt')"));
    // The caption of the empty group is not stored in the column, so it is turned back into a test
    // for empty or missing values, which binds nothing.
    if (group == noGroup(by) || group.isEmpty()) {
        c.add(QStringLiteral("coalesce(a.") + col + QStringLiteral(",'')=''"));
    } else {
        c.add(QStringLiteral("a.") + col + QStringLiteral("=?"));
        p << group;
    }
    c.add(periodCondition(QStringLiteral("b.gl_kdrq"), from, to, p));
    // The grouping rides at the end of the where text. The name is grouped along with the number
    // because it is selected as well.
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and ")) + QStringLiteral(" group by a.kh_sn,a.kh_name");
    s.orderBy = QStringLiteral("a.kh_sn");
    return s;
}

// A customer is lost when there are sales before the cutoff and none from it on. With 30 days and
// today 2024-05-31 the cutoff is 2024-05-01, and a sale on that day already counts as recent.
// Customers who never bought are not listed.
PagedSelect wlzwLostSelect(int days, const QDate& today)
{
    PagedSelect s;
    QVariantList& p = s.params;
    // "More than N days before today": dated before today − N (ledger dates are text, time after the day).
    const QString cutoff = statDate(today.addDays(-days));
    // The lost customers are found first, each by one look into the partner index for a sale since
    // the cutoff, so only their history is summed and not everyone's year.
    QString recent = QStringLiteral("select 1 from jxc_goodslist z join jxc_ckxx w on z.ck_sn=w.ck_sn "
                                    "where z.ghs_sn=k.kh_sn and z.gl_flag in ('xs','xt') and z.gl_kdrq>=?");
    // This text is built first but placed after the history conditions, so its values wait in a
    // separate list until those of the history are in.
    QVariantList recentParams{cutoff};
    // The search for recent sales is restricted to the operator's warehouses too, so a customer
    // who now buys only elsewhere counts as lost for that operator.
    const QString bound2 = binding(QStringLiteral("w"), recentParams);
    if (!bound2.isEmpty())
        recent += QStringLiteral(" and ") + bound2;
    QString old = QStringLiteral("select x.ghs_sn,sum(x.gl_sl) as xssl,sum(x.gl_zje) as xsje,sum(x.gl_lr) as xslr from jxc_goodslist x "
                                 "join jxc_ckxx y on x.ck_sn=y.ck_sn where x.gl_flag in ('xs','xt') and x.gl_kdrq<?");
    p << cutoff;
    const QString bound = binding(QStringLiteral("y"), p);
    if (!bound.isEmpty())
        old += QStringLiteral(" and ") + bound;
    old += QStringLiteral(" and x.ghs_sn in (select k.kh_sn from jxc_khxx k where not exists (") + recent + QStringLiteral(")) group by x.ghs_sn");
    // The final order is cutoff, history warehouse, cutoff again, recent warehouse, matching the
    // nested text.
    p << recentParams;
    s.select = QStringLiteral("select a.kh_sn,a.kh_name,a.kh_lxr,a.kh_tele,a.kt_name,a.z_name,b.xssl,b.xsje,b.xslr from jxc_khxx a join (")
               + old + QStringLiteral(") b on a.kh_sn=b.ghs_sn");
    // The list's own field: it is counted with its first page.
    s.orderBy = QStringLiteral("kh_sn");
    return s;
}

// The older sales of one lost customer. It must get the same days and today as wlzwLostSelect, or
// the rows will not add up to the figures in that list.
PagedSelect wlzwLostHistorySelect(int days, const QDate& today, const QString& khSn)
{
    PagedSelect s;
    QVariantList& p = s.params;
    s.select = QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.gl_dj,a.gl_sl,a.gl_zje,a.id as id "
                              "from jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn");
    Cond c;
    c.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    c.add(binding(QStringLiteral("b"), p));
    c.add(QStringLiteral("a.gl_kdrq<? and a.ghs_sn=?"));
    // Both values follow those of the warehouse condition, as their placeholders do.
    p << statDate(today.addDays(-days)) << khSn;
    s.where = QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    // The list's own field: it is counted with its first page.
    s.orderBy = QStringLiteral("id desc");
    return s;
}

// Returns the day count, or -1 for text that is not one to four digits: " 45 " gives 45 and "0030"
// gives 30, while "", "-3" and "12345" give -1. Zero is accepted, so test for a negative result.
int wlzwDays(const QString& typed)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    const QString t = typed.trimmed();
    return digits.match(t).hasMatch() ? t.toInt() : -1;
}

// ---- finance charts ----

namespace {
FinanceOutcome buildPie(bool income)
{
    try {
        // Clearing and refilling belong to one transaction, so an error does not leave a pie with
        // some of its slices missing.
        runInTransaction([income] {
            // The work table is shared, so only the rows of the current basket owner are cleared.
            execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
            auto add = [](const QString& gSn, const QString& note, double value) {
                insertRow(QStringLiteral("jxc_tempspxf"),
                          basketRow({{"g_sn", gSn}, {"ts_note", note}, {"ts_zje", roundStored(value)}, {"ts_dj", 0}}));
            };
            // The main slice covers the whole books, with no period or status condition. Returns
            // are added with their stored sign. Cost is derived as amount minus profit: a sale of
            // 100 with a profit of 30 contributes 70.
            if (income)
                add(QStringLiteral("101"), QStringLiteral("销售收入"),
                    getSqlValue(QStringLiteral("select coalesce((select sum(ls_yfje) from jxc_lsxsd),0)+coalesce((select sum(th_yfje) from jxc_xsthd),0)"))
                        .toDouble());
            else
                add(QStringLiteral("201"), QStringLiteral("销售成本"),
                    getSqlValue(QStringLiteral("select coalesce(sum(gl_zje-gl_lr),0) from jxc_goodslist where gl_flag in ('xs','xt')")).toDouble());
            QSqlQuery& q = openSelect(QStringLiteral("select fy_lx, coalesce(sum(fy_je),0) from jxc_yyfy where fy_sc=? group by fy_lx order by fy_lx"),
                                      {income ? QStringLiteral("收入") : QStringLiteral("费用")});
            // The rows are copied and the query finished before the inserts below start, so no
            // select is open while the table is written.
            QList<QPair<QString, double>> types;
            while (q.next())
                types.append({q.value(0).toString(), q.value(1).toDouble()});
            q.finish();
            // Each type gets its own code by appending its position: the first income type is 1021
            // and the second 1022, which sort after the main slice 101. Expenses have their sign
            // turned, so a stored -50 becomes a slice of 50.
            for (int i = 0; i < types.size(); ++i)
                add((income ? QStringLiteral("102") : QStringLiteral("202")) + QString::number(i + 1), types[i].first,
                    income ? types[i].second : -types[i].second);
        });
    } catch (const DbError& e) {
        // A database error is reported through the outcome with its message and does not leave
        // this function as an exception.
        return {false, e.message(), {}};
    }
    return {true, {}, {}};
}
}  // namespace

FinanceOutcome buildIncomePie() { return buildPie(true); }
FinanceOutcome buildExpensePie() { return buildPie(false); }

// Reads back the slices of the last pie built for this owner. Income and expense use the same
// rows, so building one replaces the other.
SqlText pieLinesSql()
{
    return {QStringLiteral("select ts_note, ts_zje, g_sn from jxc_tempspxf where ") + basketRows() + QStringLiteral(" order by g_sn, id"), basketOwner()};
}

// The month is padded to two digits because months are compared as text: 2024-3 would sort after
// 2024-12, while 2024-03 sorts before it.
QString chartMonth(int year, int month)
{
    return QString::number(year) + QLatin1Char('-') + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Both months are included and must have the form chartMonth gives. Returns are summed with the
// sales, and months without rows do not appear.
SqlText monthlyProfitSql(const QString& fromMonth, const QString& toMonth)
{
    return {QStringLiteral("select substr(a.gl_kdrq,1,7) as js_rq, sum(a.gl_lr) as xslr from jxc_goodslist a join jxc_ckxx c on a.ck_sn=c.ck_sn "
                           "where a.gl_flag in ('xs','xt') and substr(a.gl_kdrq,1,7)>=? and substr(a.gl_kdrq,1,7)<=? "
                           "group by substr(a.gl_kdrq,1,7) order by substr(a.gl_kdrq,1,7)"),
            {fromMonth, toMonth}};
}

// Uses the same column names and month range as monthlyProfitSql, so the same reading code fits
// both. The sum is negated, which turns expenses stored as negative amounts into positive figures.
SqlText monthlyExpenseSql(const QString& fromMonth, const QString& toMonth)
{
    return {QStringLiteral("select substr(fy_rq,1,7) as js_rq, -sum(fy_je) as xslr from jxc_yyfy where fy_sc='费用' "
                           "and substr(fy_rq,1,7)>=? and substr(fy_rq,1,7)<=? group by substr(fy_rq,1,7) order by substr(fy_rq,1,7)"),
            {fromMonth, toMonth}};
}
