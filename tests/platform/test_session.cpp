#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "platform/language.h"
#include "platform/prompt.h"
#include "platform/singleinstance.h"
#include "platform/station.h"

namespace {

QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    return texts;
}

// Sets an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

}  // namespace

// Qt's own texts follow the program's language whatever the machine's: month and day names,
// the edit menu, message-box buttons; numbers keep showing without group separators.
TEST(Session, QtTextsAreChinese)
{
    ASSERT_TRUE(useChinese(*qApp));
    const QLocale locale;
    EXPECT_EQ(locale.monthName(1), QStringLiteral("一月"));
    EXPECT_EQ(locale.dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    EXPECT_EQ(locale.toString(1234567.5, 'f', 2), QStringLiteral("1234567.50"));

    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString menuTexts = actionTexts(menu.get()).join(QLatin1Char('|'));
    // Qt's own catalogue writes 撤消 for undo.
    for (const char* word : {"撤消", "剪切", "复制", "粘贴"})
        EXPECT_TRUE(menuTexts.contains(QString::fromUtf8(word))) << menuTexts.toStdString();

    auto box = Prompt::makeMessageBox(Prompt::Kind::Question, Prompt::kInfoTitle, QStringLiteral("确认吗？"), true);
    QStringList buttons;
    for (QAbstractButton* b : box->buttons())
        buttons << b->text();
    buttons.sort();
    for (const QString& b : buttons)
        EXPECT_FALSE(b.contains(QLatin1String("Yes")) || b.contains(QLatin1String("No")) || b.contains(QLatin1String("Cancel")))
            << b.toStdString();
    EXPECT_TRUE(buttons.join(QString()).contains(QStringLiteral("是"))) << buttons.join(QLatin1Char('|')).toStdString();
}

// The texts keep "\r\n\r\n" for one blank line; the box shows exactly that, not three.
TEST(Session, MessageBoxShowsEachCrLfAsOneBreak)
{
    const QString text = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单");
    auto box = Prompt::makeMessageBox(Prompt::Kind::Information, Prompt::kSystemTitle, text, false);
    EXPECT_EQ(box->text(), QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\n\n处于“未审核”状态的采购单"));
    EXPECT_EQ(box->windowTitle(), Prompt::kSystemTitle);
    EXPECT_EQ(Prompt::shownText(QStringLiteral("a\rb\nc\r\n")), QStringLiteral("a\nb\nc\n"));
}

// One program per user session: a second start in the session is refused, another user's
// session (its own runtime folder) runs its own, and the lock goes with its holder.
TEST(Session, SingleInstancePerUserSession)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    QFile::setPermissions(first.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(second.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QStringLiteral("PharvelTestapp");
    {
        EnvScope session("XDG_RUNTIME_DIR", first.path().toLocal8Bit());
        EXPECT_TRUE(SingleInstance::lockPath(name).startsWith(first.path()));
        auto held = std::make_unique<SingleInstance>(name);
        ASSERT_TRUE(held->acquired());
        EXPECT_FALSE(SingleInstance(name).acquired());
        {
            EnvScope other("XDG_RUNTIME_DIR", second.path().toLocal8Bit());
            EXPECT_TRUE(SingleInstance(name).acquired());
        }
        held.reset();
        EXPECT_TRUE(SingleInstance(name).acquired());
    }
}

// A station keeps its number over restarts; another user's settings give another number.
TEST(Session, AStationKeepsItsNumberOverRestarts)
{
    QTemporaryDir dir;
    const QByteArray first = dir.filePath(QStringLiteral("a/station")).toLocal8Bit();
    int mark = 0;
    {
        EnvScope file("PHARVEL_STATION_FILE", first);
        mark = loadStationMark();
        EXPECT_GT(mark, 1);
        setStationMark(1);
        EXPECT_EQ(loadStationMark(), mark);
        EXPECT_EQ(stationMark(), mark);
    }
    EnvScope other("PHARVEL_STATION_FILE", dir.filePath(QStringLiteral("b/station")).toLocal8Bit());
    EXPECT_NE(loadStationMark(), mark);
    setStationMark(1);
}

// The station file names its machine: a copy on another machine (a home folder copied or shared
// over the network) gives that machine a number of its own, and a file that holds no number is
// written again; an older file of the number alone keeps it and learns the machine, and so does a
// machine renamed, whose machine id is still its own.
TEST(Session, AStationFileOfAnotherMachineGivesANewNumber)
{
    const QByteArray here = "machine=" + QSysInfo::machineUniqueId() + "\nhost=" + QSysInfo::machineHostName().toUtf8() + "\n";
    const struct {
        const char* what;
        QByteArray stored;  // empty: no file
        bool keeps;
    } cases[] = {
        {"no file", {}, false},
        {"this machine", "4242\n" + here, true},
        {"the number alone", "4242\n", true},
        {"another machine", "4242\nmachine=0123456789abcdef\nhost=elsewhere\n", false},
        {"another host name", "4242\nmachine=" + QSysInfo::machineUniqueId() + "\nhost=elsewhere\n", true},
        {"another machine id", "4242\nmachine=0123456789abcdef\nhost=" + QSysInfo::machineHostName().toUtf8() + "\n", false},
        {"empty", "\n", false},
        {"garbled", "\x01\xff#?\n", false},
        {"no number", "-4242\n" + here, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("station"));
        if (!c.stored.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.stored);
        }
        EnvScope file("PHARVEL_STATION_FILE", path.toLocal8Bit());
        const int mark = loadStationMark();
        EXPECT_GT(mark, 1);
        EXPECT_EQ(mark == 4242, c.keeps);
        // Written back with this machine, so the next start keeps the number.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray::number(mark) + "\n" + here);
        setStationMark(1);
        EXPECT_EQ(loadStationMark(), mark);
    }
    setStationMark(1);
}
