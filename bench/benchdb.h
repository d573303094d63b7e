#pragma once
// Where a benchmark keeps its database: a temporary SQLite file, or, when PHARVEL_BENCH_DB (else
// PHARVEL_DB) names a PostgreSQL server, a schema of its own there that is dropped at the end
// (kept with PHARVEL_BENCH_KEEP set, to read its plans afterwards).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/db/datamodule.h"
#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/para.h"
#include "core/sysvars.h"

class BenchDatabase {
public:
    explicit BenchDatabase(TF_DataModule& module) : m_module(module)
    {
        QString target = qEnvironmentVariable("PHARVEL_BENCH_DB");
        if (target.isEmpty())
            target = qEnvironmentVariable("PHARVEL_DB");
        if (target.startsWith(QLatin1String("postgres"))) {
            module.openMain(target);
            m_schema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
            execSql(QStringLiteral("create schema ") + m_schema);
            execSql(QStringLiteral("set search_path to ") + m_schema);
            std::fprintf(stderr, "database: PostgreSQL, schema %s\n", qPrintable(m_schema));
        } else {
            m_dir = std::make_unique<QTemporaryDir>();
            // PHARVEL_BENCH_KEEP leaves the generated data behind to try statements on it by hand.
            m_dir->setAutoRemove(!qEnvironmentVariableIsSet("PHARVEL_BENCH_KEEP"));
            module.openMain(m_dir->filePath(QStringLiteral("jxc.db")));
            std::fprintf(stderr, "database: SQLite %s\n", qPrintable(m_dir->filePath(QStringLiteral("jxc.db"))));
        }
    }

    ~BenchDatabase()
    {
        if (m_schema.isEmpty() || qEnvironmentVariableIsSet("PHARVEL_BENCH_KEEP"))
            return;
        try {
            execSql(QStringLiteral("set search_path to public"));
            execSql(QStringLiteral("drop schema %1 cascade").arg(m_schema));
        } catch (...) {
        }
    }

    bool isPostgres() const { return !m_schema.isEmpty(); }

private:
    TF_DataModule& m_module;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_schema;
};

// Where every benchmark's data starts: the settings' defaults, a fresh database with every table,
// and the administrator at work.
struct BenchSession {
    std::unique_ptr<TF_DataModule> module;
    std::unique_ptr<BenchDatabase> db;

    BenchSession()
    {
        initPara();
        module = std::make_unique<TF_DataModule>();
        db = std::make_unique<BenchDatabase>(*module);
        createAllTables();
        adminName = QStringLiteral("admin");
    }
};

// The two settings every stock posting reads, stated by each posting benchmark as its first two
// arguments rather than left at their defaults, so each figure names the state it measures:
// "negstock" 库存为零时允许采购退货、销售 (csKc) and "outbound" 启用商品出库功能 (csSpck). `more`
// names the benchmark's own arguments after them ("" shows a bare number).
inline std::vector<std::string> stockSettingNames(std::initializer_list<std::string> more = {})
{
    std::vector<std::string> names{"negstock", "outbound"};
    names.insert(names.end(), more);
    return names;
}

// Sets both and names them as a figure shows them ("negstock:0/outbound:1"), for a run that reports
// outside the benchmark library (several processes).
inline QString useStockSettings(bool negativeStock, bool outbound)
{
    csKc = negativeStock ? QStringLiteral("1") : QStringLiteral("0");
    csSpck = outbound ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("negstock:%1/outbound:%2").arg(int(negativeStock)).arg(int(outbound));
}

// Sets both from the running state's first two arguments.
inline void useStockSettings(const benchmark::State& state) { useStockSettings(state.range(0) != 0, state.range(1) != 0); }
