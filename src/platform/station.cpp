#include "platform/station.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <limits>

namespace {

// Before the start-up reads it, every program is station 1: tests that play one station need
// nothing more.
int g_station = 1;

QString stationFile()
{
    const QString fromEnv = qEnvironmentVariable("PHARVEL_STATION_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return QDir(folder).filePath(QStringLiteral("pharvel/station"));
}

// The machine the file was written on: its machine id (/etc/machine-id or /var/lib/dbus/machine-id
// on Linux) and its host name. A home folder copied to another machine, or shared by several
// over the network, then no longer hands them all one number.
struct MachineIdentity {
    QString machine, host;
    bool operator==(const MachineIdentity&) const = default;
};

MachineIdentity thisMachine()
{
    return {QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed(), QSysInfo::machineHostName().trimmed()};
}

// The file as stored: the number on the first line (all an older file holds), then the machine.
struct StoredMark {
    int mark = 0;           // 0: missing, empty or garbled
    bool hasIdentity = false;
    MachineIdentity identity;
};

StoredMark readStored(const QString& path)
{
    StoredMark stored;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return stored;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    bool ok = false;
    const int mark = lines.value(0).trimmed().toInt(&ok);
    if (!ok || mark <= 0)
        return stored;
    stored.mark = mark;
    for (const QString& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("machine")) {
            stored.identity.machine = value;
            stored.hasIdentity = true;
        } else if (key == QLatin1String("host")) {
            stored.identity.host = value;
            stored.hasIdentity = true;
        }
    }
    return stored;
}

// Written whole or not at all: a start that is killed meanwhile leaves the old file.
void writeStored(const QString& path, int mark, const MachineIdentity& id)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QByteArray::number(mark) + "\nmachine=" + id.machine.toUtf8() + "\nhost=" + id.host.toUtf8() + '\n');
    f.commit();
}

}  // namespace

int stationMark() { return g_station; }

void setStationMark(int mark) { g_station = mark; }

int loadStationMark()
{
    const QString path = stationFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Two programs of the station starting at once read and write the file one after the other,
    // so the second takes the number the first gave.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    lock.tryLock(10000);
    const MachineIdentity here = thisMachine();
    const StoredMark stored = readStored(path);
    int mark = stored.mark;
    if (mark == 0 || (stored.hasIdentity && !(stored.identity == here))) {
        // Random rather than drawn from a database: a restored backup cannot hand out a number
        // again, and one station keeps one number over every database it opens.
        mark = int(QRandomGenerator::system()->bounded(2, std::numeric_limits<int>::max()));
        writeStored(path, mark, here);
    } else if (!stored.hasIdentity) {
        // A file from before the machine was kept: taken as this machine's.
        writeStored(path, mark, here);
    }
    g_station = mark;
    return mark;
}
