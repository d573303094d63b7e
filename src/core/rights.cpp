/*
 * Answers what the logged-in operator may do and see, and writes the operation log. Rights are
 * texts of ones and zeros in jxc_role, one column per menu group. checkRight first applies the
 * warehouse limit it gets from boundWarehouseCondition, and isPriceVisible builds on checkRight.
 * The answers rest on the globals of sysvars, so operator and parameters must be in place before
 * anyone asks.
 */
#include "core/rights.h"

#include <QDateTime>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/dberror.h"

namespace {
const QString kAdminRole = QStringLiteral("100001");
const QStringList kGroups = {QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"), QStringLiteral("wlzk"),
                             QStringLiteral("tjgl"), QStringLiteral("rcgl"), QStringLiteral("gspgl"), QStringLiteral("qtcz")};
}  // namespace

bool checkRight(const QString& group, int position)
{
    // The group becomes a column name in the select below, where a `?` cannot stand, so only
    // listed names get through.
    if (!kGroups.contains(group))
        throw DbError(QStringLiteral("未知的权限组：") + group);
    QVariantList params;
    const QString bound = boundWarehouseCondition(QStringLiteral("ck_asn"), params);
    if (!bound.isEmpty()
        && getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ") + bound + QStringLiteral(" limit 1"), params).isEmpty())
        return false;
    const QString rights = getSqlValue(QStringLiteral("select %1 from jxc_role where r_sn = ?").arg(group), {roleSn});
    // Position 7 reads index 6; a position outside the text, or an empty text, refuses.
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

QString boundWarehouseCondition(const QString& asnColumn, QVariantList& params)
{
    if (csCgyh != QLatin1String("1") || roleSn == kAdminRole)
        return {};
    // Nobody logged in is named by no warehouse (an empty number would match every list).
    if (adminSn.isEmpty())
        return QStringLiteral("1=0");
    // Goes to the end of params, so the condition must follow the caller's earlier placeholders.
    params << QString(QLatin1Char('%') + adminSn + QLatin1Char('%'));
    return asnColumn + QStringLiteral(" like ?");
}

bool isPriceVisible(const QString& parameter, const QString& kind)
{
    bool result = isTrue(parameter);
    if (kind == QLatin1String("all"))
        return result && checkRight(QStringLiteral("qtcz"), 7) && checkRight(QStringLiteral("qtcz"), 9);
    if (kind == QLatin1String("cj"))
        return result && checkRight(QStringLiteral("qtcz"), 7);
    if (kind == QLatin1String("xs"))
        return result && checkRight(QStringLiteral("qtcz"), 9);
    // Another kind depends on the parameter alone.
    return result;
}

void writeLog(const QString& text)
{
    execSql(QStringLiteral("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), adminName, text});
}

QString noRightText(const QString& functionName)
{
    return QStringLiteral("您没有权限进行") + functionName + QStringLiteral("！\r\n\r\n或者没有可用的仓库。");
}
