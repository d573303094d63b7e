#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QAtomicInt>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/para.h"
#include "platform/dbconnection.h"
#include "platform/sqldialect.h"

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
        // Kept by the data module, so a connection it reopens still works in this schema.
        module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchema);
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

QString DbTest::target() const
{
    return isPostgres() ? qEnvironmentVariable("PHARVEL_DB") : tempDir->filePath(QStringLiteral("jxc.db"));
}

OtherWorkstation::OtherWorkstation(const DbTest& test, std::function<bool(QSqlDatabase&)> work, qint64 lockKey, int holdMs)
    : heldFuture(held.get_future())
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("other_workstation_%1").arg(serial.fetchAndAddRelaxed(1));
    const DbTarget where = DbConnection::parse(test.target());
    const QString schema = test.isPostgres() ? test.pgSchemaName() : QString();
    thread = std::thread([this, name, where, schema, work = std::move(work), lockKey, holdMs] {
        {
            QSqlDatabase db = DbConnection::open(where, name);
            QSqlQuery q(db);
            QString failure;
            try {
                const bool begun = schema.isEmpty() ? q.exec(QStringLiteral("begin immediate"))
                                                    : q.exec(QStringLiteral("set search_path to ") + schema) && q.exec(QStringLiteral("begin"));
                if (!begun)
                    failure = q.lastError().text();
                else {
                    if (lockKey != 0)
                        SqlDialect::lockUntilCommit(db, lockKey);
                    if (!work(db))
                        failure = QStringLiteral("the other workstation's work failed");
                }
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            held.set_value(failure);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            QSqlQuery(db).exec(QStringLiteral("commit"));
        }
        DbConnection::close(name);
    });
}

OtherWorkstation::~OtherWorkstation()
{
    join();
}

QString OtherWorkstation::waitHeld()
{
    return heldFuture.valid() ? heldFuture.get() : QString();
}

void OtherWorkstation::join()
{
    if (thread.joinable())
        thread.join();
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
