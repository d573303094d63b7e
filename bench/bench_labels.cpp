// Barcode labels: 1,000 goods queued with five labels each. The print rows built from the queue
// and laid out three across on A4 (5,000 labels), and the same printed to PDF.

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "admin/tmdyrules.h"
#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/preparedsql.h"
#include "platform/report/reportrender.h"

namespace {

constexpr int kGoods = 1000;
// The row check in BM_LayOutLabels multiplies this by kGoods (1000 * 5 = 5000), so either constant
// can change without touching the check.
constexpr int kCopies = 5;

struct Fixture : BenchSession {
    Fixture()
    {
        // All 2,000 inserts share one transaction, so the fixture doesn't pay for a commit per
        // row.
        runInTransaction([&] {
            PreparedSql goods(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_sj, g_lsj, dw_name, gg_name) "
                                             "values (?, ?, ?, ?, 12.5, 13, '盒', '0.25g*24')"));
            PreparedSql queue(QStringLiteral("insert into jxc_tm (g_sn, tm_sl) values (?, ?)"));
            for (int i = 0; i < kGoods; ++i) {
                // Runs from 30000001 to 30001000. The same text keys both tables, and the barcode
                // is "69" in front of it, such as 6930000001.
                const QString sn = QString::number(30000001 + i);
                goods.exec({sn, QStringLiteral("标签商品") + sn, QStringLiteral("BQ") + sn, QStringLiteral("69") + sn});
                queue.exec({sn, kCopies});
            }
        });
    }
};

void BM_LayOutLabels(benchmark::State& state)
{
    benchFixture<Fixture>();
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter device(&sink);
    device.setResolution(600);
    for (auto _ : state) {
        // A new Report each round makes the filling part of the measured time and keeps rows of
        // one round out of the next.
        Report report;
        if (!fillLabelReport(report)) {
            state.SkipWithError("report/txm.xml did not load");
            return;
        }
        if (report.data.rows.size() != kGoods * kCopies) {
            state.SkipWithError("wrong number of labels");
            return;
        }
        ReportRenderer renderer(report);
        renderer.layout(&device);
        // Using the page count keeps the compiler from dropping the result as unused.
        benchmark::DoNotOptimize(renderer.pageCount());
    }
}

void BM_LabelsToPdf(benchmark::State& state)
{
    benchFixture<Fixture>();
    // Every round writes the same file name in here, and the folder goes with its contents when
    // the benchmark returns.
    QTemporaryDir dir;
    for (auto _ : state) {
        Report report;
        fillLabelReport(report);
        if (!ReportOutput::toPdf(report, dir.filePath(QStringLiteral("txm.pdf")))) {
            state.SkipWithError("no PDF");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_LayOutLabels)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelsToPdf)->Iterations(1)->Repetitions(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
