/*
 * Finds the device paths of the customer display and the cash drawer in an ini file, with fixed
 * Linux paths as fallback, and writes raw control bytes to them. A caller takes a path from
 * serialDevice or drawerDevice and hands it to initSerialLine, showAmount or kickDrawer, which
 * answer false to an empty path. Each of these opens and closes the device itself, so nothing
 * stays open between calls. The only state kept is the override of the settings file.
 */
#include "platform/posdevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QStringEncoder>

namespace PosDevice {

namespace {

// Empty stands for the default file beside the program, so setting an empty name brings that
// default back.
QString g_settingsFile;

// Opens the ini file on each lookup, so a new override counts from the next call. A missing key
// and a blank value both come back empty, which callers take as not configured.
QString localSetting(const QString& key)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("devices/") + key).toString().trimmed();
}

bool configure(QSerialPort& port)
{
    return port.setBaudRate(QSerialPort::Baud2400) && port.setDataBits(QSerialPort::Data8)
           && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
           && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

QString settingsFile()
{
    if (!g_settingsFile.isEmpty())
        return g_settingsFile;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tillvel.ini"));
}

void setSettingsFile(const QString& fileName) { g_settingsFile = fileName; }

QString serialDevice(int port)
{
    if (port < 1 || port > 8)
        return {};
    // Without a setting, COM3 becomes /dev/ttyS2: the COM numbers start at 1, the ttyS numbers at
    // 0.
    const QString configured = localSetting(QStringLiteral("COM%1").arg(port));
    return configured.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : configured;
}

QString drawerDevice(int path)
{
    if (path == 1) {
        const QString configured = localSetting(QStringLiteral("printer"));
        return configured.isEmpty() ? QStringLiteral("/dev/usb/lp0") : configured;
    }
    if (path == 2) {
        const QString configured = localSetting(QStringLiteral("LPT1"));
        return configured.isEmpty() ? QStringLiteral("/dev/lp0") : configured;
    }
    return {};
}

QList<QByteArray> moneyMessages(const QString& amount, int indicator)
{
    const QString text = amount.trimmed().isEmpty() ? QStringLiteral("0.00") : amount.trimmed();
    QStringEncoder gb18030("GB18030");
    QByteArray show("\x1b\x51\x41", 3);
    show += QByteArray(gb18030.encode(text));
    show += '\r';
    QByteArray select("\x1b\x73", 2);
    // An indicator outside 0 to 4 falls back to '2', the total; 3 gives the character '3', not the
    // byte 3.
    select += char('0' + (indicator >= 0 && indicator <= 4 ? indicator : 2));
    return {QByteArray("\x0c", 1), select, show};
}

// The explicit length is needed: the third byte is zero, and a length taken from the terminator
// would stop after two bytes.
QByteArray drawerKick() { return QByteArray("\x1b\x70\x00\x3f\x3f", 5); }

bool initSerialLine(const QString& device)
{
    if (device.isEmpty())
        return false;
    QSerialPort port(device);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    const bool ok = configure(port);
    port.close();
    return ok;
}

bool showAmount(const QString& device, const QString& amount, int indicator)
{
    if (device.isEmpty())
        return false;
    QSerialPort port(device);
    if (!port.open(QIODevice::WriteOnly))
        return false;
    configure(port);
    bool ok = true;
    for (const QByteArray& message : moneyMessages(amount, indicator)) {
        // A message has to be taken in full and see bytes go out within 1000 ms. The first one
        // that fails ends the loop, so an amount is never sent after a failed clear or select.
        ok = port.write(message) == message.size() && port.waitForBytesWritten(1000) && ok;
        port.flush();
        if (!ok)
            break;
    }
    port.close();
    return ok;
}

bool kickDrawer(const QString& device)
{
    if (device.isEmpty())
        return false;
    QFile file(device);
    // A device file exists already; never create a plain file in its place.
    if (!file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray kick = drawerKick();
    // The file is unbuffered, so the count reflects the write to the device and not a buffer
    // emptied later; a short write answers false.
    const bool ok = file.write(kick) == kick.size();
    file.close();
    return ok;
}

}  // namespace PosDevice
