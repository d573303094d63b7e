#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <list>
#include <memory>
#include <vector>

// The SQL helpers' statements, each text prepared once per connection and run again with new
// values: on PostgreSQL a statement prepared on every call pays a parse and a deallocate round
// trip besides its execution. The least recently used text goes once the cache is full. Both
// caches live on the main connection and are emptied when it closes or is reopened.
class StatementCache {
public:
    explicit StatementCache(int capacity = 128, bool main = true) : m_capacity(capacity), m_main(main) {}

    // The query prepared for `sql` on `db`, finished and ready for its values. Statements of
    // another connection (another serial) are dropped first. Throws DbError when the text does
    // not prepare; nothing is kept then.
    QSqlQuery& prepared(const QSqlDatabase& db, quint64 serial, const QString& sql);
    // The query a caller was handed and may still read: never evicted or destroyed while held,
    // and finished when another one is held instead (one open select at a time, as ever).
    void hold(QSqlQuery& query);
    // Finishes every statement, so none keeps a cursor open past a transaction's end.
    void finishAll();
    // Forgets the statements (a table or the session changed under them); the held query stays
    // readable. With `db`, the held query is recreated on it, the statements being on a connection
    // that is gone; without, it goes too (the connection closes).
    void drop();
    void dropForConnection(const QSqlDatabase& db);
    void dropAll();

    // How many texts were prepared: a statement run twice counts once.
    int prepareCount() const { return m_prepares; }
    int size() const { return int(m_lru.size()); }

    // The caches of execSql/getSqlVariant and of openSelect, apart so a helper run while a caller
    // reads an open select of the same text does not run over it.
    static StatementCache& helpers();
    static StatementCache& selects();
    // After a statement that changes tables or the session, no prepared statement is trusted:
    // PostgreSQL refuses one whose result columns changed.
    static void schemaChanged(const QString& sql);
    // The statements run on another connection than the main one (a second workstation's): kept
    // with that connection's driver and gone with it, so such a connection is made anew (closed
    // by its name and opened again), never closed and opened under the same driver. serialOf is
    // its native handle.
    static StatementCache& of(const QSqlDatabase& db);
    static quint64 serialOf(const QSqlDatabase& db);
    static void connectionClosed();
    // A statement kept outside these caches (a set-based writer's own) is let go through `drop`
    // whenever they are emptied, so it never outlives its connection or a changed schema.
    static void keepWith(std::function<void()> drop);
    static void connectionReopened(const QSqlDatabase& db);

private:
    struct Entry {
        QString sql;
        std::shared_ptr<QSqlQuery> query;
    };
    int m_capacity;
    bool m_main;  // on the main connection: a lost server closes it for the reopen
    int m_prepares = 0;
    quint64 m_serial = 0;
    std::list<Entry> m_lru;  // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    std::shared_ptr<QSqlQuery> m_held;
    // Held queries let go of, freed before the next statement is prepared: freeing a statement
    // sends one on PostgreSQL, which drops the unread rows of the select just run.
    std::vector<std::shared_ptr<QSqlQuery>> m_released;
};

// The SQL helpers execSql and openSelect on a connection given by the caller (the main one, or a
// second workstation's): each text prepared once per connection and run again with new values.
// Failures throw DbError.
int execSqlOn(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
QSqlQuery& openSelectOn(const QSqlDatabase& db, const QString& sql, const QVariantList& params);
