#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "core/doc/tilllines.h"
#include "tests/laws/counterkit.h"

namespace laws {

// ---- A second program on the station ----

namespace {

// What the step changes of the running till and the process, given back however it ends.
struct NewcomerScope {
    QTemporaryDir dir;
    QByteArray fileBefore = qgetenv("PHARVEL_STATION_FILE");
    bool hadFile = qEnvironmentVariableIsSet("PHARVEL_STATION_FILE");
    int markBefore = stationMark();
    ~NewcomerScope()
    {
        if (hadFile)
            qputenv("PHARVEL_STATION_FILE", fileBefore);
        else
            qunsetenv("PHARVEL_STATION_FILE");
        setStationMark(markBefore);
        StationHold::setTiming(0, 0, 600);
        StationHold::setWatchWait({});
        try {
            execSql(QStringLiteral("update jxc_station set st_machine='test',st_boot='test',st_pid=0 where st_token='till-1'"));
        } catch (const DbError&) {
        }
    }
};

}  // namespace

void Counter::newcomer(const Step& s)
{
    ticket(s, [&](const PosSale& sale) {
        const NewcomerScope scope;
        const double scanned =
            value(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
        // The newcomer's disk is a clone of the running till's: this machine's id, its station file
        // copied with it (naming the running till's hold, as an earlier version kept it), its own boot.
        const QString machine = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
        const QString file = scope.dir.filePath(QStringLiteral("station"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw Stuck("the cloned station file cannot be written");
        f.write(QByteArray::number(stationMark()) + "\nmachine=" + machine.toUtf8() + "\nhost=" + QSysInfo::machineHostName().toUtf8()
                + "\nheld=till-1\n");
        f.close();
        qputenv("PHARVEL_STATION_FILE", file.toLocal8Bit());
        loadStationMark();
        // The programs' own beat and stale time: the running till beats every few seconds.
        StationHold::setTiming(0, 0, 0);
        const int stale = StationHold::staleSeconds();
        int offset = 0;
        switch (s.newcomer) {
        case NewcomerMode::Ahead30s: offset = -30; break;
        case NewcomerMode::Ahead10min: offset = -600; break;
        case NewcomerMode::Behind30s: offset = 30; break;
        case NewcomerMode::Behind10min: offset = 600; break;
        case NewcomerMode::Paused: offset = -(stale + 10); break;
        }
        if (s.newcomer == NewcomerMode::Paused) {
            // Stopped on this machine since its last beat, its process still there.
            execSql(QStringLiteral("update jxc_station set st_machine=?,st_boot=?,st_pid=? where st_token='till-1'"),
                    {machine, QString::fromLatin1(QSysInfo::bootUniqueId()).trimmed().left(64), qint64(QCoreApplication::applicationPid())});
            tillBeats(offset, 0);
        } else {
            execSql(QStringLiteral("update jxc_station set st_machine=?,st_boot='clone-boot' where st_token='till-1'"), {machine});
            tillBeats(offset, 1);
        }
        // While the newcomer watches, the running till beats every few seconds by its own clock; the
        // paused one does not.
        int sinceBeat = 0;
        StationHold::setWatchWait([&](int ms) {
            watchMs() += ms;
            sinceBeat += ms;
            if (s.newcomer != NewcomerMode::Paused && sinceBeat >= StationHold::beatMs()) {
                tillBeats(offset, 1);
                sinceBeat = 0;
            }
        });
        double onTheNewcomer = 0;
        {
            StationHold second(QStringLiteral("tillvel"));
            second.take();
            const int session = drawTillMark();
            const QString shown = posTakeLeftLines(session).djh;
            onTheNewcomer = value(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where a_name=? and ") + tillOwnSaleLine(),
                                  {adminName, session});
            note("   the second till holds mark " + std::to_string(second.mark()) + (shown.isEmpty() ? "" : ", opened on " + shown.toStdString()));
        }
        const double stillOpen =
            value(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where ") + posLinesWhere(), posLinesOf(sale));
        openSaleStaysWithItsTill("a second till started beside the running one", scanned, stillOpen, onTheNewcomer);
        if (value(QStringLiteral("select count(*) from jxc_station where st_token='till-1'")) != 1)
            throw Broken("openSaleStaysWithItsTill", "the running till's hold after the second till started", 1, 0);
    });
}

}  // namespace laws
