#include "core/db/dcomm.h"

#include <cmath>

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "core/db/datafile.h"
#include "core/db/datamodule.h"
#include "core/db/stationhold.h"
#include "core/db/statementcache.h"
#include "core/db/transactionserial.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/excel.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

namespace {

QString driverText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

[[noreturn]] void fail(const QSqlQuery& q, const QString& sql)
{
    // A damaged file refuses writes on the connection; the operator is told why.
    if (const QString damage = DataFile::dataDamage(); !damage.isEmpty())
        throw DbError(damage, sql);
    const QString text = driverText(q.lastError());
    if (DbConnection::isLost(q.driver(), q.lastError()))
        throw dm()->lostError(text, sql);
    throw DbError(text.trimmed(), sql);
}

void bindAll(QSqlQuery& q, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, boundValue(params.at(i)));
}

void run(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    q.finish();
    SqlDialect::countStatements();
    // PostgreSQL cannot prepare DDL; statements without values run as they stand.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            fail(q, sql);
        return;
    }
    if (!q.prepare(sql))
        fail(q, sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q, sql);
}

// Runs the statement on the cache's query for its text, prepared once per connection. Statements
// without values run unprepared on the scratch query, as DDL must on PostgreSQL.
QSqlQuery& runCached(StatementCache& cache, QSqlQuery& scratch, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty()) {
        run(scratch, sql, params);
        StatementCache::schemaChanged(sql);
        return scratch;
    }
    TF_DataModule* m = dm();
    const QSqlDatabase db = m->ADOConn();
    QSqlQuery& q = cache.prepared(db, m->connectionSerial(), sql);
    bindAll(q, params);
    SqlDialect::countStatements();
    if (!q.exec())
        fail(q, sql);
    return q;
}

}  // namespace

QVariant boundValue(const QVariant& value)
{
    // No column keeps an infinity or NaN alike on both engines (SQLite writes NaN as NULL, PostgreSQL
    // keeps 'NaN'), and a running balance summing one is lost for good: no writer stores one.
    if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) && !std::isfinite(value.toDouble()))
        throw DbError(QStringLiteral("数字“") + QString::number(value.toDouble()) + QStringLiteral("”无效，不能保存！"));
    // A null variant, of a text type too (a NULL read back from SQL), is a NULL meant.
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    // The driver sends a null text as NULL, which no list's test for '' finds.
    if (text.isNull())
        return QStringLiteral("");
    if (!text.contains(QChar(u'\0')))
        return value;
    return QString(text).remove(QChar(u'\0'));
}

QString sqlText(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Whole numbers read back as numeric come as double on PostgreSQL; show them without ".0".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

namespace {

QVariant firstValue(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    run(q, sql, params);
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

}  // namespace

void setSql(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    query.finish();
    if (!query.prepare(sql))
        fail(query, sql);
    bindAll(query, params);
}

QVariant getSqlVariant(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = runCached(StatementCache::helpers(), dm()->QueryTmp(), sql, params);
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

QString getSqlValue(const QString& sql, const QVariantList& params)
{
    return sqlText(getSqlVariant(sql, params));
}

QString getSqlValueZT(const QString& sql, const QVariantList& params)
{
    return sqlText(firstValue(dm()->QueryTmpZT(), sql, params));
}

int execSql(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = runCached(StatementCache::helpers(), dm()->QueryTmp(), sql, params);
    int n = q.numRowsAffected();
    q.finish();
    return n;
}

QSqlQuery& openSelect(const QString& sql, const QVariantList& params)
{
    StatementCache& cache = StatementCache::selects();
    QSqlQuery& q = runCached(cache, dm()->QuerySelect(), sql, params);
    // One open select at a time, as when they all shared one query: opening another finishes it.
    if (&q == &dm()->QuerySelect())
        cache.finishAll();
    else {
        dm()->QuerySelect().finish();
        cache.hold(q);
    }
    return q;
}

namespace {

bool isMain(const QSqlDatabase& db) { return db.connectionName() == dm()->connectionName(); }

QSqlQuery& runOn(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = StatementCache::of(db).prepared(db, StatementCache::serialOf(db), sql);
    bindAll(q, params);
    SqlDialect::countStatements();
    if (!q.exec())
        throw DbError(driverText(q.lastError()).trimmed(), sql);
    return q;
}

}  // namespace

int execSqlOn(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    if (isMain(db))
        return execSql(sql, params);
    QSqlQuery& q = runOn(db, sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QSqlQuery& openSelectOn(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    return isMain(db) ? openSelect(sql, params) : runOn(db, sql, params);
}

void openQuery(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    run(query, sql, params);
}

void openQuery(QSqlQueryModel& model, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(dm()->ADOConn());
    run(q, sql, params);
    model.setQuery(std::move(q));
    if (model.lastError().isValid())
        throw DbError(model.lastError().text(), sql);
}

namespace {

QString likeEscaped(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            t += QLatin1Char('\\');
        t += c;
    }
    return t;
}

}  // namespace

QString likeContains(const QString& text) { return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%'); }

QString likePrefix(const QString& text) { return likeEscaped(text) + QLatin1Char('%'); }

QString containsAnyCondition(const QStringList& columns, const QString& key, QVariantList& params)
{
    if (key.isEmpty() || columns.isEmpty())
        return {};
    const QString pattern = likeContains(key.toUpper());
    // The columns joined by a line break that no typed key holds: one upper() and one LIKE per row
    // instead of one per column, which is most of a search's time over a large list.
    if (columns.size() > 1 && !key.contains(QLatin1Char('\n'))) {
        QStringList parts;
        for (const QString& c : columns)
            parts << QStringLiteral("coalesce(%1,'')").arg(c);
        params << pattern;
        return QStringLiteral("(upper(") + parts.join(QStringLiteral("||'\n'||"))
               + QStringLiteral(") like ? escape '\\')");
    }
    QStringList tests;
    for (const QString& c : columns) {
        tests << QStringLiteral("upper(coalesce(%1,'')) like ? escape '\\'").arg(c);
        params << pattern;
    }
    return QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void dropTable(const QString& table)
{
    try {
        execSql(QStringLiteral("drop table if exists ") + table);
    } catch (const DbError&) {
        // A table that cannot be dropped shows up when it is created again.
    }
}

void insertRow(const QString& table, const QVariantMap& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values.values());
}

void openDatabase(const QString& fileName)
{
    QString target = qEnvironmentVariable("PHARVEL_DB");
    if (target.isEmpty())
        target = QDir(TF_DataModule::dataFolder()).filePath(fileName);
    // createDatabaseIfEmpty switches on the write-ahead log once the file is known to be ours.
    dm()->openMain(target, false);
    // A damaged file is refused before the first write, which would spread the damage.
    dm()->checkIntact();
    // Damage the cheap check cannot see is found at the first idle moment.
    DataFile::scheduleEveryPageCheck(DataFile::kIdlePageCheckMs);
}

void openZtDatabase()
{
    dm()->openZt(QDir(TF_DataModule::dataFolder()).filePath(QStringLiteral("codeinfo.db")));
}

void closeZtDatabase()
{
    dm()->closeZt();
}

void openExcelFile(const QString& path)
{
    TF_DataModule* m = dm();
    m->Q_Excel = ExcelSheet();
    m->XLSConn = path;
}

ExcelSheet& openExcelSheet(const QString& sheet)
{
    TF_DataModule* m = dm();
    m->Q_Excel = ExcelSheet();
    if (m->XLSConn.isEmpty())
        throw DbError(QStringLiteral("尚未选择Excel文件"));
    // The file is read whole and let go at once, so Excel may keep it open meanwhile.
    ExcelWorkbook book;
    if (!book.open(m->XLSConn) || !book.readSheet(sheet, &m->Q_Excel))
        throw DbError(book.errorString());
    return m->Q_Excel;
}

void closeExcelFile(const QString&)
{
    dm()->Q_Excel = ExcelSheet();
}

namespace {
quint64 g_transactionsBegun = 0;
}  // namespace

quint64 transactionSerial()
{
    return dm()->transactionDepth > 0 ? g_transactionsBegun : 0;
}

bool inTransaction()
{
    return dm()->transactionDepth > 0;
}

void runInTransaction(const std::function<void()>& work)
{
    TF_DataModule* m = dm();
    if (m->transactionDepth > 0) {
        work();
        return;
    }
    if (const QString damage = DataFile::dataDamage(); !damage.isEmpty())
        throw DbError(damage);
    const bool reopened = m->reconnectIfLost();
    QSqlDatabase db = m->ADOConn();
    // The log is copied when idle instead (TF_DataModule::checkpoint).
    SqlDialect::setLogCopiedOnCommit(db, false);
    QSqlError failed = SqlDialect::beginTransaction(db);
    // A server restarted while the program sat idle shows only now that the old connection is
    // gone; nothing has been written, so the transaction may begin on a new one.
    if (failed.isValid() && !reopened && m->connectionLost(failed)) {
        db = QSqlDatabase();
        m->reconnectIfLost();
        db = m->ADOConn();
        failed = SqlDialect::beginTransaction(db);
    }
    if (failed.isValid()) {
        SqlDialect::setLogCopiedOnCommit(db, true);
        if (m->connectionLost(failed))
            throw m->lostError(driverText(failed));
        if (SqlDialect::isBusy(failed))
            throw DbError(SqlDialect::kDatabaseBusyText);
        throw DbError(QStringLiteral("无法开始事务：") + failed.text());
    }
    m->transactionDepth = 1;
    ++g_transactionsBegun;
    QElapsedTimer held;
    held.start();
    auto rollback = [&] {
        // The scratch queries are let go while the transaction still counts as running, so
        // reaching them does not reconnect in the middle of the rollback.
        m->QueryTmp().finish();
        m->QueryTmp2().finish();
        m->QuerySelect().finish();
        StatementCache::helpers().finishAll();
        StatementCache::selects().finishAll();
        m->transactionDepth = 0;
        if (db.isOpen())
            SqlDialect::rollbackTransaction(db);
        SqlDialect::setLogCopiedOnCommit(db, true);
        // Not on a connection that is gone: the caller tells the user so.
        if (db.isOpen() && !m->connectionLost())
            try {
                StationHold::afterLongWrite(held.elapsed());
            } catch (const DbError&) {
                // The holds' next beats refresh them.
            }
    };
    try {
        work();
    } catch (const DbError& e) {
        rollback();
        // Whatever failed first on a lost connection, the user is told the connection is gone.
        if (!e.connectionLost() && m->connectionLost())
            throw m->lostError(e.message(), e.sql());
        throw;
    } catch (...) {
        rollback();
        throw;
    }
    try {
        StationHold::afterLongWrite(held.elapsed());
    } catch (...) {
        rollback();
        throw;
    }
    m->QueryTmp().finish();
    m->QuerySelect().finish();
    StatementCache::helpers().finishAll();
    StatementCache::selects().finishAll();
    const QSqlError e = SqlDialect::commitTransaction(db);
    if (e.isValid()) {
        rollback();
        if (m->connectionLost(e))
            throw m->lostError(driverText(e));
        throw DbError(QStringLiteral("提交事务失败：") + e.text());
    }
    m->transactionDepth = 0;
    SqlDialect::setLogCopiedOnCommit(db, true);
    m->scheduleCheckpoint();
}
