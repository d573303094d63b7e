#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <unistd.h>

#include "platform/smsgateway.h"
#include "tests/support/smsserver.h"

namespace {

bool networkThreadRuns()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess"))
            return true;
    }
    return false;
}

// Ends the program at once with code 3 while the gateway's network thread still runs. A thread
// that has ended leaves the system's list a moment after its last step, so it is given a while.
void failWhileTheNetworkThreadRuns()
{
    for (QDeadlineTimer deadline(3000); networkThreadRuns();) {
        if (deadline.hasExpired())
            _exit(3);
        QThread::msleep(10);
    }
}

TEST(SmsGatewayTest, PostsTheSixFieldsInOrderWithTheFormEncoding)
{
    SmsServer server;
    const SmsGateway g{server.address(), "acc unt", "p&w=d+1"};
    ASSERT_EQ(sendSms(g, QStringLiteral("您好\r\n余额 12.5*-_~'"), "+8613900000000"), QString());
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray& raw = server.requests.first();
    EXPECT_TRUE(raw.startsWith("POST /msg/HttpSendSM HTTP/1.1\r\n")) << raw.constData();
    EXPECT_TRUE(raw.toLower().contains("content-type: application/x-www-form-urlencoded"));
    EXPECT_EQ(server.bodies().first(),
              "account=acc+unt&pswd=p%26w%3Dd%2B1&mobile=%2B8613900000000"
              "&msg=%E6%82%A8%E5%A5%BD%0D%0A%E4%BD%99%E9%A2%9D+12.5*-_%7E%27&needstatus=true&product=");
}

TEST(SmsGatewayTest, AnAddressWithAPathIsPostedAsGivenOthersAreRefused)
{
    EXPECT_EQ(smsRequestUrl({"https://sms.example.cn:8443/send"}), "https://sms.example.cn:8443/send");
    EXPECT_EQ(smsRequestUrl({"http://sms.example.cn/"}), "http://sms.example.cn/msg/HttpSendSM");
    for (const char* bad : {"", "sms.example.cn", "ftp://sms.example.cn", "http://"})
        EXPECT_EQ(smsRequestUrl({bad}), QString()) << bad;
    EXPECT_FALSE(sendSms({"ftp://x"}, "m", "1").isEmpty());
}

TEST(SmsGatewayTest, ClosedPortSilentServerAndHttpErrorsAreFailuresWithoutThePassword)
{
    SmsServer silent;
    silent.silent = true;
    SmsServer refusing;
    refusing.status = "500 Internal Server Error";
    const QString secret = QStringLiteral("s3cr3t-pw");
    struct Case {
        QString address;
        int timeoutMs;
    };
    for (const Case& c : {Case{QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), 2000}, Case{silent.address(), 300},
                          Case{refusing.address(), 2000}}) {
        const QString error = sendSms({c.address, "acc", secret, c.timeoutMs}, "m", "139");
        EXPECT_FALSE(error.isEmpty()) << c.address.toStdString();
        EXPECT_FALSE(error.contains(secret)) << error.toStdString();
    }
    EXPECT_EQ(silent.requests.size(), 1);
}

TEST(SmsGatewayTest, TheBackgroundSendReportsWithoutBlocking)
{
    SmsServer server;
    bool called = false;
    QString outcome = QStringLiteral("unset");
    sendSmsInBackground({server.address(), "a", "p"}, "m", "139", [&](const QString& e) {
        called = true;
        outcome = e;
    });
    EXPECT_FALSE(called);
    EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 5000));
    EXPECT_EQ(outcome, QString());
}

// The gateway's thread posts into the application's thread, so it must have ended before the
// application takes its event dispatcher down. A program of its own sends a message and ends with
// the gateway's connection still open; its check runs among the application's last routines.
TEST(SmsGatewayTest, TheNetworkThreadEndsBeforeTheApplicationGoes)
{
    const char* kChild = "PHARVEL_SMS_ENDING";
    if (qEnvironmentVariableIsSet(kChild)) {
        qAddPostRoutine(failWhileTheNetworkThreadRuns);  // runs after the routines added later
        SmsServer server;
        ASSERT_EQ(sendSms({server.address()}, "m", "1"), QString());
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SmsGatewayTest.TheNetworkThreadEndsBeforeTheApplicationGoes")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace
