/*
 * Serves the table definitions that defineTables builds, and turns their default rows and indexes
 * into values and SQL. allTables builds the list once; table and TableDef::column search it, and
 * rowValues uses column and expandDefault to fit a row to its column types. TableBuilder is the
 * writing side: its constructor adds an empty table, and its methods fill that table and return
 * the builder for the next call.
 */
#include "core/db/schema/schema.h"

#include <QDate>
#include <QHash>

#include "core/para.h"
#include "platform/dberror.h"

namespace Schema {

std::vector<TableDef> defineTables();  // tables.cpp

const std::vector<TableDef>& allTables()
{
    static const std::vector<TableDef> tables = defineTables();
    return tables;
}

const TableDef* table(const QString& name)
{
    // The pointers stay good because the list they point into is constant and lives as long as the
    // program. Of two tables with one name the later would be found.
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        for (const TableDef& t : allTables())
            h.insert(t.name, &t);
        return h;
    }();
    // Just the argument is lower-cased, so a definition written with a capital letter would not be
    // found.
    return byName.value(name.toLower(), nullptr);
}

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

QVariant expandDefault(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return value;
    QString text = value.toString();
    if (!text.contains(QLatin1Char('{')))
        return text;
    const QDate today = QDate::currentDate();
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    text.replace(QStringLiteral("{brand}"), softBrand);
    text.replace(QStringLiteral("{companyShort}"), softCompanyJc);
    text.replace(QStringLiteral("{company}"), softCompany);
    text.replace(QStringLiteral("{tel}"), softTel);
    // Sixty months are five years; from 29 February, addMonths falls back to 28 February.
    text.replace(QStringLiteral("{today+60m}"), today.addMonths(60).toString(fmt));
    text.replace(QStringLiteral("{today+120m}"), today.addMonths(120).toString(fmt));
    text.replace(QStringLiteral("{today}"), today.toString(fmt));
    return text;
}

QVariantMap rowValues(const TableDef& def, const DefaultRow& row)
{
    // Checked before the loop, which reads both lists with the same position.
    if (row.columns.size() != row.values.size())
        throw DbError(QStringLiteral("数据表 %1 的默认行字段数与值数不符").arg(def.name));
    QVariantMap values;
    for (qsizetype k = 0; k < row.columns.size(); ++k) {
        const ColumnDef* col = def.column(row.columns.at(k));
        if (!col)
            throw DbError(QStringLiteral("数据表 %1 没有字段 %2").arg(def.name, row.columns.at(k)));
        const QVariant v = expandDefault(row.values.at(k));
        QVariant stored;
        switch (col->type) {
        case ColumnType::Varchar:
        case ColumnType::Text:
            stored = v.toString();
            break;
        case ColumnType::Bit: {
            const QString s = v.toString();
            // A boolean true also arrives here as the text "true" and gives 1; a number such as 1
            // matches neither word and goes through toInt.
            stored = (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) ? 1
                     : (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) ? 0
                     : v.toInt();
            break;
        }
        case ColumnType::Int:
            stored = v.toInt();
            break;
        case ColumnType::Numeric:
            stored = v.toDouble();
            break;
        }
        // A column named twice keeps its last value, and columns the row does not name stay out of
        // the map.
        values.insert(col->name, stored);
    }
    return values;
}

// The position is taken before the push, so it is that of the new table. A position survives the
// vector growing, where a pointer would not.
TableBuilder::TableBuilder(std::vector<TableDef>& all, const char* name) : m_all(all), m_index(all.size())
{
    TableDef def;
    def.name = QString::fromLatin1(name);
    m_all.push_back(std::move(def));
}

TableBuilder& TableBuilder::column(const char* name, ColumnType type, int width)
{
    def().columns.push_back(ColumnDef{QString::fromLatin1(name), type, width});
    return *this;
}

TableBuilder& TableBuilder::v(const char* name, int width) { return column(name, ColumnType::Varchar, width); }
TableBuilder& TableBuilder::nv(const char* name, int width) { return column(name, ColumnType::Varchar, width); }
TableBuilder& TableBuilder::n(const char* name) { return column(name, ColumnType::Numeric); }
TableBuilder& TableBuilder::i(const char* name) { return column(name, ColumnType::Int); }
TableBuilder& TableBuilder::b(const char* name) { return column(name, ColumnType::Bit); }
TableBuilder& TableBuilder::t(const char* name) { return column(name, ColumnType::Text); }

TableBuilder& TableBuilder::index(const char* columns)
{
    def().indexes.push_back(IndexDef{QString::fromLatin1(columns).split(QLatin1Char(',')), false});
    return *this;
}

TableBuilder& TableBuilder::covering(const char* columns, const char* carried, bool keyOnPostgres)
{
    def().indexes.push_back(IndexDef{QString::fromLatin1(columns).split(QLatin1Char(',')), false,
                                     QString::fromLatin1(carried).split(QLatin1Char(',')), keyOnPostgres});
    return *this;
}

TableBuilder& TableBuilder::unique(const char* columns)
{
    def().indexes.push_back(IndexDef{QString::fromLatin1(columns).split(QLatin1Char(',')), true});
    return *this;
}

TableBuilder& TableBuilder::partial(const char* columns, const char* where, const char* tag, const char* carried,
                                    const char* includedOnPostgres)
{
    IndexDef index{QString::fromLatin1(columns).split(QLatin1Char(',')), false};
    // A null pointer leaves the list empty; an empty string would split into one empty column
    // name.
    if (carried)
        index.carried = QString::fromLatin1(carried).split(QLatin1Char(','));
    if (includedOnPostgres)
        index.includedOnPostgres = QString::fromLatin1(includedOnPostgres).split(QLatin1Char(','));
    index.where = QString::fromLatin1(where);
    index.tag = QString::fromLatin1(tag);
    def().indexes.push_back(index);
    return *this;
}

QString IndexDef::name(const QString& table) const
{
    // Carried columns are not part of the name, so two indexes of a table on the same columns need
    // different tags.
    return SqlDialect::indexName(table, tag.isEmpty() ? columns : columns + QStringList{tag});
}

// Gives an empty text where the engine gets no index. The partial index on u_name,g_sn of
// jxc_goodslist carries columns but includes none for PostgreSQL: where indexes carry columns they
// join the key, elsewhere the result is empty.
QString IndexDef::createSql(SqlEngine engine, const QString& table, bool ifMissing) const
{
    if (where.isEmpty()) {
        const bool keyAlone = keyOnPostgres && engine == SqlEngine::Postgres;
        return SqlDialect::createIndexSql(engine, table, columns, keyAlone ? QStringList() : carried, unique, ifMissing);
    }
    // One that carries columns is SQLite's alone, as a carrying index always is, unless PostgreSQL
    // has columns of its own to include.
    QString keyed = QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
    if (SqlDialect::indexesCarryColumns(engine))
        keyed = QLatin1Char('(') + (columns + carried).join(QLatin1Char(',')) + QLatin1Char(')');
    else if (!includedOnPostgres.isEmpty())
        keyed += QStringLiteral(" include (") + includedOnPostgres.join(QLatin1Char(',')) + QLatin1Char(')');
    else if (!carried.isEmpty())
        return {};
    // One arg call fills all the places at once, so a percent sign in the condition is not taken
    // for a place.
    return QStringLiteral("create %1index %2%3 on %4 %5 where %6")
        .arg(unique ? QStringLiteral("unique ") : QString(), ifMissing ? QStringLiteral("if not exists ") : QString(), name(table), table,
             keyed, SqlDialect::partialIndexCondition(engine, where));
}

TableBuilder& TableBuilder::fillFactor(int percent)
{
    def().fillFactor = percent;
    return *this;
}

TableBuilder& TableBuilder::rows(const char* columns, std::initializer_list<QVariantList> values, int times)
{
    const QStringList names = QString::fromLatin1(columns).split(QLatin1Char(','));
    for (const QVariantList& v : values)
        for (int k = 0; k < times; ++k)
            def().rows.push_back(DefaultRow{names, v});
    return *this;
}

TableBuilder& TableBuilder::record(std::initializer_list<Field> fields)
{
    // Every name gets its own copy of the shared value, so the two lists have equal length and
    // pass the check in rowValues.
    DefaultRow row;
    for (const Field& f : fields)
        for (const QString& name : QString::fromLatin1(f.columns).split(QLatin1Char(','))) {
            row.columns << name;
            row.values << f.value;
        }
    def().rows.push_back(std::move(row));
    return *this;
}

}  // namespace Schema
