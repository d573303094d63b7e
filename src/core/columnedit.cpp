/*
 * Takes the length limits of input boxes from the schema, so a box cannot accept more characters
 * than its column holds: columnEdit makes the box, and bindColumn sets the limit that columnWidth
 * finds.
 */
#include "core/columnedit.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/comm.h"
#include "core/schema/schema.h"
#include "platform/dialogkit.h"

// An unknown or non-text column is a programming mistake and ends the program through qFatal. Text
// columns have no limit and give 0.
int columnWidth(const QString& table, const QString& column)
{
    const Schema::TableDef* def = Schema::table(table);
    const ColumnDef* c = def ? def->column(column.toLower()) : nullptr;
    if (!c || (c->type != ColumnType::Varchar && c->type != ColumnType::Text))
        qFatal("No text column %s.%s in the schema", qPrintable(table), qPrintable(column));
    return c->type == ColumnType::Varchar ? c->width : 0;
}

void bindColumn(QLineEdit* edit, const QString& table, const QString& column)
{
    const int width = columnWidth(table, column);
    // A varchar of 20 gives 20; 0 becomes 32767, QLineEdit's own default.
    edit->setMaxLength(width > 0 ? width : 32767);
    // Tests find the binding again from here.
    edit->setProperty("column", table + QLatin1Char('.') + column);
}

void bindColumn(QComboBox* combo, const QString& table, const QString& column)
{
    // Only an editable combo box has a line edit, so make it editable before binding.
    if (combo->lineEdit())
        bindColumn(combo->lineEdit(), table, column);
}

QLineEdit* columnEdit(QWidget* parent, const char* objectName, const QString& table, const QString& column, bool swallow)
{
    QLineEdit* e = makeEdit(parent, objectName, 0, swallow ? KeyFilter::Predicate(isSwallowedKey) : KeyFilter::Predicate());
    bindColumn(e, table, column);
    return e;
}
