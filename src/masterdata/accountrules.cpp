/*
 * Builds the SQL behind the account views and runs the small reads and writes that go with them.
 * The list functions only return a statement with its values, which the caller opens; the amounts,
 * the remark and the log writes go to the database at once. partnerDocumentsSql joins one select
 * per document kind into a union, and partnerAmounts wraps that same union, so a supplier's or
 * customer's sums cover just the documents listed. Placeholders are positional, so each piece of
 * SQL and its values must be appended in the same order.
 */
#include "masterdata/accountrules.h"

#include <QSqlQuery>
#include <cmath>

#include "platform/textwidth.h"
#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/formats.h"
#include "core/sysvars.h"

namespace {

// Operators bound to warehouses see only the documents of their own.
bool warehouseBound()
{
    return csCgyh == QLatin1String("1") && roleSn != QLatin1String("100001");
}

// The approved documents of a kind, each with its partner, handler and warehouse; psn is the
// handler's code in the salesman's view, else the partner's.
QString docSelect(const DocKind& k, const QString& text, int sort, AccountKind view, QVariantList& params)
{
    // Table and column names come from the kind and are put in as text, since they cannot be
    // bound; values go in as placeholders. The inner joins drop a document whose partner, handler
    // or warehouse row is gone. Each kind yields the same columns in the same order, as the union
    // needs; dsort and did serve only the outer ordering.
    const DocColumns& h = k.head;
    QString sql = QStringLiteral("select d.%1 as djh, c.ck_name, d.%2 as yfje, d.%3 as sfje, u.u_name, ? as zflx, d.%4 as psn, %5 as dsort, "
                                 "d.id as did from %6 d inner join %7 p on d.%8=p.%8 ")
                      .arg(k.number, h.payable, h.paid, view == AccountKind::Salesman ? h.handler : k.partnerKey(), QString::number(sort),
                           k.header, k.partnerTable(), k.partnerKey())
                  + QStringLiteral("inner join jxc_user u on d.%1=u.u_sn inner join jxc_ckxx c on d.%2=c.ck_sn where d.%3=1")
                        .arg(h.handler, h.warehouse, k.status);
    // Fills the placeholder of zflx. It stands in the select list, ahead of the warehouse
    // condition, so this value must be appended before that one.
    params << text;
    if (warehouseBound()) {
        sql += QStringLiteral(" and c.ck_asn like ?");
        params << QStringLiteral("%") + adminSn + QStringLiteral("%");
    }
    return sql;
}

// What the salesman's documents of a kind come to, approved or not.
double handledPayable(const DocKind& k, const QString& uSn)
{
    // A sum over no rows is null and becomes 0 here. Unlike docSelect, there is no condition on
    // status or warehouse.
    return getSqlVariant(QStringLiteral("select sum(%1) from %2 where %3=?").arg(k.head.payable, k.header, k.head.handler), {uSn}).toDouble();
}

}  // namespace

// The six columns must stay in this order for each kind, because the view reads them by position:
// 0 as the code, 1 to 4 as the info labels, 5 as the hidden remark.
AccountSql partnerListSql(AccountKind kind, const QString& key)
{
    AccountSql out;
    const QString k = key.trimmed();
    QString where;
    // Sets the condition and appends its values in one go, so an empty key leaves both the where
    // clause and the parameters empty.
    auto filter = [&](const QString& name, const QString& jm, const QString& sn) {
        if (!k.isEmpty())
            where = QStringLiteral(" where ") + containsAnyCondition({name, jm, sn}, k, out.params);
    };
    switch (kind) {
    case AccountKind::Supplier:
        filter(QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"));
        out.sql = QStringLiteral("select ghs_sn, ghs_name, ghs_lxr, ghs_tele, ghs_address, ghs_note from jxc_ghsxx") + where
                  + QStringLiteral(" order by id");
        break;
    case AccountKind::Customer:
        filter(QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"));
        out.sql = QStringLiteral("select kh_sn, kh_name, kh_lxr, kh_tele, kh_address, kh_note from jxc_khxx") + where
                  + QStringLiteral(" order by id");
        break;
    case AccountKind::Salesman:
        filter(QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn"));
        // Ordering by length first puts numeric codes in counting order: 9, 10, 100, where a plain
        // text sort would put 10 before 9.
        out.sql = QStringLiteral("select u_sn, u_name, u_duty, u_tele, u_address, u_note from jxc_user") + where
                  + QStringLiteral(" order by length(u_sn), u_sn");
        break;
    }
    return out;
}

// The sort number given to each select orders the kinds in the result; within a kind the row id
// decides, so documents appear in the order they were entered.
AccountSql partnerDocumentsSql(AccountKind kind, const QString& code)
{
    AccountSql out;
    QStringList parts;
    switch (kind) {
    case AccountKind::Supplier:
        parts << docSelect(cgjhKind(), QStringLiteral("进货单"), 1, kind, out.params)
              << docSelect(cgthKind(), QStringLiteral("退货单"), 2, kind, out.params);
        break;
    case AccountKind::Customer:
        parts << docSelect(spxsKind(), QStringLiteral("销售单"), 1, kind, out.params)
              << docSelect(xsthKind(), QStringLiteral("退货单"), 2, kind, out.params);
        break;
    case AccountKind::Salesman:
        parts << docSelect(cgjhKind(), QStringLiteral("采购进货"), 1, kind, out.params)
              << docSelect(cgthKind(), QStringLiteral("采购退货"), 2, kind, out.params)
              << docSelect(spxsKind(), QStringLiteral("商品销售"), 4, kind, out.params)
              << docSelect(xsthKind(), QStringLiteral("销售退货"), 5, kind, out.params);
        break;
    }
    // The partner condition sits outside the union, so its code is bound once, after the values of
    // all the inner selects.
    out.sql = QStringLiteral("select djh, ck_name, yfje, sfje, u_name, zflx from (") + parts.join(QStringLiteral(" union all "))
              + QStringLiteral(") t where psn=? order by dsort, did");
    out.params << code;
    return out;
}

AccountSql documentLinesSql(const QString& djh)
{
    // Only the partner documents an account lists; their line columns share the stem of the
    // line total (jh_zje: jh_dj, jh_sl, ...).
    const DocKind* kind = kindByPrefix(djh.left(2));
    // An unknown prefix and a kind without a partner both give an empty statement, which the
    // caller must test for before opening it.
    if (!kind || kind->partner == DocPartner::None)
        return {};
    // A line total jh_zje gives the stem jh, so c("dj") becomes a.jh_dj and c("taxje") becomes
    // a.jh_taxje.
    const QString table = kind->lines, key = kind->lineColumn(), p = kind->lineTotal.section(QLatin1Char('_'), 0, 0);
    auto c = [&](const char* f) { return QStringLiteral("a.") + p + QLatin1Char('_') + QLatin1String(f); };
    return {QStringLiteral("select a.g_sn, b.g_name, b.dw_name, ") + c("dj") + QStringLiteral(" as dj, ") + c("sl") + QStringLiteral(" as sl, ")
                + c("je") + QStringLiteral(" as je, ") + c("tax") + QStringLiteral(" as tax, ") + c("taxdj") + QStringLiteral(" as taxdj, ")
                + c("taxje") + QStringLiteral(" as taxje, ") + c("zje") + QStringLiteral(" as zje from ") + table
                + QStringLiteral(" a inner join jxc_goods b on a.g_sn=b.g_sn where a.") + key + QStringLiteral("=? order by a.id"),
            {djh}};
}

QString amountText(double sum)
{
    // Catches what would round to nothing at two decimals: 0.004 and -0.004 both show as 0,
    // without a sign.
    if (std::abs(sum) < 0.005)
        return QStringLiteral("0");
    const QString text = formatFloat(QStringLiteral("#.##"), sum);
    return text.isEmpty() ? QStringLiteral("0.00") : text;
}

PartnerAmounts partnerAmounts(AccountKind kind, const QString& code)
{
    const AccountSql docs = partnerDocumentsSql(kind, code);
    // Cuts the outer ordering off before wrapping the statement. The cut is at the first " order
    // by", so no inner select may contain one; the psn condition stands before it, so the
    // parameters still match.
    QSqlQuery& q = openSelect(QStringLiteral("select count(*), sum(yfje), sum(sfje) from (") + docs.sql.section(QStringLiteral(" order by"), 0, 0)
                                  + QStringLiteral(") s"),
                              docs.params);
    q.next();
    const int rows = q.value(0).toInt();
    const double yf = q.value(1).toDouble(), sf = q.value(2).toDouble();
    // The figures are copied out and the result released before the next queries run.
    q.finish();
    if (kind == AccountKind::Salesman) {
        // The approved, visible documents only decide whether there is anything to show; the
        // figures below are then summed separately by handledPayable.
        if (rows == 0)
            return {QStringLiteral("0"), QStringLiteral("0"), {}};
        // Every document of the salesman counts here, approved or not.
        const double cg = handledPayable(cgjhKind(), code) + handledPayable(cgthKind(), code);
        const double xs = handledPayable(spxsKind(), code) + handledPayable(xsthKind(), code);
        auto shown = [](double v) { return std::abs(v) < 0.005 ? QString() : formatFloat(QStringLiteral("#.##"), v); };
        return {shown(cg), shown(xs), {}};
    }
    if (rows == 0)
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // The latest date wins, and among rows of one day the highest id, so the balance is that of
    // the last entry made.
    const QVariant balance = getSqlVariant(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc, id desc limit 1"),
                                           {kind == AccountKind::Supplier ? QStringLiteral("ghs") : QStringLiteral("kh"), code});
    return {amountText(yf), amountText(sf), balance.isValid() && !balance.isNull() ? amountText(balance.toDouble()) : QStringLiteral("0.00")};
}

namespace {
// Where a kind keeps its remark: the table, its key column and its remark column.
struct PartnerTable {
    QString table, code, note;
};
PartnerTable partnerTable(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Supplier:
        return {QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_note")};
    case AccountKind::Customer:
        return {QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), QStringLiteral("kh_note")};
    case AccountKind::Salesman:
        break;
    }
    return {QStringLiteral("jxc_user"), QStringLiteral("u_sn"), QStringLiteral("u_note")};
}
}  // namespace

// The text is cut to the width of its own column before the update. An unknown code updates no
// row.
void savePartnerNote(AccountKind kind, const QString& code, const QString& note)
{
    const PartnerTable t = partnerTable(kind);
    execSql(QStringLiteral("update ") + t.table + QStringLiteral(" set ") + t.note + QStringLiteral("=? where ") + t.code + QStringLiteral("=?"),
            {cutToWidth(note.trimmed(), columnWidth(t.table, t.note)), code});
}

QString partnerNote(AccountKind kind, const QString& code)
{
    const PartnerTable t = partnerTable(kind);
    return getSqlValue(QStringLiteral("select ") + t.note + QStringLiteral(" from ") + t.table + QStringLiteral(" where ") + t.code
                           + QStringLiteral("=?"),
                       {code});
}

// All three statements return four columns with the id last, because the view takes the entry's id
// from column 3.
AccountSql partnerLogSql(AccountKind kind, const QString& code)
{
    switch (kind) {
    case AccountKind::Supplier:
        return {QStringLiteral("select a.lx_rq, a.lx_note, b.u_name, a.id from jxc_ghslx a inner join jxc_user b on a.u_sn=b.u_sn "
                               "where a.ghs_sn=? order by a.id"),
                {code}};
    case AccountKind::Customer:
        return {QStringLiteral("select a.lx_rq, a.lx_note, b.u_name, a.id from jxc_khlx a inner join jxc_user b on a.u_sn=b.u_sn "
                               "where a.kh_sn=? order by a.id"),
                {code}};
    case AccountKind::Salesman:
        break;
    }
    // The empty u_name keeps the column positions equal to those of the partner logs.
    return {QStringLiteral("select rz_rq, rz_note, '' as u_name, id from jxc_ywyrz where u_sn=? order by id"), {code}};
}

// The text is checked before anything is written, so a returned message means that nothing was
// stored. For a salesman the entry belongs to code itself and staffSn is not used.
QString savePartnerLog(AccountKind kind, qint64 id, const QString& code, const QString& date, const QString& note, const QString& staffSn)
{
    const QString text = note.trimmed();
    if (text.isEmpty())
        return kind == AccountKind::Salesman ? QStringLiteral("日志内容必须填写！") : QStringLiteral("联系内容必须填写！");
    const QString stored = filterStr2(text);
    if (kind == AccountKind::Salesman) {
        if (id == 0)
            insertRow(QStringLiteral("jxc_ywyrz"), {{QStringLiteral("rz_rq"), date}, {QStringLiteral("rz_note"), stored}, {QStringLiteral("u_sn"), code}});
        else
            execSql(QStringLiteral("update jxc_ywyrz set rz_rq=?, rz_note=? where id=?"), {date, stored, id});
        return {};
    }
    const QString table = kind == AccountKind::Supplier ? QStringLiteral("jxc_ghslx") : QStringLiteral("jxc_khlx");
    const QString partner = kind == AccountKind::Supplier ? QStringLiteral("ghs_sn") : QStringLiteral("kh_sn");
    // A new entry is tied to the partner through code; a change rewrites date, text and staff
    // member but leaves the entry with its partner.
    if (id == 0)
        insertRow(table, {{QStringLiteral("lx_rq"), date}, {QStringLiteral("lx_note"), stored}, {QStringLiteral("u_sn"), staffSn}, {partner, code}});
    else
        execSql(QStringLiteral("update ") + table + QStringLiteral(" set lx_rq=?, lx_note=?, u_sn=? where id=?"), {date, stored, staffSn, id});
    return {};
}

// Ids are counted per table, so the kind must be the one the entry was listed under.
void deletePartnerLog(AccountKind kind, qint64 id)
{
    const QString table = kind == AccountKind::Supplier   ? QStringLiteral("jxc_ghslx")
                          : kind == AccountKind::Customer ? QStringLiteral("jxc_khlx")
                                                          : QStringLiteral("jxc_ywyrz");
    execSql(QStringLiteral("delete from ") + table + QStringLiteral(" where id=?"), {id});
}
