/*
 * Checks the pole display and the cash drawer without the hardware. A pair of linked
 * pseudo-terminals takes the place of the serial line, so the bytes the till writes to one end are
 * read from the other, and a plain file takes the place of the drawer's port. The first tests call
 * PosDevice directly; the last two go through the sale screen, with a temporary settings file
 * mapping port numbers to these devices. That file and the port numbers in jxc_poscs must be in
 * place before the screen is made.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "platform/posdevice.h"
#include "tests/support/shots.h"
#include "tests/till/tillfixture.h"
#include "till/posxs_kx.h"

namespace {

// Two linked pseudo-terminals from socat: what is written to one is read from the other.
class PtyPair {
public:
    // Starts socat and waits until it has named both terminals on standard error. It gives up
    // after 100 rounds of at most 100 ms, so ends may hold fewer than two names and a test has to
    // check the size before using them.
    PtyPair()
    {
        m_socat.setProcessChannelMode(QProcess::SeparateChannels);
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                                                QStringLiteral("pty,raw,echo=0")});
        QString log;
        const QRegularExpression re(QStringLiteral("PTY is (\\S+)"));
        for (int i = 0; i < 100 && ends.size() < 2; ++i) {
            m_socat.waitForReadyRead(100);
            log += QString::fromUtf8(m_socat.readAllStandardError());
            // The whole log is matched again in each round, so the names found before are dropped
            // first; otherwise one terminal would be counted twice.
            ends.clear();
            for (auto it = re.globalMatch(log); it.hasNext();)
                ends << it.next().captured(1);
        }
    }
    // The terminals last as long as socat runs, so the pair must outlive its readers and writers
    // in a test.
    ~PtyPair()
    {
        m_socat.terminate();
        m_socat.waitForFinished(2000);
    }
    // The device names in the order socat reported them; the tests give the first to the till and
    // read from the second.
    QStringList ends;

private:
    QProcess m_socat;
};

// Gathers bytes until the expected number has come or 50 waits of 100 ms have passed. It may
// return fewer or more than asked for, so a silent line ends in a failed comparison, not in a
// hang.
QByteArray readAll(QSerialPort& port, int expected)
{
    QByteArray got;
    for (int i = 0; i < 50 && got.size() < expected; ++i) {
        port.waitForReadyRead(100);
        got += port.readAll();
    }
    return got;
}

TEST(PoleDisplay, ShowsTheAmountInThreeMessagesAt2400Baud)
{
    PtyPair pty;
    ASSERT_EQ(pty.ends.size(), 2);
    QSerialPort reader(pty.ends[1]);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PosDevice::initSerialLine(pty.ends[0]));
    ASSERT_TRUE(PosDevice::showAmount(pty.ends[0], QStringLiteral("12.5")));
    // Seven control bytes go before the amount and a carriage return after it: 7 + 5 = 12 bytes
    // for 12.5, and as many for 0.00.
    const QByteArray expected = QByteArray("\x0c\x1b\x73\x32\x1b\x51\x41", 7) + "12.5\r";
    EXPECT_EQ(readAll(reader, expected.size()), expected);
    // An empty amount is shown as 0.00.
    ASSERT_TRUE(PosDevice::showAmount(pty.ends[0], QString()));
    EXPECT_EQ(readAll(reader, 12), QByteArray("\x0c\x1b\x73\x32\x1b\x51\x41", 7) + "0.00\r");
}

TEST(PoleDisplay, PortsMapToDevicesUnlessTheLocalSettingsNameOthers)
{
    QTemporaryDir dir;
    PosDevice::setSettingsFile(dir.filePath(QStringLiteral("tillvel.ini")));
    // Without a settings file entry COM ports count from 1 and devices from 0, so port 3 is ttyS2;
    // port 0 means no device.
    EXPECT_EQ(PosDevice::serialDevice(3), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(PosDevice::serialDevice(0), QString());
    EXPECT_EQ(PosDevice::drawerDevice(2), QStringLiteral("/dev/lp0"));
    EXPECT_EQ(PosDevice::drawerDevice(1), QStringLiteral("/dev/usb/lp0"));
    QFile ini(dir.filePath(QStringLiteral("tillvel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[devices]\nCOM3=/dev/ttyUSB0\nLPT1=/tmp/drawer\n");
    ini.close();
    // The entries count at once, with no further call of setSettingsFile. Drawer port 2 is looked
    // up under LPT1.
    EXPECT_EQ(PosDevice::serialDevice(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PosDevice::drawerDevice(2), QStringLiteral("/tmp/drawer"));
    // The settings file is shared by the whole process, so it is reset for the tests that follow.
    PosDevice::setSettingsFile({});
}

TEST(CashDrawer, KicksTheDeviceFileAndAnAbsentDeviceIsSilent)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    // The file has to exist beforehand, as kickDrawer does not create one.
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(PosDevice::kickDrawer(device));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The length is given because the bytes include a zero, which would end a plain literal after
    // two bytes.
    EXPECT_EQ(f.readAll(), QByteArray("\x1b\x70\x00\x3f\x3f", 5));
    f.close();

    const QString absent = dir.filePath(QStringLiteral("nothing"));
    EXPECT_FALSE(PosDevice::kickDrawer(absent));
    EXPECT_FALSE(QFile::exists(absent)) << "no plain file in place of a device";
    EXPECT_FALSE(PosDevice::showAmount(absent, QStringLiteral("1")));
    EXPECT_FALSE(PosDevice::initSerialLine(absent));
}

TEST_F(TillTest, TheSaleScreenDrivesTheDisplayAndTheDrawerOnPayKey)
{
    PtyPair pty;
    ASSERT_EQ(pty.ends.size(), 2);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tillvel.ini"));
    const QString drawer = dir.filePath(QStringLiteral("lp0"));
    QFile d(drawer);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[devices]\nCOM2=%1\nLPT1=%2\n").arg(pty.ends[0], drawer).toUtf8());
    settings.close();
    PosDevice::setSettingsFile(ini);
    // Both ports are number 2, yet they lead to different entries: the display to COM2 and the
    // drawer to LPT1.
    execSql(QStringLiteral("update jxc_poscs set pos_kxjk=2, pos_qxjk=2, pos_dkqx=1"));

    QSerialPort reader(pty.ends[1]);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    TF_PosMainForm& s = screen();
    // Opening the screen already writes a zero amount; it is read off here so that it cannot mix
    // with the price that follows.
    EXPECT_TRUE(readAll(reader, 12).endsWith("0.00\r"));
    s.setFilterGoods(QStringLiteral("6901001"));
    EXPECT_TRUE(readAll(reader, 12).endsWith("12.5\r"));

    // The drawer opens before the payment window, even when the payment is then cancelled.
    bool drawerOpenWhenShown = false;
    // Takes the place of the payment window and returns without paying. The file was empty and one
    // kick is 5 bytes, so a size of 5 here means the drawer was opened exactly once, before the
    // window.
    s.runFk = [&](TF_Posxs_Fk&) { drawerOpenWhenShown = QFileInfo(drawer).size() == 5; };
    s.FormKeyDown(kVkF5);
    EXPECT_TRUE(drawerOpenWhenShown);
    // The drawer key kicks it again.
    s.FormKeyDown(117);
    // Kicks are appended: 5 bytes from the pay key and 5 from the drawer key.
    EXPECT_EQ(QFileInfo(drawer).size(), 10);
    PosDevice::setSettingsFile({});
}

// The display settings from the sale screen: a test button shows its amount under its lamp on the
// port chosen; F5 stores the port where the till reads its devices, and the till drives it at once.
TEST_F(TillTest, ThePoleDisplayPortChosenIsTheOneTheTillDrives)
{
    PtyPair pty;
    ASSERT_EQ(pty.ends.size(), 2);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tillvel.ini"));
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // COM3 leads to the live terminal and COM7 to a file that does not exist, so one port can
    // succeed and the other must fail.
    settings.write(QStringLiteral("[devices]\nCOM3=%1\nCOM7=%2\n").arg(pty.ends[0], dir.filePath(QStringLiteral("none"))).toUtf8());
    settings.close();
    PosDevice::setSettingsFile(ini);
    execSql(QStringLiteral("update jxc_poscs set pos_kxjk=7"));
    QSerialPort reader(pty.ends[1]);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    TF_PosMainForm& s = screen();
    EXPECT_EQ(s.devices.kxjk, 7);
    QAction* item = nullptr;
    for (QAction* a : s.PopupMenu_Set->actions())
        if (a->text() == QStringLiteral("客显设置(&K)"))
            item = a;
    ASSERT_NE(item, nullptr);
    s.runModal = [&](QDialog& d) {
        auto* w = dynamic_cast<TF_Posxs_Kx*>(&d);
        ASSERT_NE(w, nullptr);
        w->FormActivate();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("客显设置"));
        EXPECT_EQ(w->comPort->itemText(0), QStringLiteral("无"));
        EXPECT_EQ(w->comPort->currentText(), QStringLiteral("COM7")) << "the port in use, though its device is missing";
        ASSERT_GE(w->comPort->findData(3), 0);
        w->tzl->setText(QStringLiteral("5.5"));
        w->btnZl->click();
        EXPECT_EQ(prompt->last()->text, QStringLiteral("客显测试失败，请检查客显端口！"));
        w->comPort->setCurrentIndex(w->comPort->findData(3));
        // Drops the failure message of COM7, so that an empty list afterwards shows COM3 raised
        // none.
        prompt->clear();
        w->btnZl->click();
        EXPECT_TRUE(prompt->entries.isEmpty());
        // The fourth byte is 34 here, where the plain amount has 32: it differs with the lamp of
        // the button pressed.
        EXPECT_EQ(readAll(reader, 12), QByteArray("\x0c\x1b\x73\x34\x1b\x51\x41", 7) + "5.5\r");
        shot(*w, "till-pole-display");
        QTest::keyClick(w, Qt::Key_F5);
    };
    item->trigger();
    EXPECT_EQ(getSqlValue(QStringLiteral("select pos_kxjk from jxc_poscs")), QStringLiteral("3"));
    EXPECT_EQ(s.devices.kxjk, 3);
    // QA is the end of the control bytes, so the match shows the amount is a bare 0: 7 bytes and
    // "0\r" make the 9 read.
    EXPECT_TRUE(readAll(reader, 9).endsWith("QA0\r")) << "the total shows on the new port at once";
    s.setFilterGoods(QStringLiteral("6901001"));
    EXPECT_TRUE(readAll(reader, 12).endsWith("12.5\r"));
    PosDevice::setSettingsFile({});
}

}  // namespace
