/*
 * Checks Prompt's file chooser in two respects. Browsing the folder of an open SQLite database
 * must not cost the process its locks on it, which a second process probes before and after. The
 * rest pins where choosers start, read from the start folders a ScriptedPrompt records and from
 * the dialog itself.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "core/db/dcomm.h"
#include "platform/prompt.h"
#include "tests/support/filelocks.h"
#include "tests/support/testdb.h"

namespace {

using FileDialogTest = DbTest;

// On POSIX systems closing any descriptor of a file drops every record lock the process holds on
// it, so a dialog that opens and closes the database file just to find its icon or type would
// release SQLite's locks.
TEST_F(FileDialogTest, ListingTheDataFolderKeepsTheDatabaseLocks)
{
    if (isPostgres())
        GTEST_SKIP() << "locks of a database file";
    execSql(QStringLiteral("create table probe (x integer)"));
    execSql(QStringLiteral("insert into probe values (1)"));
    const QString file = dm()->ADOConn().databaseName();
    const QString folder = QFileInfo(file).absolutePath();
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-wal")));
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-shm")));
    // Establishes that the locks are held to begin with, so a failure of the same check at the end
    // means they were lost in between.
    ASSERT_FALSE(anotherProcessGetsTheDatabaseToItself(file));

    // Listing the folder, then typing a name that completes to the database files.
    for (const QString& filter : {QStringLiteral("Excel文件 (*.xlsx)"), QString()}) {
        auto dialog = Prompt::makeFileDialog(QStringLiteral("导出到Excel"), folder, filter);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->show();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QStringLiteral("jxc"));
        // The model lists the folder in the background, so early rounds may see no rows; thirty
        // rounds of 50 ms give it about 1.5 seconds for each filter.
        for (int i = 0; i < 30; ++i) {
            const QModelIndex root = model->index(folder);
            for (int r = 0; r < model->rowCount(root); ++r) {
                const QModelIndex child = model->index(r, 0, root);
                model->fileIcon(child);
                model->type(child);
            }
            QTest::qWait(50);
        }
        dialog->close();
    }

    EXPECT_FALSE(anotherProcessGetsTheDatabaseToItself(file));
    execSql(QStringLiteral("insert into probe values (2)"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from probe")), QStringLiteral("2"));
}

TEST(FileChooser, StartsInTheDocumentsFolderUnlessGivenAFolder)
{
    const QString documents = Prompt::documentsFolder();
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_NE(QDir(documents), QDir(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(Prompt::startPath({}), documents);
    EXPECT_EQ(Prompt::startPath(QStringLiteral("商品信息.xlsx")), QDir(documents).filePath(QStringLiteral("商品信息.xlsx")));
    EXPECT_EQ(Prompt::startPath(QStringLiteral("/srv/backup")), QStringLiteral("/srv/backup"));
    if (QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).isDir()) {
        EXPECT_EQ(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    // What the choosers are handed, and what the dialog shows.
    ScriptedPrompt prompt;
    Prompt::saveFile(QStringLiteral("导出到PDF"), QStringLiteral("报表.pdf"));
    Prompt::openFile(QStringLiteral("选择照片"));
    // A bare name is joined to the documents folder, and no name gives the folder alone.
    EXPECT_EQ(prompt.fileDirs, (QStringList{QDir(documents).filePath(QStringLiteral("报表.pdf")), documents}));
    auto dialog = Prompt::makeFileDialog(QStringLiteral("导出到Excel"), QStringLiteral("商品信息.xlsx"), {});
    EXPECT_EQ(QDir(dialog->directory()), QDir(documents));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
}

}  // namespace
