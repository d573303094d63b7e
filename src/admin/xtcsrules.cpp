/*
 * Loads and saves the company texts and the two parameter rows, and decides when a save is
 * refused. Loading copies the stored rows into texts and column-to-text maps. Saving checks the
 * company texts, looks for a sale line still open when outbound is being switched off, and then
 * writes the three tables in one transaction. The checks run ahead of the transaction, so a
 * refusal has nothing to roll back.
 */
#include "admin/xtcsrules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ledger/salereturns.h"
#include "core/ledger/tkc.h"

namespace {

// Reads the row with the lowest id into a map of column to text; an empty table gives an empty
// map. The id is left out so that the map can be handed back to updateOrInsert without writing the
// key.
QVariantMap firstRow(const QString& table)
{
    QVariantMap row;
    QSqlQuery& q = openSelect(QStringLiteral("select * from ") + sqlIdent(table) + QStringLiteral(" order by id limit 1"));
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i) != QLatin1String("id"))
                row.insert(r.fieldName(i), sqlText(q.value(i)));
    }
    q.finish();
    return row;
}

// Updates the columns of `values` in the table's rows (`where` narrows them), inserting one row
// when the table has none (with `insertOnly` as well).
void updateOrInsert(const QString& table, const QVariantMap& values, const QString& where = {}, const QVariantMap& insertOnly = {})
{
    // Without columns the statement would have an empty set list, which is not valid SQL.
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << sqlIdent(it.key()) + QStringLiteral(" = ?");
        params << it.value();
    }
    // Names and parameters come from the same walk through the map, so the placeholders and values
    // line up: c_jc and c_name give "set c_jc = ?, c_name = ?". The text in `where` is appended as
    // it stands and must start with a space.
    const int touched = execSql(QStringLiteral("update ") + sqlIdent(table) + QStringLiteral(" set ")
                                    + sets.join(QStringLiteral(", ")) + where,
                                params);
    // No row touched can also mean that `where` matched none, so the table is looked at before a
    // row is added to it.
    if (touched == 0 && getSqlValue(QStringLiteral("select id from ") + table + QStringLiteral(" limit 1")).isEmpty()) {
        QVariantMap row = insertOnly;
        row.insert(values);
        insertRow(table, row);
    }
}

// Cuts last, so the width is measured on the trimmed and filtered text.
QString stored(const QString& typed, int width)
{
    return fitText(filterStr2(typed.trimmed()), width);
}

}  // namespace

SysSettings loadSettings()
{
    SysSettings s;
    QSqlQuery& q = openSelect(QStringLiteral("select c_name, c_jc, c_tele, c_address from jxc_company order by id limit 1"));
    if (q.next())
        s.company = {sqlText(q.value(0)), sqlText(q.value(1)), sqlText(q.value(2)), sqlText(q.value(3))};
    q.finish();
    s.xtcs = firstRow(QStringLiteral("jxc_xtcs"));
    s.poscs = firstRow(QStringLiteral("jxc_poscs"));
    return s;
}

// Blanks alone count as empty. Telephone and address are not required.
QString companyRefusal(const CompanyTexts& company)
{
    if (company.name.trimmed().isEmpty() || company.jc.trimmed().isEmpty())
        return QStringLiteral("公司信息必须填写！");
    return {};
}

QString unshippedSaleLine(const QString& approvedBefore, QString* heldBy)
{
    // Driven from the few open lines through their index; a rest cancelled is no longer open. The
    // last line is the greatest id of each sale's open lines: `order by a.id desc limit 1`, or a
    // plain max(), lets PostgreSQL walk every sale line's key down from the newest instead.
    QString last = QStringLiteral("select max(o.id) as id from jxc_lsxssp o where ") + spckIsOpen(QStringLiteral("o"));
    QVariantList params;
    if (!approvedBefore.isEmpty()) {
        // The comparison is strict: a sale dated on the given day itself does not count.
        last += QStringLiteral(" and exists (select 1 from jxc_lsxsd h where h.gl_djh=o.gl_djh and h.ls_status=1 and h.ls_xsrq<?)");
        params << approvedBefore;
    }
    last += QStringLiteral(" group by o.gl_djh");
    QSqlQuery& q = openSelect(QStringLiteral("select a.gl_djh, a.g_sn, case when %1 then (select hs.ls_fdmc from jxc_lsxsd hs where "
                                             "hs.gl_djh=a.gl_djh) else '' end from jxc_lsxssp a where a.id=(select max(t.id) from (%2) t)")
                                  .arg(saleLineHeld(QStringLiteral("a")), last),
                              params);
    QString line;
    if (q.next()) {
        line = QStringLiteral("单据号：") + sqlText(q.value(0)) + QStringLiteral("，商品编号：") + sqlText(q.value(1));
        if (heldBy)
            *heldBy = sqlText(q.value(2));
    }
    q.finish();
    return line;
}

QString heldLineAdvice(const QString& returnDjh, const QString& then)
{
    return QStringLiteral("该销售单已由未审核的") + xsthKind().docWord + QStringLiteral("“") + returnDjh
           + QStringLiteral("”整单退货，未出库的商品不能再出库或取消出库，\n\n请先审核或删除该退货单，然后再") + then + QStringLiteral("！");
}

QString outboundRefusal()
{
    QString heldBy;
    const QString line = unshippedSaleLine({}, &heldBy);
    if (line.isEmpty())
        return {};
    return QStringLiteral("至少有一种商品没有完成出库，\n\n") + line + QStringLiteral("\n\n")
           + (heldBy.isEmpty() ? QStringLiteral("不能取消商品出库功能！") : heldLineAdvice(heldBy, QStringLiteral("取消商品出库功能")));
}

QString saveSettings(const SysSettings& settings)
{
    if (const QString r = companyRefusal(settings.company); !r.isEmpty())
        return r;
    QVariantMap xtcs = settings.xtcs;
    // A column missing from the map also reads as 0; without contains() a save that does not name
    // cs_spck would be treated as switching outbound off.
    if (xtcs.contains(QStringLiteral("cs_spck")) && xtcs.value(QStringLiteral("cs_spck")).toInt() == 0)
        if (const QString r = outboundRefusal(); !r.isEmpty())
            return r;
    if (xtcs.contains(QStringLiteral("cs_hs")) && xtcs.value(QStringLiteral("cs_hs")).toInt() == 0)
        xtcs.insert(QStringLiteral("cs_tax"), 0);

    const CompanyTexts& c = settings.company;
    runInTransaction([&] {
        updateOrInsert(QStringLiteral("jxc_company"), {{QStringLiteral("c_name"), stored(c.name, 32)},
                                                       {QStringLiteral("c_jc"), stored(c.jc, 16)},
                                                       {QStringLiteral("c_tele"), stored(c.tele, 32)},
                                                       {QStringLiteral("c_address"), stored(c.address, 100)}},
                       {}, {{QStringLiteral("c_sn"), QStringLiteral("100001")}});
        updateOrInsert(QStringLiteral("jxc_xtcs"), xtcs);
        // The tills draw their session marks from this row meanwhile; the value read with the
        // settings would give a mark again that a till holds.
        QVariantMap poscs = settings.poscs;
        poscs.remove(QStringLiteral("pos_lastmark"));
        // Narrowed to the lowest id, the same row that firstRow reads.
        updateOrInsert(QStringLiteral("jxc_poscs"), poscs,
                       QStringLiteral(" where id = (select min(id) from jxc_poscs)"));
    });
    return {};
}
