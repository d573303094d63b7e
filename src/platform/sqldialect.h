#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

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

// "create table <table> (id <auto-increment> constraint pk_<table> primary key, <columns>)".
// Constraint names are unique per table, as PostgreSQL wants them unique per schema.
QString createTableSql(SqlEngine engine, const QString& table, const std::vector<ColumnDef>& columns);

// "alter table <table> add <column>" for the schema upgrade.
QString addColumnSql(SqlEngine engine, const QString& table, const ColumnDef& column);

// "create [unique] index ix_<table>_<cols> on <table> (<cols>)"; names stay unique per schema.
QString createIndexSql(const QString& table, const QStringList& columns, bool unique = false);

// Does the table exist in the current database (schema on PostgreSQL)?
bool tableExists(const QSqlDatabase& db, const QString& table);

// Tables of the current database (schema on PostgreSQL), lower case, sorted. Throws DbError when
// the catalogue cannot be read; tableExists likewise.
QStringList tables(const QSqlDatabase& db);

// Column names of a table, lower case, in creation order.
QStringList columnsOf(const QSqlDatabase& db, const QString& table);

}  // namespace SqlDialect
