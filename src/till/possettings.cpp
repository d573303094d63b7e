/*
 * Settings go straight to the database, with no cache here except csPosfkws, which a successful
 * save of the decimals also refreshes; saving the port changes only its table.
 */
#include "till/possettings.h"

#include <QFileInfo>
#include <algorithm>

#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "platform/posdevice.h"

QString paymentDecimalsSetting()
{
    const QString v = getSqlValue(QStringLiteral("select cs_posfkws from jxc_xtcs order by id limit 1")).trimmed();
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString savePaymentDecimals(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt gives 0 for text such as "abc" or "2.5", so without ok such input would be stored as
    // 0.
    if (t.isEmpty() || !ok)
        return QStringLiteral("请输入小数位数！");
    if (n < 0)
        return QStringLiteral("小数位数不能为负数！");
    execSql(QStringLiteral("update jxc_xtcs set cs_posfkws=?"), {n});
    csPosfkws = QString::number(n);
    return {};
}

QList<QPair<QString, int>> polePortChoices(int current)
{
    QList<int> numbers;
    for (int n = 1; n <= 8; ++n)
        if (QFileInfo::exists(PosDevice::serialDevice(n)))
            numbers << n;
    if (numbers.isEmpty())
        numbers = {1, 2, 3, 4};
    // With devices 1 and 3 present and current 5, the list becomes 无, COM1, COM3, COM5; a current
    // of 0 or 9 adds nothing.
    if (current >= 1 && current <= 8 && !numbers.contains(current))
        numbers << current;
    std::sort(numbers.begin(), numbers.end());
    QList<QPair<QString, int>> ports{{QStringLiteral("无"), 0}};
    for (int n : numbers)
        ports.append({QStringLiteral("COM%1").arg(n), n});
    return ports;
}

void savePolePort(int port)
{
    // The insert runs only when the update reports no row changed, and both share one transaction.
    runInTransaction([&] {
        if (execSql(QStringLiteral("update jxc_poscs set pos_kxjk=?"), {port}) == 0)
            execSql(QStringLiteral("insert into jxc_poscs (pos_kxjk) values (?)"), {port});
    });
}
