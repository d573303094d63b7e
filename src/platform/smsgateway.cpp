/*
 * Sends a text message as one HTTP form post, either waiting in a local event loop or calling back
 * later. Both ways go through post(), which checks the address and builds the request, and through
 * failureOf(), which turns the finished reply into an operator's message or an empty text for
 * success. They share one network manager, created at the first post and ended by a post routine
 * of the application.
 */
#include "platform/smsgateway.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kSendPath = QStringLiteral("/msg/HttpSendSM");

QNetworkAccessManager* g_network = nullptr;

// The manager's connections run on a thread of its own, which posts to this one whenever a kept
// connection closes. Among the application's children it went after the event dispatcher, while
// that thread could still be posting into it; a post routine ends it, thread and all, while the
// application is whole.
void endNetwork()
{
    delete g_network;
    g_network = nullptr;
}

QNetworkAccessManager& network()
{
    // One manager for the program, as Qt wants.
    if (!g_network) {
        // It has no parent, so endNetwork is its one owner.
        g_network = new QNetworkAccessManager;
        qAddPostRoutine(endNetwork);
    }
    return *g_network;
}

QByteArray field(const char* name, const QString& value)
{
    // Name and value are encoded apart, so an "&" or "=" inside a password cannot split the field.
    return smsFormEncode(QString::fromLatin1(name)) + '=' + smsFormEncode(value);
}

// The reply's failure as the operator reads it; the request body (with the password) is never in it.
QString failureOf(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 400)
            return QStringLiteral("短信网关返回错误：HTTP %1").arg(status);
        return {};
    }
    // Qt ends a transfer that ran over its timeout by cancelling it, so both codes read as no
    // answer.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("短信网关无响应");
    return QStringLiteral("短信网关连接失败：") + reply->errorString();
}

// Returns null with `error` set when the address is unusable; `error` must not be null. Otherwise
// the caller has to release the reply.
QNetworkReply* post(const SmsGateway& gateway, const QString& msg, const QString& mobile, QString* error)
{
    const QString url = smsRequestUrl(gateway);
    if (url.isEmpty()) {
        *error = QStringLiteral("短信网关地址无效");
        return nullptr;
    }
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setTransferTimeout(gateway.timeoutMs);
    return network().post(request, smsRequestBody(gateway, mobile, msg));
}

}  // namespace

QByteArray smsFormEncode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Unsigned, or the shift below would give a negative index for bytes over 0x7F. "中" is E4
        // B8 AD and becomes %E4%B8%AD.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

QByteArray smsRequestBody(const SmsGateway& g, const QString& mobile, const QString& msg)
{
    return field("account", g.user) + '&' + field("pswd", g.password) + '&' + field("mobile", mobile) + '&' + field("msg", msg)
           + '&' + field("needstatus", QStringLiteral("true")) + '&' + field("product", QString());
}

QString smsRequestUrl(const SmsGateway& g)
{
    QUrl url(g.address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    if (url.path().isEmpty() || url.path() == QLatin1String("/"))
        url.setPath(kSendPath);
    return url.toString();
}

QString sendSms(const SmsGateway& gateway, const QString& msg, const QString& mobile)
{
    QString error;
    QNetworkReply* reply = post(gateway, msg, mobile, &error);
    if (!reply)
        return error;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would never quit the loop. User input is held back, so the
    // operator cannot start another action from inside the wait; timers and network events still
    // run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->isOpen())
        reply->readAll();  // the reply means nothing to us
    error = failureOf(reply);
    reply->deleteLater();
    return error;
}

void sendSmsInBackground(const SmsGateway& gateway, const QString& msg, const QString& mobile,
                         const std::function<void(const QString& error)>& done)
{
    QString error;
    QNetworkReply* reply = post(gateway, msg, mobile, &error);
    // Here `done` runs before this function returns, not later from the event loop.
    if (!reply) {
        if (done)
            done(error);
        return;
    }
    // The lambda holds its own copy of `done`, so the caller's may go. With the reply as context,
    // the connection ends when the reply does.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        if (reply->isOpen())
            reply->readAll();
        const QString failure = failureOf(reply);
        reply->deleteLater();
        if (done)
            done(failure);
    });
}
