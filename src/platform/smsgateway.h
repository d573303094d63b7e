#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The text-message gateway: one HTTP form post per message. The gateway's reply is not read for
// meaning; only a transport failure or an HTTP error status counts as not sent.
struct SmsGateway {
    QString address;  // http:// or https://; without a path the gateway's send path is used
    QString user, password;
    int timeoutMs = 10000;
};

// A form field's name or value: letters, digits and * - . _ kept, space as "+", every other byte
// of the UTF-8 form as %XX in upper case.
QByteArray smsFormEncode(const QString& text);
// account, pswd, mobile, msg, needstatus, product: in this order, joined by "&".
QByteArray smsRequestBody(const SmsGateway& gateway, const QString& mobile, const QString& msg);
// The address posted to; empty when the address is not http or https.
QString smsRequestUrl(const SmsGateway& gateway);

// Posts one message and waits for the reply (the caller's events keep running meanwhile). Empty
// when the gateway took it, otherwise what failed; the password never appears in it.
QString sendSms(const SmsGateway& gateway, const QString& msg, const QString& mobile);
// The same without waiting: `done` runs with the outcome on the caller's thread once the reply
// or the failure is in.
void sendSmsInBackground(const SmsGateway& gateway, const QString& msg, const QString& mobile,
                         const std::function<void(const QString& error)>& done);
