#include "platform/databasestore.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <sqlite3.h>
#include <vector>

#include "platform/dberror.h"
#include "platform/inusemark.h"
#include "platform/sqldialect_runtime.h"

DatabaseStore::Hold::Hold() = default;
DatabaseStore::Hold::Hold(Hold&&) noexcept = default;
DatabaseStore::Hold::~Hold() = default;

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The first column of the first row, as text; empty without a row. Throws DbError.
QString scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    SqlDialect::runBound(q, sql, params);
    return q.next() ? q.value(0).toString() : QString();
}


// Runs `work` on a thread of its own, telling `progress` every twentieth of a second meanwhile so
// the window stays answerable; when progress asks to stop, `stop` (from this thread) cuts the work
// short, or answers false when it cannot.
template <typename Work, typename Stop>
void runAside(const Progress& progress, Work work, Stop stop)
{
    if (!progress) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    bool stopped = false;
    // Told at least once, however quick the work.
    for (;;) {
        if (!stopped && !progress(0, 0))
            stopped = stop();
        if (finished)
            break;
        QThread::msleep(50);
    }
    worker.join();
    // The work cut short fails with the engine's "interrupted": the stop is what to tell.
    if (stopped)
        throw DbError(kWorkStoppedText);
    if (failure)
        std::rethrow_exception(failure);
}

// Waits for the program, telling `progress` meanwhile; a stop asked for kills it when `mayStop`.
void waitFor(QProcess& process, const Progress& progress, bool mayStop)
{
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            return;
        if (!tell(progress, 0, 0) && mayStop) {
            process.kill();
            process.waitForFinished(-1);
            throw DbError(kWorkStoppedText);
        }
    }
}

void run(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    SqlDialect::runBound(q, sql, params);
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
QStringList pgConnectionArgs(const QSqlDatabase& db, QProcessEnvironment& env, const QString& database = {})
{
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
void dumpPostgres(const QSqlDatabase& db, const QString& path, const QString& database = {}, const Progress& progress = {})
{
    const QString schema = scalar(db, QStringLiteral("select current_schema()"));
    QProcessEnvironment env;
    QStringList args = pgConnectionArgs(db, env, database);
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
        if (!tell(progress, 0, 0)) {
            process.kill();
            process.waitForFinished(-1);
            throw DbError(kWorkStoppedText);
        }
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


constexpr qint64 kRestoreWaitMs = 5000;

const QStringList& ourTables()
{
    // Tables every version of the system has had: a file without them is some other program's.
    static const QStringList tables{QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin"), QStringLiteral("jxc_goods"),
                                    QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_backup")};
    return tables;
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

QString sqliteFileRefusal(const SqliteFile& file, const QString& path)
{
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

// Every page of a year's backup is read: on a thread of its own, so the window answers and may
// stop it.
QString sqliteBackupRefusal(const QString& path, const Progress& progress)
{
    SqliteFile file(path);
    if (!file.db())
        return QStringLiteral("无法打开该文件：") + file.error();
    QString refusal;
    runAside(
        progress, [&] { refusal = sqliteFileRefusal(file, path); },
        [&] {
            sqlite3_interrupt(file.db());
            return true;
        });
    return refusal;
}

QString schemaPattern(const QString& schema)
{
    // pg_dump quotes a name only when it must.
    const QString quoted = quotedIdentifier(schema);
    return QStringLiteral("(%1|%2)").arg(QRegularExpression::escape(schema), QRegularExpression::escape(quoted));
}

QString postgresBackupRefusal(const QString& path, const QString& schema)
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

int othersConnected(const QSqlDatabase& db)
{
    // Every program's connection names its schema in its application name (TF_DataModule).
    return scalar(db, QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                      "and pid <> pg_backend_pid() and application_name = current_setting('application_name')"))
        .toInt();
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

// What the write-ahead log holds copied into the file, on `db`, a connection of its own; a reader
// still on an older state keeps its part in the log. Nothing on a file without the log. A failure
// only leaves the copy to the next checkpoint.
void copyLog(sqlite3* db, int mode)
{
    sqlite3_wal_checkpoint_v2(db, "main", mode, nullptr, nullptr);
}

void runPsql(QStringList args, QProcessEnvironment env, const Progress& progress = {}, bool mayStop = false)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(pgProgram(QStringLiteral("psql")), args);
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法启动 psql：%1").arg(process.errorString()));
    waitFor(process, progress, mayStop);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(QStringLiteral("psql 执行失败：%1").arg(err.isEmpty() ? process.errorString() : err.left(2000)));
    }
}

// psql runs side by side, one for each file; waits for all of them. Throws DbError with the first
// failure's message.
void runPsqlTogether(const QStringList& base, const QStringList& files, const QProcessEnvironment& env, const QString& errFolder,
                     const Progress& progress = {})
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
        // A worker may have ended already while another was waited for (the progress dialog runs
        // the event loop), and waitForStarted says false for it: only a failed start is a failure.
        p.waitForStarted();
        const bool started = p.error() != QProcess::FailedToStart;
        if (started) {
            try {
                waitFor(p, progress, true);
            } catch (const DbError&) {
                for (auto& other : running)
                    if (other->state() != QProcess::NotRunning) {
                        other->kill();
                        other->waitForFinished(-1);
                    }
                throw;
            }
        }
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
void restorePostgres(const QSqlDatabase& db, const std::function<void()>& releaseReads, const QString& path, const QString& database,
                     const Progress& progress)
{
    const QString rawSchema = scalar(db, QStringLiteral("select current_schema()"));
    const QString schema = quotedIdentifier(rawSchema);
    // Names are at most 63 bytes.
    const QString rawStage = rawSchema.left(40) + QStringLiteral("_restore");
    const QString stage = quotedIdentifier(rawStage);
    QProcessEnvironment env;
    QStringList base = pgConnectionArgs(db, env, database);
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
    if (releaseReads)
        releaseReads();
    try {
        // What a restore cut short left behind.
        runPsql(base + dropStage, env);
        // Until the swap the data in use is untouched: a stop asked for drops the staging schema.
        runPsql(base + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--file"), dump.preFile}, env, progress, true);
        runPsqlTogether(base, dump.dataFiles, env, folder.path(), progress);
        runPsqlTogether(base, dump.keyFiles, env, folder.path(), progress);
        runPsqlTogether(base, dump.indexFiles, env, folder.path(), progress);
        runPsql(base + QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--file"), dump.restFile, QStringLiteral("--command"),
                                   QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), QStringLiteral("--command"),
                                   QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(stage, schema)},
                env, progress, false);
    } catch (const DbError&) {
        try {
            runPsql(base + dropStage, env);
        } catch (const DbError&) {
        }
        throw;
    }
}

}  // namespace

namespace {

class SqliteStore final : public DatabaseStore {
public:
    SqliteStore(const QSqlDatabase& db, std::function<void()> releaseReads) : DatabaseStore(db, SqlEngine::Sqlite, std::move(releaseReads)) {}

    QString setDatabaseName(const QString& sn) const override { return QStringLiteral("jxc_") + sn + QStringLiteral(".db"); }
    QString setLocation(const QString& folder, const QString& dbName) const override { return QDir(folder).filePath(dbName); }
    QString nameInUse() const override { return QFileInfo(db().databaseName()).fileName(); }

    bool isInUse(const QString& location) const override
    {
        if (location.isEmpty())
            return true;
        const QFileInfo set(location);
        return set.exists() && set.canonicalFilePath() == QFileInfo(db().databaseName()).canonicalFilePath();
    }

    void copyInto(const QString& location, const Progress& progress) override
    {
        if (QFileInfo::exists(location))
            throw DbError(QStringLiteral("帐套文件已存在：") + location);
        // Made under a temporary name and renamed when whole: a failure leaves no set behind.
        QTemporaryFile temp(location + QStringLiteral(".XXXXXX.part"));
        if (!temp.open())
            throw DbError(QStringLiteral("无法在帐套文件夹中写入文件：%1\n%2").arg(QFileInfo(location).absolutePath(), temp.errorString()));
        const QString tempPath = temp.fileName();
        temp.close();
        // On a connection of its own, as a backup is, so the window answers and may stop it.
        SqliteFile file(db().databaseName());
        if (!file.db())
            throw DbError(QStringLiteral("无法打开数据库：") + file.error());
        sqlite3_busy_timeout(file.db(), 10000);
        const QByteArray copy = SqlDialect::copyIntoFileSql(SqlEngine::Sqlite).toUtf8();
        runAside(
            progress,
            [&] {
                if (const QString err = file.exec(copy.constData(), tempPath); !err.isEmpty())
                    throw DbError(err);
            },
            [&] {
                sqlite3_interrupt(file.db());
                return true;
            });
        // Asked once more before the copy becomes the set: a stop even now leaves none.
        if (!tell(progress, 1, 1))
            throw DbError(kWorkStoppedText);
        if (!QFile::rename(tempPath, location))
            throw DbError(QStringLiteral("无法保存帐套文件：") + location);
        temp.setAutoRemove(false);
    }

    void drop(const QString& location) override { QFile::remove(location); }

    void writeBackup(const QString& path, const QString& location, const Progress& progress) override
    {
        const QString source = isInUse(location) ? db().databaseName() : location;
        if (!QFileInfo(source).isFile())
            throw DbError(QStringLiteral("帐套数据库文件不存在：%1").arg(native(location)));
        // A consistent snapshot, including what still sits in the write-ahead log, made on a
        // connection of its own so the window stays answerable meanwhile.
        SqliteFile file(source);
        if (!file.db())
            throw DbError(QStringLiteral("无法打开帐套数据库：") + file.error());
        sqlite3_busy_timeout(file.db(), 10000);
        runAside(
            progress,
            [&] {
                if (const QString err = file.exec("vacuum into ?", path); !err.isEmpty())
                    throw DbError(err);
            },
            [&] {
                sqlite3_interrupt(file.db());
                return true;
            });
    }

    QString backupRefusal(const QString& path, const QString& location, const Progress& progress) const override
    {
        const QString file = QFileInfo(path).canonicalFilePath();
        if (location.isEmpty()) {
            if (file == QFileInfo(db().databaseName()).canonicalFilePath())
                return QStringLiteral("该文件就是当前正在使用的数据库，不能用它恢复。");
        } else if (QFileInfo::exists(location) && file == QFileInfo(location).canonicalFilePath()) {
            return QStringLiteral("该文件就是该帐套的数据库，不能用它恢复。");
        }
        return sqliteBackupRefusal(path, progress);
    }

    bool restoreCanStop() const override { return false; }
    void restore(const QString& path, const QString& location, const Progress& progress) override
    {
        SqliteFile backup(path);
        if (!backup.db())
            throw DbError(QStringLiteral("无法打开该文件：") + backup.error());
        const bool main = location.isEmpty();
        const int busyMs = main ? scalar(db(), QStringLiteral("pragma busy_timeout")).toInt() : 5000;
        // A statement still reading would keep the copy from starting.
        if (main && m_releaseReads)
            m_releaseReads();
        // The copy goes in one write on a connection of its own, the window answering meanwhile; the
        // main connection reads the new schema at its next statement. It cannot stop halfway.
        SqliteFile target(main ? db().databaseName() : location, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!target.db())
            throw DbError(QStringLiteral("无法打开帐套数据库：") + target.error());
        runAside(
            progress,
            [&] {
                copyWholeSqlite(target.db(), backup.db(), busyMs);
                // The copy sits in the log; nobody else has the file open, so all of it goes, and the
                // log file is emptied.
                copyLog(target.db(), SQLITE_CHECKPOINT_TRUNCATE);
            },
            [] { return false; });
    }

    void copyLogAside(const Progress& progress) override
    {
        SqliteFile file(db().databaseName(), SQLITE_OPEN_READWRITE);
        if (!file.db())
            return;
        sqlite3_busy_timeout(file.db(), 10000);
        runAside(
            progress,
            [&] {
                // A connection finds the log at its first read; before it, it has none to copy.
                QStringList rows;
                QString error;
                if (file.column("select count(*) from sqlite_master", rows, error))
                    copyLog(file.db(), SQLITE_CHECKPOINT_PASSIVE);
            },
            [] { return false; });
    }

    Hold holdAlone(const QString& location) const override
    {
        Hold hold;
        hold.file = std::make_unique<SoleUse>(location.isEmpty() ? db().databaseName() : location, kAloneWaitMs);
        hold.held = hold.file->held();
        return hold;
    }
};

class PostgresStore final : public DatabaseStore {
public:
    PostgresStore(const QSqlDatabase& db, std::function<void()> releaseReads) : DatabaseStore(db, SqlEngine::Postgres, std::move(releaseReads)) {}

    QString setDatabaseName(const QString& sn) const override { return QStringLiteral("jxc_") + sn; }
    QString setLocation(const QString&, const QString& dbName) const override { return dbName; }
    QString nameInUse() const override { return db().databaseName(); }
    bool isInUse(const QString& location) const override { return location.isEmpty() || location == db().databaseName(); }

    void copyInto(const QString& location, const Progress& progress) override
    {
        // A server database is filled under a temporary name and renamed when whole.
        const QString part = location + QStringLiteral("_part");
        run(db(), QStringLiteral("drop database if exists ") + quotedIdentifier(part));
        run(db(), QStringLiteral("create database ") + quotedIdentifier(part));
        try {
            QTemporaryFile dump(QDir::temp().filePath(QStringLiteral("pharvel-copy-XXXXXX.sql")));
            if (!dump.open())
                throw DbError(QStringLiteral("无法写入临时文件：") + dump.errorString());
            dump.close();
            dumpPostgres(db(), dump.fileName(), {}, progress);
            QProcessEnvironment env;
            QStringList args = pgConnectionArgs(db(), env, part);
            args << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet") << QStringLiteral("--single-transaction") << QStringLiteral("--set")
                 << QStringLiteral("ON_ERROR_STOP=1") << QStringLiteral("--file") << dump.fileName();
            runPsql(args, env, progress, true);
            if (!tell(progress, 1, 1))
                throw DbError(kWorkStoppedText);
            run(db(), QStringLiteral("alter database %1 rename to %2").arg(quotedIdentifier(part), quotedIdentifier(location)));
        } catch (const DbError&) {
            try {
                run(db(), QStringLiteral("drop database if exists ") + quotedIdentifier(part));
            } catch (const DbError&) {
            }
            throw;
        }
    }

    void drop(const QString& location) override { run(db(), QStringLiteral("drop database if exists ") + quotedIdentifier(location)); }

    void writeBackup(const QString& path, const QString& location, const Progress& progress) override
    {
        dumpPostgres(db(), path, isInUse(location) ? QString() : location, progress);
    }

    QString backupRefusal(const QString& path, const QString&, const Progress& progress) const override
    {
        const QString schema = scalar(db(), QStringLiteral("select current_schema()"));
        // The dump's head and tail are read, which a slow disk may take a moment over; a stop asked
        // for leaves the answer unread.
        QString refusal;
        runAside(progress, [&] { refusal = postgresBackupRefusal(path, schema); }, [] { return true; });
        return refusal;
    }

    bool restoreCanStop() const override { return true; }
    void restore(const QString& path, const QString& location, const Progress& progress) override
    {
        restorePostgres(db(), m_releaseReads, path, isInUse(location) ? QString() : location, progress);
    }

    void copyLogAside(const Progress&) override {}

    Hold holdAlone(const QString& location) const override
    {
        const auto others = [&] {
            if (isInUse(location))
                return othersConnected(db());
            // The program never connects to a set: whoever is connected is another program.
            return scalar(db(), QStringLiteral("select count(*) from pg_stat_activity where datname = ?"), {location}).toInt();
        };
        // The server still lists a session a moment after its program closed it.
        Hold hold;
        QElapsedTimer waited;
        waited.start();
        while (!(hold.held = others() == 0) && waited.elapsed() < kAloneWaitMs)
            QThread::msleep(50);
        return hold;
    }
};

}  // namespace

std::unique_ptr<DatabaseStore> DatabaseStore::of(const QSqlDatabase& db, std::function<void()> releaseReads)
{
    if (SqlDialect::engineOf(db) == SqlEngine::Postgres)
        return std::make_unique<PostgresStore>(db, std::move(releaseReads));
    return std::make_unique<SqliteStore>(db, std::move(releaseReads));
}
