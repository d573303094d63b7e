#include "admin/viewlogrules.h"

#include <QStringList>

#include "core/db/dcomm.h"
#include "core/rights.h"

PagedSelect logQuery(const QDate& from, const QDate& to, const QString& text)
{
    PagedSelect q;
    q.select = QStringLiteral("select log_time,a_name,log_note,id from jxc_log");
    q.where = QStringLiteral(" where log_time>=? and log_time<=?");
    q.params << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // Lines are stored as written, so the text is sought as typed: bound and escaped, never rewritten.
    const QString key = containsAnyCondition({QStringLiteral("log_note"), QStringLiteral("a_name")}, text.trimmed(), q.params);
    if (!key.isEmpty())
        q.where += QStringLiteral(" and ") + key;
    q.orderBy = QStringLiteral("log_time desc, id desc");
    return q;
}

RuleCheck clearLogCheck(int listedRows)
{
    if (!checkRight(QStringLiteral("qtcz"), 14))
        return RuleCheck::refused(noRightText(QStringLiteral("清除日志")));
    if (listedRows == 0)
        return RuleCheck::refused(QString());
    // The log is the only record of who did what: a stray Enter keeps it.
    return RuleCheck::ask(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"), Prompt::Answer::No);
}

int clearLog() { return execSql(QStringLiteral("delete from jxc_log")); }
