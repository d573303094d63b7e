/*
 * Checks the money documents against a test database: registrations of payables, receivables,
 * payments and receipts, cash and bank entries, transfers, settling a trade document, and the
 * closing of a year. A document is saved, approved, reversed and deleted, and the tests read the
 * ledger, the journal and the partner's kept balance between these steps. Whether saving also
 * approves hangs on the global csShdj, which the fixture sets to "0" and some tests switch to "1".
 * The later fixtures build on the first one and add a document to settle or a settled year.
 */
#include <limits>
#include <QDate>
#include <QSqlQuery>
#include <tuple>

#include "core/comm.h"
#include "core/db/dcomm.h"
#include "core/ledger/ledgers.h"
#include "core/ledger/posting.h"
#include "core/ledger/settledyear.h"
#include "core/sysvars.h"
#include "admin/nzjsrules.h"
#include "finance/financerules.h"
#include "finance/yfkglrules.h"
#include "platform/progress.h"
#include "tests/support/tablerows.h"
#include "tests/support/testdb.h"

namespace {

// Gives the tests one supplier and one customer, both numbered 100001, and short readers for the
// stored balances. The readers go to the tables directly, so they show what was written and not
// what a rule function reports.
class FinanceTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        // csShdj is a global that outlives a test, so it is set again here; a "1" left by an
        // earlier test would approve documents on saving.
        csShdj = QStringLiteral("0");
        // The opening rows are dated today; date them early so back-dated rows fall after them.
        execSql(QStringLiteral("update jxc_xjyh set xj_rq='2020-01-01' where xj_dlx='期初金额'"));
    }

    // Saves a new registration for partner 100001 and returns the number it was given. The empty
    // second field asks for a new number. The check is an EXPECT because a function returning a
    // value cannot use ASSERT, so after a failure the test goes on with whatever number came back.
    QString reg(RegKind kind, const QString& date, double amount, const QString& account = QStringLiteral("现金"))
    {
        const FinanceOutcome o = saveRegistration({kind, {}, QStringLiteral("100001"), date, amount, QStringLiteral("1001"), account, QStringLiteral("货款")});
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        return o.djh;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return getSqlValue(sql, p).toDouble(); }
    int count(const QString& table, const QString& where, const QVariantList& p = {})
    {
        return getSqlValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where), p).toInt();
    }
    // The running balance as stored on this document's own ledger row, not the partner's latest
    // balance.
    double ledger(const QString& djh) { return num(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh=?"), {djh}); }
    // The account is needed as well as the number, because a transfer books two journal rows under
    // one number.
    double journal(const QString& djh, const QString& account)
    {
        return num(QStringLiteral("select xj_ljje from jxc_xjyh where gl_djh=? and xj_kmmc=?"), {djh, account});
    }
    double supplierBalance() { return num(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")); }
};

// Every account is recomputed in one transaction: the progress counts the accounts, and a stop
// after the first has been rewritten still leaves the journal as it was.
TEST_F(FinanceTest, AccountRecalculationTellsItsProgressAndAStopKeepsTheJournal)
{
    const QStringList accounts{QStringLiteral("现金"), QStringLiteral("工行帐号")};
    for (const QString& a : accounts)
        for (const QString& date : {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-05")}) {
            const FinanceOutcome o = saveXjyhDoc({{}, true, a, 40, QStringLiteral("默认员工"), {}, date});
            ASSERT_TRUE(o.ok) << o.message.toStdString();
            ASSERT_TRUE(approveXjyh(o.djh).ok);
        }
    // Puts the stored balances 1000 too high, so that a recalculation has something to change.
    // Without this a stopped run would leave the journal equal to the snapshot even if its work
    // had been kept.
    execSql(QStringLiteral("update jxc_xjyh set xj_ljje=xj_ljje+1000 where xj_rq>='2025-01-01'"));
    const int total = getSqlValue(QStringLiteral("select count(*) from jxc_yhzh")).toInt();
    ASSERT_GE(total, 2);
    const TableRows before = tableRows({"select xj_kmmc, xj_rq, xj_je, xj_ljje from jxc_xjyh order by xj_kmmc, xj_rq, id"});

    // 0 stops at the first report, 1 after one account is done, and total at the last report, when
    // the accounts have been rewritten. The journal must come back unchanged in the last case too.
    for (int stopAt : {0, 1, total}) {
        SCOPED_TRACE(stopAt);
        try {
            // The callback returns true to go on and false to stop; a stop surfaces as a DbError
            // carrying kWorkStoppedText.
            recalcAccounts({}, QStringLiteral("2025-01-01"), [&](int done, int) { return done < stopAt; });
            ADD_FAILURE() << "not stopped";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kWorkStoppedText);
        }
        EXPECT_EQ(tableRows({"select xj_kmmc, xj_rq, xj_je, xj_ljje from jxc_xjyh order by xj_kmmc, xj_rq, id"}), before);
    }

    QList<std::pair<int, int>> told;
    recalcAccounts({}, QStringLiteral("2025-01-01"), [&](int done, int all) {
        told << std::pair{done, all};
        return true;
    });
    // One report before the first account and one after each, so with 4 accounts the calls run
    // from (0, 4) to (4, 4), five in number.
    ASSERT_EQ(told.size(), total + 1);
    for (int i = 0; i <= total; ++i)
        EXPECT_EQ(told[i], std::pair(i, total));
    // The false 1000 is gone: the balance again equals the sum of the account's approved amounts.
    for (const QString& a : accounts)
        EXPECT_DOUBLE_EQ(getXjyhJe(a), num(QStringLiteral("select sum(xj_je) from jxc_xjyh where xj_kmmc=? and xj_chk='1'"), {a}));
}

TEST_F(FinanceTest, BackDatedPayableApprovedAndReversedRecomputesLaterBalances)
{
    const QString a = reg(RegKind::YF, "2025-03-01", 100), b = reg(RegKind::YF, "2025-03-10", 50);
    EXPECT_TRUE(a.startsWith("YF250301") && b.startsWith("YF250310"));
    ASSERT_TRUE(approveRegistration(a).ok);
    ASSERT_TRUE(approveRegistration(b).ok);
    const QString early = reg(RegKind::YF, "2025-03-01", -30);  // negative lowers, same day: after a
    ASSERT_TRUE(approveRegistration(early).ok);
    // In order of date, and of entry within a day, the amounts are 100, -30 and 50, which gives
    // 100, 70 and 120. The row of 2025-03-10 was booked before the -30 and had to be rewritten.
    EXPECT_DOUBLE_EQ(ledger(a), 100);
    EXPECT_DOUBLE_EQ(ledger(early), 70);
    EXPECT_DOUBLE_EQ(ledger(b), 120);
    EXPECT_DOUBLE_EQ(supplierBalance(), 120);
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("审核应付款，供货商：普通供货商，金额：-30")}), 1);

    // Modify and delete are refused once approved; approving twice books once.
    EXPECT_EQ(deleteRegistration(early).message, QStringLiteral("该单据已审核，不能删除！"));
    // An existing number makes this a modification; the partner is left empty. The same object is
    // used again below, once the approval has been taken back.
    Registration modi{RegKind::YF, early, {}, "2025-03-01", 5, "1001", {}, {}};
    EXPECT_EQ(saveRegistration(modi).message, QStringLiteral("该单据已审核，不能修改！"));
    // Approving an approved document reports success, so the row count is what proves that nothing
    // was booked again.
    ASSERT_TRUE(approveRegistration(early).ok);
    EXPECT_EQ(count("jxc_ysyfk", "gl_djh=?", {early}), 1);

    ASSERT_TRUE(reverseRegistration(early).ok);
    EXPECT_EQ(count("jxc_ysyfk", "gl_djh=?", {early}), 0);
    EXPECT_DOUBLE_EQ(ledger(b), 150);
    EXPECT_DOUBLE_EQ(supplierBalance(), 150);
    // The three columns joined give "0" when the flag is back at 0 and both the approver and the
    // approval date are empty texts. A NULL in one of them would make the whole result NULL.
    EXPECT_EQ(getSqlValue("select k_check || k_checker || k_chkrq from jxc_ysyfk_dj where gl_djh=?", {early}), QStringLiteral("0"));
    // Unapproved again: modify keeps the number although the date moved, delete frees it.
    modi.date = "2025-04-01";
    ASSERT_TRUE(saveRegistration(modi).ok);
    EXPECT_EQ(getSqlValue("select k_rq from jxc_ysyfk_dj where gl_djh=?", {early}), QStringLiteral("2025-04-01"));
    ASSERT_TRUE(deleteRegistration(early).ok);
    // The deleted registration's number carries the date 2025-03-01 and was the last of that day,
    // so the next one saved for that day receives it again.
    EXPECT_EQ(reg(RegKind::YF, "2025-03-01", 1), early);
}

TEST_F(FinanceTest, RefusalsWriteNothing)
{
    const int before = count("jxc_ysyfk_dj", "1=1");
    // The zero amounts show that the message names the kind of document. 1e9 is the first value
    // past the limit, as amounts have to be below it, and the 201 characters are one more than a
    // remark may have.
    const std::tuple<RegKind, double, QString, QString, QString> cases[] = {
        {RegKind::YF, 0, "1001", "", "应付款不能为0！"},
        {RegKind::SK, 0, "1001", "", "收款不能为0！"},
        {RegKind::FK, 10, "", "", "经办人不能为空！"},
        {RegKind::YS, 10, "1001", QString(201, QChar(0x5907)), "备注不能超过200个字！"},
        // What no money column keeps exactly: refused before anything is written.
        {RegKind::YF, 1e9, "1001", "", "数字“1000000000”超出允许的范围（须小于1000000000），不能保存！"},
        {RegKind::SK, std::numeric_limits<double>::infinity(), "1001", "", "数字“inf”无效，不能保存！"},
        {RegKind::FK, std::numeric_limits<double>::quiet_NaN(), "1001", "", "数字“nan”无效，不能保存！"},
    };
    for (const auto& [kind, amount, uSn, note, message] : cases)
        EXPECT_EQ(saveRegistration({kind, {}, "100001", "2025-03-01", amount, uSn, "现金", note}).message, message);
    EXPECT_EQ(count("jxc_ysyfk_dj", "1=1"), before);
    // A remark of exactly the column's width fits on both engines.
    EXPECT_TRUE(saveRegistration({RegKind::YS, {}, "100001", "2025-03-01", 1, "1001", {}, QString(200, QChar(0x5907))}).ok);
}

TEST_F(FinanceTest, ApproveOnSaveGoesByNumberWhateverTheDate)
{
    csShdj = QStringLiteral("1");
    // Dated years before any period a list would show: still approved at once.
    const QString yf = reg(RegKind::YF, "2019-06-01", 80);
    // A payment lowers the payable, 80 - 30 = 50, and takes the same 30 out of the cash account.
    // Both happen on saving, without a call to approveRegistration.
    const QString fk = reg(RegKind::FK, "2019-06-02", 30);
    EXPECT_EQ(getSqlValue("select k_check from jxc_ysyfk_dj where gl_djh=?", {yf}), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(ledger(yf), 80);
    EXPECT_DOUBLE_EQ(ledger(fk), 50);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {fk}), -30);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), -30);
}

TEST_F(FinanceTest, PaymentReversedAfterItsAccountWasRenamedRecomputesTheNewName)
{
    const qint64 bank = getSqlValue("select id from jxc_yhzh where yh_name='工行帐号'").toLongLong();
    // The bank starts at 500; the payment of 100 leaves 400, and the 50 paid in four days later
    // makes the 450 checked below.
    ASSERT_TRUE(setOpeningAmount(bank, 500).ok);
    const QString fk = reg(RegKind::FK, "2025-03-01", 100, "工行帐号");
    ASSERT_TRUE(approveRegistration(fk).ok);
    const FinanceOutcome in = saveXjyhDoc({{}, true, "工行帐号", 50, "默认员工", {}, "2025-03-05"});
    ASSERT_TRUE(approveXjyh(in.djh).ok);
    EXPECT_DOUBLE_EQ(journal(in.djh, "工行帐号"), 450);
    EXPECT_DOUBLE_EQ(supplierBalance(), -100);

    // The false says that the opening amount is not to be changed, so the 0 before it is ignored
    // and the balance stays 450.
    ASSERT_TRUE(saveAccount({bank, "工行合计", "工行新户", {}, 0, false, {}}).ok);
    EXPECT_EQ(count("jxc_xjyh", "xj_kmmc='工行帐号'"), 0);
    EXPECT_DOUBLE_EQ(getXjyhJe("工行新户"), 450);
    // Renaming moves the journal rows to the new name but leaves the registration with the old
    // one. A reversal that took the account from the registration would recompute a name with no
    // journal rows.
    EXPECT_EQ(getSqlValue("select k_fkfs from jxc_ysyfk_dj where gl_djh=?", {fk}), QStringLiteral("工行帐号"));

    ASSERT_TRUE(reverseRegistration(fk).ok);
    EXPECT_EQ(count("jxc_xjyh", "gl_djh=?", {fk}), 0);
    // Without the payment the later entry stands at 500 + 50 = 550. Had the old name been
    // recomputed, it would still read 450.
    EXPECT_DOUBLE_EQ(journal(in.djh, "工行新户"), 550);
    EXPECT_DOUBLE_EQ(getXjyhJe("工行新户"), 550);
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
    EXPECT_EQ(count("jxc_log", "log_note=?", {QStringLiteral("取消审核付款，供货商：普通供货商，金额：100")}), 1);
}

TEST_F(FinanceTest, MoneyInAndOutKeepTheSignAsTyped)
{
    const FinanceOutcome out = saveXjyhDoc({{}, false, "现金", 100, "默认员工", " 房租 ", "2025-03-01"});
    // Money in with a negative amount is accepted and stored as -50: the direction sets the sign
    // for money out, and a minus typed by the user is kept.
    const FinanceOutcome in = saveXjyhDoc({{}, true, "现金", -50, "默认员工", {}, "2025-03-01"});
    EXPECT_TRUE(out.djh.startsWith("XC250301") && in.djh.startsWith("XJ250301"));
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {out.djh}), -100);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {in.djh}), -50);
    // The joined columns show an unapproved entry, its type, and the remark with its outer blanks
    // removed.
    EXPECT_EQ(getSqlValue("select xj_chk || xj_dlx || xj_note from jxc_xjyh where gl_djh=?", {out.djh}), QStringLiteral("0现金银行付款房租"));
    EXPECT_EQ(saveXjyhDoc({{}, true, "现金", 0, "默认员工", {}, "2025-03-01"}).message, QStringLiteral("金额必须填写！"));
    EXPECT_EQ(saveXjyhDoc({{}, true, "现金", 5, {}, {}, "2025-03-01"}).message, QStringLiteral("请选择经办人！"));
    // Money out is stored with its sign turned, yet the message has to show the number as typed,
    // "-inf" and not "inf".
    EXPECT_EQ(saveXjyhDoc({{}, false, "现金", -std::numeric_limits<double>::infinity(), "默认员工", {}, "2025-03-01"}).message,
              QStringLiteral("数字“-inf”无效，不能保存！"));
    // Posted and opening rows cannot be reversed here.
    EXPECT_EQ(reverseXjyh("XS250301000001").message, QStringLiteral("只能取消审核出款、入款和转账信息！"));
    // Opening rows carry an empty document number, so an empty number has to be refused before it
    // is used to look up rows; otherwise it would match them.
    EXPECT_EQ(reverseXjyh("").message, QStringLiteral("只能取消审核出款、入款和转账信息！"));
}

TEST_F(FinanceTest, TransferUpToTheApprovedBalanceOnly)
{
    ASSERT_TRUE(setOpeningAmount(getSqlValue("select id from jxc_yhzh where yh_name='现金'").toLongLong(), 100).ok);
    // Unapproved money in does not count in the balance a transfer may take.
    ASSERT_TRUE(saveXjyhDoc({{}, true, "现金", 500, "默认员工", {}, "2025-03-01"}).ok);
    // 100.01 is one fen more than the approved 100. If the waiting 500 counted, that transfer
    // would pass. NaN needs a check of its own, since comparisons such as "not above 0" or "more
    // than the balance" are false for it.
    const std::tuple<QString, QString, double, QString, QString> refusals[] = {
        {"现金", "现金", 10, "默认员工", "出款、入款不能为同一个账户！"},
        {"现金", "工行帐号", 0, "默认员工", "金额必须大于0！"},
        {"现金", "工行帐号", -5, "默认员工", "金额必须大于0！"},
        {"现金", "工行帐号", 10, "", "请选择经办人！"},
        {"现金", "工行帐号", 100.01, "默认员工", "转出的金额不能大于出款账户中的金额！"},
        {"现金", "工行帐号", std::numeric_limits<double>::quiet_NaN(), "默认员工", "数字“nan”无效，不能保存！"},
    };
    for (const auto& [from, to, amount, u, message] : refusals)
        EXPECT_EQ(saveTransfer({from, to, amount, u, {}, "2025-03-02"}).message, message);
    EXPECT_EQ(count("jxc_xjyh", "xj_dlx='现金银行转账'"), 0);

    // Exactly the whole balance may go, so the limit is inclusive.
    const FinanceOutcome t = saveTransfer({"现金", "工行帐号", 100, "默认员工", "存入", "2025-03-02"});
    ASSERT_TRUE(t.ok) << t.message.toStdString();
    // One number holds two rows, -100 for the paying account and +100 for the receiving one, and
    // they cancel out.
    EXPECT_DOUBLE_EQ(num("select sum(xj_je) from jxc_xjyh where gl_djh=?", {t.djh}), 0);
    ASSERT_TRUE(approveXjyh(t.djh).ok);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), 0);
    EXPECT_DOUBLE_EQ(getXjyhJe("工行帐号"), 100);
    // An approved transfer cannot be deleted. It has to be reversed first, which takes both
    // balances back, and the deletion then removes both rows.
    EXPECT_FALSE(deleteXjyh(t.djh).ok);
    ASSERT_TRUE(reverseXjyh(t.djh).ok);
    EXPECT_DOUBLE_EQ(getXjyhJe("现金"), 100);
    EXPECT_DOUBLE_EQ(getXjyhJe("工行帐号"), 0);
    ASSERT_TRUE(deleteXjyh(t.djh).ok);
    EXPECT_EQ(count("jxc_xjyh", "gl_djh=?", {t.djh}), 0);
}

TEST_F(FinanceTest, VoucherBoxes)
{
    // Twelve boxes, ten for the whole yuan and two for jiao and fen. An amount fills them from the
    // right, and the currency sign takes the next free box to the left of the digits: 12345.67
    // uses seven boxes, the sign an eighth, and four stay empty. Below one yuan neither a leading
    // 0 nor the sign is printed, though 0.07 keeps the 0 in jiao.
    const QStringList order = {"shiyi", "yi", "qianwan", "baiwan", "shiwan", "wan", "qian", "bai", "shi", "yuan", "jiao", "fen"};
    // From the highest box down to fen, "." for an empty box.
    const std::pair<double, QString> cases[] = {
        {12345.67, "....￥1234567"},
        {0.5, "..........50"},
        {0.07, "..........07"},
        {1, "........￥100"},
        {-8.1, ".......￥-810"},  // the sign takes a box, as "#.00" prints it
        {1234567890.12, "1234567890" "12" },  // ten digits: no room for the sign
        {98765432101.5, "8765432101" "50"},    // beyond the tenth digit nothing is printed
        {123456789, "￥12345678900"},
    };
    for (const auto& [amount, expected] : cases) {
        const auto boxes = voucherBoxes(amount);
        QString shown;
        // An empty box is shown as "." so that the string keeps its twelve places and a digit in
        // the wrong box is noticed.
        for (const QString& n : order)
            shown += boxes.value(n).isEmpty() ? QStringLiteral(".") : boxes.value(n);
        EXPECT_EQ(shown, expected) << amount;
    }
}

TEST_F(FinanceTest, Accounts)
{
    // Name and type must each be unique: the first case repeats a name under a new type, the
    // second a type under a new name. A type of one blank counts as not filled in.
    const std::tuple<QString, QString, QString> refusals[] = {
        {"其他", "工行帐号", "账户名称或账户类型不能重复！"},
        {"现金", "新现金", "账户名称或账户类型不能重复！"},  // the built-in type ends with a blank
        {" ", "甲", "账户类型必须填写！"},
        {"甲", "", "账户名称必须填写！"},
    };
    for (const auto& [type, name, message] : refusals)
        EXPECT_EQ(saveAccount({0, type, name, {}, 0, true, "2024-01-01"}).message, message);

    // The true says that the 500 is to be taken as the opening amount, booked at the date given;
    // the balance is there at once, without an approval.
    ASSERT_TRUE(saveAccount({0, "农行", "农行帐号", "新开", 500, true, "2024-01-01"}).ok);
    EXPECT_DOUBLE_EQ(getXjyhJe("农行帐号"), 500);
    EXPECT_EQ(getSqlValue("select yh_sn from jxc_yhzh where yh_name='农行帐号'"), QStringLiteral("100004"));

    const qint64 cash = getSqlValue("select id from jxc_yhzh where yh_name='现金'").toLongLong();
    EXPECT_EQ(saveAccount({cash, "现金", "现金2", {}, 0, true, {}}).message, QStringLiteral("“现金”不能修改！"));
    EXPECT_EQ(deleteAccount(cash).message, QStringLiteral("“现金”不能删除！"));

    // A cash opening amount raised after business lifts every later balance.
    const FinanceOutcome out = saveXjyhDoc({{}, false, "现金", 30, "默认员工", {}, "2025-03-01"});
    ASSERT_TRUE(approveXjyh(out.djh).ok);
    ASSERT_TRUE(setOpeningAmount(cash, 1000).ok);
    // The opening row lies before the payment, so raising it to 1000 makes the payment's balance
    // 1000 - 30 = 970.
    EXPECT_DOUBLE_EQ(journal(out.djh, "现金"), 970);

    const qint64 farm = getSqlValue("select id from jxc_yhzh where yh_name='农行帐号'").toLongLong();
    // The opening amount of 500 does not count as business, so the account may still be deleted,
    // and its opening row goes with it.
    EXPECT_FALSE(accountHasBusiness("农行帐号"));
    ASSERT_TRUE(deleteAccount(farm).ok);
    EXPECT_EQ(count("jxc_xjyh", "xj_kmmc='农行帐号'"), 0);
    EXPECT_TRUE(accountHasBusiness("现金"));
}

class SettleTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // Payable 1000 with 200 paid on the spot leaves 800 open. j_hkje holds what has been paid
        // since, which is the column settlements raise.
        insertRow("jxc_jhd", {{"j_sn", "CJ25030100001"}, {"j_jhrq", "2025-03-01"}, {"ghs_sn", "100001"}, {"u_sn", "1001"}, {"j_kmmc", "现金"},
                              {"j_yfje", 1000}, {"j_sfje", 200}, {"j_hkje", 0}, {"j_note", "旧备注"}});
    }
    QString docNote() { return getSqlValue("select j_note from jxc_jhd where j_sn='CJ25030100001'"); }
    double paidSince() { return num("select j_hkje from jxc_jhd where j_sn='CJ25030100001'"); }
};

TEST_F(SettleTest, PaymentRaisesPaidSinceAndReplacesTheRemark)
{
    const auto doc = readSettleDoc("CJ25030100001");
    ASSERT_TRUE(doc);
    EXPECT_DOUBLE_EQ(doc->open(), 800);
    EXPECT_EQ(doc->partnerName + doc->uName + doc->account, QStringLiteral("普通供货商默认员工现金"));

    const FinanceOutcome o = saveSettlement({"CJ25030100001", 300, "1001", "现金", "首付", "2025-03-05", false});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // The document counts the payment as soon as it is saved, although the ledger waits for the
    // approval. That is why deleting or reversing the registration has to take the amount off
    // again.
    EXPECT_DOUBLE_EQ(paidSince(), 300);
    EXPECT_EQ(docNote(), QStringLiteral(" 付款:") + o.djh + QStringLiteral("金额:300，付款日期：2025-03-05 首付"));
    // gl_djh2 ties the registration to the document it pays; the closing "0" is the approval flag.
    EXPECT_EQ(getSqlValue("select k_note || k_djtxt || gl_djh2 || k_check from jxc_ysyfk_dj where gl_djh=?", {o.djh}),
              QStringLiteral("单据【CJ25030100001】付款 首付单据付款CJ25030100001") + QStringLiteral("0"));
    // Waiting for approval: no ledger yet. Approving it books the payment.
    EXPECT_EQ(count("jxc_ysyfk", "1=1"), 0);
    ASSERT_TRUE(approveRegistration(o.djh).ok);
    EXPECT_DOUBLE_EQ(supplierBalance(), -300);
    // Reversed, it is no longer paid on the document.
    ASSERT_TRUE(reverseRegistration(o.djh).ok);
    EXPECT_DOUBLE_EQ(paidSince(), 0);
}

// A payment made on one document and withdrawn again, deleted while pending or reversed once
// approved, leaves the document's paid since as it was before, on either side; approved again it
// counts once more, a reversed one deleted afterwards is not taken off twice, and a pending one
// changed in amount counts its new amount.
TEST_F(FinanceTest, AWithdrawnDocumentPaymentLeavesItsDocument)
{
    // Names the columns of one kind of document, so that the same steps run for a purchase paid to
    // a supplier and a sale collected from a customer.
    struct Side {
        QString table, numberColumn, partnerColumn, prefix, number;
        RegKind kind;
    };
    const Side sides[] = {
        {"jxc_jhd", "j_sn", "ghs_sn", "j", "CJ25030100001", RegKind::FK},
        {"jxc_lsxsd", "gl_djh", "kh_sn", "ls", "XS25030100001", RegKind::SK},
    };
    for (const Side& d : sides) {
        SCOPED_TRACE(d.number.toStdString());
        // The 50 already paid since is there to show that a withdrawal takes off its own amount
        // and does not reset the column to 0.
        insertRow(d.table, {{d.numberColumn, d.number}, {d.partnerColumn, "100001"}, {"u_sn", "1001"}, {d.prefix + "_kmmc", "现金"},
                            {d.prefix + "_yfje", 300}, {d.prefix + "_sfje", 0}, {d.prefix + "_hkje", 50}, {d.prefix + "_note", ""}});
        const QString type = d.kind == RegKind::FK ? QStringLiteral("ghs") : QStringLiteral("kh");
        const auto since = [&] {
            return num(QStringLiteral("select %1_hkje from %2 where %3=?").arg(d.prefix, d.table, d.numberColumn), {d.number});
        };
        const auto balance = [&] { return getYsyfkLastJe(QStringLiteral("100001"), type); };
        const auto pay = [&](double amount) {
            const FinanceOutcome o = saveSettlement({d.number, amount, "1001", "现金", {}, "2025-03-05", false});
            EXPECT_TRUE(o.ok) << o.message.toStdString();
            return o.djh;
        };

        const QString pending = pay(100);
        EXPECT_DOUBLE_EQ(since(), 150);
        ASSERT_TRUE(deleteRegistration(pending).ok);
        EXPECT_DOUBLE_EQ(since(), 50);

        const QString approved = pay(100);
        ASSERT_TRUE(approveRegistration(approved).ok);
        EXPECT_DOUBLE_EQ(balance(), -100);
        // The second reversal succeeds but must change nothing: taking 100 off twice would leave
        // -50 instead of 50. The same holds for the two approvals further down, which must stop at
        // 150.
        for (int twice = 0; twice < 2; ++twice)
            ASSERT_TRUE(reverseRegistration(approved).ok);
        EXPECT_DOUBLE_EQ(since(), 50);
        EXPECT_DOUBLE_EQ(balance(), 0);
        for (int twice = 0; twice < 2; ++twice)
            ASSERT_TRUE(approveRegistration(approved).ok);
        EXPECT_DOUBLE_EQ(since(), 150);
        ASSERT_TRUE(reverseRegistration(approved).ok);
        // The reversal has already taken the 100 off, so this deletion must leave the document
        // alone. Deleting the pending payment above was the opposite case and had to take it off.
        ASSERT_TRUE(deleteRegistration(approved).ok);
        EXPECT_DOUBLE_EQ(since(), 50);

        const QString changed = pay(100);
        // The pending payment goes from 100 to 60, so the document moves by the difference, 150 -
        // 40 = 110. Deleting it afterwards has to take off 60, not the first 100.
        ASSERT_TRUE(saveRegistration({d.kind, changed, {}, "2025-03-05", 60, "1001", "现金", {}}).ok);
        EXPECT_DOUBLE_EQ(since(), 110);
        ASSERT_TRUE(deleteRegistration(changed).ok);
        EXPECT_DOUBLE_EQ(since(), 50);
        EXPECT_DOUBLE_EQ(balance(), 0);
    }
}

// What a new row leaves empty is stored as '', which the lists and postings test for.
TEST_F(SettleTest, EmptyTextsOfNewRowsAreStoredAsEmptyText)
{
    ASSERT_TRUE(saveAccount({0, "农行", "农行帐号", {}, 500, true, "2024-01-01"}).ok);
    // In SQL a NULL does not equal '', so a column left NULL would make the condition fail and the
    // count 0.
    EXPECT_EQ(count("jxc_xjyh", "xj_kmmc='农行帐号' and gl_djh='' and u_name='' and ghs_sn='' and ghs_name='' and ck_name=''"), 1);
    const QString registered = reg(RegKind::YF, "2025-03-01", 100);
    const FinanceOutcome settled = saveSettlement({"CJ25030100001", 300, "1001", "现金", {}, "2025-03-05", false});
    ASSERT_TRUE(settled.ok) << settled.message.toStdString();
    for (const QString& djh : {registered, settled.djh})
        EXPECT_EQ(count("jxc_ysyfk_dj", "gl_djh=? and k_checker='' and k_chkrq=''", {djh}), 1) << djh.toStdString();
    EXPECT_EQ(count("jxc_ysyfk_dj", "gl_djh=? and gl_djh2=''", {registered}), 1);
}

// Returns and sales settle through their own header's columns, and say 付款 or 收款 by their partner.
TEST_F(FinanceTest, ReturnsAndSalesSettleThroughTheirOwnColumns)
{
    // Holds the table, the columns and the expected word of one case. Both kinds of return share
    // the prefix "th", so table and number column tell them apart, not the prefix.
    struct Case {
        QString table, numberColumn, partnerColumn, prefix, number, partner, word;
        double payable, paid, since;
    };
    const Case cases[] = {
        {"jxc_thd", "gl_djh", "ghs_sn", "th", "CT25030100001", "普通供货商", "付款", -50, -10, 0},
        {"jxc_lsxsd", "gl_djh", "kh_sn", "ls", "XS25030100001", "普通客户", "收款", 300, 100, 20},
        {"jxc_xsthd", "gl_djh", "kh_sn", "th", "XT25030100001", "普通客户", "收款", -40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString() + c.number.toStdString());
        // The returns have negative amounts, which must be read with their sign and not as
        // positive debts.
        insertRow(c.table, {{c.numberColumn, c.number}, {c.partnerColumn, "100001"}, {"u_sn", "1001"}, {c.prefix + "_kmmc", "现金"},
                            {c.prefix + "_yfje", c.payable}, {c.prefix + "_sfje", c.paid}, {c.prefix + "_hkje", c.since},
                            {c.prefix + "_note", "旧备注"}});
        const auto doc = readSettleDoc(c.number);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->partnerName + doc->uName + doc->account, c.partner + QStringLiteral("默认员工现金"));
        EXPECT_DOUBLE_EQ(doc->payable, c.payable);
        EXPECT_DOUBLE_EQ(doc->paid, c.paid);
        EXPECT_DOUBLE_EQ(doc->paidSince, c.since);

        const FinanceOutcome o = saveSettlement({c.number, 5, "1001", "现金", "备", "2025-03-05", false});
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        const QString where = QStringLiteral(" from %1 where %2=?").arg(c.table, c.numberColumn);
        // Paid since grows by the 5 just paid, on top of what the header held before: 0, 20 and 0
        // give 5, 25 and 5.
        EXPECT_DOUBLE_EQ(num(QStringLiteral("select ") + c.prefix + QStringLiteral("_hkje") + where, {c.number}), c.since + 5);
        EXPECT_EQ(getSqlValue(QStringLiteral("select ") + c.prefix + QStringLiteral("_note") + where, {c.number}),
                  QStringLiteral(" ") + c.word + QStringLiteral(":") + o.djh + QStringLiteral("金额:5，") + c.word
                      + QStringLiteral("日期：2025-03-05 备"));
    }
}

TEST_F(SettleTest, ClearTheDebtChangesOnlyTheDocument)
{
    // The journal already holds opening rows, so it is compared with its count from before; the
    // registration and ledger tables start empty.
    const int journalRows = count("jxc_xjyh", "1=1");
    // Approval on saving is switched on so that a registration created by mistake would also be
    // booked and show up in the ledger and the journal.
    csShdj = QStringLiteral("1");
    ASSERT_TRUE(saveSettlement({"CJ25030100001", 800, "1001", "现金", {}, "2025-03-06", true}).ok);
    EXPECT_DOUBLE_EQ(paidSince(), 800);
    EXPECT_EQ(docNote(), QStringLiteral("单据清款:800，清款日期：2025-03-06 "));
    EXPECT_EQ(count("jxc_ysyfk_dj", "1=1"), 0);
    EXPECT_EQ(count("jxc_ysyfk", "1=1"), 0);
    EXPECT_EQ(count("jxc_xjyh", "1=1"), journalRows);
}

TEST_F(SettleTest, RefusalsAndAnOverlongRemarkWriteNothing)
{
    // The room for a remark is what the generated text leaves free. That text contains the amount,
    // so the room is asked for with the same 300 that the cases below save.
    const int room = settlementNoteRoom("CJ", 300);
    EXPECT_GT(room, 100);
    const std::tuple<QString, double, QString, QString, QString> cases[] = {
        {"CJ25030100001", 0, "1001", "", "付款不能为0！"},
        {"CJ25030100001", 5, "", "", "经办人不能为空！"},
        {"CJ25030100001", 300, "1001", QString(room + 1, QChar(0x5907)), QStringLiteral("备注太长，最多%1个字！").arg(room)},
        {"CJ25039999999", 5, "1001", "", "单据“CJ25039999999”不存在！"},
        {"CJ25030100001", 12345678901234, "1001", "", "数字“12345678901234”超出允许的范围（须小于1000000000），不能保存！"},
    };
    for (const auto& [number, amount, uSn, note, message] : cases)
        EXPECT_EQ(saveSettlement({number, amount, uSn, "现金", note, "2025-03-05", false}).message, message);
    // Neither half of a settlement may remain after a refusal: no registration, and on the
    // document neither a payment nor a changed remark.
    EXPECT_EQ(count("jxc_ysyfk_dj", "1=1"), 0);
    EXPECT_DOUBLE_EQ(paidSince(), 0);
    EXPECT_EQ(docNote(), QStringLiteral("旧备注"));

    // The longest remark that fits is stored whole, on PostgreSQL too, with approval on save.
    csShdj = QStringLiteral("1");
    const FinanceOutcome o = saveSettlement({"CJ25030100001", 300, "1001", "现金", QString(room, QChar(0x5907)), "2025-03-05", false});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_TRUE(docNote().endsWith(QString(room, QChar(0x5907))));
    EXPECT_EQ(count("jxc_ysyfk", "gl_djh=?", {o.djh}), 1);
}

TEST_F(FinanceTest, DeleteRacingAnApprovalLeavesTheApprovedRegistration)
{
    const QString yf = reg(RegKind::YF, "2025-03-01", 100);
    // The other connection approves the registration while holding the posting lock. The deletion
    // below starts in the meantime, so it has to wait for the lock and read the flag after that; a
    // flag read earlier would still say unapproved.
    OtherWorkstation other(*this, [yf](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("update jxc_ysyfk_dj set k_check=1, k_checker='张三' where gl_djh=? and coalesce(k_check,0)=0");
        q.addBindValue(yf);
        return q.exec();
    }, kPostingLockKey);
    // An empty text means that the other side has done its update and holds the lock; without this
    // wait the deletion might run first.
    ASSERT_EQ(other.waitHeld(), QString());
    const FinanceOutcome del = deleteRegistration(yf);
    other.join();
    EXPECT_EQ(del.message, QStringLiteral("该单据已审核，不能删除！"));
    EXPECT_EQ(count("jxc_ysyfk_dj", "gl_djh=?", {yf}), 1);

    // A second approval after the other workstation's books nothing more.
    const QString ys = reg(RegKind::YS, "2025-03-01", 100);
    OtherWorkstation again(*this, [ys](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("update jxc_ysyfk_dj set k_check=1, k_checker='张三' where gl_djh=? and coalesce(k_check,0)=0");
        q.addBindValue(ys);
        return q.exec();
    }, kPostingLockKey);
    ASSERT_EQ(again.waitHeld(), QString());
    EXPECT_TRUE(approveRegistration(ys).ok);
    again.join();
    // The other workstation's statement sets the flag and writes no ledger row, so a count of 0
    // proves that this approval booked nothing. The approver's name stays as the first one left
    // it.
    EXPECT_EQ(count("jxc_ysyfk", "gl_djh=?", {ys}), 0);
    EXPECT_EQ(getSqlValue("select k_checker from jxc_ysyfk_dj where gl_djh=?", {ys}), QStringLiteral("张三"));
}

// A year of payables, receivables, cash and bank settled, with the next year begun.
class SettledMoneyTest : public FinanceTest {
protected:
    // At the end of 2024 the supplier stands at 1000 - 300 = 700, the customer at 500 - 200 = 300,
    // cash at 800 - 300 - 100 = 400 and 工行帐号 at 200 - 50 + 100 = 250. The two rows of 2025 raise
    // the supplier to 800 and cash to 420.
    void SetUp() override
    {
        FinanceTest::SetUp();
        booked(RegKind::YF, "2024-02-01", 1000);
        booked(RegKind::FK, "2024-05-01", 300);
        booked(RegKind::YS, "2024-03-01", 500);
        booked(RegKind::SK, "2024-06-01", 200, "工行帐号");
        entry(true, "现金", 800, "2024-01-15");
        entry(false, "工行帐号", 50, "2024-07-01");
        const FinanceOutcome t = saveTransfer({"现金", "工行帐号", 100, "默认员工", {}, "2024-08-01"});
        ASSERT_TRUE(t.ok && approveXjyh(t.djh).ok) << t.message.toStdString();
        booked(RegKind::YF, "2025-01-10", 100);
        entry(true, "现金", 20, "2025-02-01");
        // Taken before the year is settled, so that a test can show that settling itself moved no
        // balance.
        balances = tableRows({kBalances[0], kBalances[1], kBalances[2], kBalances[3]});
        ASSERT_EQ(settleYear(2024, "2025-03-01"), QString());
    }
    // An ASSERT that fails here ends this helper and not SetUp, which goes on with the next
    // booking.
    void booked(RegKind kind, const QString& date, double amount, const QString& account = QStringLiteral("现金"))
    {
        const QString djh = reg(kind, date, amount, account);
        ASSERT_TRUE(approveRegistration(djh).ok);
    }
    void entry(bool in, const QString& account, double amount, const QString& date)
    {
        const FinanceOutcome o = saveXjyhDoc({{}, in, account, amount, "默认员工", {}, date});
        ASSERT_TRUE(o.ok && approveXjyh(o.djh).ok) << o.message.toStdString();
    }
    // Every key's latest balance, the partners' kept ones and the next year's rows.
    static constexpr const char* kBalances[] = {
        "select k_type, k_ghskh, k_ljje from jxc_ysyfk a where id=(select max(id) from jxc_ysyfk b where b.k_type=a.k_type and "
        "b.k_ghskh=a.k_ghskh and b.k_rq=(select max(k_rq) from jxc_ysyfk c where c.k_type=a.k_type and c.k_ghskh=a.k_ghskh)) order by k_type",
        "select xj_kmmc, xj_ljje from jxc_xjyh a where xj_chk='1' and id=(select max(id) from jxc_xjyh b where b.xj_chk='1' and "
        "b.xj_kmmc=a.xj_kmmc and b.xj_rq=(select max(xj_rq) from jxc_xjyh c where c.xj_chk='1' and c.xj_kmmc=a.xj_kmmc)) order by xj_kmmc",
        "select 'ghs', ghs_lwje from jxc_ghsxx where ghs_sn='100001' union all select 'kh', kh_lwje from jxc_khxx where kh_sn='100001'",
        "select gl_djh, xj_kmmc, xj_ljje from jxc_xjyh where xj_rq>='2025' union all select gl_djh, k_type, k_ljje from jxc_ysyfk where k_rq>='2025'",
    };
    // Snapshot of the tables a money document can touch, in a fixed order so that two snapshots
    // can be compared row by row. The running balances are included, so a recalculation that
    // changed one is noticed as well as a new row.
    static TableRows everything()
    {
        return tableRows({"select gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_sfje, k_ljje from jxc_ysyfk order by id",
                          "select gl_djh, gl_djh2, k_rq, k_check, k_sfje, k_yfje from jxc_ysyfk_dj order by id",
                          "select gl_djh, xj_rq, xj_kmmc, xj_chk, xj_je, xj_ljje from jxc_xjyh order by id",
                          "select ghs_sn, ghs_lwje from jxc_ghsxx order by id", "select kh_sn, kh_lwje from jxc_khxx order by id",
                          "select yh_name, yh_zje from jxc_yhzh order by id", "select j_sn, j_hkje, j_note from jxc_jhd order by j_sn"});
    }
    TableRows balances;
};

// Nothing that writes money is saved, approved or taken back with a date in the settled year or
// before it, and a refusal leaves every table as it was.
TEST_F(SettledMoneyTest, NothingMoneyIsBookedIntoASettledYear)
{
    // What the settled year could still hold: a pending registration and journal entry, and an
    // approved one of each, all saved under another date and moved there.
    const QString pendingYf = reg(RegKind::YF, "2025-03-02", 40), pendingSk = reg(RegKind::SK, "2025-03-02", 30);
    const QString approvedFk = reg(RegKind::FK, "2025-03-02", 20);
    const QString pendingXj = saveXjyhDoc({{}, true, "现金", 10, "默认员工", {}, "2025-03-02"}).djh;
    const QString approvedXc = saveXjyhDoc({{}, false, "现金", 10, "默认员工", {}, "2025-03-02"}).djh;
    // The dates are moved by plain updates, because saving with a date in the settled year is what
    // the rules refuse. The registration moved to 2023 covers a year before the settled one.
    execSql("update jxc_ysyfk_dj set k_rq='2024-09-01', k_check=? where gl_djh=?", {0, pendingYf});
    execSql("update jxc_ysyfk_dj set k_rq='2023-10-01' where gl_djh=?", {pendingSk});
    execSql("update jxc_ysyfk_dj set k_rq='2024-11-01', k_check=1 where gl_djh=?", {approvedFk});
    execSql("update jxc_xjyh set xj_rq='2024-09-09' where gl_djh=?", {pendingXj});
    execSql("update jxc_xjyh set xj_rq='2024-12-01', xj_chk='1' where gl_djh=?", {approvedXc});
    const QString later = reg(RegKind::YS, "2025-03-03", 5);
    const QString laterXj = saveXjyhDoc({{}, true, "工行帐号", 5, "默认员工", {}, "2025-03-03"}).djh;
    insertRow("jxc_jhd", {{"j_sn", "CJ25030100001"}, {"j_jhrq", "2025-03-01"}, {"ghs_sn", "100001"}, {"u_sn", "1001"}, {"j_kmmc", "现金"},
                          {"j_yfje", 1000}, {"j_sfje", 0}, {"j_hkje", 0}, {"j_note", "旧备注"}});
    // The opening amount calls below pass no date for this account. Its opening row is what lies
    // in the closed time: SetUp dated such rows 2020-01-01.
    const qint64 jh = getSqlValue("select id from jxc_yhzh where yh_name='建行帐号'").toLongLong();
    const TableRows before = everything();

    // Each case holds its call as a function, so nothing runs before the loop reaches it, and the
    // action is the word the refusal has to name. The two "moved back" cases start from documents
    // dated in the open year, so the new date has to be checked too. Clearing a document is
    // refused although it books no ledger row.
    const struct {
        const char* what;
        std::function<FinanceOutcome()> run;
        const char* action;
    } cases[] = {
        {"new payable", [] { return saveRegistration({RegKind::YF, {}, "100001", "2024-12-31", 9, "1001", {}, {}}); }, "保存"},
        {"new collection", [] { return saveRegistration({RegKind::SK, {}, "100001", "2019-01-01", 9, "1001", "现金", {}}); }, "保存"},
        {"registration moved back", [&] { return saveRegistration({RegKind::YS, later, {}, "2024-06-30", 5, "1001", {}, {}}); }, "保存"},
        {"payable approved", [&] { return approveRegistration(pendingYf); }, "审核"},
        {"collection approved", [&] { return approveRegistration(pendingSk); }, "审核"},
        {"payment taken back", [&] { return reverseRegistration(approvedFk); }, "取消审核"},
        {"cash entry", [] { return saveXjyhDoc({{}, true, "现金", 9, "默认员工", {}, "2024-04-04"}); }, "保存"},
        {"cash entry moved back", [&] { return saveXjyhDoc({laterXj, true, "工行帐号", 5, "默认员工", {}, "2024-04-04"}); }, "保存"},
        {"transfer", [] { return saveTransfer({"现金", "工行帐号", 9, "默认员工", {}, "2024-04-04"}); }, "保存"},
        {"cash entry approved", [&] { return approveXjyh(pendingXj); }, "审核"},
        {"cash entry taken back", [&] { return reverseXjyh(approvedXc); }, "取消审核"},
        {"document paid", [] { return saveSettlement({"CJ25030100001", 9, "1001", "现金", {}, "2024-12-20", false}); }, "保存"},
        {"document cleared", [] { return saveSettlement({"CJ25030100001", 9, "1001", "现金", {}, "2024-12-20", true}); }, "保存"},
        {"account opened", [] { return saveAccount({0, "农行合计", "农行帐号", {}, 9, true, "2024-04-04"}); }, "保存"},
        {"opening amount", [&] { return setOpeningAmount(jh, 9); }, "保存"},
        {"opening amount modified", [&] { return saveAccount({jh, "建行合计", "建行帐号", {}, 9, true, {}}); }, "保存"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FinanceOutcome o = c.run();
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, settledYearText(QString::fromUtf8(c.action)));
        // Compared after each call, so a refusal that left something behind is reported under its
        // own case.
        EXPECT_EQ(everything(), before);
    }

    // Without the leftovers, a payment approved into the next year carries on from the settled balances.
    execSql("delete from jxc_xjyh where gl_djh in (?, ?)", {pendingXj, approvedXc});
    csShdj = QStringLiteral("1");
    const FinanceOutcome paid = saveSettlement({"CJ25030100001", 60, "1001", "现金", {}, "2025-01-05", false});
    ASSERT_TRUE(paid.ok) << paid.message.toStdString();
    // The payment of 2025-01-05 falls before the payable of 2025-01-10: 700 - 60 = 640 on its own
    // row, and 640 + 100 = 740 as the supplier's latest balance. Cash goes from 400 to 340, ahead
    // of the 20 paid in on 2025-02-01.
    EXPECT_DOUBLE_EQ(ledger(paid.djh), 640);
    EXPECT_DOUBLE_EQ(supplierBalance(), 740);
    EXPECT_DOUBLE_EQ(journal(paid.djh, "现金"), 340);
}

// Recomputing from the settled year's first day or from years before it rewrites no balance.
TEST_F(SettledMoneyTest, RecomputationsFromASettledYearKeepEveryBalance)
{
    // First shows that settling left the balances as they were, with the figures spelled out
    // below, so that a difference in the loop comes from the recalculation alone.
    const TableRows settled = tableRows({kBalances[0], kBalances[1], kBalances[2], kBalances[3]});
    ASSERT_EQ(settled, balances);
    ASSERT_DOUBLE_EQ(supplierBalance(), 800);
    ASSERT_DOUBLE_EQ(num("select kh_lwje from jxc_khxx where kh_sn='100001'"), 300);
    ASSERT_DOUBLE_EQ(getXjyhJe("现金"), 420);
    ASSERT_DOUBLE_EQ(getXjyhJe("工行帐号"), 250);
    // One start lies on the first day of the settled year, the other in a year before it. A
    // recalculation that began from 0 at either date would lose what the settled balances carry
    // forward.
    for (const QString& from : {QStringLiteral("2024-01-01"), QStringLiteral("2022-06-30")}) {
        SCOPED_TRACE(from.toStdString());
        recalcAccounts({}, from);
        // An empty partner recomputes the suppliers together, while the next call names one
        // customer, so both ways of calling are covered.
        EXPECT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "ghs", {}, from).ok);
        EXPECT_TRUE(recalcPartnerLedgers(PartnerLedger::Ysyfk, "kh", "100001", from).ok);
        EXPECT_EQ(tableRows({kBalances[0], kBalances[1], kBalances[2], kBalances[3]}), balances);
    }
}

}  // namespace
