#include "platform/station.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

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

int readMark(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const int mark = QString::fromLatin1(f.readAll()).trimmed().toInt(&ok);
    return ok && mark > 0 ? mark : 0;
}

}  // namespace

int stationMark() { return g_station; }

void setStationMark(int mark) { g_station = mark; }

int loadStationMark()
{
    const QString path = stationFile();
    int mark = readMark(path);
    if (mark == 0) {
        // Random rather than drawn from a database: a restored backup cannot hand out a number
        // again, and one station keeps one number over every database it opens.
        mark = int(QRandomGenerator::system()->bounded(2, std::numeric_limits<int>::max()));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Two programs of the station starting at once for the first time: the one that made
        // the file gives the number, the other reads it once it is written.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.write(QByteArray::number(mark) + '\n');
            f.close();
        } else {
            for (int tries = 0; tries < 50; ++tries) {
                if (const int stored = readMark(path); stored > 0) {
                    mark = stored;
                    break;
                }
                QThread::msleep(20);
            }
        }
    }
    g_station = mark;
    return mark;
}
