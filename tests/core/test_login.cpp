/*
 * Drives the login dialog, the password functions behind it and the per-operator skins against a
 * freshly created database. A login test activates the dialog, which fills the operator list,
 * picks an operator by index, types a password and clicks OK, whose return value tells whether the
 * login went through. The outcome is then read from the global operator variables, the tables and
 * the recorded prompts. Those globals outlive a dialog, so the fixture clears them before and
 * after each test.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/db/schema/schema.h"
#include "core/ui/login.h"
#include "core/ui/password.h"
#include "core/rights.h"
#include "core/ui/skin.h"
#include "core/sysvars.h"
#include "platform/sqldialect.h"
#include "tests/support/testdb.h"

namespace {

class LoginTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        clearSysVars();
        // A second operator with a real password, listed at index 1 after admin, whose password is
        // empty. The tests that need a password check select that index.
        execSql(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values (?, ?, ?, ?)"),
                {QStringLiteral("100002"), QStringLiteral("张三"), QStringLiteral("100002"), hashPassword(QStringLiteral("Secret9"))});
    }
    void TearDown() override
    {
        // Cleared here as well as in SetUp, so a test that logged someone in leaves no operator
        // behind for tests of other fixtures.
        clearSysVars();
        DbTest::TearDown();
    }
    // Counts only rows carrying the login note, so other entries logged for the same operator
    // don't disturb the numbers.
    int logRows(const QString& who)
    {
        return getSqlValue(QStringLiteral("select count(*) from jxc_log where a_name = ? and log_note = ?"), {who, QStringLiteral("登录系统")}).toInt();
    }
};

// The hint follows the selection: it shows while admin is chosen and must vanish as soon as the
// operator with a password is.
TEST_F(LoginTest, OperatorListAndTheEmptyPasswordHint)
{
    TF_Login login;
    login.FormActivate();
    ASSERT_EQ(login.comAdmin->count(), 2);
    EXPECT_EQ(login.comAdmin->itemText(0), QStringLiteral("admin"));
    EXPECT_EQ(login.lMsg->text(), QStringLiteral("初始密码为空"));
    EXPECT_EQ(login.windowTitle(), QStringLiteral("OstrelMedvora ---- 操作员登录"));
    login.comAdmin->setCurrentIndex(1);
    EXPECT_EQ(login.lMsg->text(), QString());
}

TEST_F(LoginTest, AdminLogsInWithAnEmptyPasswordAndGetsLogRowUpgradeAndSkin)
{
    TF_Login login;
    login.FormActivate();
    // The password field is never touched, so this is a login with an empty text.
    EXPECT_TRUE(login.btnOKClick());
    EXPECT_EQ(adminName, QStringLiteral("admin"));
    EXPECT_EQ(adminSn, QStringLiteral("100001"));
    EXPECT_EQ(roleSn, QStringLiteral("100001"));
    EXPECT_EQ(logRows(QStringLiteral("admin")), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), QStringLiteral("2015-02-19"));
    EXPECT_EQ(TF_Skin::currentSkin(), QStringLiteral("iMaginary"));
    EXPECT_FALSE(login.endsProgram());
    // A second Enter after success does nothing.
    EXPECT_FALSE(login.btnOKClick());
    EXPECT_EQ(logRows(QStringLiteral("admin")), 1);
    // Covers both clicks: neither the successful login nor the ignored second one may show a
    // message.
    EXPECT_TRUE(prompt->entries.isEmpty());
}

TEST_F(LoginTest, PasswordIsTrimmedAndCaseBlindAndAWrongOneIsRefused)
{
    struct Case {
        QString typed;
        bool ok;
    };
    // The one accepted entry comes last, because the loop expects adminName to be empty after each
    // refusal. "  sECRET9 " is trimmed to "sECRET9", which equals "Secret9" when case is ignored;
    // "Secret" shows that a mere beginning is not enough.
    const Case cases[] = {
        {QStringLiteral("wrong"), false},
        {QString(), false},
        {QStringLiteral("Secret"), false},
        {QStringLiteral("  sECRET9 "), true},
    };
    // One dialog serves the four attempts and the operator is picked once, so a refusal must leave
    // the selection in place.
    TF_Login login;
    login.FormActivate();
    login.comAdmin->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Without this, last() could return the message of the attempt before.
        prompt->clear();
        login.tpwd->setText(c.typed);
        EXPECT_EQ(login.btnOKClick(), c.ok);
        if (!c.ok) {
            ASSERT_NE(prompt->last(), nullptr);
            EXPECT_EQ(prompt->last()->text, QStringLiteral("用户密码不正确，请重新输入！"));
            EXPECT_EQ(prompt->last()->title, QStringLiteral("系统提示"));
            EXPECT_TRUE(login.tpwd->text().isEmpty());
            EXPECT_TRUE(adminName.isEmpty());
        }
    }
    EXPECT_EQ(adminName, QStringLiteral("张三"));
    // Four attempts, one row: the three refusals were not logged as logins.
    EXPECT_EQ(logRows(QStringLiteral("张三")), 1);
    // The stored form is a salted hash, never the typed text.
    const QString stored = getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_sn = '100002'"));
    EXPECT_FALSE(stored.contains(QStringLiteral("ecret"), Qt::CaseInsensitive));
    // Hashing the same password twice gives different strings because of the salt. Stored values
    // can therefore be tested only through checkPassword(), never by comparing hashes.
    EXPECT_NE(hashPassword(QStringLiteral("Secret9")), stored);
    EXPECT_TRUE(checkPassword(QStringLiteral("secret9"), stored));
}

TEST_F(LoginTest, AnOldFormHashIsUpgradedByOneLoginAndStillTakesTheSamePassword)
{
    // Written by the earlier scheme for "Secret9".
    const QString old = QStringLiteral("s1$RrR0WasJqoX4Ozg7$B6E3wOsyXRkNd/G5IM7+BENM1+PXgZ46JS4yxFuyafY=");
    execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_sn = '100002'"), {old});
    // A lambda, so each use reads the database again and sees what the latest click wrote.
    const auto stored = [] { return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_sn = '100002'")); };
    TF_Login login;
    // Round 0 logs in against the old hash and replaces it; round 1 logs in against the new one
    // with the same typed text. The log count grows from 1 to 2.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Needed in each round: after a successful login a further OK does nothing until the
        // dialog is activated again.
        login.FormActivate();
        login.comAdmin->setCurrentIndex(1);
        login.tpwd->setText(QStringLiteral("secret9 "));
        EXPECT_TRUE(login.btnOKClick());
        EXPECT_TRUE(stored().startsWith(QStringLiteral("$argon2id$")));
        EXPECT_FALSE(passwordNeedsRehash(stored()));
        EXPECT_TRUE(checkPassword(QStringLiteral("Secret9"), stored()));
        EXPECT_EQ(logRows(QStringLiteral("张三")), round + 1);
    }
    // A wrong password upgrades nothing.
    execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_sn = '100002'"), {old});
    login.FormActivate();
    login.comAdmin->setCurrentIndex(1);
    login.tpwd->setText(QStringLiteral("Secret"));
    EXPECT_FALSE(login.btnOKClick());
    // The hash can be rewritten only when the typed password is known to be right, so a refusal
    // has to leave the old string untouched.
    EXPECT_EQ(stored(), old);
}

TEST_F(LoginTest, TheUpgradeLandsOnlyWithTheLogRowOfItsLogin)
{
    const QString old = QStringLiteral("s1$RrR0WasJqoX4Ozg7$B6E3wOsyXRkNd/G5IM7+BENM1+PXgZ46JS4yxFuyafY=");
    execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_sn = '100002'"), {old});
    // Makes the write of the log row fail, while the password check itself still succeeds.
    execSql(QStringLiteral("drop table jxc_log"));
    TF_Login login;
    login.FormActivate();
    login.comAdmin->setCurrentIndex(1);
    login.tpwd->setText(QStringLiteral("Secret9"));
    EXPECT_TRUE(login.btnOKClick());  // the operator is in; the failure is told
    EXPECT_EQ(adminName, QStringLiteral("张三"));
    ASSERT_NE(prompt->last(), nullptr);
    EXPECT_EQ(prompt->last()->kind, Prompt::Kind::Error);
    // The new hash must not survive without its log row, so the two writes have to stand or fall
    // together. The old hash still works, and a later login can upgrade it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_sn = '100002'")), old);
}

TEST_F(LoginTest, AStoredValueOfNeitherFormIsAWrongPassword)
{
    // The first value equals the typed password and must still be refused, so plain text in the
    // column is never accepted. The other two start like a known form but are malformed, and must
    // end in the ordinary refusal.
    for (const QString& stored : {QStringLiteral("Secret9"), QStringLiteral("s1$x$y"), QStringLiteral("$argon2id$v=19$junk")}) {
        SCOPED_TRACE(stored.toStdString());
        execSql(QStringLiteral("update jxc_admin set a_pwd = ? where a_sn = '100002'"), {stored});
        prompt->clear();
        TF_Login login;
        login.FormActivate();
        login.comAdmin->setCurrentIndex(1);
        login.tpwd->setText(QStringLiteral("Secret9"));
        EXPECT_FALSE(login.btnOKClick());
        ASSERT_NE(prompt->last(), nullptr);
        EXPECT_EQ(prompt->last()->text, QStringLiteral("用户密码不正确，请重新输入！"));
        EXPECT_EQ(getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_sn = '100002'")), stored);
    }
}

TEST_F(LoginTest, CancelEndsTheProgramAtStartUpButKeepsTheOperatorWhenChanging)
{
    {
        // Start-up case: changingOperator keeps its default and nobody is logged in. The block
        // destroys this dialog before the second case begins.
        TF_Login login;
        login.FormActivate();
        login.btnCancelClick();
        EXPECT_TRUE(login.endsProgram());
    }
    // Stands in for an operator who is already logged in, without going through a login.
    adminName = QStringLiteral("admin");
    adminSn = roleSn = QStringLiteral("100001");
    TF_Login login;
    login.changingOperator = true;
    login.FormActivate();
    login.comAdmin->setCurrentIndex(1);
    login.tpwd->setText(QStringLiteral("nope"));
    // A failed attempt comes before the cancel on purpose: neither step may disturb the current
    // operator's name or role.
    EXPECT_FALSE(login.btnOKClick());
    login.btnCancelClick();
    EXPECT_FALSE(login.endsProgram());
    EXPECT_EQ(adminName, QStringLiteral("admin"));
    EXPECT_EQ(roleSn, QStringLiteral("100001"));
}

// A till started after an update, before any back office: its login upgrades the database as the
// back office's does, so it never works on the old shapes.
TEST_F(LoginTest, TheTillLoginWritesNoLogRowAndUpgradesAsTheBackOfficeDoes)
{
    // Copies the current column list without pos_station, so the table created from it lacks a
    // column that the login has to add.
    std::vector<ColumnDef> older;
    for (const ColumnDef& c : Schema::table(QStringLiteral("jxc_posxsd"))->columns)
        if (c.name != QLatin1String("pos_station"))
            older.push_back(c);
    dropTable(QStringLiteral("jxc_posxsd"));
    execSql(SqlDialect::createTableSql(dm()->engine(), QStringLiteral("jxc_posxsd"), older));
    // Must be set before the dialog is used; it is what makes this a till login, which leaves no
    // row in jxc_log.
    loginMode = QStringLiteral("PosLogin");
    TF_Login login;
    login.FormActivate();
    EXPECT_TRUE(login.btnOKClick());
    EXPECT_EQ(adminName, QStringLiteral("admin"));
    EXPECT_EQ(logRows(QStringLiteral("admin")), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), QStringLiteral("2015-02-19"));
    EXPECT_TRUE(SqlDialect::columnsOf(dm()->ADOConn(), QStringLiteral("jxc_posxsd")).contains(QStringLiteral("pos_station")));
    EXPECT_TRUE(prompt->entries.isEmpty());
}

TEST_F(LoginTest, SkinsAreStoredPerOperatorAndAMissingFileFallsBackToThePlainLook)
{
    adminName = QStringLiteral("张三");
    // The fixture stores no skin for this operator, so the call has to fall back to iMaginary and
    // save that choice.
    TF_Skin::setAdminSkin();
    EXPECT_EQ(getSqlValue(QStringLiteral("select skin_name from jxc_skin where a_name = ?"), {adminName}), QStringLiteral("iMaginary"));
    // The style sheet belongs to the whole application. This copy is what the preview is compared
    // with.
    const QString imaginary = qApp->styleSheet();
    EXPECT_FALSE(imaginary.isEmpty());

    TF_Skin dialog;
    dialog.FormActivate();
    EXPECT_EQ(dialog.comSkin->currentText(), QStringLiteral("iMaginary"));
    dialog.comSkin->setCurrentText(QStringLiteral("Pumpkin"));  // previews at once
    EXPECT_NE(qApp->styleSheet(), imaginary);
    // Choosing a name changes only the look; the stored name is checked after OK.
    dialog.btnOKClick();
    EXPECT_EQ(getSqlValue(QStringLiteral("select skin_name from jxc_skin where a_name = ?"), {adminName}), QStringLiteral("Pumpkin"));

    // Every name of the list has a look of its own.
    QSet<QString> looks;
    for (const QString& name : TF_Skin::skinNames()) {
        EXPECT_TRUE(TF_Skin::ChangeSkin(name)) << name.toStdString();
        looks.insert(qApp->styleSheet());
    }
    // Equal style sheets collapse into one entry of the set, so two names sharing a look would
    // make it smaller than the list.
    EXPECT_EQ(looks.size(), TF_Skin::skinNames().size());

    // A stored name with no skin behind it: the look becomes plain, but the name is kept both as
    // the current skin and in the table.
    execSql(QStringLiteral("update jxc_skin set skin_name = ? where a_name = ?"), {QStringLiteral("Gone"), adminName});
    TF_Skin::setAdminSkin();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(TF_Skin::currentSkin(), QStringLiteral("Gone"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select skin_name from jxc_skin where a_name = ?"), {adminName}), QStringLiteral("Gone"));
    dialog.FormActivate();
    // "Gone" is not in the list, so the dialog shows no selection instead of a wrong one.
    EXPECT_EQ(dialog.comSkin->currentIndex(), -1);
}

}  // namespace
