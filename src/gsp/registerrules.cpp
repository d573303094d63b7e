/*
 * Holds the SQL and the checks behind the batch registers, the adverse reaction reports and the
 * sales-return ledger. A batch line is checked, normalised into staging columns and kept in the
 * operator's jxc_tempspxf2 rows until storeBatchLines copies them into the register's table and
 * empties them. The BatchRegister descriptions supply table names, column pairs and conditions, so
 * one set of functions serves both registers. Reaction reports skip staging and are driven by the
 * adrFields table. List functions return query text with parameters, whose order must follow the
 * placeholders.
 */
#include "gsp/registerrules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/doc/dockind.h"
#include "core/rights.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/ledgerregister.h"

namespace {

// Qt binds a null QString as SQL NULL, so a null text is swapped for an empty one before it is
// stored or compared.
QString s(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Relies on getSqlVariant giving an invalid QVariant when the select finds no row.
bool hasRow(const QString& sql, const QVariantList& params) { return getSqlVariant(sql, params).isValid(); }

// The cut comes last, so the width applies to the text as it will be stored, after trimming and
// filtering.
QString typedText(const QString& table, const QString& column, const QString& typed)
{
    return fitText(table, column, filterStr(typed.trimmed()));
}

// Goods columns the picker may sort by. batchGoodsQuery joins the chosen name into the SQL text,
// where a placeholder cannot stand, so a name missing here must not get through.
const QString kGoodsSortable = QStringLiteral("g_sn,g_name,dw_name,gg_name,g_sj,g_sccs,g_yjlx");

// The staged columns of a line, trimmed, filtered and cut to the register's own widths: a staged
// text longer than its register column would fail on PostgreSQL when stored.
QVariantMap stagedValues(const BatchRegister& r, const BatchLine& l)
{
    // Price and quantity are rounded before they are multiplied, so the stored total agrees with
    // the two stored figures and not with the longer typed ones.
    const double price = roundStored(l.price);
    const double qty = roundStored(l.qty);
    QVariantMap v{{"g_sn", s(l.gSn)},
                  {"ts_dj", price},
                  {"ts_sl", qty},
                  {"ts_zje", roundStored(price * qty)},
                  {"t_ph", typedText(r.table, QStringLiteral("t_ph"), l.ph)},
                  {"t_mjph", typedText(r.table, QStringLiteral("t_mjph"), l.mjph)},
                  {"t_scrq", s(l.scrq)},
                  {"t_yxq", s(l.yxq)},
                  {"t_zp", s(l.date)},
                  {"ts_note", r.noteColumn.isEmpty() ? QString() : typedText(r.table, r.noteColumn, l.note)},
                  {"g_sptm", r.remarkColumn.isEmpty() ? QString() : typedText(r.table, r.remarkColumn, l.remark)},
                  {"ts_xm", fitText(s(l.checker), 32)}};
    // The branches above yield a null QString when a register has no note or remark column. This
    // pass makes them empty texts, so these columns are written as '' and not NULL; the numbers
    // are skipped by the type test.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.value().metaType().id() == QMetaType::QString && it.value().toString().isNull())
            it.value() = QStringLiteral("");
    return v;
}

// Builds names and values in one pass over the map, so each placeholder meets its value, and the
// id goes last. A row of t_ph "A1" and t_sl 2 for id 7 gives "set t_ph=?,t_sl=? where id=?" with
// A1, 2, 7. Table and column names go into the SQL as they are, so they must come from code and
// not from typed text. The row must not be empty, or the set list would be invalid SQL.
void updateRow(const QString& table, const QVariantMap& row, int id)
{
    QStringList sets;
    QVariantList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        sets << it.key() + QStringLiteral("=?");
        params << it.value();
    }
    execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"),
            params << id);
}

// Returns the first row as column name to text, or an empty map when nothing matches; callers then
// read empty strings and zeros from it, not an error.
QVariantMap rowOf(const QString& sql, const QVariantList& params)
{
    QVariantMap out;
    QSqlQuery& q = openSelect(sql, params);
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out.insert(q.record().fieldName(i), sqlText(q.value(i)));
    return out;
}

}  // namespace

// ---- Batch registers ----

const BatchRegister& recallRegister()
{
    // Built once on the first call and shared afterwards, so references to it stay valid. The
    // order of listCaptions is fixed by batchListQuery: date, goods number, name and unit, then
    // listColumns in turn, here 4 + 11 = 15 captions. Adding a list column means adding its
    // caption at the same position.
    static const BatchRegister r{
        .table = QStringLiteral("jxc_ypzhjl"),
        .listCaption = QStringLiteral("药品药品召回记录"),
        .pickerCaption = QStringLiteral("增加商品(药品召回)"),
        .lineCaption = QStringLiteral("商品信息(药品召回)"),
        .periodCaption = QStringLiteral("召回日期："),
        .goodsCondition = QStringLiteral("exists (select 1 from jxc_lsxssp s join jxc_lsxsd h on s.gl_djh=h.gl_djh where s.g_sn=a.g_sn)"),
        .soldBatchesOnly = true,
        .stored = {{"g_sn", "g_sn"}, {"t_dj", "ts_dj"}, {"t_sl", "ts_sl"}, {"t_zje", "ts_zje"}, {"t_thyy", "ts_note"},
                   {"a_name", "a_name"}, {"t_ph", "t_ph"}, {"t_mjph", "t_mjph"}, {"t_scrq", "t_scrq"}, {"t_yxq", "t_yxq"},
                   {"t_rq", "t_zp"}},
        .listColumns = QStringLiteral("a.t_dj,a.t_sl,a.t_zje,a.t_thyy,b.gg_name,b.g_yjlx,a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq,a.a_name"),
        .listCaptions = {QStringLiteral("召回日期"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                         QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("总金额"), QStringLiteral("召回原因"),
                         QStringLiteral("规格型号"), QStringLiteral("药剂类型"), QStringLiteral("生产批号"), QStringLiteral("灭菌批号"),
                         QStringLiteral("生产日期"), QStringLiteral("有效期至"), QStringLiteral("操作员")},
        .printTitle = QStringLiteral("药品召回记录"),
        .printCaptions = {QStringLiteral("发生日期"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                          QStringLiteral("规格型号"), QStringLiteral("药剂类型"), QStringLiteral("单价"), QStringLiteral("召回数量"),
                          QStringLiteral("金额"), QStringLiteral("召回原因")},
        .printFields = {QStringLiteral("t_rq"), QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                        QStringLiteral("gg_name"), QStringLiteral("g_yjlx"), QStringLiteral("t_dj"), QStringLiteral("t_sl"),
                        QStringLiteral("t_zje"), QStringLiteral("t_thyy")},
        .noteColumn = QStringLiteral("t_thyy"),
    };
    return r;
}

// Differs from the recall register in what it stores: no price or total pair appears in stored, so
// the staged ts_dj and ts_zje are left behind. The remark travels in the staging column g_sptm and
// the reviewer's name in ts_xm. A change to these pairs must match the keys that stagedValues
// fills, or updateBatchRecord silently skips the column.
const BatchRegister& loadingRegister()
{
    static const BatchRegister r{
        .table = QStringLiteral("jxc_zyzdjl"),
        .listCaption = QStringLiteral("中药饮片装斗复核记录"),
        .pickerCaption = QStringLiteral("增加商品(中药饮片装斗)"),
        .lineCaption = QStringLiteral("商品信息(中药饮片装斗)"),
        .periodCaption = QStringLiteral("装斗日期："),
        .goodsCondition = QStringLiteral("a.gsp_name in ('中药饮片','中药材')"),
        .stored = {{"g_sn", "g_sn"}, {"t_sl", "ts_sl"}, {"t_zlzk", "ts_note"}, {"t_bz", "g_sptm"}, {"t_checker", "ts_xm"},
                   {"a_name", "a_name"}, {"t_ph", "t_ph"}, {"t_mjph", "t_mjph"}, {"t_scrq", "t_scrq"}, {"t_yxq", "t_yxq"},
                   {"t_rq", "t_zp"}},
        .listColumns = QStringLiteral("a.t_sl,a.t_zlzk,a.t_bz,a.t_checker,b.gg_name,b.g_yjlx,a.t_ph,a.t_mjph,a.t_scrq,a.t_yxq,a.a_name"),
        .listCaptions = {QStringLiteral("装斗日期"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                         QStringLiteral("装斗数量"), QStringLiteral("质量状况"), QStringLiteral("备注"), QStringLiteral("复核员"),
                         QStringLiteral("规格型号"), QStringLiteral("药剂类型"), QStringLiteral("生产批号"), QStringLiteral("灭菌批号"),
                         QStringLiteral("生产日期"), QStringLiteral("有效期至"), QStringLiteral("操作员")},
        .printTitle = QStringLiteral("中药饮片装斗复核记录"),
        .printCaptions = {QStringLiteral("装斗日期"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                          QStringLiteral("规格型号"), QStringLiteral("装斗数量"), QStringLiteral("质量状况"), QStringLiteral("备注"),
                          QStringLiteral("复核人")},
        .printFields = {QStringLiteral("t_rq"), QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                        QStringLiteral("gg_name"), QStringLiteral("t_sl"), QStringLiteral("t_zlzk"), QStringLiteral("t_bz"),
                        QStringLiteral("t_checker")},
        .noteColumn = QStringLiteral("t_zlzk"),
        .remarkColumn = QStringLiteral("t_bz"),
    };
    return r;
}

PagedSelect batchGoodsQuery(const BatchRegister& r, const QString& classSn, const QString& key, const QString& sortField, bool desc)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_sj,d.kc_sl,a.g_sccs,a.g_jm,a.id "
                              "from jxc_goods a join jxc_kcsp d on a.g_sn=d.g_sn");
    // goodsCondition is written against the alias a, so that alias has to remain the goods table.
    // The inner join above drops goods without a stock row and repeats goods that have several.
    q.where = QStringLiteral(" where a.g_jy=0 and a.g_sn<>'00000000' and ") + r.goodsCondition;
    // The class value is added before the key's values because its placeholder comes first in the
    // where text.
    if (!classSn.isEmpty()) {
        q.where += QStringLiteral(" and a.gc_sn=?");
        q.params << classSn;
    }
    // containsAnyCondition both returns the condition and appends its values to q.params, so it
    // must run after the class filter.
    const QString k = key.trimmed();
    if (!k.isEmpty())
        q.where += QStringLiteral(" and ")
                   + containsAnyCondition({QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_sn"), QStringLiteral("a.gg_name")},
                                          k, q.params);
    // The sort is a column of the list only, never typed text; the stock rows settle ties.
    q.orderBy = QStringLiteral("a.id,d.id");
    // kc_sl belongs to the stock table d and the other sortable columns to a, hence the separate
    // case. Sorting by g_sj descending gives "a.g_sj desc,a.id,d.id"; an unknown name leaves the
    // default order. The closing ids make the order total, so rows with equal values do not move
    // between pages.
    if (sortField == QLatin1String("kc_sl"))
        q.orderBy = QStringLiteral("d.kc_sl") + (desc ? QStringLiteral(" desc") : QString()) + QStringLiteral(",a.id,d.id");
    else if (!sortField.isEmpty() && kGoodsSortable.split(QLatin1Char(',')).contains(sortField))
        q.orderBy = QStringLiteral("a.") + sortField + (desc ? QStringLiteral(" desc") : QString()) + QStringLiteral(",a.id,d.id");
    return q;
}

// Appends to params and does not clear it, so the caller passes a valid list that is empty or
// already matches earlier placeholders. The goods number is bound once, and a second time for a
// register with soldBatchesOnly.
QString batchRowsSql(const BatchRegister& r, QVariantList* params, const QString& gSn)
{
    QString sql = QStringLiteral("select t.g_sn,g.g_name,t.t_sl,t.t_jhrq,t.t_ph,t.t_yxq,t.t_scrq,t.t_mjph,t.id "
                                 "from jxc_tkc t join jxc_goods g on t.g_sn=g.g_sn where t.g_sn=?");
    *params << gSn;
    if (r.soldBatchesOnly) {
        // Both variants hold exactly one placeholder, so the single append below fits either.
        sql += isTrue(csXt) ? QStringLiteral(" and t.t_ph in (select s.t_ph from jxc_lsxssp s join jxc_lsxsd h on s.gl_djh=h.gl_djh "
                                             "where s.g_sn=? and s.t_ph is not null)")
                            : QStringLiteral(" and t.t_ph in (select s.t_ph from jxc_lsxssp s where s.g_sn=? and s.t_ph is not null)");
        *params << gSn;
    }
    return sql + QStringLiteral(" order by t.id desc");
}

// The left join keeps a sale line whose header is absent; its date is then NULL. The latest lines
// are found by the highest line id, not by the sale date.
QString recentSalesSql(QVariantList* params, const QString& gSn)
{
    *params << gSn;
    return QStringLiteral("select h.ls_xsrq,s.gl_djh,s.ls_dj,s.ls_sl,s.ls_zje from jxc_lsxssp s left join jxc_lsxsd h on s.gl_djh=h.gl_djh "
                          "where s.g_sn=? order by s.id desc limit 10");
}

// Works in rounds: a question is returned until its exact text is in agreed, so the caller asks,
// adds the text and calls again. A line with quantity 0 first returns the question; once agreed,
// it goes on to the batch check, which cannot be agreed away.
RuleCheck checkBatchLine(const BatchLine& line, const QStringList& agreed)
{
    const QString question = QStringLiteral("退货数量必须大于0！");
    if (line.qty <= 0 && !agreed.contains(question))
        return RuleCheck::ask(question);
    // The batch number is cleaned the same way as before storing, apart from the width cut, so
    // stray spaces do not cause a refusal. An empty one skips the lookup, while a given one needs
    // a stock row with the same goods and exactly the same expiry text.
    const QString ph = filterStr(line.ph.trimmed());
    if (!ph.isEmpty()
        && !hasRow(QStringLiteral("select id from jxc_tkc where g_sn=? and t_ph=? and t_yxq=? limit 1"), {s(line.gSn), ph, s(line.yxq)}))
        return RuleCheck::refused(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    return RuleCheck::pass();
}

// Nothing is written unless the check passes, so a returned question or refusal leaves the staging
// table as it was. Values are prepared before the transaction starts, which keeps it down to the
// one statement.
RuleCheck stageBatchLine(const BatchRegister& r, const BatchLine& line, int stagingId, const QStringList& agreed)
{
    const RuleCheck c = checkBatchLine(line, agreed);
    if (!c.passes())
        return c;
    QVariantMap v = stagedValues(r, line);
    runInTransaction([&] {
        if (stagingId > 0) {
            // Editing a staged line never changes its goods, so the number is left out of the
            // update.
            v.remove(QStringLiteral("g_sn"));
            QStringList sets;
            QVariantList params;
            for (auto it = v.cbegin(); it != v.cend(); ++it) {
                sets << it.key() + QStringLiteral("=?");
                params << it.value();
            }
            // Besides the id, the row must belong to the operator's own basket; another operator's
            // id matches nothing. Values are bound in the order of the text: columns, id, then
            // owner.
            execSql(QStringLiteral("update jxc_tempspxf2 set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=? and ") + basketRows(),
                    params << stagingId << basketOwner());
        } else {
            // stagedBatchSql lists rows with ts_dzl above 0, so a new line needs this value to
            // appear there.
            v.insert(QStringLiteral("ts_dzl"), 1);
            insertRow(QStringLiteral("jxc_tempspxf2"), basketRow(v));
        }
    });
    return RuleCheck::pass();
}

// Goes through the staging names so that an edit is rounded, filtered and cut exactly like a new
// line, then translates them to the register's columns. For a recall, the typed reason is held as
// ts_note and written to t_thyy.
RuleCheck updateBatchRecord(const BatchRegister& r, int id, const BatchLine& line, const QStringList& agreed)
{
    const RuleCheck c = checkBatchLine(line, agreed);
    if (!c.passes())
        return c;
    const QVariantMap v = stagedValues(r, line);
    QVariantMap row;
    for (const auto& [column, staged] : r.stored)
        if (v.contains(staged) && column != QLatin1String("g_sn"))
            row.insert(column, v.value(staged));
    runInTransaction([&] { updateRow(r.table, row, id); });
    return RuleCheck::pass();
}

// Reverses the staging names: ts_note is the note, g_sptm the remark, ts_xm the reviewer and t_zp
// the date. An unknown id gives a line with empty texts and zero numbers.
BatchLine stagedBatchLine(int stagingId)
{
    const QVariantMap m = rowOf(QStringLiteral("select * from jxc_tempspxf2 where id=?"), {stagingId});
    BatchLine l;
    l.gSn = m.value(QStringLiteral("g_sn")).toString();
    l.price = m.value(QStringLiteral("ts_dj")).toDouble();
    l.qty = m.value(QStringLiteral("ts_sl")).toDouble();
    l.ph = m.value(QStringLiteral("t_ph")).toString();
    l.mjph = m.value(QStringLiteral("t_mjph")).toString();
    l.scrq = m.value(QStringLiteral("t_scrq")).toString();
    l.yxq = m.value(QStringLiteral("t_yxq")).toString();
    l.note = m.value(QStringLiteral("ts_note")).toString();
    l.remark = m.value(QStringLiteral("g_sptm")).toString();
    l.checker = m.value(QStringLiteral("ts_xm")).toString();
    l.date = m.value(QStringLiteral("t_zp")).toString();
    return l;
}

// Reads every register with the same column names except for the note and the remark, which the
// description supplies. A column absent from the table is simply absent from the map and reads as
// empty or 0.
BatchLine storedBatchLine(const BatchRegister& r, int id)
{
    const QVariantMap m = rowOf(QStringLiteral("select * from ") + r.table + QStringLiteral(" where id=?"), {id});
    BatchLine l;
    l.gSn = m.value(QStringLiteral("g_sn")).toString();
    l.price = m.value(QStringLiteral("t_dj")).toDouble();
    l.qty = m.value(QStringLiteral("t_sl")).toDouble();
    l.ph = m.value(QStringLiteral("t_ph")).toString();
    l.mjph = m.value(QStringLiteral("t_mjph")).toString();
    l.scrq = m.value(QStringLiteral("t_scrq")).toString();
    l.yxq = m.value(QStringLiteral("t_yxq")).toString();
    if (!r.noteColumn.isEmpty())
        l.note = m.value(r.noteColumn).toString();
    if (!r.remarkColumn.isEmpty())
        l.remark = m.value(r.remarkColumn).toString();
    l.checker = m.value(QStringLiteral("t_checker")).toString();
    l.date = m.value(QStringLiteral("t_rq")).toString();
    return l;
}

// Copies inside the database, without reading the lines back or rounding them again. For the
// loading register the statement starts "insert into jxc_zyzdjl (g_sn,t_sl,t_zlzk" and selects
// g_sn, ts_sl, ts_note. Both lists come from one loop, so each target keeps the position of its
// source.
int storeBatchLines(const BatchRegister& r)
{
    QStringList to, from;
    for (const auto& [column, staged] : r.stored) {
        to << column;
        from << staged;
    }
    int n = 0;
    // Copy and delete share the transaction: if either fails, the lines remain staged and none are
    // stored, so a repeat cannot store them twice. The count returned is that of the insert.
    runInTransaction([&] {
        n = execSql(QStringLiteral("insert into ") + r.table + QStringLiteral(" (") + to.join(QLatin1Char(',')) + QStringLiteral(") select ")
                        + from.join(QLatin1Char(',')) + QStringLiteral(" from jxc_tempspxf2 where ") + basketRows() + QStringLiteral(" order by id"),
                    basketOwner());
        execSql(QStringLiteral("delete from jxc_tempspxf2 where ") + basketRows(), basketOwner());
    });
    return n;
}

int stagedBatchCount()
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2 where ") + basketRows(), basketOwner()).toInt();
}

// The text contains the basket condition but not its values, so whoever runs it must bind
// basketOwner(). The a. prefix ties the condition to the staging table within the join.
QString stagedBatchSql()
{
    return QStringLiteral("select b.g_name,b.dw_name,a.ts_dj,a.ts_sl,a.ts_zje,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,b.gg_name,b.color_name,"
                          "a.id,a.g_sn from jxc_tempspxf2 a join jxc_goods b on a.g_sn=b.g_sn where a.ts_dzl>0 and ")
           + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id desc");
}

void deleteBatchRecord(const BatchRegister& r, int id)
{
    runInTransaction([&] { execSql(QStringLiteral("delete from ") + r.table + QStringLiteral(" where id=?"), {id}); });
}

// The column order here is what the register's listCaptions are written against; the id comes
// after the last caption and so has none.
RegisterQuery batchListQuery(const BatchRegister& r, const QString& from, const QString& to, const QString& key)
{
    return RegisterQuery::ofPeriod(QStringLiteral("select a.t_rq,a.g_sn,b.g_name,b.dw_name,") + r.listColumns + QStringLiteral(",a.id from ")
                                       + r.table + QStringLiteral(" a join jxc_goods b on a.g_sn=b.g_sn"),
                                   QStringLiteral("a.t_rq"), from, to, {QStringLiteral("b.g_name"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_sn")},
                                   key);
}

// ---- Adverse drug reaction reports ----

const QList<AdrField>& adrFields()
{
    using K = AdrField::Kind;
    static const QStringList evaluations = {QStringLiteral("肯定"), QStringLiteral("很可能"), QStringLiteral("可能"),
                                            QStringLiteral("不大可能"), QStringLiteral("未评价"), QStringLiteral("无法评价")};
    static const QStringList known = {QStringLiteral("有"), QStringLiteral("无"), QStringLiteral("不详")};
    // One table drives both saving and listing. Its order decides which refusal comes first and
    // the order of the list's columns, so moving an entry changes both. With company and patient
    // both empty, the company message is returned, as t_qymc stands earlier.
    static const QList<AdrField> fields = {
        {"t_rq", "登记日期：", "登记日期", K::Date},
        {"t_qymc", "企业名称：", "企业名称", K::Text, 50, {}, "企业名称不能为空！"},
        {"t_tele", "电话：", "企业电话", K::Text, 32},
        {"t_bgrq", "报告日期：", "报告日期", K::Text, 16},
        {"t_name", "患者姓名：", "患者姓名", K::Text, 16, {}, "患者姓名不能为空！"},
        {"t_sex", "性别：", "性别", K::List, 0, {"男", "女"}},
        {"t_mz", "民族：", "民族", K::Text, 8},
        {"t_tz", "体重：", "体重", K::Text, 4},
        {"t_blh", "病历号、门诊号：", "病历号、门诊号", K::Text, 32},
        {"t_address", "患者住址：", "患者住址", K::Text, 50},
        {"t_tele2", "患者电话：", "患者电话", K::Text, 32},
        {"t_yhjb", "原患疾病：", "原患疾病", K::Text, 32},
        {"t_blfymc", "不良反应名称：", "不良反应名称", K::Text, 32},
        {"t_blfysj", "不良反应发生时间：", "不良反应发生时间", K::Date},
        {"t_jzblfy", "家族药品不良反应：", "家族药品不良反应", K::List, 0, known},
        {"t_jwblfy", "既往药品不良反应：", "既往药品不良反应", K::List, 0, known},
        {"t_blfybx", "不良反应表现：", "不良反应表现", K::Text, 100, {}, "不良反应表现不能为空！"},
        {"t_blfyclqk", "不良反应处理情况：", "不良反应处理情况", K::Text, 100},
        {"t_blfyjg", "不良反应结果：", "不良反应结果", K::List, 0, {"治愈", "好转", "有后遗症"}},
        {"t_death", "死亡", "是否死亡", K::Tick},
        {"t_zjsy", "直接死因：", "直接死因", K::Text, 32},
        {"t_swsj", "死亡时间：", "死亡时间", K::Date},
        {"t_dyhjbyx", "对原患疾病的影响：", "对原患疾病的影响", K::List, 0, {"不明显", "病程延长", "病情加重", "导致后遗症"}},
        {"t_dzsw", "导致死亡", "是否导致死亡", K::Tick},
        {"t_sjpj", "省级评价：", "省级评价", K::List, 0, evaluations},
        {"t_gjpj", "国家级评价：", "国家级评价", K::List, 0, evaluations},
        {"t_gnqk", "国内不良反应情况：", "国内不良反应情况", K::Text, 64},
        {"t_gwqk", "国外不良反应情况：", "国外不良反应情况", K::Text, 64},
        {"t_qt", "其他：", "其他", K::Text, 64},
        {"t_bz", "备注：", "备注", K::Text, 64},
        {"t_ypmc", "不良反应的药品名称：", "不良反应的药品名称", K::Text, 32},
        {"t_yjlx", "药剂类型：", "药剂类型", K::Text, 16},
        {"t_ph", "产品批号：", "产品批号", K::Text, 32},
    };
    return fields;
}

// Validation and conversion finish before the transaction opens, so a refusal writes nothing and
// leaves savedId untouched. An empty result means the report was saved.
QString saveAdrReport(const QVariantMap& typed, int id, int* savedId)
{
    QVariantMap row;
    for (const AdrField& f : adrFields()) {
        // A column missing from typed reads as an empty value. An update therefore overwrites it
        // with an empty text, or 否 for a tick, so callers must pass the whole report and not just
        // the changed fields.
        const QVariant v = typed.value(f.column);
        switch (f.kind) {
        case AdrField::Kind::Text: {
            if (!f.required.isEmpty() && v.toString().trimmed().isEmpty())
                return f.required;
            // Two limits apply in turn: the width of the table's column, then the field's own
            // maxLength, so the shorter one wins.
            row.insert(f.column, fitText(typedText(QStringLiteral("jxc_blfysp"), f.column, v.toString()), f.maxLength));
            break;
        }
        case AdrField::Kind::List:
            // A value that is none of the entries is stored empty, as the list shows it.
            row.insert(f.column, f.items.contains(v.toString()) ? v.toString() : QString(QStringLiteral("")));
            break;
        case AdrField::Kind::Date: row.insert(f.column, s(v.toString())); break;
        case AdrField::Kind::Tick:
            // Accepts 是 as well as "1" and "true", so a value read back from the table can be
            // saved again unchanged; anything else becomes 否.
            row.insert(f.column, (v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true") || v.toString() == QStringLiteral("是"))
                                     ? QStringLiteral("是")
                                     : QStringLiteral("否"));
            break;
        }
    }
    runInTransaction([&] {
        if (id > 0) {
            updateRow(QStringLiteral("jxc_blfysp"), row, id);
        } else {
            // Set on adding only, so changing a report leaves its gl_djh as it is.
            row.insert(QStringLiteral("gl_djh"), QStringLiteral(""));
            insertRow(QStringLiteral("jxc_blfysp"), row);
            id = getSqlValue(QStringLiteral("select max(id) from jxc_blfysp")).toInt();
        }
    });
    if (savedId)
        *savedId = id;
    return {};
}

void deleteAdrReport(int id)
{
    runInTransaction([&] { execSql(QStringLiteral("delete from jxc_blfysp where id=?"), {id}); });
}

// Selects the columns in adrFields order, so captions taken from the same table line up with them.
RegisterQuery adrListQuery(const QString& from, const QString& to, const QString& key)
{
    QStringList columns;
    for (const AdrField& f : adrFields())
        columns << f.column;
    return RegisterQuery::ofPeriod(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(",id from jxc_blfysp"),
                                   QStringLiteral("t_rq"), from, to,
                                   {QStringLiteral("t_name"), QStringLiteral("t_blfymc"), QStringLiteral("t_ypmc")}, key, QStringLiteral("id"));
}

// ---- Sales-return ledger ----

namespace {

// The first 25 columns must stay in the order of ReturnLedgerColumn, whose values are used as
// indexes: gl_sl is column 5 and RlSl is 5. The trailing id has no enumerator. The inner joins
// leave out rows whose goods, class or warehouse is not found.
const QString kReturnSelect = QStringLiteral(
    "select a.gl_kdrq,a.gl_djh,a.g_sn,a.g_name,a.gl_dj,a.gl_sl,a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje,a.dw_name,"
    "a.gg_name,a.color_name,c.gc_name,d.ck_name,a.ghs_name,a.t_ph,a.t_scrq,a.t_yxq,a.t_mjph,a.gl_djh2,a.u_name,a.gl_checker,"
    "a.gl_chkrq,a.id from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn join jxc_goodsclass c on b.gc_sn=c.gc_sn "
    "join jxc_ckxx d on a.ck_sn=d.ck_sn");

// boundWarehouseCondition may append values to f.params, so its condition has to be added at the
// same point, before a later condition brings its own values. An empty result means there is
// nothing to narrow.
void narrowToBound(ListFilter& f)
{
    const QString bound = boundWarehouseCondition(QStringLiteral("d.ck_asn"), f.params);
    if (!bound.isEmpty())
        f.conditions << bound;
}

}  // namespace

LedgerRegisterSetup returnLedgerSetup()
{
    LedgerRegisterSetup s;
    s.periodColumn = QStringLiteral("a.gl_kdrq");
    s.keyColumns = {QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name"), QStringLiteral("a.gl_note")};
    s.keyCaption = QStringLiteral("单据号/客户：");
    s.keyMaxLength = 32;
    s.select = kReturnSelect;
    // A difference line is money, not goods taken back.
    s.conditions = {QStringLiteral("a.gl_flag='xt'"), QStringLiteral("a.gl_djh<>''"),
                    QStringLiteral("a.g_sn<>'%1'").arg(kDifferenceGoods)};
    // Latest document numbers come first, while the lines within one document keep their id order.
    s.orderBy = QStringLiteral("a.gl_djh desc,a.id");
    // One caption for each ReturnLedgerColumn, in the same order, 25 in total.
    s.captions = {"开单日期", "单据号", "商品编号", "商品名称", "单价", "数量", "金额", "税率", "含税单价", "税额", "总金额", "单位",
                  "规格型号", "注册证号", "商品类别", "仓库", "客户名称", "生产批号", "生产日期", "有效期", "灭菌批号",
                  "退货通知单号", "经办人", "审核人", "审核日期"};
    s.moneyColumns = {RlSl, RlJe, RlTaxje, RlZje};
    s.numberColumn = RlDjh;
    s.narrow = narrowToBound;
    return s;
}

// Conditions and values are added in step: warehouse binding, period, key. Swapping two of these
// blocks is harmless only if their values move with them, since the placeholders are positional.
PagedSelect returnLedgerSelect(const QString& from, const QString& to, const QString& key)
{
    const LedgerRegisterSetup setup = returnLedgerSetup();
    ListFilter f;
    f.conditions = setup.conditions;
    narrowToBound(f);
    // Both ends are inclusive and compared exactly as passed; nothing is added to the end date
    // here, so a time of day must already be part of to if it is needed.
    f.conditions << QStringLiteral("a.gl_kdrq>=?") << QStringLiteral("a.gl_kdrq<=?");
    f.params << s(from) << s(to);
    const QString k = filterStr(key.trimmed()).toUpper();
    // A key that is blank after trimming and filtering adds no condition, so the whole period is
    // returned.
    if (!k.isEmpty())
        f.conditions << containsAnyCondition(setup.keyColumns, k, f.params);
    return {setup.select, f.whereClause(), setup.orderBy, f.params};
}
