/*
 * Saves and deletes departments and expense or income types, answering a broken rule with a
 * refusal and its message. The saves clean and measure the text before they open
 * financeTransaction, while the deletes run their refusal checks inside it. A refusal returned
 * there also rolls back what the transaction has written. Departments are looked up elsewhere by
 * code and types by name, which decides what the in-use checks search for.
 */
#include "finance/deptrules.h"

#include "core/comm.h"
#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "platform/sqldialect.h"

namespace {

FinanceOutcome refused(const QString& message) { return {false, message, {}}; }

// A match counts only when its first selected value is not empty text, so the query has to select
// a column that is filled in the matched rows.
bool exists(const QString& sql, const QVariantList& params) { return !getSqlValue(sql, params).isEmpty(); }

}  // namespace

FinanceOutcome saveDept(qint64 id, const QString& typed)
{
    const QString name = filterStr(typed.trimmed());
    if (name.isEmpty())
        return refused(QStringLiteral("部门名称必须填写！"));
    if (name.size() > kDeptNameWidth)
        return refused(QStringLiteral("部门名称不能超过%1个字！").arg(kDeptNameWidth));
    return financeTransaction([&]() -> FinanceOutcome {
        if (id == 0) {
            // The insert runs as a callback on the code that was drawn; the same code comes back
            // as sn and travels to the caller in djh.
            const QString sn = saveWithNewSn(QStringLiteral("jxc_dept"), QStringLiteral("de_sn"), [&](const QString& code) {
                insertRow(QStringLiteral("jxc_dept"), {{"de_sn", code}, {"de_name", name}});
            });
            return {true, {}, sn};
        }
        if (execSql(QStringLiteral("update jxc_dept set de_name=? where id=?"), {name, id}) == 0)
            return refused(QStringLiteral("该部门已被删除！"));
        return {true, {}, getSqlValue(QStringLiteral("select de_sn from jxc_dept where id=?"), {id})};
    });
}

QString deptDeleteRefusal(qint64 id)
{
    const QString sn = getSqlValue(QStringLiteral("select de_sn from jxc_dept where id=?"), {id});
    if (sn.isEmpty())
        return QStringLiteral("该部门已被删除！");
    if (sn == QStringLiteral("100001"))
        return QStringLiteral("该部门是系统内置部门，不能删除！");
    // The roster and the operators join their department too; removing it hides them.
    for (const char* table : {"jxc_yyfy", "jxc_yghmc", "jxc_user"})
        if (exists(QStringLiteral("select de_sn from %1 where de_sn=? limit 1").arg(QLatin1String(table)), {sn}))
            return QStringLiteral("该部门已经在使用，不能删除！");
    return {};
}

FinanceOutcome deleteDept(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        const QString why = deptDeleteRefusal(id);
        if (!why.isEmpty())
            return refused(why);
        execSql(QStringLiteral("delete from jxc_dept where id=?"), {id});
        return {true, {}, {}};
    });
}

FinanceOutcome saveFylx(qint64 id, const QString& typedName, const QString& typedNote, bool income)
{
    // Both texts are cleaned before they are measured, so the width limits apply to what is
    // stored.
    const QString name = filterStr(typedName.trimmed()), note = filterStr(typedNote.trimmed());
    if (name.isEmpty())
        return refused(QString());
    if (name.size() > kFylxNameWidth || note.size() > kFylxNoteWidth)
        return refused(QStringLiteral("类型名称不能超过%1个字，附加说明不能超过%2个字！").arg(kFylxNameWidth).arg(kFylxNoteWidth));
    return financeTransaction([&]() -> FinanceOutcome {
        // No unique index on the name: the code lock of the table keeps two savers apart.
        SqlDialect::lockUntilCommit(dm()->ADOConn(), snLockKey(QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx")));
        // The id<>? part leaves the row itself out, so a type saved with its name unchanged and a
        // new note is not taken for its own duplicate.
        if (exists(QStringLiteral("select id from jxc_fylx where fy_lx=? and id<>? limit 1"), {name, id}))
            return refused(QStringLiteral("类型已经存在，不能加入！"));
        if (id == 0) {
            insertRow(QStringLiteral("jxc_fylx"), {{"fy_lx", name}, {"fy_note", note}, {"fy_fx", income ? 1 : 0}});
            return {true, {}, name};
        }
        if (execSql(QStringLiteral("update jxc_fylx set fy_lx=?, fy_note=? where id=?"), {name, note, id}) == 0)
            return refused(QStringLiteral("该类型已被删除！"));
        return {true, {}, name};
    });
}

QString fylxDeleteRefusal(qint64 id)
{
    // An empty name is read as a missing row, which holds because saveFylx refuses to store an
    // empty one.
    const QString name = getSqlValue(QStringLiteral("select fy_lx from jxc_fylx where id=?"), {id});
    if (name.isEmpty())
        return QStringLiteral("该类型已被删除！");
    if (name == QStringLiteral("费用") || name == QStringLiteral("收入"))
        return QStringLiteral("系统内置类型，不能删除！");
    // jxc_yyfy holds the type's name and not its id, so the name read above is what has to be
    // searched for.
    if (exists(QStringLiteral("select fy_lx from jxc_yyfy where fy_lx=? limit 1"), {name}))
        return QStringLiteral("该项目类型已发生业务，不能删除！");
    return {};
}

FinanceOutcome deleteFylx(qint64 id)
{
    return financeTransaction([&]() -> FinanceOutcome {
        const QString why = fylxDeleteRefusal(id);
        if (!why.isEmpty())
            return refused(why);
        execSql(QStringLiteral("delete from jxc_fylx where id=?"), {id});
        return {true, {}, {}};
    });
}
