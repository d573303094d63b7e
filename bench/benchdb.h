#pragma once
// Where a benchmark keeps its database: a temporary SQLite file, or, when PHARVEL_BENCH_DB (else
// PHARVEL_DB) names a PostgreSQL server, a schema of its own there that is dropped at the end
// (kept with PHARVEL_BENCH_KEEP set, to read its plans afterwards).

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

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
