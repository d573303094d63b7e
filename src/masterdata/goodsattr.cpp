/*
 * Adds, renames and deletes entries of five small lists that share one set of functions.
 * goodsAttrDef describes each list by its table, columns and messages, and the functions build
 * their SQL from that. Each change returns a refusal text, empty on success, and runs its checks
 * in the same transaction as the write.
 */
#include "masterdata/goodsattr.h"

#include "core/comm.h"
#include "core/db/dcomm.h"

namespace {

bool hasRow(const QString& sql, const QVariantList& params)
{
    return getSqlVariant(sql, params).isValid();
}

// Table and column names cannot be bound as SQL parameters, so they are joined into the text; they
// must come from the definitions, never from user input.
QString column(const GoodsAttrDef& def, qint64 id, const QString& name)
{
    return getSqlValue(QStringLiteral("select ") + name + QStringLiteral(" from ") + def.table + QStringLiteral(" where id=?"), {id});
}

}  // namespace

const GoodsAttrDef& goodsAttrDef(GoodsAttr attr)
{
    // Indexed by the enum value, so the entries must stay in the order of GoodsAttr: Unit is 0 and
    // reads jxc_dw, GspCategory is 4 and reads jxc_gspcs. A new enum value needs its entry at the
    // same position.
    static const GoodsAttrDef defs[] = {
        {QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), QStringLiteral("id desc"),
         QStringLiteral("单位名称必须填写！"), QString(), QStringLiteral("您确定要删除该单位信息吗！")},
        {QStringLiteral("jxc_tym"), QStringLiteral("tym_sn"), QStringLiteral("g_tym"), QStringLiteral("id desc"),
         QStringLiteral("药品通用名必须填写！"), QStringLiteral("药品通用名称不能重复！"), QStringLiteral("您确定要删除该药品通用名吗！")},
        {QStringLiteral("jxc_yjlx"), QStringLiteral("lx_sn"), QStringLiteral("g_yjlx"), QStringLiteral("id desc"),
         QStringLiteral("药剂类型名必须填写！"), QStringLiteral("药剂类型名称不能重复！"), QStringLiteral("您确定要删除该药剂类型吗！")},
        {QStringLiteral("jxc_hjxx"), QStringLiteral("hj_sn"), QStringLiteral("hj_name"), QStringLiteral("id"),
         QStringLiteral("库位名称必须填写！"), QString(), QStringLiteral("您确定要删除该库位信息吗！")},
        {QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_sn"), QStringLiteral("gsp_name"), QStringLiteral("id"),
         QStringLiteral("参数名称必须填写！"), QStringLiteral("参数名称已存在，请重新输入！"), QStringLiteral("您确定要删除该参数信息吗！")},
    };
    return defs[static_cast<int>(attr)];
}

QString addGoodsAttr(GoodsAttr attr, const QString& typed, QString* savedSn)
{
    const GoodsAttrDef& def = goodsAttrDef(attr);
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return def.emptyRefusal;
    // Duplicates are judged on the name as it will be stored.
    const QString name = filterStr(trimmed);
    QString refusal;
    runInTransaction([&] {
        // Units and locations have no duplicate text, so the lookup is skipped for them.
        if (!def.duplicate.isEmpty()
            && hasRow(QStringLiteral("select id from ") + def.table + QStringLiteral(" where ") + def.nameColumn + QStringLiteral("=?"),
                      {name})) {
            refusal = def.duplicate;
            // Leaves only the lambda; the refusal set above travels out through the captured
            // variable and nothing is inserted.
            return;
        }
        const QString sn = insertWithNewSn(def.table, def.snColumn, {{def.nameColumn, name}});
        if (savedSn)
            *savedSn = sn;
    });
    return refusal;
}

QString modifyGspCategory(qint64 id, const QString& typed)
{
    const GoodsAttrDef& def = goodsAttrDef(GoodsAttr::GspCategory);
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return def.emptyRefusal;
    const QString name = filterStr(trimmed);
    QString refusal;
    runInTransaction([&] {
        // Leaving out the row's own id lets a category be saved again under its present name.
        if (hasRow(QStringLiteral("select id from jxc_gspcs where gsp_name=? and id<>?"), {name, id})) {
            refusal = def.duplicate;
            return;
        }
        execSql(QStringLiteral("update jxc_gspcs set gsp_name=? where id=?"), {name, id});
    });
    return refusal;
}

// Only reads, so it can be called before the user is asked as well as inside the delete's
// transaction. Code 1001 is protected in the location and category lists; units, generic names and
// dosage forms are never refused.
QString goodsAttrDeleteRefusal(GoodsAttr attr, qint64 id)
{
    const GoodsAttrDef& def = goodsAttrDef(attr);
    if (attr == GoodsAttr::Location && column(def, id, def.snColumn) == QLatin1String("1001"))
        return QStringLiteral("默认库位不能删除！");
    if (attr == GoodsAttr::GspCategory) {
        if (column(def, id, def.snColumn) == QLatin1String("1001"))
            return QStringLiteral("该参数是系统内置参数，不能删除！");
        const QVariant name = getSqlVariant(QStringLiteral("select gsp_name from jxc_gspcs where id=?"), {id});
        // Goods store the category's name, so use is looked up by name; one matching row is
        // enough.
        if (name.isValid() && hasRow(QStringLiteral("select id from jxc_goods where gsp_name=? limit 1"), {name}))
            return QStringLiteral("该参数已经在使用，不能删除！");
    }
    return {};
}

QString deleteGoodsAttr(GoodsAttr attr, qint64 id)
{
    const GoodsAttrDef& def = goodsAttrDef(attr);
    QString refusal;
    runInTransaction([&] {
        // Checked again here even if the caller did so already, since a goods may have started
        // using the category while the question was open.
        refusal = goodsAttrDeleteRefusal(attr, id);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from ") + def.table + QStringLiteral(" where id=?"), {id});
    });
    return refusal;
}
