/*
 * Checks that clearing, restoring and closing the year delete data just when they should. The
 * fixture puts one goods item, its stock, one document and one member scheme into the database,
 * and the tests drive the windows by calling their handlers directly. Questions are answered from
 * a queue set in prompt->answers beforehand, or by a simulated Enter, and the rows left in the
 * tables are then counted. The clearing window and the guide both run through their panels in
 * order, so a test has to pass the earlier panels before it can try the clearing. The last two
 * tests cover a second program with the data open and a stray Enter.
 */
#include <QDate>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>

#include <QSpinBox>
#include <QTabWidget>
#include <functional>

#include "admin/backup.h"
#include "admin/guide.h"
#include "admin/nzjs.h"
#include "admin/sjql.h"
#include "apps/pharvel/functions.h"
#include "core/db/backup.h"
#include "core/db/dataclear.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "tests/support/otherprogram.h"
#include "tests/support/promptenter.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

// Adds one row per kind of data that clearing treats differently: G1 has stock 5 both on the goods
// row and per warehouse, J1 is the one document, and scheme 02 belongs to the members. The counts
// expected below follow from these rows, so another insert here changes them.
class SjqlTest : public AdminDbTest {
protected:
    // A table name cannot be a bound value, so it goes into the SQL text. Pass literals.
    int count(const char* table) { return getSqlValue(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }
    void SetUp() override
    {
        AdminDbTest::SetUp();
        registerAllWindows();
        execSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc) values ('G1', '阿莫西林胶囊', 5)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('G1', '100001', 5)"));
        execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, j_status) values ('J1', '2025-01-01', 1)"));
        execSql(QStringLiteral("insert into jxc_hyyh (hh_sn, hh_name) values ('02', '金卡九折')"));
    }
    void TearDown() override
    {
        // The hook set by the stray-Enter test holds a reference to a local counter that is gone
        // once the test body ends, so it is emptied here before a later test can restore.
        setAfterRestore({});
        AdminDbTest::TearDown();
    }
    // An operator of a role with every right that is not the administrator's.
    void logInAsClerk()
    {
        execSql(QStringLiteral("insert into jxc_role (r_sn, r_name, qtcz) values ('100002', '店员', ?)"), {QString(30, QLatin1Char('1'))});
        // Rights are looked up by role, so the current role has to be the row just inserted.
        roleSn = QStringLiteral("100002");
    }
};

// Runs the clearing twice with the same choices: first with a backup folder that does not exist,
// then with a real one. The document count tells the two apart, 1 after the failure and 0 after
// the success.
TEST_F(SjqlTest, CleaningKeepsTheBasicsAndMembersSchemesAfterTheBackupItOffered)
{
    TF_Sjql w;
    w.FormActivate();
    EXPECT_TRUE(w.rSele12->isChecked());
    w.rSele11->setChecked(true);
    w.btnOk1Click();
    EXPECT_EQ(w.currentPanel(), 2);
    EXPECT_TRUE(w.rSele21->isChecked());
    shot(w, QStringLiteral("sjql-2"));

    // The backup asked for fails: nothing is cleared.
    QTemporaryDir dir;
    w.backupFolder = dir.filePath(QStringLiteral("missing"));
    // The second Yes would confirm the clearing, so the document that stays shows that the failed
    // backup ended it and not an answer.
    prompt->answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    EXPECT_FALSE(w.btnOk2Click());
    EXPECT_TRUE(prompt->last()->text.startsWith(QStringLiteral("备份失败！")));
    EXPECT_EQ(count("jxc_jhd"), 1);

    // Kept basics: goods with stock 0, no stock per warehouse, members' schemes stay.
    w.backupFolder = dir.path();
    // Drops the texts of the failed run, so that saw() and last() judge this one.
    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes, Prompt::Answer::Yes};
    EXPECT_TRUE(w.btnOk2Click());
    EXPECT_TRUE(prompt->saw(QStringLiteral("是否要删除所有营业数据？")));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("删除完成！"));
    EXPECT_EQ(count("jxc_jhd"), 0);
    EXPECT_EQ(count("jxc_kcsp"), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn = 'G1'")).toDouble(), 0.0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select hh_name from jxc_hyyh where hh_sn = '02'")), QStringLiteral("金卡九折"));
}

// The clerk has all 30 flags set and is still refused, so the clearing depends on the
// administrator's role and not on a flag.
TEST_F(SjqlTest, OnlyTheAdministratorClears)
{
    logInAsClerk();
    TF_Sjql w;
    w.FormActivate();
    // Called without passing the first panel. The refusal is the one text shown, so it comes
    // before any question.
    EXPECT_FALSE(w.btnOk2Click());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("只有系统管理员才能使用此功能！")});

    TF_Guide g;
    g.rUse->setChecked(true);
    g.btnNextClick();
    g.tname->setText(QStringLiteral("仁和大药房"));
    g.btnNextClick();
    ASSERT_EQ(g.currentPanel(), 3);
    prompt->clear();
    // The question would get a Yes, so staying on panel 3 is due to the role.
    prompt->answers = {Prompt::Answer::Yes};
    g.btnNextClick();
    EXPECT_EQ(g.currentPanel(), 3);
    EXPECT_EQ(prompt->last()->text, QStringLiteral("只有系统管理员才能使用此功能！"));
    EXPECT_EQ(count("jxc_jhd"), 1);
    // G1 and one goods row that SetUp() above does not insert.
    EXPECT_EQ(count("jxc_goods"), 2);

    // Panel 4 opens a window only with its right.
    execSql(QStringLiteral("update jxc_role set qtcz = ? where r_sn = '100002'"), {QStringLiteral("11111") + QString(25, QLatin1Char('0'))});
    QStringList opened;
    // Stands in for running the window, which would wait for a user. An empty list at the end
    // means that no window got this far.
    g.runModal = [&](QDialog& d) { opened << d.objectName(); };
    prompt->clear();
    EXPECT_FALSE(g.openRecords(QStringLiteral("TF_Admin")));
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("您没有权限进行操作员设置！")});
    EXPECT_FALSE(g.openRecords(QStringLiteral("TF_Xtcs")));
    EXPECT_TRUE(opened.isEmpty());
}

// Goes from panel 1 to the finish with one guide object, so each step starts from the state the
// one before it left.
TEST_F(SjqlTest, GuideWalksThroughItsPanels)
{
    TF_Guide g;
    QStringList opened;
    g.runModal = [&](QDialog& d) { opened << d.metaObject()->className(); };
    g.openGuide();
    shot(g, QStringLiteral("guide-1"));
    EXPECT_EQ(g.currentPanel(), 1);
    EXPECT_EQ(g.btnNext->text(), QStringLiteral("确定"));
    g.rUse->setChecked(true);
    // The button's text follows the choice at once, without a click.
    EXPECT_EQ(g.btnNext->text(), QStringLiteral("下一步"));
    g.btnNextClick();
    ASSERT_EQ(g.currentPanel(), 2);
    shot(g, QStringLiteral("guide-2"));
    // Blanks count as no name, so the guide stays on panel 2. The next name has a blank on each
    // side and is stored without them.
    g.tname->setText(QStringLiteral("  "));
    g.btnNextClick();
    EXPECT_EQ(g.currentPanel(), 2);
    g.tname->setText(QStringLiteral(" 仁和大药房 "));
    g.tjc->setText(QStringLiteral("仁和"));
    g.btnNextClick();
    ASSERT_EQ(g.currentPanel(), 3);
    shot(g, QStringLiteral("guide-3"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select c_name from jxc_company order by id")), QStringLiteral("仁和大药房"));

    // Skipping asks; No stays.
    g.rClear4->setChecked(true);
    // One answer for each of the two clicks below.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    g.btnNextClick();
    EXPECT_EQ(g.currentPanel(), 3);
    g.btnNextClick();
    EXPECT_EQ(g.currentPanel(), 4);
    EXPECT_EQ(count("jxc_jhd"), 1);

    // Keeping the partners clears documents but keeps per-warehouse stock.
    g.btnPrevClick();
    g.rClear3->setChecked(true);
    prompt->answers = {Prompt::Answer::Yes};
    g.btnNextClick();
    EXPECT_EQ(g.currentPanel(), 4);
    EXPECT_EQ(count("jxc_jhd"), 0);
    EXPECT_EQ(count("jxc_kcsp"), 1);

    shot(g, QStringLiteral("guide-4"));
    EXPECT_TRUE(g.openRecords(QStringLiteral("TF_Ghsgl")));
    g.openBackup();
    g.btnNextClick();
    ASSERT_EQ(g.currentPanel(), 5);
    EXPECT_EQ(g.btnNext->text(), QStringLiteral("完成"));
    shot(g, QStringLiteral("guide-5"));
    g.btnNextClick();
    // The first two windows come from the direct calls above, the third from the guide's own last
    // steps.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_Ghsgl"), QStringLiteral("TF_Backup2"), QStringLiteral("TF_Cgjh")}));
}

// Another workstation's program keeps saving while the administrator would clear the data: the
// cleaning is refused before it asks anything, by every way in, and every save stays. Once the
// other has quit the cleaning goes through.
TEST_F(SjqlTest, CleaningIsRefusedWhileAnotherProgramHasTheDataOpen)
{
    TF_Sjql w;
    w.FormActivate();
    w.rSele11->setChecked(true);
    w.btnOk1Click();
    int saved = 0;
    {
        // The bound value after 'B' gives each saved document its own number. The block ends the
        // other program before the second half of the test.
        OtherProgram other(*this, QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, j_status) values ('B' || ?, '2025-01-02', 0)"));
        // Has to succeed before the clearing is tried, or there may be no other session yet to
        // refuse for.
        ASSERT_EQ(other.waitSaving(), QString());
        EXPECT_FALSE(w.btnOk2Click());
        EXPECT_EQ(prompt->texts(), QStringList{kOthersUsingDataText});
        // The same refusal has to come from the functions below the windows, here as a DbError, so
        // that a caller without a window is stopped too.
        for (void (*clear)(const Progress&) : {clearAllData, clearBusinessData, clearBusinessDataAndStock}) {
            try {
                clear({});
                ADD_FAILURE() << "cleared under another program";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), kOthersUsingDataText);
            }
        }
        saved = other.quit();
    }
    // With no save the next count would prove nothing. With 3 saves it expects 4: J1 and the
    // three.
    ASSERT_GT(saved, 0);
    EXPECT_EQ(count("jxc_jhd"), 1 + saved);
    EXPECT_EQ(count("jxc_kcsp"), 1);

    // A server lets a closed session go a moment after its program quit.
    for (QDeadlineTimer deadline(10000); !othersUsingDataRefusal().isEmpty() && !deadline.hasExpired();)
        QThread::msleep(50);
    prompt->clear();
    // No turns down the backup, Yes confirms the clearing.
    prompt->answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    EXPECT_TRUE(w.btnOk2Click());
    EXPECT_EQ(count("jxc_jhd"), 0);
}

// Each way to replace or delete the data in use, answered by a stray Enter: its question is asked
// with 否 first and every row stays. A backup offered on the way may still be made.
TEST_F(SjqlTest, ReplacingOrDeletingTheDataAnswersAStrayEnterWithNo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Made while J1 is the one document. With J2 added below, a restore would leave 1 document and
    // a clearing 0, so a count of 2 shows that neither ran.
    const QString backup = makeBackupFile(dir.path());
    execSql(QStringLiteral("insert into jxc_jhd (j_sn, j_jhrq, j_status) values ('J2', ?, 1)"),
            {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});  // not in the backup
    int logins = 0;
    setAfterRestore([&] { ++logins; });
    // The name marks a failure's trace, the question is the text that must have No as its default,
    // and run opens the window and goes as far as that question.
    struct Step {
        const char* name;
        QString question;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"年终结算", QStringLiteral("年终结算前一定要备份数据库。\n\n结算年份及之前的所有数据将被删除。\n\n您确定要进行年终结算吗！"),
         [&] {
             TF_Nzjs w;  // the running year, as the window opens
             w.FormActivate();
             w.backupFolder = dir.path();
             EXPECT_FALSE(w.btnOkClick());
         }},
        {"恢复", kRestoreQuestion,
         [&] {
             TF_Backup w;
             w.FormActivate();
             w.pages->setCurrentIndex(1);
             w.tPath1->setText(backup);
             EXPECT_FALSE(w.btnOkClick());
         }},
        {"数据清理", QStringLiteral("是否要删除所有营业数据？"),
         [&] {
             TF_Sjql w;
             w.FormActivate();
             w.rSele11->setChecked(true);
             w.btnOk1Click();
             w.backupFolder = dir.path();
             EXPECT_FALSE(w.btnOk2Click());
         }},
        {"向导的数据清理", QStringLiteral("您确定要进行数据清理操做吗？"),
         [&] {
             TF_Guide g;
             g.rUse->setChecked(true);
             g.btnNextClick();
             g.tname->setText(QStringLiteral("仁和大药房"));
             g.btnNextClick();
             ASSERT_EQ(g.currentPanel(), 3);
             g.rClear1->setChecked(true);
             g.btnNextClick();
             EXPECT_EQ(g.currentPanel(), 3);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        prompt->clear();
        {
            // Has to exist before the step runs, since the question holds up run() until it is
            // answered. noFirst() must list exactly the step's question.
            const PressEnter enter;
            step.run();
            EXPECT_EQ(enter.noFirst(), QStringList{step.question}) << prompt->texts().join('|').toStdString();
        }
        EXPECT_EQ(count("jxc_jhd"), 2);
        EXPECT_EQ(count("jxc_kcsp"), 1);
        EXPECT_EQ(count("jxc_nj"), 0);
        // The hook runs after a restore, so a count of 0 means none was completed.
        EXPECT_EQ(logins, 0);
    }
}

}  // namespace
