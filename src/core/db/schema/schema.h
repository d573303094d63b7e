#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <initializer_list>
#include <vector>

#include "platform/sqldialect.h"

// The tables of the database, each with its columns, indexes and default rows, in one place.
// The creation routines (dbo.h), the upgrade and the tests all read the shape from here.
namespace Schema {

struct IndexDef {
    QStringList columns;
    bool unique = false;
    QStringList carried;  // further columns kept in the index so reads need not visit the rows
    // PostgreSQL, which builds no carrying index, still takes the key alone: one partner's rows
    // are found through it instead of scanning the whole ledger.
    bool keyOnPostgres = false;
    // A partial index: only the rows meeting `where` (over the table's own columns), named with
    // `tag` after its columns. A query finds it when it states the same condition word for word.
    QString where, tag;
    // A partial index that carries columns is SQLite's alone, unless PostgreSQL keeps these few
    // beside its key: a grouping in the key's order then reads the index alone, without a sort.
    QStringList includedOnPostgres;

    QString name(const QString& table) const;
    // The statement creating it on the engine; empty where the engine does without it.
    QString createSql(SqlEngine engine, const QString& table, bool ifMissing) const;
};

// One default row. Text values may carry placeholders that are filled when the row is written:
// {brand}, {company}, {companyShort}, {tel} (the maker texts of para.h) and {today},
// {today+60m}, {today+120m} ("yyyy-MM-dd" counted from the day of writing).
struct DefaultRow {
    QStringList columns;
    QVariantList values;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;  // after id, in creation order
    std::vector<IndexDef> indexes;
    std::vector<DefaultRow> rows;    // in writing order
    int fillFactor = 0;              // PostgreSQL page fill in percent for rows rewritten in place; 0: the default

    const ColumnDef* column(const QString& columnName) const;
};

// Every table, grouped by subsystem. The creation order is dbo's.
const std::vector<TableDef>& allTables();
// The table of that name, or nullptr when it is none of ours.
const TableDef* table(const QString& name);

// The row as column -> value, each value filled in and converted to its column's type (yes/no
// columns take 1/0, also from "True"/"False"). Throws DbError on a column the table lacks.
QVariantMap rowValues(const TableDef& def, const DefaultRow& row);

// Fills the placeholders of a default text; other values pass unchanged.
QVariant expandDefault(const QVariant& value);

// Writes the definitions in tables.cpp: one call chain per table.
class TableBuilder {
public:
    TableBuilder(std::vector<TableDef>& all, const char* name);

    TableBuilder& v(const char* name, int width);   // varchar (n)
    TableBuilder& nv(const char* name, int width);  // nvarchar (n): the same column, for Chinese text
    TableBuilder& n(const char* name);              // numeric(28,6)
    TableBuilder& i(const char* name);              // int
    TableBuilder& b(const char* name);              // bit
    TableBuilder& t(const char* name);              // text

    TableBuilder& index(const char* columns);       // "g_sn,ck_sn"
    // An index on `columns` that also carries `carried`, so a query reading only these columns
    // is answered from the index alone; named after `columns`. SQLite only (see createIndexSql);
    // with `keyOnPostgres` PostgreSQL takes an index on `columns` alone.
    TableBuilder& covering(const char* columns, const char* carried, bool keyOnPostgres = false);
    TableBuilder& unique(const char* columns);
    // An index on `columns` of the rows meeting `where` only, named after `columns` and `tag`; with
    // `carried` it also carries them, as `covering` does (SQLite only), and with
    // `includedOnPostgres` PostgreSQL builds it too, carrying those.
    TableBuilder& partial(const char* columns, const char* where, const char* tag, const char* carried = nullptr,
                          const char* includedOnPostgres = nullptr);
    TableBuilder& fillFactor(int percent);

    // Rows over one column list; `times` writes each row that many times.
    TableBuilder& rows(const char* columns, std::initializer_list<QVariantList> values, int times = 1);

    // One row given field by field; several columns may share a value: {"g_chk,g_dzll", 1}.
    struct Field {
        const char* columns;
        QVariant value;
    };
    TableBuilder& record(std::initializer_list<Field> fields);

private:
    TableDef& def() { return m_all[m_index]; }
    TableBuilder& column(const char* name, ColumnType type, int width = 0);

    std::vector<TableDef>& m_all;
    size_t m_index;
};

}  // namespace Schema

// The warehouses' stock totals (jxc_ckxx.ck_kcsl, ck_kczje), kept by triggers on jxc_kcsp: makes
// the triggers again and sums the totals afresh from the stock rows, in one transaction. Creating
// either table runs it (dbo.h); the upgrade, once the warehouses lack the columns.
void rebuildWarehouseStockTotals();
