/*
 * Describes four maintenance and inspection registers as data and runs one set of rules and SQL
 * over whichever member is passed in. Chosen batches are staged in jxc_tempspxf, checked, and
 * turned into records by a save that empties the staging; the stored records are then listed,
 * printed, read back, changed and deleted. The staging rows are the state shared between calls:
 * basketRows() gives the condition for the operator's own rows and basketOwner() its values, so
 * the two go together. The staging and checking functions answer with a refusal text, empty when
 * the step may go on.
 */
#include "gsp/yhjlrules.h"

#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"

namespace {

// Qt binds a null QString as SQL NULL, and a comparison with NULL holds for no row. With an empty
// string a batch without a number still finds its staged twin.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// A null g_yhlx counts as maintained: without the coalesce the comparison would yield NULL and
// drop the goods. Needs jxc_goods under the alias b.
const QString kMaintained = QStringLiteral("coalesce(b.g_yhlx,'')<>'不养护'");

// Takes the empty text before the width, the reverse of the struct's order. A box given no empty
// text is optional.
MaintenanceResult result(const char* column, const QString& caption, const QString& emptyText = {}, int width = 64)
{
    return {QLatin1String(column), caption, width, emptyText};
}

}  // namespace

// The members share the columns t_yhff, t_yhjl, t_clcs and t_yhsb but fill them differently:
// t_yhff holds the maintenance method here, the inspected item in kcypyhjlMember and the
// appearance in ylqxyhjlMember. Take a column's meaning from its caption.
const MaintenanceMember& zyyhjlMember()
{
    static const MaintenanceMember m{
        .objectName = QStringLiteral("TF_Zyyhjl"),
        .table = QStringLiteral("jxc_zyyhjl"),
        .pickerCaption = QStringLiteral("增加商品(中药饮片养护)"),
        .dialogCaption = QStringLiteral("养护记录设置"),
        .goodsCondition = QStringLiteral("b.gsp_name in ('中药饮片','中药材') and ") + kMaintained,
        .results = {result("t_yhff", QStringLiteral("养护方法："), QStringLiteral("养护方法不能为空！")),
                    result("t_yhjl", QStringLiteral("养护结论："), QStringLiteral("养护结论不能为空！")),
                    result("t_clcs", QStringLiteral("处理措施：")), result("t_yhsb", QStringLiteral("养护设备或材料："))},
        .listCaption = QStringLiteral("中药饮片在库养护记录"),
    };
    return m;
}

// The one member with a remark column, so its list, its record read and both of its writes carry
// an extra field.
const MaintenanceMember& kcypyhjlMember()
{
    static const MaintenanceMember m{
        .objectName = QStringLiteral("TF_Kcypyhjl"),
        .table = QStringLiteral("jxc_kcypyhjl"),
        .pickerCaption = QStringLiteral("增加商品(库存药品养护检查)"),
        .dialogCaption = QStringLiteral("库存药品养护检查记录"),
        .goodsCondition = kMaintained,
        .results = {result("t_yhff", QStringLiteral("检查项目："), QStringLiteral("检查项目不能为空！")),
                    result("t_yhsb", QStringLiteral("质量状态："), QStringLiteral("质量状态不能为空！")),
                    result("t_clcs", QStringLiteral("养护措施：")), result("t_yhjl", QStringLiteral("处理结果："))},
        .remarkColumn = QStringLiteral("t_bz"),
        .listCaption = QStringLiteral("库存药品养护检查记录"),
    };
    return m;
}

// The empty goodsCondition adds no filter, so goods marked 不养护 are offered here too, unlike in the
// other three.
const MaintenanceMember& clypjcjlMember()
{
    static const MaintenanceMember m{
        .objectName = QStringLiteral("TF_Clypjcjl"),
        .table = QStringLiteral("jxc_clypjcjl"),
        .pickerCaption = QStringLiteral("增加商品(库存药品)"),
        .dialogCaption = QStringLiteral("库存药品检查记录"),
        .goodsCondition = {},
        .panel = QStringLiteral("检查内容"),
        .warehouseLabel = QStringLiteral("检查仓库："),
        .dateLabel = QStringLiteral("检查日期："),
        .staffLabel = QStringLiteral("检查人员："),
        .quantityCaption = QStringLiteral("检查数量"),
        .results = {result("t_clcs", QStringLiteral("外观包装："), QStringLiteral("外观包装不能为空！")),
                    result("t_yhsb", QStringLiteral("质量状况："), QStringLiteral("质量状态不能为空！")),
                    result("t_yhff", QStringLiteral("处理方法：")), result("t_yhjl", QStringLiteral("处理结果："))},
        .saveQuestion = QStringLiteral("检查记录保存后如果有问题可以在“检查记录”\r\n\r\n界面中删除或修改，是否确认保存？"),
        .listCaption = QStringLiteral("陈列库存药品质量检查记录"),
        .modiCaption = QStringLiteral("库存药品检查记录"),
        .listQuantityCaption = QStringLiteral("检查数量"),
        .personCaption = QStringLiteral("检查人"),
    };
    return m;
}

// Temperature and humidity are limited to 16 instead of 64. With printedResults at 3 the printed
// list shows both and the appearance, but not the test result.
const MaintenanceMember& ylqxyhjlMember()
{
    static const MaintenanceMember m{
        .objectName = QStringLiteral("TF_Ylqxyhjl"),
        .table = QStringLiteral("jxc_ylqxyhjl"),
        .pickerCaption = QStringLiteral("增加商品(医疗器械)"),
        .dialogCaption = QStringLiteral("医疗器械养护"),
        .goodsCondition = QStringLiteral("b.gsp_name='医疗器械' and ") + kMaintained,
        .results = {result("t_clcs", QStringLiteral("温度："), QStringLiteral("温度不能为空！"), 16),
                    result("t_yhsb", QStringLiteral("湿度："), QStringLiteral("湿度不能为空！"), 16),
                    result("t_yhff", QStringLiteral("外观质量：")), result("t_yhjl", QStringLiteral("测试结果："))},
        .listCaption = QStringLiteral("医疗器械养护记录"),
        .modiCaption = QStringLiteral("医疗器械养护"),
        .listQuantityCaption = QStringLiteral("检查数量"),
        .printedResults = 3,
    };
    return m;
}

// The pointers lead to function-local statics that live until the program ends; callers must not
// delete them.
QList<const MaintenanceMember*> maintenanceMembers()
{
    return {&zyyhjlMember(), &kcypyhjlMember(), &clypjcjlMember(), &ylqxyhjlMember()};
}

// The placeholders and q.params have to grow in the same order: warehouse, class, key.
// goodsCondition holds no placeholder, so adding it in between shifts nothing.
PagedSelect maintenanceBatchesQuery(const MaintenanceMember& m, const QString& ckSn, const QString& classSn, const QString& key)
{
    PagedSelect q;
    q.select = QStringLiteral("select b.g_sn, b.g_name, b.dw_name, b.gg_name, a.t_sl as kc_sl, a.t_ph, a.t_scrq, a.t_yxq, a.t_mjph, b.g_sccs, a.id "
                              "from jxc_tkc a join jxc_goods b on b.g_sn=a.g_sn");
    q.where = QStringLiteral(" where a.ck_sn=? and b.g_jy=0 and b.g_sn<>'00000000'");
    q.params << s(ckSn);
    if (!m.goodsCondition.isEmpty())
        q.where += QStringLiteral(" and ") + m.goodsCondition;
    // Null leaves every class in, while an empty but non-null classSn asks for goods whose gc_sn
    // is the empty string.
    if (!classSn.isNull()) {
        q.where += QStringLiteral(" and b.gc_sn=?");
        q.params << classSn;
    }
    if (const QString k = key.trimmed().toUpper(); !k.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("b.g_name"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_sn"), QStringLiteral("b.gg_name")},
                                          k, q.params);
    // Batches of the same goods share g_sn; the id settles their order, so no row repeats or goes
    // missing between two pages.
    q.orderBy = QStringLiteral("b.g_sn, a.id");
    return q;
}

// The sterilisation batch is not compared either: with batch A1 staged, a second A1 of the same
// goods and expiry is refused even if its t_mjph differs.
QString maintenanceStagedRefusal(const MaintenanceBatch& b)
{
    // One batch is its goods, batch number and expiry: another production date is the same batch.
    if (hasRow(QStringLiteral("select 1 from jxc_tempspxf where g_sn=? and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and ") + basketRows()
                   + QStringLiteral(" limit 1"),
               QVariantList{s(b.gSn), s(b.ph), s(b.yxq)} + basketOwner()))
        return QStringLiteral("该商品已加入，不能重复加入！");
    return {};
}

QString stageMaintenanceBatch(const MaintenanceBatch& b, qint64 stagingId)
{
    if (b.quantity < 0)
        return QStringLiteral("数量不能为负数！");
    // A staged row changes its quantity alone; the rest of b is ignored. The duplicate check is
    // passed over because the row would find itself.
    if (stagingId != 0) {
        execSql(QStringLiteral("update jxc_tempspxf set ts_sl=? where id=? and ") + basketRows(), QVariantList{b.quantity, stagingId} + basketOwner());
        return {};
    }
    if (const QString refusal = maintenanceStagedRefusal(b); !refusal.isEmpty())
        return refusal;
    insertRow(QStringLiteral("jxc_tempspxf"), basketRow({{"g_sn", s(b.gSn)},
                                               {"ts_sl", b.quantity},
                                               {"t_ph", s(b.ph)},
                                               {"t_mjph", s(b.mjph)},
                                               {"t_scrq", s(b.scrq)},
                                               {"t_yxq", s(b.yxq)}}));
    return {};
}

QString maintenanceResultsRefusal(const MaintenanceMember& m, const QStringList& results)
{
    // Boxes and texts are matched by position. QStringList::value gives an empty string past the
    // end, so a list that is too short is refused like an empty box, and so are blanks.
    for (int i = 0; i < m.results.size(); ++i)
        if (!m.results[i].emptyText.isEmpty() && results.value(i).trimmed().isEmpty())
            return m.results[i].emptyText;
    return {};
}

// Call this before saveMaintenanceRecords, which does not repeat the checks.
QString maintenanceSaveRefusal(const MaintenanceMember& m, const MaintenanceEntry& e)
{
    if (!hasRow(QStringLiteral("select 1 from jxc_tempspxf where ") + basketRows() + QStringLiteral(" limit 1"), basketOwner()))
        return QStringLiteral("没有要养护的商品，不能保存！");
    return maintenanceResultsRefusal(m, e.results);
}

int saveMaintenanceRecords(const MaintenanceMember& m, const MaintenanceEntry& e)
{
    // columns and values run in parallel; an entry of values is either a placeholder or a column
    // of the staging row. params follows the placeholders alone: for zyyhjlMember the date,
    // warehouse, four results and staff, seven in all, then the owner's values for the where
    // clause.
    QStringList columns{QStringLiteral("t_rq"), QStringLiteral("ck_sn"), QStringLiteral("t_sl")};
    QStringList values{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("ts_sl")};
    QVariantList params{s(e.date), s(e.ckSn)};
    // Extends all three lists together so they stay in step. The text is fitted last, so the width
    // applies to what is stored.
    auto typed = [&](const QString& column, const QString& text, int width) {
        columns << column;
        values << QStringLiteral("?");
        params << fitText(filterStr(text.trimmed()), width);
    };
    for (int i = 0; i < m.results.size(); ++i)
        typed(m.results[i].column, e.results.value(i), m.results[i].width);
    if (!m.remarkColumn.isEmpty())
        typed(m.remarkColumn, e.remark, 64);
    columns << QStringLiteral("t_yhr") << QStringLiteral("g_sn") << QStringLiteral("a_name") << QStringLiteral("t_ph") << QStringLiteral("t_mjph")
            << QStringLiteral("t_scrq") << QStringLiteral("t_yxq");
    values << QStringLiteral("?") << QStringLiteral("g_sn") << QStringLiteral("a_name") << QStringLiteral("t_ph") << QStringLiteral("t_mjph")
           << QStringLiteral("t_scrq") << QStringLiteral("t_yxq");
    params << fitText(m.table, QStringLiteral("t_yhr"), s(e.staff)) << basketOwner();
    int written = 0;
    // If the insert took effect without the delete, the batches would stay staged and the next
    // save would record them again.
    runInTransaction([&] {
        written = execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf where %4 order by g_sn, id")
                              .arg(m.table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), basketRows()),
                          params);
        execSql(QStringLiteral("delete from jxc_tempspxf where ") + basketRows(), basketOwner());
    });
    return written;
}

namespace {

// The dialog captions end in a full-width colon, which a column heading goes without: 养护方法：
// becomes 养护方法.
QString caption(const MaintenanceResult& r) { return QString(r.caption).remove(QStringLiteral("：")); }

}  // namespace

// The select has 19 columns, or 20 with a remark, and maintenanceListCaptions one fewer, since id
// gets no caption; change both together. The inner joins list a record while its goods and
// warehouse rows exist.
RegisterQuery maintenanceListQuery(const MaintenanceMember& m, const QString& from, const QString& to, const QString& key)
{
    QStringList results;
    for (const MaintenanceResult& r : m.results)
        results << QStringLiteral("a.") + r.column;
    QString person = QStringLiteral("a.t_yhr");
    if (!m.remarkColumn.isEmpty())
        person += QStringLiteral(",a.") + m.remarkColumn;
    return RegisterQuery::ofPeriod(
        QStringLiteral("select a.t_rq,a.g_sn,b.g_name,b.dw_name,a.t_sl,%1,%2,c.ck_name,b.gg_name,b.g_yjlx,a.t_ph,a.t_mjph,a.t_scrq,"
                       "a.t_yxq,a.a_name,a.id from %3 a join jxc_goods b on a.g_sn=b.g_sn join jxc_ckxx c on a.ck_sn=c.ck_sn")
            .arg(results.join(QLatin1Char(',')), person, m.table),
        QStringLiteral("a.t_rq"), from, to, {QStringLiteral("b.g_name"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_sn")}, key);
}

QStringList maintenanceListCaptions(const MaintenanceMember& m)
{
    QStringList c{QString(m.dateLabel).remove(QStringLiteral("：")), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                  m.listQuantityCaption};
    for (const MaintenanceResult& r : m.results)
        c << caption(r);
    c << m.personCaption;
    if (!m.remarkColumn.isEmpty())
        c << QStringLiteral("备注");
    c << QStringLiteral("仓库名称") << QStringLiteral("规格型号") << QStringLiteral("药剂类型") << QStringLiteral("生产批号") << QStringLiteral("灭菌批号")
      << QStringLiteral("生产日期") << QStringLiteral("有效期至") << QStringLiteral("操作员");
    return c;
}

QList<QPair<QString, QString>> maintenancePrintColumns(const MaintenanceMember& m)
{
    QList<QPair<QString, QString>> c{{QString(m.dateLabel).remove(QStringLiteral("：")), QStringLiteral("t_rq")},
                                     {QStringLiteral("商品编号"), QStringLiteral("g_sn")},
                                     {QStringLiteral("商品名称"), QStringLiteral("g_name")},
                                     {QStringLiteral("单位"), QStringLiteral("dw_name")},
                                     {QStringLiteral("规格型号"), QStringLiteral("gg_name")},
                                     {m.listQuantityCaption, QStringLiteral("t_sl")}};
    // The default of 2 makes nine printed columns, the 3 of ylqxyhjlMember ten. Fields are given
    // by name, so their order need not follow the select.
    for (int i = 0; i < m.printedResults && i < m.results.size(); ++i)
        c << qMakePair(caption(m.results[i]), m.results[i].column);
    c << qMakePair(m.personCaption, QStringLiteral("t_yhr"));
    return c;
}

MaintenanceRecord storedMaintenanceRecord(const MaintenanceMember& m, int id)
{
    // These five columns take positions 0 to 4, the results start at 5 and the remark follows, at
    // 9 after four results. A column added here shifts the indexes read below.
    QStringList columns{QStringLiteral("a.t_rq"), QStringLiteral("a.ck_sn"), QStringLiteral("a.t_yhr"), QStringLiteral("a.t_sl"),
                        QStringLiteral("coalesce(c.ck_name,'')")};
    for (const MaintenanceResult& r : m.results)
        columns << QStringLiteral("a.") + r.column;
    if (!m.remarkColumn.isEmpty())
        columns << QStringLiteral("a.") + m.remarkColumn;
    // With the left join a record whose warehouse row is gone can still be opened, with an empty
    // name.
    QSqlQuery& q = openSelect(QStringLiteral("select %1 from %2 a left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.id=?")
                                  .arg(columns.join(QLatin1Char(',')), m.table),
                              {id});
    // Returned with its defaults when the id has no row: quantity 0, empty texts, no results.
    MaintenanceRecord r;
    if (q.next()) {
        r.entry.date = sqlText(q.value(0));
        r.entry.ckSn = sqlText(q.value(1));
        r.entry.staff = sqlText(q.value(2));
        r.quantity = q.value(3).toDouble();
        r.ckName = sqlText(q.value(4));
        for (int i = 0; i < m.results.size(); ++i)
            r.entry.results << sqlText(q.value(5 + i));
        if (!m.remarkColumn.isEmpty())
            r.entry.remark = sqlText(q.value(5 + int(m.results.size())));
    }
    // The query is a reference this function does not own, so its result set is released before
    // returning.
    q.finish();
    return r;
}

QString updateMaintenanceRecord(const MaintenanceMember& m, int id, const MaintenanceEntry& e, double quantity)
{
    if (const QString refusal = maintenanceResultsRefusal(m, e.results); !refusal.isEmpty())
        return refusal;
    if (quantity < 0)
        return QStringLiteral("数量不能为负数！");
    // Texts get the same cleaning and widths as in saveMaintenanceRecords. The warehouse in e is
    // not written, and the id is bound last because it belongs to the where clause.
    QStringList sets{QStringLiteral("t_yhr=?"), QStringLiteral("t_rq=?"), QStringLiteral("t_sl=?")};
    QVariantList params{fitText(m.table, QStringLiteral("t_yhr"), s(e.staff)), s(e.date), quantity};
    for (int i = 0; i < m.results.size(); ++i) {
        sets << m.results[i].column + QStringLiteral("=?");
        params << fitText(filterStr(e.results.value(i).trimmed()), m.results[i].width);
    }
    if (!m.remarkColumn.isEmpty()) {
        sets << m.remarkColumn + QStringLiteral("=?");
        params << fitText(filterStr(e.remark.trimmed()), 64);
    }
    params << id;
    execSql(QStringLiteral("update %1 set %2 where id=?").arg(m.table, sets.join(QLatin1Char(','))), params);
    return {};
}

void deleteMaintenanceRecord(const MaintenanceMember& m, int id)
{
    // A table name cannot be bound as a parameter, so it comes from the member's description; the
    // id is bound.
    execSql(QStringLiteral("delete from %1 where id=?").arg(m.table), {id});
}
