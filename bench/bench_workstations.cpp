// Several workstations posting at once, each in a process of its own on the same database (the
// PostgreSQL server named by PHARVEL_BENCH_DB, else a SQLite file), on the 200,000-row ledger of
// bench_postcgjh. Every posting takes the one posting lock, so the others wait their turn: with
// 1, 2 and 4 workstations each approving 8 losses of 50 lines dated today over goods of its own,
// the program prints the median time of one posting as a workstation sees it, the slowest, and
// the postings per second of all of them together.
//
//   bench_workstations            the whole run
//   bench_workstations --child ...  one workstation (started by the run)

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"

namespace {

constexpr int kDocsPerStation = 8;
constexpr int kLossLines = 50;
constexpr int kStationCounts[] = {1, 2, 4};

QString lossNumber(int round, int station, int doc) { return QStringLiteral("BSW%1%2%3").arg(round).arg(station).arg(doc, 2, 10, QLatin1Char('0')); }

// The losses of one round: each workstation's over goods no other one touches.
void pendingLosses(int round, int stations)
{
    runInTransaction([&] {
        PreparedSql line(QStringLiteral("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, "
                                        "t_scrq, t_mjph) values (?, ?, 1, 3, 3, '', 'admin', '', '0000-00', '', '')"));
        for (int s = 0; s < stations; ++s)
            for (int d = 0; d < kDocsPerStation; ++d) {
                const QString number = lossNumber(round, s, d);
                for (int i = 0; i < kLossLines; ++i)
                    line.exec({number, goodsSn((s * kDocsPerStation + d) * kLossLines + i)});
                execSql(QStringLiteral("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, a_name) "
                                       "values (?, '100001', ?, 0, '', '', '1001', '', 'admin')"),
                        {number, day(QDate::currentDate())});
            }
    });
}

// One workstation: waits for the common start, approves its losses one after the other and
// prints each posting's milliseconds on a line, or "error ..." and a failing status.
int child(const QStringList& args)
{
    const QString target = args.value(0), schema = args.value(1);
    const int round = args.value(2).toInt(), station = args.value(3).toInt();
    const qint64 start = args.value(4).toLongLong();
    initPara();
    TF_DataModule module;
    try {
        module.openMain(target);
        if (!schema.isEmpty())
            module.keepSessionSetting(QStringLiteral("set search_path to ") + schema);
        adminName = QStringLiteral("admin");
        jeDigits = 2;
        csKp = QStringLiteral("1");
        QThread::msleep(std::max<qint64>(0, start - QDateTime::currentMSecsSinceEpoch()));
        for (int d = 0; d < kDocsPerStation; ++d) {
            QElapsedTimer t;
            t.start();
            const QString wrong = failure(approveStockDoc(lossPosting(), lossNumber(round, station, d)), QStringLiteral("not approved"));
            if (!wrong.isEmpty()) {
                std::printf("error %s\n", qPrintable(wrong));
                return 1;
            }
            std::printf("%.1f\n", t.nsecsElapsed() / 1e6);
        }
        std::printf("end %lld\n", QDateTime::currentMSecsSinceEpoch());
    } catch (const DbError& e) {
        std::printf("error %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int run()
{
    LedgerFixture fixture(false);
    const QString schema = fixture.db->isPostgres() ? getSqlValue(QStringLiteral("select current_schema()")) : QString();
    QString target = qEnvironmentVariable("PHARVEL_BENCH_DB");
    if (target.isEmpty())
        target = qEnvironmentVariable("PHARVEL_DB");
    if (!fixture.db->isPostgres())
        target = fixture.module->mainTarget();
    int round = 0;
    std::printf("%-13s %9s %14s %12s %15s\n", "workstations", "postings", "median (ms)", "max (ms)", "postings/s");
    for (int stations : kStationCounts) {
        pendingLosses(round, stations);
        prepareRows(RowState::Vacuumed);
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 2000;
        std::vector<std::unique_ptr<QProcess>> children;
        for (int s = 0; s < stations; ++s) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), target, schema, QString::number(round),
                                                                QString::number(s), QString::number(start)});
            children.push_back(std::move(p));
        }
        std::vector<double> times;
        qint64 end = start;
        bool failed = false;
        for (auto& p : children) {
            p->waitForFinished(600000);
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                if (line.startsWith("error")) {
                    std::fprintf(stderr, "%s\n", line.constData());
                    failed = true;
                } else if (line.startsWith("end ")) {
                    end = std::max(end, line.mid(4).trimmed().toLongLong());
                } else if (!line.trimmed().isEmpty()) {
                    times.push_back(line.toDouble());
                }
            }
            failed = failed || p->exitCode() != 0;
        }
        // From the common start to the last posting's end.
        const double wall = (end - start) / 1000.0;
        if (failed || times.size() != size_t(stations * kDocsPerStation)) {
            std::fprintf(stderr, "round of %d workstations failed\n", stations);
            return 1;
        }
        std::printf("%-13d %9zu %14.1f %12.1f %15.1f\n", stations, times.size(), median(times), *std::max_element(times.begin(), times.end()),
                    times.size() / wall);
        std::fflush(stdout);
        ++round;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child"))
        return child(args.mid(1));
    return run();
}
