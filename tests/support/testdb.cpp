/*
 * Gives each test a database of its own, a temporary file on SQLite or a schema on a PostgreSQL
 * server, and keeps filling it cheap. The first process to need the tables builds them and
 * publishes a template, which later ones copy or replay. A test that restarts often keeps its
 * state once, then returns to it by a file copy, by a reset inside the database, or by moving
 * between two database copies, the next of which is made on another thread. A helper holds a write
 * transaction on a second connection, so that tests can stage conflicts between two workstations.
 */
#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QAtomicInt>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <chrono>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/db/dbo.h"
#include "core/db/dcomm.h"
#include "core/sysvars.h"
#include "core/para.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

namespace {

// Where the templates of every test program are kept between its processes (ctest runs each test
// in a process of its own).
QString templateFolder()
{
    // mkpath leaves a folder that is already there as it is, so callers need not check first.
    const QString folder = QDir::temp().filePath(QStringLiteral("pharvel-test-schemas"));
    QDir().mkpath(folder);
    return folder;
}

// The first 12 hex digits, 48 bits, are enough to tell file names apart and keep them short.
QString shortHash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// The program's own part of a template's name: its name and a hash of where it lies, so the
// checkouts beside each other keep theirs apart.
QString programPart()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.fileName() + QLatin1Char('-') + shortHash(program.absoluteFilePath());
}

// A template belongs to one build of the program and one day: the default rows count dates from today.
QString templatePath(const QString& engine, const QString& suffix)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Size and modification time stand for the build: linking the program again changes the time,
    // so the name changes and the old template is no longer found. A run after midnight likewise
    // looks for a new name and builds again.
    const QString build = QStringLiteral("%1 %2 %3 %4")
                              .arg(program.size())
                              .arg(program.lastModified().toMSecsSinceEpoch())
                              .arg(QDate::currentDate().toString(Qt::ISODate), engine);
    // publishTemplate() finds older templates by this shape, the program's part and a dash in
    // front and the engine's suffix at the end, so the two must change together.
    return QDir(templateFolder()).filePath(programPart() + QLatin1Char('-') + shortHash(build) + suffix);
}

// Held while one process builds a template; the others wait for it. The system lets go of it when
// the process ends, however it ends.
class BuildLock {
public:
    // O_CLOEXEC keeps the descriptor out of pg_dump, which is started while the lock is held. An
    // flock belongs to the open file, so a child that inherited it could keep the others waiting
    // after this process had closed its own.
    explicit BuildLock(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666))
    {
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
    }
    // Closing lets go of the lock but leaves the file, so processes that come later lock the same
    // file and not a new one of that name.
    ~BuildLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor a second time.
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

private:
    int fd;
};

// Has `write` fill `path` whole or not at all, and drops this program's templates of other
// builds and days.
bool publishTemplate(const QString& path, const std::function<bool(const QString&)>& write)
{
    // Others look only for the final name. Filling a neighbour in the same folder and renaming it
    // at the end means they find no template or a whole one, never half of one.
    const QString part = path + QStringLiteral(".part");
    // A process that ended midway may have left its part behind, and QFile::copy refuses to write
    // over an existing file.
    QFile::remove(part);
    // QFile::rename does not replace an existing file either; if the template is already there, it
    // stays, the part is dropped and the answer is false.
    if (!write(part) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return false;
    }
    // Those of the other engine end otherwise and stay.
    const QFileInfo mine(path);
    // The pattern must match the whole name, so "-*.db" finds older templates but neither
    // "x.db.lock" nor "x.db.part", and the lock files outlive this.
    const QString pattern = programPart() + QStringLiteral("-*.") + mine.suffix();
    for (const QFileInfo& other : QDir(mine.absolutePath()).entryInfoList({pattern}, QDir::Files))
        if (other.fileName() != mine.fileName())
            QFile::remove(other.absoluteFilePath());
    return true;
}

// Looks on the PATH first, then in the folder where Debian-style packages put each server
// version's programs.
QString pgProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // The names are sorted as text and the last is taken: of 14, 15 and 16 that is 16. Without any
    // version the bare name goes back, and starting it then fails in the caller.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return versions.isEmpty() ? name : QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(versions.last(), name);
}

// The dump of one schema as statements that rebuild it in another schema of that name in one
// transaction: the schema's name becomes a placeholder, the schema itself and psql's own commands
// are left out, and the dump's settings hold only for that transaction.
const QString kSchemaPlaceholder = QStringLiteral("@schema@");

// Rewrites pg_dump's output line by line. An empty result means that the dump failed; the caller
// then publishes nothing and goes on with the tables it has already built.
QString dumpedSchemaScript(const DbTarget& server, const QString& schema)
{
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, not the arguments, which other users of the
    // machine can list. Together with --no-password below, pg_dump fails at once where it would
    // otherwise wait for someone to type one.
    if (!server.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), server.password);
    dump.setProcessEnvironment(env);
    // --rows-per-insert makes the rows plain INSERT statements. The default COPY blocks need a
    // client that feeds the data separately, which a script sent as one query cannot do.
    dump.start(pgProgram(QStringLiteral("pg_dump")),
               {QStringLiteral("--host"), server.host, QStringLiteral("--port"), QString::number(server.port), QStringLiteral("--username"),
                server.user.isEmpty() ? QStringLiteral("postgres") : server.user, QStringLiteral("--dbname"), server.database,
                QStringLiteral("--no-password"), QStringLiteral("--schema"), schema, QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--rows-per-insert=1000"), QStringLiteral("--encoding=UTF8")});
    // False also when the program could not be started. After two minutes the wait gives up, and
    // the QProcess destructor kills what still runs.
    if (!dump.waitForFinished(120000) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return {};
    const QRegularExpression setting(QStringLiteral("^SET (\\w+) = "));
    // The word boundaries keep longer names whole: for the schema t_81_77, the text t_81_771 is
    // not touched, while t_81_77.stock becomes @schema@.stock.
    const QRegularExpression name(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(schema)));
    // SET LOCAL lasts only as long as a transaction, so the script opens and commits one itself.
    QStringList script{QStringLiteral("BEGIN;")};
    for (QString line : QString::fromUtf8(dump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // SetUp() has already made the schema this is replayed into, and backslash commands are
        // understood by psql, not by the server.
        if (line.startsWith(QLatin1Char('\\')) || line.startsWith(QLatin1String("CREATE SCHEMA ")))
            continue;
        // "SET statement_timeout = 0;" becomes "SET LOCAL statement_timeout = 0;", so the test's
        // connection has its own value again after the commit.
        line.replace(setting, QStringLiteral("SET LOCAL \\1 = "));
        // The last argument makes the change local to the transaction. Left at false, the empty
        // search path would stay with the session, and later queries naming tables without a
        // schema would not find them.
        line.replace(QStringLiteral("set_config('search_path', '', false)"), QStringLiteral("set_config('search_path', '', true)"));
        line.replace(name, kSchemaPlaceholder);
        script << line;
    }
    script << QStringLiteral("COMMIT;");
    return script.join(QLatin1Char('\n'));
}

}  // namespace

// Each engine's branch looks for the template, takes the lock and looks again, because another
// process may have published it during the wait. The process that builds keeps the tables it has
// just made and does not pass them through the template.
void DbTest::createAllTablesFromTemplate()
{
    if (isPostgres()) {
        const QString path = templatePath(QStringLiteral("postgresql"), QStringLiteral(".sql"));
        // A missing and an unreadable file both read as empty, and empty means that the template
        // has to be built.
        const auto read = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QString script = read();
        if (script.isEmpty()) {
            BuildLock lock(path + QStringLiteral(".lock"));
            script = read();
            if (script.isEmpty()) {
                createAllTables();
                // pg_dump reads over a connection of its own, so it sees only what
                // createAllTables() has committed.
                script = dumpedSchemaScript(DbConnection::parse(target()), pgSchema);
                // The result is not needed: this test has its tables either way, and if publishing
                // fails the next process finds no template and builds again. An empty dump makes
                // the writer answer false, so it is not published.
                publishTemplate(path, [&](const QString& part) {
                    QFile file(part);
                    return !script.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) > 0 && file.flush();
                });
                return;
            }
        }
        // Many statements in one go: the driver sends a query without values as it stands.
        QSqlQuery q(module->ADOConn());
        // The placeholder becomes this test's schema, so a template dumped from t_10_5 is rebuilt
        // here as, say, t_22_9.
        if (!q.exec(script.replace(kSchemaPlaceholder, pgSchema)))
            throw DbError(q.lastError().text(), QStringLiteral("the schema template"));
        return;
    }

    const QString file = target();
    const QString path = templatePath(QStringLiteral("sqlite"), QStringLiteral(".db"));
    if (!QFile::exists(path)) {
        BuildLock lock(path + QStringLiteral(".lock"));
        if (!QFile::exists(path)) {
            createAllTables();
            // In WAL mode recent writes may still lie in the -wal file. The checkpoint moves them
            // into the main file, the only one copied below.
            execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
            module->closeMain();
            publishTemplate(path, [&](const QString& part) { return QFile::copy(file, part); });
            module->openMain(file);
            return;
        }
    }
    // The connection has to let go of the file before the file is replaced under it.
    module->closeMain();
    // The -wal and -shm files belong to the old database; left in place, SQLite could take them
    // for the new file's own.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    const bool copied = QFile::copy(path, file);
    // Reopened whether or not the copy succeeded, since createAllTables() below needs an open
    // database; after a failed copy this starts from no file, as in SetUp().
    module->openMain(file);
    // A template that went away meanwhile (another build of the program replaced it) is built here.
    if (!copied)
        createAllTables();
}

namespace {

// The server's address with another database named in it.
QString withDatabase(const QString& address, const QString& database)
{
    // Only the path changes: /main becomes /t_10_5, while host, port, user and options stay.
    QUrl url(address);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

}  // namespace

void DbTest::useOwnDatabase()
{
    // Nothing to do on SQLite, nor on a second call, so keepAsTemplate() can call this whether or
    // not the test did.
    if (!isPostgres() || !pgDatabase.isEmpty())
        return;
    execSql(QStringLiteral("create database ") + pgSchema);
    pgDatabase = pgSchema;
    // A PostgreSQL connection is bound to one database, so moving means opening anew.
    module->openMain(withDatabase(qEnvironmentVariable("PHARVEL_DB"), pgDatabase));
    // The schema SetUp() made lies in the server's first database, so the new one needs its own of
    // the same name. TearDown() drops this one with its database and the first by itself.
    execSql(QStringLiteral("create schema ") + pgSchema);
    module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchema);
}

namespace {

// What puts a PostgreSQL database back in place, kept in a schema beside the test's own (@kept@
// beside @schema@) and so copied with the database: a copy of each table that holds rows, the
// sequences' values, a statement trigger on every table noting that it was written, and event
// triggers noting any change of the tables' shape, which the copies would no longer fit.
const char* const kInPlaceKit = R"sql(
create schema @kept@;
create table @kept@.written (name text not null);
create table @kept@.tables (name text primary key);
create function @kept@.note() returns trigger language plpgsql as $$
begin
    insert into @kept@.written values (tg_table_name);
    return null;
end $$;
do $$
declare
    t text;
    held boolean;
begin
    for t in select tablename from pg_tables where schemaname = '@schema@' loop
        execute format('create trigger zz_written after insert or update or delete or truncate on @schema@.%I '
                       'for each statement execute function @kept@.note()', t);
        execute format('select exists (select 1 from @schema@.%I)', t) into held;
        if held then
            execute format('create table @kept@.%I as table @schema@.%I', t, t);
            insert into @kept@.tables values (t);
        end if;
    end loop;
end $$;
create table @kept@.sequences as
    select sequencename as name, coalesce(last_value, start_value) as value, last_value is not null as called
    from pg_sequences where schemaname = '@schema@';
-- What changed the tables' shape (a column dropped or added, a table made anew), the session's own
-- temporary tables aside.
create table @kept@.reshaped (what text);
create function @kept@.reshape() returns event_trigger language plpgsql as $$
begin
    if tg_event = 'sql_drop' then
        insert into @kept@.reshaped
            select object_type || ' ' || object_identity from pg_event_trigger_dropped_objects() where schema_name = '@schema@';
    else
        insert into @kept@.reshaped
            select command_tag || ' ' || object_identity from pg_event_trigger_ddl_commands() where schema_name = '@schema@';
    end if;
end $$;
-- The program's triggers and their functions as the copies met them: a rebuild of the ledger's
-- summary makes them anew, and so made alike they leave the tables as they were.
create function @kept@.routines() returns text language sql stable as $$
select md5(coalesce(string_agg(x, ';' order by x), '')) from (
    select pg_get_triggerdef(t.oid) || ':' || t.tgenabled::text from pg_trigger t join pg_class c on c.oid = t.tgrelid
        where c.relnamespace = '@schema@'::regnamespace and not t.tgisinternal
    union all
    select p.proname || '(' || pg_get_function_identity_arguments(p.oid) || '):' || md5(p.prosrc) from pg_proc p
        where p.pronamespace = '@schema@'::regnamespace
) routine(x) $$;
-- Outside a transaction only, and only while the tables keep the shape the copies fit. The rows go
-- by DELETE: a TRUNCATE drops each table's buffers, which costs more than these few rows. Triggers
-- stay quiet meanwhile: the program's own would book the copies' rows again.
create function @kept@.reset() returns boolean language plpgsql as $$
declare
    written text[];
    t text;
begin
    if now() <> statement_timestamp() then
        return false;
    end if;
    if exists (select 1 from @kept@.reshaped) then
        if exists (select 1 from @kept@.reshaped where what !~ '^(trigger|function|CREATE TRIGGER|CREATE FUNCTION) ')
           or @kept@.routines() <> (select routines from @kept@.kept) then
            return false;
        end if;
        truncate @kept@.reshaped;
    end if;
    set local session_replication_role = replica;
    set local lock_timeout = '10s';
    select array_agg(distinct name) into written from @kept@.written;
    if written is not null then
        foreach t in array written loop
            execute format('delete from @schema@.%I', t);
            if exists (select 1 from @kept@.tables where name = t) then
                execute format('insert into @schema@.%I select * from @kept@.%I', t, t);
            end if;
        end loop;
        truncate @kept@.written;
    end if;
    perform setval(format('@schema@.%I', k.name), k.value, k.called)
        from @kept@.sequences k join pg_sequences s on s.schemaname = '@schema@' and s.sequencename = k.name
        where s.last_value is distinct from case when k.called then k.value end;
    return true;
end $$;
create table @kept@.kept as select @kept@.routines() as routines;
create event trigger @kept@_ddl on ddl_command_end execute function @kept@.reshape();
create event trigger @kept@_drop on sql_drop execute function @kept@.reshape();
)sql";

}  // namespace

void DbTest::keepAsTemplate()
{
    if (isPostgres()) {
        useOwnDatabase();
        // Putting tables back needs the triggers quiet, which only a superuser may ask; others
        // start each time on a copy of the database.
        if (getSqlValue(QStringLiteral("select rolsuper from pg_roles where rolname = current_user")) == QLatin1String("true")) {
            const QString kept = pgSchema + QStringLiteral("_kept");
            // Sent as one query without BEGIN, the kit runs as one transaction. Its event triggers
            // come last: made earlier, they would note the kit's own triggers on the tables as a
            // change of shape. The routines' hash is taken after those triggers exist, so it
            // includes them.
            execSql(QString::fromUtf8(kInPlaceKit).replace(QStringLiteral("@kept@"), kept).replace(QStringLiteral("@schema@"), pgSchema));
            // The driver tells the first statement's outcome only: a later one failing leaves nothing.
            pgInPlace = getSqlValue(QStringLiteral("select count(*) from pg_proc where proname = 'reset' and pronamespace = "
                                                   "(select oid from pg_namespace where nspname = ?)"),
                                    {kept})
                        == QLatin1String("1");
            // Not a failure of the test: pgInPlace stays false, pgResetInPlace() then declines,
            // and each start takes a database copy.
            if (!pgInPlace)
                std::cerr << "each fresh start copies the database: its tables could not be kept beside it" << std::endl;
        }
        templateKept = true;
        return;
    }
    const QString file = target();
    // As for the shared template, the file copy below takes the main file only, so the WAL has to
    // be emptied into it first.
    execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
    module->closeMain();
    // QFile::copy does not overwrite, so what an earlier call kept has to go first.
    QFile::remove(file + QStringLiteral(".template"));
    if (!QFile::copy(file, file + QStringLiteral(".template")))
        throw DbError(QStringLiteral("the database's template copy"), file);
    module->openMain(file);
    templateKept = true;
}

namespace {

// Makes `copy` anew from `source` on a connection of its own (a thread's), so a test may go on
// meanwhile: empty, or what failed.
QString copyDatabase(const QString& server, const QString& source, const QString& copy)
{
    // Qt finds connections by name throughout the process, so each copy needs a name no other
    // thread is using.
    static QAtomicInt serial;
    const QString name = QStringLiteral("database_copy_%1").arg(serial.fetchAndAddRelaxed(1));
    QString failure;
    {
        // The connection's handle and its query live in an inner block, so both are gone before
        // the connection is closed by name.
        QSqlDatabase db = DbConnection::open(DbConnection::parse(server), name);
        QSqlQuery q(db);
        // A file copy of a database this small is faster than the WAL-logged one servers since 15 make.
        const bool walLogged = q.exec(QStringLiteral("select current_setting('server_version_num')")) && q.next() && q.value(0).toInt() >= 150000;
        // The drop comes first because the two names are used again and again. The strategy clause
        // goes only to servers that know it: 150004 gets it, 140011 does not.
        if (!q.exec(QStringLiteral("drop database if exists ") + copy)
            || !q.exec(QStringLiteral("create database %1 template %2%3").arg(copy, source, walLogged ? QStringLiteral(" strategy file_copy") : QString())))
            failure = q.lastError().text();
    }
    DbConnection::close(name);
    return failure;
}

}  // namespace

// The names alternate, 0 giving _c0, 1 giving _c1 and 2 giving _c0 again, so at most two copies
// exist and TearDown() knows both.
QString DbTest::pgCopyName(int serial) const { return pgDatabase + QStringLiteral("_c") + QString::number(serial % 2); }

// On PostgreSQL the first call makes _c0 while it waits, moves into it and has _c1 started on
// another thread. The next call tries a reset inside _c0; if that is declined, it waits for _c1,
// moves there and has _c0 made anew. The template database itself is never entered again, since
// PostgreSQL refuses to copy one that others are connected to.
void DbTest::startFromTemplate()
{
    if (!templateKept)
        keepAsTemplate();
    if (isPostgres()) {
        // The copy in use put back as it was, or where that cannot be trusted a fresh one.
        if (pgCopies > 0 && pgResetInPlace())
            return;
        // Two copies take turns: the test works in one while the next is made from the template,
        // which no connection holds, beside it.
        const QString server = qEnvironmentVariable("PHARVEL_DB");
        // True on the first start, or after a copy failed, since get() empties the future. Opening
        // the server's first database leaves the template free; the deferred copy then runs on
        // this thread, inside get().
        if (!pgNextCopy.valid()) {
            module->openMain(server);
            pgNextCopy = std::async(std::launch::deferred, copyDatabase, server, pgDatabase, pgCopyName(pgCopies));
        }
        if (const QString failure = pgNextCopy.get(); !failure.isEmpty())
            throw DbError(failure, QStringLiteral("the database's fresh copy"));
        // This has to come before the next copy is started: that one drops and remakes the
        // database just left, and PostgreSQL will not drop a database in use.
        module->openMain(withDatabase(server, pgCopyName(pgCopies)));
        module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchema);
        // From here the copy in use has the number pgCopies - 1, which target() relies on, and
        // pgCopies names the one to make next.
        ++pgCopies;
        pgNextCopy = std::async(std::launch::async, copyDatabase, server, pgDatabase, pgCopyName(pgCopies));
        return;
    }
    const QString file = target();
    module->closeMain();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    if (!QFile::copy(file + QStringLiteral(".template"), file))
        throw DbError(QStringLiteral("the database's fresh copy"), file);
    module->openMain(file);
}

// Lets the kit's reset() do the work on the current connection. A table written by three
// statements has three notes but is emptied and refilled once; tables without a note are not
// touched. Sequences are set back only where their value has moved.
bool DbTest::pgResetInPlace()
{
    // reset() also compares now() with statement_timestamp(), which differ once a transaction is
    // open, and answers false before changing anything.
    if (!pgInPlace || module->transactionDepth != 0)
        return false;
    try {
        return getSqlValue(QStringLiteral("select %1_kept.reset()").arg(pgSchema)) == QLatin1String("true");
    } catch (const DbError&) {
        // An error, such as the ten-second lock timeout, undoes the whole call, as it is a single
        // statement. The caller can therefore go on to a fresh copy.
        return false;
    }
}

void DbTest::SetUp()
{
    initPara();
    prompt = std::make_unique<ScriptedPrompt>();
    module = std::make_unique<TF_DataModule>();
    QString target = qEnvironmentVariable("PHARVEL_DB");
    if (target.startsWith(QLatin1String("postgres"))) {
        module->openMain(target);
        // The process id keeps programs running side by side apart, the random number the tests
        // within one process. Lower-case letters, digits and underscores need no quotes, so the
        // name can be joined into SQL as it is.
        pgSchema = QStringLiteral("t_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate() % 1000000000u);
        execSql(QStringLiteral("create schema ") + pgSchema);
        // Kept by the data module, so a connection it reopens still works in this schema.
        module->keepSessionSetting(QStringLiteral("set search_path to ") + pgSchema);
    } else {
        tempDir = std::make_unique<QTemporaryDir>();
        // A failed assertion returns from this function, so no database is opened in a folder that
        // was not made.
        ASSERT_TRUE(tempDir->isValid());
        module->openMain(tempDir->filePath(QStringLiteral("jxc.db")));
    }
}

void DbTest::TearDown()
{
    // The other thread may still be copying, which would keep the databases below in use and make
    // their drops fail.
    if (pgNextCopy.valid())
        pgNextCopy.wait();
    if (module && !pgDatabase.isEmpty()) {
        try {
            // PostgreSQL cannot drop the database a connection is in, so the test first goes back
            // to the server's own. The copies may not both exist, hence "if exists".
            module->openMain(qEnvironmentVariable("PHARVEL_DB"));
            execSql(QStringLiteral("drop database if exists ") + pgCopyName(0));
            execSql(QStringLiteral("drop database if exists ") + pgCopyName(1));
            execSql(QStringLiteral("drop database if exists %1").arg(pgDatabase));
        } catch (...) {
        }
    }
    // By now the connection is in the server's first database again, where SetUp() made this
    // schema. An error here is swallowed so that the releases below still happen.
    if (module && !pgSchema.isEmpty()) {
        try {
            execSql(QStringLiteral("set search_path to public"));
            execSql(QStringLiteral("drop schema %1 cascade").arg(pgSchema));
        } catch (...) {
        }
    }
    // The module goes before the folder, so the SQLite file is closed by the time QTemporaryDir
    // deletes it.
    module.reset();
    prompt.reset();
    tempDir.reset();
}

bool DbTest::isPostgres() const
{
    return module && module->isPostgres();
}

// On PostgreSQL this follows the test as it moves: the server's database at first, then its own,
// then the copy in use. After three copies pgCopies - 1 is 2, which names _c0.
QString DbTest::target() const
{
    if (isPostgres())
        return pgDatabase.isEmpty() ? qEnvironmentVariable("PHARVEL_DB")
                                    : withDatabase(qEnvironmentVariable("PHARVEL_DB"), pgCopies > 0 ? pgCopyName(pgCopies - 1) : pgDatabase);
    return tempDir->filePath(QStringLiteral("jxc.db"));
}

OtherWorkstation::OtherWorkstation(const DbTest& test, std::function<bool(QSqlDatabase&)> work, qint64 lockKey, int holdMs,
                                   std::function<bool(QSqlDatabase&)> releaseWhen)
    : heldFuture(held.get_future())
{
    static QAtomicInt serial;
    const QString name = QStringLiteral("other_workstation_%1").arg(serial.fetchAndAddRelaxed(1));
    // Address and schema are read here, on the test's thread, and captured by value, so the new
    // thread does not touch the fixture while the test changes it.
    const DbTarget where = DbConnection::parse(test.target());
    const QString schema = test.isPostgres() ? test.pgSchemaName() : QString();
    thread = std::thread([this, name, where, schema, work = std::move(work), lockKey, holdMs, releaseWhen = std::move(releaseWhen)] {
        {
            QSqlDatabase db = DbConnection::open(where, name);
            QSqlQuery q(db);
            QString failure;
            try {
                // "begin immediate" takes SQLite's write lock at once; a plain begin would take it
                // only at the first write, and the test could get in before.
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
                // An exception leaving a thread's function ends the whole program, so it becomes a
                // message for waitHeld().
                failure = QString::fromUtf8(e.what());
            }
            // Set on success and failure alike, or waitHeld() would block. On success the work is
            // done and the transaction still open, so its locks are held when the test goes on.
            held.set_value(failure);
            // With a condition, joining is looked at first in each round, so join() ends the wait
            // even if the condition never comes true. A fixed holdMs is slept out in full, also
            // after a failure.
            if (!releaseWhen)
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            else if (failure.isEmpty())
                while (!joining.load() && !releaseWhen(db))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Ends the transaction and frees its locks, which lets a waiting test continue. After
            // a failed statement PostgreSQL treats this commit as a rollback.
            QSqlQuery(db).exec(QStringLiteral("commit"));
        }
        DbConnection::close(name);
    });
}

// Destroying a std::thread that is still joinable ends the program; the thread also uses this
// object's members, so it has to finish first.
OtherWorkstation::~OtherWorkstation()
{
    join();
}

// get() empties the future, so only the first call reports a failure; later ones return an empty
// text at once.
QString OtherWorkstation::waitHeld()
{
    return heldFuture.valid() ? heldFuture.get() : QString();
}

void OtherWorkstation::join()
{
    // Set before waiting, or a releaseWhen that never comes true would block here for good. A
    // second call finds the thread no longer joinable and returns.
    joining = true;
    if (thread.joinable())
        thread.join();
}

std::function<bool(QSqlDatabase&)> backendWaitsForLock(qint64 backendPid)
{
    // Runs on the other workstation's connection, since the waiting one is blocked. Once the
    // test's own statement queues for a lock, its entry in pg_locks is not granted, the answer
    // turns true and the holder commits. A failing query counts as not waiting.
    return [backendPid](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select 1 from pg_locks where pid=? and not granted"));
        q.addBindValue(backendPid);
        return q.exec() && q.next();
    };
}

void AdminDbTest::SetUp()
{
    DbTest::SetUp();
    // The tables come before the settings are loaded, and the administrator's name and numbers are
    // set after clearSysVars(), so that whatever it resets does not undo them.
    createAllTablesFromTemplate();
    clearSysVars();
    adminName = QStringLiteral("admin");
    adminSn = roleSn = QStringLiteral("100001");
    loadSysPara();
}

void AdminDbTest::TearDown()
{
    // The logged-in administrator lives in variables outside the fixture, so they are cleared for
    // the next test in the same process.
    clearSysVars();
    DbTest::TearDown();
}

void openChildDatabase(TF_DataModule& module, const QString& target, const char* schemaVariable)
{
    module.openMain(target);
    // target() names the database but not the schema, so the child gets that through its
    // environment. Where the variable is unset or empty, as on SQLite, the search path stays as it
    // is.
    if (!qEnvironmentVariableIsEmpty(schemaVariable))
        execSql(QStringLiteral("set search_path to ") + qEnvironmentVariable(schemaVariable));
    clearSysVars();
    loadSysPara();
}
