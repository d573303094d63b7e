#pragma once
// The program around every benchmark: the Qt application, the fixture built once before the first
// benchmark (untimed) and destroyed while the application and its connection are still there.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "platform/sqldialect.h"
#include <type_traits>

// The statements sent between its start and `stop`, shown beside the time as "statements" (per
// iteration): what a posting costs in round trips on PostgreSQL.
class StatementTally {
public:
    void start() { m_from = SqlDialect::statementCount(); }
    void stop() { m_total += SqlDialect::statementCount() - m_from; }
    void report(benchmark::State& state, int iterations) const
    {
        state.counters["statements"] = iterations > 0 ? double(m_total) / iterations : 0.0;
    }

private:
    quint64 m_from = 0, m_total = 0;
};

// Runs the event loop until `signal` of `sender` comes, as a window waits for a count read off its
// thread; false after `timeoutMs` without it.
template <class Sender, class Signal>
bool waitForSignal(Sender* sender, Signal signal, int timeoutMs = 60000)
{
    QEventLoop loop;
    bool came = false;
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

template <class Fixture>
std::unique_ptr<Fixture>& benchFixtureSlot()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

template <class Fixture>
Fixture& benchFixture()
{
    std::unique_ptr<Fixture>& f = benchFixtureSlot<Fixture>();
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

// Runs the benchmarks the command line names; App is QApplication where they open windows.
// `failed` (when given) turns wrong results found on the way into a failing exit status.
template <class Fixture, class App = QCoreApplication>
int benchMain(int argc, char** argv, bool (*failed)() = nullptr)
{
    if constexpr (!std::is_same_v<App, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchFixture<Fixture>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchFixtureSlot<Fixture>().reset();
    return failed && failed() ? 1 : 0;
}
