#include <QDate>
#include <QSqlQuery>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/posting.h"
#include "members/hygl_zzrules.h"
#include "members/memberrules.h"
#include "core/ui/password.h"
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
    const int journal = count("jxc_xjyh");
    const TransferResult t = transferStoredValue("100010", " B01 ", 120);
    ASSERT_TRUE(t.ok()) << t.message.toStdString();
    EXPECT_DOUBLE_EQ(balance("100010"), 0);
    EXPECT_DOUBLE_EQ(balance("100011"), 125);
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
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
    OtherWorkstation till(*this, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec("update jxc_hyxx set hy_zhje=hy_zhje-30 where hy_sn='100010'");
    }, kPostingLockKey);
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
    EXPECT_TRUE(transferPasswordMatches("100010", "  "));
    execSql("update jxc_hyxx set hy_mm=? where hy_sn='100010'", {hashPassword("abc")});
    EXPECT_TRUE(transferPasswordMatches("100010", " abc "));
    EXPECT_FALSE(transferPasswordMatches("100010", ""));
    EXPECT_FALSE(transferPasswordMatches("100010", "abd"));
}

}  // namespace
