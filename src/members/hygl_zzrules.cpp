/*
 * Checks and books a transfer of stored value between two members, then texts both of them.
 * transferStoredValue resolves both cards, turns each refusal into a message, and makes its four
 * writes inside one bookStoredValue call. The TransferResult it returns carries the names, cards
 * and mobiles that sendTransferMessages needs, so the messages read no member again. That second
 * step is called after the booking and does nothing for a refused result.
 */
#include "members/hygl_zzrules.h"

#include <QDate>
#include <QSqlQuery>
#include <stdexcept>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "core/rounding.h"
#include "core/sysvars.h"
#include "core/ui/password.h"
#include "members/memberrules.h"

namespace {

// Leaves the booking lambda from the middle. Its text is a short code, "over" or "gone", which
// transferStoredValue translates into the operator's message; a new code needs a branch there, or
// it reads as an unknown target.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Card {
    QString sn, card, name, mobile;
};

// Reads the first member matching the condition. The condition is spliced into the SQL, so callers
// pass fixed text there and put values in params. No match gives a Card with an empty sn, which is
// what callers test.
Card readCard(const QString& where, const QVariantList& params)
{
    Card c;
    QSqlQuery& q = openSelect(QStringLiteral("select hy_sn,hy_bh,hy_name,hy_mobile from jxc_hyxx where ") + where + QStringLiteral(" limit 1"), params);
    if (q.next())
        c = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    q.finish();
    return c;
}

// Writes one record for one side of a transfer. The amount is signed and goes into both xf_je and
// xf_xj: moving 50 gives -50 for the source and 50 for the target, so the pair adds up to zero.
void insertRecord(const QString& sn, const QString& day, double amount, const QString& note)
{
    insertRow(QStringLiteral("jxc_hyxf"), {{QStringLiteral("hy_sn"), sn},
                                           {QStringLiteral("xf_rq"), day},
                                           {QStringLiteral("xf_je"), amount},
                                           {QStringLiteral("xf_yhje"), 0},
                                           {QStringLiteral("xf_xj"), amount},
                                           {QStringLiteral("xf_czk"), 0},
                                           {QStringLiteral("xf_xyk"), 0},
                                           {QStringLiteral("xf_djq"), 0},
                                           {QStringLiteral("a_name"), adminName},
                                           {QStringLiteral("xf_note"), fitText(QStringLiteral("jxc_hyxf"), QStringLiteral("xf_note"), note)},
                                           {QStringLiteral("xf_zt"), QStringLiteral("会员转帐")}});
}

}  // namespace

// Spaces around the typed text do not count. A card with no stored password matches just a blank
// entry; otherwise the comparison is left to the shared checkPassword function.
bool transferPasswordMatches(const QString& sn, const QString& typed)
{
    const QString stored = getSqlValue(QStringLiteral("select hy_mm from jxc_hyxx where hy_sn=?"), {sn});
    if (stored.isEmpty())
        return typed.trimmed().isEmpty();
    return checkPassword(typed.trimmed(), stored);
}

TransferResult transferStoredValue(const QString& sourceSn, const QString& targetCard, double amount)
{
    TransferResult t;
    // Rounding comes before every test, so the amount checked, booked and texted is the same. An
    // entry of 0.004 becomes 0.00 and is refused as zero below.
    amount = roundHalfAway(amount, 2);
    t.amount = amount;
    const QString card = filterStr(targetCard.trimmed());
    const Card source = readCard(QStringLiteral("hy_sn=?"), {sourceSn});
    if (card.isEmpty()) {
        t.message = kTransferNoTargetText;
        return t;
    }
    if (source.sn.isEmpty()) {
        t.message = QStringLiteral("该会员已被删除！");
        return t;
    }
    if (card == source.card) {
        t.message = kTransferSameText;
        return t;
    }
    // The source is excluded here as well as by the comparison above, so the query cannot return
    // it even if the database compares card numbers more loosely than QString does.
    const Card target = readCard(QStringLiteral("hy_bh=? and hy_sn<>? and hy_sn<>?"), {card, sourceSn, kBuiltInMember});
    if (target.sn.isEmpty()) {
        t.message = kTransferUnknownText;
        return t;
    }
    // The negated form refuses NaN too, since comparing NaN with anything gives false.
    if (!(amount > 0)) {
        t.message = kTransferZeroText;
        return t;
    }
    // Both parties are filled in before booking, so a refusal inside the transaction still names
    // them, while the refusals above carry just the amount and the message.
    t.sourceSn = source.sn;
    t.sourceCard = source.card;
    t.sourceName = source.name;
    t.sourceMobile = source.mobile.trimmed();
    t.targetSn = target.sn;
    t.targetCard = target.card;
    t.targetName = target.name;
    t.targetMobile = target.mobile.trimmed();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString shown = smsNumber(amount);
    try {
        // The text returned by bookStoredValue becomes the result's message, so it has to be empty
        // for ok() to hold.
        t.message = bookStoredValue([&] {
            // The balance is tested where it is lowered: a till sale paid from the card meanwhile counts.
            if (execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)-? where hy_sn=? and coalesce(hy_zhje,0)>=?"),
                        {amount, source.sn, amount - 5e-7})
                == 0)
                throw Refused("over");
            // By now the source has been lowered. Throwing relies on bookStoredValue to undo that
            // when the target has been deleted since it was read.
            if (execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)+? where hy_sn=?"), {amount, target.sn}) == 0)
                throw Refused("gone");
            insertRecord(source.sn, day, -amount, day + QStringLiteral(":向会员") + target.card + QStringLiteral("转出") + shown + QStringLiteral("元"));
            insertRecord(target.sn, day, amount, day + QStringLiteral(":由会员") + source.card + QStringLiteral("转入") + shown + QStringLiteral("元"));
        });
    } catch (const Refused& r) {
        // No row updated for the source has two causes: too small a balance, or a member deleted
        // meanwhile. Looking the member up once more tells them apart.
        t.message = QLatin1String(r.what()) == QLatin1String("over")
                        ? (getSqlValue(QStringLiteral("select hy_sn from jxc_hyxx where hy_sn=?"), {source.sn}).isEmpty()
                               ? QStringLiteral("该会员已被删除！")
                               : kTransferOverText)
                        : kTransferUnknownText;
    }
    return t;
}

// Builds up to two letters, skipping a party without a mobile, and returns an empty report when
// there is nothing to send. That test comes before the number is drawn, so no number is used up
// for an empty batch.
SmsReport sendTransferMessages(const TransferResult& t)
{
    const SmsSettings s = currentSmsSettings();
    if (!t.ok() || !automaticSmsOn(s))
        return {};
    const QString amount = smsNumber(t.amount);
    QList<SmsLetter> letters;
    if (!t.sourceMobile.isEmpty())
        letters << SmsLetter{t.sourceSn, t.sourceMobile,
                             signSms(t.sourceName + QStringLiteral(" 您好：您的会员卡：") + t.sourceCard + QStringLiteral(" 转出金额：") + amount
                                         + QStringLiteral("元到其他会员卡。特此提醒！"),
                                     s.sign)};
    if (!t.targetMobile.isEmpty())
        letters << SmsLetter{t.targetSn, t.targetMobile,
                             signSms(t.targetName + QStringLiteral(" 您好：您的会员卡：") + t.targetCard + QStringLiteral(" 收到从其他会员卡转入的金额：")
                                         + amount + QStringLiteral("元。特此提醒！"),
                                     s.sign)};
    if (letters.isEmpty())
        return {};
    QString number;
    // Lock and draw share one transaction, so that two tills cannot draw the same number. Sending
    // waits until the transaction has ended, which keeps a slow send from holding it open.
    runInTransaction([&] {
        lockDjhDrawing(QStringLiteral("SM"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        number = getNewDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
    });
    return sendLetters(s, letters, number);
}
