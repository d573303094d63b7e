/*
 * Checks three small windows: the note kept in jxc_bqjl, the help window and the about box. Their
 * handlers are called directly, without a user or a modal loop. A note is loaded by FormActivate
 * and written by closing the window, so the tests call the two in that order and look at the table
 * in between. Links end in a ShellOpen handler that records them in the fixture instead of
 * starting a browser.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

#include "core/ui/about.h"
#include "core/ui/bqjl.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/ui/rjbz.h"
#include "platform/shellopen.h"
#include "tests/support/testdb.h"

namespace {

class NotesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createAllTablesFromTemplate();
        // Returning true reports the link as opened. The handler captures this fixture, so
        // TearDown has to remove it before the fixture is destroyed.
        ShellOpen::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        ShellOpen::setHandler({});
        DbTest::TearDown();
    }
    QList<QUrl> opened;
};

TEST_F(NotesTest, NoteIsSavedOnClosingAndAnEmptyOneAsNoContent)
{
    TF_Bqjl w;
    w.FormActivate();
    EXPECT_TRUE(w.bqNote->toPlainText().isEmpty());
    // Closing is what saves. The empty text is stored as the placeholder 无内容, in a row that did
    // not exist before.
    w.reject();  // closing an empty note on an empty table
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bqjl")), QStringLiteral("1"));
    EXPECT_EQ(loadNote(), QStringLiteral("无内容"));

    w.FormActivate();
    w.bqNote->setPlainText(QStringLiteral("明天盘点"));
    // btnJcClick formats the selection, so the text has to be selected first for the bold weight
    // to reach the stored markup.
    w.bqNote->selectAll();
    w.btnJcClick();
    w.reject();
    // Still one row: the second save replaced the first instead of adding to it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bqjl")), QStringLiteral("1"));
    EXPECT_TRUE(loadNote().contains(QStringLiteral("明天盘点")));
    EXPECT_TRUE(loadNote().contains(QStringLiteral("font-weight")));  // kept as rich text

    // Another operator's note is seen on the next showing.
    saveNote(QStringLiteral("<p>别人的便签</p>"));
    // The window still holds its own text here, so the match below proves that FormActivate reads
    // the table again.
    w.FormActivate();
    EXPECT_EQ(w.bqNote->toPlainText(), QStringLiteral("别人的便签"));
}

TEST_F(NotesTest, SearchStartsAtTheFirstCharacterAndMovesOn)
{
    TF_Bqjl w;
    w.FormActivate();
    w.bqNote->setPlainText(QStringLiteral("Abc abc\nABC"));
    // The blanks around the word must be dropped, since " abc " with them occurs nowhere in the
    // text. Case is ignored as well, because Abc, abc and ABC are each found.
    w.tword->setText(QStringLiteral(" abc "));
    // The matches start at 0, 4 and 8, the line break counting as one character at position 7. A
    // search goes on from the match selected before it, and the fourth finds nothing after 8 and
    // wraps to 0.
    for (int expected : {0, 4, 8, 0}) {  // then round to the start again
        w.btnSearchClick();
        const QTextCursor c = w.bqNote->textCursor();
        EXPECT_EQ(c.selectionStart(), expected);
        EXPECT_EQ(c.selectionEnd(), expected + 3);
    }
    w.tword->setText(QStringLiteral("无此文字"));
    w.btnSearchClick();
    EXPECT_EQ(w.bqNote->textCursor().selectionStart(), 0);  // left where it was, no message
    EXPECT_TRUE(prompt->entries.isEmpty());
    // An empty word gives -1, although a plain QString::indexOf would report it as found at 0.
    EXPECT_EQ(findInNote(QStringLiteral("abc"), QString(), 0), -1);
}

TEST_F(NotesTest, ClockPutsTheMinuteStamp)
{
    TF_Bqjl w;
    w.FormActivate();
    w.btnClockClick();
    // Checks the shape and not the value, so the test does not depend on the clock. "2025-03-05
    // 09:07" would pass, while seconds or a line break with more text would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(w.bqNote->toPlainText()).hasMatch())
        << w.bqNote->toPlainText().toStdString();
}

TEST_F(NotesTest, HelpShowsTheReadmeOrAShortPageWithoutIt)
{
    QTemporaryDir dir;
    const QString page = QDir(dir.path()).filePath(QStringLiteral("readme.htm"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The page declares no character set, so the window has to read these bytes as UTF-8 for
        // the title check below to succeed. Leaving the block closes the file before the window
        // loads it.
        f.write("<html><body><h1>\xe4\xbd\xbf\xe7\x94\xa8\xe5\xb8\xae\xe5\x8a\xa9</h1></body></html>");  // 使用帮助
    }
    TF_Rjbz w;
    w.helpPage = page;
    w.FormActivate();
    EXPECT_EQ(w.pages->tabText(w.pages->currentIndex()), QStringLiteral("在线帮助"));
    EXPECT_FALSE(w.pages->isTabVisible(1));
    EXPECT_TRUE(w.browser->toPlainText().contains(QStringLiteral("使用帮助")));

    // With the page gone, the window builds a short text that names readme.htm, and it raises no
    // prompt.
    QFile::remove(page);
    w.FormActivate();
    EXPECT_TRUE(w.browser->toPlainText().contains(QStringLiteral("readme.htm")));
    EXPECT_TRUE(prompt->entries.isEmpty());

    w.btn_JszcClick();
    // Stops the test on a missing link, because at(0) on an empty list would be out of range.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl(softWeb));

    QStringList shown;
    // Replaces the lookup of a window by class name. It notes the name and hands back the help
    // window itself, so none of the three real windows is created.
    w.windowOnce = [&](const QString& windowClass) {
        shown << windowClass;
        return static_cast<QDialog*>(&w);
    };
    // A real modal run would block here until someone closed the dialog.
    w.runModal = [](QDialog&) { return 0; };
    w.btn_MrytClick();
    w.btn_SjtxClick();
    w.btn_AboutClick();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TF_Mryt"), QStringLiteral("TF_Sjtx"), QStringLiteral("TF_About")}));
}

TEST_F(NotesTest, AboutBoxLinksTheMakersAddress)
{
    TF_About about;
    about.FormActivate();
    EXPECT_EQ(about.homeUrl->text(), softWeb);
    about.homeUrlClick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl(softWeb));
}

}  // namespace
