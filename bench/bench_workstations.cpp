// Several workstations posting at once, each in a process of its own on the same database (the
// PostgreSQL server named by PHARVEL_BENCH_DB, else a SQLite file), on the 200,000-row ledger of
// bench_postcgjh. Every posting takes the one posting lock, so the others wait their turn: with
// 1, 2 and 4 workstations each approving 8 losses of 50 lines dated today over goods of its own,
// the program prints the median time of one posting as a workstation sees it, the slowest, and
// the postings per second of all of them together, with the stock settings the losses are approved
// under (库存为零时允许采购退货、销售 and 启用商品出库功能, both on).
//
//   bench_workstations            the whole run
//   bench_workstations --child ...  one workstation (started by the run)

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/ledgerfixture.h"
#include "bench/stations.h"

namespace {

constexpr int kDocsPerStation = 8;
constexpr int kLossLines = 50;
constexpr int kStationCounts[] = {1, 2, 4};
constexpr bool kNegativeStock = true, kOutbound = true;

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
        stations::open(module, target, schema);
        adminName = QStringLiteral("admin");
        jeDigits = 2;
        csKp = QStringLiteral("1");
        useStockSettings(kNegativeStock, kOutbound);
        stations::waitFor(start);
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
    std::printf("%s\n", qPrintable(useStockSettings(kNegativeStock, kOutbound)));
    std::printf("%-13s %9s %14s %12s %15s\n", "workstations", "postings", "median (ms)", "max (ms)", "postings/s");
    for (int count : kStationCounts) {
        pendingLosses(round, count);
        prepareRows(RowState::Vacuumed);
        const qint64 start = stations::commonStart();
        std::vector<QStringList> args;
        for (int s = 0; s < count; ++s)
            args.push_back({target, schema, QString::number(round), QString::number(s), QString::number(start)});
        auto children = stations::start(args);
        std::vector<double> times;
        qint64 end = start;
        const bool failed = !stations::collect(children, 600000, end, [&](const QByteArray& line) {
            times.push_back(line.toDouble());
            return true;
        });
        // From the common start to the last posting's end.
        const double wall = (end - start) / 1000.0;
        if (failed || times.size() != size_t(count * kDocsPerStation)) {
            std::fprintf(stderr, "round of %d workstations failed\n", count);
            return 1;
        }
        std::printf("%-13d %9zu %14.1f %12.1f %15.1f\n", count, times.size(), stations::median(times), *std::max_element(times.begin(), times.end()),
                    times.size() / wall);
        std::fflush(stdout);
        ++round;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return stations::main(argc, argv, child, run); }
