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
// The file's own number and its spares as the start read them; 0 before it read them.
int g_own = 0;
QList<int> g_spares;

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

// The file as stored: the number on the first line (all an older file holds), then the machine,
// then the spare numbers drawn while another running program held the station's own.
struct StoredMark {
    int mark = 0;           // 0: missing, empty or garbled
    bool hasIdentity = false;
    MachineIdentity identity;
    QList<int> spares;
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
        } else if (key == QLatin1String("spare")) {
            const int spare = value.toInt(&ok);
            if (ok && spare > 1 && spare != mark && !stored.spares.contains(spare))
                stored.spares << spare;
        }
    }
    return stored;
}

// Written whole or not at all: a start that is killed meanwhile leaves the old file.
void writeStored(const QString& path, const StoredMark& stored)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray text = QByteArray::number(stored.mark) + "\nmachine=" + stored.identity.machine.toUtf8() + "\nhost="
                      + stored.identity.host.toUtf8() + '\n';
    for (int spare : stored.spares)
        text += "spare=" + QByteArray::number(spare) + '\n';
    f.write(text);
    f.commit();
}

// Random rather than drawn from a database: a restored backup cannot hand out a number again, and
// one station keeps one number over every database it opens.
int randomMark(const QList<int>& besides)
{
    for (;;) {
        const int mark = int(QRandomGenerator::system()->bounded(2, std::numeric_limits<int>::max()));
        if (!besides.contains(mark))
            return mark;
    }
}

// Two programs of the station starting at once read and write the file one after the other, so
// the second takes the number the first gave.
class FileTurn {
public:
    explicit FileTurn(const QString& path) : m_lock(path + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_lock.setStaleLockTime(10000);
        m_lock.tryLock(10000);
    }

private:
    QLockFile m_lock;
};

// A station keeps no more spares than this; the oldest goes first.
constexpr int kMaxSpares = 8;

}  // namespace

int stationMark() { return g_station; }

void setStationMark(int mark) { g_station = mark; }

QList<int> stationMarks() { return QList<int>{g_own > 0 ? g_own : g_station} + g_spares; }

int loadStationMark()
{
    const QString path = stationFile();
    const FileTurn turn(path);
    const MachineIdentity here = thisMachine();
    StoredMark stored = readStored(path);
    // A file of another machine (a copied home folder or disk image) gets a number of its own; a
    // new host name alone is the same machine renamed, which keeps its number and its entries.
    if (stored.mark == 0 || (stored.hasIdentity && stored.identity.machine != here.machine)) {
        stored = StoredMark{randomMark({}), true, here, {}};
        writeStored(path, stored);
    } else if (!(stored.identity == here)) {
        // A file from before the machine was kept is taken as this machine's.
        stored.hasIdentity = true;
        stored.identity = here;
        writeStored(path, stored);
    }
    g_station = g_own = stored.mark;
    g_spares = stored.spares;
    return stored.mark;
}

int drawSpareStationMark(const QList<int>& besides)
{
    const QString path = stationFile();
    const FileTurn turn(path);
    StoredMark stored = readStored(path);
    const MachineIdentity here = thisMachine();
    // The file is this station's as loadStationMark left it, unless it was removed or replaced
    // since; then its own number is the one this program read.
    if (stored.mark == 0 || stored.identity.machine != here.machine)
        stored = StoredMark{g_own > 0 ? g_own : g_station, true, here, g_spares};
    const int mark = randomMark(QList<int>{stored.mark} + stored.spares + besides);
    stored.spares << mark;
    while (stored.spares.size() > kMaxSpares)
        stored.spares.removeFirst();
    writeStored(path, stored);
    g_spares = stored.spares;
    return mark;
}
