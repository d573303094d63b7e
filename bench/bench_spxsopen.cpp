// Opening the sale window on 100,000 customers: the window built and its first activation, which
// fills the customer lookup, then a name typed into the lookup and narrowed once more, and the
// lookup's count that follows once typing pauses. Each repetition opens a fresh window.

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchmain.h"
#include "core/db/preparedsql.h"
#include "core/doc/partnerlookup.h"
#include "sales/spxs.h"

namespace {

constexpr int kCustomers = 100000;

struct Fixture : BenchSession {
    Fixture()
    {
        runInTransaction([&] {
            PreparedSql customer(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kt_sn, kh_lwje, "
                                                "kh_forbid, kh_default, kh_pl) values (?, ?, ?, '联系人', ?, '地址', '1000', 0, 0, 0, 0)"));
            for (int i = 0; i < kCustomers; ++i) {
                const QString sn = QString::number(200001 + i);
                customer.exec({sn, QStringLiteral("客户") + sn, QStringLiteral("KH") + sn, QStringLiteral("0571-") + sn});
            }
        });
        execSql(QStringLiteral("analyze"));
    }
};

void BM_OpenSaleWindow(benchmark::State& state)
{
    benchFixture<Fixture>();
    for (auto _ : state) {
        TF_Spxs w;
        w.FormActivate();
        benchmark::DoNotOptimize(w.lineCount());
    }
}

// A few letters typed into the lookup: the list narrows on each, its first rows what the user
// waits for.
void BM_TypeIntoCustomerLookup(benchmark::State& state)
{
    benchFixture<Fixture>();
    TF_Spxs w;
    w.FormActivate();
    for (auto _ : state) {
        w.showPartnerLookup(QStringLiteral("客户2"));
        w.showPartnerLookup(QStringLiteral("客户2999"));
    }
}

// The lookup's count, read once typing pauses, for the wider and the narrower text.
void BM_CustomerLookupCount(benchmark::State& state)
{
    benchFixture<Fixture>();
    TF_Spxs w;
    w.FormActivate();
    for (auto _ : state) {
        for (const QString& text : {QStringLiteral("客户2"), QStringLiteral("客户2999")}) {
            state.PauseTiming();
            w.showPartnerLookup(text);
            state.ResumeTiming();
            benchmark::DoNotOptimize(w.panelPartner->rowCount());
        }
    }
}

}  // namespace

BENCHMARK(BM_OpenSaleWindow)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypeIntoCustomerLookup)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomerLookupCount)->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchMain<Fixture, QApplication>(argc, argv); }
