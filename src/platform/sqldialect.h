#pragma once
#include <QString>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The two engines the system runs on. Everything engine-specific in the SQL lives here.
enum class SqlEngine { Sqlite, Postgres };

enum class ColumnType {
    Varchar,   // text of at most `width` characters (varchar and nvarchar alike)
    Numeric,   // amounts, prices, quantities: numeric(28,6)
    Int,       // 32-bit integer
    Bit,       // yes/no: integer 0/1, never null
    Text,      // long text without limit
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int width = 0;  // only for Varchar
};

namespace SqlDialect {

SqlEngine engineOf(const QSqlDatabase& db);

// The column's type as this engine writes it, with its null/default clause.
QString columnSql(SqlEngine engine, const ColumnDef& column);
// A zero of the amount columns' type: a constant beside a column in a union keeps the column's type.
QString numericZero();

// "create table <table> (id <auto-increment> constraint pk_<table> primary key, <columns>)".
// Constraint names are unique per table, as PostgreSQL wants them unique per schema.
// `fillFactor` (PostgreSQL only, see storageClause) leaves room on each page for rewritten rows.
QString createTableSql(SqlEngine engine, const QString& table, const std::vector<ColumnDef>& columns, int fillFactor = 0);

// "alter table <table> add <column>" for the schema upgrade.
QString addColumnSql(SqlEngine engine, const QString& table, const ColumnDef& column);

// "create [unique] index ix_<table>_<cols> on <table> (<cols>)"; names stay unique per schema.
QString createIndexSql(const QString& table, const QStringList& columns, bool unique = false);
// The same with `carried` columns after the key, named after `columns` alone; `ifMissing` leaves an
// index that exists alone. SQLite joins by nested loops and sums a period fastest from an index
// that carries the summed columns; PostgreSQL hashes and scans in parallel, and such an index only
// lures its planner into long index scans, so there the text is empty: the engine does without it.
QString createIndexSql(SqlEngine engine, const QString& table, const QStringList& columns, const QStringList& carried, bool unique,
                       bool ifMissing);
// Whether an index carries figures beyond its key (createIndexSql's `carried`): a query may then
// sum them from the index in its order rather than join and hash the rows.
bool indexesCarryColumns(SqlEngine engine);
// Whether conditions on a union of plain tables reach each table and its date index, so a page of
// the union comes by merging the tables' index orders (PostgreSQL); else each part of the union is
// filtered and joined on its own, and the engine merges the parts' orders (SQLite).
bool filtersReachIntoUnion(SqlEngine engine);
// A partial index's condition as the engine keeps it. PostgreSQL reads a list of values
// ("flag in ('a','b')") back from its catalogue as an array of casts, which a copy of the database
// then writes otherwise; there the list becomes equalities joined by "or", which read back as
// written and still serve a query that names the list.
QString partialIndexCondition(SqlEngine engine, const QString& condition);
// The name createIndexSql gives an index on `columns`, lower case.
QString indexName(const QString& table, const QStringList& columns);

// A text column kept out of the planner's choice of index, for a condition most rows meet. SQLite
// reads a unary plus at no cost a row; PostgreSQL has no plus for text and gets an appended empty
// text. `sqliteOnly` leaves PostgreSQL the column itself, whose row estimate then stays right.
QString unindexedColumn(SqlEngine engine, const QString& column, bool sqliteOnly = false);

// Does the table exist in the current database (schema on PostgreSQL)?
bool tableExists(const QSqlDatabase& db, const QString& table);

// Tables of the current database (schema on PostgreSQL), lower case, sorted. Throws DbError when
// the catalogue cannot be read; tableExists likewise.
QStringList tables(const QSqlDatabase& db);
// Every index name of the current database (schema on PostgreSQL), lower case, sorted.
QStringList indexes(const QSqlDatabase& db);

// Holds the lock named by `key` until the running transaction on `db` ends, so workstations that
// draw numbers or post stock take turns. SQLite needs nothing more: a writing transaction there
// begins IMMEDIATE and so already holds the only write lock. Throws DbError when the lock fails.
void lockUntilCommit(const QSqlDatabase& db, qint64 key);

// Column names of a table, lower case, in creation order.
QStringList columnsOf(const QSqlDatabase& db, const QString& table);

// The storage clause of a table whose rows are rewritten in place again and again (the running
// balances of the ledgers): PostgreSQL leaves room on each page so an update stays on its page
// and needs no index entry ("with (fillfactor=N)"); empty on SQLite.
QString storageClause(SqlEngine engine, int fillFactor);
// Gives an existing table that fill factor (pages written from now on keep the room); nothing
// when it has it already or on SQLite. Throws DbError.
void ensureFillFactor(const QSqlDatabase& db, const QString& table, int fillFactor);

// Statements sent to the database, counted where the SQL helpers, the prepared statements and the
// set-based writers prepare and run them (not the begin and commit of a transaction): a benchmark tells how
// many round trips a posting costs by the difference before and after it.
void countStatements(int n = 1);
quint64 statementCount();

// What the engine keeps of a sum computed in a numeric column: PostgreSQL's numeric(28,6) rounds
// to six decimals, SQLite keeps the double as it is. A posting that follows a column through
// several lines in memory keeps what a statement per line would have read back.
double storedSum(SqlEngine engine, double value);

// Rows of values as one table of a statement, for set-based statements over every goods of a
// document: PostgreSQL gets one array per column (unnest), SQLite one JSON text (json_each), so
// each is one bound value whatever the number of rows and the statement text never changes.
class ValueRows {
public:
    enum class Kind { Text, Number, Integer };
    ValueRows(SqlEngine engine, std::vector<std::pair<QString, Kind>> columns);
    // One value per column in the columns' order; a null variant is SQL null, an empty text ''.
    void add(const QVariantList& row);
    int size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    // The table with its alias and column names, for a from clause.
    QString table(const QString& alias) const;
    // Its bound values, in the order of the placeholders of `table`.
    QVariantList params() const;

private:
    SqlEngine m_engine;
    std::vector<std::pair<QString, Kind>> m_columns;
    std::vector<QStringList> m_values;  // per column (PostgreSQL)
    QStringList m_json;                 // per row (SQLite)
    int m_rows = 0;
};

// New values for numeric columns of many rows of one table, found by id. PostgreSQL gets all
// rows of one run in one statement (the values travel as arrays), so rewriting thousands of
// running balances is one round trip; SQLite gets them a few hundred rows a statement, as a
// values list joined on the id.
class RowUpdate {
public:
    RowUpdate(const QSqlDatabase& db, const QString& table, const QStringList& columns);
    // One row: its id and a value per column, in the columns' order.
    void add(qint64 id, const std::vector<double>& values);
    int pending() const { return int(m_ids.size()); }
    // Writes the rows added since the last run and forgets them. Throws DbError.
    void run();

private:
    QSqlDatabase m_db;
    SqlEngine m_engine;
    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
    int m_columns;
    std::vector<qint64> m_ids;
    std::vector<double> m_values;  // row by row
};

}  // namespace SqlDialect
