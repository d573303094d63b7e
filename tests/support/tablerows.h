#pragma once
#include <QList>
#include <QStringList>
#include <initializer_list>
#include <ostream>

// What the selects return, a line of text per row ("n:" the select's place, then the fields joined
// by '|'), to compare tables before and after a posting. Rounded writes numbers with four decimals,
// so the engines' float noise does not count; AsRead keeps them as read.
//
// The rows compare as the plain lines; a failing comparison prints each value with its field's
// name, so a difference reads "gl_sl=2.0000" rather than a position in a row.
class TableRows : public QStringList {
public:
    // The field names of each select, by its place less one.
    QList<QStringList> fields;
};
void PrintTo(const TableRows& rows, std::ostream* os);

enum class RowNumbers { Rounded, AsRead };
TableRows tableRows(std::initializer_list<const char*> selects, RowNumbers numbers = RowNumbers::Rounded);
