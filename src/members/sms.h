#pragma once
#include <QList>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <optional>

#include "core/db/pagedquerymodel.h"
#include "platform/smsgateway.h"

class QWidget;

// Messages to members: the settings row, the placeholders and signature that turn a template into
// the final text, and the record of each message the gateway took. Senders book first, commit,
// then send; a gateway that fails is told once and leaves unrecorded what it did not take.

inline const QString kSmsBracketText = QStringLiteral("短信内容不能包含“【”和“】”！");
inline const QString kDefaultTopUpSms =
    QStringLiteral("尊敬的{hyname} 您好：您已成功充值{czje}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
inline const QString kDefaultPurchaseSms = QStringLiteral(
    "尊敬的{hyname} 您好：您的会员卡{hybh}，消费{xfje}元，本次消费积分{bcjf}，当前总积分{zjf}，您的储值卡当前余额为{czkje}。"
    "感谢您的支持，祝您生活愉快！");
inline const QString kBulkSmsPreset = QStringLiteral("尊敬的{hyname}您好：");

struct SmsSettings {
    QString sign, user, password, topUpTemplate, purchaseTemplate, gateway;
};
// The logged-in settings with the gateway address as stored.
SmsSettings currentSmsSettings();
SmsGateway gatewayOf(const SmsSettings& s);
// Automatic messages go out only when switched on and the gateway can be reached at all.
bool automaticSmsOn(const SmsSettings& s);

// The settings dialog's check and save: one row, updated in place (added when missing) in one
// transaction, then the logged-in values reloaded. Empty on success, else the refusal.
QString saveSmsSettings(const SmsSettings& s);

// What the placeholders of one message stand for; an unset figure leaves its placeholder as typed.
struct SmsValues {
    QString name, card, birthday;
    std::optional<double> topUp, purchase, points;
    double balance = 0, totalPoints = 0;
};
// The values of a member as its row holds them now.
SmsValues memberSmsValues(const QString& sn);
// A number in the shortest general form (12.5, 10).
QString smsNumber(double value);
QString fillSmsTemplate(const QString& text, const SmsValues& values);
QString signSms(const QString& text, const QString& sign);
// Empty when the text may be sent; brackets would break the gateway's signature.
QString smsTextRefusal(const QString& text);

// Writes the record of a sent message under `number` (a new "SM" number when empty) in its own
// transaction; returns the number.
QString recordSentSms(const QString& sn, const QString& mobile, const QString& text, const QString& number = {});

// One message to one member.
struct SmsLetter {
    QString sn, mobile, text;
};
// What a sender sent: how many, and the first failure (the rest were not tried).
struct SmsReport {
    int sent = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// Sends the letters in order, recording each the gateway took, all under `number` when given;
// stops at the first failure.
SmsReport sendLetters(const SmsSettings& s, const QList<SmsLetter>& letters, const QString& number = {});
// The warning a sender shows once.
QString smsFailureText(const SmsReport& r);
// Shows it when something was not sent; the booking before it stands.
void tellSmsFailure(const SmsReport& r, QWidget* parent);

// ---- Automatic messages ----

// The top-up message of each member booked (with a mobile), when automatic messages are on.
struct TopUpFigures {
    QString sn, mobile;
    double amount = 0, points = 0;
};
SmsReport sendTopUpMessages(const QList<TopUpFigures>& topUps);
// The till's purchase message for a posted member ticket; nullopt when none goes out.
std::optional<SmsLetter> purchaseLetter(const QString& ticket);

// ---- Bulk messages ----

// An open batch belongs to the login at one station, as a basket does: two stations under one
// login each send and discard their own.

// Recipients of the operator's open batch in the order added: the row id, code, name, mobile,
// birthday, address.
struct SmsRecipient {
    qint64 id = 0;
    QString sn, name, mobile, birthday, address;
};
QList<SmsRecipient> batchRecipients(const QString& batch);
// Adds the members (in code order) to the open batch with their current mobile. The first members
// open the batch under a number drawn then under its lock for the send date (empty: today), not
// the one shown; returns the batch's number.
QString addRecipients(const QString& batch, QStringList members, const QString& sendDate = {});
void removeRecipient(qint64 id);
// Renumbers the operator's open batch for another send date; returns the new number.
QString renumberBatch(const QString& batch, const QString& date);

// Sends the open batch's unsent recipients: the batch row once, then each message filled from
// the member's current row. A gateway failure stops it; what was sent stays sent and the rest
// stay in the open batch for the next send.
struct BatchSend {
    QString refusal;  // checks before anything was written
    SmsReport report;
    int recipients = 0;
};
BatchSend sendBatch(const QString& batch, const QString& sendDate, const QString& text);
// Deletes the open batch (its recipients and its row).
void discardBatch(const QString& batch);

// The sent messages from `from` to `to` (whole days) whose number, text, member code, initials,
// name, card or mobile holds the key: number, time, code, name, mobile, birthday, address, text,
// operator, row id; newest number first.
PagedSelect sentSmsQuery(const QDate& from, const QDate& to, const QString& key);

// Sent messages: deleting one (and its batch row with its last message), deleting all, resending.
void deleteSentSms(qint64 id);
void deleteAllSms();
// Sends the stored text again to the stored number and records the copy; empty or the failure.
QString resendSms(qint64 id);
