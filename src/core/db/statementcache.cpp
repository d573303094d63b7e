#include "core/db/statementcache.h"

#include <QSqlDriver>
#include <QSqlError>
#include <vector>

#include "core/db/datamodule.h"
#include "platform/dbconnection.h"
#include "platform/dberror.h"
#include "platform/sqldialect.h"

QSqlQuery& StatementCache::prepared(const QSqlDatabase& db, quint64 serial, const QString& sql)
{
    m_released.clear();
    if (serial != m_serial) {
        dropForConnection(db);
        m_serial = serial;
    }
    if (auto it = m_index.find(sql); it != m_index.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        QSqlQuery& q = *m_lru.front().query;
        q.finish();
        return q;
    }
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    SqlDialect::countStatements();
    if (!q->prepare(sql)) {
        const QSqlError e = q->lastError();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        if (m_main && DbConnection::isLost(q->driver(), e))
            throw dm()->lostError(text, sql);
        throw DbError(text.trimmed(), sql);
    }
    ++m_prepares;
    m_lru.push_front({sql, std::move(q)});
    m_index.insert(sql, m_lru.begin());
    // The oldest statement goes, unless a caller still reads it.
    for (auto it = std::prev(m_lru.end()); int(m_lru.size()) > m_capacity && it != m_lru.begin();) {
        auto victim = it--;
        if (victim->query == m_held)
            continue;
        m_index.remove(victim->sql);
        m_lru.erase(victim);
    }
    return *m_lru.front().query;
}

void StatementCache::hold(QSqlQuery& query)
{
    if (m_held && m_held.get() == &query)
        return;
    if (m_held) {
        m_held->finish();
        // Not destroyed here: the select just run is still to be read.
        m_released.push_back(std::move(m_held));
    }
    m_held.reset();
    for (const Entry& e : m_lru)
        if (e.query.get() == &query)
            m_held = e.query;
}

void StatementCache::finishAll()
{
    for (Entry& e : m_lru)
        e.query->finish();
    if (m_held)
        m_held->finish();
}

void StatementCache::drop()
{
    m_index.clear();
    m_lru.clear();
}

void StatementCache::dropForConnection(const QSqlDatabase& db)
{
    drop();
    m_released.clear();
    // Recreated in place: the caller may still hold a reference to it.
    if (m_held) {
        *m_held = QSqlQuery(db);
        m_held->setForwardOnly(true);
    }
}

void StatementCache::dropAll()
{
    drop();
    m_released.clear();
    m_held.reset();
    m_serial = 0;
}

// Never destroyed: a program that exits without closing its data module would otherwise run
// the queries' destructors after the SQL drivers are gone.
StatementCache& StatementCache::helpers()
{
    static auto* cache = new StatementCache;
    return *cache;
}

StatementCache& StatementCache::selects()
{
    static auto* cache = new StatementCache;
    return *cache;
}

namespace {

std::vector<std::function<void()>>& keptElsewhere()
{
    static auto* kept = new std::vector<std::function<void()>>;
    return *kept;
}

void dropKept()
{
    for (const auto& drop : keptElsewhere())
        drop();
}

}  // namespace

void StatementCache::keepWith(std::function<void()> drop) { keptElsewhere().push_back(std::move(drop)); }

void StatementCache::schemaChanged(const QString& sql)
{
    static const QStringList verbs = {QStringLiteral("create"), QStringLiteral("drop"), QStringLiteral("alter"),
                                      QStringLiteral("set"), QStringLiteral("truncate")};
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (!verbs.contains(head))
        return;
    helpers().drop();
    selects().drop();
    dropKept();
}

void StatementCache::connectionClosed()
{
    helpers().dropAll();
    selects().dropAll();
    dropKept();
}

void StatementCache::connectionReopened(const QSqlDatabase& db)
{
    helpers().dropForConnection(db);
    selects().dropForConnection(db);
    dropKept();
}

namespace {

// Lives as a child of a connection's driver, so its statements go when the connection is removed,
// after the driver let go of its handle.
class ConnectionStatements : public QObject {
public:
    explicit ConnectionStatements(QObject* driver) : QObject(driver) {}
    StatementCache cache{32, false};
};

}  // namespace

StatementCache& StatementCache::of(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    auto* held = driver->findChild<ConnectionStatements*>(QString(), Qt::FindDirectChildrenOnly);
    if (!held)
        held = new ConnectionStatements(driver);
    return held->cache;
}

quint64 StatementCache::serialOf(const QSqlDatabase& db)
{
    // The native handle (sqlite3*, PGconn*) is new on every open.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !handle.constData())
        return 0;
    return quint64(*static_cast<void* const*>(handle.constData()));
}
