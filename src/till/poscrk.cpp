/*
 * Checks who authorises a till cash movement, reads the typed amount and books the entry. Refusals
 * come back as text in the result's last field, empty on success.
 */
#include "till/poscrk.h"

#include <QDate>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/ui/password.h"
#include "members/posreportrules.h"
#include "platform/dberror.h"
#include "platform/station.h"

namespace {

QString prefixOf(PosCashKind kind) { return kind == PosCashKind::In ? QStringLiteral("RK") : QStringLiteral("CK"); }

}  // namespace

PosAuthority authorisePos(const QString& operatorName, const QString& password)
{
    OperatorLogin who;
    // An empty name is refused before any password check, with the same text as a wrong password.
    if (operatorName.isEmpty() || !matchOperatorPassword(operatorName, password, &who))
        return {{}, {}, QStringLiteral("用户密码不正确，请重新输入！")};
    return {operatorName, who.roleSn, {}};
}

bool parseCashAmount(const QString& text, double* amount)
{
    QString t = text.trimmed();
    // Grouping commas and currency signs are dropped first, so "$1,234.50" reads as 1234.5.
    t.remove(QLatin1Char(',')).remove(QChar(0xFFE5)).remove(QLatin1Char('$'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // On failure `amount` keeps its old value; a null pointer just tests the text.
    if (ok && amount)
        *amount = v;
    return ok;
}

QString nextCashNumber(PosCashKind kind)
{
    return getNewDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefixOf(kind));
}

PosCashResult saveCashEntry(PosCashKind kind, const QString& amountText, const QString& authoriser)
{
    double amount = 0;
    if (!parseCashAmount(amountText, &amount))
        return {{}, QStringLiteral("请输入正确的金额！")};
    try {
        // adminName is the operator at work, `authoriser` the one who allowed it.
        return {writePosCrk(kind == PosCashKind::In ? QStringLiteral("r") : QStringLiteral("c"), {}, amount, adminName, authoriser,
                            stationMark()),
                {}};
    } catch (const DbError& e) {
        return {{}, e.message()};
    }
}
