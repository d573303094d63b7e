#pragma once
// Benchmarks of several workstations or tills at once: each is this program started again with
// "--child" and its own connection; all wait for one common start and print a line per result,
// "end <ms>" when done, or "error ..." and a failing status.

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/datamodule.h"

namespace stations {

// A child's connection to the run's database: a SQLite file, or a PostgreSQL server with the
// run's schema.
inline void open(TF_DataModule& module, const QString& target, const QString& schema)
{
    module.openMain(target);
    if (!schema.isEmpty())
        module.keepSessionSetting(QStringLiteral("set search_path to ") + schema);
}

inline void waitFor(qint64 start) { QThread::msleep(std::max<qint64>(0, start - QDateTime::currentMSecsSinceEpoch())); }

// A common start far enough ahead for every child to have connected.
inline qint64 commonStart() { return QDateTime::currentMSecsSinceEpoch() + 2000; }

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Starts one child per argument list.
inline std::vector<std::unique_ptr<QProcess>> start(const std::vector<QStringList>& argsEach)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QStringList& args : argsEach) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
        children.push_back(std::move(p));
    }
    return children;
}

// Waits for every child and hands each result line to `result`; `end` becomes the latest "end"
// time. False when a child failed or printed an error.
inline bool collect(std::vector<std::unique_ptr<QProcess>>& children, int timeoutMs, qint64& end,
                    const std::function<bool(const QByteArray& line)>& result)
{
    bool ok = true;
    for (auto& p : children) {
        p->waitForFinished(timeoutMs);
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("error")) {
                std::fprintf(stderr, "%s\n", line.constData());
                ok = false;
            } else if (line.startsWith("end ")) {
                end = std::max(end, line.mid(4).trimmed().toLongLong());
            } else if (!line.trimmed().isEmpty()) {
                ok = result(line.trimmed()) && ok;
            }
        }
        ok = ok && p->exitCode() == 0;
    }
    return ok;
}

// The program's entry: a child with "--child", else the whole run.
inline int main(int argc, char** argv, int (*child)(const QStringList&), int (*run)())
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child"))
        return child(args.mid(1));
    return run();
}

}  // namespace stations
