#include "core/db/backup.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>
#include <QHash>
#include <climits>
#include <filesystem>
#include <system_error>
#include <sqlite3.h>
#include <unistd.h>

#include "core/db/datamodule.h"
#include "core/db/dcomm.h"
#include "core/db/statementcache.h"
#include "core/db/sysupdate.h"
#include "core/sysvars.h"
#include "platform/dberror.h"
#include "platform/inusemark.h"
#include "platform/prompt.h"
#include "platform/sqldialect.h"
#include "platform/sqldialect_runtime.h"

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString backupFolder(const QString& folder)
{
    QString f = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    // Callers written for the Windows layout end the folder with a backslash.
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    return f;
}

QString pgProgram(const QString& name)
{
    QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty())
        return program;
    // Without Debian's wrapper on the PATH the versioned tools are the only ones; take the newest.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), collator);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, name);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return name;
}

QString quotedIdentifier(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The server, database and login of the main connection, as pg_dump and psql take them; another
// database of the same server in place of the main one when named.
QStringList pgConnectionArgs(QProcessEnvironment& env, const QString& database = {})
{
    const QSqlDatabase db = dm()->ADOConn();
    QStringList args{QStringLiteral("--host"), db.hostName(), QStringLiteral("--dbname"), database.isEmpty() ? db.databaseName() : database,
                     QStringLiteral("--no-password")};
    if (db.port() > 0)
        args << QStringLiteral("--port") << QString::number(db.port());
    if (!db.userName().isEmpty())
        args << QStringLiteral("--username") << db.userName();
    env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, never onto a command line others can read.
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return args;
}

// pg_dump creates the schema it was asked for, and every new database already has "public":
// the dump would stop at its first line under psql -v ON_ERROR_STOP=1. Only that line changes.
class SchemaLineRewriter {
public:
    explicit SchemaLineRewriter(QFile& out) : m_out(out) {}

    bool write(const QByteArray& chunk)
    {
        if (m_done)
            return m_out.write(chunk) == chunk.size();
        m_pending += chunk;
        qsizetype start = 0;
        for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0 && !m_done; nl = m_pending.indexOf('\n', start)) {
            QByteArray line = m_pending.mid(start, nl - start + 1);
            start = nl + 1;
            if (line.startsWith("CREATE SCHEMA ") && !line.startsWith("CREATE SCHEMA IF NOT EXISTS ")) {
                line.insert(int(sizeof("CREATE SCHEMA ") - 1), "IF NOT EXISTS ");
                m_done = true;
            } else if (line.startsWith("CREATE TABLE ") || line.startsWith("COPY ")) {
                m_done = true;  // past the header: data follows, never rewritten
            }
            if (m_out.write(line) != line.size())
                return false;
        }
        m_pending.remove(0, start);
        if (m_done && !m_pending.isEmpty()) {
            const bool ok = m_out.write(m_pending) == m_pending.size();
            m_pending.clear();
            return ok;
        }
        return true;
    }
    bool finish() { return m_pending.isEmpty() || m_out.write(m_pending) == m_pending.size(); }

private:
    QFile& m_out;
    QByteArray m_pending;
    bool m_done = false;
};

// Writes a plain SQL dump of the schema the program works in to `path` (of that schema in
// `database` when named); it restores into an empty database with psql as it stands.
void dumpPostgres(const QString& path, const QString& database = {})
{
    const QString schema = getSqlValue(QStringLiteral("select current_schema()"));
    QProcessEnvironment env;
    QStringList args = pgConnectionArgs(env, database);
    args << QStringLiteral("--format=plain") << QStringLiteral("--encoding=UTF8");
    if (!schema.isEmpty())
        args << QStringLiteral("--schema") << quotedIdentifier(schema);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入备份文件：%1\n%2").arg(native(path), out.errorString()));
    SchemaLineRewriter writer(out);
    bool written = true;

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(pgProgram(QStringLiteral("pg_dump")), args);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法启动 pg_dump：%1").arg(process.errorString()));
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(200))
            process.waitForFinished(200);
        written = writer.write(process.readAllStandardOutput()) && written;
    }
    written = writer.write(process.readAllStandardOutput()) && writer.finish() && written;
    out.close();
    if (!written || out.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("无法写入备份文件：%1\n%2").arg(native(path), out.errorString()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(QStringLiteral("pg_dump 执行失败：%1").arg(err.isEmpty() ? process.errorString() : err));
    }
}

// A copy that only sits in the page cache is lost with the power; the backup is for that day.
void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw DbError(QStringLiteral("无法写入备份文件：%1").arg(native(path)));
}

// Writes the copy into the empty file it is given.
using CopyStep = std::function<void(const QString& path)>;

void makeBackup(const QString& folder, const QString& target, const CopyStep& copyStep = {})
{
    if (!copyStep && inTransaction())
        throw DbError(QStringLiteral("数据库正在保存其他数据，请稍后再备份。"));
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("备份文件夹不存在：%1").arg(native(folder)));

    // VACUUM INTO wants a file that is missing or empty; an empty temporary file is both unique and allowed.
    QTemporaryFile temp(QDir(folder).filePath(QFileInfo(target).fileName() + QStringLiteral(".XXXXXX.part")));
    if (!temp.open())
        throw DbError(QStringLiteral("无法在备份文件夹中写入文件：%1\n%2").arg(native(folder), temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    // A file copies itself with a statement; a server's schema goes through its dump program.
    const QString copy = SqlDialect::copyIntoFileSql(dm()->engine());
    if (copyStep)
        copyStep(tempPath);
    else if (copy.isEmpty())
        dumpPostgres(tempPath);
    else
        execSql(copy, {tempPath});

    if (QFileInfo(tempPath).size() <= 0)
        throw DbError(QStringLiteral("备份文件为空：%1").arg(native(tempPath)));
    flushToDisk(tempPath);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tempPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec)
        throw DbError(QStringLiteral("无法保存备份文件：%1\n%2").arg(native(target), QString::fromLocal8Bit(ec.message().c_str())));
    // The temporary file object removes what is left under its name when the copy failed.
}


// ---- restore ----

constexpr qint64 kRestoreWaitMs = 5000;

const QStringList& ourTables()
{
    // Tables every version of the system has had: a file without them is some other program's.
    static const QStringList tables{QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin"), QStringLiteral("jxc_goods"),
                                    QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_backup")};
    return tables;
}

sqlite3* mainSqliteHandle()
{
    const QVariant handle = dm()->ADOConn().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("无法取得数据库连接。"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        throw DbError(QStringLiteral("数据库连接已关闭。"));
    return db;
}

// A SQLite file opened read-only, closed on every way out.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path, int flags = SQLITE_OPEN_READONLY)
    {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    }
    ~SqliteFile() { sqlite3_close_v2(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    sqlite3* db() const { return m_rc == SQLITE_OK ? m_db : nullptr; }
    QString error() const { return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(m_rc)); }

    // The first column of every row; false with `error` set when the statement fails.
    bool column(const char* sql, QStringList& rows, QString& error) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
            error = this->error();
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE)
            error = this->error();
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    // Runs one statement with one text value; the error, or empty.
    QString exec(const char* sql, const QString& value) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return error();
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        const QString err = rc == SQLITE_DONE || rc == SQLITE_ROW ? QString() : error();
        sqlite3_finalize(st);
        return err;
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

QString sqliteBackupRefusal(const QString& path)
{
    SqliteFile file(path);
    if (!file.db())
        return QStringLiteral("无法打开该文件：") + file.error();
    QStringList rows;
    QString error;
    // The quick check reads every page (a cut or damaged copy fails it) but leaves out the
    // matching of every index against its table, which alone takes half a minute on a year.
    if (!file.column("pragma quick_check", rows, error))
        return QStringLiteral("该文件不是本系统的数据库备份（%1）。").arg(error);
    if (rows != QStringList{QStringLiteral("ok")})
        return QStringLiteral("该备份文件已损坏（%1）。").arg(rows.mid(0, 3).join(QStringLiteral("；")));
    // A copy cut off inside its last page passes the check when the lost bytes were zeros, as an
    // empty index's page ends; whole pages it must be.
    QStringList pageSize, pageCount;
    if (!file.column("pragma page_size", pageSize, error) || !file.column("pragma page_count", pageCount, error))
        return QStringLiteral("该文件不是本系统的数据库备份（%1）。").arg(error);
    if (QFileInfo(path).size() != pageSize.value(0).toLongLong() * pageCount.value(0).toLongLong())
        return QStringLiteral("该备份文件已损坏（文件不完整）。");
    QStringList tables;
    if (!file.column("select lower(name) from sqlite_master where type = 'table'", tables, error))
        return QStringLiteral("该文件不是本系统的数据库备份（%1）。").arg(error);
    for (const QString& t : ourTables())
        if (!tables.contains(t))
            return QStringLiteral("该文件不是本系统的数据库备份：缺少数据表 %1。").arg(t);
    return {};
}

QString schemaPattern(const QString& schema)
{
    // pg_dump quotes a name only when it must.
    const QString quoted = quotedIdentifier(schema);
    return QStringLiteral("(%1|%2)").arg(QRegularExpression::escape(schema), QRegularExpression::escape(quoted));
}

QString postgresBackupRefusal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开该文件：") + file.errorString();
    const QByteArray head = file.read(512);
    if (!head.startsWith("--\n-- PostgreSQL database dump\n"))
        return QStringLiteral("该文件不是本系统的数据库备份（不是 PostgreSQL 的数据转储）。");
    // pg_dump writes its last line only when it finished; a cut-off copy lacks it.
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - 256));
    const QByteArray tail = file.read(256);
    const QByteArray complete = "-- PostgreSQL database dump complete\n--\n";
    const qsizetype at = tail.lastIndexOf(complete);
    // Newer dumps close with a line that lifts the restriction they set at the start.
    const QByteArray after = at < 0 ? QByteArray() : tail.mid(at + complete.size()).trimmed();
    QByteArray expected;
    if (const qsizetype r = head.indexOf("\n\\restrict "); r >= 0) {
        const qsizetype end = head.indexOf('\n', r + 1);
        expected = "\\unrestrict " + head.mid(r + 10, end < 0 ? -1 : end - r - 10).trimmed();
    }
    if (at < 0 || after != expected)
        return QStringLiteral("该备份文件不完整，可能在复制时被截断。");
    const QString schema = getSqlValue(QStringLiteral("select current_schema()"));
    const QRegularExpression ours(QStringLiteral("^CREATE TABLE %1\\.jxc_xtcs \\(").arg(schemaPattern(schema)));
    file.seek(0);
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("COPY "))
            break;  // every table is created before the first data
        if (line.startsWith("CREATE TABLE ") && ours.match(QString::fromUtf8(line)).hasMatch())
            return {};
    }
    return QStringLiteral("该文件不是本系统当前数据库的备份（没有数据表 %1.jxc_xtcs）。").arg(schema);
}

// A program just quitting may still hold the file for a moment.
constexpr int kAloneWaitMs = 2000;

int othersConnected()
{
    // Every program's connection names its schema in its application name (TF_DataModule).
    return getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                      "and pid <> pg_backend_pid() and application_name = current_setting('application_name')"))
        .toInt();
}

// Nothing may hold a read open on the main connection while the whole database is replaced.
void releaseStatements()
{
    for (QSqlQuery* q : {&dm()->QueryTmp(), &dm()->QueryTmp2(), &dm()->QuerySelect()})
        q->finish();
    StatementCache::connectionReopened(dm()->ADOConn());
}

// Copies the whole of `source` into `target` in one write of the target: all or nothing.
void copyWholeSqlite(sqlite3* target, sqlite3* source, int busyMs)
{
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target)));
    // One step copies everything in one write transaction of the target: all or nothing. Another
    // program's write only postpones it, for a few seconds at most.
    sqlite3_busy_timeout(target, 0);
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(copy, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited.elapsed() > kRestoreWaitMs)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_busy_timeout(target, busyMs);
    sqlite3_backup_finish(copy);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw DbError(QStringLiteral("数据库正被其他程序写入，请稍后再恢复。"));
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

void restoreSqlite(const QString& path)
{
    SqliteFile file(path);
    if (!file.db())
        throw DbError(QStringLiteral("无法打开该文件：") + file.error());
    const int busyMs = getSqlValue(QStringLiteral("pragma busy_timeout")).toInt();
    // A statement still reading would keep the copy from starting.
    releaseStatements();
    copyWholeSqlite(mainSqliteHandle(), file.db(), busyMs);
}

void runPsql(QStringList args, QProcessEnvironment env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(pgProgram(QStringLiteral("psql")), args);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法启动 psql：%1").arg(process.errorString()));
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(QStringLiteral("psql 执行失败：%1").arg(err.isEmpty() ? process.errorString() : err.left(2000)));
    }
}

// psql runs side by side, one for each file; waits for all of them. Throws DbError with the first
// failure's message.
void runPsqlTogether(const QStringList& base, const QStringList& files, const QProcessEnvironment& env, const QString& errFolder)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < files.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setStandardOutputFile(QProcess::nullDevice());
        // A file, not a pipe: a worker that says much must not stall while another is waited for.
        p->setStandardErrorFile(QDir(errFolder).filePath(QStringLiteral("err%1.txt").arg(i)));
        p->start(pgProgram(QStringLiteral("psql")), base + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--file"), files.at(i)});
        running.push_back(std::move(p));
    }
    QString error;
    for (int i = 0; i < int(running.size()); ++i) {
        QProcess& p = *running[i];
        const bool started = p.waitForStarted();
        if (started)
            p.waitForFinished(-1);
        if (error.isEmpty() && (!started || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)) {
            QFile err(QDir(errFolder).filePath(QStringLiteral("err%1.txt").arg(i)));
            const QString text = err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(err.readAll()).trimmed() : QString();
            error = text.isEmpty() ? p.errorString() : text.left(2000);
        }
    }
    if (!error.isEmpty())
        throw DbError(QStringLiteral("psql 执行失败：%1").arg(error));
}

// A plain dump of one schema cut into files that load side by side into a staging schema: the
// tables first, then the data spread over the workers, then the keys, then the indexes, each
// spread by the size of its table's data, and what is left (sequence values, triggers). One
// session builds a year's tables one after the other; several build them in a third of the time.
class StagedDump {
public:
    StagedDump(const QString& folder, int workers, const QString& schema, const QString& stage)
        : m_folder(folder), m_workers(workers), m_stage(quotedIdentifier(stage).toUtf8())
    {
        const QString form = schemaPattern(schema);
        m_qualified = QRegularExpression(QStringLiteral("(?<![\\w\"])%1\\.").arg(form));
        m_schemaWord = QRegularExpression(QStringLiteral("SCHEMA %1(?=[\\s;])").arg(form));
    }

    // Throws DbError when the dump cannot be read or the files written.
    void split(const QString& path)
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("无法打开该文件：") + in.errorString());
        std::vector<std::unique_ptr<QFile>> data(m_workers);
        std::vector<qint64> dataBytes(m_workers, 0);
        int worker = 0;
        QByteArray pre, post;
        QFile* copyTo = nullptr;  // inside a table's data
        QByteArray table;
        bool inData = false;
        while (!in.atEnd()) {
            const QByteArray line = in.readLine();
            if (copyTo) {
                write(*copyTo, line);
                m_tableBytes[table] += line.size();
                dataBytes[worker] += line.size();
                if (line == "\\.\n") {
                    copyTo = nullptr;
                }
                continue;
            }
            if (line.startsWith("\\restrict ")) {
                m_restrict = line;
                m_unrestrict = "\\unrestrict " + line.mid(10);
                continue;
            }
            if (line.startsWith("\\unrestrict ") || line.startsWith("CREATE SCHEMA "))
                continue;
            if (!inData && (line.startsWith("SET ") || line.startsWith("SELECT pg_catalog.set_config(")))
                m_header += line;
            const QByteArray fixed = rewrite(line);
            if (line.startsWith("COPY ")) {
                inData = true;
                table = fixed.mid(5, fixed.indexOf(' ', 5) - 5);
                // Each table to the worker that has taken the least data so far.
                worker = int(std::min_element(dataBytes.begin(), dataBytes.end()) - dataBytes.begin());
                if (!data[worker]) {
                    data[worker] = open(QStringLiteral("data%1.sql").arg(worker));
                    write(*data[worker], head());
                }
                copyTo = data[worker].get();
                write(*copyTo, fixed);
                continue;
            }
            (inData ? post : pre) += fixed;
        }
        if (copyTo)
            throw DbError(QStringLiteral("该备份文件不完整，可能在复制时被截断。"));
        for (auto& f : data)
            if (f) {
                write(*f, m_unrestrict);
                closeFile(*f);
                dataFiles << f->fileName();
            }
        preFile = save(QStringLiteral("pre.sql"), head() + "CREATE SCHEMA " + m_stage + ";\n" + pre + m_unrestrict);
        splitPost(post);
    }

    QString preFile, restFile;
    QStringList dataFiles, keyFiles, indexFiles;

private:
    QByteArray head() const { return m_restrict + m_header; }

    QByteArray rewrite(const QByteArray& line) const
    {
        if (line.startsWith("--") || line.trimmed().isEmpty())
            return line;
        QString text = QString::fromUtf8(line);
        text.replace(m_qualified, QString::fromUtf8(m_stage) + QLatin1Char('.'));
        text.replace(m_schemaWord, QStringLiteral("SCHEMA ") + QString::fromUtf8(m_stage));
        return text.toUtf8();
    }

    std::unique_ptr<QFile> open(const QString& name) const
    {
        auto f = std::make_unique<QFile>(QDir(m_folder).filePath(name));
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(QStringLiteral("无法写入临时文件：") + f->errorString());
        return f;
    }
    static void write(QFile& f, const QByteArray& bytes)
    {
        if (f.write(bytes) != bytes.size())
            throw DbError(QStringLiteral("无法写入临时文件：") + f.errorString());
    }
    static void closeFile(QFile& f)
    {
        f.close();
        if (f.error() != QFileDevice::NoError)
            throw DbError(QStringLiteral("无法写入临时文件：") + f.errorString());
    }
    QString save(const QString& name, const QByteArray& bytes) const
    {
        auto f = open(name);
        write(*f, bytes);
        closeFile(*f);
        return f->fileName();
    }

    // Statements of the part after the data: each ends on a line closing with ";".
    void splitPost(const QByteArray& post)
    {
        using Job = std::pair<qint64, QByteArray>;  // the table's data size, the statement
        QList<Job> keys, indexes;
        QByteArray rest, statement;
        static const QRegularExpression onTable(QStringLiteral("^(?:ALTER TABLE ONLY|CREATE (?:UNIQUE )?INDEX \\S+ ON) (\\S+)"));
        for (const QByteArray& raw : post.split('\n')) {
            if (raw.startsWith("--") || (statement.isEmpty() && raw.trimmed().isEmpty()))
                continue;
            statement += raw + '\n';
            if (!raw.trimmed().endsWith(';'))
                continue;
            const QRegularExpressionMatch m = onTable.match(QString::fromUtf8(statement));
            const qint64 size = m.hasMatch() ? m_tableBytes.value(m.captured(1).toUtf8()) : 0;
            // Keys that point at other tables wait until every key exists.
            if (statement.startsWith("ALTER TABLE ONLY ") && statement.contains("ADD CONSTRAINT") && !statement.contains("FOREIGN KEY") && m.hasMatch())
                keys << Job{size, statement};
            else if (statement.startsWith("CREATE ") && statement.contains(" INDEX ") && m.hasMatch())
                indexes << Job{size, statement};
            else
                rest += statement;
            statement.clear();
        }
        rest += statement;
        keyFiles = spread(keys, QStringLiteral("keys"));
        indexFiles = spread(indexes, QStringLiteral("indexes"));
        restFile = save(QStringLiteral("rest.sql"), head() + rest + m_unrestrict);
    }

    // The largest tables first, each to the worker with the least so far.
    QStringList spread(QList<std::pair<qint64, QByteArray>> jobs, const QString& name) const
    {
        std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<qint64> load(m_workers, 0);
        std::vector<QByteArray> parts(m_workers);
        for (const auto& [size, statement] : jobs) {
            const int w = int(std::min_element(load.begin(), load.end()) - load.begin());
            load[w] += size + 1;
            parts[w] += statement;
        }
        QStringList files;
        for (int w = 0; w < m_workers; ++w)
            if (!parts[w].isEmpty())
                files << save(QStringLiteral("%1%2.sql").arg(name).arg(w), head() + parts[w] + m_unrestrict);
        return files;
    }

    QString m_folder;
    int m_workers;
    QByteArray m_stage, m_header, m_restrict, m_unrestrict;
    QRegularExpression m_qualified, m_schemaWord;
    QHash<QByteArray, qint64> m_tableBytes;
};

constexpr int kRestoreWorkers = 4;

// The dump loads side by side into a staging schema beside the one in use, which stays as it is;
// one transaction then drops the schema in use and gives the staging schema its name. A failure
// before that leaves the data in use untouched and the staging schema is dropped.
void restorePostgres(const QString& path, const QString& database = {})
{
    const QString rawSchema = getSqlValue(QStringLiteral("select current_schema()"));
    const QString schema = quotedIdentifier(rawSchema);
    // Names are at most 63 bytes.
    const QString rawStage = rawSchema.left(40) + QStringLiteral("_restore");
    const QString stage = quotedIdentifier(rawStage);
    QProcessEnvironment env;
    QStringList base = pgConnectionArgs(env, database);
    // A transaction of another program holding a table would otherwise keep the swap waiting.
    // Index builds of a year's tables go faster with more memory than a session's default.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=10000 -c maintenance_work_mem=256MB -c client_min_messages=warning "
                                                           "-c synchronous_commit=off"));
    base << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet") << QStringLiteral("--set") << QStringLiteral("ON_ERROR_STOP=1");

    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("pharvel-restore-XXXXXX")));
    if (!folder.isValid())
        throw DbError(QStringLiteral("无法写入临时文件：") + folder.errorString());
    StagedDump dump(folder.path(), kRestoreWorkers, rawSchema, rawStage);
    dump.split(path);

    const QStringList dropStage{QStringLiteral("--command"), QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(stage)};
    releaseStatements();
    try {
        // What a restore cut short left behind.
        runPsql(base + dropStage, env);
        runPsql(base + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--file"), dump.preFile}, env);
        runPsqlTogether(base, dump.dataFiles, env, folder.path());
        runPsqlTogether(base, dump.keyFiles, env, folder.path());
        runPsqlTogether(base, dump.indexFiles, env, folder.path());
        runPsql(base + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--file"), dump.restFile, QStringLiteral("--command"),
                                   QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), QStringLiteral("--command"),
                                   QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(stage, schema)},
                env);
    } catch (const DbError&) {
        try {
            runPsql(base + dropStage, env);
        } catch (const DbError&) {
        }
        throw;
    }
}

QPointer<QTimer> g_mainBackupTimer;
std::function<void()> g_afterRestore;
}  // namespace

QString backupFileName(const QDateTime& when, const QString& setName)
{
    return (setName.isNull() ? ztName : setName) + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

QString makeBackupFile(const QString& folderArg, const QString& setName)
{
    const QString folder = backupFolder(folderArg);
    const QString target = QDir(folder).filePath(backupFileName(QDateTime::currentDateTime(), setName));
    try {
        makeBackup(folder, target);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(QString::fromLocal8Bit(e.what()));
    }
    return target;
}

QString backupDatabase(const QString& folderArg)
{
    QString target;
    try {
        target = makeBackupFile(folderArg);
    } catch (const DbError& e) {
        Prompt::error(kBackupFailedText + QLatin1Char('\n') + e.message());
        return {};
    }
    Prompt::info(kBackupSuccessText + native(target));
    return target;
}

int deleteBackupFiles(const QString& folder)
{
    QString text = getSqlValue(QStringLiteral("select back_days from jxc_backup order by id")).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("0");
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("备份保留天数不是整数：%1").arg(text));
    // A negative count would make every backup "old"; like 0 it keeps them all.
    if (days <= 0)
        return 0;

    const QDateTime cutoff(QDate::currentDate().addDays(-days), QTime(0, 0));
    const QFileInfoList files = QDir(backupFolder(folder)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    // Other .DAT files may share the folder; only what a backup is named goes.
    for (const QFileInfo& file : files)
        if (isBackupFileName(file.fileName()) && file.lastModified() < cutoff && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    return deleted;
}

bool isBackupFileName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\d\\d(_\\d\\d){5}\\.DAT$"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

BackupSettings readBackupSettings()
{
    BackupSettings s;
    QSqlQuery& q = openSelect(QStringLiteral("select back_path, back_auto, back_sj, back_days, back_exit from jxc_backup order by id"));
    if (q.next()) {
        s.path = sqlText(q.value(0));
        s.autoBackup = sqlText(q.value(1)) == QLatin1String("1");
        s.hours = sqlText(q.value(2)).toInt();
        s.days = sqlText(q.value(3)).toInt();
        s.onExit = sqlText(q.value(4)) == QLatin1String("1");
    }
    q.finish();
    return s;
}

void saveBackupSettings(const BackupSettings& s)
{
    const QVariant hours = s.hours > 0 ? QVariant(s.hours) : QVariant(QMetaType(QMetaType::Int));
    const QVariantList values{s.path, s.autoBackup ? 1 : 0, hours, s.days, s.onExit ? 1 : 0};
    runInTransaction([&] {
        const QString id = getSqlValue(QStringLiteral("select min(id) from jxc_backup"));
        if (id.isEmpty()) {
            execSql(QStringLiteral("insert into jxc_backup (back_path, back_auto, back_sj, back_days, back_exit) values (?, ?, ?, ?, ?)"), values);
            return;
        }
        execSql(QStringLiteral("update jxc_backup set back_path = ?, back_auto = ?, back_sj = ?, back_days = ?, back_exit = ? where id = ?"),
                values + QVariantList{id.toLongLong()});
    });
}

DataHeldAlone::DataHeldAlone(const QString& setLocation)
{
    if (!dm()->isPostgres()) {
        m_file = std::make_unique<SoleUse>(setLocation.isEmpty() ? dm()->ADOConn().databaseName() : setLocation, kAloneWaitMs);
        m_held = m_file->held();
    } else if (setLocation.isEmpty()) {
        m_held = othersConnected() == 0;
    } else {
        // The program never connects to a set: whoever is connected is another program.
        m_held = getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where datname = ?"), {setLocation}).toInt() == 0;
    }
}

DataHeldAlone::~DataHeldAlone() = default;

QString restoreRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("恢复文件不存在：") + native(path);
    if (!dm()->isPostgres()) {
        if (info.canonicalFilePath() == QFileInfo(dm()->ADOConn().databaseName()).canonicalFilePath())
            return QStringLiteral("该文件就是当前正在使用的数据库，不能用它恢复。");
        if (const QString r = sqliteBackupRefusal(path); !r.isEmpty())
            return r;
    } else if (const QString r = postgresBackupRefusal(path); !r.isEmpty()) {
        return r;
    }
    if (!DataHeldAlone().held())
        return kOthersConnectedText;
    return {};
}

void restoreDatabase(const QString& path)
{
    if (inTransaction())
        throw DbError(QStringLiteral("数据库正在保存其他数据，请稍后再恢复。"));
    // Held through the whole restore: a program starting meanwhile must not write into the data
    // being replaced.
    const DataHeldAlone alone;
    if (!alone.held())
        throw DbError(kOthersConnectedText);
    if (const QString r = restoreRefusal(path); !r.isEmpty())
        throw DbError(r);
    if (dm()->isPostgres())
        restorePostgres(path);
    else
        restoreSqlite(path);
    upgradeDatabase();
    loadSysPara();
    if (QTimer* timer = mainBackupTimer())
        armBackupTimer(*timer, backAuto == QLatin1String("1") ? backSj : 0);
}

namespace {

bool isMainDatabase(const QString& location)
{
    const QString main = dm()->ADOConn().databaseName();
    if (dm()->isPostgres())
        return location == main;
    const QFileInfo set(location);
    return set.exists() && set.canonicalFilePath() == QFileInfo(main).canonicalFilePath();
}

}  // namespace

QString makeSetBackupFile(const QString& location, const QString& folderArg, const QString& setName)
{
    if (isMainDatabase(location))
        return makeBackupFile(folderArg, setName);
    const QString folder = backupFolder(folderArg);
    const QString target = QDir(folder).filePath(backupFileName(QDateTime::currentDateTime(), setName));
    const bool postgres = dm()->isPostgres();
    if (!postgres && !QFileInfo(location).isFile())
        throw DbError(QStringLiteral("帐套数据库文件不存在：%1").arg(native(location)));
    try {
        makeBackup(folder, target, [&](const QString& temp) {
            if (postgres) {
                dumpPostgres(temp, location);
                return;
            }
            // The set's own snapshot, as the open database makes its backups.
            SqliteFile set(location);
            if (!set.db())
                throw DbError(QStringLiteral("无法打开帐套数据库：") + set.error());
            if (const QString err = set.exec("vacuum into ?", temp); !err.isEmpty())
                throw DbError(err);
        });
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(QString::fromLocal8Bit(e.what()));
    }
    return target;
}

QString setRestoreRefusal(const QString& location, const QString& path)
{
    // The data in use is restored only through restoreDatabase, which brings the program along.
    if (isMainDatabase(location))
        return QStringLiteral("该帐套就是当前正在使用的数据库，不能在这里恢复。");
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("恢复文件不存在：") + native(path);
    if (!dm()->isPostgres()) {
        if (QFileInfo::exists(location) && info.canonicalFilePath() == QFileInfo(location).canonicalFilePath())
            return QStringLiteral("该文件就是该帐套的数据库，不能用它恢复。");
        if (const QString r = sqliteBackupRefusal(path); !r.isEmpty())
            return r;
    } else if (const QString r = postgresBackupRefusal(path); !r.isEmpty()) {
        return r;
    }
    if (!DataHeldAlone(location).held())
        return kOthersConnectedText;
    return {};
}

void restoreSetDatabase(const QString& location, const QString& path)
{
    const DataHeldAlone alone(location);
    if (!alone.held())
        throw DbError(kOthersConnectedText);
    if (const QString r = setRestoreRefusal(location, path); !r.isEmpty())
        throw DbError(r);
    if (dm()->isPostgres()) {
        restorePostgres(path, location);
        return;
    }
    SqliteFile backup(path);
    if (!backup.db())
        throw DbError(QStringLiteral("无法打开该文件：") + backup.error());
    SqliteFile set(location, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!set.db())
        throw DbError(QStringLiteral("无法打开帐套数据库：") + set.error());
    copyWholeSqlite(set.db(), backup.db(), 5000);
}

void copyIntoPostgresDatabase(const QString& database)
{
    QTemporaryFile dump(QDir::temp().filePath(QStringLiteral("pharvel-copy-XXXXXX.sql")));
    if (!dump.open())
        throw DbError(QStringLiteral("无法写入临时文件：") + dump.errorString());
    dump.close();
    dumpPostgres(dump.fileName());
    QProcessEnvironment env;
    QStringList args = pgConnectionArgs(env);
    const qsizetype at = args.indexOf(QStringLiteral("--dbname"));
    args[at + 1] = database;
    args << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet") << QStringLiteral("--single-transaction") << QStringLiteral("--set")
         << QStringLiteral("ON_ERROR_STOP=1") << QStringLiteral("--file") << dump.fileName();
    runPsql(args, env);
}

void setMainBackupTimer(QTimer* timer) { g_mainBackupTimer = timer; }
QTimer* mainBackupTimer() { return g_mainBackupTimer.data(); }
void setAfterRestore(std::function<void()> step) { g_afterRestore = std::move(step); }
void runAfterRestore()
{
    if (g_afterRestore)
        g_afterRestore();
}

int backupTimerInterval(int hours)
{
    if (hours <= 0)
        return 0;
    return int(std::min<qint64>(qint64(hours) * 3600000, INT_MAX));
}

void armBackupTimer(QTimer& timer, int hours)
{
    const int interval = backupTimerInterval(hours);
    if (interval == 0) {
        timer.stop();
        return;
    }
    if (timer.isActive() && timer.interval() == interval)
        return;
    timer.start(interval);
}

void applyBackupSettings(QTimer& timer)
{
    if (backAuto == QLatin1String("1"))
        armBackupTimer(timer, backSj);
}
