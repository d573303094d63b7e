/*
 * Keeps the message settings, turns templates into signed texts, passes them to the gateway and
 * records what it took in jxc_smshy. Automatic messages are sent first and inserted afterwards as
 * finished rows. Bulk messages start as rows with an empty sms_rq, and sendBatch fills in time and
 * text as each one is taken. That empty sms_rq is what separates an open recipient from a sent
 * message in the queries here. A bulk batch also has one row in jxc_sms under the same number.
 */
#include "members/sms.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

#include "core/comm.h"
#include "core/db/basketrows.h"
#include "core/db/dcomm.h"
#include "core/rights.h"
#include "core/sysvars.h"
#include "members/memberrules.h"
#include "platform/prompt.h"

namespace {

const QString kSent = QStringLiteral("jxc_smshy");

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString stored(const QString& column, const QString& text) { return fitText(QStringLiteral("jxc_smscs"), column, text.trimmed()); }

// A new "SM" number drawn and used inside the caller's transaction.
QString drawNumber(const QString& date = {})
{
    const QString day = date.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : date;
    // The lock for prefix and day comes before the lookup: without it two stations could read the
    // same last number and both use the next one.
    lockDjhDrawing(QStringLiteral("SM"), day);
    return date.isEmpty() ? getNewDjh(kSent, QStringLiteral("gl_djh"), QStringLiteral("SM"))
                          : getNewDjhByDate(kSent, QStringLiteral("gl_djh"), QStringLiteral("SM"), date);
}

// Stamped with the login and station: an unsent row is a basket of the station's open batch.
void insertSent(const QString& number, const QString& sn, const QString& mobile, const QString& when, const QString& text)
{
    // The time decides what the row is: addRecipients passes an empty one for an open recipient,
    // recordSentSms the current time for a sent message.
    insertRow(kSent, basketRow({{QStringLiteral("gl_djh"), number},
                                {QStringLiteral("hy_sn"), sn},
                                {QStringLiteral("hy_mobile"), fitText(kSent, QStringLiteral("hy_mobile"), mobile)},
                                {QStringLiteral("sms_rq"), when},
                                {QStringLiteral("sms_note"), fitText(kSent, QStringLiteral("sms_note"), text)}}));
}

// The batch's rows of the login at this station: "gl_djh=? and <login and station>", binding
// batchOwner(); openRows() the unsent ones among them.
QString batchRows() { return QStringLiteral("gl_djh=? and ") + basketRows(); }
// coalesce makes a null sms_rq count as unsent, just like an empty one.
QString openRows() { return batchRows() + QStringLiteral(" and coalesce(sms_rq,'')=''"); }
// The batch number comes first, then the owner values, in the order of the placeholders in
// batchRows(). A statement with placeholders of its own ahead of that condition must put their
// values in front, as renumberBatch does.
QVariantList batchOwner(const QString& batch) { return QVariantList{batch} + basketOwner(); }

}  // namespace

SmsSettings currentSmsSettings()
{
    SmsSettings s;
    s.sign = smsSign;
    s.user = smsUser;
    s.password = smsPwd;
    s.topUpTemplate = smsCznote;
    s.purchaseTemplate = smsXfnote;
    // The gateway address is read from the table on each call, while the other settings come from
    // the values loaded at login or after a save.
    s.gateway = getSqlValue(QStringLiteral("select sms_url from jxc_smscs order by id limit 1"));
    return s;
}

SmsGateway gatewayOf(const SmsSettings& s)
{
    SmsGateway g;
    g.address = s.gateway;
    g.user = s.user;
    g.password = s.password;
    return g;
}

bool automaticSmsOn(const SmsSettings& s)
{
    // An empty switch counts as off whatever isTrue makes of it. The gateway address must also
    // yield a request URL, so a missing or unusable address turns automatic messages off without
    // an error.
    return isTrue(csSms) && !csSms.trimmed().isEmpty() && !s.user.trimmed().isEmpty() && !s.password.isEmpty()
           && !smsRequestUrl(gatewayOf(s)).isEmpty();
}

QString saveSmsSettings(const SmsSettings& s)
{
    if (s.user.trimmed().isEmpty())
        return QStringLiteral("用户名必须填写！");
    if (s.password.isEmpty())
        return QStringLiteral("密码必须填写！");
    const QString gateway = s.gateway.trimmed();
    // An empty address may be saved; only a typed one is checked.
    if (!gateway.isEmpty() && smsRequestUrl({gateway, {}, {}, 0}).isEmpty())
        return QStringLiteral("短信网关必须以http://或https://开头！");
    // The signature is checked along with the templates because signSms puts these brackets around
    // it itself.
    for (const QString& t : {s.topUpTemplate, s.purchaseTemplate, s.sign})
        if (!smsTextRefusal(t).isEmpty())
            return smsTextRefusal(t);
    // The order must match the placeholders of both the update and the insert below. A new setting
    // therefore goes into the same position in all three lists.
    const QVariantList values{stored(QStringLiteral("sms_sign"), s.sign),       stored(QStringLiteral("sms_user"), s.user),
                              stored(QStringLiteral("sms_pwd"), s.password),    stored(QStringLiteral("sms_cznote"), s.topUpTemplate),
                              stored(QStringLiteral("sms_xfnote"), s.purchaseTemplate), stored(QStringLiteral("sms_url"), gateway)};
    runInTransaction([&] {
        const QString set = QStringLiteral("sms_sign=?,sms_user=?,sms_pwd=?,sms_cznote=?,sms_xfnote=?,sms_url=?");
        // Updated in place: a failure keeps the settings that were there.
        if (execSql(QStringLiteral("update jxc_smscs set ") + set, values) == 0)
            execSql(QStringLiteral("insert into jxc_smscs (sms_sign,sms_user,sms_pwd,sms_cznote,sms_xfnote,sms_url) values (?,?,?,?,?,?)"),
                    values);
    });
    // Reloaded once the transaction is through, so that currentSmsSettings returns what was just
    // saved.
    loadSmsPara();
    return {};
}

SmsValues memberSmsValues(const QString& sn)
{
    // A code without a member row gives empty texts and zero figures. The top-up, purchase and
    // points figures stay unset; callers that have them fill them in afterwards.
    SmsValues v;
    QSqlQuery& q = openSelect(QStringLiteral("select hy_name,hy_bh,hy_sr,hy_zhje,hy_jf from jxc_hyxx where hy_sn=?"), {sn});
    if (q.next()) {
        v.name = q.value(0).toString();
        v.card = q.value(1).toString();
        v.birthday = q.value(2).toString();
        v.balance = q.value(3).toDouble();
        v.totalPoints = q.value(4).toDouble();
    }
    q.finish();
    return v;
}

QString smsNumber(double value)
{
    // Catches negative zero too, so no minus sign can stand before a zero.
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary rounding and drop trailing zeros: 0.1 + 0.2 gives 0.3
    // and 12.50 gives 12.5.
    return QString::number(value, 'g', 15);
}

QString fillSmsTemplate(const QString& text, const SmsValues& v)
{
    QString out = text;
    const auto put = [&out](const char* placeholder, const QString& value) {
        // Placeholders match in upper or lower case, and each occurrence is replaced. With the
        // name A and a top-up of 50, "{HYNAME}: {czje}" becomes "A: 50"; without a top-up figure
        // it becomes "A: {czje}".
        out.replace(QString::fromLatin1(placeholder), value, Qt::CaseInsensitive);
    };
    put("{hyname}", v.name);
    put("{hybh}", v.card);
    put("{hysr}", v.birthday);
    // Tests whether the figure is set, not its value: a top-up of 0 is written as "0".
    if (v.topUp)
        put("{czje}", smsNumber(*v.topUp));
    if (v.purchase)
        put("{xfje}", smsNumber(*v.purchase));
    put("{czkje}", smsNumber(v.balance));
    if (v.points)
        put("{bcjf}", smsNumber(*v.points));
    put("{zjf}", smsNumber(v.totalPoints));
    return out;
}

QString signSms(const QString& text, const QString& sign)
{
    // The signature goes at the end, so the text X signed S becomes X【S】. The records keep this
    // signed form.
    return text + QStringLiteral("【") + sign + QStringLiteral("】");
}

QString smsTextRefusal(const QString& text)
{
    return text.contains(QStringLiteral("【")) || text.contains(QStringLiteral("】")) ? kSmsBracketText : QString();
}

QString recordSentSms(const QString& sn, const QString& mobile, const QString& text, const QString& number)
{
    QString djh = number;
    runInTransaction([&] {
        // With no number given, each call draws its own, so letters sent without a common number
        // are recorded under separate ones.
        if (djh.isEmpty())
            djh = drawNumber();
        insertSent(djh, sn, mobile, now(), text);
    });
    return djh;
}

SmsReport sendLetters(const SmsSettings& s, const QList<SmsLetter>& letters, const QString& number)
{
    SmsReport r;
    const SmsGateway gateway = gatewayOf(s);
    // Each record is committed before the next letter goes out. If the third of five fails, two
    // are recorded, sent is 2 and the last two are not tried.
    for (const SmsLetter& l : letters) {
        r.error = sendSms(gateway, l.text, l.mobile);
        if (!r.error.isEmpty())
            return r;
        recordSentSms(l.sn, l.mobile, l.text, number);
        ++r.sent;
    }
    return r;
}

QString smsFailureText(const SmsReport& r)
{
    return QStringLiteral("短信发送失败，已发送%1条：").arg(r.sent) + r.error;
}

void tellSmsFailure(const SmsReport& r, QWidget* parent)
{
    if (!r.ok())
        Prompt::warning(smsFailureText(r), Prompt::kSystemTitle, parent);
}

SmsReport sendTopUpMessages(const QList<TopUpFigures>& topUps)
{
    const SmsSettings s = currentSmsSettings();
    // The empty report counts as ok, so a caller shows no warning when automatic messages are off.
    if (!automaticSmsOn(s))
        return {};
    const QString text = s.topUpTemplate.trimmed().isEmpty() ? kDefaultTopUpSms : s.topUpTemplate.trimmed();
    QList<SmsLetter> letters;
    for (const TopUpFigures& t : topUps) {
        // A member without a mobile is passed over and does not count as a failure.
        if (t.mobile.trimmed().isEmpty())
            continue;
        // Name, card, balance and total points come from the member's row as it is now; only the
        // amount and the points of this top-up come from the caller.
        SmsValues v = memberSmsValues(t.sn);
        v.topUp = t.amount;
        v.points = t.points;
        letters << SmsLetter{t.sn, t.mobile.trimmed(), signSms(fillSmsTemplate(text, v), s.sign)};
    }
    return sendLetters(s, letters);
}

// Only builds the letter; sending is left to the caller. Nothing comes back when automatic
// messages are off, when the ticket is not found or belongs to the built-in member, or when the
// member has no mobile.
std::optional<SmsLetter> purchaseLetter(const QString& ticket)
{
    const SmsSettings s = currentSmsSettings();
    if (!automaticSmsOn(s))
        return std::nullopt;
    QSqlQuery& q = openSelect(QStringLiteral("select a.hy_sn,b.hy_mobile,a.pos_yfje,a.pos_bcjf from jxc_posxsd a "
                                             "join jxc_hyxx b on b.hy_sn=a.hy_sn where a.gl_djh=? and a.hy_sn<>?"),
                              {ticket, kBuiltInMember});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    const QString sn = q.value(0).toString();
    const QString mobile = q.value(1).toString().trimmed();
    const double paid = q.value(2).toDouble();
    const double points = q.value(3).toDouble();
    // The values are copied out and the select finished before memberSmsValues opens the next one.
    q.finish();
    if (mobile.isEmpty())
        return std::nullopt;
    SmsValues v = memberSmsValues(sn);
    v.purchase = paid;
    v.points = points;
    const QString text = s.purchaseTemplate.trimmed().isEmpty() ? kDefaultPurchaseSms : s.purchaseTemplate.trimmed();
    return SmsLetter{sn, mobile, signSms(fillSmsTemplate(text, v), s.sign)};
}

// ---- Bulk messages ----

QList<SmsRecipient> batchRecipients(const QString& batch)
{
    // The mobile is the copy taken when the recipient was added, while name, birthday and address
    // come from the member's current row. The join drops recipients whose member row is gone.
    QList<SmsRecipient> list;
    QSqlQuery& q = openSelect(QStringLiteral("select a.id,a.hy_sn,b.hy_name,a.hy_mobile,b.hy_sr,b.hy_address from jxc_smshy a "
                                             "join jxc_hyxx b on b.hy_sn=a.hy_sn where a.gl_djh=? and coalesce(a.sms_rq,'')='' and ")
                                  + basketRows(QStringLiteral("a.")) + QStringLiteral(" order by a.id"),
                              batchOwner(batch));
    while (q.next())
        list << SmsRecipient{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
    q.finish();
    return list;
}

QString addRecipients(const QString& batch, QStringList members, const QString& sendDate)
{
    // Rows are listed by id, so inserting in code order makes each added group appear in code
    // order.
    std::sort(members.begin(), members.end());
    // Stays the given number as long as this login and station still have unsent rows under it;
    // otherwise a new one is drawn below.
    QString number = batch;
    runInTransaction([&] {
        // The number shown was only looked up: another station may have opened a batch under it.
        if (getSqlVariant(QStringLiteral("select 1 from jxc_smshy where ") + openRows() + QStringLiteral(" limit 1"), batchOwner(batch)).isNull())
            number = drawNumber(sendDate);
        for (const QString& sn : members) {
            // The mobile is copied into the recipient's row here; sendBatch uses this copy even if
            // the member's number changes later.
            const QString mobile = getSqlValue(QStringLiteral("select hy_mobile from jxc_hyxx where hy_sn=?"), {sn});
            insertSent(number, sn, mobile, QString(), QString());
        }
    });
    return number;
}

void removeRecipient(qint64 id)
{
    // The condition on sms_rq protects a row that has been sent since the list was loaded.
    execSql(QStringLiteral("delete from jxc_smshy where id=? and coalesce(sms_rq,'')=''"), {id});
}

QString renumberBatch(const QString& batch, const QString& date)
{
    // With no recipients yet, both updates touch nothing and the caller simply gets a fresh number
    // for the date.
    QString number;
    runInTransaction([&] {
        number = drawNumber(date);
        // Uses batchRows() and not openRows(): after a partly failed send, the messages already
        // sent move along with the waiting ones and the batch keeps a single number. Drawing and
        // both updates share one transaction, so a failure leaves the old number everywhere.
        execSql(QStringLiteral("update jxc_smshy set gl_djh=? where ") + batchRows(), QVariantList{number} + batchOwner(batch));
        execSql(QStringLiteral("update jxc_sms set gl_djh=? where gl_djh=? and a_name=?"), {number, batch, adminName});
    });
    return number;
}

BatchSend sendBatch(const QString& batch, const QString& sendDate, const QString& typed)
{
    BatchSend b;
    const QList<SmsRecipient> recipients = batchRecipients(batch);
    const QString text = typed.trimmed();
    const SmsSettings s = currentSmsSettings();
    b.recipients = recipients.size();
    // The first check that fails gives the refusal, and nothing has been written by then. A text
    // equal to the preset greeting counts as not typed.
    if (recipients.isEmpty())
        b.refusal = QStringLiteral("单据中会员信息，不能保存！");
    else if (text.isEmpty() || text == kBulkSmsPreset)
        b.refusal = QStringLiteral("请输入短信内容！");
    else if (!smsTextRefusal(text).isEmpty())
        b.refusal = smsTextRefusal(text);
    else if (s.user.trimmed().isEmpty() || s.password.isEmpty())
        b.refusal = QStringLiteral("您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！");
    if (!b.refusal.isEmpty())
        return b;
    // Committed before the first message goes out, so the batch row exists even if the gateway
    // stops the run at once.
    runInTransaction([&] {
        // A batch resumed after a failure keeps the row it got the first time.
        if (getSqlValue(QStringLiteral("select count(*) from jxc_sms where gl_djh=?"), {batch}).toInt() == 0) {
            insertRow(QStringLiteral("jxc_sms"), {{QStringLiteral("gl_djh"), batch},
                                                  {QStringLiteral("sms_rq"), sendDate},
                                                  {QStringLiteral("sms_note"), fitText(QStringLiteral("jxc_sms"), QStringLiteral("sms_note"), text)},
                                                  {QStringLiteral("a_name"), adminName}});
            writeLog(QStringLiteral("增加短信单") + batch + QStringLiteral("，共") + QString::number(recipients.size()) + QStringLiteral("个会员"));
        }
    });
    const SmsGateway gateway = gatewayOf(s);
    // Runs outside a transaction, so each accepted message is kept on its own. If the fourth of
    // ten fails, three rows are marked as sent and seven stay open, and the next call picks up
    // just those seven.
    for (const SmsRecipient& r : recipients) {
        const QString message = signSms(fillSmsTemplate(text, memberSmsValues(r.sn)), s.sign);
        b.report.error = sendSms(gateway, message, r.mobile);
        if (!b.report.error.isEmpty())
            break;
        // Setting sms_rq turns the open recipient into a sent message; the text stored is the
        // filled and signed one.
        execSql(QStringLiteral("update jxc_smshy set sms_rq=?, sms_note=? where id=?"),
                {now(), fitText(kSent, QStringLiteral("sms_note"), message), r.id});
        ++b.report.sent;
    }
    return b;
}

void discardBatch(const QString& batch)
{
    runInTransaction([&] {
        // Only unsent rows go; messages already sent under the number stay in the list.
        execSql(QStringLiteral("delete from jxc_smshy where ") + openRows(), batchOwner(batch));
        // The batch row is kept while messages remain under its number, whoever sent them.
        if (getSqlValue(QStringLiteral("select count(*) from jxc_smshy where gl_djh=?"), {batch}).toInt() == 0)
            execSql(QStringLiteral("delete from jxc_sms where gl_djh=? and a_name=?"), {batch, adminName});
    });
}

PagedSelect sentSmsQuery(const QDate& from, const QDate& to, const QString& typed)
{
    PagedSelect q;
    q.select = QStringLiteral("select a.gl_djh,a.sms_rq,a.hy_sn,b.hy_name,a.hy_mobile,b.hy_sr,b.hy_address,a.sms_note,a.a_name,a.id "
                              "from jxc_smshy a join jxc_hyxx b on b.hy_sn=a.hy_sn");
    q.where = QStringLiteral(" where coalesce(a.sms_rq,'')<>'' and a.sms_rq>=? and a.sms_rq<=?");
    // The times are compared as text, which works because year, month, day and time stand in
    // falling order of size with fixed widths. The added time takes in the whole last day.
    q.params = {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
    const QString key = filterStr(typed.trimmed());
    if (!key.isEmpty()) {
        QStringList ors;
        // Each column adds one placeholder and one value. With a key there are nine values: the
        // two dates first, then the key seven times.
        for (const char* column : {"a.gl_djh", "a.sms_note", "a.hy_sn", "b.hy_jm", "b.hy_name", "b.hy_bh", "a.hy_mobile"}) {
            ors << QStringLiteral("%1 like ? escape '\\'").arg(QLatin1String(column));
            q.params << likeContains(key);
        }
        q.where += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // The row id settles ties, so the order is the same for each page fetched.
    q.orderBy = QStringLiteral("a.gl_djh desc,a.hy_sn,a.id");
    return q;
}

void deleteSentSms(qint64 id)
{
    runInTransaction([&] {
        // Read before the delete, because the row is the only link from the id to the batch.
        const QString number = getSqlValue(QStringLiteral("select gl_djh from jxc_smshy where id=?"), {id});
        // A row already gone ends the work here, leaving the batch row untouched.
        if (execSql(QStringLiteral("delete from jxc_smshy where id=?"), {id}) == 0)
            return;
        if (getSqlValue(QStringLiteral("select count(*) from jxc_smshy where gl_djh=?"), {number}).toInt() == 0)
            execSql(QStringLiteral("delete from jxc_sms where gl_djh=?"), {number});
    });
}

void deleteAllSms()
{
    // Neither delete has a condition, so unsent recipients go along with the sent messages; one
    // transaction keeps the two tables in step.
    runInTransaction([] {
        execSql(QStringLiteral("delete from jxc_smshy"));
        execSql(QStringLiteral("delete from jxc_sms"));
    });
}

QString resendSms(qint64 id)
{
    QString sn, mobile, text;
    QSqlQuery& q = openSelect(QStringLiteral("select hy_sn,hy_mobile,sms_note from jxc_smshy where id=?"), {id});
    if (q.next()) {
        sn = q.value(0).toString();
        mobile = q.value(1).toString();
        text = q.value(2).toString();
    }
    q.finish();
    // An empty member code means no row was found for the id.
    if (sn.isEmpty())
        return QStringLiteral("该短信已被删除！");
    // The stored text already has its signature and is not signed or filled again. No number is
    // passed, so the copy gets a new one and the first record stays.
    const SmsReport r = sendLetters(currentSmsSettings(), {SmsLetter{sn, mobile, text}});
    return r.error;
}
