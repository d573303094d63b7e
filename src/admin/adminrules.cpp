/*
 * Decides whether a change to roles, operators or passwords may be made and, if so, writes it.
 * Simple input checks come first; checks that depend on stored rows run together with the write,
 * and adding a row goes through saveWithNewSn, whose callback receives the new code. A refusal
 * travels out of these callbacks in a captured string, so an empty string at the end means nothing
 * objected. Warehouses know their operators by name, so modifyOperator also rewrites their lists.
 * The session's role decides who may touch administrators.
 */
#include "admin/adminrules.h"

#include <QSqlQuery>

#include "core/ui/columnedit.h"
#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/doc/dockinds.h"
#include "core/ui/password.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"

namespace {

const QString kNameEmpty = QStringLiteral("用户名称必须填写！");
const QString kNameTaken = QStringLiteral("用户名称不能重复！");
const QString kPasswordsDiffer = QStringLiteral("两次密码输入不一致！");
const QString kRoleNameEmpty = QStringLiteral("角色名称必须填写！");
const QString kRoleNameTaken = QStringLiteral("角色名称已经存在，请重新输入！");
const QString kAdminRoleOnly = QStringLiteral("只有系统管理员才能设置管理员角色！");

// Names are kept trimmed, sanitised and within their column; they are compared in that form,
// letter case ignored, as the login list shows them.
QString storedName(const QString& typed, const QString& table, const QString& column)
{
    return fitText(table, column, filterStr2(typed.trimmed()));
}

QString storedOperatorName(const QString& typed) { return storedName(typed, QStringLiteral("jxc_admin"), QStringLiteral("a_name")); }

// An operator without the administrator role could otherwise make himself or anyone an
// administrator, or take over one by changing his password.
QString adminRoleRefusal(const QString& oldRoleSn, const QString& newRoleSn)
{
    // An administrator passes at once; for others both the old and the new role must be ordinary.
    // Adding passes an empty old role and deleting an empty new one, so going from role 100001 to
    // an empty one is refused just as the reverse is.
    if (roleSn == kAdminRoleSn || (oldRoleSn != kAdminRoleSn && newRoleSn != kAdminRoleSn))
        return {};
    return kAdminRoleOnly;
}

// Name checks and writes run under the lock that draws the table's codes, so two workstations
// cannot store the same name at once.
void lockCodes(const QString& table, const QString& column)
{
    SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(table, column));
}

// Another row of `table` whose `nameColumn` is `name`, letter case ignored; the row coded
// `exceptSn` (the one being modified) does not count.
bool nameTaken(const char* table, const char* nameColumn, const char* snColumn, const QString& name, const QString& exceptSn)
{
    // Table and column names are put into the text because placeholders carry only values; the
    // callers here pass literals, while the name itself is bound.
    QString sql = QStringLiteral("select %1 from %2 where upper(%3) = upper(?)")
                      .arg(QLatin1String(snColumn), QLatin1String(table), QLatin1String(nameColumn));
    QVariantList params{name};
    // Without this, saving a row under its unchanged name would find the row itself and be
    // refused.
    if (!exceptSn.isEmpty()) {
        sql += QStringLiteral(" and %1 <> ?").arg(QLatin1String(snColumn));
        params << exceptSn;
    }
    return !getSqlValue(sql + QStringLiteral(" limit 1"), params).isEmpty();
}

bool operatorNameTaken(const QString& name, const QString& exceptSn = {})
{
    return nameTaken("jxc_admin", "a_name", "a_sn", name, exceptSn);
}

bool roleNameTaken(const QString& name, const QString& exceptSn = {})
{
    return nameTaken("jxc_role", "r_name", "r_sn", name, exceptSn);
}

QString checkOperatorInput(const OperatorInput& in)
{
    if (storedOperatorName(in.name).isEmpty())
        return kNameEmpty;
    // Compared without surrounding blanks, so "abc " and "abc" agree. Two empty boxes agree too,
    // which modifyOperator needs for keeping the stored password.
    if (in.password.trimmed() != in.confirmation.trimmed())
        return kPasswordsDiffer;
    return passwordRefusal(in.password);
}

// Carries a new operator name into the warehouses' lists. It runs inside modifyOperator's
// transaction, so operator and lists change together or not at all.
void renameInWarehouses(const QString& oldName, const QString& newName)
{
    // The rows are collected and the query finished before the first update, so no write runs
    // while the select is still being read.
    QList<std::pair<QVariant, QString>> rows;
    QSqlQuery& q = openSelect(QStringLiteral("select id, ck_aname from jxc_ckxx order by id"));
    while (q.next())
        rows.append({q.value(0), sqlText(q.value(1))});
    q.finish();
    for (const auto& [id, list] : rows) {
        const QString renamed = renameInOperatorList(list, oldName, newName);
        // Warehouses that don't list the operator are not written.
        if (renamed != list)
            execSql(QStringLiteral("update jxc_ckxx set ck_aname = ? where id = ?"), {renamed, id});
    }
}

}  // namespace

// ---- Rights ----

const QList<RightsGroup>& rightsGroups()
{
    // Built on the first call and shared afterwards. The order is part of the stored data: groups
    // follow the column order of the statements in saveRole, and an item's place is its character
    // in the rights string, so inserting or moving an item would give existing roles other rights.
    // Captions are no key, as some occur in two groups: "往来账务" is the third item under both cggl
    // and xsgl.
    static const QList<RightsGroup> groups = {
        {QStringLiteral("采购管理"), QStringLiteral("cggl"),
         {QStringLiteral("采购进货"), QStringLiteral("采购退货"), QStringLiteral("往来账务"), QStringLiteral("进退货查询"),
          QStringLiteral("当前库存查询"), QStringLiteral("采购进货审核"), QStringLiteral("采购退货审核"), QStringLiteral("采购计划单"),
          QStringLiteral("采购计划单审核"), QStringLiteral("采购订单"), QStringLiteral("采购订单审核"), QStringLiteral("药品拒收单"),
          QStringLiteral("药品拒收单审核"), QStringLiteral("进货验收单"), QStringLiteral("进货验收单审核"),
          QStringLiteral("不合格药品登记单"), QStringLiteral("不合格药品登记单审核"), QStringLiteral("采购退货通知单"),
          QStringLiteral("采购退货通知单审核")}},
        {QStringLiteral("销售管理"), QStringLiteral("xsgl"),
         {QStringLiteral("商品销售"), QStringLiteral("顾客退货"), QStringLiteral("往来账务"), QStringLiteral("销售退货查询"),
          QStringLiteral("当前库存查询"), QStringLiteral("商品出库"), QStringLiteral("商品销售审核"), QStringLiteral("顾客退货审核"),
          QStringLiteral("商品出库审核"), QStringLiteral("快递打印"), QStringLiteral("销售订单"), QStringLiteral("销售订单审核"),
          QStringLiteral("销售退货通知单"), QStringLiteral("销售退货通知单审核")}},
        {QStringLiteral("库存管理"), QStringLiteral("kcgl"),
         {QStringLiteral("库存调拨"), QStringLiteral("库存盘点"), QStringLiteral("库存报损报溢"), QStringLiteral("库存报警查询"),
          QStringLiteral("商品拆分捆绑"), QStringLiteral("库存变动情况"), QStringLiteral("库存成本统计"), QStringLiteral("库存调拨审核"),
          QStringLiteral("库存盘点审核"), QStringLiteral("报损报溢审核"), QStringLiteral("拆分捆绑审核"), QStringLiteral("过期查询"),
          QStringLiteral("药品报损审批单"), QStringLiteral("药品报损审批单审核")}},
        {QStringLiteral("往来帐款"), QStringLiteral("wlzk"),
         {QStringLiteral("应收登记"), QStringLiteral("收款登记"), QStringLiteral("应收帐表"), QStringLiteral("应付登记"),
          QStringLiteral("付款登记"), QStringLiteral("应付帐表"), QStringLiteral("应收登记审核"), QStringLiteral("收款登记审核"),
          QStringLiteral("应付登记审核"), QStringLiteral("付款登记审核"), QStringLiteral("修改收付款日期"), QStringLiteral("进货发票管理"),
          QStringLiteral("销售发票管理"), QStringLiteral("进货发票审核"), QStringLiteral("销售发票审核")}},
        {QStringLiteral("统计报表"), QStringLiteral("tjgl"),
         {QStringLiteral("供货商供货统计"), QStringLiteral("商品采购统计"), QStringLiteral("业务员采购统计"), QStringLiteral("客户销售统计"),
          QStringLiteral("商品销售统计"), QStringLiteral("业务员销售统计"), QStringLiteral("库存变动查询"), QStringLiteral("库存成本统计"),
          QStringLiteral("营业分析"), QStringLiteral("商品销售排行"), QStringLiteral("单据查询"), QStringLiteral("药品查询"),
          QStringLiteral("进销存统计"), QStringLiteral("POS销售流水账"), QStringLiteral("POS商品销售统计"), QStringLiteral("POS销售排行"),
          QStringLiteral("会员消费统计"), QStringLiteral("收银员收银统计"), QStringLiteral("收银员出入款管理")}},
        {QStringLiteral("日常管理"), QStringLiteral("rcgl"),
         {QStringLiteral("供货商管理"), QStringLiteral("客户综合管理"), QStringLiteral("合同管理"), QStringLiteral("业务员综合"),
          QStringLiteral("商品均价修改"), QStringLiteral("费用及收入"), QStringLiteral("现金银行"), QStringLiteral("固定资产"),
          QStringLiteral("财务报表"), QStringLiteral("库存变动查询"), QStringLiteral("赠品管理"), QStringLiteral("费用及收入审核"),
          QStringLiteral("现金银行审核")}},
        {QStringLiteral("GSP管理"), QStringLiteral("gspgl"),
         {QStringLiteral("首营企业审批表"), QStringLiteral("首营品种审批表"), QStringLiteral("药品采购进货计划表"),
          QStringLiteral("购进药品退出记录"), QStringLiteral("销售药品退回台账"), QStringLiteral("药品不良反应报告表"),
          QStringLiteral("药品召回记录"), QStringLiteral("药品销毁登记"), QStringLiteral("药品销毁登记审核"),
          QStringLiteral("中药饮片装斗复核记录"), QStringLiteral("中药材饮片在库养护记录"), QStringLiteral("库存药品养护检查记录"),
          QStringLiteral("陈列库存药品质量检查记录"), QStringLiteral("医疗器械养护记录"), QStringLiteral("企业员工花名册"),
          QStringLiteral("员工体检记录"), QStringLiteral("员工培训计划表"), QStringLiteral("员工培训记录"), QStringLiteral("GSP参数设置")}},
        {QStringLiteral("其它操作"), QStringLiteral("qtcz"),
         {QStringLiteral("商品管理"), QStringLiteral("供货商设置"), QStringLiteral("客户设置"), QStringLiteral("业务员设置"),
          QStringLiteral("仓库设置"), QStringLiteral("操作员设置"), QStringLiteral("显示商品成本价"), QStringLiteral("允许更改单据日期"),
          QStringLiteral("显示商品销售价"), QStringLiteral("会员管理"), QStringLiteral("系统设置"), QStringLiteral("备份/恢复数据库"),
          QStringLiteral("查看日志"), QStringLiteral("清除日志"), QStringLiteral("商品期初建账"), QStringLiteral("条码打印"),
          QStringLiteral("报表设计")}},
    };
    return groups;
}

// ---- Roles ----

QString saveRole(const QString& rSn, const QString& name, const QStringList& rights, QString* savedSn)
{
    const QString stored = storedName(name, QStringLiteral("jxc_role"), QStringLiteral("r_name"));
    // Checked after cleaning, so a name of nothing but blanks counts as missing.
    if (stored.isEmpty())
        return kRoleNameEmpty;
    const QList<RightsGroup>& groups = rightsGroups();
    // A wrong number of strings would no longer match the placeholders below, so it throws instead
    // of returning a refusal.
    if (rights.size() != groups.size())
        throw DbError(QStringLiteral("角色权限不完整，不能保存！"));
    // One list serves both statements: the name, then the eight rights in group order. Each
    // statement appends the code last, since r_sn is its final placeholder.
    QVariantList values{stored};
    for (const QString& r : rights)
        values << r;

    QString refusal;
    QString code = rSn;
    if (rSn.isEmpty()) {
        code = saveWithNewSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn"), [&](const QString& sn) {
            // Starts clean, so a refusal from an earlier run of this callback cannot outlive a run
            // that inserts.
            refusal.clear();
            if (roleNameTaken(stored)) {
                refusal = kRoleNameTaken;
                return;
            }
            execSql(QStringLiteral("insert into jxc_role (r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, qtcz, r_sn) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList(values) << sn);
        });
    } else {
        if (const QString r = roleModifyRefusal(rSn); !r.isEmpty())
            return r;
        runInTransaction([&] {
            lockCodes(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
            // The role's own code is excepted, so its rights can be changed under the same name.
            if (roleNameTaken(stored, rSn)) {
                refusal = kRoleNameTaken;
                return;
            }
            execSql(QStringLiteral("update jxc_role set r_name = ?, cggl = ?, xsgl = ?, kcgl = ?, wlzk = ?, tjgl = ?, rcgl = ?, "
                                   "gspgl = ?, qtcz = ? where r_sn = ?"),
                    QVariantList(values) << rSn);
        });
    }
    // The caller's variable changes only after a real save; a refused one leaves it as it was.
    if (refusal.isEmpty() && savedSn)
        *savedSn = code;
    return refusal;
}

QString roleModifyRefusal(const QString& rSn)
{
    return rSn == kAdminRoleSn ? QStringLiteral("系统管理员不能修改！") : QString();
}

QString roleDeleteRefusal(const QString& rSn)
{
    // The use check comes first, so a built-in role that has operators is reported as in use and
    // not as the administrator role.
    if (!getSqlValue(QStringLiteral("select r_sn from jxc_admin where r_sn = ? limit 1"), {rSn}).isEmpty())
        return QStringLiteral("该角色已在使用，不能删除！");
    if (rSn == kAdminRoleSn)
        return QStringLiteral("系统管理员不能删除！");
    return {};
}

QString deleteRole(const QString& rSn)
{
    QString refusal;
    runInTransaction([&] {
        // Operators are added under the operator codes' lock; taking it sees one added meanwhile.
        lockCodes(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
        refusal = roleDeleteRefusal(rSn);
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_role where r_sn = ?"), {rSn});
    });
    return refusal;
}

// ---- Operators ----

QString addOperator(const OperatorInput& in, QString* savedSn)
{
    if (const QString r = checkOperatorInput(in); !r.isEmpty())
        return r;
    // There is no old role yet, so only the role asked for counts: an ordinary operator cannot
    // create an administrator.
    if (const QString r = adminRoleRefusal({}, in.roleSn); !r.isEmpty())
        return r;
    const QString name = storedOperatorName(in.name);
    // Hashed before the codes are locked, so other workstations don't wait for it.
    const QString hash = hashPassword(in.password);
    QString refusal;
    const QString sn = saveWithNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"), [&](const QString& code) {
        refusal.clear();
        if (operatorNameTaken(name)) {
            refusal = kNameTaken;
            return;
        }
        execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?, ?, ?, ?, ?)"),
                {code, name, in.roleSn, in.zreoje, hash});
    });
    if (refusal.isEmpty() && savedSn)
        *savedSn = sn;
    return refusal;
}

QString modifyOperator(const QString& aSn, const OperatorInput& in)
{
    if (const QString r = checkOperatorInput(in); !r.isEmpty())
        return r;
    const QString name = storedOperatorName(in.name);
    const QString typed = in.password.trimmed();
    // An empty hash only stands for "keep the password" and is never written: the statement chosen
    // below then leaves a_pwd out.
    const QString hash = typed.isEmpty() ? QString() : hashPassword(typed);
    QString refusal;
    runInTransaction([&] {
        lockCodes(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
        // The current name and role are read under the lock, not taken from the dialog, which may
        // have been filled before another workstation changed them.
        QString oldName, oldRole;
        QSqlQuery& q = openSelect(QStringLiteral("select a_name, r_sn from jxc_admin where a_sn = ?"), {aSn});
        if (q.next()) {
            oldName = sqlText(q.value(0));
            oldRole = sqlText(q.value(1));
        }
        q.finish();
        // The checks stop at the first objection, each assigning refusal as it goes. The built-in
        // operator is recognised by the stored name, so typing another name makes no difference.
        // The name query runs only when both earlier checks gave an empty text.
        if ((refusal = operatorModifyRefusal(oldName)).isEmpty() && (refusal = adminRoleRefusal(oldRole, in.roleSn)).isEmpty()
            && operatorNameTaken(name, aSn))
            refusal = kNameTaken;
        if (!refusal.isEmpty())
            return;
        if (typed.isEmpty())
            execSql(QStringLiteral("update jxc_admin set a_name = ?, r_sn = ?, a_zreoje = ? where a_sn = ?"),
                    {name, in.roleSn, in.zreoje, aSn});
        else
            execSql(QStringLiteral("update jxc_admin set a_name = ?, r_sn = ?, a_zreoje = ?, a_pwd = ? where a_sn = ?"),
                    {name, in.roleSn, in.zreoje, hash, aSn});
        if (name != oldName)
            renameInWarehouses(oldName, name);
    });
    return refusal;
}

QString operatorModifyRefusal(const QString& name)
{
    // Letter case is ignored: "Admin" is the built-in operator as well.
    return name.compare(kAdminName, Qt::CaseInsensitive) == 0 ? QStringLiteral("系统管理员不能修改！") : QString();
}

QString operatorDeleteRefusal(const QString& aSn)
{
    // Documents are searched by the operator's name, not the number, so the number is turned into
    // a name first.
    const QString name = getSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn = ?"), {aSn});
    // cgjhKind and spxsKind supply the header table names; one document in either table is enough
    // to refuse.
    if (!getSqlValue(QStringLiteral("select a_name from %1 where a_name = ? limit 1").arg(cgjhKind().header), {name}).isEmpty()
        || !getSqlValue(QStringLiteral("select a_name from %1 where a_name = ? limit 1").arg(spxsKind().header), {name}).isEmpty())
        return QStringLiteral("该操作员已发生过业务，不能删除！");
    if (name.compare(kAdminName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("系统管理员不能删除！");
    return {};
}

QString deleteOperator(const QString& aSn)
{
    QString refusal;
    runInTransaction([&] {
        refusal = operatorDeleteRefusal(aSn);
        // Deleting an administrator is taking his role away.
        if (refusal.isEmpty())
            refusal = adminRoleRefusal(getSqlValue(QStringLiteral("select r_sn from jxc_admin where a_sn = ?"), {aSn}), {});
        if (refusal.isEmpty())
            execSql(QStringLiteral("delete from jxc_admin where a_sn = ?"), {aSn});
    });
    return refusal;
}

OperatorCopy copyOperator(const QString& aSn)
{
    // valid stays false when the operator no longer exists, and pasteOperator then adds nothing.
    OperatorCopy copy;
    QSqlQuery& q = openSelect(QStringLiteral("select a_name, r_sn, a_pwd, a_zreoje from jxc_admin where a_sn = ?"), {aSn});
    if (q.next()) {
        copy.name = sqlText(q.value(0));
        copy.roleSn = sqlText(q.value(1));
        copy.passwordHash = sqlText(q.value(2));
        copy.zreoje = q.value(3).toDouble();
        copy.valid = true;
    }
    q.finish();
    return copy;
}

QString pasteOperator(const OperatorCopy& copy, QString* savedSn)
{
    // Without a copied operator nothing is added; the answer is empty as after a success, and only
    // an untouched savedSn tells the two apart.
    if (!copy.valid)
        return {};
    if (const QString r = adminRoleRefusal({}, copy.roleSn); !r.isEmpty())
        return r;
    QString refusal;
    const QString sn = saveWithNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"), [&](const QString& code) {
        refusal.clear();
        // The copied name is shortened so that prefix and number still fit the name column.
        const QString prefix = QStringLiteral("复制 ");
        // With a column of 32 and a six-character code, 32 - 3 - 6 leaves 23 characters for the
        // copied name. The code keeps repeated pastes of one copy apart.
        const int room = columnWidth(QStringLiteral("jxc_admin"), QStringLiteral("a_name")) - prefix.size() - code.size();
        const QString name = prefix + fitText(copy.name, room) + code;
        if (operatorNameTaken(name)) {
            refusal = kNameTaken;
            return;
        }
        // The hash is stored as copied; hashing it again would make the password unusable.
        execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?, ?, ?, ?, ?)"),
                {code, name, copy.roleSn, copy.zreoje, copy.passwordHash});
    });
    if (refusal.isEmpty() && savedSn)
        *savedSn = sn;
    return refusal;
}

QString renameInOperatorList(const QString& list, const QString& oldName, const QString& newName)
{
    // An empty old name would match the gap in "Li,,Wang," and put the new name there.
    if (oldName.isEmpty())
        return list;
    // "Li,Wang," splits into "Li", "Wang" and an empty rest. The loop visits the first two, and
    // the join puts the last comma back because the rest is still there.
    QStringList entries = list.split(QLatin1Char(','));
    // The text after the last comma is no entry of its own: entries end with their comma.
    for (int i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].compare(oldName, Qt::CaseInsensitive) == 0)
            entries[i] = newName;
    return entries.join(QLatin1Char(','));
}

// ---- Password change ----

QString changeOperatorPassword(const QString& name, const QString& current, const QString& newPassword,
                               const QString& confirmation)
{
    if (newPassword.trimmed() != confirmation.trimmed())
        return QStringLiteral("新密码和验证密码不一致，不能修改密码！");
    if (const QString r = passwordRefusal(newPassword); !r.isEmpty())
        return r;
    const QString hash = hashPassword(newPassword);
    QString refusal;
    runInTransaction([&] {
        // The current password is verified in the transaction that replaces it; a wrong one ends
        // it without a write.
        if (!isOperatorPassword(name, current)) {
            refusal = QStringLiteral("当前密码错误，不能修改密码！");
            return;
        }
        // The name can serve as key because saving an operator refuses a name already taken.
        execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_name = ?"), {hash, name});
    });
    return refusal;
}
