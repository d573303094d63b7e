/*
 * Checks moving stored value from one member card to another, first through transferStoredValue
 * and then through the TF_Hygl_Zz2 window that calls for it. A booked transfer changes two
 * balances in jxc_hyxx and writes a record per card in jxc_hyxf, so a refused one is recognised by
 * unchanged balances and an empty jxc_hyxf. The window checks against the balance it read on
 * opening, while the booking checks the stored one, and several tests change the balance between
 * the two. Questions and messages are captured by `prompt`, which also supplies the answers.
 */
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "members/hygl_zz.h"
#include "members/hygl_zzrules.h"
#include "members/memberrules.h"
#include "core/ui/password.h"
#include "tests/support/promptenter.h"
#include "tests/support/testdb.h"

namespace {

class TransferTest : public AdminDbTest {
protected:
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }
    QString member(const QString& sn, const QString& card, double balance)
    {
        // The empty hy_mm means the card has no password.
        insertRow("jxc_hyxx", {{"hy_sn", sn}, {"hy_bh", card}, {"hy_name", "会员" + card}, {"hl_sn", "100001"}, {"hh_sn", "100001"},
                               {"hy_status", 1}, {"hy_jf", 0}, {"hy_zhje", balance}, {"hy_zje", 0}, {"hy_mm", ""}, {"hy_mobile", ""}});
        return sn;
    }
    double balance(const QString& sn) { return num("select hy_zhje from jxc_hyxx where hy_sn=?", {sn}); }
};

TEST_F(TransferTest, TheWholeBalanceMovesAndBothCardsGetTheirRecord)
{
    member("100010", "A01", 120);
    member("100011", "B01", 5);
    // Taken before the transfer, so the comparison at the end does not depend on rows already in
    // the journal.
    const int journal = count("jxc_xjyh");
    // The padded card number must still find B01. Moving exactly the whole balance is allowed: 120
    // - 120 = 0 and 5 + 120 = 125.
    const TransferResult t = transferStoredValue("100010", " B01 ", 120);
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_DOUBLE_EQ(balance("100010"), 0);
    EXPECT_DOUBLE_EQ(balance("100011"), 125);
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    // The two records use different columns: the giving card has the amount as a negative xf_je,
    // the receiving card as a positive xf_xj.
    EXPECT_DOUBLE_EQ(num("select xf_je from jxc_hyxf where hy_sn='100010' and xf_zt='会员转帐'"), -120);
    EXPECT_DOUBLE_EQ(num("select xf_xj from jxc_hyxf where hy_sn='100011' and xf_zt='会员转帐'"), 120);
    EXPECT_EQ(getSqlValue("select xf_note from jxc_hyxf where hy_sn='100010'"), day + ":向会员B01转出120元");
    EXPECT_EQ(getSqlValue("select xf_note from jxc_hyxf where hy_sn='100011'"), day + ":由会员A01转入120元");
    EXPECT_EQ(count("jxc_xjyh"), journal);  // nothing paid, nothing in the cash journal
}

TEST_F(TransferTest, RefusalsWriteNothing)
{
    member("100010", "A01", 100);
    member("100011", "B01", 0);
    struct Case {
        const char* card;
        double amount;
        QString message;
    };
    // The card itself is checked as well as the amount: none given, the giver's own, and one that
    // does not exist. A negative amount gets the same message as zero, and 100.01 is the smallest
    // step above the balance of 100.
    for (const Case& c : {Case{"", 10, kTransferNoTargetText}, Case{"A01", 10, kTransferSameText}, Case{"NONE", 10, kTransferUnknownText},
                          Case{"B01", 0, kTransferZeroText}, Case{"B01", -5, kTransferZeroText}, Case{"B01", 100.01, kTransferOverText}}) {
        EXPECT_EQ(transferStoredValue("100010", c.card, c.amount).message, c.message) << c.card << " " << c.amount;
    }
    EXPECT_DOUBLE_EQ(balance("100010"), 100);
    EXPECT_DOUBLE_EQ(balance("100011"), 0);
    EXPECT_EQ(count("jxc_hyxf"), 0);
}

TEST_F(TransferTest, ATillSaleSpentFromTheCardMeanwhileLeavesTooLittleToMove)
{
    member("100010", "A01", 100);
    member("100011", "B01", 0);
    // The till takes 30 off the card while holding the posting lock, so the transfer below has to
    // wait and then finds 70, too little for the 100 asked.
    OtherWorkstation till(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_hyxx set hy_zhje=hy_zhje-30 where hy_sn='100010'");
    }, kPostingLockKey);
    // Without waiting for the lock to be held, the transfer could book first and succeed.
    ASSERT_EQ(till.waitHeld(), QString());
    const TransferResult t = transferStoredValue("100010", "B01", 100);  // the whole balance as the window read it
    till.join();
    EXPECT_EQ(t.message, kTransferOverText);
    EXPECT_DOUBLE_EQ(balance("100010"), 70);
    EXPECT_DOUBLE_EQ(balance("100011"), 0);
    EXPECT_EQ(count("jxc_hyxf"), 0);
}

TEST_F(TransferTest, PasswordPromptComparesWithTheCardsPassword)
{
    member("100010", "A01", 10);
    // A card without a password accepts a blank entry, spaces included.
    EXPECT_TRUE(transferPasswordMatches("100010", "  "));
    // The column holds the hash, so the plain "abc" typed below has to be hashed before it can
    // match.
    execSql("update jxc_hyxx set hy_mm=? where hy_sn='100010'", {hashPassword("abc")});
    EXPECT_TRUE(transferPasswordMatches("100010", " abc "));
    // Once a password is set, a blank entry no longer passes.
    EXPECT_FALSE(transferPasswordMatches("100010", ""));
    EXPECT_FALSE(transferPasswordMatches("100010", "abd"));
}

// By keyboard: Enter in the card box looks the card up and shows its member, moving nothing; F5
// asks first (否 by default) naming the amount and both cards, and only a yes moves the money.
TEST_F(TransferTest, EnterLooksTheCardUpAndOnlyF5WithAYesMovesTheMoney)
{
    member("100010", "A01", 120);
    member("100011", "B01", 5);
    member("100012", "B02", 0);
    TF_Hygl_Zz2 d;
    ASSERT_TRUE(d.startOn("100010"));
    d.show();
    d.activateWindow();
    // Focus and key presses reach the boxes reliably only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // Part of the balance is to be moved, so this choice comes before the amount is typed.
    d.rbPart->click();
    d.tAmount->setText("100");
    d.tCard->setFocus();
    QTest::keyClicks(d.tCard, "B01");
    QTest::keyClick(d.tCard, Qt::Key_Return);
    EXPECT_EQ(d.lblCard2->text(), "B01");
    EXPECT_EQ(d.lblName2->text(), "会员B01");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(prompt->entries.isEmpty()) << prompt->texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(balance("100010"), 120);

    const QString question = "确定从卡号A01转出100.00元到卡号B01吗？";
    // Has to exist before F5 is pressed, since it observes the question while that is open.
    const PressEnter enter;
    QTest::keyClick(&d, Qt::Key_F5);
    ASSERT_EQ(prompt->texts(), QStringList{question});
    EXPECT_EQ(prompt->last()->title, "信息提醒");
    EXPECT_EQ(enter.noFirst(), QStringList{question}) << "Enter answers 否";
    EXPECT_TRUE(d.isVisible());
    EXPECT_DOUBLE_EQ(balance("100010"), 120);
    EXPECT_EQ(count("jxc_hyxf"), 0);

    // Typing in the card again drops the member shown until the card is looked up again.
    QTest::keyClick(d.tCard, Qt::Key_Backspace);
    // The box reads "B01" again, yet the name stays empty: an edit drops the member found, and
    // equal text alone does not bring it back. F5 therefore reports that no target is given.
    QTest::keyClicks(d.tCard, "1");
    EXPECT_EQ(d.lblName2->text(), QString());
    prompt->clear();
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(prompt->texts(), QStringList{kTransferNoTargetText});
    d.tCard->setFocus();
    QTest::keyClick(d.tCard, Qt::Key_Return);
    EXPECT_EQ(d.lblName2->text(), "会员B01");

    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(prompt->texts(), (QStringList{question, "转账成功"}));
    EXPECT_FALSE(d.isVisible());
    // 120 - 100 = 20 and 5 + 100 = 105. B02 was never looked up and keeps its 0.
    EXPECT_DOUBLE_EQ(balance("100010"), 20);
    EXPECT_DOUBLE_EQ(balance("100011"), 105);
    EXPECT_DOUBLE_EQ(balance("100012"), 0);
}

// More than the balance the window shows is refused before any question; a till sale between the
// window's reading and the booking is still refused by the booking.
TEST_F(TransferTest, TheWindowRefusesMoreThanTheBalanceItShowsBeforeAsking)
{
    member("100010", "A01", 120);
    member("100011", "B01", 5);
    TF_Hygl_Zz2 d;
    ASSERT_TRUE(d.startOn("100010"));
    d.tCard->setText("B01");
    // Looks up the card directly, without the key press the test above uses.
    d.takeTarget();
    ASSERT_EQ(d.lblName2->text(), "会员B01");
    d.rbPart->click();
    d.tAmount->setText("120.01");
    // A yes is ready in case a question comes up, so the single text expected below proves that
    // the refusal came first.
    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_EQ(d.btnOkClick().message, kTransferOverText);
    EXPECT_EQ(prompt->texts(), QStringList{kTransferOverText});
    EXPECT_EQ(prompt->last()->kind, Prompt::Kind::Information);

    // The window still shows 120, so 100 passes its own check and the question is asked. The
    // booking then reads 70 and refuses.
    execSql("update jxc_hyxx set hy_zhje=70 where hy_sn='100010'");  // paid at the till meanwhile
    d.tAmount->setText("100");
    prompt->clear();
    EXPECT_EQ(d.btnOkClick().message, kTransferOverText);
    EXPECT_EQ(prompt->texts(), (QStringList{"确定从卡号A01转出100.00元到卡号B01吗？", kTransferOverText}));
    EXPECT_DOUBLE_EQ(balance("100010"), 70);
    EXPECT_DOUBLE_EQ(balance("100011"), 5);
    EXPECT_EQ(count("jxc_hyxf"), 0);
}

}  // namespace
