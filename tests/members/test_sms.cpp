/*
 * Exercises text messages to members against a local test server and a test database. A test
 * starts with csSms on, settings that point at the fixture's own server, and three members, then
 * books a top-up or transfer or fills a bulk batch. It checks both ends: the requests the server
 * received and the rows in jxc_smshy and jxc_sms. A jxc_smshy row with an empty sms_rq is a
 * recipient still waiting, and sending fills that column. The second fixture adds another database
 * connection, and its test switches between the two to act as two stations.
 */
#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "members/hygl_zzrules.h"
#include "members/memberrules.h"
#include "members/sms.h"
#include "platform/station.h"
#include "tests/support/smsserver.h"
#include "tests/support/testdb.h"

namespace {

// 100010 and 100011 can be messaged, while 100012 has an empty mobile, so a batch over all three
// must give two messages. The 7 points and the balance of 50 on 100010 let a test tell a member's
// totals from the figures of one booking.
class SmsTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the settings and the members below are written to
        // the database.
        AdminDbTest::SetUp();
        csSms = QStringLiteral("1");
        settings(server.address());
        member("100010", "A01", "张三", "13900000001", 50, 7);
        member("100011", "B01", "李四", "13900000002", 0, 0);
        member("100012", "C01", "王五", "", 10, 0);
    }
    void settings(const QString& gateway, const QString& topUp = {})
    {
        // An empty string means the settings were saved. A failing ASSERT in a helper leaves only
        // the helper, so the test body would still run on with the earlier settings.
        ASSERT_EQ(saveSmsSettings({"药店", "acc", "pw", topUp, {}, gateway}), QString());
    }
    static void member(const QString& sn, const QString& card, const QString& name, const QString& mobile, double balance, double points)
    {
        insertRow("jxc_hyxx", {{"hy_sn", sn}, {"hy_bh", card}, {"hy_name", name}, {"hl_sn", "100001"}, {"hh_sn", "100001"},
                               {"hy_status", 1}, {"hy_jf", points}, {"hy_zhje", balance}, {"hy_zje", 0}, {"hy_mm", ""},
                               {"hy_mobile", mobile}, {"hy_sr", "1990-06-15"}});
    }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {})
    {
        // Table and condition become part of the SQL text, and only the values in p are bound to
        // question marks. Passing both to one arg() call replaces them in a single pass, so a
        // percent sign in the condition, as in 'SM%', is left alone.
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }
    QStringList sentTexts()
    {
        QStringList out;
        // Waiting recipients share this table, so the filter on sms_rq keeps them out. Ordering by
        // id makes the list comparable with a fixed expectation.
        QSqlQuery& q = openSelect("select sms_note from jxc_smshy where coalesce(sms_rq,'')<>'' order by id");
        while (q.next())
            out << q.value(0).toString();
        q.finish();
        return out;
    }

    // Built with the fixture object, so its address is known by the time SetUp saves it.
    // googletest makes a new fixture for each test, which gives each one an empty request list.
    SmsServer server;
};

TEST_F(SmsTest, PlaceholdersFillEveryOccurrenceInAnyCaseAndLeaveUnsetOnesAsTyped)
{
    // topUp, purchase and points stay unset in v, and that differs from zero: an unset value
    // leaves its placeholder in the text, while purchase.points = 0 below prints "0".
    SmsValues v;
    v.name = "张三";
    v.card = "A01";
    v.birthday = "1990-06-15";
    v.balance = 12.5;
    v.totalPoints = 30;
    SmsValues topUp = v;
    topUp.topUp = 100;
    topUp.points = 10;
    SmsValues purchase = v;
    purchase.purchase = 8.8;
    purchase.points = 0;
    struct Case {
        QString text;
        SmsValues values;
        QString filled;
    };
    for (const Case& c : {Case{"{hyname}{HYNAME}{HyBh}", v, "张三张三A01"},
                          Case{"{hysr} {czkje} {zjf}", v, "1990-06-15 12.5 30"},
                          Case{"{czje}{xfje}{bcjf}", v, "{czje}{xfje}{bcjf}"},
                          Case{"充{czje}得{bcjf}", topUp, "充100得10"},
                          Case{"消费{xfje}积分{bcjf}", purchase, "消费8.8积分0"},
                          Case{"it's {hyname}", v, "it's 张三"}})
        EXPECT_EQ(fillSmsTemplate(c.text, c.values), c.filled) << c.text.toStdString();
    EXPECT_EQ(signSms("x", "药店"), "x【药店】");
    // The full-width brackets enclose the signature, as the line above shows, so a text may not
    // hold either of them, even alone. Plain square brackets pass.
    EXPECT_EQ(smsTextRefusal("a【b"), kSmsBracketText);
    EXPECT_EQ(smsTextRefusal("a】"), kSmsBracketText);
    EXPECT_EQ(smsTextRefusal("a[b]"), QString());
}

TEST_F(SmsTest, SettingsAreCheckedAndUpdatedInPlace)
{
    // A user name of one space counts as missing.
    EXPECT_EQ(saveSmsSettings({"s", " ", "pw", {}, {}, {}}), "用户名必须填写！");
    EXPECT_EQ(saveSmsSettings({"s", "u", "", {}, {}, {}}), "密码必须填写！");
    EXPECT_FALSE(saveSmsSettings({"s", "u", "p", {}, {}, "sms.example.cn"}).isEmpty());
    EXPECT_EQ(saveSmsSettings({"s", "u", "p", "充值【x】", {}, {}}), kSmsBracketText);
    // SetUp has already saved once, so a row exists. The same id and a count of 1 after the next
    // save show that the row was updated, not replaced or joined by a second one.
    const QString id = getSqlValue("select id from jxc_smscs");
    // The padding around the signature, user and gateway must be gone when they are read back.
    ASSERT_EQ(saveSmsSettings({" 签名 ", " u2 ", "p2", " 模板 ", {}, " https://sms.example.cn "}), QString());
    EXPECT_EQ(count("jxc_smscs"), 1);
    EXPECT_EQ(getSqlValue("select id from jxc_smscs"), id);
    EXPECT_EQ(smsUser, "u2");
    EXPECT_EQ(smsSign, "签名");
    EXPECT_EQ(currentSmsSettings().gateway, "https://sms.example.cn");
}

TEST_F(SmsTest, TopUpsSendTheFilledTemplateToMembersWithAMobileAndRecordIt)
{
    settings(server.address(), "{hyname}充{czje}余{czkje}分{bcjf}");
    const BatchResult b = batchTopUp({"100010", "100011", "100012"}, 20, 20, {});
    ASSERT_TRUE(b.ok());
    // The figures carry the amount and points of the top-up but no balance, so the sender has to
    // find the balance for {czkje} itself.
    QList<TopUpFigures> figures;
    for (const TopUpResult& r : b.booked)
        figures << TopUpFigures{r.sn, r.mobile, r.amount, r.points};
    const SmsReport r = sendTopUpMessages(figures);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(server.requests.size(), 2);
    // The balances are those after booking: 50 + 20 = 70 and 0 + 20 = 20. {bcjf} prints the points
    // of this top-up, 0, and not the 7 that 100010 already holds.
    EXPECT_EQ(sentTexts(), (QStringList{"张三充20余70分0【药店】", "李四充20余20分0【药店】"}));
    EXPECT_EQ(getSqlValue("select hy_mobile from jxc_smshy where hy_sn='100011'"), "13900000002");
    EXPECT_EQ(count("jxc_smshy", "gl_djh like 'SM%'"), 2);
    // Automatic messages get a number in jxc_smshy but no batch row in jxc_sms; sendBatch is what
    // writes one.
    EXPECT_EQ(count("jxc_sms"), 0);
}

TEST_F(SmsTest, AutomaticMessagesNeedTheSwitchAndTheSettings)
{
    // Written by hand with nothing booked: the test is only about whether a message goes out.
    const QList<TopUpFigures> one{{"100010", "13900000001", 5, 0}};
    csSms = QStringLiteral("0");
    EXPECT_EQ(sendTopUpMessages(one).sent, 0);
    csSms = QStringLiteral("1");
    // An empty gateway can be saved, but then nothing is sent, even with the switch on.
    settings(QString());
    EXPECT_EQ(sendTopUpMessages(one).sent, 0);
    EXPECT_TRUE(server.requests.isEmpty());
    settings(server.address());
    // The same figures go out once switch and gateway are both there, so the zeros above came from
    // those two conditions.
    EXPECT_EQ(sendTopUpMessages(one).sent, 1);
}

TEST_F(SmsTest, AGatewayThatFailsLeavesTheBookingAndRecordsNothingItDidNotTake)
{
    SmsServer silent;
    silent.silent = true;
    // Two kinds of failure: a port where nothing listens, and a server set to stay silent.
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), silent.address()}) {
        settings(address);
        // The transfer is booked before any message is tried, so a gateway failure cannot undo it.
        // Both rounds move 10, which is why 100011 ends with 0 + 10 + 10 = 20.
        const TransferResult t = transferStoredValue("100010", "B01", 10);
        ASSERT_TRUE(t.ok());
        const SmsReport r = sendTransferMessages(t);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.sent, 0);
        EXPECT_TRUE(smsFailureText(r).contains(r.error));
    }
    EXPECT_EQ(count("jxc_smshy"), 0);
    EXPECT_DOUBLE_EQ(getSqlValue("select hy_zhje from jxc_hyxx where hy_sn='100011'").toDouble(), 20);
}

TEST_F(SmsTest, TransferMessagesShareOneNumber)
{
    const TransferResult t = transferStoredValue("100010", "B01", 12.5);
    ASSERT_TRUE(t.ok());
    const SmsReport r = sendTransferMessages(t);
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(sentTexts(), (QStringList{"张三 您好：您的会员卡：A01 转出金额：12.5元到其他会员卡。特此提醒！【药店】",
                                        "李四 您好：您的会员卡：B01 收到从其他会员卡转入的金额：12.5元。特此提醒！【药店】"}));
    // Counts the rows that carry the smallest number; a result of 2 means neither message drew a
    // number of its own.
    EXPECT_EQ(count("jxc_smshy", "gl_djh=(select min(gl_djh) from jxc_smshy)"), 2);
}

TEST_F(SmsTest, AStoppedBatchResumesWithItsUnsentRecipientsUnderOneBatchRow)
{
    const QString batch = getNewDjh("jxc_smshy", "gl_djh", "SM");
    // 100010 is listed twice and kept twice, so the batch has three recipients.
    addRecipients(batch, {"100011", "100010", "100010"});
    ASSERT_EQ(batchRecipients(batch).size(), 3);
    // The untouched preset counts as no text at all. Both refusals here come before anything is
    // sent, so the three recipients are still waiting afterwards.
    EXPECT_EQ(sendBatch(batch, "2026-01-01", kBulkSmsPreset).refusal, "请输入短信内容！");
    EXPECT_EQ(sendBatch(batch, "2026-01-01", "a【b】").refusal, kSmsBracketText);
    // A gateway that takes one message and then drops the connection.
    // 192 characters typed; each birthday placeholder grows by four when filled.
    const QString text = QString("{hyname}的余额{czkje}，{czje}；") + QString("{hysr}").repeated(28);
    SmsServer flaky;
    flaky.answerLimit = 1;
    settings(flaky.address());
    BatchSend first = sendBatch(batch, "2026-01-01", text);
    // A refusal and a gateway failure are reported apart: this batch was accepted for sending, so
    // refusal is empty and the broken connection shows in report.
    EXPECT_EQ(first.refusal, QString());
    EXPECT_FALSE(first.report.ok());
    EXPECT_EQ(first.report.sent, 1);
    // batchRecipients lists only those still waiting, so the one message taken has left the list
    // and the next sendBatch cannot repeat it.
    EXPECT_EQ(batchRecipients(batch).size(), 2);
    settings(server.address());
    const BatchSend second = sendBatch(batch, "2026-01-01", text);
    EXPECT_TRUE(second.report.ok()) << second.report.error.toStdString();
    EXPECT_EQ(second.report.sent, 2);
    // The second run reuses the batch row that the first one wrote.
    EXPECT_EQ(count("jxc_sms", "gl_djh=?", {batch}), 1);
    EXPECT_EQ(count("jxc_smshy", "gl_djh=? and coalesce(sms_rq,'')<>''", {batch}), 3);
    // The filled text with its signature outgrows what was typed and is kept whole.
    const QString first1 = sentTexts().first();
    // The lowest id belongs to 100010 although 100011 was listed first. {czje} stays as typed
    // because a bulk message has no top-up amount. The length is 15 characters up to the
    // semicolon, 28 × 10 for the birthdays and 4 for the signature, 299 in all.
    EXPECT_EQ(first1, "张三的余额50，{czje}；" + QString("1990-06-15").repeated(28) + "【药店】");
    EXPECT_GT(first1.size(), 250);
}

TEST_F(SmsTest, SentMessagesDeleteWithTheirBatchRowAndResendAsACopy)
{
    const QString batch = getNewDjh("jxc_smshy", "gl_djh", "SM");
    addRecipients(batch, {"100010", "100011"});
    ASSERT_TRUE(sendBatch(batch, "2026-01-01", "你好").report.ok());
    // Sending fills in the rows that addRecipients made, so the smallest and largest id are the
    // two messages of this batch.
    const qint64 a = getSqlValue("select min(id) from jxc_smshy").toLongLong();
    const qint64 b = getSqlValue("select max(id) from jxc_smshy").toLongLong();
    EXPECT_EQ(resendSms(a), QString());
    EXPECT_EQ(server.bodies().last(), server.bodies().first());
    EXPECT_EQ(count("jxc_smshy"), 3);
    // The copy is the newest row and has a number of its own, so it does not count as part of the
    // batch in the deletions below.
    EXPECT_NE(getSqlValue("select gl_djh from jxc_smshy where id=(select max(id) from jxc_smshy)"), batch);
    deleteSentSms(a);
    // One message of the batch is left, so its jxc_sms row must stay; it goes with the last one.
    EXPECT_EQ(count("jxc_sms"), 1);
    deleteSentSms(b);
    EXPECT_EQ(count("jxc_sms"), 0);
    const QString date = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString open = getNewDjh("jxc_smshy", "gl_djh", "SM");
    addRecipients(open, {"100010"});
    // The new number is built from the given date, and the waiting recipient moves along with it:
    // the old number lists nobody afterwards.
    const QString renamed = renumberBatch(open, date);
    EXPECT_TRUE(renamed.startsWith("SM" + QDate::currentDate().addDays(-1).toString("yyMMdd")));
    EXPECT_EQ(batchRecipients(renamed).size(), 1);
    EXPECT_EQ(batchRecipients(open).size(), 0);
    // Two rows are left at this point, the resent copy and a recipient never sent to. Both must
    // go.
    deleteAllSms();
    EXPECT_EQ(count("jxc_smshy"), 0);
}

// Two stations under one login, each on a connection of its own, as two back offices of one
// operator run the bulk message window at once.
class SmsStationsTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        other = std::make_unique<TF_DataModule>(nullptr, QStringLiteral("ADOConnStation2"));
        other->openMain(target());
        // On PostgreSQL the test tables live in a schema of their own, so the second connection
        // needs the same search path to see them.
        if (isPostgres())
            other->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchemaName());
        station(1);
    }
    void TearDown() override
    {
        // The current module must not be left pointing at `other` once that is destroyed, so
        // `module` is put back straight after the reset and before the base tear-down. The station
        // mark is reset too.
        setDataModule(other.get());
        other.reset();
        setDataModule(module.get());
        setStationMark(1);
        SmsTest::TearDown();
    }
    // A station is a connection together with a mark, so both change in one step; otherwise one
    // station's mark would be used over the other's connection.
    void station(int which)
    {
        setDataModule(which == 1 ? module.get() : other.get());
        setStationMark(which == 1 ? 11 : 22);
    }
    static QStringList members(const QList<SmsRecipient>& list)
    {
        QStringList sns;
        for (const SmsRecipient& r : list)
            sns << r.sn;
        return sns;
    }
    std::unique_ptr<TF_DataModule> other;
};

// Both windows show one number. The first members a station adds open its batch under a number
// drawn then: after another operator's batch that took the shown number under the lock, and apart
// from the other station's. Each station lists, discards and sends its own members only.
TEST_F(SmsStationsTest, EachStationOfOneLoginKeepsItsOwnBatch)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Showing a number does not reserve it, which is why another operator can still take it below.
    const QString shown = getNewDjh("jxc_smshy", "gl_djh", "SM");
    // Another operator's first member goes in under the shown number while this station waits.
    OtherWorkstation rival(*this, [shown](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("insert into jxc_smshy (gl_djh,hy_sn,hy_mobile,sms_rq,sms_note,a_name) values (?,'100012','','','','李四')");
        q.addBindValue(shown);
        return q.exec();
    }, djhLockKey("SM", today));
    // The rival must hold the number lock before addRecipients starts; without this wait the two
    // could run in either order and the test would prove nothing.
    ASSERT_EQ(rival.waitHeld(), QString());
    addRecipients(shown, {"100010"});
    rival.join();
    const QString first = getSqlValue("select gl_djh from jxc_smshy where hy_sn='100010'");
    EXPECT_NE(first, shown);

    station(2);
    addRecipients(shown, {"100011"});
    const QString second = getSqlValue("select gl_djh from jxc_smshy where hy_sn='100011'");
    EXPECT_NE(second, first);
    EXPECT_NE(second, shown);
    // Asked from station 2, the number of station 1 lists nobody, although its row is there.
    EXPECT_EQ(members(batchRecipients(first)), QStringList());
    EXPECT_EQ(members(batchRecipients(second)), QStringList{"100011"});
    station(1);
    EXPECT_EQ(members(batchRecipients(first)), QStringList{"100010"});
    // More members join the station's batch under its number.
    member("100013", "D01", "赵六", "13900000004", 0, 0);
    addRecipients(first, {"100013"});
    EXPECT_EQ(count("jxc_smshy", "gl_djh=?", {first}), 2);

    station(2);
    discardBatch(second);
    // Discarding another station's number must do nothing; station 1 finds both its members again
    // below.
    discardBatch(first);
    EXPECT_EQ(count("jxc_smshy", "hy_sn='100011'"), 0);
    station(1);
    EXPECT_EQ(members(batchRecipients(first)), (QStringList{"100010", "100013"}));
    const BatchSend sent = sendBatch(first, today, "你好");
    EXPECT_TRUE(sent.report.ok()) << sent.report.error.toStdString();
    // Only the two members of this station are sent to. The rival's 100012 waits under the shown
    // number and 100011 was discarded.
    EXPECT_EQ(sent.recipients, 2);
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.bodies().at(0).contains("mobile=13900000001&"));
    EXPECT_TRUE(server.bodies().at(1).contains("mobile=13900000004&"));
}

}  // namespace
