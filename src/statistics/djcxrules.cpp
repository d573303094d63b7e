/*
 * Builds the SQL of the document search: one list over eleven kinds of document, and the goods
 * lines of a single document. For the list, partSelect turns each row of kParts into a select with
 * the same twelve columns, and documentQuery joins these with union all and filters and sorts the
 * whole from outside. For the lines, documentLinesQuery picks the table by the first two letters
 * of the number. Nothing is run here: the callers get a PagedSelect whose bound values must stand
 * in the order of the placeholders in its text.
 */
#include "statistics/djcxrules.h"

#include <QStringList>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "statistics/statpattern.h"

namespace {

// One kind of document as a branch of the union. status, djh, rq and warehouse are bare column
// names, which partSelect prefixes with the header's alias a. yfje, sfje, staff, dnote and djh2 go
// into the SQL as they stand, so they carry their own a. or are constants such as 0 or ''.
struct Part {
    int dsort;
    const char *zflx, *header, *status, *djh, *rq, *yfje, *sfje, *dnote;
    // Decides the join and the text for ghskh: the first two read the name from the partner's
    // table, NoParty shows dashes and EmptyParty an empty text, both without a join.
    enum Party { Supplier, Customer, NoParty, EmptyParty } party;
    const char* staff;   // a staff column of the header, or nullptr for the joined staff name
    const char *warehouse, *djh2;
};

// dsort sets the place of a kind in the list; gaps in the numbers do no harm. A transfer takes its
// warehouse from ck_out, so both the name shown and the operator's restriction go by that column.
const Part kParts[] = {
    {1, "采购进货单", "jxc_jhd", "j_status", "j_sn", "j_jhrq", "a.j_yfje", "a.j_sfje", "a.j_note", Part::Supplier, nullptr, "ck_sn", "a.j_sn2"},
    {2, "采购退货单", "jxc_thd", "th_status", "gl_djh", "th_thrq", "a.th_yfje", "a.th_sfje", "a.th_note", Part::Supplier, nullptr, "ck_sn", "''"},
    {4, "商品销售单", "jxc_lsxsd", "ls_status", "gl_djh", "ls_xsrq", "a.ls_yfje", "a.ls_sfje", "a.ls_note", Part::Customer, nullptr, "ck_sn",
     "a.gl_djh2"},
    {5, "顾客退货单", "jxc_xsthd", "th_status", "gl_djh", "th_xsrq", "a.th_yfje", "a.th_sfje", "a.th_note", Part::Customer, nullptr, "ck_sn", "''"},
    {7, "库存调拨单", "jxc_kcdbd", "db_status", "gl_djh", "db_dbrq", "0", "0", "a.db_note", Part::NoParty, nullptr, "ck_out", "'------'"},
    {8, "商品报损单", "jxc_bsd", "bs_status", "gl_djh", "bs_bsrq", "0", "0", "a.bs_note", Part::NoParty, nullptr, "ck_sn", "'------'"},
    {9, "商品报溢单", "jxc_byd", "by_status", "gl_djh", "by_byrq", "0", "0", "a.by_note", Part::NoParty, nullptr, "ck_sn", "'------'"},
    {10, "商品拆分单", "jxc_cfd", "cf_status", "gl_djh", "cf_cfrq", "0", "0", "a.cf_note", Part::NoParty, nullptr, "ck_sn", "'------'"},
    {11, "商品捆绑单", "jxc_kbd", "kb_status", "gl_djh", "kb_kbrq", "0", "0", "a.kb_note", Part::NoParty, nullptr, "ck_sn", "'------'"},
    {12, "不合格药品登记单", "jxc_bhgd", "t_status", "gl_djh", "t_rq", "a.t_yfje", "0", "a.t_bhgxm", Part::Supplier, "a.t_tjr", "ck_out", "''"},
    {13, "药品销毁单", "jxc_xhd", "t_status", "gl_djh", "t_rq", "a.t_yfje", "0", "a.t_xhyy", Part::EmptyParty, "a.t_zxr", "ck_sn", "''"},
};

// Appends its bound values to the caller's list, so it must be called in the order in which the
// branches stand in the final text.
QString partSelect(const Part& p, QVariantList& params)
{
    QString tables = QStringLiteral(" from ") + QLatin1String(p.header) + QStringLiteral(" a join jxc_ckxx c on c.ck_sn=a.")
                     + QLatin1String(p.warehouse);
    QString party;
    switch (p.party) {
    case Part::Supplier:
        tables += QStringLiteral(" join jxc_ghsxx g on g.ghs_sn=a.ghs_sn");
        party = QStringLiteral("g.ghs_name");
        break;
    case Part::Customer:
        tables += QStringLiteral(" join jxc_khxx g on g.kh_sn=a.kh_sn");
        party = QStringLiteral("g.kh_name");
        break;
    case Part::NoParty: party = QStringLiteral("'---------'"); break;
    case Part::EmptyParty: party = QStringLiteral("''"); break;
    }
    QString staff = p.staff ? QString::fromUtf8(p.staff) : QStringLiteral("u.u_name");
    // Joined just for kinds that show the joined name. A kind with a staff column of its own needs
    // no jxc_user row to be listed.
    if (!p.staff)
        tables += QStringLiteral(" join jxc_user u on u.u_sn=a.u_sn");
    QStringList where{QStringLiteral("a.") + QLatin1String(p.status) + QStringLiteral("=1")};
    where << warehouseRestriction(QStringLiteral("c"), params);
    // The first arg fills %1 with the number; the second call fills %2 to %10 from its nine texts
    // in one pass, so a percent sign in one of them is not taken for a placeholder. All branches
    // must keep the same columns in the same order for union all.
    return QStringLiteral("select %1 as dsort,a.%2 as djh,a.%3 as rq,'%4' as zflx,%5 as ghskh,c.ck_name,%6 as yfje,%7 as sfje,%8 as u_name,"
                          "%9 as djh2,%10 as dnote,a.a_name")
               .arg(p.dsort)
               .arg(QLatin1String(p.djh), QLatin1String(p.rq), QString::fromUtf8(p.zflx), party, QLatin1String(p.yfje), QLatin1String(p.sfje),
                    staff, QLatin1String(p.djh2), QLatin1String(p.dnote))
           + tables + QStringLiteral(" where ") + joinConditions(where);
}

}  // namespace

PagedSelect documentQuery(const QString& search)
{
    PagedSelect q;
    QStringList parts;
    // Values are gathered branch by branch in the order of the text. The search's own values are
    // added after the loop, as its condition stands behind the union.
    for (const Part& p : kParts)
        parts << partSelect(p, q.params);
    q.select = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") t");
    // The condition works on the aliases of the outer t, so one condition covers all kinds. The
    // key is trimmed again after filterStr2, which may leave blanks at its ends, and put in upper
    // case.
    const QString key = containsAnyCondition({QStringLiteral("t.djh"), QStringLiteral("t.djh2"), QStringLiteral("t.dnote")},
                                             filterStr2(search.trimmed()).trimmed().toUpper(), q.params);
    if (!key.isEmpty())
        q.where = QStringLiteral(" where ") + key;
    q.orderBy = QStringLiteral("dsort, djh");
    return q;
}

PagedSelect documentLinesQuery(const QString& djh)
{
    struct Lines {
        const char *prefix, *table, *key, *qty;
        // True where the line table has a unit of its own to show; otherwise the goods' unit is
        // taken.
        bool unitFromLine;
    };
    static const Lines kLines[] = {
        {"CJ", "jxc_jhsp", "j_sn", "jh_sl", true},    {"CT", "jxc_thsp", "gl_djh", "th_sl", true},
        {"XS", "jxc_lsxssp", "gl_djh", "ls_sl", true}, {"XT", "jxc_xsthsp", "gl_djh", "th_sl", true},
        {"DB", "jxc_dbsp", "gl_djh", "db_sl", true},  {"BS", "jxc_bssp", "gl_djh", "bs_sl", false},
        {"BY", "jxc_bysp", "gl_djh", "by_sl", false}, {"CF", "jxc_cfsp", "gl_djh", "cf_sl", false},
        {"KB", "jxc_kbsp", "gl_djh", "kb_sl", false}, {"BH", "jxc_bhgyp", "gl_djh", "t_sl", false},
        {"XH", "jxc_xhsp", "gl_djh", "t_sl", false},
    };
    PagedSelect q;
    // Upper case lets a number typed as xs... find XS; a number shorter than two characters
    // matches no entry.
    const QString prefix = djh.left(2).toUpper();
    for (const Lines& l : kLines) {
        if (prefix != QLatin1String(l.prefix))
            continue;
        // nullif turns an empty unit into null, so coalesce falls back to the goods' unit for both
        // an empty and a null one.
        const QString unit = l.unitFromLine ? QStringLiteral("coalesce(nullif(l.dw_name,''),b.dw_name)") : QStringLiteral("b.dw_name");
        // The inner join leaves out a line whose goods row is missing.
        q.select = QStringLiteral("select l.g_sn,b.g_name,") + unit + QStringLiteral(" as dw_name,b.gg_name,b.color_name,l.")
                   + QLatin1String(l.qty) + QStringLiteral(" as sl,l.id from ") + QLatin1String(l.table)
                   + QStringLiteral(" l join jxc_goods b on b.g_sn=l.g_sn");
        q.where = QStringLiteral(" where l.") + QLatin1String(l.key) + QStringLiteral("=?");
        q.params << djh;
        q.orderBy = QStringLiteral("l.id");
        return q;
    }
    // No prefix matched: the select is still empty, which showLines takes as the sign to clear its
    // grid.
    return q;
}

QList<const DocKind*> reprintedKinds()
{
    QList<const DocKind*> kinds;
    // A prefix for which kindByPrefix gives null is skipped, so the list holds no null pointers.
    for (const char* prefix : {"XS", "XT", "CJ", "CT", "DB", "BS", "BY", "CF", "KB"})
        if (const DocKind* k = kindByPrefix(QLatin1String(prefix)))
            kinds << k;
    return kinds;
}
