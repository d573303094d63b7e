/*
 * Runs the backup window and the shorter guide dialog against a test database, with real files in
 * a temporary folder. The fixture lends its own timer to the backup code, so a test can see
 * whether saving the settings started or stopped it. Tests activate a window, fill its fields and
 * call its click handler, then compare the scripted prompt's messages, the row in jxc_backup, the
 * files on disk and the program-wide settings variables. The restore test also counts calls of the
 * callback that follows a successful restore.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "admin/backup.h"
#include "admin/backup2.h"
#include "core/db/backup.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "tests/support/shots.h"
#include "tests/support/testdb.h"

namespace {

class BackupWindowTest : public AdminDbTest {
protected:
    void SetUp() override
    {
        AdminDbTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        setMainBackupTimer(&timer);
    }
    void TearDown() override
    {
        // The timer is a member of the fixture, so the pointer is withdrawn here while the timer
        // still exists. The restore callback goes too, because it may hold references to a test's
        // local variables.
        setMainBackupTimer(nullptr);
        setAfterRestore({});
        AdminDbTest::TearDown();
    }
    // Joins the six columns with bars, so a row reads like "1|/tmp/x/|1|3|10|1": id, path,
    // automatic, hours, days, exit.
    QStringList settingsRows() const
    {
        QStringList rows;
        QSqlQuery& q = openSelect(QStringLiteral("select id, back_path, back_auto, back_sj, back_days, back_exit from jxc_backup order by id"));
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < 6; ++i)
                cols << sqlText(q.value(i));
            rows << cols.join(QLatin1Char('|'));
        }
        q.finish();
        return rows;
    }
    QStringList backups(const QString& dir) const
    {
        QStringList names;
        for (const QString& n : QDir(dir).entryList(QDir::Files))
            if (isBackupFileName(n))
                names << n;
        return names;
    }
    QTemporaryDir folder;
    QTimer timer;
};

TEST_F(BackupWindowTest, BackupSavesTheSettingsInPlaceSwitchesTheTimerAndRemovesOldBackups)
{
    // Empty when the table starts without a row; the check that the id was kept is then skipped.
    const QString firstId = getSqlValue(QStringLiteral("select min(id) from jxc_backup"));
    TF_Backup w;
    w.FormActivate();
    EXPECT_FALSE(w.backupClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("备份路径必须填写！"));

    // Both files are made 40 days old, past the 10 days chosen below. Only the one with a backup
    // name may be removed.
    const QString old = QDir(folder.path()).filePath(QStringLiteral("Medvora25_01_01_00_00_00.DAT"));
    const QString other = QDir(folder.path()).filePath(QStringLiteral("prices.DAT"));
    for (const QString& path : {old, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime));
    }

    // The padding must be trimmed and the trailing slash not doubled: the stored path is expected
    // as the folder plus one slash.
    w.tPath->setText(QStringLiteral("  ") + folder.path() + QStringLiteral("/  "));
    w.chkAuto->setChecked(true);
    EXPECT_TRUE(w.tsj->isEnabled());
    w.tsj->setValue(3);
    w.chkExit->setChecked(true);
    w.comDays->setCurrentText(QStringLiteral("10"));
    prompt->clear();
    ASSERT_TRUE(w.btnOkClick());
    EXPECT_EQ(prompt->texts(), QStringList{QStringLiteral("备份完成！")});
    w.showNote();
    shot(w, QStringLiteral("backup-settings"));
    w.note->hide();

    const QStringList rows = settingsRows();
    ASSERT_EQ(rows.size(), 1);
    if (!firstId.isEmpty()) {
        EXPECT_TRUE(rows[0].startsWith(firstId + QLatin1Char('|')));
    }
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|%1/|1|3|10|1").arg(folder.path()))) << qPrintable(rows[0]);
    EXPECT_EQ(backAuto, QStringLiteral("1"));
    EXPECT_EQ(backExit, QStringLiteral("1"));
    EXPECT_TRUE(timer.isActive());
    // The interval is in milliseconds: 3 hours give 10,800,000.
    EXPECT_EQ(timer.interval(), 3 * 3600000);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(other));
    // Just the new backup counts: the old one was removed and prices.DAT has no backup name.
    EXPECT_EQ(backups(folder.path()).size(), 1);

    // Unticking stops the automatic backups of the running program.
    w.chkAuto->setChecked(false);
    EXPECT_FALSE(w.tsj->isEnabled());
    ASSERT_TRUE(w.btnOkClick());
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(backAuto, QStringLiteral("0"));
}

TEST_F(BackupWindowTest, LongFoldersAreNotRememberedAndTheGuidesDialogKeepsNoDays)
{
    // Pads the path to at least 129 characters. The backup is still written there, but on the next
    // activation the path field is empty.
    QString longDir = folder.path() + QLatin1Char('/');
    while (longDir.size() < 129)
        longDir += QStringLiteral("d");
    ASSERT_TRUE(QDir().mkpath(longDir));

    TF_Backup w;
    w.FormActivate();
    w.tPath->setText(longDir);
    ASSERT_TRUE(w.backupClick());
    EXPECT_EQ(backups(longDir).size(), 1);
    w.FormActivate();
    EXPECT_EQ(w.tPath->text(), QString());

    // Set by hand, so that the check after the guide's save shows the running setting was left
    // alone.
    backAuto = QStringLiteral("1");
    TF_Backup2 g;
    g.FormActivate();
    EXPECT_FALSE(g.btnOkClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("备份路径必须填写！"));
    g.tPath->setText(longDir);
    g.chkExit->setChecked(true);
    ASSERT_TRUE(g.btnOkClick());
    shot(g, QStringLiteral("backup2"));
    EXPECT_EQ(prompt->last()->text, QStringLiteral("备份完成！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), longDir);
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_days from jxc_backup")).toInt(), 0);
    EXPECT_EQ(backAuto, QStringLiteral("1"));  // the guide's settings wait for the next login

    w.FormActivate();
    // With no days stored by the guide, the window falls back to 7.
    EXPECT_EQ(w.comDays->currentText(), QStringLiteral("7"));
    EXPECT_TRUE(w.chkExit->isChecked());
    EXPECT_FALSE(w.tsj->isEnabled());
}

TEST_F(BackupWindowTest, RestoreAsksThenReplacesTheDataAndLogsInAgain)
{
    // The row is in the backup but deleted from the live table, so g1() is 0 until a restore
    // brings it back to 1.
    insertRow(QStringLiteral("jxc_goods"), {{QStringLiteral("g_sn"), QStringLiteral("G1")}, {QStringLiteral("g_name"), QStringLiteral("一")}});
    const QString path = makeBackupFile(folder.path());
    execSql(QStringLiteral("delete from jxc_goods where g_sn = 'G1'"));
    int logins = 0;
    setAfterRestore([&] { ++logins; });
    auto g1 = [] { return getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn = 'G1'")).toInt(); };

    TF_Backup w;
    w.FormActivate();
    w.pages->setCurrentIndex(1);
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_EQ(prompt->last()->text, QStringLiteral("恢复路径必须填写！"));

    // Something that is no backup is refused before any question.
    const QString notes = QDir(folder.path()).filePath(QStringLiteral("notes.DAT"));
    {
        // The inner block closes the file, so its bytes are on disk before the window reads it.
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes");
    }
    prompt->clear();
    w.tPath1->setText(notes);
    EXPECT_FALSE(w.btnOkClick());
    // A single entry of kind Warning shows that the restore question was not reached.
    ASSERT_EQ(prompt->entries.size(), 1);
    EXPECT_EQ(prompt->last()->kind, Prompt::Kind::Warning);

    prompt->clear();
    w.tPath1->setText(path);
    shot(w, QStringLiteral("backup-restore"));
    prompt->answers = {Prompt::Answer::No};
    EXPECT_FALSE(w.btnOkClick());
    EXPECT_EQ(prompt->texts(), QStringList{kRestoreQuestion});
    EXPECT_EQ(g1(), 0);
    EXPECT_EQ(logins, 0);

    prompt->clear();
    prompt->answers = {Prompt::Answer::Yes};
    EXPECT_TRUE(w.btnOkClick());
    EXPECT_EQ(prompt->texts(), (QStringList{kRestoreQuestion, kRestoreDoneText}));
    EXPECT_EQ(g1(), 1);
    EXPECT_EQ(logins, 1);
}

}  // namespace
