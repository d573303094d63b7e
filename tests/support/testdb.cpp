#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include "core/dbo.h"
#include "core/dcomm.h"
#include "core/sysvars.h"
#include "core/para.h"

void DbTest::SetUp()
{
    initPara();
    prompt = std::make_unique<ScriptedPrompt>();
    module = std::make_unique<TF_DataModule>();
    QString target = qEnvironmentVariable("PHARVEL_DB");
    if (target.startsWith(QLatin1String("postgres"))) {
        module->openMain(target);
        pgSchema = QStringLiteral("t_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate() % 1000000000u);
        execSql(QStringLiteral("create schema ") + pgSchema);
        execSql(QStringLiteral("set search_path to ") + pgSchema);
    } else {
        tempDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(tempDir->isValid());
        module->openMain(tempDir->filePath(QStringLiteral("jxc.db")));
    }
}

void DbTest::TearDown()
{
    if (module && !pgSchema.isEmpty()) {
        try {
            execSql(QStringLiteral("set search_path to public"));
            execSql(QStringLiteral("drop schema %1 cascade").arg(pgSchema));
        } catch (...) {
        }
    }
    module.reset();
    prompt.reset();
    tempDir.reset();
}

bool DbTest::isPostgres() const
{
    return module && module->isPostgres();
}

void AdminDbTest::SetUp()
{
    DbTest::SetUp();
    createAllTables();
    clearSysVars();
    adminName = QStringLiteral("admin");
    adminSn = roleSn = QStringLiteral("100001");
    loadSysPara();
}

void AdminDbTest::TearDown()
{
    clearSysVars();
    DbTest::TearDown();
}
